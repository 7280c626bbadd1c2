/*
 * Decides which part a field plays in a summary or crosstab report. The rules work on small fact
 * structs; the overloads for model objects copy the facts out on each call and pass them on, so
 * both forms give the same answer and a changed field is seen at the next call. The crosstab
 * predicates all depend on the object being a crosstab and are false for any other report.
 */
#include "reports/ReportFieldPredicates.h"

#include "reports/ReportKinds.h"

namespace Reports {
namespace {

bool isRowHeading(const TReportFieldFacts &field)
{
    // Position 0 or 7 is no row heading.
    return field.crosstabRowPosition >= 1 && field.crosstabRowPosition <= 6;
}

bool isColumnHeading(const TReportFieldFacts &field)
{
    return field.crosstabColumn == 1;
}

bool isValueField(const TReportFieldFacts &field)
{
    return field.crosstabValueLines > 0;
}

bool isCrosstab(const TReportObjectFacts &object)
{
    return IsCrosstabReport(object.tblType, object.reportKind);
}

} // namespace

TReportObjectFacts reportObjectFacts(const KTVTable &object)
{
    return {object.TblType(), object.ReportKind()};
}

TReportFieldFacts reportFieldFacts(const KTVField &field)
{
    TReportFieldFacts facts;
    facts.groupLevel = field.GroupLevel();
    facts.showOnList = field.ShowOnList();
    facts.crosstabRowPosition = field.CrosstabRowPosition();
    facts.crosstabColumn = field.CrosstabColumn();
    facts.crosstabValueLines = field.CrosstabValueLines();
    facts.extendedSearch = field.ExtendedSearch();
    return facts;
}

bool IsDetailSummaryField(const TReportObjectFacts &object, const TReportFieldFacts &field)
{
    // A grouped field counts even when it is not shown on the list; the kind must match "summary"
    // exactly, including case.
    return object.reportKind == QLatin1String("summary") &&
           (field.groupLevel > 0 || field.showOnList);
}

bool IsCrosstabField(const TReportObjectFacts &object, const TReportFieldFacts &field)
{
    // Extended search alone is enough: a field with row position 0, column 0 and no value lines
    // still belongs to the crosstab, though the row, column and summary predicates all refuse it.
    return isCrosstab(object) && (isRowHeading(field) || isColumnHeading(field) ||
                                  isValueField(field) || field.extendedSearch);
}

bool IsNotCrosstabField(const TReportObjectFacts &object, const TReportFieldFacts &field)
{
    // Not the plain opposite of IsCrosstabField: outside a crosstab both are false.
    return isCrosstab(object) && !IsCrosstabField(object, field);
}

bool IsCrosstabRowField(const TReportObjectFacts &object, const TReportFieldFacts &field)
{
    // A row heading already meets the field part of IsCrosstabField, so that call adds just the
    // check on the object. The roles don't exclude each other: a field with row position 2 and one
    // value line is both a row and a summary field.
    return IsCrosstabField(object, field) && isRowHeading(field);
}

bool IsCrosstabColumnField(const TReportObjectFacts &object, const TReportFieldFacts &field)
{
    return IsCrosstabField(object, field) && isColumnHeading(field);
}

bool IsCrosstabSummaryField(const TReportObjectFacts &object, const TReportFieldFacts &field)
{
    return IsCrosstabField(object, field) && isValueField(field);
}

bool IsDetailSummaryField(const KTVTable &object, const KTVField &field)
{
    return IsDetailSummaryField(reportObjectFacts(object), reportFieldFacts(field));
}

bool IsCrosstabField(const KTVTable &object, const KTVField &field)
{
    return IsCrosstabField(reportObjectFacts(object), reportFieldFacts(field));
}

bool IsNotCrosstabField(const KTVTable &object, const KTVField &field)
{
    return IsNotCrosstabField(reportObjectFacts(object), reportFieldFacts(field));
}

bool IsCrosstabRowField(const KTVTable &object, const KTVField &field)
{
    return IsCrosstabRowField(reportObjectFacts(object), reportFieldFacts(field));
}

bool IsCrosstabColumnField(const KTVTable &object, const KTVField &field)
{
    return IsCrosstabColumnField(reportObjectFacts(object), reportFieldFacts(field));
}

bool IsCrosstabSummaryField(const KTVTable &object, const KTVField &field)
{
    return IsCrosstabSummaryField(reportObjectFacts(object), reportFieldFacts(field));
}

} // namespace Reports
