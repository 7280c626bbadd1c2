/*
 * Checks how wizard settings are written to the fields of a summary report and read back from
 * them. A fixture makes a fresh model with the table "sales" and a report on it for every test.
 * Writing spreads the lists over field properties such as level, position, order and summary
 * flags, and has two modes: Edit clears old values first, Add leaves what it does not write.
 * Reading gathers the properties into lists again. The last test joins both directions.
 */
#include "reports/SummaryReportSettings.h"

#include "model/ProjectBuilder.h"
#include "model/Root.h"

#include <gtest/gtest.h>

namespace {

using namespace Reports;

// ADO type codes given to the fields; the read test expects the text code back in the settings.
constexpr int adoText = 202;
constexpr int adoDouble = 5;
constexpr int adoDate = 7;

// A table "sales" and the summary report "Sales report" on it, made by the model.
class SummaryReportSettingsTest : public ::testing::Test
{
protected:
    // A fatal failure in here makes gtest skip the test body, so the tests may use the report
    // pointer without checking it again.
    void SetUp() override
    {
        Model::ProjectBuilder builder;
        const auto sales = builder.addTable(QStringLiteral("sales"));
        builder.addField(*sales, QStringLiteral("Region"), adoText, 40);
        builder.addField(*sales, QStringLiteral("OrderDate"), adoDate);
        builder.addField(*sales, QStringLiteral("Amount"), adoDouble);
        // The name holds the characters that separate entries in the list text. The settings carry
        // names as they are, so it must come through unharmed.
        builder.addField(*sales, QStringLiteral("a=b, c"), adoText, 10);
        m_root = std::static_pointer_cast<Model::Root>(CoKTV::Create());
        m_root->adoptProject(builder.build());
        ASSERT_TRUE(m_root->AddReport(QStringLiteral("Sales report"), QStringLiteral("sales")));
        m_report = m_root->Project()->Database()->TableByName(QStringLiteral("Sales report"));
        ASSERT_TRUE(m_report);
    }

    // Looks the field up afresh on the fixture's report; the tests dereference the result
    // directly, so the name has to exist.
    KTVFieldPtr field(const char *name) const
    {
        return m_report->Fields()->ItemByName(QString::fromUtf8(name));
    }

    // Settings that select the named fields and hold no groups, sorts or summaries. The type is 0
    // because the tests that write these settings depend on the names.
    static WizardState shown(std::initializer_list<const char *> names)
    {
        WizardState settings;
        for (const char *name : names)
            settings.selected << FieldEntry{QString::fromUtf8(name), 0};
        return settings;
    }

    // Keeps the model alive for the whole test, next to the report taken from it.
    std::shared_ptr<Model::Root> m_root;
    KTVTablePtr m_report;
};

// Catches the order code read from the wrong bits and the summary flag read from the order.
TEST_F(SummaryReportSettingsTest, GroupValuesGiveLevelSummaryLineAndOrder)
{
    struct Case
    {
        int value;
        bool summaryLine;
        const char *order;
    };
    // The cases share one report. This works because Edit clears the fields before it writes, so
    // nothing carries over from the case before.
    for (const Case c : {Case{257, true, "ASC"}, Case{256, false, "ASC"}, Case{513, true, "DESC"},
                         Case{512, false, "DESC"}}) {
        SCOPED_TRACE(c.value);
        WizardState settings = shown({"Region", "Amount"});
        // Splits the number into order and flag: 513 is 2 × 256 + 1, which gives descending with a
        // summary line.
        settings.groups << GroupEntry::fromValue(QStringLiteral("Region"), c.value);
        writeSummaryReport(*m_report, settings, TSummaryWrite::Edit);
        EXPECT_EQ(field("Region")->GroupLevel(), 1);
        EXPECT_EQ(field("Region")->ShowGroupSummary(), c.summaryLine);
        EXPECT_EQ(field("Region")->SortOrder(), QLatin1String(c.order));
        // Selected but neither grouped nor sorted, so both numbers must be 0.
        EXPECT_EQ(field("Amount")->GroupLevel(), 0);
        EXPECT_EQ(field("Amount")->SortPosition(), 0);
    }
}

// Catches positions counted over the written entries only, a missing field that throws, and a
// group order that overrides the sort entry's.
TEST_F(SummaryReportSettingsTest, ListsWriteLevelsPositionsAndMasks)
{
    WizardState settings = shown({"Region", "orderdate", "Amount"});
    // The unknown field still uses up level 1. Region therefore gets level 2 and OrderDate level
    // 3, and the missing name is passed over without an error.
    settings.groups << GroupEntry{QStringLiteral("gone"), descendingOrder, true}
                    << GroupEntry{QStringLiteral("Region"), ascendingOrder, true}
                    << GroupEntry{QStringLiteral("OrderDate"), descendingOrder, false};
    // Region is grouped ascending and sorted descending. Both write the same order property, and
    // the sort entry must win.
    settings.sorts << SortEntry{QStringLiteral("Amount"), descendingOrder}
                   << SortEntry{QStringLiteral("Region"), descendingOrder};
    settings.summaries << SummaryEntry{QStringLiteral("Amount"), summarySum | summaryCount}
                       << SummaryEntry{QStringLiteral("gone"), summaryMax};
    settings.showDetailSummary = false;
    settings.showSummaryView = true;
    settings.showGrandSummary = false;
    settings.showPageSummary = true;
    writeSummaryReport(*m_report, settings, TSummaryWrite::Add);

    EXPECT_TRUE(field("OrderDate")->ShowOnList()) << "selected names compare ignoring case";
    EXPECT_FALSE(field("a=b, c")->ShowOnList());
    EXPECT_EQ(field("Region")->GroupLevel(), 2);
    EXPECT_EQ(field("OrderDate")->GroupLevel(), 3);
    EXPECT_EQ(field("Amount")->SortPosition(), 1);
    EXPECT_EQ(field("Region")->SortPosition(), 2);
    EXPECT_EQ(field("Region")->SortOrder(), QStringLiteral("DESC")) << "the sort entry's order";
    EXPECT_TRUE(field("Amount")->SummarySum());
    EXPECT_TRUE(field("Amount")->SummaryCount());
    // Average and Skip null are not in the mask, which is Sum and Count, so their flags must stay
    // off.
    EXPECT_FALSE(field("Amount")->SummaryAvg());
    EXPECT_FALSE(field("Amount")->SummarySkipNull());
    EXPECT_FALSE(m_report->ShowDetailSummary());
    EXPECT_TRUE(m_report->ShowSummaryView());
    EXPECT_FALSE(m_report->ShowGrandSummary());
    EXPECT_TRUE(m_report->ShowPageSummary());
}

// Catches an editor that keeps old settings, and an add that clears what it does not write.
TEST_F(SummaryReportSettingsTest, EditorClearsFirstAndAddDoesNot)
{
    // The values are set again in each round, so Edit starts from the same full field as Add did.
    for (const TSummaryWrite mode : {TSummaryWrite::Add, TSummaryWrite::Edit}) {
        const KTVFieldPtr amount = field("Amount");
        amount->SetGroupLevel(2);
        amount->SetShowGroupSummary(true);
        amount->SetSortPosition(3);
        amount->SetSortOrder(QStringLiteral("DESC"));
        // With these six flags on, the mask is 1 + 2 + 4 + 8 + 16 + 32 = 63.
        amount->SetSummarySum(true);
        amount->SetSummaryAvg(true);
        amount->SetSummaryMin(true);
        amount->SetSummaryMax(true);
        amount->SetSummaryCount(true);
        amount->SetSummarySkipNull(true);
        // Selects the field but lists no group, sort or summary for it. Whatever is left of the
        // old values depends on the mode alone.
        writeSummaryReport(*m_report, shown({"Amount"}), mode);
        const bool kept = mode == TSummaryWrite::Add;
        SCOPED_TRACE(kept ? "add" : "edit");
        EXPECT_EQ(amount->GroupLevel(), kept ? 2 : 0);
        EXPECT_EQ(amount->ShowGroupSummary(), kept);
        EXPECT_EQ(amount->SortPosition(), kept ? 3 : 0);
        EXPECT_EQ(amount->SortOrder(), kept ? QStringLiteral("DESC") : QString());
        EXPECT_EQ(summaryMaskOf(*amount), kept ? 63 : 0) << "all six flags, Skip null/0 too";
        // Visibility is written in both modes: the selected field is shown and the unselected one
        // hidden.
        EXPECT_TRUE(amount->ShowOnList());
        EXPECT_FALSE(field("Region")->ShowOnList());
    }
}

// Catches a level taken from a later field, a lower-case "desc" read as descending, and the
// mask's bits summed wrongly.
TEST_F(SummaryReportSettingsTest, ReadGivesFirstFieldPerLevelOrdersAndMasks)
{
    // ShowOnList is set for all four fields, so the split into selected and available does not
    // rest on what AddReport left behind.
    field("Region")->SetShowOnList(true);
    field("Region")->SetGroupLevel(1);
    field("Region")->SetSortOrder(QStringLiteral("DESC"));
    field("Region")->SetShowGroupSummary(true);
    field("OrderDate")->SetShowOnList(false);
    // Shares level 1 with Region, which comes earlier in the report and must win.
    field("OrderDate")->SetGroupLevel(1);
    field("Amount")->SetShowOnList(true);
    field("Amount")->SetSortPosition(1);
    field("Amount")->SetSortOrder(QStringLiteral("desc"));
    field("Amount")->SetSummaryAvg(true);
    field("Amount")->SetSummaryMax(true);
    field("Amount")->SetSummarySkipNull(true);
    field("a=b, c")->SetShowOnList(true);
    // Level 2 stays empty. The gap must neither end the reading nor leave an empty entry, so the
    // list has two groups.
    field("a=b, c")->SetGroupLevel(3);
    field("a=b, c")->SetSummaryCount(true);
    m_report->SetShowDetailSummary(false);
    m_report->SetShowGrandSummary(false);

    const WizardState settings = readSummaryReport(*m_report);
    EXPECT_EQ(settings.reportName, QStringLiteral("Sales report"));
    EXPECT_EQ(settings.tableName, QStringLiteral("sales"));
    ASSERT_EQ(settings.selected.size(), 3);
    EXPECT_EQ(settings.selected.at(0).name, QStringLiteral("Region"));
    // The type comes from the report's field, not from the list of names.
    EXPECT_EQ(settings.selected.at(0).adoType, adoText);
    EXPECT_EQ(settings.selected.at(2).name, QStringLiteral("a=b, c"));
    ASSERT_EQ(settings.available.size(), 1);
    EXPECT_EQ(settings.available.at(0).name, QStringLiteral("OrderDate"));
    ASSERT_EQ(settings.groups.size(), 2);
    EXPECT_EQ(settings.groups.at(0).name, QStringLiteral("Region"));
    // Descending with a summary line: 2 × 256 + 1.
    EXPECT_EQ(settings.groups.at(0).value(), 513);
    EXPECT_EQ(settings.groups.at(1).name, QStringLiteral("a=b, c"));
    // No order was set, which reads as ascending, and there is no summary line: 1 × 256 + 0.
    EXPECT_EQ(settings.groups.at(1).value(), 256);
    ASSERT_EQ(settings.sorts.size(), 1);
    EXPECT_EQ(settings.sorts.at(0).value(), ascendingOrder) << "only \"DESC\" reads 2";
    ASSERT_EQ(settings.summaries.size(), 2);
    EXPECT_EQ(settings.summaries.at(0).name, QStringLiteral("Amount"));
    // Adding equals combining here, since each flag has its own bit.
    EXPECT_EQ(settings.summaries.at(0).mask, summaryAvg + summaryMax + summarySkipNull);
    EXPECT_EQ(settings.summaries.at(1).mask, summaryCount);
    EXPECT_FALSE(settings.showDetailSummary);
    EXPECT_FALSE(settings.showGrandSummary);
    EXPECT_FALSE(settings.showPageSummary);
    EXPECT_FALSE(settings.showSummaryView);
}

// Catches a write and a read that disagree: what the editor writes, it reads back.
TEST_F(SummaryReportSettingsTest, WrittenSettingsReadBack)
{
    WizardState settings = shown({"Region", "OrderDate", "Amount"});
    // Belongs to the expected state: the field is not selected, so reading has to return it as
    // available, with its type.
    settings.available << FieldEntry{QStringLiteral("a=b, c"), adoText};
    settings.groups << GroupEntry{QStringLiteral("Region"), descendingOrder, true}
                    << GroupEntry{QStringLiteral("OrderDate"), ascendingOrder, false};
    settings.sorts << SortEntry{QStringLiteral("Amount"), descendingOrder};
    settings.summaries << SummaryEntry{QStringLiteral("Amount"), 63};
    settings.showPageSummary = true;
    writeSummaryReport(*m_report, settings, TSummaryWrite::Edit);

    const WizardState read = readSummaryReport(*m_report);
    // Works for the three entry types alike because each has a name and a value(), and turns a
    // list into short text that is easy to compare.
    const auto names = [](const auto &entries) {
        QStringList out;
        for (const auto &entry : entries)
            out << entry.name + QLatin1Char('=') + QString::number(entry.value());
        return out;
    };
    EXPECT_EQ(names(read.groups), QStringList({"Region=513", "OrderDate=256"}));
    EXPECT_EQ(names(read.sorts), QStringList({"Amount=2"}));
    EXPECT_EQ(names(read.summaries), QStringList({"Amount=63"}));
    ASSERT_EQ(read.selected.size(), 3);
    ASSERT_EQ(read.available.size(), 1);
    EXPECT_EQ(read.available.at(0).adoType, adoText);
    // The page summary was switched on above, while the detail summary was never touched and has
    // to keep its default of true.
    EXPECT_TRUE(read.showPageSummary);
    EXPECT_TRUE(read.showDetailSummary);
}

} // namespace
