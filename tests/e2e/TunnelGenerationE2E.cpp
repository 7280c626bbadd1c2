// End to end through the HTTP tunnel: the program writes the connection scripts with a new
// access key for the project, and a PostgreSQL or MariaDB project connected through that
// varnisto-tunnel.php (served by php -S) generates through the program's own Generate command;
// the application connects directly, as its configuration says, and its list page shows the
// rows. After a column is dropped and the project synchronised, the regenerated list page
// answers without it.
#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "ui/ShowAgainMessages.h"
#include "database/QtConnection.h"
#include "tests/database/ScriptServer.h"
#include "tests/database/ServerEnvironment.h"
#include "tests/e2e/E2eGeneration.h"
#include "tests/main/BuildTreePath.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <span>

using E2eGeneration::generateAll;
using E2eGeneration::stopPhp;
using E2eGeneration::TBrowser;
using E2eGeneration::TPage;
using E2eGeneration::useProgramSettings;
using ServerEnvironment::TServer;

namespace {

// The leading DROP clears what an interrupted run left behind, so CREATE SCHEMA cannot fail on an
// existing one; CASCADE takes the table with it. 'Ochre' is stored only in the colour column, so
// once that column is dropped the word has no reason to be on the page.
const char *const kPostgresFixture[] = {
    "DROP SCHEMA IF EXISTS tun_e2e CASCADE",
    "CREATE SCHEMA tun_e2e",
    "CREATE TABLE tun_e2e.tun_items (id serial PRIMARY KEY, name varchar(60) NOT NULL, "
    "colour varchar(40))",
    "INSERT INTO tun_e2e.tun_items (name, colour) VALUES ('Tunnel Lamp', 'Ochre')",
};

// MariaDB has no schema inside the database here, so the table sits directly in the configured
// database and is dropped by name instead of with a schema.
const char *const kMariaDbFixture[] = {
    "DROP TABLE IF EXISTS tun_items",
    "CREATE TABLE tun_items (id int AUTO_INCREMENT PRIMARY KEY, name varchar(60) NOT NULL, "
    "colour varchar(40)) ENGINE=InnoDB",
    "INSERT INTO tun_items (name, colour) VALUES ('Tunnel Lamp', 'Ochre')",
};

// Each test calls writeAndServeScripts() first, then connectProject(), then generate() if it needs
// a site: the connection goes to the address of the running script server, and the key in the
// project must be the one written into the scripts.
class TunnelGenerationE2E : public ::testing::TestWithParam<TServer>
{
protected:
    // An early return, by a skip or a failed assertion, leaves m_ready false, and the test bodies
    // then return at once. TearDown() still runs in that case, so it has to cope with a half-built
    // fixture.
    void SetUp() override
    {
        const auto found = ServerEnvironment::argsOrSkip(GetParam());
        if (!found)
            return;
        m_args = *found;
        ASSERT_NO_FATAL_FAILURE(ServerEnvironment::openLockedFixture(
            m_admin, m_args,
            isPostgres() ? std::span<const char *const>(kPostgresFixture)
                         : std::span<const char *const>(kMariaDbFixture)));
        MessageService::clearTest();
        ShowAgain::resetFlags();
        useProgramSettings(m_folder.path(), buildTreePath(VARNISTO_BASE_FOLDER));
        m_form = std::make_unique<TMainForm>();
        // Messages shown while the form was being built are dropped here, so that later checks see
        // only those of the steps under test.
        MessageService::clearTest();
        m_form->ROOT()->NewProject(QStringLiteral("tunnel"));
        m_form->SetProjectName(QStringLiteral("tunnel"));
        m_ready = true;
    }

    // The program writes the scripts with the project's key, which php -S then serves.
    void writeAndServeScripts()
    {
        // Clearing first means shownTexts() afterwards holds only the messages of this write. The
        // second test depends on it when it checks that a repeated write does not show the key.
        MessageService::clearTest();
        const QString scripts = m_folder.filePath(QStringLiteral("scripts"));
        ASSERT_TRUE(m_form->WriteServerScripts(scripts))
            << MessageService::shownTexts().join('\n').toStdString();
        // On a second call the new server is constructed before the assignment destroys the old
        // one, so both exist for a moment.
        m_tunnel = std::make_unique<TScriptServer>(TScriptServer::TWrittenFolder{scripts});
        ASSERT_TRUE(m_tunnel->started());
    }

    QString projectKey() const
    {
        return m_form->ROOT()->Setting(QStringLiteral("TunnelSecret")).toString();
    }

    // The PHP process is stopped before the tables go. The result of the DROP is ignored, because
    // a cleanup that fails should not hide the outcome of the test.
    void TearDown() override
    {
        stopPhp(m_php);
        if (m_admin.isOpen()) {
            QSqlQuery q(m_admin.database());
            q.exec(isPostgres() ? QStringLiteral("DROP SCHEMA IF EXISTS tun_e2e CASCADE")
                                : QStringLiteral("DROP TABLE IF EXISTS tun_items"));
        }
        MessageService::clearTest();
    }

    // Goes by the provider, not the test name: the MariaDB entry has the provider "MySQL" and so
    // gives false.
    bool isPostgres() const { return QLatin1String(GetParam().provider) == "PostgreSQL"; }

    // Needs m_tunnel, so writeAndServeScripts() must have succeeded before. Host, port and login
    // are filled in as for a direct connection; the method "URL" and the script's address are what
    // send the program through the tunnel.
    KTVConnectValues connectValues() const
    {
        KTVConnectValues values;
        values.dbType = isPostgres() ? QStringLiteral("PostgreSQL") : QStringLiteral("MySQL");
        values.dbHost = m_args.Server;
        values.dbPort = m_args.Port;
        values.dbUID = m_args.Username;
        values.dbPWD = m_args.Password;
        values.dbName = m_args.Database;
        values.dbSchema = isPostgres() ? QStringLiteral("tun_e2e") : QString();
        values.dbConnectMethod = QStringLiteral("URL");
        values.URL = m_tunnel->url(QStringLiteral("varnisto-tunnel.php"));
        return values;
    }

    // Leaves only tun_items marked for generation, since the test database may hold other tables.
    // Objects are numbered from 1, so the loop runs up to and including ObjectCount().
    void connectProject()
    {
        KTV &root = *m_form->ROOT();
        root.Connect(connectValues());
        ASSERT_EQ(root.Project()->LastError(), QString());
        const KTVDatabasePtr database = root.Project()->Database();
        for (int i = 1; i <= database->ObjectCount(); ++i) {
            const KTVTablePtr object = database->ObjectByIndex(i);
            object->SetTblGen(object->TblName() == QLatin1String("tun_items"));
        }
    }

    QString site() const { return m_folder.filePath(QStringLiteral("site")); }

    void generate()
    {
        MessageService::clearTest();
        generateAll(*m_form, buildTreePath(VARNISTO_BASE_FOLDER "/tpl20210.zip"), site());
    }

    QString startPhp()
    {
        return E2eGeneration::startPhp(m_php, site(),
                                       m_folder.filePath(QStringLiteral("sessions")));
    }

    // Members are destroyed in reverse order: the form goes first, then the PHP process and the
    // script server, and only then the temporary folder that holds the scripts and the site they
    // work in.
    Database::TOpenArgs m_args;
    TQtConnection m_admin;
    QTemporaryDir m_folder;
    std::unique_ptr<TScriptServer> m_tunnel;
    QProcess m_php;
    std::unique_ptr<TMainForm> m_form;
    bool m_ready = false;
};

} // namespace

// Catches a tunnel project that does not generate, an application configured for the tunnel
// instead of the database, and a dropped column that survives synchronisation and generation.
TEST_P(TunnelGenerationE2E, GeneratesAndFollowsADroppedColumn)
{
    if (!m_ready)
        return;
    ASSERT_NO_FATAL_FAILURE(writeAndServeScripts());
    const QString key = projectKey();
    EXPECT_EQ(key.size(), 64);
    // The first write has to tell the user the new key.
    EXPECT_TRUE(MessageService::shownTexts().join('\n').contains(key))
        << MessageService::shownTexts().join('\n').toStdString();
    EXPECT_TRUE(m_form->ROOT()->Modified()); // the new key is saved with the project
    ASSERT_NO_FATAL_FAILURE(connectProject());
    generate();
    ASSERT_TRUE(QFileInfo::exists(QDir(site()).filePath(QStringLiteral("tun_itemslist.php"))))
        << MessageService::shownTexts().join('\n').toStdString();
    // PHP is started once and serves the folder that generate() writes to. It reads the scripts
    // from disk for each request, so the same browser sees the regenerated page later without a
    // restart.
    TBrowser browser(startPhp());
    TPage list = browser.get(QStringLiteral("tun_itemslist.php"));
    EXPECT_EQ(list.status, 200);
    EXPECT_TRUE(list.body.contains(QLatin1String("Tunnel Lamp"))) << list.body.toStdString();
    EXPECT_TRUE(list.body.contains(QLatin1String("Ochre")));

    // The column is dropped on the direct connection, behind the program's back, so the model can
    // learn of it only by comparing and synchronising.
    QSqlQuery q(m_admin.database());
    ASSERT_TRUE(q.exec(isPostgres()
                           ? QStringLiteral("ALTER TABLE tun_e2e.tun_items DROP COLUMN colour")
                           : QStringLiteral("ALTER TABLE tun_items DROP COLUMN colour")))
        << q.lastError().text().toStdString();
    KTV &root = *m_form->ROOT();
    EXPECT_GT(root.CompareDatabase(), 0);
    root.SynchronizeDatabase(true);
    ASSERT_EQ(root.Project()->LastError(), QString());
    generate();
    list = browser.get(QStringLiteral("tun_itemslist.php"));
    EXPECT_EQ(list.status, 200) << list.body.toStdString();
    EXPECT_TRUE(list.body.contains(QLatin1String("Tunnel Lamp"))) << list.body.toStdString();
    EXPECT_FALSE(list.body.contains(QLatin1String("Ochre")));
    // Ignoring case also catches a leftover caption such as "Colour", not just the column name.
    EXPECT_FALSE(list.body.contains(QLatin1String("colour"), Qt::CaseInsensitive));
}

// Catches a key made anew on each write (the server's copy would stop working), a known key
// shown again, a project whose requests do not carry its key, and scripts that answer
// another key.
TEST_P(TunnelGenerationE2E, TheKeyIsMadeOnceAndEveryRequestCarriesIt)
{
    if (!m_ready)
        return;
    ASSERT_NO_FATAL_FAILURE(writeAndServeScripts());
    const QString key = projectKey();
    ASSERT_FALSE(key.isEmpty());
    // Writes into the same folder again; the key must come from the project's setting and not be
    // made anew.
    ASSERT_NO_FATAL_FAILURE(writeAndServeScripts());
    EXPECT_EQ(projectKey(), key);
    const QString second = MessageService::shownTexts().join('\n');
    // The user is still told about the access key, but its value is not repeated.
    EXPECT_FALSE(second.contains(key)) << second.toStdString();
    EXPECT_TRUE(second.contains(QLatin1String("access key"))) << second.toStdString();
    ASSERT_NO_FATAL_FAILURE(connectProject());
    // The script itself is asked directly here: the right key is answered with 200, an empty one
    // is refused with 403.
    EXPECT_EQ(m_tunnel->request(QStringLiteral("varnisto-tunnel.php"), key).status, 200);
    EXPECT_EQ(m_tunnel->request(QStringLiteral("varnisto-tunnel.php"), QString()).status, 403);

    // Only the project's copy of the key changes; the scripts are not written again and still
    // expect the old one. Connecting must therefore fail, with an error that names the access key.
    m_form->ROOT()->SetSetting(QStringLiteral("TunnelSecret"), QStringLiteral("another-key"));
    KTV &root = *m_form->ROOT();
    root.Connect(connectValues());
    EXPECT_TRUE(root.Project()->LastError().contains(QLatin1String("access key")))
        << root.Project()->LastError().toStdString();
}

// The lambda ends each test's name with the server name, so the suite can be filtered by server.
INSTANTIATE_TEST_SUITE_P(Servers, TunnelGenerationE2E,
                         ::testing::Values(TServer{"PostgreSQL", "PG", "PostgreSQL"},
                                           TServer{"MariaDB", "MARIADB", "MySQL"}),
                         [](const auto &info) { return std::string(info.param.name); });
