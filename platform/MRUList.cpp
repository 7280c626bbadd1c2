/*
 * Keeps the list in memory and mirrors it in one section of the store under the keys "1" to "n".
 * Each change that takes effect rewrites the section through save(), and reload() goes the other
 * way.
 */
#include "platform/MRUList.h"

#include "platform/SettingsStore.h"

#include <algorithm>

namespace {

// Entries are stored as "1" .. "n" in the list's section.
QString entryName(int position)
{
    return QString::number(position + 1);
}

} // namespace

// A maxCount of zero or less becomes 1.
TMRUList::TMRUList(TSettingsStore &store, const QString &section, int maxCount)
    : m_store(store), m_section(section), m_maxCount(std::max(1, maxCount))
{
    reload();
}

void TMRUList::reload()
{
    m_items.clear();
    for (int position = 0; position < m_maxCount; ++position) {
        // Reading ends at the first missing number: with keys 1, 2 and 4, entry 4 is not read.
        if (!m_store.valueExists(m_section, entryName(position)))
            break;
        const QString name = m_store.readString(m_section, entryName(position));
        if (!name.isEmpty() && !m_items.contains(name))
            m_items.append(name);
    }
}

void TMRUList::add(const QString &name)
{
    if (name.isEmpty())
        return;
    // Removed before it is put on top, so an entry is never listed twice.
    m_items.removeAll(name);
    m_items.prepend(name);
    while (m_items.size() > m_maxCount)
        m_items.removeLast();
    save();
}

void TMRUList::append(const QString &name)
{
    if (name.isEmpty() || m_items.contains(name))
        return;
    m_items.append(name);
    while (m_items.size() > m_maxCount)
        m_items.removeFirst();
    save();
}

void TMRUList::remove(const QString &name)
{
    if (m_items.removeAll(name) > 0)
        save();
}

void TMRUList::clear()
{
    m_items.clear();
    save();
}

void TMRUList::save()
{
    // Erased first, or a shortened list would leave its old higher numbers behind for reload().
    m_store.eraseSection(m_section);
    for (int position = 0; position < m_items.size(); ++position)
        m_store.writeString(m_section, entryName(position), m_items.at(position));
}
