/*
 * Keeps the project's menu items in one list and the change mark in step with it. The items and
 * the list share one tracker, so an edit through either marks the project as modified, while load
 * and syncObjects append without doing so. Items tie themselves to objects and charts through
 * their URL, which is why renames and deletions of those are passed on to the list here. Imported
 * items carry a source id, and that id decides which of them a new import replaces.
 */
#include "model/MenuItems.h"

#include "model/Tables.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace Model {

namespace {

// The comparison goes member by member, so a member added to KTVMenuItemValues has to be added
// here too. Otherwise setValues would take an edit of that member alone for no change and drop it.
bool sameValues(const KTVMenuItemValues &a, const KTVMenuItemValues &b)
{
    return a.id == b.id && a.text == b.text && a.parentId == b.parentId && a.group == b.group &&
           a.source == b.source && a.extUrl == b.extUrl && a.anonymous == b.anonymous &&
           a.security == b.security && a.url == b.url && a.customUrl == b.customUrl &&
           a.level == b.level && a.show == b.show && a.displayOrder == b.displayOrder &&
           a.iconClass == b.iconClass && a.navbar == b.navbar;
}

} // namespace

void MenuItem::SetText(const QString &text)
{
    if (m_values.text == text)
        return;
    m_values.text = text;
    m_tracker->modified = true;
}

bool MenuItem::setValues(const KTVMenuItemValues &values)
{
    if (sameValues(m_values, values))
        return false;
    m_values = values;
    m_tracker->modified = true;
    return true;
}

bool MenuItem::isChart() const
{
    return m_type.compare(QLatin1String("Chart"), Qt::CaseInsensitive) == 0;
}

KTVMenuItemPtr Menus::Item(int i) const
{
    // Positions count from 1, so 0 and anything above Count() give a null pointer.
    if (i < 1 || i > Count())
        return {};
    return m_items[size_t(i - 1)];
}

std::shared_ptr<MenuItem> Menus::byId(int id) const
{
    for (const auto &item : m_items) {
        if (item->Id() == id)
            return item;
    }
    return {};
}

bool Menus::Delete(int id)
{
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [id](const auto &item) { return item->Id() == id; });
    if (found == m_items.end())
        return false;
    m_items.erase(found);
    m_tracker->modified = true;
    return true;
}

bool Menus::DeleteImported(const QString &sourceId)
{
    // An empty source id marks the project's own items. Without this check an empty argument would
    // remove all of them.
    if (sourceId.isEmpty())
        return false;
    const auto before = m_items.size();
    std::erase_if(m_items, [&](const auto &item) { return item->Source() == sourceId; });
    if (m_items.size() == before)
        return false;
    m_tracker->modified = true;
    return true;
}

bool Menus::add(const KTVMenuItemValues &values, const QString &type)
{
    // Ids are unique among added items; a second one with the same id is refused and nothing is
    // marked.
    if (byId(values.id))
        return false;
    m_items.push_back(std::make_shared<MenuItem>(values, type, m_tracker));
    m_tracker->modified = true;
    return true;
}

bool Menus::update(const KTVMenuItemValues &values)
{
    const auto item = byId(values.id);
    if (!item)
        return false;
    // The result of setValues is ignored on purpose of the contract here: true means that the item
    // was found, not that something changed.
    item->setValues(values);
    return true;
}

void Menus::load(const KTVMenuItemValues &values, const QString &type)
{
    m_items.push_back(std::make_shared<MenuItem>(values, type, m_tracker));
}

int Menus::highestId() const
{
    // An empty list gives 0, so the first id taken above it is 1.
    int highest = 0;
    for (const auto &item : m_items)
        highest = std::max(highest, item->Id());
    return highest;
}

std::vector<std::shared_ptr<MenuItem>> Menus::offered(bool withCharts) const
{
    std::vector<std::shared_ptr<MenuItem>> result;
    result.reserve(m_items.size());
    for (const auto &item : m_items) {
        if (withCharts || !item->isChart())
            result.push_back(item);
    }
    return result;
}

// Collects the object names that already have an item, then appends one for each table that is not
// among them. It is const and works on mutable members because filling in these items does not
// count as an edit.
void Menus::syncObjects(const Tables &tables) const
{
    // The last run is remembered by the tables' address, their version and the number of items.
    // Removing an item alone changes that number, so the next call runs in full and makes the item
    // of a still existing object again.
    if (m_syncedTables == &tables && m_syncedVersion == tables.itemsVersion() &&
        m_syncedCount == m_items.size())
        return;
    QSet<QString> named;
    int highest = 0;
    int lastTopOrder = 0;
    for (const auto &item : m_items) {
        // Chart items are left out, since a chart's item must not stand in for the item of its
        // object.
        if (item->isObjectItem() && !item->isChart())
            named.insert(item->Url().toLower());
        highest = std::max(highest, item->Id());
        if (item->ParentId() == -1)
            lastTopOrder = std::max(lastTopOrder, item->DisplayOrder());
    }
    for (int i = 1; i <= tables.Count(); ++i) {
        const auto table = tables.Item(i);
        const QString name = table->TblName();
        if (named.contains(name.toLower()))
            continue;
        // Names are compared in lower case, so two tables that differ only in letter case share
        // one item.
        named.insert(name.toLower());
        KTVMenuItemValues values;
        values.id = ++highest;
        values.text = table->TblCaption().isEmpty() ? name : table->TblCaption();
        values.url = name;
        values.show = true;
        // Moves on to the next full hundred above the last top-level order: 0 gives 100, 250 gives
        // 300 and 300 gives 400. New items therefore come after the present ones, with room
        // between them.
        lastTopOrder = (lastTopOrder / 100 + 1) * 100;
        values.displayOrder = lastTopOrder;
        m_items.push_back(std::make_shared<MenuItem>(values, QString(), m_tracker));
    }
    // Recorded after the appends, so the count includes the new items and the next call can return
    // early.
    m_syncedTables = &tables;
    m_syncedVersion = tables.itemsVersion();
    m_syncedCount = m_items.size();
}

namespace {

QString chartUrl(const QString &table, const QString &chart)
{
    return table + QLatin1Char('|') + chart;
}

// The object a chart item's URL names (the text before its "|").
bool isChartItemOf(const MenuItem &item, const QString &table)
{
    return item.isObjectItem() && item.isChart() && item.Url().startsWith(table + QLatin1Char('|'));
}

} // namespace

void Menus::objectDeleted(const QString &name)
{
    const auto before = m_items.size();
    // Both the object's own item and the items of its charts go, as the latter would name a
    // missing object.
    std::erase_if(m_items, [&](const auto &item) {
        return (item->isObjectItem() && !item->isChart() && item->Url() == name) ||
               isChartItemOf(*item, name);
    });
    if (m_items.size() != before)
        m_tracker->modified = true;
}

void Menus::objectRenamed(const QString &oldName, const QString &newName)
{
    for (const auto &item : m_items) {
        if (item->isObjectItem() && !item->isChart() && item->Url() == oldName) {
            item->setUrl(newName);
            m_tracker->modified = true;
        } else if (isChartItemOf(*item, oldName)) {
            // Only the part before the bar is replaced. Renaming Orders to Sales turns
            // "Orders|ByMonth" into "Sales|ByMonth", because mid(6) keeps "|ByMonth".
            item->setUrl(newName + item->Url().mid(oldName.size()));
            m_tracker->modified = true;
        }
    }
}

void Menus::chartRenamed(const QString &table, const QString &oldName, const QString &newName)
{
    const QString oldUrl = chartUrl(table, oldName);
    for (const auto &item : m_items) {
        if (item->isObjectItem() && item->isChart() && item->Url() == oldUrl) {
            item->setUrl(chartUrl(table, newName));
            m_tracker->modified = true;
        }
    }
}

void Menus::chartDeleted(const QString &table, const QString &chart)
{
    const QString url = chartUrl(table, chart);
    if (std::erase_if(m_items, [&](const auto &item) {
            return item->isObjectItem() && item->isChart() && item->Url() == url;
        }) > 0)
        m_tracker->modified = true;
}

void Menus::importFrom(const Menus &source, const QString &sourceId)
{
    // Removed before the highest id is taken, so the replaced items neither remain as duplicates
    // nor push the new ids up.
    DeleteImported(sourceId);
    int next = highestId();
    QHash<int, int> keys;
    // All new ids are handed out before an item is copied, because a child may stand before its
    // parent. With 7 as the highest id, source items 3 and 5 become 8 and 9, and a parent id of 3
    // becomes 8.
    for (const auto &item : source.items())
        keys.insert(item->Id(), ++next);
    for (const auto &item : source.items()) {
        KTVMenuItemValues values = item->values();
        values.id = keys.value(item->Id());
        // A parent that is not among the source's items gives -1, which puts the item at the top
        // level.
        values.parentId = keys.value(item->ParentId(), -1);
        values.source = sourceId;
        m_items.push_back(std::make_shared<MenuItem>(values, item->Type(), m_tracker));
    }
    // An empty source adds nothing; if old items were removed, DeleteImported has already set the
    // mark.
    if (!source.items().empty())
        m_tracker->modified = true;
}

} // namespace Model
