// Linked databases and linked tables in the model: adding, reading the tables of a second
// database (a second SQLite file, the test command's PostgreSQL and MariaDB), the project
// file and the secret service, synchronising and removing.
#include "database/QtConnection.h"
#include "model/GenerationScript.h"
#include "model/LinkDatabases.h"
#include "model/Table.h"
#include "platform/SettingsStore.h"
#include "tests/database/ServerEnvironment.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/main/BuildTreePath.h"
#include "model/KTVError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the same four tests against three kinds of second database, each with a fresh project
// connected to its own small SQLite main database. SetUp builds the source tables through m_db and
// describes the same database in m_values. The tests hand m_values to the model, then compare what
// the model holds, saves and reports with what m_db created or changed. m_ready turns true only at
// the end of SetUp, so a test must check it before it uses the fixture. A separate plain test
// checks how a variable name is derived from a database name, without any database.
const QString kSecret = QStringLiteral("link-pw-\"7\"-secret");

struct TLinked
{
    // Also becomes the last part of the test's name, where GoogleTest accepts only letters, digits
    // and underscores.
    const char *name;
    const char *prefix; // empty: a second SQLite file
    const char *provider;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of TLinked;
// without it a failure would show the struct as raw bytes.
void PrintTo(const TLinked &linked, std::ostream *out)
{
    *out << linked.name;
}

// dbName gets the bare file name and dbPhyPath the full path. It serves both the project's main
// database and the SQLite case of the linked one.
KTVConnectValues sqliteValues(const QString &file)
{
    KTVConnectValues values;
    values.dbType = QStringLiteral("SQLITE");
    values.dbName = QFileInfo(file).fileName();
    values.dbPhyPath = file;
    values.dbConnectMethod = QStringLiteral("DIRECT");
    return values;
}

class LinkDatabasesTest : public testing::TestWithParam<TLinked>
{
protected:
    void SetUp() override
    {
        const QString mainFile = m_folder.filePath(QStringLiteral("main.db"));
        {
            // The inner block ends the life of this handle before removeDatabase runs; Qt warns
            // that a connection is still in use when a handle to it remains.
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("link-main"));
            db.setDatabaseName(mainFile);
            ASSERT_TRUE(db.open());
            // The name orders is taken in the main database from here on, which the duplicate name
            // check relies on.
            QSqlQuery(db).exec(QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY)"));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("link-main"));
        const TLinked linked = GetParam();
        // An empty prefix has the terminating null as its first character, so this picks SQLite;
        // TearDown and the unreadable database test use the same check.
        if (!*linked.prefix) {
            m_values = sqliteValues(m_folder.filePath(QStringLiteral("shop.db")));
            m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("link-2"));
            m_db.setDatabaseName(m_values.dbPhyPath);
            // Opening creates shop.db, as SQLite makes a missing file when its folder exists.
            ASSERT_TRUE(m_db.open());
            m_values.dbPWD = kSecret; // unused by SQLite, still a secret to keep
        } else {
            const ServerEnvironment::TServer server{linked.name, linked.prefix, linked.provider};
            // Without arguments for this server SetUp ends here, with m_ready still false and
            // m_admin never opened.
            const auto args = ServerEnvironment::argsOrSkip(server);
            if (!args)
                return;
            m_postgres = QLatin1String(linked.prefix) == QLatin1String("PG");
            // Dropping the schema first clears what an interrupted run left behind. The search
            // path then makes the unqualified CREATE TABLE statements below land in this schema.
            static const char *const pg[] = {"DROP SCHEMA IF EXISTS varnisto_linkdb CASCADE",
                                             "CREATE SCHEMA varnisto_linkdb",
                                             "SET search_path TO varnisto_linkdb"};
            // No schema of its own is made here, so just the two test tables are dropped, by name,
            // and the rest of the database is left alone.
            static const char *const maria[] = {"DROP TABLE IF EXISTS linkdb_orders",
                                                "DROP TABLE IF EXISTS linkdb_items"};
            // A fatal failure inside a called function ends only that function; the macro makes
            // SetUp return as well.
            if (m_postgres)
                ASSERT_NO_FATAL_FAILURE(ServerEnvironment::openLockedFixture(m_admin, *args, pg));
            else
                ASSERT_NO_FATAL_FAILURE(
                    ServerEnvironment::openLockedFixture(m_admin, *args, maria));
            m_db = m_admin.database();
            m_values.dbType = m_postgres ? QStringLiteral("PostgreSQL") : QStringLiteral("MySQL");
            m_values.dbHost = args->Server;
            m_values.dbPort = args->Port;
            m_values.dbUID = args->Username;
            m_values.dbPWD = args->Password;
            m_values.dbName = args->Database;
            // Must name the schema that the search path above selects, or the model would look for
            // the tables elsewhere.
            m_values.dbSchema = m_postgres ? QStringLiteral("varnisto_linkdb") : QString();
            m_values.dbConnectMethod = QStringLiteral("DIRECT");
        }
        // The later field counts rest on these two tables: linkdb_orders has a key and two fields,
        // linkdb_items has one field and no key.
        run({"CREATE TABLE linkdb_orders (id INTEGER PRIMARY KEY, item VARCHAR(40))",
             "CREATE TABLE linkdb_items (code VARCHAR(8))"});
        m_root->NewProject(QStringLiteral("linked"));
        m_root->Connect(sqliteValues(mainFile));
        ASSERT_EQ(m_root->Project()->LastError(), QString());
        m_ready = true;
    }

    // GoogleTest calls this even when SetUp stopped early, hence the check that m_admin is open;
    // for SQLite it never is, and the temporary folder takes the files away.
    void TearDown() override
    {
        if (m_admin.isOpen())
            run({m_postgres ? "DROP SCHEMA IF EXISTS varnisto_linkdb CASCADE"
                            : "DROP TABLE IF EXISTS linkdb_orders, linkdb_items"});
        // Lets go of the fixture's handle first, so that the named connection can be removed
        // without being in use.
        m_db = QSqlDatabase();
        if (!*GetParam().prefix)
            QSqlDatabase::removeDatabase(QStringLiteral("link-2"));
    }

    // Stops at the first statement that fails and shows the driver's message. It returns void
    // because the ASSERT macros need that.
    void run(const QStringList &statements)
    {
        QSqlQuery q(m_db);
        for (const QString &statement : statements)
            ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
    }

    KTVTablePtr object(const QString &name) const
    {
        return m_root->Project()->Database()->TableByName(name);
    }

    // Uses EXPECT because a function that returns a value cannot use ASSERT; callers get the id
    // even after a failure.
    QString addDatabase()
    {
        const QString id = m_root->AddLinkDatabase(m_values);
        EXPECT_EQ(m_root->Project()->LastError(), QString());
        return id;
    }

    // Declared first and so destroyed last: the database files outlive the model and the
    // connections declared below.
    QTemporaryDir m_folder;
    TQtConnection m_admin;
    QSqlDatabase m_db;
    KTVConnectValues m_values;
    bool m_postgres = false;
    std::shared_ptr<Model::Root> m_root = ModelTest::newRoot();
    bool m_ready = false;
};

} // namespace

// Catches a linked table that does not read its source's fields, loses its source name, its
// database or the pages of a new table, a name taken twice, and a DbVar that is not unique.
TEST_P(LinkDatabasesTest, LinkedTablesReadTheirSourceAndKeepItsName)
{
    if (!m_ready)
        return;
    const QString id = addDatabase();
    ASSERT_FALSE(id.isEmpty());
    const auto databases = m_root->Project()->LinkDatabases();
    ASSERT_EQ(databases->Count(), 1);
    // Item counts from 1, so the sole entry is Item(1).
    EXPECT_EQ(databases->ItemByID(id), databases->Item(1));
    EXPECT_FALSE(databases->Item(1)->DbProvider().isEmpty());
    const QString var = databases->Item(1)->DbVar();
    EXPECT_FALSE(var.isEmpty());
    const QString second = addDatabase();
    // The same values are added twice on purpose: the second entry gets the first one's variable
    // with 2 appended, as shop would give shop2.
    EXPECT_EQ(databases->ItemByID(second)->DbVar(), var + QStringLiteral("2"));

    m_root->AddLinkTables(id, QStringLiteral("linkdb_orders"), QStringLiteral("orders2"));
    const auto linked = object(QStringLiteral("orders2"));
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->TblType(), QStringLiteral("LINKTABLE"));
    EXPECT_EQ(linked->LinkDbID(), id);
    EXPECT_EQ(linked->SourceObject(), QStringLiteral("linkdb_orders"));
    EXPECT_EQ(linked->Fields()->Count(), 2);
    EXPECT_TRUE(linked->TblGen());
    EXPECT_TRUE(linked->TblEdit()) << "a table with a key edits, as a new read's table does";
    // The source table exists, so the name alone causes the error: ORDERS differs from the main
    // database's orders only in case.
    EXPECT_THROW(
        m_root->AddLinkTables(id, QStringLiteral("linkdb_items"), QStringLiteral("ORDERS")),
        KTVError);
    EXPECT_THROW(m_root->AddLinkTables(id, QStringLiteral("no_such"), QStringLiteral("x")),
                 KTVError);
    // Renaming the main database's orders leaves the linked table's source alone.
    ASSERT_TRUE(m_root->Project()->Database()->Tables()->Rename(QStringLiteral("orders"),
                                                                QStringLiteral("linkdb_orders")));
    // The main database now has an object with the same name as the source in the linked one, and
    // the two must not be mixed up.
    EXPECT_EQ(linked->SourceObject(), QStringLiteral("linkdb_orders"));
}

// Catches a linked database or table lost by save and open, and its password written into the
// project file or the settings store in clear, or in the generation script's wrong place.
TEST_P(LinkDatabasesTest, SaveAndOpenKeepThemWithoutThePasswordInClear)
{
    if (!m_ready)
        return;
    const QString id = addDatabase();
    m_root->AddLinkTables(id, QStringLiteral("linkdb_orders"), QStringLiteral("orders2"));
    const QString path = m_folder.filePath(QStringLiteral("linked.qrx"));
    ASSERT_TRUE(m_root->SaveProject(path)) << m_root->Project()->LastError().toStdString();
    // Only the fixed secret is searched for. A server's password comes from its settings and may
    // be a common word found in the file anyway, or empty, which every file contains.
    if (m_values.dbPWD == kSecret) {
        EXPECT_FALSE(ModelTest::fileBytes(path).contains(m_values.dbPWD.toUtf8()));
        EXPECT_FALSE(ModelTest::fileBytes(TSettingsStore::program().fileName())
                         .contains(m_values.dbPWD.toUtf8()));
    }
    // A second root starts with nothing in memory, so what it shows must come from what was saved.
    const auto reopened = ModelTest::newRoot();
    ASSERT_TRUE(reopened->OpenProject(path, false));
    const auto link = reopened->Project()->LinkDatabases()->ItemByID(id);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->DbPWD(), m_values.dbPWD);
    EXPECT_EQ(link->DbName(), m_values.dbName);
    EXPECT_EQ(link->DbType(), m_values.dbType);
    const auto table = reopened->Project()->Database()->TableByName(QStringLiteral("orders2"));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Fields()->Count(), 2);
    EXPECT_EQ(table->LinkDbID(), id);

    // The generation script carries the connection with its password, for config.php.
    reopened->Project()->SetTemplateFile(buildTreePath(VARNISTO_BASE_FOLDER "/tpl20210.zip"));
    reopened->Project()->SetProjectFolder(m_folder.filePath(QStringLiteral("out")));
    const QString script = reopened->CreateGenerationScript();
    ASSERT_FALSE(script.isEmpty()) << reopened->Project()->LastError().toStdString();
    const QJsonObject json = QJsonDocument::fromJson(ModelTest::fileBytes(script)).object();
    const QJsonArray links = json.value(QStringLiteral("LinkDatabases")).toArray();
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0].toObject().value(QStringLiteral("DbID")).toString(), id);
    EXPECT_EQ(links[0].toObject().value(QStringLiteral("DbPWD")).toString(), m_values.dbPWD);
    // The script holds the password in clear, so it is deleted as soon as it has been read.
    Model::removeGenerationScript(script);
}

// Catches a removal while a table is linked, a linked table not read again on synchronising
// (a new column not shown), and a dropped source that leaves no ErrorText.
TEST_P(LinkDatabasesTest, SynchronisingAndRemoving)
{
    if (!m_ready)
        return;
    const QString id = addDatabase();
    m_root->AddLinkTables(id, QStringLiteral("linkdb_orders"), QStringLiteral("orders2"));
    m_root->AddLinkTables(id, QStringLiteral("linkdb_items"), QStringLiteral("items"));
    // Two tables still refer to the database, so the call returns false and gives the reason in
    // LastError.
    EXPECT_FALSE(m_root->RemoveLinkDatabase(id));
    EXPECT_FALSE(m_root->Project()->LastError().isEmpty());

    // Changes the source directly through m_db, behind the model's back; the model can learn of it
    // only by synchronising.
    run({"ALTER TABLE linkdb_orders ADD COLUMN extra INTEGER", "DROP TABLE linkdb_items"});
    m_root->SynchronizeDatabase(true);
    // A missing source is not an error of the project: LastError stays empty and the table
    // concerned carries the message in its ErrorText.
    ASSERT_EQ(m_root->Project()->LastError(), QString());
    // The two original fields and the new column extra.
    EXPECT_EQ(object(QStringLiteral("orders2"))->Fields()->Count(), 3);
    EXPECT_TRUE(object(QStringLiteral("orders2"))->ErrorText().isEmpty());
    const auto items = object(QStringLiteral("items"));
    ASSERT_TRUE(items);
    EXPECT_FALSE(items->ErrorText().isEmpty());
    EXPECT_EQ(items->Fields()->Count(), 1) << "the fields stay while the source is missing";

    // With both linked tables deleted nothing refers to the database any more, and the removal
    // refused above succeeds.
    ASSERT_TRUE(m_root->Project()->Database()->Tables()->Delete(QStringLiteral("orders2")));
    ASSERT_TRUE(m_root->Project()->Database()->Tables()->Delete(QStringLiteral("items")));
    EXPECT_TRUE(m_root->RemoveLinkDatabase(id));
    EXPECT_EQ(m_root->Project()->LinkDatabases()->Count(), 0);
}

// Catches a linked database added although it cannot be read (a wrong password or file).
TEST_P(LinkDatabasesTest, AnUnreadableDatabaseIsNotAdded)
{
    if (!m_ready)
        return;
    // Only one value is spoiled in the copy. SQLite creates a missing file but not a missing
    // folder, so the path must lie in a folder that does not exist.
    KTVConnectValues wrong = m_values;
    if (!*GetParam().prefix)
        wrong.dbPhyPath = m_folder.filePath(QStringLiteral("missing/none.db"));
    else
        wrong.dbPWD = QStringLiteral("wrong-password");
    EXPECT_TRUE(m_root->AddLinkDatabase(wrong).isEmpty());
    EXPECT_FALSE(m_root->Project()->LastError().isEmpty());
    // The message may reach the user, so it must not repeat the password that was tried.
    EXPECT_FALSE(m_root->Project()->LastError().contains(QStringLiteral("wrong-password")));
    EXPECT_EQ(m_root->Project()->LinkDatabases()->Count(), 0);
}

// The lambda uses the name as suffix, giving for example
// Linked/LinkDatabasesTest.SynchronisingAndRemoving/SQLite. MariaDB goes with the provider MySQL.
INSTANTIATE_TEST_SUITE_P(Linked, LinkDatabasesTest,
                         testing::Values(TLinked{"SQLite", "", ""},
                                         TLinked{"PostgreSQL", "PG", "PostgreSQL"},
                                         TLinked{"MariaDB", "MARIADB", "MySQL"}),
                         [](const auto &info) { return std::string(info.param.name); });

// Catches a variable name that is no identifier or can clash with generated code.
TEST(LinkDatabaseVar, SafeIdentifierFromTheName)
{
    // The pairs show the rules: letters become lower case, a space or hyphen inside becomes an
    // underscore, and a path loses its folder and extension. A leading digit gets db_ in front, so
    // 2021 sales gives db_2021_sales, and a name with no usable character gives db.
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {{"shop", "shop"},          {"My Shop-DB", "my_shop_db"},
                 {"/data/shop.db", "shop"}, {"2021 sales", "db_2021_sales"},
                 {"'; drop", "drop"},       {"äöü", "db"}};
    for (const auto &c : cases) {
        // All cases fail on the same line, so the trace tells which input was at fault.
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Model::LinkDatabasesNames::varStem(QString::fromUtf8(c.in)),
                  QString::fromUtf8(c.out));
    }
}
