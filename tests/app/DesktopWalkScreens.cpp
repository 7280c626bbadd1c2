// Pictures of the desktop on the demo project at one screen size, the window maximised under a
// window manager: the main window with an object selected, the Code Repository, the query
// builder on two joined tables, Advanced Settings, the Generate tab and the theme preview. Run
// under Xvfb with a window manager (openbox), with the output folder and the screen's width and
// height as its arguments.
#include "app/MainForm.h"
#include "tests/main/DemoScreens.h"

#include "objects/frmQueryBuilder.h"
#include "platform/CodeEditor.h"
#include "platform/WebPreviewLoader.h"
#include "tests/main/BuildTreePath.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

namespace {

// Saves the screen once the next modal dialog is up (after `prepare` ran on it), then closes
// it with Cancel.
void shootNextDialog(const QString &file, std::function<void(QDialog &)> prepare = {})
{
    QTimer::singleShot(1500, [file, prepare] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog && prepare) {
            prepare(*dialog);
            Screens::settle(1500);
        }
        Screens::saveScreen(file);
        if (dialog)
            dialog->reject();
    });
}

void closeTopLevel(const char *objectName)
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String(objectName))
            top->close();
}

} // namespace

int main(int argc, char **argv)
{
    WebPreview::prepareApplication();
    QApplication application(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: DesktopWalkScreens <output folder> <width> <height>\n");
        return 1;
    }
    TMainForm::setPreviewBrowserFactory(&WebPreview::createBrowser);
    const QString out = Screens::outputFolder(argc, argv, QDir::currentPath());
    const QSize screen(QString::fromLocal8Bit(argv[2]).toInt(),
                       QString::fromLocal8Bit(argv[3]).toInt());
    const QString prefix = QStringLiteral("%1x%2-").arg(screen.width()).arg(screen.height());
    const auto file = [&](const char *name) {
        return QDir(out).filePath(prefix + QLatin1String(name));
    };
    QTemporaryDir work;
    const auto window = Screens::openDemo(work, buildTreePath(VARNISTO_BASE_FOLDER),
                                          buildTreePath(VARNISTO_DEMO_FOLDER), screen * 3 / 4);
    TMainForm &form = *window;
    TfrmQueryBuilder builder(&form);
    form.showMaximized();
    Screens::settle(1000);
    Screens::selectNode(form, QStringLiteral("orders"));
    Screens::shoot(form, file("main-orders.png"));

    // The repository serves the Code tab's editor, where its command is offered.
    form.PageControl1->setCurrentWidget(form.TabEvents);
    const auto events = form.tvEvents()->findItems(QStringLiteral("Row_Inserting"),
                                                   Qt::MatchFixedString | Qt::MatchRecursive);
    if (!events.isEmpty())
        form.tvEvents()->setCurrentItem(events.first());
    Screens::settle(500);
    form.action(QStringLiteral("dxBarBtnCodeRepository"))->trigger();
    Screens::saveScreen(file("code-repository.png"), 1500);
    closeTopLevel("frmCodeRepository");

    MessageService::testQueue().push({mrNo}); // a custom view, not a database view
    shootNextDialog(file("query-builder.png"), [](QDialog &) {
        frmQueryBuilder->Pages()->setCurrentWidget(frmQueryBuilder->tsSQL());
        frmQueryBuilder->mmSQL()->setText(QStringLiteral(
            "SELECT orders.OrderID, orders.OrderDate, customers.CompanyName FROM orders "
            "INNER JOIN customers ON customers.CustomerID = orders.CustomerID"));
        frmQueryBuilder->Pages()->setCurrentWidget(frmQueryBuilder->tsSQLBuilder());
    });
    form.action(QStringLiteral("dxBarBtnAddCustomView"))->trigger();

    shootNextDialog(file("advanced-settings.png"));
    form.action(QStringLiteral("dxBarBtnCustomSettings"))->trigger();

    form.pcMain->setCurrentWidget(form.tsSettings);
    form.PageControl2->setCurrentWidget(form.TabGenerate);
    Screens::saveScreen(file("generate.png"), 1000);

    form.dxBarBtnHTMLClick();
    form.pcHTML->setCurrentWidget(form.TabTheme);
    form.RestartPreviewTimer();
    Screens::saveScreen(file("theme-preview.png"), 8000);
    // The preview as the window draws it, for a screen grab that misses the web view.
    Screens::saveWidget(*form.plWB, file("theme-preview-panel.png"));
    return 0;
}
