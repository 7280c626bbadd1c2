#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <utility>

// The classes of the chart types: which rows the chart grid shows for a chart and how the
// generated page draws it. Read from the chart types table (id to name) built at start-up.
namespace Reports {

// The candlestick type: handled wherever a chart holds it, never offered in the type list.
constexpr int candlestickChartType = 5099;
constexpr int defaultChartType = 1001;

// The chart types offered in the type list, in their order: (id, name).
const QList<std::pair<int, QString>> &chartTypeList();

struct TChartTypeClass
{
    bool multiSeries = false; // its name says "Multi-series" or "Stacked"
    bool combination = false; // its id's decimal text starts with "4"
    bool dualY = false;       // its name says "Dual Y"
    bool candlestick = false; // 5099
};

// The class of a chart type; a type that is not in the table is single-series (or the
// candlestick type).
TChartTypeClass chartTypeClass(int id, const QMap<int, QString> &typeNames);

} // namespace Reports
