#pragma once

#include <QList>
#include <QStringList>

// The display order numbers of objects (TblOrder) after the rows of the tables grid moved, and
// after "Sort Tables Alphabetically".
namespace Tables {

// The numbers a category's objects take in their new row order: the same numbers, ascending,
// so the set of a category's numbers never changes (they are not made consecutive).
QList<int> orderAfterMove(const QList<int> &numbersInRowOrder);

// For each name, in the given order, its 1-based place when the names are sorted by the
// user's locale ignoring letter case. Names equal but for case still get places of their own.
QList<int> alphabeticalNumbers(const QStringList &names);

} // namespace Tables
