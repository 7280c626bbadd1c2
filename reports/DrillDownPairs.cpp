/*
 * Converts between the rows of a two-column grid and the two "||" lists a report stores. The
 * choice lists come first: placeDrillDownPairs checks each stored name against them, and the
 * source list also sets the number of rows. Both ways back share one helper with one row filter,
 * so the n-th source name still belongs to the n-th target name.
 */
#include "reports/DrillDownPairs.h"

#include "reports/ReportFieldPredicates.h"

namespace Reports {

namespace {

const QString kJoin = QStringLiteral("||");

QString joined(const QList<DrillDownPair> &rows, QString DrillDownPair::*side)
{
    QStringList names;
    for (const DrillDownPair &row : rows) {
        if (!row.source.isEmpty() && !row.target.isEmpty())
            names << row.*side;
    }
    // Line feeds come first so that trimmed() strips white space only at the ends of the whole
    // list. Rows (A,X), (B,empty), (C,Z) give "A||C" and "X||Z".
    return names.join(QLatin1Char('\n')).trimmed().replace(QLatin1Char('\n'), kJoin);
}

void place(QList<DrillDownPair> &rows, QString DrillDownPair::*side, const QString &stored,
           const QStringList &choices)
{
    if (stored.isEmpty())
        return;
    const QStringList names = stored.split(kJoin);
    // A name that is no choice still uses up its row: "A||Gone||C" fills the first and third rows.
    for (int n = 0; n < names.size() && n < rows.size(); ++n) {
        if (choices.contains(names.at(n)))
            rows[n].*side = names.at(n);
    }
}

} // namespace

QStringList drillDownSourceFields(const KTVTable &report)
{
    QStringList names;
    const KTVFieldsPtr fields = report.Fields();
    // Items count from 1; a null list ends the loop at once.
    for (int i = 1; fields && i <= fields->Count(); ++i) {
        const KTVFieldPtr field = fields->Item(i);
        if (IsDetailSummaryField(report, *field) || IsCrosstabField(report, *field))
            names << field->Name();
    }
    return names;
}

QStringList drillDownTargetFields(const KTVDatabase &database, const QString &detailReport)
{
    QStringList names;
    const KTVTablesPtr tables = database.Tables();
    const KTVTablePtr detail =
        detailReport.isEmpty() || !tables ? nullptr : tables->ItemByName(detailReport);
    const KTVFieldsPtr fields = detail ? detail->Fields() : nullptr;
    for (int i = 1; fields && i <= fields->Count(); ++i)
        names << fields->Item(i)->Name();
    return names;
}

QList<DrillDownPair> placeDrillDownPairs(const QStringList &sourceChoices,
                                         const QStringList &targetChoices,
                                         const QString &detailReport, const QString &sourceFields,
                                         const QString &targetFields)
{
    QList<DrillDownPair> rows(sourceChoices.size());
    if (detailReport.isEmpty())
        return rows;
    place(rows, &DrillDownPair::source, sourceFields, sourceChoices);
    place(rows, &DrillDownPair::target, targetFields, targetChoices);
    return rows;
}

QString joinedSourceFields(const QList<DrillDownPair> &rows)
{
    return joined(rows, &DrillDownPair::source);
}

QString joinedTargetFields(const QList<DrillDownPair> &rows)
{
    return joined(rows, &DrillDownPair::target);
}

} // namespace Reports
