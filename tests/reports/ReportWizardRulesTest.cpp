/*
 * Exercises the report wizard's rules without a window, on a plain state that holds the chosen
 * table, the selected fields and the group, sort and summary lists. The selected fields govern the
 * rest: list entries whose field is not selected are dropped, and grouped fields are kept out of
 * sorting and summary rows. Names are compared ignoring case throughout. Choosing another table
 * resets the lists and options, and the checks behind OK return the first failure with its
 * message, kind, page and focus.
 */
#include "reports/ReportWizardRules.h"

#include <gtest/gtest.h>

namespace {

using namespace Reports;

// ADO data type codes. The first two count as numeric and the third as text, which decides the
// summary functions a field is offered.
constexpr int adoInteger = 3;
constexpr int adoCurrency = 6;
constexpr int adoVarWChar = 202;

// Fills in a report name and a table so that tests start from a usable state; the lists stay empty
// and the options keep their defaults.
WizardState stateWith(const QList<FieldEntry> &selected)
{
    WizardState state;
    state.reportName = QStringLiteral("Report1");
    state.tableName = QStringLiteral("orders");
    state.selected = selected;
    return state;
}

// The order matters: tests address these fields and the summary rows built from them by index, for
// example 2 for "amount" and 3 for "note".
const QList<FieldEntry> orderFields{{QStringLiteral("region"), adoVarWChar},
                                    {QStringLiteral("id"), adoInteger},
                                    {QStringLiteral("amount"), adoCurrency},
                                    {QStringLiteral("note"), adoVarWChar}};

// Catches a list entry that outlives its field's removal from the selected fields.
TEST(ReportWizardRulesTest, LeavingGeneralDropsEntriesOfUnselectedFields)
{
    WizardState state = stateWith({orderFields.at(1), orderFields.at(2)});
    // "region" is not among the selected fields and must go. "ID" matches the selected "id"
    // ignoring case and must stay, with the spelling of the entry itself.
    state.groups = {{QStringLiteral("region"), ascendingOrder, true},
                    {QStringLiteral("ID"), descendingOrder, false}};
    state.sorts = {{QStringLiteral("region"), ascendingOrder},
                   {QStringLiteral("amount"), descendingOrder}};
    state.summaries = {{QStringLiteral("region"), summaryCount},
                       {QStringLiteral("Amount"), summarySum}};
    trimToSelectedFields(state);
    ASSERT_EQ(state.groups.size(), 1);
    EXPECT_EQ(state.groups.at(0).name, QStringLiteral("ID"));
    ASSERT_EQ(state.sorts.size(), 1);
    EXPECT_EQ(state.sorts.at(0).name, QStringLiteral("amount"));
    ASSERT_EQ(state.summaries.size(), 1);
    EXPECT_EQ(state.summaries.at(0).name, QStringLiteral("Amount"));
}

// Catches a group field offered for sorting or as a summary row, and sort entries placed in the
// wrong boxes or beyond six.
TEST(ReportWizardRulesTest, GroupFieldIsNeitherSortCandidateNorSummaryRow)
{
    WizardState state = stateWith(orderFields);
    // "region" is a valid group, while "gone" names no selected field and must not take up a group
    // box.
    state.groups = {{QStringLiteral("region"), ascendingOrder, false},
                    {QStringLiteral("gone"), ascendingOrder, false}};
    // The entry for "region" clashes with the group above and is skipped. The other two move up,
    // so "amount" lands in the first box although it was second in the list.
    state.sorts = {{QStringLiteral("region"), ascendingOrder},
                   {QStringLiteral("AMOUNT"), descendingOrder},
                   {QStringLiteral("id"), ascendingOrder}};
    // Candidates follow the order of the selected fields, not that of the sort list.
    EXPECT_EQ(sortCandidates(state), QStringList({"id", "amount", "note"}));
    const QList<SortEntry> boxes = sortBoxEntries(state);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes.at(0).name, QStringLiteral("amount")); // as the selected list spells it
    EXPECT_EQ(boxes.at(0).order, descendingOrder);
    EXPECT_EQ(boxes.at(1).name, QStringLiteral("id"));

    QStringList rows;
    for (const SummaryRow &row : summaryRows(state))
        rows << row.field;
    EXPECT_EQ(rows, QStringList({"id", "amount", "note"}));

    const QList<GroupEntry> groupBoxes = groupBoxEntries(state);
    ASSERT_EQ(groupBoxes.size(), 1); // "gone" is no selected field
    EXPECT_EQ(groupBoxes.at(0).name, QStringLiteral("region"));

    // Eight fields are more than the boxes can hold, so both lists have to be cut off at their
    // limits.
    WizardState many = stateWith({});
    for (int i = 1; i <= 8; ++i) {
        many.selected.append({QStringLiteral("f%1").arg(i), adoInteger});
        many.sorts.append({QStringLiteral("f%1").arg(i), ascendingOrder});
        many.groups.append({QStringLiteral("f%1").arg(i), ascendingOrder, false});
    }
    EXPECT_EQ(groupBoxEntries(many).size(), maxGroupLevels);
    // The groups have to go first: a grouped field is no sort candidate, so leaving f1 to f8
    // grouped would empty the sort boxes.
    many.groups.clear();
    EXPECT_EQ(sortBoxEntries(many).size(), maxSortFields);
}

// Catches a box whose rebuilt drop-down loses its own value, and fields taken by other boxes
// offered again.
TEST(ReportWizardRulesTest, DropDownKeepsOwnValueAndLeavesOutOthers)
{
    // The current texts of all twelve boxes, with "region" in the first and "amount" in the
    // seventh. An empty text stands for a box without a choice and blocks nothing.
    const QStringList boxTexts{"region", "", "", "", "", "", "amount", "", "", "", "", ""};
    // The box that shows "amount" keeps it in its list, while "region" is left out because another
    // box holds it. The blank item stays first, so a choice can be undone.
    EXPECT_EQ(dropDownItems(orderFields, boxTexts, QStringLiteral("amount")),
              QStringList({"", "id", "amount", "note"}));
    // A box without a value of its own loses both taken fields.
    EXPECT_EQ(dropDownItems(orderFields, boxTexts, QString()), QStringList({"", "id", "note"}));
    EXPECT_EQ(dropDownItems(orderFields, boxTexts, QStringLiteral("region")),
              QStringList({"", "region", "id", "note"}));
}

// Catches Sum to Max offered on a text field, a summary bit of another column, and masks of
// unticked rows listed.
TEST(ReportWizardRulesTest, SummaryRowsOfferByTypeAndGiveMasks)
{
    WizardState state = stateWith(orderFields);
    // The Sum bit is stored on a text field on purpose: the row must show Count alone.
    state.summaries = {{QStringLiteral("note"), summarySum | summaryCount},
                       {QStringLiteral("amount"), summaryAvg | summaryMax}};
    // Copied into a plain list rather than a const one because the toggles below change the rows
    // in place.
    QList<SummaryRow> rows = summaryRows(state);
    ASSERT_EQ(rows.size(), 4);
    const SummaryRow &note = rows.at(3);
    EXPECT_FALSE(note.numeric);
    EXPECT_EQ(note.mask, summaryCount); // a stored Sum on a text field is not shown
    EXPECT_TRUE(rows.at(2).numeric);
    EXPECT_EQ(rows.at(2).mask, summaryAvg | summaryMax);

    toggleSummaryBit(rows[0], summarySum); // "region" is text: Sum is no cell of it
    EXPECT_EQ(rows.at(0).mask, 0);
    // The toggles leave "region" with Count, which is 16. "amount" loses Max, which was set, and
    // gains Skip null. "note" loses its one remaining bit and ends at 0.
    toggleSummaryBit(rows[0], summaryCount);
    toggleSummaryBit(rows[2], summaryMax);
    toggleSummaryBit(rows[2], summarySkipNull);
    toggleSummaryBit(rows[3], summaryCount);
    const QList<SummaryEntry> entries = summaryEntriesOfRows(rows);
    // Of the four rows, "id" was never ticked and "note" was unticked again; a mask of 0 writes no
    // entry.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0).name, QStringLiteral("region"));
    EXPECT_EQ(entries.at(0).mask, 16);
    EXPECT_EQ(entries.at(1).name, QStringLiteral("amount"));
    EXPECT_EQ(entries.at(1).mask, summaryAvg | summarySkipNull);

    // Streams the type into the message, because the loop would otherwise not tell which code
    // failed.
    for (int type : {2, 3, 4, 5, 6, 14, 16, 17, 18, 19, 20, 21, 131, 139})
        EXPECT_TRUE(isNumericAdoType(type)) << type;
    for (int type : {0, 7, 11, 129, 135, 200, 202, 203})
        EXPECT_FALSE(isNumericAdoType(type)) << type;
    EXPECT_TRUE(summaryViewEnabled(false));
    EXPECT_FALSE(summaryViewEnabled(true));
}

// Catches invalid, unloaded or report objects offered as sources, a suffix left on the chosen
// name, and the wrong item selected for a table named in another letter case.
TEST(ReportWizardRulesTest, TableBoxOffersLoadedValidSources)
{
    // Each row gives name, object type, whether it is loaded, and error text. "broken" is left out
    // for its error, "Sales" for being a report and "later" for not being loaded.
    const QList<ObjectFacts> objects{
        {QStringLiteral("orders"), QStringLiteral("TABLE"), true, QString()},
        {QStringLiteral("totals"), QStringLiteral("VIEW"), true, QString()},
        {QStringLiteral("broken"), QStringLiteral("CUSTOMVIEW"), true, QStringLiteral("no such")},
        {QStringLiteral("cv (x)"), QStringLiteral("CUSTOMVIEW"), true, QString()},
        {QStringLiteral("Sales"), QStringLiteral("REPORT"), true, QString()},
        {QStringLiteral("later"), QStringLiteral("TABLE"), false, QString()},
        {QStringLiteral("remote"), QStringLiteral("LINKTABLE"), true, QString()},
    };
    const QList<TableBoxItem> items = tableBoxItems(objects);
    QStringList texts;
    QList<int> codes;
    for (const TableBoxItem &item : items) {
        texts << item.text;
        codes << item.kindCode;
    }
    // The first item is blank and stands for no table; the rest keep the order of the objects.
    EXPECT_EQ(texts, QStringList({"", "orders (Table)", "totals (View)", "cv (x) (Custom View)",
                                  "remote (Linked Table)"}));
    EXPECT_EQ(codes, QList<int>({0, 1, 2, 3, 6}));
    // The name itself ends in brackets, so cutting at the first bracket would leave "cv". Just the
    // kind suffix that was added may be removed.
    EXPECT_EQ(tableNameOfItem(items.at(3)), QStringLiteral("cv (x)"));
    EXPECT_EQ(tableNameOfItem(items.at(0)), QString());
    EXPECT_EQ(tableItemIndex(items, QStringLiteral("TOTALS")), 2);
    // A name that is not on offer selects the blank item at index 0.
    EXPECT_EQ(tableItemIndex(items, QStringLiteral("broken")), 0);
}

// Catches a choice of the same table that clears the user's work, and another table that
// leaves the old fields, lists or options behind.
TEST(ReportWizardRulesTest, ChoosingAnotherTableResetsTheSameDoesNothing)
{
    WizardState state = stateWith(orderFields);
    // Everything from here to the options is set to something the reset must change. The four
    // options hold the opposite of the values expected afterwards, so one that is left untouched
    // shows up.
    state.available = {{QStringLiteral("x"), adoInteger}};
    state.groups = {{QStringLiteral("region"), descendingOrder, true}};
    state.sorts = {{QStringLiteral("id"), ascendingOrder}};
    state.summaries = {{QStringLiteral("amount"), summarySum}};
    state.showDetailSummary = false;
    state.showGrandSummary = false;
    state.showPageSummary = true;
    state.showSummaryView = true;
    int loads = 0;
    // Counts its calls through the captured reference, so the test can tell whether fields were
    // loaded. It builds the field name from the name it is given, which reveals the spelling that
    // was passed.
    const auto fieldsOf = [&loads](const QString &name) {
        ++loads;
        return QList<FieldEntry>{{name + QStringLiteral("_id"), adoInteger}};
    };

    // The chosen name equals the table already in the state: the result is false, the lists stay
    // and no fields are loaded.
    EXPECT_FALSE(chooseTable(state, QStringLiteral("orders"), QStringLiteral("orders"), fieldsOf));
    EXPECT_EQ(state.selected.size(), 4);
    EXPECT_EQ(state.groups.size(), 1);
    EXPECT_EQ(loads, 0);

    // The two spellings differ on purpose. The state and the loader must both get the second one,
    // "Totals".
    EXPECT_TRUE(chooseTable(state, QStringLiteral("totals"), QStringLiteral("Totals"), fieldsOf));
    EXPECT_EQ(state.tableName, QStringLiteral("Totals"));
    ASSERT_EQ(state.available.size(), 1);
    EXPECT_EQ(state.available.at(0).name, QStringLiteral("Totals_id"));
    EXPECT_TRUE(state.selected.isEmpty());
    EXPECT_TRUE(state.groups.isEmpty());
    EXPECT_TRUE(state.sorts.isEmpty());
    EXPECT_TRUE(state.summaries.isEmpty());
    EXPECT_TRUE(state.showDetailSummary);
    EXPECT_TRUE(state.showGrandSummary);
    EXPECT_FALSE(state.showPageSummary);
    EXPECT_FALSE(state.showSummaryView);
    // The report's name does not depend on its source and survives the change.
    EXPECT_EQ(state.reportName, QStringLiteral("Report1"));

    // Going back to no table clears the name and the available fields without asking the loader,
    // so the count stays at 1.
    EXPECT_TRUE(chooseTable(state, QString(), std::nullopt, fieldsOf));
    EXPECT_TRUE(state.tableName.isEmpty());
    EXPECT_TRUE(state.available.isEmpty());
    EXPECT_EQ(loads, 1);
}

// Catches the checks of OK out of order, with the wrong kind or focus, a case-only rename of
// the report refused, another object's name accepted, and checks made in sort-only mode.
TEST(ReportWizardRulesTest, OkChecksInOrder)
{
    // "Sales" serves as both an existing object and the report's opening name, so a clash with
    // itself can be told from a clash with another object.
    const QStringList objects{"orders", "Sales", "totals"};
    struct Case
    {
        const char *name;
        QString reportName;
        QString openedName;
        QString tableName;
        bool hasFields;
        // Empty where the checks must pass. Kind and focus are then fillers that the loop never
        // compares.
        std::optional<QString> message;
        MessageKind kind;
        WizardFocus focus;
    };
    // The second row also lacks a table and fields, yet must report the name, which shows that the
    // name is checked first. The comparison ignores case: "ORDERS" clashes with "orders", while
    // "sales" is accepted because it is still the opening name "Sales".
    const Case cases[] = {
        {"no name", "", "Sales", "orders", true, "Please enter report name.", MessageKind::Warning,
         WizardFocus::NameBox},
        {"another object's name", "ORDERS", "Sales", "", false, "\"ORDERS\" already exists.",
         MessageKind::Error, WizardFocus::NameBox},
        {"no table", "Report1", "Report1", "", true, "Please select table or view.",
         MessageKind::Warning, WizardFocus::TableBox},
        {"no fields", "Report1", "Report1", "orders", false, "Please select fields.",
         MessageKind::Warning, WizardFocus::AvailableList},
        {"opening name kept", "Sales", "Sales", "orders", true, std::nullopt, MessageKind::Warning,
         WizardFocus::NameBox},
        {"case-only rename", "sales", "Sales", "orders", true, std::nullopt, MessageKind::Warning,
         WizardFocus::NameBox},
        {"new name", "Report2", "Report1", "orders", true, std::nullopt, MessageKind::Warning,
         WizardFocus::NameBox},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WizardState state = stateWith(c.hasFields ? orderFields : QList<FieldEntry>{});
        state.reportName = c.reportName;
        state.tableName = c.tableName;
        const auto failure = firstFailedOkCheck(state, false, c.openedName, objects);
        ASSERT_EQ(failure.has_value(), c.message.has_value());
        // In sort-only mode the same state passes whatever it lacks.
        EXPECT_FALSE(firstFailedOkCheck(state, true, c.openedName, objects).has_value());
        if (!failure)
            continue;
        EXPECT_EQ(failure->message, *c.message);
        EXPECT_EQ(failure->kind, c.kind);
        EXPECT_EQ(failure->focus, c.focus);
        EXPECT_EQ(failure->page, WizardPage::General);
    }
}

} // namespace
