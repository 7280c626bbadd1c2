#include "fields/SearchOperators.h"

#include "model/Field.h"

#include <gtest/gtest.h>

namespace {

Fields::SearchOperatorFacts facts(int adoType, bool notNull)
{
    Fields::SearchOperatorFacts made;
    made.adoType = adoType;
    made.notNull = notNull;
    return made;
}

Fields::SearchOperatorFacts withLookup(Fields::SearchOperatorFacts made, bool allowSortSearch)
{
    made.linkTable = QStringLiteral("cats");
    made.linkField = QStringLiteral("id");
    made.displayField1 = QStringLiteral("name");
    made.lookupAllowSortSearch = allowSortSearch;
    return made;
}

const QStringList comparisons{"<", "<=", ">", ">=", "BETWEEN"};
const QStringList patterns{"LIKE", "NOT LIKE", "STARTS WITH", "ENDS WITH"};
const QStringList nullTests{"IS NULL", "IS NOT NULL"};
const QStringList base{"USER SELECT", "=", "<>"};

struct OperatorCase
{
    const char *name;
    Fields::SearchOperatorFacts facts;
    QStringList operators;
};

// Catches a group included for the wrong types, the lookup rule accepting an incomplete
// lookup, or the null tests shown for a NOT NULL field.
TEST(LoadSearchOperators, OperatorListPerType)
{
    auto incomplete = withLookup(facts(3, true), true);
    incomplete.linkField.clear();
    const OperatorCase cases[] = {
        {"boolean not null", facts(11, true), base},
        {"boolean nullable", facts(11, false), base + nullTests},
        {"string not null", facts(200, true), base + comparisons + patterns},
        {"string nullable", facts(129, false), base + comparisons + patterns + nullTests},
        {"numeric", facts(3, true), base + comparisons},
        {"date nullable", facts(135, false), base + comparisons + nullTests},
        {"numeric with searchable lookup", withLookup(facts(3, true), true),
         base + comparisons + patterns},
        {"numeric with lookup, no sort/search", withLookup(facts(3, true), false),
         base + comparisons},
        {"numeric with incomplete lookup", incomplete, base + comparisons},
        {"boolean with searchable lookup", withLookup(facts(11, true), true), base},
    };
    for (const OperatorCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto lists = Fields::LoadSearchOperators(c.facts);
        EXPECT_TRUE(lists.editable);
        EXPECT_EQ(lists.operators, c.operators);
        QStringList second = c.operators;
        second.removeAll(QStringLiteral("BETWEEN"));
        second.prepend(QString());
        EXPECT_EQ(lists.operators2, second);
    }
}

// Catches Operator 2 keeping "BETWEEN" or missing its empty first entry.
TEST(LoadSearchOperators, SecondListOfABooleanField)
{
    const auto lists = Fields::LoadSearchOperators(facts(11, true));
    EXPECT_EQ(lists.operators2, (QStringList{QString(), "USER SELECT", "=", "<>"}));
}

// Catches a binary field offered operators or editable operator cells.
TEST(LoadSearchOperators, BinaryFieldGetsEmptyListsAndNoEditing)
{
    const auto lists = Fields::LoadSearchOperators(facts(205, false));
    EXPECT_FALSE(lists.editable);
    EXPECT_TRUE(lists.operators.isEmpty());
    EXPECT_TRUE(lists.operators2.isEmpty());
}

// Catches the model's lookup properties not read into the facts.
TEST(LoadSearchOperators, ReadsTheFieldsLookupFromTheModel)
{
    Model::Field field(QStringLiteral("cat_id"));
    field.SetAdoType(3);
    field.SetNotNull(true);
    field.SetLinkTable(QStringLiteral("cats"));
    field.SetLinkField(QStringLiteral("id"));
    field.SetDisplayField1(QStringLiteral("name"));
    field.SetLookupAllowSortSearch(true);
    EXPECT_EQ(Fields::LoadSearchOperators(field).operators, base + comparisons + patterns);
}

} // namespace
