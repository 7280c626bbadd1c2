#include "objects/ObjectTreeNodes.h"

#include "app/Icons.h"
#include "objects/ObjectKinds.h"
#include "objects/ObjectTreeRoles.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QTreeWidget>

namespace ObjectTree {

void processPendingEvents()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int nodeRole(const QTreeWidgetItem *node)
{
    return node ? node->data(0, RoleNode).toInt() : -1;
}

QString objectNameOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, RoleObject).toString() : QString();
}

QIcon imageIcon(int index)
{
    static QHash<int, QIcon> cache;
    auto found = cache.find(index);
    if (found == cache.end())
        found = cache.insert(index, Icons::image(index));
    return found.value();
}

QTreeWidgetItem *makeNode(int role, const QString &text, int image, const QString &objectName)
{
    auto *node = new TObjectTreeNode(text);
    node->setData(0, RoleNode, role);
    node->setData(0, RoleObject, objectName);
    node->setData(0, RoleImage, image);
    node->setData(0, RoleState, -1);
    // The state box is drawn by the view but flipped only by TreeView1MouseUp.
    node->setFlags(node->flags() & ~Qt::ItemIsUserCheckable);
    return node;
}

void setStateIcon(QTreeWidgetItem *node, int state)
{
    node->setData(0, RoleState, state);
    if (state < 0)
        node->setData(0, Qt::CheckStateRole, QVariant());
    else
        node->setCheckState(0,
                            state == Objects::stateGenerated || state == Objects::stateGeneratedHot
                                ? Qt::Checked
                                : Qt::Unchecked);
}

int stateOf(const KTVTable &table)
{
    return table.TblGen() ? Objects::stateGenerated : Objects::stateNotGenerated;
}

QTreeWidgetItem *categoryNode(QTreeWidgetItem *root, const QString &category)
{
    if (!root || category.isEmpty())
        return nullptr;
    for (int i = 0; i < root->childCount(); ++i) {
        QTreeWidgetItem *child = root->child(i);
        if (nodeRole(child) == nrCategory && objectNameOf(child) == category)
            return child;
    }
    return nullptr;
}

QTreeWidgetItem *childByName(QTreeWidgetItem *parent, int nameRole, const QString &name)
{
    if (!parent)
        return nullptr;
    QTreeWidgetItem *caseless = nullptr;
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem *child = parent->child(i);
        const QString childName = child->data(0, nameRole).toString();
        if (childName == name)
            return child;
        if (!caseless && childName.compare(name, Qt::CaseInsensitive) == 0)
            caseless = child;
    }
    return caseless;
}

QModelIndex indexOfNode(QTreeWidget *tree, QTreeWidgetItem *node)
{
    if (!node)
        return {};
    QTreeWidgetItem *parent = node->parent();
    if (!parent)
        return tree->model()->index(tree->indexOfTopLevelItem(node), 0);
    return tree->model()->index(parent->indexOfChild(node), 0, indexOfNode(tree, parent));
}

} // namespace ObjectTree

TObjectTreeNode::TObjectTreeNode(const QString &text) : QTreeWidgetItem(NodeType)
{
    setText(0, text);
}

QVariant TObjectTreeNode::data(int column, int role) const
{
    if (isOwnRole(column, role))
        return m_roles[role - kFirstRole];
    if (column == 0 && role == Qt::DecorationRole) {
        const QVariant icon = QTreeWidgetItem::data(column, role);
        const QVariant &image = m_roles[ObjectTree::RoleImage - kFirstRole];
        return icon.isValid() || !image.isValid() ? icon
                                                  : QVariant(ObjectTree::imageIcon(image.toInt()));
    }
    return QTreeWidgetItem::data(column, role);
}

void TObjectTreeNode::setData(int column, int role, const QVariant &value)
{
    if (!isOwnRole(column, role)) {
        QTreeWidgetItem::setData(column, role, value);
        return;
    }
    QVariant &kept = m_roles[role - kFirstRole];
    if (kept == value && kept.metaType() == value.metaType())
        return;
    kept = value;
    // The image changes the icon drawn; every role may change what the delegate draws.
    emitDataChanged();
}

void TObjectTreeDelegate::initStyleOption(QStyleOptionViewItem *option,
                                          const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const int state = index.data(ObjectTree::RoleState).toInt();
    if (state == Objects::stateGeneratedHot || state == Objects::stateNotGeneratedHot)
        option->state |= QStyle::State_MouseOver;
}
