#pragma once

#include "model/KTV.h"
#include "model/KTVProject.h"
#include "model/KTVTables.h"
#include "model/KTVMenus.h"
#include "tables/TreeRows.h"

#include <QStringList>

#include <optional>

// The menu editor's rows (the table tblMenu) and how they are loaded from and saved into the
// project, without widgets.
namespace Tables {

// What the menu editor reads and writes of the project. TModelMenuStore is the model itself;
// tests wrap it.
class TMenuStore
{
public:
    virtual ~TMenuStore() = default;

    virtual KTVMenusPtr menus() = 0;
    virtual int itemCount() = 0;
    virtual KTVMenuItemPtr item(int i) = 0;
    virtual bool chartMenuItems() = 0;
    virtual bool exists(int id) = 0;
    virtual bool add(const KTVMenuItemValues &values) = 0;
    virtual bool update(const KTVMenuItemValues &values) = 0;
    virtual bool remove(int id) = 0;
    virtual bool removeImported(const QString &sourceId) = 0;
    // The anonymous user's permission mask on the object; none when there is no such object.
    virtual std::optional<int> anonymousPermission(const QString &object) = 0;
    virtual void setAnonymousPermission(const QString &object, int mask) = 0;
    virtual QString lastError() = 0;
};

class TModelMenuStore : public TMenuStore
{
public:
    explicit TModelMenuStore(KTVPtr root) : m_root(std::move(root)) {}

    KTVMenusPtr menus() override { return m_root->Menus(); }
    int itemCount() override { return m_root->Project()->MenuItemCount(); }
    KTVMenuItemPtr item(int i) override { return m_root->Project()->MenuItem(i); }
    bool chartMenuItems() override { return m_root->Project()->ChartMenuItems(); }
    bool exists(int id) override { return m_root->Project()->MenuItemExists(id); }
    bool add(const KTVMenuItemValues &values) override
    {
        return m_root->Project()->AddMenuItem(values);
    }
    bool update(const KTVMenuItemValues &values) override
    {
        return m_root->Project()->UpdateMenuItem(values);
    }
    bool remove(int id) override { return m_root->Menus()->Delete(id); }
    bool removeImported(const QString &sourceId) override
    {
        return m_root->Menus()->DeleteImported(sourceId);
    }
    std::optional<int> anonymousPermission(const QString &object) override;
    void setAnonymousPermission(const QString &object, int mask) override;
    QString lastError() override { return m_root->Project()->LastError(); }

private:
    KTVTablePtr table(const QString &object) const;

    KTVPtr m_root;
};

namespace Menu {

// The permission bits that "Allow Anonymous User" stands for on an object item.
constexpr int listBit = 8;
constexpr int searchBit = 64;

// The fields of the tree editor dialog as the menu editor configures it.
TTreeFieldNames fieldNames();
// The defaults of a new row; takes the next key.
void newRecord(TTreeRows::Row &row, int &newId);
// Empties the rows and loads the items the editor edits. newId ends above every key of the
// project's items, chart items included. reload: every item's Anonymous is its own AND 8.
void load(TTreeRows &rows, TMenuStore &store, int &newId, bool reload = false);
// Writes the rows (all of them, whatever the filter) into the project. Gives the items that
// could not be written or deleted, by text; empty when everything was written.
QStringList save(const TTreeRows &rows, TMenuStore &store);
// The one error box text of a save that left items unwritten.
QString saveFailureText(const QStringList &failed, const QString &lastError);

} // namespace Menu

} // namespace Tables
