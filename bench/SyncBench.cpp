// Comparing and synchronising a project of 1,000 tables with 20 columns each with its database,
// on SQLite and (when the test servers' variables are set) PostgreSQL, and reading that schema
// through the HTTP tunnel. Each is measured against a time of the same run: comparing and
// synchronising each take at most twice the connect that read the project (the model's
// Connect), the tunnel read at most three times the direct read. Exits with 1 when a goal is
// missed.
#include "database/QtConnection.h"
#include "database/SchemaReader.h"
#include "model/Project.h"
#include "model/Root.h"
#include "tests/database/ScriptServer.h"
#include "tests/database/ServerEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Both databases get the same fixture, so these sizes hold for SQLite and PostgreSQL alike.
constexpr int kTables = 1000;
constexpr int kColumns = 20;
// An odd count, so that the sorted times have one middle element.
constexpr int kRuns = 3;

// The prefix goes straight before the quoted table name, so it has to bring its own dot:
// "sync_bench." gives sync_bench."table 7", and an empty prefix gives "table 7" alone.
QStringList fixture(const QString &prefix)
{
    static const char *const types[] = {"integer", "varchar(40)", "numeric(10,2)", "text",
                                        "date",    "boolean",     "bigint",        "real"};
    QStringList statements;
    for (int t = 0; t < kTables; ++t) {
        QString sql = QStringLiteral("CREATE TABLE %1\"table %2\" (id integer PRIMARY KEY")
                          .arg(prefix)
                          .arg(t);
        // Counts from 1 because id is already the first column: 20 columns are id and "col 1" to
        // "col 19". The types wrap round after eight, so "col 1" is varchar(40), "col 8" integer
        // and "col 9" varchar(40) again.
        for (int c = 1; c < kColumns; ++c)
            sql += QStringLiteral(", \"col %1\" %2").arg(c).arg(QLatin1String(types[c % 8]));
        statements.append(sql + QLatin1Char(')'));
    }
    return statements;
}

bool runAll(const QSqlDatabase &db, const QStringList &statements)
{
    QSqlQuery q(db);
    // One transaction around all the statements; otherwise SQLite would commit each CREATE TABLE
    // to the file on its own.
    q.exec(QStringLiteral("BEGIN"));
    for (const QString &statement : statements) {
        if (!q.exec(statement)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(statement),
                         qPrintable(q.lastError().text()));
            return false;
        }
    }
    return q.exec(QStringLiteral("COMMIT"));
}

// Calls run kRuns times and takes the middle time: of 3 sorted times that is index 1, so one slow
// or one fast run does not decide. The calls share whatever run captures, so a callable that
// changes the database must make a new change each time.
template<class F>
double medianMs(F &&run)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The ratio is to the limit, not to the connect: 150 ms against a limit of 200 ms prints 0.75. A
// time equal to the limit still meets it, and a limit of zero is replaced by 1 in the division
// only.
bool report(const char *what, double measured, double limit)
{
    const bool met = measured <= limit;
    std::printf("%-44s %9.1f ms  limit %9.1f ms  ratio %.2f  %s\n", what, measured, limit,
                measured / (limit > 0 ? limit : 1), met ? "ok" : "MISSED");
    return met;
}

// Connect, then compare and synchronise after one column was added to one table.
bool benchSync(const char *name, const KTVConnectValues &values, const QSqlDatabase &db,
               const QString &prefix)
{
    auto root = std::static_pointer_cast<Model::Root>(CoKTV::Create());
    root->NewProject(QStringLiteral("bench"));
    const double connect = medianMs([&] { root->Connect(values); });
    // Checked before anything else is timed, since the connect time is the yardstick for both
    // limits below.
    if (!root->Project()->LastError().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(root->Project()->LastError()));
        return false;
    }
    // Shared by both lambdas, so no name comes twice: with three runs each, "table 7" gets "added
    // 1" to "added 3" and "table 8" gets "added 4" to "added 6". The ALTER TABLE is inside the
    // timed part and counts towards the result.
    int column = 0;
    const double compare = medianMs([&] {
        QSqlQuery(db).exec(
            QStringLiteral("ALTER TABLE %1\"table 7\" ADD COLUMN \"added %2\" integer")
                .arg(prefix)
                .arg(++column));
        root->CompareDatabase();
    });
    const double synchronise = medianMs([&] {
        QSqlQuery(db).exec(
            QStringLiteral("ALTER TABLE %1\"table 8\" ADD COLUMN \"added %2\" integer")
                .arg(prefix)
                .arg(++column));
        root->SynchronizeDatabase(true);
    });
    bool met = true;
    // &= does not short-circuit, so the second line is printed even when the first goal was
    // missed.
    met &= report(qPrintable(QStringLiteral("%1 compare (limit 2 x connect)").arg(name)), compare,
                  2 * connect);
    met &= report(qPrintable(QStringLiteral("%1 synchronise (limit 2 x connect)").arg(name)),
                  synchronise, 2 * connect);
    return met;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bool met = true;
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("bench.db"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "sync-bench");
            db.setDatabaseName(file);
            if (!db.open() || !runAll(db, fixture({})))
                return 1;
            KTVConnectValues values;
            values.dbType = QStringLiteral("SQLITE");
            values.dbPhyPath = file;
            values.dbConnectMethod = QStringLiteral("DIRECT");
            met &= benchSync("SQLite", values, db, {});
        }
        // Comes after the inner block because Qt wants no QSqlDatabase copy left when a connection
        // is removed, and before the temporary folder with the file goes.
        QSqlDatabase::removeDatabase(QStringLiteral("sync-bench"));
    }
    const auto args = ServerEnvironment::openArgs({"PostgreSQL", "PG", "PostgreSQL"});
    // A skipped PostgreSQL part is no failure: the SQLite result alone decides the exit code.
    if (!args) {
        std::printf("PostgreSQL: its variables are not set, skipped\n");
        return met ? 0 : 1;
    }
    {
        TQtConnection admin;
        admin.open(Database::qtConnectionSettings(Database::providerSettings(*args, {})), false);
        // Clears a schema left by a run that ended early, on which CREATE SCHEMA would fail.
        QSqlQuery(admin.database())
            .exec(QStringLiteral("DROP SCHEMA IF EXISTS sync_bench CASCADE"));
        QStringList statements = fixture(QStringLiteral("sync_bench."));
        // The schema has to exist before the first table that is qualified with it.
        statements.prepend(QStringLiteral("CREATE SCHEMA sync_bench"));
        if (!runAll(admin.database(), statements))
            return 1;
        KTVConnectValues values;
        values.dbType = QStringLiteral("PostgreSQL");
        values.dbHost = args->Server;
        values.dbPort = args->Port;
        values.dbUID = args->Username;
        values.dbPWD = args->Password;
        values.dbName = args->Database;
        values.dbSchema = QStringLiteral("sync_bench");
        values.dbConnectMethod = QStringLiteral("DIRECT");
        met &= benchSync("PostgreSQL", values, admin.database(), QStringLiteral("sync_bench."));

        Database::TOpenArgs direct = *args;
        direct.Schema = QStringLiteral("sync_bench");
        TScriptServer server;
        if (!server.started()) {
            std::fprintf(stderr, "php -S did not start\n");
            return 1;
        }
        // Copied from direct, so the two reads differ only in the HTTP address and cover the same
        // schema, including the columns added by benchSync.
        Database::TOpenArgs tunnel = direct;
        tunnel.HttpUrl = server.url(QStringLiteral("varnisto-tunnel.php"));
        const double directRead = medianMs([&] { Database::readSchema(direct); });
        const double tunnelRead = medianMs([&] { Database::readSchema(tunnel); });
        met &=
            report("PostgreSQL read through the tunnel (3 x direct)", tunnelRead, 3 * directRead);
        QSqlQuery(admin.database())
            .exec(QStringLiteral("DROP SCHEMA IF EXISTS sync_bench CASCADE"));
    }
    return met ? 0 : 1;
}
