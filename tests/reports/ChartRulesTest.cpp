// The chart grid's rules without widgets: type classes, the layout per class, the values the
// rows show, what a row change writes, new names, moves and the check after a report change.
#include "model/ChartDefaults.h"
#include "reports/ChartGridRows.h"
#include "reports/ChartRowRules.h"
#include "reports/ChartTypes.h"

#include "model/ProjectBuilder.h"
#include "model/Root.h"

#include <gtest/gtest.h>

namespace {

using namespace Reports;
namespace Row = Reports::ChartRow;

constexpr int adoText = 202;
constexpr int adoDouble = 5;

// Turns the type list into the id-to-name lookup that the rules take as a parameter. An id missing
// from it has no name, which is how the tests tell the candlestick type 5099 apart.
QMap<int, QString> chartTypeTable()
{
    QMap<int, QString> names;
    for (const auto &[id, name] : chartTypeList())
        names.insert(id, name);
    return names;
}

// A table "sales" with a summary report "Sales report" and a crosstab report "Sales grid".
class ChartRulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Model::ProjectBuilder builder;
        const auto sales = builder.addTable(QStringLiteral("sales"));
        for (const char *name : {"Region", "Country", "Product"})
            builder.addField(*sales, QString::fromLatin1(name), adoText, 40);
        builder.addField(*sales, QStringLiteral("Amount"), adoDouble);
        builder.addField(*sales, QStringLiteral("Cost"), adoDouble);
        // The factory's result is cast to the concrete class because the test needs adoptProject.
        // The cast is unchecked, so it relies on the factory really making a Model::Root.
        m_root = std::static_pointer_cast<Model::Root>(CoKTV::Create());
        // The project has to be in place before the reports are added, as they are based on its
        // "sales" table.
        m_root->adoptProject(builder.build());
        for (const char *name : {"Sales report", "Sales grid"})
            ASSERT_TRUE(m_root->AddReport(QString::fromLatin1(name), QStringLiteral("sales")));
        summary = table("Sales report");
        // The kind decides which field property the rules look at: group levels and list
        // visibility for the summary report, row, column and value positions for the crosstab.
        summary->SetReportKind(QStringLiteral("summary"));
        crosstab = table("Sales grid");
        crosstab->SetReportKind(QStringLiteral("crosstab"));
    }

    KTVTablePtr table(const char *name) const
    {
        return m_root->Project()->Database()->TableByName(QString::fromLatin1(name));
    }
    // The chart is added through the root and then read back from the table object, so the caller
    // works on the chart the project holds.
    KTVChartPtr addChart(const KTVTablePtr &object, const QString &name)
    {
        EXPECT_TRUE(m_root->AddChart(name, object->TblName()));
        return object->Charts()->ItemByName(name);
    }
    static KTVFieldPtr field(const KTVTablePtr &object, const char *name)
    {
        return object->Fields()->ItemByName(QString::fromLatin1(name));
    }
    // Plays the part of the grid: it first reads the values the rows show for the chart as it
    // stands, then passes them along with the edited text. The result says what the grid has to do
    // next, through shownValues, warning, relayout and rebuildOptions.
    TChartRowWrite write(const KTVTablePtr &object, const KTVChartPtr &chart, const QString &row,
                         const QString &text)
    {
        const QHash<QString, QString> rows = chartRowValues(*object, *chart, types);
        return writeChartRow({*object, *chart, types, rows, valueFields}, row, text);
    }

    std::shared_ptr<Model::Root> m_root;
    KTVTablePtr summary;
    KTVTablePtr crosstab;
    const QMap<int, QString> types = chartTypeTable();
    // The value fields the grid offers. A test may narrow the list to make a chart's stored field
    // unlisted; gtest builds a new fixture per test, so the change does not spread.
    QStringList valueFields{"Region", "Country", "Product", "Amount", "Cost"};
};

// Catches a class read from the id's range instead of the name, or 5099 taken for a listed type.
TEST_F(ChartRulesTest, TypeClassesFollowTheTypesTable)
{
    // Ids alone must not decide: 4999 lies among the combination ids yet gets no flag, since the
    // table has no name for it. 5099 is unnamed too but still counts as candlestick. In these
    // cases a dual-Y type is also a combination, and a combination is also multi-series.
    struct Case
    {
        int id;
        bool multiSeries, combination, dualY, candlestick;
    } const cases[] = {{1005, false, false, false, false}, {2001, true, false, false, false},
                       {3004, true, false, false, false},  {4001, true, true, false, false},
                       {4021, true, true, false, false},   {4031, true, true, true, false},
                       {5099, false, false, false, true},  {4999, false, false, false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const TChartTypeClass found = chartTypeClass(c.id, types);
        EXPECT_EQ(found.multiSeries, c.multiSeries);
        EXPECT_EQ(found.combination, c.combination);
        EXPECT_EQ(found.dualY, c.dualY);
        EXPECT_EQ(found.candlestick, c.candlestick);
    }
}

// Catches a row shown for the wrong class: the value rows of a per-field chart, the series type
// of a combination chart, the candlestick rows beside the value field.
TEST_F(ChartRulesTest, LayoutPerTypeClass)
{
    // The series type is 0 for one series field and 1 for a series per field. With 0 the
    // multi-series chart shows the value and series field rows, with 1 the column list replaces
    // them. The plain combination case passes 0 and still gets the column list, because a
    // combination chart has one series per field whatever is stored.
    struct Case
    {
        const char *name;
        int type;
        int seriesType;
        QStringList shown;
    } const cases[] = {
        {"single", 1001, 0, {Row::YField, Row::Summary}},
        {"candlestick",
         5099,
         0,
         {Row::NameField, Row::OpenField, Row::HighField, Row::LowField, Row::CloseField}},
        {"series field",
         2001,
         0,
         {Row::YField, Row::Summary, Row::Series, Row::SeriesType, Row::SeriesField,
          Row::SeriesFieldOrder}},
        {"series per field", 3001, 1, {Row::Series, Row::SeriesType, Row::SeriesColumns}},
        {"combination", 4001, 0, {Row::Series, Row::SeriesColumns}},
        {"dual Y", 4031, 1, {Row::Series, Row::SeriesColumns, Row::YCaption2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QHash<QString, bool> visibility =
            layoutVisibility(chartLayout(chartTypeClass(c.type, types), c.seriesType));
        QStringList shown;
        // A QHash has no defined order, so the visible rows are collected and both lists sorted
        // before they are compared.
        for (auto it = visibility.constBegin(); it != visibility.constEnd(); ++it)
            if (it.value())
                shown << it.key();
        shown.sort();
        QStringList expected = c.shown;
        expected.sort();
        EXPECT_EQ(shown, expected);
    }
    // With a single item in the list, a combination chart cannot be switched to one series field.
    EXPECT_EQ(chartLayout(chartTypeClass(4021, types), 0).seriesTypeItems,
              QStringList{"Series Per Field"});
}

// Catches a read that writes (the summary default, the colour without "#"), a stored sort type
// outside 1 to 5 not shown as "NO SORT", and the dual-Y titles not split.
TEST_F(ChartRulesTest, RowValuesAreReadWithoutWriting)
{
    const KTVChartPtr chart = addChart(summary, QStringLiteral("Chart1"));
    // Lies outside the range 1 to 5, so the row shows "NO SORT" while the chart keeps the 7.
    chart->SetSortType(7);
    chart->SetBackgroundColor(QStringLiteral("#ff8000"));
    chart->SetChartType(4031);
    chart->SetYCaptions(QStringLiteral("Sales|Profit"));
    // The blank before "Cost" is intended: the series columns row must show the trimmed
    // "Amount,Cost".
    chart->SetYFields(QStringLiteral("Amount| Cost"));
    const QHash<QString, QString> values = chartRowValues(*summary, *chart, types);
    EXPECT_EQ(values.value(Row::SortType), "NO SORT");
    EXPECT_EQ(values.value(Row::Summary), "SUM");
    EXPECT_EQ(values.value(Row::YCaption), "Sales");
    EXPECT_EQ(values.value(Row::YCaption2), "Profit");
    EXPECT_EQ(values.value(Row::SeriesColumns), "Amount,Cost");
    EXPECT_EQ(values.value(Row::Type), types.value(4031));
    // The row showed "SUM" a moment ago, yet the chart still stores nothing: defaults are worked
    // out for display and not written back. The colour with its sign and the series type 0 below
    // follow the same rule, and effectiveChartValues gives the cleaned values, "ff8000" and 1.
    EXPECT_EQ(chart->SummaryFunction(), "");
    EXPECT_EQ(chart->BackgroundColor(), "#ff8000");
    EXPECT_EQ(effectiveChartValues(*chart, *summary->Fields()).backgroundColor, "ff8000");
    EXPECT_EQ(chart->SeriesType(), 0);
    EXPECT_EQ(effectiveChartValues(*chart, *summary->Fields()).seriesType, 1);

    // The summary default is the first value field's summary type; a stored one wins.
    field(summary, "Amount")->SetCrosstabSummaryType(QStringLiteral("AVG"));
    EXPECT_EQ(effectiveChartValues(*chart, *summary->Fields()).summaryFunction, "AVG");
    // The summary row holds one function, so a stored list shows its first entry, here MAX.
    chart->SetSummaryFunction(QStringLiteral("MAX,MIN"));
    EXPECT_EQ(chartRowValues(*summary, *chart, types).value(Row::Summary), "MAX");

    chart->SetChartType(5099);
    // A candlestick chart keeps open, high, low and close at fixed positions in YFields. The
    // second and the fourth entry are both Cost here, so the high and close rows must show it.
    chart->SetYFields(QStringLiteral("Amount|Cost|Amount|Cost"));
    const QHash<QString, QString> candle = chartRowValues(*summary, *chart, types);
    EXPECT_EQ(candle.value(Row::HighField), "Cost");
    EXPECT_EQ(candle.value(Row::CloseField), "Cost");
    // The type row shows a name from the types table, and 5099 has none there.
    EXPECT_EQ(candle.value(Row::Type), "");
}

// Catches the dual-Y title written without its partner, and a field's caption not following.
TEST_F(ChartRulesTest, TitlesAndFieldsWrite)
{
    const KTVChartPtr chart = addChart(summary, QStringLiteral("Chart1"));
    chart->SetChartType(4031);
    chart->SetYCaptions(QStringLiteral("Sales|Profit"));
    // Both axis titles share one string split at "|". Writing the second turns "Sales|Profit" into
    // "Sales|Margin"; writing the first then gives "Revenue|Margin", so each write must keep the
    // other half.
    write(summary, chart, Row::YCaption2, QStringLiteral("Margin"));
    EXPECT_EQ(chart->YCaptions(), "Sales|Margin");
    write(summary, chart, Row::YCaption, QStringLiteral("Revenue"));
    EXPECT_EQ(chart->YCaptions(), "Revenue|Margin");

    // The field's caption differs from its name so the test can tell which of the two becomes the
    // axis title.
    field(summary, "Region")->SetCaption(QStringLiteral("Sales region"));
    const TChartRowWrite category = write(summary, chart, Row::XField, QStringLiteral("Region"));
    EXPECT_EQ(chart->XField(), "Region");
    EXPECT_EQ(chart->XCaption(), "Sales region");
    // One edit can alter other rows as well; shownValues carries their new texts so that the grid
    // can refresh them.
    EXPECT_EQ(category.shownValues.value(Row::XCaption), "Sales region");

    chart->SetChartType(5099);
    write(summary, chart, Row::HighField, QStringLiteral("Cost"));
    // Four positions are always written, even when only the high field is known: open, low and
    // close stay empty but keep their separators. Otherwise Cost would be read back as the open
    // field.
    EXPECT_EQ(chart->YFields(), "|Cost||");
}

// Catches unknown list texts written as something, and numbers that are not numbers.
TEST_F(ChartRulesTest, ListAndNumberRowsWriteOnlyWhatTheyKnow)
{
    const KTVChartPtr chart = addChart(summary, QStringLiteral("Chart1"));
    // Starts from a valid sort type, so that the 0 after "SIDEWAYS" proves a write and not an
    // untouched default.
    chart->SetSortType(3);
    write(summary, chart, Row::SortType, QStringLiteral("SIDEWAYS"));
    EXPECT_EQ(chart->SortType(), 0);
    write(summary, chart, Row::SortType, QStringLiteral("RUN TIME"));
    EXPECT_EQ(chart->SortType(), 5);
    write(summary, chart, Row::Position, QStringLiteral("Bottom"));
    EXPECT_EQ(chart->Position(), 4);
    write(summary, chart, Row::Position, QStringLiteral("Middle"));
    // Unlike the sort row, which falls back to 0, the position row keeps its last value on an
    // unknown text.
    EXPECT_EQ(chart->Position(), 4);
    const TChartRowWrite type = write(summary, chart, Row::Type, QStringLiteral("Pie 3D"));
    EXPECT_EQ(chart->ChartType(), 1001);
    EXPECT_FALSE(type.relayout);
    // The type's name is looked up in the types table and written as its id, here 2002. The change
    // also asks for the advanced options to be built again.
    EXPECT_TRUE(write(summary, chart, Row::Type, types.value(2002)).rebuildOptions);
    EXPECT_EQ(chart->ChartType(), 2002);
    write(summary, chart, Row::Width, QStringLiteral("640"));
    // A text that is no number leaves the width at 640 and does not turn it into 0.
    write(summary, chart, Row::Width, QStringLiteral("wide"));
    EXPECT_EQ(chart->Width(), 640);
    write(summary, chart, Row::BackgroundColor, QStringLiteral("#00ff00"));
    EXPECT_EQ(chart->BackgroundColor(), "00ff00");
}

// Catches the series type switch keeping every value field, or the first one though the grid
// does not list it.
TEST_F(ChartRulesTest, SeriesFieldKeepsTheFirstValueField)
{
    const KTVChartPtr chart = addChart(summary, QStringLiteral("Chart1"));
    chart->SetChartType(2001);
    chart->SetSeriesType(1);
    // Three fields with three functions and three axes: the switch to a single series field must
    // cut the lists together, or the remaining function and axis would no longer belong to the
    // remaining field.
    chart->SetYFields(QStringLiteral("Amount|Cost|Product"));
    chart->SetSummaryFunction(QStringLiteral("SUM,AVG,MAX"));
    chart->SetYAxes(QStringLiteral("1,2,1"));
    const TChartRowWrite written = write(summary, chart, Row::SeriesType, "Series Field");
    EXPECT_EQ(chart->SeriesType(), 0);
    EXPECT_EQ(chart->YFields(), "Amount");
    EXPECT_EQ(chart->SummaryFunction(), "SUM");
    EXPECT_EQ(chart->YAxes(), "1");
    EXPECT_EQ(written.shownValues.value(Row::YField), "Amount");
    EXPECT_TRUE(written.relayout);

    // Only the first stored field is considered. "Unknown" is not among the value fields, so the
    // result is empty, and Cost is not moved up although the grid lists it.
    chart->SetYFields(QStringLiteral("Unknown|Cost"));
    valueFields = {"Amount", "Cost"};
    write(summary, chart, Row::SeriesType, "Series Field");
    EXPECT_EQ(chart->YFields(), "");
}

// Catches a series field accepted below the category's group level (or row position), an
// empty one left unwarned, and a refused one written.
TEST_F(ChartRulesTest, SeriesFieldRule)
{
    // The series field needs a higher group level than the category field. With the category
    // Country at level 2, Region at level 1 is refused; with Region as the category, Country is
    // allowed.
    field(summary, "Region")->SetGroupLevel(1);
    field(summary, "Country")->SetGroupLevel(2);
    const KTVChartPtr chart = addChart(summary, QStringLiteral("Chart1"));
    chart->SetChartType(2001);
    chart->SetXField(QStringLiteral("Country"));
    TChartRowWrite written = write(summary, chart, Row::SeriesField, QStringLiteral("Region"));
    EXPECT_EQ(written.warning, "The field 'Region' cannot be used for series.");
    // A refused field comes back only as a warning and the chart stays unchanged. An empty one
    // below is different: it is written, replacing "Country", and warned about as well.
    EXPECT_EQ(chart->SeriesField(), "");
    chart->SetXField(QStringLiteral("Region"));
    written = write(summary, chart, Row::SeriesField, QStringLiteral("Country"));
    EXPECT_TRUE(written.warning.isEmpty());
    EXPECT_EQ(chart->SeriesField(), "Country");
    written = write(summary, chart, Row::SeriesField, QString());
    EXPECT_EQ(written.warning, "Missing series field.");
    EXPECT_EQ(chart->SeriesField(), "");

    field(crosstab, "Region")->SetCrosstabRowPosition(2);
    field(crosstab, "Country")->SetCrosstabRowPosition(1);
    field(crosstab, "Product")->SetCrosstabColumn(1);
    // The series field comes first and the category second. A column field such as Product is
    // accepted, and between two row fields the series needs the higher row position: Region at 2
    // over Country at 1 passes, the reverse does not. The plain table at the end has no such
    // positions and gets false.
    EXPECT_TRUE(seriesFieldAllowed(*crosstab, "Product", "Region"));
    EXPECT_TRUE(seriesFieldAllowed(*crosstab, "Region", "Country"));
    EXPECT_FALSE(seriesFieldAllowed(*crosstab, "Country", "Region"));
    EXPECT_FALSE(seriesFieldAllowed(*table("sales"), "Country", "Region"));
}

// Catches a case-insensitive name test (chart2 hiding Chart2) and moves past either end.
TEST_F(ChartRulesTest, NamesAndMoves)
{
    addChart(summary, QStringLiteral("Chart1"));
    addChart(summary, QStringLiteral("Chart3"));
    // The lowest free number is used, so the gap between Chart1 and Chart3 is filled and the
    // result is not Chart4.
    EXPECT_EQ(newChartName(*summary->Charts()), "Chart2");
    addChart(crosstab, QStringLiteral("Chart1"));
    addChart(crosstab, QStringLiteral("chart2"));
    // Names are compared with their case, so an existing "chart2" does not take "Chart2".
    EXPECT_EQ(newChartName(*crosstab->Charts()), "Chart2");

    const QStringList names{"A", "B", "C"};
    // The index counts from 0 and true means a move towards the start. A move past either end
    // returns the list unchanged, and so does any move in a list of one.
    EXPECT_EQ(movedChart(names, 0, true), names);
    EXPECT_EQ(movedChart(names, 2, false), names);
    EXPECT_EQ(movedChart({"A"}, 0, false), QStringList{"A"});
    EXPECT_EQ(movedChart(names, 1, true), QStringList({"B", "A", "C"}));
    EXPECT_EQ(movedChart(names, 1, false), QStringList({"A", "C", "B"}));
}

// Catches fields kept that left the report, a several-field value cleared, and the report's
// current field lost.
TEST_F(ChartRulesTest, CheckChartsAfterAReportChange)
{
    // A field belongs to a crosstab once it has a position in it. Region is placed as a row and
    // Amount as a value, while Cost, Country and Product are left out.
    field(crosstab, "Region")->SetCrosstabRowPosition(1);
    field(crosstab, "Amount")->SetCrosstabValueLines(1);
    const KTVChartPtr kept = addChart(crosstab, QStringLiteral("Chart1"));
    kept->SetXField(QStringLiteral("Region"));
    kept->SetXCaption(QStringLiteral("Region"));
    // Cost is not on the report, yet a value made of several fields is left alone as a whole; the
    // second chart's single "Cost" is cleared together with its title.
    kept->SetYFields(QStringLiteral("Amount|Cost"));
    const KTVChartPtr lost = addChart(crosstab, QStringLiteral("Chart2"));
    lost->SetXField(QStringLiteral("Country"));
    lost->SetXCaption(QStringLiteral("Country"));
    lost->SetYFields(QStringLiteral("Cost"));
    lost->SetYCaptions(QStringLiteral("Cost"));
    // Set to a field that no chart uses, so the check at the end shows that the list's current
    // field is put back after checkCharts has looked through the fields.
    crosstab->Fields()->SetCurrent(QStringLiteral("Product"));
    checkCharts(*crosstab);
    EXPECT_EQ(kept->XField(), "Region");
    EXPECT_EQ(kept->YFields(), "Amount|Cost");
    EXPECT_EQ(lost->XField(), "");
    EXPECT_EQ(lost->XCaption(), "");
    EXPECT_EQ(lost->YFields(), "");
    EXPECT_EQ(lost->YCaptions(), "");
    EXPECT_EQ(crosstab->Fields()->CurrentName(), "Product");

    // Position 0 takes the field off the crosstab, so the category that survived the first check
    // must now go.
    field(crosstab, "Region")->SetCrosstabRowPosition(0);
    checkCharts(*crosstab);
    EXPECT_EQ(kept->XField(), "");

    const KTVChartPtr shown = addChart(summary, QStringLiteral("Chart1"));
    shown->SetXField(QStringLiteral("Region"));
    // For a summary report, being shown on the list is what counts as being on the report.
    field(summary, "Region")->SetShowOnList(true);
    checkCharts(*summary);
    EXPECT_EQ(shown->XField(), "Region");
    field(summary, "Region")->SetShowOnList(false);
    checkCharts(*summary);
    EXPECT_EQ(shown->XField(), "");
}

// Catches white space kept as a configuration, and drill-down targets not marked.
TEST_F(ChartRulesTest, ConfigurationTextAndDrillDownTargets)
{
    // Text made of white space only counts as no configuration; otherwise just the ends are
    // trimmed and the code is kept.
    EXPECT_EQ(configCodeText(QStringLiteral("  \n\t \r\n ")), "");
    EXPECT_EQ(configCodeText(QStringLiteral("\n config.type = 'bar';\n")), "config.type = 'bar';");
    const KTVCodeKey key = chartConfigKey(QStringLiteral("Sales report"), QStringLiteral("Chart1"));
    EXPECT_EQ(key.scriptType, "Client");
    EXPECT_EQ(key.scriptCodeType, "Chart");
    EXPECT_EQ(key.scriptName, "Config");
    EXPECT_EQ(key.itemName, "Chart1");

    KTVDatabase &database = *m_root->Project()->Database();
    // Cleared first, so that the TblGen check below proves that marking a target also sets the
    // report to be generated.
    summary->SetTblGen(false);
    // Target fields are separated by "||", not by the single "|" of value fields. The report's
    // name is returned when it is found and an empty text when it is not, as the call with
    // "Missing" shows.
    EXPECT_EQ(markDrillDownTargets(database, "Sales report", "Region||Country"), "Sales report");
    EXPECT_TRUE(summary->TblGen());
    EXPECT_TRUE(field(summary, "Region")->DrilldownParameter());
    EXPECT_TRUE(field(summary, "Country")->DrilldownParameter());
    EXPECT_FALSE(field(summary, "Amount")->DrilldownParameter());
    EXPECT_EQ(markDrillDownTargets(database, "Missing", "Region"), "");
}

} // namespace

// Catches drill-down parameters left ticked after the last drill-down to them went, and ones
// cleared while another field or chart still drills down to them.
TEST_F(ChartRulesTest, ReleasedDrillDownTargetsStayOnlyWhileTargeted)
{
    KTVDatabase &database = *m_root->Project()->Database();
    markDrillDownTargets(database, "Sales report", "Region||Country||Product");
    field(summary, "Amount")->SetDrilldownParameter(true); // ticked by hand
    const KTVChartPtr chart = addChart(crosstab, QStringLiteral("Chart1"));
    // Spelled in another case than the report's own name, because the search for remaining
    // drill-downs must still recognise it.
    chart->SetDetailReport(QStringLiteral("sales REPORT"));
    chart->SetDrilldownTargetFields(QStringLiteral("Country"));
    // A link from a field counts just like one from a chart, so both places have to be searched
    // before a parameter is cleared.
    const KTVFieldPtr linked = field(crosstab, "Region");
    linked->SetDetailReport(QStringLiteral("Sales report"));
    linked->SetDrilldownTargetFields(QStringLiteral("Product"));

    // The drill-down that targeted all three now targets another report.
    releaseDrillDownTargets(database, "Sales report", "Region||Country||Product||Missing");
    // Region has no drill-down left and is cleared, while Country and Product are held by the
    // chart and the field. "Missing" names no field and must not stop the others. Amount was not
    // in the released list, so its tick set by hand stays.
    EXPECT_FALSE(field(summary, "Region")->DrilldownParameter());
    EXPECT_TRUE(field(summary, "Country")->DrilldownParameter()) << "the chart still targets it";
    EXPECT_TRUE(field(summary, "Product")->DrilldownParameter()) << "a field still targets it";
    EXPECT_TRUE(field(summary, "Amount")->DrilldownParameter());

    // With its last drill-down gone, Country can be released by the same call that had to keep it
    // before.
    chart->SetDetailReport(QString());
    chart->SetDrilldownTargetFields(QString());
    releaseDrillDownTargets(database, "Sales report", "Country");
    EXPECT_FALSE(field(summary, "Country")->DrilldownParameter());
    // An empty or unknown report name gives no table to work on, so these calls must return
    // without an effect.
    releaseDrillDownTargets(database, "", "Product");
    releaseDrillDownTargets(database, "Missing", "Product");
    EXPECT_TRUE(field(summary, "Product")->DrilldownParameter());
}
