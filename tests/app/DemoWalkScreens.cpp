// Pictures of the demo project as a new user first sees it, at 1600 x 1000: the main window with
// an object selected, Page Options, Advanced Settings, the Code Repository, the help window, the
// query builder and the error box over the progress console. Run under Xvfb with a window
// manager, with the output folder as its argument.
#include "app/MainForm.h"
#include "tests/main/DemoScreens.h"

#include "ui/qvMessageBoxDlg.h"
#include "generation/ProgressForm.h"
#include "settings/frmSetting.h"
#include "tests/main/BuildTreePath.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Saves the screen once the next modal dialog is up, then closes it with Cancel.
void shootNextDialog(const QString &file)
{
    QTimer::singleShot(1500, [file] {
        Screens::saveScreen(file);
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QString out = Screens::outputFolder(argc, argv, QDir::currentPath());
    const auto file = [&out](const char *name) { return QDir(out).filePath(QLatin1String(name)); };
    QTemporaryDir work;
    const auto window = Screens::openDemo(work, buildTreePath(VARNISTO_BASE_FOLDER),
                                          buildTreePath(VARNISTO_DEMO_FOLDER), QSize(1600, 1000));
    TMainForm &form = *window;
    form.move(0, 0);
    Screens::selectNode(form, QStringLiteral("orders"));
    Screens::shoot(form, file("walk-main-orders.png"));
    Screens::selectNode(form, QStringLiteral("Overview"));
    Screens::saveScreen(file("walk-main-dashboard.png"));

    form.action(QStringLiteral("dxBarBtnScriptListOption"))->trigger();
    Screens::saveScreen(file("walk-page-options.png"));
    form.action(QStringLiteral("dxBarBtnCode"))->trigger();
    form.pcOptions->setCurrentWidget(form.TabASPGeneralOptions);
    Screens::saveScreen(file("walk-php-general.png"));

    shootNextDialog(file("walk-advanced-settings.png"));
    form.action(QStringLiteral("dxBarBtnCustomSettings"))->trigger();

    form.action(QStringLiteral("dxBarBtnCodeRepository"))->trigger();
    Screens::saveScreen(file("walk-code-repository.png"), 1500);
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("frmCodeRepository"))
            top->close();

    form.action(QStringLiteral("HelpContentsItem"))->trigger();
    Screens::saveScreen(file("walk-help.png"), 1500);
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("HelpWindow"))
            top->close();

    // An error while the progress console is up: the box must stand in front of it.
    TProgressForm console(&form);
    console.setWindowTitle(QStringLiteral("Generating Scripts..."));
    console.show();
    Screens::settle(500);
    QTimer::singleShot(1500, [&] {
        Screens::saveScreen(file("walk-error-over-console.png"));
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->accept();
    });
    MessageService::setTestMode(false);
    form.showError(QStringLiteral("Report 'Sales' is left out: its source 'ordertotals' does not "
                                  "exist."));
    console.close();
    return 0;
}
