#pragma once

#include "model/KTVTables.h"
#include "model/KTVCharts.h"
#include "reports/ChartTypes.h"

#include <QHash>
#include <QStringList>

// The chart grid without its widget: the rows' names and fixed lists, which rows a chart's type
// shows, and the values the rows show for a chart. Reading never writes the chart: the values
// the model leaves empty or in an older form (the summary, the background colour, a
// combination chart's series type) are given as the generated page takes them.
namespace Reports {

namespace ChartRow {
inline const QString Chart = QStringLiteral("rChart");
inline const QString Name = QStringLiteral("rChartName");
inline const QString Caption = QStringLiteral("rChartCaption");
inline const QString Type = QStringLiteral("rChartType");
inline const QString Show = QStringLiteral("rChartShow");
inline const QString SortType = QStringLiteral("rChartSortType");
inline const QString SortSequence = QStringLiteral("rChartSortSeq");
inline const QString Position = QStringLiteral("rChartPosition");
inline const QString Width = QStringLiteral("rChartWidth");
inline const QString Height = QStringLiteral("rChartHeight");
inline const QString BackgroundColor = QStringLiteral("rChartBgColor");
inline const QString Palette = QStringLiteral("rChartColorPalette");
inline const QString Alpha = QStringLiteral("rChartAlpha");
inline const QString Config = QStringLiteral("rChartConfig");
inline const QString XAxis = QStringLiteral("rChartXAxis");
inline const QString XCaption = QStringLiteral("rChartXCaption");
inline const QString XField = QStringLiteral("rChartXFieldName");
inline const QString NameField = QStringLiteral("rChartXNameFieldName");
inline const QString YAxis = QStringLiteral("rChartYAxis");
inline const QString YCaption = QStringLiteral("rChartYCaption");
inline const QString YField = QStringLiteral("rChartYFieldName");
inline const QString Summary = QStringLiteral("rChartSummaryValue");
inline const QString YCaption2 = QStringLiteral("rChartYCaption2");
inline const QString OpenField = QStringLiteral("rOpenFieldName");
inline const QString HighField = QStringLiteral("rHighFieldName");
inline const QString LowField = QStringLiteral("rLowFieldName");
inline const QString CloseField = QStringLiteral("rCloseFieldName");
inline const QString Series = QStringLiteral("rChartSeries");
inline const QString SeriesType = QStringLiteral("rChartSeriesType");
inline const QString SeriesColumns = QStringLiteral("rChartSeriesColumns");
inline const QString SeriesField = QStringLiteral("rChartSeriesFieldName");
inline const QString SeriesFieldOrder = QStringLiteral("rChartSeriesFieldOrder");
inline const QString DrillDown = QStringLiteral("rChartDrillDown");
inline const QString DetailReport = QStringLiteral("rChartDetailReport");
} // namespace ChartRow

const QStringList &sortTypeTexts();         // "NO SORT" ... "RUN TIME", SortType 0 to 5
const QStringList &positionTexts();         // "Top" ... "Bottom", Position 1 to 4
const QStringList &summaryTexts();          // "SUM", "AVG", "COUNT", "MIN", "MAX"
const QStringList &seriesTypeTexts();       // "Series Field", "Series Per Field"
const QStringList &seriesFieldOrderTexts(); // "", "ASC", "DESC"
const QStringList &candlestickRows();       // open, high, low and close field rows
// The palette the palette dialog starts from when a chart has none.
QString defaultPalette();

// Which of the rows that depend on the chart type are shown.
struct TChartLayout
{
    bool valueField = false;
    bool summary = false;
    bool candlestick = false; // the name field and the four candlestick rows
    bool title2 = false;
    bool series = false; // the "Series" category
    bool seriesType = false;
    bool seriesColumns = false;
    bool seriesField = false; // the series field and its sort
    QStringList seriesTypeItems;
};

TChartLayout chartLayout(const TChartTypeClass &typeClass, int seriesType);
// Every row the layout decides on, with whether it shows.
QHash<QString, bool> layoutVisibility(const TChartLayout &layout);

// The text of every editor row for the chart (the configuration row aside).
QHash<QString, QString> chartRowValues(const KTVTable &object, const KTVChart &chart,
                                       const QMap<int, QString> &typeNames);

// The first entry of a comma list, or the whole text without a comma.
QString firstListEntry(const QString &list);

} // namespace Reports
