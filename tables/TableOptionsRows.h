#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The rows of the Table Options grid (vgTable) as one table: category, caption, row name,
// editor and when the row shows; and the rules that turn an object's kind into the rows shown,
// without widgets. A row named "vgrTbl..." reads and writes the object option of its name
// without "vgr".
namespace Tables {

enum class TOptionEditor { Category, Text, Check, Combo, Spin, TextButton, ReadOnlyButton };

// When an editor row shows (categories have their own rule).
enum class TOptionShown {
    Always,        // whatever the kind
    UnlessDC,      // not for a dashboard report or a custom file
    NotReportText, // the kind text is not "REPORT"
    Sort,          // not a custom view, and not DC
    CustomFile,    // report kind "custom"
    NotAReport,    // no report nor custom file
    UserTable,     // the project's user table is this object (exact comparison)
    SC,            // summary or crosstab report
    Summary,
    Crosstab,
    Never
};

struct TOptionRow
{
    const char *name;
    const char *category; // the category row's name; nullptr for a category row
    const char *caption;
    TOptionEditor editor;
    TOptionShown shown;
    const char *hint;
};

// Every row in form order, category rows included.
const QList<TOptionRow> &tableOptionRows();
// The option behind a "vgrTbl..." row ("vgrTblInlineAdd" → "TblInlineAdd"); empty otherwise.
QString optionOfRow(const QString &rowName);

// The kind of the current object, as the grid's rules need it.
struct TOptionKind
{
    QString tblType;    // "TABLE", "VIEW", "CUSTOMVIEW", "REPORT", "LINKTABLE"
    QString reportKind; // "summary", "crosstab", "dashboard", "custom" for a "REPORT"
    bool isUserTable = false;

    bool isReportText() const { return tblType == QLatin1String("REPORT"); }
    bool summary() const { return isReportText() && reportKind == QLatin1String("summary"); }
    bool crosstab() const { return isReportText() && reportKind == QLatin1String("crosstab"); }
    bool dashboard() const { return isReportText() && reportKind == QLatin1String("dashboard"); }
    bool customFile() const { return isReportText() && reportKind == QLatin1String("custom"); }
    bool report() const { return summary() || crosstab() || dashboard() || customFile(); }
    bool dc() const { return dashboard() || customFile(); }
    bool sc() const { return summary() || crosstab(); }
};

// Whether a row (a category row or an editor row) shows for the kind.
bool isOptionRowShown(const TOptionRow &row, const TOptionKind &kind);
// The category "Requires search" stands under: "Report Settings" for SC, else "List Page".
QString requiresSearchCategory(const TOptionKind &kind);
// The names of the rows shown for a kind, in form order (with "Requires search" moved).
QStringList shownOptionRows(const TOptionKind &kind);

// Return pages: a key of the model ("_LIST") and its caption ("List Page"), ignoring case both
// ways; any other text passes unchanged.
QString ReturnPageToCaption(const QString &key);
QString CaptionToReturnPage(const QString &caption);

// "Default search type (Quick)": "OR" shows "Any word", "AND" "All words", anything else
// "Exact match"; back, text beginning with "Any" stores "OR", with "All" "AND" (both
// case-sensitive), other text the empty text.
QString searchTypeCaption(const QString &searchType);
QString searchTypeOfCaption(const QString &caption);
QStringList searchTypeCaptions();

} // namespace Tables
