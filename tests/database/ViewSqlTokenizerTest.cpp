/*
 * Runs short SQL texts through tokenizeSql, sqlTokenValue and flattenSql and compares the results
 * with the answers in each case table. A bool in the row fills the tokenizer options and so picks
 * the MySQL rules or the general ones. The first test pins how a text is cut into tokens; the
 * later ones rely on that cut for positions, unquoted values and flattened text. The rows of a
 * table share one test body, so SCOPED_TRACE adds the row's label or text to a failure message.
 */
#include "database/SqlTokenizer.h"

#include <gtest/gtest.h>

using namespace Database;

namespace {

using K = TSqlTokenKind;

struct TTokenCase
{
    const char *label;
    const char *sql;
    bool mysql;
    // The tokens other than whitespace, as kind and text.
    std::vector<std::pair<K, const char *>> tokens;
    // Compared with the last token of the full list, whitespace included, so a row that leaves it
    // out expects the text to end in a closed token.
    bool lastUnclosed = false;
};

// Catches a literal or comment that ends at the wrong character, so that text inside it is
// read as SQL (or SQL after it as part of it).
TEST(SqlTokenizer, LiteralsQuotedNamesAndComments)
{
    // The same backslash gives two results. Outside MySQL it is plain text, so 'a\' x ' is the
    // string 'a\', the word x and a lone quote that opens a literal with no end, hence the true.
    // Under MySQL it escapes the quote after it, and 'a\' x' is one string.
    const TTokenCase cases[] = {
        {"doubled quote in a string", "'it''s' x", false, {{K::String, "'it''s'"}, {K::Word, "x"}}},
        {"backslash ends nothing outside MySQL",
         "'a\\' x '",
         false,
         {{K::String, "'a\\'"}, {K::Word, "x"}, {K::String, "'"}},
         true},
        {"backslash escapes in MySQL",
         "'a\\' x' y",
         true,
         {{K::String, "'a\\' x'"}, {K::Word, "y"}}},
        {"double quotes name",
         "\"a \"\"b\"\"\"",
         false,
         {{K::QuotedIdentifier, "\"a \"\"b\"\"\""}}},
        {"double quotes are a string in MySQL", "\"a\"", true, {{K::String, "\"a\""}}},
        {"back-ticks with a doubled back-tick",
         "`a``b`.c",
         true,
         {{K::QuotedIdentifier, "`a``b`"}, {K::Symbol, "."}, {K::Word, "c"}}},
        {"brackets with a doubled closing bracket",
         "[a]]b] = 1",
         false,
         {{K::QuotedIdentifier, "[a]]b]"}, {K::Symbol, "="}, {K::Number, "1"}}},
        {"line comment ends at the line end",
         "a -- b 'c\nd",
         false,
         {{K::Word, "a"}, {K::LineComment, "-- b 'c"}, {K::Word, "d"}}},
        {"MySQL needs a blank after --",
         "1--1",
         true,
         {{K::Number, "1"}, {K::Symbol, "-"}, {K::Symbol, "-"}, {K::Number, "1"}}},
        {"hash comment in MySQL",
         "a # b\nc",
         true,
         {{K::Word, "a"}, {K::LineComment, "# b"}, {K::Word, "c"}}},
        {"block comment over lines",
         "a /* b\n-- c */ d",
         false,
         {{K::Word, "a"}, {K::BlockComment, "/* b\n-- c */"}, {K::Word, "d"}}},
        {"quote inside a comment",
         "/* it's */ 'x'",
         false,
         {{K::BlockComment, "/* it's */"}, {K::String, "'x'"}}},
        {"unclosed literal runs to the end",
         "a 'b c",
         false,
         {{K::Word, "a"}, {K::String, "'b c"}},
         true},
        {"unclosed block comment",
         "a /* b",
         false,
         {{K::Word, "a"}, {K::BlockComment, "/* b"}},
         true},
        {"operators and parameters",
         "a<>? AND b::int >= :p",
         false,
         {{K::Word, "a"},
          {K::Symbol, "<>"},
          {K::Parameter, "?"},
          {K::Word, "AND"},
          {K::Word, "b"},
          {K::Symbol, "::"},
          {K::Word, "int"},
          {K::Symbol, ">="},
          {K::Parameter, ":p"}}},
        {"numbers",
         "1.5e-3 .5 0x1F",
         false,
         {{K::Number, "1.5e-3"}, {K::Number, ".5"}, {K::Number, "0x1F"}}},
    };
    for (const TTokenCase &c : cases) {
        SCOPED_TRACE(c.label);
        const QString sql = QString::fromUtf8(c.sql);
        const QList<TSqlToken> tokens = tokenizeSql(sql, {c.mysql});
        QString joined;
        std::vector<std::pair<K, QString>> seen;
        for (const TSqlToken &token : tokens) {
            joined += token.text;
            // The offset counts QString characters from the start of the whole text, not from the
            // start of the line.
            EXPECT_EQ(sql.mid(token.offset, token.text.size()), token.text);
            // Whitespace is left out of the comparison only; it still counts in joined, which must
            // give back the input without a gap or an overlap.
            if (token.kind != K::Whitespace)
                seen.emplace_back(token.kind, token.text);
        }
        EXPECT_EQ(joined, sql) << "every character belongs to one token";
        // Has to stop the test on a mismatch, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(seen.size(), c.tokens.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].first, c.tokens[i].first) << i;
            EXPECT_EQ(seen[i].second, QString::fromUtf8(c.tokens[i].second)) << i;
        }
        ASSERT_FALSE(tokens.isEmpty());
        EXPECT_EQ(tokens.last().unclosed, c.lastUnclosed);
    }
}

// Catches positions counted from the wrong line start.
TEST(SqlTokenizer, LineAndColumnOfEachToken)
{
    // The seven tokens are SELECT, a blank, the literal, the line end with two blanks, FROM, a
    // blank and t. The literal takes offsets 7 to 11 and the whitespace 12 to 14, so FROM starts
    // at 15. Its line is 3 because the line end inside the literal counts as well as the one after
    // it. Lines and columns start at 1, offsets at 0.
    const QList<TSqlToken> tokens = tokenizeSql(QStringLiteral("SELECT 'a\nb'\n  FROM t"));
    ASSERT_EQ(tokens.size(), 7);
    EXPECT_EQ(tokens[2].text, QStringLiteral("'a\nb'"));
    EXPECT_EQ(std::make_pair(tokens[2].line, tokens[2].column), std::make_pair(1, 8));
    EXPECT_EQ(tokens[4].text, QStringLiteral("FROM"));
    EXPECT_EQ(std::make_pair(tokens[4].line, tokens[4].column), std::make_pair(3, 3));
    EXPECT_EQ(tokens[4].offset, 15);
}

// Catches quotes left on a value or a doubled quote not undone.
TEST(SqlTokenizer, ValueOfQuotedTokens)
{
    const std::tuple<const char *, bool, const char *> cases[] = {
        {"'it''s'", false, "it's"}, {"'a\\'b\\n'", true, "a'b\n"}, {"'a\\b'", false, "a\\b"},
        {"`a``b`", true, "a`b"},    {"[a]]b]", false, "a]b"},      {"\"x\"\"y\"", false, "x\"y"},
    };
    for (const auto &[text, mysql, value] : cases) {
        SCOPED_TRACE(text);
        const QList<TSqlToken> tokens = tokenizeSql(QString::fromUtf8(text), {mysql});
        ASSERT_EQ(tokens.size(), 1);
        // Takes the same options as the tokenizer: \n in a MySQL string becomes a line feed, while
        // elsewhere the backslash and the letter after it both stay.
        EXPECT_EQ(sqlTokenValue(tokens[0], {mysql}), QString::fromUtf8(value));
    }
}

// Catches a flattening that changes the statement: "--" swallowing the rest once the line
// ends are gone, or blanks inside a literal collapsed.
TEST(SqlTokenizer, FlattenKeepsTheMeaning)
{
    const std::tuple<const char *, bool, const char *> cases[] = {
        {"SELECT a -- the key */ x\nFROM t", false, "SELECT a /* the key * / x */ FROM t"},
        {"SELECT 'a  b',\n\t\"c  d\"  FROM t", false, "SELECT 'a  b', \"c  d\" FROM t"},
        {"SELECT 1 # note\n, 2", true, "SELECT 1 /* note */ , 2"},
        {"SELECT 1 --\nFROM t", false, "SELECT 1 /* */ FROM t"},
        {"SELECT /* a\n  b */ 1", false, "SELECT /* a b */ 1"},
        {"SELECT 'x\ny'", false, "SELECT 'x\ny'"},
    };
    for (const auto &[text, mysql, flat] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(flattenSql(QString::fromUtf8(text), {mysql}), QString::fromUtf8(flat));
    }
}

} // namespace
