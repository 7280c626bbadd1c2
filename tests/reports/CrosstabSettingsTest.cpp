// The crosstab dialog's rules over its input, and a crosstab report's settings written to and
// read from the model, without widgets.
#include "reports/CrosstabReportSettings.h"

#include "model/ProjectBuilder.h"
#include "model/Root.h"

#include <gtest/gtest.h>

namespace {

using namespace Reports;

// Checks the crosstab rules in two stages. The first tests fill a CrosstabInput through
// setCrosstabBox and setCrosstabInterval and look at what follows in the input itself: messages,
// summary choices, the interval and the enabled flags. The later ones hand such an input to
// writeCrosstabReport, inspect the fields and the report in a model built in memory, and load it
// again with readCrosstabReport. Fields go in through setCrosstabBox and not by assignment,
// because that call also updates the parts that depend on them.
constexpr int adoText = 202;
constexpr int adoDouble = 5;
constexpr int adoInteger = 3;
constexpr int adoDate = 133;

const CrosstabBox row1{CrosstabBoxKind::Row, 0};
const CrosstabBox column{CrosstabBoxKind::Column, 0};
// Takes the row box's number counted from 1, while the box itself holds an index from 0: rowBox(2)
// is the box behind input.rows[1].
CrosstabBox rowBox(int row)
{
    return {CrosstabBoxKind::Row, row - 1};
}
// Counts from 1 as well, so valueBox(3) fills input.values[2].
CrosstabBox valueBox(int line)
{
    return {CrosstabBoxKind::Value, line - 1};
}

// Each call returns a fresh input with a name, a table and six fields but no box filled. The order
// of the fields matters, since the drop-down lists are expected in that same order.
CrosstabInput ordersInput()
{
    CrosstabInput input;
    input.reportName = QStringLiteral("Crosstab1");
    input.tableName = QStringLiteral("orders");
    input.available = {
        {QStringLiteral("Employee"), adoText}, {QStringLiteral("Region"), adoText},
        {QStringLiteral("Shipper"), adoText},  {QStringLiteral("OrderDate"), adoDate},
        {QStringLiteral("Amount"), adoDouble}, {QStringLiteral("OrderID"), adoInteger}};
    return input;
}

// ---- the dialog's rules

// Catches a refused field left in its box, the wrong one of the three messages, and value
// boxes that refuse to share a field.
TEST(CrosstabRulesTest, DuplicateFieldsAreRefusedWithTheirRoleAndEmptyTheBox)
{
    CrosstabInput input = ordersInput();
    // An empty result means the field was accepted; a refusal returns the message to show.
    EXPECT_TRUE(setCrosstabBox(input, row1, QStringLiteral("Employee")).isEmpty());
    // The message names the role the field already has, here row heading, and not the role of the
    // box being filled. The refused box must end up empty.
    EXPECT_EQ(setCrosstabBox(input, column, QStringLiteral("Employee")),
              QStringLiteral("The field \"Employee\" has already been selected as row heading."));
    EXPECT_TRUE(input.column.isEmpty());

    EXPECT_TRUE(setCrosstabBox(input, valueBox(1), QStringLiteral("Amount")).isEmpty());
    EXPECT_TRUE(setCrosstabBox(input, valueBox(2), QStringLiteral("Amount")).isEmpty())
        << "a field may fill several value boxes";
    EXPECT_EQ(setCrosstabBox(input, rowBox(2), QStringLiteral("Amount")),
              QStringLiteral("The field \"Amount\" has already been selected as value field."));
    EXPECT_TRUE(input.rows[1].field.isEmpty());

    EXPECT_TRUE(setCrosstabBox(input, column, QStringLiteral("OrderDate")).isEmpty());
    EXPECT_EQ(setCrosstabBox(input, rowBox(3), QStringLiteral("OrderDate")),
              QStringLiteral("The field \"OrderDate\" has already been selected as column "
                             "heading."));
    EXPECT_TRUE(setCrosstabBox(input, row1, QStringLiteral("Employee")).isEmpty())
        << "a box may keep its own field";
}

// Catches a text field offered SUM or AVG, a wrong starting summary, and a remembered summary
// lost when the field changes to one that still offers it.
TEST(CrosstabRulesTest, SummaryBoxFollowsTheValueFieldsType)
{
    CrosstabInput input = ordersInput();
    setCrosstabBox(input, valueBox(1), QStringLiteral("Region"));
    // A text field cannot be added up or averaged, so only three functions are offered, and the
    // box starts with MAX.
    EXPECT_EQ(input.values[0].summaryChoices, QStringList({"COUNT", "MAX", "MIN"}));
    EXPECT_EQ(input.values[0].summary, QStringLiteral("MAX"));
    EXPECT_FALSE(input.optionsEnabled) << "MAX on a text field adds nothing up";

    // MAX is on offer for both fields, so it survives the change. The options become enabled all
    // the same, because the field is now a number.
    setCrosstabBox(input, valueBox(1), QStringLiteral("Amount"));
    EXPECT_EQ(input.values[0].summaryChoices, QStringList({"AVG", "COUNT", "MAX", "MIN", "SUM"}));
    EXPECT_EQ(input.values[0].summary, QStringLiteral("MAX")) << "the remembered text stays";
    EXPECT_TRUE(input.optionsEnabled);

    // Clears the remembered summary, so the next field has to choose its own start, which is SUM
    // for a number.
    input.values[0].summary.clear();
    setCrosstabBox(input, valueBox(1), QStringLiteral("OrderID"));
    EXPECT_EQ(input.values[0].summary, QStringLiteral("SUM"));
    // Choosing the empty entry must reset what belonged to the field: its summary, the list of
    // choices and the enabled options.
    setCrosstabBox(input, valueBox(1), QString());
    EXPECT_TRUE(input.values[0].summary.isEmpty());
    EXPECT_TRUE(input.values[0].summaryChoices.isEmpty());
    EXPECT_FALSE(input.optionsEnabled);
}

// Catches a date column without its default interval, and "Year filter" enabled for intervals
// that have no year to choose within.
TEST(CrosstabRulesTest, DateColumnGetsQuarterAndYearFilterOnlyForQuarterOrMonth)
{
    CrosstabInput input = ordersInput();
    setCrosstabBox(input, column, QStringLiteral("OrderDate"));
    EXPECT_EQ(input.interval, QStringLiteral("Quarter"));
    EXPECT_TRUE(input.intervalEnabled);
    EXPECT_TRUE(input.yearFilterEnabled);
    // The date column stays the same in each case and only the interval text changes. "weekly"
    // stands for a text that is neither Quarter nor Month.
    const struct
    {
        const char *interval;
        bool yearFilter;
    } cases[] = {{"Year", false}, {"Quarter", true},    {"Month", true},
                 {"Date", false}, {"Date/Time", false}, {"weekly", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.interval);
        setCrosstabInterval(input, QString::fromLatin1(c.interval));
        EXPECT_EQ(input.yearFilterEnabled, c.yearFilter);
    }
    // Region is a text field, so replacing the date column has to disable both the interval and
    // the year filter.
    setCrosstabBox(input, column, QStringLiteral("Region"));
    EXPECT_FALSE(input.intervalEnabled);
    EXPECT_FALSE(input.yearFilterEnabled);
}

// Catches a drop-down that offers a field already used as a heading, or loses the box's own.
TEST(CrosstabRulesTest, DropDownsLeaveOutTheHeadingsButTheirOwnField)
{
    CrosstabInput input = ordersInput();
    setCrosstabBox(input, row1, QStringLiteral("Employee"));
    setCrosstabBox(input, column, QStringLiteral("OrderDate"));
    // Of the six fields, Employee and OrderDate are taken as headings, which leaves four. The
    // empty entry in front lets the user clear the box.
    EXPECT_EQ(crosstabDropDownItems(input, rowBox(2)),
              QStringList({"", "Region", "Shipper", "Amount", "OrderID"}));
    // The first row box gets its own Employee back, at its usual place in the field order, but
    // still not OrderDate.
    EXPECT_EQ(crosstabDropDownItems(input, row1),
              QStringList({"", "Employee", "Region", "Shipper", "Amount", "OrderID"}));
}

// Catches checks in the wrong order, rows in boxes 2 and 5 refused, and a case-only rename
// refused as a duplicate of itself.
TEST(CrosstabRulesTest, OkChecksInTheirOrder)
{
    const QStringList objects{"orders", "Crosstab1", "Sales"};
    // Turns a passed check into an empty text, so each step can compare plain messages.
    // "Crosstab1" is given as the report's present name and is also in the object list.
    const auto failureOf = [&](const CrosstabInput &input) {
        const auto failure = firstFailedCrosstabCheck(input, QStringLiteral("Crosstab1"), objects);
        return failure ? failure->message : QString();
    };
    CrosstabInput input = ordersInput();
    input.reportName.clear();
    EXPECT_EQ(failureOf(input), QStringLiteral("Please enter report name."));
    // Names are compared without regard to case, so "SALES" collides with the existing "Sales".
    input.reportName = QStringLiteral("SALES");
    EXPECT_EQ(failureOf(input), QStringLiteral("\"SALES\" already exists."));
    // Differs from the report's present name only in case, so it is not a collision, and the check
    // for row headings is the next to fail.
    input.reportName = QStringLiteral("crosstab1");
    EXPECT_EQ(failureOf(input),
              QStringLiteral("Please select at least one field for row headings."));
    // The table and the row headings are now both missing. The message about the table must win,
    // which shows that it is checked first.
    input.tableName.clear();
    EXPECT_EQ(failureOf(input), QStringLiteral("Please select table or view."));
    input.tableName = QStringLiteral("orders");
    // The first row box stays empty on purpose: a field in any row box is enough to pass.
    setCrosstabBox(input, rowBox(2), QStringLiteral("Employee"));
    setCrosstabBox(input, rowBox(5), QStringLiteral("Region"));
    EXPECT_EQ(failureOf(input), QStringLiteral("Please select a field for column headings."));
    setCrosstabBox(input, column, QStringLiteral("OrderDate"));
    EXPECT_EQ(failureOf(input), QStringLiteral("Please select a field to summarize."));
    setCrosstabBox(input, valueBox(1), QStringLiteral("Amount"));
    // Choosing Amount has already set SUM as its summary, so it must be emptied by hand to reach
    // the last check.
    input.values[0].summary.clear();
    EXPECT_EQ(failureOf(input), QStringLiteral("Please select a summary value."));
    input.values[0].summary = QStringLiteral("SUM");
    EXPECT_EQ(failureOf(input), QString());
}

// Catches a table box that differs from the wizard's: the crosstab's reads the loaded-object
// list's kind codes, the wizard's the kind texts.
TEST(CrosstabRulesTest, TableBoxOffersTheWizardsObjects)
{
    // Only the first four objects belong in the box. Sales is a report, "unloaded" has false as
    // its third value, and "broken" carries the text "gone".
    const QList<ObjectFacts> objects{
        {"orders", "TABLE", true, ""},    {"totals", "VIEW", true, ""},
        {"mine", "CUSTOMVIEW", true, ""}, {"remote", "LINKTABLE", true, ""},
        {"Sales", "REPORT", true, ""},    {"unloaded", "TABLE", false, ""},
        {"broken", "VIEW", true, "gone"}};
    // "broken" has the same code as the good view "totals", so the code alone cannot keep it out.
    // "unloaded" has no entry, and the lookup gives 0 for it.
    const QHash<QString, int> codes{{"orders", 1}, {"totals", 2}, {"mine", 3},
                                    {"remote", 6}, {"Sales", 7},  {"broken", 2}};
    const QList<TableBoxItem> crosstab =
        crosstabTableBoxItems(objects, [&](const QString &name) { return codes.value(name); });
    const QList<TableBoxItem> wizard = tableBoxItems(objects);
    QStringList crosstabTexts;
    QStringList wizardTexts;
    for (const TableBoxItem &item : crosstab)
        crosstabTexts << item.text;
    for (const TableBoxItem &item : wizard)
        wizardTexts << item.text;
    EXPECT_EQ(crosstabTexts, wizardTexts);
    // Comparing the two lists alone would pass if both were wrong in the same way, so the expected
    // texts are spelled out too.
    EXPECT_EQ(crosstabTexts, QStringList({"", "orders (Table)", "totals (View)",
                                          "mine (Custom View)", "remote (Linked Table)"}));
    // Index 3 is "mine", because the empty entry takes index 0. The name must come back without
    // the kind in brackets.
    EXPECT_EQ(tableNameOfItem(crosstab.at(3)), QStringLiteral("mine"));
}

// ---- the settings in the model

class CrosstabSettingsTest : public ::testing::Test
{
protected:
    // Gives each test its own model with the table "orders" and an empty crosstab report on it,
    // using the same fields that ordersInput() offers. A failed ASSERT here keeps the test body
    // from running.
    void SetUp() override
    {
        Model::ProjectBuilder builder;
        const auto orders = builder.addTable(QStringLiteral("orders"));
        for (const FieldEntry &field : ordersInput().available)
            builder.addField(*orders, field.name, field.adoType);
        // adoptProject is called on the concrete Model::Root, so the created object is cast to
        // that type first; the cast does no check at run time.
        m_root = std::static_pointer_cast<Model::Root>(CoKTV::Create());
        m_root->adoptProject(builder.build());
        ASSERT_TRUE(m_root->AddReport(QStringLiteral("Crosstab1"), QStringLiteral("orders")));
        m_report = m_root->Project()->Database()->TableByName(QStringLiteral("Crosstab1"));
        ASSERT_TRUE(m_report);
        m_report->SetReportKind(QStringLiteral("crosstab"));
    }
    KTVFieldPtr field(const char *name) const
    {
        return m_report->Fields()->ItemByName(QString::fromUtf8(name));
    }
    // Reads with a newly made field list, so whatever comes back can only stem from the report and
    // not from the input that was written.
    CrosstabInput readBack() const
    {
        return readCrosstabReport(*m_report, ordersInput().available);
    }

    std::shared_ptr<Model::Root> m_root;
    KTVTablePtr m_report;
};

// Catches rows stored at their box number (a gap in the positions), and order or summary
// lines lost on the way.
TEST_F(CrosstabSettingsTest, RowsInBoxesOneThreeAndSixAreClosedUp)
{
    CrosstabInput input = ordersInput();
    // Boxes 1, 3 and 6 must be stored as positions 1, 2 and 3, with no gaps for the empty boxes
    // between them.
    setCrosstabBox(input, rowBox(1), QStringLiteral("Employee"));
    setCrosstabBox(input, rowBox(3), QStringLiteral("Region"));
    setCrosstabBox(input, rowBox(6), QStringLiteral("Shipper"));
    // rows[2] is box 3, which holds Region. Its order and summary settings must move with the
    // field and are found in rows[1] after reading.
    input.rows[2].order = descendingOrder;
    input.rows[2].showSummary = true;
    writeCrosstabReport(*m_report, input, TReportWrite::Add);
    EXPECT_EQ(field("Employee")->CrosstabRowPosition(), 1);
    EXPECT_EQ(field("Region")->CrosstabRowPosition(), 2);
    EXPECT_EQ(field("Shipper")->CrosstabRowPosition(), 3);
    EXPECT_EQ(field("Region")->SortOrder(), QStringLiteral("DESC"));
    EXPECT_TRUE(field("Region")->ShowGroupSummary());
    EXPECT_EQ(field("Employee")->SortOrder(), QStringLiteral("ASC"));
    const CrosstabInput back = readBack();
    EXPECT_EQ(back.rows[1].field, QStringLiteral("Region"));
    EXPECT_EQ(back.rows[1].order, descendingOrder);
    EXPECT_TRUE(back.rows[1].showSummary);
}

// Catches value-line bits overwritten instead of added, the first summary kept, and the "||"
// lists missing a line of a shared field.
TEST_F(CrosstabSettingsTest, OneFieldInTwoLinesKeepsBothBitsAndBothListEntries)
{
    CrosstabInput input = ordersInput();
    setCrosstabBox(input, row1, QStringLiteral("Employee"));
    setCrosstabBox(input, column, QStringLiteral("OrderDate"));
    setCrosstabBox(input, valueBox(1), QStringLiteral("Amount"));
    setCrosstabBox(input, valueBox(2), QStringLiteral("Amount"));
    input.values[1].summary = QStringLiteral("COUNT");
    writeCrosstabReport(*m_report, input, TReportWrite::Add);
    EXPECT_EQ(field("Amount")->CrosstabValueLines(), 3);
    EXPECT_EQ(field("Amount")->CrosstabSummaryType(), QStringLiteral("COUNT"));
    EXPECT_EQ(m_report->CrosstabValueFields(), QStringLiteral("Amount||Amount"));
    EXPECT_EQ(m_report->CrosstabSummaryTypes(), QStringLiteral("SUM||COUNT"));
    const CrosstabInput back = readBack();
    EXPECT_EQ(back.values[0].summary, QStringLiteral("SUM"));
    EXPECT_EQ(back.values[1].summary, QStringLiteral("COUNT"));
}

// Catches the summary list read by line number instead of by filled line: line 3 of lines 1
// and 3 reads the second entry.
TEST_F(CrosstabSettingsTest, LinesOneAndThreeLoadBackIntoTheirLines)
{
    CrosstabInput input = ordersInput();
    setCrosstabBox(input, valueBox(1), QStringLiteral("Amount"));
    setCrosstabBox(input, valueBox(3), QStringLiteral("OrderID"));
    input.values[2].summary = QStringLiteral("COUNT");
    writeCrosstabReport(*m_report, input, TReportWrite::Add);
    EXPECT_EQ(m_report->CrosstabSummaryTypes(), QStringLiteral("SUM||COUNT"));
    // The third line's bit is 4, and this is what brings OrderID back into values[2] and not into
    // values[1].
    EXPECT_EQ(field("OrderID")->CrosstabValueLines(), 4);
    const CrosstabInput back = readBack();
    EXPECT_EQ(back.values[0].field, QStringLiteral("Amount"));
    EXPECT_TRUE(back.values[1].field.isEmpty());
    EXPECT_EQ(back.values[2].field, QStringLiteral("OrderID"));
    EXPECT_EQ(back.values[2].summary, QStringLiteral("COUNT"));
}

// Catches interval texts matched loosely, an interval written for a column that is no date,
// a year filter written on while its box is disabled, and options stored while disabled.
TEST_F(CrosstabSettingsTest, IntervalYearFilterAndOptionsAreWrittenOnlyWhenEnabled)
{
    // The first three interval texts are stored as short codes. "quarter" fails on case alone and
    // is stored empty. In the last case the column is no date, so the interval it already has must
    // be left alone.
    const struct
    {
        const char *column;
        const char *interval;
        bool yearFilter;
        const char *storedInterval;
        bool storedYearFilter;
    } cases[] = {
        {"OrderDate", "Quarter", true, "q", true},     {"OrderDate", "Month", true, "m", true},
        {"OrderDate", "Date/Time", true, "dt", false}, {"OrderDate", "quarter", true, "", false},
        {"OrderDate", "Weekly", false, "", false},     {"Region", "Month", true, "keep", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.interval);
        // Sets a known text before each case, so an interval written to Region by mistake would
        // show as a change from "keep".
        field("Region")->SetCrosstabInterval(QStringLiteral("keep"));
        CrosstabInput input = ordersInput();
        setCrosstabBox(input, column, QString::fromLatin1(c.column));
        setCrosstabInterval(input, QString::fromLatin1(c.interval));
        // The flag is set even where the filter is disabled, as with "Date/Time", and must then be
        // stored as false.
        input.yearFilter = c.yearFilter;
        setCrosstabBox(input, valueBox(1), QStringLiteral("Region"));
        // Both options are switched on by assignment although the text field in the value box
        // leaves them disabled, so neither may reach the report.
        input.includeRowSums = input.grandSummary = true;
        writeCrosstabReport(*m_report, input, TReportWrite::Add);
        const KTVFieldPtr written = field(c.column);
        EXPECT_EQ(written->CrosstabColumn(), 1);
        EXPECT_EQ(written->CrosstabInterval(), QString::fromLatin1(c.storedInterval));
        EXPECT_EQ(written->CrosstabYearFilter(), c.storedYearFilter);
        EXPECT_FALSE(m_report->IncludeRowSums()) << "MAX of a text field: options disabled";
        EXPECT_FALSE(m_report->ShowGrandSummary());
    }
}

// Catches an edit that keeps the old headings and lines beside the new ones, and a date
// column stored without interval read back without the "Quarter" its box's handler gives.
TEST_F(CrosstabSettingsTest, EditClearsFirstAndAnUnchangedEditWritesQuarter)
{
    CrosstabInput input = ordersInput();
    setCrosstabBox(input, rowBox(1), QStringLiteral("Employee"));
    setCrosstabBox(input, column, QStringLiteral("Region"));
    setCrosstabBox(input, valueBox(1), QStringLiteral("Amount"));
    writeCrosstabReport(*m_report, input, TReportWrite::Add);
    // The first write did not use OrderDate, so this group interval is a leftover from elsewhere,
    // and the edit must clear it too.
    field("OrderDate")->SetGroupByInterval(QStringLiteral("m"));

    CrosstabInput edited = ordersInput();
    setCrosstabBox(edited, rowBox(1), QStringLiteral("Shipper"));
    setCrosstabBox(edited, column, QStringLiteral("OrderDate"));
    setCrosstabInterval(edited, QStringLiteral("Year"));
    // Fills only the second value line, so OrderID must get the bit value 2 and be the single
    // entry in the report's list.
    setCrosstabBox(edited, valueBox(2), QStringLiteral("OrderID"));
    writeCrosstabReport(*m_report, edited, TReportWrite::Edit);
    // None of the old headings and lines appear in the edited input, so their fields must be back
    // at zero or empty and not merely joined by the new ones.
    EXPECT_EQ(field("Employee")->CrosstabRowPosition(), 0);
    EXPECT_TRUE(field("Employee")->SortOrder().isEmpty());
    EXPECT_EQ(field("Region")->CrosstabColumn(), 0);
    EXPECT_EQ(field("Amount")->CrosstabValueLines(), 0);
    EXPECT_TRUE(field("OrderDate")->GroupByInterval().isEmpty());
    EXPECT_EQ(field("OrderID")->CrosstabValueLines(), 2);
    EXPECT_EQ(m_report->CrosstabValueFields(), QStringLiteral("OrderID"));

    // Imitates a date column stored without an interval. Reading fills in "Quarter", so writing
    // the input back untouched stores "q" where there was nothing.
    field("OrderDate")->SetCrosstabInterval(QString());
    const CrosstabInput back = readBack();
    EXPECT_EQ(back.interval, QStringLiteral("Quarter"));
    writeCrosstabReport(*m_report, back, TReportWrite::Edit);
    EXPECT_EQ(field("OrderDate")->CrosstabInterval(), QStringLiteral("q"));
}

} // namespace
