/*
 * Exercises a report's charts through the project model: adding, renaming, copying, deleting,
 * saving, importing and reading them, and the effective values worked out from them. Fixture tests
 * start from a fresh root that adopts a small project built in memory. Several then count the
 * places that key data by a chart name, so a rename or removal shows as that count moving to
 * another name or dropping to zero. Reopening the project replaces the root, so anything fetched
 * before it belongs to the old project and has to be looked up again.
 */
#include "ModelTestSupport.h"

#include "model/ChartDefaults.h"
#include "model/ProjectBuilder.h"
#include "model/ProjectFile.h"
#include "model/PropertySchemas.h"
#include "tests/main/BuildTreePath.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Model;
using ModelTest::nonDefaultValue;

namespace {

const QString report = QStringLiteral("Sales");
const QString dashboard = QStringLiteral("Overview");
const QString chartjs = QStringLiteral("chartjs");

// A project with a summary report on "orders" and a dashboard.
std::shared_ptr<Project> reportProject()
{
    ProjectBuilder builder(QStringLiteral("shop"));
    const auto orders = builder.addTable(QStringLiteral("orders"));
    builder.addField(*orders, QStringLiteral("id"), 3)->SetIsPrimaryKey(true);
    builder.addField(*orders, QStringLiteral("region"), 202, 20);
    builder.addField(*orders, QStringLiteral("amount"), 5);
    const auto sales = builder.addTable(report, QStringLiteral("REPORT"));
    sales->SetReportKind(QStringLiteral("summary"));
    // The report refers to its source by name, so this text has to match the table added above.
    sales->SetSourceObject(QStringLiteral("orders"));
    builder.addField(*sales, QStringLiteral("region"), 202, 20)->SetGroupLevel(1);
    builder.addField(*sales, QStringLiteral("amount"), 5);
    const auto overview = builder.addTable(dashboard, QStringLiteral("REPORT"));
    overview->SetReportKind(QStringLiteral("dashboard"));
    return builder.build();
}

// Holds one root and one folder per test. The accessors go through m_root on each call instead of
// keeping pointers, which is why they still give the right objects after saveAndReopen has put
// another root in its place.
class ChartsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = ModelTest::newRoot();
        m_root->adoptProject(reportProject());
    }

    KTVTablePtr table(const QString &name) const
    {
        return m_root->Project()->Database()->TableByName(name);
    }
    // Works only while the report is called "Sales"; a test that renames the report has to go
    // through table() with the new name.
    KTVChartsPtr charts() const { return table(report)->Charts(); }
    std::shared_ptr<Project> project() const { return m_root->project(); }
    QString path(const char *name = "shop.qrx") const
    {
        return m_folder.filePath(QLatin1String(name));
    }
    // Saves the project and reads it into a brand-new root, so whatever a test finds afterwards
    // came from the file and not from memory. A failed ASSERT_TRUE returns from this helper alone:
    // the test is marked failed, but its body carries on after the call.
    void saveAndReopen()
    {
        ASSERT_TRUE(m_root->SaveProject(path())) << m_root->Project()->LastError().toStdString();
        m_root = ModelTest::newRoot();
        m_root->NewProject(QString());
        ASSERT_TRUE(m_root->OpenProject(path(), false))
            << m_root->Project()->LastError().toStdString();
    }

    // Everything the project keys by one chart: its configuration code, a phrase, an extension
    // setting, a dashboard item and a chart menu item.
    void keyEverythingBy(const QString &chart)
    {
        const auto p = m_root->Project();
        const KTVCodeKey config = configKey(chart);
        ASSERT_TRUE(p->AddCustomCode(config));
        p->GetCustomCode(config)->SetCode(QStringLiteral("config.options.x = 1;"));
        p->Language()->SetChartPhrase(QStringLiteral("en"), report, chart,
                                      QStringLiteral("ChartCaption"), QStringLiteral("Totals"));
        m_root->SetExtensionChartSetting(chartjs, report, chart,
                                         QStringLiteral("chart.legend.display"), true);
        table(dashboard)->AddDashboardItem(QStringLiteral("Item1"), QStringLiteral("Chart"), report,
                                           chart, 300, 200);
        KTVMenuItemValues item;
        item.id = 900;
        item.text = QStringLiteral("Chart item");
        // The menu item is tied to the chart by its URL, the two names joined with a bar, such as
        // "Sales|Totals". keyedBy builds the same text to find it, so the two must stay alike.
        item.url = report + QLatin1Char('|') + chart;
        ASSERT_TRUE(project()->menus()->add(item, QStringLiteral("Chart")));
    }
    // Fixed to the report's original name. keyedBy is also asked about a renamed object and
    // therefore spells out a key of its own.
    static KTVCodeKey configKey(const QString &chart)
    {
        return {QStringLiteral("Client"),
                QStringLiteral("Chart"),
                QStringLiteral("Config"),
                {},
                report,
                chart};
    }
    // The number of places that still key something by the chart (0 to 5).
    int keyedBy(const QString &object, const QString &chart) const
    {
        const auto p = m_root->Project();
        // The first three lookups add 0 or 1 each, while the two loops add one for every matching
        // item. The upper limit of 5 therefore holds only as long as a test gives a chart no more
        // than one dashboard item and one menu item.
        int found = 0;
        found += p->HasCustomCode({QStringLiteral("Client"),
                                   QStringLiteral("Chart"),
                                   QStringLiteral("Config"),
                                   {},
                                   object,
                                   chart});
        found +=
            !p->Language()
                 ->ChartPhrase(QStringLiteral("en"), object, chart, QStringLiteral("ChartCaption"))
                 .isEmpty();
        // A setting that is absent is told by a null variant, which keeps it apart from a stored
        // false.
        found += !m_root
                      ->ExtensionChartSetting(chartjs, object, chart,
                                              QStringLiteral("chart.legend.display"))
                      .isNull();
        const auto board = table(dashboard);
        // Dashboard and menu items are numbered from 1, so the loops include the count itself. An
        // item is counted only when both the object and the chart name match.
        for (int i = 1; i <= board->DashboardItemCount(); ++i)
            found += board->DashboardItem(i)->ObjectName() == object &&
                     board->DashboardItem(i)->ChartName() == chart;
        const auto menus = m_root->Menus();
        for (int i = 1; i <= menus->Count(); ++i)
            found += menus->Item(i)->Url() == object + QLatin1Char('|') + chart;
        return found;
    }

    // googletest makes a new fixture for each test, so each has its own folder and the "shop.qrx"
    // of one test is not seen by another.
    QTemporaryDir m_folder;
    std::shared_ptr<Root> m_root;
};

} // namespace

// Catches a new chart that is not generated, has no type or caption, a taken name accepted, or
// a name differing only in case refused.
TEST_F(ChartsTest, AddChartGivesAVisibleChartAndRefusesATakenName)
{
    ASSERT_TRUE(m_root->AddChart(QStringLiteral("chart2"), report));
    const auto chart = charts()->ItemByName(QStringLiteral("chart2"));
    ASSERT_TRUE(chart);
    EXPECT_TRUE(chart->Show());
    EXPECT_EQ(chart->ChartType(), 1001);
    EXPECT_EQ(chart->Caption(), QStringLiteral("chart2"));
    EXPECT_EQ(chart->Position(), 1);
    EXPECT_EQ(chart->Order(), 1);

    // A refusal has to leave an error text and the next successful call has to clear it, so these
    // four checks depend on their order.
    EXPECT_FALSE(m_root->AddChart(QStringLiteral("chart2"), report));
    EXPECT_FALSE(m_root->Project()->LastError().isEmpty());
    EXPECT_TRUE(m_root->AddChart(QStringLiteral("Chart2"), report));
    EXPECT_TRUE(m_root->Project()->LastError().isEmpty());
    EXPECT_EQ(charts()->Count(), 2);
    EXPECT_EQ(charts()->Item(2)->Name(), QStringLiteral("Chart2"));
    EXPECT_EQ(charts()->Item(2)->Order(), 2);
    // Both "chart2" and "Chart2" exist by now. A lookup that simply ignored case could stop at the
    // first, so the exact spelling has to win.
    EXPECT_EQ(charts()->ItemByName(QStringLiteral("Chart2"))->Name(), QStringLiteral("Chart2"));

    // An unknown object and a name of blanks alone are refused as well.
    EXPECT_FALSE(m_root->AddChart(QStringLiteral("x"), QStringLiteral("nowhere")));
    EXPECT_FALSE(m_root->Project()->LastError().isEmpty());
    EXPECT_FALSE(m_root->AddChart(QStringLiteral("  "), report));
}

// Catches a chart property, the chart order, a dashboard item or a chart-level extension
// setting (with its type) that the project file loses or mangles.
TEST_F(ChartsTest, EveryChartPropertyAndDashboardItemSurvivesSaveAndReopen)
{
    ASSERT_TRUE(m_root->AddChart(QStringLiteral("First"), report));
    ASSERT_TRUE(m_root->AddChart(QStringLiteral("Second"), report));
    const auto second = std::static_pointer_cast<Chart>(charts()->ItemByName("Second"));
    const PropertyTable &schema = Schemas::chart();
    // Walking the schema covers a property added to it later without a change here. The index goes
    // into the value too, and the loop after reopening recomputes the expected value from the same
    // pair.
    for (int i = 0; i < schema.count(); ++i)
        second->setValue(i, nonDefaultValue(schema.at(i), i));
    // The loop above has set the order along with everything else; this replaces it with 0, below
    // the order 1 of "First", and so moves the later chart to the front.
    second->SetOrder(0); // before "First"
    table(dashboard)->SetDashboardType(QStringLiteral("custom"));
    table(dashboard)->AddDashboardItem(QStringLiteral("Item1"), QStringLiteral("Table"), report, {},
                                       0, 0);
    table(dashboard)->AddDashboardItem(QStringLiteral("Item2"), QStringLiteral("Chart"), report,
                                       QStringLiteral("First"), 640, 480);
    // One bool, one int, one double and one string, because the type of each setting has to come
    // back along with its value.
    const std::pair<const char *, QVariant> settings[] = {
        {"chart.legend.display", true},
        {"chart.title.font.size", 14},
        {"chart.elements.line.tension", 0.25},
        {"chart.title.color", QStringLiteral("ff0000")}};
    for (const auto &[name, value] : settings)
        m_root->SetExtensionChartSetting(chartjs, report, QStringLiteral("Second"),
                                         QLatin1String(name), value);

    saveAndReopen();
    // Opening a file must not count as a change to the project.
    EXPECT_FALSE(m_root->Modified());
    ASSERT_EQ(charts()->Count(), 2);
    EXPECT_EQ(charts()->Item(1)->Name(), QStringLiteral("Second"));
    EXPECT_EQ(charts()->Item(2)->Name(), QStringLiteral("First"));
    const auto reopened = std::static_pointer_cast<Chart>(charts()->Item(1));
    for (int i = 0; i < schema.count(); ++i) {
        SCOPED_TRACE(schema.at(i).name.toStdString());
        // Order was changed again after the loop that filled the properties, so it is the one
        // property expected to be 0 instead of its generated value.
        EXPECT_EQ(reopened->values().value(i),
                  i == ChartProperty::Order ? QVariant(0) : nonDefaultValue(schema.at(i), i));
    }
    const auto board = table(dashboard);
    EXPECT_EQ(board->DashboardType(), QStringLiteral("custom"));
    ASSERT_EQ(board->DashboardItemCount(), 2);
    const auto item = board->DashboardItem(2);
    EXPECT_EQ(item->Key(), QStringLiteral("Item2"));
    EXPECT_EQ(item->Kind(), QStringLiteral("Chart"));
    EXPECT_EQ(item->ObjectName(), report);
    EXPECT_EQ(item->ChartName(), QStringLiteral("First"));
    EXPECT_EQ(item->Width(), 640);
    EXPECT_EQ(item->Height(), 480);
    // An item that shows a table has no chart; its empty name and zero size have to come back as
    // they were.
    EXPECT_EQ(board->DashboardItem(1)->ChartName(), QString());
    EXPECT_EQ(board->DashboardItem(1)->Width(), 0);
    for (const auto &[name, value] : settings) {
        SCOPED_TRACE(name);
        const QVariant stored = m_root->ExtensionChartSetting(
            chartjs, report, QStringLiteral("Second"), QLatin1String(name));
        // QVariant compares numbers of different types by value, so an int 14 that came back as a
        // double would still pass the next check. Comparing the type ids catches that.
        EXPECT_EQ(stored.typeId(), value.typeId());
        EXPECT_EQ(stored, value);
    }
}

// Catches by-name chart keys (phrase tags, canonical names, any case) that miss their property.
TEST_F(ChartsTest, KeysByNameReachTheChartProperties)
{
    ASSERT_TRUE(m_root->AddChart(QStringLiteral("c"), report));
    const auto chart = charts()->ItemByName(QStringLiteral("c"));
    chart->SetCaption(QStringLiteral("Totals"));
    chart->SetXCaption(QStringLiteral("Region"));
    // The bar separates the captions of the axes: "Amount" is read back under both ChartYAxisName
    // and ChartPYAxisName, "Count" under ChartSYAxisName.
    chart->SetYCaptions(QStringLiteral("Amount|Count"));
    chart->SetChartType(4031);
    const std::pair<const char *, QVariant> keys[] = {{"ChartCaption", QStringLiteral("Totals")},
                                                      {"chartxaxisname", QStringLiteral("Region")},
                                                      {"ChartYAxisName", QStringLiteral("Amount")},
                                                      {"ChartPYAxisName", QStringLiteral("Amount")},
                                                      {"ChartSYAxisName", QStringLiteral("Count")},
                                                      {"CHARTTYPE", 4031},
                                                      {"Show", true},
                                                      {"Name", QStringLiteral("c")}};
    for (const auto &[key, value] : keys) {
        SCOPED_TRACE(key);
        EXPECT_EQ(chart->Property(QLatin1String(key)), value);
    }
    // An unknown key gives a null variant, not an error.
    EXPECT_TRUE(chart->Property(QStringLiteral("NoSuchKey")).isNull());
    chart->SetYCaptions(QStringLiteral("Only"));
    // With "Only" there is no second part to split off. The key itself is still known, so it reads
    // as an empty text.
    EXPECT_EQ(chart->Property(QStringLiteral("ChartSYAxisName")), QString());
}

// Catches a chart rename that leaves custom code, phrases, extension settings, a dashboard item
// or the chart's menu item under the old name, refuses a case-only rename, or takes a name in use.
TEST_F(ChartsTest, RenameMovesEverythingKeyedByTheChart)
{
    ASSERT_TRUE(m_root->AddChart(QStringLiteral("Totals"), report));
    ASSERT_TRUE(m_root->AddChart(QStringLiteral("Other"), report));
    keyEverythingBy(QStringLiteral("Totals"));
    // A field-level entry of the same item name is no chart's.
    const KTVCodeKey fieldCode{
        QStringLiteral("Server"), QStringLiteral("Field"), QStringLiteral("Custom"), {}, report,
        QStringLiteral("Totals")};
    ASSERT_TRUE(m_root->Project()->AddCustomCode(fieldCode));
    // Establishes that all five places were filled. Without it, a count of 0 after the rename
    // could just mean that nothing had been keyed in the first place.
    ASSERT_EQ(keyedBy(report, QStringLiteral("Totals")), 5);

    EXPECT_FALSE(charts()->Rename(report, QStringLiteral("Totals"), QStringLiteral("Other")));
    // A refused rename must not have moved part of the data before it noticed the taken name.
    EXPECT_EQ(keyedBy(report, QStringLiteral("Totals")), 5);

    // The result is dropped on purpose: the lookup makes "Totals" the current chart, and
    // CurrentName is then expected to follow the rename.
    charts()->ItemByName(QStringLiteral("Totals"));
    ASSERT_TRUE(charts()->Rename(report, QStringLiteral("Totals"), QStringLiteral("Revenue")));
    EXPECT_EQ(charts()->CurrentName(), QStringLiteral("Revenue"));
    EXPECT_EQ(keyedBy(report, QStringLiteral("Totals")), 0);
    EXPECT_EQ(keyedBy(report, QStringLiteral("Revenue")), 5);
    EXPECT_TRUE(m_root->Project()->HasCustomCode(fieldCode));
    EXPECT_EQ(m_root->Project()->GetCustomCode(configKey(QStringLiteral("Revenue")))->Code(),
              QStringLiteral("config.options.x = 1;"));

    // The only chart whose name resembles the new one is the chart being renamed, which must not
    // count as a name in use.
    ASSERT_TRUE(charts()->Rename(report, QStringLiteral("Revenue"), QStringLiteral("REVENUE")));
    EXPECT_EQ(charts()->Item(1)->Name(), QStringLiteral("REVENUE"));
    // keyedBy compares dashboard and menu names with ==, which respects case in Qt, so a place
    // still holding "Revenue" would bring the count below 5.
    EXPECT_EQ(keyedBy(report, QStringLiteral("REVENUE")), 5);

    saveAndReopen();
    EXPECT_EQ(keyedBy(report, QStringLiteral("REVENUE")), 5);
}

// Catches a removed chart that leaves keyed data behind, or an order with a gap.
TEST_F(ChartsTest, DeleteLeavesNothingBehind)
{
    // Three charts, so that removing the middle one opens a gap: orders 1, 2, 3 have to become 1,
    // 2.
    for (const char *name : {"A", "B", "C"})
        ASSERT_TRUE(m_root->AddChart(QLatin1String(name), report));
    keyEverythingBy(QStringLiteral("B"));
    // Gives a neighbour a phrase of its own, to show that removing "B" takes only what belongs to
    // "B".
    m_root->Project()->Language()->SetChartPhrase(QStringLiteral("en"), report, QStringLiteral("C"),
                                                  QStringLiteral("ChartCaption"),
                                                  QStringLiteral("kept"));
    // A reopened project starts unmodified, so the Modified check below reflects the calls that
    // follow and not the setup.
    saveAndReopen();

    EXPECT_FALSE(charts()->Delete(report, QStringLiteral("none")));
    // The chart is called "B". With no chart spelled "b", the name has to match regardless of
    // case, and the keyed data has to go with it.
    ASSERT_TRUE(charts()->Delete(report, QStringLiteral("b")));
    EXPECT_TRUE(m_root->Modified());
    EXPECT_EQ(keyedBy(report, QStringLiteral("B")), 0);
    EXPECT_EQ(table(dashboard)->DashboardItemCount(), 0);
    ASSERT_EQ(charts()->Count(), 2);
    EXPECT_EQ(charts()->Item(2)->Name(), QStringLiteral("C"));
    EXPECT_EQ(charts()->Item(2)->Order(), 2);
    EXPECT_EQ(m_root->Project()->Language()->ChartPhrase(QStringLiteral("en"), report,
                                                         QStringLiteral("C"),
                                                         QStringLiteral("ChartCaption")),
              QStringLiteral("kept"));
}

// Catches an object rename or removal that strands its charts' keyed data, the dashboard items
// naming it or its charts' menu items.
TEST_F(ChartsTest, ObjectRenameAndDeleteCarryTheirChartsData)
{
    ASSERT_TRUE(m_root->AddChart(QStringLiteral("Totals"), report));
    keyEverythingBy(QStringLiteral("Totals"));
    // This item names the report without a chart, while Item1 names both. Renaming and removing
    // the report have to reach the two kinds alike.
    table(dashboard)->AddDashboardItem(QStringLiteral("Item2"), QStringLiteral("Table"), report, {},
                                       0, 0);
    const auto tables = m_root->Project()->Database()->Tables();

    ASSERT_TRUE(tables->Rename(report, QStringLiteral("Revenue by region")));
    const QString renamed = QStringLiteral("Revenue by region");
    // Asking under the old name as well shows that the data was moved and not duplicated.
    EXPECT_EQ(keyedBy(report, QStringLiteral("Totals")), 0);
    EXPECT_EQ(keyedBy(renamed, QStringLiteral("Totals")), 5);
    EXPECT_EQ(table(dashboard)->DashboardItem(2)->ObjectName(), renamed);
    EXPECT_TRUE(table(renamed)->Charts()->Contains(QStringLiteral("Totals")));

    ASSERT_TRUE(tables->Delete(renamed));
    EXPECT_EQ(keyedBy(renamed, QStringLiteral("Totals")), 0);
    // Both items go, the one for the chart and the one for the report itself.
    EXPECT_EQ(table(dashboard)->DashboardItemCount(), 0);
}

// Catches a copy that shares or misses properties or keyed data, or takes a name in use.
TEST_F(ChartsTest, CopyChartTakesPropertiesAndKeyedData)
{
    ASSERT_TRUE(m_root->AddChart(QStringLiteral("Totals"), report));
    keyEverythingBy(QStringLiteral("Totals"));
    const auto source = charts()->ItemByName(QStringLiteral("Totals"));
    // Set before copying to something other than the 1001 a new chart starts with, so that a copy
    // holding only defaults fails the check below.
    source->SetChartType(4031);
    source->SetYFields(QStringLiteral("amount|id"));

    // Copying a chart onto its own name is a name in use like any other.
    EXPECT_FALSE(m_root->CopyChart(QStringLiteral("Totals"), QStringLiteral("Totals"), report));
    EXPECT_FALSE(m_root->Project()->LastError().isEmpty());
    EXPECT_FALSE(m_root->CopyChart(QStringLiteral("none"), QStringLiteral("X"), report));
    ASSERT_TRUE(m_root->CopyChart(QStringLiteral("Totals"), QStringLiteral("Copy"), report));
    const auto copy = charts()->ItemByName(QStringLiteral("Copy"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->ChartType(), 4031);
    EXPECT_EQ(copy->YFields(), QStringLiteral("amount|id"));
    EXPECT_EQ(copy->Order(), 2);
    // Code, phrases and settings are the chart's own; dashboard and menu items are not copied.
    EXPECT_EQ(keyedBy(report, QStringLiteral("Copy")), 3);
    // Changing the copy and finding 4031 still in the source shows that the two do not share their
    // values.
    copy->SetChartType(1001);
    EXPECT_EQ(source->ChartType(), 4031);
}

// Catches charts or dashboard items that an imported report project leaves out.
TEST_F(ChartsTest, ImportedReportProjectBringsChartsAndDashboardItems)
{
    ASSERT_TRUE(m_root->AddChart(QStringLiteral("First"), report));
    ASSERT_TRUE(m_root->AddChart(QStringLiteral("Second"), report));
    charts()->ItemByName(QStringLiteral("Second"))->SetChartType(5099);
    // Puts the later chart first, so the import has to keep the order of the charts and not merely
    // their number.
    charts()->ItemByName(QStringLiteral("Second"))->SetOrder(0);
    table(dashboard)->AddDashboardItem(QStringLiteral("Item1"), QStringLiteral("Chart"), report,
                                       QStringLiteral("First"), 10, 20);
    const QString vrp = path("reports.vrp");
    // save returns an error text, so empty means success.
    ASSERT_TRUE(ProjectFile::save(*project(), ProjectFile::Kind::ReportProject, vrp).isEmpty());

    auto target = ModelTest::newRoot();
    // The target already has a project of its own, so this tests bringing the reports into
    // existing work, not opening them as a new project.
    ProjectBuilder own(QStringLiteral("own"));
    own.addTables(1, 2);
    target->adoptProject(own.build());
    ASSERT_TRUE(target->ImportProject(vrp)) << target->Project()->LastError().toStdString();
    const auto database = target->Project()->Database();
    const auto imported = database->TableByName(report)->Charts();
    // Stops the test on a wrong count, since the lines below use items 1 and 2 without checking
    // them.
    ASSERT_EQ(imported->Count(), 2);
    EXPECT_EQ(imported->Item(1)->Name(), QStringLiteral("Second"));
    EXPECT_EQ(imported->Item(1)->ChartType(), 5099);
    EXPECT_TRUE(imported->Item(2)->Show());
    const auto board = database->TableByName(dashboard);
    ASSERT_EQ(board->DashboardItemCount(), 1);
    EXPECT_EQ(board->DashboardItem(1)->ChartName(), QStringLiteral("First"));
    EXPECT_EQ(board->DashboardItem(1)->Height(), 20);
}

// Catches reading a chart (every property, the effective values, selecting it) that writes
// anything, on a fixture and on the shipped demo project.
TEST_F(ChartsTest, SelectingEveryChartLeavesTheProjectUnmodified)
{
    ASSERT_TRUE(m_root->AddChart(QStringLiteral("Totals"), report));
    charts()->ItemByName(QStringLiteral("Totals"))->SetBackgroundColor(QStringLiteral("#ffcc00"));
    ASSERT_TRUE(m_root->AddChart(QStringLiteral("Mixed"), report));
    charts()->ItemByName(QStringLiteral("Mixed"))->SetChartType(4021);
    // Needed for its file: the loop opens path() from disk, next to the demo project.
    saveAndReopen();
    const QStringList files = {path(), buildTreePath(VARNISTO_DEMO_PROJECT)};
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(QFileInfo::exists(file));
        m_root->NewProject(QString());
        ASSERT_TRUE(m_root->OpenProject(file, false));
        const auto tables = m_root->Project()->Database()->Tables();
        for (int t = 1; t <= tables->Count(); ++t) {
            const auto object = tables->Item(t);
            for (int c = 1; c <= object->Charts()->Count(); ++c) {
                // Fetched by name and not used straight from Item(c), because the lookup by name
                // is what selects a chart.
                const auto chart = object->Charts()->ItemByName(object->Charts()->Item(c)->Name());
                // The values are thrown away; the reads are made only to see whether one of them
                // writes to the project.
                for (int i = 0; i < Schemas::chart().count(); ++i)
                    chart->Property(Schemas::chart().at(i).name);
                const auto effective = effectiveChartValues(*chart, *object->Fields());
                EXPECT_FALSE(effective.summaryFunction.isEmpty());
                chart->OutputPages();
            }
        }
        // Checked once per file, after all its charts. A failure names the file through the trace,
        // but not the chart that caused it.
        EXPECT_FALSE(m_root->Modified());
    }
}

// Catches effective values that differ from what the chart grid shows: the summary default,
// the colour without "#", the combination types' series per field.
TEST(EffectiveChartValuesTest, FillTheGridsDefaultsWithoutWriting)
{
    ProjectBuilder builder;
    const auto sales = builder.addTable(report, QStringLiteral("REPORT"));
    // "amount" carries a summary of its own and "count" does not, which lets the cases tell which
    // field supplied the default.
    builder.addField(*sales, QStringLiteral("amount"), 5)
        ->SetCrosstabSummaryType(QStringLiteral("AVG"));
    builder.addField(*sales, QStringLiteral("count"), 3);
    const auto project = builder.build();
    // Stands outside any table but reports to the project's tracker, which is how the modified()
    // check below can notice a write to it.
    Chart chart(QStringLiteral("c"), project->tracker());
    struct Case
    {
        const char *summary;
        const char *yFields;
        int type;
        int seriesType;
        const char *wantSummary;
        int wantSeriesType;
    };
    // An empty summary is filled from the first Y field: "amount|count" gives AVG, "count|amount"
    // gives SUM because "count" has none set, and a missing field or no field gives SUM too. A
    // summary of the chart's own, "MAX,MIN", wins over the field's AVG. Types 4001, 4021 and 4031
    // turn series type 0 into 1; 1001 and 2001 leave it as it is.
    const Case cases[] = {
        {"", "", 1001, 0, "SUM", 0},
        {"", "amount|count", 1001, 0, "AVG", 0},
        {"", "count|amount", 2001, 0, "SUM", 0},
        {"MAX,MIN", "amount", 2001, 1, "MAX,MIN", 1},
        {"", "missing", 4001, 0, "SUM", 1},
        {"", "amount", 4021, 0, "AVG", 1},
        {"", "amount", 4031, 0, "AVG", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.yFields);
        chart.SetSummaryFunction(QLatin1String(c.summary));
        chart.SetYFields(QLatin1String(c.yFields));
        chart.SetChartType(c.type);
        chart.SetSeriesType(c.seriesType);
        chart.SetBackgroundColor(QStringLiteral("#1a2b3c"));
        // The setters above may have marked the project as changed. Clearing the flag just before
        // the call leaves effectiveChartValues and the reads after it as the only possible causes.
        project->setModified(false);
        const auto effective = effectiveChartValues(chart, *sales->fields());
        EXPECT_EQ(effective.summaryFunction, QLatin1String(c.wantSummary));
        EXPECT_EQ(effective.seriesType, c.wantSeriesType);
        EXPECT_EQ(effective.backgroundColor, QStringLiteral("1a2b3c"));
        // The stored summary has to stay as it was set, for instance empty where the effective one
        // is AVG: the defaults are filled into the result, not into the chart.
        EXPECT_EQ(chart.SummaryFunction(), QLatin1String(c.summary));
        EXPECT_FALSE(project->modified());
    }
}
