#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The one table of the tables grid's columns: name, band, place in the band, caption, editor,
// the object property behind the cell, and whether the column is a category check column or
// a report column. A column's item index is its place in this table and never changes.
namespace Tables {

enum TColumn : int {
    colTableName,
    colGenerate,
    colTableCaption,
    colFilter,
    colTableSort,
    colDefault,
    colInlineAdd,
    colInlineCopy,
    colInlineEdit,
    colGridAdd,
    colGridEdit,
    colDetailAdd,
    colDetailEdit,
    colDetailView,
    colMultipleDetailTables,
    colDetailRecordCount,
    colSequenceNo,
    colSearchCriteria,
    colTableView,
    colTableViewModal,
    colTableAdd,
    colTableCopy,
    colTableAddCaptcha,
    colTableAddConfirm,
    colTableAddModal,
    colTableDelete,
    colTableDeleteModal,
    colTableEdit,
    colTableEditCaptcha,
    colTableEditConfirm,
    colCheckConflicts,
    colTableEditModal,
    colTableMultiUpdate,
    colMultiUpdateConfirm,
    colTableMultiUpdateModal,
    colTableSearch,
    colTableQuickSearch,
    colTableSearchDefault,
    colTableSearchType,
    colTableExtendedSearch,
    colTableSearchFieldsPerRow,
    colTableAdvancedSearch,
    colTableSearchModal,
    colTableSearchHighlight,
    colAuditTrail,
    colEmailOnAdd,
    colEmailOnDelete,
    colEmailOnEdit,
    columnCount
};

enum class TEditorKind { None, Check, TextButton, Text, Combo, Spin };

// How a cell of an object row is read from and written to the object.
enum class TValueKind { None, Name, Flag, Text, Number, SortText };

struct TColumnDefinition
{
    TColumn column;
    const char *name;
    const char *band;
    int place;
    const char *caption;
    TEditorKind editor;
    TValueKind value;
    const char *property; // the KTVTable property by name; nullptr when the cell has none
    bool category;
    bool report;
    bool hidden;
};

// The eleven bands in their order, "Table" first.
const QStringList &bands();
// The 48 columns in item-index order.
const QList<TColumnDefinition> &columns();
const TColumnDefinition &definition(int column);

// The column sets, by item index; an index outside 0..255 belongs to neither.
bool isCategoryColumn(int column);
bool isReportColumn(int column);
// The 39 category check columns in the order the category rows are recomputed.
const QList<int> &categoryColumnsInUpdateOrder();
// The cells ShowTableGrid writes from the object, in the order it reads them.
const QList<int> &refreshedColumnsInOrder();

// The text of a flag in a cell.
inline QString flagText(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace Tables
