/*
 * Builds and searches the nodes of the object tree and keeps their own role values in small fixed
 * arrays. Reads and writes pass through slotOf(), which names a slot or leaves the role to
 * QTreeWidgetItem. makeNode() fills in the role and object name that categoryNode() later reads
 * back. The icon is looked up from the stored image number when it is asked for, and the delegate
 * reads the stored state to draw a hot box.
 */
#include "objects/ObjectTreeNodes.h"

#include "ui/Icons.h"
#include "objects/ObjectKinds.h"
#include "objects/ObjectTreeRoles.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QTreeWidget>

#include <iterator>

namespace ObjectTree {

void processPendingEvents()
{
    // Timers and posted events run inside this call, so the tree or the model may have changed
    // when it returns.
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
    // Each image number is fetched once and kept until the program ends. The cache has no lock, so
    // calls belong on the GUI thread.
    static QHash<int, QIcon> cache;
    auto found = cache.find(index);
    if (found == cache.end())
        found = cache.insert(index, Icons::image(index));
    return found.value();
}

// The node has no parent yet: the caller owns it until it is added to a tree or to another node.
QTreeWidgetItem *makeNode(int role, const QString &text, int image, const QString &objectName)
{
    auto *node = new TObjectTreeNode(text);
    node->setData(0, RoleNode, role);
    node->setData(0, RoleObject, objectName);
    node->setData(0, RoleImage, image);
    // An unset state would read as 0 through toInt(), so "no box" is written as -1.
    node->setData(0, RoleState, -1);
    // The state box is drawn by the view but flipped only by TreeView1MouseUp.
    node->setFlags(node->flags() & ~Qt::ItemIsUserCheckable);
    return node;
}

void setStateIcon(QTreeWidgetItem *node, int state)
{
    // The state is kept beside the check state because four values fold into two: 1 and 4 are
    // checked, 2 and 5 unchecked.
    node->setData(0, RoleState, state);
    // An invalid check state removes the box, whereas Qt::Unchecked would draw an empty one.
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
        // Only the first case variant is remembered, and the loop goes on because an exact match
        // may follow.
        if (!caseless && childName.compare(name, Qt::CaseInsensitive) == 0)
            caseless = child;
    }
    return caseless;
}

QModelIndex indexOfNode(QTreeWidget *tree, QTreeWidgetItem *node)
{
    if (!node)
        return {};
    // The parent's index is needed first, so this climbs to the top level and builds the indexes
    // on the way back. A parentless node outside this tree has position -1 and gives an invalid
    // index.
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

TObjectTreeNode::TSlot TObjectTreeNode::slotOf(int column, int role)
{
    // In the roles' order, from RoleNode to RoleKindCode.
    static constexpr TSlot kSlots[] = {{false, 0}, {true, 0}, {true, 1}, {false, 1},
                                       {false, 2}, {true, 2}, {false, 3}};
    // A role added to the range without a slot of its own stops the build here.
    static_assert(std::size(kSlots) == ObjectTree::RoleKindCode - ObjectTree::RoleNode + 1);
    // RoleState, for example, is 4 after RoleNode and gets {false, 2}, the third number. Other
    // columns and roles get index -1.
    const int at = role - ObjectTree::RoleNode;
    return column == 0 && at >= 0 && at < int(std::size(kSlots)) ? kSlots[at] : TSlot{};
}

QVariant TObjectTreeNode::data(int column, int role) const
{
    if (const TSlot slot = slotOf(column, role); slot.index >= 0) {
        // Numbers use bits 0 to 3 and texts bits 4 to 6, so RoleError, text 2, has bit 6. A slot
        // without its bit reads as an invalid value, not as 0 or an empty text.
        const int bit = 1 << (slot.text ? 4 + slot.index : slot.index);
        if (!(m_given & bit))
            return {};
        return slot.text ? QVariant(m_texts[slot.index]) : QVariant(m_numbers[slot.index]);
    }
    if (column == 0 && role == Qt::DecorationRole) {
        const QVariant icon = QTreeWidgetItem::data(column, role);
        // Bit 1 belongs to RoleImage. An icon set explicitly wins over the one from the image
        // number.
        if (icon.isValid() || !(m_given & (1 << 1)))
            return icon;
        return ObjectTree::imageIcon(m_numbers[1]);
    }
    return QTreeWidgetItem::data(column, role);
}

void TObjectTreeNode::setData(int column, int role, const QVariant &value)
{
    const TSlot slot = slotOf(column, role);
    if (slot.index < 0) {
        QTreeWidgetItem::setData(column, role, value);
        return;
    }
    const quint8 bit = quint8(1 << (slot.text ? 4 + slot.index : slot.index));
    const bool given = value.isValid();
    if (slot.text) {
        const QString text = value.toString();
        // An unchanged value causes no repaint. The bit is compared too, because a first write of
        // 0 equals the array's initial value and still has to be recorded as given.
        if (bool(m_given & bit) == given && m_texts[slot.index] == text)
            return;
        m_texts[slot.index] = text;
    } else {
        const qint32 number = value.toInt();
        if (bool(m_given & bit) == given && m_numbers[slot.index] == number)
            return;
        m_numbers[slot.index] = number;
    }
    // The value and its bit must both be in place before the signal, since views answer it by
    // reading data() again.
    m_given = given ? quint8(m_given | bit) : quint8(m_given & ~bit);
    // Every role may change what the delegate draws; the image changes the icon.
    emitDataChanged();
}

void TObjectTreeDelegate::initStyleOption(QStyleOptionViewItem *option,
                                          const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // A node without a state reads as 0, which is neither hot value, so its option stays as the
    // base class filled it.
    const int state = index.data(ObjectTree::RoleState).toInt();
    if (state == Objects::stateGeneratedHot || state == Objects::stateNotGeneratedHot)
        option->state |= QStyle::State_MouseOver;
}
