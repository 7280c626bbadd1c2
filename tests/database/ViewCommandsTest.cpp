// DoView on real databases through the main window: create, read, alter and drop views on
// SQLite and, directly, on the test command's PostgreSQL and MariaDB servers.
#include "app/MainForm.h"
#include "ui/MessageService.h"
#include "database/QtConnection.h"
#include "tests/database/ScriptServer.h"
#include "tests/database/ServerEnvironment.h"
#include "tests/main/MainWindowFixture.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

using ServerEnvironment::TServer;

// How the program reaches the database: directly, through our tunnel, or through the
// connection script.
enum class TRoute { Direct, Tunnel, Script };

// One parameter of the suite: the same tests run for each pair of server and route.
struct TTarget
{
    // Becomes the last part of the test's name, so it must be unique and hold only letters and
    // digits.
    const char *label;
    TServer server;
    TRoute route;
};

// The name field is what isSqlite() and isPostgres() compare; a server that matches neither is
// handled as MySQL.
const TServer kSqliteServer{"SQLite", "", "SQLite"};
const TServer kPg{"PostgreSQL", "PG", "PostgreSQL"};
const TServer kMaria{"MariaDB", "MARIADB", "MySQL"};

// The tables and views of this test's own; another test never uses these names.
const char *const kHostile = "viewcmd_v'; DROP TABLE viewcmd_t; --";

// Runs DoView through the form while m_admin, a connection of its own, prepares the database and
// reads the results. What a test sees in rows() therefore does not depend on the route being
// tested.
class ViewCommands : public TMainWindowTest, public ::testing::WithParamInterface<TTarget>
{
protected:
    // Prepares the tables through m_admin first, then connects the project. The tunnel route is
    // chosen before Connect, the script route only after it.
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        KTVConnectValues values;
        values.dbConnectMethod = QStringLiteral("DIRECT");
        if (isSqlite()) {
            Database::TOpenArgs args;
            // A fatal failure inside a helper only leaves that helper; the macro makes SetUp stop
            // as well.
            ASSERT_NO_FATAL_FAILURE(ServerEnvironment::openSqliteFixture(
                m_admin, args, files.filePath(QStringLiteral("views.db"))));
            values.dbType = QStringLiteral("SQLITE");
            // Read after the fixture is opened, so that the project and m_admin work on the same
            // file.
            values.dbPhyPath = args.Database;
        } else {
            const auto server = ServerEnvironment::argsOrSkip(GetParam().server);
            // Leaves m_admin unopened, which is why TearDown asks isOpen() before it drops
            // anything.
            if (!server)
                return;
            ASSERT_NO_FATAL_FAILURE(ServerEnvironment::openLockedFixture(m_admin, *server, {}));
            values.dbType = isPostgres() ? QStringLiteral("PostgreSQL") : QStringLiteral("MySQL");
            values.dbHost = server->Server;
            values.dbPort = server->Port;
            values.dbUID = server->Username;
            values.dbPWD = server->Password;
            values.dbName = server->Database;
            // Only PostgreSQL gets a schema here; for MariaDB the database name alone says where
            // the views are.
            values.dbSchema = isPostgres() ? QStringLiteral("public") : QString();
        }
        // Clears what an earlier run left on a server. The views go before the table, because
        // PostgreSQL refuses to drop a table that a view still uses.
        for (const QString &name : {QStringLiteral("viewcmd_v"), QString::fromUtf8(kHostile)})
            exec(QStringLiteral("DROP VIEW IF EXISTS ") + quoted(name));
        exec(QStringLiteral("DROP TABLE IF EXISTS viewcmd_t"));
        exec(QStringLiteral("CREATE TABLE viewcmd_t (id int PRIMARY KEY, name varchar(20))"));
        // The expected rows in the tests rest on these three: "id > 1" leaves 2 and 3, and an
        // untouched table counts 3.
        exec(QStringLiteral("INSERT INTO viewcmd_t VALUES (1, 'one'), (2, 'two'), (3, 'three')"));
        form->ROOT()->NewProject(QStringLiteral("views"));
        form->SetPROJECT(form->ROOT()->Project());
        form->PROJECT()->SetDynamicLoad(true);
        // Only the method and the URL change; the host, user and database values filled in above
        // stay, and Connect receives them together with the URL.
        if (GetParam().route == TRoute::Tunnel) {
            ASSERT_TRUE(m_scripts.started());
            values.dbConnectMethod = QStringLiteral("URL");
            values.URL = m_scripts.url(QStringLiteral("varnisto-tunnel.php"));
        }
        form->ROOT()->Connect(values);
        ASSERT_EQ(form->PROJECT()->LastError(), QString());
        // The project has connected directly by now, and useScript then switches the open project
        // over.
        if (GetParam().route == TRoute::Script) {
            ASSERT_NO_FATAL_FAILURE(useScript(values));
        }
        // The tests count the messages shown, so those from connecting must not be among them.
        MessageService::clearTest();
    }
    // The project reaches its database through the connection script from now on, with the
    // Database tab's values as the Database tab leaves them.
    void useScript(const KTVConnectValues &values)
    {
        ASSERT_TRUE(m_scripts.started());
        const QString url = m_scripts.url(QStringLiteral("varnisto.php"));
        // The route is set in two places, on the project's database object and in the form's
        // fields, and both must name the same URL.
        const KTVDatabasePtr database = form->PROJECT()->Database();
        database->SetDbConnectMethod(QStringLiteral("URL"));
        database->SetURL(url);
        const QString label = isPostgres() ? QStringLiteral("PostgreSQL") : QStringLiteral("MySQL");
        // findText gives -1 for a label that is not in the list. Without adding it first,
        // setCurrentIndex(-1) would leave the box with no type selected.
        if (form->cbDbType->findText(label) < 0)
            form->cbDbType->addItem(label);
        form->cbDbType->setCurrentIndex(form->cbDbType->findText(label));
        form->edConnectUrl->setEditText(url);
        form->cbDbServer->setEditText(values.dbHost);
        form->edDbPort->setText(values.dbPort);
        form->edUID->setText(values.dbUID);
        form->edPWD->setText(values.dbPWD);
        form->cbDbName->setEditText(values.dbName);
        form->cbSchema->setEditText(values.dbSchema);
        // Confirms that the form itself now takes the connection for a URL one; otherwise the
        // script cases could run over another route unnoticed.
        ASSERT_TRUE(form->IsUrlConnect());
    }
    // Drops only the views. The table viewcmd_t stays on a server until the next SetUp drops it.
    void TearDown() override
    {
        // The statements run without a check of their result, so a view that a test has already
        // dropped, or a failed drop, does not fail the test here.
        if (m_admin.database().isOpen()) {
            for (const QString &name : {QStringLiteral("viewcmd_v"), QString::fromUtf8(kHostile)})
                QSqlQuery(m_admin.database())
                    .exec(QStringLiteral("DROP VIEW IF EXISTS ") + quoted(name));
        }
        TMainWindowTest::TearDown();
    }

    // QLatin1String makes this a comparison of text; == on two const char pointers would compare
    // addresses.
    bool isSqlite() const { return QLatin1String(GetParam().server.name) == "SQLite"; }
    bool isPostgres() const { return QLatin1String(GetParam().server.name) == "PostgreSQL"; }
    // Wraps a name in the dialect's identifier quotes and doubles any such quote inside it: on
    // MariaDB a`b becomes `a``b`. The replacement works on a copy, so the caller's name stays as
    // it is.
    QString quoted(const QString &name) const
    {
        const QString q = isPostgres() || isSqlite() ? QStringLiteral("\"") : QStringLiteral("`");
        return q + QString(name).replace(q, q + q) + q;
    }
    // A failing statement is a fatal failure, but only this function returns at once. When it
    // happens in SetUp, gtest does not run the test body.
    void exec(const QString &statement)
    {
        QSqlQuery query(m_admin.database());
        ASSERT_TRUE(query.exec(statement)) << query.lastError().text().toStdString();
    }
    // The rows of a view or table as "id:name" lines in id order; empty when it cannot be read.
    QStringList rows(const QString &name, const QString &columns = QStringLiteral("id, name"))
    {
        QSqlQuery query(m_admin.database());
        // The name is quoted but the column list goes in as it stands, so columns must be SQL
        // written by the test itself.
        if (!query.exec(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") +
                        quoted(name) + QStringLiteral(" ORDER BY id")))
            return {};
        QStringList found;
        while (query.next()) {
            QStringList values;
            // Values are turned to text and joined, so the row (2, 'two') becomes "2:two" whatever
            // types the driver returns.
            for (int i = 0; i < query.record().count(); ++i)
                values << query.value(i).toString();
            found << values.join(QLatin1Char(':'));
        }
        return found;
    }
    // The name goes through by reference, so a test can check what the action leaves in it. The
    // SQL is a copy, and anything DoView writes there is dropped; use show() to read a definition.
    bool doView(const char *action, QString &name, QString sql = {})
    {
        return form->DoView(QString::fromUtf8(action), name, sql);
    }
    // SHOW hands the definition back through its sql argument. The name is copied first, so the
    // caller's stays unchanged, and the messages shown are printed if the action fails.
    QString show(const QString &name)
    {
        QString viewName = name;
        QString sql;
        EXPECT_TRUE(form->DoView(QStringLiteral("SHOW"), viewName, sql))
            << MessageService::shownTexts().join('\n').toStdString();
        return sql;
    }

    // Declared before m_admin and so destroyed after it: the connection object is gone before the
    // folder with the SQLite file is removed.
    QTemporaryDir files;
    TQtConnection m_admin;
    TScriptServer m_scripts;
};

// Catches a view not created or not read back, an ALTER whose failed create loses the old
// view, and a DROP that leaves it.
TEST_P(ViewCommands, CreateShowAlterAndDrop)
{
    QString name = QStringLiteral("viewcmd_v");
    ASSERT_TRUE(
        doView("CREATE", name, QStringLiteral("SELECT id, name FROM viewcmd_t WHERE id > 1")))
        << MessageService::shownTexts().join('\n').toStdString();
    EXPECT_EQ(name, QStringLiteral("viewcmd_v"));
    const QString definition = show(name);
    // SHOW must give the bare SELECT and not a CREATE VIEW statement. The text is trimmed first
    // because a server may put a blank in front.
    EXPECT_TRUE(definition.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive))
        << definition.toStdString();
    EXPECT_TRUE(definition.contains(QLatin1String("viewcmd_t")));
    EXPECT_EQ(rows(name), (QStringList{"2:two", "3:three"}));

    // From here the count covers the failed ALTER alone.
    MessageService::clearTest();
    // The doubled comma is a syntax error in all three databases, so creating the new view must
    // fail.
    EXPECT_FALSE(doView("ALTER", name, QStringLiteral("SELECT id,, name FROM viewcmd_t")));
    ASSERT_EQ(MessageService::shownTexts().size(), 1);
    EXPECT_TRUE(MessageService::shownTexts().first().startsWith(QLatin1String("viewcmd_v: ")));
    EXPECT_EQ(rows(name), (QStringList{"2:two", "3:three"})) << "the old view is kept";

    // Drops the WHERE and adds a constant column. Row 1 and the column "one" can only come from
    // the new definition, which gives "1:1", "2:1" and "3:1".
    ASSERT_TRUE(doView("ALTER", name, QStringLiteral("SELECT id, name, 1 AS one FROM viewcmd_t")));
    EXPECT_EQ(rows(name, QStringLiteral("id, one")), (QStringList{"1:1", "2:1", "3:1"}));

    ASSERT_TRUE(doView("DROP", name));
    // rows() is also empty for a view that cannot be read, which is the case expected here.
    EXPECT_EQ(rows(name), QStringList());
    MessageService::clearTest();
    EXPECT_FALSE(doView("DROP", name)) << "a view that is gone cannot be dropped";
    EXPECT_EQ(MessageService::shownTexts().size(), 1);
}

// Catches a name that reaches a statement as SQL: each action must treat it as one name, and
// the table it names in its text survives.
TEST_P(ViewCommands, HostileNameGoesThroughEveryAction)
{
    QString name = QString::fromUtf8(kHostile);
    ASSERT_TRUE(doView("CREATE", name, QStringLiteral("SELECT id, name FROM viewcmd_t")))
        << MessageService::shownTexts().join('\n').toStdString();
    // The name must come back unchanged, neither quoted nor cut at the quote or the semicolon.
    EXPECT_EQ(name, QString::fromUtf8(kHostile));
    EXPECT_TRUE(show(name).contains(QLatin1String("viewcmd_t")));
    ASSERT_TRUE(
        doView("ALTER", name, QStringLiteral("SELECT id, name FROM viewcmd_t WHERE id = 2")))
        << MessageService::shownTexts().join('\n').toStdString();
    EXPECT_EQ(rows(name), (QStringList{"2:two"}));
    ASSERT_TRUE(doView("DROP", name));
    // Had the DROP TABLE in the name been run, the table could not be read and rows() would give 0
    // entries instead of 3.
    EXPECT_EQ(rows(QStringLiteral("viewcmd_t")).size(), 3) << "the table survives";
}

// Catches a definition whose line comment, once on one line, swallows the rest: the SHOW text
// must alter the view into one that gives the same rows.
TEST_P(ViewCommands, ViewWithALineCommentIsAlteredWithItsShowText)
{
    QString name = QStringLiteral("viewcmd_v");
    // Holds "--" twice: first as a real comment that ends at the line break, then inside a string
    // literal with two blanks before it, where it is data.
    ASSERT_TRUE(doView("CREATE", name,
                       QStringLiteral("SELECT id, -- the key\n  name FROM viewcmd_t WHERE name <> "
                                      "'a  -- b'")));
    const QStringList before = rows(name);
    const QString definition = show(name);
    // With the line break gone, a comment still in the text would hide everything from "name"
    // onwards, and the ALTER below would fail.
    EXPECT_FALSE(definition.contains(QLatin1Char('\n')));
    ASSERT_TRUE(doView("ALTER", name, definition))
        << definition.toStdString() << MessageService::shownTexts().join('\n').toStdString();
    EXPECT_EQ(rows(name), before);
    // No name equals the literal, so all three rows pass the filter. The count also rules out that
    // the comparison above matched two empty lists from an unreadable view.
    EXPECT_EQ(before.size(), 3);
}

// The labels name the cases because server names repeat: PostgreSQL and MariaDB each come three
// times, and gtest needs unique names. SQLite, a local file, is only tested directly.
INSTANTIATE_TEST_SUITE_P(Databases, ViewCommands,
                         ::testing::Values(TTarget{"SQLite", kSqliteServer, TRoute::Direct},
                                           TTarget{"PostgreSQL", kPg, TRoute::Direct},
                                           TTarget{"MariaDB", kMaria, TRoute::Direct},
                                           TTarget{"PostgreSQLTunnel", kPg, TRoute::Tunnel},
                                           TTarget{"MariaDBTunnel", kMaria, TRoute::Tunnel},
                                           TTarget{"PostgreSQLScript", kPg, TRoute::Script},
                                           TTarget{"MariaDBScript", kMaria, TRoute::Script}),
                         [](const auto &info) { return std::string(info.param.label); });

} // namespace
