// End to end for linked tables: the shipped demo project with a second database's "orders"
// linked as "orders2" beside the demo's own orders (a second SQLite file, the test command's
// PostgreSQL and MariaDB), generated through Generate All and the real generator, served by
// php -S: the linked list shows the linked rows, an add posted with the form's token goes into
// the linked database and not the main one, a post without the token changes nothing.
#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "ui/ShowAgainMessages.h"
#include "database/QtConnection.h"
#include "generation/ProgressForm.h"
#include "tests/database/ServerEnvironment.h"
#include "tests/e2e/E2eGeneration.h"
#include "tests/main/BuildTreePath.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <span>

using E2eGeneration::consoleText;
using E2eGeneration::createSqlite;
using E2eGeneration::directConnection;
using E2eGeneration::generateAll;
using E2eGeneration::stopPhp;
using E2eGeneration::TBrowser;
using E2eGeneration::useProgramSettings;
using ServerEnvironment::TServer;

namespace {

// The SQLite file is new in every test's own folder, so nothing is dropped first. The item text is
// a marker that the case expects in the linked list and not in the demo's own, which tells the two
// databases apart.
const char *const kSqliteFixture[] = {
    "CREATE TABLE orders (id integer PRIMARY KEY, item varchar(40) NOT NULL)",
    "INSERT INTO orders (id, item) VALUES (1, 'Linked-Row-Alpha')",
};
// The drop comes first, so a schema left by an interrupted run cannot make CREATE SCHEMA fail.
// With serial the database numbers the rows, so the add can post an item without an id.
const char *const kPostgresFixture[] = {
    "DROP SCHEMA IF EXISTS linke2e CASCADE",
    "CREATE SCHEMA linke2e",
    "CREATE TABLE linke2e.orders (id serial PRIMARY KEY, item varchar(40) NOT NULL)",
    "INSERT INTO linke2e.orders (item) VALUES ('Linked-Row-Alpha')",
};
// The table name carries the test's prefix because there is no schema of its own to keep it apart
// from other tables. The two adjacent literals of CREATE TABLE join into one statement, so the
// array holds three.
const char *const kMariaDbFixture[] = {
    "DROP TABLE IF EXISTS linke2e_orders",
    "CREATE TABLE linke2e_orders (id int AUTO_INCREMENT PRIMARY KEY, item varchar(40) NOT NULL) "
    "ENGINE=InnoDB",
    "INSERT INTO linke2e_orders (item) VALUES ('Linked-Row-Alpha')",
};

// SetUp makes the copy of the demo and the second database, linkProject() joins them in the main
// window, and the two count methods read the databases directly, so that a case does not judge an
// add by the site's own pages.
class LinkedTablesE2E : public ::testing::TestWithParam<TServer>
{
protected:
    void SetUp() override
    {
        // Messages and "show again" flags live outside the fixture object, so what an earlier case
        // in the same process left there is cleared first.
        MessageService::clearTest();
        ShowAgain::resetFlags();
        useProgramSettings(m_folder.path(), buildTreePath(VARNISTO_BASE_FOLDER));
        // The project and its database are copied, so the posts and the saved project change the
        // copies in the temporary folder and not the files of the build tree.
        for (const char *file : {"demo.qrx", "demo.db"})
            ASSERT_TRUE(QFile::copy(buildTreePath(VARNISTO_DEMO_FOLDER "/") + QLatin1String(file),
                                    m_folder.filePath(QLatin1String(file))));
        // QFile::copy takes over the permissions of the source; a read-only demo.db would
        // otherwise stay read-only and refuse every write.
        QFile::setPermissions(m_folder.filePath(QStringLiteral("demo.db")),
                              QFile::ReadOwner | QFile::WriteOwner);
        if (isSqlite()) {
            m_linkedFile = m_folder.filePath(QStringLiteral("shop.db"));
            ASSERT_NO_FATAL_FAILURE(createSqlite(m_linkedFile, kSqliteFixture));
        } else {
            // Without connection values SetUp ends here with m_ready still false, and the cases
            // return before they touch the null m_form.
            const auto found = ServerEnvironment::argsOrSkip(GetParam());
            if (!found)
                return;
            m_args = *found;
            // m_admin stays open after the fixture is made: linkedCount() queries through it and
            // TearDown drops the fixture through it.
            ASSERT_NO_FATAL_FAILURE(ServerEnvironment::openLockedFixture(
                m_admin, m_args,
                isPostgres() ? std::span<const char *const>(kPostgresFixture)
                             : std::span<const char *const>(kMariaDbFixture)));
        }
        m_form = std::make_unique<TMainForm>();
        // Cleared again, so that messages shown while the main window was made do not count as the
        // case's own.
        MessageService::clearTest();
        // Set last: a failed assertion or a missing server above returns early and leaves it
        // false.
        m_ready = true;
    }

    // GoogleTest calls this even when SetUp stopped early, so each step must bear a server that
    // was not started, a null form and a closed connection.
    void TearDown() override
    {
        stopPhp(m_php);
        m_form.reset();
        // The drop comes after PHP has stopped, so no page is still using the tables. On SQLite
        // the connection is not opened and the files go with the temporary folder.
        if (m_admin.isOpen())
            QSqlQuery(m_admin.database())
                .exec(isPostgres() ? "DROP SCHEMA IF EXISTS linke2e CASCADE"
                                   : "DROP TABLE IF EXISTS linke2e_orders");
        MessageService::clearTest();
    }

    bool isSqlite() const { return QLatin1String(GetParam().name) == "SQLite"; }
    bool isPostgres() const { return QLatin1String(GetParam().name) == "PostgreSQL"; }
    // On PostgreSQL the schema keeps the fixture apart, so the plain name will do; on MariaDB the
    // prefixed name is the real one.
    QString sourceTable() const
    {
        return isSqlite() || isPostgres() ? QStringLiteral("orders")
                                          : QStringLiteral("linke2e_orders");
    }

    // The demo opened from its file, the second database linked, only the two orders tables
    // generated.
    void linkProject()
    {
        KTV &root = *m_form->ROOT();
        const QString project = m_folder.filePath(QStringLiteral("demo.qrx"));
        ASSERT_TRUE(root.OpenProject(project, false)) << root.Project()->LastError().toStdString();
        m_form->SetProjectFile(project);
        m_form->SetPROJECT(root.Project());
        // On SQLite m_args is still empty and m_linkedFile is set; on a server it is the other way
        // round. The type label only tells PostgreSQL from the rest, so SQLite passes "MySQL" too.
        KTVConnectValues values =
            directConnection(QStringLiteral("shop"), m_linkedFile, m_args,
                             isPostgres() ? QStringLiteral("PostgreSQL") : QStringLiteral("MySQL"),
                             isPostgres() ? QStringLiteral("linke2e") : QString());
        values.dbSID = values.dbSchema;
        // AddLinkDatabase reports failure by an empty id; AddLinkTables needs the id to know which
        // link the table belongs to.
        const QString id = root.AddLinkDatabase(values);
        ASSERT_FALSE(id.isEmpty()) << root.Project()->LastError().toStdString();
        // The alias keeps the linked table apart from the demo's own "orders" and gives its pages
        // their names, such as orders2list.php.
        root.AddLinkTables(id, sourceTable(), QStringLiteral("orders2"));
        const KTVDatabasePtr database = root.Project()->Database();
        // ObjectByIndex counts from 1. The flag is written for each object, so tables that the
        // demo project had switched on are switched off here.
        for (int i = 1; i <= database->ObjectCount(); ++i) {
            const KTVTablePtr table = database->ObjectByIndex(i);
            table->SetTblGen(table->TblName() == QLatin1String("orders") ||
                             table->TblName() == QLatin1String("orders2"));
        }
    }

    // Returns -1 when the query fails, so that an unreadable table is not mistaken for an empty
    // one, which gives 0.
    int linkedCount()
    {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1")
                                .arg(isSqlite()     ? QStringLiteral("orders")
                                     : isPostgres() ? QStringLiteral("linke2e.orders")
                                                    : QStringLiteral("linke2e_orders"));
        QVariant count;
        if (isSqlite()) {
            count = E2eGeneration::sqliteScalar(m_linkedFile, sql);
        } else {
            QSqlQuery query(m_admin.database());
            if (query.exec(sql) && query.next())
                count = query.value(0);
        }
        return count.isValid() ? count.toInt() : -1;
    }

    // Reads the copied demo.db, the project's main database, where an add sent to the wrong
    // connection would show.
    int mainCount()
    {
        const QVariant count =
            E2eGeneration::sqliteScalar(m_folder.filePath(QStringLiteral("demo.db")),
                                        QStringLiteral("SELECT COUNT(*) FROM orders"));
        return count.isValid() ? count.toInt() : -1;
    }

    // Members are destroyed in reverse order, so the folder, declared first, is removed after the
    // process, the form and the connection that may still use files in it.
    QTemporaryDir m_folder;
    QString m_linkedFile;
    Database::TOpenArgs m_args;
    TQtConnection m_admin;
    std::unique_ptr<TMainForm> m_form;
    QProcess m_php;
    bool m_ready = false;
};

} // namespace

// Catches a linked table not generated, read from the main database (the demo's own orders),
// an add that lands in the main database or passes without the form's token.
TEST_P(LinkedTablesE2E, LinkedListAndAddOnTheirOwnDatabase)
{
    if (!m_ready)
        return;
    ASSERT_NO_FATAL_FAILURE(linkProject());
    const QString site = m_folder.filePath(QStringLiteral("site"));
    generateAll(*m_form, buildTreePath(VARNISTO_BASE_FOLDER "/tpl20210.zip"), site);
    // The progress form has to be gone once the run is over; if it is still there the case stops
    // and prints the console text.
    ASSERT_EQ(m_form->ProgressForm, nullptr) << consoleText(*m_form).toStdString();
    // The lambda runs at once and gives empty text when the file cannot be opened, which then
    // fails the check for 'links'.
    const QString config = QString::fromUtf8([&] {
        QFile file(site + QStringLiteral("/meta/app.php"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }());
    EXPECT_TRUE(config.contains(QStringLiteral("'links'")));
    // Every string contains the empty string, so without this condition the check would fail on
    // SQLite and on a server with no password.
    if (!m_args.Password.isEmpty()) {
        EXPECT_FALSE(config.contains(m_args.Password)) << "meta/app.php holds no password";
    }

    const QString base = E2eGeneration::startPhp(m_php, site, m_folder.filePath("sessions"));
    ASSERT_FALSE(base.isEmpty());
    TBrowser browser(base);
    const auto linked = browser.get(QStringLiteral("orders2list.php"));
    ASSERT_EQ(linked.status, 200) << linked.body.toStdString();
    EXPECT_TRUE(linked.body.contains(QStringLiteral("Linked-Row-Alpha")));
    const auto own = browser.get(QStringLiteral("orderslist.php"));
    ASSERT_EQ(own.status, 200) << own.body.toStdString();
    EXPECT_FALSE(own.body.contains(QStringLiteral("Linked-Row-Alpha")));

    // Both counts are taken before the first post. The fixture has one linked row, so the expected
    // course is 1, still 1 after the forged post, and 2 after the real one.
    const int before = linkedCount();
    const int mainBefore = mainCount();
    const auto forged =
        browser.post(QStringLiteral("orders2add.php"), {{QStringLiteral("x_item"), "Forged-Row"}});
    EXPECT_NE(forged.status, 200);
    EXPECT_EQ(linkedCount(), before) << "a post without the token changes nothing";
    // The token is read with the same browser object that posts it, so both requests belong to one
    // session.
    const QString token = browser.token(QStringLiteral("orders2add.php"));
    ASSERT_FALSE(token.isEmpty());
    const auto added = browser.post(QStringLiteral("orders2add.php"),
                                    {{QStringLiteral("token"), token},
                                     {QStringLiteral("x_item"), QStringLiteral("Added-Row-Beta")}});
    // A stored add answers with a redirect, 303; a 200 would be the form shown again, and its body
    // is printed to tell why.
    EXPECT_EQ(added.status, 303) << added.body.toStdString();
    EXPECT_EQ(linkedCount(), before + 1);
    EXPECT_EQ(mainCount(), mainBefore) << "the add goes to the linked database only";
    EXPECT_TRUE(browser.get(QStringLiteral("orders2list.php")).body.contains("Added-Row-Beta"));
}

// The first string is what isSqlite() and isPostgres() compare and what names the instance, as in
// Linked/LinkedTablesE2E.LinkedListAndAddOnTheirOwnDatabase/MariaDB.
INSTANTIATE_TEST_SUITE_P(Linked, LinkedTablesE2E,
                         testing::Values(TServer{"SQLite", "", ""},
                                         TServer{"PostgreSQL", "PG", "PostgreSQL"},
                                         TServer{"MariaDB", "MARIADB", "MySQL"}),
                         [](const auto &info) { return std::string(info.param.name); });

// The generator's refusal needs no database server, so it runs on SQLite alone.
class LinkedTablesRefusalE2E : public LinkedTablesE2E
{
};

INSTANTIATE_TEST_SUITE_P(Linked, LinkedTablesRefusalE2E, testing::Values(TServer{"SQLite", "", ""}),
                         [](const auto &info) { return std::string(info.param.name); });

// Catches a linked table on a database type the generator cannot use (a stored Access link)
// that is generated anyway, or that lets the run write files before it fails.
TEST_P(LinkedTablesRefusalE2E, AStoredAccessLinkStopsTheRunBeforeAnyFile)
{
    if (!m_ready)
        return;
    ASSERT_NO_FATAL_FAILURE(linkProject());
    KTV &root = *m_form->ROOT();
    const QString project = m_folder.filePath(QStringLiteral("demo.qrx"));
    // Saving writes the link made in memory into the project file, where its type can be changed
    // as text.
    ASSERT_TRUE(root.SaveProject(project));
    // A project file of an older program can hold such a link; the dialog cannot make one.
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    ASSERT_TRUE(text.contains("DbType=\"SQLITE\" DbPhyPath=") ||
                text.contains("DbType=\"SQLITE\""));
    // The search for the type starts at the link's element, because the main database, also
    // SQLite, has the same attribute and must keep it.
    const qsizetype at = text.indexOf("<LinkDatabase ");
    ASSERT_GE(at, 0);
    const qsizetype type = text.indexOf("DbType=\"SQLITE\"", at);
    ASSERT_GT(type, at);
    // sizeof counts the terminating zero: the literal has 15 characters and sizeof gives 16, so 1
    // is taken off to replace the attribute and nothing after it.
    text.replace(type, int(sizeof("DbType=\"SQLITE\"") - 1), "DbType=\"ACCESS\"");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    // The project in memory still holds the SQLite link. It is discarded, so that the run works on
    // what the changed file says.
    root.ClearProject();
    root.NewProject(QString());
    ASSERT_TRUE(root.OpenProject(project, false)) << root.Project()->LastError().toStdString();
    // The window is given the reopened project again, as in linkProject(), before Generate All
    // runs from it.
    m_form->SetProjectFile(project);
    m_form->SetPROJECT(root.Project());
    const QString site = m_folder.filePath(QStringLiteral("site-access"));
    generateAll(*m_form, buildTreePath(VARNISTO_BASE_FOLDER "/tpl20210.zip"), site);
    const QString console = consoleText(*m_form);
    EXPECT_TRUE(console.contains(QStringLiteral("Error: The linked table \"orders2\"")))
        << console.toStdString();
    // The style build runs after the generator whatever its outcome; the generator wrote nothing.
    EXPECT_FALSE(QFile::exists(site + QStringLiteral("/config.php")));
    EXPECT_FALSE(QFile::exists(site + QStringLiteral("/meta")));
    EXPECT_FALSE(QFile::exists(site + QStringLiteral("/orderslist.php")));
}
