// Shows the object properties viewer on a custom view with an error, on each of its pages, and
// saves what the display shows. Run under Xvfb with a window manager, with the output folder as
// its argument.
#include "app/MainForm.h"

#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "model/Table.h"
#include "model/VariableNames.h"
#include "objects/frmProperties.h"
#include "platform/SettingsStore.h"

#include "tests/main/DemoScreens.h"
#include "tests/main/BuildTreePath.h"
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QString out = Screens::outputFolder(argc, argv, QDir::currentPath());
    // Declared before the window, so it is destroyed after it and the settings folder outlasts the
    // form.
    QTemporaryDir settings;
    const auto window = Screens::openWindow(settings, buildTreePath(VARNISTO_BASE_FOLDER));
    TMainForm &form = *window;
    Model::ProjectBuilder builder(QStringLiteral("shop"));
    builder.project()->database()->SetDbName(QStringLiteral("shop"));
    auto custom = builder.addTable(QStringLiteral("order totals"), QStringLiteral("CUSTOMVIEW"));
    // The SQL mixes a line comment, a quoted name with a space and a string literal, which gives
    // the SQL page varied text to show.
    custom->SetCustomViewSQL(
        QStringLiteral("SELECT o.OrderID, -- the order\n       SUM(d.UnitPrice * d.Quantity) AS "
                       "Total\nFROM orders o\nJOIN \"order details\" d ON d.OrderID = "
                       "o.OrderID\nWHERE o.ShipCity <> 'Oulu'\nGROUP BY o.OrderID"));
    custom->setErrorText(QStringLiteral("no such table: order details"));
    builder.addField(*custom, QStringLiteral("OrderID"), 3);
    builder.addField(*custom, QStringLiteral("Total"), 5);
    builder.addField(*custom, QStringLiteral("2nd total"), 5);
    // Variables are assigned once the fields exist, including "2nd total", whose leading digit and
    // space make it an awkward source for a name.
    Model::VariableNames::assignObjectVariables(*builder.project()->database());
    Model::VariableNames::assignFieldVariables(*custom);
    auto root = std::static_pointer_cast<Model::Root>(form.ROOT());
    root->adoptProject(builder.build());
    form.SetPROJECT(root->Project());
    form.show();
    form.BrowseData();
    QTest::qWait(300);

    const auto shoot = [&](int page, const QString &file) {
        // The timer is armed before Execute(), which holds this function up while the dialog is
        // open. The callback therefore runs inside the dialog's own event loop, finds the dialog
        // as the active modal widget, and its reject() lets Execute() return.
        QTimer::singleShot(800, [&, page, file] {
            auto *dialog = qobject_cast<TfrmProperties *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            dialog->PageControl->setCurrentIndex(page);
            Screens::saveScreen(QDir(out).filePath(file));
            dialog->reject();
        });
        TfrmProperties dialog(&form);
        dialog.SQL = custom->CustomViewSQL();
        dialog.Error = custom->ErrorText();
        // 71 is the image number the tree tests expect for a custom view without an error.
        dialog.setObject(form.PROJECT()->Database()->TableByName(QStringLiteral("order totals")),
                         71);
        dialog.Execute();
    };
    // The page numbers must match the tab order of the viewer, since the file names state what
    // each page shows. Each call returns only after its dialog has closed, so the pictures are
    // taken one after another.
    shoot(0, QStringLiteral("properties-variables.png"));
    shoot(1, QStringLiteral("properties-sql.png"));
    shoot(2, QStringLiteral("properties-error.png"));
    return 0;
}
