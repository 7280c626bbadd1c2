// Screenshots of the master/detail panel with its previews and of the relationship diagram
// (a self-relation, and a relationship of two field pairs), in the main window on a copy of the
// demo project. Run under a real display with the demo folder and an output folder; it saves
// what the display shows. Built, never registered as a test.
//
//   RelationshipScreens <demo folder> <output folder>
#include "app/MainForm.h"

#include "platform/DbDiagram.h"
#include "platform/SettingsStore.h"
#include "tables/frmRelationships.h"
#include "tests/main/BuildTreePath.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <cstdio>

namespace {

void saveScreen(QWidget *widget, const QString &file)
{
    QTest::qWait(600);
    const QRect frame = widget->window()->frameGeometry();
    widget->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(file);
    std::printf("%s\n", qPrintable(file));
}

// "Modify..." for the object, with a picture of the dialog taken while it is open.
void shootDialog(TMainForm &form, const QString &object, const QString &file)
{
    form.PROJECT()->Database()->Tables()->SetCurrent(object);
    form.LoadRelationships();
    QTimer::singleShot(900, [file] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<TfrmRelationships *>(top)) {
                dialog->resize(900, 560);
                saveScreen(dialog, file);
                dialog->reject();
            }
        }
    });
    form.dxBarBtnEditRelationshipsClick();
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: RelationshipScreens <demo folder> <output folder>\n");
        return 1;
    }
    TSettingsStore::setProgramFile(home.path() + QStringLiteral("/config/Varnisto/17.0.ini"));
    // The staged base folder beside the build's program.
    TSettingsStore::program().writeString(QStringLiteral("Settings\\General"),
                                          QStringLiteral("GitPath"),
                                          buildTreePath(VARNISTO_BASE_FOLDER));
    for (const char *file : {"demo.qrx", "demo.db"})
        QFile::copy(QDir(args[1]).filePath(QString::fromLatin1(file)),
                    QDir(home.path()).filePath(QString::fromLatin1(file)));
    const QString output = args[2];
    QDir().mkpath(output);

    TMainForm form;
    form.resize(1280, 860);
    form.show();
    KTV &root = *form.ROOT();
    if (!root.OpenProject(QDir(home.path()).filePath(QStringLiteral("demo.qrx")), false)) {
        std::fprintf(stderr, "cannot open the demo\n");
        return 1;
    }
    form.SetPROJECT(root.Project());
    form.BrowseData();
    // A second pair on the customers' orders, for a link of two pairs.
    if (const KTVRelationshipPtr orders = root.Project()->RelationshipByTables(
            QStringLiteral("customers"), QStringLiteral("orders")))
        orders->AddFieldPair(QStringLiteral("City"), QStringLiteral("ShipCity"));

    auto *dock = form.findChild<QDockWidget *>(QStringLiteral("dpRelationships"));
    dock->show();
    dock->raise();
    form.PROJECT()->Database()->Tables()->SetCurrent(QStringLiteral("orders"));
    form.LoadRelationships();
    saveScreen(&form, output + QStringLiteral("/relationships-panel.png"));

    shootDialog(form, QStringLiteral("employees"), output + QStringLiteral("/diagram-self.png"));
    shootDialog(form, QStringLiteral("customers"),
                output + QStringLiteral("/diagram-two-pairs.png"));
    return 0;
}
