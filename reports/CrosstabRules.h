#pragma once

#include "reports/ReportListEntries.h"
#include "reports/ReportWizardRules.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

// The crosstab dialog's input as one value and its rules without widgets: what a change of a
// row, column or value box does, what the drop-downs and summary boxes offer, which options are
// enabled, and the checks of OK. The dialog mirrors the value in its controls; the add and edit
// commands read and write the model through it.
namespace Reports {

constexpr int crosstabRowCount = 6;
constexpr int crosstabValueLineCount = 4;

struct CrosstabRow
{
    QString field;
    int order = ascendingOrder;
    bool showSummary = false;
};

struct CrosstabValueLine
{
    QString field;
    QString summary; // "SUM", "AVG", "COUNT", "MIN", "MAX" or empty
    QStringList summaryChoices;
};

struct CrosstabInput
{
    QString reportName;
    QString tableName;
    QList<FieldEntry> available; // the source's fields in field order
    std::array<CrosstabRow, crosstabRowCount> rows;
    QString column;
    int columnOrder = ascendingOrder;
    QString interval; // the Interval box's text ("Quarter" ...), free text allowed
    bool intervalEnabled = false;
    bool yearFilter = false;
    bool yearFilterEnabled = false;
    std::array<CrosstabValueLine, crosstabValueLineCount> values;
    bool includeRowSums = false;
    bool grandSummary = false;
    bool pageSummary = false;
    bool optionsEnabled = false; // the three options above
    bool showEmptyRows = false;
};

// The boxes a field can be chosen in.
enum class CrosstabBoxKind { Row, Column, Value };
struct CrosstabBox
{
    CrosstabBoxKind kind;
    int index = 0; // 0-based row or value line; 0 for the column
};

bool isDateAdoType(int adoType);
// The ADO type of an available field; 0 when there is none of that name (exact comparison).
int crosstabFieldType(const CrosstabInput &input, const QString &field);

// The interval texts and their codes: "Year" "y", "Quarter" "q", "Month" "m", "Date" "d",
// "Date/Time" "dt". Any other text gives an empty code, any other code an empty text.
const QStringList &intervalTexts();
QString intervalCode(const QString &text);
QString intervalText(const QString &code);

// The message a change of `box` to `text` is refused with; empty when it is taken. Only row
// and column boxes clash with value fields; a field may fill several value boxes.
QString crosstabDuplicateMessage(const CrosstabInput &input, CrosstabBox box, const QString &text);
// Changes a box the way the dialog does: a refused text empties the box (the result is the
// message shown), a value line gets its summary box rebuilt, the column its interval states,
// and the options follow.
QString setCrosstabBox(CrosstabInput &input, CrosstabBox box, const QString &text);
// A change of the Interval box's text.
void setCrosstabInterval(CrosstabInput &input, const QString &text);
// The summary box of a value line: the choices for its field and the remembered text kept when
// it is still offered, else "SUM" for a numeric field and "MAX" for any other.
void rebuildSummaryBox(CrosstabInput &input, int line);
QStringList summaryChoicesFor(int adoType);
// Enabling of the Interval box and "Year filter", after a change of the column or interval.
void updateColumnStates(CrosstabInput &input);
// The three options are enabled when a value line with a field has a summary that adds up:
// "SUM", "COUNT", "AVG", or "MAX"/"MIN" on a numeric field.
bool crosstabOptionsEnabled(const CrosstabInput &input);
// A row, column or value box's drop-down: an empty item, then every available field that is
// not the text of a row box or the column box; the box's own value stays among them.
QStringList crosstabDropDownItems(const CrosstabInput &input, CrosstabBox box);

// The table box: an empty item, then every loaded, valid object that is not a report and whose
// kind code in the loaded-object list (`listedCode`) is 1, 2, 3 or 6.
QList<TableBoxItem> crosstabTableBoxItems(const QList<ObjectFacts> &objects,
                                          const std::function<int(const QString &)> &listedCode);
// Clears the inputs as choosing a table does: the table, fields, row, column and value boxes,
// the interval and summary boxes, "Year filter" and the three options; order buttons and the
// rows' "Show summary" boxes keep their state.
void clearCrosstabInputs(CrosstabInput &input);

// ---- the checks of OK
enum class CrosstabPage { General, RowHeadings, ColumnHeadings, Value };
enum class CrosstabFocus { NameBox, TableBox, FirstRow, Column, FirstValue, FirstSummary };
struct CrosstabCheckFailure
{
    CrosstabPage page;
    QString message;
    MessageKind kind;
    CrosstabFocus focus;
};
std::optional<CrosstabCheckFailure> firstFailedCrosstabCheck(const CrosstabInput &input,
                                                             const QString &openedName,
                                                             const QStringList &objectNames);

} // namespace Reports
