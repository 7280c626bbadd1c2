#include "database/ConnectionStrings.h"

#include <gtest/gtest.h>

using namespace Database;

namespace {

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
    trusted.username.clear();
    TConnectionBoxes sqlPort = boxes("Microsoft SQL Server");
    sqlPort.port = QStringLiteral(" 1500 ");
    TConnectionBoxes badPort = boxes("MySQL");
    badPort.port = QStringLiteral("15a0");
    TConnectionBoxes myPort = boxes("MySQL");
    myPort.port = QStringLiteral("1500");
    TConnectionBoxes pgPort = boxes("PostgreSQL");
    pgPort.port = QStringLiteral("1500");
    struct
    {
        const char *name;
        TConnectionBoxes boxes;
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
    EXPECT_EQ(connStrValue(c, QStringLiteral("Data Source")), QStringLiteral("srv,1500"));
    EXPECT_EQ(connStrValue(c, QStringLiteral("Source")), QString());
    EXPECT_EQ(connStrValue(c, QStringLiteral("Initial Catalog")), QString());
    EXPECT_EQ(connStrValue(c, QStringLiteral("user id")), QStringLiteral(" sa "));
    EXPECT_EQ(connStrValue(c, QStringLiteral("provider")), QStringLiteral("SQLOLEDB"));
}

// Catches an empty option value counted as an extra option.
TEST(ConnectionStrings, ExtraOptions)
{
    EXPECT_TRUE(hasExtraConnStrOptions(QStringLiteral("Data Source=x;Integrated Security=SSPI")));
    EXPECT_FALSE(hasExtraConnStrOptions(QStringLiteral("Data Source=x;Integrated Security=")));
    EXPECT_TRUE(hasExtraConnStrOptions(QStringLiteral("Server=x;charset=utf8")));
    EXPECT_FALSE(hasExtraConnStrOptions(QStringLiteral("Server=x;Uid=a")));
}

// Catches the folder left in a SQLite name or the wrong box used per label.
TEST(ConnectionStrings, CurrentDbName)
{
    TConnectionBoxes b = boxes("SQLite");
    b.databaseFile = QStringLiteral("C:\\data\\shop.db");
    EXPECT_EQ(currentDbName(b), QStringLiteral("SHOP.DB"));
    b.databaseFile = QStringLiteral("/data/Äpfel.sqlite");
    EXPECT_EQ(currentDbName(b), QStringLiteral("ÄPFEL.SQLITE"));
    b = boxes("Oracle");
    b.schema = QStringLiteral("HR");
    EXPECT_EQ(currentDbName(b), QStringLiteral("HR"));
    EXPECT_EQ(currentDbName(boxes("MySQL")), QStringLiteral("shop"));
}
