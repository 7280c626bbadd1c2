// The linked database and linked tables dialogs driven through their own handlers, on a
// second SQLite database, the test command's PostgreSQL directly and MariaDB through our HTTP
// tunnel under php -S.
#include "database/frmDatabase.h"
#include "database/frmLinkTable.h"

#include "ui/MessageService.h"
#include "database/QtConnection.h"
#include "model/Project.h"
#include "model/Root.h"
#include "platform/MRUList.h"
#include "platform/SettingsStore.h"
#include "tests/database/ScriptServer.h"
#include "tests/database/ServerEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Microsoft Access is not among these labels, yet a stored Access link must still be listed under
// that name; RefusedConfirmAndStoredTypes checks this.
const QStringList kLabels{"MySQL", "PostgreSQL", "Oracle", "SQLite"};

// The ASSERT macros of GoogleTest return without a value, so a helper that uses them has to be
// void.
void makeSqlite(const QString &file, const QStringList &statements)
{
    {
        // The handle and the query must be gone before removeDatabase is called, hence the inner
        // block. SetUp calls this three times with the same connection name, which works because
        // each call removes the name again.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("linkdlg-fixture"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString &statement : statements)
            ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("linkdlg-fixture"));
}

// Finds a child widget by type and object name. EXPECT is used since ASSERT cannot stand in a
// function that returns a value; it writes the name to the log, so a renamed widget can be told
// from other failures.
template<typename T>
T *control(QWidget &dialog, const char *name)
{
    T *found = dialog.findChild<T *>(QLatin1String(name));
    EXPECT_TRUE(found) << name;
    return found;
}

// The answer of the linked database dialog: fill its boxes, press its confirm button.
std::function<int(TfrmDatabase &)> answer(std::function<void(TfrmDatabase &)> fill)
{
    // Replaces the modal run of the dialog: no event loop waits for a user, and the caller gets
    // the dialog result at once. A new QDialog has result 0, which is Rejected, so a confirm that
    // leaves the result alone reads as Cancel. fill is captured by value because the returned
    // function outlives this call.
    return [fill](TfrmDatabase &dialog) {
        fill(dialog);
        dialog.DlgBtnsClickOk();
        return dialog.result();
    };
}

void chooseSqlite(TfrmDatabase &dialog, const QString &file)
{
    control<QComboBox>(dialog, "cbDbType")->setCurrentText(QStringLiteral("SQLite"));
    control<QComboBox>(dialog, "FileOpenEdit")->setEditText(file);
}

// Keeps the order of rows(), so comparing with a list checks the sorting too: shop.db creates
// orders before customers, but the tests expect customers first.
QStringList tableNames(TfrmLinkTable &dialog)
{
    QStringList names;
    for (const auto &row : dialog.rows())
        names << row.tableName;
    return names;
}

// Column 0 holds the table's name in the linked database and column 1 the linked name, which the
// tests read and edit. The match is case sensitive, and a table that is not listed gives nullptr.
QTreeWidgetItem *row(TfrmLinkTable &dialog, const QString &table)
{
    auto *tree = control<QTreeWidget>(dialog, "tlTables");
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->text(0) == table)
            return tree->topLevelItem(i);
    }
    return nullptr;
}

// GoogleTest builds a new object for each test, so every test starts with its own folder, three
// new databases and a project connected to main.db. m_root is declared after m_folder and
// therefore released first, before the folder deletes the files.
class LinkTableDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The message record is static and outlives a test, so it is emptied both before and after
        // each one.
        MessageService::clearTest();
        m_main = m_folder.filePath(QStringLiteral("main.db"));
        m_second = m_folder.filePath(QStringLiteral("shop.db"));
        m_third = m_folder.filePath(QStringLiteral("other.db"));
        makeSqlite(m_main, {QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY)")});
        // orders exists here and in main.db on purpose. The name clash forces a proposal, and the
        // extra column total shows which of the two tables was linked.
        makeSqlite(m_second,
                   {QStringLiteral("CREATE TABLE orders (id INTEGER PRIMARY KEY, total REAL)"),
                    QStringLiteral("CREATE TABLE customers (id INTEGER PRIMARY KEY)")});
        makeSqlite(m_third, {QStringLiteral("CREATE TABLE archive (id INTEGER)")});
        m_root->NewProject(QStringLiteral("linked"));
        KTVConnectValues main;
        main.dbType = QStringLiteral("SQLITE");
        main.dbPhyPath = m_main;
        m_root->Connect(main);
        // A fatal failure in SetUp keeps the test body from running, so no test works on a project
        // that did not connect.
        ASSERT_EQ(m_root->Project()->LastError(), QString());
    }
    void TearDown() override { MessageService::clearTest(); }

    QTemporaryDir m_folder;
    QString m_main, m_second, m_third;
    // The tests need the model class itself to reach project() and to load stored links. The cast
    // is not checked at run time, so it depends on Create making a Model::Root.
    std::shared_ptr<Model::Root> m_root = std::static_pointer_cast<Model::Root>(CoKTV::Create());
};

} // namespace

// Catches an added database that is not selected and listed, a wrong proposal (orders is in
// the project: orders2), a typed name lost by untick and tick, the duplicate let through, the
// recent file list not written, and rows of the previous database kept after a switch.
TEST_F(LinkTableDialog, AddListTickAndClose)
{
    TfrmLinkTable dialog(*m_root, kLabels, QString());
    // Must be set before the click, because btnAddDbClick runs the database dialog through this
    // function.
    dialog.runDatabaseDialog = answer([&](TfrmDatabase &d) { chooseSqlite(d, m_second); });
    dialog.btnAddDbClick();
    ASSERT_TRUE(dialog.Db);
    EXPECT_EQ(dialog.selectedDatabase(), 0);
    // Only the file path was entered; the name shop.db and the variable shop were derived from it.
    EXPECT_EQ(control<QComboBox>(dialog, "edDatabase")->currentText(),
              QStringLiteral("shop.db (var: shop, type: SQLITE)"));
    EXPECT_EQ(tableNames(dialog), (QStringList{"customers", "orders"}));
    // A new list object is built from the program settings, so this looks at what was stored and
    // not at the contents of a box.
    EXPECT_TRUE(TMRUList(TSettingsStore::program(), QStringLiteral("frmDatabase.MRUList3"), 4)
                    .contains(m_second));

    // Qt emits the tree's change signal during setCheckState, so the proposed name can be read on
    // the next line.
    row(dialog, QStringLiteral("orders"))->setCheckState(0, Qt::Checked);
    EXPECT_EQ(row(dialog, QStringLiteral("orders"))->text(1), QStringLiteral("orders2"));
    QTreeWidgetItem *customers = row(dialog, QStringLiteral("customers"));
    customers->setCheckState(0, Qt::Checked);
    // No table of the project is called customers, so the name is proposed without a number.
    EXPECT_EQ(customers->text(1), QStringLiteral("customers"));
    // Differs from the other row's orders2 only in case. It serves two checks: the typed name must
    // survive losing and regaining the tick, and the duplicate test below must ignore case.
    customers->setText(1, QStringLiteral("Orders2"));
    customers->setCheckState(0, Qt::Unchecked);
    customers->setCheckState(0, Qt::Checked);
    EXPECT_EQ(customers->text(1), QStringLiteral("Orders2"));

    MessageService::clearTest();
    // The close query is called directly, so false means the dialog would stay open, and the same
    // object can be corrected and asked again.
    EXPECT_FALSE(dialog.FormCloseQuery(QDialog::Accepted));
    EXPECT_EQ(MessageService::shownTexts(),
              QStringList{"The Linked Table Name 'orders2' is entered more than once."});
    // With clients and orders2 the two ticked rows no longer share a name, so the same query now
    // agrees.
    customers->setText(1, QStringLiteral("clients"));
    EXPECT_TRUE(dialog.FormCloseQuery(QDialog::Accepted));

    // What the caller does after OK: one linked table per ticked row.
    for (const auto &r : dialog.rows()) {
        if (r.ticked)
            m_root->AddLinkTables(dialog.Db->DbID(), r.tableName, r.linkedName);
    }
    const auto linked = m_root->Project()->Database()->TableByName(QStringLiteral("orders2"));
    ASSERT_TRUE(linked);
    // The orders table in shop.db has id and total; the project's own has only id. A count of 1
    // would mean that the wrong table was read.
    EXPECT_EQ(linked->Fields()->Count(), 2);

    // Synchronising to another database lists its tables; Cancel counts as shown too.
    dialog.runDatabaseDialog = answer([&](TfrmDatabase &d) {
        // The dialog must open with the current path of the link already filled in. The answer
        // then replaces it with other.db, whose only table is archive.
        EXPECT_EQ(control<QComboBox>(d, "FileOpenEdit")->currentText(), m_second);
        control<QComboBox>(d, "FileOpenEdit")->setEditText(m_third);
    });
    dialog.btnSyncDbClick();
    EXPECT_TRUE(dialog.Synchronized);
    EXPECT_EQ(tableNames(dialog), QStringList{"archive"});
    // Synchronized is already true in the first dialog, so only a new one can show that Cancel
    // sets it as well.
    TfrmLinkTable second(*m_root, kLabels, QString());
    second.RefreshDatabaseList();
    second.runDatabaseDialog = [](TfrmDatabase &) { return int(QDialog::Rejected); };
    control<QComboBox>(second, "edDatabase")->setCurrentIndex(0);
    second.btnSyncDbClick();
    EXPECT_TRUE(second.Synchronized);
}

// Catches a removal while tables are linked, the message's number, and a removal that does not
// happen once the tables are gone.
TEST_F(LinkTableDialog, RemoveDatabase)
{
    // The lambda is called on the spot to build the values within one expression. The id that
    // comes back is what ties the linked table to this database in the next call.
    const QString id = m_root->AddLinkDatabase([&] {
        KTVConnectValues v;
        v.dbType = QStringLiteral("SQLITE");
        v.dbName = QStringLiteral("shop.db");
        v.dbPhyPath = m_second;
        return v;
    }());
    m_root->AddLinkTables(id, QStringLiteral("orders"), QStringLiteral("orders2"));
    TfrmLinkTable dialog(*m_root, kLabels, QString());
    dialog.RefreshDatabaseList();
    control<QComboBox>(dialog, "edDatabase")->setCurrentIndex(0);
    // The answer has to be queued before the click, as the handler shows its messages and returns
    // within the call.
    MessageService::testQueue().push(TQueuedAnswer(mrOk));
    dialog.btnRemoveDbClick();
    // Index 1 is the second message of this click. value() gives an empty string when there is no
    // such entry, so a lacking message fails the comparison and does not crash the test.
    EXPECT_EQ(MessageService::shownTexts().value(1),
              QStringLiteral("The database cannot be removed since the following table is linked "
                             "to it: orders2"));
    EXPECT_EQ(m_root->Project()->LinkDatabases()->Count(), 1);

    // Once orders2 is deleted nothing refers to the link, and the same click that was refused
    // above must now remove it.
    ASSERT_TRUE(m_root->Project()->Database()->Tables()->Delete(QStringLiteral("orders2")));
    // The second click needs an answer of its own in the queue.
    MessageService::testQueue().push(TQueuedAnswer(mrOk));
    dialog.btnRemoveDbClick();
    EXPECT_EQ(m_root->Project()->LinkDatabases()->Count(), 0);
    // The box must follow the project: with the only link gone, no entry may remain.
    EXPECT_EQ(control<QComboBox>(dialog, "edDatabase")->count(), 0);
}

// Catches a dialog that closes with OK while the project reports an error, and stored types
// whose synchronising would rewrite them.
TEST_F(LinkTableDialog, RefusedConfirmAndStoredTypes)
{
    TfrmDatabase database(*m_root, kLabels, QString());
    // The path is entered before the file exists. That is enough, since the file has to be there
    // only when the confirm button is pressed below.
    chooseSqlite(database, m_folder.filePath(QStringLiteral("damaged.db")));
    QFile damaged(m_folder.filePath(QStringLiteral("damaged.db")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // SQLite looks at the file header on first access and not on opening, so a file with the wrong
    // content tests a later failure than a path that cannot be opened.
    damaged.write("not a database at all, just text that SQLite refuses to read");
    // Closing flushes the text to disk, so SQLite does not meet an empty file, which it would
    // accept as a new database.
    damaged.close();
    MessageService::clearTest();
    database.DlgBtnsClickOk();
    EXPECT_FALSE(m_root->Project()->LastError().isEmpty());
    // After a refused confirm, closing with OK is blocked while closing with Cancel is still
    // allowed; otherwise the user could not leave the dialog.
    EXPECT_FALSE(database.FormCloseQuery(QDialog::Accepted));
    EXPECT_TRUE(database.FormCloseQuery(QDialog::Rejected));
    EXPECT_FALSE(database.Db);

    // A stored Access link: listed, its rows cleared with a message, its connection not opened.
    KTVConnectValues access;
    access.dbType = QStringLiteral("ACCESS");
    access.dbName = QStringLiteral("legacy.mdb");
    access.dbPhyPath = QStringLiteral("C:/data/legacy.mdb");
    // The link is built and loaded directly into the model, without AddLinkDatabase, so no
    // connection is needed for a path that does not exist here.
    auto stored =
        std::make_shared<Model::LinkDatabase>(QStringLiteral("{ACC}"), QStringLiteral("legacy"));
    stored->setValues(access);
    m_root->project()->linkDatabases()->load(stored);
    TfrmLinkTable dialog(*m_root, kLabels, QString());
    dialog.RefreshDatabaseList();
    // Entry 0 is the Access link, which also shows that the refused damaged.db left no link
    // behind. The type code ACCESS is shown as Microsoft Access, whereas SQLITE appears unchanged
    // in AddListTickAndClose.
    EXPECT_EQ(control<QComboBox>(dialog, "edDatabase")->itemText(0),
              QStringLiteral("legacy.mdb (var: legacy, type: Microsoft Access)"));
    // Emptied right before the selection, so the comparison below sees only the message caused by
    // selecting the entry.
    MessageService::clearTest();
    control<QComboBox>(dialog, "edDatabase")->setCurrentIndex(0);
    EXPECT_TRUE(dialog.rows().isEmpty());
    EXPECT_EQ(MessageService::shownTexts(),
              QStringList{"The tables of a Microsoft Access database cannot be listed here."});
    bool opened = false;
    // Returns Accepted on purpose: if the dialog were run after all, the synchronising would go
    // ahead and the checks below would notice.
    dialog.runDatabaseDialog = [&](TfrmDatabase &) {
        opened = true;
        return int(QDialog::Accepted);
    };
    MessageService::clearTest();
    dialog.btnSyncDbClick();
    EXPECT_FALSE(opened);
    EXPECT_FALSE(dialog.Synchronized);
    EXPECT_EQ(MessageService::shown().size(), 1);
    // The stored type must be left as it was loaded, not replaced by one of the four in kLabels.
    EXPECT_EQ(m_root->Project()->LinkDatabases()->Item(1)->DbType(), QStringLiteral("ACCESS"));
}

namespace {

const ServerEnvironment::TServer kPostgres{"PostgreSQL", "PG", "PostgreSQL"};
const ServerEnvironment::TServer kMaria{"MariaDB", "MARIADB", "MySQL"};

} // namespace

// Catches a PostgreSQL link whose tables are not listed, and a listing with a wrong password
// that shows no error or keeps rows.
TEST_F(LinkTableDialog, PostgreSqlDirectAndAWrongPassword)
{
    // Without arguments for a server the test ends here. The return is needed because a helper
    // cannot leave its caller.
    const auto args = ServerEnvironment::argsOrSkip(kPostgres);
    if (!args)
        return;
    TQtConnection admin;
    // The statements run in this order: leftovers of an interrupted run go first, then the schema
    // is made, then the table inside it.
    static const char *const fixture[] = {"DROP SCHEMA IF EXISTS varnisto_linkdlg CASCADE",
                                          "CREATE SCHEMA varnisto_linkdlg",
                                          "CREATE TABLE varnisto_linkdlg.linkdlg_orders (id int "
                                          "PRIMARY KEY)"};
    // A fatal failure inside a helper ends only the helper. The macro carries it over, so the test
    // stops when the fixture could not be made.
    ASSERT_NO_FATAL_FAILURE(ServerEnvironment::openLockedFixture(admin, *args, fixture));
    // Runs on every way out, including the return inside a failed ASSERT. It is declared after
    // admin and so runs while that connection still exists.
    const auto drop = qScopeGuard([&] {
        QSqlQuery(admin.database()).exec("DROP SCHEMA IF EXISTS varnisto_linkdlg CASCADE");
    });
    TfrmLinkTable dialog(*m_root, kLabels, QString());
    dialog.runDatabaseDialog = answer([&](TfrmDatabase &d) {
        control<QComboBox>(d, "cbDbType")->setCurrentText(QStringLiteral("PostgreSQL"));
        control<QComboBox>(d, "cbDbServer")->setEditText(args->Server);
        control<QLineEdit>(d, "edDbPort")->setText(args->Port);
        control<QLineEdit>(d, "edUID")->setText(args->Username);
        control<QLineEdit>(d, "edPWD")->setText(args->Password);
        control<QComboBox>(d, "cbDbName")->setEditText(args->Database);
        // Naming the fixture's schema limits the listing to one table, which is why the whole list
        // can be compared below.
        control<QComboBox>(d, "cbSchema")->setEditText(QStringLiteral("varnisto_linkdlg"));
    });
    dialog.btnAddDbClick();
    ASSERT_TRUE(dialog.Db) << m_root->Project()->LastError().toStdString();
    EXPECT_EQ(tableNames(dialog), QStringList{"linkdlg_orders"});
    EXPECT_TRUE(TMRUList(TSettingsStore::program(), QStringLiteral("ServerMRUList"), 10)
                    .contains(args->Server));

    // The password is changed in the stored link behind the dialog's back. The selected index
    // stays the same and the box sends no signal, so the change handler is called by hand.
    m_root->project()->linkDatabases()->byId(dialog.Db->DbID())->setPassword("wrong-pw");
    MessageService::clearTest();
    dialog.edDatabaseChange();
    EXPECT_TRUE(dialog.rows().isEmpty());
    // ASSERT, because first() must not be called on an empty list.
    ASSERT_EQ(MessageService::shown().size(), 1);
    EXPECT_EQ(MessageService::shown().first().kind, mtError);
    // The error text must not reveal the password that was tried.
    EXPECT_FALSE(MessageService::shownTexts().first().contains(QStringLiteral("wrong-pw")));
}

// Catches a MariaDB link through our HTTP tunnel that is refused or lists nothing.
TEST_F(LinkTableDialog, MariaDbThroughTheTunnel)
{
    const auto args = ServerEnvironment::argsOrSkip(kMaria);
    if (!args)
        return;
    TQtConnection admin;
    static const char *const fixture[] = {"DROP TABLE IF EXISTS linkdlg_items",
                                          "CREATE TABLE linkdlg_items (code varchar(8))"};
    ASSERT_NO_FATAL_FAILURE(ServerEnvironment::openLockedFixture(admin, *args, fixture));
    const auto drop = qScopeGuard(
        [&] { QSqlQuery(admin.database()).exec("DROP TABLE IF EXISTS linkdlg_items"); });
    // Has to live as long as the dialog uses its address. The dialog is declared later and is
    // therefore destroyed before the server.
    TScriptServer server;
    ASSERT_TRUE(server.started());
    TfrmLinkTable dialog(*m_root, kLabels, QString());
    dialog.runDatabaseDialog = answer([&](TfrmDatabase &d) {
        // kLabels has no entry for MariaDB, so the link is made as MySQL.
        control<QComboBox>(d, "cbDbType")->setCurrentText(QStringLiteral("MySQL"));
        control<QComboBox>(d, "cbDbServer")->setEditText(args->Server);
        control<QLineEdit>(d, "edDbPort")->setText(args->Port);
        control<QLineEdit>(d, "edUID")->setText(args->Username);
        control<QLineEdit>(d, "edPWD")->setText(args->Password);
        control<QComboBox>(d, "cbDbName")->setEditText(args->Database);
        // This box selects the connection method that is checked below as URL. The server, port
        // and account are still filled in along with the script's address.
        control<QCheckBox>(d, "chkURLConnect")->setChecked(true);
        control<QComboBox>(d, "edConnectUrl")->setEditText(server.url("varnisto-tunnel.php"));
    });
    dialog.btnAddDbClick();
    // The failure text joins the project's error and the shown messages, since a refusal may be
    // reported in either place.
    ASSERT_TRUE(dialog.Db) << m_root->Project()->LastError().toStdString() << " "
                           << MessageService::shownTexts().join("|").toStdString();
    EXPECT_EQ(dialog.Db->DbConnectMethod(), QStringLiteral("URL"));
    // Looks for one name only, because the test database may hold other tables besides the
    // fixture's.
    EXPECT_TRUE(tableNames(dialog).contains(QStringLiteral("linkdlg_items")));
}

// Catches a stored link through our connection script (a URL that is no tunnel) whose tables
// are not listed through the script's table request.
TEST_F(LinkTableDialog, MariaDbThroughTheConnectionScript)
{
    const auto args = ServerEnvironment::argsOrSkip(kMaria);
    if (!args)
        return;
    TQtConnection admin;
    static const char *const fixture[] = {"DROP TABLE IF EXISTS linkdlg_script",
                                          "CREATE TABLE linkdlg_script (code varchar(8))"};
    ASSERT_NO_FATAL_FAILURE(ServerEnvironment::openLockedFixture(admin, *args, fixture));
    // Declared before the server and the dialog, so the table is dropped only after both are gone.
    const auto drop = qScopeGuard(
        [&] { QSqlQuery(admin.database()).exec("DROP TABLE IF EXISTS linkdlg_script"); });
    TScriptServer server;
    ASSERT_TRUE(server.started());
    // Such a link comes from a project file; the dialog only accepts a tunnel's address.
    KTVConnectValues values;
    values.dbType = QStringLiteral("MySQL");
    values.dbHost = args->Server;
    values.dbPort = args->Port;
    values.dbUID = args->Username;
    values.dbPWD = args->Password;
    values.dbName = args->Database;
    // Sets by hand what ticking chkURLConnect gives in the tunnel test. The address is the other
    // difference: it names varnisto.php and not varnisto-tunnel.php.
    values.dbConnectMethod = QStringLiteral("URL");
    values.URL = server.url("varnisto.php");
    auto stored = std::make_shared<Model::LinkDatabase>(QStringLiteral("{SCRIPT}"),
                                                        QStringLiteral("scripted"));
    stored->setValues(values);
    m_root->project()->linkDatabases()->load(stored);
    TfrmLinkTable dialog(*m_root, kLabels, QString());
    dialog.RefreshDatabaseList();
    // Emptied before the selection, so the last check covers the listing alone.
    MessageService::clearTest();
    control<QComboBox>(dialog, "edDatabase")->setCurrentIndex(0);
    EXPECT_TRUE(tableNames(dialog).contains(QStringLiteral("linkdlg_script")))
        << MessageService::shownTexts().join('|').toStdString();
    // A listing that finds the table but also shows a message counts as a failure.
    EXPECT_TRUE(MessageService::shownTexts().isEmpty());
}
