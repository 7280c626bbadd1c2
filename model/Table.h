#pragma once

#include "app/KTV.h"
#include "model/Charts.h"
#include "model/Fields.h"
#include "model/OtherFiles.h"
#include "model/PropertySchemas.h"
#include "model/PropertyValues.h"
#include "model/SchemaFacts.h"

namespace Model {

// One object of the main database: its identity, its fields and its options in the object
// property table.
class Table : public KTVTable
{
public:
    Table(const QString &name, const QString &type, std::shared_ptr<ChangeTracker> tracker);

    QString TblName() const override { return m_name; }
    QString TblType() const override { return m_type; }
    QString ErrorText() const override { return m_errorText; }
    bool Loaded() const override { return m_loaded; }
    KTVFieldsPtr Fields() const override { return m_fields; }
    KTVChartsPtr Charts() const override { return m_charts; }
    std::shared_ptr<Model::Charts> charts() const { return m_charts; }
    QString LinkDbID() const override { return m_linkDbId; }
    QString TblSchema() const override { return m_schema; }
    QString TblVar() const override { return m_var; }
    bool GenerateExpanded() const override { return m_generateExpanded; }
    void SetGenerateExpanded(bool expanded) override { m_generateExpanded = expanded; }
    KTVOtherFilesPtr OutputPages() const override { return m_outputPages; }
    std::shared_ptr<Model::OtherFiles> outputPages() const { return m_outputPages; }

    QVariant Property(const QString &key) const override;
    void SetProperty(const QString &key, const QVariant &value) override;

#define MODEL_TABLE_PROPERTY(Type, Name)                                                           \
    Type Name() const override                                                                     \
    {                                                                                              \
        return m_values.get<Type>(TableProperty::Name);                                            \
    }                                                                                              \
    void Set##Name(KTVIn<Type> value) override                                                     \
    {                                                                                              \
        setValue(TableProperty::Name, QVariant::fromValue<Type>(value));                           \
    }
    KTV_TABLE_PROPERTIES(MODEL_TABLE_PROPERTY)
#undef MODEL_TABLE_PROPERTY

    void setName(const QString &name);
    void setType(const QString &type);
    void setErrorText(const QString &text)
    {
        m_errorText = text;
    }
    void setLoaded(bool loaded);
    void setLinkDbId(const QString &id);
    void setSchema(const QString &schema);
    void setVar(const QString &var);
    const ForeignKeys &foreignKeys() const
    {
        return m_foreignKeys;
    }
    void setForeignKeys(ForeignKeys keys);

    std::shared_ptr<Model::Fields> fields() const
    {
        return m_fields;
    }
    const PropertyValues &values() const
    {
        return m_values;
    }
    void setValue(int index, const QVariant &value);
    // Stores a value of the property's type as read from a file; records no change.
    void loadValue(int index, const QVariant &value)
    {
        m_values.load(index, value);
    }
    void reserveValues(size_t count)
    {
        m_values.reserve(count);
    }
    // Takes every option of another object (not its name, kind or order).
    void copySettingsFrom(const Table &other);

private:
    QString pageCaption(int page) const;

    std::shared_ptr<ChangeTracker> m_tracker;
    QString m_name;
    QString m_type;
    QString m_errorText;
    QString m_linkDbId;
    QString m_schema;
    QString m_var;
    bool m_loaded = true;
    bool m_generateExpanded = false;
    std::shared_ptr<Model::Fields> m_fields;
    std::shared_ptr<Model::Charts> m_charts = std::make_shared<Model::Charts>();
    std::shared_ptr<Model::OtherFiles> m_outputPages = std::make_shared<Model::OtherFiles>();
    ForeignKeys m_foreignKeys;
    PropertyValues m_values;
};

} // namespace Model
