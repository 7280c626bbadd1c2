/*
 * Translates between a report object with its fields and the CrosstabInput value that the dialog
 * edits. Reading puts stored fields into their boxes through setCrosstabBox, so the dialog's
 * duplicate and default rules apply, and then lays the stored interval and summaries over those
 * defaults. Writing goes the other way and masks settings by their enabled state. Both directions
 * share one convention: a value line is a bit in a field's line mask, and the report's summary
 * list has one entry per filled line, lowest line first.
 */
#include "reports/CrosstabReportSettings.h"
#include "model/KTVFields.h"

#include <bit>

namespace Reports {

namespace {

const QString kJoin = QStringLiteral("||");

constexpr int lineBit(int line)
{
    return 1 << line;
}

// The stored summary list: "||" read as "|", cut at each "|", empty pieces dropped.
QStringList storedSummaries(const QString &text)
{
    QString joined = text;
    joined.replace(kJoin, QStringLiteral("|"));
    return joined.split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

// Combines the line masks of all fields, since the position of a summary in the report's list
// depends on the lines other fields fill too.
int filledLines(const KTVFields &fields)
{
    int lines = 0;
    for (int i = 1; i <= fields.Count(); ++i)
        lines |= fields.Item(i)->CrosstabValueLines();
    return lines;
}

// One field may fill several lines, so every bit of its mask is looked at.
void readValueLines(CrosstabInput &input, const KTVField &field, int filled,
                    const QStringList &summaries)
{
    for (int line = 0; line < crosstabValueLineCount; ++line) {
        if (!(field.CrosstabValueLines() & lineBit(line)))
            continue;
        // The box has to be set first: this builds the summary choices that the stored summary is
        // checked against below. If the field is refused, the choices are empty and no summary is
        // taken over.
        setCrosstabBox(input, {CrosstabBoxKind::Value, line}, field.Name());
        // The list holds one entry per filled line, in line order.
        const int entry = std::popcount(unsigned(filled & (lineBit(line) - 1)));
        CrosstabValueLine &value = input.values.at(line);
        if (entry < summaries.size() && value.summaryChoices.contains(summaries.at(entry)))
            value.summary = summaries.at(entry);
    }
    // The summaries were assigned directly after setCrosstabBox had computed the options, so the
    // options are computed again.
    input.optionsEnabled = crosstabOptionsEnabled(input);
}

// A field is read into one role only: a valid row position wins over the column mark, and that
// wins over value lines. Stored row positions count from 1, the boxes from 0.
void readField(CrosstabInput &input, const KTVField &field, int filled,
               const QStringList &summaries)
{
    const int row = field.CrosstabRowPosition();
    if (row >= 1 && row <= crosstabRowCount) {
        setCrosstabBox(input, {CrosstabBoxKind::Row, row - 1}, field.Name());
        input.rows.at(row - 1).order = orderCodeOf(field.SortOrder());
        input.rows.at(row - 1).showSummary = field.ShowGroupSummary();
    } else if (field.CrosstabColumn() == 1) {
        setCrosstabBox(input, {CrosstabBoxKind::Column, 0}, field.Name());
        input.columnOrder = orderCodeOf(field.SortOrder());
        const QString text = intervalText(field.CrosstabInterval());
        // An empty or unknown code must not overwrite the "Quarter" that setCrosstabBox has just
        // given a date column.
        if (!text.isEmpty())
            setCrosstabInterval(input, text);
        input.yearFilter = field.CrosstabYearFilter();
    } else if (field.CrosstabValueLines() > 0) {
        readValueLines(input, field, filled, summaries);
    }
}

void clearCrosstabFields(const KTVFields &fields)
{
    for (int i = 1; i <= fields.Count(); ++i) {
        const KTVFieldPtr field = fields.Item(i);
        field->SetCrosstabRowPosition(0);
        field->SetCrosstabColumn(0);
        field->SetCrosstabValueLines(0);
        field->SetGroupByInterval(QString());
        field->SetCrosstabSummaryType(QString());
        field->SetCrosstabYearFilter(false);
        field->SetSortOrder(QString());
    }
}

void writeRows(const KTVFields &fields, const CrosstabInput &input)
{
    // Counts only the rows that are written, so boxes 0 and 2 filled give positions 1 and 2.
    int position = 0;
    for (const CrosstabRow &row : input.rows) {
        const KTVFieldPtr field = row.field.isEmpty() ? nullptr : fields.ItemByName(row.field);
        if (!field)
            continue;
        field->SetCrosstabRowPosition(++position);
        field->SetSortOrder(sortOrderText(row.order));
        field->SetShowGroupSummary(row.showSummary);
    }
}

void writeColumn(const KTVFields &fields, const CrosstabInput &input)
{
    const KTVFieldPtr field = input.column.isEmpty() ? nullptr : fields.ItemByName(input.column);
    if (!field)
        return;
    field->SetCrosstabColumn(1);
    // Free text in the Interval box has no code, so an empty code is stored for it.
    if (input.intervalEnabled)
        field->SetCrosstabInterval(intervalCode(input.interval));
    field->SetCrosstabYearFilter(input.yearFilterEnabled && input.yearFilter);
    field->SetSortOrder(sortOrderText(input.columnOrder));
}

// A line counts only with both a field and a summary. Names and summaries are appended together,
// which keeps the two lists aligned with the line bits that readValueLines counts.
void writeValueLines(KTVTable &report, const KTVFields &fields, const CrosstabInput &input)
{
    QStringList names;
    QStringList summaries;
    for (int line = 0; line < crosstabValueLineCount; ++line) {
        const CrosstabValueLine &value = input.values.at(line);
        const KTVFieldPtr field = value.field.isEmpty() || value.summary.isEmpty()
                                      ? nullptr
                                      : fields.ItemByName(value.field);
        if (!field)
            continue;
        field->SetCrosstabValueLines(field->CrosstabValueLines() + lineBit(line));
        // A field on several lines keeps the summary of its last line here; the report's list
        // below holds one for each line.
        field->SetCrosstabSummaryType(value.summary);
        names << value.field;
        summaries << value.summary;
    }
    report.SetCrosstabValueFields(names.join(kJoin));
    report.SetCrosstabSummaryTypes(summaries.join(kJoin));
}

} // namespace

CrosstabInput readCrosstabReport(const KTVTable &report, const QList<FieldEntry> &available)
{
    CrosstabInput input;
    input.reportName = report.TblName();
    input.tableName = report.SourceObject();
    // Must be in place before any field is read, because the box rules look up field types in this
    // list.
    input.available = available;
    input.includeRowSums = report.IncludeRowSums();
    input.grandSummary = report.ShowGrandSummary();
    input.pageSummary = report.ShowPageSummary();
    input.showEmptyRows = report.ShowEmptyRows();
    const KTVFieldsPtr fields = report.Fields();
    if (!fields)
        return input;
    const QStringList summaries = storedSummaries(report.CrosstabSummaryTypes());
    const int filled = filledLines(*fields);
    for (int i = 1; i <= fields->Count(); ++i)
        readField(input, *fields->Item(i), filled, summaries);
    return input;
}

void writeCrosstabReport(KTVTable &report, const CrosstabInput &input, TReportWrite mode)
{
    const KTVFieldsPtr fields = report.Fields();
    if (!fields)
        return;
    if (mode == TReportWrite::Edit)
        clearCrosstabFields(*fields);
    report.SetIncludeRowSums(input.optionsEnabled && input.includeRowSums);
    report.SetShowGrandSummary(input.optionsEnabled && input.grandSummary);
    report.SetShowPageSummary(input.optionsEnabled && input.pageSummary);
    report.SetShowEmptyRows(input.showEmptyRows);
    writeRows(*fields, input);
    writeColumn(*fields, input);
    writeValueLines(report, *fields, input);
}

} // namespace Reports
