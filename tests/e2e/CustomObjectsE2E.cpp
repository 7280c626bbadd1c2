// Custom views, custom fields and custom files from the model's operations to the served
// application on SQLite, PostgreSQL and MariaDB: a custom view joining two tables lists, sorts,
// searches and pages its rows; a custom field shows its value on list and view pages, is no
// control of add and edit pages, and a forged post carrying it changes nothing; a custom file
// stands in the layout and the menu, or alone; an output folder that leaves the site stops the
// run before anything is written. The site is generated once per database by
// CustomObjectsE2ESite and read by the other cases.
#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "generation/ProgressForm.h"
#include "tests/database/ServerEnvironment.h"
#include "tests/e2e/E2eGeneration.h"
#include "tests/e2e/E2eProjectTest.h"
#include "tests/main/BuildTreePath.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>

#include <gtest/gtest.h>

using E2eGeneration::TBrowser;
using E2eGeneration::TPage;
using ServerEnvironment::TServer;

namespace {

const char *const kSqliteFixture[] = {
    "CREATE TABLE cse_customers (id integer PRIMARY KEY, name varchar(40))",
    "INSERT INTO cse_customers VALUES (1, 'Alder'), (2, 'Birch'), (3, 'Cedar')",
    "CREATE TABLE cse_orders (id integer PRIMARY KEY, customer_id integer, amount integer)",
    "INSERT INTO cse_orders VALUES (10, 1, 5), (11, 1, 7), (12, 2, 1), (13, 3, 4)",
};
const char *const kPostgresFixture[] = {
    "DROP SCHEMA IF EXISTS cse_e2e CASCADE",
    "CREATE SCHEMA cse_e2e",
    "CREATE TABLE cse_e2e.cse_customers (id integer PRIMARY KEY, name varchar(40))",
    "INSERT INTO cse_e2e.cse_customers VALUES (1, 'Alder'), (2, 'Birch'), (3, 'Cedar')",
    "CREATE TABLE cse_e2e.cse_orders (id integer PRIMARY KEY, customer_id integer, "
    "amount integer)",
    "INSERT INTO cse_e2e.cse_orders VALUES (10, 1, 5), (11, 1, 7), (12, 2, 1), (13, 3, 4)",
};
const char *const kMariaDbFixture[] = {
    "DROP TABLE IF EXISTS cse_orders",
    "DROP TABLE IF EXISTS cse_customers",
    "CREATE TABLE cse_customers (id integer PRIMARY KEY, name varchar(40))",
    "INSERT INTO cse_customers VALUES (1, 'Alder'), (2, 'Birch'), (3, 'Cedar')",
    "CREATE TABLE cse_orders (id integer PRIMARY KEY, customer_id integer, amount integer)",
    "INSERT INTO cse_orders VALUES (10, 1, 5), (11, 1, 7), (12, 2, 1), (13, 3, 4)",
};

const QString kSuite = QStringLiteral("CustomObjectsE2E");
const QString kOutsideSuite = QStringLiteral("CustomObjectsE2EOutside");
const QString kSqliteName = QStringLiteral("custom.db");

class CustomObjectsE2E : public E2eGeneration::TProjectTest
{
protected:
    // The cases read the site CustomObjectsE2ESite generates once per database.
    void SetUp() override
    {
        shareSite(kSuite);
        ASSERT_NO_FATAL_FAILURE(openSharedSite(kSqliteName));
    }

    // A project of its own on the shared site's fixture, in `suite`'s folder and database.
    void setUpOwnProject(const QString &suite)
    {
        shareSite(suite);
        setUpProject(QStringLiteral("customobjects"), kSqliteName,
                     {kSqliteFixture, kPostgresFixture, kMariaDbFixture});
    }

    QString table(const char *name) const
    {
        return tableName(QStringLiteral("cse_e2e"), QString::fromLatin1(name));
    }

    // The project: the two tables, the custom view, a custom field and two custom files.
    void buildProject()
    {
        ASSERT_NO_FATAL_FAILURE(connectProject(QStringLiteral("cse_e2e"), [](const QString &name) {
            return name.startsWith(QLatin1String("cse_"));
        }));
        KTV &root = *m_form->ROOT();
        const KTVDatabasePtr database = root.Project()->Database();
        for (const char *name : {"cse_customers", "cse_orders"})
            root.LoadTable(QString::fromLatin1(name));
        root.AddCustomView(QStringLiteral("cse_cv"),
                           QStringLiteral("SELECT o.id, c.name, o.amount FROM %1 c INNER JOIN %2 o "
                                          "ON o.customer_id = c.id")
                               .arg(table("cse_customers"), table("cse_orders")),
                           false);
        ASSERT_EQ(root.Project()->LastError(), QString());
        const KTVTablePtr view = database->TableByName(QStringLiteral("cse_cv"));
        ASSERT_TRUE(view);
        view->Fields()->ItemByName(QStringLiteral("id"))->SetIsPrimaryKey(true);
        view->Fields()->ItemByName(QStringLiteral("name"))->SetQuickSearch(true);
        view->SetTblView(true);
        view->SetTblBasicSearch(true);
        view->SetTblAdd(true); // refused with a warning: a custom view is read only
        view->SetTableOptionsUseGlobal(false);
        view->SetRecPerPage(2);
        view->SetSortType(1);
        ASSERT_TRUE(root.AddCustomField(QStringLiteral("cse_orders"), QStringLiteral("doubled"),
                                        QStringLiteral("amount * 2")))
            << root.Project()->LastError().toStdString();
        const KTVTablePtr orders = database->TableByName(QStringLiteral("cse_orders"));
        for (const char *page : {"TblView", "TblAdd", "TblEdit"})
            orders->SetProperty(QLatin1String(page), true);
        addFile(QStringLiteral("cse_about"), QStringLiteral("About the shop"), true, QString());
        addFile(QStringLiteral("cse_bare"), QStringLiteral("Bare"), false, QStringLiteral("extra"));
        setLoadingCode(QStringLiteral("cse_about"),
                       QStringLiteral("function Custom_Loading(): void\n{\n    echo '<p "
                                      "class=\"about\">We sell trees.</p>';\n}"));
        setLoadingCode(
            QStringLiteral("cse_bare"),
            QStringLiteral("function Custom_Loading(): string\n{\n    return 'bare text';\n}"));
        for (int i = 1; i <= database->ObjectCount(); ++i)
            database->ObjectByIndex(i)->SetTblGen(true);
        m_form->BrowseData();
    }
    void addFile(const QString &name, const QString &caption, bool layout, const QString &folder)
    {
        ASSERT_TRUE(m_form->ROOT()->AddReport(name, QString()));
        const KTVTablePtr file = m_form->PROJECT()->Database()->TableByName(name);
        file->SetReportKind(QStringLiteral("custom"));
        file->SetTblCaption(caption);
        file->SetIncludeFiles(layout);
        file->SetOutputFolder(folder);
    }
    // The custom file's own code: what its Custom_Loading prints or returns is its page.
    void setLoadingCode(const QString &file, const QString &code)
    {
        const KTVCodeKey key{QStringLiteral("Server"),
                             QStringLiteral("Table"),
                             QStringLiteral("Custom_Loading"),
                             QStringLiteral("custom"),
                             file,
                             QString()};
        ASSERT_TRUE(m_form->PROJECT()->AddCustomCode(key));
        m_form->PROJECT()->GetCustomCode(key)->SetCode(code);
    }
    static QStringList namesIn(const QString &body)
    {
        QStringList found;
        qsizetype at = 0;
        for (;;) {
            qsizetype next = -1;
            QString which;
            for (const char *name : {"Alder", "Birch", "Cedar"}) {
                const qsizetype i = body.indexOf(QLatin1String(name), at);
                if (i >= 0 && (next < 0 || i < next)) {
                    next = i;
                    which = QLatin1String(name);
                }
            }
            if (next < 0)
                return found;
            found << which;
            at = next + 1;
        }
    }
};

} // namespace

// The setup case: the project built through the model and Generate All into the shared site.
class CustomObjectsE2ESite : public CustomObjectsE2E
{
protected:
    void SetUp() override { setUpOwnProject(kSuite); }
};

TEST_P(CustomObjectsE2ESite, Generate)
{
    ASSERT_NO_FATAL_FAILURE(buildProject());
    ASSERT_NO_FATAL_FAILURE(generate());
}

// The cleanup case: the shared site's database on the server dropped.
class CustomObjectsE2ESiteCleanup : public E2eGeneration::TProjectTest
{
};

TEST_P(CustomObjectsE2ESiteCleanup, DropsTheSitesDatabase)
{
    shareSite(kSuite);
    dropSharedDatabase();
}

// Catches a custom view skipped or read as a table, paging, sorting or search not applied to
// the derived table, a custom field read as a column (the database has none), a custom field
// written from a post, a custom file missing, outside the layout or the menu or without the
// content its code gives, and a custom file that leaves the output folder.
TEST_P(CustomObjectsE2E, CustomViewsFieldsAndFilesAreServed)
{
    const QString base = startPhp();
    TBrowser browser(base);

    const TPage list = browser.get(QStringLiteral("cse_cvlist.php?sort=name&dir=DESC"));
    ASSERT_EQ(list.status, 200) << list.body.toStdString();
    EXPECT_EQ(namesIn(list.body.mid(list.body.indexOf(QLatin1String("<tbody")))),
              (QStringList{"Cedar", "Birch"}));
    const TPage paged = browser.get(QStringLiteral("cse_cvlist.php?sort=name&dir=DESC&page=2"));
    EXPECT_EQ(namesIn(paged.body.mid(paged.body.indexOf(QLatin1String("<tbody")))),
              (QStringList{"Alder", "Alder"}));
    const TPage found = browser.get(QStringLiteral("cse_cvlist.php?q=alder"));
    EXPECT_EQ(namesIn(found.body.mid(found.body.indexOf(QLatin1String("<tbody")))),
              (QStringList{"Alder", "Alder"}));
    EXPECT_EQ(browser.get(QStringLiteral("cse_cvview.php?k_id=12")).status, 200);
    EXPECT_TRUE(browser.get(QStringLiteral("cse_cvview.php?k_id=12")).body.contains("Birch"));
    EXPECT_FALSE(QFileInfo::exists(site() + QStringLiteral("/cse_cvadd.php")));

    const TPage orders = browser.get(QStringLiteral("cse_orderslist.php"));
    ASSERT_EQ(orders.status, 200) << orders.body.toStdString();
    EXPECT_TRUE(orders.body.contains(QLatin1String("<td>14</td>"))) << orders.body.toStdString();
    EXPECT_TRUE(browser.get(QStringLiteral("cse_ordersview.php?k_id=13")).body.contains("8"));
    EXPECT_FALSE(browser.get(QStringLiteral("cse_ordersadd.php")).body.contains("x_doubled"));
    const QString edit = QStringLiteral("cse_ordersedit.php?k_id=10");
    EXPECT_FALSE(browser.get(edit).body.contains("x_doubled"));
    const TPage forged = browser.post(QStringLiteral("cse_ordersedit.php"),
                                      {{QStringLiteral("token"), browser.token(edit)},
                                       {QStringLiteral("k_id"), QStringLiteral("10")},
                                       {QStringLiteral("x_amount"), QStringLiteral("5")},
                                       {QStringLiteral("x_doubled"), QStringLiteral("999")}});
    EXPECT_EQ(forged.status, 303) << forged.body.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT amount FROM %1 WHERE id = 10").arg(table("cse_orders")))
                  .toInt(),
              5);

    const TPage about = browser.get(QStringLiteral("cse_about.php"));
    ASSERT_EQ(about.status, 200) << about.body.toStdString();
    EXPECT_TRUE(about.body.contains(QLatin1String("About the shop")));
    EXPECT_TRUE(about.body.contains(QLatin1String("<p class=\"about\">We sell trees.</p>")))
        << about.body.toStdString();
    EXPECT_TRUE(about.body.contains(QLatin1String("href=\"cse_about.php\""))) << "in the menu";
    const TPage bare = browser.get(QStringLiteral("extra/cse_bare.php"));
    EXPECT_EQ(bare.status, 200);
    EXPECT_FALSE(bare.body.contains(QLatin1String("<html"))) << bare.body.toStdString();
    EXPECT_TRUE(bare.body.contains(QLatin1String("bare text"))) << bare.body.toStdString();
}

// A project of its own whose custom file's output folder leaves the site, in a folder and a
// database of its own, dropped when it ends.
class CustomObjectsE2EOutside : public CustomObjectsE2E
{
protected:
    void SetUp() override { setUpOwnProject(kOutsideSuite); }
    void TearDown() override
    {
        CustomObjectsE2E::TearDown();
        m_admin.close();
        if (!isSqlite())
            dropSharedDatabase();
    }
};

// Catches a custom file whose output folder leaves the site written, or a run that goes on.
TEST_P(CustomObjectsE2EOutside, AnOutputFolderOutsideTheSiteStopsTheRun)
{
    ASSERT_NO_FATAL_FAILURE(buildProject());
    m_form->PROJECT()
        ->Database()
        ->TableByName(QStringLiteral("cse_bare"))
        ->SetOutputFolder(QStringLiteral("../cse_outside"));
    m_form->chkbxBrowse->setChecked(false);
    E2eGeneration::generateAll(*m_form, buildTreePath(VARNISTO_BASE_FOLDER "/tpl20210.zip"),
                               site());
    const QString console = E2eGeneration::consoleText(*m_form);
    EXPECT_TRUE(console.contains(QLatin1String("Error: The output folder \"../cse_outside\"")))
        << console.toStdString();
    EXPECT_FALSE(QFileInfo::exists(sharedFolder() + QStringLiteral("/cse_outside")));
    EXPECT_FALSE(QFileInfo::exists(site() + QStringLiteral("/cse_about.php")));
}

// The custom view's list and the custom file's page in chromium (CustomObjectsBrowser.js), on
// SQLite alone: registered with the browser tooling.
class CustomObjectsBrowser : public CustomObjectsE2E
{
};

TEST_P(CustomObjectsBrowser, CustomViewAndFileOpenInTheBrowser)
{
    if (qEnvironmentVariable("VARNISTO_CHROMIUM").isEmpty())
        FAIL()
            << "VARNISTO_CHROMIUM names no browser: the browser cases run with the browser tooling";
    E2eGeneration::runBrowserScript(
        buildTreePath(VARNISTO_E2E_FOLDER "/CustomObjectsBrowser.js"),
        {startPhp(), qEnvironmentVariable("VARNISTO_CUSTOM_SCREENSHOTS", m_folder.path())});
}

namespace {

const auto kDatabases =
    ::testing::Values(TServer{"SQLite", "", "SQLite"}, TServer{"PostgreSQL", "PG", "PostgreSQL"},
                      TServer{"MariaDB", "MARIADB", "MySQL"});
std::string databaseName(const ::testing::TestParamInfo<TServer> &info)
{
    return info.param.name;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Databases, CustomObjectsE2ESite, kDatabases, databaseName);
INSTANTIATE_TEST_SUITE_P(Databases, CustomObjectsE2E, kDatabases, databaseName);
INSTANTIATE_TEST_SUITE_P(Databases, CustomObjectsE2EOutside, kDatabases, databaseName);
INSTANTIATE_TEST_SUITE_P(Databases, CustomObjectsE2ESiteCleanup,
                         ::testing::Values(TServer{"PostgreSQL", "PG", "PostgreSQL"},
                                           TServer{"MariaDB", "MARIADB", "MySQL"}),
                         databaseName);
INSTANTIATE_TEST_SUITE_P(Databases, CustomObjectsBrowser,
                         ::testing::Values(TServer{"SQLite", "", "SQLite"}), databaseName);
