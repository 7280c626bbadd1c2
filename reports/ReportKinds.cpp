/*
 * Turns an object's kind text and report kind text into an object kind code and an image index,
 * and answers whether a report is of a given kind. The code and image lookups share one table
 * through findKind, while the yes/no tests compare the kind text directly. Both paths ask isReport
 * first, so a kind text on an object that is not a report has no effect. The KTVTable overloads
 * read the texts from the object and hand them to the text versions, which keeps the rules in one
 * place.
 */
#include "reports/ReportKinds.h"

#include <iterator>

namespace Reports {
namespace {

struct ReportKindEntry
{
    const char *kind;
    int objectKind;
    int image;
    int errorImage;
};

// Dashboard and custom hold the same index twice, so an error text changes the image only for the
// other two: a crosstab report gives 103, or 104 with an error.
constexpr ReportKindEntry reportKinds[] = {
    {"summary", summaryReportKind, 69, 78},
    {"crosstab", crosstabReportKind, 103, 104},
    {"dashboard", dashboardReportKind, 127, 127},
    {"custom", customFileKind, 120, 120},
};

// The result points into the constant table, so it stays valid and is not the caller's to free. It
// is null for an unknown kind, which callers must test before use.
const ReportKindEntry *findKind(const QString &tblType, const QString &reportKind)
{
    if (!isReport(tblType))
        return nullptr;
    for (const ReportKindEntry &entry : reportKinds) {
        if (reportKind == QLatin1String(entry.kind))
            return &entry;
    }
    return nullptr;
}

// Does not consult reportKinds, so a new kind needs both a table row and a predicate of its own.
bool isReportOfKind(const QString &tblType, const QString &reportKind, const char *kind)
{
    return isReport(tblType) && reportKind == QLatin1String(kind);
}

} // namespace

bool isReport(const QString &tblType)
{
    return tblType == QLatin1String("REPORT");
}

int GetReportType(const QString &tblType, const QString &reportKind)
{
    const ReportKindEntry *entry = findKind(tblType, reportKind);
    return entry ? entry->objectKind : 0;
}

int GetReportImageIndex(const QString &tblType, const QString &reportKind, const QString &errorText)
{
    const ReportKindEntry *entry = findKind(tblType, reportKind);
    if (!entry)
        return 0;
    return errorText.isEmpty() ? entry->image : entry->errorImage;
}

bool IsSummaryReport(const QString &tblType, const QString &reportKind)
{
    return isReportOfKind(tblType, reportKind, "summary");
}

bool IsCrosstabReport(const QString &tblType, const QString &reportKind)
{
    return isReportOfKind(tblType, reportKind, "crosstab");
}

bool IsDashboardReport(const QString &tblType, const QString &reportKind)
{
    return isReportOfKind(tblType, reportKind, "dashboard");
}

bool IsCustomReport(const QString &tblType, const QString &reportKind)
{
    return isReportOfKind(tblType, reportKind, "custom");
}

int GetReportType(const KTVTable &object)
{
    return GetReportType(object.TblType(), object.ReportKind());
}

int GetReportImageIndex(const KTVTable &object)
{
    return GetReportImageIndex(object.TblType(), object.ReportKind(), object.ErrorText());
}

bool IsSummaryReport(const KTVTable &object)
{
    return IsSummaryReport(object.TblType(), object.ReportKind());
}

bool IsCrosstabReport(const KTVTable &object)
{
    return IsCrosstabReport(object.TblType(), object.ReportKind());
}

bool IsDashboardReport(const KTVTable &object)
{
    return IsDashboardReport(object.TblType(), object.ReportKind());
}

bool IsCustomReport(const KTVTable &object)
{
    return IsCustomReport(object.TblType(), object.ReportKind());
}

bool isFieldGridReportMode(const KTVTable &object)
{
    return IsSummaryReport(object) || IsCrosstabReport(object);
}

} // namespace Reports
