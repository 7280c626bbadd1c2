// Pictures of the report wizard's four pages and of its sort-only mode under a real display;
// built, never registered as a test.
// Usage: ReportWizardScreens <folder>
#include "model/ProjectBuilder.h"
#include "model/Table.h"
#include "reports/frmRptWiz.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QThread>

namespace {

// Runs the event loop for 20 rounds with 20 ms between them, about 0.4 s in total, so that pending
// layout and paint work is done before a picture is taken.
void settle()
{
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
}

void save(QWidget &widget, const QString &file)
{
    settle();
    widget.grab().save(file);
}

// The field order is relied on below, where rows of the available list are picked by index.
std::shared_ptr<Model::Project> shopProject()
{
    Model::ProjectBuilder builder;
    const auto orders = builder.addTable(QStringLiteral("orders"));
    builder.addField(*orders, QStringLiteral("OrderID"), 3);
    builder.addField(*orders, QStringLiteral("CompanyName"), 202, 40);
    builder.addField(*orders, QStringLiteral("Region"), 202, 20);
    builder.addField(*orders, QStringLiteral("OrderDate"), 135);
    builder.addField(*orders, QStringLiteral("Freight"), 6);
    builder.addField(*orders, QStringLiteral("Total"), 6);
    builder.addTable(QStringLiteral("ordertotals"), QStringLiteral("VIEW"));
    builder.addTable(QStringLiteral("customers"));
    return builder.build();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    const std::shared_ptr<Model::Project> project = shopProject();
    TObjectKindList tables;
    tables.append(QStringLiteral("orders"), 1);
    tables.append(QStringLiteral("ordertotals"), 2);
    tables.append(QStringLiteral("customers"), 1);

    TReportWizardServices services;
    // The lambda holds its own shared pointer, so the project lives as long as the service that
    // hands out its database.
    services.database = [project] { return KTVDatabasePtr(project->database()); };
    TfrmRptWiz wizard(services);
    wizard.SetTableList(tables);
    wizard.SetReportName(QStringLiteral("Report1"));
    wizard.show();
    wizard.tableBox()->setCurrentIndex(1);
    // Done before fields are picked, since the available list needs the rows of the chosen table.
    wizard.chooseTableItem(1);
    wizard.availableList()->clearSelection();
    // Rows 1 to 3 are CompanyName, Region and OrderDate. Once they have moved, OrderID, Freight
    // and Total remain, so row 2 in the next step is Total.
    for (int row : {3, 2, 1})
        wizard.availableList()->item(row)->setSelected(true);
    wizard.moveSelectedRight();
    wizard.availableList()->clearSelection();
    wizard.availableList()->item(2)->setSelected(true);
    wizard.moveSelectedRight();
    save(wizard, folder + QStringLiteral("/wizard-general.png"));

    // Set after the fields were moved, because the lists name selected fields. 257 is ascending
    // with a summary line (256 + 1), and 513 is descending with one (2 × 256 + 1).
    wizard.SetGroupFields(QStringLiteral("CompanyName=257,OrderDate=513"));
    wizard.SetSortFields(QStringLiteral("Region=2"));
    wizard.SetSummaryFields(QStringLiteral("Total=19,Region=16"));
    wizard.showPage(TfrmRptWiz::pgGroup);
    save(wizard, folder + QStringLiteral("/wizard-group.png"));
    wizard.showPage(TfrmRptWiz::pgSort);
    save(wizard, folder + QStringLiteral("/wizard-sort.png"));
    wizard.showPage(TfrmRptWiz::pgSummary);
    save(wizard, folder + QStringLiteral("/wizard-summary.png"));
    wizard.hide();

    // A second wizard without services: its fields are handed over directly, so no table has to be
    // loaded.
    TfrmRptWiz sort;
    sort.SetSortOnly(true);
    sort.SetSelectedFields(
        {{QStringLiteral("id"), 3}, {QStringLiteral("State"), 202}, {QStringLiteral("total"), 6}});
    // 256 means ascending without a summary line. The sort list below names the other two fields,
    // as a grouped field is no sort candidate.
    sort.SetGroupFields(QStringLiteral("id=256"));
    sort.SetSortFields(QStringLiteral("State=1,total=2"));
    sort.show();
    save(sort, folder + QStringLiteral("/wizard-sort-only.png"));
    return 0;
}
