/*
 * Finds items by their column 0 text and orders items by their place in the tree. The equality
 * searches share one scan over a parent's children with an ASCII-only case rule, while the
 * containing search walks on with an iterator and Qt's own case-insensitive match. The comparison
 * lifts both items to a common depth, then climbs to siblings, so it is meaningful for items of
 * one tree.
 */
#include "ui/TreeSearches.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// Letter case ignored for ASCII letters only, as the tree.s text comparison always has.
bool sameTextAscii(const QString &left, const QString &right)
{
    if (left.size() != right.size())
        return false;
    for (qsizetype i = 0; i < left.size(); ++i) {
        const char16_t a = left[i].unicode();
        const char16_t b = right[i].unicode();
        const auto lower = [](char16_t c) -> char16_t {
            return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
        };
        if (lower(a) != lower(b))
            return false;
    }
    return true;
}

// Passes item through unchanged, null included, so a search can return the result directly.
QTreeWidgetItem *selectIf(QTreeWidgetItem *item, bool select)
{
    if (item && select && item->treeWidget()) {
        item->treeWidget()->setCurrentItem(item);
        item->setSelected(true);
    }
    return item;
}

QTreeWidgetItem *childWithText(const QTreeWidgetItem *parent, const QString &text)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        if (sameTextAscii(parent->child(i)->text(0), text))
            return parent->child(i);
    }
    return nullptr;
}

int depth(const QTreeWidgetItem *item)
{
    int level = 0;
    for (const QTreeWidgetItem *up = item->parent(); up; up = up->parent())
        ++level;
    return level;
}

const QTreeWidgetItem *ancestorAtDepth(const QTreeWidgetItem *item, int level)
{
    for (int d = depth(item); d > level; --d)
        item = item->parent();
    return item;
}

// A top-level item has no parent item, so the tree gives its index; an item in no tree counts as
// 0.
int indexAmongSiblings(const QTreeWidgetItem *item)
{
    if (item->parent())
        return item->parent()->indexOfChild(const_cast<QTreeWidgetItem *>(item));
    return item->treeWidget()
               ? item->treeWidget()->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(item))
               : 0;
}

} // namespace

QTreeWidgetItem *FindTreeNodeByText(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &text,
                                    bool select)
{
    // The invisible root has the top-level items as its children, so one scan serves both cases.
    const QTreeWidgetItem *level = parent ? parent : tree->invisibleRootItem();
    return selectIf(childWithText(level, text), select);
}

QTreeWidgetItem *FindTreeNodeContaining(QTreeWidget *tree, QTreeWidgetItem *start,
                                        const QString &text, bool select)
{
    QTreeWidgetItem *first = start ? start->child(0) : tree->topLevelItem(0);
    if (!first)
        return nullptr;
    for (QTreeWidgetItemIterator it(first); *it; ++it) {
        if ((*it)->text(0).contains(text, Qt::CaseInsensitive))
            return selectIf(*it, select);
    }
    return nullptr;
}

QTreeWidgetItem *FindTreeListNodeByText(QTreeWidget *treeList, const QString &text,
                                        QTreeWidgetItem *parent)
{
    if (parent)
        return childWithText(parent, text);
    for (int i = 0; i < treeList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *root = treeList->topLevelItem(i);
        if (sameTextAscii(root->text(0), text))
            return root;
        if (QTreeWidgetItem *child = childWithText(root, text))
            return child;
    }
    return nullptr;
}

int CompareNodesReverse(const QTreeWidgetItem *a, const QTreeWidgetItem *b)
{
    if (a == b)
        return 0;
    const int depthA = depth(a);
    const int depthB = depth(b);
    // With depths 3 and 1, a is raised two levels and b stays where it is.
    const QTreeWidgetItem *liftedA = ancestorAtDepth(a, std::min(depthA, depthB));
    const QTreeWidgetItem *liftedB = ancestorAtDepth(b, std::min(depthA, depthB));
    if (liftedA == liftedB)
        return depthA > depthB ? -1 : 1; // one is the other's ancestor: the descendant first
    // The two differ but are equally deep, so climbing in step ends at a shared parent, at the
    // latest the null parent of top-level items.
    while (liftedA->parent() != liftedB->parent()) {
        liftedA = liftedA->parent();
        liftedB = liftedB->parent();
    }
    // For a at index 1 and b at index 4 this gives 3, so b goes first.
    return indexAmongSiblings(liftedB) - indexAmongSiblings(liftedA);
}
