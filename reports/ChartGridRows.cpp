/*
 * Turns a chart's settings into the texts and visibility of the rows in a property grid. The chart
 * type's class and the series type first yield a layout, which then decides both which rows are
 * shown and how the chart's field and caption lists are split among them. Stored numbers become
 * texts by their index in the fixed lists, so the order of those lists carries meaning.
 */
#include "reports/ChartGridRows.h"

#include "model/ChartDefaults.h"

namespace Reports {

namespace R = ChartRow;

// The index is the chart's sort type, with entry 0 also standing in for values out of range.
const QStringList &sortTypeTexts()
{
    static const QStringList texts{QStringLiteral("NO SORT"), QStringLiteral("X ASC"),
                                   QStringLiteral("X DESC"),  QStringLiteral("Y ASC"),
                                   QStringLiteral("Y DESC"),  QStringLiteral("RUN TIME")};
    return texts;
}

// The chart counts positions from 1 and this list from 0, so position 1 is "Top".
const QStringList &positionTexts()
{
    static const QStringList texts{QStringLiteral("Top"), QStringLiteral("Left"),
                                   QStringLiteral("Right"), QStringLiteral("Bottom")};
    return texts;
}

const QStringList &summaryTexts()
{
    static const QStringList texts{QStringLiteral("SUM"), QStringLiteral("AVG"),
                                   QStringLiteral("COUNT"), QStringLiteral("MIN"),
                                   QStringLiteral("MAX")};
    return texts;
}

// chartLayout relies on this order: series type 1 is "Series Per Field".
const QStringList &seriesTypeTexts()
{
    static const QStringList texts{QStringLiteral("Series Field"),
                                   QStringLiteral("Series Per Field")};
    return texts;
}

// The empty first entry lets the row hold no order at all.
const QStringList &seriesFieldOrderTexts()
{
    static const QStringList texts{QString(), QStringLiteral("ASC"), QStringLiteral("DESC")};
    return texts;
}

// putValueFields pairs these rows by index with the chart's Y fields, so reordering them would put
// fields in the wrong rows.
const QStringList &candlestickRows()
{
    static const QStringList rows{R::OpenField, R::HighField, R::LowField, R::CloseField};
    return rows;
}

QString defaultPalette()
{
    return QStringLiteral("#FF0000|#FF0080|#FF00FF|#8000FF|#FF8000|#FF3D3D|#7AFFFF|#0000FF|"
                          "#FFFF00|#FF7A7A|#3DFFFF|#0080FF|#80FF00|#00FF00|#00FF80|#00FFFF");
}

// The tests run in order of precedence: candlestick, then single series, then combination, then
// the remaining types with several series. Only the last group looks at seriesType. Flags that a
// branch does not set keep the defaults of TChartLayout.
TChartLayout chartLayout(const TChartTypeClass &typeClass, int seriesType)
{
    TChartLayout layout;
    // Set before the early returns, so that each kind of chart gets its second title from dualY
    // alone.
    layout.title2 = typeClass.dualY;
    if (typeClass.candlestick) {
        layout.candlestick = true;
        return layout;
    }
    if (!typeClass.multiSeries) {
        layout.valueField = layout.summary = true;
        return layout;
    }
    layout.series = layout.seriesColumns = true;
    if (typeClass.combination) {
        // Only one series per field: the series type's list holds that alone, so it is hidden.
        layout.seriesTypeItems = {seriesTypeTexts().at(1)};
        return layout;
    }
    layout.seriesType = true;
    layout.seriesTypeItems = seriesTypeTexts();
    // Any value but 1 counts as a series field. That choice shows the value field and summary,
    // while 1 shows the series columns instead, so the two sets of rows never appear together
    // here.
    const bool seriesField = seriesType != 1;
    layout.seriesColumns = !seriesField;
    layout.seriesField = layout.valueField = layout.summary = seriesField;
    return layout;
}

// Holds just the rows whose visibility depends on the layout. The series field and its order share
// one flag, as do the four candlestick rows.
QHash<QString, bool> layoutVisibility(const TChartLayout &layout)
{
    QHash<QString, bool> shown{{R::YField, layout.valueField},
                               {R::Summary, layout.summary},
                               {R::NameField, layout.candlestick},
                               {R::YCaption2, layout.title2},
                               {R::Series, layout.series},
                               {R::SeriesType, layout.seriesType},
                               {R::SeriesColumns, layout.seriesColumns},
                               {R::SeriesField, layout.seriesField},
                               {R::SeriesFieldOrder, layout.seriesField}};
    for (const QString &row : candlestickRows())
        shown.insert(row, layout.candlestick);
    return shown;
}

// "SUM,AVG" gives "SUM"; a text without a comma comes back whole.
QString firstListEntry(const QString &list)
{
    return list.section(QLatin1Char(','), 0, 0);
}

namespace {

// An index outside the list gives an empty text, where at() alone would be out of bounds.
QString listText(const QStringList &texts, int index)
{
    return index >= 0 && index < texts.size() ? texts.at(index) : QString();
}

// The chart keeps its Y fields in one text separated by "|". A combination chart joins them all
// with commas, a candlestick chart spreads them over its four rows, and other types take the
// first. Missing fields come out empty: "A|B" on a candlestick chart fills open and high and
// leaves low and close blank.
void putValueFields(QHash<QString, QString> &values, const KTVChart &chart,
                    const TChartTypeClass &typeClass, const TChartLayout &layout)
{
    const QStringList fields = chart.YFields().split(QLatin1Char('|'));
    if (typeClass.combination)
        values.insert(R::YField, fields.join(QLatin1Char(',')));
    else if (typeClass.candlestick)
        for (int i = 0; i < candlestickRows().size(); ++i)
            values.insert(candlestickRows().at(i), fields.value(i));
    else
        values.insert(R::YField, fields.value(0));
    // Applies on top of the value field above, for combination charts and for one series per
    // field; "A| B" becomes "A,B".
    if (layout.seriesColumns) {
        QStringList trimmed;
        for (const QString &field : fields)
            trimmed << field.trimmed();
        values.insert(R::SeriesColumns,
                      chart.YFields().isEmpty() ? QString() : trimmed.join(QLatin1Char(',')));
    }
}

// With a second axis the captions split at the first "|" only: "Sales|Profit|Cost" gives "Sales"
// and "Profit|Cost". Otherwise the whole text, separators included, is the one Y caption.
void putTitles(QHash<QString, QString> &values, const KTVChart &chart, const TChartLayout &layout)
{
    values.insert(R::XCaption, chart.XCaption());
    if (layout.title2) {
        values.insert(R::YCaption, chart.YCaptions().section(QLatin1Char('|'), 0, 0));
        values.insert(R::YCaption2, chart.YCaptions().section(QLatin1Char('|'), 1));
    } else {
        values.insert(R::YCaption, chart.YCaptions());
    }
}

} // namespace

// The series type, summary and background colour come from effectiveChartValues, the rest directly
// from the chart. object.Fields() is dereferenced, so it must not be null.
QHash<QString, QString> chartRowValues(const KTVTable &object, const KTVChart &chart,
                                       const QMap<int, QString> &typeNames)
{
    const TChartTypeClass typeClass = chartTypeClass(chart.ChartType(), typeNames);
    const EffectiveChartValues effective = effectiveChartValues(chart, *object.Fields());
    const int seriesType = effective.seriesType;
    const TChartLayout layout = chartLayout(typeClass, seriesType);
    // Numbers out of range are tolerated: a position of 0 becomes index -1 and so an empty text,
    // and a sort type outside 1 to 5 shows as "NO SORT".
    QHash<QString, QString> values{
        {R::Name, chart.Name()},
        {R::Caption, chart.Caption()},
        {R::Show, chart.Show() ? QStringLiteral("True") : QStringLiteral("False")},
        {R::Position, listText(positionTexts(), chart.Position() - 1)},
        {R::Type, typeNames.value(chart.ChartType())},
        {R::SortType,
         sortTypeTexts().at(chart.SortType() >= 1 && chart.SortType() <= 5 ? chart.SortType() : 0)},
        {R::SortSequence, chart.SortSequence()},
        {R::XField, chart.XField()},
        {R::Summary, firstListEntry(effective.summaryFunction)},
        {R::NameField, chart.NameField()},
        {R::DetailReport, chart.DetailReport()},
        {R::Width, QString::number(chart.Width())},
        {R::Height, QString::number(chart.Height())},
        {R::Alpha, QString::number(chart.Alpha())},
        {R::Palette, chart.Palette()},
    };
    const QString &colour = effective.backgroundColor;
    // An empty colour stays empty rather than turning into a lone "#".
    values.insert(R::BackgroundColor, colour.isEmpty() ? QString() : QLatin1Char('#') + colour);
    values.insert(R::SeriesType,
                  layout.seriesType ? listText(seriesTypeTexts(), seriesType) : QString());
    putTitles(values, chart, layout);
    putValueFields(values, chart, typeClass, layout);
    // In other layouts these two keys are absent from the result, not present with an empty text.
    if (layout.seriesField) {
        values.insert(R::SeriesField, chart.SeriesField());
        values.insert(R::SeriesFieldOrder, chart.SeriesFieldOrder());
    }
    return values;
}

} // namespace Reports
