#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

// The text of a cell of the query builder's Result tab.
namespace qb {

// A date, date-time or time in the locale's short format (the user's own in the dialog); a
// text that is an ISO date or date-time (SQLite's way of keeping one) counts as one. Every
// other value shows its own text.
QString ResultCellText(const QVariant &value, const QLocale &locale);

} // namespace qb
