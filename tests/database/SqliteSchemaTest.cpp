/*
 * Checks the schema reader and the connection module against a small SQLite file, and the rule
 * that places a relative database file beside its project. Each test gets its own temporary file,
 * filled over a plain Qt connection that is closed again before the code under test opens the
 * file. Tests that need more objects add them through run() and then read the schema anew. Most
 * checks compare a snapshot with fixed values; the reads of a single object are compared with a
 * full read instead.
 */
#include "database/DatabaseError.h"
#include "database/SchemaReader.h"
#include "database/TypeMapping.h"
#include "database/dmUniDac.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Database;

namespace {

// The names hold a reserved word, blanks, quotes and umlauts, and the last column, misc, has no
// declared type. The table "äpfel" names no referenced column, so SQLite takes the key of "order".
// The view calls its own column "as", which puts that word in front of the keyword AS that starts
// the query.
const char *const kFixture[] = {
    "CREATE TABLE \"order\" (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "\"a \"\"b\"\"\" VARCHAR(40) NOT NULL DEFAULT 'x', \"the total\" DECIMAL(10,2), "
    "\"Äpfel\" TEXT UNIQUE, picture BLOB, created DATETIME, flag BOOLEAN, misc)",
    "CREATE TABLE \"order line\" (order_id INTEGER NOT NULL REFERENCES \"order\"(id), "
    "line INT NOT NULL, qty SMALLINT, PRIMARY KEY (order_id, line))",
    "CREATE TABLE \"äpfel\" (ref INTEGER, FOREIGN KEY (ref) REFERENCES \"order\")",
    "CREATE VIEW \"big orders\" (\"as\") AS SELECT id FROM \"order\" WHERE \"the total\" > 100",
    "INSERT INTO \"order\" (\"a \"\"b\"\"\", \"the total\") VALUES ('first', 150)",
};

// Object and folder are new for each test, so a test may change or break its database without
// affecting another.
class SqliteSchema : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_file = m_dir.filePath(QStringLiteral("shop.db"));
        {
            // Qt wants no connection or query object left when a connection is removed, so both
            // live in an inner block that ends before removeDatabase.
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
            db.setDatabaseName(m_file);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            for (const char *statement : kFixture)
                ASSERT_TRUE(q.exec(QString::fromUtf8(statement)))
                    << q.lastError().text().toStdString();
            // Lets go of the last statement before the connection under it is closed.
            q = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    }

    TOpenArgs args() const
    {
        TOpenArgs a;
        a.ProviderName = QStringLiteral("SQLite");
        a.Database = m_file;
        return a;
    }

    // Reads the file from disk and not through SQLite, so any changed byte shows, whichever table
    // it belongs to.
    QByteArray fileHash() const
    {
        QFile file(m_file);
        file.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    }

    // Returns a reference so that the checks can be chained without tests for null. A missing name
    // is recorded as a failure and an empty object is returned, so the test goes on to its other
    // checks. The result otherwise points into the snapshot, which has to outlive it.
    static const TSchemaObject &object(const TSchemaSnapshot &s, const char *name)
    {
        for (const TSchemaObject &o : s.objects) {
            if (o.name == QString::fromUtf8(name))
                return o;
        }
        static TSchemaObject none;
        ADD_FAILURE() << "no object " << name;
        return none;
    }

    // Works as object() does; with the empty object of a failed lookup it reports the missing
    // field too.
    static const TSchemaField &field(const TSchemaObject &o, const char *name)
    {
        for (const TSchemaField &f : o.fields) {
            if (f.name == QString::fromUtf8(name))
                return f;
        }
        static TSchemaField none;
        ADD_FAILURE() << "no field " << name;
        return none;
    }

    // Changes the test's database over a connection that is closed again at the end, so the next
    // read starts from the finished file. It fails fatally, which ends only this function, so
    // callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void run(std::initializer_list<const char *> statements) const
    {
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("change"));
            db.setDatabaseName(m_file);
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            for (const char *statement : statements)
                ASSERT_TRUE(q.exec(QString::fromUtf8(statement)))
                    << q.lastError().text().toStdString();
            q = QSqlQuery();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("change"));
    }

    // Options for reading one object with its fields; the other options keep their defaults.
    static TSchemaReadOptions only(const QString &name)
    {
        TSchemaReadOptions options;
        options.objectName = name;
        return options;
    }

    // Deletes the folder and the database in it when the test object goes away.
    QTemporaryDir m_dir;
    QString m_file;
};

} // namespace

// Catches awkward names (reserved word, blank, quote, non-ASCII, names differing in case)
// breaking the read, objects out of database order, or views taken as tables.
TEST_F(SqliteSchema, ReadsEveryObjectWithAwkwardNames)
{
    const TSchemaSnapshot s = readSchema(args());
    QStringList names;
    for (const TSchemaObject &o : s.objects)
        names.append(o.kindText() + QLatin1Char(' ') + o.name);
    // The order is by character code, so "äpfel" follows the plain letters. The table
    // sqlite_sequence, which SQLite adds for AUTOINCREMENT, must not appear.
    EXPECT_EQ(names,
              (QStringList{"VIEW big orders", "TABLE order", "TABLE order line", "TABLE äpfel"}));
    EXPECT_EQ(s.dbType, dbSQLite);
    EXPECT_EQ(s.quoteStart, QStringLiteral("\""));
    EXPECT_NE(s.serverVersion, QStringLiteral("0"));
    // Only the query is kept, without CREATE VIEW and the column list. Cutting at the first "as"
    // would hit the column's name and leave the wrong text.
    EXPECT_EQ(object(s, "big orders").viewDefinition,
              QStringLiteral("SELECT id FROM \"order\" WHERE \"the total\" > 100"));
}

// Catches wrong type codes, sizes, keys, defaults or flags for the SQLite declared types.
TEST_F(SqliteSchema, FieldFacts)
{
    const TSchemaSnapshot s = readSchema(args());
    const TSchemaObject &order = object(s, "order");
    EXPECT_EQ(order.primaryKey, QStringList{"id"});
    const TSchemaField &id = field(order, "id");
    EXPECT_EQ(id.adoType, Ado::adInteger);
    EXPECT_TRUE(id.isPrimaryKey);
    EXPECT_TRUE(id.autoIncrement);
    // A key of one column makes that column unique even without a UNIQUE clause.
    EXPECT_TRUE(id.unique);
    EXPECT_EQ(id.position, 1);
    const TSchemaField &quoted = field(order, "a \"b\"");
    EXPECT_EQ(quoted.adoType, Ado::adVarWChar);
    EXPECT_EQ(quoted.size, 40);
    EXPECT_TRUE(quoted.notNull);
    EXPECT_TRUE(quoted.hasDefault);
    // The default is kept as the SQL text of the declaration, quotes included, and not as the bare
    // value x.
    EXPECT_EQ(quoted.defaultValue, QStringLiteral("'x'"));
    EXPECT_EQ(quoted.attributes, fieldUpdatable);
    const TSchemaField &total = field(order, "the total");
    EXPECT_EQ(total.adoType, Ado::adNumeric);
    EXPECT_EQ(total.precision, 10);
    EXPECT_EQ(total.scale, 2);
    EXPECT_FALSE(total.notNull);
    EXPECT_TRUE(field(order, "Äpfel").unique);
    // TEXT has no length and maps to the long type, whereas VARCHAR(40) above maps to the sized
    // one.
    EXPECT_EQ(field(order, "Äpfel").adoType, Ado::adLongVarWChar);
    EXPECT_EQ(field(order, "picture").adoType, Ado::adLongVarBinary);
    EXPECT_EQ(field(order, "created").adoType, Ado::adDBTimeStamp);
    EXPECT_EQ(field(order, "flag").adoType, Ado::adBoolean);
    // Without a declared type the native type stays empty, yet the column still has to count as
    // supported.
    EXPECT_EQ(field(order, "misc").nativeType, QString());
    EXPECT_TRUE(field(order, "misc").supported);
    EXPECT_EQ(field(order, "misc").position, 8);
    const TSchemaObject &view = object(s, "big orders");
    EXPECT_EQ(field(view, "as").attributes, fieldUnknownUpdatable);
}

// Catches composite keys read out of order and foreign keys without their referenced
// columns (also where SQLite leaves them to the referenced key).
TEST_F(SqliteSchema, KeysAndForeignKeys)
{
    const TSchemaSnapshot s = readSchema(args());
    const TSchemaObject &line = object(s, "order line");
    EXPECT_EQ(line.primaryKey, (QStringList{"order_id", "line"}));
    // A column that is only part of a key may repeat its values, so it must not be marked unique.
    EXPECT_FALSE(field(line, "line").unique);
    ASSERT_EQ(line.foreignKeys.size(), 1);
    EXPECT_EQ(line.foreignKeys[0].referencedObject, QStringLiteral("order"));
    EXPECT_EQ(line.foreignKeys[0].fields, QStringList{"order_id"});
    EXPECT_EQ(line.foreignKeys[0].referencedFields, QStringList{"id"});
    const TSchemaObject &apples = object(s, "äpfel");
    ASSERT_EQ(apples.foreignKeys.size(), 1);
    // The declaration leaves this column out; the reader has to fill it in from the key of
    // "order".
    EXPECT_EQ(apples.foreignKeys[0].referencedFields, QStringList{"id"});
}

// Catches a column without a declared type read as binary (and so never generated): it takes
// the storage class of its first value that is not NULL, a number or else text.
TEST_F(SqliteSchema, UntypedColumnsTakeTheTypeOfTheirValues)
{
    // The view's columns are worked out from the fixture's one row with id 1 and total 150: scaled
    // is 225.0 and so a real number, next is the integer 2, label is the text n1, and unknown has
    // no value to go by.
    ASSERT_NO_FATAL_FAILURE(run({
        "CREATE VIEW totals AS SELECT id, \"the total\" * 1.5 AS scaled, id + 1 AS next, "
        "'n' || id AS label, NULL AS unknown, picture FROM \"order\"",
        "CREATE TABLE loose (a, b, c)",
        "INSERT INTO loose VALUES (NULL, 'text', NULL), (7, 2.5, NULL)",
    }));
    const TSchemaSnapshot s = readSchema(args());
    // In loose, the column a skips its NULL and takes the 7, while b stays text because 'text'
    // comes before 2.5. The column c holds only NULL and misc was never filled, so both fall back
    // to text.
    const struct
    {
        const char *object;
        const char *field;
        int adoType;
    } cases[] = {
        {"totals", "scaled", Ado::adDouble},
        {"totals", "next", Ado::adBigInt},
        {"totals", "label", Ado::adLongVarWChar},
        {"totals", "unknown", Ado::adLongVarWChar},
        {"totals", "picture", Ado::adLongVarBinary}, // declared BLOB through the view
        {"loose", "a", Ado::adBigInt},
        {"loose", "b", Ado::adLongVarWChar},
        {"loose", "c", Ado::adLongVarWChar},
        {"order", "misc", Ado::adLongVarWChar},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.object) + "." + c.field);
        const TSchemaField &f = field(object(s, c.object), c.field);
        EXPECT_EQ(f.adoType, c.adoType);
        EXPECT_TRUE(f.supported);
    }
}

// Catches loading one object reading other rows or losing what the full read finds: keys,
// foreign keys that leave the referenced columns to the other table's key, unique columns,
// defaults, views.
TEST_F(SqliteSchema, OneObjectAloneMatchesTheFullRead)
{
    const TSchemaSnapshot all = readSchema(args());
    // "äpfel" is the hard case: its foreign key can be completed only by looking up the key of a
    // table that was not asked for.
    for (const char *name : {"order", "order line", "äpfel", "big orders"}) {
        SCOPED_TRACE(name);
        const TSchemaSnapshot one = readSchema(args(), only(QString::fromUtf8(name)));
        ASSERT_EQ(one.objects.size(), 1);
        const TSchemaObject &read = one.objects.first();
        const TSchemaObject &full = object(all, name);
        EXPECT_EQ(read.kind, full.kind);
        EXPECT_EQ(read.viewDefinition, full.viewDefinition);
        EXPECT_EQ(read.primaryKey, full.primaryKey);
        // Equal sizes are needed before one index may be used for both lists.
        ASSERT_EQ(read.fields.size(), full.fields.size());
        for (qsizetype i = 0; i < read.fields.size(); ++i) {
            const TSchemaField &a = read.fields[i];
            const TSchemaField &b = full.fields[i];
            SCOPED_TRACE(b.name.toStdString());
            EXPECT_EQ(a.name, b.name);
            EXPECT_EQ(a.adoType, b.adoType);
            EXPECT_EQ(a.size, b.size);
            EXPECT_EQ(a.notNull, b.notNull);
            EXPECT_EQ(a.defaultValue, b.defaultValue);
            EXPECT_EQ(a.autoIncrement, b.autoIncrement);
            EXPECT_EQ(a.unique, b.unique);
            EXPECT_EQ(a.isPrimaryKey, b.isPrimaryKey);
            EXPECT_EQ(a.position, b.position);
        }
        ASSERT_EQ(read.foreignKeys.size(), full.foreignKeys.size());
        for (qsizetype i = 0; i < read.foreignKeys.size(); ++i) {
            EXPECT_EQ(read.foreignKeys[i].fields, full.foreignKeys[i].fields);
            EXPECT_EQ(read.foreignKeys[i].referencedFields, full.foreignKeys[i].referencedFields);
        }
    }
    // SQLite itself ignores case in table names, but the reader matches exactly. Its internal
    // tables are not found by name either.
    EXPECT_TRUE(readSchema(args(), only(QStringLiteral("ORDER"))).objects.isEmpty());
    EXPECT_TRUE(readSchema(args(), only(QStringLiteral("sqlite_sequence"))).objects.isEmpty());
}

// Catches loading one object reading the whole catalogue: a view that can no longer run (its
// table was dropped) makes the full read fail, and loading another object must not.
TEST_F(SqliteSchema, OneObjectLoadsBesideABrokenView)
{
    // SQLite lets a table be dropped while a view still uses it; the view fails only once
    // something reads it.
    ASSERT_NO_FATAL_FAILURE(run({"CREATE TABLE gone (x INTEGER)",
                                 "CREATE VIEW broken AS SELECT x FROM gone", "DROP TABLE gone"}));
    // Shows that the view is really broken, as otherwise the single read below would prove
    // nothing.
    EXPECT_THROW(readSchema(args()), TDatabaseError);
    const TSchemaSnapshot one = readSchema(args(), only(QStringLiteral("order line")));
    ASSERT_EQ(one.objects.size(), 1);
    EXPECT_EQ(one.objects.first().fields.size(), 3);
}

// Catches dynamic loading reading the fields anyway.
TEST_F(SqliteSchema, NamesOnly)
{
    // The first value asks for names only and the empty name for all objects, which are the
    // fixture's three tables and one view.
    const TSchemaSnapshot s = readSchema(args(), {true, {}});
    EXPECT_EQ(s.objects.size(), 4);
    EXPECT_TRUE(s.namesOnly);
    for (const TSchemaObject &o : s.objects)
        EXPECT_TRUE(o.fields.isEmpty());
}

// Catches a schema read that changes the file, or a missing file created empty.
TEST_F(SqliteSchema, NeverWritesNorCreates)
{
    // The hash shows changed content, and the time also shows a write that put the same bytes
    // back.
    const QByteArray before = fileHash();
    const QDateTime modified = QFileInfo(m_file).lastModified();
    readSchema(args());
    EXPECT_EQ(fileHash(), before);
    EXPECT_EQ(QFileInfo(m_file).lastModified(), modified);

    TOpenArgs missing = args();
    missing.Database = m_dir.filePath(QStringLiteral("missing.db"));
    EXPECT_THROW(readSchema(missing), TDatabaseError);
    TdmUniDac module;
    try {
        // The module opens the file by its own path, so it is tried as well as the reader; the
        // check that no file appeared comes after both.
        module.Open(missing);
        ADD_FAILURE() << "opened a missing file";
    } catch (const TDatabaseError &error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("does not exist")));
    }
    EXPECT_FALSE(QFileInfo::exists(missing.Database));
    EXPECT_FALSE(module.Connected());
}

// Catches the caller surface of the connection module failing: bound query values, rows until
// the end, table names with both switches, metadata restrictions, close in any state.
TEST_F(SqliteSchema, ConnectionModuleSurface)
{
    TdmUniDac module;
    module.Close(); // closing what is closed does nothing
    module.Open(args());
    ASSERT_TRUE(module.Connected());
    // Compares the whole list, so an added, missing or reordered option fails here.
    EXPECT_EQ(module.ProviderOptions(),
              (QStringList{"UseUnicode=True", "Direct=True", "ForceCreateDatabase=False"}));

    // The lines of the list form one statement, with the bound value put in place of the question
    // mark.
    module.UniQuery1.SQL =
        QStringList{"SELECT \"a \"\"b\"\"\", \"the total\"", "FROM \"order\" WHERE id = ?"};
    // The fixture's only row got the id 1, the first that AUTOINCREMENT gives out.
    module.UniQuery1.addBindValue(1);
    module.UniQuery1.Open();
    ASSERT_FALSE(module.UniQuery1.Eof());
    EXPECT_EQ(module.UniQuery1.FieldByName(QStringLiteral("a \"b\"")).toString(),
              QStringLiteral("first"));
    EXPECT_EQ(module.UniQuery1.Field(1).toInt(), 150);
    module.UniQuery1.Next();
    EXPECT_TRUE(module.UniQuery1.Eof());
    // An unknown column name is an error and not an empty value, so a typing mistake cannot pass
    // for NULL.
    EXPECT_THROW(module.UniQuery1.FieldByName(QStringLiteral("nope")), TDatabaseError);
    module.UniQuery1.Close();

    EXPECT_EQ(module.GetTableNames(), (QStringList{"big orders", "order", "order line", "äpfel"}));
    EXPECT_EQ(module.GetTableNames(false, true), (QStringList{"order", "order line", "äpfel"}));
    // The second switch leaves out views only, so the internal table stays in the list when the
    // first switch asks for system objects.
    EXPECT_TRUE(module.GetTableNames(true, true).contains(QStringLiteral("sqlite_sequence")));

    module.MetaData.MetaDataKind = QStringLiteral("Tables");
    module.MetaData.Restrictions = QStringList{"TABLE_TYPE=VIEW"};
    module.MetaData.Open();
    ASSERT_FALSE(module.MetaData.Eof());
    EXPECT_EQ(module.MetaData.FieldByName(QStringLiteral("TABLE_NAME")),
              QStringLiteral("big orders"));
    module.MetaData.Next();
    EXPECT_TRUE(module.MetaData.Eof());

    // Closing the module also closes the metadata list that was still open, and the query cannot
    // be opened again without a connection.
    module.Close();
    EXPECT_FALSE(module.Connected());
    EXPECT_FALSE(module.MetaData.Active());
    EXPECT_THROW(module.UniQuery1.Open(), TDatabaseError);
    module.Close();
}

// Catches options of one Open surviving into the next, or a failed Open leaving it connected.
TEST_F(SqliteSchema, EachOpenStartsAfresh)
{
    TdmUniDac module;
    module.Open(args());
    TOpenArgs pg;
    pg.ProviderName = QStringLiteral("PostgreSQL");
    pg.Server = QStringLiteral("127.0.0.1");
    pg.Port = QStringLiteral("5433x");
    try {
        // The module is still connected to SQLite here. The malformed port makes this Open fail
        // without a PostgreSQL server, and the old connection must be gone afterwards too.
        module.Open(pg);
        ADD_FAILURE() << "opened with a malformed port";
    } catch (const TDatabaseError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Invalid port"));
    }
    EXPECT_FALSE(module.Connected());
    // This option came with the SQLite arguments, so it must not survive the next Open, even a
    // failed one. The check for Schema below tests the opposite direction.
    EXPECT_FALSE(module.Settings().option(QStringLiteral("ForceCreateDatabase")));
    module.Open(args());
    EXPECT_FALSE(module.Settings().option(QStringLiteral("Schema")));
}

#include "database/DatabaseFile.h"

// Catches a relative database file taken from the working folder instead of the project's.
TEST(DatabaseFile, RelativePathFollowsTheProjectFile)
{
    // Backslashes count as separators on every platform, so the file is found in the folder data
    // beside the project file.
    EXPECT_EQ(resolveDatabaseFile(QStringLiteral("data\\shop.db"), QStringLiteral("/p/demo.qrx")),
              QStringLiteral("/p/data/shop.db"));
    // The step upwards is resolved in the result: /p/q followed by ../shop.db becomes /p/shop.db.
    EXPECT_EQ(resolveDatabaseFile(QStringLiteral("../shop.db"), QStringLiteral("/p/q/demo.qrx")),
              QStringLiteral("/p/shop.db"));
    // An absolute path does not depend on the project's place and is kept.
    EXPECT_EQ(resolveDatabaseFile(QStringLiteral("/abs/shop.db"), QStringLiteral("/p/demo.qrx")),
              QStringLiteral("/abs/shop.db"));
    // Without a project file there is no folder to start from, so the path comes back unchanged.
    EXPECT_EQ(resolveDatabaseFile(QStringLiteral("shop.db"), QString()), QStringLiteral("shop.db"));
}
