// Reading a schema of 100, 300 and 1,000 tables with 20 columns each, on SQLite and (when the
// test servers' variables are set) PostgreSQL and MariaDB, as the model reads it again: through
// the schema connection it holds. Each read is set against an anchor measured in the same run
// on a connection of its own: for PostgreSQL the reader's own catalogue statements, for SQLite
// and MariaDB the catalogue's plainest statements for the same answer, written here rather than
// taken from the reader; the rows are stepped through without turning a value into a text.
// The goal is at most 1.5 times the anchor for the servers and twice for SQLite, whose reader
// does more than its plainest statements (it sorts, and reads the unique indexes' columns); the
// program exits with 1 when a read of 1,000 tables is over its goal. A read that opens its
// connection first is printed beside, not judged.
#include "database/QtConnection.h"
#include "database/SchemaQueries.h"
#include "database/SchemaReader.h"
#include "tests/database/ServerEnvironment.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Database;

namespace {

constexpr int kSizes[] = {100, 300, 1000};
constexpr int kJudgedSize = 1000;
constexpr int kColumns = 20;
constexpr int kRuns = 5;
constexpr double kServerGoal = 1.5;
constexpr double kSqliteGoal = 2.0;

// Each table refers to the one before it, so that every kind of catalogue row is there.
QStringList fixtureStatements(int tables, QChar quote, const QString &tail)
{
    static const char *const types[] = {"integer", "varchar(40)", "numeric(10,2)", "text",
                                        "date",    "boolean",     "bigint",        "real"};
    const auto name = [&](const QString &text) { return quote + text + quote; };
    QStringList statements;
    for (int t = 0; t < tables; ++t) {
        QString sql = QStringLiteral("CREATE TABLE %1 (id integer PRIMARY KEY")
                          .arg(name(QStringLiteral("table %1").arg(t)));
        for (int c = 1; c < kColumns; ++c) {
            const QString column = name(QStringLiteral("col %1").arg(c));
            if (c == 1 && t > 0)
                sql += QStringLiteral(", %1 integer REFERENCES %2(id)")
                           .arg(column, name(QStringLiteral("table %1").arg(t - 1)));
            else
                sql += QStringLiteral(", %1 %2").arg(column, QLatin1String(types[c % 8]));
        }
        statements.append(sql + QLatin1Char(')') + tail);
    }
    return statements;
}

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

// The statements stepped through on `db` as the reader runs them: prepared, forward only, the
// bound values given to those that take them.
void stepThrough(const QSqlDatabase &db, const QStringList &statements, const QVariantList &values)
{
    for (const QString &sql : statements) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(sql);
        if (sql.contains(QLatin1Char('?')))
            for (const QVariant &value : values)
                q.addBindValue(value);
        if (!q.exec())
            std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        while (q.next()) {
        }
    }
}

const QStringList kSqlitePlainStatements = {
    QStringLiteral("SELECT type, name, sql FROM sqlite_master"),
    QStringLiteral("SELECT m.name, p.* FROM sqlite_master m JOIN pragma_table_info(m.name) p"),
    QStringLiteral(
        "SELECT m.name, f.* FROM sqlite_master m JOIN pragma_foreign_key_list(m.name) f"),
    QStringLiteral("SELECT m.name, il.name, ii.name FROM sqlite_master m JOIN "
                   "pragma_index_list(m.name) il JOIN pragma_index_info(il.name) ii WHERE "
                   "il.\"unique\" = 1"),
};

// One catalogue table each, filtered by the schema.
const QStringList kMariaDbPlainStatements = {
    QStringLiteral(
        "SELECT TABLE_NAME, TABLE_TYPE FROM information_schema.TABLES WHERE TABLE_SCHEMA = ?"),
    QStringLiteral("SELECT TABLE_NAME, VIEW_DEFINITION FROM information_schema.VIEWS WHERE "
                   "TABLE_SCHEMA = ?"),
    QStringLiteral("SELECT * FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ?"),
    QStringLiteral("SELECT * FROM information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA = ?"),
};

struct TAnchor
{
    const char *name; // what the anchor is, for the printed line
    QStringList statements;
    QVariantList values;
};

struct TMeasure
{
    double read = 0;
    double anchor = 0;
    double ratio() const { return anchor > 0 ? read / anchor : 0; }
};

// The read through a held session and the anchor on a connection of its own, taken in turn
// so that a drift of the machine's speed reaches both; each connection is used once first.
TMeasure measure(const TOpenArgs &args, const TAnchor &anchor, int tables)
{
    TQtConnection anchorConnection;
    TQtTranslation translation;
    translation.readOnly = true;
    anchorConnection.open(qtConnectionSettings(providerSettings(args, {}), translation), true);
    TSchemaSession session;
    int objects = int(session.read(args, {}).objects.size());
    stepThrough(anchorConnection.database(), anchor.statements, anchor.values);
    std::vector<double> reads;
    std::vector<double> anchors;
    for (int i = 0; i < kRuns; ++i) {
        reads.push_back(timed([&] { objects = int(session.read(args, {}).objects.size()); }));
        anchors.push_back(timed(
            [&] { stepThrough(anchorConnection.database(), anchor.statements, anchor.values); }));
    }
    if (objects != tables)
        std::fprintf(stderr, "the read found %d objects of %d\n", objects, tables);
    return {median(reads), median(anchors)};
}

// A read that opens its connection, logs in and sets its session up first, as the first read
// of a project does.
double newConnectionRead(const TOpenArgs &args)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i)
        times.push_back(timed([&] { readSchema(args); }));
    return median(times);
}

struct TJudgement
{
    bool over = false;

    void report(const char *database, int tables, const TMeasure &m, const char *anchorName,
                double goal)
    {
        std::printf("%-10s %4d tables: read %7.1f ms (%.3f ms a table), %s %7.1f ms, "
                    "ratio %.2f (goal <= %.1f)\n",
                    database, tables, m.read, m.read / tables, anchorName, m.anchor, m.ratio(),
                    goal);
        if (tables == kJudgedSize && m.ratio() > goal) {
            std::printf("           over the goal\n");
            over = true;
        }
    }
};

TJudgement judgement;

void benchSqlite()
{
    for (const int tables : kSizes) {
        QTemporaryDir dir;
        TOpenArgs args;
        args.ProviderName = QStringLiteral("SQLite");
        args.Database = dir.filePath(QStringLiteral("bench.db"));
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
            db.setDatabaseName(args.Database);
            db.open();
            QSqlQuery(db).exec(QStringLiteral("BEGIN"));
            runAll(db, fixtureStatements(tables, QLatin1Char('"'), {}));
            QSqlQuery(db).exec(QStringLiteral("COMMIT"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fill"));
        const TAnchor anchor{"plainest statements", kSqlitePlainStatements, {}};
        judgement.report("SQLite", tables, measure(args, anchor, tables), anchor.name, kSqliteGoal);
        if (tables == kJudgedSize)
            std::printf("           opening the file first: read %.1f ms\n",
                        newConnectionRead(args));
    }
}

void benchPostgres()
{
    const std::optional<TOpenArgs> server =
        ServerEnvironment::openArgs({"PostgreSQL", "PG", "PostgreSQL"});
    if (!server) {
        std::printf("PostgreSQL skipped: VARNISTO_PG_HOST and the others are not set\n");
        return;
    }
    TQtConnection admin;
    admin.open(qtConnectionSettings(providerSettings(*server, {})), false);
    QSqlQuery(admin.database()).exec(QStringLiteral("SET client_min_messages TO warning"));
    TOpenArgs args = *server;
    args.Schema = QStringLiteral("bench");
    for (const int tables : kSizes) {
        QStringList statements = fixtureStatements(tables, QLatin1Char('"'), {});
        statements.prepend(QStringLiteral("SET search_path TO bench"));
        statements.prepend(QStringLiteral("CREATE SCHEMA bench"));
        statements.prepend(QStringLiteral("DROP SCHEMA IF EXISTS bench CASCADE"));
        statements.prepend(QStringLiteral("BEGIN"));
        statements.append(QStringLiteral("COMMIT"));
        if (!runAll(admin.database(), statements))
            return;
        const TAnchor anchor{"the same catalogue statements in an open session",
                             SchemaQueries::postgresCatalogueQueries(),
                             {QStringLiteral("bench")}};
        judgement.report("PostgreSQL", tables, measure(args, anchor, tables), "statements",
                         kServerGoal);
        if (tables == kJudgedSize)
            std::printf("           anchor: %s; a new connection per read (log-in, session "
                        "set-up, cold caches): read %.1f ms\n",
                        anchor.name, newConnectionRead(args));
    }
    QSqlQuery(admin.database()).exec(QStringLiteral("DROP SCHEMA bench CASCADE"));
}

// Each size in a database of its own (the test user may create databases named test_...), so
// that the test database stays as the tests left it.
void benchMariaDb()
{
    const std::optional<TOpenArgs> server =
        ServerEnvironment::openArgs({"MariaDB", "MARIADB", "MySQL"});
    if (!server) {
        std::printf("MariaDB skipped: VARNISTO_MARIADB_HOST and the others are not set\n");
        return;
    }
    TQtConnection admin;
    admin.open(qtConnectionSettings(providerSettings(*server, {})), false);
    for (const int tables : kSizes) {
        const QString name = QStringLiteral("test_varnisto_bench_%1").arg(tables);
        QStringList statements =
            fixtureStatements(tables, QLatin1Char('`'), QStringLiteral(" ENGINE=InnoDB"));
        statements.prepend(QStringLiteral("USE %1").arg(name));
        statements.prepend(QStringLiteral("CREATE DATABASE %1").arg(name));
        statements.prepend(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        if (!runAll(admin.database(), statements))
            return;
        TOpenArgs args = *server;
        args.Database = name;
        const TAnchor anchor{"plainest statements", kMariaDbPlainStatements, {name}};
        judgement.report("MariaDB", tables, measure(args, anchor, tables), anchor.name,
                         kServerGoal);
        if (tables == kJudgedSize)
            std::printf("           a new connection per read: read %.1f ms\n",
                        newConnectionRead(args));
        QSqlQuery(admin.database()).exec(QStringLiteral("DROP DATABASE %1").arg(name));
    }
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
    return judgement.over ? 1 : 0;
}
