#pragma once

#include "reports/ReportListEntries.h"

#include <QList>
#include <QString>

// The comma-text form of the summary report's three lists: entries "name=value" joined by
// ",", the name escaped with EscapeListChars, an entry holding a blank, a control character, a
// comma or a double quote written in double quotes. Reading unescapes the names; an entry with
// no "=" or no name is dropped, and empty input gives an empty list.
namespace Reports {

QString groupEntriesText(const QList<GroupEntry> &entries);
QList<GroupEntry> groupEntriesOfText(const QString &text);

// A sort value 1 reads ascending, any other descending.
QString sortEntriesText(const QList<SortEntry> &entries);
QList<SortEntry> sortEntriesOfText(const QString &text);

QString summaryEntriesText(const QList<SummaryEntry> &entries);
QList<SummaryEntry> summaryEntriesOfText(const QString &text);

} // namespace Reports
