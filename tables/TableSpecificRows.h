#pragma once

#include "model/KTVProject.h"
#include "model/KTVTables.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The rows of the Table-specific Options grid (vgTableOptions) and its rules without widgets:
// the conversions between a row's text and the model's value, the comparison with the
// project's twins and the copy of the project's values into an object.
namespace Tables {

enum class TSpecificEditor { Category, Check, Combo, EditableCombo, Spin, Text };

struct TSpecificRow
{
    const char *name;
    const char *category; // nullptr for a category row and for "Use global settings"
    const char *caption;
    TSpecificEditor editor;
    const char *option; // the object option the row reads and writes; nullptr for categories
    const char *hint;
};

// Every row in form order ("Use global settings" first, then the six categories).
const QList<TSpecificRow> &tableSpecificRows();
// The six categories that "Use global settings" greys.
QStringList tableSpecificCategories();
const TSpecificRow *tableSpecificRow(const QString &name);

// "Paging section style": 1 "NumericPage", 2 "NextPrev", anything else empty; back, any other
// text stores nothing.
QString pagerStyleCaption(int style);
std::optional<int> pagerStyleOfCaption(const QString &caption);
// "Sort type": 0 "None", 2 "Multiple column", anything else "Single column"; back likewise.
QString sortTypeCaption(int sortType);
int sortTypeOfCaption(const QString &caption);
// "Export type": "ALL" "All pages", "PAGE" "Current page", "SELECTED" "Selected records",
// anything else empty; back, any other text the empty text.
QString exportTypeCaption(const QString &exportType);
QString exportTypeOfCaption(const QString &caption);
// The export list: "Selected records" only for an object that is not a report.
QStringList exportTypeItems(bool notReport);
// "Page sizes" as stored: every blank removed.
QString pageSizesText(const QString &typed);

// Where the grid's rows go for an object kind.
struct TSpecificLayout
{
    bool gridEnabled = true;       // not DC
    bool pagingAndExport = true;   // not DC
    bool pageCategories = true;    // "List Page", "View Page", "Edit Page": not a report
    bool reports = false;          // SC
    bool csvXmlHtml = true;        // the kind text is not "REPORT"
    QString sortAndExportCategory; // where "Sort type" and "Export type" go; empty: stay
};
// report, dc and sc are the kind groups of the Table Options grid; reportText is a kind
// text "REPORT".
TSpecificLayout tableSpecificLayout(bool report, bool dc, bool sc, bool reportText);

// One option of the comparison and the copy: the object's key and the project's value.
struct TGlobalTwin
{
    QString tableOption;
    std::function<QVariant(const KTVProject &)> projectValue;
};
// The compared options (the inline-delete option is copied, not compared).
const QList<TGlobalTwin> &comparedTwins();
// True when every compared option of the object equals the project's: flags as true or false,
// numbers exactly, texts exactly and case-sensitively.
bool TableOptionsEqualGlobal(const KTVTable &table, const KTVProject &project);
// The object options in the order the copy writes them.
QStringList globalCopyOrder();
// Copies the project's values into the object in that order. Without a key a project export
// type "SELECTED" becomes "PAGE"; on a kind text "REPORT" XML and CSV become false.
void copyGlobalTableOptions(KTVTable &table, const KTVProject &project, bool hasPrimaryKey);

} // namespace Tables
