/*
 * Keeps a project's custom code as a flat list searched by key, and keeps the keys in step when
 * objects or charts are renamed, removed or copied. No key occurs twice, because add, renameTable,
 * renameChart and copyChart test contains before they put a key in place; entry can therefore
 * return the first match. The store and its entries share one ChangeTracker, so an edit made
 * through an entry marks the project without passing through the store.
 */
#include "model/CustomCode.h"
#include "model/KTVError.h"

#include <QJsonObject>

#include <algorithm>

namespace Model {

void CustomCodeEntry::SetCode(const QString &code)
{
    // Storing an equal text leaves the mark alone, so unchanged code does not make the project
    // look edited.
    if (code == m_code)
        return;
    m_code = code;
    m_tracker->modified = true;
}

bool CustomCodeStore::contains(const KTVCodeKey &key) const
{
    return std::any_of(m_items.cbegin(), m_items.cend(),
                       [&key](const Item &item) { return item.key == key; });
}

KTVCustomCodePtr CustomCodeStore::entry(const KTVCodeKey &key) const
{
    for (const Item &item : m_items) {
        if (item.key == key)
            return item.entry;
    }
    throw KTVError(QStringLiteral("The project holds no custom code \"%1\" of \"%2\".")
                       .arg(key.scriptName, key.tableName));
}

bool CustomCodeStore::add(const KTVCodeKey &key)
{
    // A key already present keeps its entry and code; the result is true either way.
    if (!contains(key)) {
        m_items.push_back({key, std::make_shared<CustomCodeEntry>(m_tracker)});
        m_tracker->modified = true;
    }
    return true;
}

bool CustomCodeStore::remove(const KTVCodeKey &key)
{
    const auto removed = std::remove_if(m_items.begin(), m_items.end(),
                                        [&key](const Item &item) { return item.key == key; });
    if (removed == m_items.end())
        return false;
    m_items.erase(removed, m_items.end());
    m_tracker->modified = true;
    return true;
}

void CustomCodeStore::load(const KTVCodeKey &key, const QString &code)
{
    // Both add and SetCode can set the mark. The old state is restored rather than cleared, so a
    // mark set before the load survives.
    const bool wasModified = m_tracker->modified;
    add(key);
    entry(key)->SetCode(code);
    m_tracker->modified = wasModified;
}

void CustomCodeStore::renameTable(const QString &oldName, const QString &newName)
{
    for (Item &item : m_items) {
        if (!item.key.tableName.isEmpty() && item.key.tableName == oldName) {
            KTVCodeKey moved = item.key;
            moved.tableName = newName;
            // When the new key is already taken, the entry stays under its old key.
            if (!contains(moved))
                item.key = moved;
        }
    }
}

void CustomCodeStore::removeTable(const QString &name)
{
    // Without this test an empty name would delete the entries that have no table name.
    if (name.isEmpty())
        return;
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                 [&name](const Item &item) { return item.key.tableName == name; }),
                  m_items.end());
}

namespace {

bool isChartEntry(const KTVCodeKey &key, const QString &table, const QString &chart)
{
    return key.scriptCodeType.compare(QLatin1String("Chart"), Qt::CaseInsensitive) == 0 &&
           key.tableName == table && key.itemName == chart;
}

} // namespace

void CustomCodeStore::renameChart(const QString &table, const QString &oldName,
                                  const QString &newName)
{
    for (Item &item : m_items) {
        if (!isChartEntry(item.key, table, oldName))
            continue;
        KTVCodeKey moved = item.key;
        moved.itemName = newName;
        // A rename to the same name finds the entry itself under the moved key and so changes
        // nothing.
        if (!contains(moved)) {
            item.key = moved;
            m_tracker->modified = true;
        }
    }
}

void CustomCodeStore::removeChart(const QString &table, const QString &chart)
{
    if (std::erase_if(m_items,
                      [&](const Item &item) { return isChartEntry(item.key, table, chart); }) > 0)
        m_tracker->modified = true;
}

void CustomCodeStore::copyChart(const QString &table, const QString &source, const QString &copy)
{
    // Copies are gathered apart because appending to m_items inside its own loop could reallocate
    // it and invalidate the iteration.
    std::vector<Item> copies;
    for (const Item &item : m_items) {
        if (!isChartEntry(item.key, table, source))
            continue;
        KTVCodeKey key = item.key;
        key.itemName = copy;
        if (contains(key))
            continue;
        // The copy gets an entry of its own, so later edits of one chart's code do not reach the
        // other.
        auto entry = std::make_shared<CustomCodeEntry>(m_tracker);
        entry->SetCode(item.entry->Code());
        copies.push_back({key, entry});
    }
    if (copies.empty())
        return;
    m_items.insert(m_items.end(), copies.begin(), copies.end());
    // SetCode does not set the mark for an empty code, so it is set here for the added entries.
    m_tracker->modified = true;
}

QJsonArray CustomCodeStore::toJson() const
{
    QJsonArray array;
    for (const Item &item : m_items)
        array.append(QJsonObject{{QStringLiteral("ScriptType"), item.key.scriptType},
                                 {QStringLiteral("ScriptCodeType"), item.key.scriptCodeType},
                                 {QStringLiteral("ScriptName"), item.key.scriptName},
                                 {QStringLiteral("ScriptID"), item.key.scriptId},
                                 {QStringLiteral("TableName"), item.key.tableName},
                                 {QStringLiteral("ItemName"), item.key.itemName},
                                 {QStringLiteral("Code"), item.entry->Code()}});
    return array;
}

} // namespace Model
