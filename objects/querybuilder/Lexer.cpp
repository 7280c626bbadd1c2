/*
 * Converts the raw tokens of the shared tokenizer into the parser's own. Builder walks the raw
 * list once with an index that each case must move forward: most raw tokens map to one token,
 * blanks and comments to none, while hashDate and operatorAt take the index by reference and
 * swallow several. The list ends with an End token even for empty text, which lets the parser look
 * one token ahead without a range check.
 */
#include "objects/querybuilder/Lexer.h"

#include "database/SqlTokenizer.h"
#include "objects/querybuilder/ParseError.h"

namespace qb {

namespace {

using Database::TSqlToken;
using Database::TSqlTokenKind;

[[noreturn]] void fail(const QString &message, const TSqlToken &t)
{
    throw ParseError(message, t.text, t.line, t.column, int(t.offset));
}

// The text is passed separately because a date or an operator can span several raw tokens; the
// position is then that of the first one.
Token tokenOf(const TSqlToken &t, Token::Kind kind, const QString &text)
{
    Token token;
    token.kind = kind;
    token.text = text;
    token.line = t.line;
    token.column = t.column;
    token.offset = int(t.offset);
    return token;
}

bool isPunctuation(const QString &text)
{
    return text == u"(" || text == u")" || text == u"," || text == u"." || text == u";";
}

// The shared tokenizer gives operators of one or two characters; the dialect's longer ones
// (PostgreSQL's "!~~*") are put together again from symbols that touch.
class Builder
{
public:
    // The SQL text is held by reference and has to outlive the builder; hashDate and the End token
    // still read it after the raw tokens are made.
    Builder(const QString &sql, const Dialect &dialect)
        : m_sql(sql)
        , m_dialect(dialect)
        , m_raw(Database::tokenizeSql(sql, {dialect.type() == qbMySQL}))
    {}

    QList<Token> run()
    {
        QList<Token> tokens;
        for (qsizetype i = 0; i < m_raw.size();) {
            const TSqlToken &t = m_raw.at(i);
            switch (t.kind) {
            case TSqlTokenKind::Whitespace:
            case TSqlTokenKind::LineComment:
                ++i;
                break;
            case TSqlTokenKind::BlockComment:
                if (t.unclosed)
                    fail(QStringLiteral("Comment not closed"), t);
                ++i;
                break;
            case TSqlTokenKind::String:
                if (t.unclosed)
                    fail(QStringLiteral("Literal not closed"), t);
                tokens.append(tokenOf(t, Token::String, t.text));
                ++i;
                break;
            case TSqlTokenKind::QuotedIdentifier:
                if (t.unclosed)
                    fail(QStringLiteral("Quoted name not closed"), t);
                tokens.append(tokenOf(t, Token::QuotedIdentifier, t.text));
                ++i;
                break;
            case TSqlTokenKind::Number:
                tokens.append(tokenOf(t, Token::Number, t.text));
                ++i;
                break;
            // A parameter becomes an Identifier, so it can stand wherever a name can; the parser
            // tells it apart by its leading colon.
            case TSqlTokenKind::Parameter:
                tokens.append(tokenOf(t, Token::Identifier, t.text));
                ++i;
                break;
            case TSqlTokenKind::Word:
                if (t.text.startsWith(u'#') && m_dialect.hashDates()) {
                    tokens.append(hashDate(i));
                } else {
                    tokens.append(tokenOf(t, Token::Identifier, t.text));
                    ++i;
                }
                break;
            case TSqlTokenKind::Symbol:
                if (isPunctuation(t.text)) {
                    tokens.append(tokenOf(t, Token::Punctuation, t.text));
                    ++i;
                } else {
                    tokens.append(operatorAt(i));
                }
                break;
            }
        }
        // End sits just behind the last raw token, so that an error about missing text points
        // there. If that token is a line break and two blanks, its size is 3 and the break is at
        // 0, which gives the next line and column 3. Without a break, a six-letter word at column
        // 15 gives column 21.
        Token end;
        end.kind = Token::End;
        end.offset = int(m_sql.size());
        if (!m_raw.isEmpty()) {
            const TSqlToken &last = m_raw.back();
            end.line = last.line + int(last.text.count(u'\n'));
            const qsizetype lineBreak = last.text.lastIndexOf(u'\n');
            end.column = lineBreak >= 0 ? int(last.text.size() - lineBreak)
                                        : last.column + int(last.text.size());
        }
        tokens.append(end);
        return tokens;
    }

private:
    // Access: #2024-01-31# is one date literal, whatever the tokenizer made of its inside.
    Token hashDate(qsizetype &i)
    {
        const TSqlToken &start = m_raw.at(i);
        // The closing # is searched in the SQL text, not in the raw tokens, which may have cut the
        // date anywhere. For #2024-01-31# at offset 30, close is 41, the literal is 12 characters
        // long, and each raw token that starts at or before 41 is skipped.
        const qsizetype close = m_sql.indexOf(u'#', start.offset + 1);
        if (close < 0)
            fail(QStringLiteral("Date literal not closed"), start);
        while (i < m_raw.size() && m_raw.at(i).offset <= close)
            ++i;
        return tokenOf(start, Token::Date, m_sql.mid(start.offset, close + 1 - start.offset));
    }

    // Gathers the symbols that touch, each starting where the one before ended, and compares the
    // run with the dialect's operators. The first listed operator that fits wins, so a longer one
    // has to stand before its own prefix in that list. If none fits, the first raw symbol is
    // passed on alone and the rest is read on the next round.
    Token operatorAt(qsizetype &i)
    {
        const TSqlToken &start = m_raw.at(i);
        QString run;
        qsizetype j = i;
        qsizetype end = start.offset;
        while (j < m_raw.size() && m_raw.at(j).kind == TSqlTokenKind::Symbol &&
               m_raw.at(j).offset == end && !isPunctuation(m_raw.at(j).text)) {
            run += m_raw.at(j).text;
            end += m_raw.at(j).text.size();
            ++j;
        }
        for (const QString &op : m_dialect.operators()) {
            if (run.startsWith(op)) {
                // Consume the raw symbols the operator covers (it ends on a symbol boundary
                // whenever the shared tokenizer's two-character symbols are operators here).
                qsizetype covered = 0;
                while (covered < op.size()) {
                    covered += m_raw.at(i).text.size();
                    ++i;
                }
                return tokenOf(start, Token::Operator, run.left(covered));
            }
        }
        ++i;
        return tokenOf(start, Token::Operator, start.text);
    }

    const QString &m_sql;
    const Dialect &m_dialect;
    QList<TSqlToken> m_raw;
};

} // namespace

QList<Token> tokenize(const QString &sql, const Dialect &dialect)
{
    return Builder(sql, dialect).run();
}

} // namespace qb
