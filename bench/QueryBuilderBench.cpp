// Parsing and generating a SELECT of 40 tables, 39 joins and 400 columns in the visual query
// builder's library, on PostgreSQL's dialect (every name quoted). Goal: the best of five runs
// of parse plus generate under 50 ms; prints the time, its ratio to the goal and, for scale,
// the shared tokenizer's time for the same text. Exits with 1 when the goal is missed.
#include "database/SqlTokenizer.h"
#include "objects/querybuilder/Generator.h"
#include "objects/querybuilder/Parser.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

constexpr int kTables = 40;
constexpr int kColumnsPerTable = 10;
constexpr int kRuns = 5;
constexpr double kGoalMs = 50.0;

// Each table gets twelve fields: id and parent_id for the joins, and the ten columns that the
// statement selects.
void fillMetadata(qb::Metadata &metadata)
{
    for (int t = 0; t < kTables; ++t) {
        const int object = metadata.addTable({}, QStringLiteral("bench_t%1").arg(t));
        metadata.addField(object, QStringLiteral("id"), qb::FieldType::Integer, 4, true, "int");
        metadata.addField(object, QStringLiteral("parent_id"), qb::FieldType::Integer, 4, false,
                          "int");
        for (int c = 0; c < kColumnsPerTable; ++c)
            metadata.addField(object, QStringLiteral("col_%1").arg(c), qb::FieldType::String, 40,
                              false, "varchar");
    }
}

// The tables form a chain, each joined to the one before it, so 40 tables give 39 joins. The
// column names repeat from table to table, so each column gets an alias of its own: table 3,
// column 7 becomes "t3.col_7 AS c3_7".
QString statement()
{
    QStringList columns;
    for (int t = 0; t < kTables; ++t) {
        for (int c = 0; c < kColumnsPerTable; ++c)
            columns << QStringLiteral("t%1.col_%2 AS c%1_%2").arg(t).arg(c);
    }
    QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM bench_t0 t0");
    // Odd tables join with LEFT and even ones with INNER; t = 2 gives " INNER JOIN bench_t2 t2 ON
    // t1.id = t2.parent_id".
    for (int t = 1; t < kTables; ++t)
        sql += QStringLiteral(" %1 JOIN bench_t%2 t%2 ON t%3.id = t%2.parent_id")
                   .arg(t % 2 ? QStringLiteral("LEFT") : QStringLiteral("INNER"))
                   .arg(t)
                   .arg(t - 1);
    return sql + QStringLiteral(" WHERE t0.id > 0 ORDER BY t0.col_0, t1.col_1 DESC");
}

// Keeps the shortest run, since other load on the machine can only lengthen one. The start value
// merely has to exceed any real time.
template<class F>
double bestMs(F &&run)
{
    double best = 1e9;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    qb::Metadata metadata(qb::Dialect::of(qb::qbPostgreSQL));
    fillMetadata(metadata);
    const QString sql = statement();
    QString generated;
    int columns = 0;
    // The metadata and the text are ready before the clock starts. Column count and generated text
    // leave the lambda so that the last run's result can be checked.
    const double builderMs = bestMs([&] {
        const qb::QueryModel model = qb::parse(sql, metadata);
        columns = int(model.columns.size());
        generated = qb::generate(model, metadata);
    });
    const double tokenizerMs = bestMs([&] { Database::tokenizeSql(sql); });
    // A fast but incomplete result must not pass: 400 columns and 39 joins are required. LEFT and
    // INNER joins both contain " JOIN ", so one count covers them.
    if (columns != kTables * kColumnsPerTable ||
        generated.count(QStringLiteral(" JOIN ")) != kTables - 1) {
        std::printf("wrong result: %d columns, %lld joins\n", columns,
                    qlonglong(generated.count(QStringLiteral(" JOIN "))));
        return 1;
    }
    // A ratio of 1 is exactly on the goal and still passes; 25 ms would give 0.5. The tokenizer's
    // time is not judged.
    const double ratio = builderMs / kGoalMs;
    std::printf("query builder: parse + generate of %d tables, %d joins, %d columns "
                "(%lld characters): %.2f ms; goal %.0f ms; ratio %.3f; tokenizer alone %.2f ms\n",
                kTables, kTables - 1, columns, qlonglong(sql.size()), builderMs, kGoalMs, ratio,
                tokenizerMs);
    return ratio <= 1.0 ? 0 : 1;
}
