// The add and edit report commands in the main window, on a copy of the demo project: the
// report wizard is answered through its own properties and OK logic.
#include "app/MainForm.h"
#include "app/MessageService.h"
#include "objects/ObjectKindList.h"
#include "objects/ObjectTreeRoles.h"
#include "reports/frmRptWiz.h"
#include "tables/TableGridModel.h"
#include "tests/main/MainWindowFixture.h"

#include <QAction>
#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using Reports::GroupEntry;
using Reports::SortEntry;
using Reports::SummaryEntry;

// What the wizard showed when it opened.
struct TWizardSeen
{
    bool shown = false;
    QString reportName;
    QString tableName;
    QStringList selected;
    QStringList groups;
    QStringList sorts;
    QStringList summaries;
    bool showDetailSummary = false;
    bool tableBoxEnabled = true;
};

template<typename Entry>
QStringList entryTexts(const QList<Entry> &entries)
{
    QStringList texts;
    for (const Entry &entry : entries)
        texts << entry.name + QLatin1Char('=') + QString::number(entry.value());
    return texts;
}

class ReportCommandsTest : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        for (const char *file : {"demo.qrx", "demo.db"}) {
            const QString target = folder.filePath(QString::fromLatin1(file));
            ASSERT_TRUE(QFile::copy(QStringLiteral(VARNISTO_DEMO_FOLDER "/") + file, target));
            QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        open();
    }

    QString projectFile() const { return folder.filePath(QStringLiteral("demo.qrx")); }
    void open()
    {
        form->OpenProjFile(projectFile(), false);
        ASSERT_EQ(form->ProjectFile(), projectFile()) << shownTexts().join('\n').toStdString();
        MessageService::clearTest();
    }
    KTVTablePtr object(const QString &name) const
    {
        return form->PROJECT()->Database()->TableByName(name);
    }
    QTreeWidgetItem *reportsNode() const
    {
        QTreeWidgetItem *root = form->TreeView1()->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i)
            if (root->child(i)->text(0) == QLatin1String("Reports"))
                return root->child(i);
        return nullptr;
    }
    QTreeWidgetItem *reportNode(const QString &text) const
    {
        QTreeWidgetItem *reports = reportsNode();
        for (int i = 0; reports && i < reports->childCount(); ++i)
            if (reports->child(i)->text(0) == text)
                return reports->child(i);
        return nullptr;
    }
    QStringList reportNodeTexts() const
    {
        QStringList texts;
        QTreeWidgetItem *reports = reportsNode();
        for (int i = 0; reports && i < reports->childCount(); ++i)
            texts << reports->child(i)->text(0);
        return texts;
    }
    QStringList gridReports() const
    {
        QStringList names;
        const TTableGridModel *grid = form->TableGridModel();
        for (int c = 0; grid && c < grid->categoryCount(); ++c) {
            if (grid->text(grid->categoryIndex(c), 0) != QLatin1String("Reports"))
                continue;
            for (int r = 0; r < grid->objectCount(c); ++r)
                names << grid->text(grid->objectIndex(c, r), 0);
        }
        return names;
    }
    void trigger(const char *name)
    {
        QAction *action = form->action(QString::fromLatin1(name));
        ASSERT_TRUE(action) << name;
        action->trigger();
    }
    void doubleClick(const QString &report)
    {
        QTreeWidgetItem *node = reportNode(report);
        ASSERT_TRUE(node) << report.toStdString();
        form->TreeView1()->setCurrentItem(node);
        QCoreApplication::sendPostedEvents();
        emit form->TreeView1()->itemDoubleClicked(node, 0);
    }
    // The wizard is answered by `answer` (which may change its properties), then its OK logic
    // runs unless `ok` is false; what it showed on opening is kept in `seen`.
    void answerWizard(std::function<void(TfrmRptWiz &)> answer, bool ok = true)
    {
        form->runReportWizard = [this, answer, ok](TfrmRptWiz &wizard) {
            seen.shown = true;
            seen.reportName = wizard.ReportName();
            seen.tableName = wizard.TableName();
            seen.selected.clear();
            for (const auto &field : wizard.SelectedFields())
                seen.selected << field.name;
            seen.groups = entryTexts(wizard.groupEntries());
            seen.sorts = entryTexts(wizard.sortEntries());
            seen.summaries = entryTexts(wizard.summaryEntries());
            seen.showDetailSummary = wizard.ShowDetailSummary();
            seen.tableBoxEnabled = wizard.tableBox() && wizard.tableBox()->isEnabled();
            if (answer)
                answer(wizard);
            if (!ok)
                return false;
            wizard.accept();
            return wizard.result() == QDialog::Accepted;
        };
    }
    // The choices of a new report on the view ordertotals.
    static void chooseOrderTotals(TfrmRptWiz &wizard)
    {
        wizard.SetTableName(QStringLiteral("ordertotals"));
        wizard.SetSelectedFields(
            {{QStringLiteral("CompanyName"), 202}, {QStringLiteral("Total"), 5}});
        wizard.SetAvailableFields(
            {{QStringLiteral("OrderID"), 3}, {QStringLiteral("OrderDate"), 7}});
        wizard.setGroupEntries({GroupEntry{QStringLiteral("CompanyName"), 2, true}});
        wizard.setSummaryEntries({SummaryEntry{QStringLiteral("Total"), 1 + 16}});
        wizard.SetShowDetailSummary(false);
    }

    QTemporaryDir folder;
    TWizardSeen seen;
};

} // namespace

// Catches a report only the model knows (no node, no row, no kind code), a new report that is
// not generated, and the wizard's choices not reaching the report's fields.
TEST_F(ReportCommandsTest, AddShowsTheReportSelectedUnderReportsAndGenerated)
{
    answerWizard(chooseOrderTotals);
    trigger("dxBarBtnAddSummaryReport");
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.reportName, QStringLiteral("Report1"));
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();

    const KTVTablePtr report = object(QStringLiteral("Report1"));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->TblType(), QStringLiteral("REPORT"));
    EXPECT_EQ(report->ReportKind(), QStringLiteral("summary"));
    EXPECT_EQ(report->SourceObject(), QStringLiteral("ordertotals"));
    EXPECT_TRUE(report->TblGen());
    EXPECT_TRUE(report->ShowReport());
    EXPECT_FALSE(report->ShowDetailSummary());
    EXPECT_EQ(report->Property(QStringLiteral("TblRptShowDetails")).toBool(), false);
    const KTVFieldsPtr fields = report->Fields();
    EXPECT_TRUE(fields->ItemByName(QStringLiteral("CompanyName"))->ShowOnList());
    EXPECT_FALSE(fields->ItemByName(QStringLiteral("OrderID"))->ShowOnList());
    EXPECT_EQ(fields->ItemByName(QStringLiteral("CompanyName"))->GroupLevel(), 1);
    EXPECT_EQ(fields->ItemByName(QStringLiteral("CompanyName"))->SortOrder(),
              QStringLiteral("DESC"));
    EXPECT_TRUE(fields->ItemByName(QStringLiteral("Total"))->SummarySum());
    EXPECT_TRUE(fields->ItemByName(QStringLiteral("Total"))->SummaryCount());

    QTreeWidgetItem *node = reportNode(QStringLiteral("Report1"));
    ASSERT_TRUE(node) << reportNodeTexts().join(',').toStdString();
    EXPECT_EQ(node->data(0, ObjectTree::RoleImage).toInt(), 69);
    EXPECT_TRUE(gridReports().contains(QStringLiteral("Report1")))
        << gridReports().join(',').toStdString();
    EXPECT_EQ(form->ObjectKindList().codeOf(QStringLiteral("Report1")), 7);
}

// Catches names compared by exact case (report2 not seen), and a cancelled wizard that still
// adds a report.
TEST_F(ReportCommandsTest, AddProposesTheFirstNameNoObjectHoldsAndCancelAddsNothing)
{
    answerWizard(chooseOrderTotals);
    trigger("dxBarBtnAddSummaryReport");
    ASSERT_TRUE(object(QStringLiteral("Report1")));
    ASSERT_TRUE(form->ROOT()->AddReport(QStringLiteral("report2"), QStringLiteral("orders")));
    const int objects = form->PROJECT()->Database()->ObjectCount();

    seen = {};
    answerWizard(nullptr, false);
    trigger("dxBarBtnAddSummaryReport");
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.reportName, QStringLiteral("Report3"));
    EXPECT_EQ(form->PROJECT()->Database()->ObjectCount(), objects);
    EXPECT_FALSE(reportNode(QStringLiteral("Report3")));
}

// Catches a refused add that passes silently: the model refuses a blank name the wizard lets
// through.
TEST_F(ReportCommandsTest, RefusedAddShowsItsErrorBox)
{
    answerWizard([](TfrmRptWiz &wizard) {
        chooseOrderTotals(wizard);
        wizard.SetReportName(QStringLiteral("   "));
    });
    const int objects = form->PROJECT()->Database()->ObjectCount();
    trigger("dxBarBtnAddSummaryReport");
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(form->PROJECT()->Database()->ObjectCount(), objects);
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(shownTexts().first().contains(QStringLiteral("could not be created")))
        << shownTexts().first().toStdString();
}

// Catches an editor that opens empty or with a table box the user could change, and a cancel
// that writes or loses the current object.
TEST_F(ReportCommandsTest, DoubleClickReopensTheWizardWithTheReportsChoices)
{
    answerWizard(nullptr, false);
    doubleClick(QStringLiteral("Sales"));
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.reportName, QStringLiteral("Sales"));
    EXPECT_EQ(seen.tableName, QStringLiteral("ordertotals"));
    EXPECT_FALSE(seen.tableBoxEnabled);
    EXPECT_EQ(seen.selected, QStringList({"OrderID", "CompanyName", "OrderDate", "Total"}));
    EXPECT_EQ(seen.groups, QStringList({"CompanyName=257", "OrderDate=257"}));
    EXPECT_EQ(seen.sorts, QStringList({"OrderID=1"}));
    EXPECT_EQ(seen.summaries, QStringList({"Total=19"}));
    EXPECT_TRUE(seen.showDetailSummary);
    EXPECT_EQ(form->GetCurrentTable()->TblName(), QStringLiteral("Sales"));
    EXPECT_FALSE(form->ROOT()->Modified());
}

// Catches a case-only rename refused as a duplicate of itself, a kind list that loses the
// code or its order, and a tree node, grid row or current object left on the old name.
TEST_F(ReportCommandsTest, CaseOnlyRenameRenamesEverywhereAndKeepsTheKindCode)
{
    answerWizard([](TfrmRptWiz &wizard) {
        wizard.SetReportName(QStringLiteral("sales"));
        wizard.SetShowGrandSummary(false);
        wizard.setGroupEntries({GroupEntry{QStringLiteral("OrderDate"), 2, false}});
    });
    doubleClick(QStringLiteral("Sales"));
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();

    const KTVTablePtr report = object(QStringLiteral("sales"));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->TblName(), QStringLiteral("sales"));
    EXPECT_FALSE(report->ShowGrandSummary());
    const KTVFieldsPtr fields = report->Fields();
    EXPECT_EQ(fields->ItemByName(QStringLiteral("CompanyName"))->GroupLevel(), 0);
    EXPECT_EQ(fields->ItemByName(QStringLiteral("OrderDate"))->GroupLevel(), 1);
    EXPECT_EQ(fields->ItemByName(QStringLiteral("OrderDate"))->SortOrder(), QStringLiteral("DESC"));
    EXPECT_EQ(reportNodeTexts(), QStringList({"sales"}));
    EXPECT_EQ(gridReports(), QStringList({"sales"}));
    TObjectKindList &kinds = form->ObjectKindList();
    EXPECT_EQ(kinds.codeOf(QStringLiteral("sales")), 7);
    EXPECT_TRUE(kinds.names().contains(QStringLiteral("sales")));
    EXPECT_FALSE(kinds.names().contains(QStringLiteral("Sales")));
    EXPECT_TRUE(kinds.sorted());
    EXPECT_GE(kinds.find(QStringLiteral("sales")), 0);
    EXPECT_EQ(form->GetCurrentTable()->TblName(), QStringLiteral("sales"));
}

// Catches a current object lost after a rename to a new name, and a menu item or a source's
// reports that do not follow renames in the model.
TEST_F(ReportCommandsTest, RenamesKeepTheCurrentObjectMenuItemAndSources)
{
    answerWizard([](TfrmRptWiz &wizard) { wizard.SetReportName(QStringLiteral("Revenue")); });
    doubleClick(QStringLiteral("Sales"));
    ASSERT_TRUE(object(QStringLiteral("Revenue")));
    EXPECT_FALSE(object(QStringLiteral("Sales")));
    EXPECT_EQ(form->GetCurrentTable()->TblName(), QStringLiteral("Revenue"));
    EXPECT_EQ(form->ObjectKindList().codeOf(QStringLiteral("Revenue")), 7);
    bool menuFollows = false;
    for (int i = 1; i <= form->PROJECT()->MenuItemCount(); ++i)
        menuFollows |= form->PROJECT()->MenuItem(i)->Url() == QLatin1String("Revenue");
    EXPECT_TRUE(menuFollows);

    ASSERT_TRUE(form->PROJECT()->Database()->Tables()->Rename(QStringLiteral("ordertotals"),
                                                              QStringLiteral("OrderTotals")));
    EXPECT_EQ(object(QStringLiteral("Revenue"))->SourceObject(), QStringLiteral("OrderTotals"));
}

// Catches settings only the window holds: everything the commands wrote comes back from the
// saved file.
TEST_F(ReportCommandsTest, AddedAndEditedReportsSurviveSaveAndReopen)
{
    answerWizard(chooseOrderTotals);
    trigger("dxBarBtnAddSummaryReport");
    answerWizard([](TfrmRptWiz &wizard) {
        wizard.SetReportName(QStringLiteral("sales"));
        wizard.SetShowPageSummary(true);
        wizard.setSortEntries({SortEntry{QStringLiteral("Total"), 2}});
    });
    doubleClick(QStringLiteral("Sales"));
    ASSERT_TRUE(form->ROOT()->SaveProject(projectFile()));
    ASSERT_TRUE(form->CloseProj(false));
    open();

    const KTVTablePtr added = object(QStringLiteral("Report1"));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->ReportKind(), QStringLiteral("summary"));
    EXPECT_TRUE(added->TblGen());
    EXPECT_TRUE(added->ShowReport());
    EXPECT_FALSE(added->ShowDetailSummary());
    EXPECT_EQ(added->Fields()->ItemByName(QStringLiteral("CompanyName"))->GroupLevel(), 1);
    const KTVTablePtr edited = object(QStringLiteral("sales"));
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->TblName(), QStringLiteral("sales"));
    EXPECT_TRUE(edited->ShowPageSummary());
    EXPECT_EQ(edited->Fields()->ItemByName(QStringLiteral("Total"))->SortPosition(), 1);
    EXPECT_EQ(edited->Fields()->ItemByName(QStringLiteral("Total"))->SortOrder(),
              QStringLiteral("DESC"));
    QStringList nodes = reportNodeTexts();
    nodes.sort();
    EXPECT_EQ(nodes, QStringList({"Report1", "sales"}));
    EXPECT_EQ(form->ObjectKindList().codeOf(QStringLiteral("sales")), 7);
}

// Catches a report given the table pages (list, view ...) it never gets: the Generate dialog
// lists what the output pages hold.
TEST_F(ReportCommandsTest, GenerateDialogListsANewReportWithItsSummaryPageOnly)
{
    answerWizard(chooseOrderTotals);
    trigger("dxBarBtnAddSummaryReport");
    form->PROJECT()->SetTemplateFile(QStringLiteral(VARNISTO_TEMPLATE_FILE));
    form->ROOT()->UpdateOutputPages();
    for (const char *name : {"Report1", "Sales"}) {
        SCOPED_TRACE(name);
        const KTVTablePtr report = object(QString::fromLatin1(name));
        ASSERT_TRUE(report);
        const KTVOtherFilesPtr pages = report->OutputPages();
        ASSERT_TRUE(pages);
        QStringList ids;
        for (int i = 1; i <= pages->Count(); ++i)
            ids << pages->Item(i)->Id();
        EXPECT_EQ(ids, QStringList({"summary"}));
    }
}
