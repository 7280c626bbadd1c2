/*
 * Splits a text into entries at a separator or at blanks, and joins entries back with quotes where
 * reading would otherwise break them. One position runs through the reading helpers, each leaving
 * it just after what it took.
 */
#include "core/CommaText.h"

namespace {

bool isBlank(QChar c)
{
    // Tabs, line breaks and other control characters separate entries just as spaces do.
    return c.unicode() <= ' ';
}

void skipBlanks(const QString &text, qsizetype &pos)
{
    while (pos < text.size() && isBlank(text.at(pos)))
        ++pos;
}

// Expects the position on the opening quote. When the closing quote is missing, the entry runs to
// the end of the text.
QString readQuoted(const QString &text, qsizetype &pos)
{
    QString entry;
    ++pos; // opening quote
    while (pos < text.size()) {
        const QChar c = text.at(pos++);
        if (c != QLatin1Char('"')) {
            entry += c;
        } else if (pos < text.size() && text.at(pos) == QLatin1Char('"')) {
            entry += c;
            ++pos;
        } else {
            break;
        }
    }
    return entry;
}

// Stops without moving when it starts on the separator, which gives an empty entry: "a,,b" reads
// as "a", "" and "b".
QString readPlain(const QString &text, qsizetype &pos, QChar separator)
{
    const qsizetype start = pos;
    while (pos < text.size() && text.at(pos) != separator && !isBlank(text.at(pos)))
        ++pos;
    return text.mid(start, pos - start);
}

bool needsQuotes(const QString &entry, QChar separator, bool quoteEmpty)
{
    // An empty entry standing alone needs its quotes to survive, because an empty text splits into
    // no entries.
    if (entry.isEmpty())
        return quoteEmpty;
    for (const QChar c : entry) {
        if (isBlank(c) || c == separator || c == QLatin1Char('"'))
            return true;
    }
    return false;
}

} // namespace

QStringList splitDelimitedText(const QString &text, QChar separator)
{
    QStringList entries;
    qsizetype pos = 0;
    skipBlanks(text, pos);
    while (pos < text.size()) {
        const bool quoted = text.at(pos) == QLatin1Char('"');
        entries << (quoted ? readQuoted(text, pos) : readPlain(text, pos, separator));
        skipBlanks(text, pos);
        if (pos < text.size() && text.at(pos) == separator) {
            ++pos;
            skipBlanks(text, pos);
            if (pos == text.size())
                entries << QString(); // a trailing separator ends with an empty entry
        }
    }
    return entries;
}

QString joinDelimitedText(const QStringList &entries, QChar separator, bool quoteEmpty)
{
    QStringList written;
    written.reserve(entries.size());
    for (const QString &entry : entries) {
        if (!needsQuotes(entry, separator, quoteEmpty)) {
            written << entry;
            continue;
        }
        QString quoted = entry;
        // Inner quotes are doubled before the outer ones go on, which must stay single.
        quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
        written << QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    return written.join(separator);
}

QStringList splitCommaText(const QString &text)
{
    return splitDelimitedText(text, QLatin1Char(','));
}

QString joinCommaText(const QStringList &entries)
{
    return joinDelimitedText(entries, QLatin1Char(','), true);
}
