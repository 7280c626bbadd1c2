#pragma once

// A small SQL tokenizer shared by the view definitions, the query builder and the model: it
// knows where literals, quoted names and comments begin and end, so that text can be rewritten
// around them without changing what the statement means. It never fails: an unclosed literal
// or comment runs to the end of the text and is marked as such.
#include <QList>
#include <QString>

namespace Database {

enum class TSqlTokenKind {
    Whitespace,       // blanks, tabs, line ends
    Word,             // keyword or unquoted identifier (letters, digits, '_', '$', '@', '#')
    Number,           // 12, 1.5, .5, 1e-3, 0x1F
    String,           // 'text' (and "text" when doubleQuotedStrings is set)
    QuotedIdentifier, // "name", `name` or [name]
    LineComment,      // -- to the end of the line (and # in MySQL)
    BlockComment,     // /* ... */
    Parameter,        // ?, :name, $1
    Symbol,           // an operator or punctuation: ( ) , ; . = <> <= >= != || :: and the rest
};

struct TSqlToken
{
    TSqlTokenKind kind = TSqlTokenKind::Symbol;
    QString text;         // exactly as in the source, quotes and comment marks included
    qsizetype offset = 0; // 0-based index of the first character in the source
    int line = 1;         // 1-based line of the first character
    int column = 1;       // 1-based column of the first character
    // A String, QuotedIdentifier or BlockComment whose closing mark was missing.
    bool unclosed = false;
};

struct TSqlTokenizerOptions
{
    // MySQL: a backslash escapes the next character inside '...' and "..." literals, "#" starts
    // a line comment, "--" starts one only when a blank or control character follows, and
    // "..." is a string rather than a quoted name.
    bool mysql = false;
};

// Every character of `sql` belongs to exactly one token, in order.
QList<TSqlToken> tokenizeSql(const QString &sql, const TSqlTokenizerOptions &options = {});

// The value a String or QuotedIdentifier stands for: the outer quotes removed, doubled quotes
// (and, with options.mysql, backslash escapes of strings) resolved. Other tokens: their text.
QString sqlTokenValue(const TSqlToken &token, const TSqlTokenizerOptions &options = {});

// True for a Word whose text equals `keyword` ignoring case.
bool isSqlKeyword(const TSqlToken &token, QStringView keyword);

// The statement on one line with the same meaning: every run of whitespace becomes one blank,
// a line comment becomes a block comment, literals, quoted names and block comments stay as
// they are (line breaks inside them included). Not trimmed.
QString flattenSql(const QString &sql, const TSqlTokenizerOptions &options = {});

} // namespace Database
