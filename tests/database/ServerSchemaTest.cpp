/*
 * Runs the schema reader and the connection module against live PostgreSQL and MariaDB servers,
 * and tries connects and reads on servers that stop answering. Each parameterised test first
 * rebuilds a small set of awkwardly named tables over an administrative connection, then reads
 * them back through separate connections made from the same arguments. The administrative
 * connection stays open for the whole test, since its session holds the lock that keeps other runs
 * from dropping the tables. The tests of time limits change program-wide settings and take them
 * back through scope guards. The last test needs no database server and runs on a silent local
 * socket.
 */
#include "database/DatabaseError.h"
#include "database/QtConnection.h"
#include "database/SchemaQueries.h"
#include "database/SchemaReader.h"
#include "database/TypeMapping.h"
#include "database/dmUniDac.h"
#include "platform/SettingsStore.h"
#include "tests/database/FreezingProxy.h"
#include "tests/database/ServerEnvironment.h"

#include <QElapsedTimer>
#include <QScopeGuard>

#include <QSqlError>
#include <QSqlQuery>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <functional>

using namespace Database;
using ServerEnvironment::TServer;

namespace {

// The database outlives the test run, so the list starts by dropping what an earlier run left, the
// view before the tables. Doubled quotes inside a quoted name stand for one, so the second column
// is really called a "b". The tables "Orders" and "orders" have different columns, x and y, which
// lets a test tell which of the two was read.
const char *const kPostgresFixture[] = {
    "DROP VIEW IF EXISTS \"big orders\"",
    "DROP TABLE IF EXISTS \"order line\", \"order\", \"Orders\", \"orders\" CASCADE",
    "CREATE TABLE \"order\" (id serial PRIMARY KEY, \"a \"\"b\"\"\" varchar(40) NOT NULL "
    "DEFAULT 'x', \"the total\" numeric(10,2), \"Äpfel\" varchar(20) UNIQUE, picture bytea, "
    "notes text, created timestamp)",
    "CREATE TABLE \"order line\" (order_id int NOT NULL REFERENCES \"order\"(id), "
    "line int NOT NULL, PRIMARY KEY (order_id, line))",
    "CREATE TABLE \"Orders\" (x int)",
    "CREATE TABLE \"orders\" (y bigint)",
    "CREATE VIEW \"big orders\" AS SELECT id FROM \"order\" WHERE \"the total\" > 100",
    "INSERT INTO \"order\" (\"a \"\"b\"\"\", \"the total\") VALUES ('first', 150)",
};

// The first seven columns follow the order of the PostgreSQL fixture, so checks of names and
// positions can be shared; n, flag and level come after them for types that only this server is
// tested for. The referencing table is dropped before the one it references, as the foreign key
// would otherwise block the drop.
const char *const kMariaDbFixture[] = {
    "DROP VIEW IF EXISTS `big orders`",
    "DROP TABLE IF EXISTS `order line`, `order`",
    "CREATE TABLE `order` (id int AUTO_INCREMENT PRIMARY KEY, `a \"b\"` varchar(40) NOT NULL "
    "DEFAULT 'x', `the total` decimal(10,2), `Äpfel` varchar(20) UNIQUE, picture longblob, "
    "notes mediumtext, created datetime, n int unsigned, flag boolean NOT NULL DEFAULT 0, "
    "level tinyint) ENGINE=InnoDB",
    "CREATE TABLE `order line` (order_id int NOT NULL, line int NOT NULL, "
    "PRIMARY KEY (order_id, line), CONSTRAINT fk_order FOREIGN KEY (order_id) "
    "REFERENCES `order`(id)) ENGINE=InnoDB",
    "CREATE VIEW `big orders` AS SELECT id FROM `order` WHERE `the total` > 100",
    "INSERT INTO `order` (`a \"b\"`, `the total`) VALUES ('first', 150)",
};

// The test framework builds a new object for each test and server, so the fixture is made afresh
// each time and no test sees the changes of another.
class ServerSchema : public ::testing::TestWithParam<TServer>
{
protected:
    // A skip or a fatal failure in here keeps the test body from running, so the bodies may rely
    // on m_args and the fixture without checking them.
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
    }

    // Goes by the provider and not by the display name: the MariaDB server is opened with the
    // provider "MySQL".
    bool isPostgres() const { return QLatin1String(GetParam().provider) == "PostgreSQL"; }

    // Compares names exactly, case included, and returns null when nothing matches. The pointer
    // leads into the snapshot, so the snapshot has to be kept in a variable for as long as the
    // result is used.
    static const TSchemaObject *object(const TSchemaSnapshot &s, const char *name)
    {
        for (const TSchemaObject &o : s.objects) {
            if (o.name == QString::fromUtf8(name))
                return &o;
        }
        return nullptr;
    }

    // Accepts null so that it can be chained onto object(): a missing object then shows up as a
    // missing field.
    static const TSchemaField *field(const TSchemaObject *o, const char *name)
    {
        if (!o)
            return nullptr;
        for (const TSchemaField &f : o->fields) {
            if (f.name == QString::fromUtf8(name))
                return &f;
        }
        return nullptr;
    }

    // Returns the message of a failed Open, or an empty string when it succeeded. Only
    // TDatabaseError is caught, so an exception of another kind fails the test. A failed Open must
    // also leave the module disconnected, which is checked here for every caller.
    QString openError(const TOpenArgs &args)
    {
        TdmUniDac module;
        try {
            module.Open(args);
        } catch (const TDatabaseError &error) {
            EXPECT_FALSE(module.Connected());
            return error.message();
        }
        return {};
    }

    TOpenArgs m_args;
    // Holds the lock and the fixture's session; tests also use it for statements that the
    // read-only schema connection would refuse.
    TQtConnection m_admin;
};

} // namespace

// Catches awkward names breaking the read, names differing only in case merged, or wrong
// type codes, sizes, keys, defaults and foreign keys for the server's catalogue.
TEST_P(ServerSchema, ReadsTheFixtureSchema)
{
    const TSchemaSnapshot s = readSchema(m_args);
    // "0" would mean that no version was found.
    EXPECT_NE(s.serverVersion, QStringLiteral("0"));
    if (isPostgres()) {
        // The version libpq knows from the login is the server's own.
        QSqlQuery q(m_admin.database());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT current_setting('server_version_num')")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(SchemaQueries::postgresClientServerVersion(m_admin.database()),
                  q.value(0).toInt());
        const int number = q.value(0).toInt();
        // The server's number has the major version times 10000 plus the minor one, while the
        // snapshot keeps the minor version in the hundreds. For 160004 the first term gives 160000
        // and the second 4 * 100, so "160400" is expected.
        EXPECT_EQ(s.serverVersion, QString::number(number / 10000 * 10000 + number % 10000 * 100));
    } else {
        // On a connection that is not PostgreSQL the function has to answer 0 instead of failing.
        EXPECT_EQ(SchemaQueries::postgresClientServerVersion(m_admin.database()), 0);
    }
    EXPECT_EQ(s.dbType, isPostgres() ? dbPostgreSQL : dbMySQL);
    // The provider kept in the snapshot must lead back to the same database type, as later code
    // has only the snapshot to go by.
    EXPECT_EQ(dbTypeOf({true, QString(), s.provider}), s.dbType);
    const TSchemaObject *order = object(s, "order");
    ASSERT_TRUE(order);
    EXPECT_EQ(order->primaryKey, QStringList{"id"});
    const TSchemaField *id = field(order, "id");
    ASSERT_TRUE(id);
    EXPECT_TRUE(id->autoIncrement);
    EXPECT_TRUE(id->isPrimaryKey);
    EXPECT_EQ(id->adoType, Ado::adInteger);
    const TSchemaField *quoted = field(order, "a \"b\"");
    ASSERT_TRUE(quoted);
    // The same varchar declaration maps to the wide character type on PostgreSQL and to the narrow
    // one on MariaDB; the long text column below differs in the same way.
    EXPECT_EQ(quoted->adoType, isPostgres() ? Ado::adVarWChar : Ado::adVarChar);
    EXPECT_EQ(quoted->size, 40);
    EXPECT_TRUE(quoted->notNull);
    // PostgreSQL reports the default with a cast behind it, so only the value inside the text is
    // compared.
    EXPECT_TRUE(quoted->defaultValue.contains(QLatin1Char('x')));
    const TSchemaField *total = field(order, "the total");
    ASSERT_TRUE(total);
    EXPECT_EQ(total->adoType, Ado::adNumeric);
    EXPECT_EQ(total->precision, 10);
    EXPECT_EQ(total->scale, 2);
    EXPECT_FALSE(total->notNull);
    // A nullable column without a DEFAULT clause must not be reported as having one.
    EXPECT_FALSE(total->hasDefault);
    const TSchemaField *apples = field(order, "Äpfel");
    ASSERT_TRUE(apples);
    EXPECT_TRUE(apples->unique);
    EXPECT_EQ(field(order, "picture")->adoType, Ado::adLongVarBinary);
    EXPECT_EQ(field(order, "notes")->adoType,
              isPostgres() ? Ado::adLongVarWChar : Ado::adLongVarChar);
    EXPECT_EQ(field(order, "created")->adoType, Ado::adDBTimeStamp);
    // Positions count from one, and created is the seventh column in both fixtures.
    EXPECT_EQ(field(order, "created")->position, 7);
    if (isPostgres()) {
        EXPECT_EQ(quoted->nativeTypeCode, 1043); // varchar's OID
        EXPECT_EQ(quoted->nativeType, QStringLiteral("character varying(40)"));
        // Both tables must be there at once, and the column y proves that the lower-case name did
        // not bring back the other table.
        ASSERT_TRUE(object(s, "Orders") && object(s, "orders"));
        EXPECT_EQ(field(object(s, "orders"), "y")->adoType, Ado::adBigInt);
        EXPECT_EQ(s.schema, QStringLiteral("public"));
    } else {
        EXPECT_EQ(quoted->nativeTypeCode, 253);
        EXPECT_EQ(field(order, "notes")->nativeTypeCode, 250);
        EXPECT_EQ(field(order, "picture")->nativeTypeCode, 251);
        EXPECT_EQ(field(order, "n")->adoType, Ado::adUnsignedInt);
        EXPECT_EQ(field(order, "flag")->adoType, Ado::adBoolean); // BOOLEAN, kept as tinyint(1)
        EXPECT_EQ(field(order, "level")->adoType, Ado::adTinyInt);
    }
    const TSchemaObject *line = object(s, "order line");
    ASSERT_TRUE(line);
    // The order of the list matters here: a composite key has to keep its declared order.
    EXPECT_EQ(line->primaryKey, (QStringList{"order_id", "line"}));
    ASSERT_EQ(line->foreignKeys.size(), 1);
    EXPECT_EQ(line->foreignKeys[0].referencedObject, QStringLiteral("order"));
    EXPECT_EQ(line->foreignKeys[0].fields, QStringList{"order_id"});
    EXPECT_EQ(line->foreignKeys[0].referencedFields, QStringList{"id"});
    const TSchemaObject *view = object(s, "big orders");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->kind, TSchemaObjectKind::View);
    // Servers store a view in their own spelling, with other quoting and brackets, so the test
    // looks only for the literal from the WHERE clause.
    EXPECT_TRUE(view->viewDefinition.contains(QLatin1String("100")));
    // A view's column is not known to be updatable, unlike a table's.
    EXPECT_EQ(field(view, "id")->attributes, fieldUnknownUpdatable);
}

// Catches a wrong password accepted, or the password shown in the error text.
TEST_P(ServerSchema, WrongPasswordFailsWithoutShowingIt)
{
    TOpenArgs wrong = m_args;
    // The text is unusual enough that finding it in a message can only mean that the password was
    // copied there.
    wrong.Password = QStringLiteral("wrong-secret-4711");
    const QString error = openError(wrong);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(error.contains(wrong.Password)) << error.toStdString();
    // The schema reader connects by itself, so its refusal is checked apart from the module's.
    EXPECT_THROW(readSchema(wrong), TDatabaseError);
}

// Catches an unreachable port reported as success, and a malformed port reaching a default.
TEST_P(ServerSchema, UnreachableAndMalformedPorts)
{
    // Listening without a port number lets the system choose a free one. After close() nothing
    // listens there, so a connect to that number is refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 freePort = probe.serverPort();
    probe.close();
    TOpenArgs unreachable = m_args;
    unreachable.Port = QString::number(freePort);
    EXPECT_FALSE(openError(unreachable).isEmpty());
    TOpenArgs malformed = m_args;
    // The text starts with a valid number on purpose: a lenient conversion would read 5433 and try
    // to connect, whereas the exact message shows that the whole text was checked.
    malformed.Port = QStringLiteral("5433x");
    EXPECT_EQ(openError(malformed), QStringLiteral("Invalid port"));
}

// Catches the connection module's caller surface failing on a server: bound values, rows,
// table names with both switches, the "Tables" metadata with its restrictions.
TEST_P(ServerSchema, ConnectionModuleSurface)
{
    TdmUniDac module;
    module.Open(m_args);
    // The quotes differ by server, double quotes on PostgreSQL and backticks on MariaDB, so the
    // statement is put together from quoted names and not written out twice.
    const auto quotes = sqlQuote(isPostgres() ? dbPostgreSQL : dbMySQL);
    module.UniQuery1.SQL =
        QStringList{QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                        .arg(quoteIdentifier(QStringLiteral("the total"), quotes),
                             quoteIdentifier(QStringLiteral("order"), quotes),
                             quoteIdentifier(QStringLiteral("a \"b\""), quotes))};
    // Matches the single row of the fixture, whose total is 150, so one step forward must reach
    // the end.
    module.UniQuery1.addBindValue(QStringLiteral("first"));
    module.UniQuery1.Open();
    ASSERT_FALSE(module.UniQuery1.Eof());
    EXPECT_EQ(module.UniQuery1.Field(0).toDouble(), 150.0);
    module.UniQuery1.Next();
    EXPECT_TRUE(module.UniQuery1.Eof());
    // Without arguments the list holds tables and views. The first switch adds system objects and
    // the second leaves the views out.
    const QStringList all = module.GetTableNames();
    EXPECT_TRUE(all.contains(QStringLiteral("big orders")));
    EXPECT_FALSE(module.GetTableNames(false, true).contains(QStringLiteral("big orders")));
    // AllTables adds the server's own catalogue, named with its schema.
    const QStringList withSystem = module.GetTableNames(true, false);
    EXPECT_GT(withSystem.size(), all.size());
    EXPECT_TRUE(withSystem.contains(isPostgres() ? QStringLiteral("pg_catalog.pg_class")
                                                 : QStringLiteral("information_schema.TABLES")));
    // The larger list must still hold the user's own objects under the same plain names; only the
    // system's get a schema in front.
    for (const QString &name : all)
        EXPECT_TRUE(withSystem.contains(name)) << name.toStdString();
    // The restriction is written as name and value in one string, and it has to filter out the
    // view.
    module.MetaData.Restrictions = QStringList{QStringLiteral("TABLE_TYPE=TABLE")};
    module.MetaData.Open();
    QStringList tables;
    for (; !module.MetaData.Eof(); module.MetaData.Next())
        tables.append(module.MetaData.FieldByName(QStringLiteral("TABLE_NAME")));
    EXPECT_TRUE(tables.contains(QStringLiteral("order line")));
    EXPECT_FALSE(tables.contains(QStringLiteral("big orders")));
    module.Close();
    EXPECT_FALSE(module.Connected());
}

// Catches loading one object reading another object's rows, or losing or changing any of its
// fields' facts, keys, foreign keys and unique columns against the full read, when the object
// is read alone (on PostgreSQL by a statement of its own).
TEST_P(ServerSchema, ReadsOneObjectAlone)
{
    // The full read is the reference, so an error shared by both ways of reading is not seen here;
    // ReadsTheFixtureSchema compares the full read with fixed values.
    const TSchemaSnapshot all = readSchema(m_args);
    // Between them the three names cover a serial key with defaults and a unique column, a
    // composite key with a foreign key, and a view.
    for (const char *name : {"order", "order line", "big orders"}) {
        SCOPED_TRACE(name);
        TSchemaReadOptions options;
        options.objectName = QString::fromUtf8(name);
        const TSchemaSnapshot one = readSchema(m_args, options);
        ASSERT_EQ(one.objects.size(), 1);
        const TSchemaObject *full = object(all, name);
        ASSERT_TRUE(full);
        const TSchemaObject &read = one.objects.first();
        EXPECT_EQ(read.name, full->name);
        EXPECT_EQ(read.kind, full->kind);
        EXPECT_EQ(read.viewDefinition, full->viewDefinition);
        EXPECT_EQ(read.primaryKey, full->primaryKey);
        // The sizes have to be equal before the loop, as it uses one index for both lists; a fatal
        // check ends the test instead of reading past the end.
        ASSERT_EQ(read.fields.size(), full->fields.size());
        for (qsizetype i = 0; i < read.fields.size(); ++i) {
            EXPECT_EQ(read.fields[i].name, full->fields[i].name);
            EXPECT_EQ(read.fields[i].adoType, full->fields[i].adoType);
            EXPECT_EQ(read.fields[i].unique, full->fields[i].unique);
            EXPECT_EQ(read.fields[i].autoIncrement, full->fields[i].autoIncrement);
            EXPECT_EQ(read.fields[i].hasDefault, full->fields[i].hasDefault);
            EXPECT_EQ(read.fields[i].defaultValue, full->fields[i].defaultValue);
            EXPECT_EQ(read.fields[i].notNull, full->fields[i].notNull);
            EXPECT_EQ(read.fields[i].nativeType, full->fields[i].nativeType);
            EXPECT_EQ(read.fields[i].size, full->fields[i].size);
            EXPECT_EQ(read.fields[i].precision, full->fields[i].precision);
            EXPECT_EQ(read.fields[i].scale, full->fields[i].scale);
            EXPECT_EQ(read.fields[i].position, full->fields[i].position);
            EXPECT_EQ(read.fields[i].isPrimaryKey, full->fields[i].isPrimaryKey);
            EXPECT_EQ(read.fields[i].nativeTypeCode, full->fields[i].nativeTypeCode);
        }
        // The same holds for the foreign keys, whose columns on both sides are compared as ordered
        // lists.
        ASSERT_EQ(read.foreignKeys.size(), full->foreignKeys.size());
        for (qsizetype i = 0; i < read.foreignKeys.size(); ++i) {
            EXPECT_EQ(read.foreignKeys[i].name, full->foreignKeys[i].name);
            EXPECT_EQ(read.foreignKeys[i].referencedSchema, full->foreignKeys[i].referencedSchema);
            EXPECT_EQ(read.foreignKeys[i].referencedObject, full->foreignKeys[i].referencedObject);
            EXPECT_EQ(read.foreignKeys[i].fields, full->foreignKeys[i].fields);
            EXPECT_EQ(read.foreignKeys[i].referencedFields, full->foreignKeys[i].referencedFields);
        }
    }
    // An unknown name is no error: the read succeeds and returns no objects.
    TSchemaReadOptions missing;
    missing.objectName = QStringLiteral("no such object");
    EXPECT_TRUE(readSchema(m_args, missing).objects.isEmpty());
    // Names differing only in case are two objects; the name is matched exactly.
    if (isPostgres()) {
        TSchemaReadOptions upper;
        upper.objectName = QStringLiteral("Orders");
        const TSchemaSnapshot s = readSchema(m_args, upper);
        ASSERT_EQ(s.objects.size(), 1);
        EXPECT_EQ(s.objects.first().fields.first().name, QStringLiteral("x"));
    }
}

// Catches the rows of one schema's objects joined to a same-named object of another: a table
// and a view named alike, with alike column names, in two schemas (PostgreSQL) or databases
// (MariaDB) are each read with their own kind, fields, keys and foreign keys, in a full read
// and alone.
TEST_P(ServerSchema, SameNamesInTwoSchemasReadApart)
{
    const TdbType type = isPostgres() ? dbPostgreSQL : dbMySQL;
    // PostgreSQL keeps both sets in one database under two schemas. On MariaDB a schema is a
    // database, so the second set goes into a neighbour whose name is the first one's plus
    // "_apart", and the test user needs the right to create it.
    const QString main = isPostgres() ? QStringLiteral("public") : m_args.Database;
    const QString other = isPostgres() ? QStringLiteral("apart") : m_args.Database + "_apart";
    // Quotes the two parts separately, giving "apart"."order" on PostgreSQL; quoting the joined
    // text would make it a single name with a dot in it.
    const auto name = [&](const QString &schema, const char *object) {
        return quoteIdentifier(schema, type) + '.' + quoteIdentifier(QLatin1String(object), type);
    };
    const QString container = isPostgres() ? QStringLiteral("SCHEMA") : QStringLiteral("DATABASE");
    // PostgreSQL refuses to drop a schema that still has objects unless CASCADE is given, while
    // DROP DATABASE on MariaDB removes the contents by itself.
    const QString drop = QStringLiteral("DROP %1 IF EXISTS %2%3")
                             .arg(container, quoteIdentifier(other, type),
                                  isPostgres() ? QStringLiteral(" CASCADE") : QString());
    QSqlQuery q(m_admin.database());
    // Runs on every way out, also when a fatal check returns early. It has to be declared after q
    // and drop because it uses both, and locals are destroyed in reverse order.
    const auto dropOther = qScopeGuard([&] { q.exec(drop); });
    // The leading drop clears what an interrupted run left behind. The kinds are crossed on
    // purpose: "order" is a table in the first schema and a view in the second, and "big orders"
    // the other way round, so a join on the name alone mixes up kinds and keys.
    const QString statements[] = {
        drop,
        QStringLiteral("CREATE %1 %2").arg(container, quoteIdentifier(other, type)),
        QStringLiteral("CREATE VIEW %1 AS SELECT id, %2, %3 FROM %4")
            .arg(name(other, "order"), quoteIdentifier(QStringLiteral("a \"b\""), type),
                 quoteIdentifier(QStringLiteral("the total"), type), name(main, "order")),
        QStringLiteral("CREATE TABLE %1 (id int PRIMARY KEY, gone int, parent int, FOREIGN KEY "
                       "(parent) REFERENCES %1 (id))")
            .arg(name(other, "big orders")),
        // A dropped column leaves no gap in the positions.
        QStringLiteral("ALTER TABLE %1 DROP COLUMN gone").arg(name(other, "big orders")),
    };
    for (const QString &statement : statements)
        ASSERT_TRUE(q.exec(statement)) << q.lastError().text().toStdString();
    // One argument changes, the schema on PostgreSQL and the database on MariaDB; server and login
    // stay the same.
    TOpenArgs otherArgs = m_args;
    (isPostgres() ? otherArgs.Schema : otherArgs.Database) = other;

    // The empty name stands for a full read, in which both objects are checked. The other two
    // passes check only the object they asked for.
    for (const QString &alone :
         {QString(), QStringLiteral("order"), QStringLiteral("big orders")}) {
        SCOPED_TRACE(alone.toStdString());
        // The first value is the switch for reading names only; false makes the read include the
        // fields that are checked below.
        const TSchemaReadOptions options{false, alone};
        const TSchemaSnapshot mainRead = readSchema(m_args, options);
        const TSchemaSnapshot otherRead = readSchema(otherArgs, options);
        if (alone != QLatin1String("big orders")) {
            const TSchemaObject *table = object(mainRead, "order");
            ASSERT_TRUE(table);
            EXPECT_EQ(table->kind, TSchemaObjectKind::Table);
            // Counts the columns of the fixture's table, seven on PostgreSQL and ten on MariaDB.
            // Rows joined from the view of the same name would raise the number.
            EXPECT_EQ(table->fields.size(), isPostgres() ? 7 : 10);
            EXPECT_EQ(table->primaryKey, QStringList{"id"});
            const TSchemaObject *view = object(otherRead, "order");
            ASSERT_TRUE(view);
            EXPECT_EQ(view->kind, TSchemaObjectKind::View);
            ASSERT_EQ(view->fields.size(), 3);
            EXPECT_EQ(view->fields[2].name, QStringLiteral("the total"));
            EXPECT_EQ(view->fields[2].position, 3);
            // The table behind this view has id as its key, and a table in the other schema has
            // one too; neither may rub off on the view.
            EXPECT_TRUE(view->primaryKey.isEmpty());
            EXPECT_FALSE(view->fields[0].unique);
        }
        if (alone != QLatin1String("order")) {
            const TSchemaObject *view = object(mainRead, "big orders");
            ASSERT_TRUE(view);
            EXPECT_EQ(view->kind, TSchemaObjectKind::View);
            EXPECT_EQ(view->fields.size(), 1);
            EXPECT_TRUE(view->primaryKey.isEmpty());
            EXPECT_TRUE(view->foreignKeys.isEmpty());
            const TSchemaObject *table = object(otherRead, "big orders");
            ASSERT_TRUE(table);
            EXPECT_EQ(table->kind, TSchemaObjectKind::Table);
            // The table was created with id, gone and parent; after the drop two are left, and
            // parent moves from position 3 to 2.
            ASSERT_EQ(table->fields.size(), 2);
            EXPECT_EQ(table->fields[1].name, QStringLiteral("parent"));
            EXPECT_EQ(table->fields[1].position, 2);
            EXPECT_EQ(table->primaryKey, QStringList{"id"});
            ASSERT_EQ(table->foreignKeys.size(), 1);
            // The table references itself, so the reference must name its own schema and not the
            // one where "big orders" is a view.
            EXPECT_EQ(table->foreignKeys[0].referencedSchema, other);
            EXPECT_EQ(table->foreignKeys[0].referencedFields, QStringList{"id"});
        }
    }
}

// Catches the schema connection able to write: its session refuses changes.
TEST_P(ServerSchema, SchemaSessionIsReadOnly)
{
    TQtTranslation translation;
    // This is the setting under test: the same login may write through the administrative
    // connection, so a refusal comes from the session.
    translation.readOnly = true;
    TQtConnection connection;
    connection.open(qtConnectionSettings(providerSettings(m_args, {}), translation), true);
    QSqlQuery q(connection.database());
    // The INSERT names one column and the others have defaults, generate their value or accept
    // NULL, so nothing in the row itself gives the server a reason to refuse it.
    EXPECT_FALSE(q.exec(isPostgres() ? QStringLiteral("CREATE TABLE \"written\" (x int)")
                                     : QStringLiteral("INSERT INTO `order` (n) VALUES (1)")));
}

// Catches a schema read without a time limit: a server that hangs once connected held the read
// (and the window) for as long as it hung, and the message named neither the server nor the
// read. Through a proxy that stops forwarding, a kept session's read and a new connection's
// each end within their limits, naming the server and what the read was doing.
TEST_P(ServerSchema, AFrozenServerEndsTheReadNamingTheServer)
{
    TSettingsStore &settings = TSettingsStore::program();
    const QString general = QStringLiteral("Settings\\General");
    // Both limits are needed: the kept session is already connected and waits under the read
    // limit, while a new read first has to connect.
    settings.writeInteger(general, QStringLiteral("ReadTimeout"), 2);
    settings.writeInteger(general, QStringLiteral("ConnectTimeout"), 2);
    // The settings belong to the whole program, so without this the later tests would run with
    // limits of two seconds.
    const auto restore = qScopeGuard([&] {
        settings.deleteValue(general, QStringLiteral("ReadTimeout"));
        settings.deleteValue(general, QStringLiteral("ConnectTimeout"));
    });
    // Stands between the reader and the real server and passes the traffic on until it is frozen.
    TFreezingProxy proxy(m_args.Port.toUShort());
    ASSERT_NE(proxy.port(), 0);
    TOpenArgs args = m_args;
    // The proxy listens on this machine, and the same address has to turn up in the messages.
    args.Server = QStringLiteral("127.0.0.1");
    args.Port = QString::number(proxy.port());
    TSchemaSession session;
    // This read has to come before the freeze: it proves that the proxy forwards, and it leaves
    // the session with an open connection for the first case.
    ASSERT_TRUE(object(session.read(args, {}), "order"));

    proxy.freeze();
    // The quotes are part of the expected text, so the message has to give host and port together
    // as one name.
    const QString server = QStringLiteral("\"127.0.0.1:%1\"").arg(proxy.port());
    struct Case
    {
        const char *road;
        std::function<void()> read;
        const char *expected;
    };
    // The first case knows its object and its limit, so the whole phrase is expected. The second
    // may already end while connecting, so only the part common to both messages is checked.
    const Case cases[] = {
        {"kept session, one object",
         [&] {
             session.read(args, {false, QStringLiteral("order")});
         },
         "did not answer within 2 seconds while reading the object \"order\""},
        {"new connection", [&] { readSchema(args); }, "did not answer"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.road);
        QElapsedTimer clock;
        clock.start();
        // Stays empty when the read returns without an exception, and then the checks of the text
        // below fail.
        QString message;
        try {
            c.read();
        } catch (const TDatabaseError &error) {
            message = error.message();
        }
        // Connecting and reading may take two seconds each, four in all; the rest is room for a
        // slow machine.
        EXPECT_LT(clock.elapsed(), 7000);
        EXPECT_TRUE(message.contains(server)) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.expected))) << message.toStdString();
        EXPECT_FALSE(message.contains(args.Password));
    }
}

// The last argument names the instances after the server, so a listing ends in /PostgreSQL or
// /MariaDB instead of a number. Such names must be unique and may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Servers, ServerSchema,
                         ::testing::Values(TServer{"PostgreSQL", "PG", "PostgreSQL"},
                                           TServer{"MariaDB", "MARIADB", "MySQL"}),
                         [](const auto &info) { return std::string(info.param.name); });

// Catches a connect without a time limit: a server that accepts the connection and never
// answers held the connect (on the main thread) for minutes. With the limit set to one second
// each driver gives up within a few seconds, naming the server, on every connect road.
TEST(ConnectTimeout, SilentServerFailsNamingTheServer)
{
    TSettingsStore &settings = TSettingsStore::program();
    // One second keeps the test short, since each of the three providers has to wait for the limit
    // to run out.
    settings.writeInteger(QStringLiteral("Settings\\General"), QStringLiteral("ConnectTimeout"), 1);
    const auto restore = qScopeGuard([&] {
        settings.deleteValue(QStringLiteral("Settings\\General"), QStringLiteral("ConnectTimeout"));
    });
    // Never calls accept(): the system completes the connections and nothing ever answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString port = QString::number(silent.serverPort());
    // Each provider has its own driver with its own way of limiting a connect, so success with one
    // says nothing about the others.
    for (const char *provider : {"PostgreSQL", "MySQL", "SQL Server"}) {
        SCOPED_TRACE(provider);
        TOpenArgs args;
        args.ProviderName = QLatin1String(provider);
        args.Server = QStringLiteral("127.0.0.1");
        args.Port = port;
        args.Username = QStringLiteral("nobody");
        args.Password = QStringLiteral("secret-1234");
        args.Database = QStringLiteral("nothing");
        // A new module for each provider keeps the state of one failed connect out of the next.
        TdmUniDac module;
        QElapsedTimer clock;
        clock.start();
        QString message;
        try {
            module.Open(args);
        } catch (const TDatabaseError &error) {
            message = error.message();
        }
        // The bound is far above the one second that was set, because drivers may round the limit
        // or try again, but far below a wait of minutes.
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_FALSE(module.Connected());
        EXPECT_TRUE(message.contains(QStringLiteral("127.0.0.1"))) << message.toStdString();
        // The wording matters as well: a refused connection or a missing driver would also fail
        // quickly, but without reaching the time limit.
        EXPECT_TRUE(message.contains(QStringLiteral("did not answer"))) << message.toStdString();
        EXPECT_FALSE(message.contains(args.Password));
    }
}
