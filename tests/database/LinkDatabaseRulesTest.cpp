// The linked database and linked tables dialogs' rules, on the model's own linked databases.
#include "database/LinkDatabaseRules.h"
#include "model/LinkDatabases.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Database;

namespace {

// The order counts: MySQL comes first, and the form falls back to the first label when a stored
// type has none of its own, as the ACCESS and ODBC rows below expect.
const QStringList kLabels{"MySQL", "PostgreSQL", "Microsoft SQL Server", "Oracle", "SQLite"};
const QString kMySqlDriver = QStringLiteral("MySQL ODBC 8.0 Unicode Driver");

// Each call builds a new object with the same id, so tests cannot affect each other through it.
// The variable name matters only for the entry text, where it shows after "var:".
std::shared_ptr<Model::LinkDatabase> stored(const KTVConnectValues &values,
                                            const QString &var = QStringLiteral("shop"))
{
    auto database = std::make_shared<Model::LinkDatabase>(QStringLiteral("{ID}"), var);
    database->setValues(values);
    return database;
}

// Only the type and the connection string are filled. Everything else keeps its default, so a
// field that a test expects to be non-empty comes from the test's own assignment or from parsing
// the connection string.
KTVConnectValues typed(const char *type, const char *connStr = "")
{
    KTVConnectValues v;
    v.dbType = QString::fromUtf8(type);
    v.dbConnStr = QString::fromUtf8(connStr);
    return v;
}

} // namespace

// Catches a stored type that opens with the wrong label or boxes: ACCESS and ODBC fall back to
// the first type but keep their password, the connection-string rules and their key lookup.
TEST(LinkDatabaseRules, SetConnectionInfoPerStoredType)
{
    // The path is set on purpose although no column below expects it: of the Access values checked
    // there, only the password reaches the form.
    KTVConnectValues access = typed("ACCESS");
    access.dbPhyPath = QStringLiteral("C:/data/shop.mdb");
    access.dbPWD = QStringLiteral("acc-pw");
    // The DSN name must not turn up in the database box; the row expects that box to be empty
    // while the password survives.
    KTVConnectValues odbc = typed("ODBC");
    odbc.dbName = QStringLiteral("ShopDsn");
    odbc.dbPWD = QStringLiteral("odbc-pw");
    KTVConnectValues mysql = typed("MySQL");
    mysql.dbHost = QStringLiteral("db.local");
    mysql.dbPort = QStringLiteral("3307");
    mysql.dbName = QStringLiteral("shop");
    // Lower case here, while linkConnectValues writes "URL": the urlConnect check further down
    // holds only if the method is read without regard to case.
    mysql.dbConnectMethod = QStringLiteral("url");
    mysql.URL = QStringLiteral("http://h/tunnel.php");
    KTVConnectValues postgres = typed("PostgreSQL");
    postgres.dbHost = QStringLiteral("pg");
    postgres.dbSchema = QStringLiteral("sales");
    postgres.dbSslMode = QStringLiteral("Require");
    // An empty expected text means that the box must be empty, not that it goes unchecked. "Data
    // Source=srv,1444" is split at the comma into server "srv" and port "1444"; with "Encrypt=yes"
    // added nothing is split, and the whole string stays in connStr under the fallback label. Rows
    // 2 and 3 are used again by index after the loop, so a new row belongs at the end.
    const struct
    {
        const char *name;
        KTVConnectValues values;
        const char *label, *server, *port, *database, *password, *connStr;
    } cases[] = {
        {"ACCESS", access, "MySQL", "", "", "", "acc-pw", ""},
        {"ODBC", odbc, "MySQL", "", "", "", "odbc-pw", ""},
        {"SQLOLEDB with a port",
         typed("CONNECTIONSTRING",
               "Provider=SQLOLEDB;Data Source=srv,1444;Initial Catalog=shop;User Id=sa;"
               "Password=pw1"),
         "Microsoft SQL Server", "srv", "1444", "shop", "pw1", ""},
        {"Encrypt keeps a connection string",
         typed("CONNECTIONSTRING", "Provider=SQLOLEDB;Data Source=srv,1444;Encrypt=yes"), "MySQL",
         "", "", "", "", "Provider=SQLOLEDB;Data Source=srv,1444;Encrypt=yes"},
        {"lower-case keys, values keep their case",
         typed("CONNECTIONSTRING", "provider=sqloledb;data source=MyServer;initial catalog=Shop"),
         "Microsoft SQL Server", "MyServer", "", "Shop", "", ""},
        {"MySQL ODBC driver",
         typed("CONNECTIONSTRING",
               "Driver={MySQL ODBC 8.0 Unicode Driver};Server=m;Port=3309;Database=d;Pwd=p2"),
         "MySQL", "m", "3309", "d", "p2", ""},
        {"MySQL stored by host", mysql, "MySQL", "db.local", "3307", "shop", "", ""},
        {"PostgreSQL", postgres, "PostgreSQL", "pg", "", "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto database = stored(c.values);
        const TLinkForm form = linkFormFromStored(*database, kLabels, kMySqlDriver).form;
        EXPECT_EQ(form.label, QString::fromUtf8(c.label));
        EXPECT_EQ(form.server, QString::fromUtf8(c.server));
        EXPECT_EQ(form.port, QString::fromUtf8(c.port));
        EXPECT_EQ(form.database, QString::fromUtf8(c.database));
        EXPECT_EQ(form.password, QString::fromUtf8(c.password));
        EXPECT_EQ(form.connStr, QString::fromUtf8(c.connStr));
    }
    // Schema and SSL mode have no column in the table, so they are checked here, as is the URL
    // flag of the MySQL connection.
    const TLinkForm pg = linkFormFromStored(*stored(postgres), kLabels, kMySqlDriver).form;
    EXPECT_EQ(pg.schema, QStringLiteral("sales"));
    EXPECT_EQ(pg.sslMode, QStringLiteral("Require"));
    EXPECT_TRUE(linkFormFromStored(*stored(mysql), kLabels, kMySqlDriver).form.urlConnect);
    // The two that the dialog cannot show are not offered for synchronising.
    EXPECT_TRUE(cannotEditHere(*stored(access), kLabels, kMySqlDriver));
    // Row 3 is the string with Encrypt, which the form could not split into boxes; row 2 is the
    // same provider without it, which fits the boxes and so stays editable.
    EXPECT_TRUE(cannotEditHere(*stored(cases[3].values), kLabels, kMySqlDriver));
    EXPECT_FALSE(cannotEditHere(*stored(cases[2].values), kLabels, kMySqlDriver));
    EXPECT_FALSE(cannotEditHere(*stored(mysql), kLabels, kMySqlDriver));
}

// Catches a check out of order, a wrong message, box kind or focused control, and the main
// tab's Oracle wording where the dialog has its own.
TEST(LinkDatabaseRules, ValidateConnectionInput)
{
    // A path inside a freshly made folder names a file that is certain not to exist, on whatever
    // machine the test runs.
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("none.db"));
    // Fills the boxes that the server types ask for, so each case can spoil just the one it is
    // about. The database file stays empty, which the first SQLite case relies on.
    auto form = [](const char *label) {
        TLinkForm f;
        f.label = QString::fromUtf8(label);
        f.server = QStringLiteral("h");
        f.database = QStringLiteral("d");
        f.tnsName = QStringLiteral("tns");
        f.schema = QStringLiteral("s");
        return f;
    };
    // The kind and control are compared only for rows with a message; passing rows just carry the
    // defaults of add().
    struct TCase
    {
        const char *name;
        TLinkForm form;
        bool checkDb;
        const char *message; // empty: passes
        TCheckKind kind;
        const char *control;
    };
    std::vector<TCase> cases;
    // The form is taken by value, so a case can go on changing f for the next row without altering
    // the rows already stored.
    auto add = [&](const char *name, TLinkForm f, bool checkDb, const char *message,
                   TCheckKind kind = TCheckKind::Information, const char *control = "") {
        cases.push_back({name, std::move(f), checkDb, message, kind, control});
    };
    // Server and database are both empty, yet only the server is reported: this pins the order of
    // the two checks.
    TLinkForm f = form("MySQL");
    f.server.clear();
    f.database.clear();
    add("server first", f, true, "Please enter host or server name or IP.", TCheckKind::Warning,
        "cbDbServer");
    // The same form runs through the URL checks in turn: empty, then a wrong scheme, then a
    // well-formed address that the tunnel test turns down. Each step gets past the check before
    // it.
    f = form("PostgreSQL");
    f.urlConnect = true;
    add("empty URL", f, true, "Please enter URL.", TCheckKind::Warning, "edConnectUrl");
    f.url = QStringLiteral("ftp://x");
    add("URL scheme", f, true, "URL must start with \"http://\" or \"https://\".",
        TCheckKind::Warning, "edConnectUrl");
    f.url = QStringLiteral("http://x/notatunnel");
    add("no tunnel", f, true, "Invalid URL.", TCheckKind::Error, "edConnectUrl");
    f = form("MySQL");
    // Blanks alone count as no database. The same form passes when checkDb is false, so that flag
    // is what makes the database required.
    f.database = QStringLiteral("  ");
    add("database with CheckDb", f, true, "Please select a database.", TCheckKind::Warning,
        "cbDbName");
    add("database without CheckDb", f, false, "");
    // The database name is filled here but the file is not, and the check still fails: for SQLite
    // it is the file that counts.
    f = form("SQLite");
    add("SQLite file", f, true, "Please select a database first.", TCheckKind::Information,
        "FileOpenEdit");
    f.databaseFile = missing;
    add("SQLite missing file", f, true, "Database does not exist.", TCheckKind::Error,
        "FileOpenEdit");
    // The service name is required even with checkDb false, whereas the missing schema in the next
    // form is reported only with checkDb true.
    f = form("Oracle");
    f.tnsName.clear();
    add("Oracle service", f, false, "Please enter service name.", TCheckKind::Information,
        "edOracleServiceName");
    f = form("Oracle");
    f.schema.clear();
    add("Oracle schema with CheckDb", f, true, "Please enter schema name.", TCheckKind::Information,
        "cbSchema");
    add("Oracle schema without CheckDb", f, false, "");
    // Same fault as in the MySQL case, but SQL Server has its own wording and an Information box
    // instead of a Warning.
    f = form("Microsoft SQL Server");
    f.server.clear();
    add("SQL Server server", f, true, "Please enter server name or IP.", TCheckKind::Information,
        "cbDbServer");
    f = form("Microsoft SQL Server");
    f.database.clear();
    add("SQL Server database", f, true, "Please enter database name.", TCheckKind::Information,
        "cbDbName");
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The callback answers for the tunnel test, so no request goes out. It always says no, so
        // a row with a well-formed URL can only end in "Invalid URL.".
        const TConnectionCheck check =
            checkLinkForm(c.form, c.checkDb, [](const QString &) { return false; });
        EXPECT_EQ(check.message, QString::fromUtf8(c.message));
        // The first character of an empty text is the terminating zero, so this expects a pass
        // exactly for the rows without a message.
        EXPECT_EQ(check.passed, !*c.message);
        if (!*c.message)
            continue;
        EXPECT_EQ(check.kind, c.kind);
        EXPECT_EQ(check.control, QString::fromUtf8(c.control));
    }
}

// Catches a wrong type text, default port, display name, a missing schema in dbSID's place, or
// a connection string kept for SQLite.
TEST(LinkDatabaseRules, GetConnectionInfoPerType)
{
    // The server is trimmed and the port "x", not being a number, gives way to 3306, but the
    // password keeps its blanks, since they may belong to it. The connection string passed in is
    // dropped for MySQL.
    TLinkForm mysql;
    mysql.label = QStringLiteral("MySQL");
    mysql.server = QStringLiteral(" h ");
    mysql.port = QStringLiteral("x");
    mysql.database = QStringLiteral("shop");
    mysql.password = QStringLiteral(" p ");
    KTVConnectValues v = linkConnectValues(mysql, QStringLiteral("ignored"));
    EXPECT_EQ(v.dbType, QStringLiteral("MySQL"));
    EXPECT_EQ(v.dbHost, QStringLiteral("h"));
    EXPECT_EQ(v.dbPort, QStringLiteral("3306"));
    EXPECT_EQ(v.dbPWD, QStringLiteral(" p ")) << "the password as typed";
    EXPECT_EQ(v.dbConnectMethod, QStringLiteral("DIRECT"));
    EXPECT_EQ(v.dbConnStr, QString());

    // Copied from the MySQL form, so the port has to be cleared to see PostgreSQL's own default.
    // The schema is expected in two fields, dbSchema and dbSID.
    TLinkForm pg = mysql;
    pg.label = QStringLiteral("PostgreSQL");
    pg.port.clear();
    pg.schema = QStringLiteral("sales");
    pg.urlConnect = true;
    v = linkConnectValues(pg, {});
    EXPECT_EQ(v.dbPort, QStringLiteral("5432"));
    EXPECT_EQ(v.dbSchema, QStringLiteral("sales"));
    EXPECT_EQ(v.dbSID, QStringLiteral("sales"));
    EXPECT_EQ(v.dbConnectMethod, QStringLiteral("URL"));

    // The name shown is the last part of the path: "/data/orders.db" gives "orders.db", while the
    // full path goes to dbPhyPath. The stored type is upper case, unlike the label.
    TLinkForm sqlite;
    sqlite.label = QStringLiteral("SQLite");
    sqlite.databaseFile = QStringLiteral("/data/orders.db");
    v = linkConnectValues(sqlite, QStringLiteral("unused"));
    EXPECT_EQ(v.dbType, QStringLiteral("SQLITE"));
    EXPECT_EQ(v.dbName, QStringLiteral("orders.db"));
    EXPECT_EQ(v.dbPhyPath, QStringLiteral("/data/orders.db"));
    EXPECT_EQ(v.dbConnStr, QString());

    // Oracle reuses the general fields: the schema goes to dbName and the trimmed service name to
    // dbHost. Here the connection string passed in is kept.
    TLinkForm oracle;
    oracle.label = QStringLiteral("Oracle");
    oracle.tnsName = QStringLiteral(" XE ");
    oracle.schema = QStringLiteral("HR");
    v = linkConnectValues(oracle, QStringLiteral("Data Source=XE"));
    EXPECT_EQ(v.dbName, QStringLiteral("HR"));
    EXPECT_EQ(v.dbHost, QStringLiteral("XE"));
    EXPECT_EQ(v.dbConnStr, QStringLiteral("Data Source=XE"));

    // A numeric port survives with its blanks cut off, in contrast to the "x" above.
    TLinkForm msSql;
    msSql.label = QStringLiteral("Microsoft SQL Server");
    msSql.port = QStringLiteral(" 1444 ");
    msSql.database = QStringLiteral("shop");
    v = linkConnectValues(msSql, QStringLiteral("Server=s"));
    EXPECT_EQ(v.dbType, QStringLiteral("Microsoft SQL Server"));
    EXPECT_EQ(v.dbPort, QStringLiteral("1444"));
}

// Catches entry texts, kinds, quotes and unquoting that differ from the listed rules.
TEST(LinkDatabaseRules, EntryTextsKindsAndQuotes)
{
    // The schema part appears only once a schema is set, and ACCESS is shown under its longer
    // label. The second text still begins with "shop" because v keeps its dbName.
    KTVConnectValues v = typed("MySQL");
    v.dbName = QStringLiteral("shop");
    EXPECT_EQ(linkEntryText(*stored(v)), QStringLiteral("shop (var: shop, type: MySQL)"));
    v.dbType = QStringLiteral("ACCESS");
    v.dbSchema = QStringLiteral("s");
    EXPECT_EQ(linkEntryText(*stored(v, QStringLiteral("shop2"))),
              QStringLiteral("shop (var: shop2, type: Microsoft Access, schema: s)"));
    // The lower-case type must still find its label.
    EXPECT_EQ(linkTypeLabel(QStringLiteral("connectionstring")),
              QStringLiteral("Connection String"));

    // Unquoting drops the outer pair and halves a doubled closing quote: "[a]]b]" becomes "a]b".
    // SQLite, ODBC and other names come back unchanged, quotes included. For SQLite this differs
    // from sqlQuote, which does give it double quotes, so the two quote rules cannot be swapped.
    const struct
    {
        const char *provider, *type;
        TdbType kind;
        const char *listed, *shown;
    } cases[] = {
        {"MySQL", "", dbMySQL, "`a``b`", "a`b"},
        {"", "PostgreSQL", dbPostgreSQL, "\"x\"\"y\"", "x\"y"},
        {"Microsoft.Jet.OLEDB", "", dbAccess, "[a]]b]", "a]b"},
        {"Microsoft SQL Server", "", dbMSSQL, "[a]]b]", "a]b"},
        {"", "Oracle", dbOracle, "\"T\"", "T"},
        {"SQLite", "SQLITE", dbSQLite, "\"kept\"", "\"kept\""},
        {"", "ODBC", dbODBC, "[kept]", "[kept]"},
        {"", "", dbOther, "`kept`", "`kept`"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.listed);
        const TdbType kind = linkKind(QString::fromUtf8(c.provider), QString::fromUtf8(c.type));
        EXPECT_EQ(kind, c.kind);
        // The quotes come from the kind just worked out, not the expected one, so a wrong kind can
        // fail here as well.
        EXPECT_EQ(unquotedLinkName(QString::fromUtf8(c.listed), linkQuotes(kind)),
                  QString::fromUtf8(c.shown));
    }
    EXPECT_EQ(cannotListMessage(QStringLiteral("ODBC")),
              QStringLiteral("The tables of a ODBC database cannot be listed here."));
    // An empty text means that the tables can be listed.
    EXPECT_EQ(cannotListMessage(QStringLiteral("MySQL")), QString());
    // The password is trimmed in this string, " p " to "p", although linkConnectValues stores it
    // as typed.
    KTVConnectValues access = typed("ACCESS");
    access.dbPhyPath = QStringLiteral("x.accdb");
    access.dbPWD = QStringLiteral(" p ");
    EXPECT_EQ(adoConnectionString(*stored(access)),
              QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=x.accdb;"
                             "Jet OLEDB:Database Password=p"));
}

// Catches a proposal that clashes with a project object, the close checks out of order, two
// rows of one name let through, and the removal message's number.
TEST(LinkDatabaseRules, NamesCloseChecksAndRemoval)
{
    // A free name is kept as it is. A taken one, compared without regard to case, gets a number
    // starting at 2, which rises until the result is free: with "orders" and "orders2" taken, it
    // is "orders3".
    EXPECT_EQ(uniqueLinkName(QStringLiteral("orders"), {}), QStringLiteral("orders"));
    EXPECT_EQ(uniqueLinkName(QStringLiteral("orders"), {QStringLiteral("Orders")}),
              QStringLiteral("orders2"));
    EXPECT_EQ(uniqueLinkName(QStringLiteral("orders"),
                             {QStringLiteral("orders"), QStringLiteral("orders2")}),
              QStringLiteral("orders3"));

    // Without a chosen database that message comes first; the rows are looked at only after it.
    const QStringList project{QStringLiteral("orders")};
    EXPECT_EQ(linkCloseCheck(false, {}, project)->message,
              QStringLiteral("Please select or create a database connection."));
    // The row is the index of the entry at fault, or -1 where the check passes. Unticked rows are
    // ignored, even with an empty name, and a blank name counts as empty. In "twice", "n" in row 0
    // and "N" in row 2 clash despite their case, and the later row is reported with its own
    // spelling.
    const struct
    {
        const char *name;
        QList<TLinkRow> rows;
        const char *message;
        int row;
    } cases[] = {
        {"nothing ticked", {{"a", "", false}}, "", -1},
        {"empty name",
         {{"a", "x", true}, {"b", " ", true}},
         "Please enter Linked Table Name for 'b'",
         1},
        {"name in the project",
         {{"orders", "ORDERS", true}},
         "The table name 'ORDERS' already exists in the project.",
         0},
        {"twice",
         {{"a", "n", true}, {"b", "x", false}, {"c", "N", true}},
         "The Linked Table Name 'N' is entered more than once.",
         2},
        {"first problem wins",
         {{"a", "", true}, {"b", "orders", true}},
         "Please enter Linked Table Name for 'a'",
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto failure = linkCloseCheck(true, c.rows, project);
        EXPECT_EQ(failure.has_value(), *c.message != 0);
        if (!failure)
            continue;
        EXPECT_EQ(failure->message, QString::fromUtf8(c.message));
        EXPECT_EQ(failure->row, c.row);
    }
    // One table gives the singular sentence without a number; from several on, the count and a
    // comma-separated list appear.
    EXPECT_EQ(removalRefusal({QStringLiteral("a")}),
              QStringLiteral("The database cannot be removed since the following table is linked "
                             "to it: a"));
    EXPECT_EQ(removalRefusal({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}),
              QStringLiteral("The database cannot be removed since the following 3 tables are "
                             "linked to it: a, b, c"));
}
