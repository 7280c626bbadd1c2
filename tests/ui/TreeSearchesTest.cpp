#include "ui/TreeSearches.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Tables
//   orders
//   Customers
//     CustomerID
// Views
//   OrderView
//   Äpfel
class TreeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tables = new QTreeWidgetItem(&tree, {QStringLiteral("Tables")});
        orders = new QTreeWidgetItem(tables, {QStringLiteral("orders")});
        customers = new QTreeWidgetItem(tables, {QStringLiteral("Customers")});
        customerId = new QTreeWidgetItem(customers, {QStringLiteral("CustomerID")});
        views = new QTreeWidgetItem(&tree, {QStringLiteral("Views")});
        orderView = new QTreeWidgetItem(views, {QStringLiteral("OrderView")});
        apples = new QTreeWidgetItem(views, {QStringLiteral("Äpfel")});
    }

    std::vector<QTreeWidgetItem *> displayOrder()
    {
        std::vector<QTreeWidgetItem *> items;
        for (QTreeWidgetItemIterator it(&tree); *it; ++it)
            items.push_back(*it);
        return items;
    }

    QTreeWidget tree;
    QTreeWidgetItem *tables = nullptr, *orders = nullptr, *customers = nullptr,
                    *customerId = nullptr, *views = nullptr, *orderView = nullptr,
                    *apples = nullptr;
};

// Catches a search by exact case, or one that descends below the given level.
TEST_F(TreeFixture, FindTreeNodeByTextSearchesOneLevelIgnoringCase)
{
    EXPECT_EQ(FindTreeNodeByText(&tree, nullptr, QStringLiteral("tables"), false), tables);
    EXPECT_EQ(FindTreeNodeByText(&tree, tables, QStringLiteral("CUSTOMERS"), false), customers);
    EXPECT_EQ(FindTreeNodeByText(&tree, tables, QStringLiteral("CustomerID"), false), nullptr);
    EXPECT_EQ(FindTreeNodeByText(&tree, nullptr, QStringLiteral("orders"), false), nullptr);
    EXPECT_EQ(FindTreeNodeByText(&tree, tables, QStringLiteral("order"), false), nullptr);
}

// Catches the select flag ignored, or a selection made without it.
TEST_F(TreeFixture, FindTreeNodeByTextSelectsOnlyWhenAsked)
{
    FindTreeNodeByText(&tree, views, QStringLiteral("orderview"), false);
    EXPECT_NE(tree.currentItem(), orderView);
    FindTreeNodeByText(&tree, views, QStringLiteral("orderview"), true);
    EXPECT_EQ(tree.currentItem(), orderView);
    EXPECT_TRUE(orderView->isSelected());
}

struct ContainingCase
{
    const char *name;
    const char *start; // column-0 text of the start item, or null for the whole tree
    const char *text;
    const char *expected; // null for no match
};

// Catches a search that stays in the start's subtree, starts at the start item itself,
// skips collapsed branches, or compares by case.
TEST_F(TreeFixture, FindTreeNodeContainingWalksOnThroughTheRestOfTheTree)
{
    const ContainingCase cases[] = {
        {"whole tree, first match", nullptr, "order", "orders"},
        {"inside the subtree", "Tables", "tomer", "Customers"},
        {"collapsed grandchild", "Tables", "ID", "CustomerID"},
        {"on past the subtree", "Tables", "view", "Views"},
        {"into the next branch", "Customers", "orderv", "OrderView"},
        {"start item itself is skipped", "Views", "views", nullptr},
        {"letter case by the locale", nullptr, "äPF", "Äpfel"},
        {"no children to start from", "OrderView", "Äpfel", nullptr},
        {"nothing matches", nullptr, "zzz", nullptr},
    };
    for (const ContainingCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTreeWidgetItem *start = nullptr;
        if (c.start)
            start =
                tree.findItems(QString::fromUtf8(c.start), Qt::MatchExactly | Qt::MatchRecursive)
                    .value(0);
        QTreeWidgetItem *found =
            FindTreeNodeContaining(&tree, start, QString::fromUtf8(c.text), false);
        if (c.expected) {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->text(0), QString::fromUtf8(c.expected));
        } else {
            EXPECT_EQ(found, nullptr);
        }
    }
}

// Catches the select flag ignored by the containing search.
TEST_F(TreeFixture, FindTreeNodeContainingSelectsWhenAsked)
{
    EXPECT_EQ(FindTreeNodeContaining(&tree, nullptr, QStringLiteral("pfel"), true), apples);
    EXPECT_EQ(tree.currentItem(), apples);
}

// Catches a tree-list search that skips the roots, looks below the first level, or ignores
// the parent.
TEST_F(TreeFixture, FindTreeListNodeByTextChecksRootsThenTheirChildren)
{
    EXPECT_EQ(FindTreeListNodeByText(&tree, QStringLiteral("VIEWS"), nullptr), views);
    EXPECT_EQ(FindTreeListNodeByText(&tree, QStringLiteral("orderview"), nullptr), orderView);
    EXPECT_EQ(FindTreeListNodeByText(&tree, QStringLiteral("CustomerID"), nullptr), nullptr);
    EXPECT_EQ(FindTreeListNodeByText(&tree, QStringLiteral("customerid"), customers), customerId);
    EXPECT_EQ(FindTreeListNodeByText(&tree, QStringLiteral("orders"), views), nullptr);
}

// A known case: three siblings sort as 2, 1, 0, and a child before its parent.
TEST_F(TreeFixture, CompareNodesReverseSortsSiblingsBackwardsAndChildrenFirst)
{
    std::vector<QTreeWidgetItem *> siblings = {orders, customers};
    auto *third = new QTreeWidgetItem(tables, {QStringLiteral("third")});
    siblings.push_back(third);
    std::stable_sort(siblings.begin(), siblings.end(),
                     [](auto *a, auto *b) { return CompareNodesReverse(a, b) < 0; });
    EXPECT_EQ(siblings, (std::vector<QTreeWidgetItem *>{third, customers, orders}));
    EXPECT_LT(CompareNodesReverse(customerId, customers), 0);
    EXPECT_GT(CompareNodesReverse(tables, customerId), 0);
    EXPECT_EQ(CompareNodesReverse(views, views), 0);
}

// Catches items of different depths in different branches compared by depth instead of by
// branch: sorting the whole tree must give exactly the reverse display order.
TEST_F(TreeFixture, CompareNodesReverseGivesTheReverseTreeOrder)
{
    std::vector<QTreeWidgetItem *> items = displayOrder();
    std::vector<QTreeWidgetItem *> expected(items.rbegin(), items.rend());
    std::rotate(items.begin(), items.begin() + 3, items.end());
    std::stable_sort(items.begin(), items.end(),
                     [](auto *a, auto *b) { return CompareNodesReverse(a, b) < 0; });
    EXPECT_EQ(items, expected);
}

} // namespace
