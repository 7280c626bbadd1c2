/*
 * Lists what a dashboard can show, turns its stored items into editable rows and writes those rows
 * back. Candidates are the summary and crosstab reports and the charts of the loaded objects, with
 * an empty choice in front. Rows carry sizes as text, where an empty text stands for a stored size
 * of 0. Writing replaces the items of an edited dashboard and numbers the filled rows afresh.
 */
#include "reports/DashboardSettings.h"
#include "model/KTVCharts.h"

namespace Reports {

namespace {

void appendCandidatesOf(QList<DashboardCandidate> &candidates, const KTVTable &object)
{
    // This condition covers the report itself only; the object's charts are offered whatever its
    // ShowReport says.
    if (object.ShowReport() && (IsSummaryReport(object) || IsCrosstabReport(object)))
        candidates.append({object.TblName(), QString(), GetReportImageIndex(object)});
    const KTVChartsPtr charts = object.Charts();
    for (int i = 1; charts && i <= charts->Count(); ++i)
        candidates.append({object.TblName(), charts->Item(i)->Name(), chartImage});
}

// Text that is not a whole number, is negative or exceeds maxDashboardItemSize gives 0, so " 120 "
// becomes 120 and "12px" becomes 0.
int sizeOf(const QString &text)
{
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    return ok && size >= 0 && size <= maxDashboardItemSize ? size : 0;
}

QString sizeText(int size)
{
    return size > 0 ? QString::number(size) : QString();
}

} // namespace

QString DashboardCandidate::text() const
{
    return chartName.isEmpty() ? objectName : objectName + QLatin1Char('|') + chartName;
}

QList<DashboardCandidate> dashboardCandidates(const KTVDatabase &database)
{
    QList<DashboardCandidate> candidates{DashboardCandidate{}};
    const KTVTablesPtr tables = database.Tables();
    for (int i = 1; tables && i <= tables->Count(); ++i) {
        const KTVTablePtr object = tables->Item(i);
        if (object && object->Loaded() && !IsDashboardReport(*object) && object->TblGen())
            appendCandidatesOf(candidates, *object);
    }
    return candidates;
}

QList<DashboardRow> dashboardRows(const QList<DashboardCandidate> &candidates,
                                  const KTVTable *dashboard)
{
    const int items = dashboard ? dashboard->DashboardItemCount() : 0;
    // The empty first candidate gets no row. Five candidates and six stored items give max(4, 6) =
    // 6 rows, so no stored item is lost.
    const int rows = std::max(int(candidates.size()) - 1, items);
    QList<DashboardRow> result(rows);
    for (int n = 1; n <= items; ++n) {
        const KTVDashboardItemPtr item = dashboard->DashboardItem(n);
        // An item that is not there leaves an empty row in its place, and the items after it keep
        // their positions.
        if (item)
            result[n - 1] = {item->ObjectName(), item->ChartName(), sizeText(item->Width()),
                             sizeText(item->Height())};
    }
    return result;
}

// Counterpart of the lower-casing in writeDashboard: only the first letter is raised, the rest
// stays as stored.
QString dashboardTypeText(const QString &storedType)
{
    if (storedType.isEmpty())
        return storedType;
    return storedType.left(1).toUpper() + storedType.mid(1);
}

std::optional<DashboardCheckFailure> firstFailedDashboardCheck(const QString &name,
                                                               const QString &oldName,
                                                               const QStringList &objectNames,
                                                               const QString &typeText)
{
    if (name.isEmpty())
        return DashboardCheckFailure{QStringLiteral("Please enter report name."),
                                     MessageKind::Warning, DashboardFocus::Unchanged};
    if (reportNameTaken(objectNames, name, oldName))
        return DashboardCheckFailure{QLatin1Char('"') + name + QStringLiteral("\" already exists."),
                                     MessageKind::Error, DashboardFocus::NameBox};
    // Text made up of blanks counts as no type.
    if (typeText.trimmed().isEmpty())
        return DashboardCheckFailure{QStringLiteral("Please select Dashboard type."),
                                     MessageKind::Warning, DashboardFocus::TypeBox};
    return std::nullopt;
}

void writeDashboard(KTVTable &dashboard, const QString &typeText, const QList<DashboardRow> &rows,
                    TReportWrite mode)
{
    dashboard.SetDashboardType(typeText.toLower());
    if (mode == TReportWrite::Edit) {
        // The count is read once and the first item removed that many times, which relies on the
        // remaining items moving up.
        for (int n = dashboard.DashboardItemCount(); n >= 1; --n)
            dashboard.RemoveDashboardItem(1);
    }
    // Advances only for rows with an object, so filling rows 1 and 3 gives "Item1" and "Item2"
    // without a gap.
    int counter = 0;
    for (const DashboardRow &row : rows) {
        if (row.objectName.isEmpty())
            continue;
        const QString kind =
            row.chartName.isEmpty() ? QStringLiteral("Table") : QStringLiteral("Chart");
        dashboard.AddDashboardItem(QStringLiteral("Item") + QString::number(++counter), kind,
                                   row.objectName, row.chartName, sizeOf(row.width),
                                   sizeOf(row.height));
    }
}

} // namespace Reports
