/*
 * Holds the crosstab dialog's rules as functions on one CrosstabInput value. A change goes through
 * setCrosstabBox or setCrosstabInterval, which store the text and then refresh what depends on it:
 * the summary choices, the interval and year filter states, and the enabling of the options. Those
 * derived members are not recomputed on their own, so code that assigns a box, interval or summary
 * directly has to call the matching update function. The drop-down and table lists and the checks
 * of OK only read their input.
 */
#include "reports/CrosstabRules.h"

#include <algorithm>
#include <array>

namespace Reports {

namespace {

const QString kQuarter = QStringLiteral("Quarter");
const QString kMonth = QStringLiteral("Month");

// Both texts go into one arg call, which substitutes them in a single pass, so a field name
// containing "%2" stays as it is.
QString fieldMessage(const char *role, const QString &field)
{
    return QStringLiteral("The field \"%1\" has already been selected as %2.")
        .arg(field, QString::fromLatin1(role));
}

// An exceptRow of -1 matches no row, so all of them are compared.
bool rowHolds(const CrosstabInput &input, const QString &field, int exceptRow)
{
    for (int row = 0; row < crosstabRowCount; ++row) {
        if (row != exceptRow && input.rows.at(row).field == field)
            return true;
    }
    return false;
}

bool valueHolds(const CrosstabInput &input, const QString &field)
{
    return std::any_of(input.values.begin(), input.values.end(),
                       [&field](const CrosstabValueLine &line) { return line.field == field; });
}

// The text of a row, column or value box; const or not, as the input.
template<typename Input>
auto &boxText(Input &input, CrosstabBox box)
{
    // Returns a reference, so setCrosstabBox can assign through it, while a const input yields a
    // const one. The array access is checked: an index out of range throws instead of touching a
    // neighbouring box.
    switch (box.kind) {
    case CrosstabBoxKind::Row:
        return input.rows.at(box.index).field;
    case CrosstabBoxKind::Column:
        return input.column;
    case CrosstabBoxKind::Value:
        break;
    }
    return input.values.at(box.index).field;
}

// The highest or lowest value of a text or date field cannot be totalled, hence the extra
// condition for "MAX" and "MIN".
bool addsUp(const QString &summary, bool numeric)
{
    if (summary == QLatin1String("SUM") || summary == QLatin1String("COUNT") ||
        summary == QLatin1String("AVG"))
        return true;
    return numeric && (summary == QLatin1String("MAX") || summary == QLatin1String("MIN"));
}

} // namespace

bool isDateAdoType(int adoType)
{
    static constexpr std::array<int, 5> dates{7, 133, 134, 135, 146};
    return std::find(dates.begin(), dates.end(), adoType) != dates.end();
}

int crosstabFieldType(const CrosstabInput &input, const QString &field)
{
    for (const FieldEntry &entry : input.available) {
        if (entry.name == field)
            return entry.adoType;
    }
    // Zero is not among the date types, so an empty or unknown column name leaves the Interval box
    // disabled.
    return 0;
}

const QStringList &intervalTexts()
{
    static const QStringList texts{QStringLiteral("Year"), kQuarter, kMonth, QStringLiteral("Date"),
                                   QStringLiteral("Date/Time")};
    return texts;
}

namespace {
// Paired with intervalTexts by index: a new interval has to be inserted at the same place in both
// lists.
const QStringList &intervalCodes()
{
    static const QStringList codes{QStringLiteral("y"), QStringLiteral("q"), QStringLiteral("m"),
                                   QStringLiteral("d"), QStringLiteral("dt")};
    return codes;
}
} // namespace

// The comparison is exact, so "quarter" in lower case gives an empty code.
QString intervalCode(const QString &text)
{
    const qsizetype index = intervalTexts().indexOf(text);
    return index < 0 ? QString() : intervalCodes().at(index);
}

QString intervalText(const QString &code)
{
    const qsizetype index = intervalCodes().indexOf(code);
    return index < 0 ? QString() : intervalTexts().at(index);
}

QString crosstabDuplicateMessage(const CrosstabInput &input, CrosstabBox box, const QString &text)
{
    // Emptying a box is accepted before any comparison; otherwise the empty text would match the
    // other empty boxes.
    if (text.isEmpty())
        return QString();
    // A row box is not compared with itself, so choosing its present field again is accepted.
    // Column and value boxes pass -1 and are compared with every row.
    const int ownRow = box.kind == CrosstabBoxKind::Row ? box.index : -1;
    if (rowHolds(input, text, ownRow))
        return fieldMessage("row heading", text);
    if (box.kind != CrosstabBoxKind::Column && input.column == text)
        return fieldMessage("column heading", text);
    if (box.kind != CrosstabBoxKind::Value && valueHolds(input, text))
        return fieldMessage("value field", text);
    return QString();
}

// The order matters: the text is stored first, then the states of that box are rebuilt from it,
// and the options come last because they depend on the rebuilt summary.
QString setCrosstabBox(CrosstabInput &input, CrosstabBox box, const QString &text)
{
    const QString message = crosstabDuplicateMessage(input, box, text);
    boxText(input, box) = message.isEmpty() ? text : QString();
    if (box.kind == CrosstabBoxKind::Value)
        rebuildSummaryBox(input, box.index);
    if (box.kind == CrosstabBoxKind::Column) {
        // Only an empty interval is filled in, so one that was chosen earlier survives a change of
        // column. This precedes updateColumnStates, which reads the interval to decide on the year
        // filter.
        if (isDateAdoType(crosstabFieldType(input, input.column)) && input.interval.isEmpty())
            input.interval = kQuarter;
        updateColumnStates(input);
    }
    input.optionsEnabled = crosstabOptionsEnabled(input);
    return message;
}

void setCrosstabInterval(CrosstabInput &input, const QString &text)
{
    input.interval = text;
    updateColumnStates(input);
}

QStringList summaryChoicesFor(int adoType)
{
    if (isNumericAdoType(adoType))
        return {QStringLiteral("AVG"), QStringLiteral("COUNT"), QStringLiteral("MAX"),
                QStringLiteral("MIN"), QStringLiteral("SUM")};
    return {QStringLiteral("COUNT"), QStringLiteral("MAX"), QStringLiteral("MIN")};
}

// Going from a numeric field to a text field keeps "COUNT" but turns "AVG" into "MAX", since a
// text field does not offer "AVG".
void rebuildSummaryBox(CrosstabInput &input, int line)
{
    CrosstabValueLine &value = input.values.at(line);
    const QString remembered = value.summary;
    value.summaryChoices.clear();
    value.summary.clear();
    // An emptied line also forgets its summary, so the next field chosen there starts from the
    // default.
    if (value.field.isEmpty())
        return;
    const int type = crosstabFieldType(input, value.field);
    value.summaryChoices = summaryChoicesFor(type);
    if (value.summaryChoices.contains(remembered))
        value.summary = remembered;
    else
        value.summary = isNumericAdoType(type) ? QStringLiteral("SUM") : QStringLiteral("MAX");
}

// Only the enabled states change here; the year filter's tick stays, and writeColumn ignores it
// while it is disabled. A date column with "Month" enables both controls, with "Date" only the
// Interval box.
void updateColumnStates(CrosstabInput &input)
{
    input.intervalEnabled = isDateAdoType(crosstabFieldType(input, input.column));
    input.yearFilterEnabled =
        input.intervalEnabled && (input.interval == kQuarter || input.interval == kMonth);
}

// One qualifying line is enough: "MAX" on a text field does not count, but a second line with
// "COUNT" enables the options.
bool crosstabOptionsEnabled(const CrosstabInput &input)
{
    return std::any_of(
        input.values.begin(), input.values.end(), [&input](const CrosstabValueLine &line) {
            return !line.field.isEmpty() && !line.summary.isEmpty() &&
                   addsUp(line.summary, isNumericAdoType(crosstabFieldType(input, line.field)));
        });
}

QStringList crosstabDropDownItems(const CrosstabInput &input, CrosstabBox box)
{
    // Value fields are left out on purpose, as several value boxes may share a field. A field used
    // only as a value therefore still appears in the row and column lists, where
    // crosstabDuplicateMessage refuses it.
    QStringList taken;
    for (const CrosstabRow &row : input.rows)
        taken << row.field;
    taken << input.column;
    const QString own = boxText(input, box);
    QStringList items{QString()};
    for (const FieldEntry &field : input.available) {
        if (field.name == own || !taken.contains(field.name))
            items << field.name;
    }
    return items;
}

QList<TableBoxItem> crosstabTableBoxItems(const QList<ObjectFacts> &objects,
                                          const std::function<int(const QString &)> &listedCode)
{
    QList<TableBoxItem> items{TableBoxItem{}};
    for (const ObjectFacts &object : objects) {
        if (!object.loaded || !object.errorText.isEmpty() ||
            object.tblType == QLatin1String("REPORT"))
            continue;
        // Without a lookup function every object gets code 0; an object whose code has no caption
        // is dropped below.
        const int code = listedCode ? listedCode(object.name) : 0;
        const QString caption = sourceKindCaption(code);
        if (caption.isEmpty())
            continue;
        items.append({object.name + QStringLiteral(" (") + caption + QLatin1Char(')'), code});
    }
    return items;
}

void clearCrosstabInputs(CrosstabInput &input)
{
    input.tableName.clear();
    input.available.clear();
    for (CrosstabRow &row : input.rows)
        row.field.clear();
    input.column.clear();
    // Must be emptied as well, so that the next date column gets "Quarter" again.
    input.interval.clear();
    input.yearFilter = false;
    for (CrosstabValueLine &line : input.values)
        line = CrosstabValueLine{};
    input.includeRowSums = input.grandSummary = input.pageSummary = false;
    // The boxes were cleared directly and not through setCrosstabBox, so the dependent states are
    // refreshed here.
    updateColumnStates(input);
    input.optionsEnabled = crosstabOptionsEnabled(input);
}

// Returns the first failure only, going through the pages from General to Value, so the user is
// led to one box at a time.
std::optional<CrosstabCheckFailure> firstFailedCrosstabCheck(const CrosstabInput &input,
                                                             const QString &openedName,
                                                             const QStringList &objectNames)
{
    const auto warning = [](CrosstabPage page, const char *text, CrosstabFocus focus) {
        return CrosstabCheckFailure{page, QString::fromLatin1(text), MessageKind::Warning, focus};
    };
    if (input.reportName.isEmpty())
        return warning(CrosstabPage::General, "Please enter report name.", CrosstabFocus::NameBox);
    if (reportNameTaken(objectNames, input.reportName, openedName))
        return CrosstabCheckFailure{CrosstabPage::General,
                                    QLatin1Char('"') + input.reportName +
                                        QStringLiteral("\" already exists."),
                                    MessageKind::Error, CrosstabFocus::NameBox};
    if (input.tableName.isEmpty())
        return warning(CrosstabPage::General, "Please select table or view.",
                       CrosstabFocus::TableBox);
    // Any filled row box will do, even the last, because writeRows closes the gaps.
    if (std::all_of(input.rows.begin(), input.rows.end(),
                    [](const CrosstabRow &row) { return row.field.isEmpty(); }))
        return warning(CrosstabPage::RowHeadings,
                       "Please select at least one field for row headings.",
                       CrosstabFocus::FirstRow);
    if (input.column.isEmpty())
        return warning(CrosstabPage::ColumnHeadings, "Please select a field for column headings.",
                       CrosstabFocus::Column);
    // Only the first value line is required; writeValueLines skips later lines that are
    // incomplete.
    if (input.values.at(0).field.isEmpty())
        return warning(CrosstabPage::Value, "Please select a field to summarize.",
                       CrosstabFocus::FirstValue);
    if (input.values.at(0).summary.isEmpty())
        return warning(CrosstabPage::Value, "Please select a summary value.",
                       CrosstabFocus::FirstSummary);
    return std::nullopt;
}

} // namespace Reports
