/*
 * Runs the model's compare, synchronise and open operations against a real database and checks
 * what the project keeps, drops and reports. The fixture creates two tables, connects a project to
 * them and leaves the tests a second connection of their own. Through that connection a test
 * alters the database while the project still holds its earlier reading, then compares or
 * synchronises. The project connects by the fixture's connect values, so these must name the same
 * database as the second connection. The last test stands apart: it builds its own SQLite file and
 * a saved project to check synchronising on open.
 */
#include "database/QtConnection.h"
#include "model/Field.h"
#include "model/Project.h"
#include "model/Root.h"
#include "model/Table.h"
#include "tests/database/ServerEnvironment.h"
#include "model/KTVError.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One database kind the synchronisation runs on: how to reach it and its SQL.
struct TBackend
{
    // Also the suffix of the generated test names, where GoogleTest accepts only letters, digits
    // and underscores.
    const char *name;
    bool sqlite;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TBackend; without it a failing parameter prints as raw bytes.
void PrintTo(const TBackend &backend, std::ostream *out)
{
    *out << backend.name;
}

const ServerEnvironment::TServer kPostgres{"PostgreSQL", "PG", "PostgreSQL"};
// The fixture statements and TearDown spell this name out again, so a change must reach all of
// them.
const QString kSchema = QStringLiteral("varnisto_sync");

// Each test gets a fresh database holding sync_keep and sync_gone, and a project already connected
// to it.
class Synchronization : public testing::TestWithParam<TBackend>
{
protected:
    void SetUp() override
    {
        if (GetParam().sqlite) {
            m_values.dbType = "SQLITE";
            m_values.dbPhyPath = m_folder.filePath("sync.db");
            m_values.dbConnectMethod = "DIRECT";
            // Qt keeps named connections in a global registry, so TearDown has to remove this name
            // before the next test adds it again.
            m_db = QSqlDatabase::addDatabase("QSQLITE", "sync-fixture");
            m_db.setDatabaseName(m_values.dbPhyPath);
            ASSERT_TRUE(m_db.open());
        } else {
            // Without server arguments SetUp ends here with m_ready still false, and the test
            // bodies return at once.
            const auto args = ServerEnvironment::argsOrSkip(kPostgres);
            if (!args)
                return;
            // The order matters: the drop clears what an interrupted run left, and the search path
            // makes the unqualified names in run() land in this schema.
            static const char *const fixture[] = {"DROP SCHEMA IF EXISTS varnisto_sync CASCADE",
                                                  "CREATE SCHEMA varnisto_sync",
                                                  "SET search_path TO varnisto_sync"};
            // A fatal assertion leaves only the function it stands in, so this wrapper is what
            // stops SetUp when the helper fails.
            ASSERT_NO_FATAL_FAILURE(ServerEnvironment::openLockedFixture(m_admin, *args, fixture));
            m_db = m_admin.database();
            m_values.dbType = "PostgreSQL";
            m_values.dbHost = args->Server;
            m_values.dbPort = args->Port;
            m_values.dbUID = args->Username;
            m_values.dbPWD = args->Password;
            m_values.dbName = args->Database;
            m_values.dbSchema = kSchema;
            m_values.dbConnectMethod = "DIRECT";
        }
        // These must exist before Connect, which reads them into the project. alterDatabase()
        // later changes the first and drops the second.
        run({"CREATE TABLE sync_keep (id INTEGER PRIMARY KEY, name VARCHAR(40))",
             "CREATE TABLE sync_gone (x INTEGER)"});
        m_root->NewProject("sync");
        m_root->Connect(m_values);
        ASSERT_EQ(m_root->Project()->LastError(), QString());
        // Set last, so it is true only when no earlier step left SetUp.
        m_ready = true;
    }

    // Runs even when SetUp gave up early, hence the check that the admin connection is open.
    void TearDown() override
    {
        if (!GetParam().sqlite && m_admin.isOpen())
            QSqlQuery(m_admin.database()).exec("DROP SCHEMA IF EXISTS varnisto_sync CASCADE");
        // Qt warns that a connection is still in use if it is removed while a handle refers to it,
        // so the handle is cleared first.
        m_db = QSqlDatabase();
        if (GetParam().sqlite)
            QSqlDatabase::removeDatabase("sync-fixture");
    }

    // Stops at the first statement that fails. The assertion leaves only this method: the test is
    // marked failed, but the caller goes on.
    void run(const QStringList &statements)
    {
        QSqlQuery q(m_db);
        for (const QString &statement : statements)
            ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
    }

    // Looks the object up again on each call, so a test sees the project as it is now; the result
    // tests false when the project has no such table.
    KTVTablePtr object(const QString &name) const
    {
        return m_root->Project()->Database()->TableByName(name);
    }

    // Makes one difference of each sort: a changed table, a new one and a lost one. Together they
    // are the 3 that CompareDatabase() is expected to return.
    void alterDatabase()
    {
        run({"ALTER TABLE sync_keep ADD COLUMN extra INTEGER", "CREATE TABLE sync_new (y INTEGER)",
             "DROP TABLE sync_gone"});
    }

    // Declared first and so destroyed last, after the members that may still hold the SQLite file
    // open.
    QTemporaryDir m_folder;
    TQtConnection m_admin;
    QSqlDatabase m_db;
    KTVConnectValues m_values;
    // The cast is unchecked and relies on Create() making a Model::Root.
    std::shared_ptr<Model::Root> m_root = std::static_pointer_cast<Model::Root>(CoKTV::Create());
    bool m_ready = false;
};

// Gives an empty string when the file cannot be opened, so the searches in the report fail instead
// of the test crashing.
QString fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Catches a synchronisation that loses the settings of what survives, keeps what the
// database dropped, misses what it gained, or reports none of it.
TEST_P(Synchronization, keepsSettingsDropsLostObjectsAndReportsTheChanges)
{
    if (!m_ready)
        return;
    // The caption exists only in the project, so it survives only if synchronising merges into the
    // old object; it is no difference to the database either, hence the 0 below.
    object("sync_keep")->Fields()->ItemByName("name")->SetCaption("Kept caption");
    EXPECT_EQ(m_root->CompareDatabase(), 0);
    alterDatabase();
    EXPECT_EQ(m_root->CompareDatabase(), 3);
    m_root->SynchronizeDatabase(true);
    ASSERT_EQ(m_root->Project()->LastError(), QString());
    EXPECT_EQ(object("sync_keep")->Fields()->ItemByName("name")->Caption(), "Kept caption");
    EXPECT_TRUE(object("sync_keep")->Fields()->ItemByName("extra"));
    EXPECT_FALSE(object("sync_gone"));
    ASSERT_TRUE(object("sync_new"));
    EXPECT_TRUE(object("sync_new")->TblGen()); // a new object starts as a new read's
    EXPECT_EQ(object("sync_new")->Fields()->Count(), 1);
    const QString report = fileText(m_root->Project()->SyncReportFile());
    EXPECT_TRUE(report.contains("table \"sync_new\"")) << report.toStdString();
    EXPECT_TRUE(report.contains("table \"sync_gone\"")) << report.toStdString();
    EXPECT_TRUE(report.contains("field \"extra\" added")) << report.toStdString();
    EXPECT_EQ(m_root->CompareDatabase(), 0);
    EXPECT_EQ(m_root->SyncCheckText(), m_root->Project()->Database()->SyncCheckText());
}

// Catches a failed synchronisation that half-applies: with the database out of reach the
// comparison fails with a report and the project keeps every object and setting.
TEST_P(Synchronization, unreachableDatabaseChangesNothing)
{
    if (!m_ready)
        return;
    object("sync_keep")->Fields()->ItemByName("name")->SetCaption("Kept caption");
    alterDatabase();
    const auto database = m_root->Project()->Database();
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    // The port has to be read before close(), after which the server reports 0.
    const QString freePort = QString::number(closed.serverPort());
    closed.close();
    // SQLite has no port to break, so its path is pointed at a file that does not exist.
    if (GetParam().sqlite)
        database->SetDbPhyPath(m_folder.filePath("moved-away.db"));
    else
        database->SetDbPort(freePort);
    // Taken after the path or port was changed, so a later difference can come only from the
    // failed synchronisation.
    const QString before = database->SyncCheckText();
    // Failure is -1, which keeps it apart from 0 for no differences.
    EXPECT_EQ(m_root->CompareDatabase(), -1);
    EXPECT_FALSE(m_root->Project()->LastError().isEmpty());
    EXPECT_TRUE(QFile::exists(m_root->Project()->SyncReportFile()));
    m_root->SynchronizeDatabase(true);
    EXPECT_FALSE(m_root->Project()->LastError().isEmpty());
    EXPECT_EQ(database->SyncCheckText(), before);
    // The database was altered before it went out of reach, so a partly applied change would show
    // in these two checks.
    EXPECT_TRUE(object("sync_gone"));
    EXPECT_FALSE(object("sync_keep")->Fields()->ItemByName("extra"));
    EXPECT_EQ(object("sync_keep")->Fields()->ItemByName("name")->Caption(), "Kept caption");
}

// Catches CompareTable/SynchronizeTable reading the wrong object or dropping its settings.
TEST_P(Synchronization, oneObjectComparedAndSynchronised)
{
    if (!m_ready)
        return;
    object("sync_keep")->Fields()->ItemByName("name")->SetCaption("Kept caption");
    EXPECT_EQ(m_root->CompareTable("sync_keep"), 0);
    alterDatabase();
    EXPECT_EQ(m_root->CompareTable("sync_keep"), 1);
    // A table missing from the database counts as a difference here, while synchronising that same
    // table throws, as the last line checks.
    EXPECT_EQ(m_root->CompareTable("sync_gone"), 1);
    m_root->SynchronizeTable("sync_keep");
    EXPECT_TRUE(object("sync_keep")->Fields()->ItemByName("extra"));
    EXPECT_EQ(object("sync_keep")->Fields()->ItemByName("name")->Caption(), "Kept caption");
    EXPECT_EQ(m_root->CompareTable("sync_keep"), 0);
    EXPECT_TRUE(object("sync_gone")); // only the one object was read
    EXPECT_THROW(m_root->SynchronizeTable("sync_gone"), KTVError);
}

INSTANTIATE_TEST_SUITE_P(Databases, Synchronization,
                         testing::Values(TBackend{"SQLite", true}, TBackend{"PostgreSQL", false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Catches an open that ignores AutoSync, or one that fails or half-applies when the
// database is out of reach.
TEST(SynchronizeOnOpen, autoSyncSynchronisesAndAnUnreachableDatabaseOnlyWarns)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("open.db");
    {
        // The braces end the handle's life before removeDatabase() is called on its name.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "sync-open");
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec("CREATE TABLE sync_a (id INTEGER PRIMARY KEY)");
    }
    QSqlDatabase::removeDatabase("sync-open");
    auto root = std::static_pointer_cast<Model::Root>(CoKTV::Create());
    root->NewProject("open");
    KTVConnectValues values;
    values.dbType = "SQLITE";
    values.dbPhyPath = file;
    values.dbConnectMethod = "DIRECT";
    root->Connect(values);
    // Must come before SaveProject, since the later opens know the setting only from the file.
    root->Project()->SetAutoSync(true);
    const QString project = folder.filePath("open.qrx");
    ASSERT_TRUE(root->SaveProject(project)) << root->Project()->LastError().toStdString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "sync-open");
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        // Created after the save, so the project file knows sync_a alone and sync_b can appear
        // only through a synchronisation.
        QSqlQuery(db).exec("CREATE TABLE sync_b (id INTEGER PRIMARY KEY)");
    }
    QSqlDatabase::removeDatabase("sync-open");

    // Clears the project in memory, so that what is found next comes from the file or the
    // synchronisation.
    root->NewProject("");
    ASSERT_TRUE(root->OpenProject(project, false));
    EXPECT_FALSE(root->Project()->Database()->TableByName("sync_b")); // no sync asked

    root->NewProject("");
    ASSERT_TRUE(root->OpenProject(project, true));
    EXPECT_TRUE(root->Project()->Database()->TableByName("sync_b"));
    EXPECT_FALSE(root->Project()->SyncReportFile().isEmpty());
    EXPECT_EQ(root->Project()->OpenWarning(), QString());

    // The second open was never saved, so with the database moved away the project must fall back
    // to sync_a alone, with a warning and no error.
    ASSERT_TRUE(QFile::rename(file, file + ".away"));
    root->NewProject("");
    ASSERT_TRUE(root->OpenProject(project, true));
    EXPECT_FALSE(root->Project()->OpenWarning().isEmpty());
    EXPECT_EQ(root->Project()->LastError(), QString());
    EXPECT_TRUE(root->Project()->Database()->TableByName("sync_a"));
    EXPECT_FALSE(root->Project()->Database()->TableByName("sync_b"));
}

} // namespace
