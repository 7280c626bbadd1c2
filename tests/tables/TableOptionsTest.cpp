// The Table Options grid and the tables grid's editors in the main window, on projects built in
// memory: rows per kind, every edit stored at once, return pages, the one default object, the
// in-place editors with their reminder, and the status bar's Git panel.
#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "ui/ShowAgainMessages.h"
#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "platform/BandedTreeGrid.h"
#include "platform/PropertyGrid.h"
#include "tables/TableGridColumns.h"
#include "tables/TableGridModel.h"
#include "tables/TableOptionsRows.h"
#include "tests/tables/TableGridTest.h"

#include "reports/frmRptWiz.h"
#include "tables/SQLBuilderForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using namespace Tables;

// Acts on the first shown dialog of the type once its event loop runs.
template<class T>
void whenShown(std::function<void(T &)> act, int attempts = 100)
{
    QTimer::singleShot(10, [act, attempts] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<T *>(widget); dialog && dialog->isVisible()) {
                act(*dialog);
                return;
            }
        if (attempts > 0)
            whenShown<T>(act, attempts - 1);
        else
            ADD_FAILURE() << "the dialog was not shown";
    });
}

class TableOptionsTest : public TTableGridTest
{
protected:
    void SetUp() override
    {
        TTableGridTest::SetUp();
        Model::ProjectBuilder builder;
        builder.addTables(2, 2);
        builder.addTable(QStringLiteral("users"));
        builder.addTable(QStringLiteral("r1"), QStringLiteral("REPORT"))
            ->SetReportKind(QStringLiteral("summary"));
        builder.addTable(QStringLiteral("d1"), QStringLiteral("REPORT"))
            ->SetReportKind(QStringLiteral("dashboard"));
        openProject(builder);
    }

    TPropertyGrid &grid() const { return *form->vgTable; }
    QStringList shownEditorRows() const
    {
        QStringList shown;
        for (const QString &name : grid().rowNames()) {
            if (!grid().isCategory(name) && grid().isRowVisible(name) &&
                grid().isRowVisible(grid().categoryOf(name)))
                shown << name;
        }
        return shown;
    }
};

// Catches report rows left on a dashboard, "Requires search" left under the list page of a
// summary report (or not coming back), and registration rows shown for another object.
TEST_F(TableOptionsTest, RowsFollowTheKindOfTheObject)
{
    select("table1");
    EXPECT_TRUE(grid().isEnabled());
    EXPECT_TRUE(shownEditorRows().contains("vgrTblInlineAdd"));
    EXPECT_EQ(grid().value("vgrTableName"), "table1");
    EXPECT_EQ(grid().categoryOf("vgrTblShowBlankListPage"), "catListPage");
    EXPECT_FALSE(shownEditorRows().contains("vgrRegisterMultiPage"));

    select("d1");
    EXPECT_EQ(shownEditorRows(),
              QStringList({"vgrTableName", "vgrTblGen", "vgrTblCaption", "vgrTblDefault"}));
    select("r1");
    EXPECT_EQ(grid().categoryOf("vgrTblShowBlankListPage"), "catReportSettings");
    EXPECT_TRUE(shownEditorRows().contains("vgrTblShowBlankListPage"));
    EXPECT_TRUE(shownEditorRows().contains("vgrTblRptShowDetails"));
    select("table1");
    EXPECT_EQ(grid().categoryOf("vgrTblShowBlankListPage"), "catListPage");

    form->PROJECT()->SetSecurityTable(QStringLiteral("Users")); // the comparison is exact
    select("users");
    EXPECT_FALSE(shownEditorRows().contains("vgrRegisterMultiPage"));
    form->PROJECT()->SetSecurityTable(QStringLiteral("users"));
    select("users");
    EXPECT_TRUE(shownEditorRows().contains("vgrRegisterMultiPage"));
    EXPECT_TRUE(shownEditorRows().contains("vgrReturnOnRegister"));
}

// Catches a row that reads or writes another option than its name says, or that needs a
// reload before the model has the edit.
TEST_F(TableOptionsTest, EveryOptionRowStoresAtOnce)
{
    select("table1");
    const KTVTablePtr table = object("table1");
    for (const TOptionRow &row : tableOptionRows()) {
        const QString name = QString::fromLatin1(row.name);
        const QString option = optionOfRow(name);
        if (option.isEmpty())
            continue;
        SCOPED_TRACE(row.name);
        QWidget *editor = grid().editor(name);
        ASSERT_TRUE(editor);
        const QVariant before = table->Property(option);
        if (auto *check = editor->findChild<QCheckBox *>() ? editor->findChild<QCheckBox *>()
                                                           : qobject_cast<QCheckBox *>(editor)) {
            check->click();
            EXPECT_EQ(table->Property(option).toBool(), !before.toBool());
        } else if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
            spin->setValue(7);
            EXPECT_EQ(table->Property(option).toInt(), 7);
        } else if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            combo->setCurrentIndex(1);
            EXPECT_EQ(table->Property(option).toString(), combo->itemText(1));
        } else if (auto *edit = editor->findChild<QLineEdit *>()
                                    ? editor->findChild<QLineEdit *>()
                                    : qobject_cast<QLineEdit *>(editor)) {
            edit->clear();
            QTest::keyClicks(edit, "x'1");
            EXPECT_EQ(table->Property(option).toString(), "x'1");
        } else {
            ADD_FAILURE() << "no editor for " << row.name;
        }
    }
    // The tables grid shows what the options grid changed.
    const QModelIndex row = form->TableGridModel()->findObjectRow(QStringLiteral("table1"));
    EXPECT_EQ(form->TableGridModel()->text(row, colTableCaption), "x'1");
}

// Catches a caption typed in other letter case not stored as its key, typed addresses changed,
// and the search type stored as its caption.
TEST_F(TableOptionsTest, ReturnPagesAndSearchTypeMapBothWays)
{
    select("table1");
    auto *after = qobject_cast<QComboBox *>(grid().editor("vgrReturnOnAdd"));
    ASSERT_TRUE(after);
    after->setEditText(QStringLiteral("list page"));
    EXPECT_EQ(object("table1")->ReturnOnAdd(), "_LIST");
    after->setEditText(QStringLiteral("orderslist.php"));
    EXPECT_EQ(object("table1")->ReturnOnAdd(), "orderslist.php");
    object("table1")->SetReturnOnGridEdit(QStringLiteral("_gridedit"));
    auto *type = qobject_cast<QComboBox *>(grid().editor("vgrBasicSearchType"));
    type->setCurrentIndex(type->findText(QStringLiteral("All words")));
    EXPECT_EQ(object("table1")->TblSearchType(), "AND");
    type->setCurrentIndex(type->findText(QStringLiteral("Exact match")));
    EXPECT_EQ(object("table1")->TblSearchType(), "");
    object("table1")->SetTblSearchType(QStringLiteral("OR"));
    select("table2");
    select("table1");
    EXPECT_EQ(grid().value("vgrReturnOnAdd"), "orderslist.php");
    EXPECT_EQ(grid().value("vgrReturnOnGridEdit"), "List Page (Grid-Edit)");
    EXPECT_EQ(grid().value("vgrBasicSearchType"), "Any word");
}

// Catches a second default object left in the model or in the tables grid.
TEST_F(TableOptionsTest, DefaultIsUnique)
{
    object("table1")->SetTblDefault(true);
    object("r1")->SetTblDefault(true);
    form->ShowTableGrid();
    select("table2");
    qobject_cast<QCheckBox *>(grid().editor("vgrTblDefault"))->click();
    EXPECT_TRUE(object("table2")->TblDefault());
    EXPECT_FALSE(object("table1")->TblDefault());
    EXPECT_FALSE(object("r1")->TblDefault());
    TTableGridModel &model = *form->TableGridModel();
    for (const char *name : {"table1", "table2", "r1", "users"})
        EXPECT_EQ(model.text(model.findObjectRow(QString::fromLatin1(name)), colDefault),
                  name == std::string("table2") ? "True" : "False")
            << name;
}

// Catches a caption typed in the tables grid that does not reach the object, a default value
// whose reminder is missing or shows on every key, and a reminder for an empty value.
TEST_F(TableOptionsTest, GridEditorsStoreAndRemind)
{
    TBandedTreeGrid *tables = form->tlTables;
    TTableGridModel &model = *form->TableGridModel();
    const QModelIndex row = model.findObjectRow(QStringLiteral("table1"));
    tables->setFocus();
    tables->setCurrentIndex(row.siblingAtColumn(colTableCaption));
    EXPECT_TRUE(form->TableEditableColumns().contains(colTableCaption));
    EXPECT_FALSE(form->TableEditableColumns().contains(colTableName));
    auto *caption =
        tables->indexWidget(row.siblingAtColumn(colTableCaption))->findChild<QLineEdit *>();
    ASSERT_TRUE(caption);
    QTest::keyClicks(caption, "Orders");
    EXPECT_EQ(object("table1")->TblCaption(), "Orders");

    tables->setCurrentIndex(row.siblingAtColumn(colTableSearchDefault));
    auto *value =
        qobject_cast<QLineEdit *>(tables->indexWidget(row.siblingAtColumn(colTableSearchDefault)));
    ASSERT_TRUE(value);
    MessageService::testQueue().push(TQueuedAnswer(mrOk));
    QTest::keyClicks(value, "'CA'");
    EXPECT_EQ(object("table1")->TblBasicSearchDefault(), "'CA'");
    EXPECT_TRUE(MessageService::shown().isEmpty());
    tables->setCurrentIndex(row.siblingAtColumn(colTableCaption));
    ASSERT_EQ(MessageService::shown().size(), 1);
    EXPECT_TRUE(MessageService::shownTexts().value(0).contains("Default value"));

    MessageService::clearTest();
    tables->setCurrentIndex(row.siblingAtColumn(colTableSearchDefault));
    value =
        qobject_cast<QLineEdit *>(tables->indexWidget(row.siblingAtColumn(colTableSearchDefault)));
    ASSERT_TRUE(value);
    value->selectAll();
    QTest::keyClick(value, Qt::Key_Delete);
    EXPECT_EQ(object("table1")->TblBasicSearchDefault(), "");
    tables->setCurrentIndex(row.siblingAtColumn(colTableCaption));
    EXPECT_TRUE(MessageService::shown().isEmpty());

    // A category row takes the default value but stores it into no object.
    const QModelIndex category = model.categoryIndex(0);
    tables->setCurrentIndex(category.siblingAtColumn(colTableCaption));
    EXPECT_FALSE(form->TableEditableColumns().contains(colTableCaption));
    EXPECT_TRUE(form->TableEditableColumns().contains(colTableSearchDefault));
}

// Catches a filter from the editor that is not stored, or stored untrimmed, a Cancel that
// changes the filter, and the filter reminder missing after a non-empty result.
TEST_F(TableOptionsTest, FilterEditorRoundTripFromTheOptionsGrid)
{
    select("table1");
    object("table1")->SetTblFilter(QStringLiteral("\"old\""));
    whenShown<TSQLBuilderForm>([](TSQLBuilderForm &dialog) {
        dialog.editor()->setPlainText(QStringLiteral("changed"));
        dialog.reject();
    });
    grid().editor("vgrTblFilter")->findChild<QToolButton *>("vgrTblFilterButton")->click();
    EXPECT_EQ(object("table1")->TblFilter(), "\"old\"");
    EXPECT_TRUE(MessageService::shown().isEmpty());

    MessageService::testQueue().push(TQueuedAnswer(mrOk));
    whenShown<TSQLBuilderForm>([](TSQLBuilderForm &dialog) {
        EXPECT_EQ(dialog.editor()->toPlainText(), "\"old\"");
        EXPECT_EQ(dialog.fieldTree()->topLevelItem(0)->childCount(), 2);
        dialog.editor()->setPlainText(QStringLiteral("\n \"a = 1\"\n . \"\"\n"));
        dialog.accept();
    });
    grid().editor("vgrTblFilter")->findChild<QToolButton *>("vgrTblFilterButton")->click();
    EXPECT_EQ(object("table1")->TblFilter(), "\"a = 1\"\r\n . \"\"");
    EXPECT_EQ(grid().value("vgrTblFilter"), "\"a = 1\"\r\n . \"\"");
    ASSERT_EQ(MessageService::shown().size(), 1);
    EXPECT_TRUE(MessageService::shownTexts().value(0).contains("'Filter'"));
}

// Catches a sort chosen in the wizard that does not replace the object's sort, and a Sort row
// left showing the old order.
TEST_F(TableOptionsTest, SortEditorReplacesTheSort)
{
    select("table2");
    const KTVFieldsPtr fields = object("table2")->Fields();
    fields->Item(1)->SetSortPosition(1);
    whenShown<TfrmRptWiz>([](TfrmRptWiz &wizard) {
        EXPECT_EQ(wizard.windowTitle(), "Sort");
        wizard.sortBox(1)->setCurrentIndex(wizard.sortBox(1)->findText("table2_f2"));
        wizard.orderButton(1)->click();
        wizard.sortBox(2)->setCurrentIndex(wizard.sortBox(2)->findText("table2_f1"));
        wizard.accept();
    });
    grid().editor("vgrTableSort")->findChild<QToolButton *>("vgrTableSortButton")->click();
    EXPECT_EQ(fields->Item(2)->SortPosition(), 1);
    EXPECT_EQ(fields->Item(2)->SortOrder(), "DESC");
    EXPECT_EQ(fields->Item(1)->SortPosition(), 2);
    EXPECT_EQ(fields->Item(1)->SortOrder(), "ASC");
    const QString sort = grid().value("vgrTableSort");
    EXPECT_GE(sort.indexOf("table2_f2"), 0) << sort.toStdString();
    EXPECT_LT(sort.indexOf("table2_f2"), sort.indexOf("table2_f1")) << sort.toStdString();
    TTableGridModel &model = *form->TableGridModel();
    EXPECT_EQ(model.text(model.findObjectRow(QStringLiteral("table2")), colTableSort),
              grid().value("vgrTableSort"));
}

// Catches the sync hint shown over an empty panel or elsewhere on the bar, and a click on an
// empty panel that runs anything.
TEST_F(TableOptionsTest, StatusPanelZeroHintsOnlyWithText)
{
    form->show();
    QStatusBar *bar = form->statusBar();
    auto *panel = bar->findChild<QWidget *>(QStringLiteral("StatusBarPanel0"));
    ASSERT_TRUE(panel);
    panel->show();
    QCoreApplication::processEvents();
    const QPoint over = panel->geometry().center();
    form->SetStatusPanel(0, QString());
    form->StatusBarMouseMove(over);
    EXPECT_EQ(bar->toolTip(), "");
    form->StatusBarPanels0Click();
    EXPECT_TRUE(MessageService::shown().isEmpty());
    form->SetStatusPanel(0, QStringLiteral("main"));
    form->StatusBarMouseMove(over);
    EXPECT_EQ(bar->toolTip(), "Synchronize Changes");
    form->StatusBarMouseMove(QPoint(bar->width() - 2, over.y()));
    EXPECT_EQ(bar->toolTip(), "");
}

} // namespace
