/*
 * Describes the rows of an option grid as static data and moves values between a table object and
 * its project. A row is found by name, and its stored value is turned into a caption and back by
 * small lookup functions that fall back to a default or an empty result on unknown input. Two
 * lists pair an object option with a project getter: one drives the equality test, the other the
 * copy, and the copy adjusts a few values to suit the object. Apart from those lists, built on
 * first use and then only read, no state is kept here.
 */
#include "tables/TableSpecificRows.h"

namespace Tables {

namespace {

using E = TSpecificEditor;

// Pairs an option key with a lambda that calls the project getter of the given name. The lambda
// captures nothing and receives the project at call time, so the static lists below hold no
// project value and see the current settings on each call.
#define VARNISTO_TWIN(tableOption, projectOption)                                                  \
    TGlobalTwin                                                                                    \
    {                                                                                              \
        QStringLiteral(tableOption),                                                               \
            [](const KTVProject &project) { return QVariant(project.projectOption()); }            \
    }

// The captions of the sort types (1, "Single column", stands for any other number).
struct TSortTypeCaption
{
    int sortType;
    const char *caption;
};
constexpr TSortTypeCaption kSortTypes[] = {
    {0, "None"}, {1, "Single column"}, {2, "Multiple column"}};

// The captions of the stored export types.
struct TExportTypeCaption
{
    const char *exportType;
    const char *caption;
};
// These captions are also spelled out in exportTypeItems. A changed caption has to change in both
// places, otherwise a picked item no longer converts back and is stored as an empty text.
constexpr TExportTypeCaption kExportTypes[] = {
    {"ALL", "All pages"}, {"PAGE", "Current page"}, {"SELECTED", "Selected records"}};

// The type of the project's value decides how both sides are compared, because the object may hold
// the same option in another type. An object text "10" therefore equals a project number 10, where
// a plain text or variant comparison would depend on how each side was stored.
bool sameValue(const QVariant &own, const QVariant &global)
{
    if (global.typeId() == QMetaType::Bool)
        return own.toBool() == global.toBool();
    if (global.typeId() == QMetaType::Int)
        return own.toInt() == global.toInt();
    // Types other than bool and int end up here and are compared as text, so "10,20" and "10, 20"
    // count as different.
    return own.toString() == global.toString();
}

} // namespace

// The second member of a row names its category row, which stands before its members in the list.
// The list is built once and never changed, so references to it and pointers to its rows stay
// valid for the life of the program.
const QList<TSpecificRow> &tableSpecificRows()
{
    static const QList<TSpecificRow> rows{
        {"vgrTableOptionsUseGlobal", nullptr, "Use global settings", E::Check,
         "TableOptionsUseGlobal", ""},
        {"catPaging", nullptr, "Paging", E::Category, nullptr, ""},
        {"vgrPagerStyle", "catPaging", "Paging section style", E::Combo, "PagerStyle", ""},
        {"vgrTopPager", "catPaging", "Paging section at top", E::Check, "TopPager", ""},
        {"vgrBottomPager", "catPaging", "Paging section at bottom", E::Check, "BottomPager", ""},
        {"catExport", nullptr, "Export", E::Category, nullptr, ""},
        {"vgrExportPrint", "catExport", "Print", E::Check, "ExportPrint", ""},
        {"vgrExportCSV", "catExport", "CSV", E::Check, "ExportCSV", ""},
        {"vgrExportHTML", "catExport", "HTML", E::Check, "ExportHTML", ""},
        {"vgrExportExcel", "catExport", "Excel", E::Check, "ExportExcel", ""},
        {"vgrExportWord", "catExport", "Word", E::Check, "ExportWord", ""},
        {"vgrExportXML", "catExport", "XML", E::Check, "ExportXML", ""},
        {"vgrExportPDF", "catExport", "PDF", E::Check, "ExportPDF", ""},
        {"vgrExportEmail", "catExport", "Email", E::Check, "ExportEmail", ""},
        {"vgrExportOptionBtnDropdown", "catExport", "Use button dropdown", E::Check,
         "ExportOptionBtnDropdown", ""},
        {"catTsoListPage", nullptr, "List Page", E::Category, nullptr, ""},
        {"vgrRecPerPage", "catTsoListPage", "Records per page", E::Spin, "RecPerPage", ""},
        {"vgrPageSizes", "catTsoListPage", "Page sizes", E::Text, "PageSizes",
         "Specify the selectable page sizes as comma separated values (e.g. 10,20,50,100)"},
        {"vgrLinksOnLeft", "catTsoListPage", "Links on left side", E::Check, "LinksOnLeft", ""},
        {"vgrLinkButton", "catTsoListPage", "Use buttons as links", E::Check, "LinkButton", ""},
        {"vgrListOptionBtnDropdown", "catTsoListPage", "Use button dropdown for links", E::Check,
         "ListOptionBtnDropdown", ""},
        {"vgrPagerBtnDropdown", "catTsoListPage", "Use button dropdown in paging section", E::Check,
         "PagerBtnDropdown", ""},
        {"vgrMultiDelete", "catTsoListPage", "Multiple delete", E::Check, "MultiDelete",
         "Delete multiple records at one time"},
        {"vgrSortType", "catTsoListPage", "Sort type", E::Combo, "SortType", ""},
        {"vgrMultiColumn", "catTsoListPage", "Multiple column", E::EditableCombo, "MultiColumn",
         "Show multiple records per row"},
        {"vgrListPageExport", "catTsoListPage", "Export", E::Check, "ListPageExport", ""},
        {"vgrExportType", "catTsoListPage", "Export type", E::Combo, "ExportType", ""},
        {"catViewPage", nullptr, "View Page", E::Category, nullptr, ""},
        {"vgrViewPagePager", "catViewPage", "Paging section", E::Check, "ViewPagePager",
         "Enable paging section in View page"},
        {"vgrViewPageExport", "catViewPage", "Export", E::Check, "ViewPageExport",
         "Enable export in View page"},
        {"catEditPage", nullptr, "Edit Page", E::Category, nullptr, ""},
        {"vgrEditPagePager", "catEditPage", "Paging section", E::Check, "EditPagePager", ""},
        {"catReports", nullptr, "Reports", E::Category, nullptr, ""},
        {"vgrGroupPerPage", "catReports", "Groups per page", E::Spin, "GroupPerPage", ""},
        {"vgrGroupPageSizes", "catReports", "Page sizes", E::Text, "GroupPageSizes", ""},
    };
    return rows;
}

QStringList tableSpecificCategories()
{
    // Kept by hand beside the Category rows of tableSpecificRows. A new category has to be added
    // here as well, or callers that walk this list will miss it.
    return {QStringLiteral("catPaging"),      QStringLiteral("catExport"),
            QStringLiteral("catTsoListPage"), QStringLiteral("catViewPage"),
            QStringLiteral("catEditPage"),    QStringLiteral("catReports")};
}

// Searches from the front with a case-sensitive match and returns a pointer into the static list,
// which the caller must not delete. An unknown name gives nullptr, so test the result before use.
const TSpecificRow *tableSpecificRow(const QString &name)
{
    for (const TSpecificRow &row : tableSpecificRows()) {
        if (name == QLatin1String(row.name))
            return &row;
    }
    return nullptr;
}

QString pagerStyleCaption(int style)
{
    if (style == 1)
        return QStringLiteral("NumericPage");
    if (style == 2)
        return QStringLiteral("NextPrev");
    return {};
}

// The empty optional lets a caller tell an unknown caption from a real style and leave the stored
// value alone. It is not the exact reverse of pagerStyleCaption: style 0 is shown as an empty
// text, and an empty text gives no number back.
std::optional<int> pagerStyleOfCaption(const QString &caption)
{
    if (caption == QLatin1String("NumericPage"))
        return 1;
    if (caption == QLatin1String("NextPrev"))
        return 2;
    return std::nullopt;
}

QString sortTypeCaption(int sortType)
{
    for (const TSortTypeCaption &entry : kSortTypes) {
        if (entry.sortType == sortType)
            return QLatin1String(entry.caption);
    }
    // A number outside the table is shown as the default and does not survive a round trip: 7 is
    // shown as "Single column", and that caption converts back to 1.
    return QStringLiteral("Single column");
}

int sortTypeOfCaption(const QString &caption)
{
    for (const TSortTypeCaption &entry : kSortTypes) {
        if (caption == QLatin1String(entry.caption))
            return entry.sortType;
    }
    return 1;
}

// The lookup is case-sensitive, so "all" is not recognised as "ALL" and gives an empty caption.
QString exportTypeCaption(const QString &exportType)
{
    for (const TExportTypeCaption &entry : kExportTypes) {
        if (exportType == QLatin1String(entry.exportType))
            return QLatin1String(entry.caption);
    }
    return {};
}

QString exportTypeOfCaption(const QString &caption)
{
    for (const TExportTypeCaption &entry : kExportTypes) {
        if (caption == QLatin1String(entry.caption))
            return QLatin1String(entry.exportType);
    }
    return {};
}

QStringList exportTypeItems(bool notReport)
{
    // The texts must equal the captions in kExportTypes, since exportTypeOfCaption looks up the
    // chosen item there.
    QStringList items{QStringLiteral("All pages"), QStringLiteral("Current page")};
    if (notReport)
        items << QStringLiteral("Selected records");
    return items;
}

// Drops only the plain space character, wherever it stands; tabs and other white space stay. "10,
// 20, 50" is stored as "10,20,50". The numbers themselves are not checked.
QString pageSizesText(const QString &typed)
{
    QString stored;
    for (const QChar c : typed) {
        if (c != QLatin1Char(' '))
            stored += c;
    }
    return stored;
}

// Turns the kind flags into visibility and placement rules. The flags are taken as given and not
// checked against each other: with report false and sc true, the reports category is on while the
// two movable rows still go to the list page.
TSpecificLayout tableSpecificLayout(bool report, bool dc, bool sc, bool reportText)
{
    TSpecificLayout layout;
    layout.gridEnabled = !dc;
    layout.pagingAndExport = !dc;
    layout.pageCategories = !report;
    layout.reports = sc;
    layout.csvXmlHtml = !reportText;
    // A non-report always uses the list page category. A report uses the reports category only
    // when sc is set; any other report leaves the name empty, which means the rows stay where they
    // are.
    if (!report)
        layout.sortAndExportCategory = QStringLiteral("catTsoListPage");
    else if (sc)
        layout.sortAndExportCategory = QStringLiteral("catReports");
    return layout;
}

// Order has no effect on the result here, only on which difference is found first. An option added
// to this list usually belongs in copyTwins too, otherwise copying the project's values cannot
// make the two sides equal for it.
const QList<TGlobalTwin> &comparedTwins()
{
    static const QList<TGlobalTwin> twins{
        VARNISTO_TWIN("RecPerPage", RecordsPerPage),
        VARNISTO_TWIN("PageSizes", PageSizes),
        VARNISTO_TWIN("GroupPerPage", GroupsPerPage),
        VARNISTO_TWIN("GroupPageSizes", GroupPageSizes),
        VARNISTO_TWIN("PagerStyle", PagerStyle),
        VARNISTO_TWIN("TopPager", PagingAtTop),
        VARNISTO_TWIN("BottomPager", PagingAtBottom),
        VARNISTO_TWIN("MultiDelete", MultipleDelete),
        VARNISTO_TWIN("MultiColumn", RecordsPerRow),
        VARNISTO_TWIN("SortType", SortType),
        VARNISTO_TWIN("LinksOnLeft", LinksOnLeft),
        VARNISTO_TWIN("LinkButton", ButtonsAsLinks),
        VARNISTO_TWIN("ListOptionBtnDropdown", LinkButtonDropdown),
        VARNISTO_TWIN("ExportOptionBtnDropdown", ExportButtonDropdown),
        VARNISTO_TWIN("PagerBtnDropdown", PagerButtonDropdown),
        VARNISTO_TWIN("ExportXML", ExportXml),
        VARNISTO_TWIN("ExportCSV", ExportCsv),
        VARNISTO_TWIN("ExportEmail", ExportEmail),
        VARNISTO_TWIN("ExportType", ExportType),
        VARNISTO_TWIN("ViewPagePager", ViewPaging),
        VARNISTO_TWIN("EditPagePager", EditPaging),
        VARNISTO_TWIN("ViewPageExport", ViewExport),
        VARNISTO_TWIN("ListPageExport", ListExport),
        VARNISTO_TWIN("ExportPrint", ExportPrint),
        VARNISTO_TWIN("ExportHTML", ExportHtml),
        VARNISTO_TWIN("ExportWord", ExportWord),
        VARNISTO_TWIN("ExportExcel", ExportExcel),
        VARNISTO_TWIN("ExportPDF", ExportPdf),
    };
    return twins;
}

// Stops at the first option that differs. An option the object has never stored is converted like
// any other value, so if it comes back as an invalid variant it equals a project value of false, 0
// or an empty text.
bool TableOptionsEqualGlobal(const KTVTable &table, const KTVProject &project)
{
    for (const TGlobalTwin &twin : comparedTwins()) {
        if (!sameValue(table.Property(twin.tableOption), twin.projectValue(project)))
            return false;
    }
    return true;
}

namespace {

// Holds the compared options plus "TblInlineDelete", in the order they are written. This sequence
// is what globalCopyOrder reports, so moving an entry changes both the copy and that list.
const QList<TGlobalTwin> &copyTwins()
{
    static const QList<TGlobalTwin> twins{
        VARNISTO_TWIN("RecPerPage", RecordsPerPage),
        VARNISTO_TWIN("PageSizes", PageSizes),
        VARNISTO_TWIN("PagerStyle", PagerStyle),
        VARNISTO_TWIN("GroupPerPage", GroupsPerPage),
        VARNISTO_TWIN("GroupPageSizes", GroupPageSizes),
        VARNISTO_TWIN("TopPager", PagingAtTop),
        VARNISTO_TWIN("BottomPager", PagingAtBottom),
        VARNISTO_TWIN("MultiDelete", MultipleDelete),
        VARNISTO_TWIN("MultiColumn", RecordsPerRow),
        VARNISTO_TWIN("SortType", SortType),
        VARNISTO_TWIN("LinksOnLeft", LinksOnLeft),
        VARNISTO_TWIN("TblInlineDelete", InlineDelete),
        VARNISTO_TWIN("ExportPrint", ExportPrint),
        VARNISTO_TWIN("ExportWord", ExportWord),
        VARNISTO_TWIN("ExportExcel", ExportExcel),
        VARNISTO_TWIN("ExportEmail", ExportEmail),
        VARNISTO_TWIN("ExportType", ExportType),
        VARNISTO_TWIN("ViewPagePager", ViewPaging),
        VARNISTO_TWIN("ViewPageExport", ViewExport),
        VARNISTO_TWIN("LinkButton", ButtonsAsLinks),
        VARNISTO_TWIN("ListOptionBtnDropdown", LinkButtonDropdown),
        VARNISTO_TWIN("ExportOptionBtnDropdown", ExportButtonDropdown),
        VARNISTO_TWIN("PagerBtnDropdown", PagerButtonDropdown),
        VARNISTO_TWIN("EditPagePager", EditPaging),
        VARNISTO_TWIN("ListPageExport", ListExport),
        VARNISTO_TWIN("ExportPDF", ExportPdf),
        VARNISTO_TWIN("ExportHTML", ExportHtml),
        VARNISTO_TWIN("ExportXML", ExportXml),
        VARNISTO_TWIN("ExportCSV", ExportCsv),
    };
    return twins;
}

} // namespace

QStringList globalCopyOrder()
{
    // Derived from copyTwins rather than written out again, so the reported order cannot drift
    // from the order copyGlobalTableOptions really uses.
    QStringList order;
    for (const TGlobalTwin &twin : copyTwins())
        order << twin.tableOption;
    return order;
}

// Overwrites each listed option of the object without looking at its old value. The project is
// only read; the adjustments below change a local value and never the project's setting.
void copyGlobalTableOptions(KTVTable &table, const KTVProject &project, bool hasPrimaryKey)
{
    const bool reportText = table.TblType() == QLatin1String("REPORT");
    for (const TGlobalTwin &twin : copyTwins()) {
        QVariant value = twin.projectValue(project);
        // Exporting selected records is not offered to an object without a key, so "SELECTED" is
        // replaced by the current page. "ALL" and "PAGE" pass through unchanged.
        if (twin.tableOption == QLatin1String("ExportType") && !hasPrimaryKey &&
            value.toString() == QLatin1String("SELECTED"))
            value = QStringLiteral("PAGE");
        // For this kind text both flags are forced off even when the project has them on. The test
        // uses the object's kind text and not a report flag, so other kinds keep the project's
        // values.
        if (reportText && (twin.tableOption == QLatin1String("ExportXML") ||
                           twin.tableOption == QLatin1String("ExportCSV")))
            value = false;
        table.SetProperty(twin.tableOption, value);
    }
}

} // namespace Tables
