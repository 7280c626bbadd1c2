// Connecting to and reading a schema of 1,000 tables with 20 columns each, on SQLite and (when
// the test servers' variables are set) PostgreSQL. Prints the time of the read and the time
// the database itself takes for the same catalogue queries; the goal is at most twice that.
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
#include <vector>

using namespace Database;

namespace {

constexpr int kTables = 1000;
constexpr int kColumns = 20;
constexpr int kRuns = 3;

QStringList fixtureStatements(bool postgres)
{
    static const char *const types[] = {"integer", "varchar(40)", "numeric(10,2)", "text",
                                        "date", "boolean", "bigint", "real"};
    QStringList statements;
    for (int t = 0; t < kTables; ++t) {
        QString sql = QStringLiteral("CREATE TABLE \"table %1\" (id integer PRIMARY KEY").arg(t);
        for (int c = 1; c < kColumns; ++c) {
            sql += QStringLiteral(", \"col %1\" %2").arg(c).arg(QLatin1String(types[c % 8]));
            if (c == 1 && t > 0)
                sql = sql.replace(QStringLiteral("\"col 1\" varchar(40)"),
                                  QStringLiteral("\"col 1\" integer REFERENCES \"table %1\"(id)")
                                      .arg(t - 1));
        }
        statements.append(sql + QLatin1Char(')'));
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

// SQLite has no server side: its own time is running the same queries and stepping through
// their rows without turning them into a snapshot.
double sqliteOwnTime(const QSqlDatabase &db)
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
            total += plan.value(QStringLiteral("Planning Time")).toDouble()
                     + plan.value(QStringLiteral("Execution Time")).toDouble();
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
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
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
    report("SQLite", read, cpu, sqliteOwnTime(connection.database()), objects);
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchSqlite();
    benchPostgres();
    return 0;
}
