#pragma once

#include "objects/CurrentObject.h"
#include "objects/FieldLists.h"
#include "objects/ObjectKindList.h"

#include <QEvent>
#include <QObject>
#include <QPersistentModelIndex>

#include <array>
#include <functional>

class QTreeWidgetItem;

// The posted request to show again the grid page shown before a selection (WM_USER+104).
class TRestorePageEvent : public QEvent
{
public:
    static constexpr QEvent::Type kType = QEvent::Type(0x0400 + 104);
    explicit TRestorePageEvent(int pageIndex) : QEvent(kType), pageIndex(pageIndex) {}
    const int pageIndex;
};

// Receives the posted page requests and the tree viewport's mouse releases for the window.
class TObjectTreeEvents : public QObject
{
public:
    std::function<void(int)> restorePage;
    std::function<void(Qt::MouseButton, const QPoint &)> mouseUp;
    std::function<void(const QPoint &)> mouseMove;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// The main window's state of the object tree.
class TObjectTreeState
{
public:
    explicit TObjectTreeState(TCurrentObject::RootSource root) : current(std::move(root)) {}

    TObjectKindList kinds;
    TCurrentObject current;
    TFieldLists lists{current, kinds};
    bool gridsBusy = false;
    // 1 while a selection change is being checked; 2 when the next selection is not to load.
    int treeTag = 0;
    bool restoringSelection = false;
    QTreeWidgetItem *selected = nullptr;
    QTreeWidgetItem *previous = nullptr;
    // The node whose state box is drawn hot, while the pointer is over it; kept as an index
    // so that a node deleted meanwhile is not touched.
    QPersistentModelIndex hot;
    // The root while BrowseData builds it, before it is put into the view.
    QTreeWidgetItem *building = nullptr;
    std::array<int, 5> statusImages{{-1, -1, -1, -1, -1}};
    TObjectTreeEvents *events = nullptr;
};
