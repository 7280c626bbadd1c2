/*
 * Converts a chart's value series between the joined texts stored in the chart and one editable
 * row per series. chartSeriesValues reads the texts, loadChartSeries splits them into rows,
 * saveChartSeries joins the rows again and writeChartSeries puts the result back. The lists are
 * matched by position, so entry i of a list belongs to field i. Loading and saving need the same
 * columns, as a column left out is saved as an empty text.
 */
#include "reports/ChartSeriesFields.h"

#include "reports/ReportWizardRules.h"

namespace Reports {

namespace {

// Empty entries are kept so that positions hold: "SUM,,AVG" gives three items. A blank text gives
// no items instead of one empty item.
QStringList commaList(const QString &text)
{
    QStringList items = text.split(QLatin1Char(','));
    for (QString &item : items)
        item = item.trimmed();
    return text.trimmed().isEmpty() ? QStringList() : items;
}

QString itemOr(const QStringList &items, qsizetype index, const QString &fallback)
{
    const QString item = items.value(index);
    return item.isEmpty() ? fallback : item;
}

} // namespace

QString chartFieldsCaption(TChartType mode)
{
    switch (mode) {
    case TChartType::ctCombination:
        return QStringLiteral("Multi-Series Combination Chart");
    case TChartType::ctCandlestick:
        return QStringLiteral("Candlestick Chart");
    case TChartType::ctMultiSeries:
        break;
    }
    return QStringLiteral("Multi-Series Chart");
}

TChartSeriesColumns chartSeriesColumns(TChartType mode, int chartType)
{
    TChartSeriesColumns columns;
    if (mode != TChartType::ctCombination)
        return columns;
    columns.yAxis = chartType == 4031;
    columns.renderAs = true;
    return columns;
}

QStringList chartRenderAsChoices(int chartType)
{
    QStringList choices{QStringLiteral("Column"), QStringLiteral("Line")};
    if (chartType == 4001 || chartType == 4031)
        choices << QStringLiteral("Area");
    return choices;
}

const QStringList &chartSummaryChoices()
{
    static const QStringList choices{QStringLiteral("SUM"), QStringLiteral("AVG"),
                                     QStringLiteral("COUNT"), QStringLiteral("MIN"),
                                     QStringLiteral("MAX")};
    return choices;
}

// Gives exactly rowCount rows, or none for a negative count; fields beyond that are dropped, and
// an empty field leaves its row blank without moving the others. "Sales|Cost" with the summary
// "AVG" and three rows gives Sales with AVG, Cost with SUM and a blank row.
QList<TChartSeriesRow> loadChartSeries(const TChartSeriesValues &chart, int rowCount,
                                       const TChartSeriesColumns &columns)
{
    const QStringList fields = chart.yFields.split(QLatin1Char('|'));
    const QStringList summaries = commaList(chart.summaryFunction);
    const QStringList axes = commaList(chart.yAxes);
    const QStringList renders = commaList(chart.renderAs);
    QList<TChartSeriesRow> rows(std::max(rowCount, 0));
    for (qsizetype i = 0; i < rows.size() && i < fields.size(); ++i) {
        const QString field = fields.at(i).trimmed();
        if (field.isEmpty())
            continue;
        TChartSeriesRow &row = rows[i];
        row.field = field;
        row.summary = itemOr(summaries, i, QStringLiteral("SUM"));
        if (columns.yAxis)
            row.yAxis = itemOr(axes, i, QStringLiteral("1"));
        // There is no default here: a missing entry stays empty.
        if (columns.renderAs)
            row.renderAs = renders.value(i);
    }
    return rows;
}

// A row without a field is skipped in all the lists alike, which keeps them aligned: Sales with
// SUM, a blank row and Cost with AVG give "Sales|Cost" and "SUM,AVG".
TChartSeriesValues saveChartSeries(const QList<TChartSeriesRow> &rows,
                                   const TChartSeriesColumns &columns)
{
    QStringList fields, summaries, axes, renders;
    for (const TChartSeriesRow &row : rows) {
        if (row.field.isEmpty())
            continue;
        fields << row.field;
        summaries << row.summary;
        if (columns.yAxis)
            axes << row.yAxis;
        if (columns.renderAs)
            renders << row.renderAs;
    }
    return {fields.join(QLatin1Char('|')), summaries.join(QLatin1Char(',')),
            axes.join(QLatin1Char(',')), renders.join(QLatin1Char(','))};
}

TChartSeriesValues chartSeriesValues(const KTVChart &chart)
{
    return {chart.YFields(), chart.SummaryFunction(), chart.YAxes(), chart.RenderAs()};
}

void writeChartSeries(KTVChart &chart, const TChartSeriesValues &values)
{
    chart.SetYFields(values.yFields);
    chart.SetSummaryFunction(values.summaryFunction);
    chart.SetYAxes(values.yAxes);
    chart.SetRenderAs(values.renderAs);
}

QStringList chartFieldChoices(const QList<TChartFieldEntry> &fields, const QString &stored)
{
    QStringList choices{QString()};
    for (const TChartFieldEntry &field : fields) {
        if (isNumericAdoType(field.adoType))
            choices << field.name;
    }
    // A stored field that is not numeric, or not among the fields, is still offered at the end, so
    // the current choice can be shown and kept.
    if (!stored.isEmpty() && !choices.contains(stored))
        choices << stored;
    return choices;
}

} // namespace Reports
