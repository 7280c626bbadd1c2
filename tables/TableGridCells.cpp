/*
 * Turns a table object into the texts of its grid row. Each cell goes through shownCellText, which
 * answers first for what a report shows differently and otherwise passes on to objectCellText,
 * where the column's definition says how to read the object. writeNewRow and refreshRow differ
 * only in the columns they cover, and both leave the remaining cells as they were. Category rows
 * are built without any object.
 */
#include "tables/TableGridCells.h"

#include "model/KTVTables.h"
#include "tables/TableGridColumns.h"

namespace Tables {

namespace {

// The columns a category row leaves empty when it is made.
bool categoryRowLeavesEmpty(int column)
{
    switch (column) {
    case colGenerate:
    case colTableCaption:
    case colTableSearch:
    case colTableSearchDefault:
    case colTableSearchType:
    case colTableSearchFieldsPerRow:
    case colFilter:
    case colTableSort:
    case colDefault:
        return true;
    default:
        return false;
    }
}

// A report has none of these pages, so its row shows them off whatever it holds.
bool reportShowsOff(int column)
{
    // Six flag columns are not listed and so show a report's real value: Generate, Default, Detail
    // View, Multiple Detail Tables, Detail Record Count and Sequence No.
    switch (column) {
    case colTableAdd:
    case colTableDelete:
    case colTableCopy:
    case colTableEdit:
    case colEmailOnAdd:
    case colEmailOnEdit:
    case colEmailOnDelete:
    case colAuditTrail:
    case colInlineAdd:
    case colInlineCopy:
    case colInlineEdit:
    case colTableAddCaptcha:
    case colTableAddConfirm:
    case colTableEditConfirm:
    case colTableMultiUpdate:
    case colMultiUpdateConfirm:
    case colGridEdit:
    case colGridAdd:
    case colTableEditCaptcha:
    case colCheckConflicts:
    case colDetailAdd:
    case colDetailEdit:
    case colTableView:
    case colTableSearchHighlight:
    case colTableQuickSearch:
    case colTableExtendedSearch:
    case colTableAdvancedSearch:
    case colSearchCriteria:
    case colTableSearchModal:
    case colTableAddModal:
    case colTableEditModal:
    case colTableMultiUpdateModal:
    case colTableViewModal:
    case colTableDeleteModal:
        return true;
    default:
        return false;
    }
}

} // namespace

QStringList categoryRowCells(const QString &category)
{
    QStringList cells(columnCount);
    cells[colTableName] = category;
    // Starts at 1 because column 0 is the name, written just above.
    for (int column = 1; column < columnCount; ++column) {
        if (!categoryRowLeavesEmpty(column))
            cells[column] = flagText(false);
    }
    return cells;
}

// The column's value kind picks the source. Flag, Text and Number read the property named in the
// definition, so a column of these kinds needs one; Name, SortText and None do not look at it. The
// sort text is passed in by the caller.
QString objectCellText(const KTVTable &table, int column, const QString &sortText)
{
    const TColumnDefinition &column_ = definition(column);
    switch (column_.value) {
    case TValueKind::None:
        return {};
    case TValueKind::Name:
        return table.TblName();
    case TValueKind::SortText:
        return sortText;
    case TValueKind::Flag:
        return flagText(table.Property(QLatin1String(column_.property)).toBool());
    case TValueKind::Text:
        return table.Property(QLatin1String(column_.property)).toString();
    case TValueKind::Number:
        return QString::number(table.Property(QLatin1String(column_.property)).toInt());
    }
    return {};
}

QString shownCellText(const KTVTable &table, int column, const QString &sortText)
{
    if (table.TblType() == QLatin1String("REPORT")) {
        if (reportShowsOff(column))
            return flagText(false);
        if (column == colTableSearchDefault || column == colTableSearchType)
            return {};
        if (column == colTableSearchFieldsPerRow)
            return QStringLiteral("0");
    }
    return objectCellText(table, column, sortText);
}

void writeNewRow(QStringList &cells, const KTVTable &table, const QString &sortText)
{
    // Growing the list adds empty cells, so the two columns skipped below are empty in a fresh row
    // and keep their text in an existing one.
    cells.resize(columnCount);
    for (int column = 0; column < columnCount; ++column) {
        if (column != colTableSearch && column != colDetailRecordCount)
            cells[column] = shownCellText(table, column, sortText);
    }
}

void refreshRow(QStringList &cells, const KTVTable &table, const QString &sortText)
{
    // Makes every index in the refresh list valid even when the row arrives empty; columns outside
    // that list are not written.
    cells.resize(columnCount);
    for (int column : refreshedColumnsInOrder())
        cells[column] = shownCellText(table, column, sortText);
}

} // namespace Tables
