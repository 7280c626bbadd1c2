/*
 * Works out what the cells of a fields grid show and which values they accept. Type and size texts
 * depend on the database: MySQL and PostgreSQL prefer the native type, others use the ADO
 * description. An empty text from the tick cell functions means that the cell offers no tick,
 * which differs from a tick that is off. editTagCellText and editTagModelValue translate between
 * the cell and the model.
 */
#include "fields/FieldCells.h"

#include "core/Conversions.h"
#include "model/FieldFilters.h"
#include "fields/DataTypes.h"
#include "fields/MySqlTypeNames.h"

namespace Fields {
namespace {

constexpr int mysqlYear = 13;
constexpr int mysqlEnum = 247;
constexpr int mysqlSet = 248;
constexpr int mysqlMediumBlob = 250;
constexpr int mysqlLongBlob = 251;

} // namespace

QString dataTypeText(const TFieldTypeFacts &facts, TDatabaseFlavour database)
{
    if (database.isMySql) {
        if (!facts.nativeType.isEmpty())
            return facts.nativeType.toUpper();
        // Without a native name one is derived from the codes and the size; if that finds none,
        // the cell stays empty.
        return GetMySqlTypeName(facts.nativeTypeCode, facts.adoType, facts.size)
            .value_or(QString());
    }
    // PostgreSQL without a native type falls through to the ADO description.
    // unsupportedDataTypeText has no such fallback and returns the empty text.
    if (database.isPostgreSql && !facts.nativeType.isEmpty())
        return facts.nativeType;
    return DataTypeDescription(facts.adoType, true);
}

QString unsupportedDataTypeText(const TFieldTypeFacts &facts, TDatabaseFlavour database)
{
    if (database.isMySql || database.isPostgreSql)
        return facts.nativeType;
    return DataTypeDescription(facts.adoType, true);
}

QString unsupportedSizeText(int size)
{
    return size == 0 ? QString() : QString::number(size);
}

QString sizeText(const TFieldTypeFacts &facts, TDatabaseFlavour database)
{
    // For these two native codes a fixed text replaces the reported size; 16777215 is 2 to the
    // power of 24, less 1.
    if (database.isMySql && facts.nativeTypeCode == mysqlLongBlob)
        return QStringLiteral("-1");
    if (database.isMySql && facts.nativeTypeCode == mysqlMediumBlob)
        return QStringLiteral("16777215");
    return unsupportedSizeText(facts.size);
}

QString primaryKeyCellText(bool isPrimaryKeyField, const TFieldTypeFacts &facts,
                           TDatabaseFlavour database)
{
    // Comes before the type tests, so an existing key shows its tick even on a type that could not
    // be newly chosen.
    if (isPrimaryKeyField)
        return BoolToText(true);
    if (!isPrimaryKeyType(facts.adoType))
        return {};
    const int code = facts.nativeTypeCode;
    // These types are told apart by native code, as their ADO code may be one that
    // isPrimaryKeyType allows.
    if (database.isMySql && (code == mysqlYear || code == mysqlEnum || code == mysqlSet))
        return {};
    return BoolToText(false);
}

QString editCellText(bool showOnEdit, bool updatable, bool notUpdatable)
{
    // A field flagged NotUpdatable in the model keeps its tick; only one that is not updatable for
    // another reason gets an empty cell.
    if (!updatable && !notUpdatable)
        return {};
    return BoolToText(showOnEdit);
}

QString updatableCellText(bool value, bool updatable)
{
    return updatable ? BoolToText(value) : QString();
}

bool quickSearchApplies(int adoType)
{
    // Both parts must hold: 7 is searchable and a date, so it passes, while 204 already fails the
    // first test.
    return IsSearchableType(adoType) &&
           (IsStringType(adoType) || IsNumericType(adoType) || isDateType(adoType));
}

QString viewTagCellText(const QString &viewTag)
{
    return viewTag.isEmpty() ? QStringLiteral("FORMATTED TEXT") : viewTag;
}

QString editTagCellText(const QString &editTag)
{
    return editTag == QLatin1String("NO") ? QString() : editTag;
}

// Reverses editTagCellText: the model's "NO" shows as an empty cell, and an empty cell is stored
// as "NO".
QString editTagModelValue(const QString &cellText)
{
    return cellText.isEmpty() ? QStringLiteral("NO") : cellText;
}

bool aggregateApplies(const QString &aggregate, int adoType)
{
    // No aggregate and COUNT suit any type; every other aggregate needs a numeric column.
    return aggregate.isEmpty() || aggregate == QLatin1String("COUNT") || IsNumericType(adoType);
}

QString aggregateNotApplicableMessage(const QString &aggregate, const QString &fieldName)
{
    return QStringLiteral("The aggregate value \"") + aggregate +
           QStringLiteral("\" is not applicable to the field \"") + fieldName +
           QStringLiteral("\".");
}

} // namespace Fields
