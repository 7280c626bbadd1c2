#pragma once

// The items of the generated application's menu.

#include "model/KTVForward.h"

#include <QString>

// One item of the generated application's menu. Text has a setter; everything else changes
// through KTVProject::AddMenuItem and UpdateMenuItem.
class KTVMenuItem
{
public:
    virtual ~KTVMenuItem() = default;

    virtual int Id() const = 0;
    virtual QString Text() const = 0;
    virtual void SetText(const QString &text) = 0;
    // -1 at the top level.
    virtual int ParentId() const = 0;
    // For an object item (CustomUrl false, Source empty) the object's name.
    virtual QString Url() const = 0;
    virtual bool CustomUrl() const = 0;
    virtual int Level() const = 0;
    virtual bool Show() const = 0;
    virtual int DisplayOrder() const = 0;
    virtual QString ExtUrl() const = 0;
    // The source id of an imported item; empty otherwise.
    virtual QString Source() const = 0;
    // The anonymous user's mask; bit 8: may use the item.
    virtual int Anonymous() const = 0;
    virtual QString Security() const = 0;
    virtual bool Group() const = 0;
    virtual QString IconClass() const = 0;
    virtual bool Navbar() const = 0;
    // "Chart" for chart items, else empty.
    virtual QString Type() const = 0;
};

// Every menu item of the project, chart items included, 1-based.
class KTVMenus
{
public:
    virtual ~KTVMenus() = default;

    virtual int Count() const = 0;
    virtual KTVMenuItemPtr Item(int i) const = 0;
    // False when no item has that key.
    virtual bool Delete(int id) = 0;
    // Deletes the items whose Source is that id; false when there was none.
    virtual bool DeleteImported(const QString &sourceId) = 0;
};

// The values of KTVProject::AddMenuItem and UpdateMenuItem, in their fixed order.
struct KTVMenuItemValues
{
    int id = 0;
    QString text;
    int parentId = -1;
    bool group = false;
    QString source;
    QString extUrl;
    int anonymous = 0;
    QString security;
    QString url;
    bool customUrl = false;
    int level = 0;
    bool show = true;
    int displayOrder = 0;
    QString iconClass;
    bool navbar = false;
};
