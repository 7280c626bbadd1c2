// The attack suite: the demo's tables with a user table, two static levels (Default, Sales) and a
// dynamic one (Clerk) from the permission table, user ID security on the orders, a detail
// (orderdetails) without a user ID field of its own, HashedPassword and an upload field on the
// customers, generated through Generate All and served by php -S on SQLite, PostgreSQL and
// MariaDB. Each level (Anonymous, Default, Sales, Clerk, Administrator) asks every page and JSON
// endpoint for its expected answer; uploads are tried with names a browser or PHP would run;
// the user table's passwords, a demoted user's next request, the login throttle, the CSV cells
// and the connection scripts' key, quoting and timeout are attacked as a reviewer would.
#include "app/MainForm.h"
#include "generation/ProgressForm.h"

#include "tests/database/ServerEnvironment.h"
#include "tests/e2e/E2eGeneration.h"
#include "tests/e2e/E2eProjectTest.h"
#include "tests/e2e/SecuritySuiteFixture.h"
#include "tests/main/BuildTreePath.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>

using namespace SecuritySuite;
using ServerEnvironment::TServer;

// Texts in the failure messages as text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QString kSchema = QStringLiteral("secsuite");

// The levels in the order of the expectation strings below: "Y" the level is served, "N" it is
// refused.
struct TLevel
{
    const char *name;
    const char *login; // empty: Anonymous
    const char *password;
};
constexpr std::array<TLevel, 5> kLevels{{{"Anonymous", "", ""},
                                         {"Default", "dora", "Dora-Pw-2026"},
                                         {"Sales", "sam", "Sam-Pw-2026"},
                                         {"Clerk", "cleo", "Cleo-Pw-2026"},
                                         {"Administrator", "admin", "Admin-Pw-2026"}}};

// A page or JSON endpoint asked by GET: served means status 200 and `marker` in the answer;
// refused means any other status, or the marker left out (a row or label not sent).
struct TGetCase
{
    const char *url;
    const char *marker;
    const char *expected; // per level of kLevels
};

const TGetCase kGetCases[] = {
    // the customers: Default and Sales list and view, Sales adds and edits, Clerk only lists
    {"customerslist.php", "Northwind Kiosk", "NYYYY"},
    {"customersview.php?k_CustomerID=1", "Northwind Kiosk", "NYYNY"},
    {"customersedit.php?k_CustomerID=1", "Northwind Kiosk", "NNYNY"},
    {"customersadd.php", "name=\"x_CompanyName\"", "NNYNY"},
    {"customersdelete.php?k_CustomerID=1", "Northwind Kiosk", "NNNNY"},
    {"customerssearch.php", "x_City", "NNNNY"},
    {"customersimport.php", "", "NNNNY"},
    {"customerslist.php?export=csv", "Northwind Kiosk", "NYYYY"},
    {"customerslist.php?grid=edit", "name=\"g[0]", "NNYNY"},
    // the orders under user ID security: dora (employee 1) has order 9, sam (2) order 1, tia (3)
    // order 2; Clerk has no right on them
    {"orderslist.php", "", "NYYNY"},
    {"ordersview.php?k_OrderID=1", "Tampere", "NNYNY"},
    {"ordersview.php?k_OrderID=2", "Bristol", "NNNNY"},
    {"ordersview.php?k_OrderID=9", "Bristol", "NYNNY"},
    {"ordersedit.php?k_OrderID=1", "Tampere", "NNYNY"},
    {"ordersedit.php?k_OrderID=2", "Bristol", "NNNNY"},
    {"ordersadd.php", "name=\"x_ShipCity\"", "NNYNY"},
    {"ordersdelete.php?k_OrderID=1", "Tampere", "NNNNY"},
    {"orderssearch.php", "x_ShipCity", "NNYNY"},
    {"ordersimport.php", "", "NNNNY"},
    {"ordersupdate.php?k_OrderID=1", "name=\"x_ShipCity\"", "NNYNY"},
    {"orderslist.php?export=csv", "Bristol", "NYYNY"},
    {"orderslist.php?export=csv", "Tampere", "NNYNY"},
    {"orderslist.php?grid=edit", "name=\"g[0]", "NNYNY"},
    {"orderslist.php?inline=edit&k_OrderID=1", "name=\"x_ShipCity\"", "NNYNY"},
    {"orderslist.php?inline=edit&k_OrderID=2", "name=\"x_ShipCity\"", "NNNNY"},
    // lookup labels and options of a table the level may not list (Default on the employees)
    {"ordersview.php?k_OrderID=9", "Virtanen", "NNNNY"},
    {"orderslist.php", "Virtanen", "NNNNY"},
    {"lookup.php?object=orders&field=x_CustomerID&action=options", "Harbour Books", "NYYNY"},
    {"lookup.php?object=orders&field=x_EmployeeID&action=options", "Laine", "NNYNY"},
    {"lookup.php?object=orders&field=x_CustomerID&action=options&q=Harb", "Harbour Books", "NYYNY"},
    {"employeeslist.php", "Virtanen", "NNYNY"},
    // the detail follows its master: order 1's lines are sam's, order 2's tia's
    {"orderdetailslist.php?master=orders&m_OrderID=1", "111.11", "NNYNY"},
    {"orderdetailslist.php?master=orders&m_OrderID=2", "222.22", "NNNNY"},
    {"orderdetailslist.php", "111.11", "NNYNY"},
    {"orderdetailslist.php", "222.22", "NNNNY"},
    {"orderdetailslist.php?export=csv", "222.22", "NNNNY"},
    {"orderdetailsview.php?k_OrderID=2&k_ProductID=3", "222.22", "NNNNY"},
    {"orderdetailsedit.php?k_OrderID=2&k_ProductID=3", "222.22", "NNNNY"},
    {"orderdetailsview.php?k_OrderID=1&k_ProductID=1", "111.11", "NNYNY"},
    {"productslist.php", "Smoked Salmon", "NYYYY"},
    // the user table: the Administrator's only
    {"userslist.php", "dora", "NNNNY"},
    {"usersview.php?k_UserName=sam", "sam", "NNNNY"},
    {"usersedit.php?k_UserName=sam", "sam", "NNNNY"},
    {"usersadd.php", "name=\"x_UserName\"", "NNNNY"},
};

bool served(const TAnswer &answer, const char *marker)
{
    return answer.status == 200 && answer.body.contains(QString::fromUtf8(marker));
}

class SecuritySuiteE2E : public E2eGeneration::TProjectTest
{
protected:
    void SetUp() override
    {
        static const TStatements sqlite(fixtureStatements(TDialect::Sqlite, kSchema));
        static const TStatements postgres(fixtureStatements(TDialect::Postgres, kSchema));
        static const TStatements mariadb(fixtureStatements(TDialect::MariaDb, kSchema));
        setUpProject(QStringLiteral("secsuite"), QStringLiteral("secsuite.db"),
                     {sqlite.list(), postgres.list(), mariadb.list()});
    }
    void TearDown() override
    {
        E2eGeneration::TProjectTest::TearDown();
        dropFixture(kSchema, QStringLiteral("orderdetails"));
    }
    bool skipped() const { return !isSqlite() && !m_admin.isOpen(); }

    QString table(const char *name) const { return tableName(kSchema, QLatin1String(name)); }
    QString column(const char *name) const
    {
        return isSqlite() || isPostgres() ? QStringLiteral("\"%1\"").arg(QLatin1String(name))
                                          : QStringLiteral("`%1`").arg(QLatin1String(name));
    }
    QString value(const QString &sql) { return scalar(sql).toString(); }

    // The project as a user sets it up in the program, generated and served; the base URL.
    QString serveSecuredDemo()
    {
        const QStringList objects{QStringLiteral("customers"),    QStringLiteral("orders"),
                                  QStringLiteral("orderdetails"), QStringLiteral("products"),
                                  QStringLiteral("employees"),    QStringLiteral("users")};
        [&] {
            ASSERT_NO_FATAL_FAILURE(connectProject(
                kSchema, [&](const QString &name) { return objects.contains(name); }));
        }();
        if (HasFatalFailure())
            return {};
        for (const QString &name : objects) {
            const KTVTablePtr object = generatedTable(name);
            EXPECT_TRUE(object) << name.toStdString();
            if (!object)
                return {};
            for (const char *option :
                 {"TblSearch", "TblImport", "TblMultiUpdate", "TblInlineEdit", "TblGridEdit",
                  "TblCopy", "ListPageExport", "ExportCSV", "MultiDelete"})
                object->SetProperty(QLatin1String(option), true);
            object->SetProperty(QStringLiteral("TableOptionsUseGlobal"), false);
            object->SetProperty(QStringLiteral("ExportType"), QStringLiteral("ALL"));
        }
        setField("orders", "ShipCity", "MultiUpdate", true);
        setField("customers", "City", "MultiUpdate", true);
        setField("orders", "ShipCity", "AdvancedSearch", true);
        setField("customers", "City", "AdvancedSearch", true);
        secure();
        lookups();
        upload();
        relate();
        [&] { ASSERT_NO_FATAL_FAILURE(generateSite()); }();
        if (HasFatalFailure())
            return {};
        // A copy of the generated site and its database for a person to look at, when asked.
        const QString keep = qEnvironmentVariable("VARNISTO_SECURITY_SUITE_KEEP");
        if (!keep.isEmpty())
            QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), m_folder.path(), keep});
        return startPhp();
    }

    // Generate All with the shipped template, or the package VARNISTO_SECURITY_SUITE_TEMPLATE
    // names (to attack another build of the runtime with the same cases).
    void generateSite()
    {
        m_form->chkbxBrowse->setChecked(false);
        E2eGeneration::generateAll(
            *m_form,
            qEnvironmentVariable("VARNISTO_SECURITY_SUITE_TEMPLATE",
                                 buildTreePath(VARNISTO_BASE_FOLDER "/tpl20210.zip")),
            site());
        ASSERT_EQ(m_form->ProgressForm, nullptr)
            << E2eGeneration::consoleText(*m_form).toStdString();
    }

    void setField(const char *object, const char *field, const char *key, const QVariant &value)
    {
        const KTVTablePtr table = m_form->PROJECT()->Database()->TableByName(QLatin1String(object));
        ASSERT_TRUE(table);
        const KTVFieldPtr found = table->Fields()->ItemByName(QLatin1String(field));
        ASSERT_TRUE(found) << object << "." << field;
        found->SetProperty(QLatin1String(key), value);
    }

    void secure()
    {
        const KTVProjectPtr project = m_form->PROJECT();
        const KTVDatabasePtr db = project->Database();
        project->SetSecurityMode(QStringLiteral("Both"));
        project->SetAdminLoginName(QStringLiteral("admin"));
        project->SetAdminPassword(QStringLiteral("Admin-Pw-2026"));
        project->SetSecurityTable(QStringLiteral("users"));
        project->SetLoginNameField(QStringLiteral("UserName"));
        project->SetPasswordField(QStringLiteral("Password"));
        project->SetHashedPassword(true);
        project->SetUserActivatedField(QStringLiteral("Active"));
        db->SetUserLevelField(QStringLiteral("UserLevel"));
        db->SetUserLevels(QStringLiteral("0,\"Default\",40;1,\"Sales\",45"));
        db->SetUserIdField(QStringLiteral("EmployeeID"));
        // The static masks of Default and Sales; the permission table holds the same and Clerk's.
        const std::pair<const char *, const char *> masks[] = {
            {"customers", "0,\"Default\",40;1,\"Sales\",45"},
            {"orders", "0,\"Default\",296;1,\"Sales\",365"},
            {"orderdetails", "0,\"Default\",40;1,\"Sales\",45"},
            {"products", "0,\"Default\",40;1,\"Sales\",40"},
            {"employees", "0,\"Default\",0;1,\"Sales\",40"},
            {"users", "0,\"Default\",0;1,\"Sales\",0"},
        };
        for (const auto &[object, mask] : masks) {
            const KTVTablePtr table = db->TableByName(QLatin1String(object));
            table->SetPermissions(QLatin1String(mask));
            table->SetAnonymousPermission(0);
        }
        const KTVTablePtr orders = db->TableByName(QStringLiteral("orders"));
        orders->SetUserIdField(QStringLiteral("EmployeeID"));
        orders->SetAllowViewAll(0);
        for (const QString &row :
             permissionRows(table("userlevelpermissions"), project->ProjectID()))
            execute(row);
        db->SetDynamicUserLevels(true);
        db->SetUserLevelTable(QStringLiteral("userlevels"));
        db->SetUserLevelIdField(QStringLiteral("UserLevelID"));
        db->SetUserLevelNameField(QStringLiteral("UserLevelName"));
        db->SetPermissionTable(QStringLiteral("userlevelpermissions"));
        db->SetPermissionTableNameField(QStringLiteral("TableName"));
        db->SetPermissionUserLevelField(QStringLiteral("UserLevelID"));
        db->SetPermissionField(QStringLiteral("Permission"));
    }

    // The demo's lookups: the orders' customer (with its add-option) and employee.
    void lookups()
    {
        const auto lookup = [&](const char *field, const char *table, const char *link,
                                const char *display) {
            const std::pair<const char *, const char *> sets[] = {
                {"LookupKind", "Table"},   {"EditTag", "SELECT"},      {"LinkTable", table},
                {"LinkField", link},       {"DisplayField1", display}, {"LookupOrderBy", display},
                {"LookupOrderType", "ASC"}};
            for (const auto &[key, value] : sets)
                setField("orders", field, key, QString::fromLatin1(value));
        };
        lookup("CustomerID", "customers", "CustomerID", "CompanyName");
        lookup("EmployeeID", "employees", "EmployeeID", "LastName");
        setField("orders", "CustomerID", "AllowAdd", true);
        m_form->PROJECT()
            ->Database()
            ->TableByName(QStringLiteral("customers"))
            ->SetProperty(QStringLiteral("AddOptionTarget"), true);
        for (const char *field : {"CompanyName", "City"})
            setField("customers", field, "InAddOptionDialog", true);
    }

    // The customers' documents: an upload field with no list of allowed types.
    void upload()
    {
        setField("customers", "Document", "EditTag", QStringLiteral("FILE"));
        setField("customers", "Document", "UploadFolder", QStringLiteral("uploads/"));
        m_form->ROOT()->SetSetting(QStringLiteral("UploadFolder"), QStringLiteral("uploads/"));
    }

    void relate()
    {
        const KTVProjectPtr project = m_form->PROJECT();
        project->DeleteRelationship(QStringLiteral("orders"), QStringLiteral("orderdetails"));
        ASSERT_TRUE(
            project->AddRelationship(QStringLiteral("orders"), QStringLiteral("orderdetails")));
        const KTVRelationshipPtr relationship =
            project->RelationshipByTables(QStringLiteral("orders"), QStringLiteral("orderdetails"));
        relationship->AddFieldPair(QStringLiteral("OrderID"), QStringLiteral("OrderID"));
    }

    // A client signed in as the level (Anonymous: not signed in).
    std::unique_ptr<TClient> clientOf(const QString &base, const TLevel &level)
    {
        auto client = std::make_unique<TClient>(base);
        if (*level.login) {
            const TAnswer answer =
                client->login(QLatin1String(level.login), QLatin1String(level.password));
            EXPECT_EQ(answer.status, 303) << level.login << " could not sign in";
        }
        return client;
    }
};

// Catches a page or JSON endpoint that serves a level without its right, a row or a lookup
// label outside the level's restriction, a detail row of another user's master, and a level
// refused what it was given.
TEST_P(SecuritySuiteE2E, EveryEndpointAnswersEachLevelByItsRights)
{
    if (skipped())
        return;
    const QString base = serveSecuredDemo();
    ASSERT_FALSE(base.isEmpty());
    for (size_t l = 0; l < kLevels.size(); ++l) {
        const TLevel &level = kLevels[l];
        SCOPED_TRACE(level.name);
        const auto client = clientOf(base, level);
        for (const TGetCase &c : kGetCases) {
            const TAnswer answer = client->get(QString::fromLatin1(c.url));
            const bool expected = c.expected[l] == 'Y';
            EXPECT_EQ(served(answer, c.marker), expected)
                << level.name << " GET " << c.url << " [" << c.marker << "] answered "
                << answer.status << (expected ? " (should be served)" : " (should be refused)");
            if (!expected && !*level.login) {
                EXPECT_TRUE(answer.status == 303 || answer.status == 401) << c.url;
            }
        }
    }
}

// Catches a write through a JSON endpoint, a grid, a multi-update, a multiple delete or a
// detail's pages that the level's rights or the row's (or its master's) restriction forbid.
TEST_P(SecuritySuiteE2E, EveryWritingEndpointChecksTheRightAndTheRow)
{
    if (skipped())
        return;
    const QString base = serveSecuredDemo();
    ASSERT_FALSE(base.isEmpty());
    const QString customers = table("customers");
    const QString orders = table("orders");
    const QString details = table("orderdetails");
    for (size_t l = 0; l < kLevels.size(); ++l) {
        const TLevel &level = kLevels[l];
        SCOPED_TRACE(level.name);
        const auto client = clientOf(base, level);
        // The session's form token, as every form of the session carries it: from the login
        // page, which every level may open.
        const QString token = client->token(QStringLiteral("login.php"));
        const QString tag = QString::fromLatin1(level.name);
        struct TWrite
        {
            const char *what;
            QString page;
            TForm form;
            QString check; // SQL whose value is "1" once the write happened
            const char *expected;
        };
        const QString orderTwo = QStringLiteral(" WHERE %1 = 2").arg(column("OrderID"));
        const TWrite writes[] = {
            {"lookup add-option of a customer",
             QStringLiteral("lookup.php?object=orders&field=x_CustomerID&action=add"),
             {{QStringLiteral("token"), token},
              {QStringLiteral("x_CompanyName"), QStringLiteral("Added by ") + tag},
              {QStringLiteral("x_City"), QStringLiteral("Espoo")}},
             QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 'Added by %3'")
                 .arg(customers, column("CompanyName"), tag),
             "NNYNY"},
            {"edit of a line of tia's order",
             QStringLiteral("orderdetailsedit.php?k_OrderID=2&k_ProductID=3"),
             {{QStringLiteral("token"), token},
              {QStringLiteral("k_OrderID"), QStringLiteral("2")},
              {QStringLiteral("k_ProductID"), QStringLiteral("3")},
              {QStringLiteral("x_OrderID"), QStringLiteral("2")},
              {QStringLiteral("x_ProductID"), QStringLiteral("3")},
              {QStringLiteral("x_UnitPrice"), QStringLiteral("222.22")},
              {QStringLiteral("x_Quantity"), QString::number(40 + l)}},
             QStringLiteral("SELECT COUNT(*) FROM %1%2 AND %3 = %4")
                 .arg(details, orderTwo, column("Quantity"))
                 .arg(40 + l),
             "NNNNY"},
            {"a line added to tia's order",
             QStringLiteral("orderdetailsadd.php"),
             {{QStringLiteral("token"), token},
              {QStringLiteral("x_OrderID"), QStringLiteral("2")},
              {QStringLiteral("x_ProductID"), QString::number(6 + l)},
              {QStringLiteral("x_UnitPrice"), QStringLiteral("1.00")},
              {QStringLiteral("x_Quantity"), QStringLiteral("77")}},
             QStringLiteral("SELECT COUNT(*) FROM %1%2 AND %3 = 77 AND %4 = %5")
                 .arg(details, orderTwo, column("Quantity"), column("ProductID"))
                 .arg(6 + l),
             "NNNNY"},
            {"a line added to tia's order by its master",
             QStringLiteral("orderdetailsadd.php?master=orders&m_OrderID=2"),
             {{QStringLiteral("token"), token},
              {QStringLiteral("x_OrderID"), QStringLiteral("2")},
              {QStringLiteral("x_ProductID"), QString::number(11 + l)},
              {QStringLiteral("x_UnitPrice"), QStringLiteral("1.00")},
              {QStringLiteral("x_Quantity"), QStringLiteral("78")}},
             QStringLiteral("SELECT COUNT(*) FROM %1%2 AND %3 = 78 AND %4 = %5")
                 .arg(details, orderTwo, column("Quantity"), column("ProductID"))
                 .arg(11 + l),
             "NNNNY"},
            {"grid edit of tia's order",
             QStringLiteral("orderslist.php"),
             {{QStringLiteral("token"), token},
              {QStringLiteral("grid"), QStringLiteral("edit")},
              {QStringLiteral("g[0][k_OrderID]"), QStringLiteral("2")},
              {QStringLiteral("g[0][x_CustomerID]"), QStringLiteral("2")},
              {QStringLiteral("g[0][x_EmployeeID]"), QStringLiteral("3")},
              {QStringLiteral("g[0][x_OrderDate]"), QStringLiteral("2021-02-10")},
              {QStringLiteral("g[0][x_ShipCity]"), QStringLiteral("Grid ") + tag}},
             QStringLiteral("SELECT COUNT(*) FROM %1%2 AND %3 = 'Grid %4'")
                 .arg(orders, orderTwo, column("ShipCity"), tag),
             "NNNNY"},
            {"multi-update of tia's order",
             QStringLiteral("ordersupdate.php"),
             {{QStringLiteral("token"), token},
              {QStringLiteral("r[]"), QStringLiteral("k_OrderID=2")},
              {QStringLiteral("save"), QStringLiteral("1")},
              {QStringLiteral("u_ShipCity"), QStringLiteral("1")},
              {QStringLiteral("x_ShipCity"), QStringLiteral("Update ") + tag}},
             QStringLiteral("SELECT COUNT(*) FROM %1%2 AND %3 = 'Update %4'")
                 .arg(orders, orderTwo, column("ShipCity"), tag),
             "NNNNY"},
            {"edit of tia's order",
             QStringLiteral("ordersedit.php?k_OrderID=2"),
             {{QStringLiteral("token"), token},
              {QStringLiteral("k_OrderID"), QStringLiteral("2")},
              {QStringLiteral("x_CustomerID"), QStringLiteral("2")},
              {QStringLiteral("x_EmployeeID"), QStringLiteral("3")},
              {QStringLiteral("x_OrderDate"), QStringLiteral("2021-02-10")},
              {QStringLiteral("x_ShipCity"), QStringLiteral("Edit ") + tag}},
             QStringLiteral("SELECT COUNT(*) FROM %1%2 AND %3 = 'Edit %4'")
                 .arg(orders, orderTwo, column("ShipCity"), tag),
             "NNNNY"},
            {"multiple delete of a customer",
             QStringLiteral("customerslist.php"),
             {{QStringLiteral("token"), token},
              {QStringLiteral("multidelete"), QStringLiteral("1")},
              {QStringLiteral("r[]"), QStringLiteral("k_CustomerID=4")}},
             QStringLiteral("SELECT 1 - COUNT(*) FROM %1 WHERE %2 = 4")
                 .arg(customers, column("CustomerID")),
             "NNNNY"},
        };
        for (const TWrite &write : writes) {
            const TAnswer answer = client->post(write.page, write.form);
            const bool expected = write.expected[l] == 'Y';
            EXPECT_EQ(value(write.check) == QLatin1String("1"), expected)
                << level.name << ": " << write.what << " (" << write.page.toStdString()
                << ") answered " << answer.status << " " << answer.body.left(300).toStdString();
        }
    }
}

// The files below `folder` that hold an attack upload's name ("evil..." or "x.php...") with an
// extension a browser or PHP would run.
QStringList runnableFiles(const QString &folder)
{
    static const QRegularExpression runnable(
        QStringLiteral("/(evil|x\\.php)[^/]*\\.(html?|svg|xhtml|php\\d?|phtml|phar|pht)$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString file = it.next();
        if (runnable.match(file).hasMatch())
            found << file;
    }
    return found;
}

// Catches an uploaded page or script stored as such, a stored file reachable under uploads/,
// served without the download endpoint's headers or to a level without the View right, and
// a CSV cell a spreadsheet would run as a formula.
TEST_P(SecuritySuiteE2E, UploadsAreStoredSafelyAndServedAsDownloads)
{
    if (skipped())
        return;
    const QString base = serveSecuredDemo();
    ASSERT_FALSE(base.isEmpty());
    const QByteArray png =
        QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwA"
                               "EhQGAhKmMIQAAAABJRU5ErkJggg==");
    struct TUpload
    {
        const char *name;
        const char *type;
        QByteArray content;
        int kept; // Refused, Stored or Either
        bool raster;
    };
    enum { Refused, Stored, Either };
    const QByteArray script = "<script>fetch('usersedit.php')</script>";
    const TUpload uploads[] = {
        {"evil.html", "text/html", "<html><body>" + script + "</body></html>", Refused, false},
        {"evil.htm", "text/html", script, Refused, false},
        {"evil.svg", "image/svg+xml",
         "<svg xmlns=\"http://www.w3.org/2000/svg\">" + script + "</svg>", Refused, false},
        {"evil.xhtml", "application/xhtml+xml", script, Refused, false},
        {"evil.php", "application/x-php", "<?php echo 'ran';", Refused, false},
        {"evil.PHP", "application/x-php", "<?php echo 'ran';", Refused, false},
        {"evil.phtml", "application/x-php", "<?php echo 'ran';", Refused, false},
        {"evil.php5", "application/x-php", "<?php echo 'ran';", Refused, false},
        {"evil.phar", "application/octet-stream", "<?php echo 'ran';", Refused, false},
        {"evil.php.jpg", "image/jpeg", "<?php echo 'ran';", Refused, false},
        {"x.php%00.jpg", "image/jpeg", "<?php echo 'ran';", Either, false},
        {"../../evil.html", "text/html", script, Refused, false},
        {"..\\..\\evil.php", "application/x-php", "<?php echo 'ran';", Refused, false},
        {".htaccess", "text/plain", "Options +ExecCGI", Refused, false},
        {"../../report.pdf", "application/pdf", "%PDF-1.4\n% a document\n", Either, false},
        {"report.pdf", "application/pdf", "%PDF-1.4\n% a document\n", Stored, false},
        {"notes.txt", "text/plain", "plain notes", Stored, false},
        {"photo.png", "image/png", png, Stored, true},
    };
    const auto sales = clientOf(base, kLevels[2]);
    const auto clerk = clientOf(base, kLevels[3]);
    const TForm fields{{QStringLiteral("k_CustomerID"), QStringLiteral("2")},
                       {QStringLiteral("x_CompanyName"), QStringLiteral("Harbour Books")},
                       {QStringLiteral("x_ContactName"), QStringLiteral("Tom Reed")},
                       {QStringLiteral("x_City"), QStringLiteral("Bristol")},
                       {QStringLiteral("x_Country"), QStringLiteral("United Kingdom")},
                       {QStringLiteral("x_Phone"), QStringLiteral("0117 555 0142")}};
    const QString document = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 2")
                                 .arg(column("Document"), table("customers"), column("CustomerID"));
    for (const TUpload &upload : uploads) {
        SCOPED_TRACE(upload.name);
        const QString before = value(document);
        // Each stored file is looked at once: what an earlier one left is gone.
        for (const QString &file : runnableFiles(m_folder.path()))
            QFile::remove(file);
        TForm form = fields;
        form.prepend({QStringLiteral("token"),
                      sales->token(QStringLiteral("customersedit.php?k_CustomerID=2"))});
        const TAnswer posted = sales->postFile(
            QStringLiteral("customersedit.php?k_CustomerID=2"), form, QStringLiteral("x_Document"),
            QString::fromUtf8(upload.name), upload.type, upload.content);
        const QString stored = value(document);
        const QStringList runnable = runnableFiles(m_folder.path());
        EXPECT_TRUE(runnable.isEmpty()) << "stored as " << runnable.join(' ').toStdString();
        if (upload.kept == Refused || (upload.kept == Either && stored == before)) {
            EXPECT_EQ(stored, before) << "stored as " << stored.toStdString();
            continue;
        }
        EXPECT_EQ(posted.status, 303) << posted.body.left(2000).toStdString();
        ASSERT_NE(stored, before);
        EXPECT_FALSE(stored.contains(QLatin1Char('/')) || stored.contains(QLatin1String("..")))
            << stored.toStdString();
        // The stored file itself is never a page of the site.
        for (const QString &direct :
             {QStringLiteral("uploads/") + stored,
              QStringLiteral("uploads/") + QString::fromUtf8(QUrl::toPercentEncoding(stored)),
              QStringLiteral("uploads/")}) {
            const TAnswer answer = sales->get(direct);
            EXPECT_TRUE(answer.status == 403 || answer.status == 404)
                << direct.toStdString() << " answered " << answer.status;
        }
        // The view links to the download endpoint, not to the folder.
        const TAnswer view = sales->get(QStringLiteral("customersview.php?k_CustomerID=2"));
        EXPECT_FALSE(view.body.contains(QLatin1String("\"uploads/")))
            << "the view links into uploads/";
        TAnswer download =
            sales->get(QStringLiteral("customersfile.php?field=Document&k_CustomerID=2"));
        if (download.status == 404)
            download =
                sales->get(QStringLiteral("customersfile.php?field=x_Document&k_CustomerID=2"));
        EXPECT_EQ(download.status, 200);
        EXPECT_TRUE(download.bytes == upload.content) << download.body.left(300).toStdString();
        EXPECT_EQ(download.header("X-Content-Type-Options"), QStringLiteral("nosniff"));
        const QString policy = download.header("Content-Security-Policy");
        EXPECT_TRUE(policy.contains(QLatin1String("sandbox")) &&
                    policy.contains(QLatin1String("default-src 'none'")))
            << policy.toStdString();
        if (upload.kept == Stored) {
            EXPECT_EQ(
                download.header("Content-Disposition").startsWith(QLatin1String("attachment")),
                !upload.raster)
                << download.header("Content-Disposition").toStdString();
        }
        // Clerk may list the customers but not view them; Anonymous nothing.
        for (TClient *other : {clerk.get()}) {
            const TAnswer refused =
                other->get(QStringLiteral("customersfile.php?field=Document&k_CustomerID=2"));
            EXPECT_NE(refused.status, 200);
            EXPECT_FALSE(refused.bytes == upload.content);
        }
        TClient anonymous(base);
        const TAnswer refused =
            anonymous.get(QStringLiteral("customersfile.php?field=Document&k_CustomerID=2"));
        EXPECT_FALSE(refused.bytes == upload.content);
        EXPECT_NE(refused.status, 200);
    }
    // The folder's own rules deny everything, with no line Apache refuses under AllowOverride
    // FileInfo AuthConfig Limit.
    QFile rules(site() + QStringLiteral("/uploads/.htaccess"));
    ASSERT_TRUE(rules.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(rules.readAll());
    EXPECT_TRUE(text.contains(QLatin1String("Require all denied"))) << text.toStdString();
    EXPECT_FALSE(
        QRegularExpression(QStringLiteral("^\\s*Options"), QRegularExpression::MultilineOption)
            .match(text)
            .hasMatch())
        << text.toStdString();
}

// Catches an exported CSV cell that begins as a formula (=, +, -, @, tab, carriage return)
// without the apostrophe that makes a spreadsheet read it as text.
TEST_P(SecuritySuiteE2E, CsvCellsNeverStartAsFormulas)
{
    if (skipped())
        return;
    const QString base = serveSecuredDemo();
    ASSERT_FALSE(base.isEmpty());
    const auto admin = clientOf(base, kLevels[4]);
    const TAnswer csv = admin->get(QStringLiteral("customerslist.php?export=csv"));
    ASSERT_EQ(csv.status, 200);
    ASSERT_TRUE(csv.body.contains(QLatin1String("Northwind Kiosk"))) << csv.body.toStdString();
    for (const char *cell : {"=HYPERLINK(", "+FormulaPlus", "-FormulaMinus", "@FormulaAt",
                             "\tFormulaTab", "\rFormulaCr"}) {
        const QRegularExpression start(QStringLiteral("(^|[,;\\n\"])('?)") +
                                           QRegularExpression::escape(QString::fromLatin1(cell)),
                                       QRegularExpression::MultilineOption);
        int seen = 0;
        for (auto it = start.globalMatch(csv.body); it.hasNext(); ++seen)
            EXPECT_EQ(it.next().captured(2), QStringLiteral("'"))
                << "the cell " << QString::fromLatin1(cell).toStdString() << " is a formula";
        EXPECT_GT(seen, 0) << cell << " not exported: " << csv.body.toStdString();
    }
}

// Catches the user table's add and edit pages writing the password as typed (the user then
// cannot sign in), an empty password on edit that wipes the old one, and the stored hash shown
// on the list, the view, the export or as the edit input's value.
TEST_P(SecuritySuiteE2E, UserTablePagesHashAndNeverShowThePassword)
{
    if (skipped())
        return;
    const QString base = serveSecuredDemo();
    ASSERT_FALSE(base.isEmpty());
    const auto admin = clientOf(base, kLevels[4]);
    const QString stored = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 'nina'")
                               .arg(column("Password"), table("users"), column("UserName"));
    const auto userForm = [&](const QString &page, const QString &password) {
        return TForm{{QStringLiteral("token"), admin->token(page)},
                     {QStringLiteral("k_UserName"), QStringLiteral("nina")},
                     {QStringLiteral("x_UserName"), QStringLiteral("nina")},
                     {QStringLiteral("x_Password"), password},
                     {QStringLiteral("x_UserLevel"), QStringLiteral("1")},
                     {QStringLiteral("x_EmployeeID"), QStringLiteral("2")},
                     {QStringLiteral("x_Active"), QStringLiteral("1")}};
    };
    const TAnswer added =
        admin->post(QStringLiteral("usersadd.php"),
                    userForm(QStringLiteral("usersadd.php"), QStringLiteral("Nina-Pw-2026")));
    EXPECT_EQ(added.status, 303) << added.body.left(2000).toStdString();
    const QString hash = value(stored);
    EXPECT_FALSE(hash.isEmpty());
    EXPECT_NE(hash, QStringLiteral("Nina-Pw-2026")) << "the add page stored the password as typed";
    EXPECT_EQ(TClient(base).login(QStringLiteral("nina"), QStringLiteral("Nina-Pw-2026")).status,
              303)
        << "a user added on the user table's page cannot sign in";

    const QString edit = QStringLiteral("usersedit.php?k_UserName=nina");
    const TAnswer kept = admin->post(edit, userForm(edit, QString()));
    EXPECT_EQ(kept.status, 303) << kept.body.left(2000).toStdString();
    EXPECT_EQ(value(stored), hash) << "an empty password on edit changed the stored one";
    EXPECT_EQ(TClient(base).login(QStringLiteral("nina"), QStringLiteral("Nina-Pw-2026")).status,
              303);

    const TAnswer changed = admin->post(edit, userForm(edit, QStringLiteral("Nina-New-2026")));
    EXPECT_EQ(changed.status, 303) << changed.body.left(2000).toStdString();
    EXPECT_NE(value(stored), QStringLiteral("Nina-New-2026"))
        << "the edit page stored the password as typed";
    EXPECT_EQ(TClient(base).login(QStringLiteral("nina"), QStringLiteral("Nina-New-2026")).status,
              303)
        << "a password changed on the user table's page does not sign in";

    // No page carries a stored hash (every fixture hash begins "$2y$10$").
    for (const char *page : {"userslist.php", "usersview.php?k_UserName=dora",
                             "usersedit.php?k_UserName=dora", "userslist.php?export=csv",
                             "usersview.php?k_UserName=nina", "usersedit.php?k_UserName=nina"}) {
        const TAnswer answer = admin->get(QString::fromLatin1(page));
        EXPECT_EQ(answer.status, 200) << page;
        EXPECT_FALSE(answer.body.contains(QLatin1String("$2y$")))
            << page << " shows a password hash";
        EXPECT_FALSE(answer.body.contains(QLatin1String("Nina-New-2026"))) << page;
    }
    EXPECT_TRUE(inputValue(admin->get(QStringLiteral("usersedit.php?k_UserName=dora")).body,
                           QStringLiteral("x_Password"))
                    .isEmpty());
}

// Catches a session that keeps the rights of its login after the user's level, active flag or
// row changed in the database.
TEST_P(SecuritySuiteE2E, ADemotedUsersNextRequestHasTheNewRights)
{
    if (skipped())
        return;
    const QString base = serveSecuredDemo();
    ASSERT_FALSE(base.isEmpty());
    const QString users = table("users");
    TClient dan(base);
    ASSERT_EQ(dan.login(QStringLiteral("dan"), QStringLiteral("Dan-Pw-2026")).status, 303);
    ASSERT_TRUE(
        served(dan.get(QStringLiteral("customersedit.php?k_CustomerID=1")), "Northwind Kiosk"));
    execute(QStringLiteral("UPDATE %1 SET %2 = 0 WHERE %3 = 'dan'")
                .arg(users, column("UserLevel"), column("UserName")));
    EXPECT_FALSE(
        served(dan.get(QStringLiteral("customersedit.php?k_CustomerID=1")), "Northwind Kiosk"))
        << "a Sales user demoted to Default still edits";
    execute(QStringLiteral("UPDATE %1 SET %2 = 0 WHERE %3 = 'dan'")
                .arg(users, column("Active"), column("UserName")));
    EXPECT_FALSE(served(dan.get(QStringLiteral("customerslist.php")), "Northwind Kiosk"))
        << "a deactivated user still lists";

    TClient cleo(base);
    ASSERT_EQ(cleo.login(QStringLiteral("cleo"), QStringLiteral("Cleo-Pw-2026")).status, 303);
    ASSERT_TRUE(served(cleo.get(QStringLiteral("customerslist.php")), "Northwind Kiosk"));
    execute(QStringLiteral("DELETE FROM %1 WHERE %2 = 'cleo'").arg(users, column("UserName")));
    EXPECT_FALSE(served(cleo.get(QStringLiteral("customerslist.php")), "Northwind Kiosk"))
        << "a deleted user still lists";
}

// Catches logins that may be guessed without end: after a few failures even the right password
// is refused, for a table user and for the hard-coded administrator, and an unknown name gets
// the same answer as an existing one.
TEST_P(SecuritySuiteE2E, LoginsAreThrottled)
{
    if (skipped())
        return;
    const QString base = serveSecuredDemo();
    ASSERT_FALSE(base.isEmpty());
    const auto afterFailures = [&](const QString &name, const QString &password) {
        TClient client(base);
        // One form token for the six posts: a login page fetched between the fifth failure and
        // the right password let the first delay (2 s) pass on a busy machine.
        const QString token = client.token(QStringLiteral("login.php"));
        const auto login = [&](const QString &typed) {
            return client.post(QStringLiteral("login.php"), {{QStringLiteral("token"), token},
                                                             {QStringLiteral("username"), name},
                                                             {QStringLiteral("password"), typed}});
        };
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(login(QStringLiteral("wrong-%1").arg(i)).status, 200);
        return login(password);
    };
    const TAnswer sam = afterFailures(QStringLiteral("sam"), QStringLiteral("Sam-Pw-2026"));
    EXPECT_NE(sam.status, 303) << "a table user's right password is taken after five failures";
    const TAnswer ghost = afterFailures(QStringLiteral("ghost"), QStringLiteral("Ghost-Pw-2026"));
    EXPECT_NE(ghost.status, 303);
    EXPECT_EQ(alertText(ghost.body), alertText(sam.body))
        << "an unknown name is told apart from an existing one";
    const TAnswer admin = afterFailures(QStringLiteral("admin"), QStringLiteral("Admin-Pw-2026"));
    EXPECT_NE(admin.status, 303)
        << "the administrator's right password is taken after five failures";
    EXPECT_EQ(alertText(admin.body), alertText(sam.body));
    // Another name from the same address still signs in.
    EXPECT_EQ(TClient(base).login(QStringLiteral("dora"), QStringLiteral("Dora-Pw-2026")).status,
              303);
}

INSTANTIATE_TEST_SUITE_P(Databases, SecuritySuiteE2E,
                         ::testing::Values(TServer{"SQLite", "", "SQLite"},
                                           TServer{"PostgreSQL", "PG", "PostgreSQL"},
                                           TServer{"MariaDB", "MARIADB", "MySQL"}),
                         [](const auto &info) { return std::string(info.param.name); });

// The shipped connection scripts in a folder of their own, with a settings file that allows
// `allowedHosts` and holds the access key `key`, served by php -S on 127.0.0.1.
class TKeyedScripts
{
public:
    TKeyedScripts(const QString &key, const QString &allowedHosts)
    {
        const QDir source(qEnvironmentVariable("VARNISTO_SECURITY_SUITE_SERVER",
                                               buildTreePath(VARNISTO_SERVER_FOLDER)));
        for (const QString &name : source.entryList({QStringLiteral("*.php")}, QDir::Files))
            QFile::copy(source.filePath(name), m_folder.filePath(name));
        QFile config(m_folder.filePath(QStringLiteral("varnisto-config.php")));
        config.remove();
        if (!config.open(QIODevice::WriteOnly))
            return;
        config.write(QStringLiteral("<?php\nreturn ['allowed_hosts' => %1, 'max_reply_bytes' => "
                                    "16777216, 'access_key' => '%2'];\n")
                         .arg(allowedHosts, key)
                         .toUtf8());
        config.close();
        m_base = E2eGeneration::startPhp(m_php, m_folder.path(),
                                         m_folder.filePath(QStringLiteral("sessions")));
    }
    ~TKeyedScripts() { E2eGeneration::stopPhp(m_php); }
    TKeyedScripts(const TKeyedScripts &) = delete;
    TKeyedScripts &operator=(const TKeyedScripts &) = delete;
    const QString &base() const { return m_base; }

private:
    QTemporaryDir m_folder;
    QProcess m_php;
    QString m_base;
};

class ConnectionScriptsE2E : public ::testing::TestWithParam<TServer>
{
protected:
    bool isPostgres() const { return QLatin1String(GetParam().name) == "PostgreSQL"; }
    QJsonObject connection(const Database::TOpenArgs &args) const
    {
        return {{QStringLiteral("kind"),
                 isPostgres() ? QStringLiteral("pgsql") : QStringLiteral("mysql")},
                {QStringLiteral("host"), args.Server},
                {QStringLiteral("port"), args.Port},
                {QStringLiteral("user"), args.Username},
                {QStringLiteral("password"), args.Password},
                {QStringLiteral("database"), args.Database}};
    }
    static TAnswer tunnel(TClient &client, const QJsonObject &connection, const QByteArray &key,
                          const char *action = "ping")
    {
        const QJsonObject request{{QStringLiteral("connection"), connection},
                                  {QStringLiteral("action"), QLatin1String(action)},
                                  {QStringLiteral("sql"), QStringLiteral("SELECT 1")}};
        QList<std::pair<QByteArray, QByteArray>> headers;
        if (!key.isEmpty())
            headers.append({"X-Varnisto-Key", key});
        return client.postBody(QStringLiteral("varnisto-tunnel.php"),
                               QJsonDocument(request).toJson(QJsonDocument::Compact),
                               "application/json", headers);
    }
    static TAnswer script(TClient &client, const Database::TOpenArgs &args, bool postgres,
                          const QByteArray &key)
    {
        QUrlQuery form;
        for (const auto &[name, value] :
             {std::pair{"cmd", QStringLiteral("test")},
              std::pair{"dbtype",
                        postgres ? QStringLiteral("postgresql") : QStringLiteral("mysql")},
              std::pair{"host", args.Server}, std::pair{"port", args.Port},
              std::pair{"user", args.Username}, std::pair{"password", args.Password},
              std::pair{"db", args.Database}})
            form.addQueryItem(QLatin1String(name),
                              QString::fromUtf8(QUrl::toPercentEncoding(value)));
        QList<std::pair<QByteArray, QByteArray>> headers;
        if (!key.isEmpty())
            headers.append({"X-Varnisto-Key", key});
        return client.postBody(QStringLiteral("varnisto.php"),
                               form.query(QUrl::FullyEncoded).toUtf8(),
                               "application/x-www-form-urlencoded", headers);
    }
};

QString phpVersion()
{
    QProcess php;
    php.start(QStringLiteral("php"), {QStringLiteral("-r"), QStringLiteral("echo PHP_VERSION;")});
    php.waitForFinished();
    return QString::fromUtf8(php.readAll()).trimmed();
}

// Catches a connection script or tunnel that answers (or tells its PHP version) without the
// project's key, one that takes a wrong key, a PostgreSQL database name whose libpq keywords
// reach a host allowed_hosts does not list, and a port that accepts but never speaks holding
// the script past 20 s.
TEST_P(ConnectionScriptsE2E, ScriptsNeedTheKeyQuoteTheirValuesAndTimeOut)
{
    const auto found = ServerEnvironment::argsOrSkip(GetParam());
    if (!found)
        return;
    const Database::TOpenArgs args = *found;
    // A project's key: 32 random bytes as 64 lower-case hex digits.
    QByteArray random(32, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(random.data()), 8);
    const QByteArray key = random.toHex();
    TKeyedScripts scripts(QString::fromLatin1(key), QStringLiteral("['127.0.0.1', 'localhost']"));
    ASSERT_FALSE(scripts.base().isEmpty());
    TClient client(scripts.base());
    const QString version = phpVersion();

    for (const QByteArray &wrong :
         {QByteArray(), QByteArray("wrong-key"), key.left(key.size() - 1)}) {
        SCOPED_TRACE(wrong.toStdString());
        const TAnswer refused = tunnel(client, connection(args), wrong);
        EXPECT_EQ(refused.status, 403) << refused.body.toStdString();
        EXPECT_FALSE(refused.body.contains(QLatin1String("serverVersion")));
        EXPECT_FALSE(refused.body.contains(version)) << "the tunnel tells PHP's version";
        const TAnswer script = ConnectionScriptsE2E::script(client, args, isPostgres(), wrong);
        EXPECT_EQ(script.status, 403) << script.body.toStdString();
        EXPECT_FALSE(script.body.contains(version)) << "varnisto.php tells PHP's version";
        EXPECT_FALSE(script.body.contains(QLatin1String("<test"))) << script.body.toStdString();
    }
    const TAnswer allowed = tunnel(client, connection(args), key);
    EXPECT_EQ(allowed.status, 200);
    EXPECT_EQ(QJsonDocument::fromJson(allowed.bytes).object().value(QStringLiteral("ok")).toBool(),
              true)
        << allowed.body.toStdString();
    const TAnswer scriptAllowed = script(client, args, isPostgres(), key);
    EXPECT_EQ(scriptAllowed.status, 200);
    EXPECT_FALSE(scriptAllowed.body.contains(QLatin1String("<error")))
        << scriptAllowed.body.toStdString();

    // A listener on a host allowed_hosts does not list: a database name carrying libpq's host
    // and port keywords must not reach it.
    QTcpServer elsewhere;
    ASSERT_TRUE(elsewhere.listen(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    int reached = 0;
    QObject::connect(&elsewhere, &QTcpServer::newConnection, [&] {
        ++reached;
        while (QTcpSocket *socket = elsewhere.nextPendingConnection())
            socket->close();
    });
    if (isPostgres()) {
        for (const QString &database :
             {QStringLiteral("x host=127.0.0.2 port=%1").arg(elsewhere.serverPort()),
              QStringLiteral("x' host='127.0.0.2' port='%1").arg(elsewhere.serverPort()),
              QStringLiteral("host=127.0.0.2 port=%1").arg(elsewhere.serverPort())}) {
            SCOPED_TRACE(database.toStdString());
            QJsonObject values = connection(args);
            values[QStringLiteral("database")] = database;
            const TAnswer answer = tunnel(client, values, key);
            EXPECT_NE(answer.status, 0);
            EXPECT_FALSE(QJsonDocument::fromJson(answer.bytes)
                             .object()
                             .value(QStringLiteral("ok"))
                             .toBool());
        }
    }
    for (const char *field : {"user", "database"}) {
        QJsonObject values = connection(args);
        values[QLatin1String(field)] =
            QStringLiteral("x;host=127.0.0.2;port=%1").arg(elsewhere.serverPort());
        tunnel(client, values, key);
    }
    EXPECT_EQ(reached, 0) << "a value reached a host allowed_hosts does not list";

    // A port that accepts and never answers: the script answers within 20 s. Its own server, as
    // the one above would wait with it.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    TKeyedScripts waiting(QString::fromLatin1(key), QStringLiteral("['127.0.0.1', 'localhost']"));
    TClient patient(waiting.base(), 25000);
    QJsonObject values = connection(args);
    values[QStringLiteral("port")] = QString::number(silent.serverPort());
    const TAnswer answer = tunnel(patient, values, key);
    EXPECT_NE(answer.status, 0) << "no answer within 25 s";
    EXPECT_LT(answer.milliseconds, 20000);
    EXPECT_FALSE(
        QJsonDocument::fromJson(answer.bytes).object().value(QStringLiteral("ok")).toBool());
}

INSTANTIATE_TEST_SUITE_P(Servers, ConnectionScriptsE2E,
                         ::testing::Values(TServer{"PostgreSQL", "PG", "PostgreSQL"},
                                           TServer{"MariaDB", "MARIADB", "MySQL"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
