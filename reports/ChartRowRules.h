#pragma once

#include "model/KTVProject.h"
#include "model/KTVDatabase.h"
#include "model/KTVTables.h"
#include "model/KTVCharts.h"
#include "model/KTVMenus.h"
#include "reports/ChartTypes.h"

#include <QHash>
#include <QStringList>
#include <QVariant>

// What a change of one chart grid row writes into the chart, and the chart list's own rules:
// new names, moves, the fields a report change leaves invalid. No widgets: the grid hands in
// the row's text and the other rows' texts, and shows what comes back.
namespace Reports {

struct TChartRowWrite
{
    QHash<QString, QString> shownValues; // rows that show a new text
    bool relayout = false;               // the type rows change (type or series type)
    bool seriesRelayoutOnly = false;
    bool rebuildOptions = false; // the options grid follows a new type
    QString warning;             // a warning box to show
};

// The chart's object, the chart, the chart types table and what the grid shows now.
struct TChartRowInput
{
    KTVTable &object;
    KTVChart &chart;
    const QMap<int, QString> &typeNames;
    const QHash<QString, QString> &rows;
    QStringList valueFields; // the grid's value-field list
};

// Writes one row's text (Name and Caption aside: renames and menu items need the project).
TChartRowWrite writeChartRow(const TChartRowInput &input, const QString &row, const QString &text);

// Whether a field may be the series field of a chart whose category field is given.
bool seriesFieldAllowed(const KTVTable &object, const QString &seriesField,
                        const QString &categoryField);

// "Caption" (text), "RowID", "ColumnID", "GroupBy" (integers) of a field of the object, by a
// property name ignoring case; a null variant for an unknown field or property.
QVariant fieldProperty(const KTVTable &object, const QString &fieldName, const QString &property);

// The names of the object's charts in chart order.
QStringList chartNames(const KTVCharts &charts);
// The first "Chart1", "Chart2", ... that no chart of the object has (exact comparison).
QString newChartName(const KTVCharts &charts);
// The names with the one at index moved one place; the same list when it cannot move.
QStringList movedChart(QStringList names, int index, bool moveUp);

// Clears the category and value fields (with their titles) that no longer fit the report;
// the report's current field stays current.
void checkCharts(KTVTable &report);

// The first menu item linking to the chart ("object|chart") takes its caption.
void captionToMenuItem(const KTVMenus &menus, const QString &objectName, const QString &chartName,
                       const QString &caption);

// A chart's drill-down report is generated and its target fields ("||"-joined) become its
// drill-down parameters. Returns the report's name, empty when there is no such report.
QString markDrillDownTargets(KTVDatabase &database, const QString &detailReport,
                             const QString &targetFields);

// After a field's or chart's drill-down changed from `oldReport` with `oldTargets`: each old
// target field that no field or chart of the database still targets stops being a drill-down
// parameter. A field the user ticked as a parameter by hand and no drill-down ever targeted
// keeps its tick.
void releaseDrillDownTargets(KTVDatabase &database, const QString &oldReport,
                             const QString &oldTargets);

// The configuration code's key: "Client", "Chart", "Config", "", object, chart.
KTVCodeKey chartConfigKey(const QString &objectName, const QString &chartName);
// Trimmed; a text of white space alone is empty.
QString configCodeText(const QString &edited);

} // namespace Reports
