// The Database share's commands in the main window: Synchronize, Synchronize Table, Auto
// Synchronize, the server lists, the upload folder box and the activation timer.
#include "app/MainForm.h"
#include "ui/MessageService.h"
#include "database/ServerLists.h"
#include "generation/GenerateChecks.h"
#include "platform/SettingsStore.h"
#include "tests/database/ServerEnvironment.h"
#include "tests/main/TestEnvironment.h"
#include "tests/main/BuildTreePath.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

const QString kGeneral = QStringLiteral("Settings\\General");
// Asked before anything is changed: Yes goes on to synchronize, No leaves the model as it was.
const QString kAltered = QStringLiteral(
    "The database has been altered. Do you want to synchronize this project with it?");
// Appended to another message, hence the leading line breaks; the failure test checks it as the
// end of a text it cannot know in full.
const QString kReportQuestion =
    QStringLiteral("\r\n\r\nDo you want to view the report of synchronization?");
const QString kSynchronized =
    QStringLiteral("Project has been successfully synchronized with the database.");

// The window with its protected check focus reachable, as the Generate command uses it.
class TTestForm : public TMainForm
{
public:
    using TMainFormGenerate::focusCheckTarget;
};

// Gives each test a new SQLite file with two tables and a new main window. The usual course is to
// connect, change the file from outside, queue the answers, trigger the action and then compare
// the messages and the model.
class DatabaseCommands : public testing::Test
{
protected:
    void SetUp() override
    {
        MessageService::clearTest();
        TestEnvironment::urls().opened.clear();
        // Points the program settings to a temporary file and fills in GitPath before the window
        // is created, so the window starts with them.
        TSettingsStore::setProgramFile(settings.filePath("17.0.ini"));
        TSettingsStore::program().writeString(kGeneral, "GitPath",
                                              buildTreePath(VARNISTO_BASE_FOLDER));
        run({"CREATE TABLE sync_keep (id INTEGER PRIMARY KEY, name VARCHAR(40))",
             "CREATE TABLE sync_gone (x INTEGER)"});
        form = std::make_unique<TTestForm>();
        // Drops the messages that creating the window may have shown.
        MessageService::clearTest();
    }
    void TearDown() override
    {
        // The window goes first, so that messages from closing it are cleared as well.
        form.reset();
        MessageService::clearTest();
    }

    QString dbFile() const { return files.filePath("sync.db"); }

    // Works on a connection of its own and closes it before returning, so the fixture holds none
    // open while the window uses the file.
    void run(const QStringList &statements)
    {
        {
            // Both db and the query must be gone before removeDatabase below, hence the inner
            // block.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "commands-fixture");
            db.setDatabaseName(dbFile());
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            for (const QString &statement : statements)
                ASSERT_TRUE(q.exec(statement)) << statement.toStdString();
        }
        QSqlDatabase::removeDatabase("commands-fixture");
    }

    void select(const QString &label)
    {
        // Adds a label the box does not offer; otherwise findText would give -1 and the selection
        // would be cleared.
        if (form->cbDbType->findText(label) < 0)
            form->cbDbType->addItem(label);
        form->cbDbType->setCurrentIndex(form->cbDbType->findText(label));
    }

    // Takes the steps a user would take on the Database tab. It ends with a fatal check, so
    // callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well. The messages are cleared last,
    // so a test sees its own only.
    void connectSqlite()
    {
        form->PageControl2->setCurrentWidget(form->TabDatabase);
        form->TabDatabaseShow();
        select("SQLite");
        form->FileOpenEdit->setEditText(dbFile());
        form->BtnConnectClick();
        ASSERT_EQ(form->ROOT()->DatabaseCount(), 1) << shown().join('\n').toStdString();
        MessageService::clearTest();
    }

    // Changes the file after the window has read it, in three ways: a new column, a new table and
    // a dropped table. Until a synchronize runs, the model still has sync_gone and knows neither
    // extra nor sync_new.
    void alter()
    {
        run({"ALTER TABLE sync_keep ADD COLUMN extra INTEGER", "CREATE TABLE sync_new (y INTEGER)",
             "DROP TABLE sync_gone"});
    }

    // Queues one button per expected box, in the order the boxes appear. It has to run before the
    // action is triggered, because the action shows its boxes during that call.
    static void answer(std::initializer_list<int> buttons)
    {
        for (int button : buttons)
            MessageService::testQueue().push({button});
    }
    static QStringList shown() { return MessageService::shownTexts(); }
    // Reads the window's model, not the file. A null result means the model has no such object,
    // and the tests use it as a yes or no; a project must be open.
    KTVTablePtr object(const QString &name) const
    {
        return form->ROOT()->Project()->Database()->TableByName(name);
    }

    QTemporaryDir settings;
    QTemporaryDir files;
    std::unique_ptr<TTestForm> form;
};

struct TSyncCase
{
    const char *name;
    bool alterFirst;
    std::vector<int> answers;
    QStringList expected; // the boxes shown, in order ("" + kReportQuestion suffixes written out)
    // Whether the report was viewed, seen by an address having been opened.
    bool reportOpened;
    // Whether the model took over the changes: sync_new there and sync_gone no longer.
    bool synchronised;
};

// The messages of Synchronize by the comparison's result: altered with Yes (report viewed or
// not) and No, and unaltered; a failed comparison (-1) has a test of its own below.
TEST_F(DatabaseCommands, synchronizeShowsTheMessagesOfEachResult)
{
    const TSyncCase cases[] = {
        {"altered_yes_view_report",
         true,
         {mrYes, mrYes},
         {kAltered, kSynchronized + kReportQuestion},
         true,
         true},
        {"altered_yes_no_report",
         true,
         {mrYes, mrNo},
         {kAltered, kSynchronized + kReportQuestion},
         false,
         true},
        {"altered_no", true, {mrNo}, {kAltered}, false, false},
        {"not_altered", false, {mrOk}, {"The database has not been altered."}, false, false},
    };
    for (const TSyncCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new window and a new file for each case, as an earlier one has changed both. The old
        // window is destroyed by this assignment, before its file is removed in the next step.
        form = std::make_unique<TTestForm>();
        QFile::remove(dbFile());
        // The file must be new, since CREATE TABLE would fail on tables that already exist.
        run({"CREATE TABLE sync_keep (id INTEGER PRIMARY KEY, name VARCHAR(40))",
             "CREATE TABLE sync_gone (x INTEGER)"});
        ASSERT_NO_FATAL_FAILURE(connectSqlite());
        TestEnvironment::urls().opened.clear();
        if (c.alterFirst)
            alter();
        for (int button : c.answers)
            MessageService::testQueue().push({button});
        // For altered_yes_no_report the first answer, Yes, starts the synchronize and the second,
        // No, declines the report: the model changes but nothing is opened.
        form->action("dxBarBtnSync")->trigger();
        const QStringList texts = shown();
        EXPECT_EQ(texts, c.expected);
        EXPECT_EQ(!TestEnvironment::urls().opened.isEmpty(), c.reportOpened);
        EXPECT_EQ(bool(object("sync_new")), c.synchronised);
        EXPECT_EQ(!object("sync_gone"), c.synchronised);
        // The command must be available again after each outcome, also after No.
        EXPECT_TRUE(form->action("dxBarBtnSync")->isEnabled());
        MessageService::clearTest();
    }
}

// Catches a comparison failure that is not offered with its report.
TEST_F(DatabaseCommands, aFailedComparisonOffersItsReport)
{
    ASSERT_NO_FATAL_FAILURE(connectSqlite());
    // The file is there for the tab's check, but it is no database.
    QFile::remove(dbFile());
    QFile garbage(dbFile());
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("not a database, but a file the tab's check accepts");
    garbage.close();
    // Yes to the question about the report, which is the only box expected.
    answer({mrYes});
    form->action("dxBarBtnSync")->trigger();
    ASSERT_EQ(shown().size(), 1);
    // The start of the message is not fixed here, so just its end is compared.
    EXPECT_TRUE(shown()[0].endsWith(kReportQuestion)) << shown()[0].toStdString();
    EXPECT_EQ(MessageService::shown()[0].kind, mtError);
    ASSERT_EQ(TestEnvironment::urls().opened.size(), 1);
    EXPECT_EQ(TestEnvironment::urls().opened[0].toLocalFile(),
              form->ROOT()->Project()->SyncReportFile());
    // A failed comparison must not be taken for an empty database, which would remove the tables
    // from the model.
    EXPECT_TRUE(object("sync_gone"));
}

// Catches a refused type change that still writes the tab's settings into the model.
TEST_F(DatabaseCommands, aChangedDatabaseTypeIsRefusedAndNothingStored)
{
    ASSERT_NO_FATAL_FAILURE(connectSqlite());
    alter();
    select("MySQL");
    // A second changed box: had the tab been stored before the refusal, DbHost below would be
    // "elsewhere" and not empty.
    form->cbDbServer->setEditText("elsewhere");
    form->action("dxBarBtnSync")->trigger();
    EXPECT_EQ(shown(), QStringList{"Changing database type of a project is not allowed. "
                                   "Synchronization cancelled."});
    EXPECT_EQ(form->ROOT()->Project()->Database()->DbHost(), QString());
    // The model holds SQLITE while the tab's label is SQLite, so the type check has to ignore
    // case, as the calls below confirm.
    EXPECT_EQ(form->ROOT()->Project()->Database()->DbType(), "SQLITE");
    EXPECT_TRUE(object("sync_gone"));
    EXPECT_TRUE(TMainForm::databaseTypeAgrees("Microsoft SQL Server", "Microsoft SQL Server"));
    // The label and the shorter provider name mean the same type, but sharing the letters SQL is
    // not enough: MySQL must not agree with SQL Server.
    EXPECT_TRUE(TMainForm::databaseTypeAgrees("Microsoft SQL Server", "SQL Server"));
    EXPECT_TRUE(TMainForm::databaseTypeAgrees("sqlite", "SQLITE"));
    EXPECT_FALSE(TMainForm::databaseTypeAgrees("MySQL", "Microsoft SQL Server"));
}

// Catches "Synchronize Table" on a field node reading the wrong object, or doing anything
// without a selection.
TEST_F(DatabaseCommands, synchronizeTableOnAFieldNodeSynchronisesItsObject)
{
    ASSERT_NO_FATAL_FAILURE(connectSqlite());
    // With no current item the command must end quietly, without a message.
    form->tvTables->setCurrentItem(nullptr);
    form->action("dxBarBtnSyncTable")->trigger();
    EXPECT_TRUE(shown().isEmpty());
    alter();
    QTreeWidgetItem *root = form->tvTables->topLevelItem(0);
    ASSERT_TRUE(root);
    QTreeWidgetItem *objectNode = nullptr;
    // Objects lie two levels below the root, under a node per group; their fields are the level
    // below that.
    for (int c = 0; c < root->childCount(); ++c)
        for (int i = 0; i < root->child(c)->childCount(); ++i)
            if (root->child(c)->child(i)->text(0) == "sync_keep")
                objectNode = root->child(c)->child(i);
    // The test needs a field node, so an object without children would prove nothing.
    ASSERT_TRUE(objectNode && objectNode->childCount() > 0);
    form->tvTables->setCurrentItem(objectNode->child(0));
    MessageService::clearTest();
    form->tvTables->setCurrentItem(objectNode->child(0));
    answer({mrOk});
    form->action("dxBarBtnSyncTable")->trigger();
    EXPECT_EQ(shown(), QStringList{"The table 'sync_keep' has been successfully synchronized "
                                   "with the database."});
    EXPECT_TRUE(object("sync_keep")->Fields()->ItemByName("extra"));
    // The table is gone from the file but stays in the model, as a full synchronize would have
    // removed it.
    EXPECT_TRUE(object("sync_gone")); // only the one object
    MessageService::clearTest();
    answer({mrOk});
    // The model now matches the file for this table, so a second run finds nothing, although
    // sync_new and sync_gone still differ.
    form->action("dxBarBtnSyncTable")->trigger();
    EXPECT_EQ(shown(), QStringList{"The table 'sync_keep' has not been altered."});
}

// Catches Auto Synchronize not reaching the project, or an open that ignores it.
TEST_F(DatabaseCommands, autoSynchronizeIsStoredAndSynchronisesOnOpen)
{
    ASSERT_NO_FATAL_FAILURE(connectSqlite());
    QAction *autoSync = form->action("dxBarBtnAutoSync");
    autoSync->trigger();
    EXPECT_TRUE(form->ROOT()->Project()->AutoSync());
    const QString project = files.filePath("sync.qrx");
    ASSERT_TRUE(form->ROOT()->SaveProject(project));
    // Altered after saving, so the saved project describes the old tables and opening it has
    // something to synchronize.
    alter();
    form = std::make_unique<TTestForm>();
    MessageService::clearTest();
    // One answer, for the question about the report; opening the project does not wait for a Yes
    // to start.
    answer({mrNo});
    form->OpenProjFile(project, true);
    EXPECT_TRUE(object("sync_new"));
    EXPECT_FALSE(object("sync_gone"));
    ASSERT_FALSE(shown().isEmpty());
    // Only the last message is compared, as opening may show others before it.
    EXPECT_TRUE(shown().last().endsWith("Do you want to view the report of synchronization?"));
    EXPECT_TRUE(form->action("dxBarBtnAutoSync")->isChecked());
    // Fetched again because the pointer from the start belongs to the window that was replaced.
    autoSync = form->action("dxBarBtnAutoSync");
    autoSync->trigger();
    EXPECT_FALSE(form->ROOT()->Project()->AutoSync());
}

struct TListCase
{
    const char *name;
    const char *label;
    const char *port;
    const char *provider; // expected
    const char *expectedPort;
};

// The database list's provider and port per label, as the model is asked.
TEST(ServerLists, databaseListQueryPerLabel)
{
    // A typed port is trimmed and wins, so " 3307 " gives 3307; an empty one gets the database's
    // usual port. Oracle has no default, and for SQLite even a typed 1 is dropped along with the
    // provider.
    const TListCase cases[] = {
        {"sql_server_default_port", "Microsoft SQL Server", "", "SQL Server", "1433"},
        {"mysql_port_given", "MySQL", " 3307 ", "MySQL", "3307"},
        {"mysql_default", "MySQL", "", "MySQL", "3306"},
        {"postgres_default", "PostgreSQL", "", "PostgreSQL", "5432"},
        {"oracle_no_default", "Oracle", "", "Oracle", ""},
        {"sqlite_nothing", "SQLite", "1", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Database::TListBoxes boxes;
        boxes.label = c.label;
        boxes.port = c.port;
        boxes.server = " host ";
        const KTVServerQuery q = Database::serverDatabaseQuery(boxes);
        EXPECT_EQ(q.provider, QString::fromUtf8(c.provider));
        EXPECT_EQ(q.port, QString::fromUtf8(c.expectedPort));
        EXPECT_EQ(q.server, "host");
        EXPECT_TRUE(q.reserved1.isEmpty() && q.reserved2.isEmpty() && q.reserved3.isEmpty());
    }
}

// The schema list's connection and SQL per label: SQL Server keeps the typed text, Oracle and
// PostgreSQL clear it, MySQL and SQLite connect nowhere.
TEST(ServerLists, schemaListPlanPerLabel)
{
    // The same boxes serve all steps and are never emptied, so values from an earlier label are
    // still there when the next is asked.
    Database::TListBoxes boxes;
    boxes.label = "Microsoft SQL Server";
    boxes.server = "srv";
    boxes.database = "shop";
    auto plan = Database::schemaListPlan(boxes);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->args.ProviderName, "SQL Server");
    EXPECT_EQ(plan->args.Database, "shop");
    EXPECT_TRUE(plan->args.Schema.isEmpty());
    EXPECT_FALSE(plan->clearText);
    // In LIKE each "_" stands for any one character, so 'db__%' needs at least four: db_owner is
    // left out, while dbo with its three stays in the list.
    EXPECT_TRUE(
        plan->sql.contains("NOT IN ('INFORMATION_SCHEMA', 'sys') AND name NOT LIKE 'db__%'"));
    boxes.label = "Oracle";
    boxes.tnsName = " XE ";
    plan = Database::schemaListPlan(boxes);
    ASSERT_TRUE(plan);
    // The server box still says srv and the database box shop; Oracle must take the trimmed TNS
    // name and leave port and database empty.
    EXPECT_EQ(plan->args.Server, "XE");
    EXPECT_TRUE(plan->args.Port.isEmpty() && plan->args.Database.isEmpty());
    EXPECT_TRUE(plan->clearText);
    EXPECT_TRUE(plan->sql.contains("'SYS','SYSTEM','DBSNMP','OUTLN'"));
    boxes.label = "PostgreSQL";
    boxes.url = " http://h/varnisto-tunnel.php ";
    plan = Database::schemaListPlan(boxes);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->tunnelUrl, "http://h/varnisto-tunnel.php");
    EXPECT_TRUE(plan->clearText);
    // Server, database and tunnel address are all still filled, so the empty plan is due to the
    // label alone.
    for (const char *label : {"MySQL", "SQLite"}) {
        boxes.label = label;
        EXPECT_FALSE(Database::schemaListPlan(boxes)) << label;
    }
}

// Catches a schema list that connects for MySQL or SQLite, lists PostgreSQL's own schemas,
// or a database list that keeps names after a failure.
TEST_F(DatabaseCommands, listsOnTheDatabaseTab)
{
    form->PageControl2->setCurrentWidget(form->TabDatabase);
    form->TabDatabaseShow();
    select("MySQL");
    form->cbDbServer->setEditText("127.0.0.1");
    // One item put there by hand: the count of 1 below shows that the list was neither emptied nor
    // filled.
    form->cbSchema->addItem("kept");
    form->cbSchemaDropDown();
    EXPECT_EQ(form->cbSchema->count(), 1);
    EXPECT_TRUE(shown().isEmpty());

    // From here on a server is needed. Without one the test ends early, and it fails only if
    // servers are required.
    const auto args = ServerEnvironment::openArgs({"PostgreSQL", "PG", "PostgreSQL"});
    if (!args) {
        if (ServerEnvironment::serversRequired())
            FAIL() << "PostgreSQL is required";
        return;
    }
    select("PostgreSQL");
    form->cbDbServer->setEditText(args->Server);
    form->edDbPort->setText(args->Port);
    form->edUID->setText(args->Username);
    form->edPWD->setText(args->Password);
    form->cbDbName->setEditText(args->Database);
    // Typed text that opening the list must clear for PostgreSQL; the empty currentText below
    // checks it.
    form->cbSchema->setEditText("typed");
    form->cbSchemaDropDown();
    EXPECT_TRUE(shown().isEmpty()) << shown().join('\n').toStdString();
    QStringList schemas;
    for (int i = 0; i < form->cbSchema->count(); ++i)
        schemas << form->cbSchema->itemText(i);
    EXPECT_TRUE(schemas.contains("public")) << schemas.join(',').toStdString();
    for (const QString &name : schemas)
        EXPECT_FALSE(name.startsWith("pg_") || name == "information_schema");
    EXPECT_TRUE(form->cbSchema->currentText().isEmpty());

    form->cbDbNameDropDown();
    EXPECT_TRUE(shown().isEmpty()) << shown().join('\n').toStdString();
    // The names are in the list before the password is made wrong, so the count of 0 at the end
    // shows that they were removed.
    EXPECT_GE(form->cbDbName->findText(args->Database), 0);
    form->edPWD->setText("wrong");
    answer({mrOk});
    form->cbDbNameDropDown();
    EXPECT_EQ(shown().size(), 1);
    EXPECT_EQ(form->cbDbName->count(), 0);
}

// Catches the upload folder stored as typed, and message 48's check not reaching the box.
TEST_F(DatabaseCommands, uploadFolderIsCleanedAndTheCheckFocusesIt)
{
    // The box writes into the current project, so one must exist before it is edited.
    form->ROOT()->NewProject("upload");
    QLineEdit *box = form->findChild<QLineEdit *>("edUploadPath");
    ASSERT_TRUE(box);
    // The failure below refers to the box by this object name, so the name has to lead to the same
    // widget as the member.
    EXPECT_EQ(box, form->edUploadPath);
    box->setText("  uploads\\files\\\\ ");
    // QLineEdit sends textEdited for typing only, not for setText, so the test sends it itself.
    emit box->textEdited(box->text());
    // The blanks go, backslashes become slashes and the doubled one at the end shrinks to a single
    // slash.
    EXPECT_EQ(form->ROOT()->Project()->UploadFolder(), "uploads/files/");
    box->setText("/srv/data");
    emit box->textEdited(box->text());
    // A leading slash is kept, and the missing one at the end is added.
    EXPECT_EQ(form->ROOT()->Project()->UploadFolder(), "/srv/data/");
    // A widget can take the focus only in a window that is shown.
    form->show();
    TCheckFailure failure;
    failure.page = TCheckPage::FileUpload;
    failure.focusControl = "edUploadPath";
    form->focusCheckTarget(failure);
    // Lets pending show and focus events arrive before the state is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), box);
}

// Catches an activation that leaves the deferred call where it was: the call comes half a
// second after the last return.
TEST_F(DatabaseCommands, aReactivationPostponesTimer4)
{
    QTimer *timer = form->timer("Timer4");
    ASSERT_TRUE(timer);
    form->ApplicationEvents1Activate();
    EXPECT_TRUE(timer->isActive());
    // Sleeps without running the event loop, so the timer cannot fire; of its half second about
    // 200 ms would be left.
    QThread::msleep(300);
    form->ApplicationEvents1Deactivate();
    EXPECT_FALSE(timer->isActive());
    form->ApplicationEvents1Activate();
    // More than 400 ms can be left only if the timer was started anew. A stopped timer reports -1
    // and would fail too.
    EXPECT_GT(timer->remainingTime(), 400);
    QThread::msleep(300);
    // This time without a deactivation in between: the activation itself must restart a timer that
    // is already running.
    form->ApplicationEvents1Activate();
    EXPECT_GT(timer->remainingTime(), 400);
}

} // namespace
