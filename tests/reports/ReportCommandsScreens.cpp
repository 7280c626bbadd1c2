// Shows the report commands on a copy of the demo project: the tree's popup on the report
// "Sales", the wizard the edit command opens, the window after a report was added, the crosstab
// and dashboard dialogs their edit commands open and the drill-down dialog of a report field.
// Run under Xvfb with a window manager, with the output folder as its argument.
#include "app/MainForm.h"
#include "tests/main/DemoScreens.h"

#include "ui/MessageService.h"
#include "platform/SettingsStore.h"
#include "reports/frmCrosstab.h"
#include "reports/frmDashboard.h"
#include "reports/frmDrillDown.h"
#include "reports/frmRptWiz.h"
#include "tests/main/BuildTreePath.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

void saveScreen(const QString &file)
{
    Screens::saveScreen(file);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QTemporaryDir work;
    const auto window = Screens::openDemo(work, buildTreePath(VARNISTO_BASE_FOLDER),
                                          buildTreePath(VARNISTO_DEMO_FOLDER), QSize(1200, 800));
    TMainForm &form = *window;
    QTreeWidget *tree = form.TreeView1();
    if (QTreeWidgetItem *sales = Screens::selectNode(form, QStringLiteral("Sales"))) {
        const QRect at = tree->visualItemRect(sales);
        QTimer::singleShot(800, [&] {
            saveScreen(QDir(out).filePath(QStringLiteral("report-popup.png")));
            form.TreeViewPopupMenu->close();
        });
        form.TreeViewPopupMenu->exec(tree->viewport()->mapToGlobal(at.center()));
    }
    // The editor's wizard on each of its pages, then cancelled.
    form.runReportWizard = [&](TfrmRptWiz &wizard) {
        QTimer::singleShot(800, [&] {
            const char *names[] = {"report-edit-general.png", "report-edit-group.png",
                                   "report-edit-sort.png", "report-edit-summary.png"};
            for (int page = TfrmRptWiz::pgGeneral; page <= TfrmRptWiz::pgSummary; ++page) {
                wizard.showPage(TfrmRptWiz::TPage(page));
                saveScreen(QDir(out).filePath(QString::fromLatin1(names[page])));
            }
            wizard.reject();
        });
        return wizard.Execute();
    };
    form.dxBarBtnEditReportClick();
    // A new report on the view ordertotals, taken with OK.
    form.runReportWizard = [&](TfrmRptWiz &wizard) {
        wizard.SetTableName(QStringLiteral("ordertotals"));
        wizard.SetSelectedFields(
            {{QStringLiteral("CompanyName"), 202}, {QStringLiteral("Total"), 5}});
        wizard.accept();
        return wizard.result() == QDialog::Accepted;
    };
    form.dxBarBtnAddReportClick();
    saveScreen(QDir(out).filePath(QStringLiteral("report-added.png")));
    const auto select = [&](const QString &name) { return Screens::selectNode(form, name); };
    // The crosstab editor on each of its pages, then cancelled.
    form.runCrosstabDialog = [&](TfrmCrosstab &dialog) {
        QTimer::singleShot(800, [&] {
            const char *names[] = {"crosstab-general.png", "crosstab-rows.png",
                                   "crosstab-columns.png", "crosstab-value.png"};
            for (int page = 0; page < 4; ++page) {
                dialog.showPage(Reports::CrosstabPage(page));
                saveScreen(QDir(out).filePath(QString::fromLatin1(names[page])));
            }
            dialog.reject();
        });
        return dialog.Execute();
    };
    select(QStringLiteral("SalesByQuarter"));
    form.dxBarBtnEditReportClick();
    form.runDashboardDialog = [&](TfrmDashboard &dialog) {
        QTimer::singleShot(800, [&] {
            saveScreen(QDir(out).filePath(QStringLiteral("dashboard.png")));
            dialog.reject();
        });
        return dialog.Execute();
    };
    select(QStringLiteral("Overview"));
    form.dxBarBtnEditReportClick();
    // The drill-down dialog of the field CompanyName of "Sales".
    if (QTreeWidgetItem *sales = select(QStringLiteral("Sales"))) {
        for (int i = 0; i < sales->childCount(); ++i)
            if (sales->child(i)->text(0) == QLatin1String("CompanyName"))
                tree->setCurrentItem(sales->child(i));
        QTest::qWait(200);
        TfrmDrillDown dialog(&form);
        dialog.DetailReport = QStringLiteral("SalesByQuarter");
        dialog.SourceFields = QStringLiteral("CompanyName||OrderDate");
        dialog.TargetFields = QStringLiteral("CompanyName||OrderDate");
        QTimer::singleShot(800, [&] {
            saveScreen(QDir(out).filePath(QStringLiteral("drilldown.png")));
            dialog.reject();
        });
        dialog.Execute();
    }
    return 0;
}
