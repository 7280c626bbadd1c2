/*
 * Keeps names with their codes in one list that is either in order of arrival or sorted, and
 * m_sorted tells which. Until sort() has run, additions go to the end and duplicates are kept.
 * Afterwards each change has to respect the order of less(), because the binary searches rely on
 * it. The const lookups scan the list and leave its order alone, while find() sorts first and so
 * may move entries whose positions a caller still holds.
 */
#include "objects/ObjectKindList.h"

#include <algorithm>

namespace {

// QString::compare ignoring case, the same sign, with a short way for the ASCII letters that
// names mostly are: sorting a tree's thousand names compares them some ten thousand times.
int caselessCompare(const QString &a, const QString &b)
{
    const qsizetype length = std::min(a.size(), b.size());
    const QChar *left = a.constData();
    const QChar *right = b.constData();
    for (qsizetype i = 0; i < length; ++i) {
        char16_t l = left[i].unicode();
        char16_t r = right[i].unicode();
        // The letters before this one were equal ignoring case, so comparing the whole strings
        // again gives the same sign as comparing the rest.
        if (l >= 0x80 || r >= 0x80)
            return a.compare(b, Qt::CaseInsensitive);
        if (l >= u'A' && l <= u'Z')
            l += u'a' - u'A';
        if (r >= u'A' && r <= u'Z')
            r += u'a' - u'A';
        if (l != r)
            return l < r ? -1 : 1;
    }
    // One name is the beginning of the other here, and the shorter one goes first: "Order" before
    // "Orders".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

void TObjectKindList::clear()
{
    m_entries.clear();
    m_sorted = false;
}

bool TObjectKindList::less(const Entry &a, const Entry &b)
{
    // Case variants stay next to each other, which find() needs, and the exact comparison orders
    // them among themselves: "Orders" before "orders".
    const int caseless = caselessCompare(a.name, b.name);
    if (caseless != 0)
        return caseless < 0;
    return a.name < b.name;
}

int TObjectKindList::lowerBound(const QString &name) const
{
    // The comparison ignores case, so this gives the first of a run of case variants, not the
    // exact name.
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), name,
                                     [](const Entry &entry, const QString &key) {
                                         return caselessCompare(entry.name, key) < 0;
                                     });
    return int(at - m_entries.begin());
}

void TObjectKindList::append(const QString &name, int code)
{
    if (!m_sorted) {
        m_entries.append({name, code});
        return;
    }
    const Entry entry{name, code};
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), entry, less);
    // less() separates case variants, so the position found is that of an exact duplicate if there
    // is one. The existing entry then keeps its code and the new code is dropped.
    if (at != m_entries.end() && at->name == name)
        return;
    m_entries.insert(at, entry);
}

QStringList TObjectKindList::names() const
{
    QStringList list;
    list.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        list << entry.name;
    return list;
}

int TObjectKindList::indexOf(const QString &name) const
{
    int caseless = -1;
    for (int i = 0; i < m_entries.size(); ++i) {
        const QString &entryName = m_entries.at(i).name;
        if (entryName == name)
            return i;
        if (caseless < 0 && caselessCompare(entryName, name) == 0)
            caseless = i;
    }
    return caseless;
}

int TObjectKindList::find(const QString &name)
{
    sort();
    int index = lowerBound(name);
    // Walks the run of case variants for the exact name. With "Orders" and "orders" stored,
    // "ORDERS" matches neither exactly and gives the position of "Orders".
    const int first = index;
    for (; index < m_entries.size(); ++index) {
        const QString &entryName = m_entries.at(index).name;
        if (caselessCompare(entryName, name) != 0)
            break;
        if (entryName == name)
            return index;
    }
    return index > first ? first : -1;
}

int TObjectKindList::codeOf(const QString &name, int fallback) const
{
    const int index = indexOf(name);
    return index < 0 ? fallback : m_entries.at(index).code;
}

// The tree appends its objects in their shown order, which is mostly this order already: a
// check for it costs a tenth of sorting 1,000 names.
void TObjectKindList::sort()
{
    // The stable sort leaves exact duplicates, added before sorting, in their order of arrival.
    if (!m_sorted && !std::is_sorted(m_entries.begin(), m_entries.end(), less))
        std::stable_sort(m_entries.begin(), m_entries.end(), less);
    m_sorted = true;
}

bool TObjectKindList::remove(const QString &name)
{
    const int index = indexOf(name);
    if (index < 0)
        return false;
    m_entries.removeAt(index);
    return true;
}

bool TObjectKindList::rename(const QString &oldName, const QString &newName)
{
    const int index = indexOf(oldName);
    if (index < 0)
        return false;
    const int code = m_entries.at(index).code;
    m_entries.removeAt(index);
    // A sorted list needs the new name at its own place, while an unsorted one keeps the old
    // position.
    if (m_sorted)
        append(newName, code);
    else
        m_entries.insert(index, {newName, code});
    return true;
}
