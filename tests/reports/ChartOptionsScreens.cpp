// Shows the chart options on a copy of the demo project: the Advanced tab of a dual-Y chart of
// the report "Sales" with a few settings, the palette dialog the palette button opens, and the
// series dialog in its multi-series and combination modes. Run under Xvfb with a window
// manager, with the output folder as its argument.
#include "app/MainForm.h"
#include "tests/main/DemoScreens.h"

#include "ui/MessageService.h"
#include "platform/PropertyGrid.h"
#include "platform/SettingsStore.h"
#include "reports/frmChartFields.h"
#include "reports/frmPalette.h"
#include "tests/main/BuildTreePath.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

namespace {

void saveScreen(const QString &file)
{
    Screens::saveScreen(file);
}

// Shows the dialog, saves the screen, closes it.
template<typename Dialog>
bool shoot(Dialog &dialog, const QString &file)
{
    // show() returns at once, so the capture can run while the dialog is open; exec() would block
    // here until someone closed it. The true result tells the caller that the dialog was accepted.
    dialog.show();
    saveScreen(file);
    dialog.accept();
    return true;
}

} // namespace

// Drives the main form through its own actions and handlers, changing the model directly in
// between, and takes four captures in sequence. Returns 1 if the "Sales" node can't be selected,
// otherwise 0.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    // Declared before the window so that it is destroyed after it; the folder is still there while
    // the form shuts down.
    QTemporaryDir work;
    const auto window = Screens::openDemo(work, buildTreePath(VARNISTO_BASE_FOLDER),
                                          buildTreePath(VARNISTO_DEMO_FOLDER), QSize(1200, 800));
    TMainForm &form = *window;
    if (!Screens::selectNode(form, QStringLiteral("Sales")))
        return 1;
    form.pcMain->setCurrentWidget(form.tsGrids);
    form.PageControl1->setCurrentWidget(form.TabCharts);
    // Runs the event loop for 200 ms so the page change settles before the action is triggered.
    QTest::qWait(200);
    form.ChartBar->findChild<QAction *>(QStringLiteral("dxBarBtnAddChart"))->trigger();
    const KTVTablePtr sales = form.PROJECT()->Database()->TableByName(QStringLiteral("Sales"));
    // Item() counts from 1, so the index Count() is the last chart, taken to be the one just
    // added: with three charts it is Item(3). Its name is kept because the later steps look the
    // chart up by name.
    const QString chart = sales->Charts()->Item(sales->Charts()->Count())->Name();
    sales->Charts()->ItemByName(chart)->SetChartType(4031);
    const QString ext = QStringLiteral("chartjs");
    form.ROOT()->SetExtensionChartSetting(ext, "Sales", chart, "chart.legend.display", "1");
    form.ROOT()->SetExtensionChartSetting(ext, "Sales", chart, "chart.legend.position", "bottom");
    form.ROOT()->SetExtensionChartSetting(ext, "Sales", chart, "chart.title.color", "ff8000");
    form.ROOT()->SetExtensionChartSetting(ext, "Sales", chart, "chart.title.font.size", 18);
    form.ROOT()->SetExtensionChartSetting(ext, "Sales", chart, "chart.tooltip.enabled", "0");
    // The settings above went straight into the model, so the chart list is loaded again before
    // the loop looks for the new chart's row and selects it.
    form.LoadCharts();
    for (int i = 0; i < form.ctChart->topLevelItemCount(); ++i)
        if (form.ctChart->topLevelItem(i)->text(0) == chart)
            form.ctChart->setCurrentItem(form.ctChart->topLevelItem(i));
    form.pcChart->setCurrentWidget(form.vgChartAdvanced);
    saveScreen(QDir(out).filePath(QStringLiteral("chart-advanced.png")));

    // The hook must be set before the click below: the handler passes its dialog to it, and the
    // capture then needs no user.
    form.runPaletteDialog = [&](TfrmPalette &dialog) {
        return shoot(dialog, QDir(out).filePath(QStringLiteral("chart-palette.png")));
    };
    form.rChartPaletteButtonClick();

    // Fields are separated by "|", axes and render types by commas, and they pair up by position:
    // Total is a Column on axis 1, OrderID a Line on axis 2.
    sales->Charts()->ItemByName(chart)->SetYFields(QStringLiteral("Total|OrderID"));
    sales->Charts()->ItemByName(chart)->SetYAxes(QStringLiteral("1,2"));
    sales->Charts()->ItemByName(chart)->SetRenderAs(QStringLiteral("Column,Line"));
    form.runChartFieldsDialog = [&](TfrmChartFields &dialog) {
        return shoot(dialog, QDir(out).filePath(QStringLiteral("chart-fields-combination.png")));
    };
    form.rChartSeriesColumnsEditPropertiesButtonClick();
    // The new type makes the same button open the dialog in its multi-series mode. The hook is
    // replaced as well, since the old one would write over the combination image.
    sales->Charts()->ItemByName(chart)->SetChartType(2002);
    form.runChartFieldsDialog = [&](TfrmChartFields &dialog) {
        return shoot(dialog, QDir(out).filePath(QStringLiteral("chart-fields-multiseries.png")));
    };
    form.rChartSeriesColumnsEditPropertiesButtonClick();
    return 0;
}
