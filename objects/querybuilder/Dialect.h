#pragma once

#include <QString>
#include <QStringList>

// The SQL dialects of the visual query builder: how each quotes names, which words are
// keywords, how its literals are written and which clauses it takes.
namespace qb {

enum TqbType { qbAccess, qbMSSQL, qbMySQL, qbOracle, qbPostgreSQL, qbSQLite, qbSQL };

class Dialect
{
public:
    // The dialect of a type; the object lives for the whole run.
    static const Dialect &of(TqbType type);

    TqbType type() const { return m_type; }
    QChar quoteOpen() const { return m_quoteOpen; }
    QChar quoteClose() const { return m_quoteClose; }
    // PostgreSQL and Oracle: every name is written quoted.
    bool quoteAll() const { return m_quoteAll; }
    // MySQL: a backslash escapes the next character inside a literal.
    bool backslashEscapes() const { return m_backslashEscapes; }
    // Access: date literals between number signs (#2024-01-31#).
    bool hashDates() const { return m_hashDates; }
    // SQL Server, MySQL, Access and PostgreSQL refuse SELECT … INTO in the builder.
    bool refusesInto() const { return m_refusesInto; }
    bool hasTop() const { return m_hasTop; }
    bool hasLimit() const { return m_hasLimit; }

    bool isKeyword(const QString &word) const;
    // A known function name (the generic built-ins and the usual aggregates).
    bool isFunction(const QString &word) const;
    // Operators made of symbols, longest first.
    const QStringList &operators() const { return m_operators; }
    // The comparison operators the dialect knows (PostgreSQL's pattern operators among them).
    const QStringList &comparisonOperators() const { return m_comparisons; }

    // A plain identifier: letters, digits and underscores, not starting with a digit.
    static bool isPlainIdentifier(const QString &name);
    // True when the name has to be quoted even without quote-all: not plain, or a keyword.
    bool needsQuotes(const QString &name) const;
    // The name as SQL: quoted when `mustQuote`, under quote-all, or when needsQuotes holds.
    QString quoted(const QString &name, bool mustQuote = false) const;
    // A quoted name without its quotes (a doubled closing quote stands for one); a name
    // without quotes as it is. `wasQuoted` tells which.
    QString unquoted(const QString &text, bool *wasQuoted = nullptr) const;
    bool isQuoteOpen(QChar c) const;

private:
    explicit Dialect(TqbType type);

    TqbType m_type;
    QChar m_quoteOpen = u'"';
    QChar m_quoteClose = u'"';
    bool m_quoteAll = false;
    bool m_backslashEscapes = false;
    bool m_hashDates = false;
    bool m_refusesInto = false;
    bool m_hasTop = false;
    bool m_hasLimit = false;
    QStringList m_keywords;
    QStringList m_functions;
    QStringList m_operators;
    QStringList m_comparisons;
};

} // namespace qb
