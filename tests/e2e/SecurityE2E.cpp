// End to end for security: a project with "Both" (a hard-coded administrator and a user
// table with static user levels) generated through Generate All and served by php -S on
// SQLite, PostgreSQL and MariaDB. Every level gets exactly its rights on direct URLs and
// posts, Anonymous the login page, and config.php holds no administrator password.
#include "app/MainForm.h"
#include "ui/MessageService.h"
#include "database/frmCreateTable.h"
#include "settings/frmAdvSecurity.h"

#include "tests/database/ScriptServer.h"
#include "tests/database/ServerEnvironment.h"
#include "tests/e2e/E2eGeneration.h"
#include "tests/e2e/E2eProjectTest.h"
#include "tests/main/BuildTreePath.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <array>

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
// The owners are uids from the user rows: order 1 is sam's (2), order 2 tia's (3) and order 3
// dora's (1). The tests on own orders take their expected values from this.
#define SEC_ORDERS_ROWS                                                                            \
    "INSERT INTO sec_orders (id, item, owner) VALUES (1, 'first order', 2), "                      \
    "(2, 'second order', 3), (3, 'third order', 1)"
// One column list serves all three databases, so it keeps to types they share. The rows above
// leave email, active and profile null; the registration tests use them.
#define SEC_USERS_COLUMNS                                                                          \
    "login varchar(40) PRIMARY KEY, pwd varchar(255), lvl integer, uid integer, boss integer, "    \
    "email varchar(80), active integer, profile text"
// The id is a plain integer that PostgreSQL and MariaDB do not number by themselves, which is why
// an added order has to post its own id.
#define SEC_ORDERS_COLUMNS "id integer PRIMARY KEY, item varchar(40), owner integer"

// The preprocessor's text joins with the literals around it, so each entry becomes one complete
// statement.
const char *const kSqliteFixture[] = {
    "CREATE TABLE sec_users (" SEC_USERS_COLUMNS ")",
    "CREATE TABLE sec_orders (" SEC_ORDERS_COLUMNS ")",
    SEC_ORDERS_ROWS,
    SEC_USERS_ROWS,
};
// The row macros name their tables without a schema, so search_path must be set before them and on
// the same connection. The CREATE TABLE statements come earlier and therefore write the schema
// out.
const char *const kPostgresFixture[] = {
    "DROP SCHEMA IF EXISTS sec_e2e CASCADE",
    "CREATE SCHEMA sec_e2e",
    "CREATE TABLE sec_e2e.sec_users (" SEC_USERS_COLUMNS ")",
    "CREATE TABLE sec_e2e.sec_orders (" SEC_ORDERS_COLUMNS ")",
    "SET search_path TO sec_e2e",
    SEC_ORDERS_ROWS,
    SEC_USERS_ROWS,
};
// The audit, mail log, level and permission tables are made by the cases themselves. Left behind,
// they would make the next CREATE TABLE fail and would pass the "sec_" filter into the next
// project. On PostgreSQL dropping the schema removes them.
const char *const kMariaDbFixture[] = {
    "DROP TABLE IF EXISTS sec_users",
    "DROP TABLE IF EXISTS sec_orders",
    "DROP TABLE IF EXISTS sec_audit",
    "DROP TABLE IF EXISTS sec_maillog",
    "DROP TABLE IF EXISTS sec_levels",
    "DROP TABLE IF EXISTS sec_perms",
    "CREATE TABLE sec_users (" SEC_USERS_COLUMNS ") ENGINE=InnoDB",
    "CREATE TABLE sec_orders (" SEC_ORDERS_COLUMNS ") ENGINE=InnoDB",
    SEC_ORDERS_ROWS,
    SEC_USERS_ROWS,
};

// The cases build their project with secureProject() or a helper that extends it, generate the
// site, and then act as users through TBrowser. The results of posts are read from the database
// with scalar(), not only from the pages.
class SecurityE2E : public E2eGeneration::TProjectTest
{
protected:
    // setUpProject can return with the test skipped or failed when a server's variables are
    // missing; the cases therefore look at m_admin before they use the project.
    void SetUp() override
    {
        setUpProject(QStringLiteral("security"), QStringLiteral("security.db"),
                     {kSqliteFixture, kPostgresFixture, kMariaDbFixture});
    }

    // The registration confirmed before it is written, its form on two pills of the user table's
    // pages.
    void confirmedRegistrationProject()
    {
        // An assertion that fails inside a helper returns from that helper alone; the macro passes
        // the stop on to this method and, through its callers, to the case.
        ASSERT_NO_FATAL_FAILURE(secureProject());
        const KTVProjectPtr project = m_form->PROJECT();
        project->SetUserEmailField(QStringLiteral("email"));
        project->SetRegPage(true);
        project->SetRegPageConfirm(true);
        project->SetRegisterMultiPage(true);
        // With the user table as the security table this value leads to its list page; the case
        // expects the redirect to sec_userslist.php.
        project->SetReturnOnRegister(QStringLiteral("_LIST"));
        const KTVTablePtr users = project->Database()->TableByName(QStringLiteral("sec_users"));
        ASSERT_TRUE(users);
        // The labels are split at the bar: "Account" heads page 1 and "Contact" page 2.
        users->SetMultiPageLabels(QStringLiteral("Account|Contact"));
        users->SetProperty(QStringLiteral("TblMultiPageType"), QStringLiteral("Pills"));
        // Fields count from 1. Only email goes to page 2, so a form that ignores the page numbers
        // shows up by where the email input stands.
        for (int i = 1; i <= users->Fields()->Count(); ++i) {
            const KTVFieldPtr field = users->Fields()->Item(i);
            field->SetPageNo(field->Name() == QLatin1String("email") ? 2 : 1);
        }
    }

    // Sales may also list the users.
    void usersListedBySalesProject()
    {
        ASSERT_NO_FATAL_FAILURE(secureProject());
        const KTVTablePtr users =
            m_form->PROJECT()->Database()->TableByName(QStringLiteral("sec_users"));
        ASSERT_TRUE(users);
        // Replaces the masks secureProject() set on this table. An entry is level id, name and
        // mask; Sales goes from 0 to 8, the List right alone, while Default stays at 0.
        users->SetPermissions(QStringLiteral("0,\"Default\",0;1,\"Sales\",8"));
    }

    // The project with the login options and the modal registration the browser script checks.
    void browserLoginProject()
    {
        // The calls below change the project that secureProject() has connected, so it has to run
        // first.
        ASSERT_NO_FATAL_FAILURE(secureProject());
        const KTVProjectPtr project = m_form->PROJECT();
        project->SetLoginOptions(QStringLiteral("AUTO"));
        project->SetUserEmailField(QStringLiteral("email"));
        project->Database()->SetUserProfileField(QStringLiteral("profile"));
        project->SetRegPage(true);
        project->SetModalRegister(true);
    }

    // The tables must be in the project before their rights can be set, so the connection comes
    // first. The callers change the result afterwards and generate last.
    void secureProject()
    {
        // The filter keeps other tests' tables on the shared MariaDB database out of the project,
        // and so out of the generated site.
        ASSERT_NO_FATAL_FAILURE(connectProject(QStringLiteral("sec_e2e"), [](const QString &name) {
            return name.startsWith(QLatin1String("sec_"));
        }));
        const KTVProjectPtr project = m_form->PROJECT();
        const KTVDatabasePtr db = project->Database();
        // "Both" needs the two sources set below: the administrator's name and password, which
        // have no row in sec_users, and the table with its login and password fields.
        project->SetSecurityMode(QStringLiteral("Both"));
        project->SetAdminLoginName(QStringLiteral("admin"));
        project->SetAdminPassword(QStringLiteral("admin-Pw-7"));
        project->SetSecurityTable(QStringLiteral("sec_users"));
        project->SetLoginNameField(QStringLiteral("login"));
        project->SetPasswordField(QStringLiteral("pwd"));
        project->SetHashedPassword(true);
        // The lvl column holds the level ids of the next line: dora's 0 is Default, sam's and
        // tia's 1 is Sales.
        db->SetUserLevelField(QStringLiteral("lvl"));
        // The masks add up single rights: List is 8 and View 32, which makes 40 for Default; Sales
        // has Edit, 4, and Add, 1, on top, which makes 45. Neither holds Delete.
        db->SetUserLevels(QStringLiteral("0,\"Default\",40;1,\"Sales\",45"));
        for (int i = 1; i <= db->ObjectCount(); ++i) {
            const KTVTablePtr table = db->ObjectByIndex(i);
            // The user table gets 0 for both levels, so its pages are open to the administrator
            // alone until a case grants more.
            const bool users = table->TblName() == QLatin1String("sec_users");
            // Default: List and View; Sales: also Add and Edit; on the user table nothing.
            table->SetPermissions(users ? QStringLiteral("0,\"Default\",0;1,\"Sales\",0")
                                        : QStringLiteral("0,\"Default\",40;1,\"Sales\",45"));
            // Without rights for Anonymous, a request without a login is redirected to the login
            // page, which the tests see as status 303.
            table->SetAnonymousPermission(0);
        }
    }

    // The project reaches its database through the connection script at `url` from now on, with
    // the Database tab's boxes holding its connection, as the tab leaves them.
    void useConnectionScript(const QString &url)
    {
        // The project and the main window's boxes each hold the connection, so both are set to the
        // same values; the assertion at the end checks that the window now counts as connected by
        // URL.
        const KTVDatabasePtr database = m_form->PROJECT()->Database();
        database->SetDbConnectMethod(QStringLiteral("URL"));
        database->SetURL(url);
        const QString label = isPostgres() ? QStringLiteral("PostgreSQL") : QStringLiteral("MySQL");
        // findText gives -1 for a missing label, and setCurrentIndex(-1) would leave nothing
        // selected, so the label is added first.
        if (m_form->cbDbType->findText(label) < 0)
            m_form->cbDbType->addItem(label);
        m_form->cbDbType->setCurrentIndex(m_form->cbDbType->findText(label));
        m_form->edConnectUrl->setEditText(url);
        m_form->cbDbServer->setEditText(database->DbHost());
        m_form->edDbPort->setText(database->DbPort());
        m_form->edUID->setText(database->DbUID());
        m_form->edPWD->setText(database->DbPWD());
        m_form->cbDbName->setEditText(database->DbName());
        m_form->cbSchema->setEditText(database->DbSchema());
        ASSERT_TRUE(m_form->IsUrlConnect());
    }
    void useDirectConnection()
    {
        // Undoes the method and the URL box, the two settings that choose the script; the server,
        // user and database boxes may keep their values.
        m_form->PROJECT()->Database()->SetDbConnectMethod(QStringLiteral("DIRECT"));
        m_form->edConnectUrl->setEditText(QString());
    }

    // Reads the token from the login page with the same browser before posting, as the token
    // belongs to that session. The answer is 303 for an accepted login and 200 with the page shown
    // again for a refused one.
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
    // An unreadable file gives empty text, which has to be ruled out first: the check that the
    // password is absent would pass on an empty string.
    const QString config = [&] {
        QFile file(site() + QStringLiteral("/config.php"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    ASSERT_FALSE(config.isEmpty());
    EXPECT_FALSE(config.contains(QLatin1String("admin-Pw-7")));
    // The hash prefix shows that the administrator's password was stored in another form and not
    // simply left out.
    EXPECT_TRUE(config.contains(QLatin1String("pbkdf2_sha256$")));
    const QString base = startPhp();

    // This browser does not log in. The status shows the redirect, and the body is checked as
    // well, because a redirect could still carry the rows it should hide.
    TBrowser anonymous(base);
    for (const char *page :
         {"sec_orderslist.php", "sec_ordersedit.php?k_id=1", "sec_userslist.php"})
        EXPECT_EQ(anonymous.get(QString::fromLatin1(page)).status, 303) << page;
    EXPECT_FALSE(anonymous.get(QStringLiteral("sec_orderslist.php")).body.contains("first order"));

    // The expected status per user follows from the masks: dora with 40 may list and view, sam
    // with 45 may also edit and add, and neither may delete or open the user list. The
    // administrator is not bound by the masks.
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
    // The order must match the columns of Row, since the index u picks the expected value: 0 for
    // dora, 1 for sam, 2 for admin.
    const std::pair<const char *, const char *> users[] = {
        {"dora", "dora-pw"}, {"sam", "sam-pw"}, {"admin", "admin-Pw-7"}};
    for (int u = 0; u < 3; ++u) {
        SCOPED_TRACE(users[u].first);
        // A new browser for each user starts without the previous user's session.
        TBrowser browser(base);
        EXPECT_EQ(login(browser, users[u].first, users[u].second).status, 303);
        for (const Row &row : rows) {
            const int expected = u == 0 ? row.dora : u == 1 ? row.sam : row.admin;
            EXPECT_EQ(browser.get(QString::fromLatin1(row.page)).status, expected) << row.page;
        }
        // Tried as Default, who lacks the Delete right. Hiding the button or refusing the GET page
        // is not enough; the post has to be refused too.
        if (u == 0) {
            // A post without the right deletes nothing, even with the session's token.
            const QString token = browser.token(QStringLiteral("sec_orderslist.php"));
            // The token comes from a page dora may open, so it is valid for her session and the
            // 403 can be put down to the missing right.
            const TPage posted = browser.post(
                QStringLiteral("sec_ordersdelete.php"),
                {{QStringLiteral("token"), token}, {QStringLiteral("k_id"), QStringLiteral("1")}});
            EXPECT_EQ(posted.status, 403);
            // The count is read from the database: the three orders of the fixture are still
            // there.
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ") +
                             tableName(QStringLiteral("sec_e2e"), QStringLiteral("sec_orders")))
                          .toInt(),
                      3);
        }
    }
    // Pictures of the login page for a person to look at, when a folder is named.
    const QString pictures = qEnvironmentVariable("VARNISTO_SECURITY_SCREENSHOTS");
    // Runs only on SQLite and only when the variable is set, so an ordinary run needs no chromium.
    if (isSqlite() && !pictures.isEmpty()) {
        // A temporary profile keeps the browser apart from the profile of whoever runs the tests,
        // and is removed at the end of the block.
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
    // A wrong password shows the login page again with a message, so the status is 200 and not the
    // redirect of an accepted login.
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
    // Three settings work together: uid identifies the user, boss names the parent's uid, and the
    // loop below tells for each table which field holds the owner.
    const KTVDatabasePtr db = m_form->PROJECT()->Database();
    db->SetUserIdField(QStringLiteral("uid"));
    db->SetParentUserIdField(QStringLiteral("boss"));
    for (int i = 1; i <= db->ObjectCount(); ++i) {
        const KTVTablePtr table = db->ObjectByIndex(i);
        const bool users = table->TblName() == QLatin1String("sec_users");
        // In the user table the owner is the user's own uid, in the orders it is the owner column,
        // which refers to that uid.
        table->SetUserIdField(users ? QStringLiteral("uid") : QStringLiteral("owner"));
        // Sales would otherwise be able to see other owners' rows through this option; with 0 the
        // restriction by owner applies to both tables.
        table->SetAllowViewAll(0);
        // The audit trail is switched on for the orders alone, which is enough for the site to
        // need the folder set below.
        table->SetTblAuditTrail(!users);
    }
    // The folder lies inside the site and its name has a space, so the rule for it must escape the
    // space to stay one pattern.
    m_form->PROJECT()->SetAuditTrailFolder(QStringLiteral("./logs/audit trail/"));
    ASSERT_NO_FATAL_FAILURE(generate());
    // The audit folder inside the site answers 404 from the root's rules and is denied by its own.
    QFile rules(site() + QStringLiteral("/.htaccess"));
    ASSERT_TRUE(rules.open(QIODevice::ReadOnly));
    const QRegularExpression auditRule(
        R"x(RewriteRule "\^\((?:[^"]*\|)?logs/audit\\ trail(?:\|[^"]*)?\)\(/\|\$\)" - \[R=404,L\])x");
    EXPECT_TRUE(auditRule.match(QString::fromUtf8(rules.readAll())).hasMatch());
    EXPECT_TRUE(QFile::exists(site() + QStringLiteral("/logs/audit trail/.htaccess")));
    const QString base = startPhp();
    // Here the text on the page decides, not the status. sam sees order 1 as owner and order 2 as
    // tia's parent; tia sees order 2 but not her parent's order 1; order 3 is dora's, so of these
    // three users only the administrator sees it.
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
        // An assertion and not an expectation: without a login the rows that expect false would
        // pass for the wrong reason.
        ASSERT_EQ(login(browser, users[u].first, users[u].second).status, 303);
        for (const Row &row : rows) {
            // As in the test of the levels, u picks the column, so users[] and the columns of Row
            // must keep the same order.
            const bool expected = u == 0 ? row.sam : u == 1 ? row.tia : row.admin;
            EXPECT_EQ(browser.get(QString::fromLatin1(row.page)).body.contains(row.text), expected)
                << row.page << " " << row.text;
        }
    }
    // The statements below run on the fixture's database, where PostgreSQL needs the schema in
    // front of the table name.
    const QString orders = tableName(QStringLiteral("sec_e2e"), QStringLiteral("sec_orders"));
    TBrowser tia(base);
    ASSERT_EQ(login(tia, QStringLiteral("tia"), QStringLiteral("tia-pw")).status, 303);
    // An edit of sam's order posted by tia changes nothing.
    tia.post(QStringLiteral("sec_ordersedit.php?k_id=1"),
             {{QStringLiteral("token"), tia.token(QStringLiteral("sec_ordersedit.php?k_id=2"))},
              {QStringLiteral("k_id"), QStringLiteral("1")},
              {QStringLiteral("x_item"), QStringLiteral("taken")}});
    // The token was taken from the form of order 2, which tia may edit, while the address and the
    // posted key both name order 1. The refusal must therefore come from the owner check and not
    // from a bad token.
    EXPECT_EQ(scalar(QStringLiteral("SELECT item FROM ") + orders + QStringLiteral(" WHERE id = 1"))
                  .toString(),
              QStringLiteral("first order"));
    // An order tia adds is hers whatever owner was posted.
    tia.post(QStringLiteral("sec_ordersadd.php"),
             {{QStringLiteral("token"), tia.token(QStringLiteral("sec_ordersadd.php"))},
              {QStringLiteral("x_id"), QStringLiteral("9")},
              {QStringLiteral("x_item"), QStringLiteral("tia's order")},
              {QStringLiteral("x_owner"), QStringLiteral("2")}});
    // The post named owner 2, which is sam; 3 is tia's uid. The doubled quotes in the SQL stand
    // for the one apostrophe in the item, which also shows that the page stored it unchanged.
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
    // Only the connection is needed here: making the log tables does not depend on users or
    // rights, and no site is generated.
    ASSERT_NO_FATAL_FAILURE(connectProject(QStringLiteral("sec_e2e"), [](const QString &name) {
        return name.startsWith(QLatin1String("sec_"));
    }));
    // Makes a callback that acts as the user of the create-table dialog. It copies the three
    // names, so it does not depend on the references passed to this outer lambda.
    const auto rename = [](const QString &table, const QString &field, const QString &fieldName) {
        return [=](TfrmCreateTable &dialog) {
            // The dialog shows the table as a top-level row and its fields as children, with the
            // editable name in column 1.
            QTreeWidgetItem *row = dialog.names()->topLevelItem(0);
            row->setText(1, table);
            for (int i = 0; i < row->childCount(); ++i) {
                // Just the one field is renamed; the others keep the names the dialog proposed.
                // The stored setting can then be told from a default.
                if (row->child(i)->text(1) == field)
                    row->child(i)->setText(1, fieldName);
            }
            dialog.accept();
            // The dialog can decline to close on accept(), so its result is returned and not
            // simply true.
            return dialog.result() == QDialog::Accepted;
        };
    };
    // Clears earlier messages, since the complete list is compared after both tables are made.
    MessageService::clearTest();
    ASSERT_TRUE(m_form->createLogTable(
        QStringLiteral("AuditTrail"),
        rename(QStringLiteral("sec_audit"), QStringLiteral("user"), QStringLiteral("who"))))
        << MessageService::shownTexts().join('\n').toStdString();
    ASSERT_TRUE(m_form->createLogTable(
        QStringLiteral("EmailHistory"),
        rename(QStringLiteral("sec_maillog"), QStringLiteral("subject"), QStringLiteral("title"))))
        << MessageService::shownTexts().join('\n').toStdString();
    // The whole list is compared, so a further message, such as a warning, fails the test too. The
    // texts come in the order of the two calls.
    EXPECT_EQ(MessageService::shownTexts(),
              (QStringList{QStringLiteral("Table has been created successfully."),
                           QStringLiteral("Email history table has been created successfully.")}));
    const KTVProjectPtr project = m_form->PROJECT();
    // The names are kept in two places: the audit table on the project itself, its field names and
    // all of the email log's names in the settings of ROOT().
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
        // A new log table holds no rows; the check after it looks for the same table in the
        // project, which must have been synchronised without the test asking for it.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ") +
                         tableName(QStringLiteral("sec_e2e"), QString::fromLatin1(table)))
                      .toInt(),
                  0);
        EXPECT_TRUE(project->Database()->TableByName(QString::fromLatin1(table)));
    }
    // The renamed field has to be in the synchronised project under its new name, not only in the
    // settings.
    const KTVTablePtr audit = project->Database()->TableByName(QStringLiteral("sec_audit"));
    ASSERT_TRUE(audit);
    EXPECT_TRUE(audit->Fields()->ItemByName(QStringLiteral("who")));
}

// The activation link in the SMTP sink's file (and the file in *mail), waited for up to 5 s.
QString mailedLink(const QString &file, QString *mail)
{
    // Fifty tries with a pause of 100 ms make the 5 seconds. The wait is needed because the sink
    // is another process and may write the mail after the page has answered.
    for (int i = 0; i < 50; ++i) {
        // The file is opened anew in each round: it may not exist yet, and a later round must read
        // what was added since.
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) {
            *mail = QString::fromUtf8(f.readAll());
            // The link ends at white space, a quote or a backslash, so that quoting and escapes in
            // the sink's file do not become part of it. *mail is filled even without a match, so
            // the caller can print what did arrive.
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("(activate\\.php\\?[^\\s\"\\\\]+)")).match(*mail);
            if (m.hasMatch())
                return m.captured(1);
        }
        QThread::msleep(100);
    }
    // An empty result means that no link came in time; the caller asserts on it.
    return {};
}

// Catches a registration that takes the posted level or signs in before activation, a mail
// holding the password, and an activation link that works twice.
TEST_P(SecurityE2E, RegistrationIsActivatedOnceByTheMailedLink)
{
    if (!isSqlite() && !m_admin.isOpen())
        return; // skipped in SetUp
    ASSERT_NO_FATAL_FAILURE(secureProject());
    // The same port goes to the sink and into the project's SMTP settings, so the generated site
    // sends its mail to this process.
    const int port = E2eGeneration::freePort();
    QTemporaryDir mailFolder;
    const QString mailFile = mailFolder.filePath(QStringLiteral("mail.jsonl"));
    QProcess sink;
    sink.start(QStringLiteral("/usr/bin/python3"),
               {buildTreePath(VARNISTO_SMTP_SINK), QStringLiteral("--port"), QString::number(port),
                QStringLiteral("--out"), mailFile});
    // Waits up to 10 seconds for the sink to report READY. Without this the site could try to send
    // before anything listens on the port.
    ASSERT_TRUE(sink.waitForReadyRead(10000));
    ASSERT_EQ(sink.readLine().trimmed(), QByteArray("READY"));
    const KTVProjectPtr project = m_form->PROJECT();
    project->SetSenderEmail(QStringLiteral("app@example.com"));
    project->SetSmtpServer(QStringLiteral("127.0.0.1"));
    project->SetSmtpPort(port);
    project->SetUserEmailField(QStringLiteral("email"));
    // This field marks an account as activated; without it and the activation option below, the
    // new user could sign in at once.
    project->SetUserActivatedField(QStringLiteral("active"));
    project->Database()->SetUserProfileField(QStringLiteral("profile"));
    project->SetRegPage(true);
    project->SetRegPageActivation(true);
    ASSERT_NO_FATAL_FAILURE(generate());
    const QString base = startPhp();
    const QString users = tableName(QStringLiteral("sec_e2e"), QStringLiteral("sec_users"));

    // The post carries a level of -1 under two names that the form does not offer; the
    // registration has to ignore both and store the default level 0.
    TBrowser guest(base);
    const TPage registered =
        guest.post(QStringLiteral("register.php"),
                   {{QStringLiteral("token"), guest.token(QStringLiteral("register.php"))},
                    {QStringLiteral("username"), QStringLiteral("neo")},
                    {QStringLiteral("password"), QStringLiteral("neo-Pw-1")},
                    {QStringLiteral("confirm"), QStringLiteral("neo-Pw-1")},
                    {QStringLiteral("email"), QStringLiteral("neo@example.com")},
                    {QStringLiteral("lvl"), QStringLiteral("-1")},
                    {QStringLiteral("f_lvl"), QStringLiteral("-1")}});
    EXPECT_EQ(registered.status, 200);
    EXPECT_TRUE(registered.body.contains(QLatin1String("activate your account")));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT lvl FROM ") + users + QStringLiteral(" WHERE login = 'neo'"))
            .toInt(),
        0);
    // The password is right, but the account is not activated yet, so the login page comes back
    // with 200. The same login succeeds further down, which shows that activation made the
    // difference.
    TBrowser early(base);
    EXPECT_EQ(login(early, QStringLiteral("neo"), QStringLiteral("neo-Pw-1")).status, 200);

    QString mail;
    const QString link = mailedLink(mailFile, &mail);
    ASSERT_FALSE(link.isEmpty()) << mail.toStdString();
    // The whole mail is searched, not just the link, for the password the guest typed.
    EXPECT_FALSE(mail.contains(QLatin1String("neo-Pw-1")));
    // The link is opened in a browser other than the one that registered, as it may be on a
    // person's other device, so it cannot rely on the guest's session.
    TBrowser clicker(base);
    const TPage form = clicker.get(link);
    ASSERT_EQ(form.status, 200);
    // Opening the link shows a form; the token and the four hidden values are read from it and
    // sent back, as a person's click on its button would do. The list is kept to send the same
    // post again later.
    QList<std::pair<QString, QString>> fields{
        {QStringLiteral("token"), TBrowser::input(form.body, QStringLiteral("token"))}};
    for (const char *part : {"u", "e", "n", "s"})
        fields.append(
            {QString::fromLatin1(part), TBrowser::input(form.body, QString::fromLatin1(part))});
    EXPECT_EQ(clicker.post(QStringLiteral("activate.php"), fields).status, 303);
    TBrowser member(base);
    EXPECT_EQ(login(member, QStringLiteral("neo"), QStringLiteral("neo-Pw-1")).status, 303);
    // A registered user has level 0, whose mask of 40 on the orders includes List.
    EXPECT_EQ(member.get(QStringLiteral("sec_orderslist.php")).status, 200);
    // Sent from the same browser with the same token, so what differs from the first time is that
    // the link has been used.
    const TPage again = clicker.post(QStringLiteral("activate.php"), fields);
    EXPECT_TRUE(again.body.contains(QLatin1String("The link is not valid or has expired.")));
    // Stops the sink and waits for its end, so that the QProcess object is not destroyed while the
    // process still runs.
    sink.kill();
    sink.waitForFinished();
}

// Catches a registration written before its confirm step, the typed password carried in the
// page, a Back that loses the values, a draft confirmed twice, and a registration form that is
// not on the user table's pages or does not go to its return page.
TEST_P(SecurityE2E, RegistrationIsConfirmedBeforeItIsWritten)
{
    if (!isSqlite() && !m_admin.isOpen())
        return; // skipped in SetUp
    ASSERT_NO_FATAL_FAILURE(confirmedRegistrationProject());
    ASSERT_NO_FATAL_FAILURE(generate());
    const QString base = startPhp();
    // Counts this one login, so the three users of the fixture do not matter: the expected course
    // is 0, 0 after Back, and 1 after Confirm.
    const QString count = QStringLiteral("SELECT COUNT(*) FROM ") +
                          tableName(QStringLiteral("sec_e2e"), QStringLiteral("sec_users")) +
                          QStringLiteral(" WHERE login = 'cleo'");
    // A text that would not occur in a page by chance, so finding it in a body means the typed
    // password was sent back.
    const QString password = QStringLiteral("Cleo-Typed-Pw-5");

    TBrowser guest(base);
    const TPage form = guest.get(QStringLiteral("register.php"));
    // The pattern asks for an order: the pill "Contact", page 1 with the user name, then page 2
    // with the email. The option lets the dots run across line ends, as these parts stand on
    // different lines.
    EXPECT_TRUE(form.body.contains(QRegularExpression(
        QStringLiteral(
            ">Contact<.*id=\"varnisto-page-1\".*name=\"username\".*id=\"varnisto-page-2\".*"
            "name=\"email\""),
        QRegularExpression::DotMatchesEverythingOption)))
        << form.body.toStdString();
    // One token, read once, serves all the posts of this guest, which stay in the same session.
    const QString token = TBrowser::input(form.body, QStringLiteral("token"));
    // Sends the filled-in form. Nothing is written yet; the answer is the page to confirm, with a
    // draft value that stands for what was typed. It is sent twice in this test, each time to get
    // a draft.
    const auto registration = [&] {
        return guest.post(QStringLiteral("register.php"),
                          {{QStringLiteral("token"), token},
                           {QStringLiteral("username"), QStringLiteral("cleo")},
                           {QStringLiteral("password"), password},
                           {QStringLiteral("confirm"), password},
                           {QStringLiteral("email"), QStringLiteral("cleo@example.com")},
                           {QStringLiteral("lvl"), QStringLiteral("-1")}});
    };
    // Presses a button on the confirm page: "back" or "confirm" becomes the name of the posted
    // field. The typed values are not sent again, so whatever appears afterwards must have been
    // kept with the draft.
    const auto step = [&](const QString &draft, const char *button) {
        return guest.post(QStringLiteral("register.php"),
                          {{QStringLiteral("token"), token},
                           {QStringLiteral("draft"), draft},
                           {QString::fromLatin1(button), QStringLiteral("1")}});
    };

    const TPage shown = registration();
    EXPECT_EQ(shown.status, 200);
    // The typed email stands in a table cell for reading, while the password must not be on the
    // page at all.
    EXPECT_TRUE(shown.body.contains(QLatin1String("<td>cleo@example.com</td>")));
    EXPECT_FALSE(shown.body.contains(password));
    EXPECT_EQ(scalar(count).toInt(), 0);
    const TPage back = step(TBrowser::input(shown.body, QStringLiteral("draft")), "back");
    // Back shows the form with the typed values in its inputs, but the password has to be typed
    // again.
    EXPECT_EQ(TBrowser::input(back.body, QStringLiteral("username")), QStringLiteral("cleo"));
    EXPECT_EQ(TBrowser::input(back.body, QStringLiteral("email")),
              QStringLiteral("cleo@example.com"));
    EXPECT_FALSE(back.body.contains(password));
    EXPECT_EQ(scalar(count).toInt(), 0);

    // The form is sent a second time after Back, and its new draft is the one confirmed.
    const QString draft = TBrowser::input(registration().body, QStringLiteral("draft"));
    ASSERT_FALSE(draft.isEmpty());
    const TPage confirmed = step(draft, "confirm");
    EXPECT_EQ(confirmed.status, 303);
    // The return page "_LIST" of the user table, set in confirmedRegistrationProject().
    EXPECT_EQ(confirmed.location, QStringLiteral("sec_userslist.php"));
    // The same draft once more: the first confirm has used it up, so the answer is a message and
    // the count below stays at 1.
    const TPage twice = step(draft, "confirm");
    EXPECT_TRUE(twice.body.contains(QLatin1String("The registration has expired.")));
    EXPECT_FALSE(twice.body.contains(password));
    EXPECT_EQ(scalar(count).toInt(), 1);
    // The registration posted a level of -1; the stored row has the default level 0.
    EXPECT_EQ(scalar(QStringLiteral("SELECT lvl FROM ") +
                     tableName(QStringLiteral("sec_e2e"), QStringLiteral("sec_users")) +
                     QStringLiteral(" WHERE login = 'cleo'"))
                  .toInt(),
              0);
    // The typed password works although it was not shown on any page after the form, so the draft
    // carried it through to the stored row.
    TBrowser member(base);
    EXPECT_EQ(login(member, QStringLiteral("cleo"), password).status, 303);
}

// Catches the user level tables not made (or made without the built-in levels), a migration
// that adds rows when it runs again, and permission rows without the project identifier.
TEST_P(SecurityE2E, UserLevelTablesAreCreatedAndMigratedTwice)
{
    if (!isSqlite() && !m_admin.isOpen())
        return; // skipped in SetUp
    ASSERT_NO_FATAL_FAILURE(secureProject());
    const KTVProjectPtr project = m_form->PROJECT();
    // These two names, with the schema on PostgreSQL, are for the test's own SQL; the dialog and
    // the project get the plain names from the list below.
    const QString levels = tableName(QStringLiteral("sec_e2e"), QStringLiteral("sec_levels"));
    const QString perms = tableName(QStringLiteral("sec_e2e"), QStringLiteral("sec_perms"));
    // The order is fixed: level table, its id and name, permission table, its object, level id and
    // mask. The same positions are used for the dialog and for the setters further down. lvl_id
    // appears twice because both tables have that column.
    const QStringList names{QStringLiteral("sec_levels"), QStringLiteral("lvl_id"),
                            QStringLiteral("lvl_name"),   QStringLiteral("sec_perms"),
                            QStringLiteral("obj"),        QStringLiteral("lvl_id"),
                            QStringLiteral("mask")};
    // Acts as the user of the dialog and gives its rows the names from the list. names[5] has no
    // entry of its own: both tables propose the same name for the level id, and the key for
    // names[1] covers the two.
    const auto rename = [&names](TfrmCreateTable &dialog) {
        // The two tables and their fields get the test's names, in the dialog's rows.
        const QHash<QString, QString> chosen{{QStringLiteral("userlevels"), names[0]},
                                             {QStringLiteral("userlevelid"), names[1]},
                                             {QStringLiteral("userlevelname"), names[2]},
                                             {QStringLiteral("userlevelpermissions"), names[3]},
                                             {QStringLiteral("tablename"), names[4]},
                                             {QStringLiteral("permission"), names[6]}};
        // Names are looked up in lower case, and one that is not in the table stays as it is,
        // because value() falls back to its second argument.
        for (int t = 0; t < dialog.names()->topLevelItemCount(); ++t) {
            QTreeWidgetItem *row = dialog.names()->topLevelItem(t);
            row->setText(1, chosen.value(row->text(1).toLower(), row->text(1)));
            for (int i = 0; i < row->childCount(); ++i)
                row->child(i)->setText(
                    1, chosen.value(row->child(i)->text(1).toLower(), row->child(i)->text(1)));
        }
        dialog.accept();
        return dialog.result() == QDialog::Accepted;
    };
    // Declared outside the callback, since the counts of the first run are compared with the
    // second, with the run through the script, and again after the dialog.
    int levelRows = 0, permissionRows = 0;
    // The callback returns a value, and GoogleTest's ASSERT macros can stand only in functions
    // that return nothing, so it uses EXPECT throughout.
    m_form->runAdvancedSecurity([&](TfrmAdvSecu &dialog) {
        MessageService::clearTest();
        if (isSqlite()) {
            // The command makes no tables on SQLite; the migration still runs there.
            EXPECT_FALSE(m_form->createUserLevelTables(dialog, rename));
            EXPECT_EQ(MessageService::shownTexts(),
                      QStringList{QStringLiteral("Database type not supported.")});
            // scalar() serves here to run statements that return no row. The tables get the same
            // names the dialog would have given them, so the migration below is the same on every
            // database.
            scalar(QStringLiteral("CREATE TABLE sec_levels (lvl_id integer PRIMARY KEY, lvl_name "
                                  "varchar(80))"));
            scalar(QStringLiteral("CREATE TABLE sec_perms (lvl_id integer, obj varchar(255), "
                                  "mask integer)"));
            // Tells the dialog by hand which tables and fields to use, which the command does
            // itself on the other databases.
            dialog.setDynamicNames(names);
        } else {
            EXPECT_TRUE(m_form->createUserLevelTables(dialog, rename))
                << MessageService::shownTexts().join('\n').toStdString();
            EXPECT_EQ(dialog.dynamicNames(), names);
            // The new level table starts with its three built-in levels. The migration then adds
            // Sales, the one it lacks, which gives the 4 checked after the dialog.
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + levels).toInt(), 3);
        }
        // The first run fills the tables and its counts are kept; the second must find everything
        // there and leave both counts as they were.
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run);
            MessageService::clearTest();
            // The migration asks before it starts, so the answer must be in the queue beforehand;
            // the queue was cleared just before.
            MessageService::testQueue().push(TQueuedAnswer(mrYes));
            EXPECT_TRUE(m_form->migrateUserLevels(dialog));
            // Text 0 is the question and text 1 the result. value(1) gives an empty string when
            // there is no second text, so the test fails there and does not crash.
            EXPECT_EQ(MessageService::shownTexts().value(1),
                      QStringLiteral("User Level permissions have been migrated successfully."));
            const int levelCount = scalar(QStringLiteral("SELECT COUNT(*) FROM ") + levels).toInt();
            const int permissionCount =
                scalar(QStringLiteral("SELECT COUNT(*) FROM ") + perms).toInt();
            if (run == 1) {
                EXPECT_EQ(levelCount, levelRows);
                EXPECT_EQ(permissionCount, permissionRows);
            }
            levelRows = levelCount;
            permissionRows = permissionCount;
        }
        // A third migration, on PostgreSQL alone, goes through the connection script served by
        // TScriptServer in place of the direct connection.
        if (isPostgres()) {
            // Through our connection script: the rows a migration lost come back, no row twice.
            TScriptServer scripts;
            EXPECT_TRUE(scripts.started());
            useConnectionScript(scripts.url(QStringLiteral("varnisto.php")));
            // Removes the rows of Sales behind the project's back, so that the migration has
            // something to restore while the other levels' rows are still in place.
            scalar(QStringLiteral("DELETE FROM ") + perms + QStringLiteral(" WHERE lvl_id = 1"));
            MessageService::clearTest();
            MessageService::testQueue().push(TQueuedAnswer(mrYes));
            EXPECT_TRUE(m_form->migrateUserLevels(dialog))
                << MessageService::shownTexts().join('\n').toStdString();
            // Equal to the earlier count, this shows both that the deleted rows came back and that
            // those still there were not written a second time.
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + perms).toInt(),
                      permissionRows);
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + levels).toInt(), levelRows);
            // Puts the project back on its direct connection, which the generated site below is to
            // use.
            useDirectConnection();
        }
        return false;
    });
    // Anonymous, Administrator, Default and Sales; Sales' mask on the orders under the project's
    // ID.
    EXPECT_EQ(levelRows, 4);
    // Default and Sales each have a mask on sec_users and sec_orders, which makes at least four
    // rows; further rows are allowed.
    EXPECT_GE(permissionRows, 4);
    // An object is stored as the project's ID followed by the table name, and the expected 45 is
    // the mask secureProject() gave Sales on the orders.
    EXPECT_EQ(scalar(QStringLiteral("SELECT mask FROM ") + perms +
                     QStringLiteral(" WHERE lvl_id = 1 AND obj = '") + project->ProjectID() +
                     QStringLiteral("sec_orders'"))
                  .toInt(),
              45);

    // The generated application now reads the rights from the tables: the same answers.
    const KTVDatabasePtr db = project->Database();
    // From here on the site is to read the rights from the tables, so all seven names are handed
    // over in the order of the list, before the site is generated.
    db->SetDynamicUserLevels(true);
    db->SetUserLevelTable(names[0]);
    db->SetUserLevelIdField(names[1]);
    db->SetUserLevelNameField(names[2]);
    db->SetPermissionTable(names[3]);
    db->SetPermissionTableNameField(names[4]);
    db->SetPermissionUserLevelField(names[5]);
    db->SetPermissionField(names[6]);
    ASSERT_NO_FATAL_FAILURE(generate());
    const QString base = startPhp();
    // Each page has two expected answers, the first for dora and the second for sam. They repeat
    // those of the static levels, since the migrated masks are the same.
    const std::pair<const char *, std::array<int, 2>> rows[] = {
        {"sec_orderslist.php", {200, 200}},
        {"sec_ordersedit.php?k_id=1", {403, 200}},
        {"sec_ordersdelete.php?k_id=1", {403, 403}},
    };
    const std::pair<const char *, const char *> users[] = {{"dora", "dora-pw"}, {"sam", "sam-pw"}};
    // expected[u] goes with users[u], so the two lists must keep the same order.
    for (int u = 0; u < 2; ++u) {
        SCOPED_TRACE(users[u].first);
        TBrowser browser(base);
        EXPECT_EQ(login(browser, users[u].first, users[u].second).status, 303);
        for (const auto &[page, expected] : rows)
            EXPECT_EQ(browser.get(QString::fromLatin1(page)).status, expected[u]) << page;
    }
    // A changed row counts at the next request: Default may now edit.
    scalar(QStringLiteral("UPDATE ") + perms +
           QStringLiteral(" SET mask = 44 WHERE lvl_id = 0 AND obj = '") + project->ProjectID() +
           QStringLiteral("sec_orders'"));
    // The mask went from 40 to 44, which adds Edit, 4. The site is not generated again, so the 200
    // on a page that answered 403 to dora above comes from the changed row.
    TBrowser dora(base);
    EXPECT_EQ(login(dora, QStringLiteral("dora"), QStringLiteral("dora-pw")).status, 303);
    EXPECT_EQ(dora.get(QStringLiteral("sec_ordersedit.php?k_id=1")).status, 200);
}

// Catches a menu that offers a signed-in user the list of an object its level may not List
// (the link would answer 403) or hides one it may, with static levels and with the permission
// table of dynamic levels; the Administrator sees both.
TEST_P(SecurityE2E, MenuShowsWhatEachLevelMayList)
{
    if (!isSqlite() && !m_admin.isOpen())
        return; // skipped in SetUp
    // Static levels first: the mask of 8 on the user table lets sam list it, while dora has 0
    // there. Both may list the orders.
    ASSERT_NO_FATAL_FAILURE(usersListedBySalesProject());
    const KTVProjectPtr project = m_form->PROJECT();
    ASSERT_NO_FATAL_FAILURE(generate());
    const QString base = startPhp();
    // Each user's sidebar: the orders always, the users as `usersListed` says (dora, sam, admin).
    const auto checkMenus = [&](const std::array<bool, 3> &usersListed) {
        const std::pair<const char *, const char *> logins[] = {
            {"dora", "dora-pw"}, {"sam", "sam-pw"}, {"admin", "admin-Pw-7"}};
        for (int u = 0; u < 3; ++u) {
            SCOPED_TRACE(logins[u].first);
            TBrowser browser(base);
            // An assertion inside this lambda ends the lambda alone, which is why its calls are
            // wrapped in ASSERT_NO_FATAL_FAILURE.
            ASSERT_EQ(login(browser, QString::fromLatin1(logins[u].first),
                            QString::fromLatin1(logins[u].second))
                          .status,
                      303);
            const TPage page = browser.get(QStringLiteral("sec_orderslist.php"));
            ASSERT_EQ(page.status, 200);
            // The check is limited to the part from the sidebar's class up to the next </nav>, so
            // that a link elsewhere on the page does not count as a menu item.
            const qsizetype from = page.body.indexOf(QLatin1String("nav-sidebar"));
            ASSERT_GE(from, 0);
            const QString sidebar =
                page.body.mid(from, page.body.indexOf(QLatin1String("</nav>"), from) - from);
            EXPECT_TRUE(sidebar.contains(QLatin1String("href=\"sec_orderslist.php\"")))
                << sidebar.toStdString();
            // The link must be there or missing as expected for this user; the request after it
            // shows that the menu and the page's own check agree.
            EXPECT_EQ(sidebar.contains(QLatin1String("href=\"sec_userslist.php\"")), usersListed[u])
                << sidebar.toStdString();
            // What the menu offers, the page grants.
            EXPECT_EQ(browser.get(QStringLiteral("sec_userslist.php")).status,
                      usersListed[u] ? 200 : 403);
        }
    };
    ASSERT_NO_FATAL_FAILURE(checkMenus({false, true, true}));

    // Dynamic levels whose table turns it round: Default may list the users, Sales may not.
    const QString levels = tableName(QStringLiteral("sec_e2e"), QStringLiteral("sec_levels"));
    const QString perms = tableName(QStringLiteral("sec_e2e"), QStringLiteral("sec_perms"));
    // The level table is made but left without rows; the test relies on the permission rows alone
    // to change what the menu shows.
    scalar(QStringLiteral("CREATE TABLE ") + levels +
           QStringLiteral(" (lvl_id integer PRIMARY KEY, lvl_name varchar(80))"));
    scalar(QStringLiteral("CREATE TABLE ") + perms +
           QStringLiteral(" (lvl_id integer, obj varchar(255), mask integer)"));
    // The reverse of the static masks: dora, level 0, gets both tables, and sam, level 1, gets no
    // row for the user table, which has to count as no right.
    const std::pair<int, const char *> grants[] = {
        {0, "sec_orders"}, {0, "sec_users"}, {1, "sec_orders"}};
    // For the first entry this gives VALUES (0, '<project ID>sec_orders', 8): the ID and the table
    // name joined into one key, as the migration stores it, and 8 for List.
    for (const auto &[level, object] : grants)
        scalar(QStringLiteral("INSERT INTO %1 VALUES (%2, '%3%4', 8)")
                   .arg(perms)
                   .arg(level)
                   .arg(project->ProjectID(), QString::fromLatin1(object)));
    const KTVDatabasePtr db = project->Database();
    // Makes the tables decide in place of the masks in the project, which still say the opposite
    // for the user table. The names are given without the schema, unlike those in the SQL above.
    db->SetDynamicUserLevels(true);
    db->SetUserLevelTable(QStringLiteral("sec_levels"));
    db->SetUserLevelIdField(QStringLiteral("lvl_id"));
    db->SetUserLevelNameField(QStringLiteral("lvl_name"));
    db->SetPermissionTable(QStringLiteral("sec_perms"));
    db->SetPermissionTableNameField(QStringLiteral("obj"));
    db->SetPermissionUserLevelField(QStringLiteral("lvl_id"));
    db->SetPermissionField(QStringLiteral("mask"));
    // The server started above serves the regenerated site.
    ASSERT_NO_FATAL_FAILURE(generate());
    // The first two values are swapped against the first check; the administrator, who has no row
    // in the permission table, still sees both lists.
    ASSERT_NO_FATAL_FAILURE(checkMenus({true, false, true}));
}

// The browser cases, on SQLite alone: registered with the browser tooling, each generating the
// site its script checks.
class SecurityBrowser : public SecurityE2E
{
protected:
    // FAIL returns at once, so the fixture is not made, and GoogleTest does not run the test body
    // after a fatal failure in SetUp.
    void SetUp() override
    {
        if (qEnvironmentVariable("VARNISTO_CHROMIUM").isEmpty())
            FAIL() << "VARNISTO_CHROMIUM names no browser: the browser cases run with the browser "
                      "tooling";
        SecurityE2E::SetUp();
    }

    // Starts PHP on the generated site, so generate() has to come first. The script gets the base
    // URL, the folder for pictures and then its own arguments; without the variable the pictures
    // go to the temporary folder and vanish with it.
    void runScript(const QString &script, const QStringList &arguments)
    {
        E2eGeneration::runBrowserScript(
            buildTreePath(VARNISTO_E2E_FOLDER "/") + script,
            QStringList{startPhp(),
                        qEnvironmentVariable("VARNISTO_SECURITY_SCREENSHOTS", m_folder.path())} +
                arguments);
    }
};

// Catches "Remember me" lost when the browser starts again (or kept without the box), a "Modal"
// registration opened as a page, and a console error or policy violation on the login and
// registration pages.
TEST_P(SecurityBrowser, LoginPagesInTheBrowser)
{
    // The project must have its login and registration options before generate() writes the pages,
    // and the site must be written before the script opens it.
    ASSERT_NO_FATAL_FAILURE(browserLoginProject());
    ASSERT_NO_FATAL_FAILURE(generate());
    runScript(QStringLiteral("SecurityBrowser.js"), {});
}

// Catches the registration's pills, confirm step, Back or Confirm failing in the browser.
TEST_P(SecurityBrowser, RegistrationIsConfirmedInTheBrowser)
{
    ASSERT_NO_FATAL_FAILURE(confirmedRegistrationProject());
    ASSERT_NO_FATAL_FAILURE(generate());
    // The same script as for the login pages; the extra argument selects its check of the confirm
    // step, which needs the site made from this project.
    runScript(QStringLiteral("SecurityBrowser.js"), {QStringLiteral("confirm")});
}

// A picture of Default's page with its menu.
TEST_P(SecurityBrowser, MenuOfALevelInTheBrowser)
{
    ASSERT_NO_FATAL_FAILURE(usersListedBySalesProject());
    ASSERT_NO_FATAL_FAILURE(generate());
    // The login is passed on because this site shows its pages to signed-in users only. The user
    // is dora, whose level may list the orders but not the users.
    runScript(QStringLiteral("MenuBrowser.js"),
              {QStringLiteral("dora"), QStringLiteral("dora-pw")});
}

// The name in each entry is what isSqlite() and isPostgres() compare, and the last argument makes
// it the end of the test's name, as in /PostgreSQL.
INSTANTIATE_TEST_SUITE_P(Databases, SecurityE2E,
                         ::testing::Values(TServer{"SQLite", "", "SQLite"},
                                           TServer{"PostgreSQL", "PG", "PostgreSQL"},
                                           TServer{"MariaDB", "MARIADB", "MySQL"}),
                         [](const auto &info) { return std::string(info.param.name); });

// A suite of its own, although it inherits from SecurityE2E: the inherited cases are not repeated
// here, because TEST_P binds a case to the class it names.
INSTANTIATE_TEST_SUITE_P(Databases, SecurityBrowser,
                         ::testing::Values(TServer{"SQLite", "", "SQLite"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
