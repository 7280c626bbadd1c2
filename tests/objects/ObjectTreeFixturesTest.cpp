#include "objects/ObjectKinds.h"
#include "tests/main/TestEnvironment.h"
#include "tests/objects/ObjectFixtures.h"
#include "tests/objects/ObjectTreeFixture.h"
#include "tests/main/BuildTreePath.h"

#include <QApplication>
#include <QTabWidget>

namespace {

using namespace ObjectTree;

const QString kObjectKinds = buildTreePath(VARNISTO_FIXTURES_FOLDER "/objects-kinds.qrx");

class ObjectTreeFixturesTest : public ObjectTreeTest
{
protected:
    void SetUp() override
    {
        ObjectTreeTest::SetUp();
        if (qEnvironmentVariableIsSet("VARNISTO_WRITE_FIXTURES")) {
            ASSERT_EQ(ObjectFixtures::write(*ObjectFixtures::objectKinds(), kObjectKinds),
                      QString());
        }
        ASSERT_TRUE(openFile(kObjectKinds)) << form->PROJECT()->LastError().toStdString();
    }
    QTreeWidgetItem *node(int categoryIndex, const char *name) const
    {
        return child(category(categoryIndex), QString::fromUtf8(name));
    }
    int image(int categoryIndex, const char *name) const
    {
        QTreeWidgetItem *found = node(categoryIndex, name);
        return found ? found->data(0, RoleImage).toInt() : -2;
    }
    bool tabVisible(QWidget *tab) const
    {
        return form->PageControl1->isTabVisible(form->PageControl1->indexOf(tab));
    }
};

// Catches an object filed under the wrong category or in the wrong order, a table named
// "Views" taken for the category, or a kind the tree does not show given a node.
TEST_F(ObjectTreeFixturesTest, EveryKindUnderItsCategoryInTheModelsOrder)
{
    EXPECT_EQ(rootNode()->text(0), QStringLiteral("objects"));
    const QList<QStringList> expected = {
        {"orders", "Views"},
        {"big orders"},
        {"cv_ok", "cv_bad"},
        {"sales", "matrix", "board", "odd", "broken"},
        {"page"},
        {"remote", "remote_gone"},
    };
    ASSERT_EQ(rootNode()->childCount(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(category(i)->text(0).toStdString());
        EXPECT_EQ(childNames(category(i)), expected.at(i));
    }
    EXPECT_EQ(node(0, "Views")->data(0, RoleNode).toInt(), int(nrObject));
    const TObjectKindList &kinds = form->ObjectKindList();
    EXPECT_EQ(kinds.codeOf(QStringLiteral("syn")), 0);
    EXPECT_EQ(kinds.codeOf(QStringLiteral("odd")), 0);
    EXPECT_EQ(kinds.codeOf(QStringLiteral("page")), 5);
    EXPECT_EQ(kinds.codeOf(QStringLiteral("remote")), 6);
    EXPECT_EQ(kinds.codeOf(QStringLiteral("board")), 9);
    EXPECT_EQ(tables()->ItemByName(QStringLiteral("remote"))->LinkDbID(), QStringLiteral("db2"));
}

// Catches kind images or their error forms read wrongly from the file, a missing error hint,
// or a linked table in error drawn as usable.
TEST_F(ObjectTreeFixturesTest, ImagesHintsAndErrorStatesFromTheFile)
{
    const struct
    {
        int category;
        const char *name;
        int image;
    } cases[] = {
        {0, "orders", 20}, {1, "big orders", 27}, {2, "cv_ok", 71},   {2, "cv_bad", 79},
        {3, "sales", 69},  {3, "matrix", 103},    {3, "board", 127},  {3, "odd", 0},
        {3, "broken", 78}, {4, "page", 120},      {5, "remote", 122}, {5, "remote_gone", 122},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(image(c.category, c.name), c.image);
    }
    EXPECT_EQ(node(2, "cv_bad")->toolTip(0), QStringLiteral("Error: no such column: x"));
    EXPECT_EQ(node(3, "broken")->toolTip(0),
              QStringLiteral("Error: The source object is missing."));
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    EXPECT_FALSE(node(5, "remote_gone")->isDisabled()) << "greyed, yet it can be clicked";
    EXPECT_EQ(node(5, "remote_gone")->foreground(0).color(), grey);
    EXPECT_FALSE(node(5, "remote")->isDisabled());
    EXPECT_NE(node(5, "remote")->foreground(0).color(), grey);
    EXPECT_TRUE(node(2, "cv_ok")->toolTip(0).isEmpty());
}

// Catches a click that does not make the object current or shows the wrong tabs for its kind,
// a custom view in error shown with its error image in the status bar, or a custom file that
// FindObjectNode cannot find.
TEST_F(ObjectTreeFixturesTest, ClickingEachKindShowsItsTabsAndStatus)
{
    const struct
    {
        int category;
        const char *name;
        bool fields;
        bool charts;
        int statusImage;
    } cases[] = {
        {0, "Views", true, false, 20},   {2, "cv_bad", true, false, 71},
        {3, "sales", true, true, 69},    {3, "matrix", true, true, 103},
        {3, "board", false, false, 127}, {4, "page", false, false, 120},
        {5, "remote", true, false, 122},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        click(node(c.category, c.name));
        EXPECT_EQ(tables()->CurrentName(), QString::fromUtf8(c.name));
        EXPECT_EQ(tabVisible(form->TabFields), c.fields);
        EXPECT_EQ(tabVisible(form->TabCharts), c.charts);
        EXPECT_TRUE(tabVisible(form->TabEvents));
        EXPECT_FALSE(tabVisible(form->TabTables));
        EXPECT_EQ(form->StatusPanelText(2), QString::fromUtf8(c.name));
        EXPECT_EQ(form->StatusPanelImage(2), c.statusImage);
    }
    EXPECT_EQ(form->FindObjectNode(tables()->ItemByName(QStringLiteral("page")), false),
              node(4, "page"));
}

// The tree of every kind, with its error forms, expanded and shown; with VARNISTO_SCREENS_DIR
// set it is also saved as a picture to look at.
TEST_F(ObjectTreeFixturesTest, ScreenOfEveryKind)
{
    form->resize(1100, 700);
    form->show();
    for (int i = 0; i < rootNode()->childCount(); ++i)
        category(i)->setExpanded(true);
    click(node(0, "orders"));
    node(0, "orders")->setExpanded(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->TreeView1()->isVisible());
    for (int i = 0; i < rootNode()->childCount(); ++i)
        EXPECT_TRUE(category(i)->isExpanded());
    EXPECT_GT(node(0, "orders")->childCount(), 0);
    if (!TestEnvironment::screensFolder().isEmpty())
        TestEnvironment::saveScreen(*form, QStringLiteral("object-tree-kinds.png"));
}

} // namespace
