#include "database/DbTypes.h"

#include <gtest/gtest.h>

using namespace Database;

namespace {

TConnectedDatabase connected(const char *type, const char *provider = "")
{
    return {true, QString::fromUtf8(type), QString::fromUtf8(provider)};
}

struct TKindCase
{
    const char *name;
    TConnectedDatabase database;
    TdbType expected;
    const char *quoteStart;
    const char *quoteEnd;
};

} // namespace

// Catches a wrong order of the provider/type tests or a quote pair given to the wrong kind.
TEST(DbTypes, KindAndQuotesFromProviderAndType)
{
    const TKindCase cases[] = {
        {"nothing connected", {}, dbOther, "", ""},
        {"nothing connected but a type left", {false, "MySQL", "MySQL"}, dbOther, "", ""},
        {"MySQL by type", connected("mysql"), dbMySQL, "`", "`"},
        {"MySQL by provider beats PostgreSQL type", connected("PostgreSQL", "MySQL 8"), dbMySQL,
         "`", "`"},
        {"PostgreSQL", connected("PostgreSQL"), dbPostgreSQL, "\"", "\""},
        {"Access by JET provider", connected("", "Microsoft.Jet.OLEDB"), dbAccess, "[", "]"},
        {"Access by type", connected("ACCESS"), dbAccess, "[", "]"},
        {"SQL Server needs both words", connected("Microsoft SQL Server", "MICROSOFT SQL"), dbMSSQL,
         "[", "]"},
        {"SQL Server type alone is other", connected("Microsoft SQL Server", "FreeTDS"), dbOther,
         "", ""},
        {"Oracle", connected("Oracle"), dbOracle, "\"", "\""},
        {"SQLite by stored type text", connected("SQLITE"), dbSQLite, "\"", "\""},
        {"ODBC", connected("ODBC"), dbODBC, "", ""},
        {"connection string", connected("CONNECTIONSTRING"), dbOther, "", ""},
    };
    for (const TKindCase &c : cases) {
        SCOPED_TRACE(c.name);
        const TdbType type = dbTypeOf(c.database);
        EXPECT_EQ(type, c.expected);
        const auto quotes = sqlQuote(type);
        EXPECT_EQ(quotes.first, QString::fromUtf8(c.quoteStart));
        EXPECT_EQ(quotes.second, QString::fromUtf8(c.quoteEnd));
    }
}

// Catches an either-or of the two sources where the predicates OR the list and the model.
TEST(DbTypes, PredicatesOrTheListAndTheConnectedDatabase)
{
    const TConnectedDatabase mysql = connected("MySQL");
    EXPECT_TRUE(isMySQL(QStringLiteral("PostgreSQL"), mysql));
    EXPECT_TRUE(isPostgreSQL(QStringLiteral("PostgreSQL"), mysql));
    EXPECT_FALSE(isMySQLSelected(QStringLiteral("PostgreSQL")));
    EXPECT_TRUE(isPostgreSQLSelected(QStringLiteral("PostgreSQL")));
    EXPECT_FALSE(isOracle(QStringLiteral("PostgreSQL"), mysql));
    EXPECT_FALSE(isMySQL(QStringLiteral("mysql"), {})); // labels compare exactly
    EXPECT_TRUE(isMSSQL(QString(), connected("Microsoft SQL Server 2019")));
    EXPECT_TRUE(isMSSQL(QStringLiteral("Microsoft SQL Server"), {}));
    EXPECT_FALSE(isSQLite({}));
    EXPECT_FALSE(isSQLite({false, "SQLITE", ""}));
    EXPECT_TRUE(isSQLite(connected("SQLITE")));
    EXPECT_TRUE(isOracle(QString(), connected("oracle")));
}

// Catches an identifier that can close its quotes early (a name with a quote inside).
TEST(DbTypes, QuotingDoublesTheClosingQuote)
{
    struct
    {
        const char *name;
        TdbType type;
        const char *identifier;
        const char *expected;
    } const cases[] = {
        {"reserved word", dbPostgreSQL, "order", "\"order\""},
        {"double quote", dbSQLite, "a \"b\"", "\"a \"\"b\"\"\""},
        {"back-quote", dbMySQL, "x`y", "`x``y`"},
        {"bracket", dbMSSQL, "a]b[c", "[a]]b[c]"},
        {"no quotes", dbODBC, "a b", "a b"},
        {"non-ASCII", dbPostgreSQL, "Äpfel", "\"Äpfel\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(quoteIdentifier(QString::fromUtf8(c.identifier), c.type),
                  QString::fromUtf8(c.expected));
    }
}

// Catches a schema switch run for other kinds or with the schema's quote left single.
TEST(DbTypes, OracleSessionStatement)
{
    EXPECT_EQ(sessionSchemaStatement(QStringLiteral("HR \"x\""), dbOracle),
              QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = \"HR \"\"x\"\"\""));
    EXPECT_EQ(sessionSchemaStatement(QStringLiteral("  "), dbOracle), QString());
    EXPECT_EQ(sessionSchemaStatement(QStringLiteral("HR"), dbPostgreSQL), QString());
}

// Catches a provider text that the predicates would not recognise as its own kind.
TEST(DbTypes, ProviderTextIsRecognisedAgain)
{
    for (TdbType type : {dbMySQL, dbPostgreSQL, dbMSSQL, dbOracle, dbSQLite, dbAccess, dbODBC}) {
        SCOPED_TRACE(int(type));
        EXPECT_EQ(dbTypeOf({true, QString(), providerText(type)}), type);
    }
}
