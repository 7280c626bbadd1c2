/*
 * Connects a project model to real databases and checks what arrives in it, what a failed attempt
 * leaves behind, and what survives saving and opening. SetUp builds a known schema first, in a
 * temporary SQLite file or on a server, and the tests then read the objects and fields it should
 * produce. Connect and LoadTable report failure through the project's LastError, so a test reads
 * that after the call and before relying on the model. The lookup helpers return null for
 * something missing, which lets a test assert on the result. Tests that change the program-wide
 * settings must put them back, because later tests share them.
 */
#include "database/QtConnection.h"
#include "model/Connection.h"
#include "model/Field.h"
#include "model/Table.h"
#include "platform/SecretStore.h"
#include "platform/SettingsStore.h"
#include "tests/database/FreezingProxy.h"
#include "tests/database/ServerEnvironment.h"
#include "tests/model/ModelTestSupport.h"
#include "tests/main/BuildTreePath.h"

#include <QDir>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using ServerEnvironment::TServer;

namespace {

// The quotes are part of the value, so a password that has been stored and read back must return
// with them unchanged.
const QString kPassword = QStringLiteral("pw-\"secret\"-77");

// Five statements make five objects, the number the tests expect. The names are awkward on
// purpose: a reserved word, a space, and a field whose doubled quotes stand for a "b". SQLite
// folds case for ASCII letters only, so Äpfel and äpfel can exist side by side. Order matters for
// reading the model back, and the view comes after the table it selects from.
const char *const kSqliteFixture[] = {
    "CREATE TABLE \"order\" (id INTEGER PRIMARY KEY AUTOINCREMENT, \"a \"\"b\"\"\" VARCHAR(40) NOT "
    "NULL "
    "DEFAULT 'x', total NUMERIC(10,2), code VARCHAR(8) UNIQUE, picture BLOB)",
    "CREATE TABLE \"order line\" (order_id INTEGER NOT NULL REFERENCES \"order\"(id), line INTEGER "
    "NOT NULL, "
    "PRIMARY KEY (order_id, line))",
    "CREATE TABLE \"Äpfel\" (sorte TEXT)",
    "CREATE TABLE \"äpfel\" (menge INTEGER)",
    "CREATE VIEW \"big orders\" AS SELECT id, total FROM \"order\" WHERE total > 100",
};

// Looks the object up in the project's current database on each call, so after another Connect it
// searches whichever database the project then holds.
KTVTablePtr object(const KTVPtr &model, const QString &name)
{
    // Before a connect and after CloseDatabase there is no database; null is passed on instead of
    // being dereferenced.
    const auto database = model->Project()->Database();
    return database ? database->TableByName(name) : nullptr;
}

// The cast gives access to schemaFacts() and is not checked at run time: it relies on the items of
// a table being Model::Field objects. A null table or a null item stays null.
std::shared_ptr<Model::Field> field(const KTVTablePtr &table, const QString &name)
{
    return table ? std::static_pointer_cast<Model::Field>(table->Fields()->ItemByName(name))
                 : nullptr;
}

class ConnectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GoogleTest builds a new fixture object for each test, so each one gets its own folder,
        // database file and root, and changes to the schema do not reach the next test.
        m_file = m_folder.filePath(QStringLiteral("shop.db"));
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("connect-fixture"));
        // SQLite creates the file when the connection opens, so no empty database has to be
        // prepared.
        db.setDatabaseName(m_file);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        // The loop runs in array order, and the text is decoded as UTF-8 because of the umlauts in
        // two table names. An assertion that fails here ends SetUp, and the test body is then not
        // run.
        for (const char *statement : kSqliteFixture)
            ASSERT_TRUE(query.exec(QString::fromUtf8(statement)))
                << query.lastError().text().toStdString();
        // The order matters: clearing the query frees its statement before the close, and
        // assigning an empty QSqlDatabase drops the handle. Qt warns about a connection that is
        // removed while still in use.
        query.clear();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("connect-fixture"));
        m_root->NewProject(QStringLiteral("shop"));
    }

    // Sets just the three values a direct SQLite connect needs here; the rest keep their defaults.
    // The path may be absolute or, once the project has been saved, relative to the project's
    // folder.
    KTVConnectValues sqliteValues(const QString &file) const
    {
        KTVConnectValues values;
        values.dbType = QStringLiteral("SQLITE");
        values.dbPhyPath = file;
        values.dbConnectMethod = QStringLiteral("DIRECT");
        return values;
    }

    // Gives a path only; the file exists once a test has saved to it. It lies beside shop.db,
    // which is what lets a relative database path work.
    QString projectPath() const { return m_folder.filePath(QStringLiteral("shop.qrx")); }

    // Declared before m_root so that it is destroyed after it: the model is gone before the
    // temporary folder is deleted.
    QTemporaryDir m_folder;
    QString m_file;
    std::shared_ptr<Model::Root> m_root = ModelTest::newRoot();
};

} // namespace

// Catches objects or fields missing after a connect, objects out of database order, wrong
// type facts, keys, pages, view definitions or schema facts (precision, default, uniqueness,
// auto-increment, foreign keys).
TEST_F(ConnectTest, ConnectFillsEveryObjectAndField)
{
    m_root->Connect(sqliteValues(m_file));
    // An empty LastError means success. The check is fatal because the lines below dereference the
    // database.
    ASSERT_EQ(m_root->Project()->LastError(), QString());
    ASSERT_EQ(m_root->DatabaseCount(), 1);
    const auto database = m_root->Project()->Database();
    EXPECT_TRUE(database->DbProvider().contains(QLatin1String("SQLite")));
    EXPECT_EQ(database->QuoteStart(), QStringLiteral("\""));
    EXPECT_EQ(database->QuoteEnd(), QStringLiteral("\""));
    EXPECT_EQ(database->DbPhyPath(), m_file);
    ASSERT_EQ(database->ObjectCount(), 5);
    // Object indexes start at 1, and TblOrder has to match the index without gaps.
    for (int i = 1; i <= database->ObjectCount(); ++i)
        EXPECT_EQ(database->ObjectByIndex(i)->TblOrder(), i);

    const auto order = object(m_root, QStringLiteral("order"));
    ASSERT_TRUE(order);
    EXPECT_EQ(order->TblType(), QStringLiteral("TABLE"));
    EXPECT_EQ(order->PrimaryKey(), QStringLiteral("id"));
    ASSERT_EQ(order->Fields()->Count(), 5);
    const auto id = field(order, QStringLiteral("id"));
    ASSERT_TRUE(id);
    EXPECT_TRUE(id->IsPrimaryKey());
    EXPECT_EQ(id->Position(), 1);
    EXPECT_TRUE(id->schemaFacts().autoIncrement);
    // The database assigns this key itself, so the field is displayed on the list and view pages
    // but not offered for input on add and edit.
    EXPECT_TRUE(id->ShowOnList() && id->ShowOnView());
    EXPECT_FALSE(id->ShowOnAdd() || id->ShowOnEdit());
    const auto quoted = field(order, QStringLiteral("a \"b\""));
    ASSERT_TRUE(quoted);
    EXPECT_TRUE(quoted->NotNull());
    // The length comes from the declaration: VARCHAR(40) gives 40.
    EXPECT_EQ(quoted->Size(), 40);
    EXPECT_EQ(quoted->AdoType(), 202);
    // Only this one bit is tested, so other attribute bits may be set without failing the check.
    EXPECT_EQ(quoted->Attributes() & 4, 4);
    EXPECT_TRUE(quoted->Supported());
    EXPECT_TRUE(quoted->ShowOnAdd() && quoted->ShowOnEdit());
    EXPECT_TRUE(quoted->schemaFacts().hasDefault);
    // The default is kept as SQL text, including its quotes: DEFAULT 'x' gives three characters,
    // not the bare x.
    EXPECT_EQ(quoted->schemaFacts().defaultValue, QStringLiteral("'x'"));
    const auto total = field(order, QStringLiteral("total"));
    ASSERT_TRUE(total);
    // NUMERIC(10,2) is split into its two parts, precision 10 and scale 2.
    EXPECT_EQ(total->schemaFacts().precision, 10);
    EXPECT_EQ(total->schemaFacts().scale, 2);
    EXPECT_TRUE(field(order, QStringLiteral("code"))->schemaFacts().unique);
    EXPECT_FALSE(field(order, QStringLiteral("picture"))->NativeType().isEmpty());

    const auto lines =
        std::static_pointer_cast<Model::Table>(object(m_root, QStringLiteral("order line")));
    ASSERT_TRUE(lines);
    // A composite key is one string with the names in key order, joined by a comma without a
    // space.
    EXPECT_EQ(lines->PrimaryKey(), QStringLiteral("order_id,line"));
    ASSERT_EQ(lines->foreignKeys().size(), 1u);
    EXPECT_EQ(lines->foreignKeys()[0].referencedObject, QStringLiteral("order"));
    // The two lists belong together by position: order_id, the first local field, refers to id,
    // the first referenced one.
    EXPECT_EQ(lines->foreignKeys()[0].fields, QStringList{QStringLiteral("order_id")});
    EXPECT_EQ(lines->foreignKeys()[0].referencedFields, QStringList{QStringLiteral("id")});

    const auto view = object(m_root, QStringLiteral("big orders"));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->TblType(), QStringLiteral("VIEW"));
    // Only a fragment is compared, so the test does not depend on how the rest of the definition
    // is laid out.
    EXPECT_TRUE(view->ViewDefinition().contains(QLatin1String("total > 100")));
    ASSERT_EQ(view->Fields()->Count(), 2);
    // Item() counts from 1, so this is the view's id field. A field of a view is not offered on
    // the add page.
    EXPECT_FALSE(view->Fields()->Item(1)->ShowOnAdd());
}

// Catches a lookup that makes one of two names differing only in case unreachable, or that
// finds nothing for a name typed in another case.
TEST_F(ConnectTest, NamesDifferingOnlyInCaseStayReachable)
{
    m_root->Connect(sqliteValues(m_file));
    ASSERT_EQ(m_root->Project()->LastError(), QString());
    // Each of the two tables has a single field with its own name, so the field name proves which
    // table the lookup returned.
    EXPECT_EQ(object(m_root, QStringLiteral("Äpfel"))->Fields()->Item(1)->Name(),
              QStringLiteral("sorte"));
    EXPECT_EQ(object(m_root, QStringLiteral("äpfel"))->Fields()->Item(1)->Name(),
              QStringLiteral("menge"));
    // No object is spelled this way, so the lookup has to fall back to ignoring case. The name it
    // reports is the stored one, not the one asked for.
    ASSERT_TRUE(object(m_root, QStringLiteral("ORDER")));
    EXPECT_EQ(object(m_root, QStringLiteral("ORDER"))->TblName(), QStringLiteral("order"));
}

// Catches a failed connect that loses the old database or its settings, reports success, or
// lets the password into its message.
TEST_F(ConnectTest, FailedConnectKeepsTheOldDatabase)
{
    QTcpServer closed;
    // Listening without a port number lets the system pick a free one. Closing the socket then
    // leaves a port on which nothing listens, so a connect to it should be refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString closedPort = QString::number(closed.serverPort());
    closed.close();
    // Accepts (the system completes the connection) and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString silentPort = QString::number(silent.serverPort());
    // The short timeout keeps the cases with the silent server from waiting long. It is a
    // program-wide setting, not one of this project.
    TSettingsStore::program().writeInteger(QStringLiteral("Settings\\General"),
                                           QStringLiteral("ConnectTimeout"), 1);
    // The guard also runs when a fatal assertion leaves the test early, so the short timeout does
    // not leak into later tests.
    const auto restore = qScopeGuard([] {
        TSettingsStore::program().deleteValue(QStringLiteral("Settings\\General"),
                                              QStringLiteral("ConnectTimeout"));
    });
    // These are the common values of the server cases; each case below changes only what should
    // make it fail, so the message can be tied to that cause.
    KTVConnectValues server;
    server.dbType = QStringLiteral("PostgreSQL");
    server.dbHost = QStringLiteral("127.0.0.1");
    server.dbName = QStringLiteral("shop");
    server.dbUID = QStringLiteral("shop");
    server.dbPWD = kPassword;
    struct Case
    {
        const char *name;
        KTVConnectValues values;
        const char *message; // part of LastError
    };
    // The values are taken by copy, so a change made for one case does not carry over into the
    // next.
    const auto with = [](KTVConnectValues values, auto change) {
        change(values);
        return values;
    };
    // An empty message is contained in any text, so for the unreachable port the test demands only
    // that some error is reported; its wording is left to the driver and system.
    const Case cases[] = {
        {"missing SQLite file", sqliteValues(m_folder.filePath(QStringLiteral("none.db"))),
         "does not exist"},
        {"port text", with(server, [](auto &v) { v.dbPort = QStringLiteral("5433x"); }),
         "Invalid port"},
        {"unreachable port", with(server, [&](auto &v) { v.dbPort = closedPort; }), ""},
        {"silent PostgreSQL", with(server, [&](auto &v) { v.dbPort = silentPort; }),
         "did not answer"},
        {"silent MariaDB",
         with(server,
              [&](auto &v) {
                  // Overrides the PostgreSQL type of the common values, so the same silent port is
                  // tried through the other driver.
                  v.dbType = QStringLiteral("MySQL");
                  v.dbPort = silentPort;
              }),
         "did not answer"},
        {"type", with(server, [](auto &v) { v.dbType = QStringLiteral("ACCESS"); }),
         "not available"},
        {"tunnel", with(server, [](auto &v) { v.dbConnectMethod = QStringLiteral("URL"); }),
         "HTTP tunnel"},
    };
    m_root->Connect(sqliteValues(m_file));
    ASSERT_EQ(m_root->Project()->LastError(), QString());
    // This pointer keeps the old database object alive for comparison, whatever a failed connect
    // does to the project.
    const auto before = m_root->Project()->Database();
    // The caption and the user levels are settings a fresh read of the schema could not supply. If
    // they are still there afterwards, the old database was not rebuilt.
    before->Tables()->ItemByName(QStringLiteral("order"))->SetTblCaption(QStringLiteral("Orders"));
    before->SetUserLevels(QStringLiteral("0,\"Default\",8"));
    // The cases run one after another on the same root, so damage done by one failure would also
    // show in the cases after it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_root->Connect(c.values);
        const QString error = m_root->Project()->LastError();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(error.contains(QLatin1String(c.message))) << error.toStdString();
        EXPECT_FALSE(error.contains(kPassword));
        EXPECT_EQ(m_root->DatabaseCount(), 1);
        // Compares pointers: it must be the very same object, not a new one with equal content.
        // The lines below then check that this object was not emptied or changed in place.
        EXPECT_EQ(m_root->Project()->Database(), before);
        EXPECT_EQ(before->ObjectCount(), 5);
        EXPECT_EQ(before->DbPhyPath(), m_file);
        EXPECT_EQ(before->UserLevels(), QStringLiteral("0,\"Default\",8"));
        EXPECT_EQ(before->TableByName(QStringLiteral("order"))->TblCaption(),
                  QStringLiteral("Orders"));
    }
}

// Catches a database that survives CloseDatabase, or project settings lost with it.
TEST_F(ConnectTest, CloseDatabaseRemovesTheDatabaseOnly)
{
    // The title belongs to the project, not to the database, so it has to survive both the connect
    // and the close.
    m_root->Project()->SetHtmlTitle(QStringLiteral("Shop"));
    m_root->Connect(sqliteValues(m_file));
    ASSERT_EQ(m_root->DatabaseCount(), 1);
    m_root->CloseDatabase();
    EXPECT_EQ(m_root->DatabaseCount(), 0);
    EXPECT_FALSE(m_root->Project()->Database());
    EXPECT_EQ(m_root->Project()->HtmlTitle(), QStringLiteral("Shop"));
}

// Catches schema facts, server facts or foreign keys lost by save and open, and a password
// written in clear or not given back to the same user.
TEST_F(ConnectTest, SaveAndOpenKeepTheSchemaFacts)
{
    // Saving first gives the project a folder; without it the relative database path in the next
    // step would have nothing to be resolved against.
    ASSERT_TRUE(m_root->SaveProject(projectPath()));
    // Relative to the project file's folder.
    m_root->Connect(sqliteValues(QStringLiteral("shop.db")));
    ASSERT_EQ(m_root->Project()->LastError(), QString());
    // SQLite needs no password to connect, so one is set by hand to give the save something to
    // protect.
    m_root->Project()->Database()->SetDbPWD(kPassword);
    ASSERT_TRUE(m_root->SaveProject(projectPath()));
    EXPECT_FALSE(ModelTest::fileBytes(projectPath()).contains(kPassword.toUtf8()));
    // With a relative database path, the project file should hold nothing of the folder it was
    // saved in, so both files can be moved together.
    EXPECT_FALSE(ModelTest::fileBytes(projectPath()).contains(m_folder.path().toUtf8()));

    // A separate root shares no model objects with m_root, so what it holds after opening was read
    // back and not left over in memory.
    const auto reopened = ModelTest::newRoot();
    ASSERT_TRUE(reopened->OpenProject(projectPath(), false))
        << reopened->Project()->LastError().toStdString();
    const auto database = reopened->Project()->Database();
    ASSERT_TRUE(database);
    EXPECT_TRUE(database->DbProvider().contains(QLatin1String("SQLite")));
    EXPECT_EQ(database->QuoteStart(), QStringLiteral("\""));
    EXPECT_EQ(database->DbPWD(), kPassword);
    EXPECT_EQ(database->ObjectCount(), 5);
    const auto total = field(object(reopened, QStringLiteral("order")), QStringLiteral("total"));
    ASSERT_TRUE(total);
    // Compares the whole set of facts with the one read from the database, so a single fact lost
    // on the way is enough to fail.
    EXPECT_EQ(
        total->schemaFacts(),
        field(object(m_root, QStringLiteral("order")), QStringLiteral("total"))->schemaFacts());
    const auto quoted = field(object(reopened, QStringLiteral("order")), QStringLiteral("a \"b\""));
    EXPECT_EQ(quoted->schemaFacts().defaultValue, QStringLiteral("'x'"));
    EXPECT_TRUE(field(object(reopened, QStringLiteral("order")), QStringLiteral("id"))
                    ->schemaFacts()
                    .autoIncrement);
    const auto lines =
        std::static_pointer_cast<Model::Table>(object(reopened, QStringLiteral("order line")));
    const auto original =
        std::static_pointer_cast<Model::Table>(object(m_root, QStringLiteral("order line")));
    // Compares the complete foreign key lists, including the fields on both sides, rather than
    // their number.
    EXPECT_EQ(lines->foreignKeys(), original->foreignKeys());
    EXPECT_EQ(lines->PrimaryKey(), QStringLiteral("order_id,line"));
    EXPECT_EQ(object(reopened, QStringLiteral("big orders"))->ViewDefinition(),
              object(m_root, QStringLiteral("big orders"))->ViewDefinition());
    // Opening fills many properties, but none of that may count as a change by the user.
    EXPECT_FALSE(reopened->Modified());
}

// Catches a password that opens for a user without the key (a fresh settings store), or that
// the INI file holds in clear.
TEST_F(ConnectTest, PasswordNeedsTheSameSettingsStore)
{
    if (TSecretStore::detect() == TSecretStore::TKind::Keychain)
        GTEST_SKIP() << "a keychain keeps the password, not the settings store";
    m_root->Connect(sqliteValues(m_file));
    m_root->Project()->Database()->SetDbPWD(kPassword);
    ASSERT_TRUE(m_root->SaveProject(projectPath()));
    // The path is remembered before the store is switched, both to search the file and to switch
    // back to it.
    const QString programFile = TSettingsStore::program().fileName();
    EXPECT_FALSE(ModelTest::fileBytes(programFile).contains(kPassword.toUtf8()));
    TSettingsStore::setProgramFile(m_folder.filePath(QStringLiteral("fresh.ini")));
    const auto reopened = ModelTest::newRoot();
    // The result is kept in a variable rather than asserted here: a fatal assertion would leave
    // the test before the original settings file is put back.
    const bool opened = reopened->OpenProject(projectPath(), false);
    TSettingsStore::setProgramFile(programFile);
    ASSERT_TRUE(opened);
    // A password that cannot be recovered comes back empty, and the project still opens with its
    // five objects.
    EXPECT_EQ(reopened->Project()->Database()->DbPWD(), QString());
    EXPECT_EQ(reopened->Project()->Database()->ObjectCount(), 5);
}

// Catches dynamic loading that reads fields anyway, LoadTable that reads nothing, or
// UnloadTable that loses the field settings.
TEST_F(ConnectTest, DynamicLoadReadsNamesFirstAndFieldsOnDemand)
{
    // Has to be set before Connect, which is where it decides whether fields are read at once or
    // left for LoadTable.
    m_root->Project()->SetDynamicLoad(true);
    m_root->Connect(sqliteValues(m_file));
    ASSERT_EQ(m_root->Project()->LastError(), QString());
    // The same object is used through the whole test: loading and unloading fill and change it in
    // place, so the pointer stays valid.
    const auto order = object(m_root, QStringLiteral("order"));
    ASSERT_TRUE(order);
    EXPECT_FALSE(order->Loaded());
    EXPECT_EQ(order->Fields()->Count(), 0);
    m_root->LoadTable(QStringLiteral("order"));
    ASSERT_EQ(m_root->Project()->LastError(), QString());
    EXPECT_TRUE(order->Loaded());
    EXPECT_EQ(order->Fields()->Count(), 5);
    // A caption exists only in the model, so finding it after the unload and load below shows that
    // the setting was kept and not read anew.
    order->Fields()->ItemByName(QStringLiteral("total"))->SetCaption(QStringLiteral("Total"));
    m_root->UnloadTable(QStringLiteral("order"));
    EXPECT_FALSE(m_root->Project()->Database()->IsTableLoaded(QStringLiteral("order")));
    m_root->LoadTable(QStringLiteral("order"));
    EXPECT_EQ(order->Fields()->ItemByName(QStringLiteral("total"))->Caption(),
              QStringLiteral("Total"));
    // The connection kept between loads sees the database as it is now.
    {
        // The column is added through a separate connection, so the model's own connection is not
        // told of the change. The inner block ends the life of this handle before the connection
        // is removed.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("alter"));
        db.setDatabaseName(m_file);
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(
            QSqlQuery(db).exec(QStringLiteral("ALTER TABLE \"order\" ADD COLUMN note TEXT")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("alter"));
    // Unloading first makes the next LoadTable read the fields again: the five from before plus
    // note give six.
    m_root->UnloadTable(QStringLiteral("order"));
    m_root->LoadTable(QStringLiteral("order"));
    ASSERT_EQ(m_root->Project()->LastError(), QString());
    EXPECT_EQ(order->Fields()->Count(), 6);
    // A name that does not exist is reported through LastError.
    m_root->LoadTable(QStringLiteral("no such"));
    EXPECT_FALSE(m_root->Project()->LastError().isEmpty());
}

// Catches objects read from the database starting without the pages, sort and search a new
// user expects, a table without a key offered edit and delete, a view offered add, or the
// defaults set again over what the user changed when the object is loaded once more.
TEST_F(ConnectTest, NewObjectsStartWithTheirPagesSortAndSearch)
{
    for (const bool dynamic : {false, true}) {
        SCOPED_TRACE(dynamic ? "loaded on demand" : "read at connect");
        // Each pass starts from a new project, because the end of the loop changes settings that
        // would otherwise be found by the next pass.
        m_root->NewProject(QStringLiteral("shop"));
        m_root->Project()->SetDynamicLoad(dynamic);
        m_root->Connect(sqliteValues(m_file));
        ASSERT_EQ(m_root->Project()->LastError(), QString());
        // Expected defaults for each object. Without a key a single row cannot be addressed, so
        // Äpfel gets add but not view, edit or delete. Basic search follows the string fields:
        // order line has two integers, and the view has a number and a key, so both start without
        // it.
        const struct
        {
            const char *object;
            bool view, add, edit, del, basicSearch;
        } cases[] = {
            {"order", true, true, true, true, true},          // key, string fields
            {"order line", true, true, true, true, false},    // composite key, no string field
            {"Äpfel", false, true, false, false, true},       // no key
            {"big orders", true, false, false, false, false}, // view
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.object);
            const auto table = object(m_root, QString::fromUtf8(c.object));
            ASSERT_TRUE(table);
            // Under dynamic loading, Connect has read names only. The defaults depend on key and
            // field types, so the object must be loaded before they can be checked.
            if (dynamic) {
                m_root->LoadTable(table->TblName());
                ASSERT_EQ(m_root->Project()->LastError(), QString());
            }
            EXPECT_TRUE(table->TblGen());
            EXPECT_EQ(table->TblView(), c.view);
            EXPECT_EQ(table->TblAdd(), c.add);
            EXPECT_EQ(table->TblEdit(), c.edit);
            EXPECT_EQ(table->TblDelete(), c.del);
            EXPECT_EQ(table->TblBasicSearch(), c.basicSearch);
        }
        const auto order = object(m_root, QStringLiteral("order"));
        for (const char *name : {"id", "a \"b\"", "total", "code", "picture"}) {
            SCOPED_TRACE(name);
            const auto f = field(order, QString::fromUtf8(name));
            EXPECT_TRUE(f->Sortable());
            // Only the two VARCHAR fields take part in the quick search; the numbers and the BLOB
            // do not, although all five are sortable.
            const bool text = QByteArray(name) == "a \"b\"" || QByteArray(name) == "code";
            EXPECT_EQ(f->QuickSearch(), text);
        }
        // What the user changes stays when the object is loaded again.
        order->SetTblDelete(false);
        // Both changed settings start as true for this table and field, so a load that applied the
        // defaults again would turn them back and be noticed.
        field(order, QStringLiteral("code"))->SetQuickSearch(false);
        m_root->UnloadTable(QStringLiteral("order"));
        m_root->LoadTable(QStringLiteral("order"));
        EXPECT_FALSE(order->TblDelete());
        EXPECT_FALSE(field(order, QStringLiteral("code"))->QuickSearch());
    }
}

// Catches a project file that stores the user's choices losing them to the new-object
// defaults on open: only a read from the database sets them.
TEST_F(ConnectTest, StoredChoicesWinOverTheNewObjectDefaults)
{
    m_root->Connect(sqliteValues(m_file));
    ASSERT_EQ(m_root->Project()->LastError(), QString());
    const auto order = object(m_root, QStringLiteral("order"));
    // The four settings changed here are the opposite of what a new object gets, so defaults
    // applied during open would show as true below.
    order->SetTblGen(false);
    order->SetTblBasicSearch(false);
    field(order, QStringLiteral("total"))->SetSortable(false);
    field(order, QStringLiteral("code"))->SetQuickSearch(false);
    ASSERT_TRUE(m_root->SaveProject(projectPath()));
    const auto reopened = ModelTest::newRoot();
    ASSERT_TRUE(reopened->OpenProject(projectPath(), false));
    const auto again = object(reopened, QStringLiteral("order"));
    EXPECT_FALSE(again->TblGen());
    EXPECT_FALSE(again->TblBasicSearch());
    // The settings left alone are checked too: they must still be true, which rules out an open
    // that simply clears everything.
    EXPECT_TRUE(again->TblEdit());
    EXPECT_FALSE(field(again, QStringLiteral("total"))->Sortable());
    EXPECT_TRUE(field(again, QStringLiteral("id"))->Sortable());
    EXPECT_FALSE(field(again, QStringLiteral("code"))->QuickSearch());
    EXPECT_TRUE(field(again, QStringLiteral("a \"b\""))->QuickSearch());
}

// Catches a password inside the connection string written into the project file in clear,
// on the model's own road (Connect) and on a direct write of the property; the string keeps
// its items and gets the password back for connecting.
TEST_F(ConnectTest, ConnectionStringPasswordGoesToTheSecretStore)
{
    // The key is matched whatever its case, and only its value is removed. In the second case the
    // outer braces enclose the value, so the semicolon belongs to it, and the doubled brace stands
    // for one: {a;b}}c-2} gives a;b}c-2.
    const struct
    {
        const char *name;
        const char *connStr;
        const char *password;
        const char *stored; // DbConnStr as kept
    } cases[] = {
        {"PWD", "Driver={FreeTDS};Server=db;PWD=se-cret-1;Database=shop", "se-cret-1",
         "Driver={FreeTDS};Server=db;PWD=;Database=shop"},
        {"Password in braces", "Server=db;password={a;b}}c-2}", "a;b}c-2", "Server=db;password="},
        {"no password", "Server=db;UID=u", "", "Server=db;UID=u"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new project for each case keeps the password of one case from being taken for that of
        // the next, above all in the case without one.
        m_root->NewProject(QStringLiteral("shop"));
        KTVConnectValues values = sqliteValues(m_file);
        // The type and path are still those of the SQLite file, so the connect succeeds and the
        // string is only carried along.
        values.dbConnStr = QString::fromUtf8(c.connStr);
        m_root->Connect(values);
        ASSERT_EQ(m_root->Project()->LastError(), QString());
        const auto database = m_root->Project()->Database();
        EXPECT_EQ(database->DbConnStr(), QString::fromUtf8(c.stored));
        EXPECT_EQ(database->DbPWD(), QString::fromUtf8(c.password));
        // The full string is put together again from the stored one and the password, and must
        // equal the original, including the braces and the doubled brace.
        EXPECT_EQ(Model::Connection::storedValues(*m_root->project()->database()).dbConnStr,
                  QString::fromUtf8(c.connStr));
        ASSERT_TRUE(m_root->SaveProject(projectPath()));
        // An empty text is found in any content, so the search makes sense only for cases that
        // have a password.
        if (*c.password) {
            EXPECT_FALSE(ModelTest::fileBytes(projectPath()).contains(c.password));
            // This is the tail of the password in braces. It would remain in the file if the value
            // had been cut at the semicolon or at the first closing brace.
            EXPECT_FALSE(ModelTest::fileBytes(projectPath()).contains("c-2"));
        }
        const auto reopened = ModelTest::newRoot();
        ASSERT_TRUE(reopened->OpenProject(projectPath(), false));
        EXPECT_EQ(reopened->Project()->Database()->DbPWD(), QString::fromUtf8(c.password));
    }
    // Written directly, as the Database tab does.
    m_root->Project()->Database()->SetDbConnStr(QStringLiteral("Server=db;Pwd=direct-3"));
    // The root is still that of the last case, which had no password, so the one found here can
    // only come from this direct write.
    EXPECT_EQ(m_root->Project()->Database()->DbConnStr(), QStringLiteral("Server=db;Pwd="));
    EXPECT_EQ(m_root->Project()->Database()->DbPWD(), QStringLiteral("direct-3"));
}

// Catches a shipped demo project that does not open, has lost its tables, or holds a path of
// the machine that wrote it.
namespace {

// Counts the objects a database itself can supply. Reports exist only in the project, so they are
// left out to make counts before and after a new connect comparable.
int schemaObjectCount(const KTVDatabase &database)
{
    int count = 0;
    for (int i = 1; i <= database.ObjectCount(); ++i)
        count += database.ObjectByIndex(i)->TblType() != QLatin1String("REPORT") ? 1 : 0;
    return count;
}

} // namespace

TEST(DemoProject, ShippedFileOpensWithItsTables)
{
    const QString path = buildTreePath(VARNISTO_DEMO_PROJECT);
    const QByteArray text = ModelTest::fileBytes(path);
    ASSERT_FALSE(text.isEmpty());
    // An absolute path from the machine that saved the file would not exist for anyone else.
    EXPECT_FALSE(text.contains("/home/") || text.contains("/tmp/") || text.contains("/work/"));
    const auto root = ModelTest::newRoot();
    ASSERT_TRUE(root->OpenProject(path, false)) << root->Project()->LastError().toStdString();
    ASSERT_EQ(root->DatabaseCount(), 1);
    for (const char *name : {"customers", "orders", "products"}) {
        SCOPED_TRACE(name);
        const auto table = object(root, QString::fromUtf8(name));
        ASSERT_TRUE(table);
        EXPECT_GT(table->Fields()->Count(), 0);
    }
    // A new user's demo shows sort links and the search box, and the view's computed total.
    const auto customers = object(root, QStringLiteral("customers"));
    EXPECT_TRUE(customers->TblBasicSearch() && customers->TblEdit() && customers->TblDelete());
    EXPECT_TRUE(customers->Fields()->ItemByName(QStringLiteral("CompanyName"))->QuickSearch());
    EXPECT_TRUE(customers->Fields()->ItemByName(QStringLiteral("City"))->Sortable());
    const auto totals = object(root, QStringLiteral("ordertotals"));
    ASSERT_TRUE(totals);
    EXPECT_TRUE(totals->TblGen() && totals->TblView());
    EXPECT_FALSE(totals->TblAdd() || totals->TblEdit() || totals->TblDelete());
    EXPECT_EQ(totals->Fields()->ItemByName(QStringLiteral("Total"))->AdoType(), 5);
    // The path has no folder part, so the database is looked for beside the project file wherever
    // that has been placed.
    EXPECT_EQ(root->Project()->Database()->DbPhyPath(), QStringLiteral("demo.db"));
    // The database file is found beside the project file: connecting again reads the same
    // tables and views (a new connection starts without the project's reports).
    const int objects = schemaObjectCount(*root->Project()->Database());
    // The count above is taken first because a successful Connect replaces the project's database.
    // The values are read from the old one before it goes.
    root->Connect(Model::Connection::storedValues(*root->project()->database()));
    EXPECT_EQ(root->Project()->LastError(), QString());
    EXPECT_EQ(schemaObjectCount(*root->Project()->Database()), objects);
}

namespace {

// Objects on a server outlast a test run, so leftovers are dropped first, the view before the
// tables it reads. PostgreSQL keeps the case of quoted names, so Orders and orders are two tables;
// each has its own field to tell them apart.
const char *const kPostgresFixture[] = {
    "DROP VIEW IF EXISTS \"big orders\"",
    "DROP TABLE IF EXISTS \"order line\", \"order\", \"Orders\", \"orders\" CASCADE",
    "CREATE TABLE \"order\" (id serial PRIMARY KEY, \"a \"\"b\"\"\" varchar(40) NOT NULL DEFAULT "
    "'x', "
    "\"the total\" numeric(10,2), \"Äpfel\" varchar(20) UNIQUE)",
    "CREATE TABLE \"order line\" (order_id int NOT NULL REFERENCES \"order\"(id), line int NOT "
    "NULL, "
    "PRIMARY KEY (order_id, line))",
    "CREATE TABLE \"Orders\" (x int)",
    "CREATE TABLE \"orders\" (y bigint)",
    "CREATE VIEW \"big orders\" AS SELECT id FROM \"order\" WHERE \"the total\" > 100",
};

// The child table is named before its parent in the drop, since the foreign key points from one to
// the other. InnoDB is requested because the key needs an engine that supports it. There is no
// pair of names differing in case: whether MariaDB allows one depends on the server's settings.
const char *const kMariaDbFixture[] = {
    "DROP VIEW IF EXISTS `big orders`",
    "DROP TABLE IF EXISTS `order line`, `order`",
    "CREATE TABLE `order` (id int AUTO_INCREMENT PRIMARY KEY, `a \"b\"` varchar(40) NOT NULL "
    "DEFAULT 'x', "
    "`the total` decimal(10,2), `Äpfel` varchar(20) UNIQUE) ENGINE=InnoDB",
    "CREATE TABLE `order line` (order_id int NOT NULL, line int NOT NULL, PRIMARY KEY (order_id, "
    "line), "
    "CONSTRAINT fk_order FOREIGN KEY (order_id) REFERENCES `order`(id)) ENGINE=InnoDB",
    "CREATE VIEW `big orders` AS SELECT id FROM `order` WHERE `the total` > 100",
};

// Runs each test once for each server in the list at the end, with GetParam() telling which one.
class ServerConnectTest : public ::testing::TestWithParam<TServer>
{
protected:
    void SetUp() override
    {
        // Without connection values there is nothing to connect to, so SetUp ends here, before the
        // result is dereferenced or a fixture is created.
        const auto found = ServerEnvironment::argsOrSkip(GetParam());
        if (!found)
            return;
        m_args = *found;
        // A fatal assertion inside the helper returns from the helper only; this wrapper makes
        // SetUp stop as well. The explicit spans keep the length of each array, which a plain
        // choice between the two would lose by turning them into pointers.
        ASSERT_NO_FATAL_FAILURE(ServerEnvironment::openLockedFixture(
            m_admin, m_args,
            isPostgres() ? std::span<const char *const>(kPostgresFixture)
                         : std::span<const char *const>(kMariaDbFixture)));
        m_root->NewProject(QStringLiteral("server"));
    }

    bool isPostgres() const { return QLatin1String(GetParam().provider) == "PostgreSQL"; }

    // Builds the values afresh on each call, so a test can alter its copy to provoke a failure.
    // MariaDB is addressed by the type MySQL.
    KTVConnectValues values() const
    {
        KTVConnectValues v;
        v.dbType = isPostgres() ? QStringLiteral("PostgreSQL") : QStringLiteral("MySQL");
        v.dbHost = m_args.Server;
        v.dbPort = m_args.Port;
        v.dbUID = m_args.Username;
        v.dbPWD = m_args.Password;
        v.dbName = m_args.Database;
        v.dbConnectMethod = QStringLiteral("DIRECT");
        return v;
    }

    Database::TOpenArgs m_args;
    // A member and not a local of SetUp, so it lives as long as the test. It is separate from the
    // connections the model opens for itself.
    TQtConnection m_admin;
    std::shared_ptr<Model::Root> m_root = ModelTest::newRoot();
};

} // namespace

// Catches a server schema that reaches the model incompletely: objects, type codes, sizes,
// keys, foreign keys, the server facts, or names differing only in case.
TEST_P(ServerConnectTest, ConnectFillsTheModelFromTheServer)
{
    m_root->Connect(values());
    ASSERT_EQ(m_root->Project()->LastError(), QString());
    const auto database = m_root->Project()->Database();
    EXPECT_TRUE(database->DbProvider().contains(isPostgres() ? QLatin1String("PostgreSQL")
                                                             : QLatin1String("MySQL")));
    // The version depends on the server in use, so the test asks only that it is not "0".
    EXPECT_NE(database->ServerVersion(), QStringLiteral("0"));
    EXPECT_EQ(database->QuoteStart(), isPostgres() ? QStringLiteral("\"") : QStringLiteral("`"));
    const auto order = object(m_root, QStringLiteral("order"));
    ASSERT_TRUE(order);
    EXPECT_EQ(order->PrimaryKey(), QStringLiteral("id"));
    ASSERT_EQ(order->Fields()->Count(), 4);
    const auto id = field(order, QStringLiteral("id"));
    EXPECT_TRUE(id->IsPrimaryKey());
    EXPECT_TRUE(id->schemaFacts().autoIncrement);
    EXPECT_FALSE(id->ShowOnAdd());
    const auto quoted = field(order, QStringLiteral("a \"b\""));
    ASSERT_TRUE(quoted);
    EXPECT_EQ(quoted->Size(), 40);
    EXPECT_TRUE(quoted->NotNull());
    // The native code is the server's own number, so the same varchar(40) column is expected with
    // a different one on each server.
    EXPECT_EQ(quoted->NativeTypeCode(), isPostgres() ? 1043 : 253);
    EXPECT_TRUE(quoted->ShowOnAdd());
    const auto total = field(order, QStringLiteral("the total"));
    EXPECT_EQ(total->schemaFacts().precision, 10);
    EXPECT_EQ(total->schemaFacts().scale, 2);
    // Here both servers must agree: numeric(10,2) and decimal(10,2) lead to the same type code in
    // the model.
    EXPECT_EQ(total->AdoType(), 131);
    EXPECT_TRUE(field(order, QStringLiteral("Äpfel"))->schemaFacts().unique);
    const auto lines =
        std::static_pointer_cast<Model::Table>(object(m_root, QStringLiteral("order line")));
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->PrimaryKey(), QStringLiteral("order_id,line"));
    ASSERT_EQ(lines->foreignKeys().size(), 1u);
    EXPECT_EQ(lines->foreignKeys()[0].referencedObject, QStringLiteral("order"));
    const auto view = object(m_root, QStringLiteral("big orders"));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->TblType(), QStringLiteral("VIEW"));
    EXPECT_FALSE(view->ViewDefinition().isEmpty());
    // Only the PostgreSQL fixture creates this pair. The field names x and y show that each
    // spelling found its own table.
    if (isPostgres()) {
        EXPECT_EQ(object(m_root, QStringLiteral("Orders"))->Fields()->Item(1)->Name(),
                  QStringLiteral("x"));
        EXPECT_EQ(object(m_root, QStringLiteral("orders"))->Fields()->Item(1)->Name(),
                  QStringLiteral("y"));
    }
}

// Catches a wrong password or an unreachable port that loses the old database, or a message
// that holds the password.
TEST_P(ServerConnectTest, FailedReconnectKeepsTheOldDatabase)
{
    m_root->Connect(values());
    ASSERT_EQ(m_root->Project()->LastError(), QString());
    const auto before = m_root->Project()->Database();
    // The caption exists only in the model, so a database read again from the server would come
    // without it.
    before->TableByName(QStringLiteral("order"))->SetTblCaption(QStringLiteral("Orders"));
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString closedPort = QString::number(closed.serverPort());
    closed.close();
    // Accepts (the system completes the connection) and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString silentPort = QString::number(silent.serverPort());
    TSettingsStore::program().writeInteger(QStringLiteral("Settings\\General"),
                                           QStringLiteral("ConnectTimeout"), 1);
    // Restores the program-wide timeout on each way out of the test, including a fatal assertion.
    const auto restore = qScopeGuard([] {
        TSettingsStore::program().deleteValue(QStringLiteral("Settings\\General"),
                                              QStringLiteral("ConnectTimeout"));
    });
    // Each attempt differs from working values in one point only: the first reaches the real
    // server and is turned down there, the second finds nothing listening.
    KTVConnectValues wrongPassword = values();
    wrongPassword.dbPWD = QStringLiteral("wrong-") + kPassword;
    KTVConnectValues unreachable = values();
    unreachable.dbPort = closedPort;
    for (const KTVConnectValues &attempt : {wrongPassword, unreachable}) {
        // The port tells the attempts apart in a failure message, as only the second one changes
        // it.
        SCOPED_TRACE(attempt.dbPort.toStdString());
        m_root->Connect(attempt);
        const QString error = m_root->Project()->LastError();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(error.contains(attempt.dbPWD));
        EXPECT_EQ(m_root->Project()->Database(), before);
        // The values of the failed attempt must not be written into the old database, or its next
        // login would use a wrong password.
        EXPECT_EQ(before->DbPWD(), m_args.Password);
        EXPECT_EQ(before->TableByName(QStringLiteral("order"))->TblCaption(),
                  QStringLiteral("Orders"));
    }
}

// Catches a read that logs in anew where the project holds a schema connection: the first
// click after a connect under dynamic loading, connecting again with the same values,
// comparing with the database, and a connect with a wrong password that let the held
// connection go. The connections are counted by a proxy in front of the server.
TEST_P(ServerConnectTest, ReadsGoThroughTheHeldConnection)
{
    TFreezingProxy proxy(m_args.Port.toUShort());
    ASSERT_NE(proxy.port(), 0);
    KTVConnectValues throughProxy = values();
    // Host and port are both replaced, so what the model opens with these values passes through
    // the proxy and is counted.
    throughProxy.dbHost = QStringLiteral("127.0.0.1");
    throughProxy.dbPort = QString::number(proxy.port());
    // Dynamic loading leaves the fields unread at connect, so the LoadTable calls below really
    // have to ask the server.
    m_root->Project()->SetDynamicLoad(true);
    m_root->Connect(throughProxy);
    ASSERT_EQ(m_root->Project()->LastError(), QString());
    EXPECT_EQ(proxy.connections(), 1);
    m_root->LoadTable(QStringLiteral("order"));
    ASSERT_EQ(m_root->Project()->LastError(), QString());
    EXPECT_EQ(object(m_root, QStringLiteral("order"))->Fields()->Count(), 4);
    // The values are the same as before, so the held connection can serve this connect, the load
    // and the comparison. The count stays at 1 through all of them.
    m_root->Connect(throughProxy);
    m_root->LoadTable(QStringLiteral("order line"));
    EXPECT_EQ(m_root->Project()->LastError(), QString());
    m_root->CompareDatabase();
    EXPECT_EQ(m_root->Project()->LastError(), QString());
    EXPECT_EQ(proxy.connections(), 1);

    KTVConnectValues wrongPassword = throughProxy;
    wrongPassword.dbPWD = QStringLiteral("wrong-") + kPassword;
    // A different password can be tested only by a new login, which raises the count from 1 to 2.
    // The login fails, and the held connection must outlive it.
    m_root->Connect(wrongPassword);
    EXPECT_FALSE(m_root->Project()->LastError().isEmpty());
    EXPECT_EQ(proxy.connections(), 2);
    // Proves that the first connection is still in use: the view is read with its single field and
    // the count stays at 2. Had it been let go, this load would have made a third.
    m_root->LoadTable(QStringLiteral("big orders"));
    EXPECT_EQ(m_root->Project()->LastError(), QString());
    EXPECT_EQ(object(m_root, QStringLiteral("big orders"))->Fields()->Count(), 1);
    EXPECT_EQ(proxy.connections(), 2);
}

// Each server adds one run of each test above. The last argument names the runs after the server;
// GoogleTest wants such names unique and without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Servers, ServerConnectTest,
                         ::testing::Values(TServer{"PostgreSQL", "PG", "PostgreSQL"},
                                           TServer{"MariaDB", "MARIADB", "MySQL"}),
                         [](const auto &info) { return std::string(info.param.name); });
