#pragma once

#include "model/KTVTables.h"
#include "reports/CrosstabRules.h"
#include "reports/ReportKinds.h"

// A crosstab report's settings in the crosstab dialog's terms, read from and written to the
// report object and its fields. The dialog itself never touches the model.
namespace Reports {

// The dialog's input for an edit: the source's fields (`available`) and what the report holds,
// set box by box through the dialog's own rules in the order the dialog is filled (a column
// before its interval, so a date column stored without interval shows "Quarter").
CrosstabInput readCrosstabReport(const KTVTable &report, const QList<FieldEntry> &available);

// Writes the input: rows closed up in box order, the column with its interval code when the
// Interval box is enabled, each value line's bit and summary, the "||" lists of the value
// lines, and the options only when enabled and ticked. An edit first clears every field's
// crosstab settings. Names the report has no field for are skipped.
void writeCrosstabReport(KTVTable &report, const CrosstabInput &input, TReportWrite mode);

} // namespace Reports
