/*
 * Checks the SQL text and bound values produced for creating, altering, dropping and showing a
 * view, without opening a connection. One table pins exact statements for viewPlan, and a sweep
 * over all combinations of a few inputs then shows which of them may change a statement. The other
 * tests cover the lookup of a view's name, the choice between the typed spelling and the
 * database's, and the clean-up of a stored definition. The lookup test reads its statement back
 * with the SQL tokenizer, so that quoting is judged by the dialect's own rules.
 */
#include "database/ViewDefinitions.h"

#include <gtest/gtest.h>

using namespace Database;

namespace {

const QString kDouble = QStringLiteral("\"");
const QString kTick = QStringLiteral("`");

// Describes a database with the quote pair of its type: back-ticks for MySQL, brackets for SQL
// Server and Access, double quotes for the rest.
TViewDatabase databaseOf(TdbType type, const char *version = "", const char *schema = "",
                         const char *provider = "")
{
    std::pair<QString, QString> quotes{kDouble, kDouble};
    if (type == dbMySQL)
        quotes = {kTick, kTick};
    else if (type == dbMSSQL || type == dbAccess)
        quotes = {QStringLiteral("["), QStringLiteral("]")};
    // The fields are filled by position, and their order differs from the parameters': schema,
    // provider, version here, but version, schema, provider above. They are all built as QString,
    // so a swap would still compile.
    return {type,
            QStringLiteral("shop"),
            QString::fromUtf8(schema),
            QString::fromUtf8(provider),
            QString::fromUtf8(version),
            quotes.first,
            quotes.second};
}

// One call of viewPlan with its expected result. The statements stand in the order they must run,
// so a DROP comes before its CREATE.
struct TPlanCase
{
    const char *label;
    const char *action;
    TViewDatabase database;
    TViewRoute route;
    std::vector<const char *> statements;
    QVariantList values; // of the last statement
    bool dropAndCreate = false;
};

// The quote shows how the name was written: it stays single inside a quoted identifier, is doubled
// in a script literal as 'v''1', and is untouched in a bound value.
constexpr const char *kName = "v'1";
// Holds the words ALTER VIEW inside a literal, so an action made by replacing words in the
// finished statement would damage it and fail the comparison.
constexpr const char *kSelect = "SELECT 'ALTER VIEW x' AS c";

// Catches a dialect's wrong statement, a user's SELECT rewritten, a name reaching the text
// unquoted, a version or schema condition on the wrong side of its threshold, and a route
// that binds where it must write literals (or the reverse).
TEST(ViewPlans, StatementsOfEachActionTypeAndRoute)
{
    const auto D = TViewRoute::Direct;
    const auto S = TViewRoute::Script;
    // The schema text "a, b," is read in two ways. PostgreSQL splits it at the commas, trims the
    // parts and drops the empty last one, which gives IN (?,?) with a and b; SQL Server compares
    // the whole text as one schema name. PostgreSQL's schema conditions begin at version 70300, so
    // 70299 and the unknown version 0 both give the plain query on viewname. PostgreSQL and SQLite
    // alter a view by DROP and CREATE, which is what dropAndCreate reports, while Oracle's single
    // CREATE OR REPLACE leaves it false.
    const TPlanCase cases[] = {
        {"create on PostgreSQL",
         "CREATE",
         databaseOf(dbPostgreSQL),
         D,
         {"CREATE VIEW \"v'1\" AS SELECT 'ALTER VIEW x' AS c"},
         {}},
        {"create on MySQL by script",
         "CREATE",
         databaseOf(dbMySQL),
         S,
         {"CREATE VIEW `v'1` AS SELECT 'ALTER VIEW x' AS c"},
         {}},
        {"create on SQL Server",
         "CREATE",
         databaseOf(dbMSSQL),
         D,
         {"CREATE VIEW [v'1] AS SELECT 'ALTER VIEW x' AS c"},
         {}},
        {"alter on PostgreSQL 8.4 drops and creates",
         "ALTER",
         databaseOf(dbPostgreSQL, "80400"),
         D,
         {"DROP VIEW \"v'1\"", "CREATE VIEW \"v'1\" AS SELECT 'ALTER VIEW x' AS c"},
         {},
         true},
        {"alter on PostgreSQL 7.2 the same",
         "ALTER",
         databaseOf(dbPostgreSQL, "70299"),
         D,
         {"DROP VIEW \"v'1\"", "CREATE VIEW \"v'1\" AS SELECT 'ALTER VIEW x' AS c"},
         {},
         true},
        {"alter on PostgreSQL by script",
         "ALTER",
         databaseOf(dbPostgreSQL, "0"),
         S,
         {"DROP VIEW \"v'1\"", "CREATE VIEW \"v'1\" AS SELECT 'ALTER VIEW x' AS c"},
         {},
         true},
        {"alter on SQLite",
         "ALTER",
         databaseOf(dbSQLite),
         D,
         {"DROP VIEW \"v'1\"", "CREATE VIEW \"v'1\" AS SELECT 'ALTER VIEW x' AS c"},
         {},
         true},
        {"alter on MySQL",
         "ALTER",
         databaseOf(dbMySQL, "80400"),
         D,
         {"ALTER VIEW `v'1` AS SELECT 'ALTER VIEW x' AS c"},
         {}},
        {"alter on SQL Server",
         "ALTER",
         databaseOf(dbMSSQL, "", "", "2005"),
         D,
         {"ALTER VIEW [v'1] AS SELECT 'ALTER VIEW x' AS c"},
         {}},
        {"alter on Oracle",
         "ALTER",
         databaseOf(dbOracle),
         D,
         {"CREATE OR REPLACE VIEW \"v'1\" AS SELECT 'ALTER VIEW x' AS c"},
         {}},
        {"drop on MySQL", "DROP", databaseOf(dbMySQL), S, {"DROP VIEW `v'1`"}, {}},
        {"drop on SQLite", "DROP", databaseOf(dbSQLite), D, {"DROP VIEW \"v'1\""}, {}},
        {"show on PostgreSQL 8.4 with two schemas",
         "SHOW",
         databaseOf(dbPostgreSQL, "80400", "a, b,"),
         D,
         {"SELECT viewname, definition FROM pg_views WHERE viewname = ? AND schemaname NOT IN "
          "('pg_catalog','information_schema') AND schemaname IN (?,?) "},
         {QStringLiteral("v'1"), QStringLiteral("a"), QStringLiteral("b")}},
        {"show on PostgreSQL 8.4 with two schemas by script",
         "SHOW",
         databaseOf(dbPostgreSQL, "80400", "a, b,"),
         S,
         {"SELECT viewname, definition FROM pg_views WHERE viewname = 'v''1' AND schemaname NOT "
          "IN ('pg_catalog','information_schema') AND schemaname IN ('a','b') "},
         {}},
        {"show on PostgreSQL 7.3 without a schema",
         "SHOW",
         databaseOf(dbPostgreSQL, "70300"),
         S,
         {"SELECT viewname, definition FROM pg_views WHERE viewname = 'v''1' AND schemaname NOT "
          "IN ('pg_catalog','information_schema')"},
         {}},
        {"show on PostgreSQL 7.2 ignores the schemas",
         "SHOW",
         databaseOf(dbPostgreSQL, "70299", "a, b,"),
         D,
         {"SELECT viewname, definition FROM pg_views WHERE viewname = ?"},
         {QStringLiteral("v'1")}},
        {"show on PostgreSQL of unknown version",
         "SHOW",
         databaseOf(dbPostgreSQL, "0", "a, b,"),
         S,
         {"SELECT viewname, definition FROM pg_views WHERE viewname = 'v''1'"},
         {}},
        {"show on MySQL by script",
         "SHOW",
         databaseOf(dbMySQL, "80400", "a, b,"),
         S,
         {"SHOW CREATE VIEW `v'1`"},
         {}},
        {"show on SQL Server 2005 with a schema",
         "SHOW",
         databaseOf(dbMSSQL, "0", "a, b,", "SQL Server 2005"),
         D,
         {"SELECT TABLE_NAME, OBJECT_DEFINITION(OBJECT_ID(QUOTENAME(TABLE_SCHEMA) + '.' + "
          "QUOTENAME(TABLE_NAME))) FROM INFORMATION_SCHEMA.VIEWS WHERE TABLE_CATALOG = ? AND "
          "TABLE_NAME = ? AND TABLE_SCHEMA = ?"},
         {QStringLiteral("shop"), QStringLiteral("v'1"), QStringLiteral("a, b,")}},
        {"show on SQL Server without 2005 ignores the schema",
         "SHOW",
         databaseOf(dbMSSQL, "0", "a, b,", "SQL Server"),
         S,
         {"SELECT TABLE_NAME, OBJECT_DEFINITION(OBJECT_ID(QUOTENAME(TABLE_SCHEMA) + '.' + "
          "QUOTENAME(TABLE_NAME))) FROM INFORMATION_SCHEMA.VIEWS WHERE TABLE_CATALOG = 'shop' "
          "AND TABLE_NAME = 'v''1'"},
         {}},
        {"show on SQLite by script",
         "SHOW",
         databaseOf(dbSQLite),
         S,
         {"SELECT name, sql FROM sqlite_master WHERE type = 'view' and name = 'v''1'"},
         {}},
    };
    for (const TPlanCase &c : cases) {
        SCOPED_TRACE(c.label);
        const auto plan = viewPlan(QString::fromUtf8(c.action), c.database,
                                   QString::fromUtf8(kName), QString::fromUtf8(kSelect), c.route);
        // Stops here on an empty optional, which the lines below must not dereference.
        ASSERT_TRUE(plan.has_value());
        // Guards the at(i) calls below. The cast keeps the comparison between signed sizes.
        ASSERT_EQ(plan->statements.size(), qsizetype(c.statements.size()));
        for (size_t i = 0; i < c.statements.size(); ++i)
            EXPECT_EQ(plan->statements.at(i).sql, QString::fromUtf8(c.statements[i]));
        EXPECT_EQ(plan->statements.last().values, c.values);
        EXPECT_EQ(plan->dropAndCreate, c.dropAndCreate);
    }
}

// Catches a condition that leaks to the wrong dialect: over every action, type, server version,
// schema, provider and route, only PostgreSQL's SHOW depends on the version and the schema
// (above 7.2.99), only SQL Server's SHOW on the schema with a "2005" provider, the direct
// route binds every name and the script route binds none.
TEST(ViewPlans, WhatEachDimensionChanges)
{
    // 70299 and 70300 lie on either side of the PostgreSQL threshold; 0 stands for an unknown
    // version.
    const char *const versions[] = {"0", "70299", "70300", "80400"};
    const char *const schemas[] = {"", "a, b,"};
    const char *const providers[] = {"SQL Server", "SQL Server 2005"};
    for (TdbType type : {dbMySQL, dbPostgreSQL, dbMSSQL, dbOracle, dbSQLite}) {
        for (const char *action : {"CREATE", "ALTER", "DROP", "SHOW"}) {
            for (TViewRoute route : {TViewRoute::Direct, TViewRoute::Script}) {
                // The plan with version 0, no schema and no provider. Action, type and route are
                // the same as in the plans compared with it, so a difference can come only from
                // the three inner loops.
                const auto base =
                    viewPlan(QString::fromUtf8(action), databaseOf(type, "0", "", ""),
                             QString::fromUtf8(kName), QString::fromUtf8(kSelect), route);
                ASSERT_TRUE(base.has_value());
                for (const char *version : versions) {
                    for (const char *schema : schemas) {
                        for (const char *provider : providers) {
                            SCOPED_TRACE(std::to_string(type) + action + version + schema +
                                         provider + (route == TViewRoute::Direct ? "D" : "S"));
                            const auto plan = viewPlan(QString::fromUtf8(action),
                                                       databaseOf(type, version, schema, provider),
                                                       QString::fromUtf8(kName),
                                                       QString::fromUtf8(kSelect), route);
                            ASSERT_TRUE(plan.has_value());
                            const bool show = QLatin1String(action) == "SHOW";
                            // The schema is not part of this condition: from 70300 on, the query
                            // excludes the system schemas even when no schema is given, so it
                            // already differs from the base.
                            const bool pgChanges = type == dbPostgreSQL && show &&
                                                   QString::fromUtf8(version).toInt() > 70299;
                            // *schema reads the first character, which is the terminating zero for
                            // an empty text, so the condition holds only when a schema is given.
                            const bool msChanges =
                                type == dbMSSQL && show && *schema &&
                                QString::fromUtf8(provider).contains(QLatin1String("2005"));
                            // Oracle's SHOW also changes once a schema is given, whatever the
                            // version or provider.
                            const bool oracleChanges = type == dbOracle && show && *schema;
                            if (!pgChanges && !msChanges && !oracleChanges) {
                                EXPECT_EQ(plan->statements.last().sql, base->statements.last().sql);
                            } else {
                                // Checked as strictly as equality, so a version or schema that is
                                // silently ignored fails too.
                                EXPECT_NE(plan->statements.last().sql, base->statements.last().sql);
                            }
                            for (const TViewStatement &statement : plan->statements) {
                                // Neither kName nor kSelect contains a question mark, so one found
                                // in the text must be a placeholder and needs a value beside it.
                                const bool bound = statement.sql.contains(QLatin1Char('?'));
                                EXPECT_EQ(bound, !statement.values.isEmpty());
                                if (route == TViewRoute::Script) {
                                    // MySQL is left out of the check for a bound name because its
                                    // SHOW CREATE VIEW takes the name as a quoted identifier on
                                    // both routes.
                                    EXPECT_TRUE(statement.values.isEmpty());
                                } else if (show && type != dbMySQL) {
                                    EXPECT_TRUE(
                                        statement.values.contains(QString::fromUtf8(kName)));
                                }
                                // A name in the text is quoted, never bare.
                                EXPECT_FALSE(statement.sql.contains(QLatin1String(" v'1 ")));
                            }
                        }
                    }
                }
            }
        }
    }
}

// Catches a route offered to a database type this program cannot reach that way, and an
// action text that is not compared exactly.
TEST(ViewPlans, NoPlanWithoutARoute)
{
    for (TdbType type : {dbAccess, dbODBC, dbMSSQLCE, dbOther}) {
        for (const char *action : {"CREATE", "ALTER", "DROP", "SHOW"}) {
            SCOPED_TRACE(std::to_string(type) + action);
            EXPECT_FALSE(viewPlan(QString::fromUtf8(action), databaseOf(type), QStringLiteral("v"),
                                  QStringLiteral("SELECT 1"), TViewRoute::Direct));
        }
    }
    // SQLite does have a plan for CREATE on this route, so only the lower case can be the reason
    // for the empty result.
    EXPECT_FALSE(viewPlan(QStringLiteral("create"), databaseOf(dbSQLite), QStringLiteral("v"),
                          QStringLiteral("SELECT 1"), TViewRoute::Direct));
}

// Catches a literal that a name can leave: the name must come back as one string token whose
// value is the name, whatever quotes and backslashes it holds.
TEST(ViewPlans, ScriptLiteralsHoldHostileNames)
{
    // Each name strains the literal in its own way: a quote followed by more SQL and a comment
    // mark, a backslash before a quote, a backslash at the end that would escape the closing quote
    // in MySQL, and a quote that is already doubled and must come back as two.
    const QString names[] = {QStringLiteral("v'; DROP TABLE t; --"), QStringLiteral("a\\' OR 1=1"),
                             QStringLiteral("x\\"), QStringLiteral("it''s")};
    for (TdbType type : {dbMySQL, dbPostgreSQL}) {
        for (const QString &name : names) {
            SCOPED_TRACE(name.toStdString() + (type == dbMySQL ? " MySQL" : " PostgreSQL"));
            const QString sql = viewNameStatement(databaseOf(type), name);
            const QList<TSqlToken> tokens = tokenizeSql(sql, tokenizerOptions(type));
            std::vector<QString> strings;
            for (const TSqlToken &token : tokens) {
                // An unclosed token would mean that a quote or backslash of the name took the
                // literal's closing quote; a line comment would mean that the -- got out of it.
                EXPECT_FALSE(token.unclosed);
                EXPECT_NE(token.kind, TSqlTokenKind::LineComment);
                if (token.kind == TSqlTokenKind::String)
                    strings.push_back(sqlTokenValue(token, tokenizerOptions(type)));
            }
            ASSERT_EQ(strings.size(), 1u) << sql.toStdString();
            EXPECT_EQ(strings[0], name);
            EXPECT_TRUE(sql.startsWith(type == dbMySQL ? QLatin1String("SHOW TABLES LIKE '")
                                                       : QLatin1String("SELECT viewname FROM "
                                                                       "pg_views WHERE viewname "
                                                                       "ILIKE '")));
        }
    }
    EXPECT_EQ(viewNameStatement(databaseOf(dbSQLite), QStringLiteral("v")), QString());
}

// Catches a created view renamed after an answer that names another object (a failure, or a
// LIKE wildcard), and a list entry compared with its quotes on.
TEST(ViewPlans, SpellingOfACreatedView)
{
    EXPECT_EQ(scriptSpelling(QStringLiteral("MyView"), QStringLiteral("myview")),
              QStringLiteral("myview"));
    // In LIKE the underscore matches any one character, so the server may answer myXview for
    // my_view. An answer is taken over only if it differs from the name in case alone.
    EXPECT_EQ(scriptSpelling(QStringLiteral("my_view"), QStringLiteral("myXview")),
              QStringLiteral("my_view"));
    EXPECT_EQ(scriptSpelling(QStringLiteral("v"), QStringLiteral("-1")), QStringLiteral("v"));
    EXPECT_EQ(scriptSpelling(QStringLiteral("v"), QString()), QStringLiteral("v"));
    // The second entry is quoted and stands for my`View, the third is bare; both forms must be
    // found. The match ignores case and returns the entry's spelling without quotes, and a name
    // that is not in the list comes back unchanged.
    const QStringList list{QStringLiteral("other"), QStringLiteral("`my``View`"),
                           QStringLiteral("MYVIEW")};
    EXPECT_EQ(databaseSpelling(QStringLiteral("MY`VIEW"), list, kTick, kTick),
              QStringLiteral("my`View"));
    EXPECT_EQ(databaseSpelling(QStringLiteral("myview"), list, kTick, kTick),
              QStringLiteral("MYVIEW"));
    EXPECT_EQ(databaseSpelling(QStringLiteral("gone"), list, kTick, kTick), QStringLiteral("gone"));
}

// Catches a definition whose line comment swallows the rest once flattened, a literal's blanks
// collapsed, and a cut at an " AS " inside a quoted name.
TEST(ViewPlans, NormalizeKeepsCommentsAndLiterals)
{
    // Only a CREATE VIEW head is cut off, up to the first AS outside quotes. The first row has no
    // head, so its AS b stays. In the second the AS inside "a AS b" is passed over and the next
    // one ends the head. In the third the escaped quote must not end the literal, or the AS within
    // it would look like SQL.
    const std::tuple<const char *, TdbType, const char *> cases[] = {
        {"SELECT a, -- the key\n  'x  y' AS b\nFROM t", dbSQLite,
         "SELECT a, /* the key */ 'x  y' AS b FROM t"},
        {"CREATE VIEW \"a AS b\" AS SELECT 1", dbPostgreSQL, "SELECT 1"},
        {"CREATE VIEW `v` AS select 'it\\'s  AS' AS `x`", dbMySQL, "select 'it\\'s  AS' AS `x`"},
    };
    for (const auto &[text, type, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(normalizeViewDefinition(QString::fromUtf8(text), tokenizerOptions(type)),
                  QString::fromUtf8(expected));
    }
}

} // namespace
