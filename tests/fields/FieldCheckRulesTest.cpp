/*
 * Checks what a click on a check box cell of the field grid leads to, and which fields and columns
 * the select-all commands may touch. checkClickRule turns a column, the facts of a field and the
 * MySQL flag into an outcome and a message number. The set-all functions answer the same kind of
 * question for a whole column, where no message is shown per field. Facts are built by a small
 * helper and then adjusted, so each case states just what differs from the defaults.
 */
#include "fields/FieldCheckRules.h"

#include <gtest/gtest.h>

namespace {

using Fields::TCheckClickOutcome;
using Fields::TCheckFieldFacts;
using C = Fields::TFieldColumn;

// Sets the type and updatability and leaves the other facts at the defaults of the struct. Tests
// that need a crosstab or native type flag set it on the returned copy.
TCheckFieldFacts facts(int adoType, bool updatable = true)
{
    TCheckFieldFacts f;
    f.adoType = adoType;
    f.updatable = updatable;
    return f;
}

// A messageId of 0 means that no message is due; the rows that refuse carry 3 or 4.
struct TClickCase
{
    const char *name;
    C column;
    TCheckFieldFacts facts;
    bool mySql;
    TCheckClickOutcome outcome;
    int messageId;
};

// Catches a click rule that toggles a setting the field cannot have, refuses silently where a
// message is due (or the reverse), or misses the MySQL YEAR/ENUM/SET and crosstab exceptions.
TEST(FieldCheckRules, ClickRulesPerColumn)
{
    // Type 2 with native number 13 is used twice, with the MySQL flag on and off. It is refused as
    // a key in the first case and goes on to the key steps in the second.
    TCheckFieldFacts mysqlYear = facts(2);
    mysqlYear.nativeTypeCode = 13;
    // updatable and notUpdatable are separate facts. With updatable false alone, Edit is refused
    // with message 4; with notUpdatable also set, Edit toggles while Multi-Update is still
    // refused.
    TCheckFieldFacts flaggedNotUpdatable = facts(202, false);
    flaggedNotUpdatable.notUpdatable = true;
    TCheckFieldFacts crosstab = facts(202);
    crosstab.crosstabReport = true;
    // Copied after crosstabReport is set, so this field belongs to a crosstab report too and
    // differs in one flag.
    TCheckFieldFacts crosstabOther = crosstab;
    crosstabOther.notCrosstabField = true;
    const TClickCase cases[] = {
        {"key on integer", C::colPrimaryKey, facts(3), false, TCheckClickOutcome::PrimaryKeySteps,
         0},
        {"key on date", C::colPrimaryKey, facts(133), false, TCheckClickOutcome::Refuse, 3},
        {"key on MySQL YEAR", C::colPrimaryKey, mysqlYear, true, TCheckClickOutcome::Refuse, 3},
        {"key on YEAR code elsewhere", C::colPrimaryKey, mysqlYear, false,
         TCheckClickOutcome::PrimaryKeySteps, 0},
        {"add, not updatable", C::colAdd, facts(202, false), false, TCheckClickOutcome::Refuse, 4},
        {"edit, not updatable", C::colEdit, facts(202, false), false, TCheckClickOutcome::Refuse,
         4},
        {"edit, flagged by the model", C::colEdit, flaggedNotUpdatable, false,
         TCheckClickOutcome::Toggle, 0},
        {"multi-update, flagged", C::colMultiUpdate, flaggedNotUpdatable, false,
         TCheckClickOutcome::Refuse, 4},
        {"search on binary", C::colSearch, facts(205), false, TCheckClickOutcome::Nothing, 0},
        {"quick search on Boolean", C::colQuickSearch, facts(11), false,
         TCheckClickOutcome::Nothing, 0},
        {"quick search on date", C::colQuickSearch, facts(135), false, TCheckClickOutcome::Toggle,
         0},
        {"list of a crosstab", C::colList, crosstab, false, TCheckClickOutcome::EditReport, 0},
        {"ext. search, non-crosstab field", C::colExtendedSearch, crosstabOther, false,
         TCheckClickOutcome::Nothing, 0},
        {"wrap always", C::colWrap, facts(205, false), false, TCheckClickOutcome::Toggle, 0},
        {"a text column", C::colCaption, facts(202), false, TCheckClickOutcome::Nothing, 0},
    };
    for (const TClickCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The rule returns a decision and changes nothing, so the rows do not affect one another.
        const Fields::TCheckClick click = Fields::checkClickRule(c.column, c.facts, c.mySql);
        EXPECT_EQ(click.outcome, c.outcome);
        EXPECT_EQ(click.messageId, c.messageId);
    }
}

// Catches Select all applied to fields the click rules would refuse, and the header commands
// offered on List/Sort of a crosstab report or on a column that is no check box.
TEST(FieldCheckRules, SetAllAndItsMenu)
{
    EXPECT_FALSE(Fields::setAllApplies(C::colAdd, facts(202, false)));
    EXPECT_TRUE(Fields::setAllApplies(C::colView, facts(205, false)));
    TCheckFieldFacts crosstabSummary = facts(3);
    crosstabSummary.crosstabReport = true;
    crosstabSummary.crosstabSummaryField = true;
    // The same facts give opposite answers for Search and Extended Search, so the summary flag
    // must be weighed per column, not per field.
    EXPECT_FALSE(Fields::setAllApplies(C::colSearch, crosstabSummary));
    EXPECT_TRUE(Fields::setAllApplies(C::colExtendedSearch, crosstabSummary));
    EXPECT_FALSE(Fields::selectAllEnabled(C::colList, true));
    EXPECT_FALSE(Fields::selectAllEnabled(C::colSort, true));
    EXPECT_TRUE(Fields::selectAllEnabled(C::colList, false));
    // The primary key and drill-down parameter columns are check boxes too, yet select all stays
    // off for them even outside a crosstab report.
    EXPECT_FALSE(Fields::selectAllEnabled(C::colPrimaryKey, false));
    EXPECT_FALSE(Fields::selectAllEnabled(C::colDrilldownParameter, false));
    // The notice needs the right column, the "VIEW" type and the last flag together; the two
    // checks below each change one of them.
    EXPECT_TRUE(Fields::needsViewNotice(C::colMultiUpdate, QStringLiteral("VIEW"), true));
    EXPECT_FALSE(Fields::needsViewNotice(C::colMultiUpdate, QStringLiteral("VIEW"), false));
    EXPECT_FALSE(Fields::needsViewNotice(C::colView, QStringLiteral("VIEW"), true));
    // The property name need not follow the column name: List maps to ShowOnList. A column that is
    // no check box gives an empty string.
    EXPECT_EQ(Fields::checkColumnProperty(C::colList), QStringLiteral("ShowOnList"));
    EXPECT_EQ(Fields::checkColumnProperty(C::colWidth), QString());
}

} // namespace
