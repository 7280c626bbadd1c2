#pragma once

#include "model/KTVDatabase.h"
#include "model/KTVTables.h"
#include "reports/ReportKinds.h"
#include "reports/ReportWizardRules.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A dashboard report's candidates, grid rows and items without widgets: what the dashboard
// dialog offers, the rows it shows for a stored dashboard, the checks of OK and the items the
// add and edit commands write.
namespace Reports {

constexpr int chartImage = 101;

// One choice of the Item column: a report shown as a table (no chart name) or a chart of an
// object. The empty candidate has neither and no image.
struct DashboardCandidate
{
    QString objectName;
    QString chartName;
    int image = -1;
    // The cell's text: the object name, and "|" and the chart name for a chart.
    QString text() const;
};

// The empty candidate, then for every loaded, generated object that is no dashboard: itself
// when it is a summary or crosstab report with ShowReport on, then each of its charts.
QList<DashboardCandidate> dashboardCandidates(const KTVDatabase &database);

// One grid row: the item's object and chart apart, its width and height as typed (digits).
struct DashboardRow
{
    QString objectName;
    QString chartName;
    QString width;
    QString height;
};

// The rows shown: one per non-empty candidate, and at least one per stored item of the
// dashboard being edited (null when adding), the stored items filling the first rows. No
// stored item is ever dropped, also when its candidate is gone.
QList<DashboardRow> dashboardRows(const QList<DashboardCandidate> &candidates,
                                  const KTVTable *dashboard);

// The Type box's text for a stored type: its first letter in upper case.
QString dashboardTypeText(const QString &storedType);

// Width and height cells take 0 to 9999.
constexpr int maxDashboardItemSize = 9999;

enum class DashboardFocus { Unchanged, NameBox, TypeBox };
struct DashboardCheckFailure
{
    QString message;
    MessageKind kind;
    DashboardFocus focus;
};
// `name` is the Name box's text, already trimmed; `oldName` the name the dialog was shown with.
std::optional<DashboardCheckFailure> firstFailedDashboardCheck(const QString &name,
                                                               const QString &oldName,
                                                               const QStringList &objectNames,
                                                               const QString &typeText);

// Writes the type in lower case and the non-empty rows as "Item1", "Item2" ... in row order; an
// edit first removes every stored item.
void writeDashboard(KTVTable &dashboard, const QString &typeText, const QList<DashboardRow> &rows,
                    TReportWrite mode);

} // namespace Reports
