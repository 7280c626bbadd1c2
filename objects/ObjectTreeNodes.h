#pragma once

#include "model/KTVTables.h"

#include "objects/ObjectTreeRoles.h"

#include <QIcon>
#include <QModelIndex>
#include <QString>
#include <QStyledItemDelegate>
#include <QTreeWidgetItem>
#include <QVariant>

#include <array>

class QTreeWidget;

// A node of the object tree. The values of the tree's own roles (ObjectTreeRoles.h) are kept in
// the node itself rather than in the item's growing list of role values, and its icon is the
// image its RoleImage names unless an icon is set: a database of thousands of objects makes
// tens of thousands of nodes, and each costs no allocation beyond its text.
class TObjectTreeNode : public QTreeWidgetItem
{
public:
    static constexpr int NodeType = QTreeWidgetItem::UserType + 1;

    explicit TObjectTreeNode(const QString &text);

    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant &value) override;

private:
    // Where a role's value is kept: a number or a text, by its slot among them.
    struct TSlot
    {
        bool text = false;
        int index = -1;
    };
    static TSlot slotOf(int column, int role);

    std::array<qint32, 4> m_numbers{}; // RoleNode, RoleImage, RoleState, RoleKindCode
    std::array<QString, 3> m_texts;    // RoleObject, RoleField, RoleError
    quint8 m_given = 0;                // a bit for each slot given a value, numbers first
};

// Building and finding the object tree's nodes. Nodes are found by the role and exact names
// they keep, never by their text, so an object named "Views" is never taken for a category.
namespace ObjectTree {

// Pending painting and timers run; the user's input waits.
void processPendingEvents();

int nodeRole(const QTreeWidgetItem *node);
QString objectNameOf(const QTreeWidgetItem *node);
// Icons are shared by the thousands of nodes of a large database.
QIcon imageIcon(int index);
QTreeWidgetItem *makeNode(int role, const QString &text, int image, const QString &objectName = {});
// 1 or 2, the hot forms 4 or 5, or -1 for no box.
void setStateIcon(QTreeWidgetItem *node, int state);
int stateOf(const KTVTable &table);
// The category node among the root's children by its exact category text.
QTreeWidgetItem *categoryNode(QTreeWidgetItem *root, const QString &category);
// A child by the name it keeps under nameRole: exactly first, then ignoring case.
QTreeWidgetItem *childByName(QTreeWidgetItem *parent, int nameRole, const QString &name);
QModelIndex indexOfNode(QTreeWidget *tree, QTreeWidgetItem *node);

} // namespace ObjectTree

// Draws a node whose state box is hot (4 or 5) with the box under the pointer.
class TObjectTreeDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
