/*
 * Checks the auto-fill rules on values built in memory, with no database. One test asks
 * canFillOtherFields() whether a lookup field may be the source of an auto fill. The other takes
 * stored pairs through autoFillRows() into rows, edits the rows and turns them back into lists
 * with autoFillLists().
 */
#include "fields/AutoFillRules.h"

#include "model/ProjectBuilder.h"

#include <gtest/gtest.h>

namespace {

using namespace Fields;

// The parent-field refusals: catches a lookup that can hold several values, or one whose
// text box takes any text, accepted as the source of an auto fill.
TEST(AutoFillRules, ParentFieldChecks)
{
    Model::ProjectBuilder builder;
    auto t = builder.addTable(QStringLiteral("details"));
    // Most refused cases differ from an accepted one in a single property, so a failure points at
    // the rule that broke. The two CHECKBOX cases differ only in type: 200 is refused and 3 is
    // accepted.
    struct Case
    {
        const char *name;
        int adoType;
        const char *tag;
        bool force;
        bool multiple;
        const char *kind;
        const char *display;
        bool accepted;
    } cases[] = {
        {"SELECT", 3, "SELECT", false, false, "Table", "Name", true},
        {"SELECT multiple", 3, "SELECT", false, true, "Table", "Name", false},
        {"TEXT without force selection", 3, "TEXT", false, false, "Table", "Name", false},
        {"TEXT with force selection", 3, "TEXT", true, false, "Table", "Name", true},
        {"CHECKBOX on VARCHAR", 200, "CHECKBOX", false, false, "Table", "Name", false},
        {"CHECKBOX on INT", 3, "CHECKBOX", false, false, "Table", "Name", true},
        {"RADIO", 3, "RADIO", false, false, "Table", "Name", true},
        {"user values", 3, "SELECT", false, false, "Values", "Name", false},
        {"no display field", 3, "SELECT", false, false, "Table", "", false},
    };
    // The link table and link field are the same for all cases, so they never decide the result.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto f = builder.addField(*t, QString::fromLatin1(c.name), c.adoType);
        f->SetEditTag(QString::fromLatin1(c.tag));
        f->SetForceSelection(c.force);
        f->SetMultipleSelection(c.multiple);
        f->SetLookupKind(QString::fromLatin1(c.kind));
        f->SetLinkTable(QStringLiteral("products"));
        f->SetLinkField(QStringLiteral("ProductID"));
        f->SetDisplayField1(QString::fromLatin1(c.display));
        EXPECT_EQ(canFillOtherFields(f), c.accepted);
    }
}

// Catches a stored pair shown with a source the lookup table lost, a pair matched by position
// instead of by target, and empty rows written.
TEST(AutoFillRules, RowsAndLists)
{
    const QStringList targets{QString(), QStringLiteral("UnitPrice"), QStringLiteral("Discount"),
                              QStringLiteral("Note")};
    const QStringList sources{QString(), QStringLiteral("Price"), QStringLiteral("Remark")};
    // The stored lists pair up by position: Note with Gone, UnitPrice with Price. The rows follow
    // the order of targets instead, so UnitPrice comes first although it is stored second, and the
    // empty first target gets no row.
    QList<TAutoFillRow> rows = autoFillRows(targets, sources, QStringLiteral("Note||UnitPrice"),
                                            QStringLiteral("Gone||Price"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].target, QStringLiteral("UnitPrice"));
    EXPECT_EQ(rows[0].source, QStringLiteral("Price"));
    // Discount has no stored pair, so its source is empty.
    EXPECT_EQ(rows[1].source, QString());
    EXPECT_EQ(rows[2].source, QString()) << "its source is no field of the lookup table";
    // Rows without a source are left out, so only one of the three is written.
    TAutoFillLists lists = autoFillLists(rows);
    EXPECT_EQ(lists.targets, QStringLiteral("UnitPrice"));
    EXPECT_EQ(lists.sources, QStringLiteral("Price"));
    rows[2].source = QStringLiteral("Remark");
    lists = autoFillLists(rows);
    EXPECT_EQ(lists.targets, QStringLiteral("UnitPrice||Note"));
    EXPECT_EQ(lists.sources, QStringLiteral("Price||Remark"));
    // With no source left, both lists must be empty, without stray separators.
    for (TAutoFillRow &row : rows)
        row.source.clear();
    lists = autoFillLists(rows);
    EXPECT_EQ(lists.targets, QString());
    EXPECT_EQ(lists.sources, QString());
}

} // namespace
