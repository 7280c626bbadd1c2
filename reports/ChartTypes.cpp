/*
 * Offers the fixed list of chart types and works out the class of a type from two sources. The
 * candlestick and combination flags come from the id, while the multi-series and dual-Y flags come
 * from words in the name that the caller's table holds for that id. Rewording a name in that table
 * can therefore change how its chart is classified.
 */
#include "reports/ChartTypes.h"

#include "model/ChartDefaults.h"

namespace Reports {

const QList<std::pair<int, QString>> &chartTypeList()
{
    static const QList<std::pair<int, QString>> types{
        {1001, QStringLiteral("Column 2D Chart")},
        {1004, QStringLiteral("Bar 2D Chart")},
        {1005, QStringLiteral("Pie 2D Chart")},
        {1002, QStringLiteral("Line 2D Chart")},
        {1003, QStringLiteral("Area 2D Chart")},
        {1006, QStringLiteral("Doughnut 2D Chart")},
        {2001, QStringLiteral("Multi-series Column 2D Chart")},
        {2002, QStringLiteral("Multi-series Line 2D Chart")},
        {2003, QStringLiteral("Multi-series Area 2D Chart")},
        {2004, QStringLiteral("Multi-series Bar 2D Chart")},
        {3001, QStringLiteral("Stacked Column 2D Chart")},
        {3003, QStringLiteral("Stacked Area 2D Chart")},
        {3004, QStringLiteral("Stacked Bar 2D Chart")},
        {4001, QStringLiteral("Multi-series 2D Single Y Combination Chart (Column/Line/Area)")},
        {4021, QStringLiteral("Stacked Column 2D + Line Single Y Axis Chart")},
        {4031, QStringLiteral("Multi-series 2D Dual Y Combination Chart (Column/Line/Area)")}};
    return types;
}

TChartTypeClass chartTypeClass(int id, const QMap<int, QString> &typeNames)
{
    TChartTypeClass result;
    // Set before the lookup, because the candlestick type has to be recognised even when the table
    // has no entry for it.
    result.candlestick = id == candlestickChartType;
    const auto found = typeNames.constFind(id);
    if (found == typeNames.constEnd())
        return result;
    const QString &name = found.value();
    // Type 4021 counts as multi-series through "Stacked" alone, and its "Single Y" leaves dualY
    // false; 4031 matches both "Multi-series" and "Dual Y".
    result.multiSeries = name.contains(QLatin1String("Multi-series"), Qt::CaseInsensitive) ||
                         name.contains(QLatin1String("Stacked"), Qt::CaseInsensitive);
    result.combination = isCombinationChartType(id);
    result.dualY = name.contains(QLatin1String("Dual Y"), Qt::CaseInsensitive);
    return result;
}

} // namespace Reports
