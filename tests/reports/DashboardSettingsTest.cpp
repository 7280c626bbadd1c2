// A dashboard's candidates, rows and items, and the drill-down dialog's pairs, over the model
// without widgets.
#include "reports/DashboardSettings.h"
#include "reports/DrillDownPairs.h"

#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "model/Table.h"

#include <gtest/gtest.h>

namespace {

using namespace Reports;

// Type codes that SetUp passes to addField. The two text fields also pass a size of 40, and the
// number field passes none.
constexpr int adoText = 202;
constexpr int adoDouble = 5;

// Gives each test its own project with the single table orders and no reports or charts. Tests add
// what they need through m_root and read the result back through the free functions of Reports, so
// no window takes part.
class DashboardSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fields go in before build() hands the project over. m_orders stays usable
        // afterwards, because it shares ownership of the table the database holds: clearing its
        // loaded flag later in a test changes what the candidates show.
        Model::ProjectBuilder builder;
        m_orders = builder.addTable(QStringLiteral("orders"));
        builder.addField(*m_orders, QStringLiteral("Region"), adoText, 40);
        builder.addField(*m_orders, QStringLiteral("Amount"), adoDouble);
        builder.addField(*m_orders, QStringLiteral("Shipper"), adoText, 40);
        // Charts of orders are offered as candidates only while the table is loaded, and
        // generation counts as well, so both flags are switched on here and a test turns off what
        // it wants to see fail.
        m_orders->setLoaded(true);
        m_orders->SetTblGen(true);
        // The cast gives access to members of Model::Root such as adoptProject.
        // static_pointer_cast does no check at run time, so it relies on Create() really giving a
        // Model::Root.
        m_root = std::static_pointer_cast<Model::Root>(CoKTV::Create());
        m_root->adoptProject(builder.build());
    }
    KTVDatabasePtr database() const { return m_root->Project()->Database(); }
    // Adds a report and makes it ready to be offered as a dashboard item. The source may be empty,
    // as it is for a dashboard. The check is an EXPECT because gtest's ASSERT macros need a
    // function that returns void.
    KTVTablePtr addReport(const QString &name, const QString &kind, const QString &source)
    {
        EXPECT_TRUE(m_root->AddReport(name, source));
        const KTVTablePtr report = database()->TableByName(name);
        report->SetReportKind(kind);
        // Generated and shown are both needed before a report is offered itself. With ShowReport
        // off only its charts remain, and with TblGen off the report drops out.
        report->SetTblGen(true);
        report->SetShowReport(true);
        return report;
    }
    // Asks the database anew on each call, so a test can change a flag and call it again to see
    // the effect. The blank candidate comes first and shows up as an empty text.
    QStringList candidateTexts() const
    {
        QStringList texts;
        for (const DashboardCandidate &candidate : dashboardCandidates(*database()))
            texts << candidate.text();
        return texts;
    }
    // Puts each stored item on one line so that a whole dashboard can be compared at once. Items
    // are counted from 1. An empty chart name still takes its place in the join, which is why a
    // table item has two blanks before its width, as in "Item1 Table Obj  0 0".
    static QStringList itemsOf(const KTVTable &dashboard)
    {
        QStringList items;
        for (int i = 1; i <= dashboard.DashboardItemCount(); ++i) {
            const KTVDashboardItemPtr item = dashboard.DashboardItem(i);
            items << QStringList{item->Key(),
                                 item->Kind(),
                                 item->ObjectName(),
                                 item->ChartName(),
                                 QString::number(item->Width()),
                                 QString::number(item->Height())}
                         .join(QLatin1Char(' '));
        }
        return items;
    }

    std::shared_ptr<Model::Root> m_root;
    std::shared_ptr<Model::Table> m_orders;
};

// Catches a table offered as a table item, a chart candidate without its object, and rows
// counted with the empty candidate.
TEST_F(DashboardSettingsTest, ATableWithTwoChartsGivesThreeCandidatesAndTwoRows)
{
    ASSERT_TRUE(m_root->AddChart(QStringLiteral("Chart1"), QStringLiteral("orders")));
    ASSERT_TRUE(m_root->AddChart(QStringLiteral("Chart2"), QStringLiteral("orders")));
    const QList<DashboardCandidate> candidates = dashboardCandidates(*database());
    // The table orders is not offered by itself, only its charts as object and chart name joined
    // by a bar.
    EXPECT_EQ(candidateTexts(), QStringList({"", "orders|Chart1", "orders|Chart2"}));
    EXPECT_EQ(candidates.at(0).image, -1);
    EXPECT_EQ(candidates.at(1).image, chartImage);
    // Without a stored dashboard the row count follows the candidates less the blank one: 3 - 1 =
    // 2.
    EXPECT_EQ(dashboardRows(candidates, nullptr).size(), 2);
}

// Catches a report offered as a table while it shows no report, and objects that are not
// loaded or not generated still offering themselves or their charts.
TEST_F(DashboardSettingsTest, OnlyLoadedGeneratedObjectsOfferThemselvesOrTheirCharts)
{
    const KTVTablePtr crosstab =
        addReport(QStringLiteral("Cross"), QStringLiteral("crosstab"), QStringLiteral("orders"));
    ASSERT_TRUE(m_root->AddChart(QStringLiteral("Chart1"), QStringLiteral("Cross")));
    addReport(QStringLiteral("Sales"), QStringLiteral("summary"), QStringLiteral("orders"));
    addReport(QStringLiteral("Board"), QStringLiteral("dashboard"), QString());
    // Hiding the report takes away the entry "Cross" but leaves its chart. Board is generated and
    // shown and still does not appear, so a dashboard is not offered as an item of a dashboard.
    crosstab->SetShowReport(false);
    EXPECT_EQ(candidateTexts(), QStringList({"", "Cross|Chart1", "Sales"}));
    const QList<DashboardCandidate> candidates = dashboardCandidates(*database());
    // Index 2 is Sales, after the blank candidate and the chart of Cross. A report carries the
    // image of its own kind instead of chartImage.
    EXPECT_EQ(candidates.at(2).image, GetReportImageIndex(*database()->TableByName("Sales")));

    // Each object loses a different flag: Sales is no longer generated and orders is no longer
    // loaded. Chart9 is then added to the unloaded table and must stay out of the list, while the
    // chart of Cross is still offered.
    database()->TableByName(QStringLiteral("Sales"))->SetTblGen(false);
    m_orders->setLoaded(false);
    ASSERT_TRUE(m_root->AddChart(QStringLiteral("Chart9"), QStringLiteral("orders")));
    EXPECT_EQ(candidateTexts(), QStringList({"", "Cross|Chart1"}));
}

// Catches the kind read from the text instead of the chart name, an empty row counted, sizes
// lost, and an edit that appends to the stored items.
TEST_F(DashboardSettingsTest, RowsBecomeNumberedItemsAndAnEditReplacesThem)
{
    const KTVTablePtr board =
        addReport(QStringLiteral("Board"), QStringLiteral("dashboard"), QString());
    // Row two has a width but no object, so it is dropped and the third row becomes Item2. The
    // height 99999 is stored as 0, just like an empty size. "A|B" contains the bar used in
    // candidate texts, yet its chart name is empty, so it must come out as a table item.
    const QList<DashboardRow> rows{{"Obj", "", "", ""},
                                   {"", "", "300", ""},
                                   {"Obj", "Chart", "640", "99999"},
                                   {"A|B", "", "12", "0"}};
    writeDashboard(*board, QStringLiteral("Horizontal"), rows, TReportWrite::Add);
    EXPECT_EQ(board->DashboardType(), QStringLiteral("horizontal"));
    EXPECT_EQ(itemsOf(*board), QStringList({"Item1 Table Obj  0 0", "Item2 Chart Obj Chart 640 0",
                                            "Item3 Table A|B  12 0"}));
    // The type is stored in lower case, and dashboardTypeText turns it back into the spelling the
    // dialog uses.
    EXPECT_EQ(dashboardTypeText(board->DashboardType()), QStringLiteral("Horizontal"));

    // One row replaces the three stored before: numbering starts again at Item1 and nothing of the
    // old items remains.
    writeDashboard(*board, QStringLiteral("Custom"), {{"Sales", "", "", "200"}},
                   TReportWrite::Edit);
    EXPECT_EQ(board->DashboardType(), QStringLiteral("custom"));
    EXPECT_EQ(itemsOf(*board), QStringList({"Item1 Table Sales  0 200"}));
}

// Catches stored items dropped when there are fewer candidates than items.
TEST_F(DashboardSettingsTest, FiveStoredItemsWithThreeCandidatesStayFive)
{
    for (const char *chart : {"Chart1", "Chart2", "Chart3"})
        ASSERT_TRUE(m_root->AddChart(QString::fromLatin1(chart), QStringLiteral("orders")));
    const KTVTablePtr board =
        addReport(QStringLiteral("Board"), QStringLiteral("dashboard"), QString());
    QList<DashboardRow> stored;
    // The widths run from 100 to 500 so that each row can be recognised. Chart4 and Chart5 do not
    // exist on orders, so these two rows match no candidate.
    for (int i = 1; i <= 5; ++i)
        stored.append({QStringLiteral("orders"), QStringLiteral("Chart%1").arg(i),
                       QString::number(i * 100), QString()});
    writeDashboard(*board, QStringLiteral("Vertical"), stored, TReportWrite::Add);
    // The candidates alone would give three rows. The five stored items win, and the last one
    // keeps its chart name and width although no such chart exists.
    const QList<DashboardRow> rows = dashboardRows(dashboardCandidates(*database()), board.get());
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows.at(4).chartName, QStringLiteral("Chart5"));
    EXPECT_EQ(rows.at(4).width, QStringLiteral("500"));
    // Writing the rows back unchanged is what OK does after an edit without changes, and it must
    // not lose an item.
    writeDashboard(*board, QStringLiteral("Vertical"), rows, TReportWrite::Edit);
    EXPECT_EQ(board->DashboardItemCount(), 5);
}

// Catches the duplicate check missing another object in another letter case, or refusing
// the dashboard's own name.
TEST(DashboardChecksTest, NameAndTypeChecks)
{
    const QStringList objects{"orders", "Board"};
    // "Board" is passed as the name the dashboard already holds, while the name under test comes
    // from the caller. An empty result means that no check failed.
    const auto failureOf = [&](const char *name, const char *type) {
        const auto failure = firstFailedDashboardCheck(
            QString::fromLatin1(name), QStringLiteral("Board"), objects, QString::fromLatin1(type));
        return failure ? failure->message : QString();
    };
    EXPECT_EQ(failureOf("", "Vertical"), QStringLiteral("Please enter report name."));
    // The clash with "orders" is found in spite of the letter case, and the message quotes the
    // name as it was typed.
    EXPECT_EQ(failureOf("ORDERS", "Vertical"), QStringLiteral("\"ORDERS\" already exists."));
    // A type made of blanks counts as no type.
    EXPECT_EQ(failureOf("Board", "  "), QStringLiteral("Please select Dashboard type."));
    EXPECT_EQ(failureOf("Board", "Vertical"), QString());
    // "board" matches the entry "Board" in the object list, but that entry is the dashboard
    // itself, so a change of letter case alone is accepted.
    EXPECT_EQ(failureOf("board", "Custom"), QString());
}

// ---- drill-down pairs

// Catches pairs kept without a detail report, rows shifted by an empty pair, names that are
// no longer choices kept, and surplus names filling rows that do not exist.
TEST(DrillDownPairsTest, StoredListsLandInTheirRows)
{
    const QStringList sources{"Region", "Amount", "Shipper"};
    const QStringList targets{"Region", "Shipper", "Total"};
    const auto rowsOf = [&](const char *detail, const char *sourceFields,
                            const char *targetFields) {
        return placeDrillDownPairs(sources, targets, QString::fromLatin1(detail),
                                   QString::fromLatin1(sourceFields),
                                   QString::fromLatin1(targetFields));
    };
    // With no detail report the stored pair is ignored, even though Region is a valid choice on
    // both sides.
    QList<DrillDownPair> rows = rowsOf("", "Region", "Region");
    EXPECT_EQ(joinedSourceFields(rows), QString());
    EXPECT_EQ(joinedTargetFields(rows), QString());

    // The target list splits into "Region", "" and "Total". Amount therefore has no target and is
    // left out of both joined lists, while Shipper and Total stay together in the third row
    // instead of moving up.
    rows = rowsOf("Detail", "Region||Amount||Shipper", "Region||||Total");
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(joinedSourceFields(rows), QStringLiteral("Region||Shipper"));
    EXPECT_EQ(joinedTargetFields(rows), QStringLiteral("Region||Total"));

    // Gone is no source choice, so its row gets an empty source. Amount and Region stand at the
    // fourth and fifth place, where there is no row for them, and are dropped.
    rows = rowsOf("Detail", "Region||Gone||Shipper||Amount||Region", "Total||Total||Total||Total");
    EXPECT_EQ(rows.at(1).source, QString());
    EXPECT_EQ(joinedSourceFields(rows), QStringLiteral("Region||Shipper"));
}

// Catches a crosstab offering its plain fields as sources, and targets read from an object
// the database does not have.
TEST_F(DashboardSettingsTest, SourcesAreTheReportsRoleFieldsAndTargetsTheDetailsFields)
{
    const KTVTablePtr crosstab =
        addReport(QStringLiteral("Cross"), QStringLiteral("crosstab"), QStringLiteral("orders"));
    const KTVFieldsPtr fields = crosstab->Fields();
    // Region gets a row role and Amount a value role. Shipper has no role in the crosstab yet, so
    // it must not be offered as a source.
    fields->ItemByName(QStringLiteral("Region"))->SetCrosstabRowPosition(1);
    fields->ItemByName(QStringLiteral("Amount"))->SetCrosstabValueLines(1);
    EXPECT_EQ(drillDownSourceFields(*crosstab), QStringList({"Region", "Amount"}));
    // A column role is enough to make the field a source. The result matches the order in which
    // the fields were added to orders.
    fields->ItemByName(QStringLiteral("Shipper"))->SetCrosstabColumn(1);
    EXPECT_EQ(drillDownSourceFields(*crosstab), QStringList({"Region", "Amount", "Shipper"}));

    // A plain table offers all its fields as targets, since roles matter only for the crosstab's
    // sources. An unknown name and an empty name both give an empty list.
    EXPECT_EQ(drillDownTargetFields(*database(), QStringLiteral("orders")),
              QStringList({"Region", "Amount", "Shipper"}));
    EXPECT_TRUE(drillDownTargetFields(*database(), QStringLiteral("missing")).isEmpty());
    EXPECT_TRUE(drillDownTargetFields(*database(), QString()).isEmpty());
}

} // namespace
