/*
 * Keeps a chart as a name plus a property table, and the charts of one object as a collection that
 * finds, adds, renames, removes and orders them. The collection holds its items in insertion order
 * and serves chart order from a sorted copy, which it rebuilds when the shared tracker's order
 * generation or its own item version has moved. Edits set the tracker's modified flag, while
 * append leaves it alone. Delete and Rename call the hooks last, when the collection is already up
 * to date.
 */
#include "model/Charts.h"

#include "model/NameLookup.h"

#include <algorithm>

namespace Model {

namespace {

bool isKey(const QString &key, const char *name)
{
    return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

Chart::Chart(const QString &name, std::shared_ptr<ChangeTracker> tracker)
    : m_tracker(std::move(tracker)), m_name(name), m_values(Schemas::chart())
{}

QString Chart::yCaption(int part) const
{
    // A missing second caption gives an empty string: "Sales" has part 0 only, "Sales|Cost" has
    // both.
    const QStringList parts = YCaptions().split(QLatin1Char('|'));
    return part < parts.size() ? parts.at(part) : QString();
}

QVariant Chart::Property(const QString &key) const
{
    // The property table comes first; the names below are answered only when it has no such key.
    const int index = m_values.table().indexOf(key);
    if (index >= 0)
        return m_values.value(index);
    if (isKey(key, "ChartYAxisName") || isKey(key, "ChartPYAxisName"))
        return yCaption(0);
    if (isKey(key, "ChartSYAxisName"))
        return yCaption(1);
    if (isKey(key, "Name") || isKey(key, "ChartName"))
        return m_name;
    return {};
}

void Chart::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    m_tracker->modified = true;
}

void Chart::setValue(int index, const QVariant &value)
{
    if (!m_values.setConverted(index, value))
        return;
    m_tracker->modified = true;
    // The generation is shared through the tracker, so a new Order makes ordered() sort again at
    // its next call.
    if (index == ChartProperty::Order)
        ++m_tracker->orderGeneration;
}

void Chart::copySettingsFrom(const Chart &other)
{
    for (int i = 0; i < m_values.table().count(); ++i) {
        if (i != ChartProperty::Order)
            setValue(i, other.m_values.value(i));
    }
}

Charts::Charts(std::shared_ptr<ChangeTracker> tracker) : m_tracker(std::move(tracker)) {}

KTVChartPtr Charts::Item(int i) const
{
    const auto &items = ordered();
    if (i < 1 || i > int(items.size()))
        return {};
    return items[size_t(i - 1)];
}

KTVChartPtr Charts::ItemByName(const QString &name)
{
    const auto found = chart(name);
    // Takes the chart's own name rather than the text asked for. A failed lookup leaves the
    // current chart as it was.
    if (found)
        m_current = found->Name();
    return found;
}

bool Charts::Contains(const QString &name) const
{
    return chart(name) != nullptr;
}

bool Charts::Delete(const QString &objectName, const QString &chartName)
{
    const auto found = chart(chartName);
    if (!found)
        return false;
    m_items.erase(std::find(m_items.begin(), m_items.end(), found));
    ++m_itemsVersion;
    if (m_current == found->Name())
        m_current.clear();
    m_tracker->modified = true;
    // The others close up, so that Order stays the 1-based position.
    int order = 0;
    // Runs over a copy, because each changed Order makes the cached list due for a new sort.
    // Orders 1, 3, 4 become 1, 2, 3.
    for (const auto &chart : std::vector(ordered()))
        chart->SetOrder(++order);
    if (m_hooks && m_hooks->deleted)
        m_hooks->deleted(objectName, found->Name());
    return true;
}

bool Charts::Rename(const QString &objectName, const QString &oldName, const QString &newName)
{
    const auto found = chart(oldName);
    if (!found || newName.isEmpty())
        return false;
    // Kept before setName, since the current-chart check and the hook both need the old name.
    const QString previous = found->Name();
    if (previous == newName)
        return true;
    const auto holder = exact(newName);
    if (holder && holder != found)
        return false;
    found->setName(newName);
    if (m_current == previous)
        m_current = newName;
    if (m_hooks && m_hooks->renamed)
        m_hooks->renamed(objectName, previous, newName);
    return true;
}

std::shared_ptr<Chart> Charts::add(const QString &name)
{
    if (exact(name))
        return {};
    auto created = std::make_shared<Chart>(name, m_tracker);
    // Counted before the chart is added: with three charts present the new one gets Order 4.
    created->SetOrder(Count() + 1);
    m_items.push_back(created);
    ++m_itemsVersion;
    m_tracker->modified = true;
    return created;
}

void Charts::append(std::shared_ptr<Chart> chart)
{
    m_items.push_back(std::move(chart));
    ++m_itemsVersion;
}

std::shared_ptr<Chart> Charts::exact(const QString &name) const
{
    for (const auto &item : m_items) {
        if (item->Name() == name)
            return item;
    }
    return {};
}

std::shared_ptr<Chart> Charts::chart(const QString &name) const
{
    return Names::find(m_items, name, [](const Chart &chart) { return chart.Name(); });
}

const std::vector<std::shared_ptr<Chart>> &Charts::ordered() const
{
    // Both remembered versions start at the largest value, so the first call sorts. The returned
    // reference is to the cache, whose contents a later call may replace.
    if (m_orderedGeneration != m_tracker->orderGeneration ||
        m_orderedItemsVersion != m_itemsVersion) {
        m_ordered = m_items;
        // A stable sort keeps charts with the same Order in insertion order.
        std::stable_sort(m_ordered.begin(), m_ordered.end(),
                         [](const auto &a, const auto &b) { return a->Order() < b->Order(); });
        m_orderedGeneration = m_tracker->orderGeneration;
        m_orderedItemsVersion = m_itemsVersion;
    }
    return m_ordered;
}

} // namespace Model
