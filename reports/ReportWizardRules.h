#pragma once

#include "reports/ReportListEntries.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The summary report wizard's rules over typed entries, without widgets: which entries survive
// a change of the selected fields, what each page's boxes and grid offer, what choosing another
// table resets, and the checks OK makes. Names compare ignoring letter case unless said.
namespace Reports {

// The wizard's properties: what the pages read when shown and write back when left.
struct WizardState
{
    QString reportName;
    QString tableName;
    QList<FieldEntry> available;
    QList<FieldEntry> selected;
    QList<GroupEntry> groups;
    QList<SortEntry> sorts;
    QList<SummaryEntry> summaries;
    bool showDetailSummary = true;
    bool showGrandSummary = true;
    bool showPageSummary = false;
    bool showSummaryView = false;
};

// ADO type codes of the numeric fields; only they offer Sum, Avg, Min and Max.
bool isNumericAdoType(int adoType);

bool containsField(const QList<FieldEntry> &fields, const QString &name);

// Leaving the General page: group, sort and summary entries stay only for selected fields.
void trimToSelectedFields(WizardState &state);

// The Grouping Levels page's boxes 1, 2, ...: the group entries naming a selected field, in
// list order, at most six, each with the name as the selected list spells it.
QList<GroupEntry> groupBoxEntries(const WizardState &state);

// The Sort Order page: the selected fields no group entry names (exact comparison), and the
// sort entries that name one of them, as boxes 1, 2, ... (at most six).
QStringList sortCandidates(const WizardState &state);
QList<SortEntry> sortBoxEntries(const WizardState &state);

// A group or sort box's drop-down: an empty item, then every selected field that is not the
// text of another of the twelve boxes. `boxTexts` holds all twelve; `ownText` (the box's own
// current value) stays among the items.
QStringList dropDownItems(const QList<FieldEntry> &selected, const QStringList &boxTexts,
                          const QString &ownText);

// One row of the Summary Values grid. For a field that is not numeric only Count and
// Skip null/0 count.
struct SummaryRow
{
    QString field;
    bool numeric = false;
    int mask = 0;

    bool offers(int bit) const;
};
// Rows for the selected fields that no group entry names, in selected order, each with its
// summary entry's bits applied.
QList<SummaryRow> summaryRows(const WizardState &state);
// A click on the cell of `bit`: an offered cell flips, another stays as it is.
void toggleSummaryBit(SummaryRow &row, int bit);
// The summary list the grid gives: rows with a mask above 0, in row order.
QList<SummaryEntry> summaryEntriesOfRows(const QList<SummaryRow> &rows);

// "Show compact summary view" is enabled only for "Summary only".
inline bool summaryViewEnabled(bool detailAndSummary)
{
    return !detailAndSummary;
}

// ---- the General page's table box
struct ObjectFacts
{
    QString name;
    QString tblType; // "TABLE", "VIEW", "CUSTOMVIEW", "LINKTABLE", "REPORT"
    bool loaded = false;
    QString errorText;
};
struct TableBoxItem
{
    QString text; // name + " (" + kind caption + ")"; empty for the first item
    int kindCode = 0;
};
// An empty first item, then one item per object that is loaded, valid and a table, view,
// custom view or linked table, in the order given.
QList<TableBoxItem> tableBoxItems(const QList<ObjectFacts> &objects);
// The caption of a source kind code ("Table" 1, "View" 2, "Custom View" 3, "Linked Table" 6);
// empty for any other code.
QString sourceKindCaption(int code);
// The object name an item stands for: its text less the suffix of its kind code.
QString tableNameOfItem(const TableBoxItem &item);
// The index of the item naming `tableName`; 0 (the empty item) when none does.
int tableItemIndex(const QList<TableBoxItem> &items, const QString &tableName);

// Choosing a table by name. The same name (exact comparison) changes nothing and gives false.
// Another resets the table, both field lists, the three entry lists and the four options;
// when `listedName` is given (the name as the table list holds it) that object becomes the
// table and `fieldsOf` gives its fields as the available ones.
bool chooseTable(WizardState &state, const QString &chosenName,
                 const std::optional<QString> &listedName,
                 const std::function<QList<FieldEntry>(const QString &)> &fieldsOf);

// ---- the checks of OK
enum class WizardPage { General, Group, Sort, Summary };
enum class WizardFocus { NameBox, TableBox, AvailableList };
enum class MessageKind { Warning, Error };
struct OkCheckFailure
{
    WizardPage page;
    QString message;
    MessageKind kind;
    WizardFocus focus;
};
// A report's new name clashes with another object of the list (ignoring letter case); the
// name it was opened with never does, so a change of letter case alone is accepted.
bool reportNameTaken(const QStringList &objectNames, const QString &name,
                     const QString &openedName);

// `objectNames` are the table list's names; `openedName` the name the dialog was shown with.
std::optional<OkCheckFailure> firstFailedOkCheck(const WizardState &state, bool sortOnly,
                                                 const QString &openedName,
                                                 const QStringList &objectNames);

} // namespace Reports
