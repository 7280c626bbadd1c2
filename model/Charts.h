#pragma once

#include "app/KTV.h"

#include <vector>

namespace Model {

class Chart : public KTVChart
{
public:
    explicit Chart(const QString &name) : m_name(name) {}
    QString Name() const override { return m_name; }

private:
    QString m_name;
};

// The charts of one object in chart order, with the current chart (run-time).
class Charts : public KTVCharts
{
public:
    int Count() const override { return int(m_items.size()); }
    KTVChartPtr Item(int i) const override;
    KTVChartPtr ItemByName(const QString &name) override;
    QString CurrentName() const override { return m_current; }
    bool Contains(const QString &name) const override;

    std::shared_ptr<Chart> add(const QString &name);

private:
    std::shared_ptr<Chart> find(const QString &name) const;

    std::vector<std::shared_ptr<Chart>> m_items;
    QString m_current;
};

} // namespace Model
