/*
 * Exercises TCurrentObject and TFieldLists against a small project built in memory. Each test
 * makes an object and field current in the model, then asks the two helpers what they see. Both
 * read the same model root, which SetUp puts in place before a test body runs, so a change made
 * through the table collection shows up in the next answer. Two tables named "Orders" and "orders"
 * run through the tests to expose lookups that ignore case.
 */
#include "objects/CurrentObject.h"
#include "objects/FieldLists.h"

#include "tests/objects/ObjectsTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Holds one project and the helpers under test. Member functions set or read the current object
// through the model itself, not through TCurrentObject, so that expectations do not depend on the
// code being tested.
class CurrentObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tests rely on the names this yields: table1 and table2, with fields such as
        // table1_f2 and table2_f1.
        builder.addTables(2, 2);
        auto orders = builder.addTable(QStringLiteral("Orders"));
        builder.addField(*orders, QStringLiteral("Id"), 3, 0, true); // read-only integer
        builder.addField(*orders, QStringLiteral("Amount"), 6);      // updatable currency
        builder.addField(*orders, QStringLiteral("Note"), 203);      // long text
        builder.addField(*orders, QStringLiteral("Code"), 200, 0);   // unlimited string
        builder.addField(*orders, QStringLiteral("Title"), 200, 40); // sized string
        builder.addField(*orders, QStringLiteral("Photo"), 205);     // binary
        builder.addField(*orders, QStringLiteral("Paid"), 11);       // boolean
        // Differs from "Orders" in case only, and its single field has a name "Orders" lacks, so a
        // mix-up shows in the field list as well.
        auto lower = builder.addTable(QStringLiteral("orders"));
        builder.addField(*lower, QStringLiteral("other"), 3);
        root = ObjectsTest::rootWith(builder);
        for (const QString &name : {QStringLiteral("table1"), QStringLiteral("table2"),
                                    QStringLiteral("Orders"), QStringLiteral("orders")})
            kinds.append(name, 1);
    }

    KTVTablesPtr tables() const { return root->Project()->Database()->Tables(); }
    // The object must exist, since the looked-up table is used without a null check. Const holds
    // although the current selection changes, because that state lives in the model behind the
    // pointer.
    void select(const QString &object, const QString &field) const
    {
        tables()->SetCurrent(object);
        tables()->ItemByName(object)->Fields()->SetCurrent(field);
    }
    QString currentObjectName() const { return tables()->CurrentName(); }
    // Gives an empty string when no object is current, so a lost selection fails a comparison
    // instead of crashing the test.
    QString currentFieldName() const
    {
        const KTVTablePtr table = tables()->ItemByName(tables()->CurrentName());
        return table ? table->Fields()->CurrentName() : QString();
    }
    static QStringList names(const TFieldList &list)
    {
        QStringList result;
        for (const auto &entry : list)
            result << entry.first;
        return result;
    }

    Model::ProjectBuilder builder;
    std::shared_ptr<Model::Root> root;
    TObjectKindList kinds;
    // The lambda reads root at each call. It is still null when the fixture is constructed and
    // gets its value only in SetUp.
    TCurrentObject current{[this] { return KTVPtr(root); }};
    // Must stay below current and kinds: members are initialised in declaration order and this one
    // is built from both.
    TFieldLists lists{current, kinds};
};

// Catches helpers that answer from a stale copy, or crash, when no database is connected.
TEST_F(CurrentObjectTest, NoDatabaseGivesNothingAndAnEmptyEntryOnly)
{
    // Something has to be current before the close, otherwise null answers afterwards would prove
    // nothing.
    select(QStringLiteral("Orders"), QStringLiteral("Amount"));
    root->CloseDatabase();
    EXPECT_EQ(current.GetCurrentTable(), nullptr);
    EXPECT_EQ(current.GetCurrentField(), nullptr);
    EXPECT_EQ(current.GetCurrentChart(), nullptr);
    // A leftover entry shows that the call empties the list it is given even when there is no
    // database to read.
    TFieldList list{{QStringLiteral("stale"), 1}};
    lists.GetFld(QStringLiteral("Orders"), list, nullptr);
    EXPECT_EQ(names(list), QStringList({QString()}));
    EXPECT_FALSE(list.first().second.isValid());
}

// Catches current-object lookups that take "orders" for "Orders" or the reverse.
TEST_F(CurrentObjectTest, CurrentObjectAndFieldFollowTheModelExactly)
{
    select(QStringLiteral("orders"), QStringLiteral("other"));
    ASSERT_NE(current.GetCurrentTable(), nullptr);
    EXPECT_EQ(current.GetCurrentTable()->TblName(), QStringLiteral("orders"));
    EXPECT_EQ(current.GetCurrentField()->Name(), QStringLiteral("other"));
    select(QStringLiteral("Orders"), QStringLiteral("Note"));
    EXPECT_EQ(current.GetCurrentTable()->TblName(), QStringLiteral("Orders"));
}

// Catches a current chart taken from another object, or one answered while the object has
// no current chart.
TEST_F(CurrentObjectTest, CurrentChartIsTheCurrentObjectsOwn)
{
    auto orders = root->project()->database()->tables()->table(QStringLiteral("Orders"));
    auto lower = root->project()->database()->tables()->table(QStringLiteral("orders"));
    orders->charts()->add(QStringLiteral("Sales"));
    lower->charts()->add(QStringLiteral("sales"));
    select(QStringLiteral("Orders"), QStringLiteral("Amount"));
    // Adding a chart does not make it current, so nothing is answered yet.
    EXPECT_EQ(current.GetCurrentChart(), nullptr);
    // Looking a chart up by name also makes it current within its own object; here that is
    // "orders" while "Orders" is selected.
    ASSERT_NE(lower->Charts()->ItemByName(QStringLiteral("sales")), nullptr);
    EXPECT_EQ(current.GetCurrentChart(), nullptr) << "the chart of the other object";
    orders->Charts()->ItemByName(QStringLiteral("Sales"));
    ASSERT_NE(current.GetCurrentChart(), nullptr);
    EXPECT_EQ(current.GetCurrentChart()->Name(), QStringLiteral("Sales"));
    select(QStringLiteral("orders"), QStringLiteral("other"));
    // No new lookup is needed: "orders" has kept its current chart since the earlier one.
    EXPECT_EQ(current.GetCurrentChart()->Name(), QStringLiteral("sales"));
}

// Catches a bookmark pair that does not nest, an empty inner frame that clears the outer
// object, or a frame left on the stack when the bracketed work throws.
TEST_F(CurrentObjectTest, BookmarksNestAndSurviveAnError)
{
    struct Case
    {
        const char *name;
        bool innerWithoutObject;
        bool throwInside;
    };
    const Case cases[] = {
        {"nested pairs", false, false},
        {"inner pair without a current object", true, false},
        {"an error between the pair", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        select(QStringLiteral("Orders"), QStringLiteral("Amount"));
        try {
            // Remembers Orders/Amount. The inner scope then remembers table1/table1_f2, and
            // leaving each scope brings its own pair back, innermost first.
            TBookmarkScope outer(current);
            select(QStringLiteral("table1"), QStringLiteral("table1_f2"));
            {
                // With no current object the inner scope has nothing to remember, yet its end must
                // not consume the outer scope's entry.
                if (c.innerWithoutObject)
                    tables()->SetCurrent(QString());
                TBookmarkScope inner(current);
                select(QStringLiteral("orders"), QStringLiteral("other"));
                // Unwinding destroys inner and then outer before the handler runs, so the checks
                // after the try block hold for this case too.
                if (c.throwInside)
                    throw std::runtime_error("failed inside");
            }
            if (!c.innerWithoutObject) {
                EXPECT_EQ(currentObjectName(), QStringLiteral("table1"));
                EXPECT_EQ(currentFieldName(), QStringLiteral("table1_f2"));
            }
        } catch (const std::runtime_error &) {
            // Fails the cases that are not meant to throw.
            EXPECT_TRUE(c.throwInside);
        }
        EXPECT_EQ(currentObjectName(), QStringLiteral("Orders"));
        EXPECT_EQ(currentFieldName(), QStringLiteral("Amount"));
        EXPECT_EQ(current.bookmarkDepth(), 0);
    }
    current.GotoBookmark(); // an empty stack is left alone
    EXPECT_EQ(current.bookmarkDepth(), 0);
}

// Catches a filter applied to the wrong fields, lists that lose the empty first entry or the
// model's order, lookups of objects outside the tree, and the field list changing the current
// object.
TEST_F(CurrentObjectTest, FieldListsFilterInModelOrder)
{
    struct Case
    {
        const char *name;
        std::function<void(TFieldList &)> fill;
        QStringList expected;
    };
    const QString orders = QStringLiteral("Orders");
    // The fields are chosen to sit on the filters' edges. Id is numeric but read-only, so it drops
    // out of the updatable lists; Code and Title share type 200, but only Code, with size 0,
    // counts as memo; Photo is missing from the linkable list; Paid is simple but neither string
    // nor numeric.
    const Case cases[] = {
        {"all fields",
         [&](TFieldList &l) { lists.GetFld(orders, l, nullptr); },
         {"", "Id", "Amount", "Note", "Code", "Title", "Photo", "Paid"}},
        {"linkable",
         [&](TFieldList &l) { lists.GetLnkFld(orders, l); },
         {"", "Id", "Amount", "Note", "Code", "Title", "Paid"}},
        {"numeric, read-only too",
         [&](TFieldList &l) { lists.GetFld3(orders, l, false); },
         {"", "Id", "Amount"}},
        {"numeric and updatable",
         [&](TFieldList &l) { lists.GetFld3(orders, l, true); },
         {"", "Amount"}},
        {"simple and updatable",
         [&](TFieldList &l) { lists.GetFld4(orders, l); },
         {"", "Amount", "Note", "Code", "Title", "Paid"}},
        {"memo", [&](TFieldList &l) { lists.GetFld6(orders, l); }, {"", "Note", "Code"}},
        {"string or numeric",
         [&](TFieldList &l) { lists.GetFld7(orders, l); },
         {"", "Amount", "Note", "Code", "Title"}},
        {"the lower-case object has its own fields",
         [&](TFieldList &l) { lists.GetFld(QStringLiteral("orders"), l, nullptr); },
         {"", "other"}},
        {"a name not in the tree",
         [&](TFieldList &l) { lists.GetFld(QStringLiteral("table3"), l, nullptr); },
         {""}},
        {"an empty name", [&](TFieldList &l) { lists.GetFld(QString(), l, nullptr); }, {""}},
    };
    // An object none of the cases asks for, so a list that moved the selection and left it there
    // would be noticed.
    select(QStringLiteral("table2"), QStringLiteral("table2_f1"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TFieldList list;
        c.fill(list);
        EXPECT_EQ(names(list), c.expected);
        EXPECT_EQ(currentObjectName(), QStringLiteral("table2"));
        EXPECT_EQ(current.bookmarkDepth(), 0);
    }
    TFieldList list;
    lists.GetFld(orders, list, nullptr);
    // Index 0 is the empty entry and 1 is Id, so 2 is Amount; the second half of an entry carries
    // the field's type, here 6.
    EXPECT_EQ(list.at(2).second.toInt(), 6);
}

// Catches the filter getting something else than the window's current field.
TEST_F(CurrentObjectTest, FilterSeesTheCurrentField)
{
    select(QStringLiteral("Orders"), QStringLiteral("Note"));
    TFieldList list;
    lists.GetFld(QStringLiteral("Orders"), list, IsOtherValueField);
    // The pair matches on name and type together, so the size check below backs it up: eight
    // entries without a filter, less Note and Photo, leave six.
    EXPECT_FALSE(list.contains(std::pair<QString, QVariant>(QStringLiteral("Note"), 203)));
    EXPECT_EQ(list.size(), 6); // empty entry, Id, Amount, Code, Title, Paid
}

} // namespace
