/*
 * Drives the report wizard dialog through its setters, child widgets and page changes, and
 * compares what it shows, hands back and reports as messages with fixed expectations. Each test
 * gets a small in-memory project from the fixture and a wizard whose services are lambdas that
 * count or record calls in the fixture. Setters fill the wizard before it is shown, showPage or
 * accept makes it take over the page being left, and the getters are read afterwards. Shown
 * messages are kept in state shared by the tests, so it is cleared around each one.
 */
#include "reports/frmRptWiz.h"

#include "ui/MessageService.h"
#include "model/ProjectBuilder.h"
#include "model/Table.h"
#include "tests/main/ModalAnswer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// ADO data type codes, as the wizard carries them with each field. The text code also decides
// behaviour: a field of type 202 gets no Sum cell on the summary page, while the currency field
// does.
constexpr int adoInteger = 3;
constexpr int adoCurrency = 6;
constexpr int adoVarWChar = 202;

// Returns every entry in display order, blank ones included, so the expected lists for the
// wizard's combo boxes begin with an empty string.
QStringList itemTexts(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

QStringList itemTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// The lambdas in wizard() capture this fixture, so a dialog must not outlive the test body that
// created it. The counters and topic list start fresh for each test because GoogleTest builds a
// new fixture object every time.
class frmRptWizTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MessageService::clearTest();
        Model::ProjectBuilder builder;
        // The order in which the fields are added matters: the available list is expected as
        // region, a=b, amount, id. The name "a=b" contains the separator of the name=number lists,
        // which forces the escaping to be exercised.
        const auto orders = builder.addTable(QStringLiteral("orders"));
        builder.addField(*orders, QStringLiteral("region"), adoVarWChar, 50);
        builder.addField(*orders, QStringLiteral("a=b"), adoVarWChar, 50);
        builder.addField(*orders, QStringLiteral("amount"), adoCurrency);
        builder.addField(*orders, QStringLiteral("id"), adoInteger);
        const auto totals = builder.addTable(QStringLiteral("totals"), QStringLiteral("VIEW"));
        builder.addField(*totals, QStringLiteral("total"), adoCurrency);
        // This report shares its name with the one filledWizard() edits, which the case-only
        // rename test depends on.
        builder.addTable(QStringLiteral("Sales"), QStringLiteral("REPORT"))
            ->SetReportKind(QStringLiteral("summary"));
        // The error text makes this object invalid, so it must be missing from the table box
        // although it is in the table list.
        builder.addTable(QStringLiteral("broken"), QStringLiteral("CUSTOMVIEW"))
            ->setErrorText(QStringLiteral("no such column"));
        m_project = builder.build();
        // All four names go in, including the report and the broken view, so that the wizard
        // itself has to filter them. Two entries remain after the blank row: index 1 is orders and
        // index 2 is totals.
        for (const char *name : {"orders", "totals", "Sales", "broken"})
            m_tableList.append(QString::fromLatin1(name), 1);
    }
    void TearDown() override { MessageService::clearTest(); }

    // Gives a wizard that knows the tables but has no report name, table or fields yet. The
    // database lambda reads m_project when it is called, so SetUp must have built the project by
    // then.
    std::unique_ptr<TfrmRptWiz> wizard()
    {
        TReportWizardServices services;
        services.database = [this] { return KTVDatabasePtr(m_project->database()); };
        services.setBookmark = [this] { ++m_bookmarksSet; };
        services.gotoBookmark = [this] { ++m_bookmarksRestored; };
        services.openHelpFile = [this](const QString &topic) { m_helpTopics << topic; };
        auto dialog = std::make_unique<TfrmRptWiz>(services);
        dialog->SetTableList(m_tableList);
        return dialog;
    }

    // A wizard as the edit command fills it: orders, three fields shown, region grouped.
    std::unique_ptr<TfrmRptWiz> filledWizard()
    {
        auto dialog = wizard();
        dialog->SetReportName(QStringLiteral("Sales"));
        dialog->SetTableName(QStringLiteral("orders"));
        dialog->SetAvailableFields({{QStringLiteral("id"), adoInteger}});
        dialog->SetSelectedFields({{QStringLiteral("region"), adoVarWChar},
                                   {QStringLiteral("a=b"), adoVarWChar},
                                   {QStringLiteral("amount"), adoCurrency}});
        // The number is the order code times 256, plus 1 when the group has a summary: 513 = 2 *
        // 256 + 1, so descending with summary.
        dialog->SetGroupFields(QStringLiteral("region=513"));
        // An equals sign inside a field name is written as &#61;, so the plain one that follows
        // still separates name from number. Here the field is a=b and 2 means descending.
        dialog->SetSortFields(QStringLiteral("a&#61;b=2"));
        // Each summary column adds one bit, column n giving 2 to the power n - 1. So amount=5 is 1
        // + 4, columns 1 (Sum) and 3 (Min), and region=16 is column 5 (Count).
        dialog->SetSummaryFields(QStringLiteral("amount=5,region=16"));
        dialog->SetShowDetailSummary(false);
        dialog->SetShowSummaryView(true);
        return dialog;
    }

    QTabWidget *pages(TfrmRptWiz &dialog)
    {
        return dialog.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    }
    // Looks a widget up by type and object name, so renaming a widget in the dialog breaks the
    // tests that use it. The check is an EXPECT because GoogleTest's ASSERT macros cannot be used
    // in a function that returns a value; the name in the failure tells which widget was not
    // found.
    template<class T>
    T *child(TfrmRptWiz &dialog, const char *name)
    {
        T *found = dialog.findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }

    std::shared_ptr<Model::Project> m_project;
    TObjectKindList m_tableList;
    int m_bookmarksSet = 0;
    int m_bookmarksRestored = 0;
    QStringList m_helpTopics;
};

// Catches a missing page, a caption that does not follow the name, a table box listing
// reports or invalid objects, fields not read from the model, and a walk that leaves the
// model's bookmark moved.
TEST_F(frmRptWizTest, OpensOnGeneralAndLoadsTheChosenTable)
{
    auto dialog = wizard();
    dialog->SetReportName(QStringLiteral("Report1"));
    dialog->show();
    QTabWidget *tabs = pages(*dialog);
    ASSERT_TRUE(tabs);
    QStringList titles;
    for (int i = 0; i < tabs->count(); ++i)
        titles << tabs->tabText(i);
    EXPECT_EQ(titles, QStringList({"General", "Grouping Levels", "Sort Order", "Summary Values"}));
    EXPECT_EQ(dialog->currentPage(), TfrmRptWiz::pgGeneral);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Report - Report1"));
    // focusWidget() gives the child that would hold the focus within this window, so the check
    // does not need the window to be active on the desktop.
    EXPECT_EQ(dialog->focusWidget(), child<QLineEdit>(*dialog, "edReportName"));
    EXPECT_EQ(child<QLabel>(*dialog, "lbGroup")->text(),
              QStringLiteral("You can add up to 6 grouping levels:"));

    EXPECT_EQ(itemTexts(dialog->tableBox()), QStringList({"", "orders (Table)", "totals (View)"}));
    EXPECT_EQ(dialog->tableBox()->currentIndex(), 0);
    child<QLineEdit>(*dialog, "edReportName")->setText(QStringLiteral("Orders by region"));
    EXPECT_EQ(dialog->ReportName(), QStringLiteral("Orders by region"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Report - Orders by region"));

    dialog->tableBox()->setCurrentIndex(1);
    dialog->chooseTableItem(1);
    EXPECT_EQ(dialog->TableName(), QStringLiteral("orders"));
    EXPECT_EQ(itemTexts(dialog->availableList()), QStringList({"region", "a=b", "amount", "id"}));
    EXPECT_EQ(dialog->availableList()->currentRow(), 0);
    ASSERT_EQ(dialog->AvailableFields().size(), 4);
    EXPECT_EQ(dialog->AvailableFields().at(2).adoType, adoCurrency);
    // Without this check the equality below would also hold for 0 and 0, when no bookmark had been
    // set at all.
    EXPECT_GT(m_bookmarksSet, 0);
    EXPECT_EQ(m_bookmarksSet, m_bookmarksRestored);
}

// Catches move buttons enabled with nothing to move, moved items losing their type code or
// order, and Ctrl+Up/Down not moving the focused item.
TEST_F(frmRptWizTest, MovesFieldsBetweenTheLists)
{
    auto dialog = wizard();
    dialog->SetReportName(QStringLiteral("Report1"));
    dialog->show();
    dialog->chooseTableItem(1);
    auto *add = child<QPushButton>(*dialog, "btnAdd");
    auto *addAll = child<QPushButton>(*dialog, "btnAddAll");
    auto *remove = child<QPushButton>(*dialog, "btnRemove");
    auto *removeAll = child<QPushButton>(*dialog, "btnRemoveAll");
    QListWidget *left = dialog->availableList();
    QListWidget *right = dialog->selectedList();
    EXPECT_TRUE(add->isEnabled());
    EXPECT_TRUE(addAll->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(removeAll->isEnabled());

    left->setCurrentRow(0);
    // sendEvent delivers synchronously and does not take ownership, so the event can live on the
    // stack.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier);
    QCoreApplication::sendEvent(left, &down);
    EXPECT_EQ(itemTexts(left), QStringList({"a=b", "region", "amount", "id"}));
    EXPECT_EQ(left->currentRow(), 1);

    // Selection and current row are separate in a list widget. Clearing first leaves exactly rows
    // 1 and 2 selected, which are region and amount after the move above.
    left->clearSelection();
    left->item(1)->setSelected(true);
    left->item(2)->setSelected(true);
    add->click();
    EXPECT_EQ(itemTexts(right), QStringList({"region", "amount"}));
    EXPECT_EQ(itemTexts(left), QStringList({"a=b", "id"}));
    EXPECT_FALSE(add->isEnabled()); // nothing selected on the left any more
    EXPECT_TRUE(removeAll->isEnabled());
    addAll->click();
    EXPECT_EQ(itemTexts(right), QStringList({"region", "amount", "a=b", "id"}));
    EXPECT_FALSE(addAll->isEnabled());
    right->item(0)->setSelected(true);
    remove->click();
    EXPECT_EQ(itemTexts(left), QStringList({"region"}));

    dialog->showPage(TfrmRptWiz::pgSort); // leaving General takes the lists over
    ASSERT_EQ(dialog->SelectedFields().size(), 3);
    EXPECT_EQ(dialog->SelectedFields().at(0).name, QStringLiteral("amount"));
    EXPECT_EQ(dialog->SelectedFields().at(0).adoType, adoCurrency);
    dialog->showPage(TfrmRptWiz::pgGeneral);
    // Fields coming back are appended behind region, which was already on the left, so the list
    // does not return to the table's own order.
    removeAll->click();
    EXPECT_EQ(itemTexts(left), QStringList({"region", "amount", "a=b", "id"}));
}

// Catches pages that do not show the caller's lists, a group field offered for sorting or in
// the grid, a text field offering Sum, and lists not written back when a page is left.
TEST_F(frmRptWizTest, PagesShowAndWriteBackTheLists)
{
    auto dialog = filledWizard();
    dialog->SetTableBoxEnabled(false);
    dialog->show();
    EXPECT_FALSE(dialog->tableBox()->isEnabled());
    EXPECT_EQ(dialog->tableBox()->currentText(), QStringLiteral("orders (Table)"));
    EXPECT_EQ(itemTexts(dialog->selectedList()), QStringList({"region", "a=b", "amount"}));

    dialog->showPage(TfrmRptWiz::pgGroup);
    EXPECT_EQ(dialog->groupBox(1)->currentText(), QStringLiteral("region"));
    // Levels and sort keys count from 1, and code 2 is descending, the high part of 513.
    EXPECT_EQ(dialog->groupOrderCode(1), 2);
    EXPECT_EQ(dialog->groupOrderButton(1)->text(), QStringLiteral("descending"));
    EXPECT_TRUE(dialog->groupSummaryBox(1)->isChecked());
    EXPECT_EQ(dialog->groupBox(2)->currentText(), QString());
    // The second level does not offer region, because the first level already uses it.
    EXPECT_EQ(dialog->groupDropDownItems(2), QStringList({"", "a=b", "amount"}));
    dialog->groupSummaryBox(1)->setChecked(false);
    // The click turns descending into ascending. With the summary off as well, the value becomes 1
    // * 256 + 0 = 256, which GroupFields() gives once the page has been left.
    dialog->groupOrderButton(1)->click();

    dialog->showPage(TfrmRptWiz::pgSort);
    EXPECT_EQ(dialog->GroupFields(), QStringLiteral("region=256"));
    EXPECT_EQ(itemTexts(dialog->sortBox(1)), QStringList({"", "a=b", "amount"}));
    EXPECT_EQ(dialog->sortBox(1)->currentText(), QStringLiteral("a=b"));
    EXPECT_EQ(dialog->orderCode(1), 2);
    dialog->sortBox(2)->setCurrentIndex(dialog->sortBox(2)->findText(QStringLiteral("amount")));
    dialog->sortBox(2)->showPopup(); // rebuilt on opening, keeping its own value
    dialog->sortBox(2)->hidePopup();
    // a=b is missing here because the first sort box holds it, while the box's own value amount
    // must survive the rebuild.
    EXPECT_EQ(itemTexts(dialog->sortBox(2)), QStringList({"", "amount"}));
    EXPECT_EQ(dialog->sortBox(2)->currentText(), QStringLiteral("amount"));

    dialog->showPage(TfrmRptWiz::pgSummary);
    // The newly chosen key gets code 1, ascending, without its order being touched.
    EXPECT_EQ(dialog->SortFields(), QStringLiteral("a&#61;b=2,amount=1"));
    QTreeWidget *grid = dialog->summaryGrid();
    ASSERT_EQ(grid->topLevelItemCount(), 2); // the group field "region" has no row
    EXPECT_EQ(grid->topLevelItem(0)->text(0), QStringLiteral("a=b"));
    EXPECT_FALSE(grid->topLevelItem(0)->data(1, Qt::CheckStateRole).isValid()); // text: no Sum
    EXPECT_EQ(grid->topLevelItem(1)->data(1, Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(grid->topLevelItem(1)->data(3, Qt::CheckStateRole).toInt(), Qt::Checked);
    dialog->clickSummaryCell(0, 1); // Sum of a text field stays inactive
    dialog->clickSummaryCell(0, 5); // Count
    dialog->clickSummaryCell(1, 3); // Min off
    // Row 0 gains only Count, 16, as the click on its Sum cell has no effect. Row 1 loses Min: 5 -
    // 4 = 1. The entry region=16 is gone, since region is a group field.
    EXPECT_EQ(dialog->SummaryFields(), QStringLiteral("a&#61;b=16,amount=1"));

    auto *summaryOnly = child<QRadioButton>(*dialog, "rbSummaryOnly");
    auto *detail = child<QRadioButton>(*dialog, "rbDetailSummary");
    auto *compact = child<QCheckBox>(*dialog, "chkSummaryView");
    EXPECT_TRUE(summaryOnly->isChecked());
    EXPECT_TRUE(compact->isEnabled());
    EXPECT_TRUE(compact->isChecked());
    detail->setChecked(true);
    EXPECT_FALSE(compact->isEnabled());
    child<QCheckBox>(*dialog, "chkPageSummary")->setChecked(true);
    // No page change follows the last edits, so accept itself has to take over the summary page.
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(dialog->ShowDetailSummary());
    EXPECT_TRUE(dialog->ShowSummaryView()); // its tick stays and is taken over
    EXPECT_TRUE(dialog->ShowPageSummary());
    EXPECT_TRUE(dialog->ShowGrandSummary());
}

// Catches entries kept for a field that left the selected fields, and another table that
// leaves the old choices behind.
TEST_F(frmRptWizTest, LeavingGeneralTrimsAndAnotherTableResets)
{
    auto dialog = filledWizard();
    dialog->show();
    dialog->selectedList()->item(0)->setSelected(true); // region
    child<QPushButton>(*dialog, "btnRemove")->click();
    dialog->showPage(TfrmRptWiz::pgGroup);
    // region was the only group, so removing it from the selected fields empties this list. The
    // summary loses region=16 and keeps amount=5, and the sort on a=b stays untouched.
    EXPECT_EQ(dialog->GroupFields(), QString());
    EXPECT_EQ(dialog->SummaryFields(), QStringLiteral("amount=5"));
    EXPECT_EQ(dialog->SortFields(), QStringLiteral("a&#61;b=2"));

    dialog->showPage(TfrmRptWiz::pgGeneral);
    dialog->chooseTableItem(1); // the same table
    // Choosing the current table again must not reset anything: a=b and amount are still selected.
    // Only a different table, as in the next step, clears the choices.
    EXPECT_EQ(dialog->selectedList()->count(), 2);
    dialog->chooseTableItem(2);
    EXPECT_EQ(dialog->TableName(), QStringLiteral("totals"));
    EXPECT_EQ(itemTexts(dialog->availableList()), QStringList({"total"}));
    EXPECT_EQ(dialog->selectedList()->count(), 0);
    EXPECT_EQ(dialog->SortFields(), QString());
    EXPECT_EQ(dialog->SummaryFields(), QString());
    // Both options are the opposite of what filledWizard() set, which shows that they are reset
    // along with the lists.
    EXPECT_TRUE(dialog->ShowDetailSummary());
    EXPECT_FALSE(dialog->ShowSummaryView());
}

// Catches OK taken with an input missing, a message of the wrong text or kind, the focus left
// elsewhere, another page left on display, and a case-only rename refused.
TEST_F(frmRptWizTest, OkChecksShowTheirMessageAndFocus)
{
    struct Case
    {
        const char *name;
        QString reportName;
        bool chooseOrders;
        bool selectField;
        QString message;
        TMsgDlgType kind;
        const char *focus;
    };
    // The checks stop at the first failure: the "no table" case has no fields either, yet expects
    // a single message about the table. "ORDERS" clashes with the table orders, so names are
    // compared without regard to case.
    const Case cases[] = {
        {"no name", "", true, true, "Please enter report name.", mtWarning, "edReportName"},
        {"name of a table", "ORDERS", true, true, "\"ORDERS\" already exists.", mtError,
         "edReportName"},
        {"no table", "Report1", false, false, "Please select table or view.", mtWarning,
         "cbTableName"},
        {"no fields", "Report1", true, false, "Please select fields.", mtWarning, "lbAvailable"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MessageService::clearTest();
        auto dialog = wizard();
        dialog->SetReportName(QStringLiteral("Report1"));
        dialog->show();
        child<QLineEdit>(*dialog, "edReportName")->setText(c.reportName);
        if (c.chooseOrders)
            dialog->chooseTableItem(1);
        if (c.selectField)
            child<QPushButton>(*dialog, "btnAddAll")->click();
        // OK is pressed from another page on purpose, so that the wizard has to go back to General
        // before it can put the focus on the field in question.
        dialog->showPage(TfrmRptWiz::pgSummary);
        dialog->accept();
        // A dialog's result is Rejected until it is accepted, so this shows that the OK was
        // refused.
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        ASSERT_EQ(MessageService::shown().size(), 1);
        EXPECT_EQ(MessageService::shown().at(0).text, c.message);
        EXPECT_EQ(MessageService::shown().at(0).kind, c.kind);
        EXPECT_EQ(dialog->currentPage(), TfrmRptWiz::pgGeneral);
        ASSERT_TRUE(dialog->focusWidget());
        EXPECT_EQ(dialog->focusWidget()->objectName(), QString::fromLatin1(c.focus));
    }

    MessageService::clearTest();
    // The report list already holds Sales, which "sales" would match in a comparison that ignores
    // case. It is accepted because it is this report's own former name.
    auto rename = filledWizard();
    rename->show();
    child<QLineEdit>(*rename, "edReportName")->setText(QStringLiteral("sales"));
    rename->accept();
    EXPECT_TRUE(MessageService::shown().isEmpty());
    EXPECT_EQ(rename->result(), QDialog::Accepted);
    EXPECT_EQ(rename->ReportName(), QStringLiteral("sales"));
}

// Catches report checks made in sort-only mode, the Help button or tabs shown there, and Help
// opening another topic.
TEST_F(frmRptWizTest, SortOnlyTakesOkUncheckedAndHelpOpensItsTopic)
{
    // Neither a report name nor a table is set, which would be refused in the normal mode.
    auto sortOnly = wizard();
    sortOnly->SetSortOnly(true);
    sortOnly->SetSelectedFields({{QStringLiteral("region"), adoVarWChar}});
    sortOnly->show();
    EXPECT_EQ(sortOnly->windowTitle(), QStringLiteral("Sort"));
    EXPECT_EQ(sortOnly->currentPage(), TfrmRptWiz::pgSort);
    EXPECT_EQ(pages(*sortOnly)->count(), 1);
    auto *buttons = child<QDialogButtonBox>(*sortOnly, "buttonBox");
    EXPECT_FALSE(buttons->button(QDialogButtonBox::Help)->isVisible());
    // Index 0 is the blank entry, so index 1 is region, the only selected field. It comes back
    // with the ascending code 1.
    sortOnly->sortBox(1)->setCurrentIndex(1);
    sortOnly->accept();
    EXPECT_EQ(sortOnly->result(), QDialog::Accepted);
    EXPECT_TRUE(MessageService::shown().isEmpty());
    EXPECT_EQ(sortOnly->SortFields(), QStringLiteral("region=1"));

    auto report = wizard();
    report->show();
    child<QDialogButtonBox>(*report, "buttonBox")->button(QDialogButtonBox::Help)->click();
    // Comparing the whole list also proves that Help was opened exactly once, as the sort-only
    // wizard above adds no topic.
    EXPECT_EQ(m_helpTopics, QStringList({"reportsetup.htm"}));
}

// Catches Execute returning true for Cancel or false for OK.
TEST_F(frmRptWizTest, ExecuteTellsOkFromCancel)
{
    auto dialog = filledWizard();
    {
        // Execute() blocks until the dialog is closed, so the answer has to be set up before the
        // call. The braces end it before the second one is created for the same dialog.
        TModalAnswer<TfrmRptWiz> answer([](TfrmRptWiz &shown) { shown.reject(); });
        EXPECT_FALSE(dialog->Execute());
        EXPECT_TRUE(answer.seen());
    }
    {
        TModalAnswer<TfrmRptWiz> answer([](TfrmRptWiz &shown) { shown.accept(); });
        EXPECT_TRUE(dialog->Execute());
        EXPECT_TRUE(answer.seen());
    }
}

} // namespace
