/*
 * Checks the HTTP tunnel, a PHP script that runs database work for the program, against real
 * PostgreSQL and MariaDB servers. The fixture builds the same small schema on either server
 * through a direct connection, starts a script server, and keeps two sets of open arguments that
 * differ only in the tunnel's URL. Some tests do the same work by both roads or through Qt's SQL
 * classes and compare results. Others post raw JSON requests to the script to check its access
 * key, its handling of connection values and its time limit.
 */
#include "database/DatabaseError.h"
#include "database/HttpTunnel.h"
#include "database/QtConnection.h"
#include "database/SchemaReader.h"
#include "database/TunnelDriver.h"
#include "model/Project.h"
#include "model/Root.h"
#include "tests/database/ScriptServer.h"
#include "tests/database/ServerEnvironment.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlRecord>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Database;

namespace {

// The first member of each entry becomes the suffix of the test names.
const ServerEnvironment::TServer kServers[] = {{"PostgreSQL", "PG", "PostgreSQL"},
                                               {"MariaDB", "MARIADB", "MySQL"}};

// The same fixture on both servers: a key, a unique column, a foreign key and a view.
const char *const kPgFixture[] = {
    "DROP SCHEMA IF EXISTS tunnel_test CASCADE", "CREATE SCHEMA tunnel_test",
    "CREATE TABLE tunnel_test.tunnel_parent (id int PRIMARY KEY, code varchar(8) UNIQUE, "
    "note text, amount numeric(10,2) NOT NULL DEFAULT 0)",
    "CREATE TABLE tunnel_test.tunnel_child (id serial PRIMARY KEY, parent_id int REFERENCES "
    "tunnel_test.tunnel_parent(id), label varchar(40))",
    "CREATE VIEW tunnel_test.tunnel_view AS SELECT id, code FROM tunnel_test.tunnel_parent"};
// Here the tables live in the connected database itself, without a schema, so leftovers are
// dropped by name. InnoDB is named because the foreign key and the undone batch both need an
// engine that supports them.
const char *const kMyFixture[] = {
    "DROP VIEW IF EXISTS tunnel_view", "DROP TABLE IF EXISTS tunnel_child, tunnel_parent",
    "CREATE TABLE tunnel_parent (id int PRIMARY KEY, code varchar(8) UNIQUE, note text, "
    "amount decimal(10,2) NOT NULL DEFAULT 0) ENGINE=InnoDB",
    "CREATE TABLE tunnel_child (id int AUTO_INCREMENT PRIMARY KEY, parent_id int, label "
    "varchar(40), FOREIGN KEY (parent_id) REFERENCES tunnel_parent(id)) ENGINE=InnoDB",
    "CREATE VIEW tunnel_view AS SELECT id, code FROM tunnel_parent"};

// Parameterised by server. Tests choose a road by passing m_direct or m_tunnel, and use table()
// and m_postgres where the two SQL dialects differ.
class TunnelOnServer : public testing::TestWithParam<ServerEnvironment::TServer>
{
protected:
    void SetUp() override
    {
        // No arguments for this server means m_ready stays false and the test bodies return at
        // once.
        const auto args = ServerEnvironment::argsOrSkip(GetParam());
        if (!args)
            return;
        m_direct = *args;
        m_postgres = m_direct.ProviderName == QLatin1String("PostgreSQL");
        if (m_postgres) {
            // The wrapper ends SetUp when the helper hits a fatal assertion, which by itself would
            // leave only the helper.
            ASSERT_NO_FATAL_FAILURE(
                ServerEnvironment::openLockedFixture(m_admin, m_direct, kPgFixture));
            // Set before m_direct is copied below, so both roads read the same schema.
            m_direct.Schema = "tunnel_test";
        } else {
            ASSERT_NO_FATAL_FAILURE(
                ServerEnvironment::openLockedFixture(m_admin, m_direct, kMyFixture));
        }
        ASSERT_TRUE(m_server.started());
        // Only the URL differs from the direct arguments, so a difference in results can be put
        // down to the tunnel.
        m_tunnel = m_direct;
        m_tunnel.HttpUrl = m_server.url("varnisto-tunnel.php");
        m_ready = true;
    }

    // Also runs after a SetUp that stopped early, when there may be no open connection to clean up
    // with.
    void TearDown() override
    {
        if (!m_admin.isOpen())
            return;
        QSqlQuery q(m_admin.database());
        if (m_postgres) {
            q.exec("DROP SCHEMA IF EXISTS tunnel_test CASCADE");
        } else {
            // The view goes before the table it reads, and the child is named before the parent
            // its foreign key refers to.
            q.exec("DROP VIEW IF EXISTS tunnel_view");
            q.exec("DROP TABLE IF EXISTS tunnel_child, tunnel_parent");
        }
    }

    // A tunnel request of `action` for the fixture's connection with `changes` made to it.
    QByteArray tunnelBody(const QJsonObject &changes = {}, const char *action = "ping") const
    {
        // The keys are those the script expects; a test overrides one by passing the same key in
        // `changes`.
        QJsonObject connection{{"kind", m_postgres ? "pgsql" : "mysql"},
                               {"host", m_direct.Server},
                               {"port", m_direct.Port},
                               {"user", m_direct.Username},
                               {"password", m_direct.Password},
                               {"database", m_direct.Database}};
        // QJsonObject::insert replaces the value of a key already present, so a change of {"port",
        // "1"} overrides the real port and leaves the rest alone.
        for (auto it = changes.begin(); it != changes.end(); ++it)
            connection.insert(it.key(), it.value());
        return QJsonDocument(QJsonObject{{"connection", connection}, {"action", action}})
            .toJson(QJsonDocument::Compact);
    }

    // PostgreSQL needs the schema in front, giving tunnel_test.tunnel_parent, while MariaDB takes
    // the bare tunnel_parent.
    QString table(const char *name) const
    {
        return m_postgres ? QStringLiteral("tunnel_test.%1").arg(QLatin1String(name))
                          : QString::fromLatin1(name);
    }

    TOpenArgs m_direct;
    TOpenArgs m_tunnel;
    // Goes straight to the server and both builds and drops the fixture, so cleaning up does not
    // depend on the tunnel working.
    TQtConnection m_admin;
    TScriptServer m_server;
    bool m_postgres = false;
    bool m_ready = false;
};

// Flattens a snapshot to text, one line per object, field and foreign key, so that one comparison
// covers them all and a failure shows the lines that differ. Nothing is sorted, so a different
// order of objects or fields fails too.
std::string describe(const TSchemaSnapshot &snapshot)
{
    QStringList lines;
    for (const auto &object : snapshot.objects) {
        lines << object.kindText() + " " + object.name + " key " + object.primaryKey.join(",");
        // QString::arg fills the lowest numbered marker still left, so the calls must stay in the
        // order of the markers. The first call fills %1 and %2 in one pass, so a marker inside the
        // name is not filled with the type.
        for (const auto &f : object.fields)
            lines << QStringLiteral("  %1 %2 ado%3 size%4 p%5 s%6 nn%7 pk%8 ai%9 u%10 d%11")
                         .arg(f.name, f.nativeType)
                         .arg(f.adoType)
                         .arg(f.size)
                         .arg(f.precision)
                         .arg(f.scale)
                         .arg(f.notNull)
                         .arg(f.isPrimaryKey)
                         .arg(f.autoIncrement)
                         .arg(f.unique)
                         .arg(f.defaultValue);
        // A key over two columns reads as "fk a,b -> t(x,y)", so the pairing of columns is
        // compared as well.
        for (const auto &k : object.foreignKeys)
            lines << "  fk " + k.fields.join(",") + " -> " + k.referencedObject + "(" +
                         k.referencedFields.join(",") + ")";
    }
    lines << "quotes " + snapshot.quoteStart + snapshot.quoteEnd;
    return lines.join("\n").toStdString();
}

// Catches a tunnel that loses or alters what the schema reader learns: every object, field
// fact, key and foreign key must be as a direct read finds them.
TEST_P(TunnelOnServer, schemaSnapshotEqualsTheDirectOne)
{
    if (!m_ready)
        return;
    const TSchemaSnapshot direct = readSchema(m_direct);
    const TSchemaSnapshot tunnel = readSchema(m_tunnel);
    // Two empty snapshots would compare equal, so the direct read must have found something first.
    ASSERT_FALSE(direct.objects.isEmpty());
    EXPECT_EQ(describe(tunnel), describe(direct));
    // Repeats the comparison for a read limited to one object; the child table is the one with a
    // foreign key.
    TSchemaReadOptions one;
    one.objectName = "tunnel_child";
    EXPECT_EQ(describe(readSchema(m_tunnel, one)), describe(readSchema(m_direct, one)));
}

// Catches values spliced into SQL, and a batch that keeps what ran before a failure.
TEST_P(TunnelOnServer, boundValuesAreDataAndAFailedBatchUndoesAll)
{
    if (!m_ready)
        return;
    TQtConnection connection;
    // Opens a Qt connection over the tunnel, so the rest of the test exercises the driver through
    // ordinary QSqlQuery and QSqlDatabase calls.
    connection.open(qtConnectionSettings(providerSettings(m_tunnel, m_tunnel.HttpUrl)), false);
    QSqlDatabase db = connection.database();
    ASSERT_TRUE(db.isOpen());
    // Spliced into the statement, this would close the literal and drop the table. Bound, it must
    // come back letter for letter.
    const QString hostile = "'; DROP TABLE tunnel_parent; --";
    QSqlQuery q(db);
    ASSERT_TRUE(q.prepare("INSERT INTO " + table("tunnel_parent") + " (id, note) VALUES (?, ?)"));
    q.addBindValue(1);
    q.addBindValue(hostile);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    EXPECT_EQ(q.numRowsAffected(), 1);
    // The insert gave no amount, so the column's default of 0 has to come back beside the text.
    ASSERT_TRUE(q.prepare("SELECT note, amount FROM " + table("tunnel_parent") + " WHERE id = ?"));
    q.addBindValue(1);
    ASSERT_TRUE(q.exec());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), hostile);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 0.0);
    EXPECT_FALSE(q.next());

    // Statements in a transaction are held back until commit. That is why the insert with the
    // taken key still returns true, a SELECT is refused, and the failure shows only when commit()
    // returns false.
    ASSERT_TRUE(db.transaction());
    ASSERT_TRUE(q.exec("INSERT INTO " + table("tunnel_parent") + " (id) VALUES (2)"));
    ASSERT_TRUE(q.exec("INSERT INTO " + table("tunnel_parent") + " (id) VALUES (1)")); // key taken
    EXPECT_FALSE(q.exec("SELECT 1")); // rows cannot wait for the commit
    EXPECT_FALSE(db.commit());
    EXPECT_FALSE(db.lastError().text().isEmpty());
    // Only the row from before the transaction may remain; a count of 2 would mean that the insert
    // of id 2 outlived the failed batch.
    ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM " + table("tunnel_parent")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1); // the first insert of the batch was undone

    EXPECT_TRUE(db.tables(QSql::Tables).contains("tunnel_parent"));
    EXPECT_TRUE(db.tables(QSql::Views).contains("tunnel_view"));
    EXPECT_FALSE(db.tables(QSql::Tables).contains("tunnel_view"));
    // The three columns are id, parent_id and label.
    EXPECT_EQ(db.record("tunnel_child").count(), 3);
    EXPECT_EQ(db.primaryIndex("tunnel_parent").fieldName(0), "id");
    // Only the server's own quote character is doubled. PostgreSQL wraps the name in double quotes
    // and doubles the one inside, leaving the backtick alone; MariaDB does the reverse.
    EXPECT_EQ(db.driver()->escapeIdentifier("a`b\"c", QSqlDriver::TableName),
              m_postgres ? "\"a`b\"\"c\"" : "`a``b\"c`");
    q = QSqlQuery();
    db = QSqlDatabase();
}

// Catches the model's connect and database list reaching the tunnel differently from the
// direct road, and a connection script taken for a tunnel.
TEST_P(TunnelOnServer, modelConnectsAndListsThroughTheTunnel)
{
    if (!m_ready)
        return;
    EXPECT_TRUE(isHttpTunnel(m_tunnel.HttpUrl));
    // The same server hands out this script too, so the answer has to depend on which script it is
    // and not on the host.
    EXPECT_FALSE(isHttpTunnel(m_server.url("varnisto.php")));
    auto root = std::static_pointer_cast<Model::Root>(CoKTV::Create());
    root->NewProject("tunnel");
    KTVServerQuery query;
    query.provider = m_direct.ProviderName;
    query.server = m_direct.Server;
    query.port = m_direct.Port;
    query.user = m_direct.Username;
    query.password = m_direct.Password;
    query.url = m_tunnel.HttpUrl;
    // The names come back as one string with a line for each database, hence the split before the
    // search; a plain substring search would also accept a longer name.
    const QString names = root->GetServerDatabases(query);
    EXPECT_EQ(root->Project()->LastError(), QString());
    EXPECT_TRUE(names.split('\n').contains(m_direct.Database)) << names.toStdString();

    KTVConnectValues values;
    values.dbType = m_postgres ? "PostgreSQL" : "MySQL";
    values.dbHost = m_direct.Server;
    values.dbPort = m_direct.Port;
    values.dbUID = m_direct.Username;
    values.dbPWD = m_direct.Password;
    values.dbName = m_direct.Database;
    values.dbSchema = m_direct.Schema;
    // With this method the model goes by the URL, which holds the tunnel first and the connection
    // script further down.
    values.dbConnectMethod = "URL";
    values.URL = m_tunnel.HttpUrl;
    root->Connect(values);
    ASSERT_EQ(root->Project()->LastError(), QString());
    EXPECT_TRUE(root->Project()->Database()->TableByName("tunnel_parent"));

    // A script that is no tunnel has to end in an error about reading it. The message is also
    // searched for the password, which must not be repeated to the user.
    values.URL = m_server.url("varnisto.php");
    root->Connect(values);
    EXPECT_TRUE(root->Project()->LastError().contains("connection script cannot be read"))
        << root->Project()->LastError().toStdString();
    EXPECT_FALSE(root->Project()->LastError().contains(m_direct.Password));

    // A certificate file together with a tunnel URL must raise an error and not be passed over in
    // silence.
    TOpenArgs ssl = m_tunnel;
    ssl.SslCaCert = "/etc/ssl/ca.pem";
    EXPECT_THROW(readSchema(ssl), TDatabaseError);
}

// Names the key a case sends; the text itself comes from the running server, so the static table
// below cannot hold it.
enum class TKey { None, Wrong, Right };

struct TKeyCase
{
    const char *name;
    TKey key;
    // False sends an empty body, which makes the request a GET.
    bool post;
    int status;
    const char *body; // the whole body for a refusal, a piece of it otherwise
};

// Each of the three key choices is tried with both methods, so neither a GET nor a POST can get
// past the check alone.
const TKeyCase kKeyCases[] = {
    {"a GET without a key", TKey::None, false, 403, "Forbidden."},
    {"a GET with a wrong key", TKey::Wrong, false, 403, "Forbidden."},
    {"a POST without a key", TKey::None, true, 403, "Forbidden."},
    {"a POST with a wrong key", TKey::Wrong, true, 403, "Forbidden."},
    {"a GET with the key", TKey::Right, false, 200, "Varnisto HttpTunnel 1"},
    {"a POST with the key", TKey::Right, true, 200, "\"ok\":true"},
};

// Catches a tunnel that answers (or connects for) a request without its access key, a refusal
// that says more than one fixed word or comes at once, and the program's clients not sending
// the key or hiding a refusal behind another message.
TEST_P(TunnelOnServer, onlyARequestWithTheKeyIsAnswered)
{
    if (!m_ready)
        return;
    for (const TKeyCase &c : kKeyCases) {
        SCOPED_TRACE(c.name);
        const QString key = c.key == TKey::Right   ? m_server.key()
                            : c.key == TKey::Wrong ? m_server.wrongKey()
                                                   : QString();
        QElapsedTimer clock;
        clock.start();
        const THttpReply reply =
            m_server.request("varnisto-tunnel.php", key, c.post ? tunnelBody() : QByteArray());
        EXPECT_EQ(reply.status, c.status);
        // A refusal must match the fixed body exactly, so one extra word fails, and must take at
        // least 900 ms from before the request was sent. Other answers need only contain their
        // piece.
        if (c.status == 403) {
            EXPECT_EQ(reply.body, QByteArray(c.body));
            EXPECT_GE(clock.elapsed(), 900);
        } else {
            EXPECT_TRUE(reply.body.contains(c.body)) << reply.body.constData();
        }
    }
    // With the right key in place this passes, which shows that the refusals below come from the
    // key alone.
    EXPECT_TRUE(isHttpTunnel(m_tunnel.HttpUrl));
    // From here the program's own clients send this text as their key, so the object has to stay a
    // named variable until both attempts below are done.
    const TScriptKeySource wrong([] { return QStringLiteral("not-the-key"); });
    // A try block is used because the message matters too: the user must be told about the access
    // key, not given some other error. ADD_FAILURE covers the case where nothing is thrown.
    try {
        isHttpTunnel(m_tunnel.HttpUrl);
        ADD_FAILURE() << "a refused key passed the tunnel test";
    } catch (const TDatabaseError &refused) {
        EXPECT_TRUE(refused.message().contains("access key")) << refused.message().toStdString();
    }
    try {
        readSchema(m_tunnel);
        ADD_FAILURE() << "the schema was read with a refused key";
    } catch (const TDatabaseError &refused) {
        EXPECT_TRUE(refused.message().contains("access key")) << refused.message().toStdString();
    }
}

// One connection value that tries to carry further options with it.
struct TValueCase
{
    const char *name;
    // The key in the request's connection object whose value is replaced.
    const char *item;
    const char *value; // %1: the real server's port, %2: its database, %3: its user
};

// The request names a closed port: a connect succeeds only when a value adds options of its own.
const TValueCase kValueCases[] = {
    {"libpq keywords in the database name", "database", "%2 host=127.0.0.1 port=%1"},
    {"a quoted libpq value in the database name", "database", "%2' port='%1"},
    {"an equals sign in the database name", "database", "dbname=%2"},
    {"a quote and keywords in the user", "user", "%3' port='%1"},
    {"a space in the user", "user", "%3 port=%1"},
    {"a quote in the host", "host", "127.0.0.1' port='%1"},
};

// Catches connection values that reach the DSN as options of their own ("x host=..." connects
// to a host past the allowed hosts), on both servers.
TEST_P(TunnelOnServer, connectionValuesCannotAddOptions)
{
    if (!m_ready)
        return;
    for (const TValueCase &c : kValueCases) {
        SCOPED_TRACE(c.name);
        const QString value = QString::fromLatin1(c.value)
                                  .replace("%1", m_direct.Port)
                                  .replace("%2", m_direct.Database)
                                  .replace("%3", m_direct.Username);
        const THttpReply reply =
            m_server.request("varnisto-tunnel.php", m_server.key(),
                             tunnelBody({{"port", "1"}, {QLatin1String(c.item), value}}));
        // A failed connect to the closed port would also give ok false. The word "allowed" in the
        // error tells that the value itself was refused.
        const QJsonObject answer = QJsonDocument::fromJson(reply.body).object();
        EXPECT_FALSE(answer.value("ok").toBool()) << reply.body.constData();
        EXPECT_TRUE(answer.value("error").toString().contains("allowed")) << reply.body.constData();
    }
    // The same attempt through the program's own reader, where the script's refusal has to arrive
    // as an exception.
    TOpenArgs hostile = m_tunnel;
    hostile.Port = "1";
    hostile.Database = m_direct.Database + " host=127.0.0.1 port=" + m_direct.Port;
    EXPECT_THROW(readSchema(hostile), TDatabaseError);
}

// Catches a database connection that holds the web server's worker when the port takes the
// connection and never answers (mysqlnd waits a day for the greeting by default).
TEST_P(TunnelOnServer, aSilentPortFailsWithin20Seconds)
{
    if (!m_ready)
        return;
    // Must outlive the request, since it is the port the script is told to connect to.
    const TSilentPort silent;
    QElapsedTimer clock;
    clock.start();
    // The script itself has to answer with ok false. An exception means that no usable reply came
    // back, so it counts as a failure even within the time limit.
    try {
        const THttpReply reply = m_server.request("varnisto-tunnel.php", m_server.key(),
                                                  tunnelBody({{"port", silent.port()}}));
        EXPECT_TRUE(reply.body.contains("\"ok\":false")) << reply.body.constData();
    } catch (const TDatabaseError &failure) {
        ADD_FAILURE() << failure.message().toStdString();
    }
    EXPECT_LT(clock.elapsed(), 20000);
}

// Runs each test once per server, with names ending in /PostgreSQL or /MariaDB.
INSTANTIATE_TEST_SUITE_P(Servers, TunnelOnServer, testing::ValuesIn(kServers),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
