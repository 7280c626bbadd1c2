/*
 * Turns a chart's palette text into colours and back, and works out the state of the list tools
 * around it. Reading goes in two steps: the text is cut into trimmed entries, then each entry is
 * tried as a colour and kept with its text even when it is none. Writing takes only colours, so
 * entries that failed to parse don't survive a round trip.
 */
#include "reports/PaletteText.h"

#include "core/ColorText.h"

#include <QRegularExpression>

namespace Reports {

namespace {

bool isBlank(QChar c)
{
    return c.unicode() <= ' ';
}

// A quoted entry from the quote at position; position ends after the closing quote.
QString quotedEntry(const QString &text, qsizetype &position)
{
    // A doubled quote adds one quote and reading goes on, so "a""b" gives a"b. Without a closing
    // quote the entry runs to the end of the text.
    QString entry;
    ++position;
    while (position < text.size()) {
        const QChar c = text.at(position++);
        if (c != QLatin1Char('"')) {
            entry += c;
            continue;
        }
        if (position < text.size() && text.at(position) == QLatin1Char('"')) {
            entry += c;
            ++position;
            continue;
        }
        break;
    }
    return entry;
}

QString plainEntry(const QString &text, qsizetype &position)
{
    // The caller has already skipped separators, so at least one character is consumed and its
    // loop moves on. A quote after the first character is ordinary text here.
    const qsizetype start = position;
    while (position < text.size() && text.at(position) != QLatin1Char('|') &&
           !isBlank(text.at(position)))
        ++position;
    return text.mid(start, position - start);
}

} // namespace

QStringList paletteEntries(const QString &text)
{
    QStringList entries;
    qsizetype position = 0;
    while (position < text.size()) {
        const QChar c = text.at(position);
        if (c == QLatin1Char('|') || isBlank(c)) {
            ++position;
            continue;
        }
        const QString entry =
            c == QLatin1Char('"') ? quotedEntry(text, position) : plainEntry(text, position);
        if (!entry.trimmed().isEmpty())
            entries << entry.trimmed();
    }
    return entries;
}

std::optional<QColor> paletteColour(const QString &entry)
{
    static const QRegularExpression code(QStringLiteral("^#([0-9a-fA-F]{3}|[0-9a-fA-F]{6})$"));
    if (code.match(entry).hasMatch())
        return HtmlToColor(entry);
    // Other "#" lengths stop here, since QColor would also accept forms such as "#aarrggbb".
    if (!entry.startsWith(QLatin1Char('#')) && QColor::isValidColorName(entry)) {
        const QColor named = QColor::fromString(entry);
        // Refuses "transparent", a valid name whose alpha is 0.
        if (named.isValid() && named.alpha() == 255)
            return named;
    }
    return std::nullopt;
}

QList<TPaletteEntry> readPalette(const QString &text)
{
    QList<TPaletteEntry> entries;
    for (const QString &entry : paletteEntries(text))
        entries.append({entry, paletteColour(entry)});
    return entries;
}

QString writePalette(const QList<QColor> &colours)
{
    QStringList texts;
    for (const QColor &colour : colours) {
        if (colour.isValid())
            texts << ColorToHtml(colour).toLower();
    }
    return texts.join(QLatin1Char('|'));
}

TPaletteTools paletteTools(int focused, int count)
{
    TPaletteTools tools;
    const bool hasFocus = focused >= 0 && focused < count;
    tools.remove = hasFocus;
    tools.up = hasFocus && focused > 0;
    tools.down = hasFocus && focused < count - 1;
    return tools;
}

int focusAfterRemoval(int removed, int countAfter)
{
    if (countAfter <= 0)
        return -1;
    // Removing row 2 of 3 leaves 2 rows, so min(2, 1) moves the focus to row 1.
    return std::min(removed, countAfter - 1);
}

} // namespace Reports
