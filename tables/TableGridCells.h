#pragma once

#include <QList>
#include <QStringList>

class KTVTable;

// The texts of a tables-grid row, read from the object the row stands for.
namespace Tables {

// A new category row: the category text, and "False" in the page-option, detail, search and
// modal columns (the category check columns are recomputed from the objects later).
QStringList categoryRowCells(const QString &category);

// The row as the tree loader writes it: every column but "Search" and "Detail Record Count",
// which keep what they hold. A report shows "False" in the page options it has no page for,
// empty search texts and 0 fields per row, whatever the object holds.
void writeNewRow(QStringList &cells, const KTVTable &table, const QString &sortText);

// The row as ShowTableGrid refreshes it: the columns of refreshedColumnsInOrder(), read from
// the object in that order (default value, search type and fields per row stay), with a
// report's inapplicable page options "False" as writeNewRow shows them.
void refreshRow(QStringList &cells, const KTVTable &table, const QString &sortText);

// The text of one cell of an object row, as the object holds it.
QString objectCellText(const KTVTable &table, int column, const QString &sortText);

// The text one cell of an object row shows: objectCellText, except that a report shows "False"
// in the page options it has no page for, empty search texts and 0 fields per row.
QString shownCellText(const KTVTable &table, int column, const QString &sortText);

} // namespace Tables
