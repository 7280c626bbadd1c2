/*
 * Holds the Table Options rows as one static table and decides from an object's kind which of them
 * appear. shownOptionRows walks the table in order, asks isOptionRowShown about each row it
 * considers, and drops editor rows whose category is hidden. The order of the table therefore
 * carries meaning: a category row must stand directly before its own rows. The remaining functions
 * translate between stored values and the captions shown for return pages and search types.
 * Nothing here changes after the tables are built on first use.
 */
#include "tables/TableOptionsRows.h"

#include <utility>

namespace Tables {

namespace {

using E = TOptionEditor;
using S = TOptionShown;

// The one row that changes category with the kind; shownOptionRows takes it out of its table
// position and appends it for summary and crosstab reports.
const QString kRequiresSearch = QStringLiteral("vgrTblShowBlankListPage");

// Key and caption pairs searched in both directions, so keys and captions must each stay unique
// even when case is ignored; with a duplicate the first pair would win.
const QList<std::pair<QString, QString>> &returnPages()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const QList<std::pair<QString, QString>> pages{
        {QStringLiteral("_LIST"), QStringLiteral("List Page")},
        {QStringLiteral("_GRIDADD"), QStringLiteral("List Page (Grid-Add)")},
        {QStringLiteral("_GRIDEDIT"), QStringLiteral("List Page (Grid-Edit)")},
        {QStringLiteral("_VIEW"), QStringLiteral("View Page")},
        {QStringLiteral("_EDIT"), QStringLiteral("Edit Page")},
        {QStringLiteral("_DELETE"), QStringLiteral("Delete Page")},
        {QStringLiteral("_ADD"), QStringLiteral("Add Page")},
    };
    return pages;
}

} // namespace

// To add a row, place it among the rows of its category: shownOptionRows goes by position and does
// not read the `category` field. A row placed under another heading would appear and vanish with
// that heading. "catReportSettings" has to remain the last category, because "Requires search" is
// appended to the end of the result.
const QList<TOptionRow> &tableOptionRows()
{
    // Each entry gives name, category, caption, editor, show rule and hint. The S::Always of the
    // category rows has no effect, since isOptionRowShown decides categories by name.
    static const QList<TOptionRow> rows{
        {"catGeneral", nullptr, "General", E::Category, S::Always, ""},
        {"vgrTableName", "catGeneral", "Name", E::Text, S::Always, ""},
        {"vgrTblGen", "catGeneral", "Generate", E::Check, S::Always, ""},
        {"vgrTblCaption", "catGeneral", "Caption", E::TextButton, S::Always, ""},
        {"vgrTblFilter", "catGeneral", "Filter", E::TextButton, S::NotReportText, ""},
        {"vgrTableSort", "catGeneral", "Sort", E::ReadOnlyButton, S::Sort, ""},
        {"vgrOutputFolder", "catGeneral", "Output folder", E::Text, S::CustomFile, ""},
        {"vgrIncludeFiles", "catGeneral", "Include common files", E::Check, S::CustomFile, ""},
        {"vgrTblDefault", "catGeneral", "Default", E::Check, S::Always, ""},
        {"catListPage", nullptr, "List Page", E::Category, S::Always, ""},
        {"vgrTblInlineAdd", "catListPage", "Inline Add", E::Check, S::UnlessDC, ""},
        {"vgrTblInlineCopy", "catListPage", "Inline Copy", E::Check, S::UnlessDC, ""},
        {"vgrTblInlineEdit", "catListPage", "Inline Edit", E::Check, S::UnlessDC, ""},
        {"vgrTblGridAdd", "catListPage", "Grid Add", E::Check, S::UnlessDC, ""},
        {"vgrTblGridEdit", "catListPage", "Grid Edit", E::Check, S::UnlessDC, ""},
        {"vgrTblImport", "catListPage", "Import", E::Check, S::UnlessDC, ""},
        {"vgrTblShowBlankListPage", "catListPage", "Requires search", E::Check, S::UnlessDC, ""},
        {"vgrTblDisplayRowCount", "catListPage", "Sequence number", E::Check, S::UnlessDC, ""},
        {"vgrTblDetailAdd", "catListPage", "Master/Detail Add (as Detail)", E::Check, S::UnlessDC,
         "Enable Grid Add in Master/Detail Add (as the detail table)"},
        {"vgrTblDetailEdit", "catListPage", "Master/Detail Edit (as Detail)", E::Check, S::UnlessDC,
         "Enable Grid Edit in Master/Detail Edit (as the detail table)"},
        {"vgrTblDetailView", "catListPage", "Master/Detail View (as Detail)", E::Check, S::UnlessDC,
         ""},
        {"vgrTblShowMultipleDetails", "catListPage", "Multiple detail tables", E::Check,
         S::UnlessDC, ""},
        {"vgrTblDetailShowCount", "catListPage", "Detail record count", E::Check, S::UnlessDC, ""},
        {"catSearch", nullptr, "Search", E::Category, S::Always, ""},
        {"vgrTblBasicSearch", "catSearch", "Quick", E::Check, S::NotAReport, ""},
        {"vgrTblBasicSearchDefault", "catSearch", "Default value (Quick)", E::Text, S::NotAReport,
         "Default value (for Quick Search)"},
        {"vgrBasicSearchType", "catSearch", "Default search type (Quick)", E::Combo, S::NotAReport,
         "Default search type (for Quick Search)"},
        {"vgrTblExtendedBasicSearch", "catSearch", "Extended", E::Check, S::UnlessDC, ""},
        {"vgrTblExtSearchFldPerRow", "catSearch", "Fields per row (Extended)", E::Spin, S::UnlessDC,
         "Fields per row (for Extended Search)"},
        {"vgrTblSearch", "catSearch", "Advanced", E::Check, S::NotAReport, ""},
        {"vgrTblModalSearch", "catSearch", "Modal dialog (Advanced) ", E::Check, S::NotAReport, ""},
        {"vgrTblSearchHighlight", "catSearch", "Highlight", E::Check, S::NotAReport, ""},
        {"catViewPage", nullptr, "View Page", E::Category, S::Always, ""},
        {"vgrTblView", "catViewPage", "View", E::Check, S::UnlessDC, ""},
        {"vgrTblModalView", "catViewPage", "Modal dialog", E::Check, S::UnlessDC, ""},
        {"catAddPage", nullptr, "Add Page", E::Category, S::Always, ""},
        {"vgrTblAdd", "catAddPage", "Add", E::Check, S::UnlessDC, ""},
        {"vgrTblCopy", "catAddPage", "Copy", E::Check, S::UnlessDC, ""},
        {"vgrTblAddCaptcha", "catAddPage", "CAPTCHA", E::Check, S::UnlessDC, ""},
        {"vgrTblAddConfirm", "catAddPage", "Confirm", E::Check, S::UnlessDC, ""},
        {"vgrTblModalAdd", "catAddPage", "Modal dialog", E::Check, S::UnlessDC, ""},
        {"catDeletePage", nullptr, "Delete Page", E::Category, S::Always, ""},
        {"vgrTblDelete", "catDeletePage", "Delete", E::Check, S::UnlessDC, ""},
        {"vgrTblInlineDelete", "catDeletePage", "Inline delete (Modal dialog)", E::Check,
         S::UnlessDC, ""},
        {"catEditPage", nullptr, "Edit Page", E::Category, S::Always, ""},
        {"vgrTblEdit", "catEditPage", "Edit", E::Check, S::UnlessDC, ""},
        {"vgrTblEditCaptcha", "catEditPage", "CAPTCHA", E::Check, S::UnlessDC, ""},
        {"vgrTblEditConfirm", "catEditPage", "Confirm", E::Check, S::UnlessDC, ""},
        {"vgrTblCheckConcurrentUpdate", "catEditPage", "Check conflicts", E::Check, S::UnlessDC,
         ""},
        {"vgrTblModalEdit", "catEditPage", "Modal dialog", E::Check, S::UnlessDC, ""},
        {"catMultiUpdatePage", nullptr, "Multi-Update Page", E::Category, S::Always, ""},
        {"vgrTblMultiUpdate", "catMultiUpdatePage", "Multi-Update", E::Check, S::UnlessDC, ""},
        {"vgrTblMultiUpdateConfirm", "catMultiUpdatePage", "Confirm", E::Check, S::UnlessDC, ""},
        {"vgrTblModalUpdate", "catMultiUpdatePage", "Modal dialog", E::Check, S::UnlessDC, ""},
        {"catAuditTrail", nullptr, "Audit Trail", E::Category, S::Always, ""},
        {"vgrTblAuditTrail", "catAuditTrail", "Audit Trail", E::Check, S::UnlessDC, ""},
        {"catEmailNotification", nullptr, "Email Notification", E::Category, S::Always, ""},
        {"vgrTblSendMailOnAdd", "catEmailNotification", "On Add", E::Check, S::UnlessDC, ""},
        {"vgrTblSendMailOnEdit", "catEmailNotification", "On Edit", E::Check, S::UnlessDC, ""},
        {"vgrTblSendMailOnDelete", "catEmailNotification", "On Delete", E::Check, S::UnlessDC, ""},
        {"catMultiPage", nullptr, "Multi-Page", E::Category, S::Always, ""},
        {"vgrTblMultiPageType", "catMultiPage", "Multi-Page Type", E::Combo, S::UnlessDC, ""},
        {"vgrMultiPageLabels", "catMultiPage", "Page labels", E::TextButton, S::UnlessDC, ""},
        {"vgrTblMultiPageAdd", "catMultiPage", "Add page", E::Check, S::UnlessDC, ""},
        {"vgrTblMultiPageEdit", "catMultiPage", "Edit page", E::Check, S::UnlessDC, ""},
        {"vgrTblMultiPageView", "catMultiPage", "View page", E::Check, S::UnlessDC, ""},
        {"vgrRegisterMultiPage", "catMultiPage", "Registration page", E::Check, S::UserTable, ""},
        {"vgrTblMultiPageSearch", "catMultiPage", "Search page", E::Check, S::UnlessDC, ""},
        {"catReturnPages", nullptr, "Return Pages", E::Category, S::Always, ""},
        {"vgrReturnOnAdd", "catReturnPages", "After add", E::Combo, S::UnlessDC, ""},
        {"vgrReturnOnEdit", "catReturnPages", "After edit", E::Combo, S::UnlessDC, ""},
        {"vgrReturnOnGridAdd", "catReturnPages", "After Grid-Add", E::Combo, S::UnlessDC, ""},
        {"vgrReturnOnGridEdit", "catReturnPages", "After Grid-Edit", E::Combo, S::UnlessDC, ""},
        {"vgrReturnOnRegister", "catReturnPages", "After registration", E::Combo, S::UserTable, ""},
        {"catReportSettings", nullptr, "Report Settings", E::Category, S::Always, ""},
        {"vgrTblExportPageBreakCount", "catReportSettings", "Export page size", E::Spin, S::SC, ""},
        {"vgrTblShowReport", "catReportSettings", "Show report", E::Check, S::UnlessDC, ""},
        {"vgrTblRptShowDetails", "catReportSettings", "Include details", E::Check, S::Summary, ""},
        {"vgrTblRowSum", "catReportSettings", "Include row sums", E::Check, S::Crosstab, ""},
        {"vgrTblRptShowPageTotal", "catReportSettings", "Show page summary", E::Check, S::SC, ""},
        {"vgrTblRptShowGrandTotal", "catReportSettings", "Show grand summary", E::Check, S::SC, ""},
        {"vgrTblRptShowSummaryView", "catReportSettings", "Show compact summary view", E::Check,
         S::Summary, ""},
        {"vgrShowCompactSummaryFooter", "catReportSettings", "Show compact summary footer",
         E::Check, S::UnlessDC, ""},
        {"vgrShowGroupHeaderAsRow", "catReportSettings", "Show grouping levels as rows", E::Check,
         S::UnlessDC, ""},
        {"vgrTblGenReport", "catReportSettings", "Generate report by HTTP GET/POST", E::Check,
         S::Never, ""},
    };
    return rows;
}

// The prefix is tested with case, and only "vgr" is cut off, so "Tbl" stays part of the option
// name. Rows such as "vgrTableSort" or "vgrReturnOnAdd" lack the prefix and give an empty text; a
// caller must handle those by row name.
QString optionOfRow(const QString &rowName)
{
    return rowName.startsWith(QLatin1String("vgrTbl")) ? rowName.mid(3) : QString();
}

// Judges the row alone and does not look at the category above an editor row. For a summary report
// "vgrTblInlineAdd" gives true here, as UnlessDC holds, although "catListPage" is hidden;
// shownOptionRows combines the two answers.
bool isOptionRowShown(const TOptionRow &row, const TOptionKind &kind)
{
    if (row.editor == TOptionEditor::Category) {
        const QString name = QLatin1String(row.name);
        if (name == QLatin1String("catGeneral"))
            return true;
        // Summary and crosstab reports keep this heading because the Extended search rows under it
        // use UnlessDC; the NotAReport rows beside them drop out.
        if (name == QLatin1String("catSearch"))
            return !kind.dc();
        if (name == QLatin1String("catReportSettings"))
            return kind.sc();
        // Applies to each category not named above, so a newly added one is hidden for a "REPORT"
        // object until it gets its own test.
        return !kind.isReportText();
    }
    switch (row.shown) {
    case TOptionShown::Always:
        return true;
    case TOptionShown::UnlessDC:
        return !kind.dc();
    // Looks only at the kind text. NotAReport below also needs a known report kind, so a "REPORT"
    // with an unrecognised reportKind fails this rule but passes that one.
    case TOptionShown::NotReportText:
        return !kind.isReportText();
    case TOptionShown::Sort:
        // A custom view is excluded by its kind text, dashboards and custom files by dc(); summary
        // and crosstab reports do show the row.
        return kind.tblType != QLatin1String("CUSTOMVIEW") && !kind.dc();
    case TOptionShown::CustomFile:
        return kind.customFile();
    case TOptionShown::NotAReport:
        return !kind.report();
    case TOptionShown::UserTable:
        return kind.isUserTable && !kind.dc();
    case TOptionShown::SC:
        return kind.sc();
    case TOptionShown::Summary:
        return kind.summary();
    case TOptionShown::Crosstab:
        return kind.crosstab();
    case TOptionShown::Never:
        return false;
    }
    // Reached only by a value outside the enum; each enumerator returns within the switch.
    return false;
}

// shownOptionRows uses this answer twice, to skip the row in its table position and to append it
// later, so the row cannot appear in both places.
QString requiresSearchCategory(const TOptionKind &kind)
{
    return kind.sc() ? QStringLiteral("catReportSettings") : QStringLiteral("catListPage");
}

// A custom file, for example, gets "catGeneral" with Name, Generate, Caption, Output folder,
// Include common files and Default, and nothing else: Filter and Sort fail their own rules, and
// every later category is hidden.
QStringList shownOptionRows(const TOptionKind &kind)
{
    QStringList shown;
    // Tells whether the most recent category row is shown. It starts as false, so an editor row
    // standing before any category would be left out.
    bool categoryShown = false;
    const QString requiresSearchUnder = requiresSearchCategory(kind);
    for (const TOptionRow &row : tableOptionRows()) {
        const QString name = QLatin1String(row.name);
        if (row.editor == TOptionEditor::Category) {
            categoryShown = isOptionRowShown(row, kind);
            if (categoryShown)
                shown << name;
            // A hidden category is passed over in the same way, but its false flag then suppresses
            // the rows that follow.
            continue;
        }
        // For summary and crosstab reports the row's table position lies under the hidden "List
        // Page", so it is skipped here and added after the loop.
        if (name == kRequiresSearch && requiresSearchUnder != QLatin1String("catListPage"))
            continue;
        if (categoryShown && isOptionRowShown(row, kind))
            shown << name;
    }
    // The check on the category keeps the row from being appended without its heading. For a
    // crosstab report the list ends with "vgrShowCompactSummaryFooter", "vgrShowGroupHeaderAsRow"
    // and then "vgrTblShowBlankListPage".
    if (kind.sc() && !kind.dc() && shown.contains(requiresSearchUnder))
        shown << kRequiresSearch; // "Report Settings" is the last category
    return shown;
}

// A linear search over seven pairs: "_list" gives "List Page" despite its case. A text that is no
// key comes back untouched, so a custom return address survives being shown.
QString ReturnPageToCaption(const QString &key)
{
    for (const auto &[pageKey, caption] : returnPages()) {
        if (key.compare(pageKey, Qt::CaseInsensitive) == 0)
            return caption;
    }
    return key;
}

// Returns the key in the spelling of the table, so "list page" becomes "_LIST". Text typed by the
// user that is no caption is handed back as it is, which makes the round trip with
// ReturnPageToCaption lossless for custom text.
QString CaptionToReturnPage(const QString &caption)
{
    for (const auto &[pageKey, pageCaption] : returnPages()) {
        if (caption.compare(pageCaption, Qt::CaseInsensitive) == 0)
            return pageKey;
    }
    return caption;
}

QStringList searchTypeCaptions()
{
    // These texts must match what searchTypeCaption returns, and their first words are what
    // searchTypeOfCaption recognises; change the three functions together.
    return {QStringLiteral("Any word"), QStringLiteral("All words"), QStringLiteral("Exact match")};
}

QString searchTypeCaption(const QString &searchType)
{
    // Compared with case, so "or" falls through to "Exact match", as an empty value does.
    if (searchType == QLatin1String("OR"))
        return QStringLiteral("Any word");
    if (searchType == QLatin1String("AND"))
        return QStringLiteral("All words");
    return QStringLiteral("Exact match");
}

// Only the beginning of the caption counts, so the words after "Any" or "All" can change without
// affecting what is stored.
QString searchTypeOfCaption(const QString &caption)
{
    if (caption.startsWith(QLatin1String("Any")))
        return QStringLiteral("OR");
    if (caption.startsWith(QLatin1String("All")))
        return QStringLiteral("AND");
    // "Exact match" is stored as the empty text, which searchTypeCaption turns back into "Exact
    // match".
    return {};
}

} // namespace Tables
