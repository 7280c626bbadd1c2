#pragma once

#include "model/KTVCharts.h"
#include "model/KTVFields.h"

// The values the chart grid shows and the generator draws with, where the stored text may be
// empty or loosely written; nothing is written back, so browsing charts changes nothing.
struct EffectiveChartValues
{
    // The stored summary, else the first value field's CrosstabSummaryType, else "SUM".
    QString summaryFunction;
    // The stored colour without any "#".
    QString backgroundColor;
    // 1 for the combination types, whose series are always one per field.
    int seriesType = 0;
};

EffectiveChartValues effectiveChartValues(const KTVChart &chart, const KTVFields &fields);
int effectiveSeriesType(const KTVChart &chart);

// The combination charts (column, line and area series on one chart) are the 4000 types.
bool isCombinationChartType(int type);
