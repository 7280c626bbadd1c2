#pragma once

// The series of a multi-series or combination chart as the chart fields dialog edits them: the
// rows loaded from the chart's four series properties and written back into them. Plain
// functions, so that the dialog, its caller and the tests share them.
#include "model/KTVCharts.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Reports {

enum class TChartType { ctMultiSeries, ctCombination, ctCandlestick };

// "Multi-Series Chart", "Multi-Series Combination Chart", "Candlestick Chart".
QString chartFieldsCaption(TChartType mode);

// Which of the optional columns a mode shows for a chart type.
struct TChartSeriesColumns
{
    bool yAxis = false;    // combination mode, dual-Y type 4031
    bool renderAs = false; // combination mode
};
TChartSeriesColumns chartSeriesColumns(TChartType mode, int chartType);
// "Column", "Line", and "Area" for the types 4001 and 4031.
QStringList chartRenderAsChoices(int chartType);
const QStringList &chartSummaryChoices();

// The chart's series properties, as the model keeps them.
struct TChartSeriesValues
{
    QString yFields;         // value fields joined by "|"
    QString summaryFunction; // comma list
    QString yAxes;           // comma list
    QString renderAs;        // comma list

    bool operator==(const TChartSeriesValues &) const = default;
};

// One row of the dialog.
struct TChartSeriesRow
{
    QString field;
    QString summary;
    QString yAxis;
    QString renderAs;

    bool operator==(const TChartSeriesRow &) const = default;
};

// The rows of the dialog (rowCount of them, one per field of the object) filled from the
// chart: row i takes value field i, summary i or "SUM", Y axis i or "1" when that column
// shows, render-as i or empty when that column shows. Rows past the value fields stay empty.
QList<TChartSeriesRow> loadChartSeries(const TChartSeriesValues &chart, int rowCount,
                                       const TChartSeriesColumns &columns);
// Every row with a field, in order; hidden columns contribute nothing.
TChartSeriesValues saveChartSeries(const QList<TChartSeriesRow> &rows,
                                   const TChartSeriesColumns &columns);

// The chart's four series properties, read and written.
TChartSeriesValues chartSeriesValues(const KTVChart &chart);
void writeChartSeries(KTVChart &chart, const TChartSeriesValues &values);

struct TChartFieldEntry
{
    QString name;
    int adoType = 0;
};
// A row's field list: an empty entry, the numeric fields in field order, then the row's stored
// field when it is none of them (a value field that is not numeric, kept so that OK writes it
// back).
QStringList chartFieldChoices(const QList<TChartFieldEntry> &fields, const QString &stored);

} // namespace Reports
