/*
 * Checks how the program reaches a database through a PHP script over HTTP, from the text of the
 * request to the reading of the reply. The reply rules run on fixed bytes, the transport runs
 * against a small socket server in the test itself, and the real scripts run behind a web server
 * that talks to PostgreSQL and MariaDB. For those, the fixture creates a table and a view over a
 * direct connection, and runScript must then find them through the script. Action numbers choose
 * the command throughout, and the last tests cover the settings file that holds the access key and
 * the allowed hosts.
 */
#include "database/ConnectionScript.h"
#include "database/DatabaseError.h"
#include "database/HttpRequest.h"
#include "database/HttpTunnel.h"
#include "database/QtConnection.h"
#include "database/ServerScripts.h"
#include "platform/SettingsStore.h"
#include "tests/database/ScriptServer.h"
#include "tests/database/ServerEnvironment.h"
#include "tests/main/BuildTreePath.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Database;

namespace {

// Rows that leave this out, such as html_page and empty_body, stand for replies that did not come
// from the script at all.
const QByteArray kHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";

// One reply and the result readScriptReply must make of it. The fields are filled by position, so
// a new field has to be added to each row in the same place.
struct TReplyCase
{
    const char *name;
    // The meaning of a reply depends on the action: a result element of "3" is a number for action
    // 4, while action 6 takes its result as text.
    int action;
    QByteArray reply;
    // Drops the message but not the failure: the two exec_not_a_number rows differ only here, and
    // both expect Failed.
    bool silent;
    TScriptOutcome outcome;
    // Stays -1 for outcomes that carry no number, so that 0 can mean an empty list or no affected
    // rows.
    qint64 number;
    // For the table list this is one name per line, each ended by a line feed: tables a and b give
    // "a\nb\n".
    QString text;
    // Only the start is compared, because messages such as the failed load go on with the reply
    // itself.
    const char *messageStart; // nullptr: no message
    // True when the message is markup to be shown as such, as for a web server's error page.
    bool html;
    // Set for a missing version as well as an older one. The message stays empty then, so this
    // flag is all that tells the caller why the reply failed.
    bool versionMismatch;
};

// The reply rules, one row per edge: roots, versions, results, errors and failed pages.
const TReplyCase replyCases[] = {
    {"wrong_root",
     1,
     kHead + "<other version=\"2021\"/>",
     false,
     TScriptOutcome::Failed,
     -1,
     {},
     "Failed to load response from server:\r\n<?xml",
     false,
     false},
    {"no_version",
     1,
     kHead + "<varnisto><databases/></varnisto>",
     false,
     TScriptOutcome::Failed,
     -1,
     {},
     nullptr,
     false,
     true},
    {"version_2020",
     1,
     kHead + "<varnisto version=\"2020\"/>",
     false,
     TScriptOutcome::Failed,
     -1,
     {},
     nullptr,
     false,
     true},
    {"version_2021_counts",
     3,
     kHead + "<varnisto version=\"2021\"><databases><database>a</database><database>b"
             "</database></databases></varnisto>",
     false,
     TScriptOutcome::Count,
     2,
     {},
     nullptr,
     false,
     false},
    {"html_page",
     1,
     "<html><body>500 Internal Server Error</body></html>",
     false,
     TScriptOutcome::Failed,
     -1,
     {},
     "<font color=\"#FF0000\"><b>Failed to load",
     true,
     false},
    {"empty_body",
     1,
     "",
     false,
     TScriptOutcome::Failed,
     -1,
     {},
     "Empty response from server.",
     false,
     false},
    {"exec_whole_number",
     4,
     kHead + "<varnisto version=\"2021\"><result>3</result></varnisto>",
     false,
     TScriptOutcome::Integer,
     3,
     {},
     nullptr,
     false,
     false},
    {"exec_not_a_number_shown",
     4,
     kHead + "<varnisto version=\"2021\"><result>Table missing</result></varnisto>",
     false,
     TScriptOutcome::Failed,
     -1,
     {},
     "Table missing",
     false,
     false},
    {"exec_not_a_number_silent",
     4,
     kHead + "<varnisto version=\"2021\"><result>Table missing</result></varnisto>",
     true,
     TScriptOutcome::Failed,
     -1,
     {},
     nullptr,
     false,
     false},
    {"vw_without_children",
     5,
     kHead + "<varnisto version=\"2021\"/>",
     false,
     TScriptOutcome::Failed,
     -1,
     {},
     nullptr,
     false,
     false},
    {"vw_children_no_result",
     5,
     kHead + "<varnisto version=\"2021\"><phpversion>8</phpversion></varnisto>",
     false,
     TScriptOutcome::NoResult,
     -1,
     {},
     nullptr,
     false,
     false},
    {"execs_result_text", 6, kHead + "<varnisto version=\"2021\"><result>x y</result></varnisto>",
     false, TScriptOutcome::Text, -1, "x y", nullptr, false, false},
    {"error_element_fails",
     1,
     kHead + "<varnisto version=\"2021\"><error>Access denied</error><databases><database>a"
             "</database></databases></varnisto>",
     false,
     TScriptOutcome::Failed,
     -1,
     {},
     "Access denied",
     false,
     false},
    {"test_table_names", 8,
     kHead + "<varnisto version=\"2021\"><tables><dbquote>`</dbquote><table name=\"a\" "
             "tabletype=\"TABLE\"/><table name=\"b\" tabletype=\"VIEW\"/></tables></varnisto>",
     false, TScriptOutcome::Text, -1, "a\nb\n", nullptr, false, false},
};

class ScriptReplyTest : public testing::TestWithParam<TReplyCase>
{
};

// Runs once per row. For version_2021_counts, action 3 with two database elements must give Count
// and 2, with no text, message or flags.
TEST_P(ScriptReplyTest, readsTheReply)
{
    const TReplyCase &c = GetParam();
    const TScriptResult r = readScriptReply(c.action, c.reply, 2021, c.silent);
    EXPECT_EQ(int(r.outcome), int(c.outcome));
    // The number has no meaning after a failure, so it is compared only for the other outcomes;
    // Text and NoResult must still leave it at -1.
    if (c.outcome != TScriptOutcome::Failed) {
        EXPECT_EQ(r.number, c.number);
    }
    EXPECT_EQ(r.text.toStdString(), c.text.toStdString());
    if (c.messageStart) {
        EXPECT_TRUE(r.message.startsWith(QString::fromUtf8(c.messageStart)))
            << r.message.toStdString();
    } else {
        // An unexpected message is a failure too, since a row with nullptr means that there is
        // nothing to show the user.
        EXPECT_TRUE(r.message.isEmpty()) << r.message.toStdString();
    }
    EXPECT_EQ(r.html, c.html);
    EXPECT_EQ(r.versionMismatch, c.versionMismatch);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScriptReplyTest, testing::ValuesIn(replyCases),
                         [](const testing::TestParamInfo<TReplyCase> &info) {
                             // The row's name becomes part of the test's name, so it must be
                             // unique and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// Values that need tidying: the server has blanks around it, and the port is left empty so that
// the default has to be filled in.
TScriptValues mysqlShop()
{
    TScriptValues v;
    v.label = "MySQL";
    v.server = " localhost ";
    v.user = "root";
    v.database = "shop";
    return v;
}

// The request text: the example of a database list, the port rules, the schema only for SQL
// actions on PostgreSQL, and the encoding that keeps "&" and "+" in a password.
TEST(ScriptRequestText, buildsEachActionsText)
{
    // " localhost " is sent trimmed, the empty port becomes 3306, and the last argument comes out
    // as rnd, which keeps the expected text fixed.
    EXPECT_EQ(scriptRequestText(1, {}, mysqlShop(), 7),
              "dbtype=mysql&host=localhost&user=root&password=&cmd=db&db=shop&port=3306&rnd=7");
    TScriptValues v = mysqlShop();
    v.port = "abc";
    // A port that is not a number falls back to the default of the server type instead of being
    // sent.
    EXPECT_TRUE(scriptRequestText(3, {}, v, 1).endsWith("&port=3306&rnd=1"));
    v.label = "SQLite";
    // SQLite has no default port, so the same "abc" now gives an empty value; the parameter itself
    // is still sent.
    EXPECT_TRUE(scriptRequestText(3, {}, v, 1).endsWith("&port=&rnd=1"));
    TScriptValues pg = mysqlShop();
    pg.label = "PostgreSQL";
    pg.schema = "sales";
    pg.port = " 5433 ";
    // The blank after "t" is trimmed, while those inside the statement become %20. The port " 5433
    // " is trimmed as well, and the schema stands between sql and port.
    EXPECT_EQ(scriptRequestText(4, "DELETE FROM t ", pg, 2),
              "dbtype=postgresql&host=localhost&user=root&password=&cmd=exec&db=shop&sql=DELETE%"
              "20FROM%20t&schema=sales&port=5433&rnd=2");
    // Action 7 lists the schemas themselves, so the chosen one must not be sent although it is
    // set.
    EXPECT_FALSE(scriptRequestText(7, {}, pg, 2).contains("schema=sales"));
    pg.password = "a&b+c";
    // The "&" after the value shows that the whole password was encoded: left raw, its own "&"
    // would end the parameter after "a".
    EXPECT_TRUE(scriptRequestText(1, {}, pg, 2).contains("&password=a%26b%2Bc&"));
}

// Answers each request after `delay` ms with `body`, or never ends when `trickle` is set.
class TOddServer
{
public:
    // The server lives in the test's own thread, so it can answer only while runScript lets events
    // run. The connections have m_server or the socket as context and end with them, which keeps
    // the captured pointers valid.
    TOddServer(QByteArray body, bool trickle) : m_body(std::move(body)), m_trickle(trickle)
    {
        // No port is given, so the system picks a free one, which url() reads back; parallel runs
        // do not collide.
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // The request is read and dropped: its first bytes set off the reply, whatever
                // they say.
                socket->readAll();
                if (!m_trickle) {
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(m_body.size()) +
                        "\r\nConnection: close\r\n\r\n" + m_body);
                    // Closes only after the written bytes have gone out, so the body is not cut.
                    socket->disconnectFromHost();
                    return;
                }
                // Promises 100,000,000 bytes and then sends one blank every 100 ms, which would
                // take about 10,000,000 seconds. As data keeps coming, a limit on idle time would
                // not end this; only a limit on the whole request does.
                socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\n\r\n<?xml");
                // The socket owns the timer, so the trickle stops when the connection goes.
                auto *timer = new QTimer(socket);
                QObject::connect(timer, &QTimer::timeout, socket, [socket] { socket->write(" "); });
                timer->start(100);
            });
        });
    }
    QString url() const
    {
        return QStringLiteral("http://127.0.0.1:%1/x.php").arg(m_server.serverPort());
    }

private:
    QTcpServer m_server;
    QByteArray m_body;
    bool m_trickle;
};

// Catches a request that waits for ever on a reply that keeps coming but never ends.
TEST(ScriptTransport, aReplyThatNeverEndsFailsAtTheLimitNamingTheAddress)
{
    TSettingsStore &store = TSettingsStore::program();
    // The limit comes from the program-wide store, which other tests in this process share, so the
    // guard writes 60 back when the test ends.
    store.writeInteger("Settings\\General", "HttpTimeout", 1);
    const auto restore =
        qScopeGuard([&store] { store.writeInteger("Settings\\General", "HttpTimeout", 60); });
    TOddServer server({}, true);
    TScriptValues v = mysqlShop();
    v.url = server.url();
    QElapsedTimer clock;
    clock.start();
    const TScriptResult r = runScript(1, {}, v, 2021, false);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(int(r.outcome), int(TScriptOutcome::Failed));
    EXPECT_TRUE(r.message.contains(server.url())) << r.message.toStdString();
}

TEST(ScriptTransport, theRequestIsPostedToTheAddressUnchanged)
{
    TOddServer server(kHead + "<varnisto version=\"2021\"><databases/></varnisto>", false);
    TScriptValues v = mysqlShop();
    v.url = server.url() + "?site=1";
    const TScriptResult r = runScript(1, {}, v, 2021, false);
    // An empty list is an answer, not a failure: the outcome is Count with 0.
    EXPECT_EQ(int(r.outcome), int(TScriptOutcome::Count));
    EXPECT_EQ(r.number, 0);
}

// ---- the shipped script on the servers

struct TServerCase
{
    const char *name;
    int action;
    // The SQL text for actions 4, 5 and 6; the list actions leave it empty.
    const char *param;
    TScriptOutcome outcome;
    const char *expected; // a name the list holds, or the text/number the result is
};

// Each TEST_P of ScriptOnServer runs once for each of these.
const ServerEnvironment::TServer kServers[] = {{"PostgreSQL", "PG", "PostgreSQL"},
                                               {"MariaDB", "MARIADB", "MySQL"}};

// m_admin reaches the database directly, to prepare and clean up, while m_server serves the PHP
// scripts under test. SetUp sets m_ready as its last step, and each test returns at once without
// it, so no test runs on a half-built fixture.
class ScriptOnServer : public testing::TestWithParam<ServerEnvironment::TServer>
{
protected:
    void SetUp() override
    {
        const auto args = ServerEnvironment::argsOrSkip(GetParam());
        // Ends before anything is opened: m_ready stays false and TearDown finds m_admin closed.
        if (!args)
            return;
        m_args = *args;
        m_postgres = m_args.ProviderName == QLatin1String("PostgreSQL");
        // The view goes before the table, because PostgreSQL refuses to drop a table that a view
        // still uses. IF EXISTS covers both a first run and leftovers of a run that was cut off.
        static const char *const pgFixture[] = {
            "DROP VIEW IF EXISTS script_view", "DROP TABLE IF EXISTS script_items",
            "CREATE TABLE script_items (id int PRIMARY KEY, name varchar(20))",
            "CREATE VIEW script_view AS SELECT id FROM script_items"};
        static const char *const myFixture[] = {
            "DROP VIEW IF EXISTS script_view", "DROP TABLE IF EXISTS script_items",
            "CREATE TABLE script_items (id int PRIMARY KEY, name varchar(20))",
            "CREATE VIEW script_view AS SELECT id FROM script_items"};
        // A fatal failure inside the helper returns only from the helper; the macro makes SetUp
        // stop as well.
        if (m_postgres)
            ASSERT_NO_FATAL_FAILURE(
                ServerEnvironment::openLockedFixture(m_admin, m_args, pgFixture));
        else
            ASSERT_NO_FATAL_FAILURE(
                ServerEnvironment::openLockedFixture(m_admin, m_args, myFixture));
        ASSERT_TRUE(m_server.started());
        m_ready = true;
    }

    void TearDown() override
    {
        // googletest calls TearDown even after SetUp has failed or skipped, so the connection may
        // not be open here.
        if (m_admin.isOpen()) {
            QSqlQuery q(m_admin.database());
            q.exec("DROP VIEW IF EXISTS script_view");
            q.exec("DROP TABLE IF EXISTS script_items");
        }
    }

    // Uses the same server, account and database as m_admin, so the script sees the fixture's
    // table and view. Tests change single fields of the returned copy to provoke an error.
    TScriptValues values() const
    {
        TScriptValues v;
        v.url = m_server.url("varnisto.php");
        v.label = m_postgres ? "PostgreSQL" : "MySQL";
        v.server = m_args.Server;
        v.port = m_args.Port;
        v.user = m_args.Username;
        v.password = m_args.Password;
        v.database = m_args.Database;
        return v;
    }

    Database::TOpenArgs m_args;
    TQtConnection m_admin;
    TScriptServer m_server;
    bool m_postgres = false;
    bool m_ready = false;
};

// Every action on a real server: lists, tables with their fields, and the three SQL actions.
TEST_P(ScriptOnServer, everyActionAnswers)
{
    if (!m_ready)
        return;
    // Both statements return the view's definition beside its name. The case looks for
    // script_items, which is not part of the name script_view, so it passes only if the definition
    // arrives.
    const char *viewSql = m_postgres ? "SELECT viewname, definition FROM pg_views WHERE viewname = "
                                       "'script_view'"
                                     : "SHOW CREATE VIEW script_view";
    // The order counts: exec inserts one row and reports 1, and execs then counts that row.
    // MariaDB answers the schema list with its databases, hence the different name expected there.
    const TServerCase cases[] = {
        {"database list", 1, "", TScriptOutcome::Count, "varnisto_test"},
        {"database box list", 3, "", TScriptOutcome::Count, "varnisto_test"},
        {"schema list", 7, "", TScriptOutcome::Count, m_postgres ? "public" : "varnisto_test"},
        {"tables", 8, "", TScriptOutcome::Text, "script_items\n"},
        {"exec", 4, "INSERT INTO script_items (id, name) VALUES (1, 'a')", TScriptOutcome::Integer,
         "1"},
        {"execs", 6, "SELECT COUNT(*) FROM script_items", TScriptOutcome::Text, "1"},
        {"vw", 5, viewSql, TScriptOutcome::Text, "script_items"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TScriptResult r =
            runScript(c.action, QString::fromUtf8(c.param), values(), 2021, false);
        // Stops at the first wrong outcome, since a later case may build on it, as execs does on
        // the inserted row.
        ASSERT_EQ(int(r.outcome), int(c.outcome)) << r.message.toStdString();
        const QString expected = QString::fromUtf8(c.expected);
        if (c.outcome == TScriptOutcome::Count) {
            EXPECT_TRUE(r.names.contains(expected)) << r.names.join(",").toStdString();
            EXPECT_EQ(r.number, r.names.size());
        } else if (c.outcome == TScriptOutcome::Integer) {
            EXPECT_EQ(r.number, expected.toLongLong());
        } else {
            EXPECT_TRUE(r.text.contains(expected)) << r.text.toStdString();
        }
    }
    if (m_postgres) {
        // The user's own schemas are wanted, so PostgreSQL's system schemas must be left out of
        // the list.
        const TScriptResult schemas = runScript(7, {}, values(), 2021, false);
        for (const QString &name : schemas.names)
            EXPECT_FALSE(name.startsWith("pg_") || name == "information_schema")
                << name.toStdString();
    }
}

// Catches a script that tries a host off its list (it must refuse before connecting), or that
// reports a wrong password as a success.
TEST_P(ScriptOnServer, refusesHostsOffTheListAndReportsServerErrors)
{
    if (!m_ready)
        return;
    TScriptValues v = values();
    v.server = "10.255.255.1"; // would hang for the connect time-out if it were tried
    QElapsedTimer clock;
    clock.start();
    TScriptResult r = runScript(1, {}, v, 2021, false);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(int(r.outcome), int(TScriptOutcome::Failed));
    EXPECT_TRUE(r.message.contains("allowed hosts")) << r.message.toStdString();
    v = values();
    v.password = "wrong-password";
    // Starts again from zero, so that the time of the refused host does not count towards the wait
    // checked below.
    clock.restart();
    r = runScript(1, {}, v, 2021, false);
    EXPECT_GE(clock.elapsed(), 900); // a failed login waits before it is answered
    EXPECT_EQ(int(r.outcome), int(TScriptOutcome::Failed));
    EXPECT_FALSE(r.message.isEmpty());
    // The server's error text reaches the user, so it must not repeat the password that was sent.
    EXPECT_FALSE(r.message.contains("wrong-password"));
}

// Catches a password cut at "&" or "+", decoded twice at "%", or carried in a logged URL.
TEST_P(ScriptOnServer, passwordWithSpecialCharactersWorksAndIsNeverLogged)
{
    if (!m_ready)
        return;
    // Each part tests one mistake: a raw "&" ends the parameter, a raw "+" is read as a blank, a
    // second decoding turns "%41" into "A", and the last letter needs UTF-8. There is no single
    // quote, because the value is also placed in SQL literals below.
    const QString password = QStringLiteral("a&b+c%41 d\u00e4");
    QSqlQuery q(m_admin.database());
    const QString dropUser = m_postgres ? QStringLiteral("DROP ROLE IF EXISTS script_pw_user")
                                        : QStringLiteral("DROP USER IF EXISTS "
                                                         "'script_pw_user'@'127.0.0.1'");
    // Removes a user left by a run that was cut off, as creating it again would fail.
    q.exec(dropUser);
    if (m_postgres) {
        ASSERT_TRUE(q.exec("CREATE ROLE script_pw_user LOGIN PASSWORD '" + password + "'"))
            << q.lastError().text().toStdString();
    } else {
        ASSERT_TRUE(
            q.exec("CREATE USER 'script_pw_user'@'127.0.0.1' IDENTIFIED BY '" + password + "'"))
            << q.lastError().text().toStdString();
        // MariaDB lets an account open a database only if it holds some privilege there;
        // PostgreSQL lets new roles connect by default.
        ASSERT_TRUE(
            q.exec("GRANT SELECT ON `" + values().database + "`.* TO 'script_pw_user'@'127.0.0.1'"))
            << q.lastError().text().toStdString();
    }
    // Holds q by reference, so it must be declared after q: it is then destroyed first, while the
    // query still exists.
    const auto dropRole = qScopeGuard([&q, dropUser] { q.exec(dropUser); });
    TScriptValues v = values();
    v.user = "script_pw_user";
    v.password = password;
    const TScriptResult r = runScript(1, {}, v, 2021, false);
    EXPECT_EQ(int(r.outcome), int(TScriptOutcome::Count)) << r.message.toStdString();
    const QString log = m_server.log();
    // Without this, the checks below would also pass on a log that recorded nothing.
    EXPECT_FALSE(log.isEmpty());
    // Looks for the encoded pieces too, since a URL would carry the password in that form.
    for (const QString &piece : {password, QStringLiteral("a%26b"), QStringLiteral("%2Bc")})
        EXPECT_FALSE(log.contains(piece)) << log.toStdString();
}

// Catches a script that lists, connects or names PHP's version for a request without its
// access key, a refusal that comes at once, and the program's road hiding a refusal.
TEST_P(ScriptOnServer, onlyARequestWithTheKeyIsAnswered)
{
    if (!m_ready)
        return;
    // A request that is valid apart from the key, so a refusal can only be due to the key.
    const QByteArray list = scriptRequestText(1, {}, values(), 7);
    struct TKeyCase
    {
        const char *name;
        QString key;
        QByteArray body;
    };
    // The shortened key catches a comparison that stops at the end of the shorter text.
    const TKeyCase refused[] = {
        {"a GET without a key", {}, {}},
        {"a POST without a key", {}, list},
        {"a POST with a wrong key", m_server.wrongKey(), list},
        {"a POST with the key's first half", m_server.key().left(16), list},
    };
    for (const TKeyCase &c : refused) {
        SCOPED_TRACE(c.name);
        QElapsedTimer clock;
        clock.start();
        const THttpReply reply = m_server.request("varnisto.php", c.key, c.body);
        EXPECT_EQ(reply.status, 403);
        EXPECT_EQ(reply.body, QByteArray("Forbidden."));
        // Each refusal is held back, which slows down guessing; the four cases together take at
        // least 3.6 seconds per server.
        EXPECT_GE(clock.elapsed(), 900);
    }
    // The counterpart: the same body with the right key is answered, so the refusals above were
    // not caused by the request.
    const THttpReply answered = m_server.request("varnisto.php", m_server.key(), list);
    EXPECT_EQ(answered.status, 200);
    EXPECT_TRUE(answered.body.contains("<database>" + m_args.Database.toUtf8() + "</database>"))
        << answered.body.constData();

    // While this object lives, runScript sends its key instead of the right one, so it has to stay
    // in scope during the call.
    const TScriptKeySource wrong([] { return QStringLiteral("not-the-key"); });
    const TScriptResult r = runScript(1, {}, values(), 2021, false);
    EXPECT_EQ(int(r.outcome), int(TScriptOutcome::Failed));
    EXPECT_TRUE(r.message.contains("access key")) << r.message.toStdString();
    EXPECT_FALSE(r.html);
}

// Catches connection values that reach the DSN as options of their own: on PostgreSQL
// "db host=... port=..." connects wherever it says. The request names a closed port.
TEST_P(ScriptOnServer, connectionValuesCannotAddOptions)
{
    if (!m_ready)
        return;
    // Names the port the server really listens on, whereas the request itself asks for port 1. If
    // the text took effect as an option, the connection would succeed and the test would fail.
    const QString keywords = QStringLiteral(" host=127.0.0.1 port=") + m_args.Port;
    const struct
    {
        const char *name;
        // Points to the field that the case spoils, so that one loop covers the database, the user
        // and the server.
        QString TScriptValues::*item;
        QString value;
    } cases[] = {
        {"libpq keywords in the database name", &TScriptValues::database,
         m_args.Database + keywords},
        {"a quoted libpq value in the database name", &TScriptValues::database,
         m_args.Database + "' port='" + m_args.Port},
        {"a quote and keywords in the user", &TScriptValues::user,
         m_args.Username + "' port='" + m_args.Port},
        {"a quote in the host", &TScriptValues::server, "127.0.0.1' port='" + m_args.Port},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TScriptValues v = values();
        v.port = "1";
        v.*c.item = c.value;
        const TScriptResult r = runScript(1, {}, v, 2021, false);
        EXPECT_EQ(int(r.outcome), int(TScriptOutcome::Failed)) << r.names.join(',').toStdString();
        // Tells a refusal from a failed connection: port 1 would give an error anyway, but not one
        // that speaks of what is allowed.
        EXPECT_TRUE(r.message.contains("allowed")) << r.message.toStdString();
    }
}

// Catches a database connection that holds the web server's worker when the port takes the
// connection and never answers.
TEST_P(ScriptOnServer, aSilentPortFailsWithin20Seconds)
{
    if (!m_ready)
        return;
    const TSilentPort silent;
    TScriptValues v = values();
    v.port = silent.port();
    QElapsedTimer clock;
    clock.start();
    const TScriptResult r = runScript(1, {}, v, 2021, false);
    // The host is an allowed one here, so the connection is really tried and only a time limit can
    // end it.
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_EQ(int(r.outcome), int(TScriptOutcome::Failed));
    EXPECT_FALSE(r.message.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Servers, ScriptOnServer, testing::ValuesIn(kServers),
                         [](const auto &info) { return std::string(info.param.name); });

// A GET must not look like a tunnel: the tab would then connect through it.
TEST(ScriptOnServer, aGetIsAnsweredWithAnErrorAndNoTunnelWord)
{
    // A plain TEST does not use the fixture above, so this runs without any database server.
    TScriptServer server;
    ASSERT_TRUE(server.started());
    THttpRequest get;
    get.url = server.url("varnisto.php");
    // With the key the request gets past the 403 refusal and reaches the script's own answer to a
    // GET.
    addScriptKey(get);
    const QByteArray body = httpRequest(get).body;
    EXPECT_TRUE(body.startsWith("<?xml")) << body.constData();
    EXPECT_TRUE(body.contains("<error>"));
    // Compared in lower case, as the tunnel script announces itself as "Varnisto HttpTunnel 1".
    // The next check repeats this for a GET without the key.
    EXPECT_FALSE(body.toLower().contains("httptunnel"));
    EXPECT_FALSE(server.request("varnisto.php", {}).body.toLower().contains("httptunnel"));
}

// Catches a settings file the scripts cannot read, a key or host that breaks out of its PHP
// string, and written scripts that answer without the key.
TEST(ServerScripts, theWrittenSettingsHoldTheKeyAndTheHosts)
{
    const QString key = newScriptKey();
    EXPECT_EQ(key.size(), 64);
    EXPECT_NE(newScriptKey(), key);
    QTemporaryDir folder;
    const QString target = folder.filePath("scripts");
    // "LOCALHOST" repeats a built-in host in other letters, and "o'hare\db" holds the two
    // characters that need escaping in a single-quoted PHP string.
    writeServerScripts(
        buildTreePath(VARNISTO_SERVER_FOLDER), target, key,
        {QStringLiteral("db.example"), QStringLiteral("LOCALHOST"), QStringLiteral("o'hare\\db")});
    for (const char *name : {"varnisto.php", "varnisto-tunnel.php", "varnisto-connect.php"})
        EXPECT_TRUE(QFileInfo::exists(QDir(target).filePath(name))) << name;
    QProcess php;
    // PHP itself loads the file, so a syntax error or bad escaping shows up as it would on a web
    // server. This needs php on the PATH.
    php.start("php", {"-r", "echo json_encode(require $argv[1]);",
                      QDir(target).filePath("varnisto-config.php")});
    ASSERT_TRUE(php.waitForFinished(10000));
    const QJsonObject settings = QJsonDocument::fromJson(php.readAllStandardOutput()).object();
    EXPECT_EQ(settings.value("access_key").toString(), key);
    QStringList hosts;
    for (const QJsonValue &host : settings.value("allowed_hosts").toArray())
        hosts << host.toString();
    // The three built-in hosts come first, then the new ones in their order. "LOCALHOST" is
    // dropped as a duplicate regardless of case, so three and three make five.
    EXPECT_EQ(hosts, QStringList({"127.0.0.1", "localhost", "::1", "db.example", "o'hare\\db"}));
    EXPECT_EQ(settings.value("read_timeout").toInt(), 15);

    // Serves the folder just written, which shows that the scripts find their settings beside them
    // and take the key from there.
    const TScriptServer served(TScriptServer::TWrittenFolder{target});
    ASSERT_TRUE(served.started());
    EXPECT_EQ(served.request("varnisto-tunnel.php", key).body, QByteArray("Varnisto HttpTunnel 1"));
    EXPECT_EQ(served.request("varnisto-tunnel.php", {}).status, 403);
}

// Catches shipped settings that let a request through: without a key nothing is answered.
TEST(ServerScripts, theShippedSettingsAnswerNothing)
{
    // Serves the scripts straight from the source folder, where writeServerScripts has put no key.
    const TScriptServer shipped(
        TScriptServer::TWrittenFolder{buildTreePath(VARNISTO_SERVER_FOLDER)});
    ASSERT_TRUE(shipped.started());
    for (const QString &key : {QString(), QStringLiteral("x")}) {
        EXPECT_EQ(shipped.request("varnisto-tunnel.php", key).status, 403);
        EXPECT_EQ(shipped.request("varnisto.php", key, "dbtype=mysql&cmd=db").body,
                  QByteArray("Forbidden."));
    }
}

} // namespace
