// The visual builder's library: parse and generate per dialect, its errors, quoting, the
// conventions of its SQL text, and the joins relations propose.
#include "QueryBuilderFixture.h"

#include "objects/querybuilder/Generator.h"
#include "objects/querybuilder/Lexer.h"
#include "objects/querybuilder/Parser.h"
#include "objects/querybuilder/QueryBuilder.h"

#include <gtest/gtest.h>

using namespace qb;
using QueryBuilderFixture::fixedSet;

namespace {

struct DialectCase
{
    const char *name;
    TqbType type;
};

// Each row gives one run of every PerDialect test, and its name becomes the last part of that
// run's name. GoogleTest needs these names to be unique and made of plain letters and digits, so a
// new row has to keep to that.
const DialectCase allDialects[] = {
    {"Access", qbAccess},         {"MSSQL", qbMSSQL},   {"MySQL", qbMySQL}, {"Oracle", qbOracle},
    {"PostgreSQL", qbPostgreSQL}, {"SQLite", qbSQLite}, {"Generic", qbSQL},
};

class PerDialect : public testing::TestWithParam<DialectCase>
{
protected:
    // GoogleTest builds a new fixture object for each test, so no test sees the metadata of
    // another. The dialect goes in before fill(), which builds the names Users and my tbl with its
    // quote characters; in the other order they would carry the quotes of the dialect the metadata
    // had before.
    void SetUp() override
    {
        metadata.setDialect(Dialect::of(GetParam().type));
        QueryBuilderFixture::fill(metadata);
    }
    Metadata metadata;
};

std::string caseName(const testing::TestParamInfo<DialectCase> &info)
{
    return info.param.name;
}

} // namespace

// Parsing what the generator wrote gives the same text again: no clause, alias, join kind or
// sort is lost or changed on the way.
TEST_P(PerDialect, GeneratedSqlParsesBackToItself)
{
    for (const QString &sql : fixedSet(metadata.dialect())) {
        SCOPED_TRACE(sql.toStdString());
        // The first pass brings the hand-written text into the generator's own form, so the check
        // below compares output with output and not with the input. For SQLite, for example,
        // "select c.NAME as who" comes out as "SELECT c.name AS who", which differs from what was
        // typed but must not change again.
        const QString once = generate(parse(sql, metadata), metadata);
        // Two empty texts would compare as equal, so an empty first result has to stop the test
        // here.
        ASSERT_FALSE(once.isEmpty());
        EXPECT_EQ(generate(parse(once, metadata), metadata).toStdString(), once.toStdString());
    }
}

// What the parser reads of a join, its aliases and its clauses.
TEST_P(PerDialect, ParsedModelHoldsJoinsAliasesAndClauses)
{
    const QueryModel m =
        parse("SELECT c.city, COUNT(o.id) AS n FROM qb_customers c RIGHT JOIN qb_orders o "
              "ON c.id = o.customer_id GROUP BY c.city HAVING COUNT(o.id) > 1 ORDER BY n DESC",
              metadata);
    // The sizes are checked with ASSERT because at() must not be called past the end of a list: a
    // list that is too short ends this test and not the whole program.
    ASSERT_EQ(m.sources.size(), 2);
    EXPECT_EQ(m.sources.at(0).alias, "c");
    ASSERT_EQ(m.links.size(), 1);
    EXPECT_EQ(m.links.at(0).kind, JoinKind::Right);
    // The fields follow the sources of the join: ON c.id = o.customer_id gives id for c on the
    // left and customer_id for o on the right.
    EXPECT_EQ(m.links.at(0).leftField, "id");
    EXPECT_EQ(m.links.at(0).rightField, "customer_id");
    ASSERT_EQ(m.columns.size(), 2);
    EXPECT_EQ(m.columns.at(1).aggregate, "COUNT");
    EXPECT_EQ(m.columns.at(1).alias, "n");
    // ORDER BY n names an alias, and the model keeps the sort on the column that has it: n is
    // COUNT(o.id), the column at index 1.
    EXPECT_EQ(m.columns.at(1).sort, SortType::Descending);
    EXPECT_EQ(m.groupBy.size(), 1);
    // Just the start is compared, so the test leaves open how the names inside the condition are
    // written.
    EXPECT_TRUE(m.having.startsWith("COUNT("));
}

TEST_P(PerDialect, IntoIsRefusedWhereTheDialectSaysSo)
{
    const Dialect &d = metadata.dialect();
    const QString sql = "SELECT c.name INTO qb_copy FROM qb_customers c";
    if (d.refusesInto()) {
        try {
            parse(sql, metadata);
            // Reached when parse() returns normally. Without it a parser that accepts INTO would
            // pass, since the checks in the handler would not run.
            FAIL() << "INTO was accepted";
        } catch (const ParseError &e) {
            EXPECT_EQ(e.kind(), ParseError::IntoRefused);
            EXPECT_EQ(e.line(), 1);
            // "SELECT c.name " is 14 characters long. Columns count from 1, so INTO stands in
            // column 15; offsets count from 0, which gives 14 for the same place.
            EXPECT_EQ(e.column(), 15);
            EXPECT_EQ(e.offset(), 14);
        }
    } else {
        // INTO starts a line of its own. Both spellings pass, because a dialect that quotes all
        // names writes the target in quotes too.
        EXPECT_TRUE(generate(parse(sql, metadata), metadata).contains("\nINTO qb_copy") ||
                    generate(parse(sql, metadata), metadata).contains("\nINTO \"qb_copy\""));
    }
}

// A name the metadata gives quoted is quoted once, whatever the dialect's quote-all says.
TEST_P(PerDialect, PreQuotedNamesAreNeverQuotedTwice)
{
    const Dialect &d = metadata.dialect();
    const QString open(d.quoteOpen()), close(d.quoteClose());
    const QString users = open + "Users" + close;
    const QString spaced = open + "my tbl" + close;
    const QString sql = "SELECT u." + open + "UserId" + close + ", s." + open + "my field" + close +
                        " FROM " + users + " u, " + spaced + " s";
    const QString out = generate(parse(sql, metadata), metadata);
    // The blank after the name proves that it ends with its one closing quote and that the alias
    // follows. A second closing quote would stand where the blank is expected.
    EXPECT_TRUE(out.contains("FROM " + users + ' ')) << out.toStdString();
    EXPECT_TRUE(out.contains(spaced + ' ')) << out.toStdString();
    EXPECT_FALSE(out.contains(open + open)) << out.toStdString();
    // The same rule through the builder, which has its own metadata. Its type is set before fill()
    // for the same reason as in SetUp(): the quotes come from the dialect.
    QueryBuilder builder;
    builder.setType(d.type());
    QueryBuilderFixture::fill(builder.metadata());
    // Position 3 is Users, the first of the quoted objects that fill() adds after the three plain
    // tables.
    const int source = builder.addSource(3);
    // The field is given without quotes although the metadata holds it with them, so the builder
    // has to match the bare name and still write the quoted one. With no alias on the source, the
    // column is qualified by the quoted table name.
    builder.setFieldChecked(source, "UserId", true);
    EXPECT_EQ(
        builder.sql().toStdString(),
        ("SELECT " + users + '.' + open + "UserId" + close + "\nFROM " + users).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Dialects, PerDialect, testing::ValuesIn(allDialects), caseName);

// Quote-all (PostgreSQL, Oracle) quotes every name, also plain lower-case ones; the others
// quote only what needs it.
TEST(QueryBuilderQuoting, QuoteAllForPostgresAndOracle)
{
    struct Case
    {
        TqbType type;
        const char *expected;
    } cases[] = {
        {qbPostgreSQL, "SELECT \"c\".\"name\" AS \"who\"\nFROM \"qb_customers\" \"c\""},
        {qbOracle, "SELECT \"c\".\"name\" AS \"who\"\nFROM \"qb_customers\" \"c\""},
        {qbMySQL, "SELECT c.name AS who\nFROM qb_customers c"},
        {qbMSSQL, "SELECT c.name AS who\nFROM qb_customers c"},
        {qbSQLite, "SELECT c.name AS who\nFROM qb_customers c"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.type));
        Metadata metadata(Dialect::of(c.type));
        QueryBuilderFixture::fill(metadata);
        // The input writes NAME and QB_CUSTOMERS in capitals on purpose. The result must have the
        // metadata's spelling, name and qb_customers, while the alias "who" is kept as typed and
        // is quoted where names are.
        EXPECT_EQ(generate(parse("select c.NAME as who from QB_CUSTOMERS c", metadata), metadata)
                      .toStdString(),
                  c.expected);
    }
}

// Errors carry their kind and the place of the offending token: line, column and offset.
TEST(QueryBuilderErrors, ErrorsNameTheTokenAndItsPlace)
{
    struct Case
    {
        const char *name;
        const char *sql;
        ParseError::Kind kind;
        const char *token;
        int line;
        int column;
    } cases[] = {
        {"unknown table", "SELECT *\nFROM qb_customers c,\n  qb_missing m",
         ParseError::UnknownObject, "qb_missing", 3, 3},
        {"unknown qualified column", "SELECT c.name,\n  c.nothing FROM qb_customers c",
         ParseError::UnknownField, "nothing", 2, 5},
        {"unknown qualifier", "SELECT x.name FROM qb_customers c", ParseError::UnknownField, "x", 1,
         8},
        {"refused INTO", "SELECT c.name\nINTO qb_copy FROM qb_customers c", ParseError::IntoRefused,
         "INTO", 2, 1},
        {"UNION", "SELECT c.name FROM qb_customers c\nUNION SELECT c.city FROM qb_customers c",
         ParseError::NotRepresentable, "UNION", 2, 1},
        {"derived table", "SELECT x.a FROM (SELECT 1 AS a) x", ParseError::NotRepresentable, "(", 1,
         17},
        {"WITH", "WITH x AS (SELECT 1) SELECT * FROM x", ParseError::NotRepresentable, "WITH", 1,
         1},
        {"not a SELECT", "UPDATE qb_customers SET name = 'x'", ParseError::Syntax, "UPDATE", 1, 1},
        {"open literal", "SELECT c.name FROM qb_customers c WHERE c.name = 'x", ParseError::Syntax,
         "'x", 1, 50},
    };
    Metadata metadata(Dialect::of(qbPostgreSQL));
    QueryBuilderFixture::fill(metadata);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            parse(c.sql, metadata);
            // ADD_FAILURE notes the missing error and goes on, so the remaining cases still run;
            // FAIL would leave the test at the first one.
            ADD_FAILURE() << "no error";
        } catch (const ParseError &e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_EQ(e.token().toStdString(), c.token);
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.column(), c.column);
            const QString sql = QString::fromUtf8(c.sql);
            // Ties the offset to the token without a number of its own in the table. For the
            // unknown table the two lines before it take 9 and 21 characters and the indent 2, so
            // the offset is 32, and the 10 characters from there must read qb_missing.
            EXPECT_EQ(sql.mid(e.offset(), e.token().size()), e.token());
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
}

// Every comparison operator of PostgreSQL is one token and survives parse and generate.
TEST(QueryBuilderLexer, PostgresOperatorsAreOneTokenEach)
{
    const Dialect &d = Dialect::of(qbPostgreSQL);
    Metadata metadata(d);
    QueryBuilderFixture::fill(metadata);
    for (const char *op : {"=", ">", "<", ">=", "<=", "<>", "!=", "~~", "~~*", "!~~", "!~~*", "~",
                           "~*", "!~", "!~*"}) {
        SCOPED_TRACE(op);
        // No blanks stand around the operator, so the lexer has to find both of its ends itself.
        // arg() replaces just %1; the % in 'A%' is followed by a quote and stays.
        const QString sql = QString("SELECT c.id FROM qb_customers c WHERE c.name%1'A%'").arg(op);
        const QList<Token> tokens = tokenize(sql, d);
        // The whole text is compared, so an operator cut in two, such as !~~* read as !~ and ~*,
        // is not found.
        const auto found = std::find_if(tokens.begin(), tokens.end(), [&](const Token &t) {
            return t.kind == Token::Operator && t.text == QLatin1String(op);
        });
        ASSERT_NE(found, tokens.end());
        // "SELECT c.id FROM qb_customers c WHERE c.name" is 44 characters long, so the operator
        // starts in column 45.
        EXPECT_EQ(found->column, 45);
        EXPECT_TRUE(generate(parse(sql, metadata), metadata)
                        .endsWith(QString("WHERE \"c\".\"name\" %1 'A%'").arg(op)));
    }
}

// Literals follow their dialect: MySQL's backslash escape does not end a literal, Access
// reads a date between number signs.
TEST(QueryBuilderLexer, LiteralRulesOfTheDialects)
{
    // Index 0 is the word SELECT, and blanks give no token, so the literal is at index 1. Its text
    // is the source as written, with the quotes and the backslash still in it.
    const QList<Token> mysql = tokenize(R"(SELECT 'it\'s', "x" FROM t)", Dialect::of(qbMySQL));
    EXPECT_EQ(mysql.at(1).kind, Token::String);
    EXPECT_EQ(mysql.at(1).text, R"('it\'s')");
    const QList<Token> standard = tokenize("SELECT 'it''s' FROM t", Dialect::of(qbSQLite));
    EXPECT_EQ(standard.at(1).text, "'it''s'");
    const QList<Token> access =
        tokenize("SELECT * FROM t WHERE d > #2024-01-31# AND x = 1", Dialect::of(qbAccess));
    const auto date = std::find_if(access.begin(), access.end(),
                                   [](const Token &t) { return t.kind == Token::Date; });
    ASSERT_NE(date, access.end());
    EXPECT_EQ(date->text, "#2024-01-31#");
    // The word after the date must be AND: the literal stopped at its second number sign and took
    // nothing of what follows.
    EXPECT_TRUE((date + 1)->isWord(QLatin1StringView("AND")));
}

// The builder's SQL: empty when nothing is placed; "SELECT *" after a load that could not be
// represented; the error is signalled before it is thrown.
TEST(QueryBuilderEngine, EmptyAndSelectStarConventions)
{
    QueryBuilder builder;
    builder.setType(qbSQLite);
    QueryBuilderFixture::fill(builder.metadata());
    EXPECT_EQ(builder.sql(), "");
    int signalled = 0;
    // The handler runs inside loadSql(), so by the time the exception arrives the count is already
    // raised. Its check of the kind applies to both failing loads below.
    QObject::connect(&builder, &QueryBuilder::sqlError, [&](const QString &, const ParseError &e) {
        ++signalled;
        EXPECT_EQ(e.kind(), ParseError::UnknownObject);
    });
    EXPECT_THROW(builder.loadSql("SELECT * FROM nowhere"), ParseError);
    EXPECT_EQ(signalled, 1);
    EXPECT_EQ(builder.sql(), "SELECT *");
    // A good statement after a failed one must replace the "SELECT *" state completely.
    builder.loadSql("SELECT * FROM qb_customers");
    EXPECT_EQ(builder.sql(), "SELECT *\nFROM qb_customers");
    builder.clear();
    EXPECT_EQ(builder.sql(), "");
    // The same failure again, this time from a cleared builder and with an alias, so the result
    // does not depend on what was loaded before.
    EXPECT_THROW(builder.loadSql("SELECT * FROM nowhere x"), ParseError);
    EXPECT_EQ(builder.sql(), "SELECT *");
    // Blank text is no statement: the builder is empty again and no error is signalled.
    builder.loadSql(" \n ");
    EXPECT_EQ(builder.sql(), "");
    // Two loads failed, and neither the good load, clear() nor the blank text added a signal.
    EXPECT_EQ(signalled, 2);
}

// A relation of the metadata joins master and child once both are placed, once only; every
// change of the diagram emits sqlUpdated.
TEST(QueryBuilderEngine, RelationGivesItsJoinOnceBothArePlaced)
{
    QueryBuilder builder;
    builder.setType(qbSQLite);
    QueryBuilderFixture::fill(builder.metadata());
    int updates = 0;
    // Connected after fill(), so that loading the metadata is not counted among the updates.
    QObject::connect(&builder, &QueryBuilder::sqlUpdated, [&] { ++updates; });
    // The child is placed before its master, so the join can come just with the second call, and
    // its direction cannot follow from the order of placing.
    const int orders = builder.addSource(1);
    EXPECT_TRUE(builder.model().links.isEmpty());
    const int customers = builder.addSource(0);
    ASSERT_EQ(builder.model().links.size(), 1);
    const Link &link = builder.model().links.at(0);
    // The master of the relation is the left side, although it was placed second.
    EXPECT_EQ(link.left, customers);
    EXPECT_EQ(link.right, orders);
    EXPECT_EQ(link.leftField, "id");
    EXPECT_EQ(link.rightField, "customer_id");
    builder.addSource(2); // items: no relation
    EXPECT_EQ(builder.model().links.size(), 1);
    EXPECT_EQ(builder.addLink(customers, "id", orders, "customer_id"), -1); // already joined
    builder.setFieldChecked(customers, "name", true);
    // The link runs from customers to orders, but the SQL starts with orders, the source placed
    // first. The generator therefore turns the join round: LEFT becomes RIGHT OUTER JOIN and the
    // two sides of the condition change places. The unjoined items follow after a comma.
    builder.setLinkKind(0, JoinKind::Left);
    EXPECT_EQ(builder.sql().toStdString(),
              "SELECT qb_customers.name\nFROM qb_orders\n  RIGHT OUTER JOIN qb_customers ON "
              "qb_orders.customer_id = qb_customers.id,\n  qb_items");
    // Three placed sources, one ticked field and one changed join kind make 5.
    EXPECT_EQ(updates, 5); // one per change; the refused join is none
    // Removing a source takes its link along but leaves the column of customers, whose index is
    // still valid for the SQL below.
    builder.removeSource(orders);
    EXPECT_TRUE(builder.model().links.isEmpty());
    EXPECT_EQ(builder.sql().toStdString(),
              "SELECT qb_customers.name\nFROM qb_customers,\n  qb_items");
}
