// The chart options grid, the palette dialog and the series dialog through the main window, on
// a copy of the demo project: the dialogs are answered through their own properties and OK.
#include "app/MainForm.h"
#include "ui/WebColorForm.h"
#include "platform/PropertyGrid.h"
#include "reports/ChartGridRows.h"
#include "reports/frmChartFields.h"
#include "reports/frmPalette.h"
#include "tests/main/DemoWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

namespace Row = Reports::ChartRow;

const QString chartjs = QStringLiteral("chartjs");
// Has to match both the tree node's text and the table's name in the project, since the fixture
// looks it up both ways.
const QString sales = QStringLiteral("Sales");

// Gives every test the main window on the charts tab of the Sales table with a single new chart,
// Chart1. The demo project's own charts are removed first, so that the name of the added chart is
// known.
class ChartOptionsWindowTest : public TDemoWindowTest
{
protected:
    void SetUp() override
    {
        TDemoWindowTest::SetUp();
        showSalesCharts();
        // Items are counted from 1 and the list shrinks with each deletion; walking down from the
        // end keeps the remaining indexes valid.
        for (int i = table()->Charts()->Count(); i >= 1; --i)
            table()->Charts()->Delete(sales, table()->Charts()->Item(i)->Name());
        // The charts were deleted in the model behind the window's back, so it has to load them
        // again before the add action runs.
        form->LoadCharts();
        QAction *add = form->ChartBar->findChild<QAction *>(QStringLiteral("dxBarBtnAddChart"));
        ASSERT_TRUE(add);
        add->trigger();
        ASSERT_TRUE(chart());
    }

    // Fetched from the form on each call, so the tests hold no table or chart pointer across the
    // open() that loads the project again.
    KTVTablePtr table() const { return form->PROJECT()->Database()->TableByName(sales); }
    KTVChartPtr chart(const QString &name = QStringLiteral("Chart1")) const
    {
        return table()->Charts()->ItemByName(name);
    }
    void showSalesCharts()
    {
        QTreeWidgetItem *node = nullptr;
        // The search ends at the first node with the text, because a found node stops the loop.
        for (QTreeWidgetItemIterator it(form->TreeView1()); *it && !node; ++it)
            if ((*it)->text(0) == sales)
                node = *it;
        ASSERT_TRUE(node);
        form->TreeView1()->setCurrentItem(node);
        // Delivers events queued by the selection before the tabs are switched, and the second
        // call does the same for the tab change. Without them the checks could meet a page that is
        // not ready.
        QCoreApplication::sendPostedEvents();
        form->pcMain->setCurrentWidget(form->tsGrids);
        form->PageControl1->setCurrentWidget(form->TabCharts);
        QCoreApplication::sendPostedEvents();
        ASSERT_TRUE(form->ctChart);
    }
    // Reads the project's stored setting, not the grid, so a test can tell a written value from
    // one that is merely displayed.
    QVariant setting(const QString &chartName, const char *name) const
    {
        return form->ROOT()->ExtensionChartSetting(chartjs, sales, chartName,
                                                   QString::fromLatin1(name));
    }
    TPropertyGrid &advanced() const { return *form->vgChartAdvanced; }
    // Answers the colour picker the next handler opens: OK with the text, Cancel without one.
    static void answerPicker(const QString &text)
    {
        // The picker blocks its caller in a modal loop, so the answer is queued first and the zero
        // timer fires inside that loop. For this reason answerPicker must be called before the
        // handler that opens the dialog.
        QTimer::singleShot(0, [text] {
            auto *picker = dynamic_cast<TWebColorForm *>(QApplication::activeModalWidget());
            ASSERT_TRUE(picker);
            if (text.isEmpty()) {
                picker->reject();
                return;
            }
            picker->Edit1->setText(text);
            picker->accept();
        });
    }
};

// Catches a grid not built from the shipped descriptor, an editor kind missing, and the
// categories not made once each.
TEST_F(ChartOptionsWindowTest, AdvancedTabHasEveryEditorKind)
{
    EXPECT_TRUE(advanced().isEnabled());
    QSet<TPropertyRowKind> kinds;
    QStringList categories;
    for (const QString &row : advanced().rowNames()) {
        if (advanced().isCategory(row))
            categories << advanced().caption(row);
        else
            kinds.insert(advanced().kind(row));
    }
    // The same five captions are expected of the shipped descriptor in the row tests, so a new
    // category in chartjs.xml changes both places.
    EXPECT_EQ(categories, (QStringList{"Legend", "Title", "Tooltip", "Elements", "Layout"}));
    for (TPropertyRowKind kind :
         {TPropertyRowKind::Combo, TPropertyRowKind::Check, TPropertyRowKind::Spin,
          TPropertyRowKind::DoubleSpin, TPropertyRowKind::Colour, TPropertyRowKind::Font,
          TPropertyRowKind::Text})
        EXPECT_TRUE(kinds.contains(kind)) << int(kind);
    EXPECT_EQ(advanced().caption(QStringLiteral("chart_legend_display")), "display");
}

// Catches settings not shown for the loaded chart, colours written with "#", and settings lost
// by a rename, left behind by a removal, or by save and reopen.
TEST_F(ChartOptionsWindowTest, ValuesFollowTheChart)
{
    // These values go straight into the project and the grid does not show them until LoadCharts
    // runs. "maybe" is no check value, so its box must be shown with an empty text, the same as
    // the title text that was never set.
    form->ROOT()->SetExtensionChartSetting(chartjs, sales, "Chart1", "chart.legend.display", "1");
    form->ROOT()->SetExtensionChartSetting(chartjs, sales, "Chart1", "chart.title.color",
                                           "#FF0000");
    form->ROOT()->SetExtensionChartSetting(chartjs, sales, "Chart1", "chart.tooltip.enabled",
                                           "maybe");
    form->LoadCharts();
    EXPECT_EQ(advanced().value("chart_legend_display"), "1");
    EXPECT_EQ(advanced().value("chart_title_color"), "#ff0000");
    EXPECT_EQ(advanced().value("chart_tooltip_enabled"), "");
    EXPECT_EQ(advanced().value("chart_title_text"), "");

    // Emitting the grid's signal stands in for a user's edit. The setting is read on the next
    // line, so the window's handler has to finish within the emit.
    emit advanced().rowValueChanged("chart_title_color", "#00FF00");
    EXPECT_EQ(setting("Chart1", "chart.title.color"), "00ff00");
    emit advanced().rowValueChanged("chart_layout_padding", "12");
    EXPECT_EQ(setting("Chart1", "chart.layout.padding").toInt(), 12);

    // Settings are stored under the chart's name, so a rename has to move them to the new name or
    // they are lost.
    emit form->inspChart->rowEditFinished(Row::Name, QStringLiteral("Renamed"));
    ASSERT_TRUE(chart("Renamed"));
    EXPECT_EQ(setting("Renamed", "chart.title.color"), "00ff00");
    ASSERT_TRUE(form->ROOT()->SaveProject(projectFile()));
    open();
    // After the project is opened again, the table and the charts tab have to be selected once
    // more before the grid shows the chart. The colour saved as "00ff00" then comes back with its
    // sign.
    showSalesCharts();
    EXPECT_EQ(advanced().value("chart_title_color"), "#00ff00");
    EXPECT_EQ(advanced().value("chart_layout_padding"), "12");

    QAction *remove = form->ChartBar->findChild<QAction *>(QStringLiteral("dxBarBtnRemoveChart"));
    ASSERT_TRUE(remove);
    remove->trigger();
    EXPECT_FALSE(table()->Charts()->Contains("Renamed"));
    // Since the name is the key, settings left behind would reappear in a later chart called
    // "Renamed".
    EXPECT_TRUE(setting("Renamed", "chart.title.color").toString().isEmpty());
}

// Catches a cancelled picker changing the colour or filling an empty row, and a chosen colour
// not written as six lower-case digits, on either tab.
TEST_F(ChartOptionsWindowTest, ColourPickerServesBothGrids)
{
    // The handler receives only a row name; the current tab of pcChart tells which grid the row
    // belongs to. The tab must therefore be set before each group of calls.
    form->pcChart->setCurrentWidget(form->vgChartAdvanced);
    const QString row = QStringLiteral("chart_title_color");
    // Cancel is tried on an empty row first and on a filled row last, because the two can fail
    // differently: one by filling in a colour, the other by clearing it.
    answerPicker({});
    form->rChartBgColorEditPropertiesSelectCustomColor(row);
    EXPECT_EQ(advanced().value(row), "");
    EXPECT_TRUE(setting("Chart1", "chart.title.color").toString().isEmpty());
    answerPicker(QStringLiteral("#00FF00"));
    form->rChartBgColorEditPropertiesSelectCustomColor(row);
    EXPECT_EQ(advanced().value(row), "#00ff00");
    EXPECT_EQ(setting("Chart1", "chart.title.color"), "00ff00");
    answerPicker({});
    form->rChartBgColorEditPropertiesSelectCustomColor(row);
    EXPECT_EQ(advanced().value(row), "#00ff00");

    form->pcChart->setCurrentWidget(form->inspChart);
    answerPicker(QStringLiteral("#112233"));
    form->rChartBgColorEditPropertiesSelectCustomColor(Row::BackgroundColor);
    // Sign and case are removed before the comparison, so this line checks the chosen colour but
    // not its stored spelling.
    EXPECT_EQ(chart()->BackgroundColor().remove('#').toLower(), "112233");
}

// Catches the dialog not opened on the default palette and upper case stored.
TEST_F(ChartOptionsWindowTest, PaletteButtonOpensTheDefaultPalette)
{
    // An empty palette is what makes the dialog open on the default colours, of which only the
    // first three are compared.
    chart()->SetPalette(QString());
    form->LoadCharts();
    QString opened;
    // The callback takes the place of showing the dialog: it can read and set its colours, and its
    // result stands for OK (true) or Cancel (false).
    form->runPaletteDialog = [&](TfrmPalette &dialog) {
        opened = dialog.Colors();
        dialog.SetColors(QStringLiteral("#F00|#00FF00"));
        return true;
    };
    form->rChartPaletteButtonClick();
    EXPECT_TRUE(opened.startsWith("#ff0000|#ff0080|#ff00ff")) << opened.toStdString();
    // The short "#F00" was widened to six digits and both colours were lowered before storing.
    EXPECT_EQ(chart()->Palette(), "#ff0000|#00ff00");
    EXPECT_EQ(form->inspChart->value(Row::Palette), "#ff0000|#00ff00");

    form->runPaletteDialog = [&](TfrmPalette &dialog) {
        opened = dialog.Colors();
        return false;
    };
    // The second opening must start from the stored palette instead of the default, and a cancel
    // must leave it as it was.
    form->rChartPaletteButtonClick();
    EXPECT_EQ(opened, "#ff0000|#00ff00");
    EXPECT_EQ(chart()->Palette(), "#ff0000|#00ff00");
}

// Catches the four series properties not written, and a dual-Y chart's axes lost.
TEST_F(ChartOptionsWindowTest, SeriesDialogWritesTheFourProperties)
{
    chart()->SetChartType(4031);
    // Fields are separated by "|" but summary functions by ",". Entries at the same position
    // belong together, so Total goes with SUM and CompanyName with COUNT.
    chart()->SetYFields(QStringLiteral("Total|CompanyName"));
    chart()->SetSummaryFunction(QStringLiteral("SUM,COUNT"));
    form->LoadCharts();
    QString caption;
    QStringList loaded;
    form->runChartFieldsDialog = [&](TfrmChartFields &dialog) {
        caption = dialog.windowTitle();
        for (const auto &row : dialog.rows())
            loaded << row.field + '/' + row.summary + '/' + row.yAxis;
        dialog.fieldEditor(2)->setCurrentText(QStringLiteral("OrderID"));
        // On an editable combo box setCurrentText changes only the text, so the index is set too
        // and the field counts as picked from the list.
        dialog.fieldEditor(2)->setCurrentIndex(dialog.fieldEditor(2)->findText("OrderID"));
        dialog.yAxisEditor(2)->setValue(2);
        dialog.renderAsEditor(2)->setCurrentIndex(1);
        dialog.renderAsEditor(0)->setCurrentIndex(0);
        // Index 0 is the blank entry, which takes CompanyName out. Row 2 then closes the gap, so
        // the stored lists have two entries and not three.
        dialog.fieldEditor(1)->setCurrentIndex(0);
        return true;
    };
    form->rChartSeriesColumnsEditPropertiesButtonClick();
    EXPECT_EQ(caption, "Multi-Series Combination Chart");
    // The dialog shows two blank rows after the two series, and a series without a stored axis
    // loads as axis 1.
    EXPECT_EQ(loaded, (QStringList{"Total/SUM/1", "CompanyName/COUNT/1", "//", "//"}));
    EXPECT_EQ(chart()->YFields(), "Total|OrderID");
    // COUNT left with its row; the second SUM belongs to the OrderID row, for which no summary was
    // chosen.
    EXPECT_EQ(chart()->SummaryFunction(), "SUM,SUM");
    EXPECT_EQ(chart()->YAxes(), "1,2");
    EXPECT_EQ(chart()->RenderAs(), "Column,Line");
    // The grid joins the fields with commas while the chart stores them with "|".
    EXPECT_EQ(form->inspChart->value(Row::SeriesColumns), "Total,OrderID");
}

} // namespace
