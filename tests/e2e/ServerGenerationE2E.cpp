// End to end on the database servers: a project connected to PostgreSQL or MariaDB generates
// through the Generate command and the real generator, every file passes php -l, and php -S
// serves the application, whose pages list, add, edit and delete rows of the server's table.
#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "ui/ShowAgainMessages.h"
#include "database/QtConnection.h"
#include "generation/ProgressForm.h"
#include "tests/database/ServerEnvironment.h"
#include "tests/e2e/E2eGeneration.h"
#include "tests/main/BuildTreePath.h"

#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <span>

using E2eGeneration::consoleText;
using E2eGeneration::generateAll;
using E2eGeneration::stopPhp;
using E2eGeneration::TBrowser;
using E2eGeneration::TPage;
using E2eGeneration::useProgramSettings;
using ServerEnvironment::TServer;

namespace {

// Names of this test's own: PostgreSQL keeps them in a schema of their own, so the project
// reads nothing of the other tests' objects.
const char *const kPostgresFixture[] = {
    "DROP SCHEMA IF EXISTS gen_e2e CASCADE",
    "CREATE SCHEMA gen_e2e",
    "CREATE TABLE gen_e2e.gen_customers (id serial PRIMARY KEY, name varchar(60) NOT NULL, "
    "city varchar(40))",
    "INSERT INTO gen_e2e.gen_customers (name, city) VALUES ('Northwind Kiosk', 'Oulu'), "
    "('Harbour Books', 'Turku')",
    "CREATE VIEW gen_e2e.gen_cities AS SELECT id, city FROM gen_e2e.gen_customers",
};

// These objects sit in the connected database itself, with no schema around them, so each is
// dropped by name first and IF EXISTS lets a first run pass. The rows match the PostgreSQL ones,
// so the same expectations hold on both servers.
const char *const kMariaDbFixture[] = {
    "DROP VIEW IF EXISTS gen_cities",
    "DROP TABLE IF EXISTS gen_customers",
    "CREATE TABLE gen_customers (id int AUTO_INCREMENT PRIMARY KEY, name varchar(60) NOT NULL, "
    "city varchar(40)) ENGINE=InnoDB",
    "INSERT INTO gen_customers (name, city) VALUES ('Northwind Kiosk', 'Oulu'), "
    "('Harbour Books', 'Turku')",
    "CREATE VIEW gen_cities AS SELECT id, city FROM gen_customers",
};

// Runs once per server. m_admin builds the fixture and later reads the table directly, so what the
// generated pages claim is checked against the rows themselves; m_form generates the site into
// m_folder and m_php serves it from there.
class ServerGenerationE2E : public ::testing::TestWithParam<TServer>
{
protected:
    void SetUp() override
    {
        // TearDown still runs after this early return, with m_form null, so it may touch only
        // members that need no set-up.
        const auto found = ServerEnvironment::argsOrSkip(GetParam());
        if (!found)
            return;
        m_args = *found;
        m_admin.open(Database::qtConnectionSettings(Database::providerSettings(m_args, {})), false);
        // The fixture is rebuilt before each test. A failing statement ends only its own exec
        // call, but the fatal failure it records keeps GoogleTest from running the test body.
        for (const char *statement :
             isPostgres() ? std::span(kPostgresFixture) : std::span(kMariaDbFixture))
            exec(QString::fromUtf8(statement));

        MessageService::clearTest();
        ShowAgain::resetFlags();
        // Must come before the window is constructed, so that whatever the window reads at start
        // comes from the temporary folder.
        useProgramSettings(m_folder.path(), buildTreePath(VARNISTO_BASE_FOLDER));
        m_form = std::make_unique<TMainForm>();
        // Cleared a second time to drop anything the window's construction showed: the test
        // expects an empty list after generating.
        MessageService::clearTest();
        m_form->ROOT()->NewProject(QStringLiteral("servers"));
        m_form->SetProjectName(QStringLiteral("servers"));
    }

    void TearDown() override
    {
        stopPhp(m_php);
        MessageService::clearTest();
    }

    bool isPostgres() const { return QLatin1String(GetParam().provider) == "PostgreSQL"; }
    // The name for m_admin's SQL. PostgreSQL needs the schema in front, while page names such as
    // gen_customerslist.php go without it.
    QString table() const
    {
        return isPostgres() ? QStringLiteral("gen_e2e.gen_customers")
                            : QStringLiteral("gen_customers");
    }

    // Returns void because ASSERT_TRUE can only leave a void function.
    void exec(const QString &statement)
    {
        QSqlQuery q(m_admin.database());
        ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
    }
    // The first column of the first row. A failed statement or an empty result gives a text
    // starting with "(no row", so a comparison fails with the reason in its message; the error
    // part is blank when the query ran but found nothing.
    QString value(const QString &statement)
    {
        QSqlQuery q(m_admin.database());
        if (!q.exec(statement) || !q.next())
            return QStringLiteral("(no row: %1)").arg(q.lastError().text());
        return q.value(0).toString();
    }

    // Its assertions leave only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void connectProject()
    {
        KTVConnectValues values;
        values.dbType = isPostgres() ? QStringLiteral("PostgreSQL") : QStringLiteral("MySQL");
        values.dbHost = m_args.Server;
        values.dbPort = m_args.Port;
        values.dbUID = m_args.Username;
        values.dbPWD = m_args.Password;
        values.dbName = m_args.Database;
        values.dbSchema = isPostgres() ? QStringLiteral("gen_e2e") : QString();
        values.dbConnectMethod = QStringLiteral("DIRECT");
        KTV &root = *m_form->ROOT();
        root.Connect(values);
        ASSERT_EQ(root.Project()->LastError(), QString());
        const KTVDatabasePtr database = root.Project()->Database();
        // Objects count from 1. Each is set either way, on for the gen_ prefix and off otherwise,
        // because a MariaDB database may also hold tables that are not this test's.
        for (int i = 1; i <= database->ObjectCount(); ++i) {
            const KTVTablePtr object = database->ObjectByIndex(i);
            const bool own = object->TblName().startsWith(QLatin1String("gen_"));
            object->SetTblGen(own);
            for (const char *page : {"TblView", "TblAdd", "TblEdit", "TblDelete"})
                object->SetProperty(QLatin1String(page), own);
        }
    }

    // Null when the project read no object of that name; the caller checks before using it.
    KTVTablePtr object(const QString &name) const
    {
        const KTVDatabasePtr database = m_form->ROOT()->Project()->Database();
        for (int i = 1; i <= database->ObjectCount(); ++i) {
            if (database->ObjectByIndex(i)->TblName() == name)
                return database->ObjectByIndex(i);
        }
        return nullptr;
    }

    QString site() const { return m_folder.filePath(QStringLiteral("site")); }

    void generate()
    {
        generateAll(*m_form, buildTreePath(VARNISTO_BASE_FOLDER "/tpl20210.zip"), site());
    }

    QString startPhp()
    {
        return E2eGeneration::startPhp(m_php, site(),
                                       m_folder.filePath(QStringLiteral("sessions")));
    }

    Database::TOpenArgs m_args;
    TQtConnection m_admin;
    // Declared before m_php and m_form, so it is destroyed after them and the folder outlives both
    // its users.
    QTemporaryDir m_folder;
    QProcess m_php;
    std::unique_ptr<TMainForm> m_form;
};

QStringList shownTexts()
{
    return MessageService::shownTexts();
}

} // namespace

// Catches a server project that does not generate cleanly, a generated file PHP rejects, a view
// definition not read again from the server, and pages that cannot read or change the server's
// rows, or that change them without the form's token.
TEST_P(ServerGenerationE2E, GeneratedApplicationListsAddsEditsAndDeletes)
{
    ASSERT_NO_FATAL_FAILURE(connectProject());
    KTVProject &project = *m_form->ROOT()->Project();
    // Together with the stale definition set below, this proves the re-read: had generation kept
    // the project's own text, the later search for gen_customers in it would fail.
    project.SetAutoSync(true);
    const KTVTablePtr view = object(QStringLiteral("gen_cities"));
    ASSERT_TRUE(view);
    view->SetViewDefinition(QStringLiteral("SELECT 'stale'"));

    generate();
    // A progress form still open means the run ended with errors, so its console text goes into
    // the message.
    ASSERT_EQ(m_form->ProgressForm, nullptr)
        << shownTexts().join('\n').toStdString() << consoleText(*m_form).toStdString();
    EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('\n').toStdString();
    EXPECT_TRUE(view->ViewDefinition().contains(QLatin1String("gen_customers")))
        << view->ViewDefinition().toStdString();

    const QStringList files = QDir(site()).entryList({QStringLiteral("*.php")});
    // Keeps the lint loop from passing on an empty list.
    ASSERT_TRUE(files.contains(QStringLiteral("gen_customerslist.php")))
        << files.join(' ').toStdString();
    for (const QString &file : files) {
        QProcess lint;
        lint.start(QStringLiteral("php"), {QStringLiteral("-l"), QDir(site()).filePath(file)});
        // Also false when php cannot be started.
        ASSERT_TRUE(lint.waitForFinished());
        EXPECT_EQ(lint.exitCode(), 0) << file.toStdString() << lint.readAll().toStdString();
    }

    TBrowser browser(startPhp());
    const TPage list = browser.get(QStringLiteral("gen_customerslist.php"));
    EXPECT_EQ(list.status, 200);
    EXPECT_TRUE(list.body.contains(QLatin1String("Northwind Kiosk"))) << list.body.toStdString();
    EXPECT_TRUE(
        browser.get(QStringLiteral("gen_citieslist.php")).body.contains(QLatin1String("Turku")));

    const QString count = QStringLiteral("SELECT COUNT(*) FROM ") + table();
    // The fixture gives "2" here; the count is 3 after the add, still 3 after the refused delete,
    // and "2" again at the end.
    const QString before = value(count);
    // The ampersand checks the form's encoding: the lookup below finds the row only if the name
    // was stored exactly as typed.
    const TPage added = browser.post(
        QStringLiteral("gen_customersadd.php"),
        {{QStringLiteral("token"), browser.token(QStringLiteral("gen_customersadd.php"))},
         {QStringLiteral("x_name"), QStringLiteral("Added & Sons")},
         {QStringLiteral("x_city"), QStringLiteral("Kemi")}});
    EXPECT_EQ(added.status, 303) << added.body.toStdString();
    const QString id = value(QStringLiteral("SELECT id FROM ") + table() +
                             QStringLiteral(" WHERE name = 'Added & Sons'"));
    // Stops before the marker text could be used as a key in the URLs and SQL that follow.
    ASSERT_FALSE(id.startsWith(QLatin1String("(no row"))) << id.toStdString();

    const QString editPage = QStringLiteral("gen_customersedit.php?k_id=") + id;
    // The token comes from the record's own edit page, while the post carries the key as a form
    // field. The row read back decides the result, not the answer's status.
    browser.post(QStringLiteral("gen_customersedit.php"),
                 {{QStringLiteral("token"), browser.token(editPage)},
                  {QStringLiteral("k_id"), id},
                  {QStringLiteral("x_name"), QStringLiteral("Added & Sons")},
                  {QStringLiteral("x_city"), QStringLiteral("Oulu")}});
    EXPECT_EQ(
        value(QStringLiteral("SELECT city FROM ") + table() + QStringLiteral(" WHERE id = ") + id),
        QStringLiteral("Oulu"));

    // Has a valid key but no token: the page must answer 403 and leave the row in place.
    const TPage forged =
        browser.post(QStringLiteral("gen_customersdelete.php"), {{QStringLiteral("k_id"), id}});
    EXPECT_EQ(forged.status, 403);
    EXPECT_EQ(value(count), QString::number(before.toInt() + 1));

    const QString deletePage = QStringLiteral("gen_customersdelete.php?k_id=") + id;
    browser.post(
        QStringLiteral("gen_customersdelete.php"),
        {{QStringLiteral("token"), browser.token(deletePage)}, {QStringLiteral("k_id"), id}});
    EXPECT_EQ(value(count), before);
}

// The last argument names each run after its server, as in
// Servers/ServerGenerationE2E.GeneratedApplicationListsAddsEditsAndDeletes/MariaDB.
INSTANTIATE_TEST_SUITE_P(Servers, ServerGenerationE2E,
                         ::testing::Values(TServer{"PostgreSQL", "PG", "PostgreSQL"},
                                           TServer{"MariaDB", "MARIADB", "MySQL"}),
                         [](const auto &info) { return std::string(info.param.name); });
