// Pictures of the Security tab, the Advanced Security pages and the User Level dialog for a
// person to look at. Not a test. Run under Xvfb with a window manager:
//   DISPLAY=:N SecurityScreens <output folder>
#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "platform/SettingsStore.h"
#include "settings/frmAdvSecurity.h"
#include "settings/frmUserLevel.h"

#include "tests/main/Screens.h"
#include "tests/main/BuildTreePath.h"
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeWidget>

#include <cstdio>

// Builds a small project in memory, opens the security screens on it and saves a picture of each
// to the given folder. The project is adopted by the form and its security settings filled in
// before the tab is opened, so the pictures show chosen tables, fields and levels. The callback
// given to runAdvancedSecurity walks through the dialog's pages, and the User Level dialog is shot
// last. The exit code is 0 when all pictures succeed, 1 when one fails and 2 without a folder.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    // Checked after QApplication is made, because it takes its own options out of argc.
    if (argc < 2) {
        std::fprintf(stderr, "usage: SecurityScreens <output folder>\n");
        return 2;
    }
    const QString out = Screens::outputFolder(argc, argv, QString()) + QLatin1Char('/');
    QTemporaryDir settings;
    MessageService::setTestMode(true);
    Screens::useSettings(settings, buildTreePath(VARNISTO_BASE_FOLDER));
    TMainForm form;
    // Declared after form, so it is destroyed first, while the form it was given still exists.
    TfrmUserLevel userLevel(&form);
    form.setFrmUserLevel(&userLevel);
    Model::ProjectBuilder builder;
    auto users = builder.addTable(QStringLiteral("users"));
    builder.addField(*users, QStringLiteral("login"), 202, 40);
    builder.addField(*users, QStringLiteral("pwd"), 202, 255);
    builder.addField(*users, QStringLiteral("lvl"), 3);
    for (const char *name : {"orders", "products", "customers"}) {
        auto table = builder.addTable(QString::fromLatin1(name));
        builder.addField(*table, QStringLiteral("id"), 3);
    }
    builder.project()->database()->SetDbName(QStringLiteral("shop"));
    std::static_pointer_cast<Model::Root>(form.ROOT())->adoptProject(builder.build());
    form.SetPROJECT(form.ROOT()->Project());
    form.BrowseData();
    const KTVProjectPtr project = form.PROJECT();
    project->SetSecurityMode(QStringLiteral("Both"));
    project->SetAdminLoginName(QStringLiteral("admin"));
    project->SetAdminPassword(QStringLiteral("secret"));
    project->SetSecurityTable(QStringLiteral("users"));
    project->SetLoginNameField(QStringLiteral("login"));
    project->SetPasswordField(QStringLiteral("pwd"));
    project->Database()->SetUserLevelField(QStringLiteral("lvl"));
    // 40 is List and View (8 + 32); 45 adds Add (1) and Edit (4).
    project->Database()->SetUserLevels(QStringLiteral("0,\"Default\",40;1,\"Sales\",45"));
    for (const char *name : {"orders", "products", "customers"})
        project->Database()
            ->TableByName(QString::fromLatin1(name))
            ->SetPermissions(QStringLiteral("0,\"Default\",40;1,\"Sales\",45"));
    form.resize(1200, 800);
    form.dxBarBtnSecuClick();
    bool ok = Screens::shoot(form, out + QStringLiteral("security-tab.png"));
    form.runAdvancedSecurity([&](TfrmAdvSecu &dialog) {
        // Row 3 is Sales, after Anonymous, Administrator and Default.
        dialog.selectLevel(3);
        // The shot stands before ok in the condition, so an earlier failure does not skip the
        // later pictures.
        ok = Screens::shoot(dialog, out + QStringLiteral("advsecu-levels.png")) && ok;
        dialog.tvSecurity->setCurrentItem(dialog.tvSecurity->topLevelItem(0));
        ok = Screens::shoot(dialog, out + QStringLiteral("advsecu-userid.png")) && ok;
        dialog.tvSecurity->setCurrentItem(dialog.tvSecurity->topLevelItem(1));
        dialog.pcUserLevels->setCurrentIndex(1);
        ok = Screens::shoot(dialog, out + QStringLiteral("advsecu-dynamic.png")) && ok;
        dialog.tvSecurity->setCurrentItem(dialog.tvSecurity->topLevelItem(2));
        ok = Screens::shoot(dialog, out + QStringLiteral("advsecu-login.png")) && ok;
        dialog.hide();
        // False acts as Cancel, so nothing from the dialog is written to the project.
        return false;
    });
    userLevel.load(QStringLiteral("Sales"), 45, true);
    ok = Screens::shoot(userLevel, out + QStringLiteral("userlevel.png")) && ok;
    return ok ? 0 : 1;
}
