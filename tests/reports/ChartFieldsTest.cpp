#include "reports/ChartSeriesFields.h"

#include <gtest/gtest.h>

namespace {

using namespace Reports;

constexpr TChartSeriesColumns multiSeries{false, false};
constexpr TChartSeriesColumns dualY{true, true};
constexpr TChartSeriesColumns combination{false, true};

// Catches the optional columns shown in the wrong mode or for the wrong type.
TEST(ChartFieldsTest, ColumnRulesAndCaptions)
{
    EXPECT_EQ(chartSeriesColumns(TChartType::ctMultiSeries, 4031).yAxis, false);
    EXPECT_EQ(chartSeriesColumns(TChartType::ctMultiSeries, 4031).renderAs, false);
    EXPECT_EQ(chartSeriesColumns(TChartType::ctCombination, 4031).yAxis, true);
    EXPECT_EQ(chartSeriesColumns(TChartType::ctCombination, 4021).yAxis, false);
    EXPECT_EQ(chartSeriesColumns(TChartType::ctCombination, 4021).renderAs, true);
    EXPECT_EQ(chartRenderAsChoices(4021), (QStringList{"Column", "Line"}));
    EXPECT_EQ(chartRenderAsChoices(4001), (QStringList{"Column", "Line", "Area"}));
    EXPECT_EQ(chartFieldsCaption(TChartType::ctCombination),
              QStringLiteral("Multi-Series Combination Chart"));
    EXPECT_EQ(chartFieldsCaption(TChartType::ctMultiSeries), QStringLiteral("Multi-Series Chart"));
    EXPECT_EQ(chartFieldsCaption(TChartType::ctCandlestick), QStringLiteral("Candlestick Chart"));
}

// Catches summaries and axes not defaulted, and value fields loaded past the rows.
TEST(ChartFieldsTest, LoadFillsRowsFromTheChart)
{
    const TChartSeriesValues chart{"a|b|c", "SUM,AVG", "1,2", "Column"};
    const QList<TChartSeriesRow> rows = loadChartSeries(chart, 2, dualY);
    ASSERT_EQ(rows.size(), 2); // more value fields than rows: only as many as there are rows
    EXPECT_EQ(rows.at(0), (TChartSeriesRow{"a", "SUM", "1", "Column"}));
    EXPECT_EQ(rows.at(1), (TChartSeriesRow{"b", "AVG", "2", ""}));
    const QList<TChartSeriesRow> defaults = loadChartSeries({"a|b", "", "", ""}, 3, dualY);
    EXPECT_EQ(defaults.at(1), (TChartSeriesRow{"b", "SUM", "1", ""}));
    EXPECT_EQ(defaults.at(2), TChartSeriesRow{});
    // Hidden columns load nothing.
    EXPECT_EQ(loadChartSeries(chart, 1, multiSeries).at(0), (TChartSeriesRow{"a", "SUM", "", ""}));
}

// Catches rows without a field written, and hidden columns contributing values.
TEST(ChartFieldsTest, SaveWritesRowsWithAField)
{
    QList<TChartSeriesRow> rows = loadChartSeries({"a|b", "SUM,AVG", "", ""}, 5, multiSeries);
    rows[1].field.clear();
    EXPECT_EQ(saveChartSeries(rows, multiSeries), (TChartSeriesValues{"a", "SUM", "", ""}));
    const QList<TChartSeriesRow> combined{{"a", "SUM", "1", "Column"}, {"b", "MAX", "2", "Line"}};
    EXPECT_EQ(saveChartSeries(combined, dualY),
              (TChartSeriesValues{"a|b", "SUM,MAX", "1,2", "Column,Line"}));
    // Type 4021: no axis column, so the chart's axes become empty.
    EXPECT_EQ(saveChartSeries(combined, combination),
              (TChartSeriesValues{"a|b", "SUM,MAX", "", "Column,Line"}));
}

// Catches text fields offered, and a stored text value field dropped.
TEST(ChartFieldsTest, FieldChoicesAreNumericPlusAStoredField)
{
    const QList<TChartFieldEntry> fields{
        {"Name", 202}, {"Amount", 5}, {"Date", 7}, {"Quantity", 3}, {"Note", 203}};
    EXPECT_EQ(chartFieldChoices(fields, {}), (QStringList{"", "Amount", "Quantity"}));
    EXPECT_EQ(chartFieldChoices(fields, "Amount"), (QStringList{"", "Amount", "Quantity"}));
    EXPECT_EQ(chartFieldChoices(fields, "Name"), (QStringList{"", "Amount", "Quantity", "Name"}));
}

} // namespace
