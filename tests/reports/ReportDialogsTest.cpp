// The crosstab and dashboard dialogs under the offscreen platform, through their own handlers
// and OK logic.
#include "reports/frmCrosstab.h"
#include "reports/frmDashboard.h"

#include "ui/MessageService.h"
#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "model/Table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Reports::CrosstabBoxKind;

// The codes steer the tests below: the date column is what brings up the interval "Quarter", and
// the double column is what gets SUM as its summary.
constexpr int adoText = 202;
constexpr int adoDouble = 5;
constexpr int adoDate = 133;

// sendEvent delivers the key straight to the widget and returns after its handlers and event
// filters have run, so a test can check the result on the next line without spinning the event
// loop. It takes no ownership, which is why the event may live on the stack; postEvent would need
// a heap object.
void pressDelete(QWidget *widget)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
}

class ReportDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The message record is static and outlives a fixture. Tests compare the whole list, so a
        // message left by an earlier test would break them.
        MessageService::clearTest();
        Model::ProjectBuilder builder;
        const auto orders = builder.addTable(QStringLiteral("orders"));
        builder.addField(*orders, QStringLiteral("Employee"), adoText, 40);
        builder.addField(*orders, QStringLiteral("OrderDate"), adoDate);
        builder.addField(*orders, QStringLiteral("Amount"), adoDouble);
        orders->setLoaded(true);
        orders->SetTblGen(true);
        // The cast is unchecked at run time and relies on Create() making a Model::Root; the
        // result shares ownership with the pointer it came from.
        m_root = std::static_pointer_cast<Model::Root>(CoKTV::Create());
        m_root->adoptProject(builder.build());
        m_list.append(QStringLiteral("orders"), 1);
    }
    void TearDown() override { MessageService::clearTest(); }
    // Both lambdas capture the fixture, and the database is looked up on each call rather than
    // when the services are built. A dialog must therefore not outlive the fixture; the tests keep
    // theirs as locals.
    TReportWizardServices services()
    {
        TReportWizardServices services;
        services.database = [this] { return m_root->Project()->Database(); };
        services.openHelpFile = [this](const QString &topic) { m_help << topic; };
        return services;
    }
    // Hands over a dialog that is already shown with "orders" selected, so a test can start
    // choosing fields at once. The caller owns it.
    std::unique_ptr<TfrmCrosstab> crosstab()
    {
        auto dialog = std::make_unique<TfrmCrosstab>(services());
        dialog->SetTableList(m_list);
        dialog->SetReportName(QStringLiteral("Crosstab1"));
        dialog->SetTableName(QStringLiteral("orders"));
        dialog->show();
        return dialog;
    }
    // Unlike crosstab(), this leaves the dialog hidden, so that a test can set ReportName before
    // calling show().
    std::unique_ptr<TfrmDashboard> dashboard()
    {
        auto dialog = std::make_unique<TfrmDashboard>(TDashboardServices{services(), {}});
        dialog->SetTableList(m_list);
        return dialog;
    }
    // Lists the texts in the order shown and does not empty the record, so messages add up within
    // a test.
    static QStringList shownMessages()
    {
        QStringList texts;
        for (const auto &message : MessageService::shown())
            texts << message.text;
        return texts;
    }

    std::shared_ptr<Model::Root> m_root;
    TObjectKindList m_list;
    QStringList m_help;
};

// Catches a refused heading left in its box or refused without the message, and the Delete
// key leaving a value line's summary behind.
TEST_F(ReportDialogsTest, CrosstabBoxesRefuseDuplicatesAndDeleteEmptiesAValueLine)
{
    const auto dialog = crosstab();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Crosstab - Crosstab1"));
    // The three are Employee, OrderDate and Amount from SetUp.
    ASSERT_EQ(dialog->input().available.size(), 3);
    // Slots given to chooseField count from 0 while the box accessors count from 1: the value
    // chosen in slot 0 is read back through cbValue(1).
    EXPECT_TRUE(dialog->chooseField({CrosstabBoxKind::Row, 0}, QStringLiteral("Employee")));
    EXPECT_FALSE(dialog->chooseField({CrosstabBoxKind::Column, 0}, QStringLiteral("Employee")));
    EXPECT_EQ(shownMessages(),
              QStringList({"The field \"Employee\" has already been selected as row heading."}));
    EXPECT_TRUE(dialog->cbCol()->currentText().isEmpty());

    // A date heading brings the interval "Quarter" and leaves the year option open; switching the
    // interval to "Year" disables that option.
    EXPECT_TRUE(dialog->chooseField({CrosstabBoxKind::Column, 0}, QStringLiteral("OrderDate")));
    EXPECT_EQ(dialog->cbInterval()->currentText(), QStringLiteral("Quarter"));
    EXPECT_TRUE(dialog->chkYearSelect()->isEnabled());
    dialog->cbInterval()->setCurrentText(QStringLiteral("Year"));
    EXPECT_FALSE(dialog->chkYearSelect()->isEnabled());

    EXPECT_TRUE(dialog->chooseField({CrosstabBoxKind::Value, 0}, QStringLiteral("Amount")));
    EXPECT_EQ(dialog->cbSummaryValue(1)->currentText(), QStringLiteral("SUM"));
    EXPECT_TRUE(dialog->chkIncludeRowSums()->isEnabled());
    // Amount is the only value line, so emptying it must also clear its SUM and disable the row
    // sums option again.
    pressDelete(dialog->cbValue(1));
    EXPECT_TRUE(dialog->cbValue(1)->currentText().isEmpty());
    EXPECT_TRUE(dialog->cbSummaryValue(1)->currentText().isEmpty());
    EXPECT_FALSE(dialog->chkIncludeRowSums()->isEnabled());
}

// Catches a reselected table that keeps the headings, and OK checks that stay on the wrong
// page or close the dialog.
TEST_F(ReportDialogsTest, CrosstabReselectingTheTableClearsAndOkShowsTheFailingPage)
{
    const auto dialog = crosstab();
    dialog->chooseField({CrosstabBoxKind::Row, 0}, QStringLiteral("Employee"));
    dialog->chooseField({CrosstabBoxKind::Value, 0}, QStringLiteral("Amount"));
    // One click turns the order to "Descending", which lets the check below tell a kept button
    // state from a reset one.
    dialog->btnRowOrder(1)->click();
    // Passes the index that is already current: choosing the same table again still clears the
    // headings, although the table name stays "orders".
    dialog->chooseTableItem(dialog->edTableName()->currentIndex());
    EXPECT_TRUE(dialog->cbRow(1)->currentText().isEmpty());
    EXPECT_TRUE(dialog->cbValue(1)->currentText().isEmpty());
    EXPECT_EQ(dialog->input().tableName, QStringLiteral("orders"));
    EXPECT_EQ(dialog->btnRowOrder(1)->text(), QStringLiteral("Descending"))
        << "order buttons keep their state";

    // The reselection left no row heading, so OK must report that, bring up the page at index 1
    // and leave the result unaccepted.
    dialog->accept();
    EXPECT_EQ(shownMessages(), QStringList({"Please select at least one field for row headings."}));
    EXPECT_EQ(dialog->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->currentIndex(), 1);
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    // Fills the second row slot and leaves the first empty; one heading in either slot is enough
    // for OK.
    dialog->chooseField({CrosstabBoxKind::Row, 1}, QStringLiteral("Employee"));
    dialog->chooseField({CrosstabBoxKind::Column, 0}, QStringLiteral("OrderDate"));
    dialog->chooseField({CrosstabBoxKind::Value, 0}, QStringLiteral("Amount"));
    dialog->accept();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->findChild<QCheckBox *>(QStringLiteral("chkShowEmptyRows"))->isVisible(),
              false);
}

// Catches the Help button opening another page.
TEST_F(ReportDialogsTest, HelpTopicsOfBothDialogs)
{
    // Both dialogs write to the same m_help, so the expected list also fixes the order of the two
    // clicks.
    const auto cross = crosstab();
    cross->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Help)->click();
    const auto board = dashboard();
    board->show();
    board->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Help)->click();
    EXPECT_EQ(m_help, QStringList({"crosstabsetup.htm", "dashboardsetup.htm"}));
}

// Catches a stored item whose candidate is gone dropped from the grid, sizes that take
// letters or overflow, Delete keeping the item, and a program-wide reference left dangling.
TEST_F(ReportDialogsTest, DashboardKeepsItsStoredItemsAndTakesOnlyDigits)
{
    ASSERT_TRUE(m_root->AddReport(QStringLiteral("Board"), QString()));
    const KTVTablePtr board = m_root->Project()->Database()->TableByName(QStringLiteral("Board"));
    board->SetReportKind(QStringLiteral("dashboard"));
    // The item refers to "gone", which is never created, with width 120 and height 0. Chart1,
    // added next, is a real candidate that must not push the stored name out.
    board->AddDashboardItem(QStringLiteral("Item1"), QStringLiteral("Chart"),
                            QStringLiteral("gone"), QStringLiteral("Chart1"), 120, 0);
    ASSERT_TRUE(m_root->AddChart(QStringLiteral("Chart1"), QStringLiteral("orders")));
    {
        // The inner block destroys the dialog before the last check of the test, which needs it
        // gone.
        const auto dialog = dashboard();
        EXPECT_EQ(frmDashboard, dialog.get());
        dialog->ReportName = QStringLiteral("Board");
        dialog->show();
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Dashboard - Board"));
        ASSERT_EQ(dialog->gDashboard()->rowCount(), 1);
        QList<Reports::DashboardRow> rows = dialog->rows();
        EXPECT_EQ(rows.at(0).objectName, QStringLiteral("gone"));
        EXPECT_EQ(rows.at(0).width, QStringLiteral("120"));
        // "12a" is refused for its letter, so the height stays empty, as the stored 0 is shown.
        // "99999" is all digits but too large, so the width stays 120.
        dialog->setSize(0, TfrmDashboard::colHeight, QStringLiteral("12a"));
        dialog->setSize(0, TfrmDashboard::colWidth, QStringLiteral("99999"));
        // The local list is a copy taken before the edits and has to be fetched again.
        rows = dialog->rows();
        EXPECT_TRUE(rows.at(0).height.isEmpty());
        EXPECT_EQ(rows.at(0).width, QStringLiteral("120"));
        // The key goes to the editor inside the item cell. The row itself stays, with an empty
        // object name.
        pressDelete(dialog->gDashboard()->cellWidget(0, TfrmDashboard::colItem));
        EXPECT_TRUE(dialog->rows().at(0).objectName.isEmpty());

        // A name made only of blanks counts as missing. The exact comparison also proves that the
        // refused sizes above raised no message.
        dialog->edName()->setText(QStringLiteral("   "));
        dialog->accept();
        EXPECT_EQ(shownMessages(), QStringList({"Please enter report name."}));
        dialog->edName()->setText(QStringLiteral("Board"));
        dialog->cbType()->setCurrentText(QString());
        dialog->accept();
        // Only the last text is compared because the name message is still in the record.
        EXPECT_EQ(shownMessages().last(), QStringLiteral("Please select Dashboard type."));
        EXPECT_NE(dialog->result(), QDialog::Accepted);
    }
    // The global pointed at the dialog while it lived and must be null once it is destroyed.
    EXPECT_FALSE(frmDashboard);
}

} // namespace
