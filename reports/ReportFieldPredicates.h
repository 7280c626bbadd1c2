#pragma once

#include "model/KTVTables.h"
#include "model/KTVFields.h"

#include <QString>

// Which role a field plays in its report. Each predicate takes the report object and one of
// its fields; for an object that is not a report of the kind named every predicate is false.
namespace Reports {

struct TReportObjectFacts
{
    QString tblType;
    QString reportKind;
};

struct TReportFieldFacts
{
    int groupLevel = 0;
    bool showOnList = false;
    int crosstabRowPosition = 0; // a row heading for 1 to 6
    int crosstabColumn = 0;      // the column heading for 1
    int crosstabValueLines = 0;  // a value field above 0
    bool extendedSearch = false;
};

TReportObjectFacts reportObjectFacts(const KTVTable &object);
TReportFieldFacts reportFieldFacts(const KTVField &field);

// Grouped or shown in a summary report (the report kind alone decides, not the object kind).
bool IsDetailSummaryField(const TReportObjectFacts &object, const TReportFieldFacts &field);
// A row heading, the column heading, a value field or on the extended search panel of a
// crosstab report.
bool IsCrosstabField(const TReportObjectFacts &object, const TReportFieldFacts &field);
bool IsNotCrosstabField(const TReportObjectFacts &object, const TReportFieldFacts &field);
bool IsCrosstabRowField(const TReportObjectFacts &object, const TReportFieldFacts &field);
bool IsCrosstabColumnField(const TReportObjectFacts &object, const TReportFieldFacts &field);
bool IsCrosstabSummaryField(const TReportObjectFacts &object, const TReportFieldFacts &field);

bool IsDetailSummaryField(const KTVTable &object, const KTVField &field);
bool IsCrosstabField(const KTVTable &object, const KTVField &field);
bool IsNotCrosstabField(const KTVTable &object, const KTVField &field);
bool IsCrosstabRowField(const KTVTable &object, const KTVField &field);
bool IsCrosstabColumnField(const KTVTable &object, const KTVField &field);
bool IsCrosstabSummaryField(const KTVTable &object, const KTVField &field);

} // namespace Reports
