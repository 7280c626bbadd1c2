/*
 * Owns the list of objects and keeps three views of it in step: m_items in insertion order,
 * m_byName for exact lookups, and a sorted copy that ordered() rebuilds on demand. Lookups by name
 * try the hash first and then Names::find over the list. Delete and Rename update the list, the
 * index and the current name before they call their hooks, so a hook sees the finished state.
 */
#include "model/Tables.h"

#include "model/NameLookup.h"

#include <algorithm>

namespace Model {

Tables::Tables(std::shared_ptr<ChangeTracker> tracker) : m_tracker(std::move(tracker)) {}

KTVTablePtr Tables::Item(int i) const
{
    const auto &items = ordered();
    if (i < 1 || i > int(items.size()))
        return {};
    return items[size_t(i - 1)];
}

KTVTablePtr Tables::ItemByName(const QString &name) const
{
    return table(name);
}

void Tables::SetCurrent(const QString &name)
{
    const auto found = table(name);
    m_current = found ? found->TblName() : QString();
}

bool Tables::Delete(const QString &name)
{
    const auto found = table(name);
    if (!found)
        return false;
    // The local shared pointer keeps the object alive after the erase, so its name can still be
    // read for the index, the current name and the hook.
    m_items.erase(std::find(m_items.begin(), m_items.end(), found));
    m_byName.remove(found->TblName());
    ++m_itemsVersion;
    if (m_current == found->TblName())
        m_current.clear();
    m_tracker->modified = true;
    if (m_deleteHook)
        m_deleteHook(found->TblName());
    return true;
}

bool Tables::Rename(const QString &oldName, const QString &newName)
{
    const auto found = table(oldName);
    if (!found || newName.isEmpty())
        return false;
    const QString previous = found->TblName();
    if (previous == newName)
        return true;
    // A name held by another object is refused. The test is exact, so a new spelling that only a
    // looser lookup would match does not block the rename.
    const auto holder = exact(newName);
    if (holder && holder != found)
        return false;
    // The index is keyed by name, so the entry is taken out under the old name and put back under
    // the new one.
    m_byName.remove(previous);
    found->setName(newName);
    m_byName.insert(newName, found);
    if (m_current == previous)
        m_current = newName;
    for (const auto &item : m_items) {
        // A linked table's SourceObject names its table in the linked database.
        if (item->SourceObject() == previous && item->TblType() != QLatin1String("LINKTABLE"))
            item->SetSourceObject(newName);
        for (const auto &field : item->fields()->items()) {
            if (field->LinkTable() == previous)
                field->SetLinkTable(newName);
            if (field->DetailReport() == previous)
                field->SetDetailReport(newName);
        }
    }
    if (m_renameHook)
        m_renameHook(previous, newName);
    return true;
}

std::shared_ptr<Table> Tables::add(const QString &name, const QString &type)
{
    auto created = std::make_shared<Table>(name, type, m_tracker);
    append(created);
    return created;
}

void Tables::append(std::shared_ptr<Table> table)
{
    // Order 0 means not yet numbered: with a highest order of 7 the object gets 8. Delete does not
    // lower the highest order.
    if (table->TblOrder() == 0)
        table->SetTblOrder(m_highestOrder + 1);
    m_highestOrder = std::max(m_highestOrder, table->TblOrder());
    // The hooks object is shared, and setChartHooks replaces its contents in place.
    table->charts()->setHooks(m_chartHooks);
    // With duplicate names the first object keeps the index entry; later ones are still in the
    // list.
    if (!m_byName.contains(table->TblName()))
        m_byName.insert(table->TblName(), table);
    m_items.push_back(std::move(table));
    ++m_itemsVersion;
    m_tracker->modified = true;
}

std::shared_ptr<Table> Tables::exact(const QString &name) const
{
    return m_byName.value(name);
}

std::shared_ptr<Table> Tables::table(const QString &name) const
{
    if (auto found = exact(name))
        return found;
    return Names::find(m_items, name, [](const Table &t) { return t.TblName(); });
}

const std::vector<std::shared_ptr<Table>> &Tables::ordered() const
{
    // Either counter can make the sorted copy stale: one moves when an order number changes, the
    // other when objects come or go. Both remembered values start at the largest quint64, so the
    // first call sorts.
    if (m_orderedGeneration != m_tracker->orderGeneration ||
        m_orderedItemsVersion != m_itemsVersion) {
        m_ordered = m_items;
        // A stable sort leaves objects with equal order numbers in their insertion order.
        std::stable_sort(m_ordered.begin(), m_ordered.end(), [](const auto &a, const auto &b) {
            return a->TblOrder() < b->TblOrder();
        });
        m_orderedGeneration = m_tracker->orderGeneration;
        m_orderedItemsVersion = m_itemsVersion;
    }
    return m_ordered;
}

} // namespace Model
