// The first click on an object under dynamic loading (KTV::LoadTable of an object whose fields
// were never read) against the full read of the same database through the model's Connect,
// at 1,000 tables of 20 columns: on SQLite and (when the test servers' variables are set)
// PostgreSQL and MariaDB. The first click of a session is judged (the median over as many
// sessions as full reads): the goal is at most a tenth of the full read, and the program exits
// with 1 when a ratio is over it. The median of the later clicks is printed beside.
#include "model/KTV.h"
#include "model/KTVProject.h"
#include "model/KTVDatabase.h"
#include "model/KTVTables.h"
#include "model/KTVFields.h"
#include "database/QtConnection.h"
#include "tests/database/ServerEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Database;

namespace {

// kColumns counts the id column too, and firstClick checks the loaded field count against it.
constexpr int kTables = 1000;
constexpr int kColumns = 20;
constexpr int kRuns = 5;
constexpr double kGoal = 0.1;

// Builds one CREATE TABLE statement for each table. The caller passes what differs between
// databases: the character that quotes identifiers, and the text that follows the closing
// parenthesis.
QStringList fixture(const QString &quote, const QString &tail)
{
    static const char *const types[] = {"integer", "varchar(40)", "numeric(10,2)", "text",
                                        "date",    "boolean",     "bigint",        "real"};
    QStringList statements;
    const auto name = [&](const QString &text) { return quote + text + quote; };
    for (int t = 0; t < kTables; ++t) {
        QString sql = QStringLiteral("CREATE TABLE %1 (id integer PRIMARY KEY")
                          .arg(name(QStringLiteral("table %1").arg(t)));
        // Starts at 1 because id is the first of the 20 columns. The types repeat every eight
        // columns: col 1 is varchar(40), col 7 is real, and col 8 wraps round to integer.
        for (int c = 1; c < kColumns; ++c)
            sql += QStringLiteral(", %1 %2").arg(name(QStringLiteral("col %1").arg(c)),
                                                 QLatin1String(types[c % 8]));
        // Each table refers to the one before it, so the statements must run in order and table 0
        // has no foreign key. The key sits on col 8 because that column is an integer, like the id
        // it refers to.
        if (t > 0)
            sql += QStringLiteral(", FOREIGN KEY (%1) REFERENCES %2 (id)")
                       .arg(name(QStringLiteral("col 8")),
                            name(QStringLiteral("table %1").arg(t - 1)));
        statements.append(sql + QLatin1Char(')') + tail);
    }
    return statements;
}

// Stops at the first statement that fails and prints its error, so the callers can skip measuring
// a half-built database.
bool runAll(const QSqlDatabase &db, const QStringList &statements)
{
    QSqlQuery q(db);
    for (const QString &statement : statements) {
        if (!q.exec(statement)) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            return false;
        }
    }
    return true;
}

// Sorts its own copy, so the caller's order stays. The list must not be empty; with the five runs
// used here the result is the third smallest.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Whether a ratio was over the goal.
bool over = false;

// The session's first click: a project connected under dynamic loading loads its first object.
double firstClick(const KTVPtr &model, const KTVConnectValues &values, const QString &table,
                  const char *database)
{
    // A new project for each call drops the fields that an earlier session read. Dynamic loading
    // is turned on before Connect, so that connecting leaves the fields to LoadTable; only that
    // call is timed.
    model->NewProject(QStringLiteral("bench"));
    model->Project()->SetDynamicLoad(true);
    model->Connect(values);
    const double click = timed([&] { model->LoadTable(table); });
    // A click that loaded nothing would look very fast, so the time counts only when no error is
    // set and all 20 fields are there. The result -1 tells bench to give up on this database.
    if (!model->Project()->LastError().isEmpty() ||
        model->Project()->Database()->TableByName(table)->Fields()->Count() != kColumns) {
        std::fprintf(stderr, "%s: %s not loaded %s\n", database, qPrintable(table),
                     qPrintable(model->Project()->LastError()));
        return -1;
    }
    return click;
}

void bench(const char *database, const KTVConnectValues &values)
{
    const KTVPtr model = CoKTV::Create();
    std::vector<double> full;
    // The full reads leave dynamic loading alone and time Connect itself, each on a new project.
    for (int i = 0; i < kRuns; ++i) {
        model->NewProject(QStringLiteral("bench"));
        full.push_back(timed([&] { model->Connect(values); }));
        if (!model->Project()->LastError().isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", database, qPrintable(model->Project()->LastError()));
            return;
        }
    }
    std::vector<double> firstClicks;
    for (int i = 0; i < kRuns; ++i) {
        // Picks tables 100, 273, 446, 619 and 792, a different one in each session and all below
        // the 1,000 that exist.
        const double click =
            firstClick(model, values, QStringLiteral("table %1").arg(100 + i * 173), database);
        if (click < 0)
            return;
        firstClicks.push_back(click);
    }
    // The clicks after the first, in the last session.
    std::vector<double> laterClicks;
    // The last session has already loaded table 792. These clicks take tables 231, 362, 493, 624
    // and 755, so none of them repeats a table whose fields are already read.
    for (int i = 1; i <= kRuns; ++i)
        laterClicks.push_back(
            timed([&] { model->LoadTable(QStringLiteral("table %1").arg(100 + i * 131)); }));
    const double fullRead = median(full);
    const double click = median(firstClicks);
    // For example, a click of 150 ms against a full read of 2,000 ms gives 0.075 and is within the
    // goal; 250 ms gives 0.125 and is over it.
    const double ratio = click / fullRead;
    std::printf("%-10s %d tables: full read %.1f ms, first click %.2f ms, ratio %.3f (goal <= "
                "%.1f); a later click %.2f ms\n",
                database, kTables, fullRead, click, ratio, kGoal, median(laterClicks));
    if (ratio > kGoal) {
        std::printf("           over the goal\n");
        // Set here and never cleared, so one database over the goal decides the exit code whatever
        // the others do.
        over = true;
    }
}

void benchSqlite(const QTemporaryDir &dir)
{
    const QString file = dir.filePath(QStringLiteral("bench.db"));
    {
        // The block ends the life of this handle before removeDatabase below; Qt warns that a
        // connection is still in use when a handle to it remains.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(file);
        db.open();
        // One transaction around the whole fixture; otherwise SQLite would commit each of the
        // 1,000 CREATE TABLE statements to disk by itself.
        QSqlQuery(db).exec(QStringLiteral("BEGIN"));
        runAll(db, fixture(QStringLiteral("\""), QString()));
        QSqlQuery(db).exec(QStringLiteral("COMMIT"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    KTVConnectValues values;
    values.dbType = QStringLiteral("SQLITE");
    values.dbPhyPath = file;
    values.dbConnectMethod = QStringLiteral("DIRECT");
    bench("SQLite", values);
}

KTVConnectValues serverValues(const TOpenArgs &args, const char *type)
{
    KTVConnectValues values;
    values.dbType = QLatin1String(type);
    values.dbHost = args.Server;
    values.dbPort = args.Port;
    values.dbUID = args.Username;
    values.dbPWD = args.Password;
    values.dbName = args.Database;
    values.dbConnectMethod = QStringLiteral("DIRECT");
    return values;
}

void benchPostgres()
{
    const auto server = ServerEnvironment::openArgs({"PostgreSQL", "PG", "PostgreSQL"});
    if (!server) {
        std::printf("PostgreSQL skipped: VARNISTO_PG_HOST and the others are not set\n");
        return;
    }
    TQtConnection admin;
    admin.open(qtConnectionSettings(providerSettings(*server, {})), false);
    // Keeps notices, such as the one for dropping a schema that does not exist, out of the output.
    QSqlQuery(admin.database()).exec(QStringLiteral("SET client_min_messages TO warning"));
    QStringList statements = fixture(QStringLiteral("\""), QString());
    // Each prepend goes in front of the last, so the statements run in the reverse of this order:
    // drop a leftover schema, create it, set the search path, then create the tables in it.
    statements.prepend(QStringLiteral("SET search_path TO firstclick"));
    statements.prepend(QStringLiteral("CREATE SCHEMA firstclick"));
    statements.prepend(QStringLiteral("DROP SCHEMA IF EXISTS firstclick CASCADE"));
    if (runAll(admin.database(), statements)) {
        KTVConnectValues values = serverValues(*server, "PostgreSQL");
        // The search path above holds only for the admin session, so the model's own connection is
        // given the schema by name.
        values.dbSchema = QStringLiteral("firstclick");
        bench("PostgreSQL", values);
    }
    // Runs whether or not the fixture succeeded, so a run that stopped halfway leaves no schema
    // behind.
    QSqlQuery(admin.database()).exec(QStringLiteral("DROP SCHEMA firstclick CASCADE"));
}

// In a database of its own (the test user may create databases named test_...).
void benchMariaDb()
{
    const auto server = ServerEnvironment::openArgs({"MariaDB", "MARIADB", "MySQL"});
    if (!server) {
        std::printf("MariaDB skipped: VARNISTO_MARIADB_HOST and the others are not set\n");
        return;
    }
    TQtConnection admin;
    admin.open(qtConnectionSettings(providerSettings(*server, {})), false);
    // MariaDB quotes identifiers with backticks by default. InnoDB is named because it is an
    // engine that supports the foreign keys in the fixture.
    QStringList statements = fixture(QStringLiteral("`"), QStringLiteral(" ENGINE=InnoDB"));
    // Prepended in reverse as for PostgreSQL: drop, create, then USE, which sends the unqualified
    // table names to the new database.
    statements.prepend(QStringLiteral("USE test_varnisto_firstclick"));
    statements.prepend(QStringLiteral("CREATE DATABASE test_varnisto_firstclick"));
    statements.prepend(QStringLiteral("DROP DATABASE IF EXISTS test_varnisto_firstclick"));
    if (runAll(admin.database(), statements)) {
        // A copy with only the database name changed: the model connects to the bench's own
        // database with the same server and login.
        TOpenArgs args = *server;
        args.Database = QStringLiteral("test_varnisto_firstclick");
        bench("MariaDB", serverValues(args, "MySQL"));
    }
    QSqlQuery(admin.database()).exec(QStringLiteral("DROP DATABASE test_varnisto_firstclick"));
}

} // namespace

int main(int argc, char **argv)
{
    // Holds the SQLite file as well as the settings, and is deleted with its contents when main
    // returns.
    QTemporaryDir work;
    // The model's settings and secrets stay in this run's folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work.path()));
    qputenv("HOME", QFile::encodeName(work.path()));
    QCoreApplication application(argc, argv);
    // Lowercased, so "PostgreSQL" and "postgresql" both choose that database alone; without an
    // argument all three are tried.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLower() : QString();
    if (only.isEmpty() || only == QLatin1String("sqlite"))
        benchSqlite(work);
    if (only.isEmpty() || only == QLatin1String("postgresql"))
        benchPostgres();
    if (only.isEmpty() || only == QLatin1String("mariadb"))
        benchMariaDb();
    return over ? 1 : 0;
}
