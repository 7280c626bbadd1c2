// The query builder dialog on real databases through the main window: Execute's routes, the
// objects OK adds, the pages it opens on, its files and its keys.
#include "objects/frmQueryBuilder.h"

#include "ui/DialogService.h"
#include "app/HelpWindow.h"
#include "app/MainForm.h"
#include "ui/MessageService.h"
#include "database/QtConnection.h"
#include "database/dmUniDac.h"
#include "objects/querybuilder/QueryBuilderWidget.h"
#include "platform/CodeEditor.h"
#include "tests/database/ScriptServer.h"
#include "tests/database/ServerEnvironment.h"
#include "tests/main/MainWindowFixture.h"
#include "tests/main/TestEnvironment.h"
#include "tests/main/BuildTreePath.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using ServerEnvironment::TServer;

const TServer kSqlite{"SQLite", "", "SQLite"};
const TServer kPostgres{"PostgreSQL", "PG", "PostgreSQL"};
const TServer kMariaDb{"MariaDB", "MARIADB", "MySQL"};

// The tables and views of these tests' own.
const char *const kFixture[] = {
    "DROP VIEW IF EXISTS qbdlg_view",
    "DROP TABLE IF EXISTS qbdlg_orders",
    "DROP TABLE IF EXISTS qbdlg_customers",
    "CREATE TABLE qbdlg_customers (id int PRIMARY KEY, name varchar(40), city varchar(40))",
    "CREATE TABLE qbdlg_orders (id int PRIMARY KEY, customer_id int, total int)",
    "INSERT INTO qbdlg_customers VALUES (1, 'Äijä', 'Oulu'), (2, 'Bea', 'Turku')",
    "INSERT INTO qbdlg_orders VALUES (10, 1, 5), (11, 1, 7), (12, 2, 9)",
};

// A dialog for the test's main window, and the connection module whose state it checks.
class QueryBuilderDialog : public TMainWindowTest, public ::testing::WithParamInterface<TServer>
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        dmUniDac = &module;
        KTVConnectValues values;
        values.dbConnectMethod = QStringLiteral("DIRECT");
        if (isSqlite()) {
            Database::TOpenArgs args;
            ASSERT_NO_FATAL_FAILURE(ServerEnvironment::openSqliteFixture(
                m_admin, args, files.filePath(QStringLiteral("qb.db")), kFixture));
            values.dbType = QStringLiteral("SQLITE");
            values.dbPhyPath = args.Database;
        } else {
            const auto server = ServerEnvironment::argsOrSkip(GetParam());
            if (!server)
                return;
            ASSERT_NO_FATAL_FAILURE(
                ServerEnvironment::openLockedFixture(m_admin, *server, kFixture));
            values.dbType = isPostgres() ? QStringLiteral("PostgreSQL") : QStringLiteral("MySQL");
            values.dbHost = server->Server;
            values.dbPort = server->Port;
            values.dbUID = server->Username;
            values.dbPWD = server->Password;
            values.dbName = server->Database;
            values.dbSchema = isPostgres() ? QStringLiteral("public") : QString();
        }
        form->ROOT()->NewProject(QStringLiteral("qb"));
        form->SetPROJECT(form->ROOT()->Project());
        form->PROJECT()->SetDynamicLoad(true);
        form->ROOT()->Connect(values);
        ASSERT_EQ(form->PROJECT()->LastError(), QString());
        for (const char *name : {"qbdlg_customers", "qbdlg_orders"})
            form->ROOT()->LoadTable(QString::fromUtf8(name));
        dialog = std::make_unique<TfrmQueryBuilder>(form.get());
        MessageService::clearTest();
        DialogService::clearQueue();
    }
    void TearDown() override
    {
        dialog.reset();
        if (m_admin.database().isOpen())
            QSqlQuery(m_admin.database()).exec(QStringLiteral("DROP VIEW IF EXISTS qbdlg_view"));
        dmUniDac = nullptr;
        TMainWindowTest::TearDown();
    }

    bool isSqlite() const { return QLatin1String(GetParam().name) == "SQLite"; }
    bool isPostgres() const { return QLatin1String(GetParam().name) == "PostgreSQL"; }
    void exec(const QString &statement)
    {
        QSqlQuery query(m_admin.database());
        ASSERT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
    }

    // The dialog opened as its caller opens it, in `mode` with `sql`.
    void open(qb::TqbMode mode, const QString &sql, const QString &name = {})
    {
        dialog->SetQBMode(mode);
        form->SetupQueryBuilder();
        if (mode != qb::qbSQLEditor)
            dialog->SetName(name);
        dialog->SetSQL(sql);
        dialog->SetEditMode(false);
        dialog->FormShow();
    }

    // Runs the dialog as a user who presses OK once it shows; a dialog that stays open is
    // cancelled. True when it closed with OK.
    bool pressOk(bool &stayedOpen)
    {
        stayedOpen = false;
        QTimer::singleShot(0, dialog.get(), [this, &stayedOpen] {
            dialog->DialogButtons()->button(QDialogButtonBox::Ok)->click();
            if (dialog->isVisible()) {
                stayedOpen = true;
                dialog->reject();
            }
        });
        return dialog->Execute();
    }

    QStringList resultRows() const
    {
        QStringList rows;
        const QStandardItemModel *m = dialog->resultModel();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->item(r, c)->text();
            rows << cells.join(u':');
        }
        return rows;
    }

    QTemporaryDir files;
    TQtConnection m_admin;
    TdmUniDac module;
    std::unique_ptr<TfrmQueryBuilder> dialog;
};

} // namespace

// A SELECT from the builder fills the Result tab from the dialog's own copy of the rows and
// leaves the connection module closed.
TEST_P(QueryBuilderDialog, SelectFillsResultAndLeavesModuleClosed)
{
    open(qb::qbCustomView,
         "SELECT c.name, COUNT(o.id) AS n FROM qbdlg_customers c INNER JOIN qbdlg_orders o "
         "ON c.id = o.customer_id GROUP BY c.name ORDER BY n DESC");
    ASSERT_EQ(dialog->Pages()->currentWidget(), dialog->tsSQLBuilder())
        << MessageService::shownTexts().join('\n').toStdString();
    EXPECT_FALSE(dialog->resultTabVisible());
    dialog->tbExecuteClick();
    EXPECT_EQ(MessageService::shownTexts(), QStringList());
    EXPECT_TRUE(dialog->resultTabVisible());
    EXPECT_EQ(dialog->Pages()->currentWidget(), dialog->tsResult());
    EXPECT_EQ(resultRows(), QStringList({"Äijä:2", "Bea:1"}));
    EXPECT_FALSE(module.Connected());
    // The editor took the builder's SQL when Execute left the Builder page.
    EXPECT_TRUE(dialog->mmSQL()->text().startsWith("SELECT "));
}

// A statement that is no SELECT runs and says so; a SELECT without FROM is refused before
// anything is sent.
TEST_P(QueryBuilderDialog, UpdateRunsAndSelectWithoutFromIsRefused)
{
    open(qb::qbSQLEditor, "UPDATE qbdlg_customers SET city = 'Pori' WHERE id = 2;;");
    EXPECT_EQ(dialog->Pages()->currentWidget(), dialog->tsSQL());
    MessageService::clearTest(); // the parse warning of an UPDATE
    dialog->tbExecuteClick();
    EXPECT_EQ(MessageService::shownTexts(), QStringList{TfrmQueryBuilder::executedText()});
    QSqlQuery check(m_admin.database());
    ASSERT_TRUE(check.exec("SELECT city FROM qbdlg_customers WHERE id = 2") && check.next());
    EXPECT_EQ(check.value(0).toString(), "Pori");
    EXPECT_FALSE(module.Connected());
    MessageService::clearTest();
    dialog->mmSQL()->setText("SELECT 'FROM ' AS x");
    dialog->tbExecuteClick();
    EXPECT_EQ(MessageService::shownTexts(), QStringList{TfrmQueryBuilder::noFromClauseText()});
    EXPECT_FALSE(dialog->resultTabVisible());
}

// View mode creates the view in the database and adds it to the model under the database's
// spelling of its name.
TEST_P(QueryBuilderDialog, ViewModeCreatesAndAddsTheView)
{
    open(qb::qbView, "SELECT c.id, c.name FROM qbdlg_customers c WHERE c.city = 'Oulu'",
         "qbdlg_view");
    bool stayedOpen = false;
    EXPECT_TRUE(pressOk(stayedOpen)) << MessageService::shownTexts().join('\n').toStdString();
    EXPECT_FALSE(stayedOpen);
    const QString name = dialog->Name();
    const KTVTablePtr view = form->PROJECT()->Database()->TableByName(name);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->TblName(), name);
    EXPECT_EQ(view->TblType(), "VIEW");
    ASSERT_TRUE(view->Fields());
    EXPECT_EQ(view->Fields()->Count(), 2);
    QSqlQuery rows(m_admin.database());
    ASSERT_TRUE(rows.exec("SELECT name FROM qbdlg_view")) << rows.lastError().text().toStdString();
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.value(0).toString(), "Äijä");
}

// A custom view gets the statement's columns; with copy settings a source field's caption
// carries over. SQL the database refuses adds nothing and keeps the dialog open.
TEST_P(QueryBuilderDialog, CustomViewIsAddedWithItsFieldsAndCopiedSettings)
{
    form->PROJECT()
        ->Database()
        ->TableByName("qbdlg_customers")
        ->Fields()
        ->ItemByName("name")
        ->SetCaption("Customer name");
    ASSERT_TRUE(dialog->CopySettings());
    open(qb::qbCustomView,
         "SELECT c.name, o.total FROM qbdlg_customers c INNER JOIN qbdlg_orders o "
         "ON c.id = o.customer_id",
         "qbdlg_cv");
    bool stayedOpen = false;
    EXPECT_TRUE(pressOk(stayedOpen)) << MessageService::shownTexts().join('\n').toStdString();
    const KTVTablePtr cv = form->PROJECT()->Database()->TableByName("qbdlg_cv");
    ASSERT_TRUE(cv);
    EXPECT_EQ(cv->TblType(), "CUSTOMVIEW");
    EXPECT_TRUE(cv->CustomViewSQL().startsWith("SELECT "));
    ASSERT_EQ(cv->Fields()->Count(), 2);
    EXPECT_EQ(cv->Fields()->Item(1)->Name().toLower(), "name");
    EXPECT_EQ(cv->Fields()->Item(1)->Caption(), "Customer name");
    EXPECT_EQ(cv->Fields()->Item(2)->Name().toLower(), "total");

    const int objects = form->PROJECT()->Database()->ObjectCount();
    MessageService::clearTest();
    open(qb::qbCustomView, "SELECT nothing_here FROM qbdlg_customers", "qbdlg_cv_bad");
    MessageService::clearTest();
    EXPECT_FALSE(pressOk(stayedOpen));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(form->PROJECT()->Database()->ObjectCount(), objects);
    EXPECT_FALSE(form->PROJECT()->Database()->TableByName("qbdlg_cv_bad"));
    ASSERT_EQ(MessageService::shown().size(), 1);
    EXPECT_EQ(MessageService::shown().at(0).kind, mtError);
    EXPECT_FALSE(form->PROJECT()->LastError().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Databases, QueryBuilderDialog,
                         ::testing::Values(kSqlite, kPostgres, kMariaDb),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

class QueryBuilderDialogSqlite : public QueryBuilderDialog
{
protected:
    // Opens the builder on the customers and their orders, joined by the project's relationship.
    void openWithTheOrdersRelationship()
    {
        ASSERT_TRUE(form->PROJECT()->AddRelationship("qbdlg_customers", "qbdlg_orders"));
        form->PROJECT()
            ->RelationshipByTables("qbdlg_customers", "qbdlg_orders")
            ->AddFieldPair("id", "customer_id");
        open(qb::qbCustomView, "");
    }
};

} // namespace

// The page FormShow chooses: SQL the builder cannot show stays on the SQL page with the
// warning; in the SQL editor there is only "Close" and no check on closing.
TEST_P(QueryBuilderDialogSqlite, PagesAndTheSqlEditorMode)
{
    open(qb::qbCustomView, "SELECT id FROM qbdlg_customers UNION SELECT id FROM qbdlg_orders");
    EXPECT_EQ(dialog->Pages()->currentWidget(), dialog->tsSQL());
    ASSERT_EQ(MessageService::shown().size(), 1);
    EXPECT_EQ(MessageService::shown().at(0).kind, mtWarning);
    EXPECT_TRUE(MessageService::shown().at(0).text.contains("UNION"));
    MessageService::clearTest();
    open(qb::qbCustomView, "");
    EXPECT_EQ(dialog->Pages()->currentWidget(), dialog->tsSQLBuilder());
    EXPECT_EQ(MessageService::shownTexts(), QStringList());

    open(qb::qbSQLEditor, "");
    EXPECT_EQ(dialog->Pages()->currentWidget(), dialog->tsSQL());
    EXPECT_FALSE(dialog->DialogButtons()->button(QDialogButtonBox::Ok)->isVisibleTo(dialog.get()));
    EXPECT_FALSE(dialog->edName()->isVisibleTo(dialog.get()));
    EXPECT_EQ(dialog->DialogButtons()->button(QDialogButtonBox::Cancel)->text(), "Close");
    EXPECT_EQ(dialog->windowTitle(), "SQL Editor");
    dialog->SetQBMode(qb::qbSQLEditor);
    EXPECT_TRUE(dialog->FormCloseQuery());
    EXPECT_EQ(MessageService::shownTexts(), QStringList());
}

// Save SQL As writes UTF-8 and Load SQL reads it back, also behind a byte-order mark.
TEST_P(QueryBuilderDialogSqlite, LoadAndSaveRoundTripNonAsciiText)
{
    open(qb::qbSQLEditor, "");
    const QString text = "SELECT name FROM qbdlg_customers WHERE name = 'Äijä ✓'";
    dialog->mmSQL()->setText(text);
    const QString path = files.filePath("query.sql");
    DialogService::queueAnswer(files.filePath("query"));
    dialog->miSaveAsClick();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << "the default extension was not added";
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), text);
    dialog->mmSQL()->setText("");
    DialogService::queueAnswer(path);
    dialog->miLoadClick();
    EXPECT_EQ(dialog->mmSQL()->text(), text);
    EXPECT_TRUE(dialog->mmSQL()->isModified());
    const QString marked = files.filePath("marked.sql");
    QFile bom(marked);
    ASSERT_TRUE(bom.open(QIODevice::WriteOnly));
    bom.write("\xEF\xBB\xBF" + text.toUtf8());
    bom.close();
    DialogService::queueAnswer(marked);
    dialog->miLoadClick();
    EXPECT_EQ(dialog->mmSQL()->text(), text);
    EXPECT_EQ(DialogService::askedCaptions(),
              QStringList({"Save SQL File", "Load SQL File", "Load SQL File"}));
}

// F9 inside the dialog is the dialog's Execute; the main window starts no generation.
TEST_P(QueryBuilderDialogSqlite, F9ExecutesInTheDialogOnly)
{
    open(qb::qbCustomView, "SELECT c.name FROM qbdlg_customers c ORDER BY c.id");
    QWidget *mainPage = form->pcMain->currentWidget();
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    QTest::keyClick(dialog->FQueryBuilder(), Qt::Key_F9);
    EXPECT_TRUE(dialog->resultTabVisible());
    EXPECT_EQ(resultRows(), QStringList({"Äijä", "Bea"}));
    EXPECT_EQ(form->pcMain->currentWidget(), mainPage);
    EXPECT_EQ(MessageService::shownTexts(), QStringList());
    if (!TestEnvironment::screensFolder().isEmpty()) {
        dialog->resize(1000, 640);
        TestEnvironment::saveScreen(*dialog, "querybuilder-result.png");
        dialog->tbClearClick();
        dialog->SetSQL("SELECT c.name, c.city, o.total FROM qbdlg_customers c LEFT JOIN "
                       "qbdlg_orders o ON c.id = o.customer_id ORDER BY c.name");
        dialog->FormShow();
        TestEnvironment::saveScreen(*dialog, "querybuilder-builder.png");
    }
    dialog->hide();
}

// The copy-settings toggle keeps its state from one use of the dialog to the next; Ctrl+Z
// and Ctrl+Shift+Z undo and redo in the editor once each; Help opens the dialog's page, which
// ships in the base folder.
TEST_P(QueryBuilderDialogSqlite, ToggleUndoRedoAndHelp)
{
    open(qb::qbCustomView, "");
    ASSERT_TRUE(dialog->CopySettings());
    dialog->btnCopySettings()->click();
    EXPECT_FALSE(dialog->CopySettings());
    open(qb::qbCustomView, "");
    EXPECT_FALSE(dialog->CopySettings());
    EXPECT_FALSE(dialog->btnCopySettings()->isChecked());
    dialog->btnCopySettings()->click();
    EXPECT_TRUE(dialog->CopySettings());

    open(qb::qbSQLEditor, "");
    dialog->mmSQL()->setText("SELECT 1");
    dialog->mmSQL()->setCursorPosition(0, 8);
    QTest::keyClicks(dialog->mmSQL(), " FROM t");
    ASSERT_EQ(dialog->mmSQL()->text(), "SELECT 1 FROM t");
    QTest::keyClick(dialog->mmSQL(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(dialog->mmSQL()->text(), "SELECT 1");
    QTest::keyClick(dialog->mmSQL(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(dialog->mmSQL()->text(), "SELECT 1 FROM t");

    dialog->DialogButtons()->button(QDialogButtonBox::Help)->click();
    auto *help = form->findChild<THelpWindow *>(QStringLiteral("HelpWindow"));
    ASSERT_TRUE(help);
    const QString page = help->currentPage().toLocalFile();
    EXPECT_TRUE(page.endsWith("help/customviewsetup.htm")) << page.toStdString();
    EXPECT_TRUE(QFile::exists(buildTreePath(VARNISTO_BASE_FOLDER "/help/customviewsetup.htm")));
}

// The metadata comes from the model: its loaded tables with their fields and keys, and the
// project's relationships, which join their tables once both are placed.
TEST_P(QueryBuilderDialogSqlite, MetadataAndRelationsComeFromTheModel)
{
    ASSERT_NO_FATAL_FAILURE(openWithTheOrdersRelationship());
    const qb::Metadata &metadata = dialog->FQueryBuilder()->builder().metadata();
    ASSERT_EQ(metadata.objects().size(), 2);
    const int customers = metadata.find({}, {"qbdlg_customers", false});
    const int orders = metadata.find({}, {"qbdlg_orders", false});
    ASSERT_GE(customers, 0);
    ASSERT_GE(orders, 0);
    ASSERT_EQ(metadata.objects().at(customers).fields.size(), 3);
    EXPECT_TRUE(metadata.objects().at(customers).fields.at(0).isKey);
    EXPECT_EQ(metadata.objects().at(customers).relations.size(), 1);
    dialog->FQueryBuilder()->placeObject(orders);
    dialog->FQueryBuilder()->placeObject(customers);
    EXPECT_TRUE(dialog->FQueryBuilder()->sql().contains(
        "INNER JOIN qbdlg_customers ON qbdlg_orders.customer_id = qbdlg_customers.id"))
        << dialog->FQueryBuilder()->sql().toStdString();
    // The editor follows the diagram while the Builder page shows.
    EXPECT_EQ(dialog->mmSQL()->text(), dialog->FQueryBuilder()->sql());
}

// Catches the diagram pane left 55-70 pixels high whatever the dialog's size, which clipped two
// joined tables, and the copy-settings caption cut at the dialog's first size.
TEST_P(QueryBuilderDialogSqlite, DiagramHoldsTwoJoinedTablesAndGrowsWithTheDialog)
{
    ASSERT_NO_FATAL_FAILURE(openWithTheOrdersRelationship());
    const qb::Metadata &metadata = dialog->FQueryBuilder()->builder().metadata();
    dialog->FQueryBuilder()->placeObject(metadata.find({}, {"qbdlg_orders", false}));
    dialog->FQueryBuilder()->placeObject(metadata.find({}, {"qbdlg_customers", false}));
    auto *diagram = dialog->FQueryBuilder()->findChild<QGraphicsView *>(QStringLiteral("Diagram"));
    ASSERT_TRUE(diagram);
    const QRectF tables = diagram->scene()->itemsBoundingRect();
    dialog->show();
    QCoreApplication::processEvents();
    const QSize first = dialog->size();
    const int firstHeight = diagram->viewport()->height();
    EXPECT_GE(firstHeight, tables.bottom()) << "dialog " << first.width() << "x" << first.height();
    const QAbstractButton *copy = dialog->btnCopySettings();
    EXPECT_GE(copy->width(), copy->sizeHint().width());
    EXPECT_LE(copy->mapTo(dialog.get(), QPoint(copy->width(), 0)).x(), dialog->width());

    dialog->resize(first + QSize(300, 300));
    QCoreApplication::processEvents();
    EXPECT_GE(diagram->viewport()->height(), firstHeight + 150);
    dialog->hide();
}

INSTANTIATE_TEST_SUITE_P(Sqlite, QueryBuilderDialogSqlite, ::testing::Values(kSqlite),
                         [](const auto &info) { return std::string(info.param.name); });

namespace {

// The same project reached through the program's connection script or through our HTTP
// tunnel, both served by "php -S".
class QueryBuilderDialogRemote : public QueryBuilderDialog
{
protected:
    void reachThrough(const char *script)
    {
        ASSERT_TRUE(server.started());
        const KTVDatabasePtr database = form->PROJECT()->Database();
        database->SetDbConnectMethod(QStringLiteral("URL"));
        database->SetURL(server.url(QString::fromLatin1(script)));
        form->TabDatabaseShow(); // the Database tab shows the stored connection, as on opening
    }
    TScriptServer server;
};

class QueryBuilderDialogTunnel : public QueryBuilderDialogRemote
{
};

} // namespace

// Through the tunnel Execute takes the direct route: the rows show and the module is closed.
TEST_P(QueryBuilderDialogTunnel, TunnelShowsRows)
{
    ASSERT_NO_FATAL_FAILURE(reachThrough("varnisto-tunnel.php"));
    ASSERT_FALSE(form->IsUrlConnect());
    open(qb::qbCustomView, "SELECT c.name FROM qbdlg_customers c WHERE c.id = 1");
    dialog->tbExecuteClick();
    EXPECT_EQ(MessageService::shownTexts(), QStringList());
    EXPECT_TRUE(dialog->resultTabVisible());
    EXPECT_EQ(resultRows(), QStringList{"Äijä"});
    EXPECT_FALSE(module.Connected());
}

// Through the connection script a statement runs and says so; a SELECT shows no rows there.
TEST_P(QueryBuilderDialogRemote, ScriptRunsAndShowsNoRows)
{
    ASSERT_NO_FATAL_FAILURE(reachThrough("varnisto.php"));
    ASSERT_TRUE(form->IsUrlConnect());
    open(qb::qbSQLEditor, "UPDATE qbdlg_customers SET city = 'Vaasa' WHERE id = 1");
    MessageService::clearTest();
    dialog->tbExecuteClick();
    EXPECT_EQ(MessageService::shownTexts(), QStringList{TfrmQueryBuilder::executedText()})
        << server.log().toStdString();
    QSqlQuery check(m_admin.database());
    ASSERT_TRUE(check.exec("SELECT city FROM qbdlg_customers WHERE id = 1") && check.next());
    EXPECT_EQ(check.value(0).toString(), "Vaasa");
    MessageService::clearTest();
    dialog->mmSQL()->setText("SELECT name FROM qbdlg_customers");
    dialog->tbExecuteClick();
    EXPECT_FALSE(dialog->resultTabVisible());
    EXPECT_EQ(dialog->resultModel()->rowCount(), 0);
    EXPECT_FALSE(module.Connected());
}

INSTANTIATE_TEST_SUITE_P(Servers, QueryBuilderDialogRemote, ::testing::Values(kPostgres, kMariaDb),
                         [](const auto &info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Postgres, QueryBuilderDialogTunnel, ::testing::Values(kPostgres),
                         [](const auto &info) { return std::string(info.param.name); });
