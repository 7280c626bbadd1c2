/*
 * Fixes the numeric code and tree image that belong to a report, and the yes-or-no questions about
 * its kind. The first two tests pass the object type, report kind and error text as strings, so
 * unusual spellings can be tried. The third sets the same properties on a model object and expects
 * the same numbers, which ties the object overloads to the string versions.
 */
#include "reports/ReportKinds.h"

#include "model/Table.h"

#include <gtest/gtest.h>

namespace {

struct KindCase
{
    const char *name;
    const char *tblType;
    const char *reportKind;
    const char *errorText;
    int code;
    int image;
};

// Catches a wrong code or image, the error image not chosen, letter case ignored, or a table
// with a report kind taken for a report.
TEST(ReportKinds, CodesAndImages)
{
    // The error text changes the image but never the code: a crosstab stays 8 while its image goes
    // from 103 to 104. A custom report keeps 120 with or without an error. Unknown, empty or
    // differently cased kinds give 0 for both numbers, and so does an object whose type is not
    // exactly "REPORT".
    const KindCase cases[] = {
        {"summary", "REPORT", "summary", "", 7, 69},
        {"summary in error", "REPORT", "summary", "bad", 7, 78},
        {"crosstab", "REPORT", "crosstab", "", 8, 103},
        {"crosstab in error", "REPORT", "crosstab", "bad", 8, 104},
        {"dashboard", "REPORT", "dashboard", "bad", 9, 127},
        {"custom file", "REPORT", "custom", "", 5, 120},
        {"custom file in error", "REPORT", "custom", "bad", 5, 120},
        {"unknown kind", "REPORT", "pivot", "", 0, 0},
        {"letter case counts", "REPORT", "Summary", "", 0, 0},
        {"empty kind", "REPORT", "", "", 0, 0},
        {"table", "TABLE", "summary", "", 0, 0},
        {"lower-case object kind", "report", "summary", "", 0, 0},
    };
    for (const KindCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The table holds plain ASCII, so the Latin-1 conversion keeps each letter and its case
        // unchanged.
        const QString type = QString::fromLatin1(c.tblType);
        const QString kind = QString::fromLatin1(c.reportKind);
        EXPECT_EQ(Reports::GetReportType(type, kind), c.code);
        EXPECT_EQ(Reports::GetReportImageIndex(type, kind, QString::fromLatin1(c.errorText)),
                  c.image);
    }
}

// Catches a kind predicate answering for another kind or for a non-report.
TEST(ReportKinds, KindPredicates)
{
    const QString report = QStringLiteral("REPORT");
    EXPECT_TRUE(Reports::IsSummaryReport(report, QStringLiteral("summary")));
    EXPECT_FALSE(Reports::IsSummaryReport(report, QStringLiteral("crosstab")));
    EXPECT_TRUE(Reports::IsCrosstabReport(report, QStringLiteral("crosstab")));
    EXPECT_TRUE(Reports::IsDashboardReport(report, QStringLiteral("dashboard")));
    EXPECT_TRUE(Reports::IsCustomReport(report, QStringLiteral("custom")));
    EXPECT_FALSE(Reports::IsCustomReport(QStringLiteral("VIEW"), QStringLiteral("custom")));
}

// Catches the model object's kind, report kind or error text not read.
TEST(ReportKinds, ReadsTheModelObject)
{
    Model::Table object(QStringLiteral("Sales"), QStringLiteral("REPORT"),
                        std::make_shared<Model::ChangeTracker>());
    object.SetReportKind(QStringLiteral("crosstab"));
    EXPECT_EQ(Reports::GetReportType(object), 8);
    EXPECT_EQ(Reports::GetReportImageIndex(object), 103);
    // The text itself does not matter here; that it is not empty moves the image from 103 to 104.
    object.setErrorText(QStringLiteral("missing source"));
    EXPECT_EQ(Reports::GetReportImageIndex(object), 104);
    EXPECT_TRUE(Reports::isFieldGridReportMode(object));
    // The same object changes kind, so the different answer can come from the report kind alone.
    object.SetReportKind(QStringLiteral("dashboard"));
    EXPECT_FALSE(Reports::isFieldGridReportMode(object));
}

} // namespace
