/*
 * Reads a whole file into a text with uniform line breaks, and returns paths unchanged.
 */
#include "core/FileReaders.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <stdexcept>

namespace {

QString withCrLf(const QString &text)
{
    // The pair must come first in the pattern; otherwise one CR LF would match as two breaks and
    // be doubled.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QString result = text;
    result.replace(lineBreak, QStringLiteral("\r\n"));
    return result;
}

} // namespace

QString ReadUtf8File(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(QStringLiteral("Cannot open \"%1\": %2")
                                     .arg(fileName, file.errorString())
                                     .toStdString());
    }
    // Without this flag the decoder would drop a leading byte-order mark.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder.decode(file.readAll());
    return withCrLf(text);
}

QString ExpandLongFileName(const QString &path)
{
    return path;
}
