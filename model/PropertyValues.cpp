/*
 * Stores an object's values as pairs of index and value sorted by index, and answers from the
 * table's default where there is no pair. Reads and writes share one binary search, so each change
 * has to keep the order and hold an index once.
 */
#include "model/PropertyValues.h"

#include "model/KTVError.h"

#include <algorithm>

namespace Model {

namespace {

auto findEntry(const std::vector<std::pair<int, QVariant>> &entries, int index)
{
    return std::lower_bound(
        entries.begin(), entries.end(), index,
        [](const std::pair<int, QVariant> &entry, int key) { return entry.first < key; });
}

} // namespace

QVariant PropertyValues::value(int index) const
{
    const auto it = findEntry(m_entries, index);
    if (it != m_entries.end() && it->first == index)
        return it->second;
    return m_table->at(index).defaultValue;
}

bool PropertyValues::set(int index, const QVariant &value)
{
    const auto found = findEntry(m_entries, index);
    // findEntry gives a const iterator; the distance turns it into one that can be written
    // through.
    const auto it = m_entries.begin() + (found - m_entries.cbegin());
    const bool stored = it != m_entries.end() && it->first == index;
    const QVariant &current = stored ? it->second : m_table->at(index).defaultValue;
    if (current == value)
        return false;
    // The value differs from the current one, so equalling the default means an entry is stored
    // and erase has a valid target. With default 20, setting 50 inserts an entry and setting 20
    // again removes it.
    if (value == m_table->at(index).defaultValue)
        m_entries.erase(it);
    else if (stored)
        it->second = value;
    else
        m_entries.insert(it, {index, value});
    return true;
}

bool PropertyValues::setConverted(int index, const QVariant &value)
{
    bool ok = true;
    const PropertyDef &def = m_table->at(index);
    const QVariant converted = Properties::convert(def.type, value, &ok);
    if (!ok)
        throw KTVError(QStringLiteral("The value \"%1\" does not fit the property %2.")
                           .arg(value.toString(), def.name));
    return set(index, converted);
}

void PropertyValues::load(int index, const QVariant &value)
{
    // A repeated or earlier index goes through set, which keeps the order.
    if (m_entries.empty() || m_entries.back().first < index) {
        if (m_entries.empty())
            m_entries.reserve(8);
        m_entries.emplace_back(index, value);
        return;
    }
    set(index, value);
}

// Looks for an entry, not at its value: a default appended by load counts as set.
bool PropertyValues::isDefault(int index) const
{
    const auto it = findEntry(m_entries, index);
    return it == m_entries.end() || it->first != index;
}

} // namespace Model
