// Shows the object tree's popup on a view and the "Add Custom Field" sheet, and saves what the
// display shows. Run under Xvfb with a window manager, with the output folder as its argument.
#include "app/MainForm.h"

#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "platform/PropertyGrid.h"
#include "platform/SettingsStore.h"
#include "settings/frmSetting.h"

#include "tests/main/DemoScreens.h"
#include "tests/main/BuildTreePath.h"
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

// Builds a small project in memory, hands it to a real main window and photographs two blocking
// dialogs in turn. Each picture relies on a timer started before its dialog opens: the timer fires
// inside the dialog's own event loop, saves the screen and closes the dialog so that main can go
// on. The tree selection made for the popup stays current for the custom field command that
// follows.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QString out = Screens::outputFolder(argc, argv, QDir::currentPath());
    // Declared before the window so that the folder outlives it, as locals are destroyed in
    // reverse order.
    QTemporaryDir settings;
    const auto window = Screens::openWindow(settings, buildTreePath(VARNISTO_BASE_FOLDER));
    TMainForm &form = *window;
    Model::ProjectBuilder builder(QStringLiteral("shop"));
    builder.project()->database()->SetDbName(QStringLiteral("shop"));
    auto orders = builder.addTable(QStringLiteral("orders"), QStringLiteral("TABLE"));
    builder.addField(*orders, QStringLiteral("id"), 3);
    auto view = builder.addTable(QStringLiteral("order totals"), QStringLiteral("VIEW"));
    builder.addField(*view, QStringLiteral("id"), 3);
    auto root = std::static_pointer_cast<Model::Root>(form.ROOT());
    root->adoptProject(builder.build());
    form.SetPROJECT(root->Project());
    form.resize(1100, 750);
    form.show();
    form.BrowseData();
    QTest::qWait(300);
    QTreeWidget *tree = form.TreeView1();
    const auto found =
        tree->findItems(QStringLiteral("order totals"), Qt::MatchFixedString | Qt::MatchRecursive);
    // Without a match the popup picture is skipped, yet the sheet is still opened and the exit
    // code is still 0.
    if (!found.isEmpty()) {
        tree->setCurrentItem(found.first());
        QTest::qWait(200);
        const QRect at = tree->visualItemRect(found.first());
        // Must be queued before exec, which blocks until the menu closes; started afterwards, it
        // would never get to close it.
        QTimer::singleShot(800, [&] {
            Screens::saveScreen(QDir(out).filePath(QStringLiteral("tree-popup-view.png")));
            form.TreeViewPopupMenu->close();
        });
        // visualItemRect is in viewport coordinates, so the viewport, not the tree, maps the point
        // to the screen.
        form.TreeViewPopupMenu->exec(tree->viewport()->mapToGlobal(at.center()));
    }
    // The custom field sheet on the selected object, shown and cancelled.
    form.runCustomSheet = [&](TfrmSetting &sheet) {
        sheet.vgSetting->setValue(QStringLiteral("FldName"), QStringLiteral("doubled"));
        sheet.vgSetting->setValue(QStringLiteral("FldCaption"), QStringLiteral("Doubled"));
        sheet.vgSetting->setValue(QStringLiteral("FldSQL"), QStringLiteral("amount * 2"));
        QTimer::singleShot(800, [&] {
            Screens::saveScreen(QDir(out).filePath(QStringLiteral("custom-field-sheet.png")));
            sheet.reject();
        });
        return sheet.Execute();
    };
    form.dxBarBtnAddCustomFieldClick();
    return 0;
}
