#include "database/DbTypes.h"
#include "tables/TableGridOrder.h"
#include "tables/TableSortText.h"

#include <gtest/gtest.h>

namespace {

using namespace Tables;

// Catches a sort text that takes the wrong field for a position, keeps a second field of the
// same position or a position past 6, forgets a direction, or leaves a closing quote undoubled.
TEST(TableSortText, FieldsByPositionQuotedPerDatabase)
{
    const QList<TSortField> fields = {
        {"a]b", 1, "ASC"},    {"Name", 2, "DESC"}, {"late", 7, "ASC"},
        {"again", 1, "DESC"}, {"zero", 0, "ASC"},  {"plain", 3, ""},
    };
    struct Case
    {
        const char *name;
        TdbType type;
        QString expected;
    } cases[] = {
        {"SQL Server", dbMSSQL, "[a]]b] ASC, [Name] DESC, [plain] ASC"},
        {"MySQL", dbMySQL, "`a]b` ASC, `Name` DESC, `plain` ASC"},
        {"PostgreSQL", dbPostgreSQL, "\"a]b\" ASC, \"Name\" DESC, \"plain\" ASC"},
        {"ODBC has no quotes", dbODBC, "a]b ASC, Name DESC, plain ASC"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sortText(fields, Database::sqlQuote(c.type)), c.expected);
    }
    EXPECT_EQ(sortText(QList<TSortField>{{"x", 7, "ASC"}}, Database::sqlQuote(dbMSSQL)), "");
    EXPECT_EQ(sortText(QList<TSortField>{{"x\"y", 2, "desc"}}, Database::sqlQuote(dbPostgreSQL)),
              "\"x\"\"y\" DESC");
    EXPECT_EQ(sortText(static_cast<const KTVTable *>(nullptr), Database::sqlQuote(dbMSSQL)), "");
}

// Catches an order that renumbers instead of reusing the category's numbers, and numbers
// looked up again by name so that names equal but for case share one.
TEST(TableGridOrder, NumbersFollowTheRows)
{
    // The third of 10, 20, 30 moved to the top.
    EXPECT_EQ(orderAfterMove({30, 10, 20}), QList<int>({10, 20, 30}));
    EXPECT_EQ(orderAfterMove({7, 3, 3}), QList<int>({3, 3, 7}));
    EXPECT_EQ(alphabeticalNumbers({"gamma", "alpha", "Beta"}), QList<int>({3, 1, 2}));
    const QList<int> twins = alphabeticalNumbers({"orders", "Orders", "a"});
    EXPECT_EQ(twins.at(2), 1);
    EXPECT_NE(twins.at(0), twins.at(1));
    EXPECT_EQ(twins.at(0) + twins.at(1), 5);
}

} // namespace
