#pragma once

#include "model/KTVCharts.h"
#include "model/KTVOtherFiles.h"
#include "model/KTVProperty.h"
#include "model/OtherFiles.h"
#include "model/PropertySchemas.h"
#include "model/PropertyValues.h"

#include <functional>
#include <vector>

namespace Model {

// What the project keys by a chart outside the chart itself (custom code, phrases, extension
// settings, dashboard items, menu items): the project fills these in so that a chart's rename,
// removal and copy carry that data.
struct ChartHooks
{
    std::function<void(const QString &object, const QString &oldName, const QString &newName)>
        renamed;
    std::function<void(const QString &object, const QString &chart)> deleted;
    std::function<void(const QString &object, const QString &source, const QString &copy)> copied;
};

// One chart: its name and its properties in the chart property table.
class Chart : public KTVChart
{
public:
    Chart(const QString &name, std::shared_ptr<ChangeTracker> tracker);

    QString Name() const override { return m_name; }
    QVariant Property(const QString &key) const override;
    KTVOtherFilesPtr OutputPages() const override { return m_outputPages; }
    std::shared_ptr<Model::OtherFiles> outputPages() const { return m_outputPages; }

#define MODEL_CHART_PROPERTY(Type, Name)                                                           \
    Type Name() const override                                                                     \
    {                                                                                              \
        return m_values.get<Type>(ChartProperty::Name);                                            \
    }                                                                                              \
    void Set##Name(KTVIn<Type> value) override                                                     \
    {                                                                                              \
        setValue(ChartProperty::Name, QVariant::fromValue<Type>(value));                           \
    }
    KTV_CHART_PROPERTIES(MODEL_CHART_PROPERTY)
#undef MODEL_CHART_PROPERTY

    void setName(const QString &name);
    const PropertyValues &values() const
    {
        return m_values;
    }
    // Stores a value of the property's type (or converts it); records the change.
    void setValue(int index, const QVariant &value);
    // Stores a value of the property's type as read from a file; records no change.
    void loadValue(int index, const QVariant &value)
    {
        m_values.load(index, value);
    }
    // Takes every property of another chart except its order.
    void copySettingsFrom(const Chart &other);

private:
    QString yCaption(int part) const;

    std::shared_ptr<ChangeTracker> m_tracker;
    QString m_name;
    PropertyValues m_values;
    std::shared_ptr<Model::OtherFiles> m_outputPages = std::make_shared<Model::OtherFiles>();
};

// The charts of one object in chart order (Order), with the current chart (run-time).
class Charts : public KTVCharts
{
public:
    explicit Charts(std::shared_ptr<ChangeTracker> tracker);

    int Count() const override { return int(m_items.size()); }
    KTVChartPtr Item(int i) const override;
    KTVChartPtr ItemByName(const QString &name) override;
    QString CurrentName() const override { return m_current; }
    bool Contains(const QString &name) const override;
    bool Delete(const QString &objectName, const QString &chartName) override;
    bool Rename(const QString &objectName, const QString &oldName, const QString &newName) override;

    // Appends a chart last in chart order; null when a chart has exactly that name.
    std::shared_ptr<Chart> add(const QString &name);
    // Appends a chart read from a file, keeping its stored order; records no change.
    void append(std::shared_ptr<Chart> chart);
    std::shared_ptr<Chart> chart(const QString &name) const;
    std::shared_ptr<Chart> exact(const QString &name) const;
    // In chart order.
    const std::vector<std::shared_ptr<Chart>> &ordered() const;
    void setHooks(std::shared_ptr<const ChartHooks> hooks) { m_hooks = std::move(hooks); }
    const std::shared_ptr<const ChartHooks> &hooks() const { return m_hooks; }

private:
    std::shared_ptr<ChangeTracker> m_tracker;
    std::shared_ptr<const ChartHooks> m_hooks;
    std::vector<std::shared_ptr<Chart>> m_items;
    QString m_current;
    mutable std::vector<std::shared_ptr<Chart>> m_ordered;
    mutable quint64 m_orderedGeneration = ~quint64(0);
    quint64 m_itemsVersion = 0;
    mutable quint64 m_orderedItemsVersion = ~quint64(0);
};

} // namespace Model
