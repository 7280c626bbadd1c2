// Shows the Charts tab of the demo's summary report "Sales" with a dual-Y combination chart
// (type 4031) selected. Run under Xvfb with a window manager, with the output folder as its
// argument.
#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "tests/main/DemoScreens.h"
#include "tests/main/BuildTreePath.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

// Opens the demo project in a main window, adds one chart to the report "Sales" and saves a
// picture of the Charts tab with that chart selected. The chart gets its type, fields and captions
// through the model before the report is selected, so the tab is first shown with the finished
// settings. The exit code is 1 when the chart cannot be added, the report is not in the tree or
// the picture is not saved.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QString out = Screens::outputFolder(argc, argv, QDir::currentPath());
    QTemporaryDir work;
    const auto window = Screens::openDemo(work, buildTreePath(VARNISTO_BASE_FOLDER),
                                          buildTreePath(VARNISTO_DEMO_FOLDER), QSize(1400, 900));
    TMainForm &form = *window;
    const QString object = QStringLiteral("Sales");
    if (!form.ROOT()->AddChart(QStringLiteral("Sales by company"), object))
        return 1;
    const KTVTablePtr sales = form.PROJECT()->Database()->TableByName(object);
    const KTVChartPtr chart = sales->Charts()->ItemByName(QStringLiteral("Sales by company"));
    chart->SetChartType(4031);
    chart->SetXField(QStringLiteral("CompanyName"));
    chart->SetXCaption(QStringLiteral("Company"));
    // The bar separates the two Y fields, and the captions pair with them by position: Total is
    // "Sales", OrderID is "Orders".
    chart->SetYFields(QStringLiteral("Total|OrderID"));
    chart->SetYCaptions(QStringLiteral("Sales|Orders"));
    chart->SetWidth(600);
    chart->SetHeight(400);
    QTreeWidget *tree = form.TreeView1();
    const auto found = tree->findItems(object, Qt::MatchFixedString | Qt::MatchRecursive);
    if (found.isEmpty())
        return 1;
    tree->setCurrentItem(found.first());
    // Runs the event loop for 200 ms, so events queued by the selection are handled before the
    // page changes.
    QTest::qWait(200);
    form.PageControl1->setCurrentWidget(form.TabCharts);
    QTest::qWait(200);
    for (int i = 0; i < form.ctChart->topLevelItemCount(); ++i)
        if (form.ctChart->topLevelItem(i)->text(0) == chart->Name())
            form.ctChart->setCurrentItem(form.ctChart->topLevelItem(i));
    return Screens::saveScreen(QDir(out).filePath(QStringLiteral("charts-tab-4031.png"))) ? 0 : 1;
}
