#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "ui/ShowAgainMessages.h"
#include "objects/ObjectTreeRoles.h"
#include "platform/BandHeader.h"
#include "platform/BandedTreeGrid.h"
#include "platform/SettingsStore.h"
#include "tables/TableGridColumns.h"
#include "tables/TableGridModel.h"
#include "tests/tables/TableGridTest.h"
#include "tests/main/TestEnvironment.h"
#include "tests/objects/ObjectsTestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &texts, std::ostream *out)
{
    *out << '{' << texts.join(QStringLiteral(", ")).toStdString() << '}';
}
QT_END_NAMESPACE

namespace {

using namespace Tables;

const char *const kShop[] = {
    "CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT)",
    "CREATE TABLE orders (id INTEGER PRIMARY KEY, customer INTEGER, total REAL)",
    "CREATE TABLE products (id INTEGER PRIMARY KEY, title TEXT)",
    "CREATE VIEW big_orders AS SELECT * FROM orders WHERE total > 100",
    "CREATE VIEW customer_names AS SELECT name FROM customers",
};

class TablesGridTest : public TTableGridTest
{
protected:
    // A project connected to a small SQLite database with three tables and two views.
    void openShop(bool dynamicLoad = false)
    {
        const QString file = settings.filePath(QStringLiteral("shop.db"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"),
                                                        QStringLiteral("tables-fixture"));
            db.setDatabaseName(file);
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            for (const char *statement : kShop)
                ASSERT_TRUE(query.exec(QString::fromUtf8(statement)))
                    << query.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("tables-fixture"));
        form->ROOT()->NewProject(QStringLiteral("shop"));
        form->ROOT()->Project()->SetDynamicLoad(dynamicLoad);
        KTVConnectValues values;
        values.dbName = QStringLiteral("shop");
        values.dbType = QStringLiteral("SQLITE");
        values.dbPhyPath = file;
        values.dbConnectMethod = QStringLiteral("DIRECT");
        form->ROOT()->Connect(values);
        ASSERT_EQ(form->ROOT()->Project()->LastError(), QString());
        showProject();
    }

    void openBuilt(Model::ProjectBuilder &builder)
    {
        builder.project()->database()->SetDbName(QStringLiteral("built"));
        auto root = std::static_pointer_cast<Model::Root>(form->ROOT());
        root->adoptProject(builder.build());
        showProject();
    }

    void showProject()
    {
        form->SetPROJECT(form->ROOT()->Project());
        form->BrowseData();
        form->ShowTableGrid();
    }

    TTableGridModel &grid() const { return *form->TableGridModel(); }
    QModelIndex category(int c) const { return grid().categoryIndex(c); }
    QModelIndex row(const QString &name) const { return grid().findObjectRow(name); }
    QString cell(const QModelIndex &row, int column) const { return grid().text(row, column); }
    QStringList rowNames(int c) const
    {
        QStringList names;
        for (int r = 0; r < grid().objectCount(c); ++r)
            names << cell(grid().objectIndex(c, r), colTableName);
        return names;
    }
    QStringList treeNames(int c) const
    {
        QStringList names;
        QTreeWidgetItem *node = form->TreeView1()->topLevelItem(0)->child(c);
        for (int i = 0; i < node->childCount(); ++i)
            names << node->child(i)->text(0);
        return names;
    }
    // A left click on a cell, as the grid hands it on after focusing its row.
    void click(const QModelIndex &row, int column) const
    {
        const QModelIndex cellIndex = row.siblingAtColumn(column);
        form->tlTables->setCurrentIndex(cellIndex);
        form->guard([&] { form->tlTablesMouseUp(Qt::LeftButton, cellIndex); });
    }
    QList<int> shownIds() const
    {
        QList<int> ids;
        for (const TMessageShown &shown : MessageService::shown()) {
            for (int id = ShowAgain::FirstId; id <= ShowAgain::LastId; ++id) {
                if (ShowAgain::messageTexts(id).contains(shown.text))
                    ids << id;
            }
        }
        return ids;
    }
    QString currentName() const { return form->PROJECT()->Database()->Tables()->CurrentName(); }
};

// Catches rows missing or out of the tree's order, cells not read from the model, a category
// cell that does not follow its objects, and an empty category that does not show "False".
TEST_F(TablesGridTest, RowsMirrorTheTreeWithTheirOptions)
{
    openShop();
    ASSERT_EQ(grid().categoryCount(), 6);
    const QStringList categories = {"Tables",  "Views",        "Custom Views",
                                    "Reports", "Custom Files", "Linked Tables"};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(cell(category(c), colTableName), categories.at(c));
    EXPECT_EQ(rowNames(0), treeNames(0));
    EXPECT_EQ(rowNames(0), QStringList({"customers", "orders", "products"}));
    EXPECT_EQ(rowNames(1), QStringList({"big_orders", "customer_names"}));
    EXPECT_EQ(form->tlTables->objectName(), QStringLiteral("tlTables"));
    EXPECT_EQ(form->PageControl1->currentWidget(), form->TabTables);

    object("orders")->SetTblCaption(QStringLiteral("All orders"));
    object("orders")->SetTblEdit(true);
    object("customers")->SetTblEdit(false);
    object("products")->SetTblEdit(false);
    object("orders")->Fields()->ItemByName(QStringLiteral("total"))->SetSortPosition(1);
    object("orders")
        ->Fields()
        ->ItemByName(QStringLiteral("total"))
        ->SetSortOrder(QStringLiteral("DESC"));
    form->ShowTableGrid();
    EXPECT_EQ(cell(row("orders"), colTableCaption), "All orders");
    EXPECT_EQ(cell(row("orders"), colTableSort), "\"total\" DESC");
    EXPECT_EQ(cell(row("orders"), colTableEdit), "True");
    EXPECT_EQ(cell(category(0), colTableEdit), "");
    EXPECT_EQ(cell(category(2), colTableEdit), "False");
    for (const char *name : {"customers", "products"})
        object(QString::fromUtf8(name))->SetTblEdit(true);
    form->ShowTableGrid();
    EXPECT_EQ(cell(category(0), colTableEdit), "True");
    EXPECT_EQ(cell(category(3), colGenerate), "False");
}

// Catches "Tables" switching pages while the grid has no rows.
TEST_F(TablesGridTest, AnEmptyGridNeitherRefreshesNorSwitches)
{
    form->pcMain->setCurrentWidget(form->tsSettings);
    form->dxBarBtnTablesClick();
    EXPECT_EQ(form->pcMain->currentWidget(), form->tsSettings);
    EXPECT_EQ(grid().categoryCount(), 0);
}

// Catches a category switch that warns per view or after the writes, misses a view, keeps the
// last view current, or warns when switching off.
TEST_F(TablesGridTest, AddOnTheViewsCategoryWarnsOnceAndSwitchesEveryView)
{
    openShop();
    form->PROJECT()->Database()->Tables()->SetCurrent(QStringLiteral("orders"));
    click(category(1), colTableAdd);
    EXPECT_EQ(shownIds(), QList<int>({6}));
    for (const char *name : {"big_orders", "customer_names"}) {
        EXPECT_TRUE(object(QString::fromUtf8(name))->TblAdd()) << name;
        EXPECT_EQ(cell(row(QString::fromUtf8(name)), colTableAdd), "True");
    }
    EXPECT_EQ(cell(category(1), colTableAdd), "True");
    EXPECT_EQ(currentName(), QStringLiteral("orders"));

    MessageService::clearTest();
    click(category(1), colTableAdd);
    EXPECT_TRUE(MessageService::shown().isEmpty());
    EXPECT_FALSE(object("big_orders")->TblAdd());
    click(category(1), colGridAdd);
    EXPECT_TRUE(MessageService::shown().isEmpty());
    EXPECT_TRUE(object("customer_names")->TblGridAdd());
}

// Catches a Multi-Update switch on a view with no multi-update field that skips the view warning
// or the field warning (message 29), or shows them out of order.
TEST_F(TablesGridTest, MultiUpdateOfAViewWithoutFieldsWarnsOfTheViewThenTheFields)
{
    openShop();
    click(row("big_orders"), colTableMultiUpdate);
    EXPECT_EQ(shownIds(), QList<int>({6, 29}));
}

// Catches a coupling that leaves "Add" off when "Copy" goes on, that leaves "Copy" on when
// "Add" goes off, or a category cell of the partner that is not recomputed.
TEST_F(TablesGridTest, CopyAndAddKeepEachOther)
{
    openShop();
    for (const char *name : {"customers", "orders", "products"})
        object(QString::fromUtf8(name))->SetTblAdd(true);
    object("orders")->SetTblAdd(false);
    form->ShowTableGrid();
    EXPECT_EQ(cell(category(0), colTableAdd), "");
    click(row("orders"), colTableCopy);
    EXPECT_TRUE(object("orders")->TblCopy());
    EXPECT_TRUE(object("orders")->TblAdd());
    EXPECT_EQ(cell(row("orders"), colTableAdd), "True");
    EXPECT_EQ(cell(category(0), colTableAdd), "True");
    EXPECT_EQ(currentName(), QStringLiteral("orders")); // focused by the click, and restored

    click(row("orders"), colTableAdd);
    EXPECT_FALSE(object("orders")->TblAdd());
    EXPECT_FALSE(object("orders")->TblCopy());
    EXPECT_EQ(cell(row("orders"), colTableCopy), "False");
    EXPECT_EQ(cell(category(0), colTableCopy), "False");
}

// Catches a second default object left in the model or in the grid, and a second click that
// does not clear it.
TEST_F(TablesGridTest, DefaultStaysUnique)
{
    openShop();
    object("products")->SetTblDefault(true);
    form->ShowTableGrid();
    click(row("big_orders"), colDefault);
    int defaults = 0;
    for (int i = 1; i <= form->PROJECT()->Database()->ObjectCount(); ++i)
        defaults += form->PROJECT()->Database()->ObjectByIndex(i)->TblDefault() ? 1 : 0;
    EXPECT_EQ(defaults, 1);
    EXPECT_TRUE(object("big_orders")->TblDefault());
    EXPECT_EQ(cell(row("products"), colDefault), "False");
    EXPECT_EQ(cell(row("big_orders"), colDefault), "True");
    EXPECT_EQ(cell(category(1), colDefault), QString()); // category cells are never computed
    click(row("big_orders"), colDefault);
    EXPECT_FALSE(object("big_orders")->TblDefault());
    EXPECT_EQ(cell(row("big_orders"), colDefault), "False");
}

// Catches reports taking page options, a report category that does not switch every report,
// custom files warned as reports, and the grey state of a mixed category lost on a click.
TEST_F(TablesGridTest, ReportsTakeOnlyTheirColumns)
{
    Model::ProjectBuilder builder;
    builder.addTables(2, 2);
    builder.addTable(QStringLiteral("r1"), QStringLiteral("REPORT"))
        ->SetReportKind(QStringLiteral("summary"));
    builder.addTable(QStringLiteral("r2"), QStringLiteral("REPORT"))
        ->SetReportKind(QStringLiteral("crosstab"));
    builder.addTable(QStringLiteral("file1"), QStringLiteral("REPORT"))
        ->SetReportKind(QStringLiteral("custom"));
    openBuilt(builder);
    object("r1")->SetTblGen(true);
    object("r2")->SetTblGen(false);
    form->ShowTableGrid();
    EXPECT_EQ(cell(category(3), colGenerate), "");

    click(category(3), colGenerate);
    EXPECT_TRUE(object("r1")->TblGen());
    EXPECT_TRUE(object("r2")->TblGen());
    EXPECT_EQ(cell(category(3), colGenerate), "True");
    EXPECT_TRUE(MessageService::shown().isEmpty());

    click(category(3), colTableAdd);
    click(row("r1"), colTableAdd);
    click(row("file1"), colTableEdit);
    EXPECT_EQ(shownIds(), QList<int>({18, 18, 49}));
    EXPECT_FALSE(object("r1")->TblAdd());
    EXPECT_FALSE(object("file1")->TblEdit());

    click(row("r2"), colDefault);
    EXPECT_TRUE(object("r2")->TblDefault());
    MessageService::clearTest();
    click(row("r2"), colFilter);
    ASSERT_EQ(MessageService::shown().size(), 1);
    EXPECT_EQ(MessageService::shown().first().text,
              "Report does not support Filter, but you can setup Filter in the source table.");

    // A right click and a click on the header do nothing.
    MessageService::clearTest();
    form->tlTablesMouseUp(Qt::RightButton, row("r1").siblingAtColumn(colTableAdd));
    EXPECT_TRUE(MessageService::shown().isEmpty());
}

// Catches a report row (and the Reports category row) showing what the model holds in the page
// options a report has no page for, after the first load or after a later refresh.
TEST_F(TablesGridTest, ReportRowsShowFalseInColumnsThatDoNotApply)
{
    Model::ProjectBuilder builder;
    builder.addTables(1, 1);
    auto report = builder.addTable(QStringLiteral("r1"), QStringLiteral("REPORT"));
    report->SetReportKind(QStringLiteral("summary"));
    auto file = builder.addTable(QStringLiteral("file1"), QStringLiteral("REPORT"));
    file->SetReportKind(QStringLiteral("custom"));
    openBuilt(builder);
    for (const QString &name :
         {QStringLiteral("r1"), QStringLiteral("file1"), QStringLiteral("table1")}) {
        object(name)->SetTblAdd(true);
        object(name)->SetTblView(true);
        object(name)->SetProperty(QStringLiteral("TblBasicSearch"), true);
        object(name)->SetProperty(QStringLiteral("TblModalEdit"), true);
    }
    const int columns[] = {colTableAdd, colTableView, colTableQuickSearch, colTableEditModal};
    for (const char *refresh : {"browse", "show", "show again"}) {
        SCOPED_TRACE(refresh);
        if (QByteArray(refresh) == "browse")
            form->BrowseData();
        form->ShowTableGrid();
        for (int column : columns) {
            SCOPED_TRACE(column);
            EXPECT_EQ(cell(row("r1"), column), "False");
            EXPECT_EQ(cell(row("file1"), column), "False");
            EXPECT_EQ(cell(category(3), column), "False");
            EXPECT_EQ(cell(row("table1"), column), "True");
        }
    }
}

// Catches HasTableGen answering from the first object only, missing a report or the last
// object, answering true with nothing generated or without a database, or leaving another
// object current than before.
TEST_F(TablesGridTest, HasTableGenFindsAnyGeneratedObject)
{
    EXPECT_FALSE(form->HasTableGen()) << "no project, no database";
    Model::ProjectBuilder builder;
    builder.addTables(3, 1);
    builder.addTable(QStringLiteral("r1"), QStringLiteral("REPORT"))
        ->SetReportKind(QStringLiteral("summary"));
    openBuilt(builder);
    const QStringList names{QStringLiteral("table1"), QStringLiteral("table2"),
                            QStringLiteral("table3"), QStringLiteral("r1")};
    const struct
    {
        const char *name;
        QStringList generated;
        bool expected;
    } cases[] = {
        {"nothing generated", {}, false},
        {"the first object", {QStringLiteral("table1")}, true},
        {"the last table", {QStringLiteral("table3")}, true},
        {"a report alone", {QStringLiteral("r1")}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &name : names)
            object(name)->SetTblGen(c.generated.contains(name));
        form->PROJECT()->Database()->Tables()->SetCurrent(QStringLiteral("table2"));
        EXPECT_EQ(form->HasTableGen(), c.expected);
        EXPECT_EQ(currentName(), QStringLiteral("table2"));
    }
}

// Catches an order saved from the wrong rows, numbers invented instead of reused, a tree that
// does not follow the grid, and an order lost on save and reopen.
TEST_F(TablesGridTest, DraggingARowToTheTopChangesTheOrderAndTheTree)
{
    openShop();
    object("customers")->SetTblOrder(10);
    object("orders")->SetTblOrder(20);
    object("products")->SetTblOrder(30);
    form->BrowseData();
    form->ShowTableGrid();
    ASSERT_EQ(rowNames(0), QStringList({"customers", "orders", "products"}));

    form->tlTables->setCurrentIndex(row("products"));
    ASSERT_TRUE(form->tlTablesBeginDragNode());
    form->tlTablesDragDrop(category(0), {2}, 0);
    form->tlTablesEndDrag();
    EXPECT_EQ(rowNames(0), QStringList({"products", "customers", "orders"}));
    EXPECT_EQ(object("products")->TblOrder(), 10);
    EXPECT_EQ(object("customers")->TblOrder(), 20);
    EXPECT_EQ(object("orders")->TblOrder(), 30);
    EXPECT_EQ(treeNames(0), rowNames(0));
    QCoreApplication::processEvents();
    EXPECT_EQ(rowNames(0), QStringList({"products", "customers", "orders"}));

    const QString file = settings.filePath(QStringLiteral("shop.qrx"));
    ASSERT_TRUE(form->ROOT()->SaveProject(file));
    const KTVPtr reopened = CoKTV::Create();
    ASSERT_TRUE(reopened->OpenProject(file, false));
    const KTVDatabasePtr db = reopened->Project()->Database();
    EXPECT_EQ(db->TableByName(QStringLiteral("products"))->TblOrder(), 10);
    EXPECT_EQ(db->TableByName(QStringLiteral("customers"))->TblOrder(), 20);
    EXPECT_EQ(db->TableByName(QStringLiteral("orders"))->TblOrder(), 30);
}

// Catches names looked up again after sorting (twins sharing a number), a case-sensitive sort,
// and a grid or tree left in the old order.
TEST_F(TablesGridTest, SortingAlphabeticallyNumbersEveryObject)
{
    Model::ProjectBuilder builder;
    builder.addTable(QStringLiteral("gamma"));
    builder.addTable(QStringLiteral("Orders"));
    builder.addTable(QStringLiteral("alpha"), QStringLiteral("VIEW"));
    builder.addTable(QStringLiteral("orders"));
    builder.addTable(QStringLiteral("Beta"));
    openBuilt(builder);

    MessageService::testQueue().push(TQueuedAnswer(mrNo));
    form->dxBarBtnSortTablesClick();
    EXPECT_EQ(object("gamma")->TblOrder(), 1);

    MessageService::testQueue().push(TQueuedAnswer(mrYes));
    form->dxBarBtnSortTablesClick();
    EXPECT_EQ(object("alpha")->TblOrder(), 1);
    EXPECT_EQ(object("Beta")->TblOrder(), 2);
    EXPECT_EQ(object("gamma")->TblOrder(), 3);
    const int upper =
        form->PROJECT()->Database()->Tables()->ItemByName(QStringLiteral("Orders"))->TblOrder();
    const int lower =
        form->PROJECT()->Database()->Tables()->ItemByName(QStringLiteral("orders"))->TblOrder();
    EXPECT_EQ(upper + lower, 4 + 5);
    EXPECT_NE(upper, lower);
    EXPECT_EQ(rowNames(0).mid(0, 2), QStringList({"Beta", "gamma"}));
    EXPECT_EQ(treeNames(0), rowNames(0));
}

// Catches focus in the grid that does not make the object current, a tree left on another
// node, or a category row that loads or makes an object current.
TEST_F(TablesGridTest, FocusKeepsTheTreeInStep)
{
    openShop();
    form->tlTables->setCurrentIndex(row("orders").siblingAtColumn(colTableAdd));
    EXPECT_EQ(currentName(), QStringLiteral("orders"));
    ASSERT_NE(form->TreeView1()->currentItem(), nullptr);
    EXPECT_EQ(form->TreeView1()->currentItem()->text(0), QStringLiteral("orders"));
    EXPECT_EQ(form->StatusPanelText(2), QStringLiteral("orders"));
    EXPECT_EQ(form->tlTables->selectionMode(), QAbstractItemView::SingleSelection);

    form->tlTables->setCurrentIndex(category(1));
    EXPECT_EQ(form->TreeView1()->currentItem()->text(0), QStringLiteral("Views"));
    EXPECT_EQ(currentName(), QStringLiteral("orders"));
    EXPECT_EQ(form->tlTables->selectionMode(), QAbstractItemView::ExtendedSelection);
    // A drag starts only from the name column.
    form->tlTables->setCurrentIndex(row("orders").siblingAtColumn(colTableAdd));
    EXPECT_FALSE(form->tlTablesBeginDragNode());
}

// Catches a click on the grid's viewport that does not reach the rules, or one the grid
// toggles by itself.
TEST_F(TablesGridTest, AMouseClickReachesTheRules)
{
    openShop();
    form->resize(1400, 900);
    form->show();
    form->tlTables->bestFitColumns();
    const QModelIndex target = row("orders").siblingAtColumn(colTableView);
    form->tlTables->scrollTo(target);
    const QPoint centre = form->tlTables->visualRect(target).center();
    const bool before = object("orders")->TblView();
    QTest::mouseClick(form->tlTables->viewport(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(object("orders")->TblView(), !before);
    EXPECT_EQ(cell(row("orders"), colTableView), flagText(!before));
}

// Catches a table left unloaded by its first click, a rule applied before the load, a tree
// node left without its fields, and a failed load that switches anything or restores the
// previous object.
TEST_F(TablesGridTest, AnUnloadedTableLoadsOnItsFirstClick)
{
    openShop(true);
    ASSERT_FALSE(object("orders")->Loaded());
    ASSERT_FALSE(object("orders")->TblView());
    click(row("orders"), colTableView);
    EXPECT_TRUE(object("orders")->Loaded());
    // The load gives a table with a key its view page; the click, applied after it, takes
    // the page off again.
    EXPECT_FALSE(object("orders")->TblView());
    EXPECT_EQ(cell(row("orders"), colTableView), "False");
    QTreeWidgetItem *node = form->TreeView1()->topLevelItem(0)->child(0)->child(1);
    ASSERT_EQ(node->text(0), QStringLiteral("orders"));
    EXPECT_EQ(node->childCount(), 3);

    QFile::remove(settings.filePath(QStringLiteral("shop.db")));
    form->PROJECT()->Database()->Tables()->SetCurrent(QStringLiteral("orders"));
    const bool before = object("products")->TblView();
    click(row("products"), colTableView);
    EXPECT_FALSE(object("products")->Loaded());
    ASSERT_EQ(MessageService::shown().size(), 1);
    EXPECT_EQ(MessageService::shown().last().kind, mtError);
    EXPECT_EQ(object("products")->TblView(), before);
    EXPECT_EQ(currentName(), QStringLiteral("products"));
}

// Catches a band row that does not span its columns, bands painted in the wrong order, or a
// band caption that is not painted at all. The picture is kept when VARNISTO_SCREENS_DIR is set.
TEST_F(TablesGridTest, BandHeaderPaintsOverItsColumns)
{
    openShop();
    form->resize(1600, 700);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    TBandHeader *header = form->tlTables->bandHeader();
    EXPECT_EQ(header->bandCaptions(), bands());
    const QList<QRect> rects = header->bandRects();
    ASSERT_EQ(rects.size(), 11);
    // "General" spans Generate (its first place) to Sequence No. (its sixth).
    const QRect general = rects.at(bands().indexOf("General"));
    EXPECT_EQ(general.left(), header->sectionViewportPosition(colGenerate));
    EXPECT_EQ(general.right(), header->sectionViewportPosition(colSequenceNo) +
                                   header->sectionSize(colSequenceNo) - 1);
    for (int band = 1; band < rects.size(); ++band) {
        if (!rects.at(band).isNull() && !rects.at(band - 1).isNull()) {
            EXPECT_EQ(rects.at(band).left(), rects.at(band - 1).right() + 1) << band;
        }
    }
    const QImage picture = header->viewport()->grab().toImage();
    const QRect table = rects.at(0);
    QSet<QRgb> colours;
    for (int x = table.left() + 2; x < std::min(table.right() - 2, picture.width()); ++x) {
        for (int y = table.top() + 2; y < table.bottom() - 2; ++y)
            colours.insert(picture.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 1) << "no caption painted in the band row";
    if (!TestEnvironment::screensFolder().isEmpty())
        TestEnvironment::saveScreen(*form, "tables-grid.png");
}

} // namespace
