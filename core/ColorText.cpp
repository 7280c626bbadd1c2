/*
 * Writes colours as hexadecimal texts and reads them back. ColorToHtml builds on ColorToHex, and
 * the readers all end in readColorAt, differing only in where they expect the first digit. The
 * caller's colour is assigned only after all three pairs have been read.
 */
#include "core/ColorText.h"

namespace {

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// Exactly two hexadecimal digits at the position: a text cut short fails rather than
// reading one digit as the whole value.
bool readHexPair(const QString &text, qsizetype at, int &value)
{
    // Checking the digits first keeps out a sign, which toInt would accept: "+F" would read as 15.
    if (text.size() < at + 2 || !isHexDigit(text[at]) || !isHexDigit(text[at + 1]))
        return false;
    value = text.mid(at, 2).toInt(nullptr, 16);
    return true;
}

bool readColorAt(const QString &text, qsizetype at, QColor &color)
{
    int red = 0;
    int green = 0;
    int blue = 0;
    if (!readHexPair(text, at, red) || !readHexPair(text, at + 2, green) ||
        !readHexPair(text, at + 4, blue))
        return false;
    color = QColor(red, green, blue);
    return true;
}

} // namespace

QString ColorToHtml(const QColor &color)
{
    if (!color.isValid())
        return {};
    return QLatin1Char('#') + ColorToHex(color);
}

QString ColorToHex(const QColor &color)
{
    // An invalid QColor reports its parts as 0, so without this test none would be written as
    // black.
    if (!color.isValid())
        return {};
    return QStringLiteral("%1%2%3")
        .arg(color.red(), 2, 16, QLatin1Char('0'))
        .arg(color.green(), 2, 16, QLatin1Char('0'))
        .arg(color.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

bool TryHtmlToColor(const QString &text, QColor &color)
{
    return readColorAt(text, 1, color);
}

QColor HtmlToColor(const QString &text)
{
    QString wide = text;
    // The length alone decides this, so a four-character text without "#" is widened as well; its
    // first character is carried over as it stands.
    if (text.size() == 4)
        wide = text.left(1) + QString(2, text[1]) + QString(2, text[2]) + QString(2, text[3]);
    QColor color;
    if (!TryHtmlToColor(wide, color))
        return QColor();
    return color;
}

bool TryTextToColor(const QString &text, QColor &color)
{
    if (text.startsWith(QLatin1Char('#')))
        return TryHtmlToColor(text, color);
    return readColorAt(text, 0, color);
}
