#pragma once

#include "model/KTVTables.h"

#include <QString>

// Report kinds: an object whose kind is "REPORT" has a report kind text ("summary",
// "crosstab", "dashboard", "custom"), compared exactly, which gives its object kind code and
// its tree image. Objects that are not reports, and unknown kinds, give 0 for both.
namespace Reports {

constexpr int summaryReportKind = 7;
constexpr int crosstabReportKind = 8;
constexpr int dashboardReportKind = 9;
constexpr int customFileKind = 5;

bool isReport(const QString &tblType);
int GetReportType(const QString &tblType, const QString &reportKind);
// A non-empty error text marks a report the model found in error.
int GetReportImageIndex(const QString &tblType, const QString &reportKind,
                        const QString &errorText);

bool IsSummaryReport(const QString &tblType, const QString &reportKind);
bool IsCrosstabReport(const QString &tblType, const QString &reportKind);
bool IsDashboardReport(const QString &tblType, const QString &reportKind);
bool IsCustomReport(const QString &tblType, const QString &reportKind);

int GetReportType(const KTVTable &object);
int GetReportImageIndex(const KTVTable &object);
bool IsSummaryReport(const KTVTable &object);
bool IsCrosstabReport(const KTVTable &object);
bool IsDashboardReport(const KTVTable &object);
bool IsCustomReport(const KTVTable &object);

// How an add or edit command writes a report's settings: an edit first clears what the
// dialog owns, an add starts from the model's empty report.
enum class TReportWrite { Add, Edit };

// The fields grid shows summary and crosstab reports in report mode.
bool isFieldGridReportMode(const KTVTable &object);

} // namespace Reports
