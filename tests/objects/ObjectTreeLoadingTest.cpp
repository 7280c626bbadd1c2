#include "ui/Icons.h"
#include "model/Database.h"
#include "tests/objects/ObjectTreeFixture.h"

#include <QImage>
#include <QMenu>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest/QTest>

namespace {

using namespace ObjectTree;

// A window connected to a real SQLite file under dynamic loading: objects start unloaded.
class ObjectTreeLoadingTest : public ObjectTreeTest
{
protected:
    void SetUp() override
    {
        ObjectTreeTest::SetUp();
        m_file = m_folder.filePath(QStringLiteral("shop.db"));
        run({"CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT)",
             "CREATE TABLE prices (item_id INTEGER, amount REAL)"});
        form->ROOT()->NewProject(QStringLiteral("shop"));
        form->SetPROJECT(form->ROOT()->Project());
        form->PROJECT()->SetDynamicLoad(true);
        KTVConnectValues values;
        values.dbType = QStringLiteral("SQLITE");
        values.dbPhyPath = m_file;
        values.dbName = QStringLiteral("shop");
        values.dbConnectMethod = QStringLiteral("DIRECT");
        form->ROOT()->Connect(values);
        ASSERT_EQ(form->PROJECT()->LastError(), QString());
        form->BrowseData();
    }
    void run(std::initializer_list<const char *> statements)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                        QStringLiteral("tree-fixture"));
            db.setDatabaseName(m_file);
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            for (const char *statement : statements)
                ASSERT_TRUE(query.exec(QString::fromUtf8(statement)))
                    << query.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("tree-fixture"));
    }
    QTreeWidgetItem *node(const char *name) const
    {
        return child(category(0), QString::fromUtf8(name));
    }

    QTemporaryDir m_folder;
    QString m_file;
};

// Catches a first click that does not load the object, a load that leaves no field nodes, or
// an unload that drops the node, its state box or its kind-list entry with the fields.
TEST_F(ObjectTreeLoadingTest, FirstClickLoadsAndUnloadRemovesFieldNodes)
{
    QTreeWidgetItem *items = node("items");
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->childCount(), 0);
    EXPECT_FALSE(tables()->ItemByName(QStringLiteral("items"))->Loaded());

    click(items);
    EXPECT_TRUE(tables()->ItemByName(QStringLiteral("items"))->Loaded());
    EXPECT_EQ(tables()->CurrentName(), QStringLiteral("items"));
    EXPECT_EQ(childNames(items), (QStringList{"id", "name"}));
    EXPECT_EQ(items->child(0)->data(0, RoleImage).toInt(), 38);
    EXPECT_FALSE(form->GridsBusy());
    EXPECT_EQ(tree()->currentItem(), items) << "the fields grid's first row took the selection";

    form->dxBarBtnUnloadTableClick();
    EXPECT_TRUE(MessageService::shown().isEmpty());
    EXPECT_FALSE(tables()->ItemByName(QStringLiteral("items"))->Loaded());
    ASSERT_EQ(node("items"), items);
    EXPECT_EQ(items->childCount(), 0);
    EXPECT_FALSE(items->isSelected());
    EXPECT_EQ(items->data(0, RoleState).toInt(),
              tables()->ItemByName(QStringLiteral("items"))->TblGen() ? 1 : 2);
    EXPECT_GE(form->ObjectKindList().indexOf(QStringLiteral("items")), 0);

    click(items);
    EXPECT_EQ(childNames(items), (QStringList{"id", "name"})) << "a second load after the unload";
}

// Catches a failed load that keeps the failed node selected, leaves GridsBusy set (so nothing
// can be selected any more), or shows no error.
TEST_F(ObjectTreeLoadingTest, FailedLoadShowsTheErrorAndGoesBack)
{
    click(node("items"));
    run({"DROP TABLE prices"});
    click(node("prices"));
    ASSERT_EQ(MessageService::shown().size(), 1);
    EXPECT_EQ(MessageService::shown().front().kind, mtError);
    EXPECT_TRUE(MessageService::shown().front().text.contains(QStringLiteral("prices")));
    EXPECT_EQ(tree()->currentItem(), node("items"));
    EXPECT_EQ(tables()->CurrentName(), QStringLiteral("items"));
    EXPECT_FALSE(form->GridsBusy());

    click(node("items")->child(1));
    EXPECT_EQ(tree()->currentItem(), node("items")->child(1)) << "field nodes stay selectable";
    EXPECT_EQ(form->GetCurrentField()->Name(), QStringLiteral("name"));
}

// Catches a popup that opens at once (before the selection is handled), never opens, or a
// right click on the state box that flips "generate".
TEST_F(ObjectTreeLoadingTest, RightClickOpensThePopupAfterItsTimer)
{
    form->show();
    QTreeWidgetItem *items = node("items");
    tree()->scrollToItem(items);
    const QPoint box = form->stateIconRect(items).center();
    const bool generate = tables()->ItemByName(QStringLiteral("items"))->TblGen();
    const int before = items->data(0, RoleState).toInt();
    QTest::mouseClick(tree()->viewport(), Qt::RightButton, {}, box);
    emit tree()->customContextMenuRequested(box);
    // The fields grid may take the selection on to the object's first field node.
    QTreeWidgetItem *selected = tree()->currentItem();
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(selected == items || selected->parent() == items);
    EXPECT_TRUE(form->timer(QStringLiteral("Timer2"))->isActive());
    EXPECT_FALSE(form->TreeViewPopupMenu->isVisible());

    QTRY_VERIFY_WITH_TIMEOUT(form->TreeViewPopupMenu->isVisible(), 2000);
    EXPECT_FALSE(form->timer(QStringLiteral("Timer2"))->isActive());
    EXPECT_EQ(tables()->ItemByName(QStringLiteral("items"))->TblGen(), generate);
    EXPECT_EQ(items->data(0, RoleState).toInt() % 3, before % 3);
    QAction *unload = form->action(QStringLiteral("dxBarBtnUnloadTable"));
    ASSERT_NE(unload, nullptr);
    EXPECT_TRUE(unload->isEnabled()) << "the selection loaded the table";
    form->TreeViewPopupMenu->hide();
}

// Catches a box that does not turn hot under the pointer, stays hot after it left, or a
// refresh of the icons that overwrites the hot form.
TEST_F(ObjectTreeLoadingTest, StateBoxTurnsHotUnderThePointer)
{
    form->show();
    QTreeWidgetItem *items = node("items");
    QTreeWidgetItem *prices = node("prices");
    const int cold = items->data(0, RoleState).toInt();
    ASSERT_TRUE(cold == 1 || cold == 2);
    form->TreeView1MouseMove(form->stateIconRect(items).center());
    EXPECT_EQ(items->data(0, RoleState).toInt(), cold + 3);
    form->RefreshGenerateStateIcons(QString());
    EXPECT_EQ(items->data(0, RoleState).toInt(), cold + 3);

    const int pricesCold = prices->data(0, RoleState).toInt();
    form->TreeView1MouseMove(form->stateIconRect(prices).center());
    EXPECT_EQ(items->data(0, RoleState).toInt(), cold);
    EXPECT_EQ(prices->data(0, RoleState).toInt(), pricesCold + 3);
    form->TreeView1MouseMove(tree()->visualItemRect(prices).center() + QPoint(40, 0));
    EXPECT_EQ(prices->data(0, RoleState).toInt(), pricesCold);
}

// Catches a tree that keeps its old order after the model's order changed, custom files left
// out of the reorder, or a field reorder that loses the selected field.
TEST_F(ObjectTreeTest, UpdateTreeViewOrderFollowsTheModel)
{
    Model::ProjectBuilder builder;
    builder.addTables(3, 3);
    for (const char *name : {"b", "a"})
        builder.addTable(QString::fromUtf8(name), QStringLiteral("REPORT"))
            ->SetReportKind(QStringLiteral("custom"));
    open(builder);
    tables()->ItemByName(QStringLiteral("table3"))->SetTblOrder(0);
    tables()->ItemByName(QStringLiteral("a"))->SetTblOrder(-1);
    form->UpdateTreeViewOrder(QStringLiteral("Tables"));
    form->UpdateTreeViewOrder(QStringLiteral("Custom Files"));
    EXPECT_EQ(childNames(category(0)), (QStringList{"table3", "table1", "table2"}));
    EXPECT_EQ(childNames(category(4)), (QStringList{"a", "b"}));

    QTreeWidgetItem *table1 = child(category(0), QStringLiteral("table1"));
    click(table1->child(2));
    const KTVFieldsPtr fields = tables()->ItemByName(QStringLiteral("table1"))->Fields();
    fields->ItemByName(QStringLiteral("table1_f3"))->SetPosition(0);
    form->UpdateTreeViewOrder(QStringLiteral("FIELD"));
    EXPECT_EQ(childNames(table1), (QStringList{"table1_f3", "table1_f1", "table1_f2"}));
    EXPECT_EQ(tree()->currentItem(), table1->child(0));
    EXPECT_EQ(form->GetCurrentField()->Name(), QStringLiteral("table1_f3"));
}

// Catches a report refresh that does not ask the model, or leaves the image and hint of the
// state before (a report whose source went missing must show its error form).
TEST_F(ObjectTreeTest, RefreshReportNodeShowsTheSourcesState)
{
    Model::ProjectBuilder builder;
    auto source = builder.addTable(QStringLiteral("orders"));
    builder.addField(*source, QStringLiteral("id"), 3);
    auto report = builder.addTable(QStringLiteral("sales"), QStringLiteral("REPORT"));
    report->SetReportKind(QStringLiteral("summary"));
    report->SetSourceObject(QStringLiteral("orders"));
    open(builder);
    QTreeWidgetItem *node = child(category(3), QStringLiteral("sales"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->data(0, RoleImage).toInt(), 69);

    tables()->ItemByName(QStringLiteral("sales"))->SetSourceObject(QStringLiteral("gone"));
    form->RefreshReportNode(QStringLiteral("sales"));
    EXPECT_EQ(node->data(0, RoleImage).toInt(), 78);
    EXPECT_TRUE(node->toolTip(0).startsWith(QStringLiteral("Error: ")));

    tables()->ItemByName(QStringLiteral("sales"))->SetSourceObject(QStringLiteral("orders"));
    form->RefreshReportNode(QStringLiteral("sales"));
    EXPECT_EQ(node->data(0, RoleImage).toInt(), 69);
    EXPECT_TRUE(node->toolTip(0).isEmpty());
}

// Catches the option controls beside the tree not reaching the project.
TEST_F(ObjectTreeTest, OptionControlsWriteIntoTheProject)
{
    Model::ProjectBuilder builder;
    open(builder);
    form->CbBxFontSizePropertiesChange(QStringLiteral("1.25"));
    form->cbMultiPageTypeChange(QStringLiteral("Pills"));
    EXPECT_EQ(form->PROJECT()->FontSize(), QStringLiteral("1.25"));
    EXPECT_EQ(form->PROJECT()->MultiPageType(), QStringLiteral("Pills"));
}

// Counts the pixels that read as a red alarm mark.
int redPixels(const QIcon &icon)
{
    const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 128 && c.red() > 150 && c.green() < 90 && c.blue() < 90)
                ++count;
        }
    }
    return count;
}

// Catches a sound kind whose image carries a red mark that reads as an error, an error form
// that cannot be told from its sound form, or a category without an image.
TEST(ObjectImages, OnlyErrorFormsCarryRed)
{
    for (int sound : {20, 27, 71, 69, 103, 120, 122, 127, 34, 35, 70, 68, 119, 121}) {
        SCOPED_TRACE(sound);
        EXPECT_FALSE(Icons::image(sound).isNull());
    }
    EXPECT_EQ(redPixels(Icons::image(20)), 0) << "tables";
    for (const auto &[sound, error] : {std::pair{71, 79}, std::pair{69, 78}, std::pair{103, 104}}) {
        SCOPED_TRACE(error);
        EXPECT_GT(redPixels(Icons::image(error)), redPixels(Icons::image(sound)) + 8);
    }
}

} // namespace
