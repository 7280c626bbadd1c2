#pragma once

#include <QString>
#include <QStringList>

// Comma text: entries separated by commas or blanks; an entry in double quotes keeps its
// commas and blanks, and a doubled double quote inside stands for one.
QStringList splitCommaText(const QString &text);

// The reverse: entries joined by ","; an entry that is empty or holds a blank, a comma or a
// double quote is written in double quotes with its inner double quotes doubled, so that
// splitCommaText gives the list back unchanged.
QString joinCommaText(const QStringList &entries);

// The same texts with another separator: splitCommaText and joinCommaText are these with ",".
// `quoteEmpty` writes an empty entry as "" (comma text does; page labels leave it bare).
QStringList splitDelimitedText(const QString &text, QChar separator);
QString joinDelimitedText(const QStringList &entries, QChar separator, bool quoteEmpty);
