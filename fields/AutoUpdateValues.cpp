#include "fields/AutoUpdateValues.h"

#include "platform/SettingsStore.h"

namespace Fields {
namespace {

bool isBlank(QChar c)
{
    return c.unicode() <= ' ';
}

void skipBlanks(const QString &text, qsizetype &pos)
{
    while (pos < text.size() && isBlank(text.at(pos)))
        ++pos;
}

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

QString readPlain(const QString &text, qsizetype &pos)
{
    const qsizetype start = pos;
    while (pos < text.size() && text.at(pos) != QLatin1Char(',') && !isBlank(text.at(pos)))
        ++pos;
    return text.mid(start, pos - start);
}

} // namespace

QStringList splitCommaText(const QString &text)
{
    QStringList entries;
    qsizetype pos = 0;
    skipBlanks(text, pos);
    while (pos < text.size()) {
        const bool quoted = text.at(pos) == QLatin1Char('"');
        entries << (quoted ? readQuoted(text, pos) : readPlain(text, pos));
        skipBlanks(text, pos);
        if (pos < text.size() && text.at(pos) == QLatin1Char(',')) {
            ++pos;
            skipBlanks(text, pos);
            if (pos == text.size())
                entries << QString(); // a trailing comma ends with an empty entry
        }
    }
    return entries;
}

QStringList autoUpdateValueList(const QString &commaText)
{
    return QStringList{QString()} + splitCommaText(commaText);
}

QStringList LoadAutoUpdateValueList(const TSettingsStore &store)
{
    return autoUpdateValueList(store.readString(QStringLiteral("Settings\\General"),
                                                QStringLiteral("AutoUpdateValues"), QString()));
}

} // namespace Fields
