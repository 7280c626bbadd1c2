// The Charts tab through the main window, on a copy of the demo project: the chart list and
// its toolbar, the state image, the type layout, save and reopen, and the Generate dialog's
// chart rows.
#include "app/MainForm.h"
#include "generation/frmGenerate.h"
#include "platform/PropertyGrid.h"
#include "reports/ChartGridRows.h"
#include "reports/ChartTypes.h"
#include "reports/frmDrillDown.h"
#include "generation/frmCodeEditor.h"
#include "platform/CodeEditor.h"
#include "reports/ChartRowRules.h"
#include "tests/main/ModalAnswer.h"
#include "tests/main/DemoWindowFixture.h"
#include "tests/main/BuildTreePath.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

namespace Row = Reports::ChartRow;

// Drives the Charts tab as a user would and compares three views of the same charts: the model
// behind sales(), the list ctChart and the grid inspChart. The tests that work on the tab call
// showSalesCharts() first and clearCharts() next, so new charts start again at the name "Chart1".
// Input then goes through toolbar actions, mouse clicks, combo boxes or grid signals emitted by
// hand. The helpers look up the report and its charts by name at each call and keep no pointer, so
// they still work after open() has reloaded the project.
class ChartsTabTest : public TDemoWindowTest
{
protected:
    KTVTablePtr sales() const
    {
        return form->PROJECT()->Database()->TableByName(QStringLiteral("Sales"));
    }
    // Selects the report "Sales" in the object tree and shows its Charts tab.
    void showSalesCharts()
    {
        QTreeWidgetItem *node = nullptr;
        // Walks the whole tree, nested items included; the test on node ends the walk at the first
        // item with the report's name.
        for (QTreeWidgetItemIterator it(form->TreeView1()); *it && !node; ++it)
            if ((*it)->text(0) == QLatin1String("Sales"))
                node = *it;
        // An ASSERT macro returns from the function it stands in without a value, which is why
        // this helper and the others that use one return void.
        ASSERT_TRUE(node);
        form->TreeView1()->setCurrentItem(node);
        // Delivers events already posted at once, without running the event loop, so what the
        // selection has posted is done before the pages change.
        QCoreApplication::sendPostedEvents();
        form->pcMain->setCurrentWidget(form->tsGrids);
        form->PageControl1->setCurrentWidget(form->TabCharts);
        QCoreApplication::sendPostedEvents();
        ASSERT_TRUE(form->ctChart);
    }
    QStringList listed() const
    {
        QStringList names;
        for (int i = 0; i < form->ctChart->topLevelItemCount(); ++i)
            names << form->ctChart->topLevelItem(i)->text(0);
        return names;
    }
    QStringList modelCharts() const
    {
        QStringList names;
        const KTVChartsPtr charts = sales()->Charts();
        // The model's chart collection counts from 1 to Count() inclusive, unlike the tree items
        // in listed(), which count from 0.
        for (int i = 1; i <= charts->Count(); ++i)
            names << charts->Item(i)->Name();
        return names;
    }
    void trigger(const char *name)
    {
        // The action is found by its object name, not by its caption, so a renamed action fails
        // here instead of crashing on a null pointer.
        QAction *command = form->ChartBar->findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_TRUE(command) << name;
        command->trigger();
    }
    void select(const QString &name)
    {
        // The name must match exactly, case included. When no chart has it, the current selection
        // stays as it was.
        for (int i = 0; i < form->ctChart->topLevelItemCount(); ++i)
            if (form->ctChart->topLevelItem(i)->text(0) == name)
                form->ctChart->setCurrentItem(form->ctChart->topLevelItem(i));
    }
    // Chooses an entry of a list row as the user does.
    void choose(const QString &row, const QString &text)
    {
        auto *combo = qobject_cast<QComboBox *>(form->inspChart->editor(row));
        ASSERT_TRUE(combo) << row.toStdString();
        // findText gives -1 for a text that is not offered. Passing that on would empty the box
        // and look like a choice, so it is ruled out first.
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
    }
    KTVChartPtr chart(const QString &name) const { return sales()->Charts()->ItemByName(name); }
    void clearCharts()
    {
        // modelCharts() returns a separate list of names, so deleting charts does not shift the
        // positions of those still to be deleted.
        for (const QString &name : modelCharts())
            sales()->Charts()->Delete(QStringLiteral("Sales"), name);
        // The charts were deleted in the model directly, so the list and the grid have to be
        // loaded again to follow.
        form->LoadCharts();
    }
};

// Catches a list out of step with the model after add, copy, move and remove, and a copy
// without its caption.
TEST_F(ChartsTabTest, ToolbarKeepsListAndModelInStep)
{
    showSalesCharts();
    clearCharts();
    // With no chart left there is nothing to edit, so the grid must be disabled; adding a chart
    // has to enable it again.
    EXPECT_FALSE(form->inspChart->isEnabled());
    trigger("dxBarBtnAddChart");
    trigger("dxBarBtnAddChart");
    EXPECT_EQ(listed(), QStringList({"Chart1", "Chart2"}));
    EXPECT_EQ(modelCharts(), listed());
    EXPECT_TRUE(form->inspChart->isEnabled());
    // Two charts were added, and the grid must show the second: a new chart becomes the selected
    // one.
    EXPECT_EQ(form->inspChart->value(Row::Name), "Chart2");
    EXPECT_EQ(form->inspChart->value(Row::Show), "True");
    EXPECT_EQ(form->inspChart->value(Row::Position), "Top");

    // Copies the first of two charts, so the result shows that the copy goes to the end of the
    // list, not behind its source, and takes the next number, Chart3.
    select("Chart1");
    trigger("dxBarBtnCopyChart");
    EXPECT_EQ(listed(), QStringList({"Chart1", "Chart2", "Chart3"}));
    EXPECT_EQ(chart("Chart3")->Caption(), "Chart3");
    EXPECT_EQ(form->ctChart->currentItem()->text(0), "Chart3");

    // Chart3 is still selected after the copy and moves from third place to second. The selection
    // must travel with the chart and not stay at the position.
    trigger("dxBarBtnMoveUpChart");
    EXPECT_EQ(listed(), QStringList({"Chart1", "Chart3", "Chart2"}));
    EXPECT_EQ(modelCharts(), listed());
    EXPECT_EQ(form->ctChart->currentItem()->text(0), "Chart3");
    // Chart1 is already at the top, so moving it up must leave the order unchanged.
    select("Chart1");
    trigger("dxBarBtnMoveUpChart");
    EXPECT_EQ(listed(), QStringList({"Chart1", "Chart3", "Chart2"}));

    select("Chart3");
    trigger("dxBarBtnRemoveChart");
    EXPECT_EQ(listed(), QStringList({"Chart1", "Chart2"}));
    EXPECT_EQ(modelCharts(), listed());
    // Which chart is selected after a removal is left open. What counts is that one is selected
    // and that the grid shows that same chart.
    ASSERT_TRUE(form->ctChart->currentItem());
    EXPECT_EQ(form->inspChart->value(Row::Name), form->ctChart->currentItem()->text(0));

    form->ctChart->setCurrentItem(nullptr);
    trigger("dxBarBtnCopyChart");
    EXPECT_EQ(shownTexts(), QStringList{"Please select a chart first."});
}

// Catches Show flipped by a click on the text, or not flipped (model, image, row) on the image.
TEST_F(ChartsTabTest, StateImageFlipsShow)
{
    showSalesCharts();
    clearCharts();
    trigger("dxBarBtnAddChart");
    form->ctChart->resize(300, 200);
    QTreeWidgetItem *node = form->ctChart->topLevelItem(0);
    const QRect image = form->chartStateImageRect(node);
    ASSERT_TRUE(image.isValid());
    // This point lies 30 pixels right of the image at the same height, so both clicks hit the same
    // row and differ only in what they hit beside each other.
    const QPoint text(image.right() + 30, image.center().y());
    // The click on the text comes first, while Show still has its starting value True. Any flip it
    // caused would be seen before the click on the image makes a flip of its own.
    QTest::mouseClick(form->ctChart->viewport(), Qt::LeftButton, {}, text);
    EXPECT_TRUE(chart("Chart1")->Show());
    QTest::mouseClick(form->ctChart->viewport(), Qt::LeftButton, {}, image.center());
    EXPECT_FALSE(chart("Chart1")->Show());
    EXPECT_EQ(node->checkState(0), Qt::Unchecked);
    EXPECT_EQ(form->inspChart->value(Row::Show), "False");
    // The grid's "Show" row sets the node's image too.
    emit form->inspChart->rowValueChanged(Row::Show, QStringLiteral("True"));
    EXPECT_TRUE(chart("Chart1")->Show());
    EXPECT_EQ(node->checkState(0), Qt::Checked);
}

// Catches the dual-Y title or the candlestick rows not shown for their types, and grid edits
// lost on save and reopen.
TEST_F(ChartsTabTest, TypeLayoutAndEditsSurviveReopen)
{
    showSalesCharts();
    clearCharts();
    trigger("dxBarBtnAddChart");
    // choose() works with the texts on offer, so the type number is first turned into the name
    // registered for it.
    choose(Row::Type, form->ChartTypeNames().value(4031));
    EXPECT_EQ(chart("Chart1")->ChartType(), 4031);
    EXPECT_TRUE(form->inspChart->isRowVisible(Row::YCaption2));
    EXPECT_FALSE(form->inspChart->isRowVisible(Row::SeriesType));
    EXPECT_TRUE(form->inspChart->isRowVisible(Row::SeriesColumns));
    // The caption is set before the field is chosen, because the choice must copy the field's
    // caption "Company", and not its name "CompanyName", into the X caption.
    sales()->Fields()->ItemByName(QStringLiteral("CompanyName"))->SetCaption("Company");
    choose(Row::XField, QStringLiteral("CompanyName"));
    EXPECT_EQ(chart("Chart1")->XField(), "CompanyName");
    EXPECT_EQ(chart("Chart1")->XCaption(), "Company");
    EXPECT_EQ(form->inspChart->value(Row::XCaption), "Company");
    choose(Row::SortType, QStringLiteral("Y DESC"));
    form->inspChart->setValue(Row::YCaption, QStringLiteral("Sales"));
    // The signal is sent for the second title only, but the chart keeps both titles in one text.
    // "Sales" and "Margin" must therefore come out as "Sales|Margin", first title first.
    emit form->inspChart->rowValueChanged(Row::YCaption2, QStringLiteral("Margin"));
    EXPECT_EQ(chart("Chart1")->YCaptions(), "Sales|Margin");

    // The type is changed in the model and not through the grid, so LoadCharts() is needed before
    // the visible rows can be checked.
    chart("Chart1")->SetChartType(5099);
    form->LoadCharts();
    for (const QString &row : Reports::candlestickRows())
        EXPECT_TRUE(form->inspChart->isRowVisible(row)) << row.toStdString();
    EXPECT_FALSE(form->inspChart->isRowVisible(Row::YField));
    EXPECT_FALSE(form->inspChart->isRowVisible(Row::Series));
    // Puts back the dual-Y type before saving, since the reopened project is checked for 4031 and
    // for its second title row.
    chart("Chart1")->SetChartType(4031);

    ASSERT_TRUE(form->ROOT()->SaveProject(projectFile()));
    open();
    showSalesCharts();
    EXPECT_EQ(listed(), QStringList{"Chart1"});
    EXPECT_EQ(chart("Chart1")->ChartType(), 4031);
    // The sort choice is stored as a number: the entry "Y DESC" chosen above must come back as 4.
    EXPECT_EQ(chart("Chart1")->SortType(), 4);
    EXPECT_EQ(chart("Chart1")->YCaptions(), "Sales|Margin");
    EXPECT_EQ(form->inspChart->value(Row::YCaption2), "Margin");
}

// Catches a rename per keystroke, a taken name renaming anyway, and the caption not following
// a name it equalled (blanks aside).
TEST_F(ChartsTabTest, NameCommitsWhenItsEditEnds)
{
    showSalesCharts();
    clearCharts();
    trigger("dxBarBtnAddChart");
    trigger("dxBarBtnAddChart");
    select("Chart1");
    // "Chart 1" and "Chart1" differ only by a blank and so count as equal, which is why the rename
    // further down must take the caption along.
    chart("Chart1")->SetCaption(QStringLiteral("Chart 1"));
    form->LoadCharts();
    // rowValueChanged stands for typing in progress and must not rename. Only rowEditFinished,
    // sent below, commits a name.
    emit form->inspChart->rowValueChanged(Row::Name, QStringLiteral("Sal"));
    EXPECT_EQ(modelCharts(), QStringList({"Chart1", "Chart2"}));
    // The other chart already has this name, so the rename must be refused with one message and
    // the row must go back to "Chart1".
    emit form->inspChart->rowEditFinished(Row::Name, QStringLiteral("Chart2"));
    EXPECT_EQ(modelCharts(), QStringList({"Chart1", "Chart2"}));
    EXPECT_EQ(form->inspChart->value(Row::Name), "Chart1");
    EXPECT_EQ(shownTexts().size(), 1);
    emit form->inspChart->rowEditFinished(Row::Name, QStringLiteral("Sales"));
    EXPECT_EQ(modelCharts(), QStringList({"Sales", "Chart2"}));
    EXPECT_EQ(listed(), modelCharts());
    EXPECT_EQ(chart("Sales")->Caption(), "Sales");
    EXPECT_EQ(form->inspChart->value(Row::Caption), "Sales");
    // An empty name is refused as well, and the row returns to the last valid name.
    emit form->inspChart->rowEditFinished(Row::Name, QString());
    EXPECT_EQ(form->inspChart->value(Row::Name), "Sales");
}

// Catches browsing that marks the project modified (summary default, colour, series type).
TEST_F(ChartsTabTest, SelectingChartsWritesNothing)
{
    showSalesCharts();
    clearCharts();
    trigger("dxBarBtnAddChart");
    trigger("dxBarBtnAddChart");
    // The type and the colour are stored in the file, while the summary function stays empty.
    // Selecting this chart later gives the grid each chance to write a value back.
    chart("Chart2")->SetChartType(4001);
    chart("Chart2")->SetBackgroundColor(QStringLiteral("#ffffff"));
    ASSERT_TRUE(form->ROOT()->SaveProject(projectFile()));
    open();
    // The reopened project has to start unmodified, otherwise the same check after the selections
    // would prove nothing.
    ASSERT_FALSE(form->ROOT()->Modified());
    showSalesCharts();
    for (const QString &name : listed())
        select(name);
    EXPECT_FALSE(form->ROOT()->Modified());
    // The loop ended on Chart2, so the grid shows that chart. It displays the default SUM, while
    // the model must keep its empty text.
    EXPECT_EQ(form->inspChart->value(Row::Summary), "SUM");
    EXPECT_EQ(chart("Chart2")->SummaryFunction(), "");
}

// Catches chart pages missing under their object, and an unticked chart page not kept by the
// chart itself.
TEST_F(ChartsTabTest, GenerateDialogShowsChartPages)
{
    showSalesCharts();
    clearCharts();
    trigger("dxBarBtnAddChart");
    // The template is set before the output pages are updated, and only then is the chart asked
    // for its page "rptchart".
    form->PROJECT()->SetTemplateFile(buildTreePath(VARNISTO_TEMPLATE_FILE));
    form->ROOT()->UpdateOutputPages();
    const KTVOtherFilesPtr pages = chart("Chart1")->OutputPages();
    ASSERT_TRUE(pages && pages->ItemById(QStringLiteral("rptchart")));
    const QString fileName = pages->ItemById(QStringLiteral("rptchart"))->FileName();
    TfrmGenerate dialog(*form);
    dialog.show();
    QTreeWidgetItem *chartRow = nullptr;
    const auto found = dialog.tree()->findItems(QStringLiteral("Sales"), Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty());
    for (int i = 0; i < found.first()->childCount(); ++i)
        if (found.first()->child(i)->text(TfrmGenerate::colFile) == fileName)
            chartRow = found.first()->child(i);
    ASSERT_TRUE(chartRow);
    EXPECT_EQ(chartRow->text(TfrmGenerate::colId), "rptchart");
    // The chart's page must be the last child of the report's row, after the report's own pages.
    EXPECT_EQ(found.first()->indexOfChild(chartRow), found.first()->childCount() - 1);
    // Brings the page to the ticked state if it is not there yet, so that the single click further
    // down unticks it whatever state the dialog opened with.
    if (dialog.cell(chartRow, TfrmGenerate::colOutput) != Generation::TCheckCell::Checked)
        dialog.tlGenerateClick(chartRow, TfrmGenerate::colOutput);
    dialog.tree()->setCurrentItem(chartRow);
    dialog.tlGenerateClick(chartRow, TfrmGenerate::colOutput);
    dialog.FormClose(false);
    // The unticked page is kept as its id with "=0" in the chart's own selection, and the report's
    // selection must not mention it.
    EXPECT_EQ(chart("Chart1")->OutputSelection(), "rptchart=0");
    EXPECT_FALSE(sales()->OutputSelection().contains(QStringLiteral("rptchart")));
    dialog.dxBarBtnResetClick();
    EXPECT_EQ(chart("Chart1")->OutputSelection(), "");
}

} // namespace

namespace {

// Catches the window's registered types drifting from the list the chart rules read.
TEST_F(ChartsTabTest, RegisteredTypesAreTheTypeList)
{
    // Comparing lists of pairs checks numbers, names and order together; the same types in another
    // order fail too.
    QList<std::pair<int, QString>> registered;
    for (int id : form->ChartTypes())
        registered.append({id, form->ChartTypeNames().value(id)});
    EXPECT_EQ(registered, Reports::chartTypeList());
}

} // namespace

namespace {

// Catches the drill-down choice not written to the chart, the detail report not generated,
// and an emptied choice keeping its field lists.
TEST_F(ChartsTabTest, DetailReportButtonWritesTheDrillDown)
{
    showSalesCharts();
    clearCharts();
    trigger("dxBarBtnAddChart");
    const KTVTablePtr detail =
        form->PROJECT()->Database()->TableByName(QStringLiteral("SalesByQuarter"));
    ASSERT_TRUE(detail);
    // Generation of the detail report is switched off first, so finding it on afterwards shows
    // that the choice in the dialog turned it on.
    detail->SetTblGen(false);
    // Builds the dialog's answer for a given report name. The inner function holds its own copy of
    // the name, because it runs after this call has returned.
    const auto answer = [](const QString &report) {
        return [report](TfrmDrillDown &dialog) {
            QComboBox *box = dialog.cbDetailReport();
            const int index = box->findText(report);
            ASSERT_GE(index, 0) << report.toStdString();
            // Setting the index in code does not make Qt send activated, which is kept for choices
            // by the user, so the signal is emitted by hand below.
            box->setCurrentIndex(index);
            emit box->activated(index); // as the user's choice
            dialog.accept();
        };
    };
    {
        // The answer must be in place before the button is clicked, because the click opens a
        // modal dialog and returns only when it is closed. seen() then confirms that the dialog
        // did appear.
        TModalAnswer<TfrmDrillDown> choose(answer(QStringLiteral("SalesByQuarter")));
        form->rChartDetailReportEditPropertiesButtonClick();
        ASSERT_TRUE(choose.seen());
    }
    EXPECT_EQ(chart("Chart1")->DetailReport(), "SalesByQuarter");
    EXPECT_EQ(form->inspChart->value(Row::DetailReport), "SalesByQuarter");
    EXPECT_TRUE(detail->TblGen());

    // Fills both field lists, so finding them empty afterwards proves that choosing no report
    // cleared them.
    chart("Chart1")->SetDrilldownSourceFields(QStringLiteral("CompanyName"));
    chart("Chart1")->SetDrilldownTargetFields(QStringLiteral("CompanyName"));
    {
        TModalAnswer<TfrmDrillDown> clear(answer(QString()));
        form->rChartDetailReportEditPropertiesButtonClick();
        ASSERT_TRUE(clear.seen());
    }
    EXPECT_EQ(chart("Chart1")->DetailReport(), "");
    EXPECT_EQ(chart("Chart1")->DrilldownSourceFields(), "");
    EXPECT_EQ(chart("Chart1")->DrilldownTargetFields(), "");
}

} // namespace

namespace {

// Catches a configuration of blanks stored, a new one not stored under the chart's key, and the
// row not showing what was kept.
TEST_F(ChartsTabTest, ConfigurationButtonStoresTheChartsCode)
{
    showSalesCharts();
    clearCharts();
    trigger("dxBarBtnAddChart");
    // Answers the code editor once with the given text. Like the drill-down answer, it is set up
    // before the click that opens the editor.
    const auto edit = [this](const QString &text) {
        TModalAnswer<TfrmCodeEditor> answer([text](TfrmCodeEditor &editor) {
            auto *code = editor.findChild<TCodeEditor *>(QStringLiteral("smEditor"));
            ASSERT_TRUE(code);
            code->setText(text);
            code->setModified(true);
            editor.accept();
        });
        form->rChartConfigEditPropertiesButtonClick();
        EXPECT_TRUE(answer.seen());
    };
    const KTVCodeKey key =
        Reports::chartConfigKey(QStringLiteral("Sales"), QStringLiteral("Chart1"));
    // The line breaks and blanks around the code must be trimmed before it is stored, while the
    // blanks inside it stay.
    edit(QStringLiteral("\n  config.options.animation = false;\n"));
    ASSERT_TRUE(form->PROJECT()->HasCustomCode(key));
    EXPECT_EQ(form->PROJECT()->GetCustomCode(key)->Code(), "config.options.animation = false;");
    EXPECT_EQ(form->inspChart->value(Row::Config), "config.options.animation = false;");
    // This text is nothing but white space, so the code stored by the previous edit has to be
    // removed, not replaced by an empty entry.
    edit(QStringLiteral(" \r\n\t "));
    EXPECT_FALSE(form->PROJECT()->HasCustomCode(key));
    EXPECT_EQ(form->inspChart->value(Row::Config), "");
}

} // namespace
