/*
 * Tests the checks on connection input, the Database tab of the main window and the dialog that
 * picks an ODBC source. The checks run as a table of inputs through Database::checkConnectionInfo,
 * with no window. The tab tests build a fresh TMainForm each, fill its controls, call its handlers
 * directly and then compare the project's database object, the status panels and the message
 * boxes. Those boxes go through MessageService, whose state is shared by the whole process: an
 * answer is queued before the action that asks, and the boxes shown are read after it. Settings
 * and database files live in temporary folders.
 */
#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "database/ConnectionChecks.h"
#include "database/OdbcSourceDialog.h"
#include "platform/MRUList.h"
#include "platform/SettingsStore.h"
#include "tests/database/ServerEnvironment.h"
#include "tests/main/MainWindowFixture.h"
#include "tests/main/TestEnvironment.h"
#include "tests/main/BuildTreePath.h"

#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

using Database::TCheckKind;

const QString kGeneral = QStringLiteral("Settings\\General");

// ---- the input checks as a pure function

struct TCheckCase
{
    // Shown through SCOPED_TRACE when a row fails, since the rows share the same assertions.
    const char *name;
    Database::TConnectionCheckInput input;
    bool passed;
    // Compared only when passed is false, like the three fields after it. In a passing row they
    // are fillers, so changing them there tests nothing.
    const char *message;
    TCheckKind kind;
    const char *control;
    bool selectText = false;
};

// A server form that passes as it stands, so a row can spoil one field and know which check
// answered. The tunnel probe is a stub that says no without touching the network, so a row with a
// URL that should pass has to replace it.
Database::TConnectionCheckInput serverForm(const QString &label)
{
    Database::TConnectionCheckInput input;
    input.label = label;
    input.server = QStringLiteral("db.local");
    input.database = QStringLiteral("shop");
    input.checkDb = true;
    input.isHttpTunnel = [](const QString &) { return false; };
    return input;
}

// Takes the input by value, changes that copy and returns it. This lets a row derive its input
// from serverForm or an empty input as one expression inside the array, with no row affecting
// another.
template<typename Change>
Database::TConnectionCheckInput with(Database::TConnectionCheckInput input, Change change)
{
    change(input);
    return input;
}

// Catches a check made out of order, a wrong message, kind or focused control.
TEST(ConnectionChecksTest, FirstFailingCheckWins)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("shop.db")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file stays empty. The passing SQLite row needs it to exist, not to hold a database.
    file.close();
    // Only a path: no file is created there. The relative row needs it for the folder it lies in,
    // which is also the folder of shop.db.
    const QString project = folder.filePath(QStringLiteral("shop.qrx"));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("data.db")));
    // Built ahead of the table because the temporary folder's path is known only at run time. The
    // row keeps the bare constData() pointer, so this array must stay alive and unchanged until
    // the loop is done.
    const QByteArray folderMessage = (folder.filePath(QStringLiteral("data.db")).prepend('"') +
                                      QStringLiteral("\" is a folder, not a database file."))
                                         .toUtf8();
    using I = Database::TConnectionCheckInput;
    const TCheckCase cases[] = {
        {"mysql passes", serverForm("MySQL"), true, "", TCheckKind::Information, ""},
        {"empty server before any URL check",
         with(serverForm("MySQL"),
              [](I &i) {
                  // Two faults at once: a server of blanks and a URL of a wrong scheme. The server
                  // message is expected, which pins the order of the checks and shows that blanks
                  // count as empty.
                  i.server = " ";
                  i.urlConnect = true;
                  i.url = "ftp://x";
              }),
         false, "Please enter host or server name or IP.", TCheckKind::Warning, "cbDbServer"},
        {"port that is no number", with(serverForm("PostgreSQL"), [](I &i) { i.port = "5433x"; }),
         false, "Port number is not a valid integer", TCheckKind::Error, "edDbPort"},
        {"blank port is the default", with(serverForm("MySQL"), [](I &i) { i.port = "  "; }), true,
         "", TCheckKind::Information, ""},
        {"URL box ticked, no URL", with(serverForm("MySQL"), [](I &i) { i.urlConnect = true; }),
         false, "Please enter URL.", TCheckKind::Warning, "edConnectUrl"},
        {"URL of another scheme",
         with(serverForm("MySQL"),
              [](I &i) {
                  i.urlConnect = true;
                  i.url = "ftp://host/x";
              }),
         false, "URL must start with \"http://\" or \"https://\".", TCheckKind::Warning,
         "edConnectUrl", true},
        {"address that is no tunnel",
         with(serverForm("MySQL"),
              [](I &i) {
                  i.urlConnect = true;
                  i.url = "HTTP://host/x";
              }),
         false, "Invalid URL.", TCheckKind::Error, "edConnectUrl"},
        {"tunnel address",
         with(serverForm("PostgreSQL"),
              [](I &i) {
                  i.urlConnect = true;
                  i.url = "https://host/tunnel.php";
                  i.isHttpTunnel = [](const QString &) { return true; };
              }),
         true, "", TCheckKind::Information, ""},
        {"address that does not answer",
         with(serverForm("MySQL"),
              [](I &i) {
                  i.urlConnect = true;
                  i.url = "http://host/x";
                  // A probe that throws must end as a failed check with the same message as a
                  // probe that answers false; the exception must not leave checkConnectionInfo.
                  // The return type is spelled out because the body returns nothing and would
                  // otherwise be deduced as void.
                  i.isHttpTunnel = [](const QString &) -> bool {
                      throw std::runtime_error("refused");
                  };
              }),
         false, "Invalid URL.", TCheckKind::Error, "edConnectUrl"},
        {"no database", with(serverForm("MySQL"), [](I &i) { i.database = " "; }), false,
         "Please select a database.", TCheckKind::Warning, "cbDbName"},
        {"no database without the database checks",
         with(serverForm("MySQL"),
              [](I &i) {
                  // Together with the row before, this shows that checkDb decides whether a
                  // missing database matters: blank with checkDb on fails, empty with checkDb off
                  // passes.
                  i.database.clear();
                  i.checkDb = false;
              }),
         true, "", TCheckKind::Information, ""},
        {"no type", with(I{}, [](I &) {}), false, "Please select a database type first.",
         TCheckKind::Information, "cbDbType"},
        {"SQLite without a file",
         with(I{},
              [](I &i) {
                  i.label = "SQLite";
                  i.databaseFile = " ";
              }),
         false, "Please select a database first.", TCheckKind::Information, "FileOpenEdit"},
        {"SQLite file that does not exist",
         with(I{},
              [&](I &i) {
                  i.label = "SQLite";
                  i.databaseFile = folder.filePath("none.db");
              }),
         false, "Database does not exist.", TCheckKind::Error, "FileOpenEdit", true},
        {"SQLite file that is a folder",
         with(I{},
              [&](I &i) {
                  i.label = "SQLite";
                  // The path exists, so a test for existence alone would let it through. A folder
                  // needs its own message, even when its name ends in .db.
                  i.databaseFile = folder.filePath("data.db");
              }),
         false, folderMessage.constData(), TCheckKind::Error, "FileOpenEdit", true},
        {"SQLite file relative to the project",
         with(I{},
              [&](I &i) {
                  i.label = "SQLite";
                  // A bare file name is looked up beside the project file: shop.db with the
                  // project <folder>/shop.qrx means <folder>/shop.db, which was created above.
                  // Resolved against the working directory of the test it would normally not be
                  // found.
                  i.databaseFile = "shop.db";
                  i.projectFile = project;
              }),
         true, "", TCheckKind::Information, ""},
        {"Oracle without TNS name", with(I{}, [](I &i) { i.label = "Oracle"; }), false,
         "Please enter TNS name.", TCheckKind::Information, "edOracleServiceName"},
        {"Oracle without schema",
         with(I{},
              [](I &i) {
                  i.label = "Oracle";
                  // With the TNS name filled in, the check gets past the previous row's message
                  // and reaches the schema.
                  i.tnsName = "XE";
                  i.checkDb = true;
              }),
         false, "Please enter schema name.", TCheckKind::Information, "cbSchema"},
        {"SQL Server without server",
         with(I{},
              [](I &i) {
                  i.label = "Microsoft SQL Server";
                  // SQL Server is marked by this flag as well as by its label. Its wording and
                  // kind differ from the MySQL row: "server name or IP" as Information, against
                  // "host or server name or IP" as Warning.
                  i.msSql = true;
              }),
         false, "Please enter server name or IP.", TCheckKind::Information, "cbDbServer"},
        {"SQL Server port that is no number",
         with(I{},
              [](I &i) {
                  i.label = "Microsoft SQL Server";
                  i.msSql = true;
                  i.server = "srv";
                  // The second character is the letter o, so the text looks like 10 but is no
                  // number.
                  i.port = "1o";
              }),
         false, "Port number is not a valid integer", TCheckKind::Error, "edDbPort"},
        {"SQL Server without database",
         with(I{},
              [](I &i) {
                  i.label = "Microsoft SQL Server";
                  i.msSql = true;
                  i.server = "srv";
                  i.checkDb = true;
              }),
         false, "Please enter database name.", TCheckKind::Information, "cbDbName"},
    };
    for (const TCheckCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Database::TConnectionCheck check = Database::checkConnectionInfo(c.input);
        EXPECT_EQ(check.passed, c.passed);
        // A check that passes has nothing to show, so its message, kind and control are left
        // uncompared.
        if (c.passed)
            continue;
        EXPECT_EQ(check.message, QString::fromUtf8(c.message));
        EXPECT_EQ(check.kind, c.kind);
        EXPECT_EQ(check.control, QString::fromLatin1(c.control));
        EXPECT_EQ(check.selectText, c.selectText);
    }
}

// ---- the tab on the main window

class DatabaseTabTest : public ::testing::Test
{
protected:
    // The order matters: the settings file is redirected and filled before the form is built, so
    // the form starts from the temporary settings and not from those of the person running the
    // tests.
    void SetUp() override
    {
        MessageService::clearTest();
        TSettingsStore::setProgramFile(settings.filePath(QStringLiteral("17.0.ini")));
        TSettingsStore::program().writeString(kGeneral, QStringLiteral("GitPath"),
                                              buildTreePath(VARNISTO_BASE_FOLDER));
        // Tests work on copies, so the shipped demo database is not written to. Both copies have
        // the same content: a test that must tell them apart has to compare the path or the name,
        // not the tables.
        QFile::copy(buildTreePath(VARNISTO_BASE_FOLDER "/demo/demo.db"), demoFile());
        QFile::copy(buildTreePath(VARNISTO_BASE_FOLDER "/demo/demo.db"), otherFile());
        form = std::make_unique<TMainForm>();
        // Drops whatever building the form may have shown, so that tests can count boxes from
        // zero.
        MessageService::clearTest();
    }
    void TearDown() override { MessageService::clearTest(); }

    QString demoFile() const { return files.filePath(QStringLiteral("demo.db")); }
    QString otherFile() const { return files.filePath(QStringLiteral("other.db")); }

    // Chooses a type by its label, first adding the row if this machine's list lacks it; the tests
    // of other types can then run without the driver. Choosing the row that is already current
    // makes Qt emit no currentIndexChanged, so a test that relies on the switch must start from
    // another type.
    void select(const QString &label)
    {
        if (form->cbDbType->findText(label) < 0)
            form->cbDbType->addItem(label); // as on a machine with that driver
        form->cbDbType->setCurrentIndex(form->cbDbType->findText(label));
    }
    // Goes through the tab as a user would, but calls the button's handler directly, so the
    // connect is over when this returns. While a database is connected the handler first asks a
    // question, so the caller must queue an answer beforehand; on a fresh form no box appears.
    void connectSqlite(const QString &file)
    {
        select(QStringLiteral("SQLite"));
        form->FileOpenEdit->setEditText(file);
        form->BtnConnectClick();
    }
    // Looks the object up anew on each call, so after a reconnect a test sees the database now in
    // the project and not one remembered from before.
    KTVDatabasePtr database() const { return form->ROOT()->Project()->Database(); }
    static QStringList shownTexts() { return MessageService::shownTexts(); }

    // Members are destroyed in reverse order, so the form, declared last, goes before the two
    // folders holding its settings and its open database files are deleted. Keep it last.
    QTemporaryDir settings;
    QTemporaryDir files;
    std::unique_ptr<TMainForm> form;
};

// Catches a connect through the tab that leaves the model, panel 1, the name or the recent list
// unset.
TEST_F(DatabaseTabTest, ConnectingToSqliteFileFillsModelAndStatusBar)
{
    connectSqlite(demoFile());
    // An assertion, not an expectation: if connecting showed an error there may be no database,
    // and the calls on database() below would have nothing to work on. The box texts are printed
    // as the reason.
    ASSERT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();
    ASSERT_EQ(form->ROOT()->DatabaseCount(), 1);
    EXPECT_GT(database()->Tables()->Count(), 0);
    // The model holds the type in capitals, while the list of the tab and GetProviderName say
    // "SQLite".
    EXPECT_EQ(database()->DbType(), QStringLiteral("SQLITE"));
    EXPECT_EQ(database()->DbPhyPath(), demoFile());
    EXPECT_EQ(database()->DbName(), QStringLiteral("demo.db"));
    EXPECT_EQ(form->DatabaseName(), QStringLiteral("demo.db"));
    EXPECT_EQ(form->StatusPanelText(1).trimmed(), QStringLiteral("demo.db"));
    EXPECT_TRUE(form->StatusPanelText(4).isEmpty());
    EXPECT_TRUE(form->BtnConnect->isEnabled());
    EXPECT_TRUE(form->IsSQLite());
    EXPECT_EQ(form->GetDbType(), dbSQLite);
    EXPECT_EQ(form->GetProviderName(QStringLiteral("none")), QStringLiteral("SQLite"));
    // Reads the list through a new TMRUList on the same settings, so the entry must have reached
    // the settings and not only an object held by the form.
    EXPECT_EQ(TMRUList(TSettingsStore::program(), QStringLiteral("DbMRUList"), 4).items(),
              QStringList{demoFile()});
}

// Catches a Cancel at either reconnect question that still replaces or clears anything.
TEST_F(DatabaseTabTest, CancelAtReconnectQuestionsChangesNothing)
{
    connectSqlite(demoFile());
    ASSERT_EQ(form->DatabaseName(), QStringLiteral("demo.db"));
    // Remembered before the cancelled attempts, to show that the tables survive them.
    const int tables = database()->Tables()->Count();
    struct
    {
        const char *name;
        QString file;
        QString question;
    } cases[] = {
        {"same database", demoFile(),
         QStringLiteral("Are you sure you want to connect to the database 'demo.db' again?")},
        {"other database", otherFile(),
         QStringLiteral("Are you sure you want to remove the current database 'demo.db' and "
                        "connect to 'other.db'?")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MessageService::clearTest();
        MessageService::testQueue().push(TQueuedAnswer(mrCancel));
        // Ticked before the connect that will be cancelled. The project's own DynamicLoad must
        // still be false afterwards, which catches a handler that copies the tab's options into
        // the project before the question is answered.
        form->chkDynamicLoad->setChecked(true);
        connectSqlite(c.file);
        ASSERT_EQ(MessageService::shown().size(), 1);
        // Only the beginning is compared, so the text may go on after the question. Its wording
        // depends on the target: the same file asks about connecting again, another file names
        // both databases.
        EXPECT_TRUE(MessageService::shown().front().text.startsWith(c.question));
        EXPECT_EQ(MessageService::shown().front().kind, mtWarning);
        EXPECT_EQ(form->DatabaseName(), QStringLiteral("demo.db"));
        EXPECT_EQ(form->StatusPanelText(1).trimmed(), QStringLiteral("demo.db"));
        // The path is what proves that the old file is still connected in the second case, because
        // both files hold the same tables.
        EXPECT_EQ(database()->DbPhyPath(), demoFile());
        EXPECT_EQ(database()->Tables()->Count(), tables);
        EXPECT_FALSE(form->ROOT()->Project()->DynamicLoad());
        form->chkDynamicLoad->setChecked(false);
    }
    // The counterpart of the cases above: the same action with OK does replace the database, so it
    // was the answer that held it back and not a connect that fails anyway.
    MessageService::clearTest();
    MessageService::testQueue().push(TQueuedAnswer(mrOk));
    connectSqlite(otherFile());
    EXPECT_EQ(form->DatabaseName(), QStringLiteral("other.db"));
    EXPECT_EQ(database()->DbPhyPath(), otherFile());
}

// Catches a failed reconnect that loses the connected database, its name or status panel 1.
TEST_F(DatabaseTabTest, FailedReconnectKeepsOldDatabase)
{
    connectSqlite(demoFile());
    const int tables = database()->Tables()->Count();
    MessageService::clearTest();
    // OK answers the reconnect question, so the handler goes on to the real attempt. That attempt
    // then has to fail without having given up the old database.
    MessageService::testQueue().push(TQueuedAnswer(mrOk));
    select(QStringLiteral("Oracle"));
    form->edOracleServiceName->setText(QStringLiteral("XE"));
    form->cbSchema->setEditText(QStringLiteral("HR"));
    form->BtnConnectClick();
    // Two boxes in order: the reconnect question at index 0 and the error of the failed attempt at
    // index 1. The database must be intact although the user agreed to replace it.
    ASSERT_EQ(MessageService::shown().size(), 2) << shownTexts().join('\n').toStdString();
    EXPECT_EQ(MessageService::shown().at(1).kind, mtError);
    EXPECT_TRUE(MessageService::shown().at(1).text.contains(QStringLiteral("no Oracle")));
    EXPECT_EQ(form->DatabaseName(), QStringLiteral("demo.db"));
    EXPECT_EQ(form->StatusPanelText(1).trimmed(), QStringLiteral("demo.db"));
    ASSERT_EQ(form->ROOT()->DatabaseCount(), 1);
    EXPECT_EQ(database()->DbType(), QStringLiteral("SQLITE"));
    EXPECT_EQ(database()->Tables()->Count(), tables);
}

// Catches a wrong password on a real server that throws away the connected database.
TEST_F(DatabaseTabTest, WrongPostgresPasswordKeepsOldDatabase)
{
    // Empty when the server's variables are not set. The test is then skipped, unless the
    // environment says that servers are required, in which case a missing server is a failure and
    // cannot pass unnoticed.
    const auto server = ServerEnvironment::openArgs({"PostgreSQL", "PG", "PostgreSQL"});
    if (!server) {
        if (ServerEnvironment::serversRequired())
            FAIL() << "VARNISTO_PG_HOST/PORT are not set";
        GTEST_SKIP() << "no PostgreSQL server";
    }
    connectSqlite(demoFile());
    const int tables = database()->Tables()->Count();
    MessageService::clearTest();
    MessageService::testQueue().push(TQueuedAnswer(mrOk));
    select(QStringLiteral("PostgreSQL"));
    form->cbDbServer->setEditText(server->Server);
    form->edDbPort->setText(server->Port);
    form->edUID->setText(server->Username);
    // All but the password is correct, so the attempt gets as far as the server and is refused at
    // login, later than the Oracle failure above.
    form->edPWD->setText(server->Password + QStringLiteral("-wrong"));
    form->cbDbName->setEditText(server->Database);
    form->BtnConnectClick();
    ASSERT_EQ(MessageService::shown().size(), 2) << shownTexts().join('\n').toStdString();
    EXPECT_EQ(MessageService::shown().at(1).kind, mtError);
    // The error text must not repeat the password that was typed.
    EXPECT_FALSE(MessageService::shown().at(1).text.contains(server->Password + "-wrong"));
    EXPECT_EQ(form->DatabaseName(), QStringLiteral("demo.db"));
    EXPECT_EQ(form->StatusPanelText(1).trimmed(), QStringLiteral("demo.db"));
    EXPECT_EQ(database()->DbType(), QStringLiteral("SQLITE"));
    EXPECT_EQ(database()->Tables()->Count(), tables);
}

// Catches the tab's checks not showing their box or not focusing the control named.
TEST_F(DatabaseTabTest, FailedCheckShowsBoxAndFocusesControl)
{
    // Keyboard focus needs a shown window, and an active one for the focus to take effect, hence
    // both calls before the check runs.
    form->show();
    QApplication::setActiveWindow(form.get());
    select(QStringLiteral("PostgreSQL"));
    form->cbDbServer->setEditText(QStringLiteral("db.local"));
    form->edDbPort->setText(QStringLiteral("5433x"));
    EXPECT_FALSE(form->CheckConnectionInfo(true));
    ASSERT_EQ(MessageService::shown().size(), 1);
    EXPECT_EQ(MessageService::shown().front().text,
              QStringLiteral("Port number is not a valid integer"));
    EXPECT_EQ(MessageService::shown().front().kind, mtError);
    EXPECT_EQ(form->focusWidget(), form->edDbPort);
}

// Catches a typed port that is no number going unremarked until Connect.
TEST_F(DatabaseTabTest, TypingBadPortShowsErrorAtOnce)
{
    select(QStringLiteral("MySQL"));
    // Digits alone show nothing. The next key makes the text "33a" and must bring up exactly one
    // box, without leaving the field or pressing Connect.
    QTest::keyClicks(form->edDbPort, QStringLiteral("33"));
    EXPECT_TRUE(MessageService::shown().isEmpty());
    QTest::keyClicks(form->edDbPort, QStringLiteral("a"));
    ASSERT_EQ(MessageService::shown().size(), 1);
    EXPECT_EQ(MessageService::shown().front().text,
              QStringLiteral("Port number is not a valid integer"));
}

// Catches rows shown for the wrong type, and the SSL mode list not refilled for PostgreSQL.
TEST_F(DatabaseTabTest, RowsFollowSelectedType)
{
    struct
    {
        const char *label;
        // What is expected to show for the type. One flag can stand for several rows of the form:
        // server covers server, port and database name, user covers user and password, and file
        // covers the file row and the path group.
        bool file, method, server, tns, user, schema, options, connStr;
    } cases[] = {
        {"MySQL", false, true, true, false, true, false, true, false},
        {"PostgreSQL", false, true, true, false, true, true, true, false},
        {"Microsoft SQL Server", false, false, true, false, true, true, false, true},
        {"Oracle", false, false, false, true, true, true, false, false},
        {"SQLite", true, false, false, false, false, false, false, false},
        {"ODBC", false, false, false, false, true, false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        select(QString::fromLatin1(c.label));
        // Asks isHidden and not isVisible because this test never shows the form: children of an
        // unshown window are all not visible, whereas isHidden still tells which rows were hidden
        // on purpose.
        EXPECT_EQ(!form->lciDbFile->isHidden(), c.file);
        EXPECT_EQ(!form->lcgDbPath->isHidden(), c.file);
        EXPECT_EQ(!form->lciConnectMethod->isHidden(), c.method);
        EXPECT_EQ(!form->lciServer->isHidden(), c.server);
        EXPECT_EQ(!form->lciPort->isHidden(), c.server);
        EXPECT_EQ(!form->lciDbName->isHidden(), c.server);
        EXPECT_EQ(!form->lciOracleServiceName->isHidden(), c.tns);
        EXPECT_EQ(!form->lciUserId->isHidden(), c.user);
        EXPECT_EQ(!form->lciPassword->isHidden(), c.user);
        EXPECT_EQ(!form->lciSchema->isHidden(), c.schema);
        EXPECT_EQ(!form->btnConnectOptions->isHidden(), c.options);
        EXPECT_EQ(!form->lciConnStr->isHidden(), c.connStr);
    }
    select(QStringLiteral("PostgreSQL"));
    EXPECT_EQ(form->cbSslMode->count(), 6);
    EXPECT_TRUE(form->GetConnectionInfo().dbSslMode.isEmpty()); // not a silent "Disable"
    form->chkURLConnect->setChecked(true);
    EXPECT_FALSE(form->lcgPHPURLConnect->isHidden());
    // The URL box is not unticked here, yet its group must go: the group depends on the type as
    // well as on the tick.
    select(QStringLiteral("Oracle"));
    EXPECT_TRUE(form->lcgPHPURLConnect->isHidden());
}

// Catches the tab filled from the wrong source or with the wrong split of a stored value.
TEST_F(DatabaseTabTest, TabShowsStoredSettings)
{
    // Provides a database object in the project. The steps below overwrite its stored values and
    // let TabDatabaseShow read them back; no connection to the named servers is attempted.
    connectSqlite(demoFile());
    ASSERT_EQ(form->ROOT()->DatabaseCount(), 1);
    const KTVDatabasePtr db = database();

    SCOPED_TRACE("MySQL from its connection string");
    db->SetDbType(QStringLiteral("MySQL"));
    // Differs from the Server in the connection string on purpose: the tab must show db.example,
    // so for MySQL the string wins over the separate field.
    db->SetDbHost(QStringLiteral("ignored.host"));
    db->SetDbConnStr(QStringLiteral("Driver={x};Server=db.example;Port=3307;Option=16419;Stmt=;"
                                    "Database=shop;Uid=ann;Pwd=secret"));
    form->TabDatabaseShow();
    EXPECT_EQ(form->cbDbType->currentText(), QStringLiteral("MySQL"));
    EXPECT_EQ(form->cbDbServer->currentText(), QStringLiteral("db.example"));
    EXPECT_EQ(form->edDbPort->text(), QStringLiteral("3307"));
    EXPECT_EQ(form->edUID->text(), QStringLiteral("ann"));
    EXPECT_EQ(form->edPWD->text(), QStringLiteral("secret"));
    EXPECT_EQ(form->cbDbName->currentText(), QStringLiteral("shop"));

    struct
    {
        const char *dataSource;
        const char *server;
        const char *port;
    } sqlServer[] = {{"srv,1500", "srv", "1500"}, {"srv", "srv", ""}};
    // SQL Server keeps the port inside Data Source, after a comma: "srv,1500" must be split into
    // srv and 1500, while "srv" leaves the port empty.
    for (const auto &c : sqlServer) {
        SCOPED_TRACE(c.dataSource);
        select(QStringLiteral("Microsoft SQL Server"));
        // A leftover value for the tab to overwrite. In the second case no port is stored, so 99
        // must become empty and not stay behind.
        form->edDbPort->setText(QStringLiteral("99"));
        db->SetDbType(QStringLiteral("Microsoft SQL Server"));
        // The string below ends in an empty "Password=", so the box can show pw only if it is
        // taken from this separate field.
        db->SetDbPWD(QStringLiteral("pw"));
        db->SetDbSchema(QStringLiteral("dbo"));
        db->SetDbConnStr(
            QStringLiteral("Provider=MSOLEDBSQL;Persist Security Info=False;Data Source=") +
            QLatin1String(c.dataSource) +
            QStringLiteral(";Initial Catalog=sales;User Id=sa;Password="));
        form->TabDatabaseShow();
        EXPECT_EQ(form->cbDbType->currentText(), QStringLiteral("Microsoft SQL Server"));
        EXPECT_EQ(form->cbDbServer->currentText(), QLatin1String(c.server));
        EXPECT_EQ(form->edDbPort->text(), QLatin1String(c.port));
        EXPECT_EQ(form->cbDbName->currentText(), QStringLiteral("sales"));
        EXPECT_EQ(form->edUID->text(), QStringLiteral("sa"));
        EXPECT_EQ(form->edPWD->text(), QStringLiteral("pw"));
        EXPECT_EQ(form->cbSchema->currentText(), QStringLiteral("dbo"));
    }

    SCOPED_TRACE("PostgreSQL with SSL mode Require");
    // Moves the tab away from PostgreSQL, so that the switch and the filling of the SSL mode list
    // come from TabDatabaseShow. The list must be filled before the stored mode "Require" can be
    // selected in it.
    select(QStringLiteral("MySQL"));
    db->SetDbType(QStringLiteral("PostgreSQL"));
    // With no connection string left from SQL Server, the tab has to use the separate fields set
    // here.
    db->SetDbConnStr(QString());
    db->SetDbHost(QStringLiteral("pg.local"));
    db->SetDbPort(QStringLiteral("5433"));
    db->SetDbSslMode(QStringLiteral("Require"));
    db->SetDbSchema(QStringLiteral("sales"));
    form->TabDatabaseShow();
    EXPECT_EQ(form->cbDbType->currentText(), QStringLiteral("PostgreSQL"));
    EXPECT_EQ(form->cbSslMode->count(), 6);
    EXPECT_EQ(form->cbSslMode->currentText(), QStringLiteral("Require"));
    EXPECT_EQ(form->cbDbServer->currentText(), QStringLiteral("pg.local"));
    EXPECT_EQ(form->edDbPort->text(), QStringLiteral("5433"));
    EXPECT_EQ(form->cbSchema->currentText(), QStringLiteral("sales"));
}

// Catches a SQL Server password written into the stored connection string in clear.
TEST_F(DatabaseTabTest, StoredConnectionStringHoldsNoPassword)
{
    connectSqlite(demoFile());
    select(QStringLiteral("Microsoft SQL Server"));
    form->cbDbServer->setEditText(QStringLiteral("srv"));
    form->edUID->setText(QStringLiteral("sa"));
    form->edPWD->setText(QStringLiteral("Secr3t"));
    form->cbDbName->setEditText(QStringLiteral("shop"));
    const TConnectionInfo info = form->GetConnectionInfo();
    // The string used for connecting does carry the password. StoreConnectionInfo must take it out
    // of the string and keep it in DbPWD alone.
    EXPECT_TRUE(info.dbConnStr.toString().contains(QStringLiteral("Password=Secr3t")));
    form->StoreConnectionInfo(info);
    EXPECT_FALSE(database()->DbConnStr().contains(QStringLiteral("Secr3t")));
    EXPECT_EQ(database()->DbPWD(), QStringLiteral("Secr3t"));
}

// Catches a port text that is no number silently becoming the default port.
TEST_F(DatabaseTabTest, ConnectionInfoKeepsPortTheUserNamed)
{
    select(QStringLiteral("MySQL"));
    // dbPort is a variant and its type carries meaning: an empty box gives the number 3306, " 3307
    // " is trimmed to the number 3307, and "33a" stays as text, so that what the user typed can
    // still be refused later.
    EXPECT_EQ(form->GetConnectionInfo().dbPort, QVariant(3306));
    form->edDbPort->setText(QStringLiteral(" 3307 "));
    EXPECT_EQ(form->GetConnectionInfo().dbPort, QVariant(3307));
    form->edDbPort->setText(QStringLiteral("33a"));
    EXPECT_EQ(form->GetConnectionInfo().dbPort.toString(), QStringLiteral("33a"));
}

// Catches RemoveDB clearing on close of the program, or keeping a stale security mode.
TEST_F(DatabaseTabTest, RemoveDatabaseClearsViewAndSecurityMode)
{
    connectSqlite(demoFile());
    // With true the database leaves the project, but the name on the form stays; with false, in
    // the loop below, the name and status panel 1 are cleared as well.
    form->RemoveDB(true);
    EXPECT_EQ(form->ROOT()->DatabaseCount(), 0);
    EXPECT_EQ(form->DatabaseName(), QStringLiteral("demo.db"));

    struct
    {
        // Without a database the table part of the mode cannot stay: "Use Table" becomes "None"
        // and "Both" keeps only its "Hard Code" half. An empty mode is normalised to "None".
        const char *before;
        const char *after;
    } modes[] = {{"Use Table", "None"},
                 {"Both", "Hard Code"},
                 {"Hard Code", "Hard Code"},
                 {"None", "None"},
                 {"", "None"}};
    for (const auto &c : modes) {
        SCOPED_TRACE(c.before);
        MessageService::testQueue().push(TQueuedAnswer(mrOk)); // the question after RemoveDB(true)
        connectSqlite(demoFile());
        MessageService::clearTest();
        // Set after the connect and just before the removal, so that RemoveDB alone decides the
        // outcome.
        form->ROOT()->Project()->SetSecurityMode(QLatin1String(c.before));
        form->RemoveDB(false);
        EXPECT_EQ(form->ROOT()->DatabaseCount(), 0);
        EXPECT_EQ(form->ROOT()->Project()->SecurityMode(), QLatin1String(c.after));
        EXPECT_TRUE(form->DatabaseName().isEmpty());
        EXPECT_TRUE(form->StatusPanelText(1).isEmpty());
    }
}

// Catches a connect with no project open that leaves the project unnamed and the caption bare.
TEST_F(DatabaseTabTest, ConnectingWithoutProjectCreatesOne)
{
    ASSERT_TRUE(form->ProjectName().isEmpty());
    connectSqlite(demoFile());
    ASSERT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();
    // Only the beginning of the generated name is fixed; the caption is compared with whatever
    // name was made.
    EXPECT_TRUE(form->ProjectName().startsWith(QLatin1String("project")));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Varnisto 2021 - ") + form->ProjectName());
    EXPECT_EQ(form->ROOT()->DatabaseCount(), 1);
    EXPECT_TRUE(form->action(QStringLiteral("FileSave"))->isEnabled());
}

// Catches a recent database file put first instead of at the end, or a full list dropping the
// new entry instead of its oldest one.
TEST_F(DatabaseTabTest, RecentDatabaseFilesAreAppended)
{
    struct
    {
        const char *name;
        QStringList before;
        QStringList after; // "demo" and "other" stand for the two files
    } cases[] = {
        {"room left", {}, {"demo", "other"}},
        {"full list", {"a.db", "b.db", "c.db", "d.db"}, {"c.db", "d.db", "demo", "other"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TMRUList list(TSettingsStore::program(), QStringLiteral("DbMRUList"), 4);
        list.clear();
        // TMRUList::add puts an entry first, so the entries are added from last to first: d, c, b,
        // a gives the list a, b, c, d, which the assertion confirms. The connect must do the
        // opposite and append at the end.
        for (auto it = c.before.crbegin(); it != c.before.crend(); ++it)
            list.add(*it);
        ASSERT_EQ(list.items(), c.before);
        if (!form->DatabaseName().isEmpty())
            MessageService::testQueue().push(TQueuedAnswer(mrOk)); // the last case's database
        connectSqlite(demoFile());
        // Connecting to other.db drops one more old entry from the full list: a, b, c, d becomes
        // b, c, d, demo after the first connect and c, d, demo, other after this one.
        MessageService::testQueue().push(TQueuedAnswer(mrOk));
        connectSqlite(otherFile());
        MessageService::testQueue().push(TQueuedAnswer(mrOk));
        connectSqlite(demoFile()); // already listed: stays where it is
        QStringList expected;
        // The files lie in a temporary folder, so their real paths are filled in here in place of
        // the two short names.
        for (const QString &entry : c.after)
            expected << (entry == "demo" ? demoFile() : entry == "other" ? otherFile() : entry);
        EXPECT_EQ(TMRUList(TSettingsStore::program(), QStringLiteral("DbMRUList"), 4).items(),
                  expected);
        // An answer left over would mean that one of the expected reconnect questions was not
        // asked.
        EXPECT_TRUE(MessageService::testQueue().empty());
        MessageService::clearTest();
    }
}

// Catches any road that replaces or removes the database leaving the old object's fields, its
// name in status panels 2 and 3, or (after Close and New) the old connection in the tab.
TEST_F(DatabaseTabTest, ReplacingOrRemovingTheDatabaseClearsItsView)
{
    // A database with one table and no customers, so any customers entry seen after connecting to
    // it can only come from the old database.
    const QString gadgets = files.filePath(QStringLiteral("gadgets.db"));
    {
        // The inner block ends the life of this handle before removeDatabase is called. Qt warns
        // that the connection is still in use if a QSqlDatabase object for it remains.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("gadgets"));
        db.setDatabaseName(gadgets);
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(QSqlQuery(db).exec(
            QStringLiteral("CREATE TABLE gadgets (id INTEGER PRIMARY KEY, label TEXT)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("gadgets"));

    struct
    {
        const char *road;
        std::function<void()> act;
        // Closing the project and starting a new one also empty the connection boxes. Connecting
        // elsewhere or removing the database keeps them, so the user can connect again.
        bool tabCleared;
    } roads[] = {
        {"connect to another database",
         [&] {
             MessageService::testQueue().push(TQueuedAnswer(mrOk));
             connectSqlite(gadgets);
         },
         false},
        {"remove the database", [&] { form->RemoveDB(false); }, false},
        {"close the project",
         [&] {
             // The action asks one question, answered with No. The check for an empty queue after
             // each road proves that it was asked.
             MessageService::testQueue().push(TQueuedAnswer(mrNo));
             form->Close1Click();
         },
         true},
        {"new project",
         [&] {
             MessageService::testQueue().push(TQueuedAnswer(mrNo));
             form->FileNew();
         },
         true},
    };
    for (const auto &c : roads) {
        SCOPED_TRACE(c.road);
        MessageService::clearTest();
        if (!form->DatabaseName().isEmpty())
            MessageService::testQueue().push(TQueuedAnswer(mrOk));
        connectSqlite(demoFile());
        // SQLite has no use for a user name; it serves as a mark that shows whether the road
        // emptied the tab.
        form->edUID->setText(QStringLiteral("ann"));
        QTreeWidgetItem *tables = form->TreeView1()->topLevelItem(0)->child(0);
        ASSERT_TRUE(tables);
        QTreeWidgetItem *customers = nullptr;
        // The table is found by name, so the test does not depend on the order of the tree.
        // Without it there would be nothing to select, hence the assertion.
        for (int i = 0; i < tables->childCount(); ++i)
            if (tables->child(i)->text(0) == QLatin1String("customers"))
                customers = tables->child(i);
        ASSERT_TRUE(customers);
        form->TreeView1()->setCurrentItem(customers);
        // Delivers posted events before the grid is read, so that work the selection left for
        // later has been done.
        QCoreApplication::sendPostedEvents();
        // The view must be filled first; otherwise the checks after the road would pass on a view
        // that was empty all along.
        ASSERT_GT(form->FieldGridModel()->rowCount(), 0);
        ASSERT_EQ(form->StatusPanelText(2), QStringLiteral("customers"));

        c.act();
        EXPECT_TRUE(MessageService::testQueue().empty());
        EXPECT_EQ(form->FieldGridModel()->rowCount(), 0);
        // Panel 2 may show something else after the road, so only the old table's name is ruled
        // out. Panel 3 must be empty.
        EXPECT_FALSE(form->StatusPanelText(2).contains(QLatin1String("customers")));
        EXPECT_TRUE(form->StatusPanelText(3).isEmpty());
        // Compares both ways: the boxes must be empty on the roads that clear the tab and still
        // filled on the others.
        EXPECT_EQ(form->FileOpenEdit->currentText().isEmpty(), c.tabCleared);
        EXPECT_EQ(form->edUID->text().isEmpty(), c.tabCleared);
        if (c.tabCleared) {
            EXPECT_EQ(form->cbDbType->currentIndex(), 0);
            EXPECT_TRUE(form->cbDbServer->currentText().isEmpty());
            EXPECT_TRUE(form->edMappath->text().isEmpty());
        }
    }
}

// Catches the boxes moving sideways when the database type shows labels of another width.
TEST_F(DatabaseTabTest, BoxesKeepTheirPlaceWhateverTheType)
{
    form->resize(1100, 700);
    form->show();
    form->pcMain->setCurrentWidget(form->tsSettings);
    form->PageControl2->setCurrentWidget(form->TabDatabase);
    QList<int> lefts;
    for (const char *label : {"MySQL", "PostgreSQL", "Microsoft SQL Server", "Oracle", "SQLite"}) {
        select(QString::fromLatin1(label));
        // Changing the type shows and hides rows. The layout has to be settled before the position
        // is read, or the old place would be measured.
        form->TabDatabase->layout()->activate();
        QCoreApplication::processEvents();
        // The position is taken relative to the tab page, so containers in between do not matter.
        lefts << form->cbDbType->mapTo(form->TabDatabase, QPoint(0, 0)).x();
    }
    // The expected list repeats the first position for each type, so a single shift of a pixel
    // fails and the output shows which type caused it.
    EXPECT_EQ(lefts, QList<int>(lefts.size(), lefts.value(0)));
}

// Catches a placeholder or a group chosen as a source, or a chosen source that does not become
// its connection string.
TEST(OdbcSourceDialogTest, ChosenSourceIsTheString)
{
    struct
    {
        const char *name;
        Database::TOdbcSources sources;
        // Group 0 holds the drivers and group 1 the data sources. Row 1 of group 0 in the first
        // case is therefore "MariaDB Unicode".
        int group, row;       // the item chosen; row -1: the group itself
        const char *expected; // empty: OK stays disabled
    } cases[] = {
        {"a driver", {{"FreeTDS", "MariaDB Unicode"}, {"shop"}}, 0, 1, "Driver={MariaDB Unicode};"},
        {"a data source", {{"FreeTDS"}, {"shop"}}, 1, 0, "DSN=shop;"},
        {"a group", {{"FreeTDS"}, {"shop"}}, 0, -1, ""},
        {"the placeholder of no sources", {{}, {}}, 1, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TOdbcSourceDialog dialog(c.sources);
        QPushButton *ok = dialog.buttons->button(QDialogButtonBox::Ok);
        // With nothing chosen yet OK must be disabled, so the dialog cannot be accepted without a
        // source.
        EXPECT_FALSE(ok->isEnabled());
        QTreeWidgetItem *group = dialog.lvSources->topLevelItem(c.group);
        ASSERT_TRUE(group);
        // A group without sources still has a child, the placeholder; choosing it must give an
        // empty string and leave OK disabled, just as choosing the group itself does.
        QTreeWidgetItem *item = c.row < 0 ? group : group->child(c.row);
        ASSERT_TRUE(item);
        dialog.lvSources->setCurrentItem(item);
        EXPECT_EQ(dialog.connectionString(), QString::fromUtf8(c.expected));
        EXPECT_EQ(ok->isEnabled(), *c.expected != '\0');
    }
}

// Catches the "..." of the connection-string box listing other sources than unixODBC's, not
// writing the chosen one into the box, or a Cancel that empties the box.
TEST_F(DatabaseTabTest, ConnectionStringButtonListsUnixOdbcSources)
{
    QTemporaryDir odbc;
    // The library named here does not exist. Listing drivers and sources only reads the ini files,
    // so nothing has to be loaded.
    TestEnvironment::writeText(odbc.filePath(QStringLiteral("odbcinst.ini")),
                               QStringLiteral("[Test Driver]\nDriver=/nonexistent/libtest.so\n"));
    TestEnvironment::writeText(odbc.filePath(QStringLiteral("odbc.ini")),
                               QStringLiteral("[testdsn]\nDriver=Test Driver\n"));
    // Kept so that the process environment can be put back at the end; the other tests in this
    // program share it.
    const QByteArray oldSys = qgetenv("ODBCSYSINI");
    const QByteArray oldUser = qgetenv("ODBCINI");
    qputenv("ODBCSYSINI", odbc.path().toUtf8());
    // Names a file that does not exist, so sources of the person running the tests stay out of the
    // list. ODBCSYSINI points to the folder with the two files written above.
    qputenv("ODBCINI", odbc.filePath(QStringLiteral("none.ini")).toUtf8());
    select(QStringLiteral("Microsoft SQL Server"));

    struct
    {
        const char *name;
        bool accept;
        const char *expected;
    } cases[] = {{"the data source chosen", true, "DSN=testdsn;"},
                 {"cancelled", false, "DSN=testdsn;"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList listed;
        bool shown = false;
        // Queued before the click because edConnStrButtonClick returns only once the dialog is
        // closed. The timer fires in the dialog's own event loop, finds the dialog among the
        // top-level windows and closes it. The captured locals are still alive at that point.
        QTimer::singleShot(0, [&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<TOdbcSourceDialog *>(widget);
                if (!dialog || !dialog->isVisible())
                    continue;
                shown = true;
                QTreeWidgetItemIterator it(dialog->lvSources);
                // Only items with a parent are sources; the top-level items are the group
                // headings.
                for (; *it; ++it)
                    if ((*it)->parent())
                        listed << (*it)->text(0);
                dialog->lvSources->setCurrentItem(dialog->lvSources->topLevelItem(1)->child(0));
                if (c.accept)
                    dialog->accept();
                else
                    dialog->reject();
            }
        });
        form->edConnStrButtonClick();
        // Without this, a dialog that was not found would show up only as an empty list further
        // down.
        EXPECT_TRUE(shown);
        EXPECT_EQ(listed, (QStringList{"Test Driver", "testdsn"}));
        EXPECT_EQ(form->edConnStr->currentText(), QString::fromUtf8(c.expected));
    }
    // qgetenv gives an empty array for a variable that was not set, so an empty old value is
    // turned back into an unset variable here.
    qputenv("ODBCSYSINI", oldSys);
    qputenv("ODBCINI", oldUser);
    if (oldSys.isEmpty())
        qunsetenv("ODBCSYSINI");
    if (oldUser.isEmpty())
        qunsetenv("ODBCINI");
}

// Catches a pasted connection string that the connection does not use as given, its password
// kept in the project in clear, or a check that still asks for the boxes it fills.
TEST_F(DatabaseTabTest, PastedConnectionStringIsUsedAsGiven)
{
    connectSqlite(demoFile());
    // Each part tests a rule of reading the string: "db.local,1500" splits into host and port, and
    // the braces protect the semicolon, so {s3;cret} means the password s3;cret and does not end
    // at "s3".
    const QString given =
        QStringLiteral("Driver={FreeTDS};Server=db.local,1500;Database=shop;UID=sa;PWD={s3;cret}");
    select(QStringLiteral("Microsoft SQL Server"));
    // The server box is emptied so that the check can pass only by finding the server in the
    // pasted string.
    form->cbDbServer->setEditText(QString());
    form->edConnStr->setEditText(given);
    MessageService::clearTest();
    EXPECT_TRUE(form->CheckConnectionInfo(true)) << shownTexts().join('\n').toStdString();
    const TConnectionInfo info = form->GetConnectionInfo();
    EXPECT_EQ(info.dbConnStr.toString(), given);
    EXPECT_EQ(info.dbHost.toString(), QStringLiteral("db.local"));
    EXPECT_EQ(info.dbPort.toString(), QStringLiteral("1500"));
    EXPECT_EQ(info.dbName.toString(), QStringLiteral("shop"));
    EXPECT_EQ(info.dbUID.toString(), QStringLiteral("sa"));
    EXPECT_EQ(info.dbPWD.toString(), QStringLiteral("s3;cret"));

    form->StoreConnectionInfo(info);
    EXPECT_FALSE(database()->DbConnStr().contains(QStringLiteral("s3")));
    // The password is cut out as a whole, braces and semicolon included, while its key and the
    // rest of the text stay exactly as given.
    EXPECT_EQ(database()->DbConnStr(),
              QStringLiteral("Driver={FreeTDS};Server=db.local,1500;Database=shop;UID=sa;PWD="));
    EXPECT_EQ(database()->DbPWD(), QStringLiteral("s3;cret"));
    // Emptied so that the text seen next must come from the stored string. That string has no
    // password any more, so GetConnectionInfo has to supply it from the stored DbPWD.
    form->edConnStr->setEditText(QString());
    form->TabDatabaseShow();
    EXPECT_EQ(form->edConnStr->currentText(), database()->DbConnStr());
    EXPECT_EQ(form->GetConnectionInfo().dbPWD.toString(), QStringLiteral("s3;cret"));

    SCOPED_TRACE("ODBC without a string");
    select(QStringLiteral("ODBC"));
    // Blanks count as no string. For ODBC the string is the only thing that names the target, so
    // the check asks for it and not for a server.
    form->edConnStr->setEditText(QStringLiteral("  "));
    MessageService::clearTest();
    EXPECT_FALSE(form->CheckConnectionInfo(true));
    EXPECT_EQ(shownTexts(), QStringList{QStringLiteral("Please enter a connection string.")});
}

// Catches a type list without the "ODBC" row on a machine with the ODBC driver, so that the
// connection-string box served SQL Server alone; the row shows the box, a stored ODBC database
// selects it.
TEST_F(DatabaseTabTest, OdbcIsARowOfTheTypeListWithTheConnectionStringBox)
{
    // The row is expected only where Qt has its ODBC driver, so the test insists on that first.
    ASSERT_TRUE(QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")));
    QStringList labels;
    for (int i = 0; i < form->cbDbType->count(); ++i)
        labels << form->cbDbType->itemText(i);
    ASSERT_EQ(labels.last(), QStringLiteral("ODBC")) << labels.join(',').toStdString();
    EXPECT_EQ(labels.indexOf(QStringLiteral("SQLite")), labels.size() - 2);
    // Uses the index and not select(), which would add a missing row and so hide the very mistake
    // looked for.
    form->cbDbType->setCurrentIndex(labels.size() - 1);
    EXPECT_FALSE(form->lciConnStr->isHidden());
    EXPECT_TRUE(form->lciServer->isHidden());
    form->edConnStr->setEditText(QStringLiteral("DSN=shop"));
    EXPECT_EQ(form->GetConnectionInfo().dbType.toString(), QStringLiteral("ODBC"));

    form->cbDbType->setCurrentIndex(0);
    connectSqlite(demoFile());
    // Changes only the type of the connected object, as if a project with an ODBC database had
    // been stored, and leaves it to the tab to find the matching row.
    database()->SetDbType(QStringLiteral("ODBC"));
    form->TabDatabaseShow();
    EXPECT_EQ(form->cbDbType->currentText(), QStringLiteral("ODBC"));
}

// The Database tab after connecting to the demo database shows its page; with
// VARNISTO_SCREENS_DIR set it is also saved as a picture to look at.
TEST_F(DatabaseTabTest, ScreenAfterConnectingToDemo)
{
    const bool pictures = !TestEnvironment::screensFolder().isEmpty();
    connectSqlite(demoFile());
    form->pcMain->setCurrentWidget(form->tsSettings);
    form->PageControl2->setCurrentWidget(form->TabDatabase);
    form->resize(1100, 700);
    form->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->TabDatabase->isVisible());
    EXPECT_GT(form->TreeView1()->topLevelItemCount(), 0);
    if (pictures)
        TestEnvironment::saveScreen(*form, QStringLiteral("database-tab-demo.png"));
    select(QStringLiteral("PostgreSQL"));
    // Opening the connection options must leave the tab page on view, whether or not pictures are
    // saved.
    form->btnConnectOptionsClick();
    EXPECT_TRUE(form->TabDatabase->isVisible());
    if (pictures)
        TestEnvironment::saveScreen(*form, QStringLiteral("database-tab-postgresql-options.png"));
}

} // namespace
