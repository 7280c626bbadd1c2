#pragma once

#include "model/KTVTables.h"
#include "model/KTVCharts.h"
#include "model/KTVFields.h"
#include "model/KTVOtherFiles.h"
#include "model/KTVProperty.h"
#include "model/Charts.h"
#include "model/Fields.h"
#include "model/OtherFiles.h"
#include "model/PropertySchemas.h"
#include "model/PropertyValues.h"
#include "model/SchemaFacts.h"

namespace Model {

// One item of a dashboard report. The setters serve renames of the object or chart it shows.
class DashboardItem : public KTVDashboardItem
{
public:
    struct Values
    {
        QString key;
        QString kind;
        QString objectName;
        QString chartName;
        int width = 0;
        int height = 0;
        bool operator==(const Values &) const = default;
    };

    explicit DashboardItem(Values values) : m_values(std::move(values)) {}

    QString ObjectName() const override { return m_values.objectName; }
    QString ChartName() const override { return m_values.chartName; }
    int Width() const override { return m_values.width; }
    int Height() const override { return m_values.height; }
    QString Key() const override { return m_values.key; }
    QString Kind() const override { return m_values.kind; }

    const Values &values() const { return m_values; }
    void setObjectName(const QString &name) { m_values.objectName = name; }
    void setChartName(const QString &name) { m_values.chartName = name; }

private:
    Values m_values;
};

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

    int DashboardItemCount() const override { return int(m_dashboardItems.size()); }
    KTVDashboardItemPtr DashboardItem(int i) const override;
    void AddDashboardItem(const QString &key, const QString &kind, const QString &objectName,
                          const QString &chartName, int width, int height) override;
    void RemoveDashboardItem(int i) override;
    const std::vector<std::shared_ptr<Model::DashboardItem>> &dashboardItems() const
    {
        return m_dashboardItems;
    }
    // Appends an item read from a file; records no change.
    void loadDashboardItem(Model::DashboardItem::Values values);
    // The items that show that object (and, with a chart name, that chart of it) follow a
    // rename; an empty chart name renames the object. True when an item changed.
    bool renameInDashboard(const QString &object, const QString &chart, const QString &newName);
    // Removes the items that show that object (with a chart name: only that chart's items).
    void removeFromDashboard(const QString &object, const QString &chart);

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
    std::shared_ptr<Model::Charts> m_charts;
    std::vector<std::shared_ptr<Model::DashboardItem>> m_dashboardItems;
    std::shared_ptr<Model::OtherFiles> m_outputPages = std::make_shared<Model::OtherFiles>();
    ForeignKeys m_foreignKeys;
    PropertyValues m_values;
};

} // namespace Model
