// End to end for security: a project with "Both" (a hard-coded administrator and a user
// table with static user levels) generated through Generate All and served by php -S on
// SQLite, PostgreSQL and MariaDB. Every level gets exactly its rights on direct URLs and
// posts, Anonymous the login page, and config.php holds no administrator password.
#include "app/MainForm.h"

#include "tests/database/ServerEnvironment.h"
#include "tests/e2e/E2eGeneration.h"
#include "tests/e2e/E2eProjectTest.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

using E2eGeneration::TBrowser;
using E2eGeneration::TPage;
using ServerEnvironment::TServer;

namespace {

// dora (Default) has a bcrypt hash; sam (Sales) an old MD5 digest, which must still work.
#define SEC_USERS_ROWS                                                                             \
    "INSERT INTO sec_users (login, pwd, lvl) VALUES "                                              \
    "('dora', '$2y$10$NGO5lZGeKLoz8lDsKPKz5uEXiZpNorwnQ72PpcJEO4BdA8t5Io3fa', 0), "                \
    "('sam', '29d47b5e1c62f0d8695a52b6a92e230b', 1)"

const char *const kSqliteFixture[] = {
    "CREATE TABLE sec_users (login varchar(40) PRIMARY KEY, pwd varchar(255), lvl integer)",
    "CREATE TABLE sec_orders (id integer PRIMARY KEY, item varchar(40))",
    "INSERT INTO sec_orders (id, item) VALUES (1, 'first order'), (2, 'second order')",
    SEC_USERS_ROWS,
};
const char *const kPostgresFixture[] = {
    "DROP SCHEMA IF EXISTS sec_e2e CASCADE",
    "CREATE SCHEMA sec_e2e",
    "CREATE TABLE sec_e2e.sec_users (login varchar(40) PRIMARY KEY, pwd varchar(255), lvl integer)",
    "CREATE TABLE sec_e2e.sec_orders (id integer PRIMARY KEY, item varchar(40))",
    "INSERT INTO sec_e2e.sec_orders (id, item) VALUES (1, 'first order'), (2, 'second order')",
    "SET search_path TO sec_e2e",
    SEC_USERS_ROWS,
};
const char *const kMariaDbFixture[] = {
    "DROP TABLE IF EXISTS sec_users",
    "DROP TABLE IF EXISTS sec_orders",
    "CREATE TABLE sec_users (login varchar(40) PRIMARY KEY, pwd varchar(255), lvl int) "
    "ENGINE=InnoDB",
    "CREATE TABLE sec_orders (id int PRIMARY KEY, item varchar(40)) ENGINE=InnoDB",
    "INSERT INTO sec_orders (id, item) VALUES (1, 'first order'), (2, 'second order')",
    SEC_USERS_ROWS,
};

class SecurityE2E : public E2eGeneration::TProjectTest
{
protected:
    void SetUp() override
    {
        setUpProject(QStringLiteral("security"), QStringLiteral("security.db"),
                     {kSqliteFixture, kPostgresFixture, kMariaDbFixture});
    }

    void secureProject()
    {
        ASSERT_NO_FATAL_FAILURE(connectProject(QStringLiteral("sec_e2e"), [](const QString &name) {
            return name.startsWith(QLatin1String("sec_"));
        }));
        const KTVProjectPtr project = m_form->PROJECT();
        const KTVDatabasePtr db = project->Database();
        project->SetSecurityMode(QStringLiteral("Both"));
        project->SetAdminLoginName(QStringLiteral("admin"));
        project->SetAdminPassword(QStringLiteral("admin-Pw-7"));
        project->SetSecurityTable(QStringLiteral("sec_users"));
        project->SetLoginNameField(QStringLiteral("login"));
        project->SetPasswordField(QStringLiteral("pwd"));
        project->SetHashedPassword(true);
        db->SetUserLevelField(QStringLiteral("lvl"));
        db->SetUserLevels(QStringLiteral("0,\"Default\",40;1,\"Sales\",45"));
        for (int i = 1; i <= db->ObjectCount(); ++i) {
            const KTVTablePtr table = db->ObjectByIndex(i);
            const bool users = table->TblName() == QLatin1String("sec_users");
            // Default: List and View; Sales: also Add and Edit; on the user table nothing.
            table->SetPermissions(users ? QStringLiteral("0,\"Default\",0;1,\"Sales\",0")
                                        : QStringLiteral("0,\"Default\",40;1,\"Sales\",45"));
            table->SetAnonymousPermission(0);
        }
    }

    static TPage login(TBrowser &browser, const QString &name, const QString &password)
    {
        return browser.post(QStringLiteral("login.php"),
                            {{QStringLiteral("token"), browser.token(QStringLiteral("login.php"))},
                             {QStringLiteral("username"), name},
                             {QStringLiteral("password"), password}});
    }
};

// Catches a page served without a login, a level holding rights it was not given (or missing
// its own), a post that bypasses the check, and the administrator's password in config.php.
TEST_P(SecurityE2E, EachLevelGetsItsRights)
{
    if (!isSqlite() && !m_admin.isOpen())
        return; // skipped in SetUp
    ASSERT_NO_FATAL_FAILURE(secureProject());
    ASSERT_NO_FATAL_FAILURE(generate());
    const QString config = [&] {
        QFile file(site() + QStringLiteral("/config.php"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    ASSERT_FALSE(config.isEmpty());
    EXPECT_FALSE(config.contains(QLatin1String("admin-Pw-7")));
    EXPECT_TRUE(config.contains(QLatin1String("pbkdf2_sha256$")));
    const QString base = startPhp();

    TBrowser anonymous(base);
    for (const char *page :
         {"sec_orderslist.php", "sec_ordersedit.php?k_id=1", "sec_userslist.php"})
        EXPECT_EQ(anonymous.get(QString::fromLatin1(page)).status, 303) << page;
    EXPECT_FALSE(anonymous.get(QStringLiteral("sec_orderslist.php")).body.contains("first order"));

    struct Row
    {
        const char *page;
        int dora, sam, admin;
    } rows[] = {
        {"sec_orderslist.php", 200, 200, 200},
        {"sec_ordersview.php?k_id=1", 200, 200, 200},
        {"sec_ordersedit.php?k_id=1", 403, 200, 200},
        {"sec_ordersadd.php", 403, 200, 200},
        {"sec_ordersdelete.php?k_id=1", 403, 403, 200},
        {"sec_userslist.php", 403, 403, 200},
    };
    const std::pair<const char *, const char *> users[] = {
        {"dora", "dora-pw"}, {"sam", "sam-pw"}, {"admin", "admin-Pw-7"}};
    for (int u = 0; u < 3; ++u) {
        SCOPED_TRACE(users[u].first);
        TBrowser browser(base);
        EXPECT_EQ(login(browser, users[u].first, users[u].second).status, 303);
        for (const Row &row : rows) {
            const int expected = u == 0 ? row.dora : u == 1 ? row.sam : row.admin;
            EXPECT_EQ(browser.get(QString::fromLatin1(row.page)).status, expected) << row.page;
        }
        if (u == 0) {
            // A post without the right deletes nothing, even with the session's token.
            const QString token = browser.token(QStringLiteral("sec_orderslist.php"));
            const TPage posted = browser.post(
                QStringLiteral("sec_ordersdelete.php"),
                {{QStringLiteral("token"), token}, {QStringLiteral("k_id"), QStringLiteral("1")}});
            EXPECT_EQ(posted.status, 403);
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ") +
                             tableName(QStringLiteral("sec_e2e"), QStringLiteral("sec_orders")))
                          .toInt(),
                      2);
        }
    }
    // Pictures of the login page for a person to look at, when a folder is named.
    const QString pictures = qEnvironmentVariable("VARNISTO_SECURITY_SCREENSHOTS");
    if (isSqlite() && !pictures.isEmpty()) {
        QTemporaryDir profile;
        QProcess chromium;
        chromium.start(
            QStringLiteral("chromium"),
            {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
             QStringLiteral("--disable-gpu"), QStringLiteral("--disable-background-networking"),
             QStringLiteral("--no-first-run"), QStringLiteral("--user-data-dir=") + profile.path(),
             QStringLiteral("--screenshot=") + pictures + QStringLiteral("/login.png"),
             QStringLiteral("--window-size=1280,900"), base + QStringLiteral("login.php")});
        EXPECT_TRUE(chromium.waitForFinished(60000));
    }
    TBrowser wrong(base);
    const TPage refused = login(wrong, QStringLiteral("dora"), QStringLiteral("nope"));
    EXPECT_EQ(refused.status, 200);
    EXPECT_TRUE(refused.body.contains(QLatin1String("Incorrect user name or password.")));
}

INSTANTIATE_TEST_SUITE_P(Databases, SecurityE2E,
                         ::testing::Values(TServer{"SQLite", "", "SQLite"},
                                           TServer{"PostgreSQL", "PG", "PostgreSQL"},
                                           TServer{"MariaDB", "MARIADB", "MySQL"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
