#pragma once

#include "model/KTVMenus.h"
#include "model/PropertyValues.h"

#include <memory>
#include <vector>

namespace Model {

class Tables;

// One menu item: the values the editor writes and the item's type.
class MenuItem : public KTVMenuItem
{
public:
    MenuItem(const KTVMenuItemValues &values, const QString &type,
             std::shared_ptr<ChangeTracker> tracker)
        : m_values(values), m_type(type), m_tracker(std::move(tracker))
    {}

    int Id() const override { return m_values.id; }
    QString Text() const override { return m_values.text; }
    void SetText(const QString &text) override;
    int ParentId() const override { return m_values.parentId; }
    QString Url() const override { return m_values.url; }
    bool CustomUrl() const override { return m_values.customUrl; }
    int Level() const override { return m_values.level; }
    bool Show() const override { return m_values.show; }
    int DisplayOrder() const override { return m_values.displayOrder; }
    QString ExtUrl() const override { return m_values.extUrl; }
    QString Source() const override { return m_values.source; }
    int Anonymous() const override { return m_values.anonymous; }
    QString Security() const override { return m_values.security; }
    bool Group() const override { return m_values.group; }
    QString IconClass() const override { return m_values.iconClass; }
    bool Navbar() const override { return m_values.navbar; }
    QString Type() const override { return m_type; }

    const KTVMenuItemValues &values() const { return m_values; }
    // False when nothing changed.
    bool setValues(const KTVMenuItemValues &values);
    void setUrl(const QString &url) { m_values.url = url; }
    // An object item: the URL names an object of the project.
    bool isObjectItem() const { return !m_values.customUrl && m_values.source.isEmpty(); }
    bool isChart() const;

private:
    KTVMenuItemValues m_values;
    QString m_type;
    std::shared_ptr<ChangeTracker> m_tracker;
};

// The project's menu items in the order they were added. Every object of the main database has
// one object item; the project makes the missing ones (syncObjects) without counting a change.
class Menus : public KTVMenus
{
public:
    explicit Menus(std::shared_ptr<ChangeTracker> tracker) : m_tracker(std::move(tracker)) {}

    int Count() const override { return int(m_items.size()); }
    KTVMenuItemPtr Item(int i) const override;
    bool Delete(int id) override;
    bool DeleteImported(const QString &sourceId) override;

    const std::vector<std::shared_ptr<MenuItem>> &items() const { return m_items; }
    std::shared_ptr<MenuItem> byId(int id) const;
    bool add(const KTVMenuItemValues &values, const QString &type = {});
    bool update(const KTVMenuItemValues &values);
    // Appends without counting a change (reading a file).
    void load(const KTVMenuItemValues &values, const QString &type);
    int highestId() const;
    // The items the editor offers: chart items only when withCharts.
    std::vector<std::shared_ptr<MenuItem>> offered(bool withCharts) const;

    // Appends an object item for every object without one, at the top level; no change is
    // counted. Cheap when the objects did not change since the last call.
    void syncObjects(const Tables &tables) const;
    // The object's item goes with the object; its URL follows a rename.
    void objectDeleted(const QString &name);
    void objectRenamed(const QString &oldName, const QString &newName);
    // A chart item (URL object + "|" + chart) follows its chart's rename and removal.
    void chartRenamed(const QString &table, const QString &oldName, const QString &newName);
    void chartDeleted(const QString &table, const QString &chart);

    // Adds the items of another project as imported items of that source: the items imported
    // before from it are replaced, keys are taken above every key and parents follow them.
    void importFrom(const Menus &source, const QString &sourceId);

private:
    std::shared_ptr<ChangeTracker> m_tracker;
    mutable std::vector<std::shared_ptr<MenuItem>> m_items;
    mutable const void *m_syncedTables = nullptr;
    mutable quint64 m_syncedVersion = ~quint64(0);
    mutable quint64 m_syncedCount = ~quint64(0);
};

} // namespace Model
