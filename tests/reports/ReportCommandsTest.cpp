// The add and edit report commands in the main window, on a copy of the demo project: the
// report wizard is answered through its own properties and OK logic.
#include "app/MainForm.h"
#include "ui/MessageService.h"
#include "objects/ObjectKindList.h"
#include "objects/ObjectTreeRoles.h"
#include "reports/frmCrosstab.h"
#include "reports/frmDashboard.h"
#include "reports/frmDrillDown.h"
#include "reports/frmRptWiz.h"
#include "tables/TableGridModel.h"
#include "tests/main/DemoWindowFixture.h"
#include "tests/main/ModalAnswer.h"
#include "tests/main/BuildTreePath.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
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
    // Stays false until the hook set by answerWizard runs, so a test can tell a wizard that never
    // opened from one that opened empty.
    bool shown = false;
    QString reportName;
    QString tableName;
    QStringList selected;
    // Groups, sorts and summaries are kept as "name=number" texts made by entryTexts, so a test
    // compares plain string lists.
    QStringList groups;
    QStringList sorts;
    QStringList summaries;
    bool showDetailSummary = false;
    // Starts as true, the value the edit test rejects, so that test cannot pass on an untouched
    // default.
    bool tableBoxEnabled = true;
};

// Works for group, sort and summary entries alike, as each has a name and a value() that packs its
// choices into one number. A summary of Total with value 19 gives "Total=19".
template<typename Entry>
QStringList entryTexts(const QList<Entry> &entries)
{
    QStringList texts;
    for (const Entry &entry : entries)
        texts << entry.name + QLatin1Char('=') + QString::number(entry.value());
    return texts;
}

// Drives the commands as a user would and then looks at each place that must agree. A test first
// sets a hook with one of the answer methods, then fires an action or a double click, and finally
// reads the database, the tree, the grid and the kind list through the helpers. The hook must be
// in place before the command runs, because the form calls it instead of waiting for a user.
class ReportCommandsTest : public TDemoWindowTest
{
protected:
    // Looks the name up in the project that is open now. After a save, close and reopen, objects
    // have to be fetched again through here, since pointers taken earlier belong to the closed
    // project.
    KTVTablePtr object(const QString &name) const
    {
        return form->PROJECT()->Database()->TableByName(name);
    }
    // Searches only the direct children of the first top-level node. The result is null when the
    // tree is empty or has no such node, and the helpers below treat that as no reports.
    QTreeWidgetItem *reportsNode() const
    {
        QTreeWidgetItem *root = form->TreeView1()->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i)
            if (root->child(i)->text(0) == QLatin1String("Reports"))
                return root->child(i);
        return nullptr;
    }
    // Compares the node text exactly, including letter case, so "sales" does not find a node still
    // called "Sales". The rename tests depend on this.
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
    // Walks all categories of the grid and collects the first column of those titled "Reports".
    // Without a grid model the list is empty.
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
    // The ASSERT leaves only this helper and not the calling test, so tests also check that the
    // dialog was really shown.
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
        // The node becomes current before the double click is signalled, as it would with a real
        // mouse. Sending the posted events in between lets queued work of the selection finish
        // first.
        form->TreeView1()->setCurrentItem(node);
        QCoreApplication::sendPostedEvents();
        emit form->TreeView1()->itemDoubleClicked(node, 0);
    }
    // The wizard is answered by `answer` (which may change its properties), then its OK logic
    // runs unless `ok` is false; what it showed on opening is kept in `seen`.
    void answerWizard(std::function<void(TfrmRptWiz &)> answer, bool ok = true)
    {
        // The lambda holds copies of answer and ok, so it stays valid after this method returns.
        // It remains in place for later commands until another call replaces it.
        form->runReportWizard = [this, answer, ok](TfrmRptWiz &wizard) {
            seen.shown = true;
            // The state is copied before the answer runs, so seen tells how the window filled the
            // wizard and not what the test changed.
            seen.reportName = wizard.ReportName();
            seen.tableName = wizard.TableName();
            // The field names are appended one at a time, so names from an earlier opening must be
            // cleared first. The other lists are replaced as a whole.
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
            // accept() runs the wizard's own checks. If they refuse, the result is not Accepted
            // and the form gets false, just as after a cancel.
            wizard.accept();
            return wizard.result() == QDialog::Accepted;
        };
    }
    // The choices of a new report on the view ordertotals.
    static void chooseOrderTotals(TfrmRptWiz &wizard)
    {
        wizard.SetTableName(QStringLiteral("ordertotals"));
        // Each field is a name with its type code. CompanyName and Total are selected, while
        // OrderID and OrderDate stay available and must end up hidden in the report.
        wizard.SetSelectedFields(
            {{QStringLiteral("CompanyName"), 202}, {QStringLiteral("Total"), 5}});
        wizard.SetAvailableFields(
            {{QStringLiteral("OrderID"), 3}, {QStringLiteral("OrderDate"), 7}});
        // The 2 asks for descending order: the field's SortOrder is later read back as "DESC".
        wizard.setGroupEntries({GroupEntry{QStringLiteral("CompanyName"), 2, true}});
        // 1 + 16 sets two flags in one number, which come back as SummarySum and SummaryCount on
        // the field Total.
        wizard.setSummaryEntries({SummaryEntry{QStringLiteral("Total"), 1 + 16}});
        wizard.SetShowDetailSummary(false);
    }

    // The crosstab and dashboard dialogs are shown (offscreen), answered by `answer`, then
    // closed through their own OK logic; what they held on showing is kept.
    void answerCrosstab(std::function<void(TfrmCrosstab &)> answer)
    {
        form->runCrosstabDialog = [this, answer](TfrmCrosstab &dialog) {
            // show() returns at once, unlike a modal run, so the lines below can read and answer
            // the dialog directly. The input is copied before the answer changes it.
            dialog.show();
            crosstabSeen = dialog.input();
            crosstabShown = true;
            if (answer)
                answer(dialog);
            dialog.accept();
            return dialog.result() == QDialog::Accepted;
        };
    }
    void answerDashboard(std::function<void(TfrmDashboard &)> answer)
    {
        form->runDashboardDialog = [this, answer](TfrmDashboard &dialog) {
            dialog.show();
            // Rows and type are kept before the answer runs. They show the defaults for a new
            // dashboard and the stored items for an edited one.
            dashboardSeen = dialog.rows();
            dashboardTypeSeen = dialog.typeText();
            if (answer)
                answer(dialog);
            dialog.accept();
            return dialog.result() == QDialog::Accepted;
        };
    }
    // Gives the position that chooseItem expects, so tests can name a candidate by its text.
    // Position 0 is the blank candidate, and -1 means that no candidate has this text.
    static int candidateIndex(const TfrmDashboard &dialog, const QString &text)
    {
        for (int i = 0; i < dialog.candidates().size(); ++i)
            if (dialog.candidates().at(i).text() == text)
                return i;
        return -1;
    }
    // Rows in boxes 1 and 3, the order date by quarter, the sum and the count of the totals.
    static void chooseQuarterCrosstab(TfrmCrosstab &dialog)
    {
        using Reports::CrosstabBoxKind;
        // The entries of the table box carry the kind after the name, so the view is found by its
        // full text "ordertotals (View)".
        for (int i = 0; i < dialog.edTableName()->count(); ++i)
            if (dialog.edTableName()->itemText(i) == QLatin1String("ordertotals (View)"))
                dialog.chooseTableItem(i);
        dialog.chooseField({CrosstabBoxKind::Row, 0}, QStringLiteral("CompanyName"));
        // The box numbers in chooseField start at 0, so this is the third row box. The second one
        // is left empty on purpose, to see that the stored row positions close up.
        dialog.chooseField({CrosstabBoxKind::Row, 2}, QStringLiteral("OrderID"));
        dialog.chooseField({CrosstabBoxKind::Column, 0}, QStringLiteral("OrderDate"));
        dialog.chooseField({CrosstabBoxKind::Value, 0}, QStringLiteral("Total"));
        dialog.chooseField({CrosstabBoxKind::Value, 1}, QStringLiteral("Total"));
        // cbSummaryValue counts from 1, so 2 is the box that chooseField addresses as value 1.
        QComboBox *summary = dialog.cbSummaryValue(2);
        summary->setCurrentIndex(summary->findText(QStringLiteral("COUNT")));
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex. The
        // signal is sent by hand so that the dialog takes note of the new summary.
        emit summary->activated(summary->currentIndex());
        dialog.chkGrandSummary()->setChecked(true);
    }
    KTVFieldPtr fieldOf(const char *object, const char *field) const
    {
        // The parameter named object hides the method of the same name, hence the this->. An
        // unknown table gives a null field.
        const KTVTablePtr table = this->object(QString::fromLatin1(object));
        return table ? table->Fields()->ItemByName(QString::fromLatin1(field)) : nullptr;
    }
    QStringList itemsOf(const char *dashboard) const
    {
        // A missing dashboard gives an empty list. Items are counted from 1, and a table item
        // shows two blanks where its chart name is empty.
        QStringList items;
        const KTVTablePtr board = object(QString::fromLatin1(dashboard));
        for (int i = 1; board && i <= board->DashboardItemCount(); ++i) {
            const KTVDashboardItemPtr item = board->DashboardItem(i);
            items << QStringList{item->Key(), item->Kind(), item->ObjectName(), item->ChartName(),
                                 QString::number(item->Width())}
                         .join(QLatin1Char(' '));
        }
        return items;
    }

    TWizardSeen seen;
    // Nothing resets this between two openings in one test, so a test that opens the dialog twice
    // clears it itself.
    bool crosstabShown = false;
    Reports::CrosstabInput crosstabSeen;
    QList<Reports::DashboardRow> dashboardSeen;
    QString dashboardTypeSeen;
};

} // namespace

// Catches a report only the model knows (no node, no row, no kind code), a new report that is
// not generated, and the wizard's choices not reaching the report's fields.
TEST_F(ReportCommandsTest, AddShowsTheReportSelectedUnderReportsAndGenerated)
{
    answerWizard(chooseOrderTotals);
    trigger("dxBarBtnAddSummaryReport");
    ASSERT_TRUE(seen.shown);
    // The answer leaves the name alone, so the proposed "Report1" is also the name the report must
    // get below.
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
    // The same setting is read a second time by its property name, to show that the choice reached
    // the stored property as well.
    EXPECT_EQ(report->Property(QStringLiteral("TblRptShowDetails")).toBool(), false);
    const KTVFieldsPtr fields = report->Fields();
    // A selected field is shown on the list and one left among the available fields is not.
    EXPECT_TRUE(fields->ItemByName(QStringLiteral("CompanyName"))->ShowOnList());
    EXPECT_FALSE(fields->ItemByName(QStringLiteral("OrderID"))->ShowOnList());
    // CompanyName is the only group, so it has level 1. A level of 0 means that the field does not
    // group.
    EXPECT_EQ(fields->ItemByName(QStringLiteral("CompanyName"))->GroupLevel(), 1);
    EXPECT_EQ(fields->ItemByName(QStringLiteral("CompanyName"))->SortOrder(),
              QStringLiteral("DESC"));
    EXPECT_TRUE(fields->ItemByName(QStringLiteral("Total"))->SummarySum());
    EXPECT_TRUE(fields->ItemByName(QStringLiteral("Total"))->SummaryCount());

    QTreeWidgetItem *node = reportNode(QStringLiteral("Report1"));
    ASSERT_TRUE(node) << reportNodeTexts().join(',').toStdString();
    // The node's image depends on the kind of report: 69 for this summary report, 103 for a
    // crosstab and 127 for a dashboard in the tests further down.
    EXPECT_EQ(node->data(0, ObjectTree::RoleImage).toInt(), 69);
    // The message allows for a tree without a current item, so a failed check prints an empty text
    // instead of reading through a null pointer.
    EXPECT_EQ(form->TreeView1()->currentItem(), node)
        << (form->TreeView1()->currentItem() ? form->TreeView1()->currentItem()->text(0)
                                             : QString())
               .toStdString();
    EXPECT_TRUE(node->isSelected());
    EXPECT_TRUE(gridReports().contains(QStringLiteral("Report1")))
        << gridReports().join(',').toStdString();
    // The kind list holds 7 for a summary report, 8 for a crosstab and 9 for a dashboard.
    EXPECT_EQ(form->ObjectKindList().codeOf(QStringLiteral("Report1")), 7);
}

// Catches names compared by exact case (report2 not seen), and a cancelled wizard that still
// adds a report.
TEST_F(ReportCommandsTest, AddProposesTheFirstNameNoObjectHoldsAndCancelAddsNothing)
{
    answerWizard(chooseOrderTotals);
    trigger("dxBarBtnAddSummaryReport");
    ASSERT_TRUE(object(QStringLiteral("Report1")));
    // This report is added to the model directly and in lower case. Report1 and report2 are then
    // both taken, so the next free name is Report3.
    ASSERT_TRUE(form->ROOT()->AddReport(QStringLiteral("report2"), QStringLiteral("orders")));
    // The count is taken after both additions, so any later difference can come only from the
    // cancelled wizard.
    const int objects = form->PROJECT()->Database()->ObjectCount();

    // Clears what the first opening left behind. Otherwise seen.shown would already be true before
    // the second command.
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
    // The choices are complete and only the name is spoilt, so the refusal can have no other cause
    // than the blanks.
    answerWizard([](TfrmRptWiz &wizard) {
        chooseOrderTotals(wizard);
        wizard.SetReportName(QStringLiteral("   "));
    });
    const int objects = form->PROJECT()->Database()->ObjectCount();
    trigger("dxBarBtnAddSummaryReport");
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(form->PROJECT()->Database()->ObjectCount(), objects);
    // Exactly one box is expected, so an error reported twice fails too.
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(shownTexts().first().contains(QStringLiteral("could not be created")))
        << shownTexts().first().toStdString();
}

// Catches an editor that opens empty or with a table box the user could change, and a cancel
// that writes or loses the current object.
TEST_F(ReportCommandsTest, DoubleClickReopensTheWizardWithTheReportsChoices)
{
    // No answer and no OK: the wizard only records what it was opened with and is then cancelled.
    answerWizard(nullptr, false);
    doubleClick(QStringLiteral("Sales"));
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.reportName, QStringLiteral("Sales"));
    EXPECT_EQ(seen.tableName, QStringLiteral("ordertotals"));
    EXPECT_FALSE(seen.tableBoxEnabled);
    EXPECT_EQ(seen.selected, QStringList({"OrderID", "CompanyName", "OrderDate", "Total"}));
    // Two groups come back in the order of their levels, CompanyName before OrderDate.
    EXPECT_EQ(seen.groups, QStringList({"CompanyName=257", "OrderDate=257"}));
    EXPECT_EQ(seen.sorts, QStringList({"OrderID=1"}));
    // 19 is 16 + 2 + 1, so Sales has one more summary flag set on Total than the 1 + 16 used for a
    // new report.
    EXPECT_EQ(seen.summaries, QStringList({"Total=19"}));
    EXPECT_TRUE(seen.showDetailSummary);
    EXPECT_EQ(form->GetCurrentTable()->TblName(), QStringLiteral("Sales"));
    // Opening and cancelling must not mark the project as changed.
    EXPECT_FALSE(form->ROOT()->Modified());
}

// Catches a case-only rename refused as a duplicate of itself, a kind list that loses the
// code or its order, and a tree node, grid row or current object left on the old name.
TEST_F(ReportCommandsTest, CaseOnlyRenameRenamesEverywhereAndKeepsTheKindCode)
{
    answerWizard([](TfrmRptWiz &wizard) {
        wizard.SetReportName(QStringLiteral("sales"));
        wizard.SetShowGrandSummary(false);
        // Sales was grouped by CompanyName and then OrderDate. Leaving only OrderDate must clear
        // the level of the first field to 0 and move the second up to level 1.
        wizard.setGroupEntries({GroupEntry{QStringLiteral("OrderDate"), 2, false}});
    });
    doubleClick(QStringLiteral("Sales"));
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();

    const KTVTablePtr report = object(QStringLiteral("sales"));
    ASSERT_TRUE(report);
    // The stored spelling is compared too, since finding the object does not by itself prove that
    // the letter case changed.
    EXPECT_EQ(report->TblName(), QStringLiteral("sales"));
    EXPECT_FALSE(report->ShowGrandSummary());
    const KTVFieldsPtr fields = report->Fields();
    EXPECT_EQ(fields->ItemByName(QStringLiteral("CompanyName"))->GroupLevel(), 0);
    EXPECT_EQ(fields->ItemByName(QStringLiteral("OrderDate"))->GroupLevel(), 1);
    EXPECT_EQ(fields->ItemByName(QStringLiteral("OrderDate"))->SortOrder(), QStringLiteral("DESC"));
    // Each place is checked twice: the new name must be there, and the old one must be gone rather
    // than left beside it.
    EXPECT_TRUE(reportNodeTexts().contains(QStringLiteral("sales")));
    EXPECT_FALSE(reportNodeTexts().contains(QStringLiteral("Sales")));
    EXPECT_TRUE(gridReports().contains(QStringLiteral("sales")));
    EXPECT_FALSE(gridReports().contains(QStringLiteral("Sales")));
    TObjectKindList &kinds = form->ObjectKindList();
    EXPECT_EQ(kinds.codeOf(QStringLiteral("sales")), 7);
    EXPECT_TRUE(kinds.names().contains(QStringLiteral("sales")));
    EXPECT_FALSE(kinds.names().contains(QStringLiteral("Sales")));
    // A rename changes the key by which the list is ordered, so the order and the lookup are both
    // checked after it.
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
    // Menu items are counted from 1. One item whose Url is the new name is enough, so the matches
    // are gathered over all items.
    bool menuFollows = false;
    for (int i = 1; i <= form->PROJECT()->MenuItemCount(); ++i)
        menuFollows |= form->PROJECT()->MenuItem(i)->Url() == QLatin1String("Revenue");
    EXPECT_TRUE(menuFollows);

    // The source view is renamed in the model itself, without any window command, and the report
    // that reads from it must take over the new spelling.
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
    // Replaces the answer used for adding. From here on the hook edits Sales instead of filling in
    // a new report.
    answerWizard([](TfrmRptWiz &wizard) {
        wizard.SetReportName(QStringLiteral("sales"));
        wizard.SetShowPageSummary(true);
        // The single sort entry becomes SortPosition 1, and its 2 is read back as "DESC".
        wizard.setSortEntries({SortEntry{QStringLiteral("Total"), 2}});
    });
    doubleClick(QStringLiteral("Sales"));
    ASSERT_TRUE(form->ROOT()->SaveProject(projectFile()));
    // The project is closed before it is opened again, so the checks below read what came from the
    // file and not objects still in memory.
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
    // The sort makes the check independent of the order in the tree. It respects letter case, so
    // "sales" comes after the names that begin with a capital.
    nodes.sort();
    EXPECT_EQ(nodes, QStringList({"Overview", "Report1", "SalesByQuarter", "sales"}));
    EXPECT_EQ(form->ObjectKindList().codeOf(QStringLiteral("sales")), 7);
}

// Catches a report given the table pages (list, view ...) it never gets: the Generate dialog
// lists what the output pages hold.
TEST_F(ReportCommandsTest, GenerateDialogListsANewReportWithItsSummaryPageOnly)
{
    answerWizard(chooseOrderTotals);
    trigger("dxBarBtnAddSummaryReport");
    // The template file is set before the output pages are updated, because the update works with
    // the project's settings at that moment.
    form->PROJECT()->SetTemplateFile(buildTreePath(VARNISTO_TEMPLATE_FILE));
    form->ROOT()->UpdateOutputPages();
    // A report made by the command and one that came with the demo project must end up with the
    // same pages.
    for (const char *name : {"Report1", "Sales"}) {
        SCOPED_TRACE(name);
        const KTVTablePtr report = object(QString::fromLatin1(name));
        ASSERT_TRUE(report);
        const KTVOtherFilesPtr pages = report->OutputPages();
        ASSERT_TRUE(pages);
        QStringList ids;
        // Output pages are counted from 1, like menu items and dashboard items.
        for (int i = 1; i <= pages->Count(); ++i)
            ids << pages->Item(i)->Id();
        EXPECT_EQ(ids, QStringList({"summary"}));
    }
}

// Catches a crosstab only the model knows, rows stored at their box numbers, an edit that
// opens without the report's choices, and settings lost on save.
TEST_F(ReportCommandsTest, CrosstabIsAddedEditedSavedAndReopened)
{
    answerCrosstab(chooseQuarterCrosstab);
    trigger("dxBarBtnAddCrosstabReport");
    ASSERT_TRUE(crosstabShown);
    EXPECT_EQ(crosstabSeen.reportName, QStringLiteral("Crosstab1"));
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();
    const KTVTablePtr added = object(QStringLiteral("Crosstab1"));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->ReportKind(), QStringLiteral("crosstab"));
    EXPECT_TRUE(added->TblGen());
    EXPECT_TRUE(added->ShowReport());
    EXPECT_TRUE(added->ShowGrandSummary());
    // OrderID was chosen in the third row box, but the empty second box is skipped, so its stored
    // position is 2.
    EXPECT_EQ(fieldOf("Crosstab1", "OrderID")->CrosstabRowPosition(), 2);
    // The test picks no interval itself. It is stored as "q" for OrderDate and shown again as
    // "Quarter" when the dialog reopens.
    EXPECT_EQ(fieldOf("Crosstab1", "OrderDate")->CrosstabInterval(), QStringLiteral("q"));
    // Total was chosen in both value boxes. Each box adds its own bit, 1 for the first and 2 for
    // the second, which gives 3.
    EXPECT_EQ(fieldOf("Crosstab1", "Total")->CrosstabValueLines(), 3);
    // The summaries are stored in the order of the value boxes. The first box was left at its
    // default, SUM.
    EXPECT_EQ(added->CrosstabSummaryTypes(), QStringLiteral("SUM||COUNT"));
    QTreeWidgetItem *node = reportNode(QStringLiteral("Crosstab1"));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->data(0, ObjectTree::RoleImage).toInt(), 103);
    EXPECT_EQ(form->TreeView1()->currentItem(), node);
    EXPECT_EQ(form->ObjectKindList().codeOf(QStringLiteral("Crosstab1")), 8);
    EXPECT_TRUE(gridReports().contains(QStringLiteral("Crosstab1")));

    answerCrosstab([](TfrmCrosstab &dialog) {
        dialog.SetReportName(QStringLiteral("Quarterly"));
        dialog.chkYearSelect()->setChecked(true);
    });
    // The flag is still true from the first opening and would hide a double click that opens
    // nothing.
    crosstabShown = false;
    doubleClick(QStringLiteral("Crosstab1"));
    ASSERT_TRUE(crosstabShown);
    // The reopened dialog fills the row boxes from the stored positions, so OrderID now stands in
    // the second box, not the third.
    EXPECT_EQ(crosstabSeen.rows[0].field, QStringLiteral("CompanyName"));
    EXPECT_EQ(crosstabSeen.rows[1].field, QStringLiteral("OrderID"));
    EXPECT_EQ(crosstabSeen.column, QStringLiteral("OrderDate"));
    EXPECT_EQ(crosstabSeen.interval, QStringLiteral("Quarter"));
    EXPECT_EQ(crosstabSeen.values[1].summary, QStringLiteral("COUNT"));
    EXPECT_TRUE(crosstabSeen.grandSummary);
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();
    // The edit also renames the crosstab, so the old name must be free again and the current
    // object must follow to the new one.
    EXPECT_FALSE(object(QStringLiteral("Crosstab1")));
    EXPECT_EQ(form->GetCurrentTable()->TblName(), QStringLiteral("Quarterly"));
    EXPECT_TRUE(reportNode(QStringLiteral("Quarterly")));

    ASSERT_TRUE(form->ROOT()->SaveProject(projectFile()));
    ASSERT_TRUE(form->CloseProj(false));
    open();
    const KTVTablePtr reopened = object(QStringLiteral("Quarterly"));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->ReportKind(), QStringLiteral("crosstab"));
    EXPECT_TRUE(fieldOf("Quarterly", "OrderDate")->CrosstabYearFilter());
    EXPECT_EQ(fieldOf("Quarterly", "CompanyName")->CrosstabRowPosition(), 1);
    EXPECT_EQ(fieldOf("Quarterly", "OrderID")->CrosstabRowPosition(), 2);
    // The field appears once for each value box that uses it, in step with the list of summary
    // types.
    EXPECT_EQ(reopened->CrosstabValueFields(), QStringLiteral("Total||Total"));
    EXPECT_EQ(form->ObjectKindList().codeOf(QStringLiteral("Quarterly")), 8);
}

// Catches a dashboard written without its items or type, an edit that appends instead of
// replacing, and items lost on save.
TEST_F(ReportCommandsTest, DashboardIsAddedEditedSavedAndReopened)
{
    answerDashboard([](TfrmDashboard &dialog) {
        dialog.cbType()->setCurrentText(QStringLiteral("Horizontal"));
        // Candidates are picked by text because their positions depend on what the demo project
        // contains.
        dialog.chooseItem(0, candidateIndex(dialog, QStringLiteral("Sales")));
        dialog.chooseItem(1, candidateIndex(dialog, QStringLiteral("Sales|Chart1")));
        dialog.setSize(1, TfrmDashboard::colWidth, QStringLiteral("300"));
    });
    trigger("dxBarBtnAddDashboardReport");
    // This was recorded before the answer chose Horizontal, so Vertical is the type that a new
    // dashboard starts with.
    EXPECT_EQ(dashboardTypeSeen, QStringLiteral("Vertical"));
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();
    const KTVTablePtr added = object(QStringLiteral("Dashboard1"));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->ReportKind(), QStringLiteral("dashboard"));
    EXPECT_TRUE(added->TblGen());
    EXPECT_EQ(added->DashboardType(), QStringLiteral("horizontal"));
    // No size was set for the first row, so its width is stored as 0.
    EXPECT_EQ(itemsOf("Dashboard1"),
              QStringList({"Item1 Table Sales  0", "Item2 Chart Sales Chart1 300"}));
    QTreeWidgetItem *node = reportNode(QStringLiteral("Dashboard1"));
    ASSERT_TRUE(node);
    EXPECT_EQ(node->data(0, ObjectTree::RoleImage).toInt(), 127);
    EXPECT_EQ(form->ObjectKindList().codeOf(QStringLiteral("Dashboard1")), 9);

    answerDashboard([](TfrmDashboard &dialog) {
        // Candidate 0 is the blank one, so this empties the first row. The chart from the second
        // row must then be written as Item1 with its width of 300 kept.
        dialog.chooseItem(0, 0);
        dialog.cbType()->setCurrentText(QStringLiteral("Custom"));
    });
    doubleClick(QStringLiteral("Dashboard1"));
    EXPECT_EQ(dashboardTypeSeen, QStringLiteral("Horizontal"));
    // The dialog may show more rows than the dashboard has items, so only a lower bound is asked
    // for before the first two are read.
    ASSERT_GE(dashboardSeen.size(), 2);
    EXPECT_EQ(dashboardSeen.at(0).objectName, QStringLiteral("Sales"));
    EXPECT_EQ(dashboardSeen.at(1).chartName, QStringLiteral("Chart1"));
    EXPECT_EQ(dashboardSeen.at(1).width, QStringLiteral("300"));
    EXPECT_EQ(itemsOf("Dashboard1"), QStringList({"Item1 Chart Sales Chart1 300"}));

    ASSERT_TRUE(form->ROOT()->SaveProject(projectFile()));
    ASSERT_TRUE(form->CloseProj(false));
    open();
    // Checked before use, since the next line reads through the pointer.
    ASSERT_TRUE(object(QStringLiteral("Dashboard1")));
    EXPECT_EQ(object(QStringLiteral("Dashboard1"))->DashboardType(), QStringLiteral("custom"));
    EXPECT_EQ(itemsOf("Dashboard1"), QStringList({"Item1 Chart Sales Chart1 300"}));
}

// Catches a dashboard name used untrimmed for the model but trimmed for the tree.
TEST_F(ReportCommandsTest, DashboardNameIsTrimmedOnce)
{
    // Only the name is changed. The blanks on both sides must be gone in the model and in the tree
    // alike, or the new node could not be found and made current.
    answerDashboard(
        [](TfrmDashboard &dialog) { dialog.edName()->setText(QStringLiteral(" Board ")); });
    trigger("dxBarBtnAddDashboardReport");
    EXPECT_TRUE(object(QStringLiteral("Board")));
    EXPECT_FALSE(object(QStringLiteral(" Board ")));
    EXPECT_EQ(form->TreeView1()->currentItem(), reportNode(QStringLiteral("Board")));
}

// Catches a dashboard item left on the old name of a renamed report.
TEST_F(ReportCommandsTest, RenamedReportsDashboardItemsFollowIt)
{
    // Confirms the state of the demo project first, so a later mismatch can only come from the
    // rename.
    ASSERT_EQ(itemsOf("Overview"),
              QStringList({"Item1 Table Sales  0", "Item2 Chart Sales Chart1 600"}));
    answerWizard([](TfrmRptWiz &wizard) { wizard.SetReportName(QStringLiteral("Revenue")); });
    doubleClick(QStringLiteral("Sales"));
    // The table item and the chart item both take the new object name, while the chart name and
    // the width of 600 stay as they were.
    EXPECT_EQ(itemsOf("Overview"),
              QStringList({"Item1 Table Revenue  0", "Item2 Chart Revenue Chart1 600"}));
}

// Catches the fields grid's Detail Report button and the real drill-down dialog not agreeing:
// the pairs chosen in the dialog are stored, the targets get their Parameter flag and the
// detail report its Generate flag.
TEST_F(ReportCommandsTest, DetailReportButtonStoresThePairsOfTheRealDialog)
{
    // Switched off first, so that finding it on at the end proves that storing the drill-down
    // turned it on.
    object(QStringLiteral("SalesByQuarter"))->SetTblGen(false);
    QTreeWidgetItem *sales = reportNode(QStringLiteral("Sales"));
    ASSERT_TRUE(sales);
    form->TreeView1()->setCurrentItem(sales);
    // The report and then its field are made current, with posted events sent after each step. The
    // button acts on the form's current field, which the ASSERT below confirms.
    QCoreApplication::sendPostedEvents();
    QTreeWidgetItem *companyNode = nullptr;
    for (int i = 0; i < sales->childCount(); ++i)
        if (sales->child(i)->text(0) == QLatin1String("CompanyName"))
            companyNode = sales->child(i);
    ASSERT_TRUE(companyNode);
    form->TreeView1()->setCurrentItem(companyNode);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(form->GetCurrentField()->Name(), QStringLiteral("CompanyName"));

    QStringList sourceChoices;
    bool answered = false;
    // Must exist before the button is clicked, because the click returns only after the modal
    // dialog has closed.
    TModalAnswer<TfrmDrillDown> answer([&](TfrmDrillDown &shown) {
        TfrmDrillDown *dialog = &shown;
        QComboBox *detail = dialog->cbDetailReport();
        const int index = detail->findText(QStringLiteral("SalesByQuarter"));
        // Entry 0 is the blank choice and -1 means not found, so only an index above 0 is a real
        // report.
        ASSERT_GT(index, 0);
        detail->setCurrentIndex(index);
        // Sent by hand because setCurrentIndex does not emit activated, which stands for a choice
        // by the user.
        emit detail->activated(index);
        // Starts at 1 to leave out the blank entry at the top of the cell.
        for (int i = 1; i < dialog->sourceCell(0)->count(); ++i)
            sourceChoices << dialog->sourceCell(0)->itemText(i);
        // One row for each of the four source choices that Sales offers.
        ASSERT_EQ(dialog->tlDrillDown()->rowCount(), 4);
        // Row 0 stays empty, rows 1 and 3 get complete pairs, and row 2 gets a source without a
        // target. Only the two complete pairs may be stored, giving "CompanyName||OrderDate" on
        // both sides.
        dialog->sourceCell(1)->setCurrentText(QStringLiteral("CompanyName"));
        dialog->targetCell(1)->setCurrentText(QStringLiteral("CompanyName"));
        dialog->sourceCell(3)->setCurrentText(QStringLiteral("OrderDate"));
        dialog->targetCell(3)->setCurrentText(QStringLiteral("OrderDate"));
        dialog->sourceCell(2)->setCurrentText(QStringLiteral("Total"));
        // An ASSERT in this lambda leaves only the lambda, so the flag tells the test that the
        // answer ran through to this point.
        answered = true;
        dialog->accept();
    });
    form->colDetailReportPropertiesButtonClick();
    ASSERT_TRUE(answer.seen());
    ASSERT_TRUE(answered);
    EXPECT_EQ(sourceChoices, QStringList({"OrderID", "CompanyName", "OrderDate", "Total"}));
    const KTVFieldPtr company = fieldOf("Sales", "CompanyName");
    EXPECT_EQ(company->DetailReport(), QStringLiteral("SalesByQuarter"));
    EXPECT_EQ(company->DrilldownSourceFields(), QStringLiteral("CompanyName||OrderDate"));
    EXPECT_EQ(company->DrilldownTargetFields(), QStringLiteral("CompanyName||OrderDate"));
    EXPECT_TRUE(object(QStringLiteral("SalesByQuarter"))->TblGen());
    EXPECT_TRUE(fieldOf("SalesByQuarter", "CompanyName")->DrilldownParameter());
    EXPECT_TRUE(fieldOf("SalesByQuarter", "OrderDate")->DrilldownParameter());
    // Total was chosen as a source without a target, so no field of that name in the detail report
    // may be marked.
    EXPECT_FALSE(fieldOf("SalesByQuarter", "Total")->DrilldownParameter());
}

// Catches a cleared detail report that leaves its targets ticked as drill-down parameters of
// the report, through the window's own button handler and the real dialog.
TEST_F(ReportCommandsTest, ClearingTheDetailReportReleasesItsParameters)
{
    // Two fields of Sales drill down to the same report. CompanyName passes both targets and
    // OrderDate passes only OrderDate, so the two share one target.
    const KTVFieldPtr company = fieldOf("Sales", "CompanyName");
    company->SetDetailReport(QStringLiteral("SalesByQuarter"));
    company->SetDrilldownSourceFields(QStringLiteral("CompanyName||OrderDate"));
    company->SetDrilldownTargetFields(QStringLiteral("CompanyName||OrderDate"));
    const KTVFieldPtr other = fieldOf("Sales", "OrderDate");
    other->SetDetailReport(QStringLiteral("SalesByQuarter"));
    other->SetDrilldownSourceFields(QStringLiteral("OrderDate"));
    other->SetDrilldownTargetFields(QStringLiteral("OrderDate"));
    // The model's setters are used here in place of the dialog, so the flags are set by hand to
    // match the stored pairs.
    for (const char *name : {"CompanyName", "OrderDate"})
        fieldOf("SalesByQuarter", name)->SetDrilldownParameter(true);
    QTreeWidgetItem *sales = reportNode(QStringLiteral("Sales"));
    ASSERT_TRUE(sales);
    form->TreeView1()->setCurrentItem(sales);
    QCoreApplication::sendPostedEvents();
    for (int i = 0; i < sales->childCount(); ++i)
        if (sales->child(i)->text(0) == QLatin1String("CompanyName"))
            form->TreeView1()->setCurrentItem(sales->child(i));
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(form->GetCurrentField()->Name(), QStringLiteral("CompanyName"));

    TModalAnswer<TfrmDrillDown> answer([&](TfrmDrillDown &dialog) {
        // Entry 0 is the blank choice, which clears the detail report. The signal is again sent by
        // hand so that the dialog reacts to it.
        dialog.cbDetailReport()->setCurrentIndex(0);
        emit dialog.cbDetailReport()->activated(0);
        dialog.accept();
    });
    form->colDetailReportPropertiesButtonClick();
    ASSERT_TRUE(answer.seen());
    EXPECT_EQ(company->DetailReport(), QString());
    // Only CompanyName has lost its last user. OrderDate is still a target of the other field, so
    // its flag has to stay.
    EXPECT_FALSE(fieldOf("SalesByQuarter", "CompanyName")->DrilldownParameter());
    EXPECT_TRUE(fieldOf("SalesByQuarter", "OrderDate")->DrilldownParameter())
        << "OrderDate of Sales still drills down to it";
}
