/*
 * Works out, from a chart's stored properties and the object's fields, the summary function,
 * colour and series type to use.
 */
#include "model/ChartDefaults.h"

bool isCombinationChartType(int type)
{
    // Integer division keeps the thousands: 4000 to 4999 give 4, so 4010 is a combination type and
    // 5010 is not.
    return type / 1000 == 4;
}

int effectiveSeriesType(const KTVChart &chart)
{
    return isCombinationChartType(chart.ChartType()) ? 1 : chart.SeriesType();
}

EffectiveChartValues effectiveChartValues(const KTVChart &chart, const KTVFields &fields)
{
    EffectiveChartValues effective;
    effective.summaryFunction = chart.SummaryFunction();
    if (effective.summaryFunction.isEmpty()) {
        // Only the first "|" part counts: "Price|Qty" looks up Price.
        const QString firstValueField = chart.YFields().section(QLatin1Char('|'), 0, 0).trimmed();
        const KTVFieldPtr field =
            firstValueField.isEmpty() ? nullptr : fields.ItemByName(firstValueField);
        effective.summaryFunction = field ? field->CrosstabSummaryType() : QString();
        if (effective.summaryFunction.isEmpty())
            effective.summaryFunction = QStringLiteral("SUM");
    }
    effective.backgroundColor = QString(chart.BackgroundColor()).remove(QLatin1Char('#'));
    effective.seriesType = effectiveSeriesType(chart);
    return effective;
}
