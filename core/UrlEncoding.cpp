/*
 * Encodes a query value code point by code point, so that a surrogate pair becomes one UTF-8
 * sequence.
 */
#include "core/UrlEncoding.h"

#include <QList>

namespace {

bool mustEncode(char32_t codePoint)
{
    static const QString special = QStringLiteral("*<>#%\"{}|\\^[]`+");
    // The range tests come first, so only ASCII reaches the QChar conversion.
    return codePoint <= 32 || codePoint >= 128 || special.contains(QChar(codePoint));
}

void appendEncoded(QString &result, char32_t codePoint)
{
    const QByteArray bytes = QString::fromUcs4(&codePoint, 1).toUtf8();
    // The cast keeps bytes above 127 from turning negative: "é" gives "%C3%A9".
    for (const char byte : bytes)
        result += QLatin1Char('%') + QString::number(static_cast<uchar>(byte), 16)
                                         .rightJustified(2, QLatin1Char('0'))
                                         .toUpper();
}

} // namespace

QString UrlEncodeParam(const QString &value)
{
    QString result;
    for (const char32_t codePoint : value.toUcs4()) {
        if (mustEncode(codePoint))
            appendEncoded(result, codePoint);
        else
            result += QChar(codePoint);
    }
    // Done after the loop, which would otherwise encode the new "%" again as "%25".
    result.replace(QLatin1Char('&'), QLatin1String("%26"));
    return result;
}
