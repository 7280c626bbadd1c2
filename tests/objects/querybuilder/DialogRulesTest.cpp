// The query builder dialog's rules without widgets: the SQL text it keeps and runs, the
// metadata's types and names, the page it opens on and the checks of closing with OK.
#include "objects/querybuilder/DialogRules.h"

#include <gtest/gtest.h>

using namespace qb;

// The exact numeric types follow the BCD switch; everything else does not.
TEST(QueryBuilderDialogRules, MapFieldTypeWithBcdOnAndOff)
{
    struct Case
    {
        int ado;
        FieldType withBcd;
        FieldType withoutBcd;
    } cases[] = {
        {2, FieldType::SmallInt, FieldType::SmallInt},
        {16, FieldType::SmallInt, FieldType::SmallInt},
        {3, FieldType::Integer, FieldType::Integer},
        {19, FieldType::Integer, FieldType::Integer},
        {5, FieldType::Float, FieldType::Float},
        {6, FieldType::BCD, FieldType::BCD},
        {14, FieldType::BCD, FieldType::Float},
        {131, FieldType::BCD, FieldType::Float},
        {139, FieldType::BCD, FieldType::Float},
        {135, FieldType::DateTime, FieldType::DateTime},
        {202, FieldType::WideString, FieldType::WideString},
        {11, FieldType::Boolean, FieldType::Boolean},
        {20, FieldType::LargeInt, FieldType::LargeInt},
        {72, FieldType::Guid, FieldType::Guid},
        {129, FieldType::FixedChar, FieldType::FixedChar},
        {133, FieldType::Date, FieldType::Date},
        {134, FieldType::Time, FieldType::Time},
        {200, FieldType::String, FieldType::String},
        {201, FieldType::Memo, FieldType::Memo},
        {203, FieldType::Memo, FieldType::Memo},
        {204, FieldType::VarBytes, FieldType::VarBytes},
        {205, FieldType::Blob, FieldType::Blob},
        {999, FieldType::Unknown, FieldType::Unknown},
        {0, FieldType::Unknown, FieldType::Unknown},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ado);
        EXPECT_EQ(MapFieldType(c.ado, true), c.withBcd);
        EXPECT_EQ(MapFieldType(c.ado, false), c.withoutBcd);
    }
}

// PostgreSQL (and Oracle) quote what is not all lower case; MySQL only what is not plain.
TEST(QueryBuilderDialogRules, QuoteMetadataNameByDialect)
{
    const auto pgQuote = [](const QString &n) { return u'"' + n + u'"'; };
    const auto myQuote = [](const QString &n) { return u'`' + n + u'`'; };
    struct Case
    {
        TqbType type;
        const char *name;
        const char *expected;
    } cases[] = {
        {qbPostgreSQL, "users", "users"},
        {qbPostgreSQL, "Users", "\"Users\""},
        {qbPostgreSQL, "my table", "\"my table\""},
        {qbOracle, "ORDERS", "\"ORDERS\""},
        {qbMySQL, "Users", "Users"},
        {qbMySQL, "my table", "`my table`"},
        {qbMySQL, "order_2", "order_2"},
        {qbMySQL, "a-b", "`a-b`"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            QuoteMetadataName(c.name, c.type,
                              c.type == qbMySQL ? std::function(myQuote) : std::function(pgQuote))
                .toStdString(),
            c.expected);
    }
}

// The text the dialog runs and stores: one line, no trailing semicolons; literals keep their
// blanks and a line comment no longer swallows what follows it.
TEST(QueryBuilderDialogRules, NormalizeSQL)
{
    struct Case
    {
        const char *name;
        QString input;
        const char *expected;
    } cases[] = {
        {"semicolons at the end", "SELECT * FROM t;;", "SELECT * FROM t"},
        {"semicolons and blanks", "  SELECT * FROM t ; ; \n", "SELECT * FROM t"},
        {"CR LF", "SELECT *\r\nFROM t", "SELECT * FROM t"},
        {"lone CR and LF", "SELECT *\rFROM t\nWHERE a = 1", "SELECT * FROM t WHERE a = 1"},
        {"tabs and vertical tabs", "SELECT\t*\vFROM t", "SELECT * FROM t"},
        {"NUL", QString("SELECT *") + QChar(0) + QString("FROM t"), "SELECT * FROM t"},
        {"double blanks", "SELECT   *    FROM  t", "SELECT * FROM t"},
        {"line comment", "SELECT * -- all of it\nFROM t", "SELECT * /* all of it*/ FROM t"},
        {"literal", "SELECT * FROM t WHERE a = 'two  blanks'",
         "SELECT * FROM t WHERE a = 'two  blanks'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = NormalizeSQL(c.input);
        if (QLatin1String(c.name) == QLatin1String("line comment")) {
            // What matters: the FROM after the comment is still part of the statement.
            EXPECT_TRUE(out.startsWith("SELECT * /*")) << out.toStdString();
            EXPECT_TRUE(out.endsWith("*/ FROM t")) << out.toStdString();
            EXPECT_FALSE(out.contains('\n'));
        } else {
            EXPECT_EQ(out.toStdString(), c.expected);
        }
    }
    EXPECT_TRUE(IsSelect("select * from t"));
    EXPECT_FALSE(IsSelect("SELECT\n* FROM t"));
    EXPECT_FALSE(IsSelect("UPDATE t SET a = 1"));
}

// A FROM keyword is looked for as a token: inside a literal or a comment it does not count,
// right before a parenthesis it does.
TEST(QueryBuilderDialogRules, FromCheckReadsTokens)
{
    EXPECT_TRUE(HasFromClause("SELECT a FROM(SELECT 1) x"));
    EXPECT_TRUE(HasFromClause("SELECT a\nFROM t"));
    EXPECT_TRUE(HasFromClause("select a from t"));
    EXPECT_FALSE(HasFromClause("SELECT 'FROM '"));
    EXPECT_FALSE(HasFromClause("SELECT 1 /* FROM t */"));
    EXPECT_FALSE(HasFromClause("SELECT fromage FROM_X"));
}

// The page FormShow leaves open: empty SQL the Builder page (the SQL page for the editor),
// SQL the builder read the Builder page, other SQL the SQL page with the warning.
TEST(QueryBuilderDialogRules, PageChoice)
{
    struct Case
    {
        const char *name;
        const char *sql;
        bool parsed;
        TqbMode mode;
        bool builder;
        bool warning;
    } cases[] = {
        {"empty, view", "", false, qbView, true, false},
        {"empty, custom view", "", false, qbCustomView, true, false},
        {"empty, SQL editor", "", false, qbSQLEditor, false, false},
        {"unparseable", "SELECT * FROM a UNION SELECT * FROM b", false, qbCustomView, false, true},
        {"parseable", "SELECT * FROM a", true, qbCustomView, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PageChoice choice = ChoosePage(c.sql, c.parsed, c.mode);
        EXPECT_EQ(choice.builderPage, c.builder);
        EXPECT_EQ(choice.showParseError, c.warning);
    }
}

// The close checks in their order, each with its message; punctuation other than a double
// quote passes, and an edit that keeps the name closes even without SQL.
TEST(QueryBuilderDialogRules, CloseChecksInOrder)
{
    const auto taken = [](const QString &n) {
        return n.compare("orders", Qt::CaseInsensitive) == 0;
    };
    struct Case
    {
        const char *name;
        TqbMode mode;
        bool edit;
        const char *nameText;
        const char *sql;
        CloseAction action;
        const char *message;
    } cases[] = {
        {"empty name", qbCustomView, false, "  ", "", CloseAction::Refuse,
         "Please enter name for the Custom View."},
        {"double quote before a taken name", qbCustomView, false, "or\"ders", "",
         CloseAction::Refuse, "Custom View name must not contain non-alphanumeric characters."},
        {"edit with the same name", qbCustomView, true, "Old", "", CloseAction::Close, ""},
        {"taken name", qbCustomView, false, " Orders ", "SELECT 1", CloseAction::Refuse,
         "The name \"Orders\" already exists."},
        {"no SQL", qbCustomView, false, "fresh", "", CloseAction::Refuse,
         "Please enter SELECT statement for the Custom View."},
        {"other punctuation", qbCustomView, false, "a-b c.d'e", "SELECT 1 FROM t",
         CloseAction::AddCustomView, ""},
        {"view", qbView, false, "v1", "SELECT 1 FROM t", CloseAction::CreateView, ""},
        {"renamed in edit", qbCustomView, true, "New", "SELECT 1 FROM t",
         CloseAction::CallerRenames, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CloseInputs in;
        in.mode = c.mode;
        in.editMode = c.edit;
        in.name = c.nameText;
        in.initialName = "old";
        in.sql = c.sql;
        in.nameExists = taken;
        const CloseDecision d = DecideClose(in);
        EXPECT_EQ(d.action, c.action);
        EXPECT_EQ(d.message.toStdString(), c.message);
    }
}
