// Shows the report commands on a copy of the demo project: the tree's popup on the report
// "Sales", the wizard the edit command opens, and the window after a report was added. Run
// under Xvfb with a window manager, with the output folder as its argument.
#include "app/MainForm.h"

#include "app/MessageService.h"
#include "platform/SettingsStore.h"
#include "reports/frmRptWiz.h"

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
    QTest::qWait(600);
    QProcess::execute(QStringLiteral("import"),
                      {QStringLiteral("-window"), QStringLiteral("root"), file});
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QTemporaryDir work;
    TSettingsStore::setProgramFile(work.filePath(QStringLiteral("17.0.ini")));
    TSettingsStore::program().writeString(QStringLiteral("Settings\\General"),
                                          QStringLiteral("GitPath"),
                                          QStringLiteral(VARNISTO_BASE_FOLDER));
    for (const char *file : {"demo.qrx", "demo.db"})
        QFile::copy(QStringLiteral(VARNISTO_DEMO_FOLDER "/") + file,
                    work.filePath(QString::fromLatin1(file)));
    MessageService::setTestMode(true);
    TMainForm form;
    MessageService::clearTest();
    form.resize(1200, 800);
    form.show();
    form.OpenProjFile(work.filePath(QStringLiteral("demo.qrx")), false);
    QTest::qWait(300);
    QTreeWidget *tree = form.TreeView1();
    const auto found =
        tree->findItems(QStringLiteral("Sales"), Qt::MatchFixedString | Qt::MatchRecursive);
    if (!found.isEmpty()) {
        tree->setCurrentItem(found.first());
        QTest::qWait(200);
        const QRect at = tree->visualItemRect(found.first());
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
    return 0;
}
