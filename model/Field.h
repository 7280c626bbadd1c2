/*
 * Declares the model's field, which joins fixed schema facts and a table of editable properties
 * behind the KTVField interface. The typed accessors of the editable properties are generated by a
 * macro, and they share setValue with the access by key, so both routes record changes alike.
 * Loading from a file takes a separate path that leaves the tracker alone. The tracker is shared
 * with the list that holds the field, which is how a change here reaches the list's sorting.
 */
#pragma once

#include "model/KTVFields.h"
#include "model/KTVProperty.h"
#include "model/PropertySchemas.h"
#include "model/PropertyValues.h"
#include "model/SchemaFacts.h"

namespace Model {

// One field: the read-only facts of the schema snapshot, and the editable properties in the
// field property table. The fact setters are for the model itself, its builder and tests.
class Field : public KTVField
{
public:
    // The tracker can be left out for a field that stands alone; Fields::append later replaces it
    // with the tracker of the list.
    explicit Field(const QString &name, std::shared_ptr<ChangeTracker> tracker = {});

    QString Name() const override { return m_name; }
    int AdoType() const override { return m_adoType; }
    int Attributes() const override { return m_attributes; }
    int Size() const override { return m_size; }
    QString NativeType() const override { return m_nativeType; }
    int NativeTypeCode() const override { return m_nativeTypeCode; }
    QString FldTypeName() const override;
    bool Supported() const override { return m_supported; }
    bool NotNull() const override { return m_notNull; }
    bool NotUpdatable() const override { return m_notUpdatable; }
    QString Expression() const override { return m_expression; }
    QString CustomFieldSql() const override { return m_customFieldSql; }
    QString FldVar() const override { return m_fldVar; }

    void SetName(const QString &name);
    void SetAdoType(int type);
    void SetAttributes(int attributes);
    void SetSize(int size);
    void SetNativeType(const QString &type);
    void SetNativeTypeCode(int code);
    void SetSupported(bool supported);
    void SetNotNull(bool notNull);
    void SetNotUpdatable(bool notUpdatable);
    void SetExpression(const QString &expression);
    void SetCustomFieldSql(const QString &sql);
    void SetFldVar(const QString &name);
    const FieldSchemaFacts &schemaFacts() const { return m_schemaFacts; }
    void setSchemaFacts(const FieldSchemaFacts &facts);

    // Reads facts as well as editable properties, under any of the spellings factOf knows.
    QVariant Property(const QString &key) const override;
    // Throws KTVError for a fact, an unknown name or a value that does not convert.
    bool SetProperty(const QString &key, const QVariant &value) override;

// Turns one entry of the property list into a getter and a setter. An entry (int, Position) would
// give Position() and SetPosition(), both working on the index FieldProperty::Position.
#define MODEL_FIELD_PROPERTY(Type, Name)                                                           \
    Type Name() const override                                                                     \
    {                                                                                              \
        return m_values.get<Type>(FieldProperty::Name);                                            \
    }                                                                                              \
    void Set##Name(KTVIn<Type> value) override                                                     \
    {                                                                                              \
        setValue(FieldProperty::Name, QVariant::fromValue<Type>(value));                           \
    }
    // The accessors follow the list, so each name in it also needs an index of the same name in
    // FieldProperty.
    KTV_FIELD_PROPERTIES(MODEL_FIELD_PROPERTY)
#undef MODEL_FIELD_PROPERTY

    const PropertyValues &values() const
    {
        return m_values;
    }
    // Stores a value of the property's type (or converts it); records the change.
    void setValue(int index, const QVariant &value);
    // Stores a value of the property's type as read from a file; records no change.
    void loadValue(int index, const QVariant &value)
    {
        // This goes round setValue, so EditTag is not put in upper case here and a loaded Position
        // does not advance the order generation. Load positions before the list is first sorted.
        m_values.load(index, value);
    }
    void reserveValues(size_t count)
    {
        m_values.reserve(count);
    }
    // Takes every editable property of another field (copying settings, synchronisation).
    void copySettingsFrom(const Field &other);
    // The tracker must not be null, because the setters use it without a test.
    void setTracker(std::shared_ptr<ChangeTracker> tracker)
    {
        m_tracker = std::move(tracker);
    }

private:
    // The body is in Field.cpp, so the template can be used from that file only.
    template<typename T>
    void setFact(T &member, const T &value);

    std::shared_ptr<ChangeTracker> m_tracker;
    QString m_name;
    int m_adoType = 0;
    int m_attributes = 0;
    int m_size = 0;
    // Empty means that the database gave no type name, and FldTypeName then derives one from
    // m_adoType.
    QString m_nativeType;
    int m_nativeTypeCode = 0;
    // A field counts as supported until something says otherwise.
    bool m_supported = true;
    bool m_notNull = false;
    bool m_notUpdatable = false;
    QString m_expression;
    QString m_customFieldSql;
    QString m_fldVar;
    FieldSchemaFacts m_schemaFacts;
    // Indexed by the FieldProperty values, in the order of the table from Schemas::field().
    PropertyValues m_values;
};

} // namespace Model
