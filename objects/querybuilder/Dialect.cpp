/*
 * Builds one fixed rule set per SQL dialect and answers questions about words and names from it.
 * The constructor starts from word lists common to all dialects, and its switch adds what differs;
 * Dialect::of hands out the instances, which are built together on its first call. Nothing changes
 * them afterwards, so an answer depends only on the dialect and the argument. When SQL is written,
 * quoted decides through needsQuotes and isPlainIdentifier whether a name gets quotes; unquoted is
 * the way back and undoes the doubling that quoted applies.
 */
#include "objects/querybuilder/Dialect.h"

#include <array>

namespace qb {

namespace {

// The list is built once and each Dialect takes its own copy, so the words a dialect appends later
// never reach the others.
const QStringList &commonKeywords()
{
    static const QStringList words = {
        QStringLiteral("ALL"),      QStringLiteral("AND"),     QStringLiteral("AS"),
        QStringLiteral("ASC"),      QStringLiteral("BETWEEN"), QStringLiteral("BY"),
        QStringLiteral("CASE"),     QStringLiteral("CROSS"),   QStringLiteral("DESC"),
        QStringLiteral("DISTINCT"), QStringLiteral("ELSE"),    QStringLiteral("END"),
        QStringLiteral("EXCEPT"),   QStringLiteral("EXISTS"),  QStringLiteral("FROM"),
        QStringLiteral("FULL"),     QStringLiteral("GROUP"),   QStringLiteral("HAVING"),
        QStringLiteral("IN"),       QStringLiteral("INNER"),   QStringLiteral("INTERSECT"),
        QStringLiteral("INTO"),     QStringLiteral("IS"),      QStringLiteral("JOIN"),
        QStringLiteral("LEFT"),     QStringLiteral("LIKE"),    QStringLiteral("NOT"),
        QStringLiteral("NULL"),     QStringLiteral("ON"),      QStringLiteral("OR"),
        QStringLiteral("ORDER"),    QStringLiteral("OUTER"),   QStringLiteral("RIGHT"),
        QStringLiteral("SELECT"),   QStringLiteral("THEN"),    QStringLiteral("UNION"),
        QStringLiteral("WHEN"),     QStringLiteral("WHERE"),   QStringLiteral("WITH"),
    };
    return words;
}

// The generic built-ins of the universal dialect and the aggregates every dialect has.
const QStringList &commonFunctions()
{
    static const QStringList names = {
        QStringLiteral("POSITION"),
        QStringLiteral("CHAR_LENGTH"),
        QStringLiteral("CHARACTER_LENGTH"),
        QStringLiteral("OCTET_LENGTH"),
        QStringLiteral("BIT_LENGTH"),
        QStringLiteral("EXTRACT"),
        QStringLiteral("SUBSTRING"),
        QStringLiteral("UPPER"),
        QStringLiteral("LOWER"),
        QStringLiteral("CONVERT"),
        QStringLiteral("TRANSLATE"),
        QStringLiteral("TRIM"),
        QStringLiteral("CURRENT_TIME"),
        QStringLiteral("CURRENT_TIMESTAMP"),
        QStringLiteral("NULLIF"),
        QStringLiteral("COALESCE"),
        QStringLiteral("COUNT"),
        QStringLiteral("SUM"),
        QStringLiteral("AVG"),
        QStringLiteral("MIN"),
        QStringLiteral("MAX"),
        QStringLiteral("CAST"),
    };
    return names;
}

QStringList basicComparisons()
{
    return {QStringLiteral("="),  QStringLiteral(">"),  QStringLiteral("<"), QStringLiteral(">="),
            QStringLiteral("<="), QStringLiteral("<>"), QStringLiteral("!=")};
}

// Operators of several characters come before their prefixes, so the lexer takes the longest.
QStringList sortedLongestFirst(QStringList list)
{
    // The sort is stable, so operators of equal length keep the order in which they were listed.
    std::stable_sort(list.begin(), list.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
    // Removing duplicates keeps the first occurrence, so the longest-first order survives it.
    list.removeDuplicates();
    return list;
}

} // namespace

Dialect::Dialect(TqbType type)
    : m_type(type)
    , m_keywords(commonKeywords())
    , m_functions(commonFunctions())
    , m_comparisons(basicComparisons())
{
    QStringList operators = {QStringLiteral("||"), QStringLiteral("+"), QStringLiteral("-"),
                             QStringLiteral("*"),  QStringLiteral("/"), QStringLiteral("%")};
    // A dialect without a quote assignment here keeps the double quotes set in the class, and
    // flags not named stay false. There is no default branch: a new enumerator needs its own case,
    // or it gets only the common rules.
    switch (type) {
    case qbAccess:
        m_quoteOpen = u'[';
        m_quoteClose = u']';
        m_hashDates = true;
        m_refusesInto = true;
        m_hasTop = true;
        // A keyword also forces quotes in needsQuotes: a column named Top is written [Top] here
        // and in SQL Server, but stays Top in SQLite, which does not list the word.
        m_keywords << QStringLiteral("TOP");
        operators << QStringLiteral("&");
        break;
    case qbMSSQL:
        m_quoteOpen = u'[';
        m_quoteClose = u']';
        m_refusesInto = true;
        m_hasTop = true;
        m_keywords << QStringLiteral("TOP");
        break;
    case qbMySQL:
        m_quoteOpen = u'`';
        m_quoteClose = u'`';
        m_backslashEscapes = true;
        m_refusesInto = true;
        m_hasLimit = true;
        m_keywords << QStringLiteral("LIMIT") << QStringLiteral("OFFSET");
        break;
    case qbOracle:
        m_quoteAll = true;
        break;
    case qbPostgreSQL:
        m_quoteAll = true;
        m_refusesInto = true;
        m_hasLimit = true;
        m_keywords << QStringLiteral("LIMIT") << QStringLiteral("OFFSET")
                   << QStringLiteral("ILIKE");
        // They go into the comparisons, not just the operators, so comparisonOperators() offers
        // them too; the merge below adds them to the operator list.
        m_comparisons << QStringLiteral("~~") << QStringLiteral("~~*") << QStringLiteral("!~~")
                      << QStringLiteral("!~~*") << QStringLiteral("~") << QStringLiteral("~*")
                      << QStringLiteral("!~") << QStringLiteral("!~*");
        operators << QStringLiteral("::");
        break;
    case qbSQLite:
        m_hasLimit = true;
        m_keywords << QStringLiteral("LIMIT") << QStringLiteral("OFFSET");
        m_comparisons << QStringLiteral("==");
        break;
    case qbSQL:
        m_hasLimit = true;
        m_keywords << QStringLiteral("LIMIT") << QStringLiteral("OFFSET");
        break;
    }
    m_comparisons = sortedLongestFirst(m_comparisons);
    // The joined list is sorted again because appending alone would leave one-character operators
    // such as + ahead of <= and <>.
    m_operators = sortedLongestFirst(operators + m_comparisons);
}

const Dialect &Dialect::of(TqbType type)
{
    // The entries must stand in the order of TqbType, since the enumerator's value is the index
    // below. A new type needs its entry at the same position and a larger array size.
    static const std::array<Dialect, 7> dialects = {
        Dialect(qbAccess),     Dialect(qbMSSQL),  Dialect(qbMySQL), Dialect(qbOracle),
        Dialect(qbPostgreSQL), Dialect(qbSQLite), Dialect(qbSQL)};
    return dialects[std::size_t(type)];
}

bool Dialect::isKeyword(const QString &word) const
{
    return m_keywords.contains(word, Qt::CaseInsensitive);
}

bool Dialect::isFunction(const QString &word) const
{
    return m_functions.contains(word, Qt::CaseInsensitive);
}

bool Dialect::isPlainIdentifier(const QString &name)
{
    // The empty name is refused first, which also keeps at(0) within bounds.
    if (name.isEmpty() || name.at(0).isDigit())
        return false;
    for (const QChar c : name) {
        // The test goes by Unicode, so accented or Cyrillic letters count as plain too, while a
        // space, a dot or a dollar sign does not.
        if (!(c.isLetterOrNumber() || c == u'_'))
            return false;
    }
    return true;
}

bool Dialect::needsQuotes(const QString &name) const
{
    return !isPlainIdentifier(name) || isKeyword(name);
}

// An empty name is not plain, so it comes back as a bare pair of quotes, not as empty text.
QString Dialect::quoted(const QString &name, bool mustQuote) const
{
    if (!mustQuote && !m_quoteAll && !needsQuotes(name))
        return name;
    QString inner = name;
    // Only the closing quote is doubled, because it alone could end the name early: in SQL Server
    // a]b becomes [a]]b], while a[b becomes [a[b].
    inner.replace(m_quoteClose, QString(2, m_quoteClose));
    return m_quoteOpen + inner + m_quoteClose;
}

bool Dialect::isQuoteOpen(QChar c) const
{
    // Every dialect also reads the standard double quote; SQL Server and Access their brackets.
    return c == m_quoteOpen || c == u'"' || (m_type == qbMySQL && c == u'`');
}

QString Dialect::unquoted(const QString &text, bool *wasQuoted) const
{
    // At least two characters are needed, or a lone quote would count as both the opening and the
    // closing one.
    if (text.size() >= 2 && isQuoteOpen(text.front())) {
        // The bracket is the only opening quote whose closing partner is a different character.
        const QChar close = text.front() == u'[' ? QChar(u']') : text.front();
        if (text.back() == close) {
            if (wasQuoted)
                *wasQuoted = true;
            QString inner = text.mid(1, text.size() - 2);
            // Runs after the outer quotes are cut off, so they cannot be taken for half of a
            // doubled pair: [a]]b] gives a]]b and then a]b.
            inner.replace(QString(2, close), QString(close));
            return inner;
        }
    }
    // Reached also when the text opens with a quote but does not end with its partner; it is then
    // returned whole.
    if (wasQuoted)
        *wasQuoted = false;
    return text;
}

} // namespace qb
