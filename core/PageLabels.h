#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// The page labels of a multi-page form as one text: labels joined by a separator ("|" as the
// project stores them, "," as the "Page labels" row shows them). A label with a blank, a
// control character, a double quote or the separator is written in double quotes with its
// inner double quotes doubled. Reading splits at the separator outside quotes; outside quotes
// a blank or control character also ends a label, so an unquoted label never holds a blank.
QStringList splitPageLabels(const QString &text, QChar separator = QLatin1Char('|'));
QString joinPageLabels(const QStringList &labels, QChar separator = QLatin1Char('|'));

// The label page n (1-based) shows: label n, or "Page n" when there is none or it is empty.
QString pageLabelOrDefault(const QStringList &labels, int page);
