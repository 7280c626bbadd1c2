// Pictures of the Table-specific Options (own values, and greyed under global settings), the
// Multi-Page dialog and the Copy Field Settings sheet, under a real display; built, never
// registered as a test. Usage: TableSpecificScreens <folder>
#include "app/MainForm.h"

#include "fields/frmMultiPage.h"
#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "platform/PropertyGrid.h"
#include "platform/SettingsStore.h"
#include "settings/frmSetting.h"
#include "tables/CopySettingsSheet.h"

#include "tests/main/Screens.h"
#include "tests/main/BuildTreePath.h"
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QTemporaryDir>
#include <QThread>

// Builds a three-table project in memory, puts it into a real main form and saves four pictures
// into the given folder. The options panel comes first, once for table1 and once for table2, both
// read from the form's current object. The two dialogs follow with fixed captions and field names,
// so they take no values from the tables set up earlier.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QString folder = Screens::outputFolder(argc, argv, QStringLiteral("."));
    // Declared before the form, so the temporary folder is removed only after the form is
    // destroyed.
    QTemporaryDir settings;
    Screens::useSettings(settings, buildTreePath(VARNISTO_BASE_FOLDER));
    TMainForm form;
    Model::ProjectBuilder builder;
    builder.addTables(3, 4);
    builder.project()->database()->SetDbName(QStringLiteral("shop"));
    // The cast is unchecked and holds only while the form's root really is a Model::Root, the
    // class that has adoptProject.
    std::static_pointer_cast<Model::Root>(form.ROOT())->adoptProject(builder.build());
    form.SetPROJECT(form.ROOT()->Project());
    form.BrowseData();
    form.ShowTableGrid();
    form.resize(1280, 860);
    form.show();
    const KTVTablePtr own = form.PROJECT()->Database()->TableByName(QStringLiteral("table1"));
    // Only table1 leaves the global settings; table2 keeps the builder's default, which gives the
    // second picture its greyed state.
    own->SetTableOptionsUseGlobal(false);
    own->SetRecPerPage(25);
    own->SetPageSizes(QStringLiteral("10,25,50"));
    own->SetPagerStyle(2);
    own->SetTopPager(true);
    own->SetExportCSV(true);
    own->SetExportExcel(true);
    own->SetExportType(QStringLiteral("SELECTED"));
    auto *dock = form.findChild<QDockWidget *>(QStringLiteral("dpTableSpecificOptions"));
    dock->show();
    dock->raise();
    for (const auto &[name, file] : {std::pair{"table1", "table-specific-own.png"},
                                     std::pair{"table2", "table-specific-global.png"}}) {
        // LoadTableSettings takes no name, so the object has to be made current first.
        form.PROJECT()->Database()->Tables()->SetCurrent(QString::fromLatin1(name));
        form.LoadTableSettings();
        Screens::settle(400);
        dock->resize(380, 820);
        Screens::saveWidget(*dock, folder + QLatin1Char('/') + QLatin1String(file));
    }

    TfrmMultiPage pages(&form);
    pages.setWindowTitle(pages.windowTitle() + QStringLiteral(" - table1"));
    pages.setCaptions(
        {QStringLiteral("Customer"), QStringLiteral("Order details"), QStringLiteral("Page 3")});
    pages.show();
    Screens::saveWidget(pages, folder + QStringLiteral("/multi-page-dialog.png"));
    pages.hide();

    TfrmSetting sheet(&form, form.ROOT());
    sheet.setWindowTitle(QStringLiteral("Copy Field Settings"));
    // The callback lists an object's fields after an empty entry: table1 gives table1_f1 to
    // table1_f4, and table2 gives table2_f1 to table2_f4 plus table1_f3, the one name both lists
    // share.
    TCopySettingsSheet rows(sheet, {QString(), QStringLiteral("table1"), QStringLiteral("table2")},
                            [](const QString &object) {
                                QStringList names{QString()};
                                for (int i = 1; i <= 4; ++i)
                                    names << QStringLiteral("%1_f%2").arg(object).arg(i);
                                if (object == QLatin1String("table2"))
                                    names << QStringLiteral("table1_f3");
                                return names;
                            });
    sheet.show();
    qobject_cast<QComboBox *>(sheet.vgSetting->editor(QStringLiteral("rTargetTable")))
        ->setCurrentText(QStringLiteral("table2"));
    qobject_cast<QComboBox *>(sheet.vgSetting->editor(QStringLiteral("rSourceTable")))
        ->setCurrentText(QStringLiteral("table1"));
    Screens::saveWidget(sheet, folder + QStringLiteral("/copy-field-settings.png"));
    // No event loop is started, so the program ends by itself after the last picture.
    return 0;
}
