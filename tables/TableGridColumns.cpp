/*
 * Holds the fixed description of the tables grid: its bands, its columns and two lists that say
 * which columns are worked through and in what order. The column constants tie it together, since
 * definition() uses one directly as an index into columns(), and the two predicates read their
 * flags from the entry found there. The cell code relies on the value kind and property name of an
 * entry to read an object. All lists are built on the first call and never change afterwards, so
 * the returned references stay valid while the program runs.
 */
#include "tables/TableGridColumns.h"

#include <QtGlobal>

namespace Tables {

namespace {

using E = TEditorKind;
using V = TValueKind;

// Readable names for the last three values of an entry in columns(), where a plain false means the
// flag is not set. Position decides the meaning, not the name: category comes first, report
// second, and the one written as hid last.
constexpr bool cat = true;
constexpr bool rep = true;
constexpr bool hid = true;

} // namespace

// Each band text used in columns() is spelled exactly as it is here. Keep the two in step when a
// band is renamed or added, because nothing in this code checks that they match.
const QStringList &bands()
{
    static const QStringList list = {
        QStringLiteral("Table"),
        QStringLiteral("General"),
        QStringLiteral("List"),
        QStringLiteral("View"),
        QStringLiteral("Add"),
        QStringLiteral("Delete"),
        QStringLiteral("Edit"),
        QStringLiteral("Multi-Update"),
        QStringLiteral("Search"),
        QStringLiteral("Audit Trail"),
        QStringLiteral("Email Notification"),
    };
    return list;
}

// An entry's place in the list must equal its column constant, because definition() looks it up by
// index; a new column has to go in at the same place here as among the constants. The number after
// the band is the column's place within that band, counted from 1 without gaps, and it need not
// follow the list order: Sequence No. stands among the List entries but is number 6 of General,
// and Default Value is listed before Extended although they are 6 and 3 of Search.
const QList<TColumnDefinition> &columns()
{
    // The property name cannot be derived from the column name: Quick reads TblBasicSearch, while
    // Advanced reads TblSearch. It is null only for Sort and Search, whose value kinds, SortText
    // and None, read no property. An entry of kind Flag, Text or Number must name one.
    static const QList<TColumnDefinition> table = {
        {colTableName, "colTableName", "Table", 1, "Table Name", E::None, V::Name, "TblName", false,
         false, false},
        {colGenerate, "colGenerate", "General", 1, "Generate", E::Check, V::Flag, "TblGen", cat,
         rep, false},
        {colTableCaption, "colTableCaption", "General", 2, "Caption", E::TextButton, V::Text,
         "TblCaption", false, rep, false},
        {colFilter, "colFilter", "General", 3, "Filter", E::TextButton, V::Text, "TblFilter", false,
         rep, false},
        {colTableSort, "colTableSort", "General", 4, "Sort", E::TextButton, V::SortText, nullptr,
         false, rep, false},
        {colDefault, "colDefault", "General", 5, "Default", E::Check, V::Flag, "TblDefault", false,
         rep, false},
        {colInlineAdd, "colInlineAdd", "List", 1, "Inline Add", E::Check, V::Flag, "TblInlineAdd",
         cat, false, false},
        {colInlineCopy, "colInlineCopy", "List", 2, "Inline Copy", E::Check, V::Flag,
         "TblInlineCopy", cat, false, false},
        {colInlineEdit, "colInlineEdit", "List", 3, "Inline Edit", E::Check, V::Flag,
         "TblInlineEdit", cat, false, false},
        {colGridAdd, "colGridAdd", "List", 4, "Grid Add", E::Check, V::Flag, "TblGridAdd", cat,
         false, false},
        {colGridEdit, "colGridEdit", "List", 5, "Grid Edit", E::Check, V::Flag, "TblGridEdit", cat,
         false, false},
        {colDetailAdd, "colDetailAdd", "List", 6, "Detail Add", E::Check, V::Flag, "TblDetailAdd",
         cat, false, false},
        {colDetailEdit, "colDetailEdit", "List", 7, "Detail Edit", E::Check, V::Flag,
         "TblDetailEdit", cat, false, false},
        {colDetailView, "colDetailView", "List", 8, "Detail View", E::Check, V::Flag,
         "TblDetailView", cat, false, false},
        {colMultipleDetailTables, "colMultipleDetailTables", "List", 9, "Multiple Detail Tables",
         E::Check, V::Flag, "TblShowMultipleDetails", cat, false, false},
        {colDetailRecordCount, "colDetailRecordCount", "List", 10, "Detail Record Count", E::Check,
         V::Flag, "TblDetailShowCount", cat, false, false},
        {colSequenceNo, "colSequenceNo", "General", 6, "Sequence No.", E::Check, V::Flag,
         "TblDisplayRowCount", cat, false, false},
        {colSearchCriteria, "colSearchCriteria", "List", 11, "Requires Search", E::Check, V::Flag,
         "TblShowBlankListPage", cat, false, false},
        {colTableView, "colTableView", "View", 1, "View", E::Check, V::Flag, "TblView", cat, false,
         false},
        {colTableViewModal, "colTableViewModal", "View", 2, "Modal", E::Check, V::Flag,
         "TblModalView", cat, false, false},
        {colTableAdd, "colTableAdd", "Add", 1, "Add", E::Check, V::Flag, "TblAdd", cat, false,
         false},
        {colTableCopy, "colTableCopy", "Add", 2, "Copy", E::Check, V::Flag, "TblCopy", cat, false,
         false},
        {colTableAddCaptcha, "colTableAddCaptcha", "Add", 3, "CAPTCHA", E::Check, V::Flag,
         "TblAddCaptcha", cat, false, false},
        {colTableAddConfirm, "colTableAddConfirm", "Add", 4, "Confirm", E::Check, V::Flag,
         "TblAddConfirm", cat, false, false},
        {colTableAddModal, "colTableAddModal", "Add", 5, "Modal", E::Check, V::Flag, "TblModalAdd",
         cat, false, false},
        {colTableDelete, "colTableDelete", "Delete", 1, "Delete", E::Check, V::Flag, "TblDelete",
         cat, false, false},
        {colTableDeleteModal, "colTableDeleteModal", "Delete", 2, "Inline (Modal)", E::Check,
         V::Flag, "TblInlineDelete", cat, false, false},
        {colTableEdit, "colTableEdit", "Edit", 1, "Edit", E::Check, V::Flag, "TblEdit", cat, false,
         false},
        {colTableEditCaptcha, "colTableEditCaptcha", "Edit", 2, "CAPTCHA", E::Check, V::Flag,
         "TblEditCaptcha", cat, false, false},
        {colTableEditConfirm, "colTableEditConfirm", "Edit", 3, "Confirm", E::Check, V::Flag,
         "TblEditConfirm", cat, false, false},
        {colCheckConflicts, "colCheckConflicts", "Edit", 4, "Check Conflicts", E::Check, V::Flag,
         "TblCheckConcurrentUpdate", cat, false, false},
        {colTableEditModal, "colTableEditModal", "Edit", 5, "Modal", E::Check, V::Flag,
         "TblModalEdit", cat, false, false},
        {colTableMultiUpdate, "colTableMultiUpdate", "Multi-Update", 1, "Multi-Update", E::Check,
         V::Flag, "TblMultiUpdate", cat, false, false},
        {colMultiUpdateConfirm, "colMultiUpdateConfirm", "Multi-Update", 2, "Confirm", E::Check,
         V::Flag, "TblMultiUpdateConfirm", cat, false, false},
        {colTableMultiUpdateModal, "colTableMultiUpdateModal", "Multi-Update", 3, "Modal", E::Check,
         V::Flag, "TblModalUpdate", cat, false, false},
        {colTableSearch, "colTableSearch", "Search", 1, "Search", E::Check, V::None, nullptr, false,
         false, hid},
        {colTableQuickSearch, "colTableQuickSearch", "Search", 2, "Quick", E::Check, V::Flag,
         "TblBasicSearch", cat, false, false},
        {colTableSearchDefault, "colTableSearchDefault", "Search", 6, "Default Value", E::Text,
         V::Text, "TblBasicSearchDefault", false, false, false},
        {colTableSearchType, "colTableSearchType", "Search", 7, "Search type", E::Combo, V::Text,
         "TblSearchType", false, false, hid},
        {colTableExtendedSearch, "colTableExtendedSearch", "Search", 3, "Extended", E::Check,
         V::Flag, "TblExtendedBasicSearch", cat, false, false},
        {colTableSearchFieldsPerRow, "colTableSearchFieldsPerRow", "Search", 8, "Fields Per Row",
         E::Spin, V::Number, "TblExtSearchFldPerRow", false, false, false},
        {colTableAdvancedSearch, "colTableAdvancedSearch", "Search", 4, "Advanced", E::Check,
         V::Flag, "TblSearch", cat, false, false},
        {colTableSearchModal, "colTableSearchModal", "Search", 5, "Modal", E::Check, V::Flag,
         "TblModalSearch", cat, false, false},
        {colTableSearchHighlight, "colTableSearchHighlight", "Search", 9, "Highlight", E::Check,
         V::Flag, "TblSearchHighlight", cat, false, false},
        {colAuditTrail, "colAuditTrail", "Audit Trail", 1, "Audit Trail", E::Check, V::Flag,
         "TblAuditTrail", cat, false, false},
        {colEmailOnAdd, "colEmailOnAdd", "Email Notification", 1, "On Add", E::Check, V::Flag,
         "TblSendMailOnAdd", cat, false, false},
        {colEmailOnDelete, "colEmailOnDelete", "Email Notification", 2, "On Delete", E::Check,
         V::Flag, "TblSendMailOnDelete", cat, false, false},
        {colEmailOnEdit, "colEmailOnEdit", "Email Notification", 3, "On Edit", E::Check, V::Flag,
         "TblSendMailOnEdit", cat, false, false},
    };
    return table;
}

// The column must lie between 0 and columnCount - 1. The assertion checks this only in builds with
// assertions enabled, so callers with an unchecked number should test the range first, as the two
// predicates below do.
const TColumnDefinition &definition(int column)
{
    Q_ASSERT(column >= 0 && column < columnCount);
    return columns().at(column);
}

// Accepts any number: the range test comes first and stops the evaluation, so -1 or columnCount
// gives false and never reaches definition(). True for the 39 columns whose entry is marked cat.
bool isCategoryColumn(int column)
{
    return column >= 0 && column < columnCount && definition(column).category;
}

// Tests the range in the same way. True for five columns only: Generate, Caption, Filter, Sort and
// Default. Generate is the one column that is marked for categories as well.
bool isReportColumn(int column)
{
    return column >= 0 && column < columnCount && definition(column).report;
}

// Holds each column marked cat in columns() exactly once, in an order of its own that follows
// neither the column numbers nor the bands. The flag and this list are kept separately, so a
// column that gains or loses the mark must be added or removed here too; otherwise
// isCategoryColumn() and the list would disagree.
const QList<int> &categoryColumnsInUpdateOrder()
{
    static const QList<int> order = {
        colGenerate,
        colTableView,
        colTableAdd,
        colTableDelete,
        colTableCopy,
        colTableEdit,
        colAuditTrail,
        colEmailOnDelete,
        colEmailOnAdd,
        colEmailOnEdit,
        colInlineAdd,
        colInlineCopy,
        colTableAddConfirm,
        colTableEditConfirm,
        colTableAddCaptcha,
        colTableMultiUpdate,
        colGridEdit,
        colMultiUpdateConfirm,
        colGridAdd,
        colCheckConflicts,
        colTableEditCaptcha,
        colDetailRecordCount,
        colDetailAdd,
        colDetailEdit,
        colDetailView,
        colMultipleDetailTables,
        colSequenceNo,
        colInlineEdit,
        colTableQuickSearch,
        colTableAdvancedSearch,
        colTableSearchModal,
        colTableSearchHighlight,
        colSearchCriteria,
        colTableExtendedSearch,
        colTableAddModal,
        colTableEditModal,
        colTableMultiUpdateModal,
        colTableViewModal,
        colTableDeleteModal,
    };
    return order;
}

// The 39 category columns plus Caption, Filter, Sort and Default, again in a separate order: the
// email columns run Add, Delete, Edit here but Delete, Add, Edit above. Five columns are absent,
// so refreshRow leaves their cells alone: Table Name, Search, Default Value, Search type and
// Fields Per Row. Within refreshRow the order does not affect the texts, because each cell is read
// from the object and not from another cell.
const QList<int> &refreshedColumnsInOrder()
{
    static const QList<int> order = {
        colGenerate,
        colTableCaption,
        colFilter,
        colTableSort,
        colDefault,
        colTableAdd,
        colTableCopy,
        colTableDelete,
        colTableEdit,
        colAuditTrail,
        colEmailOnAdd,
        colEmailOnDelete,
        colEmailOnEdit,
        colInlineEdit,
        colInlineAdd,
        colInlineCopy,
        colTableAddCaptcha,
        colTableMultiUpdate,
        colGridAdd,
        colGridEdit,
        colTableAddConfirm,
        colTableEditConfirm,
        colMultiUpdateConfirm,
        colCheckConflicts,
        colDetailRecordCount,
        colTableEditCaptcha,
        colDetailAdd,
        colDetailEdit,
        colDetailView,
        colMultipleDetailTables,
        colSequenceNo,
        colTableView,
        colTableSearchHighlight,
        colSearchCriteria,
        colTableQuickSearch,
        colTableAdvancedSearch,
        colTableSearchModal,
        colTableExtendedSearch,
        colTableAddModal,
        colTableEditModal,
        colTableMultiUpdateModal,
        colTableViewModal,
        colTableDeleteModal,
    };
    return order;
}

} // namespace Tables
