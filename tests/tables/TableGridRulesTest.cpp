/*
 * Checks what a click on a cell of the tables grid leads to, without a window or a project. Each
 * test describes the click in a TClickInput, passes it to planClick and compares the returned
 * plan: the action, the cells to write, the messages and their place before or after the writes.
 * Facts about the project travel inside the input, so a case changes one by setting a field. The
 * remaining tests cover the column definitions, which decide what a category row can switch, and
 * the text a category cell takes from its objects. The cases share no state and can run in any
 * order.
 */
#include "tables/TableGridColumns.h"
#include "tables/TableGridRules.h"

#include <gtest/gtest.h>

namespace {

using namespace Tables;

// A numbered message is expected with an empty text. Messages that bring their own wording use 0
// as the number instead, so a case can tell the two sorts apart.
TPlanMessage numbered(int id)
{
    return {id, {}};
}

// Sets only what the click itself determines. The project facts keep the defaults of TClickInput,
// which the cases rely on to mean that nothing is missing: On Delete, for example, gives no
// warning until a case says that the addresses are not set.
TClickInput objectClick(const char *category, const char *kind, int column, const char *cell)
{
    TClickInput input;
    input.row = TRowKind::Object;
    input.category = QString::fromUtf8(category);
    input.kind = QString::fromUtf8(kind);
    input.column = column;
    input.cellText = QString::fromUtf8(cell);
    return input;
}

// The kind stays unset because a category row stands for many objects. The rules for these clicks
// therefore have to work from the category name alone.
TClickInput categoryClick(const char *category, int column, const char *cell)
{
    TClickInput input;
    input.row = TRowKind::Category;
    input.category = QString::fromUtf8(category);
    input.column = column;
    input.cellText = QString::fromUtf8(cell);
    return input;
}

// The lists are compared in order, so a case fixes which cell is written first and which message
// comes first, not just the set of them.
struct TRuleCase
{
    const char *name;
    TClickInput input;
    TPlanAction action;
    QList<TCellWrite> writes;
    QList<TPlanMessage> messages;
};

// Catches a column put in the wrong family, a coupling that runs the wrong way, a guard that
// lets a page option through on a report, and warnings shown when switching off.
TEST(TableGridRules, ObjectRowsFollowTheirColumnsRule)
{
    // The two helpers put the new state into the name, so that a wrong direction in a coupling
    // stands out in the table below.
    const auto on = [](int column) { return TCellWrite{column, true}; };
    const auto off = [](int column) { return TCellWrite{column, false}; };
    // A cell reads "True", "False" or, when grey, nothing. Both families turn "False" on and
    // "True" off and differ on the grey text: F switches it off, T switches it on, and Generate
    // ignores it. The couplings keep one rule: Copy is never on without Add. So Copy on also
    // writes Add on, and Add off also writes Copy off, while the two other directions write one
    // cell. The clicked column comes first in the writes. Inline Copy and Inline Add follow the
    // same pattern.
    const TRuleCase cases[] = {
        {"family F switches False on",
         objectClick("Tables", "TABLE", colTableEdit, "False"),
         TPlanAction::SwitchObject,
         {on(colTableEdit)},
         {}},
        {"family F switches the grey text off",
         objectClick("Tables", "TABLE", colTableEdit, ""),
         TPlanAction::SwitchObject,
         {off(colTableEdit)},
         {}},
        {"family T switches the grey text on",
         objectClick("Tables", "TABLE", colTableAddModal, ""),
         TPlanAction::SwitchObject,
         {on(colTableAddModal)},
         {}},
        {"family T switches True off",
         objectClick("Tables", "TABLE", colTableSearchHighlight, "True"),
         TPlanAction::SwitchObject,
         {off(colTableSearchHighlight)},
         {}},
        {"Generate leaves an odd text alone",
         objectClick("Tables", "TABLE", colGenerate, ""),
         TPlanAction::None,
         {},
         {}},
        {"Generate switches True off",
         objectClick("Tables", "TABLE", colGenerate, "True"),
         TPlanAction::SwitchObject,
         {off(colGenerate)},
         {}},
        {"Copy on switches Add on",
         objectClick("Tables", "TABLE", colTableCopy, "False"),
         TPlanAction::SwitchObject,
         {on(colTableCopy), on(colTableAdd)},
         {}},
        {"Copy off leaves Add",
         objectClick("Tables", "TABLE", colTableCopy, "True"),
         TPlanAction::SwitchObject,
         {off(colTableCopy)},
         {}},
        {"Add off switches Copy off",
         objectClick("Tables", "TABLE", colTableAdd, "True"),
         TPlanAction::SwitchObject,
         {off(colTableAdd), off(colTableCopy)},
         {}},
        {"Add on leaves Copy",
         objectClick("Tables", "TABLE", colTableAdd, "False"),
         TPlanAction::SwitchObject,
         {on(colTableAdd)},
         {}},
        {"Inline Copy on switches Inline Add on",
         objectClick("Tables", "TABLE", colInlineCopy, "False"),
         TPlanAction::SwitchObject,
         {on(colInlineCopy), on(colInlineAdd)},
         {}},
        {"Inline Add off switches Inline Copy off",
         objectClick("Tables", "TABLE", colInlineAdd, "True"),
         TPlanAction::SwitchObject,
         {off(colInlineAdd), off(colInlineCopy)},
         {}},
        {"view: Add on warns after the switch",
         objectClick("Views", "VIEW", colTableAdd, "False"),
         TPlanAction::SwitchObject,
         {on(colTableAdd)},
         {numbered(6)}},
        {"view: Grid Add on one view warns",
         objectClick("Views", "VIEW", colGridAdd, "False"),
         TPlanAction::SwitchObject,
         {on(colGridAdd)},
         {numbered(6)}},
        {"custom view by kind: Delete warns",
         objectClick("Custom Views", "CUSTOMVIEW", colTableDelete, "False"),
         TPlanAction::SwitchObject,
         {on(colTableDelete)},
         {numbered(6)}},
        {"view: switching off never warns",
         objectClick("Views", "VIEW", colTableAdd, "True"),
         TPlanAction::SwitchObject,
         {off(colTableAdd), off(colTableCopy)},
         {}},
        {"view: Detail View is no update option",
         objectClick("Views", "VIEW", colDetailView, "False"),
         TPlanAction::SwitchObject,
         {on(colDetailView)},
         {}},
        {"report: Add refused with 18",
         objectClick("Reports", "REPORT", colTableAdd, "False"),
         TPlanAction::Refuse,
         {},
         {numbered(18)}},
        {"report: Generate switches",
         objectClick("Reports", "REPORT", colGenerate, "False"),
         TPlanAction::SwitchObject,
         {on(colGenerate)},
         {}},
        {"custom file: Edit refused with 49",
         objectClick("Custom Files", "REPORT", colTableEdit, "False"),
         TPlanAction::Refuse,
         {},
         {numbered(49)}},
        {"report: Filter tells the report box",
         objectClick("Reports", "REPORT", colFilter, "x"),
         TPlanAction::None,
         {},
         {{0, "Report does not support Filter, but you can setup Filter in the source table."}}},
        {"table: Filter does nothing",
         objectClick("Tables", "TABLE", colFilter, ""),
         TPlanAction::None,
         {},
         {}},
        {"custom view: Sort tells the custom view box",
         objectClick("Custom Views", "CUSTOMVIEW", colTableSort, ""),
         TPlanAction::None,
         {},
         {{0,
           "Custom View does not support Sort, you should use an ORDER BY clause in your SQL."}}},
        {"Caption has no click rule",
         objectClick("Tables", "TABLE", colTableCaption, "Orders"),
         TPlanAction::None,
         {},
         {}},
        {"Fields Per Row has no click rule",
         objectClick("Tables", "TABLE", colTableSearchFieldsPerRow, "2"),
         TPlanAction::None,
         {},
         {}},
    };
    // Both the category and the kind count here. The custom file case has the kind "REPORT" and
    // must still be refused with 49, not 18, so the category has to be looked at before the kind.
    for (const TRuleCase &c : cases) {
        SCOPED_TRACE(c.name);
        const TClickPlan plan = planClick(c.input);
        EXPECT_EQ(plan.action, c.action);
        EXPECT_EQ(plan.writes, c.writes);
        EXPECT_EQ(plan.messages, c.messages);
        // On an object row the messages follow the writes, so the view warning 6 appears once the
        // cell has already changed. Category rows do it the other way round.
        EXPECT_FALSE(plan.messagesFirst);
        // Only a refusal leaves the object alone. A plan with the action None still counts as
        // using it, even though it writes nothing.
        EXPECT_EQ(plan.usesObject, c.action != TPlanAction::Refuse);
    }
}

// Catches a warning whose project condition is read the wrong way round, or that is given in
// the wrong order behind the view warning.
TEST(TableGridRules, WarningsFollowTheProjectFacts)
{
    // Action and writes are left out because the cases above already cover them; only the messages
    // depend on the project facts.
    struct Case
    {
        const char *name;
        TClickInput input;
        QList<TPlanMessage> messages;
    };
    // The input is taken by value, so the change touches a copy and the result can be placed
    // straight into the table. Each case then shows the one fact it alters next to its click.
    auto with = [](TClickInput input, auto change) {
        change(input);
        return input;
    };
    // A warning needs two things at once: the option is being switched on, and what it depends on
    // is missing. The cases with addresses, extension or field present stay silent, and so does
    // Audit Trail when it goes from "True" to off without a folder. The warnings add up:
    // Multi-Update on a view without a suitable field gives 6 for the view first and 29 for the
    // field second.
    const Case cases[] = {
        {"On Add without addresses",
         with(objectClick("Tables", "TABLE", colEmailOnAdd, "False"),
              [](TClickInput &i) { i.emailAddressesSet = false; }),
         {numbered(23)}},
        {"On Delete with addresses", objectClick("Tables", "TABLE", colEmailOnDelete, "False"), {}},
        {"Audit Trail without folder",
         with(objectClick("Tables", "TABLE", colAuditTrail, "False"),
              [](TClickInput &i) { i.auditTrailFolderSet = false; }),
         {numbered(24)}},
        {"edit CAPTCHA without the extension",
         with(objectClick("Tables", "TABLE", colTableEditCaptcha, "False"),
              [](TClickInput &i) { i.captchaEnabled = false; }),
         {numbered(32)}},
        {"add CAPTCHA with the extension",
         objectClick("Tables", "TABLE", colTableAddCaptcha, "False"),
         {}},
        {"Multi-Update of a view without fields: 6 then 29",
         with(objectClick("Views", "VIEW", colTableMultiUpdate, "False"),
              [](TClickInput &i) { i.hasMultiUpdateField = false; }),
         {numbered(6), numbered(29)}},
        {"Multi-Update of a table with a field",
         objectClick("Tables", "TABLE", colTableMultiUpdate, "False"),
         {}},
        {"switching off never warns",
         with(objectClick("Tables", "TABLE", colAuditTrail, "True"),
              [](TClickInput &i) { i.auditTrailFolderSet = false; }),
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // List equality depends on the order, so giving 29 before 6 fails here as surely as
        // leaving one out.
        EXPECT_EQ(planClick(c.input).messages, c.messages);
    }
}

// Catches a category click that decides from the wrong cell text, that warns after the writes
// or when switching off, that warns for "Grid Add", or that lets reports take page options.
TEST(TableGridRules, CategoryRowsSwitchEveryObject)
{
    // The recompute list names the columns whose category cells have to be worked out again after
    // the writes. It can be longer than the writes, because it holds both columns of a coupled
    // pair.
    struct Case
    {
        const char *name;
        TClickInput input;
        TPlanAction action;
        QList<TCellWrite> writes;
        QList<TPlanMessage> messages;
        QList<int> recompute;
    };
    // Built ahead of the table because it needs one project fact changed after the click is
    // described.
    auto noAddresses = categoryClick("Tables", colEmailOnEdit, "False");
    noAddresses.emailAddressesSet = false;
    // An empty cell here means that the objects differ, and it switches everything on, whereas the
    // same column on an object row switches its grey text off. Views Add on writes one column but
    // recomputes Add and Copy, since the pair is refreshed in either direction. Grid Add gives no
    // 6 on the category although it does on a single view, so the two row kinds cannot share one
    // list of warning columns. Refused and idle clicks write nothing and recompute nothing.
    const Case cases[] = {
        {"mixed switches on",
         categoryClick("Tables", colTableEdit, ""),
         TPlanAction::SwitchCategory,
         {{colTableEdit, true}},
         {},
         {colTableEdit}},
        {"True switches off",
         categoryClick("Tables", colTableEdit, "True"),
         TPlanAction::SwitchCategory,
         {{colTableEdit, false}},
         {},
         {colTableEdit}},
        {"Views Add on warns once",
         categoryClick("Views", colTableAdd, "False"),
         TPlanAction::SwitchCategory,
         {{colTableAdd, true}},
         {numbered(6)},
         {colTableAdd, colTableCopy}},
        {"Views Add off is silent",
         categoryClick("Views", colTableAdd, "True"),
         TPlanAction::SwitchCategory,
         {{colTableAdd, false}, {colTableCopy, false}},
         {},
         {colTableAdd, colTableCopy}},
        {"Views Grid Add gives no 6",
         categoryClick("Views", colGridAdd, "False"),
         TPlanAction::SwitchCategory,
         {{colGridAdd, true}},
         {},
         {colGridAdd}},
        {"Custom Views Copy on couples Add",
         categoryClick("Custom Views", colTableCopy, "False"),
         TPlanAction::SwitchCategory,
         {{colTableCopy, true}, {colTableAdd, true}},
         {numbered(6)},
         {colTableCopy, colTableAdd}},
        {"On Edit without addresses",
         noAddresses,
         TPlanAction::SwitchCategory,
         {{colEmailOnEdit, true}},
         {numbered(23)},
         {colEmailOnEdit}},
        {"Reports Generate switches every report",
         categoryClick("Reports", colGenerate, "False"),
         TPlanAction::SwitchCategory,
         {{colGenerate, true}},
         {},
         {colGenerate}},
        {"Reports Add refused with 18",
         categoryClick("Reports", colTableAdd, "False"),
         TPlanAction::Refuse,
         {},
         {numbered(18)},
         {}},
        {"Custom Files View refused with 49",
         categoryClick("Custom Files", colTableView, "False"),
         TPlanAction::Refuse,
         {},
         {numbered(49)},
         {}},
        {"Default on a category does nothing",
         categoryClick("Tables", colDefault, ""),
         TPlanAction::None,
         {},
         {},
         {}},
        {"Caption on a category does nothing",
         categoryClick("Tables", colTableCaption, ""),
         TPlanAction::None,
         {},
         {},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TClickPlan plan = planClick(c.input);
        EXPECT_EQ(plan.action, c.action);
        EXPECT_EQ(plan.writes, c.writes);
        EXPECT_EQ(plan.messages, c.messages);
        EXPECT_EQ(plan.recompute, c.recompute);
        // A category click has no single object behind it, so code that carries out the plan must
        // not expect one, whatever the action is.
        EXPECT_FALSE(plan.usesObject);
        // The flag is set for each category switch, even one without messages, and stays false for
        // refusals and for clicks that do nothing. It says where messages would go, not that there
        // are some.
        EXPECT_EQ(plan.messagesFirst, c.action == TPlanAction::SwitchCategory);
    }
    // Switching Generate for a category affects the icons of many rows, so the plan has to ask for
    // all of them. The mixed cell is used here, which the table above does not try for Generate.
    EXPECT_TRUE(planClick(categoryClick("Reports", colGenerate, "")).refreshAllGenerateIcons);
}

// Catches "Default" switched like a plain flag, or a category or hidden column given a rule.
TEST(TableGridRules, DefaultAndColumnsWithoutRules)
{
    // Default has an action of its own, because at most one object may hold it and a plain cell
    // write would leave the old one set. The direction is in defaultOn: "False" gives true.
    // Reports accept it, although they refuse page options such as Add.
    TClickPlan plan = planClick(objectClick("Reports", "REPORT", colDefault, "False"));
    EXPECT_EQ(plan.action, TPlanAction::SwitchDefault);
    EXPECT_TRUE(plan.defaultOn);
    plan = planClick(objectClick("Tables", "TABLE", colDefault, "True"));
    EXPECT_EQ(plan.action, TPlanAction::SwitchDefault);
    EXPECT_FALSE(plan.defaultOn);
    // This column has no rule, so even the text "False", which would switch on a column of either
    // family, must lead to nothing.
    EXPECT_EQ(planClick(objectClick("Tables", "TABLE", colTableSearch, "False")).action,
              TPlanAction::None);
    // A number given without a named column must also end in None and not fall through into one of
    // the families.
    EXPECT_EQ(planClick(objectClick("Tables", "TABLE", 300, "False")).action, TPlanAction::None);
    // A click on the name of a report row is not a setting of the report either.
    EXPECT_EQ(planClick(objectClick("Reports", "REPORT", colTableName, "r1")).messages,
              QList<TPlanMessage>{numbered(18)});
}

// Catches the column sets losing or gaining a member.
TEST(TableGridColumns, SetsHoldTheirColumns)
{
    // The two counters are independent, as a column can carry both flags, either one or neither.
    int category = 0;
    int report = 0;
    for (const TColumnDefinition &column : columns()) {
        category += column.category ? 1 : 0;
        report += column.report ? 1 : 0;
        // A column refers to its band by name only, so a misspelt band would show up nowhere but
        // here.
        EXPECT_TRUE(bands().contains(QLatin1String(column.band))) << column.name;
    }
    // The numbers are fixed on purpose: adding or removing a column, or changing one of its flags,
    // has to be followed by a change here. Of the 48 columns, 39 can be switched from a category
    // row and 5 carry the report flag.
    EXPECT_EQ(columns().size(), 48);
    EXPECT_EQ(category, 39);
    EXPECT_EQ(report, 5);
    // The update order is a separate list next to the category flag. The size and the loop below
    // tie the two together, so a new category column has to be entered in both.
    EXPECT_EQ(categoryColumnsInUpdateOrder().size(), 39);
    for (int column : categoryColumnsInUpdateOrder())
        EXPECT_TRUE(isCategoryColumn(column)) << definition(column).name;
    // A number outside the category set has to be answered with false.
    EXPECT_FALSE(isCategoryColumn(256));
    EXPECT_EQ(bands().size(), 11);
}

// Catches the category rule counting a grey object as on, or giving an empty category "True".
TEST(TableGridRules, CategoryCellFromItsObjects)
{
    // A grey object counts as not on. The cell is "True" only if there are objects and all of them
    // are on, "False" if none is on, and empty for a mixture. So {"True", ""} is mixed while
    // {"False", ""} is plainly "False". Without objects the test "all are on" would hold
    // trivially, which is why the empty list needs its own answer. The empty result matters to the
    // click rule, which takes it as mixed.
    EXPECT_EQ(categoryCellText({}), "False");
    EXPECT_EQ(categoryCellText({"True", "True"}), "True");
    EXPECT_EQ(categoryCellText({"True", "False"}), "");
    EXPECT_EQ(categoryCellText({"True", ""}), "");
    EXPECT_EQ(categoryCellText({"False", ""}), "False");
}

} // namespace
