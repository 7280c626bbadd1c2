/*
 * Replaces the three list characters by numeric sequences and back.
 */
#include "core/ListEscaping.h"

QString EscapeListChars(const QString &text)
{
    QString result = text;
    // The order is free, since no sequence contains any of the three characters.
    result.replace(QLatin1Char('='), QLatin1String("&#61;"));
    result.replace(QLatin1Char(','), QLatin1String("&#44;"));
    result.replace(QLatin1Char('|'), QLatin1String("&#124;"));
    return result;
}

QString UnescapeListChars(const QString &text)
{
    QString result = text;
    result.replace(QLatin1String("&#61;"), QLatin1String("="));
    result.replace(QLatin1String("&#44;"), QLatin1String(","));
    result.replace(QLatin1String("&#124;"), QLatin1String("|"));
    return result;
}
