#pragma once

#include <QString>

// The texts the fields grid shows for the read-only facts of a field, and the rules that
// decide whether a setting applies to it (the empty text marks "does not apply").
namespace Fields {

// The database the main database is, as the type predicates answer; both may hold at once,
// and MySQL then decides.
struct TDatabaseFlavour
{
    bool isMySql = false;
    bool isPostgreSql = false;
};

struct TFieldTypeFacts
{
    int adoType = 0;
    int size = 0;
    QString nativeType;
    int nativeTypeCode = 0;
};

// The Data Type cell of a supported field.
QString dataTypeText(const TFieldTypeFacts &facts, TDatabaseFlavour database);
// The Data Type cell of an unsupported field: the native type as it is for MySQL and
// PostgreSQL, even when empty; the description with its name otherwise.
QString unsupportedDataTypeText(const TFieldTypeFacts &facts, TDatabaseFlavour database);

// The Size cell: 0 shows as empty; for MySQL, LONGTEXT/LONGBLOB (251) show "-1" and
// MEDIUMTEXT/MEDIUMBLOB (250) "16777215" whatever the size says.
QString sizeText(const TFieldTypeFacts &facts, TDatabaseFlavour database);
// The unsupported-fields grid has no MySQL replacement.
QString unsupportedSizeText(int size);

// "True" for a key; "False" for a type that can be a key, except MySQL YEAR, ENUM and SET;
// otherwise empty.
QString primaryKeyCellText(bool isPrimaryKeyField, const TFieldTypeFacts &facts,
                           TDatabaseFlavour database);

// The Edit cell is empty for a field the database cannot update, unless the model itself
// flagged it NotUpdatable (then the user's choice shows).
QString editCellText(bool showOnEdit, bool updatable, bool notUpdatable);
// Add and Multi-Update cells apply to updatable fields only.
QString updatableCellText(bool value, bool updatable);
// Quick Search applies to searchable string, numeric and date fields.
bool quickSearchApplies(int adoType);

// The View Tag cell shows "FORMATTED TEXT" for the empty tag; the Edit Tag cell shows the
// model's "NO" as empty, and an empty cell is stored as "NO".
QString viewTagCellText(const QString &viewTag);
QString editTagCellText(const QString &editTag);
QString editTagModelValue(const QString &cellText);

// An aggregate other than the empty one and "COUNT" needs a numeric field.
bool aggregateApplies(const QString &aggregate, int adoType);
QString aggregateNotApplicableMessage(const QString &aggregate, const QString &fieldName);

// Row images of the grid and of field nodes in the tree.
constexpr int fieldImageIndex = 8;
constexpr int primaryKeyFieldImageIndex = 38;

} // namespace Fields
