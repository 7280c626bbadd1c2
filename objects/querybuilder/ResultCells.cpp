/*
 * Turns a result value into display text: ISO date text is parsed first, dates and times are then
 * formatted by the locale, and other values keep their own text.
 */
#include "objects/querybuilder/ResultCells.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

namespace qb {

namespace {

// "2021-02-03", "2021-02-03 10:11", "2021-02-03T10:11:12.500": a date, and a time when it has one.
QVariant isoDateOf(const QString &text)
{
    // Anchored at both ends, so a text that merely contains a date stays text.
    static const QRegularExpression iso(QStringLiteral(
        "^(\\d{4}-\\d{2}-\\d{2})(?:[ T](\\d{2}:\\d{2}(?::\\d{2}(?:\\.\\d{1,3})?)?))?$"));
    const QRegularExpressionMatch match = iso.match(text);
    if (!match.hasMatch())
        return {};
    // The pattern checks digits alone; "2021-02-30" matches it and is rejected here.
    const QDate date = QDate::fromString(match.captured(1), Qt::ISODate);
    if (!date.isValid())
        return {};
    if (match.captured(2).isEmpty())
        return date;
    // A time such as "25:00" also passes the pattern; the result is then invalid and the cell
    // shows the original text.
    const QTime time = QTime::fromString(match.captured(2), Qt::ISODateWithMs);
    return time.isValid() ? QVariant(QDateTime(date, time)) : QVariant();
}

} // namespace

QString ResultCellText(const QVariant &value, const QLocale &locale)
{
    QVariant shown = value;
    if (value.typeId() == QMetaType::QString)
        if (const QVariant date = isoDateOf(value.toString()); date.isValid())
            shown = date;
    switch (shown.typeId()) {
    case QMetaType::QDate:
        return locale.toString(shown.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime:
        return locale.toString(shown.toDateTime(), QLocale::ShortFormat);
    case QMetaType::QTime:
        return locale.toString(shown.toTime(), QLocale::ShortFormat);
    default:
        return value.toString();
    }
}

} // namespace qb
