/*
 * Splits SQL text into tokens in one forward pass and builds on that to unquote values and to
 * flatten a statement. The scanner looks at one or two characters to choose a token's kind, moves
 * its position past the token, then cuts the text out between the two positions. No character is
 * dropped, so joining the token texts gives the source back. The MySQL option changes how quotes,
 * backslashes and comments are read, so later calls on a token need the same options it was
 * scanned with.
 */
#include "database/SqlTokenizer.h"

namespace Database {

namespace {

bool isBlank(QChar c)
{
    // The null character counts as blank. Since at() also returns it past the end, a loop over
    // blanks must test the length itself.
    return c.isSpace() || c == QChar(u'\0');
}

bool isWordStart(QChar c)
{
    // "@" and "#" let names such as @count and #temp read as one word. "$" and digits can only
    // continue a word.
    return c.isLetter() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#');
}

bool isWordPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
           c == QLatin1Char('@') || c == QLatin1Char('#');
}

// Operators of two characters that read as one token.
bool isTwoCharSymbol(QChar a, QChar b)
{
    // Longer operators are split: "<=>" becomes "<=" and ">".
    static const char *const pairs[] = {"<>", "<=", ">=", "!=", "||", "::", "->", "=>", "<<", ">>"};
    for (const char *pair : pairs) {
        if (a == QLatin1Char(pair[0]) && b == QLatin1Char(pair[1]))
            return true;
    }
    return false;
}

class TScanner
{
public:
    TScanner(const QString &sql, const TSqlTokenizerOptions &options)
        : m_sql(sql), m_options(options)
    {}

    QList<TSqlToken> run()
    {
        QList<TSqlToken> tokens;
        // Ends only because scan() moves m_pos forward by at least one character on each call; a
        // new branch there must do so too.
        while (m_pos < m_sql.size())
            tokens.append(next());
        return tokens;
    }

private:
    // Past the end this gives a null character, which lets callers look ahead without a length
    // check.
    QChar at(qsizetype pos) const { return pos < m_sql.size() ? m_sql.at(pos) : QChar(); }

    TSqlToken next()
    {
        TSqlToken token;
        token.offset = m_pos;
        token.line = m_line;
        token.column = int(m_pos - m_lineStart) + 1;
        token.kind = scan(token.unclosed);
        token.text = m_sql.mid(token.offset, m_pos - token.offset);
        for (qsizetype i = token.offset; i < m_pos; ++i) {
            if (m_sql.at(i) == QLatin1Char('\n')) {
                ++m_line;
                m_lineStart = i + 1;
            }
        }
        return token;
    }

    TSqlTokenKind scan(bool &unclosed)
    {
        const QChar c = at(m_pos);
        const QChar d = at(m_pos + 1);
        if (isBlank(c)) {
            while (m_pos < m_sql.size() && isBlank(at(m_pos)))
                ++m_pos;
            return TSqlTokenKind::Whitespace;
        }
        // Tested before words and symbols, which would otherwise take "#" and "-" for themselves.
        if (startsLineComment(c, d)) {
            // The line end stays out of the comment and opens the next whitespace token.
            while (m_pos < m_sql.size() && at(m_pos) != QLatin1Char('\n'))
                ++m_pos;
            return TSqlTokenKind::LineComment;
        }
        if (c == QLatin1Char('/') && d == QLatin1Char('*')) {
            const qsizetype end = m_sql.indexOf(QLatin1String("*/"), m_pos + 2);
            unclosed = end < 0;
            m_pos = unclosed ? m_sql.size() : end + 2;
            return TSqlTokenKind::BlockComment;
        }
        if (c == QLatin1Char('\'')) {
            unclosed = !skipQuoted(QLatin1Char('\''), m_options.mysql);
            return TSqlTokenKind::String;
        }
        if (c == QLatin1Char('"')) {
            unclosed = !skipQuoted(QLatin1Char('"'), m_options.mysql);
            return m_options.mysql ? TSqlTokenKind::String : TSqlTokenKind::QuotedIdentifier;
        }
        if (c == QLatin1Char('`')) {
            unclosed = !skipQuoted(QLatin1Char('`'), false);
            return TSqlTokenKind::QuotedIdentifier;
        }
        if (c == QLatin1Char('[')) {
            unclosed = !skipQuoted(QLatin1Char(']'), false);
            return TSqlTokenKind::QuotedIdentifier;
        }
        // A dot opens a number only when a digit follows, so the dot in t.name stays a symbol.
        if (c.isDigit() || (c == QLatin1Char('.') && d.isDigit())) {
            skipNumber();
            return TSqlTokenKind::Number;
        }
        if (isWordStart(c) && !(c == QLatin1Char('#') && m_options.mysql)) {
            while (m_pos < m_sql.size() && isWordPart(at(m_pos)))
                ++m_pos;
            return TSqlTokenKind::Word;
        }
        if (c == QLatin1Char('?')) {
            ++m_pos;
            return TSqlTokenKind::Parameter;
        }
        // In a::int the second colon is no word start, so "::" falls through to the symbols and is
        // taken whole; int is then a word, not a parameter.
        if ((c == QLatin1Char(':') && isWordStart(d)) || (c == QLatin1Char('$') && d.isDigit())) {
            ++m_pos;
            while (m_pos < m_sql.size() && isWordPart(at(m_pos)))
                ++m_pos;
            return TSqlTokenKind::Parameter;
        }
        m_pos += isTwoCharSymbol(c, d) ? 2 : 1;
        return TSqlTokenKind::Symbol;
    }

    bool startsLineComment(QChar c, QChar d) const
    {
        if (m_options.mysql && c == QLatin1Char('#'))
            return true;
        if (c != QLatin1Char('-') || d != QLatin1Char('-'))
            return false;
        // MySQL reads "1--1" as one minus minus one: "--" needs a blank or control after it.
        if (!m_options.mysql)
            return true;
        // At the end of the text this is null, so a closing "--" still counts as a comment.
        const QChar e = at(m_pos + 2);
        return e.isNull() || e.isSpace() || e.category() == QChar::Other_Control;
    }

    // From the opening quote at m_pos past the closing one; a doubled closing quote stands for
    // one. False when the text ends first.
    bool skipQuoted(QChar close, bool backslashEscapes)
    {
        ++m_pos;
        while (m_pos < m_sql.size()) {
            const QChar c = at(m_pos);
            if (backslashEscapes && c == QLatin1Char('\\')) {
                // The escaped character is skipped unseen, so \' does not close the string. The
                // limit keeps m_pos inside the text when a backslash comes last.
                m_pos = qMin(m_pos + 2, m_sql.size());
                continue;
            }
            ++m_pos;
            if (c != close)
                continue;
            // In 'it''s' the quote after "it" is followed by another, so both are passed and the
            // scan goes on to the last one.
            if (at(m_pos) == close) {
                ++m_pos;
                continue;
            }
            return true;
        }
        return false;
    }

    void skipNumber()
    {
        if (at(m_pos) == QLatin1Char('0') &&
            (at(m_pos + 1) == QLatin1Char('x') || at(m_pos + 1) == QLatin1Char('X'))) {
            m_pos += 2;
            // Takes letters beyond F as well, so 0x1FZ is one token.
            while (m_pos < m_sql.size() && at(m_pos).isLetterOrNumber())
                ++m_pos;
            return;
        }
        // Needs no length check, as the null character past the end is not a digit.
        while (at(m_pos).isDigit())
            ++m_pos;
        if (at(m_pos) == QLatin1Char('.')) {
            ++m_pos;
            while (at(m_pos).isDigit())
                ++m_pos;
        }
        const QChar e = at(m_pos);
        if (e == QLatin1Char('e') || e == QLatin1Char('E')) {
            // Looks ahead on a copy of the position, because the exponent belongs to the number
            // only if a digit follows. 1e-3 is one token; 1em gives the number 1 and the word em.
            qsizetype pos = m_pos + 1;
            if (at(pos) == QLatin1Char('+') || at(pos) == QLatin1Char('-'))
                ++pos;
            if (at(pos).isDigit()) {
                m_pos = pos;
                while (at(m_pos).isDigit())
                    ++m_pos;
            }
        }
    }

    // Held by reference, so the text must outlive the scanner; tokenizeSql uses and drops it
    // within one expression.
    const QString &m_sql;
    const TSqlTokenizerOptions m_options;
    qsizetype m_pos = 0;
    qsizetype m_lineStart = 0;
    int m_line = 1;
};

QString dequoted(const QString &text, QChar close, bool backslashEscapes)
{
    QString value;
    value.reserve(text.size());
    // Starts after the opening quote. An unclosed token has no closing quote to stop at and gives
    // everything up to its end.
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A backslash as the very last character has nothing to escape and is kept.
        if (backslashEscapes && c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar e = text.at(++i);
            switch (e.unicode()) {
            case u'n':
                value.append(QLatin1Char('\n'));
                break;
            case u'r':
                value.append(QLatin1Char('\r'));
                break;
            case u't':
                value.append(QLatin1Char('\t'));
                break;
            case u'0':
                value.append(QChar(u'\0'));
                break;
            case u'Z':
                value.append(QChar(26));
                break;
            // Other characters stand for themselves, which covers the escaped quote and the
            // doubled backslash.
            default:
                value.append(e);
            }
            continue;
        }
        if (c == close) {
            if (i + 1 < text.size() && text.at(i + 1) == close) {
                value.append(close);
                ++i;
                continue;
            }
            break; // the closing quote
        }
        value.append(c);
    }
    return value;
}

} // namespace

QList<TSqlToken> tokenizeSql(const QString &sql, const TSqlTokenizerOptions &options)
{
    return TScanner(sql, options).run();
}

QString sqlTokenValue(const TSqlToken &token, const TSqlTokenizerOptions &options)
{
    if (token.text.isEmpty())
        return token.text;
    const QChar open = token.text.at(0);
    switch (token.kind) {
    case TSqlTokenKind::String:
        return dequoted(token.text, open, options.mysql);
    case TSqlTokenKind::QuotedIdentifier:
        // Square brackets are the one pair whose closing mark differs from the opening one.
        // Backslashes are plain characters in names, whatever the options.
        return dequoted(token.text, open == QLatin1Char('[') ? QLatin1Char(']') : open, false);
    default:
        return token.text;
    }
}

bool isSqlKeyword(const TSqlToken &token, QStringView keyword)
{
    // A quoted "select" has another kind and therefore does not count as the keyword.
    return token.kind == TSqlTokenKind::Word &&
           QStringView(token.text).compare(keyword, Qt::CaseInsensitive) == 0;
}

QString flattenSql(const QString &sql, const TSqlTokenizerOptions &options)
{
    QString flat;
    flat.reserve(sql.size());
    for (const TSqlToken &token : tokenizeSql(sql, options)) {
        switch (token.kind) {
        case TSqlTokenKind::Whitespace:
            // A whole run of blanks is one token, so it shrinks to a single blank here.
            flat.append(QLatin1Char(' '));
            break;
        case TSqlTokenKind::LineComment: {
            // The comment's own text may hold "*/", which would end the block early.
            const qsizetype markLength = token.text.startsWith(QLatin1Char('#')) ? 1 : 2;
            QString text = token.text.mid(markLength).trimmed();
            text.replace(QLatin1String("*/"), QLatin1String("* /"));
            flat.append(text.isEmpty() ? QStringLiteral("/* */")
                                       : QStringLiteral("/* ") + text + QStringLiteral(" */"));
            break;
        }
        case TSqlTokenKind::BlockComment: {
            QString text = token.text;
            for (QChar &c : text) {
                if (isBlank(c))
                    c = QLatin1Char(' ');
            }
            // One pass only halves a run, so it repeats: five blanks become three, then two, then
            // one.
            while (text.contains(QLatin1String("  ")))
                text.replace(QLatin1String("  "), QLatin1String(" "));
            flat.append(text);
            break;
        }
        default:
            // Strings and quoted names are copied whole, so blanks and line breaks inside them
            // survive.
            flat.append(token.text);
        }
    }
    return flat;
}

} // namespace Database
