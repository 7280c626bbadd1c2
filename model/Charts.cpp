#include "model/Charts.h"

#include "model/NameLookup.h"

namespace Model {

KTVChartPtr Charts::Item(int i) const
{
    if (i < 1 || i > Count())
        return {};
    return m_items[size_t(i - 1)];
}

KTVChartPtr Charts::ItemByName(const QString &name)
{
    const auto found = find(name);
    if (found)
        m_current = found->Name();
    return found;
}

bool Charts::Contains(const QString &name) const
{
    return find(name) != nullptr;
}

std::shared_ptr<Chart> Charts::add(const QString &name)
{
    auto chart = std::make_shared<Chart>(name);
    m_items.push_back(chart);
    return chart;
}

std::shared_ptr<Chart> Charts::find(const QString &name) const
{
    return Names::find(m_items, name, [](const Chart &chart) { return chart.Name(); });
}

} // namespace Model
