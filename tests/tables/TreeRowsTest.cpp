// The tree editor's rules on its rows, without the dialog.
#include "tables/TreeRows.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using Tables::TTreeRows;

// Checks the rules of a tree kept as flat rows: naming and adding items, moves and drops, saved
// levels, the filter, button states, edit warnings, select all and search. Each test but
// NewItemNames builds its own Tree from a shape text, works on its rows, then checks returned
// values, single fields or the shape written back. The constructor of Tree and its shape() are
// opposites, so a whole structure is compared as one string. Row indexes count from 0 and keys
// from 1: the calls take indexes, ParentId holds keys, and -1 stands for the top level in both.
Tables::TTreeFieldNames menuFields()
{
    // These names reach the expected results: the check name appears as "Show" in the filter text,
    // and the edit warnings are asked for by "Group" and "Navbar". Renaming one here breaks the
    // literals in the tests.
    Tables::TTreeFieldNames f;
    f.key = QStringLiteral("Id");
    f.parent = QStringLiteral("ParentId");
    f.list = QStringLiteral("Text");
    f.seq = QStringLiteral("DisplayOrder");
    f.level = QStringLiteral("Level");
    f.check = QStringLiteral("Show");
    f.check2 = QStringLiteral("Anonymous");
    f.check3 = QStringLiteral("Group");
    f.text = QStringLiteral("Url");
    f.textEditable = QStringLiteral("CustomUrl");
    f.navbar = QStringLiteral("Navbar");
    return f;
}

// Rows from a shape text: "A,B(C,D(E)),F" gives A, B with children C and D, D with E. Keys are
// 1, 2, ... in text order; sequence numbers count up by 10 in sibling order.
struct Tree
{
    TTreeRows rows{menuFields()};

    // Reads the shape one character at a time, with two stacks that grow and shrink with the
    // parentheses. For "A,B(C)" the rows are A (key 1, parent -1, sequence 10), B (key 2, parent
    // -1, sequence 20) and C (key 3, parent 2, sequence 10). Spaces are kept as part of a name.
    explicit Tree(const QString &shape)
    {
        // The back is the key that new rows get as their parent; the -1 at the bottom stays for
        // the top level, so the parentheses must balance.
        std::vector<int> parents{-1};
        // Runs in step with parents: the next sequence number at each open depth. Returning to an
        // outer depth goes on from where it stopped.
        std::vector<int> nextSeq{10};
        QString name;
        int last = -1;
        const auto flush = [&] {
            // No name is pending after a closing parenthesis, so the comma or end that follows it
            // must not add an empty row.
            if (name.isEmpty())
                return;
            const int key = rows.count() + 1;
            // Level, Url, Anonymous, Group, Navbar and Type are left out, and tests rely on that,
            // for instance when they expect a null Anonymous.
            rows.append({{QStringLiteral("Id"), key},
                         {QStringLiteral("ParentId"), parents.back()},
                         {QStringLiteral("Text"), name},
                         {QStringLiteral("DisplayOrder"), nextSeq.back()},
                         {QStringLiteral("Show"), true},
                         {QStringLiteral("CustomUrl"), true}});
            nextSeq.back() += 10;
            last = key;
            name.clear();
        };
        for (const QChar c : shape) {
            if (c == QLatin1Char('(')) {
                // The pending item has to become a row first, because last must hold its key
                // before it is pushed as the parent.
                flush();
                parents.push_back(last);
                nextSeq.push_back(10);
            } else if (c == QLatin1Char(')')) {
                // The last child is stored before the pop; after it, that child would get the
                // outer parent and sequence.
                flush();
                parents.pop_back();
                nextSeq.pop_back();
            } else if (c == QLatin1Char(',')) {
                flush();
            } else {
                name += c;
            }
        }
        // A shape that ends in a name has no delimiter after it, so the last item is stored here.
        flush();
    }

    // Finds the first row with exactly this text, so the texts in a shape should be unique. The -1
    // for an unknown text is also the top level for moveTo, so a misspelled parent would not stand
    // out there.
    int row(const QString &text) const
    {
        for (int i = 0; i < rows.count(); ++i)
            if (rows.value(i, QStringLiteral("Text")).toString() == text)
                return i;
        return -1;
    }

    // The shape again, from the tree the rows make now.
    QString shape(int parent = -1) const
    {
        QStringList parts;
        // The children come from TTreeRows itself, in its order and through its filter, so hidden
        // rows are missing from the text.
        for (int child : rows.children(parent)) {
            QString part = rows.value(child, QStringLiteral("Text")).toString();
            if (!rows.children(child).empty())
                part += QLatin1Char('(') + shape(child) + QLatin1Char(')');
            parts << part;
        }
        return parts.join(QLatin1Char(','));
    }
};

// New items: the base name first, then the first free number; letter case does not free a name.
TEST(TreeRowsTest, NewItemNames)
{
    TTreeRows rows(menuFields());
    EXPECT_EQ(rows.newItemName(QStringLiteral("Menu Item"), -1), QStringLiteral("New Menu Item"));
    const int first = rows.add(QStringLiteral("Menu Item"), -1, false);
    EXPECT_EQ(rows.value(first, QStringLiteral("Text")).toString(),
              QStringLiteral("New Menu Item"));
    const int second = rows.add(QStringLiteral("Menu Item"), first, false);
    EXPECT_EQ(rows.value(second, QStringLiteral("Text")).toString(),
              QStringLiteral("New Menu Item (2)"));
    // The name differs from the generated one only in letter case, so number 2 still counts as
    // taken and the next is 3.
    rows.setValue(second, QStringLiteral("Text"), QStringLiteral("NEW MENU ITEM (2)"));
    EXPECT_EQ(rows.newItemName(QStringLiteral("Menu Item"), second),
              QStringLiteral("New Menu Item (3)"));
}

// A new item goes after its siblings; a child under the focused item, checked.
TEST(TreeRowsTest, AddPlacesTheItemLastAmongItsSiblings)
{
    Tree tree(QStringLiteral("A(B),C"));
    const int child = tree.rows.add(QStringLiteral("X"), tree.row(QStringLiteral("A")), true);
    // The focused row is B and no child is asked for, so the item joins B under A, behind the one
    // just added.
    const int sibling = tree.rows.add(QStringLiteral("X"), tree.row(QStringLiteral("B")), false);
    EXPECT_EQ(tree.shape(), QStringLiteral("A(B,New X,New X (2)),C"));
    EXPECT_TRUE(tree.rows.value(child, QStringLiteral("Show")).toBool());
    // B has 10, and two added items at 100 each give 210. Renumbering the siblings from the shape
    // would have given 300 for the third.
    EXPECT_EQ(tree.rows.value(sibling, QStringLiteral("DisplayOrder")).toInt(), 210);
}

struct MoveCase
{
    const char *name;
    const char *shape;
    const char *item;
    // A pointer to member, so one test body can run all four moves.
    bool (TTreeRows::*move)(int);
    // The expected return value: false goes with the cases whose shape stays the same.
    bool moved;
    const char *expected;
};

class TreeRowsMoveTest : public ::testing::TestWithParam<MoveCase>
{
};

// The moves in depth-first order and the level moves, at their edges.
TEST_P(TreeRowsMoveTest, MovesTheItem)
{
    const MoveCase &c = GetParam();
    Tree tree(QString::fromUtf8(c.shape));
    // The item is looked up by text before the move, since the moves take a row index.
    EXPECT_EQ((tree.rows.*c.move)(tree.row(QString::fromUtf8(c.item))), c.moved);
    EXPECT_EQ(tree.shape(), QString::fromUtf8(c.expected));
}

// Up and down follow depth-first order, so they can change the parent. In "A,B(C)" the item after
// A is B, which has children, so A becomes its first child: "B(A,C)". In "A(B,C)" the item before
// B is its own parent, so B lands in front of A. The case names become test names and must be
// unique, with only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TreeRowsMoveTest,
    ::testing::Values(
        MoveCase{"UpFirstDoesNothing", "A,B", "A", &TTreeRows::moveUp, false, "A,B"},
        MoveCase{"DownLastDoesNothing", "A,B(C)", "B", &TTreeRows::moveDown, false, "A,B(C)"},
        MoveCase{"DownSwapsWithChildlessNext", "A,B,C", "A", &TTreeRows::moveDown, true, "B,A,C"},
        MoveCase{"DownIntoNextWithChildren", "A,B(C)", "A", &TTreeRows::moveDown, true, "B(A,C)"},
        MoveCase{"DownOutOfTheParent", "A(B),C", "B", &TTreeRows::moveDown, true, "A,B,C"},
        MoveCase{"UpSwapsWithPreviousSibling", "A,B,C", "C", &TTreeRows::moveUp, true, "A,C,B"},
        MoveCase{"UpIntoPreviousSubtree", "A(B),C", "C", &TTreeRows::moveUp, true, "A(B,C)"},
        MoveCase{"UpBeforeTheParent", "A(B,C)", "B", &TTreeRows::moveUp, true, "B,A(C)"},
        MoveCase{"UpTakesTheSubtree", "A,B(C)", "B", &TTreeRows::moveUp, true, "B(C),A"},
        MoveCase{"UpLevelFromDepthTwo", "A(B(C),D)", "C", &TTreeRows::moveUpLevel, true,
                 "A(B,C,D)"},
        MoveCase{"UpLevelAtTopDoesNothing", "A,B", "A", &TTreeRows::moveUpLevel, false, "A,B"},
        MoveCase{"DownLevelUnderPreviousSibling", "A(X),B", "B", &TTreeRows::moveDownLevel, true,
                 "A(X,B)"},
        MoveCase{"DownLevelFirstDoesNothing", "A,B", "A", &TTreeRows::moveDownLevel, false, "A,B"}),
    [](const auto &info) { return std::string(info.param.name); });

// A drop: into another parent at a place, behind its own siblings, never into its subtree.
TEST(TreeRowsTest, DropMovesTheItemAndItsSubtree)
{
    Tree tree(QStringLiteral("A(B),C(D),E"));
    const int a = tree.row(QStringLiteral("A"));
    const int c = tree.row(QStringLiteral("C"));
    // Place 0 puts C ahead of B. D comes along because its parent is still C.
    EXPECT_TRUE(tree.rows.moveTo(c, a, 0));
    EXPECT_EQ(tree.shape(), QStringLiteral("A(C(D),B),E"));
    // D now lies below A, through C, so this drop would make A its own ancestor. It is refused and
    // the shape stays as it was.
    EXPECT_FALSE(tree.rows.moveTo(a, tree.row(QStringLiteral("D")), 0));
    EXPECT_EQ(tree.shape(), QStringLiteral("A(C(D),B),E"));
    // The top level holds A and E, so place 2 lies past both and A ends up behind E.
    EXPECT_TRUE(tree.rows.moveTo(a, -1, 2));
    EXPECT_EQ(tree.shape(), QStringLiteral("E,A(C(D),B)"));
    // C was built with 20; as first child after its drop it holds 100.
    EXPECT_EQ(tree.rows.value(c, QStringLiteral("DisplayOrder")).toInt(), 100);
}

// After SaveNodeLevels: sequences in steps of 100 in sibling order, level = depth, parents
// from the shape, whatever the fields held before.
TEST(TreeRowsTest, SaveNodeLevelsRewritesFromTheShape)
{
    Tree tree(QStringLiteral("A(B(C),D),E"));
    // A wrong level in every row, so a level that is not rewritten shows up as 7.
    for (int i = 0; i < tree.rows.count(); ++i)
        tree.rows.setValue(i, QStringLiteral("Level"), 7);
    tree.rows.saveNodeLevels();
    struct Expected
    {
        const char *item;
        int level;
        int seq;
        // A key, not a row index: C has parent 2 because B is the second item in the text.
        int parentKey;
    };
    for (const Expected &e :
         {Expected{"A", 0, 100, -1}, Expected{"B", 1, 100, 1}, Expected{"C", 2, 100, 2},
          Expected{"D", 1, 200, 1}, Expected{"E", 0, 200, -1}}) {
        SCOPED_TRACE(e.item);
        const int row = tree.row(QString::fromUtf8(e.item));
        EXPECT_EQ(tree.rows.value(row, QStringLiteral("Level")).toInt(), e.level);
        EXPECT_EQ(tree.rows.value(row, QStringLiteral("DisplayOrder")).toInt(), e.seq);
        EXPECT_EQ(tree.rows.value(row, QStringLiteral("ParentId")).toInt(), e.parentKey);
    }
}

// The filter text and the rows it lets through: unchecked rows with "Show checked items
// only", chart rows always; a hidden row hides its subtree.
TEST(TreeRowsTest, FilterTextAndRows)
{
    Tree tree(QStringLiteral("A(B),C,D"));
    EXPECT_EQ(tree.rows.filterText(), QStringLiteral("!(Type = 'Chart')"));
    tree.rows.setValue(tree.row(QStringLiteral("A")), QStringLiteral("Show"), false);
    tree.rows.setValue(tree.row(QStringLiteral("D")), QStringLiteral("Type"),
                       QStringLiteral("Chart"));
    // A is unchecked but still listed, as the checked-only filter is off; only the chart row D is
    // gone.
    EXPECT_EQ(tree.shape(), QStringLiteral("A(B),C"));
    tree.rows.setCheckedOnly(true);
    EXPECT_EQ(tree.rows.filterText(), QStringLiteral("(Show = 'True') and !(Type = 'Chart')"));
    // B is checked itself and disappears with its unchecked parent A.
    EXPECT_EQ(tree.shape(), QStringLiteral("C"));
    EXPECT_EQ(tree.rows.treeOrder().size(), 1u);
}

// The buttons: no Delete and a read-only text for a row that is not editable; the moves by
// the row's place in the tree.
TEST(TreeRowsTest, ButtonRules)
{
    Tree tree(QStringLiteral("A(B),C"));
    const int a = tree.row(QStringLiteral("A"));
    const int b = tree.row(QStringLiteral("B"));
    const int c = tree.row(QStringLiteral("C"));
    tree.rows.setValue(c, QStringLiteral("CustomUrl"), false);
    // With no focused row there is nothing to edit.
    EXPECT_FALSE(tree.rows.buttons(-1).edit);
    const auto atA = tree.rows.buttons(a);
    EXPECT_TRUE(atA.remove);
    EXPECT_FALSE(atA.moveUp);
    EXPECT_TRUE(atA.moveDown);
    EXPECT_FALSE(atA.moveUpLevel);
    EXPECT_FALSE(atA.moveDownLevel);
    const auto atB = tree.rows.buttons(b);
    EXPECT_TRUE(atB.moveUpLevel);
    // B is the last child of A but can still move down, out of its parent.
    EXPECT_TRUE(atB.moveDown);
    const auto atC = tree.rows.buttons(c);
    EXPECT_FALSE(atC.remove);
    EXPECT_FALSE(atC.textEditable);
    // C is last in depth-first order, so it cannot move down, yet it can go a level deeper under
    // its previous sibling A.
    EXPECT_FALSE(atC.moveDown);
    EXPECT_TRUE(atC.moveDownLevel);
    // A null flag is not the same as false: the text becomes editable, while Delete still needs a
    // value of true.
    tree.rows.setValue(c, QStringLiteral("CustomUrl"), QVariant());
    EXPECT_TRUE(tree.rows.buttons(c).textEditable);
    EXPECT_FALSE(tree.rows.buttons(c).remove);
}

// The warnings of setting "Group Title" or "Navbar Item", all in one text.
TEST(TreeRowsTest, EditWarnings)
{
    const QString navbarGroup = QStringLiteral(
        "Using Group Title as navbar item at root level is not recommended. If enabled, it will "
        "only be rendered as a dropdown menu.");
    Tree tree(QStringLiteral("A(B),C"));
    const int a = tree.row(QStringLiteral("A"));
    const int b = tree.row(QStringLiteral("B"));
    const int c = tree.row(QStringLiteral("C"));
    tree.rows.setValue(b, QStringLiteral("Url"), QStringLiteral("x.php"));
    // The warnings combine the value passed in with fields the row already holds. B has a URL and
    // lies below the root, so two texts are joined by an empty line.
    EXPECT_EQ(tree.rows.editWarnings(b, QStringLiteral("Group"), true),
              QStringLiteral("Group Title does not support URL.\r\n\r\nUsing Group Title only at "
                             "the root level for vertical menu is recommended."));
    EXPECT_EQ(tree.rows.editWarnings(b, QStringLiteral("Group"), false), QString());
    // C is at the root with no URL and no navbar flag, so nothing is reported.
    EXPECT_EQ(tree.rows.editWarnings(c, QStringLiteral("Group"), true), QString());
    tree.rows.setValue(c, QStringLiteral("Navbar"), true);
    EXPECT_EQ(tree.rows.editWarnings(c, QStringLiteral("Group"), true), navbarGroup);
    tree.rows.setValue(a, QStringLiteral("Url"), QStringLiteral("a.php"));
    // Group has to be stored here, because the next call passes only the Navbar value. A also has
    // a child and a URL, which brings in the submenu text.
    tree.rows.setValue(a, QStringLiteral("Group"), true);
    EXPECT_EQ(tree.rows.editWarnings(a, QStringLiteral("Navbar"), true),
              QStringLiteral("Root level navbar menu item with sub menu does not support URL. "
                             "Clicking the menu item will always open sub menu.\r\n\r\n") +
                  navbarGroup);
}

// Select all and unselect all reach only the rows the filter lets through; the second check
// column takes 8 and 0.
TEST(TreeRowsTest, SelectAllOverTheFilteredRows)
{
    Tree tree(QStringLiteral("A,B,C"));
    const int b = tree.row(QStringLiteral("B"));
    tree.rows.setValue(b, QStringLiteral("Show"), false);
    tree.rows.setCheckedOnly(true);
    tree.rows.setAll(QStringLiteral("Anonymous"), true);
    EXPECT_EQ(tree.rows.value(tree.row(QStringLiteral("A")), QStringLiteral("Anonymous")), 8);
    // B is hidden by the filter, and its Anonymous was never filled, so null proves it was not
    // touched.
    EXPECT_TRUE(tree.rows.value(b, QStringLiteral("Anonymous")).isNull());
    tree.rows.setAll(QStringLiteral("Navbar"), true);
    tree.rows.setAll(QStringLiteral("Anonymous"), false);
    EXPECT_EQ(tree.rows.value(tree.row(QStringLiteral("C")), QStringLiteral("Anonymous")), 0);
    // Navbar takes a plain true instead of 8, and clearing Anonymous leaves it alone.
    EXPECT_EQ(tree.rows.value(tree.row(QStringLiteral("C")), QStringLiteral("Navbar")), true);
}

// Incremental search: the first item in tree order whose text begins with the typed text.
TEST(TreeRowsTest, SearchFindsThePrefixInTreeOrder)
{
    Tree tree(QStringLiteral("Orders(Order lines),Ordinals"));
    // The typed text passes over the parent "Orders" and finds the nested item, whatever the
    // letter case.
    EXPECT_EQ(tree.rows.search(QStringLiteral("order l")), tree.row(QStringLiteral("Order lines")));
    // All three texts begin with these letters; "Orders" comes first in the tree.
    EXPECT_EQ(tree.rows.search(QStringLiteral("ORD")), tree.row(QStringLiteral("Orders")));
    EXPECT_EQ(tree.rows.search(QStringLiteral("x")), -1);
}

} // namespace
