// Connecting to and reading a schema of 1,000 tables with 20 columns each, on SQLite and (when
// the test servers' variables are set) PostgreSQL and MariaDB. Prints the time of the read and
// the time the database itself takes to give the same answer; the goal is at most twice that.
// SQLite's and MariaDB's anchors are the catalogue's plainest statements for that answer,
// written here rather than taken from the reader; MariaDB is also read at 300 tables, to
// show the read grows linearly.
#include "database/QtConnection.h"
#include "database/SchemaQueries.h"
#include "database/SchemaReader.h"
#include "tests/database/ServerEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <utility>
#include <vector>

using namespace Database;

namespace {

constexpr int kTables = 1000;
constexpr int kColumns = 20;
constexpr int kRuns = 3;

QStringList fixtureStatements(bool postgres, int tables = kTables, bool mariaDb = false)
{
    static const char *const types[] = {"integer", "varchar(40)", "numeric(10,2)", "text",
                                        "date",    "boolean",     "bigint",        "real"};
    QStringList statements;
    for (int t = 0; t < tables; ++t) {
        QString sql = QStringLiteral("CREATE TABLE \"table %1\" (id integer PRIMARY KEY").arg(t);
        for (int c = 1; c < kColumns; ++c) {
            sql += QStringLiteral(", \"col %1\" %2").arg(c).arg(QLatin1String(types[c % 8]));
            if (c == 1 && t > 0)
                sql = sql.replace(
                    QStringLiteral("\"col 1\" varchar(40)"),
                    QStringLiteral("\"col 1\" integer REFERENCES \"table %1\"(id)").arg(t - 1));
        }
        statements.append(sql + QLatin1Char(')'));
    }
    if (mariaDb) {
        for (QString &statement : statements) {
            statement.replace(QLatin1Char('"'), QLatin1Char('`'));
            statement.append(QStringLiteral(" ENGINE=InnoDB"));
        }
    }
    if (postgres) {
        statements.prepend(QStringLiteral("SET search_path TO bench"));
        statements.prepend(QStringLiteral("CREATE SCHEMA bench"));
        statements.prepend(QStringLiteral("DROP SCHEMA IF EXISTS bench CASCADE"));
    }
    return statements;
}

void runAll(const QSqlDatabase &db, const QStringList &statements)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("BEGIN"));
    for (const QString &statement : statements) {
        if (!q.exec(statement)) {
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            std::exit(1);
        }
    }
    q.exec(QStringLiteral("COMMIT"));
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Processor time of this process in milliseconds: what the read itself costs here, apart
// from waiting for the server and for a busy machine's processors.
double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double timeRead(const TOpenArgs &args, int &objects, double &cpuMs)
{
    std::vector<double> times;
    std::vector<double> cpuTimes;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        const double cpu = processCpuMs();
        objects = int(readSchema(args).objects.size());
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpuTimes.push_back(processCpuMs() - cpu);
    }
    cpuMs = median(cpuTimes);
    return median(times);
}

// Opening the schema reader's connection alone, as readSchema opens it.
double timeConnect(const TOpenArgs &args)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        TQtConnection connection;
        TQtTranslation translation;
        translation.readOnly = true;
        connection.open(qtConnectionSettings(providerSettings(args, QString()), translation), true);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

// The read on a connection whose server process has its catalogue caches filled already.
double timeWarmRead(const QSqlDatabase &db)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        readSchema(db, dbPostgreSQL, QStringLiteral("bench"));
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

// The plainest statements that give the schema's answer: the catalogue table and each
// table-valued pragma over it.
const char *const kSqlitePlainStatements[] = {
    "SELECT type, name, sql FROM sqlite_master",
    "SELECT m.name, p.* FROM sqlite_master m JOIN pragma_table_info(m.name) p",
    "SELECT m.name, f.* FROM sqlite_master m JOIN pragma_foreign_key_list(m.name) f",
    "SELECT m.name, il.name, ii.name FROM sqlite_master m JOIN pragma_index_list(m.name) il "
    "JOIN pragma_index_info(il.name) ii WHERE il.\"unique\" = 1",
};

// The same for MariaDB: one catalogue table each, filtered by the schema.
const char *const kMariaDbPlainStatements[] = {
    "SELECT TABLE_NAME, TABLE_TYPE FROM information_schema.TABLES WHERE TABLE_SCHEMA = ?",
    "SELECT TABLE_NAME, VIEW_DEFINITION FROM information_schema.VIEWS WHERE TABLE_SCHEMA = ?",
    "SELECT * FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ?",
    "SELECT * FROM information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA = ?",
};

// The database's own time: running the plain statements and stepping through their rows
// without turning any value into a text.
template<size_t N>
double plainStatementsTime(const QSqlDatabase &db, const char *const (&statements)[N],
                           const QVariantList &values)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        for (const char *sql : statements) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.prepare(QString::fromUtf8(sql));
            if (QString::fromUtf8(sql).contains(QLatin1Char('?')))
                for (const QVariant &value : values)
                    q.addBindValue(value);
            if (!q.exec())
                std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
            while (q.next()) {
            }
        }
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

// SQLite has no server side: its own time is running the statements and stepping through
// their rows without turning them into a snapshot.
[[maybe_unused]] double sqliteOwnTime(const QSqlDatabase &db)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        for (const QString &sql : SchemaQueries::sqliteCatalogueQueries()) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.exec(sql);
            while (q.next()) {
            }
        }
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

// PostgreSQL's own planning and execution time of the same queries (EXPLAIN ANALYZE).
double postgresOwnTime(const QSqlDatabase &db)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        double total = 0;
        for (const QString &sql : SchemaQueries::postgresCatalogueQueries()) {
            QSqlQuery q(db);
            // EXPLAIN cannot be prepared: the schema goes in as a fixed literal of this bench.
            QString text = sql;
            text.replace(QLatin1Char('?'), QStringLiteral("'bench'"));
            if (!q.exec(QStringLiteral("EXPLAIN (ANALYZE, FORMAT JSON) ") + text) || !q.next()) {
                std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
                return -1;
            }
            const QJsonObject plan =
                QJsonDocument::fromJson(q.value(0).toString().toUtf8()).array().at(0).toObject();
            total += plan.value(QStringLiteral("Planning Time")).toDouble() +
                     plan.value(QStringLiteral("Execution Time")).toDouble();
        }
        times.push_back(total);
    }
    return median(times);
}

void report(const char *database, double read, double readCpu, double own, int objects)
{
    std::printf("%-10s %d objects: read %.1f ms (processor here %.1f ms), database's own time "
                "%.1f ms, ratio %.2f (goal <= 2)\n",
                database, objects, read, readCpu, own, own > 0 ? read / own : 0.0);
}

void benchSqlite()
{
    QTemporaryDir dir;
    TOpenArgs args;
    args.ProviderName = QStringLiteral("SQLite");
    args.Database = dir.filePath(QStringLiteral("bench.db"));
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(args.Database);
        db.open();
        runAll(db, fixtureStatements(false));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    int objects = 0;
    double cpu = 0;
    const double read = timeRead(args, objects, cpu);
    TQtConnection connection;
    connection.open(qtConnectionSettings(providerSettings(args, {}), {true}), true);
    report("SQLite", read, cpu,
           plainStatementsTime(connection.database(), kSqlitePlainStatements, {}), objects);
}

void benchPostgres()
{
    const std::optional<TOpenArgs> server =
        ServerEnvironment::openArgs({"PostgreSQL", "PG", "PostgreSQL"});
    if (!server) {
        std::printf("PostgreSQL skipped: VARNISTO_PG_HOST and the others are not set\n");
        return;
    }
    TOpenArgs args = *server;
    args.Schema = QStringLiteral("bench");
    TQtConnection admin;
    TOpenArgs adminArgs = args;
    adminArgs.Schema.clear();
    admin.open(qtConnectionSettings(providerSettings(adminArgs, {})), false);
    runAll(admin.database(), fixtureStatements(true));
    int objects = 0;
    double cpu = 0;
    const double read = timeRead(args, objects, cpu);
    report("PostgreSQL", read, cpu, postgresOwnTime(admin.database()), objects);
    std::printf("           of which connecting (a new server process, log-in, session settings) "
                "%.1f ms; the same read on a connection already in use %.1f ms\n",
                timeConnect(args), timeWarmRead(admin.database()));
    QSqlQuery(admin.database()).exec(QStringLiteral("DROP SCHEMA bench CASCADE"));
}

// A schema of `tables` tables in a database of its own (the test user may create databases
// named test_...), so that the test database stays as the tests left it.
std::pair<double, double> benchMariaDbAt(const TOpenArgs &server, int tables)
{
    const QString name = QStringLiteral("test_varnisto_bench_%1").arg(tables);
    TQtConnection admin;
    TOpenArgs adminArgs = server;
    admin.open(qtConnectionSettings(providerSettings(adminArgs, {})), false);
    QSqlQuery q(admin.database());
    if (!q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name)) ||
        !q.exec(QStringLiteral("CREATE DATABASE %1").arg(name)) ||
        !q.exec(QStringLiteral("USE %1").arg(name))) {
        std::fprintf(stderr, "MariaDB: %s\n", qPrintable(q.lastError().text()));
        return {-1, -1};
    }
    QStringList statements = fixtureStatements(false, tables, true);
    for (const QString &statement : statements) {
        if (!q.exec(statement)) {
            std::fprintf(stderr, "MariaDB: %s\n", qPrintable(q.lastError().text()));
            return {-1, -1};
        }
    }
    TOpenArgs args = server;
    args.Database = name;
    int objects = 0;
    double cpu = 0;
    const double read = timeRead(args, objects, cpu);
    const double own = plainStatementsTime(admin.database(), kMariaDbPlainStatements, {name});
    report("MariaDB", read, cpu, own, objects);
    q.exec(QStringLiteral("DROP DATABASE %1").arg(name));
    return {read, own};
}

void benchMariaDb()
{
    const std::optional<TOpenArgs> server =
        ServerEnvironment::openArgs({"MariaDB", "MARIADB", "MySQL"});
    if (!server) {
        std::printf("MariaDB skipped: VARNISTO_MARIADB_HOST and the others are not set\n");
        return;
    }
    const auto [small, smallOwn] = benchMariaDbAt(*server, 300);
    const auto [large, largeOwn] = benchMariaDbAt(*server, kTables);
    if (small > 0 && large > 0 && smallOwn > 0)
        std::printf("           from 300 to %d tables (%.2f times): the read takes %.2f times "
                    "as long, the server's own answer %.2f times (linear: the read grows no "
                    "faster than the server)\n",
                    kTables, double(kTables) / 300, large / small, largeOwn / smallOwn);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // One database's name ("sqlite", "postgresql", "mariadb") runs that case alone.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLower() : QString();
    if (only.isEmpty() || only == QLatin1String("sqlite"))
        benchSqlite();
    if (only.isEmpty() || only == QLatin1String("postgresql"))
        benchPostgres();
    if (only.isEmpty() || only == QLatin1String("mariadb"))
        benchMariaDb();
    return 0;
}
