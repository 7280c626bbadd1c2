/*
 * Holds an object's fields in the order they were added and hands them out by position through a
 * cached, sorted copy. Adding and removing advance a version number, and a changed position
 * advances the tracker's generation; a difference in either makes the next read sort again.
 */
#include "model/Fields.h"

#include "model/NameLookup.h"

#include <algorithm>

namespace Model {

// Unlike Field, the list makes no tracker of its own, so it must be given one.
Fields::Fields(std::shared_ptr<ChangeTracker> tracker) : m_tracker(std::move(tracker)) {}

KTVFieldPtr Fields::Item(int i) const
{
    // The index starts at 1. Item(0) and an index above the count give a null pointer.
    const auto &items = ordered();
    if (i < 1 || i > int(items.size()))
        return {};
    return items[size_t(i - 1)];
}

KTVFieldPtr Fields::ItemByName(const QString &name) const
{
    return field(name);
}

bool Fields::Contains(const QString &name) const
{
    return field(name) != nullptr;
}

void Fields::SetCurrent(const QString &name)
{
    const auto found = field(name);
    // The field's own spelling is stored, and an unknown name clears the current field.
    m_current = found ? found->Name() : QString();
}

std::shared_ptr<Field> Fields::add(const QString &name)
{
    auto created = std::make_shared<Field>(name, m_tracker);
    append(created);
    return created;
}

void Fields::append(std::shared_ptr<Field> field)
{
    field->setTracker(m_tracker);
    // Position 0 means not placed yet; the fourth field added this way gets position 4.
    if (field->Position() == 0)
        field->SetPosition(int(m_items.size()) + 1);
    m_items.push_back(std::move(field));
    ++m_itemsVersion;
    m_tracker->modified = true;
}

bool Fields::remove(const QString &name)
{
    const auto found = field(name);
    if (!found)
        return false;
    m_items.erase(std::find(m_items.begin(), m_items.end(), found));
    ++m_itemsVersion;
    if (m_current == found->Name())
        m_current.clear();
    m_tracker->modified = true;
    return true;
}

void Fields::clear()
{
    if (m_items.empty())
        return;
    m_items.clear();
    ++m_itemsVersion;
    m_current.clear();
    m_tracker->modified = true;
}

std::shared_ptr<Field> Fields::field(const QString &name) const
{
    return Names::find(m_items, name, [](const Field &f) { return f.Name(); });
}

const std::vector<std::shared_ptr<Field>> &Fields::ordered() const
{
    if (m_orderedGeneration != m_tracker->orderGeneration ||
        m_orderedItemsVersion != m_itemsVersion) {
        m_ordered = m_items;
        // The sort is stable, so fields with equal positions stay in database order.
        std::stable_sort(m_ordered.begin(), m_ordered.end(), [](const auto &a, const auto &b) {
            return a->Position() < b->Position();
        });
        m_orderedGeneration = m_tracker->orderGeneration;
        m_orderedItemsVersion = m_itemsVersion;
    }
    return m_ordered;
}

} // namespace Model
