#pragma once

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// Searches over the object tree and the tree lists. Texts are column 0; "equals" ignores
// letter case by ASCII rules. Each returns null when nothing matches.

// The first child of parent (or, without one, the first top-level item) whose text equals
// text; only that level is searched. Selected (and made current) when select is set.
QTreeWidgetItem *FindTreeNodeByText(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &text,
                                    bool select);

// From start's first child (or the tree's first item) on through every following item of the
// whole tree in display order, collapsed branches included, the first whose text contains
// text ignoring case. Selected when select is set.
QTreeWidgetItem *FindTreeNodeContaining(QTreeWidget *tree, QTreeWidgetItem *start,
                                        const QString &text, bool select);

// With a parent: its first child whose text equals text. Without: each top-level item in
// turn, first the item itself, then its children.
QTreeWidgetItem *FindTreeListNodeByText(QTreeWidget *treeList, const QString &text,
                                        QTreeWidgetItem *parent);

// Sort comparison that puts items in reverse tree order: a descendant before its ancestor,
// a later branch before an earlier one. Negative when a goes first, 0 for the same item.
int CompareNodesReverse(const QTreeWidgetItem *a, const QTreeWidgetItem *b);
