#include "app/MainForm.h"

#include "app/MessageService.h"
#include "database/ConnectionChecks.h"
#include "platform/MRUList.h"
#include "platform/SettingsStore.h"
#include "tests/database/ServerEnvironment.h"
#include "tests/main/TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Database::TCheckKind;

const QString kGeneral = QStringLiteral("Settings\\General");

// ---- the input checks as a pure function

struct TCheckCase
{
    const char *name;
    Database::TConnectionCheckInput input;
    bool passed;
    const char *message;
    TCheckKind kind;
    const char *control;
    bool selectText = false;
};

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

template <typename Change>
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
    file.close();
    const QString project = folder.filePath(QStringLiteral("shop.qrx"));
    using I = Database::TConnectionCheckInput;
    const TCheckCase cases[] = {
        {"mysql passes", serverForm("MySQL"), true, "", TCheckKind::Information, ""},
        {"empty server before any URL check",
         with(serverForm("MySQL"), [](I &i) { i.server = " "; i.urlConnect = true; i.url = "ftp://x"; }),
         false, "Please enter host or server name or IP.", TCheckKind::Warning, "cbDbServer"},
        {"port that is no number",
         with(serverForm("PostgreSQL"), [](I &i) { i.port = "5433x"; }), false,
         "Port number is not a valid integer", TCheckKind::Error, "edDbPort"},
        {"blank port is the default", with(serverForm("MySQL"), [](I &i) { i.port = "  "; }),
         true, "", TCheckKind::Information, ""},
        {"URL box ticked, no URL", with(serverForm("MySQL"), [](I &i) { i.urlConnect = true; }),
         false, "Please enter URL.", TCheckKind::Warning, "edConnectUrl"},
        {"URL of another scheme",
         with(serverForm("MySQL"), [](I &i) { i.urlConnect = true; i.url = "ftp://host/x"; }),
         false, "URL must start with \"http://\" or \"https://\".", TCheckKind::Warning,
         "edConnectUrl", true},
        {"address that is no tunnel",
         with(serverForm("MySQL"), [](I &i) { i.urlConnect = true; i.url = "HTTP://host/x"; }),
         false, "Invalid URL.", TCheckKind::Error, "edConnectUrl"},
        {"tunnel address",
         with(serverForm("PostgreSQL"), [](I &i) {
             i.urlConnect = true;
             i.url = "https://host/tunnel.php";
             i.isHttpTunnel = [](const QString &) { return true; };
         }),
         false, "connecting through an HTTP tunnel is not available yet", TCheckKind::Error,
         "edConnectUrl"},
        {"address that does not answer",
         with(serverForm("MySQL"), [](I &i) {
             i.urlConnect = true;
             i.url = "http://host/x";
             i.isHttpTunnel = [](const QString &) -> bool { throw std::runtime_error("refused"); };
         }),
         false, "Invalid URL.", TCheckKind::Error, "edConnectUrl"},
        {"no database", with(serverForm("MySQL"), [](I &i) { i.database = " "; }), false,
         "Please select a database.", TCheckKind::Warning, "cbDbName"},
        {"no database without the database checks",
         with(serverForm("MySQL"), [](I &i) { i.database.clear(); i.checkDb = false; }), true, "",
         TCheckKind::Information, ""},
        {"no type", with(I{}, [](I &) {}), false, "Please select a database type first.",
         TCheckKind::Information, "cbDbType"},
        {"SQLite without a file", with(I{}, [](I &i) { i.label = "SQLite"; i.databaseFile = " "; }),
         false, "Please select a database first.", TCheckKind::Information, "FileOpenEdit"},
        {"SQLite file that does not exist",
         with(I{}, [&](I &i) { i.label = "SQLite"; i.databaseFile = folder.filePath("none.db"); }),
         false, "Database does not exist.", TCheckKind::Error, "FileOpenEdit", true},
        {"SQLite file relative to the project",
         with(I{}, [&](I &i) { i.label = "SQLite"; i.databaseFile = "shop.db"; i.projectFile = project; }),
         true, "", TCheckKind::Information, ""},
        {"Oracle without TNS name", with(I{}, [](I &i) { i.label = "Oracle"; }), false,
         "Please enter TNS name.", TCheckKind::Information, "edOracleServiceName"},
        {"Oracle without schema",
         with(I{}, [](I &i) { i.label = "Oracle"; i.tnsName = "XE"; i.checkDb = true; }), false,
         "Please enter schema name.", TCheckKind::Information, "cbSchema"},
        {"SQL Server without server",
         with(I{}, [](I &i) { i.label = "Microsoft SQL Server"; i.msSql = true; }), false,
         "Please enter server name or IP.", TCheckKind::Information, "cbDbServer"},
        {"SQL Server port that is no number",
         with(I{}, [](I &i) { i.label = "Microsoft SQL Server"; i.msSql = true; i.server = "srv"; i.port = "1o"; }),
         false, "Port number is not a valid integer", TCheckKind::Error, "edDbPort"},
        {"SQL Server without database",
         with(I{}, [](I &i) { i.label = "Microsoft SQL Server"; i.msSql = true; i.server = "srv"; i.checkDb = true; }),
         false, "Please enter database name.", TCheckKind::Information, "cbDbName"},
    };
    for (const TCheckCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Database::TConnectionCheck check = Database::checkConnectionInfo(c.input);
        EXPECT_EQ(check.passed, c.passed);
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
    void SetUp() override
    {
        MessageService::clearTest();
        TSettingsStore::setProgramFile(settings.filePath(QStringLiteral("17.0.ini")));
        TSettingsStore::program().writeString(kGeneral, QStringLiteral("GitPath"),
                                              QStringLiteral(VARNISTO_BASE_FOLDER));
        QFile::copy(QStringLiteral(VARNISTO_BASE_FOLDER "/demo/demo.db"), demoFile());
        QFile::copy(QStringLiteral(VARNISTO_BASE_FOLDER "/demo/demo.db"), otherFile());
        form = std::make_unique<TMainForm>();
        MessageService::clearTest();
    }
    void TearDown() override { MessageService::clearTest(); }

    QString demoFile() const { return files.filePath(QStringLiteral("demo.db")); }
    QString otherFile() const { return files.filePath(QStringLiteral("other.db")); }

    void select(const QString &label)
    {
        if (form->cbDbType->findText(label) < 0)
            form->cbDbType->addItem(label); // as on a machine with that driver
        form->cbDbType->setCurrentIndex(form->cbDbType->findText(label));
    }
    void connectSqlite(const QString &file)
    {
        select(QStringLiteral("SQLite"));
        form->FileOpenEdit->setEditText(file);
        form->BtnConnectClick();
    }
    KTVDatabasePtr database() const { return form->ROOT()->Project()->Database(); }
    static QStringList shownTexts() { return MessageService::shownTexts(); }

    QTemporaryDir settings;
    QTemporaryDir files;
    std::unique_ptr<TMainForm> form;
};

// Catches a connect through the tab that leaves the model, panel 1, the name or the recent list unset.
TEST_F(DatabaseTabTest, ConnectingToSqliteFileFillsModelAndStatusBar)
{
    connectSqlite(demoFile());
    ASSERT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();
    ASSERT_EQ(form->ROOT()->DatabaseCount(), 1);
    EXPECT_GT(database()->Tables()->Count(), 0);
    EXPECT_EQ(database()->DbType(), QStringLiteral("SQLITE"));
    EXPECT_EQ(database()->DbPhyPath(), demoFile());
    EXPECT_EQ(database()->DbName(), QStringLiteral("DEMO.DB"));
    EXPECT_EQ(form->DatabaseName(), QStringLiteral("DEMO.DB"));
    EXPECT_EQ(form->StatusPanelText(1).trimmed(), QStringLiteral("DEMO.DB"));
    EXPECT_TRUE(form->StatusPanelText(4).isEmpty());
    EXPECT_TRUE(form->BtnConnect->isEnabled());
    EXPECT_TRUE(form->IsSQLite());
    EXPECT_EQ(form->GetDbType(), dbSQLite);
    EXPECT_EQ(form->GetProviderName(QStringLiteral("none")), QStringLiteral("SQLite"));
    EXPECT_EQ(TMRUList(TSettingsStore::program(), QStringLiteral("DbMRUList"), 4).items(),
              QStringList{demoFile()});
}

// Catches a Cancel at either reconnect question that still replaces or clears anything.
TEST_F(DatabaseTabTest, CancelAtReconnectQuestionsChangesNothing)
{
    connectSqlite(demoFile());
    ASSERT_EQ(form->DatabaseName(), QStringLiteral("DEMO.DB"));
    const int tables = database()->Tables()->Count();
    struct
    {
        const char *name;
        QString file;
        QString question;
    } cases[] = {
        {"same database", demoFile(),
         QStringLiteral("Are you sure you want to connect to the database 'DEMO.DB' again?")},
        {"other database", otherFile(),
         QStringLiteral("Are you sure you want to remove the current database 'DEMO.DB' and "
                        "connect to 'OTHER.DB'?")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MessageService::clearTest();
        MessageService::testQueue().push(TQueuedAnswer(mrCancel));
        form->chkDynamicLoad->setChecked(true);
        connectSqlite(c.file);
        ASSERT_EQ(MessageService::shown().size(), 1);
        EXPECT_TRUE(MessageService::shown().front().text.startsWith(c.question));
        EXPECT_EQ(MessageService::shown().front().kind, mtWarning);
        EXPECT_EQ(form->DatabaseName(), QStringLiteral("DEMO.DB"));
        EXPECT_EQ(form->StatusPanelText(1).trimmed(), QStringLiteral("DEMO.DB"));
        EXPECT_EQ(database()->DbPhyPath(), demoFile());
        EXPECT_EQ(database()->Tables()->Count(), tables);
        EXPECT_FALSE(form->ROOT()->Project()->DynamicLoad());
        form->chkDynamicLoad->setChecked(false);
    }
    MessageService::clearTest();
    MessageService::testQueue().push(TQueuedAnswer(mrOk));
    connectSqlite(otherFile());
    EXPECT_EQ(form->DatabaseName(), QStringLiteral("OTHER.DB"));
    EXPECT_EQ(database()->DbPhyPath(), otherFile());
}

// Catches a failed reconnect that loses the connected database, its name or status panel 1.
TEST_F(DatabaseTabTest, FailedReconnectKeepsOldDatabase)
{
    connectSqlite(demoFile());
    const int tables = database()->Tables()->Count();
    MessageService::clearTest();
    MessageService::testQueue().push(TQueuedAnswer(mrOk));
    select(QStringLiteral("Oracle"));
    form->edOracleServiceName->setText(QStringLiteral("XE"));
    form->cbSchema->setEditText(QStringLiteral("HR"));
    form->BtnConnectClick();
    ASSERT_EQ(MessageService::shown().size(), 2) << shownTexts().join('\n').toStdString();
    EXPECT_EQ(MessageService::shown().at(1).kind, mtError);
    EXPECT_TRUE(MessageService::shown().at(1).text.contains(QStringLiteral("no Oracle")));
    EXPECT_EQ(form->DatabaseName(), QStringLiteral("DEMO.DB"));
    EXPECT_EQ(form->StatusPanelText(1).trimmed(), QStringLiteral("DEMO.DB"));
    ASSERT_EQ(form->ROOT()->DatabaseCount(), 1);
    EXPECT_EQ(database()->DbType(), QStringLiteral("SQLITE"));
    EXPECT_EQ(database()->Tables()->Count(), tables);
}

// Catches a wrong password on a real server that throws away the connected database.
TEST_F(DatabaseTabTest, WrongPostgresPasswordKeepsOldDatabase)
{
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
    form->edPWD->setText(server->Password + QStringLiteral("-wrong"));
    form->cbDbName->setEditText(server->Database);
    form->BtnConnectClick();
    ASSERT_EQ(MessageService::shown().size(), 2) << shownTexts().join('\n').toStdString();
    EXPECT_EQ(MessageService::shown().at(1).kind, mtError);
    EXPECT_FALSE(MessageService::shown().at(1).text.contains(server->Password + "-wrong"));
    EXPECT_EQ(form->DatabaseName(), QStringLiteral("DEMO.DB"));
    EXPECT_EQ(form->StatusPanelText(1).trimmed(), QStringLiteral("DEMO.DB"));
    EXPECT_EQ(database()->DbType(), QStringLiteral("SQLITE"));
    EXPECT_EQ(database()->Tables()->Count(), tables);
}

// Catches the tab's checks not showing their box or not focusing the control named.
TEST_F(DatabaseTabTest, FailedCheckShowsBoxAndFocusesControl)
{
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
        bool file, method, server, tns, user, schema, options;
    } cases[] = {
        {"MySQL", false, true, true, false, true, false, true},
        {"PostgreSQL", false, true, true, false, true, true, true},
        {"Microsoft SQL Server", false, false, true, false, true, true, false},
        {"Oracle", false, false, false, true, true, true, false},
        {"SQLite", true, false, false, false, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        select(QString::fromLatin1(c.label));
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
    }
    select(QStringLiteral("PostgreSQL"));
    EXPECT_EQ(form->cbSslMode->count(), 6);
    EXPECT_TRUE(form->GetConnectionInfo().dbSslMode.isEmpty()); // not a silent "Disable"
    form->chkURLConnect->setChecked(true);
    EXPECT_FALSE(form->lcgPHPURLConnect->isHidden());
    select(QStringLiteral("Oracle"));
    EXPECT_TRUE(form->lcgPHPURLConnect->isHidden());
}

// Catches the tab filled from the wrong source or with the wrong split of a stored value.
TEST_F(DatabaseTabTest, TabShowsStoredSettings)
{
    connectSqlite(demoFile());
    ASSERT_EQ(form->ROOT()->DatabaseCount(), 1);
    const KTVDatabasePtr db = database();

    SCOPED_TRACE("MySQL from its connection string");
    db->SetDbType(QStringLiteral("MySQL"));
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
    for (const auto &c : sqlServer) {
        SCOPED_TRACE(c.dataSource);
        select(QStringLiteral("Microsoft SQL Server"));
        form->edDbPort->setText(QStringLiteral("99"));
        db->SetDbType(QStringLiteral("Microsoft SQL Server"));
        db->SetDbPWD(QStringLiteral("pw"));
        db->SetDbSchema(QStringLiteral("dbo"));
        db->SetDbConnStr(QStringLiteral("Provider=MSOLEDBSQL;Persist Security Info=False;Data Source=")
                         + QLatin1String(c.dataSource)
                         + QStringLiteral(";Initial Catalog=sales;User Id=sa;Password="));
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
    select(QStringLiteral("MySQL"));
    db->SetDbType(QStringLiteral("PostgreSQL"));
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
    EXPECT_TRUE(info.dbConnStr.toString().contains(QStringLiteral("Password=Secr3t")));
    form->StoreConnectionInfo(info);
    EXPECT_FALSE(database()->DbConnStr().contains(QStringLiteral("Secr3t")));
    EXPECT_EQ(database()->DbPWD(), QStringLiteral("Secr3t"));
}

// Catches a port text that is no number silently becoming the default port.
TEST_F(DatabaseTabTest, ConnectionInfoKeepsPortTheUserNamed)
{
    select(QStringLiteral("MySQL"));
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
    form->RemoveDB(true);
    EXPECT_EQ(form->ROOT()->DatabaseCount(), 0);
    EXPECT_EQ(form->DatabaseName(), QStringLiteral("DEMO.DB"));

    struct
    {
        const char *before;
        const char *after;
    } modes[] = {{"Use Table", "None"}, {"Both", "Hard Code"}, {"Hard Code", "Hard Code"},
                 {"None", "None"}, {"", "None"}};
    for (const auto &c : modes) {
        SCOPED_TRACE(c.before);
        MessageService::testQueue().push(TQueuedAnswer(mrOk)); // the question after RemoveDB(true)
        connectSqlite(demoFile());
        MessageService::clearTest();
        form->ROOT()->Project()->SetSecurityMode(QLatin1String(c.before));
        form->RemoveDB(false);
        EXPECT_EQ(form->ROOT()->DatabaseCount(), 0);
        EXPECT_EQ(form->ROOT()->Project()->SecurityMode(), QLatin1String(c.after));
        EXPECT_TRUE(form->DatabaseName().isEmpty());
        EXPECT_TRUE(form->StatusPanelText(1).isEmpty());
    }
}

// Not a check: the Database tab after connecting to the demo database, looked at by eye.
TEST_F(DatabaseTabTest, ScreenAfterConnectingToDemo)
{
    if (TestEnvironment::screensFolder().isEmpty())
        GTEST_SKIP() << "VARNISTO_SCREENS_DIR is not set";
    connectSqlite(demoFile());
    form->pcMain->setCurrentWidget(form->tsSettings);
    form->PageControl2->setCurrentWidget(form->TabDatabase);
    form->resize(1100, 700);
    TestEnvironment::saveScreen(*form, QStringLiteral("database-tab-demo.png"));
    select(QStringLiteral("PostgreSQL"));
    form->btnConnectOptionsClick();
    TestEnvironment::saveScreen(*form, QStringLiteral("database-tab-postgresql-options.png"));
}

} // namespace
