// Pictures of the main window with each kind of object selected in the tree, then again after
// other selections and with another page tab chosen, so that two builds can be compared picture
// by picture. Run under Xvfb with a window manager, with the output folder as its argument.
#include "app/MainForm.h"

#include "model/Root.h"
#include "tests/main/BuildTreePath.h"
#include "tests/main/DemoScreens.h"
#include "tests/objects/ObjectFixtures.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

QTreeWidgetItem *item(QTreeWidget &tree, const QString &parent, const QString &name)
{
    const auto found = tree.findItems(name, Qt::MatchFixedString | Qt::MatchRecursive);
    for (QTreeWidgetItem *candidate : found)
        if (parent.isEmpty() || (candidate->parent() && candidate->parent()->text(0) == parent))
            return candidate;
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QString out = Screens::outputFolder(argc, argv, QDir::currentPath());
    QTemporaryDir settings;
    const auto window = Screens::openWindow(settings, buildTreePath(VARNISTO_BASE_FOLDER));
    TMainForm &form = *window;
    auto root = std::static_pointer_cast<Model::Root>(form.ROOT());
    root->adoptProject(ObjectFixtures::objectKinds());
    form.SetPROJECT(root->Project());
    form.BrowseData();
    form.resize(1400, 900);
    form.show();
    Screens::settle(500);
    QTreeWidget &tree = *form.TreeView1();
    tree.expandAll();
    int shot = 0;
    const auto select = [&](const QString &parent, const QString &name, const QString &label) {
        QTreeWidgetItem *target = item(tree, parent, name);
        if (!target)
            return;
        tree.setCurrentItem(target);
        const QString stem = QStringLiteral("%1-%2").arg(++shot, 2, 10, QChar('0')).arg(label);
        Screens::saveWidget(form, QDir(out).filePath(stem + QStringLiteral(".png")));
        Screens::saveScreen(QDir(out).filePath(stem + QStringLiteral("-screen.png")), 300);
    };
    const auto pass = [&](const QString &tag) {
        select(QStringLiteral("Tables"), QStringLiteral("orders"), tag + "table");
        select(QStringLiteral("Views"), QStringLiteral("big orders"), tag + "view");
        select(QStringLiteral("Reports"), QStringLiteral("sales"), tag + "report");
        select(QStringLiteral("Custom Files"), QStringLiteral("page"), tag + "custom-file");
        select(QStringLiteral("Custom Views"), QStringLiteral("cv_ok"), tag + "custom-view");
        select(QStringLiteral("Custom Views"), QStringLiteral("cv_bad"), tag + "custom-view-bad");
        select(QStringLiteral("Linked Tables"), QStringLiteral("remote"), tag + "linked");
        select(QStringLiteral("orders"), QStringLiteral("total"), tag + "table-field");
        select(QStringLiteral("Tables"), QStringLiteral("orders"), tag + "table-again");
    };
    pass(QStringLiteral("first-"));
    pass(QStringLiteral("second-"));
    // The last page tab of each tab row chosen, then the kinds selected again.
    for (QTabWidget *tabs : {form.PageControl1, form.pcMain}) {
        for (int index = tabs->count() - 1; index >= 0; --index) {
            if (tabs->isTabVisible(index)) {
                tabs->setCurrentIndex(index);
                break;
            }
        }
    }
    pass(QStringLiteral("lasttab-"));
    return 0;
}
