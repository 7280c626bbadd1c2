// Writes the demo project: a project on the demo SQLite database, connected and saved through
// the model. The database file is named relative to the project file, so the written file
// holds no path of the machine that made it.
//
//   varnisto_make_demo <demo.db> <demo.qrx>

#include "model/KTV.h"
#include "model/KTVProject.h"
#include "model/KTVDatabase.h"
#include "model/KTVTables.h"
#include "model/KTVCharts.h"
#include "model/KTVFields.h"
#include "model/KTVRelationship.h"
#include "reports/CrosstabReportSettings.h"
#include "reports/DashboardSettings.h"
#include "reports/SummaryReportSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

int fail(const QString &why)
{
    std::fprintf(stderr, "varnisto_make_demo: %s\n", qPrintable(why));
    return 1;
}

// The summary report "Sales" on the view ordertotals: grouped by company, then by the order
// date's quarter, with the sum, average and count of the totals.
bool addSalesReport(KTV &model)
{
    const QString name = QStringLiteral("Sales");
    if (!model.AddReport(name, QStringLiteral("ordertotals")))
        return false;
    const KTVTablePtr report = model.Project()->Database()->TableByName(name);
    if (!report)
        return false;
    report->SetReportKind(QStringLiteral("summary"));
    report->SetTblGen(true);
    report->SetShowReport(true);
    Reports::WizardState settings;
    settings.reportName = name;
    settings.tableName = report->SourceObject();
    for (const char *field : {"CompanyName", "OrderDate", "OrderID", "Total"})
        settings.selected << Reports::FieldEntry{QString::fromLatin1(field), 0};
    settings.groups << Reports::GroupEntry{QStringLiteral("CompanyName"), Reports::ascendingOrder,
                                           true}
                    << Reports::GroupEntry{QStringLiteral("OrderDate"), Reports::ascendingOrder,
                                           true};
    settings.sorts << Reports::SortEntry{QStringLiteral("OrderID"), Reports::ascendingOrder};
    settings.summaries << Reports::SummaryEntry{
        QStringLiteral("Total"), Reports::summarySum | Reports::summaryAvg | Reports::summaryCount};
    Reports::writeSummaryReport(*report, settings, Reports::TSummaryWrite::Add);
    const KTVFieldPtr date = report->Fields()->ItemByName(QStringLiteral("OrderDate"));
    if (!date)
        return false;
    date->SetGroupByInterval(QStringLiteral("q"));
    return true;
}

// The chart "Chart1" on the report "Sales": the sum of the totals per company.
bool addSalesChart(KTV &model)
{
    const QString name = QStringLiteral("Chart1");
    if (!model.AddChart(name, QStringLiteral("Sales")))
        return false;
    const KTVTablePtr report = model.Project()->Database()->TableByName(QStringLiteral("Sales"));
    const KTVChartPtr chart = report ? report->Charts()->ItemByName(name) : nullptr;
    if (!chart)
        return false;
    chart->SetXField(QStringLiteral("CompanyName"));
    chart->SetYFields(QStringLiteral("Total"));
    chart->SetSummaryFunction(QStringLiteral("SUM"));
    return true;
}

// The crosstab report "SalesByQuarter" on the view ordertotals: a row per company, a column
// per quarter of the order date with a year filter, the sum of the totals and the number of
// orders, with row sums and the grand summary.
bool addQuarterCrosstab(KTV &model)
{
    const QString name = QStringLiteral("SalesByQuarter");
    if (!model.AddReport(name, QStringLiteral("ordertotals")))
        return false;
    const KTVTablePtr report = model.Project()->Database()->TableByName(name);
    if (!report)
        return false;
    report->SetReportKind(QStringLiteral("crosstab"));
    report->SetTblGen(true);
    report->SetShowReport(true);
    Reports::CrosstabInput input;
    input.reportName = name;
    input.tableName = report->SourceObject();
    const KTVFieldsPtr fields = report->Fields();
    for (int i = 1; i <= fields->Count(); ++i)
        input.available << Reports::FieldEntry{fields->Item(i)->Name(), fields->Item(i)->AdoType()};
    using Reports::CrosstabBoxKind;
    const bool chosen =
        Reports::setCrosstabBox(input, {CrosstabBoxKind::Row, 0}, QStringLiteral("CompanyName"))
            .isEmpty() &&
        Reports::setCrosstabBox(input, {CrosstabBoxKind::Column, 0}, QStringLiteral("OrderDate"))
            .isEmpty() &&
        Reports::setCrosstabBox(input, {CrosstabBoxKind::Value, 0}, QStringLiteral("Total"))
            .isEmpty() &&
        Reports::setCrosstabBox(input, {CrosstabBoxKind::Value, 1}, QStringLiteral("OrderID"))
            .isEmpty();
    if (!chosen || input.interval != QLatin1String("Quarter"))
        return false;
    input.values[1].summary = QStringLiteral("COUNT");
    input.yearFilter = true;
    input.includeRowSums = true;
    input.grandSummary = true;
    Reports::writeCrosstabReport(*report, input, Reports::TReportWrite::Add);
    return true;
}

// The dashboard "Overview": the report "Sales" as a table above its chart.
bool addOverviewDashboard(KTV &model)
{
    const QString name = QStringLiteral("Overview");
    if (!model.AddReport(name, QString()))
        return false;
    const KTVTablePtr dashboard = model.Project()->Database()->TableByName(name);
    if (!dashboard)
        return false;
    dashboard->SetReportKind(QStringLiteral("dashboard"));
    dashboard->SetTblGen(true);
    Reports::writeDashboard(*dashboard, QStringLiteral("Vertical"),
                            {{QStringLiteral("Sales"), QString(), QString(), QString()},
                             {QStringLiteral("Sales"), QStringLiteral("Chart1"),
                              QStringLiteral("600"), QStringLiteral("400")}},
                            Reports::TReportWrite::Add);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir work;
    // Built-in defaults only: the user's saved defaults must not reach the shipped file.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(work.path()));
    qputenv("HOME", QFile::encodeName(work.path()));
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return fail(QStringLiteral("usage: varnisto_make_demo <demo.db> <demo.qrx>"));
    const QString databaseFile = QFileInfo(args[1]).fileName();
    const QString workFile = QDir(work.path()).filePath(QStringLiteral("demo.qrx"));
    if (!QFile::copy(args[1], QDir(work.path()).filePath(databaseFile)))
        return fail(QStringLiteral("cannot read %1").arg(args[1]));

    const KTVPtr model = CoKTV::Create();
    model->NewProject(QStringLiteral("demo"));
    // Saved once first, so that the relative database file is found beside the project file.
    if (!model->SaveProject(workFile))
        return fail(model->Project()->LastError());
    KTVConnectValues values;
    values.dbName = QFileInfo(databaseFile).completeBaseName();
    values.dbType = QStringLiteral("SQLITE");
    values.dbPhyPath = databaseFile;
    values.dbConnectMethod = QStringLiteral("DIRECT");
    model->Connect(values);
    if (!model->Project()->LastError().isEmpty())
        return fail(model->Project()->LastError());
    // The objects keep the pages, sort links and quick search a read from the database gives.
    const KTVTablesPtr tables = model->Project()->Database()->Tables();
    // Master/detail: a customer's orders and an order's lines, kept whole by integrity and
    // deleted with their master; each employee's reports.
    const KTVProjectPtr project = model->Project();
    const auto relate = [&](const char *master, const char *detail, const char *masterField,
                            const char *detailField, bool integrity) {
        project->AddRelationship(QString::fromLatin1(master), QString::fromLatin1(detail));
        const KTVRelationshipPtr relationship =
            project->RelationshipByTables(QString::fromLatin1(master), QString::fromLatin1(detail));
        if (!relationship)
            return false;
        relationship->AddFieldPair(QString::fromLatin1(masterField),
                                   QString::fromLatin1(detailField));
        relationship->SetIntegrity(integrity);
        relationship->SetCascadeDelete(integrity);
        return true;
    };
    if (!relate("customers", "orders", "CustomerID", "CustomerID", true) ||
        !relate("orders", "orderdetails", "OrderID", "OrderID", true) ||
        !relate("employees", "employees", "EmployeeID", "ReportsTo", false))
        return fail(QStringLiteral("the demo's relationships were not created"));
    for (const char *name : {"customers", "orders", "employees"})
        tables->ItemByName(QString::fromLatin1(name))->SetTblDetailShowCount(true);
    for (const char *name : {"orders", "orderdetails"}) {
        const KTVTablePtr detail = tables->ItemByName(QString::fromLatin1(name));
        detail->SetTblDetailView(true);
        detail->SetTblDetailAdd(true);
        detail->SetTblDetailEdit(true);
    }
    // Table lookups on the foreign keys: each shows the referenced row's name and offers the
    // rows to choose from; an order's customer can be added from the order, and a product fills
    // the line's unit price.
    const auto lookup = [&](const char *object, const char *field, const char *table,
                            const char *link, const char *display1, const char *display2) {
        const KTVTablePtr owner = tables->ItemByName(QString::fromLatin1(object));
        const KTVFieldPtr f =
            owner ? owner->Fields()->ItemByName(QString::fromLatin1(field)) : nullptr;
        if (!f)
            return KTVFieldPtr();
        f->SetLookupKind(QStringLiteral("Table"));
        f->SetEditTag(QStringLiteral("SELECT"));
        f->SetLinkTable(QString::fromLatin1(table));
        f->SetLinkField(QString::fromLatin1(link));
        f->SetDisplayField1(QString::fromLatin1(display1));
        f->SetDisplayField2(QString::fromLatin1(display2));
        f->SetLookupOrderBy(QString::fromLatin1(display1));
        f->SetLookupOrderType(QStringLiteral("ASC"));
        return f;
    };
    const KTVFieldPtr customer =
        lookup("orders", "CustomerID", "customers", "CustomerID", "CompanyName", "");
    const KTVFieldPtr employee =
        lookup("orders", "EmployeeID", "employees", "EmployeeID", "LastName", "FirstName");
    const KTVFieldPtr product =
        lookup("orderdetails", "ProductID", "products", "ProductID", "ProductName", "");
    if (!customer || !employee || !product)
        return fail(QStringLiteral("the demo's lookup fields were not found"));
    customer->SetAllowAdd(true);
    const KTVTablePtr customers = tables->ItemByName(QStringLiteral("customers"));
    customers->SetAddOptionTarget(true);
    for (const char *name : {"CompanyName", "ContactName", "City", "Country"})
        customers->Fields()->ItemByName(QString::fromLatin1(name))->SetInAddOptionDialog(true);
    product->SetAutoFill(true);
    product->SetAutoFillTargetFields(QStringLiteral("UnitPrice"));
    product->SetAutoFillSourceFields(QStringLiteral("UnitPrice"));
    // The lists ask a record's delete in their modal.
    model->Project()->SetInlineDelete(true);
    if (!addSalesReport(*model))
        return fail(QStringLiteral("the demo's summary report was not created"));
    if (!addSalesChart(*model))
        return fail(QStringLiteral("the demo's chart was not created"));
    if (!addQuarterCrosstab(*model))
        return fail(QStringLiteral("the demo's crosstab report was not created"));
    if (!addOverviewDashboard(*model))
        return fail(QStringLiteral("the demo's dashboard report was not created"));
    if (!model->SaveProject(workFile))
        return fail(model->Project()->LastError());

    QFile::remove(args[2]);
    if (!QFile::copy(workFile, args[2]))
        return fail(QStringLiteral("cannot write %1").arg(args[2]));
    std::printf("%s: %d objects\n", qPrintable(args[2]), tables->Count());
    return 0;
}
