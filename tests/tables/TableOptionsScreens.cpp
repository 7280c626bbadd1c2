// Pictures of the Filter Editor after a drop, the Sort dialog and the Table Options of a table
// and of a summary report, under a real display; built, never registered as a test.
// Usage: TableOptionsScreens <folder>
#include "app/MainForm.h"

#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "platform/PropertyGrid.h"
#include "platform/SettingsStore.h"
#include "reports/frmRptWiz.h"
#include "tables/SQLBuilderForm.h"

#include "tests/main/Screens.h"
#include "tests/main/BuildTreePath.h"
#include <QApplication>
#include <QDockWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeWidget>

// Fills three windows with sample data in turn and saves each as PNG files in one output folder.
// The filter form and the sort form stand alone and get their fields directly, while the main form
// needs a whole project built in memory. That form is photographed last: its options dock once per
// object, then the full window. Nothing is compared, so the pictures have to be judged by eye.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    // Read after QApplication is constructed, because Qt removes the arguments it recognises from
    // argc and argv.
    const QString folder = Screens::outputFolder(argc, argv, QStringLiteral("."));
    // Deleted from disk when it goes out of scope; declared before the windows, it outlives them.
    QTemporaryDir settings;
    Screens::useSettings(settings, buildTreePath(VARNISTO_BASE_FOLDER));

    TSQLBuilderForm filter;
    filter.SetTableName(QStringLiteral("orders"));
    filter.SetQuotes({QStringLiteral("`"), QStringLiteral("`")});
    filter.SetFields({}, {QStringLiteral("id"), QStringLiteral("State"), QStringLiteral("total")},
                     {});
    filter.show();
    // The drop takes the selected field, so the selection comes first; child 1 is the second
    // field, State.
    filter.fieldTree()->setCurrentItem(filter.fieldTree()->topLevelItem(0)->child(1));
    filter.dropSelectedField(0);
    filter.editor()->insertPlainText(QStringLiteral(" . \" = \" . SqlValue($_GET[\"state\"])"));
    Screens::saveWidget(filter, folder + QStringLiteral("/filter-editor.png"));
    filter.hide();

    TfrmRptWiz sort;
    sort.SetSortOnly(true);
    for (const char *name : {"id", "State", "total", "created"})
        sort.SelectedFields().append({QString::fromLatin1(name), 202});
    sort.SetSortFields(QStringLiteral("State=1,total=2"));
    sort.showSortPage();
    sort.show();
    Screens::saveWidget(sort, folder + QStringLiteral("/sort-dialog.png"));
    sort.hide();

    TMainForm form;
    Model::ProjectBuilder builder;
    builder.addTables(3, 3);
    builder.addTable(QStringLiteral("sales"), QStringLiteral("REPORT"))
        ->SetReportKind(QStringLiteral("summary"));
    builder.project()->database()->SetDbName(QStringLiteral("shop"));
    // The root must hold the project before the next line reads it back through Project().
    std::static_pointer_cast<Model::Root>(form.ROOT())->adoptProject(builder.build());
    form.SetPROJECT(form.ROOT()->Project());
    form.BrowseData();
    form.ShowTableGrid();
    form.resize(1280, 860);
    form.show();
    auto *dock = form.findChild<QDockWidget *>(QStringLiteral("dpTableOptions"));
    dock->show();
    dock->raise();
    for (const auto &[name, file] : {std::pair{"table1", "table-options-table.png"},
                                     std::pair{"sales", "table-options-report.png"}}) {
        form.PROJECT()->Database()->Tables()->SetCurrent(QString::fromLatin1(name));
        // Loads the options of the current object, so SetCurrent has to run first.
        form.LoadTableSettings();
        Screens::settle(400);
        dock->resize(360, 800);
        Screens::saveWidget(*dock, folder + QLatin1Char('/') + QLatin1String(file));
    }
    // The loop ends on "sales", so the report is still the current object here.
    Screens::saveWidget(form, folder + QStringLiteral("/main-window.png"));
    return 0;
}
