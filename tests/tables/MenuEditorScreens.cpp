// A picture for a person to look at: the Menu Editor on a project with nested items, a group
// title and object items whose URL is grey and read-only. Run under a real display (Xvfb with
// a window manager); the window is captured with ImageMagick's import into the folder given.
#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "platform/SettingsStore.h"
#include "tables/frmDbTree.h"
#include "tests/main/BuildTreePath.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

namespace {

// Fills the record for a hand-made entry. The URL always counts as custom and the anonymous value
// is always 8, so callers choose only the fields that differ between entries.
KTVMenuItemValues item(int id, const QString &text, int parent, int order, const QString &url,
                       bool group = false, bool navbar = false, const QString &icon = {})
{
    KTVMenuItemValues v;
    v.id = id;
    v.text = text;
    v.parentId = parent;
    v.displayOrder = order;
    v.url = url;
    v.customUrl = true;
    v.group = group;
    v.navbar = navbar;
    v.iconClass = icon;
    v.anonymous = 8;
    return v;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QString screens = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    MessageService::setTestMode(true);
    QTemporaryDir settings;
    // The settings go to a temporary folder, and this must come before the first write and before
    // the form is built, so that a run leaves the user's own settings alone.
    TSettingsStore::setProgramFile(settings.filePath(QStringLiteral("17.0.ini")));
    TSettingsStore::program().writeString(QStringLiteral("Settings\\General"),
                                          QStringLiteral("GitPath"),
                                          buildTreePath(VARNISTO_BASE_FOLDER));
    TMainForm form;
    Model::ProjectBuilder builder(QStringLiteral("shop"));
    for (const char *name : {"customers", "orders", "order_lines", "products"})
        builder.addTable(QString::fromLatin1(name));
    auto root = std::static_pointer_cast<Model::Root>(form.ROOT());
    root->adoptProject(builder.build());
    form.SetPROJECT(root->Project());
    KTVProject &project = *root->Project();
    // Called for its effect, as the count is dropped: the object items must hold keys 1 to 4
    // before keys 5 to 8 are added by hand.
    project.MenuItemCount(); // the object items 1 to 4
    project.AddMenuItem(item(5, QStringLiteral("Sales"), -1, 500, QString(), true));
    project.AddMenuItem(item(6, QStringLiteral("Monthly report"), 5, 100,
                             QStringLiteral("monthly.php"), false, false,
                             QStringLiteral("fas fa-chart-bar")));
    project.AddMenuItem(item(7, QStringLiteral("Help"), -1, 600, QString(), false, true));
    project.AddMenuItem(item(8, QStringLiteral("About"), 7, 100, QStringLiteral("about.php")));
    // orders and order lines go under Sales.
    for (int id : {2, 3}) {
        // The update takes a whole record, so the text and URL are copied from the present item;
        // customUrl is left unset, unlike in item().
        KTVMenuItemValues v;
        const auto found = root->Menus()->Item(id);
        v.id = id;
        v.text = found->Text();
        v.url = found->Url();
        v.parentId = 5;
        // Key 2 gives 300 and key 3 gives 400, which puts both after "Monthly report" at 100 under
        // the same parent.
        v.displayOrder = 100 * id + 100;
        v.anonymous = id == 2 ? 8 : 0;
        project.UpdateMenuItem(v);
    }
    form.show();
    // Stays at failure unless a capture succeeds.
    int result = 1;
    // Must be queued before the trigger below, which returns only once the dialog is closed; the
    // timer fires inside the dialog's event loop.
    QTimer::singleShot(300, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<TfrmDbTree *>(widget);
            if (!dialog || !dialog->isVisible())
                continue;
            dialog->focusRow(2);
            dialog->activateWindow();
            // The delay lets the focused row be painted. The dialog pointer is captured by value
            // because the loop variable is gone by then.
            QTimer::singleShot(1200, [&, dialog] {
                QProcess import;
                import.start(QStringLiteral("import"),
                             {QStringLiteral("-window"), QStringLiteral("root"),
                              QDir(screens).filePath(QStringLiteral("menu-editor.png"))});
                // A program that fails to start, runs past 20 seconds or exits with another code
                // gives 1.
                result = import.waitForFinished(20000) && import.exitCode() == 0 ? 0 : 1;
                // Reached after a failed capture too, since otherwise the trigger would never
                // return.
                dialog->reject();
            });
            return;
        }
    });
    form.action(QStringLiteral("dxBarBtnMenuEditor"))->trigger();
    return result;
}
