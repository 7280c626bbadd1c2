#pragma once

#include "model/KTVTables.h"
#include "model/Table.h"

#include <functional>
#include <vector>

namespace Model {

// The objects of the main database, in database order inside, handed out in TblOrder order.
class Tables : public KTVTables
{
public:
    using RenameHook = std::function<void(const QString &oldName, const QString &newName)>;

    explicit Tables(std::shared_ptr<ChangeTracker> tracker);

    int Count() const override { return int(m_items.size()); }
    KTVTablePtr Item(int i) const override;
    KTVTablePtr ItemByName(const QString &name) const override;
    QString CurrentName() const override { return m_current; }
    void SetCurrent(const QString &name) override;
    bool Delete(const QString &name) override;
    bool Rename(const QString &oldName, const QString &newName) override;

    // Appends an object; one without an order number gets the next one.
    std::shared_ptr<Table> add(const QString &name, const QString &type);
    void append(std::shared_ptr<Table> table);
    std::shared_ptr<Table> table(const QString &name) const;
    // Database order.
    const std::vector<std::shared_ptr<Table>> &items() const { return m_items; }
    // Called after a rename so that references elsewhere follow.
    std::shared_ptr<ChangeTracker> tracker() const { return m_tracker; }
    void setRenameHook(RenameHook hook) { m_renameHook = std::move(hook); }
    // Grows with every object added or deleted.
    quint64 itemsVersion() const { return m_itemsVersion; }
    // Called after Delete with the removed object's name.
    void setDeleteHook(std::function<void(const QString &name)> hook)
    {
        m_deleteHook = std::move(hook);
    }
    // What the project does when a chart of any of these objects is renamed, removed or copied.
    void setChartHooks(ChartHooks hooks) { *m_chartHooks = std::move(hooks); }

private:
    const std::vector<std::shared_ptr<Table>> &ordered() const;
    std::shared_ptr<Table> exact(const QString &name) const;

    std::shared_ptr<ChangeTracker> m_tracker;
    std::vector<std::shared_ptr<Table>> m_items;
    QHash<QString, std::shared_ptr<Table>> m_byName;
    QString m_current;
    RenameHook m_renameHook;
    std::function<void(const QString &name)> m_deleteHook;
    std::shared_ptr<ChartHooks> m_chartHooks = std::make_shared<ChartHooks>();
    quint64 m_itemsVersion = 0;
    int m_highestOrder = 0;
    mutable std::vector<std::shared_ptr<Table>> m_ordered;
    mutable quint64 m_orderedGeneration = ~quint64(0);
    mutable quint64 m_orderedItemsVersion = ~quint64(0);
};

} // namespace Model
