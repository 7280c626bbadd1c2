/*
 * Reads a SELECT statement into a QueryModel, or throws ParseError for what the model cannot hold.
 * StatementParser cuts the tokens into clauses, then reads FROM, because names elsewhere can only
 * be resolved once the sources are in the model; select items come before ORDER BY, which attaches
 * its sorts to their columns. Resolver looks names up in the source list, and Formatter uses it to
 * turn tokens back into evenly spaced and quoted text. Expressions stay such text: only column
 * references, outer aggregates and equality joins become structured data.
 */
#include "objects/querybuilder/Parser.h"

#include <QSet>

namespace qb {

namespace {

// Only a call of one of these around a whole item is split off into Column::aggregate; another
// function stays part of the expression.
const QStringList &aggregateNames()
{
    static const QStringList names = {QStringLiteral("COUNT"), QStringLiteral("SUM"),
                                      QStringLiteral("AVG"), QStringLiteral("MIN"),
                                      QStringLiteral("MAX")};
    return names;
}

// A keyword arrives as an Identifier too and passes this test, so callers that must exclude it
// also ask isKeyword.
bool isName(const Token &t)
{
    return t.kind == Token::Identifier || t.kind == Token::QuotedIdentifier;
}

[[noreturn]] void fail(const QString &message, const Token &token,
                       ParseError::Kind kind = ParseError::Syntax)
{
    throw ParseError(message, token.text, token.line, token.column, token.offset, kind);
}

// The sources' qualifiers and fields: resolves "q.f" and plain "f".
class Resolver
{
public:
    // Both arguments are held by reference: the parser's source list still grows while FROM is
    // read, and each lookup sees the sources added so far.
    Resolver(const Metadata &metadata, const QList<Source> &sources)
        : m_metadata(metadata), m_sources(sources)
    {}

    // The source a qualifier names: its alias, else its object's name. -1 when none.
    int source(const Token &qualifier) const
    {
        bool quoted = false;
        const QString text = m_metadata.dialect().unquoted(qualifier.text, &quoted);
        // A quoted qualifier has to match exactly, a plain one ignores case; the first source that
        // fits wins.
        const Qt::CaseSensitivity cs = quoted ? Qt::CaseSensitive : Qt::CaseInsensitive;
        for (int i = 0; i < m_sources.size(); ++i) {
            const Source &s = m_sources.at(i);
            if (!s.alias.isEmpty()) {
                if (s.alias.compare(text, cs) == 0 ||
                    (!quoted && s.alias.compare(text, Qt::CaseInsensitive) == 0))
                    return i;
                // An alias hides the object's name: after FROM orders o, the qualifier o finds the
                // source and orders does not, as SQL has it.
                continue;
            }
            const MetaObject &o = m_metadata.objects().at(s.object);
            if (o.name.name.compare(text, cs) == 0)
                return i;
        }
        return -1;
    }

    // The index must be valid, so callers test the result of source() first. Null also stands for
    // a name that fits several fields by case alone.
    const MetaField *field(int source, const Token &name) const
    {
        const QString text = m_metadata.dialect().unquoted(name.text);
        return m_metadata.objects().at(m_sources.at(source).object).field(text);
    }

    // The only source with a field of that name; -1 when none or several.
    int sourceOfPlainField(const Token &name, const MetaField **found) const
    {
        int result = -1;
        for (int i = 0; i < m_sources.size(); ++i) {
            if (const MetaField *f = field(i, name)) {
                // A second source with the field makes the name ambiguous. *found still points at
                // the first hit then, so callers may use it only when the result is not -1.
                if (result >= 0)
                    return -1;
                result = i;
                *found = f;
            }
        }
        return result;
    }

    const QList<Source> &sources() const { return m_sources; }
    const Metadata &metadata() const { return m_metadata; }

private:
    const Metadata &m_metadata;
    const QList<Source> &m_sources;
};

// Works with noBlankAfter on each pair of neighbours: a . b becomes a.b, and x , y becomes x, y.
bool noBlankBefore(const Token &t)
{
    return t.isSymbol(QLatin1StringView(")")) || t.isSymbol(QLatin1StringView(",")) ||
           t.isSymbol(QLatin1StringView(".")) || t.isSymbol(QLatin1StringView("::")) ||
           t.isSymbol(QLatin1StringView(";"));
}

bool noBlankAfter(const Token &t)
{
    return t.isSymbol(QLatin1StringView("(")) || t.isSymbol(QLatin1StringView(".")) ||
           t.isSymbol(QLatin1StringView("::"));
}

// The position of the parenthesis that closes the one at `open`; tokens.size() when none.
qsizetype closingParen(const QList<Token> &tokens, qsizetype open)
{
    // The token at open raises the depth to 1, so open has to be on a "("; the match is where the
    // depth returns to 0.
    int depth = 0;
    for (qsizetype i = open; i < tokens.size(); ++i) {
        if (tokens.at(i).isSymbol(QLatin1StringView("(")))
            ++depth;
        else if (tokens.at(i).isSymbol(QLatin1StringView(")")) && --depth == 0)
            return i;
    }
    return tokens.size();
}

// Rebuilds text from tokens so that expressions differing only in blanks, keyword case or the
// spelling of a known name come out equal. matchColumn relies on this when it compares an ORDER BY
// item with the select items.
class Formatter
{
public:
    explicit Formatter(const Resolver &resolver) : m_resolver(resolver) {}

    QString run(const QList<Token> &tokens) const
    {
        QString out;
        qsizetype subqueryEnd = -1; // inside a sub-query names are its own: left as written
        for (qsizetype i = 0; i < tokens.size(); ++i) {
            const Token &t = tokens.at(i);
            // out is empty at i = 0, which keeps i - 1 in range. The blank before "(" is dropped
            // only after a call name, so f(x) stays tight while a keyword keeps its distance from
            // the parenthesis.
            if (!out.isEmpty() && !noBlankBefore(t) && !noBlankAfter(tokens.at(i - 1)) &&
                !(t.isSymbol(QLatin1StringView("(")) && i > 0 && isCallName(tokens, i - 1)))
                out += u' ';
            // The end of the outermost sub-query is kept; the test subqueryEnd < i stops a nested
            // SELECT from replacing it with its own, earlier end.
            if (t.isSymbol(QLatin1StringView("(")) && i + 1 < tokens.size() &&
                tokens.at(i + 1).isWord(QLatin1StringView("SELECT")) && subqueryEnd < i)
                subqueryEnd = closingParen(tokens, i);
            out += spelling(tokens, i, i < subqueryEnd);
        }
        return out;
    }

private:
    // A name behind a dot does not count as a call name, nor does a quoted one.
    bool isCallName(const QList<Token> &tokens, qsizetype i) const
    {
        const Token &t = tokens.at(i);
        return t.kind == Token::Identifier && !dialect().isKeyword(t.text) &&
               (i == 0 || !tokens.at(i - 1).isSymbol(QLatin1StringView(".")));
    }

    const Dialect &dialect() const { return m_resolver.metadata().dialect(); }

    // The order of the tests matters: parameters, then keywords, then calls, then names inside a
    // sub-query, and only what is left is looked up. Keywords and known functions therefore go to
    // upper case in a sub-query too, while other names there stay as written, since they may
    // belong to its own tables.
    QString spelling(const QList<Token> &tokens, qsizetype i, bool inSubquery) const
    {
        const Token &t = tokens.at(i);
        if (!isName(t))
            return t.text;
        // The lexer delivers parameters as identifiers, and looking one up as a name could respell
        // it.
        if (t.kind == Token::Identifier && t.text.startsWith(u':'))
            return t.text;
        const bool call =
            i + 1 < tokens.size() && tokens.at(i + 1).isSymbol(QLatin1StringView("("));
        if (t.kind == Token::Identifier && dialect().isKeyword(t.text))
            return t.text.toUpper();
        if (t.kind == Token::Identifier && call)
            return dialect().isFunction(t.text) ? t.text.toUpper() : t.text;
        if (inSubquery)
            return t.text;
        const bool afterDot = i > 0 && tokens.at(i - 1).isSymbol(QLatin1StringView("."));
        const bool beforeDot =
            i + 1 < tokens.size() && tokens.at(i + 1).isSymbol(QLatin1StringView("."));
        // In o.id the o is respelled here as its source's alias or name, and id in the branch
        // below as the metadata's field. A qualifier that names no source, such as a schema, stays
        // as written.
        if (beforeDot && !afterDot) {
            const int source = m_resolver.source(t);
            if (source >= 0)
                return qualifierOf(m_resolver.sources().at(source), m_resolver.metadata());
            return t.text;
        }
        if (afterDot) {
            if (i >= 2) {
                // The qualifier stands two tokens back, before the dot; it is looked up again
                // because each token is spelled on its own.
                const int source = m_resolver.source(tokens.at(i - 2));
                if (source >= 0) {
                    if (const MetaField *f = m_resolver.field(source, t))
                        return dialect().quoted(f->name.name, f->name.mustQuote);
                }
            }
            return t.text;
        }
        // A plain name is respelled only when exactly one source has the field, and it gets no
        // qualifier added.
        const MetaField *field = nullptr;
        if (m_resolver.sourceOfPlainField(t, &field) >= 0)
            return dialect().quoted(field->name.name, field->name.mustQuote);
        return t.text;
    }

    const Resolver &m_resolver;
};

// The clauses of the statement, each a run of tokens after its keywords.
struct Clauses
{
    Token select;
    QList<Token> items;
    QList<Token> into;
    QList<Token> from;
    // Kept for the position in the error about an empty FROM.
    Token fromToken;
    QList<Token> where;
    QList<Token> groupBy;
    QList<Token> having;
    QList<Token> orderBy;
    QList<Token> limit;
    QList<Token> offset;
    // Tells a FROM with nothing after it, which is an error, from no FROM at all, which is
    // accepted.
    bool hasFrom = false;
};

class StatementParser
{
public:
    // The text is tokenized here, so the constructor can already throw ParseError for an unclosed
    // literal, name or comment.
    StatementParser(const QString &sql, const Metadata &metadata)
        : m_metadata(metadata)
        , m_dialect(metadata.dialect())
        , m_tokens(tokenize(sql, metadata.dialect()))
        , m_resolver(metadata, m_model.sources)
    {}

    QueryModel run()
    {
        Clauses clauses = split();
        if (clauses.hasFrom)
            parseFrom(clauses.from, clauses.fromToken);
        // Has to run before the clauses are formatted: format() leaves an unknown qualifier as
        // written and would let it into the model.
        checkQualifiedColumns(clauses);
        if (!clauses.into.isEmpty())
            m_model.into = format(clauses.into);
        parseItems(clauses.items, clauses.select);
        m_model.where = format(clauses.where);
        for (const QList<Token> &group : splitList(clauses.groupBy))
            m_model.groupBy.append(format(group));
        m_model.having = format(clauses.having);
        parseOrderBy(clauses.orderBy);
        parseLimit(clauses);
        return m_model;
    }

private:
    QString format(const QList<Token> &tokens) const { return Formatter(m_resolver).run(tokens); }

    // The clause a keyword at depth 0 starts; the keyword's tokens are consumed.
    Clauses split()
    {
        Clauses c;
        qsizetype i = 0;
        // The token list ends with End, so at(0) exists, and at(i + 1) is in range as long as the
        // token at i is not End.
        const Token &first = m_tokens.at(0);
        if (first.isWord(QLatin1StringView("WITH")))
            fail(QStringLiteral("WITH queries are not representable in the visual builder"), first,
                 ParseError::NotRepresentable);
        if (!first.isWord(QLatin1StringView("SELECT")))
            fail(QStringLiteral("Only a SELECT statement can be shown in the visual builder"),
                 first);
        c.select = first;
        i = 1;
        if (m_tokens.at(i).isWord(QLatin1StringView("DISTINCT"))) {
            m_model.distinct = true;
            ++i;
        } else if (m_tokens.at(i).isWord(QLatin1StringView("ALL"))) {
            // ALL is what a plain SELECT does anyway, so it leaves no trace in the model.
            ++i;
        }
        if (m_tokens.at(i).isWord(QLatin1StringView("TOP"))) {
            if (!m_dialect.hasTop())
                fail(QStringLiteral("TOP is not known in this dialect"), m_tokens.at(i));
            ++i;
            if (m_tokens.at(i).isSymbol(QLatin1StringView("("))) {
                // The parentheses are not stored, so TOP (5) is written back as TOP 5.
                const qsizetype close = closingParen(m_tokens, i);
                m_model.top = format(m_tokens.mid(i + 1, close - i - 1));
                i = close + 1;
            } else if (m_tokens.at(i).kind == Token::Number) {
                m_model.top = m_tokens.at(i).text;
                ++i;
            } else {
                fail(QStringLiteral("A number is expected after TOP"), m_tokens.at(i));
            }
        }
        QList<Token> *current = &c.items;
        int depth = 0;
        // A clause keyword counts only at depth 0, so the FROM of a sub-query or of EXTRACT(YEAR
        // FROM d) stays in the clause around it. Tokens before the first clause keyword are the
        // select items.
        for (; i < m_tokens.size(); ++i) {
            const Token &t = m_tokens.at(i);
            if (t.kind == Token::End)
                break;
            if (t.isSymbol(QLatin1StringView("(")))
                ++depth;
            if (t.isSymbol(QLatin1StringView(")")) && --depth < 0)
                fail(QStringLiteral("Unexpected \")\""), t);
            if (depth == 0) {
                if (t.isWord(QLatin1StringView("UNION")) ||
                    t.isWord(QLatin1StringView("INTERSECT")) ||
                    t.isWord(QLatin1StringView("EXCEPT")) || t.isWord(QLatin1StringView("MINUS")))
                    fail(t.text.toUpper() +
                             QStringLiteral(" queries are not representable in the visual builder"),
                         t, ParseError::NotRepresentable);
                // Closing semicolons are dropped; anything behind one other than a further
                // semicolon or the end is a second statement.
                if (t.isSymbol(QLatin1StringView(";"))) {
                    if (m_tokens.at(i + 1).kind != Token::End &&
                        !m_tokens.at(i + 1).isSymbol(QLatin1StringView(";")))
                        fail(
                            QStringLiteral("Only one statement can be shown in the visual builder"),
                            m_tokens.at(i + 1));
                    continue;
                }
                // clauseOf leaves i on the clause's last keyword and the loop's ++i steps past it,
                // so the keywords land in no list.
                QList<Token> *next = clauseOf(c, i);
                if (next) {
                    current = next;
                    continue;
                }
            }
            current->append(t);
        }
        if (depth > 0)
            fail(QStringLiteral("\")\" expected"), m_tokens.back());
        if (c.items.isEmpty())
            fail(QStringLiteral("A column list is expected"), m_tokens.at(i));
        return c;
    }

    // When the token at i starts a clause: the clause's list, with i on its last keyword.
    QList<Token> *clauseOf(Clauses &c, qsizetype &i)
    {
        const Token &t = m_tokens.at(i);
        const Token &n = m_tokens.at(i + 1);
        if (t.isWord(QLatin1StringView("INTO"))) {
            if (m_dialect.refusesInto())
                fail(QStringLiteral("INTO is not allowed here"), t, ParseError::IntoRefused);
            return &c.into;
        }
        if (t.isWord(QLatin1StringView("FROM"))) {
            c.hasFrom = true;
            c.fromToken = t;
            return &c.from;
        }
        if (t.isWord(QLatin1StringView("WHERE")))
            return &c.where;
        // GROUP, like ORDER below, starts a clause only with BY behind it; alone it is an ordinary
        // token of the current clause.
        if (t.isWord(QLatin1StringView("GROUP")) && n.isWord(QLatin1StringView("BY"))) {
            ++i;
            return &c.groupBy;
        }
        if (t.isWord(QLatin1StringView("HAVING")))
            return &c.having;
        if (t.isWord(QLatin1StringView("ORDER")) && n.isWord(QLatin1StringView("BY"))) {
            ++i;
            return &c.orderBy;
        }
        // In a dialect without LIMIT the word starts no clause and stays among the tokens of the
        // current one.
        if (m_dialect.hasLimit() && t.isWord(QLatin1StringView("LIMIT")))
            return &c.limit;
        if (m_dialect.hasLimit() && t.isWord(QLatin1StringView("OFFSET")))
            return &c.offset;
        return nullptr;
    }

    // Splits at commas outside parentheses: a, f(b, c) gives the parts a and f(b, c). No tokens
    // give no parts, but a stray comma gives an empty part that the caller has to handle:
    // parseItems fails on it, parseOrderBy skips it.
    static QList<QList<Token>> splitList(const QList<Token> &tokens)
    {
        QList<QList<Token>> parts;
        if (tokens.isEmpty())
            return parts;
        parts.append(QList<Token>());
        int depth = 0;
        for (const Token &t : tokens) {
            if (t.isSymbol(QLatin1StringView("(")))
                ++depth;
            else if (t.isSymbol(QLatin1StringView(")")))
                --depth;
            if (depth == 0 && t.isSymbol(QLatin1StringView(","))) {
                parts.append(QList<Token>());
                continue;
            }
            parts.back().append(t);
        }
        return parts;
    }

    // ---- FROM

    bool isJoinWord(const Token &t) const
    {
        // These words end an ON condition in parseFrom. OUTER is not among them, as it is expected
        // only behind one of them.
        return t.isWord(QLatin1StringView("JOIN")) || t.isWord(QLatin1StringView("INNER")) ||
               t.isWord(QLatin1StringView("LEFT")) || t.isWord(QLatin1StringView("RIGHT")) ||
               t.isWord(QLatin1StringView("FULL")) || t.isWord(QLatin1StringView("CROSS"));
    }

    // Reads one source, then repeats either a comma and a source or a join with its source and ON
    // condition. The index is shared with parseSourceRef, which leaves it on the first token
    // behind the source.
    void parseFrom(const QList<Token> &tokens, const Token &fromToken)
    {
        if (tokens.isEmpty())
            fail(QStringLiteral("A table is expected after FROM"), fromToken);
        qsizetype i = 0;
        parseSourceRef(tokens, i);
        while (i < tokens.size()) {
            const Token &t = tokens.at(i);
            if (t.isSymbol(QLatin1StringView(","))) {
                ++i;
                parseSourceRef(tokens, i);
                continue;
            }
            JoinKind kind = JoinKind::Inner;
            bool cross = false;
            if (t.isWord(QLatin1StringView("LEFT")))
                kind = JoinKind::Left;
            else if (t.isWord(QLatin1StringView("RIGHT")))
                kind = JoinKind::Right;
            else if (t.isWord(QLatin1StringView("FULL")))
                kind = JoinKind::Full;
            else if (t.isWord(QLatin1StringView("CROSS")))
                cross = true;
            else if (!t.isWord(QLatin1StringView("INNER")) && !t.isWord(QLatin1StringView("JOIN")))
                fail(QStringLiteral("JOIN or \",\" expected"), t);
            // Steps over the word that gave the kind; a bare JOIN is an inner join and stays for
            // the test below.
            if (!t.isWord(QLatin1StringView("JOIN")))
                ++i;
            // OUTER is taken only after LEFT, RIGHT or FULL, since INNER and CROSS leave the kind
            // at Inner.
            if (i < tokens.size() && tokens.at(i).isWord(QLatin1StringView("OUTER")) &&
                kind != JoinKind::Inner)
                ++i;
            if (i >= tokens.size() || !tokens.at(i).isWord(QLatin1StringView("JOIN")))
                fail(QStringLiteral("JOIN expected"), i < tokens.size() ? tokens.at(i) : t);
            ++i;
            const int joined = parseSourceRef(tokens, i);
            // A cross join has no ON, and its source is recorded just like one after a comma.
            if (cross)
                continue;
            if (i >= tokens.size() || !tokens.at(i).isWord(QLatin1StringView("ON")))
                fail(QStringLiteral("ON expected"), i < tokens.size() ? tokens.at(i) : t);
            ++i;
            QList<Token> condition;
            int depth = 0;
            // The condition runs to the next join word or comma outside parentheses, or to the end
            // of FROM.
            while (i < tokens.size()) {
                const Token &c = tokens.at(i);
                if (c.isSymbol(QLatin1StringView("(")))
                    ++depth;
                else if (c.isSymbol(QLatin1StringView(")")))
                    --depth;
                if (depth == 0 && (isJoinWord(c) || c.isSymbol(QLatin1StringView(","))))
                    break;
                condition.append(c);
                ++i;
            }
            if (condition.isEmpty())
                fail(QStringLiteral("A join condition is expected after ON"), tokens.at(i - 1));
            addJoin(joined, kind, condition);
        }
    }

    // When the tokens have run out, the error takes its position from the previous one.
    Token nameToken(const QList<Token> &tokens, qsizetype i, const Token &previous) const
    {
        if (i >= tokens.size())
            fail(QStringLiteral("A table name is expected"), previous);
        return tokens.at(i);
    }

    // Adds the source to the model and returns its index, with i moved behind the name and alias.
    // An object must be known to the metadata, because a Source refers to it by index and the
    // generator reads it without a check.
    int parseSourceRef(const QList<Token> &tokens, qsizetype &i)
    {
        const Token first = nameToken(tokens, i, tokens.at(qMax<qsizetype>(0, i - 1)));
        if (first.isSymbol(QLatin1StringView("(")))
            fail(QStringLiteral("Derived tables are not representable in the visual builder"),
                 first, ParseError::NotRepresentable);
        if (!isName(first) || (first.kind == Token::Identifier && m_dialect.isKeyword(first.text)))
            fail(QStringLiteral("A table name is expected"), first);
        Name schema;
        Name name = m_metadata.parseName(first.text);
        ++i;
        // Only the last two parts of a longer name are kept: db.dbo.orders gives the schema dbo
        // and the name orders.
        while (i + 1 < tokens.size() && tokens.at(i).isSymbol(QLatin1StringView(".")) &&
               isName(tokens.at(i + 1))) {
            schema = name;
            name = m_metadata.parseName(tokens.at(i + 1).text);
            i += 2;
        }
        const int object = m_metadata.find(schema, name);
        if (object < 0)
            fail(QStringLiteral("Unknown object: ") + name.name, first, ParseError::UnknownObject);
        Source source;
        source.object = object;
        if (i < tokens.size() && tokens.at(i).isWord(QLatin1StringView("AS")))
            ++i;
        // An unquoted keyword is not an alias but the start of what follows, so it is left for
        // parseFrom; a quoted one is taken as an alias.
        if (i < tokens.size() && isName(tokens.at(i)) &&
            !(tokens.at(i).kind == Token::Identifier && m_dialect.isKeyword(tokens.at(i).text))) {
            source.alias = m_dialect.unquoted(tokens.at(i).text, &source.aliasMustQuote);
            ++i;
        }
        m_model.sources.append(source);
        return int(m_model.sources.size()) - 1;
    }

    // A column reference of the form q.f that names a placed source and one of its fields.
    std::optional<std::pair<int, QString>> columnRef(const QList<Token> &tokens) const
    {
        // Exactly three tokens are wanted, so a longer expression or a name with a schema is no
        // reference and stays text.
        if (tokens.size() != 3 || !isName(tokens.at(0)) ||
            !tokens.at(1).isSymbol(QLatin1StringView(".")) || !isName(tokens.at(2)))
            return std::nullopt;
        const int source = m_resolver.source(tokens.at(0));
        if (source < 0)
            return std::nullopt;
        const MetaField *field = m_resolver.field(source, tokens.at(2));
        if (!field)
            return std::nullopt;
        // The metadata's spelling is returned, so what the model stores does not depend on how the
        // statement wrote the field.
        return std::make_pair(source, field->name.name);
    }

    // Takes a condition apart: an ANDed part q.f = q.f that ties the new source to another becomes
    // a link, and the rest is stored as text under the source's index. In orders o LEFT JOIN items
    // i ON i.order_id = o.id AND i.qty > 0, joined is 1; the link runs from source 0, field id, to
    // source 1, field order_id, with kind Left, and i.qty > 0 is the text.
    void addJoin(int joined, JoinKind kind, const QList<Token> &condition)
    {
        // Only the sources read so far are known, so a condition that names one further on in FROM
        // fails here.
        checkQualified(condition);
        QStringList rest;
        for (const QList<Token> &part : splitOnAnd(condition)) {
            const qsizetype eq = indexOfSymbol(part, QLatin1StringView("="));
            // At -1 there is no equals sign, and at 0 nothing stands to its left.
            if (eq > 0) {
                auto a = columnRef(part.mid(0, eq));
                auto b = columnRef(part.mid(eq + 1));
                if (a && b && a->first != b->first && (a->first == joined || b->first == joined)) {
                    // The joined source goes to the right end of the link, whichever side of the
                    // equals sign it was written on. Left then means that the earlier source keeps
                    // its rows, which is how the generator reads it.
                    if (a->first == joined)
                        std::swap(a, b);
                    m_model.links.append(Link{a->first, b->first, a->second, b->second, kind});
                    continue;
                }
            }
            rest.append(format(part));
        }
        Source &source = m_model.sources[joined];
        // Set even when all parts became links. The generator falls back on joinKind for a source
        // that has only a text condition.
        source.joined = true;
        source.joinKind = kind;
        if (!rest.isEmpty())
            m_model.joinConditions.insert(joined, rest.join(QStringLiteral(" AND ")));
    }

    static qsizetype indexOfSymbol(const QList<Token> &tokens, QLatin1StringView symbol)
    {
        for (qsizetype i = 0; i < tokens.size(); ++i) {
            if (tokens.at(i).isSymbol(symbol))
                return i;
        }
        return -1;
    }

    // The first AND after BETWEEN belongs to it, so x BETWEEN 1 AND 5 AND a.id = b.id gives two
    // parts, not three. An AND inside parentheses does not split either.
    static QList<QList<Token>> splitOnAnd(const QList<Token> &tokens)
    {
        QList<QList<Token>> parts{{}};
        int depth = 0;
        bool between = false;
        for (const Token &t : tokens) {
            if (t.isSymbol(QLatin1StringView("(")))
                ++depth;
            else if (t.isSymbol(QLatin1StringView(")")))
                --depth;
            if (depth == 0 && t.isWord(QLatin1StringView("BETWEEN")))
                between = true;
            if (depth == 0 && t.isWord(QLatin1StringView("OR")))
                return {tokens}; // an OR at the top: the condition stays one text
            if (depth == 0 && t.isWord(QLatin1StringView("AND"))) {
                if (between) {
                    between = false;
                } else {
                    parts.append(QList<Token>());
                    continue;
                }
            }
            parts.back().append(t);
        }
        return parts;
    }

    // Every q.f outside sub-queries must name a placed source and, unless it is q.*, a field.
    void checkQualifiedColumns(const Clauses &c) const
    {
        // ON conditions are not listed because addJoin checked them as they were read. With no
        // FROM there are no sources, so a qualified column in these clauses fails.
        for (const QList<Token> *clause : {&c.items, &c.where, &c.groupBy, &c.having, &c.orderBy}) {
            checkQualified(*clause);
        }
    }

    void checkQualified(const QList<Token> &tokens) const
    {
        qsizetype subqueryEnd = -1;
        // Looks at three tokens at a time: a name, a dot, and a field or *.
        for (qsizetype i = 0; i + 2 < tokens.size(); ++i) {
            if (tokens.at(i).isSymbol(QLatin1StringView("(")) &&
                tokens.at(i + 1).isWord(QLatin1StringView("SELECT")) && subqueryEnd < i)
                subqueryEnd = closingParen(tokens, i);
            // A sub-query has tables of its own that the resolver does not know, so nothing in it
            // can be judged here.
            if (i < subqueryEnd)
                continue;
            const Token &q = tokens.at(i);
            // A name behind a dot was already tested as the field of the name before it and is not
            // taken as a qualifier.
            if (!isName(q) || !tokens.at(i + 1).isSymbol(QLatin1StringView(".")) ||
                (i > 0 && tokens.at(i - 1).isSymbol(QLatin1StringView("."))))
                continue;
            // A parameter is no qualifier, even with a dot behind it.
            if (q.kind == Token::Identifier && q.text.startsWith(u':'))
                continue;
            const Token &f = tokens.at(i + 2);
            const int source = m_resolver.source(q);
            if (source < 0)
                fail(QStringLiteral("Unknown qualifier: ") + q.text, q, ParseError::UnknownField);
            if (f.isSymbol(QLatin1StringView("*")))
                continue;
            if (!isName(f) || !m_resolver.field(source, f))
                fail(QStringLiteral("Unknown field: ") + q.text + u'.' + f.text, f,
                     ParseError::UnknownField);
        }
    }

    // ---- items

    void parseItems(const QList<Token> &tokens, const Token &select)
    {
        for (QList<Token> item : splitList(tokens)) {
            if (item.isEmpty())
                fail(QStringLiteral("A column is expected"), select);
            Column column;
            const qsizetype n = item.size();
            // Behind AS any name is the alias, even a keyword. Without AS the last name is the
            // alias only if the token before it can end a value: in a.x total, total follows x and
            // is one; in a.x the x follows a dot, and in a * b the b follows an operator, so
            // neither has an alias.
            if (n >= 2 && item.at(n - 2).isWord(QLatin1StringView("AS")) &&
                isName(item.at(n - 1))) {
                column.alias = m_dialect.unquoted(item.at(n - 1).text);
                item.resize(n - 2);
            } else if (n >= 2 && isName(item.at(n - 1)) &&
                       !(item.at(n - 1).kind == Token::Identifier &&
                         m_dialect.isKeyword(item.at(n - 1).text)) &&
                       endsValue(item.at(n - 2))) {
                column.alias = m_dialect.unquoted(item.at(n - 1).text);
                item.resize(n - 1);
            }
            // An item such as AS total has nothing left once the alias is cut off.
            if (item.isEmpty())
                fail(QStringLiteral("A column is expected"), select);
            fillColumn(column, item);
            m_model.columns.append(column);
        }
    }

    bool endsValue(const Token &t) const
    {
        if (t.isSymbol(QLatin1StringView(")")))
            return true;
        // END closes a CASE and NULL is a value, so an alias may follow them even where the
        // dialect lists them as keywords.
        if (t.kind == Token::Identifier)
            return !m_dialect.isKeyword(t.text) || t.isWord(QLatin1StringView("END")) ||
                   t.isWord(QLatin1StringView("NULL"));
        return t.kind == Token::QuotedIdentifier || t.kind == Token::Number ||
               t.kind == Token::String || t.kind == Token::Date;
    }

    void fillColumn(Column &column, QList<Token> item) const
    {
        // The call must span the whole item. SUM(a.x) is split into SUM and a.x, but in SUM(a.x) +
        // 1 the parenthesis closes at index 5 of 8 tokens, so the whole item stays one expression.
        // COUNT(*) gives the aggregate COUNT and the expression *.
        if (item.size() >= 3 && item.at(0).kind == Token::Identifier &&
            aggregateNames().contains(item.at(0).text, Qt::CaseInsensitive) &&
            item.at(1).isSymbol(QLatin1StringView("(")) &&
            closingParen(item, 1) == item.size() - 1) {
            column.aggregate = item.at(0).text.toUpper();
            item = item.mid(2, item.size() - 3);
            if (item.isEmpty())
                fail(QStringLiteral("An argument is expected"),
                     item.isEmpty() ? Token() : item.at(0));
        }
        // The text is kept even if the item resolves to a field below: matchColumn compares this
        // text, while the generator spells a resolved column from its source and field.
        column.expression = format(item);
        if (const auto ref = columnRef(item)) {
            column.source = ref->first;
            column.field = ref->second;
        } else if (item.size() == 1 && isName(item.at(0))) {
            const MetaField *field = nullptr;
            const int source = m_resolver.sourceOfPlainField(item.at(0), &field);
            if (source >= 0) {
                column.source = source;
                column.field = field->name.name;
            }
        }
    }

    // ---- ORDER BY, LIMIT

    static QString outputOf(const Column &c)
    {
        // Written without blanks around the parentheses, the way the formatter writes a call,
        // because matchColumn compares the two texts.
        return c.aggregate.isEmpty() ? c.expression : c.aggregate + u'(' + c.expression + u')';
    }

    // Each sort goes to the select column it matches, or else to an added column with output off,
    // which sorts without being selected. ORDER BY 2 DESC on two columns marks the second as
    // Descending with sortOrder 1.
    void parseOrderBy(const QList<Token> &tokens)
    {
        int order = 0;
        for (QList<Token> item : splitList(tokens)) {
            if (item.isEmpty())
                continue;
            SortType sort = SortType::Ascending;
            if (item.back().isWord(QLatin1StringView("DESC"))) {
                sort = SortType::Descending;
                item.removeLast();
            } else if (item.back().isWord(QLatin1StringView("ASC"))) {
                item.removeLast();
            }
            if (item.isEmpty())
                fail(QStringLiteral("A sort expression is expected"), tokens.at(0));
            const int index = matchColumn(item);
            Column *column = nullptr;
            if (index >= 0) {
                column = &m_model.columns[index];
            } else {
                Column hidden;
                hidden.output = false;
                fillColumn(hidden, item);
                m_model.columns.append(hidden);
                // The pointer is taken after the append, which may move the list's elements.
                column = &m_model.columns.back();
            }
            column->sort = sort;
            // Counting starts at 1, since 0 means not sorted yet to matchColumn and no position to
            // the generator.
            column->sortOrder = ++order;
        }
    }

    int matchColumn(const QList<Token> &item) const
    {
        // A number within range is a 1-based column position, so 2 gives index 1; one outside it
        // is compared as text like any other item.
        if (item.size() == 1 && item.at(0).kind == Token::Number) {
            const int k = item.at(0).text.toInt();
            if (k >= 1 && k <= m_model.columns.size())
                return k - 1;
        }
        const QString text = format(item);
        for (int i = 0; i < m_model.columns.size(); ++i) {
            const Column &c = m_model.columns.at(i);
            // A column holds one sort, so one that already has it is passed over and a repeated
            // expression gets a column of its own. A single token may also match by alias.
            if (c.sortOrder == 0 &&
                (outputOf(c) == text || (!c.alias.isEmpty() && item.size() == 1 &&
                                         m_dialect.unquoted(item.at(0).text) == c.alias)))
                return i;
        }
        return -1;
    }

    void parseLimit(const Clauses &c)
    {
        if (c.limit.isEmpty() && c.offset.isEmpty())
            return;
        // MySQL's comma form puts the offset first: LIMIT 10, 20 sets offset 10 and limit 20,
        // which the generator writes as LIMIT 20 and OFFSET 10. With only an OFFSET clause there
        // are no parts, and the limit is left alone.
        const QList<QList<Token>> parts = splitList(c.limit);
        if (parts.size() == 2 && m_dialect.type() == qbMySQL) {
            m_model.offset = format(parts.at(0));
            m_model.limit = format(parts.at(1));
        } else if (parts.size() == 1) {
            m_model.limit = format(parts.at(0));
        } else if (!parts.isEmpty()) {
            fail(QStringLiteral("LIMIT takes one number"), c.limit.at(0));
        }
        // A separate OFFSET clause replaces an offset from the comma form.
        if (!c.offset.isEmpty())
            m_model.offset = format(c.offset);
    }

    const Metadata &m_metadata;
    const Dialect &m_dialect;
    QList<Token> m_tokens;
    // Has to be declared before m_resolver, which is constructed with a reference to its source
    // list.
    QueryModel m_model;
    Resolver m_resolver;
};

} // namespace

// The generator calls this too, so both directions spell a qualifier alike. Without an alias the
// object's name stands alone, without its schema.
QString qualifierOf(const Source &source, const Metadata &metadata)
{
    const Dialect &dialect = metadata.dialect();
    if (!source.alias.isEmpty())
        return dialect.quoted(source.alias, source.aliasMustQuote);
    const MetaObject &object = metadata.objects().at(source.object);
    return dialect.quoted(object.name.name, object.name.mustQuote);
}

// Formats tokens outside a parse, against sources the caller supplies. The resolver is a named
// local because the formatter keeps only a reference to it.
QString formatTokens(const QList<Token> &tokens, const Metadata &metadata,
                     const QList<Source> &sources)
{
    const Resolver resolver(metadata, sources);
    return Formatter(resolver).run(tokens);
}

// An error leaves as ParseError, so a caller never receives a half-filled model.
QueryModel parse(const QString &sql, const Metadata &metadata)
{
    return StatementParser(sql, metadata).run();
}

} // namespace qb
