/*
 * Pins down which role a report field plays: row, column or value of a crosstab report, or a shown
 * or grouped field of a summary report. The first two tests hand small fact structs to the
 * predicates, so one property can be set while the rest keep their defaults. The last test passes
 * model objects to predicates of the same names, which shows that the facts come from the right
 * properties. It changes one field step by step, so a property must go back to 0 before the next
 * role is checked.
 */
#include "reports/ReportFieldPredicates.h"

#include "model/Field.h"
#include "model/Table.h"

#include <gtest/gtest.h>

namespace {

using Reports::TReportFieldFacts;
using Reports::TReportObjectFacts;

const TReportObjectFacts summary{"REPORT", "summary"};
const TReportObjectFacts crosstab{"REPORT", "crosstab"};
// Has the crosstab kind but is no report. A predicate that looked at the kind alone would give its
// fields a role.
const TReportObjectFacts table{"TABLE", "crosstab"};
const TReportObjectFacts summaryTable{"TABLE", "summary"};

// Leaves the other facts at their defaults, so the position alone decides. The cases use 1 and 6
// as the ends of the accepted range, and 7 and -1 as values outside it.
TReportFieldFacts row(int position)
{
    TReportFieldFacts facts;
    facts.crosstabRowPosition = position;
    return facts;
}

TReportFieldFacts column()
{
    TReportFieldFacts facts;
    facts.crosstabColumn = 1;
    return facts;
}

TReportFieldFacts value()
{
    TReportFieldFacts facts;
    facts.crosstabValueLines = 2;
    return facts;
}

TReportFieldFacts searchOnly()
{
    TReportFieldFacts facts;
    facts.extendedSearch = true;
    return facts;
}

struct CrosstabCase
{
    const char *name;
    TReportObjectFacts object;
    TReportFieldFacts field;
    // Expected answers, in the order the loop checks them. The first two are not opposites: a
    // field of a table or of a summary report gets false from both.
    bool crosstab, notCrosstab, rowField, columnField, summaryField;
};

// Catches a role counted outside 1..6 or outside a crosstab report, the search-only field
// given a role, or IsNotCrosstabField true for a table.
TEST(ReportFieldPredicates, CrosstabRoles)
{
    // The search-only field is the odd one out: it counts as a crosstab field yet is neither row,
    // column nor value.
    const CrosstabCase cases[] = {
        {"row 1", crosstab, row(1), true, false, true, false, false},
        {"row 6", crosstab, row(6), true, false, true, false, false},
        {"row 7", crosstab, row(7), false, true, false, false, false},
        {"row -1", crosstab, row(-1), false, true, false, false, false},
        {"column", crosstab, column(), true, false, false, true, false},
        {"column 2", crosstab,
         [] {
             // Starts from a valid column field and changes the number alone: 1 makes a column, 2
             // does not.
             auto f = column();
             f.crosstabColumn = 2;
             return f;
         }(),
         false, true, false, false, false},
        {"value", crosstab, value(), true, false, false, false, true},
        {"search only", crosstab, searchOnly(), true, false, false, false, false},
        {"nothing", crosstab, TReportFieldFacts{}, false, true, false, false, false},
        {"table field with row", table, row(1), false, false, false, false, false},
        {"summary report field with row", summary, row(1), false, false, false, false, false},
    };
    for (const CrosstabCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Reports::IsCrosstabField(c.object, c.field), c.crosstab);
        EXPECT_EQ(Reports::IsNotCrosstabField(c.object, c.field), c.notCrosstab);
        EXPECT_EQ(Reports::IsCrosstabRowField(c.object, c.field), c.rowField);
        EXPECT_EQ(Reports::IsCrosstabColumnField(c.object, c.field), c.columnField);
        EXPECT_EQ(Reports::IsCrosstabSummaryField(c.object, c.field), c.summaryField);
    }
}

// Catches a summary field that is neither grouped nor shown counted, or the report kind
// checked against a crosstab.
TEST(ReportFieldPredicates, DetailSummaryField)
{
    TReportFieldFacts field;
    EXPECT_FALSE(Reports::IsDetailSummaryField(summary, field));
    field.showOnList = true;
    EXPECT_TRUE(Reports::IsDetailSummaryField(summary, field));
    EXPECT_FALSE(Reports::IsDetailSummaryField(crosstab, field));
    // A fresh field with showOnList left unset, so the group level alone has to be enough.
    TReportFieldFacts grouped;
    grouped.groupLevel = 1;
    EXPECT_TRUE(Reports::IsDetailSummaryField(summary, grouped));
    // The report kind alone decides, as the field grid and drill-down dialog rely on.
    EXPECT_TRUE(Reports::IsDetailSummaryField(summaryTable, grouped));
}

// Catches a model property of the field read under the wrong name.
TEST(ReportFieldPredicates, ReadsTheModelObjects)
{
    Model::Table object(QStringLiteral("Cross"), QStringLiteral("REPORT"),
                        std::make_shared<Model::ChangeTracker>());
    object.SetReportKind(QStringLiteral("crosstab"));
    Model::Field field(QStringLiteral("Region"));
    // With no role set yet the field must count as outside the crosstab; this is the baseline for
    // the steps below.
    EXPECT_TRUE(Reports::IsNotCrosstabField(object, field));
    field.SetCrosstabRowPosition(2);
    EXPECT_TRUE(Reports::IsCrosstabRowField(object, field));
    field.SetCrosstabRowPosition(0);
    field.SetCrosstabColumn(1);
    EXPECT_TRUE(Reports::IsCrosstabColumnField(object, field));
    field.SetCrosstabColumn(0);
    field.SetCrosstabValueLines(1);
    EXPECT_TRUE(Reports::IsCrosstabSummaryField(object, field));
    field.SetCrosstabValueLines(0);
    field.SetExtendedSearch(true);
    EXPECT_TRUE(Reports::IsCrosstabField(object, field));
    object.SetReportKind(QStringLiteral("summary"));
    field.SetGroupLevel(1);
    EXPECT_TRUE(Reports::IsDetailSummaryField(object, field));
}

} // namespace
