/*
 * Converts between texts and Booleans or numbers, cuts texts out between markers and completes
 * navbar classes. TextToBool relies on IsInt64, so a change in the accepted number forms also
 * changes which texts count as true.
 */
#include "core/Conversions.h"

#include <QLocale>
#include <QRegularExpression>

#include <limits>

QString BoolToText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

bool TextToBool(const QString &text)
{
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    return IsInt64(text) && text != QLatin1String("0");
}

bool IsFloat(const QString &text)
{
    bool ok = false;
    QLocale::system().toDouble(text, &ok);
    return ok;
}

bool IsInt64(const QString &text)
{
    // Qt's own conversions forgive surrounding blanks, so the form is checked first.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression hexadecimal(QStringLiteral("^(\\$|0[xX])([0-9A-Fa-f]+)$"));
    bool ok = false;
    if (decimal.match(text).hasMatch()) {
        // Only the success flag matters: "9223372036854775808" has the right form but is one too
        // large, so it fails here.
        text.toLongLong(&ok, 10);
        return ok;
    }
    const QRegularExpressionMatch hex = hexadecimal.match(text);
    if (hex.hasMatch())
        hex.captured(2).toULongLong(&ok, 16);
    return ok;
}

int LeadingInteger(const QString &text)
{
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        // Computed in 64 bits so that the limit can be tested before the value is kept:
        // "2147483648" stops at the last digit and gives 214748364.
        const qint64 next = value * 10 + (c.unicode() - '0');
        if (next > std::numeric_limits<int>::max())
            break;
        value = next;
    }
    return static_cast<int>(value);
}

int DisplayFieldSize(int size)
{
    return size;
}

QString TextBetween(const QString &text, const QString &startMarker, const QString &endMarker,
                    bool keepMarkers)
{
    // An empty marker would be found at position 0, so it is treated as missing.
    if (startMarker.isEmpty())
        return {};
    const qsizetype start = text.indexOf(startMarker, 0, Qt::CaseInsensitive);
    if (start < 0)
        return {};
    const qsizetype from = start + startMarker.size();
    const qsizetype end =
        endMarker.isEmpty() ? -1 : text.indexOf(endMarker, from, Qt::CaseInsensitive);
    const QString result = end < 0 ? text.mid(from) : text.mid(from, end - from);
    if (result.isEmpty() || !keepMarkers)
        return result;
    // The markers appear in the caller's letter case, not the text's, and the end marker is added
    // even when the text had none.
    return startMarker + result + endMarker;
}

QString GetNavbarClass(const QString &navbarClass)
{
    if (navbarClass == QLatin1String("navbar-dark") || navbarClass == QLatin1String("navbar-light"))
        return navbarClass;
    if (navbarClass == QLatin1String("navbar-warning") ||
        navbarClass == QLatin1String("navbar-white") ||
        navbarClass == QLatin1String("navbar-orange"))
        return navbarClass + QLatin1String(" navbar-light");
    return navbarClass + QLatin1String(" navbar-dark");
}
