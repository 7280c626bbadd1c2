/*
 * Builds connection strings from sets of filled-in boxes and takes typed strings apart again,
 * comparing the results as plain text. No connection is opened, so item order, key spelling and
 * blanks are what the expectations pin down. The boxes come from one helper that returns a fresh
 * copy, so a test can change its own set without touching another's.
 */
#include "database/ConnectionStrings.h"

#include <gtest/gtest.h>

using namespace Database;

namespace {

// Fills the items of several labels at once with distinct values, so a box read under the wrong
// label shows in the result: for Oracle the source must be ORCL, not srv. Port, schema and
// databaseFile stay as constructed.
TConnectionBoxes boxes(const char *label)
{
    TConnectionBoxes b;
    b.label = QString::fromUtf8(label);
    b.server = QStringLiteral("srv");
    b.database = QStringLiteral("shop");
    b.username = QStringLiteral("u");
    b.password = QStringLiteral("p");
    b.tnsName = QStringLiteral("ORCL");
    b.sqlServerProvider = QStringLiteral("MSOLEDBSQL");
    b.mySqlOdbcDriver = QStringLiteral("MariaDB Unicode");
    b.pgOdbcDriver = QStringLiteral("PostgreSQL Unicode");
    return b;
}

} // namespace

// Catches a wrong item order, a port taken from a malformed text, or a database item written
// without being asked for.
TEST(ConnectionStrings, PerType)
{
    TConnectionBoxes trusted = boxes("Microsoft SQL Server");
    // An empty user selects Trusted_Connection=Yes; the password is still set and must not be
    // written.
    trusted.username.clear();
    TConnectionBoxes sqlPort = boxes("Microsoft SQL Server");
    // The blanks must go: the result joins server and port as srv,1500.
    sqlPort.port = QStringLiteral(" 1500 ");
    TConnectionBoxes badPort = boxes("MySQL");
    // Reading just the leading digits would give port 15; the expected string has no Port item at
    // all.
    badPort.port = QStringLiteral("15a0");
    TConnectionBoxes myPort = boxes("MySQL");
    myPort.port = QStringLiteral("1500");
    TConnectionBoxes pgPort = boxes("PostgreSQL");
    pgPort.port = QStringLiteral("1500");
    struct
    {
        const char *name;
        TConnectionBoxes boxes;
        // With false the Initial Catalog or Database item is left out although the box is filled.
        bool withDb;
        const char *expected;
    } const cases[] = {
        {"SQL Server trusted", trusted, true,
         "Provider=MSOLEDBSQL;Persist Security Info=False;Data Source=srv;Initial Catalog=shop;"
         "Trusted_Connection=Yes"},
        {"SQL Server port and user", sqlPort, true,
         "Provider=MSOLEDBSQL;Persist Security Info=False;Data Source=srv,1500;"
         "Initial Catalog=shop;User Id=u;Password=p"},
        {"SQL Server without database", sqlPort, false,
         "Provider=MSOLEDBSQL;Persist Security Info=False;Data Source=srv,1500;User Id=u;"
         "Password=p"},
        {"Oracle", boxes("Oracle"), true,
         "Provider=OraOLEDB.Oracle;ChunkSize=65535;Data Source=ORCL;User Id=u;Password=p"},
        {"MySQL malformed port", badPort, true,
         "Driver={MariaDB Unicode};Server=srv;Option=16419;Stmt=;Database=shop;Uid=u;Pwd=p"},
        {"MySQL port", myPort, false,
         "Driver={MariaDB Unicode};Server=srv;Port=1500;Option=16419;Stmt=;Uid=u;Pwd=p"},
        {"PostgreSQL port", pgPort, true,
         "Driver={PostgreSQL Unicode};Server=srv;Port=1500;Database=shop;Uid=u;Pwd=p"},
        {"SQLite", boxes("SQLite"), true, ""},
        {"no label", boxes(""), true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(connStr(c.boxes, c.withDb), QString::fromUtf8(c.expected));
    }
}

// Catches a key found inside another key, a case-sensitive search or a trimmed value.
TEST(ConnectionStrings, ValueOfAKey)
{
    const QString c = QStringLiteral("Provider=SQLOLEDB;data source=srv,1500;User Id= sa ");
    // The port stays attached here, unlike in connStrParts, which splits it off.
    EXPECT_EQ(connStrValue(c, QStringLiteral("Data Source")), QStringLiteral("srv,1500"));
    // A key must match as a whole: "Source" is merely the end of "data source".
    EXPECT_EQ(connStrValue(c, QStringLiteral("Source")), QString());
    // A missing key and an empty value look the same here, as QString's == does not tell null from
    // empty.
    EXPECT_EQ(connStrValue(c, QStringLiteral("Initial Catalog")), QString());
    EXPECT_EQ(connStrValue(c, QStringLiteral("user id")), QStringLiteral(" sa "));
    EXPECT_EQ(connStrValue(c, QStringLiteral("provider")), QStringLiteral("SQLOLEDB"));
}

// Catches an empty option value counted as an extra option.
TEST(ConnectionStrings, ExtraOptions)
{
    EXPECT_TRUE(hasExtraConnStrOptions(QStringLiteral("Data Source=x;Integrated Security=SSPI")));
    // This key counts only once it has a value; Uid below is an ordinary item and does not count
    // even with one.
    EXPECT_FALSE(hasExtraConnStrOptions(QStringLiteral("Data Source=x;Integrated Security=")));
    EXPECT_TRUE(hasExtraConnStrOptions(QStringLiteral("Server=x;charset=utf8")));
    EXPECT_FALSE(hasExtraConnStrOptions(QStringLiteral("Server=x;Uid=a")));
}

// Catches the folder left in a SQLite name, its case changed, or the wrong box used per label.
TEST(ConnectionStrings, CurrentDbName)
{
    TConnectionBoxes b = boxes("SQLite");
    b.databaseFile = QStringLiteral("C:\\data\\shop.db");
    // The backslash must split the path on every platform, while Qt's own path functions do so
    // only on Windows.
    EXPECT_EQ(currentDbName(b), QStringLiteral("shop.db"));
    b.databaseFile = QStringLiteral("/data/Äpfel.sqlite");
    EXPECT_EQ(currentDbName(b), QStringLiteral("Äpfel.sqlite"));
    b = boxes("Oracle");
    // boxes() has filled the database with shop too, so getting HR shows that Oracle takes the
    // schema.
    b.schema = QStringLiteral("HR");
    EXPECT_EQ(currentDbName(b), QStringLiteral("HR"));
    EXPECT_EQ(currentDbName(boxes("MySQL")), QStringLiteral("shop"));
}

// Catches a braced value cut at its ";", a doubled brace kept doubled, a key found inside
// another value, or the port of "srv,1433" left on the server.
TEST(ConnectionStrings, PartsOfATypedString)
{
    struct Case
    {
        const char *name;
        const char *text;
        // In the order server, port, database, username, password, dataSource. DSN fills the last
        // one, while the key Data Source fills the server.
        TConnStrParts expected;
    };
    // In the braced row "}}" stands for one "}" and a single "}" ends the value, which gives
    // a;UID=x}y. The UID= inside it is no key, so the username stays empty.
    const Case cases[] = {
        {"ODBC driver string",
         "Driver={FreeTDS};Server=db.local;Port=1433;Database=shop;UID=sa;PWD=s3cret",
         {"db.local", "1433", "shop", "sa", "s3cret", ""}},
        {"OLE DB keys, port after a comma, blanks",
         "Provider=MSOLEDBSQL; Data Source = srv,1500 ;Initial Catalog=sales;User Id=ann;Password=",
         {"srv", "1500", "sales", "ann", "", ""}},
        {"braced password holding ; = and }",
         "DSN=shop;PWD={a;UID=x}}y};Database=db",
         {"", "", "db", "", "a;UID=x}y", "shop"}},
        {"items without = and empty items", ";;junk;Server=h;;", {"h", "", "", "", "", ""}},
        {"nothing", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TConnStrParts parts = connStrParts(QString::fromUtf8(c.text));
        EXPECT_EQ(parts.server, c.expected.server);
        EXPECT_EQ(parts.port, c.expected.port);
        EXPECT_EQ(parts.database, c.expected.database);
        EXPECT_EQ(parts.username, c.expected.username);
        EXPECT_EQ(parts.password, c.expected.password);
        EXPECT_EQ(parts.dataSource, c.expected.dataSource);
    }
}

// Catches a password left in a string kept where others read it, or the rest of it changed.
TEST(ConnectionStrings, PasswordsAreEmptiedAndTheRestKept)
{
    struct Case
    {
        const char *text;
        const char *expected;
    };
    // In the second row the value runs to its closing brace; a cut at the first ";" would leave
    // b}}c} behind. Each password item is emptied, the key keeps its spelling, and PWDX is a
    // different key.
    const Case cases[] = {
        {"Driver={FreeTDS};Server=db;UID=sa;PWD=s3cret", "Driver={FreeTDS};Server=db;UID=sa;PWD="},
        {"DSN=shop;pwd={a;b}}c};Database=x", "DSN=shop;pwd=;Database=x"},
        {"Password=one;Server=s;PASSWORD=two", "Password=;Server=s;PASSWORD="},
        {"Server=s;PWDX=kept", "Server=s;PWDX=kept"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(withoutConnStrPassword(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected));
    }
}
