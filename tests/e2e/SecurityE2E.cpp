// End to end for security: a project with "Both" (a hard-coded administrator and a user
// table with static user levels) generated through Generate All and served by php -S on
// SQLite, PostgreSQL and MariaDB. Every level gets exactly its rights on direct URLs and
// posts, Anonymous the login page, and config.php holds no administrator password.
#include "app/MainForm.h"
#include "app/MessageService.h"
#include "database/frmCreateTable.h"

#include "tests/database/ServerEnvironment.h"
#include "tests/e2e/E2eGeneration.h"
#include "tests/e2e/E2eProjectTest.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTreeWidget>

#include <gtest/gtest.h>

using E2eGeneration::TBrowser;
using E2eGeneration::TPage;
using ServerEnvironment::TServer;

namespace {

// dora (Default) has a bcrypt hash; sam and tia (Sales) old MD5 digests, which must still
// work. sam is tia's parent; each order belongs to one user (owner = uid).
#define SEC_USERS_ROWS                                                                             \
    "INSERT INTO sec_users (login, pwd, lvl, uid, boss) VALUES "                                   \
    "('dora', '$2y$10$NGO5lZGeKLoz8lDsKPKz5uEXiZpNorwnQ72PpcJEO4BdA8t5Io3fa', 0, 1, NULL), "       \
    "('sam', '29d47b5e1c62f0d8695a52b6a92e230b', 1, 2, NULL), "                                    \
    "('tia', 'e3f2370e8bb54adcff84d2d6b4dcb333', 1, 3, 2)"
#define SEC_ORDERS_ROWS                                                                            \
    "INSERT INTO sec_orders (id, item, owner) VALUES (1, 'first order', 2), "                      \
    "(2, 'second order', 3), (3, 'third order', 1)"
#define SEC_USERS_COLUMNS                                                                          \
    "login varchar(40) PRIMARY KEY, pwd varchar(255), lvl integer, uid integer, boss integer"
#define SEC_ORDERS_COLUMNS "id integer PRIMARY KEY, item varchar(40), owner integer"

const char *const kSqliteFixture[] = {
    "CREATE TABLE sec_users (" SEC_USERS_COLUMNS ")",
    "CREATE TABLE sec_orders (" SEC_ORDERS_COLUMNS ")",
    SEC_ORDERS_ROWS,
    SEC_USERS_ROWS,
};
const char *const kPostgresFixture[] = {
    "DROP SCHEMA IF EXISTS sec_e2e CASCADE",
    "CREATE SCHEMA sec_e2e",
    "CREATE TABLE sec_e2e.sec_users (" SEC_USERS_COLUMNS ")",
    "CREATE TABLE sec_e2e.sec_orders (" SEC_ORDERS_COLUMNS ")",
    "SET search_path TO sec_e2e",
    SEC_ORDERS_ROWS,
    SEC_USERS_ROWS,
};
const char *const kMariaDbFixture[] = {
    "DROP TABLE IF EXISTS sec_users",
    "DROP TABLE IF EXISTS sec_orders",
    "DROP TABLE IF EXISTS sec_audit",
    "DROP TABLE IF EXISTS sec_maillog",
    "CREATE TABLE sec_users (" SEC_USERS_COLUMNS ") ENGINE=InnoDB",
    "CREATE TABLE sec_orders (" SEC_ORDERS_COLUMNS ") ENGINE=InnoDB",
    SEC_ORDERS_ROWS,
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
                      3);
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

// Catches a user reaching another's order by list, direct URL or post, a parent missing its
// child's orders, and an added order that keeps the posted owner.
TEST_P(SecurityE2E, SalesUsersReachTheirOwnOrders)
{
    if (!isSqlite() && !m_admin.isOpen())
        return; // skipped in SetUp
    ASSERT_NO_FATAL_FAILURE(secureProject());
    const KTVDatabasePtr db = m_form->PROJECT()->Database();
    db->SetUserIdField(QStringLiteral("uid"));
    db->SetParentUserIdField(QStringLiteral("boss"));
    for (int i = 1; i <= db->ObjectCount(); ++i) {
        const KTVTablePtr table = db->ObjectByIndex(i);
        const bool users = table->TblName() == QLatin1String("sec_users");
        table->SetUserIdField(users ? QStringLiteral("uid") : QStringLiteral("owner"));
        table->SetAllowViewAll(0);
    }
    ASSERT_NO_FATAL_FAILURE(generate());
    const QString base = startPhp();
    struct Row
    {
        const char *page;
        const char *text;
        bool sam, tia, admin;
    } rows[] = {
        {"sec_orderslist.php", "first order", true, false, true},
        {"sec_orderslist.php", "second order", true, true, true},
        {"sec_orderslist.php", "third order", false, false, true},
        {"sec_ordersview.php?k_id=1", "first order", true, false, true},
        {"sec_ordersview.php?k_id=2", "second order", true, true, true},
        {"sec_ordersedit.php?k_id=1", "first order", true, false, true},
        {"sec_ordersedit.php?k_id=3", "third order", false, false, true},
    };
    const std::pair<const char *, const char *> users[] = {
        {"sam", "sam-pw"}, {"tia", "tia-pw"}, {"admin", "admin-Pw-7"}};
    for (int u = 0; u < 3; ++u) {
        SCOPED_TRACE(users[u].first);
        TBrowser browser(base);
        ASSERT_EQ(login(browser, users[u].first, users[u].second).status, 303);
        for (const Row &row : rows) {
            const bool expected = u == 0 ? row.sam : u == 1 ? row.tia : row.admin;
            EXPECT_EQ(browser.get(QString::fromLatin1(row.page)).body.contains(row.text), expected)
                << row.page << " " << row.text;
        }
    }
    const QString orders = tableName(QStringLiteral("sec_e2e"), QStringLiteral("sec_orders"));
    TBrowser tia(base);
    ASSERT_EQ(login(tia, QStringLiteral("tia"), QStringLiteral("tia-pw")).status, 303);
    // An edit of sam's order posted by tia changes nothing.
    tia.post(QStringLiteral("sec_ordersedit.php?k_id=1"),
             {{QStringLiteral("token"), tia.token(QStringLiteral("sec_ordersedit.php?k_id=2"))},
              {QStringLiteral("k_id"), QStringLiteral("1")},
              {QStringLiteral("x_item"), QStringLiteral("taken")}});
    EXPECT_EQ(scalar(QStringLiteral("SELECT item FROM ") + orders + QStringLiteral(" WHERE id = 1"))
                  .toString(),
              QStringLiteral("first order"));
    // An order tia adds is hers whatever owner was posted.
    tia.post(QStringLiteral("sec_ordersadd.php"),
             {{QStringLiteral("token"), tia.token(QStringLiteral("sec_ordersadd.php"))},
              {QStringLiteral("x_id"), QStringLiteral("9")},
              {QStringLiteral("x_item"), QStringLiteral("tia's order")},
              {QStringLiteral("x_owner"), QStringLiteral("2")}});
    EXPECT_EQ(scalar(QStringLiteral("SELECT owner FROM ") + orders +
                     QStringLiteral(" WHERE item = 'tia''s order'"))
                  .toInt(),
              3);
}

// Catches a log table not made on the database, the project not synchronised with it, and the
// chosen names not stored where the generated application's description reads them.
TEST_P(SecurityE2E, AuditAndEmailTablesAreMade)
{
    if (!isSqlite() && !m_admin.isOpen())
        return; // skipped in SetUp
    ASSERT_NO_FATAL_FAILURE(connectProject(QStringLiteral("sec_e2e"), [](const QString &name) {
        return name.startsWith(QLatin1String("sec_"));
    }));
    const auto rename = [](const QString &table, const QString &field, const QString &fieldName) {
        return [=](TfrmCreateTable &dialog) {
            QTreeWidgetItem *row = dialog.names()->topLevelItem(0);
            row->setText(1, table);
            for (int i = 0; i < row->childCount(); ++i) {
                if (row->child(i)->text(1) == field)
                    row->child(i)->setText(1, fieldName);
            }
            dialog.accept();
            return dialog.result() == QDialog::Accepted;
        };
    };
    MessageService::clearTest();
    ASSERT_TRUE(m_form->createLogTable(
        QStringLiteral("AuditTrail"),
        rename(QStringLiteral("sec_audit"), QStringLiteral("user"), QStringLiteral("who"))))
        << MessageService::shownTexts().join('\n').toStdString();
    ASSERT_TRUE(m_form->createLogTable(
        QStringLiteral("EmailHistory"),
        rename(QStringLiteral("sec_maillog"), QStringLiteral("subject"), QStringLiteral("title"))))
        << MessageService::shownTexts().join('\n').toStdString();
    EXPECT_EQ(MessageService::shownTexts(),
              (QStringList{QStringLiteral("Table has been created successfully."),
                           QStringLiteral("Email history table has been created successfully.")}));
    const KTVProjectPtr project = m_form->PROJECT();
    EXPECT_EQ(project->AuditTrailTable(), QStringLiteral("sec_audit"));
    EXPECT_EQ(m_form->ROOT()->Setting(QStringLiteral("AuditUser")).toString(),
              QStringLiteral("who"));
    EXPECT_EQ(m_form->ROOT()->Setting(QStringLiteral("EmailLogTable")).toString(),
              QStringLiteral("sec_maillog"));
    EXPECT_EQ(m_form->ROOT()->Setting(QStringLiteral("EmailLogFieldSubject")).toString(),
              QStringLiteral("title"));
    // Both are on the database and in the synchronised project.
    for (const char *table : {"sec_audit", "sec_maillog"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ") +
                         tableName(QStringLiteral("sec_e2e"), QString::fromLatin1(table)))
                      .toInt(),
                  0);
        EXPECT_TRUE(project->Database()->TableByName(QString::fromLatin1(table)));
    }
    const KTVTablePtr audit = project->Database()->TableByName(QStringLiteral("sec_audit"));
    ASSERT_TRUE(audit);
    EXPECT_TRUE(audit->Fields()->ItemByName(QStringLiteral("who")));
}

INSTANTIATE_TEST_SUITE_P(Databases, SecurityE2E,
                         ::testing::Values(TServer{"SQLite", "", "SQLite"},
                                           TServer{"PostgreSQL", "PG", "PostgreSQL"},
                                           TServer{"MariaDB", "MARIADB", "MySQL"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
