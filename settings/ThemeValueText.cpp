/*
 * Brings recognised colours of a colour row into one lower-case form and hands every other value
 * back unchanged.
 */
#include "settings/ThemeValueText.h"

#include "core/ColorText.h"
#include "core/Conversions.h"

#include <QColor>
#include <QRegularExpression>

namespace Settings {

namespace {

QString lowerHtml(const QColor &colour)
{
    return ColorToHtml(colour).toLower();
}

} // namespace

QString ThemeValueText(bool colourRow, const QString &value)
{
    if (!colourRow)
        return value;
    if (IsInt64(value)) {
        bool ok = false;
        const bool hexadecimal = value.startsWith(QLatin1Char('$')) ||
                                 value.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
        // Red is the low byte: 255 becomes "#ff0000" and 16711680 (0xFF0000) becomes "#0000ff".
        // The prefix is cut off before parsing, one character for "$" and two for "0x".
        const qlonglong number =
            hexadecimal ? value.mid(value.startsWith(QLatin1Char('$')) ? 1 : 2).toLongLong(&ok, 16)
                        : value.toLongLong(&ok, 10);
        // Negative numbers are system colours, which only the desktop can resolve.
        if (ok && number >= 0 && number <= 0xFFFFFF)
            return lowerHtml(
                QColor(int(number & 0xFF), int((number >> 8) & 0xFF), int((number >> 16) & 0xFF)));
        return value;
    }
    static const QRegularExpression fullCode(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (fullCode.match(value).hasMatch())
        return value.toLower();
    return value;
}

bool isThemeColorCode(const QString &text)
{
    // This tests length and word characters, not hexadecimal digits: "#abc" and "#a1b2c3" match,
    // "#abcd" does not.
    static const QRegularExpression code(QStringLiteral("^#(\\w{3}|\\w{6})$"));
    return code.match(text).hasMatch();
}

} // namespace Settings
