/*
 * Describes the objects of a database, and the items of a dashboard report, through abstract
 * interfaces. The collection finds an object by position or name and keeps track of a current one;
 * the object then gives access to its fields, charts, output pages and options. Most options have
 * typed accessors generated from one X-macro list, while a second list holds options that are
 * reached by key alone. Names identify objects, so renaming and deleting go through the collection
 * and not through the object itself.
 */
#pragma once

// The objects of a database (tables, views, custom views, reports, linked tables) and the
// items of a dashboard report.

#include "model/KTVForward.h"
#include "model/KTVProperty.h"

#include <QString>
#include <QVariant>

// ---- Objects: editable identity, table options, table-specific options, report settings,
// security and generation
#define KTV_TABLE_PROPERTIES(X)                                                                    \
    X(QString, ReportKind)                                                                         \
    X(QString, SourceObject)                                                                       \
    X(QString, CustomViewSQL)                                                                      \
    X(QString, ViewDefinition)                                                                     \
    X(int, TblOrder)                                                                               \
    X(QString, PrimaryKey)                                                                         \
    X(QString, MultiPageLabels)                                                                    \
    X(bool, AddOptionTarget)                                                                       \
    X(bool, TblGen)                                                                                \
    X(QString, TblCaption)                                                                         \
    X(QString, TblFilter)                                                                          \
    X(bool, TblDefault)                                                                            \
    X(bool, TblInlineAdd)                                                                          \
    X(bool, TblInlineCopy)                                                                         \
    X(bool, TblInlineEdit)                                                                         \
    X(bool, TblGridAdd)                                                                            \
    X(bool, TblGridEdit)                                                                           \
    X(bool, TblDetailAdd)                                                                          \
    X(bool, TblDetailEdit)                                                                         \
    X(bool, TblDetailView)                                                                         \
    X(bool, TblShowMultipleDetails)                                                                \
    X(bool, TblDetailShowCount)                                                                    \
    X(bool, TblDisplayRowCount)                                                                    \
    X(bool, TblShowBlankListPage)                                                                  \
    X(bool, TblView)                                                                               \
    X(bool, TblModalView)                                                                          \
    X(bool, TblAdd)                                                                                \
    X(bool, TblCopy)                                                                               \
    X(bool, TblAddCaptcha)                                                                         \
    X(bool, TblAddConfirm)                                                                         \
    X(bool, TblModalAdd)                                                                           \
    X(bool, TblDelete)                                                                             \
    X(bool, TblInlineDelete)                                                                       \
    X(bool, TblEdit)                                                                               \
    X(bool, TblEditCaptcha)                                                                        \
    X(bool, TblEditConfirm)                                                                        \
    X(bool, TblCheckConcurrentUpdate)                                                              \
    X(bool, TblModalEdit)                                                                          \
    X(bool, TblMultiUpdate)                                                                        \
    X(bool, TblMultiUpdateConfirm)                                                                 \
    X(bool, TblModalUpdate)                                                                        \
    X(bool, TblBasicSearch)                                                                        \
    X(bool, TblExtendedBasicSearch)                                                                \
    X(bool, TblSearch)                                                                             \
    X(bool, TblModalSearch)                                                                        \
    X(bool, TblSearchHighlight)                                                                    \
    X(QString, TblBasicSearchDefault)                                                              \
    X(QString, TblSearchType)                                                                      \
    X(int, TblExtSearchFldPerRow)                                                                  \
    X(bool, TblAuditTrail)                                                                         \
    X(bool, TblSendMailOnAdd)                                                                      \
    X(bool, TblSendMailOnEdit)                                                                     \
    X(bool, TblSendMailOnDelete)                                                                   \
    X(QString, OutputFolder)                                                                       \
    X(bool, IncludeFiles)                                                                          \
    X(QString, ReturnOnAdd)                                                                        \
    X(QString, ReturnOnEdit)                                                                       \
    X(QString, ReturnOnGridAdd)                                                                    \
    X(QString, ReturnOnGridEdit)                                                                   \
    X(bool, ShowCompactSummaryFooter)                                                              \
    X(bool, ShowGroupHeaderAsRow)                                                                  \
    X(bool, TableOptionsUseGlobal)                                                                 \
    X(int, PagerStyle)                                                                             \
    X(bool, TopPager)                                                                              \
    X(bool, BottomPager)                                                                           \
    X(bool, ExportPrint)                                                                           \
    X(bool, ExportCSV)                                                                             \
    X(bool, ExportHTML)                                                                            \
    X(bool, ExportExcel)                                                                           \
    X(bool, ExportWord)                                                                            \
    X(bool, ExportXML)                                                                             \
    X(bool, ExportPDF)                                                                             \
    X(bool, ExportEmail)                                                                           \
    X(bool, ExportOptionBtnDropdown)                                                               \
    X(int, RecPerPage)                                                                             \
    X(int, GroupPerPage)                                                                           \
    X(QString, PageSizes)                                                                          \
    X(QString, GroupPageSizes)                                                                     \
    X(bool, LinksOnLeft)                                                                           \
    X(bool, LinkButton)                                                                            \
    X(bool, ListOptionBtnDropdown)                                                                 \
    X(bool, PagerBtnDropdown)                                                                      \
    X(bool, MultiDelete)                                                                           \
    X(int, SortType)                                                                               \
    X(int, MultiColumn)                                                                            \
    X(bool, ListPageExport)                                                                        \
    X(bool, ViewPagePager)                                                                         \
    X(bool, ViewPageExport)                                                                        \
    X(bool, EditPagePager)                                                                         \
    X(QString, ExportType)                                                                         \
    X(bool, ShowReport)                                                                            \
    X(bool, ShowDetailSummary)                                                                     \
    X(bool, ShowSummaryView)                                                                       \
    X(bool, ShowGrandSummary)                                                                      \
    X(bool, ShowPageSummary)                                                                       \
    X(bool, IncludeRowSums)                                                                        \
    X(bool, ShowEmptyRows)                                                                         \
    X(QString, CrosstabValueFields)                                                                \
    X(QString, CrosstabSummaryTypes)                                                               \
    X(QString, DashboardType)                                                                      \
    X(QString, Permissions)                                                                        \
    X(int, AnonymousPermission)                                                                    \
    X(QString, UserIdField)                                                                        \
    X(int, AllowViewAll)                                                                           \
    X(bool, OnPermissionPage)                                                                      \
    X(QString, GenerateAlso)                                                                       \
    X(QString, OutputSelection)

// Object options reached by name only (KTVTable::Property / SetProperty), no typed accessor.
#define KTV_TABLE_NAMED_OPTIONS(X)                                                                 \
    X(bool, TblImport)                                                                             \
    X(QString, TblMultiPageType)                                                                   \
    X(bool, TblMultiPageAdd)                                                                       \
    X(bool, TblMultiPageEdit)                                                                      \
    X(bool, TblMultiPageView)                                                                      \
    X(bool, TblMultiPageSearch)                                                                    \
    X(int, TblExportPageBreakCount)                                                                \
    X(bool, TblGenReport)

// One item of a dashboard report, as AddDashboardItem stored it.
class KTVDashboardItem
{
public:
    // Virtual, so that destroying an implementation through a pointer to this interface, or to the
    // other interfaces below, runs the implementation's own destructor.
    virtual ~KTVDashboardItem() = default;

    // The items have getters and no setters, so a stored item cannot be edited in place. Changing
    // one means removing it and adding it again with the new values, which puts it at the end.
    virtual QString ObjectName() const = 0;
    // Empty for a table item.
    virtual QString ChartName() const = 0;
    // Pixels; 0 = not given.
    virtual int Width() const = 0;
    // Independent of the width: an item stored with 400 and 0 has a given width and no given
    // height. Test each value for 0 before using it as a size, because 0 does not ask for an item
    // without extent.
    virtual int Height() const = 0;
    // "Item1" ...
    virtual QString Key() const = 0;
    // "Chart" or "Table".
    virtual QString Kind() const = 0;
};

// Offers two routes to an object's options. The typed accessors are checked by the compiler,
// whereas Property and SetProperty take the option's name as text and so suit generic code such as
// copying settings. The entries of KTV_TABLE_NAMED_OPTIONS have just the second route: TblImport
// is read with Property("TblImport"), and there is no TblImport() method.
class KTVTable
{
public:
    virtual ~KTVTable() = default;

    // Has no setter, because a new name must be checked against the other objects, which an object
    // cannot do alone. KTVTables::Rename makes that check and refuses a name already taken.
    virtual QString TblName() const = 0;
    // "TABLE", "VIEW", "CUSTOMVIEW", "REPORT", "LINKTABLE".
    virtual QString TblType() const = 0;
    virtual QString ErrorText() const = 0;
    virtual bool Loaded() const = 0;
    // Unlike Charts(), this carries no promise of a non-null pointer, so test the result before
    // using it.
    virtual KTVFieldsPtr Fields() const = 0;
    // Never null.
    virtual KTVChartsPtr Charts() const = 0;
    virtual QString LinkDbID() const = 0;
    virtual QString TblSchema() const = 0;
    // Like LinkDbID and TblSchema above, this has a getter but no typed setter and is not an entry
    // of KTV_TABLE_PROPERTIES, so code that walks that list will not come across it.
    virtual QString TblVar() const = 0;
    // Generate dialog state; run-time, never saved.
    virtual bool GenerateExpanded() const = 0;
    // Not to be confused with TblGen, which is an entry of the property list. This flag is
    // declared by hand and kept out of both lists, so the tables built from them do not hold it.
    virtual void SetGenerateExpanded(bool expanded) = 0;
    // The pages the generator writes for the object, as the last UpdateOutputPages found them.
    virtual KTVOtherFilesPtr OutputPages() const = 0;

    // By name: every option name, the by-name-only options, the report keys ("TblShowReport" ...)
    // and "TblPageCaption" + n. An unknown key gives a null variant; SetProperty throws for it.
    virtual QVariant Property(const QString &key) const = 0;
    // Reading and writing treat a wrong key differently. SetProperty throws, but Property gives a
    // null variant, and toBool() or toInt() turns that into false or 0, so a misspelt key reads
    // like an option that is switched off. Check the variant before converting it when the key is
    // not a fixed name. Page captions take their number at the end of the key: for n = 2 it is
    // "TblPageCaption2".
    virtual void SetProperty(const QString &key, const QVariant &value) = 0;

    // A dashboard report's items in order, 1-based.
    virtual int DashboardItemCount() const = 0;
    // Positions run from 1 to DashboardItemCount() inclusive and close up after a removal, whereas
    // an item keeps the key it was stored with. If "Item1" of three items is removed, "Item2" is
    // at position 1 and the count is 2; building the next key as count + 1 would then give
    // "Item3", which is already in use. To replace the whole list, remove from the last position
    // down to 1 and add the items again in the wanted order.
    virtual KTVDashboardItemPtr DashboardItem(int i) const = 0;
    // Appends an item: key "Item1", "Item2", ...; kind "Chart" or "Table"; 0 = no size.
    virtual void AddDashboardItem(const QString &key, const QString &kind,
                                  const QString &objectName, const QString &chartName, int width,
                                  int height) = 0;
    // Removes item i (1-based); nothing happens outside 1..DashboardItemCount().
    virtual void RemoveDashboardItem(int i) = 0;

    // Declares a getter and a setter for each entry: X(int, TblOrder) becomes TblOrder() and
    // SetTblOrder(int), and X(QString, TblFilter) becomes TblFilter() and SetTblFilter(const
    // QString &). Some options have a project counterpart under another spelling, such as
    // ExportCSV here and ExportCsv there, or RecPerPage and RecordsPerPage, while others such as
    // PagerStyle and SortType match. Code that carries values between project and object by name
    // therefore has to map the differing names.
    KTV_TABLE_PROPERTIES(KTV_DECLARE_PROPERTY)
};

// Holds the objects in an order that depends on their own TblOrder values, together with the name
// of a current object. Positions suit a single pass over the list; a name is the better handle to
// keep, since it survives reordering and changes just when the object is renamed.
class KTVTables
{
public:
    virtual ~KTVTables() = default;

    // Objects in TblOrder (ties in database order).
    virtual int Count() const = 0;
    // Sorted by TblOrder, not by name. If A, B and C come in that database order with the TblOrder
    // values 10, 5 and 5, the sequence is B, C, A: the two fives keep their database order and the
    // ten comes last. Changing TblOrder, or deleting an object, can therefore put another object
    // at the same position.
    virtual KTVTablePtr Item(int i) const = 0;
    // Finds an object whatever its position is. A name kept from before a successful Rename no
    // longer denotes that object, so callers that store names have to replace the old one with the
    // new one.
    virtual KTVTablePtr ItemByName(const QString &name) const = 0;
    // Gives the current object's name and not the object; pass it to ItemByName to reach the
    // object itself.
    virtual QString CurrentName() const = 0;
    // Returns nothing, so a caller that must be sure the switch took place can compare
    // CurrentName() afterwards. Code that works on the current object, such as the editing
    // announced by KTVProject::RelationshipsChanging, relies on the right one being set
    // beforehand.
    virtual void SetCurrent(const QString &name) = 0;
    // Shortens the list, so the objects behind the deleted one move up by one position. When
    // deleting several in a loop, count downwards or collect the names first; counting upwards
    // would skip the object that moves into the gap.
    virtual bool Delete(const QString &name) = 0;
    // False (nothing changed) when another object already has the new name.
    virtual bool Rename(const QString &oldName, const QString &newName) = 0;
};
