/*
 * Keeps page labels as delimited text with empty labels left unquoted.
 */
#include "core/PageLabels.h"

#include "core/CommaText.h"

QStringList splitPageLabels(const QString &text, QChar separator)
{
    return splitDelimitedText(text, separator);
}

QString joinPageLabels(const QStringList &labels, QChar separator)
{
    return joinDelimitedText(labels, separator, false);
}

QString pageLabelOrDefault(const QStringList &labels, int page)
{
    // Pages count from 1 and the list from 0, so page 2 takes entry 1.
    if (page >= 1 && page <= labels.size() && !labels.at(page - 1).isEmpty())
        return labels.at(page - 1);
    return QStringLiteral("Page %1").arg(page);
}
