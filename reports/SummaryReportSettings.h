#pragma once

#include "model/KTVTables.h"
#include "model/KTVFields.h"
#include "reports/ReportWizardRules.h"

// A summary report's settings in the report wizard's terms, read from and written to the
// report object and its fields. The wizard itself never touches the model.
namespace Reports {

// The summary mask of a field: the sum of the bits of its six summary flags.
int summaryMaskOf(const KTVField &field);

// The settings of a summary report: its name and source, its fields split by ShowOnList (in
// field order), for each level and each position the first field that holds it, every field's
// non-empty summary mask and the report's four flags.
WizardState readSummaryReport(const KTVTable &report);

// Adding writes only each field's ShowOnList before the lists; editing first clears every
// field's group, sort and summary settings. Entries naming a field the report does not have
// are skipped; a field both grouped and sorted ends with its sort entry's order.
enum class TSummaryWrite { Add, Edit };
void writeSummaryReport(KTVTable &report, const WizardState &settings, TSummaryWrite mode);

} // namespace Reports
