/*
 * Follows a view's definition from a quoted name, through the statement that asks a database for
 * it, to the one-line SELECT that comes back. The first tests compare plain text: quoting and
 * unquoting, normalizing, and the statement and bound values for each dialect. The later ones join
 * the steps through showView() and read real views, first from a temporary SQLite file and then
 * from PostgreSQL and MariaDB. The server tests also create a view again from the text they have
 * read.
 */
#include "database/DatabaseError.h"
#include "database/ViewDefinitions.h"
#include "database/dmUniDac.h"
#include "tests/database/ServerEnvironment.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Database;
using ServerEnvironment::TServer;

namespace {

// One name with its opening and closing quote and the quoted form expected. The same row is used
// in both directions.
struct TQuoteCase
{
    const char *label;
    const char *name;
    const char *open;
    const char *close;
    const char *quoted;
};

// Catches a closing quote inside a name that is not doubled, or a wrong inverse.
TEST(ViewNames, QuotedNameDoublesTheClosingQuoteAndUnquotedNameUndoesIt)
{
    // Only the closing quote is doubled: a]b[ becomes [a]]b[], where the inner "[" stays single.
    // With empty quotes the name must pass through unchanged.
    const TQuoteCase cases[] = {
        {"back-ticks", "a`b", "`", "`", "`a``b`"},
        {"brackets", "a]b[", "[", "]", "[a]]b[]"},
        {"double quotes", "say \"hi\"", "\"", "\"", "\"say \"\"hi\"\"\""},
        {"no quotes", "plain name", "", "", "plain name"},
    };
    for (const TQuoteCase &c : cases) {
        SCOPED_TRACE(c.label);
        const QString quoted = quotedName(QString::fromUtf8(c.name), QString::fromUtf8(c.open),
                                          QString::fromUtf8(c.close));
        EXPECT_EQ(quoted, QString::fromUtf8(c.quoted));
        // Takes the result of the first call, so a name must survive the round trip exactly.
        EXPECT_EQ(unquotedName(quoted, QString::fromUtf8(c.open), QString::fromUtf8(c.close)),
                  QString::fromUtf8(c.name));
    }
}

// Catches unquoting of names that only start, or only end, with a quote.
TEST(ViewNames, UnquotedNameLeavesNamesThatAreNotQuoted)
{
    // The single back-tick both starts and ends with the quote, yet it is no quoted name: a check
    // of the two ends without the length would take it for one.
    for (const char *name : {"`half", "half`", "plain", "`", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(unquotedName(QString::fromUtf8(name), QStringLiteral("`"), QStringLiteral("`")),
                  QString::fromUtf8(name));
    }
}

// Catches a definition cut at the wrong " AS " or whitespace left in it.
TEST(ViewDefinitionText, NormalizeKeepsTheSelectStatementOnOneLine)
{
    // Runs of whitespace become one blank, but nothing is trimmed: the fifth of these texts, "
    // SELECT id ...", keeps its leading blank and its semicolon. A CREATE VIEW is cut after its
    // first " as ", so "a as b" further on stays whole. CREATE TABLE, or a view without AS, is not
    // cut at all.
    const std::pair<const char *, const char *> cases[] = {
        {"SELECT a,\r\n\tb  FROM t", "SELECT a, b FROM t"},
        {"create view v as select a as b from t", "select a as b from t"},
        {"CREATE ALGORITHM=UNDEFINED DEFINER=`u`@`%` SQL SECURITY DEFINER VIEW `v` AS select "
         "`t`.`a` AS `a` from `t`",
         "select `t`.`a` AS `a` from `t`"},
        {" SELECT id\n   FROM t;", " SELECT id FROM t;"},
        {"CREATE TABLE t AS SELECT 1", "CREATE TABLE t AS SELECT 1"},
        {"CREATE VIEW v", "CREATE VIEW v"},
    };
    for (const auto &[text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(normalizeViewDefinition(QString::fromUtf8(text)), QString::fromUtf8(expected));
    }
}

// One call of showViewStatement with the SQL text and the bound values it must give.
struct TStatementCase
{
    const char *label;
    // Filled by position in the rows below. The second value is bound as the catalog and the third
    // holds the schema or owner; the fourth decides whether SQL Server gets a schema condition,
    // the fifth is PostgreSQL's version, and the last two are the quotes.
    TViewDatabase database;
    const char *name;
    const char *sql;
    // In the order of the question marks in sql; the comparison fails if two values change places.
    QVariantList values;
};

// Catches a project's names reaching the statement as SQL text, and wrong dialect conditions.
TEST(ViewStatements, ShowStatementOfEachDialect)
{
    const QString q = QStringLiteral("\"");
    // MySQL has the name in the statement itself, since an identifier cannot be bound, so v`1 must
    // appear as `v``1`. The other dialects bind it. For PostgreSQL "public, sales," gives two
    // values, with the blank trimmed and the empty last part dropped. Versions 70299 and "x" get
    // no schema condition, while 80400 does.
    const TStatementCase cases[] = {
        {"MySQL quotes the name",
         {dbMySQL, {}, {}, {}, {}, "`", "`"},
         "v`1",
         "SHOW CREATE VIEW `v``1`",
         {}},
        {"PostgreSQL 8.4 with two schemas and a trailing comma",
         {dbPostgreSQL, {}, "public, sales,", {}, "80400", q, q},
         "it's",
         "SELECT viewname, definition FROM pg_views WHERE viewname = ? AND schemaname NOT IN "
         "('pg_catalog','information_schema') AND schemaname IN (?,?) ",
         {QStringLiteral("it's"), QStringLiteral("public"), QStringLiteral("sales")}},
        {"PostgreSQL 7.2 has no schemas",
         {dbPostgreSQL, {}, "public", {}, "70299", q, q},
         "v",
         "SELECT viewname, definition FROM pg_views WHERE viewname = ?",
         {QStringLiteral("v")}},
        {"PostgreSQL version that is no number",
         {dbPostgreSQL, {}, "public", {}, "x", q, q},
         "v",
         "SELECT viewname, definition FROM pg_views WHERE viewname = ?",
         {QStringLiteral("v")}},
        {"SQL Server without 2005 ignores the schema",
         {dbMSSQL, "shop", "dbo", "SQL Server", {}, "[", "]"},
         "v",
         "SELECT TABLE_NAME, OBJECT_DEFINITION(OBJECT_ID(QUOTENAME(TABLE_SCHEMA) + '.' + "
         "QUOTENAME(TABLE_NAME))) FROM INFORMATION_SCHEMA.VIEWS WHERE TABLE_CATALOG = ? "
         "AND TABLE_NAME = ?",
         {QStringLiteral("shop"), QStringLiteral("v")}},
        {"SQL Server 2005 with a schema",
         {dbMSSQL, "shop", "dbo", "SQL Server 2005", {}, "[", "]"},
         "v",
         "SELECT TABLE_NAME, OBJECT_DEFINITION(OBJECT_ID(QUOTENAME(TABLE_SCHEMA) + '.' + "
         "QUOTENAME(TABLE_NAME))) FROM INFORMATION_SCHEMA.VIEWS WHERE TABLE_CATALOG = ? "
         "AND TABLE_NAME = ? AND TABLE_SCHEMA = ?",
         {QStringLiteral("shop"), QStringLiteral("v"), QStringLiteral("dbo")}},
        {"Oracle with an owner",
         {dbOracle, {}, "HR", {}, {}, q, q},
         "V",
         "SELECT VIEW_NAME, TEXT FROM ALL_VIEWS WHERE VIEW_NAME = ? AND OWNER = ?",
         {QStringLiteral("V"), QStringLiteral("HR")}},
        {"SQLite",
         {dbSQLite, {}, {}, {}, {}, q, q},
         "v",
         "SELECT name, sql FROM sqlite_master WHERE type = 'view' and name = ?",
         {QStringLiteral("v")}},
    };
    for (const TStatementCase &c : cases) {
        SCOPED_TRACE(c.label);
        const auto statement = showViewStatement(c.database, QString::fromUtf8(c.name));
        // Must be fatal, because the lines below dereference the statement.
        ASSERT_TRUE(statement.has_value());
        EXPECT_EQ(statement->sql, QString::fromUtf8(c.sql));
        EXPECT_EQ(statement->values, c.values);
    }
}

// Catches a statement for a database type that has none (the caller then reports nothing).
TEST(ViewStatements, NoStatementForOtherTypes)
{
    for (TdbType type : {dbAccess, dbODBC, dbOther}) {
        SCOPED_TRACE(type);
        EXPECT_FALSE(showViewStatement({type, {}, {}, {}, {}, {}, {}}, QStringLiteral("v")));
    }
}

// ---- reading definitions from real databases

std::optional<QString> showView(TdmUniDac &module, const TViewDatabase &database,
                                const QString &name)
{
    // The statement is dereferenced unchecked, so this helper is only for database types that have
    // one. An empty result means that no view was found.
    return readViewDefinition(module, *showViewStatement(database, name));
}

// Catches a definition not read back, a missing view not told apart, and a quote in the name
// that changes the statement.
TEST(ViewDefinitionsSqlite, ReadsTheDefinitionOfAView)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("views.db"));
    {
        // The handle and the query live in this block only, so that both are gone when
        // removeDatabase runs and the module below is the only one to use the file.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE t (a INTEGER, b TEXT)")));
        // The name holds a single quote and the text a line break with indentation, so that both
        // the binding and the normalizing are put to work.
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE VIEW \"it's\" AS\n  SELECT a AS x FROM t")));
        // The view that the hostile name at the end tries to reach.
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE VIEW other AS SELECT b FROM t")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    // Declared after the folder and so destroyed before it, while the database file still exists.
    TdmUniDac module;
    TOpenArgs args;
    args.ProviderName = QStringLiteral("SQLite");
    args.Database = file;
    module.Open(args);
    const TViewDatabase sqlite{
        dbSQLite, {}, {}, {}, {}, QStringLiteral("\""), QStringLiteral("\"")};
    // SQLite stores the whole CREATE VIEW statement; what comes back has lost everything up to AS,
    // and the line break as well.
    EXPECT_EQ(showView(module, sqlite, QStringLiteral("it's")),
              QStringLiteral("SELECT a AS x FROM t"));
    EXPECT_EQ(showView(module, sqlite, QStringLiteral("missing")), std::nullopt);
    // Pasted between single quotes, this would read name = 'x' OR name = 'other' and find the
    // second view. Bound as a value, it is just a name that no view has.
    EXPECT_EQ(showView(module, sqlite, QStringLiteral("x' OR name = 'other")), std::nullopt);
}

// Sets up the same table and two views on each server before every test. They are not removed
// afterwards; the next SetUp drops them before it creates its own.
class ViewDefinitionsServer : public ::testing::TestWithParam<TServer>
{
protected:
    void SetUp() override
    {
        const auto found = ServerEnvironment::argsOrSkip(GetParam());
        // Without connection arguments nothing is opened or created.
        if (!found)
            return;
        m_module.Open(*found);
        const bool pg = isPostgres();
        // Names of this test's own, so that other tests on the same database are not touched.
        const QString q = pg ? QStringLiteral("\"") : QStringLiteral("`");
        // The single quote in the name has to survive as a bound value on PostgreSQL and inside
        // back-ticks on MariaDB.
        const QString view = q + QStringLiteral("views it's") + q;
        // The order matters: both views are dropped before the table they select from, and the
        // table is created before the views. PostgreSQL would otherwise refuse the DROP TABLE.
        for (const QString &statement :
             {QStringLiteral("DROP VIEW IF EXISTS ") + view + QStringLiteral(", views_other"),
              QStringLiteral("DROP TABLE IF EXISTS views_base"),
              QStringLiteral("CREATE TABLE views_base (a int, b varchar(10))"),
              QStringLiteral("CREATE VIEW ") + view +
                  QStringLiteral(" AS SELECT a AS x, b FROM views_base WHERE a > 1"),
              QStringLiteral("CREATE VIEW views_other AS SELECT b FROM views_base")})
            m_module.ExecSQL(statement);
    }

    // Decides by the provider and not by the display name, so MariaDB, whose provider is "MySQL",
    // takes the other branch.
    bool isPostgres() const { return QLatin1String(GetParam().provider) == "PostgreSQL"; }

    // Describes the server to showViewStatement. The version is a fixed value and not read from
    // the server; 150000 is high enough for PostgreSQL's schema condition, which then limits the
    // search to public.
    TViewDatabase database() const
    {
        if (isPostgres())
            return {dbPostgreSQL,
                    {},
                    QStringLiteral("public"),
                    {},
                    QStringLiteral("150000"),
                    QStringLiteral("\""),
                    QStringLiteral("\"")};
        return {dbMySQL, {}, {}, {}, {}, QStringLiteral("`"), QStringLiteral("`")};
    }

    TdmUniDac m_module;
};

// Catches a server's definition not cut to its SELECT, or one that cannot create the view again.
TEST_P(ViewDefinitionsServer, ReadsADefinitionThatCreatesTheViewAgain)
{
    const std::optional<QString> definition =
        showView(m_module, database(), QStringLiteral("views it's"));
    ASSERT_TRUE(definition.has_value());
    // Both servers may write the SELECT in their own way, so only its start and the table it names
    // are checked, not the exact text.
    EXPECT_TRUE(definition->trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive))
        << definition->toStdString();
    EXPECT_FALSE(definition->contains(QLatin1Char('\n')));
    EXPECT_TRUE(definition->contains(QLatin1String("views_base")));
    // Removes a copy that an interrupted run may have left, as the CREATE below fails if the name
    // is taken.
    m_module.ExecSQL(QStringLiteral("DROP VIEW IF EXISTS views_again"));
    // The real proof that the definition is complete: the server has to accept it as the body of a
    // new view.
    EXPECT_NO_THROW(m_module.ExecSQL(QStringLiteral("CREATE VIEW views_again AS ") + *definition));
    // The copy selects from views_base too. SetUp does not drop it, so on PostgreSQL it would
    // block the next DROP TABLE there.
    m_module.ExecSQL(QStringLiteral("DROP VIEW IF EXISTS views_again"));
}

// Catches a missing view reported as found, or a name that reads another view's definition.
// PostgreSQL answers with no row; MySQL names the view in its statement and reports an error.
TEST_P(ViewDefinitionsServer, MissingViewsAndHostileNames)
{
    // Each name attacks its own dialect. On PostgreSQL the quote would end a string literal and
    // let the condition match views_other. On MariaDB the back-tick would end the identifier,
    // unless it is doubled so that the whole text stays one name.
    const QString hostile = isPostgres() ? QStringLiteral("x\\' OR viewname = 'views_other")
                                         : QStringLiteral("x` UNION SELECT 1 `");
    for (const QString &name : {QStringLiteral("views_missing"), hostile}) {
        SCOPED_TRACE(name.toStdString());
        // showView() gives both outcomes: an empty result where the query finds no row, and an
        // exception where the server rejects the statement.
        if (isPostgres())
            EXPECT_EQ(showView(m_module, database(), name), std::nullopt);
        else
            EXPECT_THROW(showView(m_module, database(), name), TDatabaseError);
    }
}

// The name field becomes part of the test's name, so it must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Servers, ViewDefinitionsServer,
                         ::testing::Values(TServer{"PostgreSQL", "PG", "PostgreSQL"},
                                           TServer{"MariaDB", "MARIADB", "MySQL"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
