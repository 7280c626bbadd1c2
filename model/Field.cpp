/*
 * Keeps one database field as two stores: schema facts in plain members and editable settings in a
 * property table. Reading by key looks in the table first and then among the facts, while writing
 * by key accepts table properties only and converts the value before storing it. Changes through
 * the setters mark the shared change tracker as modified. A changed position also advances the
 * tracker's order generation, which Fields::ordered compares to decide whether its sorted list is
 * stale.
 */
#include "model/Field.h"
#include "model/KTVError.h"

namespace Model {

namespace {

enum class Fact {
    None,
    Name,
    AdoType,
    Attributes,
    Size,
    NativeType,
    NativeTypeCode,
    FldTypeName,
    Supported,
    NotNull,
    NotUpdatable,
    Expression,
    CustomFieldSql,
    FldVar
};

// Several spellings lead to one fact, so "fldsize" and "SIZE" both give Fact::Size. An unknown key
// gives Fact::None, which the callers use to tell a fact from a name that does not exist.
Fact factOf(const QString &key)
{
    static const QHash<QString, Fact> facts = {
        {QStringLiteral("name"), Fact::Name},
        {QStringLiteral("fldname"), Fact::Name},
        {QStringLiteral("adotype"), Fact::AdoType},
        {QStringLiteral("fldtype"), Fact::AdoType},
        {QStringLiteral("attributes"), Fact::Attributes},
        {QStringLiteral("fldattributes"), Fact::Attributes},
        {QStringLiteral("size"), Fact::Size},
        {QStringLiteral("fldsize"), Fact::Size},
        {QStringLiteral("nativetype"), Fact::NativeType},
        {QStringLiteral("nativetypecode"), Fact::NativeTypeCode},
        {QStringLiteral("fldtypename"), Fact::FldTypeName},
        {QStringLiteral("supported"), Fact::Supported},
        {QStringLiteral("notnull"), Fact::NotNull},
        {QStringLiteral("notupdatable"), Fact::NotUpdatable},
        {QStringLiteral("expression"), Fact::Expression},
        {QStringLiteral("customfieldsql"), Fact::CustomFieldSql},
        {QStringLiteral("fldsql"), Fact::CustomFieldSql},
        {QStringLiteral("fldvar"), Fact::FldVar},
        {QStringLiteral("variablename"), Fact::FldVar},
    };
    // The key is lowered before the lookup, so an entry added to the table has to be written in
    // lower case or it is not found.
    return facts.value(key.toLower(), Fact::None);
}

// Names of the ADO type codes, for the query builder's metadata when the database gave none.
QString adoTypeName(int type)
{
    static const QHash<int, QString> names = {
        {2, QStringLiteral("adSmallInt")},
        {3, QStringLiteral("adInteger")},
        {4, QStringLiteral("adSingle")},
        {5, QStringLiteral("adDouble")},
        {6, QStringLiteral("adCurrency")},
        {7, QStringLiteral("adDate")},
        {11, QStringLiteral("adBoolean")},
        {14, QStringLiteral("adDecimal")},
        {16, QStringLiteral("adTinyInt")},
        {17, QStringLiteral("adUnsignedTinyInt")},
        {18, QStringLiteral("adUnsignedSmallInt")},
        {19, QStringLiteral("adUnsignedInt")},
        {20, QStringLiteral("adBigInt")},
        {21, QStringLiteral("adUnsignedBigInt")},
        {72, QStringLiteral("adGUID")},
        {128, QStringLiteral("adBinary")},
        {129, QStringLiteral("adChar")},
        {130, QStringLiteral("adWChar")},
        {131, QStringLiteral("adNumeric")},
        {133, QStringLiteral("adDBDate")},
        {134, QStringLiteral("adDBTime")},
        {135, QStringLiteral("adDBTimeStamp")},
        {139, QStringLiteral("adVarNumeric")},
        {200, QStringLiteral("adVarChar")},
        {201, QStringLiteral("adLongVarChar")},
        {202, QStringLiteral("adVarWChar")},
        {203, QStringLiteral("adLongVarWChar")},
        {204, QStringLiteral("adVarBinary")},
        {205, QStringLiteral("adLongVarBinary")},
    };
    // A code outside the list gives an empty string, for instance 0, the value a new field starts
    // with.
    return names.value(type);
}

} // namespace

// A field made without a tracker gets one of its own, so the setters can write to m_tracker
// without testing it.
Field::Field(const QString &name, std::shared_ptr<ChangeTracker> tracker)
    : m_tracker(tracker ? std::move(tracker) : std::make_shared<ChangeTracker>())
    , m_name(name)
    , m_values(Schemas::field())
{}

// The database's own type name wins. With no native name and ADO type 202 the result is
// "adVarWChar".
QString Field::FldTypeName() const
{
    return m_nativeType.isEmpty() ? adoTypeName(m_adoType) : m_nativeType;
}

template<typename T>
void Field::setFact(T &member, const T &value)
{
    // Writing the value a fact already has leaves the modified flag alone, so a refresh that finds
    // nothing new does not mark the model as changed.
    if (member == value)
        return;
    member = value;
    m_tracker->modified = true;
}

void Field::SetName(const QString &name)
{
    setFact(m_name, name);
}
void Field::SetAdoType(int type)
{
    setFact(m_adoType, type);
}
void Field::SetAttributes(int attributes)
{
    setFact(m_attributes, attributes);
}
void Field::SetSize(int size)
{
    setFact(m_size, size);
}
void Field::SetNativeType(const QString &type)
{
    setFact(m_nativeType, type);
}
void Field::SetNativeTypeCode(int code)
{
    setFact(m_nativeTypeCode, code);
}
void Field::SetSupported(bool supported)
{
    setFact(m_supported, supported);
}
void Field::SetNotNull(bool notNull)
{
    setFact(m_notNull, notNull);
}
void Field::SetNotUpdatable(bool notUpdatable)
{
    setFact(m_notUpdatable, notUpdatable);
}
void Field::SetExpression(const QString &expression)
{
    setFact(m_expression, expression);
}
void Field::SetCustomFieldSql(const QString &sql)
{
    setFact(m_customFieldSql, sql);
}
void Field::SetFldVar(const QString &name)
{
    setFact(m_fldVar, name);
}
// The facts are compared and replaced as one block, so a single differing member marks the model
// as modified.
void Field::setSchemaFacts(const FieldSchemaFacts &facts)
{
    setFact(m_schemaFacts, facts);
}

QVariant Field::Property(const QString &key) const
{
    // The property table is asked first, so a key known to both stores returns the editable value
    // and not the fact.
    const int index = m_values.table().indexOf(key);
    if (index >= 0)
        return m_values.value(index);
    switch (factOf(key)) {
    case Fact::Name:
        return m_name;
    case Fact::AdoType:
        return m_adoType;
    case Fact::Attributes:
        return m_attributes;
    case Fact::Size:
        return m_size;
    case Fact::NativeType:
        return m_nativeType;
    case Fact::NativeTypeCode:
        return m_nativeTypeCode;
    case Fact::FldTypeName:
        return FldTypeName();
    case Fact::Supported:
        return m_supported;
    case Fact::NotNull:
        return m_notNull;
    case Fact::NotUpdatable:
        return m_notUpdatable;
    case Fact::Expression:
        return m_expression;
    case Fact::CustomFieldSql:
        return m_customFieldSql;
    case Fact::FldVar:
        return m_fldVar;
    case Fact::None:
        break;
    }
    // An unknown key yields an invalid QVariant, not an error as in SetProperty.
    return {};
}

// Failure is reported by throwing KTVError and not through the return value. The key is checked
// first and the value second, and nothing is stored until both have passed.
bool Field::SetProperty(const QString &key, const QVariant &value)
{
    const int index = m_values.table().indexOf(key);
    if (index < 0) {
        // The two messages separate a fact, which can be read by this key but not set, from a
        // misspelt name.
        if (factOf(key) != Fact::None)
            throw KTVError(QStringLiteral("The field property %1 is read-only.").arg(key));
        throw KTVError(QStringLiteral("The field has no property named %1.").arg(key));
    }
    bool ok = true;
    QVariant converted = Properties::convert(m_values.table().at(index).type, value, &ok);
    if (!ok && index == FieldProperty::RepeatColumns) {
        // The editor's typed text that is no whole number means the usual five columns.
        converted = 5;
        ok = true;
    }
    if (!ok)
        throw KTVError(QStringLiteral("The value \"%1\" does not fit the field property %2.")
                           .arg(value.toString(), m_values.table().at(index).name));
    // Storing goes through setValue, so an edit by key gets the same change tracking as the
    // generated setters.
    setValue(index, converted);
    return true;
}

void Field::setValue(int index, const QVariant &value)
{
    QVariant stored = value;
    // Tags are stored in upper case because filters such as IsLookupSelectField compare them
    // case-sensitively: "select" becomes "SELECT" and then matches.
    if (index == FieldProperty::EditTag)
        stored = value.toString().toUpper();
    // When setConverted returns false, the method ends before the tracker is touched, so neither
    // the modified flag nor the order generation moves.
    if (!m_values.setConverted(index, stored))
        return;
    m_tracker->modified = true;
    // Without this step Fields::ordered would go on handing out the list sorted by the old
    // positions.
    if (index == FieldProperty::Position)
        ++m_tracker->orderGeneration;
}

// Schema facts stay as they are, and so does Position, so the target keeps its place in its own
// list. Each value passes through setValue, so the copy is tracked like an edit.
void Field::copySettingsFrom(const Field &other)
{
    for (int i = 0; i < m_values.table().count(); ++i) {
        if (i != FieldProperty::Position)
            setValue(i, other.m_values.value(i));
    }
}

} // namespace Model
