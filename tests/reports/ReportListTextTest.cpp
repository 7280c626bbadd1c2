/*
 * Checks the text form in which sort, group and summary lists are kept, a row of name=number
 * entries. Writing escapes the characters that separate entries, and quotes an entry where blanks,
 * quotes or control characters would break it. The tests compare the written text literally and
 * then read the same text back, so writer and reader are held to one format. Reading also has to
 * cope with loose blanks and malformed entries.
 */
#include "reports/ReportListText.h"

#include <gtest/gtest.h>

namespace {

using namespace Reports;

// Converts to std::string so that a failed comparison prints readable text.
std::string text(const QString &value)
{
    return value.toStdString();
}

// Catches a name written unescaped or unquoted, which would split or shift the entry on reading.
TEST(ReportListTextTest, WritesEscapedAndQuotedEntries)
{
    struct Case
    {
        const char *name;
        QString field;
        const char *expected;
    };
    // A separator becomes its decimal character code: "=" is 61, so "a=b" is written as a&#61;b
    // and the one bare "=" left is the one before the value. Quotes enclose the whole entry, value
    // included, not just the name.
    const Case cases[] = {
        {"equals sign escaped", QStringLiteral("a=b"), "a&#61;b=1"},
        {"comma and bar escaped", QStringLiteral("a,b|c"), "a&#44;b&#124;c=1"},
        {"blank quotes the entry", QStringLiteral("e f"), "\"e f=1\""},
        {"double quote doubled", QStringLiteral("a\"b"), "\"a\"\"b=1\""},
        {"control character quotes", QStringLiteral("a\tb"), "\"a\tb=1\""},
        {"plain name", QStringLiteral("amount"), "amount=1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(text(sortEntriesText({{c.field, ascendingOrder}})), c.expected);
        const QList<SortEntry> back = sortEntriesOfText(QString::fromUtf8(c.expected));
        // Fatal, because at(0) on an empty list would end the program.
        ASSERT_EQ(back.size(), 1);
        EXPECT_EQ(text(back.at(0).name), text(c.field));
        EXPECT_EQ(back.at(0).order, ascendingOrder);
    }
}

// Catches group values that do not follow order × 256 + summary flag either way.
TEST(ReportListTextTest, GroupValuesCarryOrderAndSummaryFlag)
{
    // The four combinations of order and flag. Ascending is 1 and descending 2, so descending with
    // a summary line gives 2 × 256 + 1 = 513, and without one 512.
    const QList<GroupEntry> groups{{QStringLiteral("a"), ascendingOrder, true},
                                   {QStringLiteral("b"), ascendingOrder, false},
                                   {QStringLiteral("c"), descendingOrder, true},
                                   {QStringLiteral("d"), descendingOrder, false}};
    EXPECT_EQ(text(groupEntriesText(groups)), "a=257,b=256,c=513,d=512");
    const QList<GroupEntry> back = groupEntriesOfText(QStringLiteral("a=257,b=256,c=513,d=512"));
    ASSERT_EQ(back.size(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.at(i).name, groups.at(i).name);
        EXPECT_EQ(back.at(i).order, groups.at(i).order);
        EXPECT_EQ(back.at(i).showSummary, groups.at(i).showSummary);
    }
}

// Catches entries read across blanks, a sort value other than 1 read as ascending, and empty or
// malformed input that yields phantom entries.
TEST(ReportListTextTest, ReadsEntriesSeparatedByCommasAndBlanks)
{
    // Blanks separate entries just as commas do, and surplus ones at the ends add nothing. The
    // quoted entry keeps its inner blank, and its value 7 reads as descending because it is not 1.
    const QList<SortEntry> sorts = sortEntriesOfText(QStringLiteral(" a=2 b=1,\"c d=7\" "));
    ASSERT_EQ(sorts.size(), 3);
    EXPECT_EQ(text(sorts.at(0).name), "a");
    EXPECT_EQ(sorts.at(0).order, descendingOrder);
    EXPECT_EQ(sorts.at(1).order, ascendingOrder);
    EXPECT_EQ(text(sorts.at(2).name), "c d");
    EXPECT_EQ(sorts.at(2).order, descendingOrder);

    EXPECT_TRUE(sortEntriesOfText(QString()).isEmpty());
    EXPECT_TRUE(groupEntriesOfText(QStringLiteral("   ")).isEmpty());
    // The first entry has no name and the second no value; both are dropped.
    EXPECT_TRUE(summaryEntriesOfText(QStringLiteral("=16,noValue")).isEmpty());
    EXPECT_EQ(text(summaryEntriesText({})), "");

    const QList<SummaryEntry> summaries =
        summaryEntriesOfText(QStringLiteral("total=49,a&#61;b=16"));
    ASSERT_EQ(summaries.size(), 2);
    // Count is 16, as the second entry shows, so the remaining 33 of 49 must be Sum and Skip null
    // together.
    EXPECT_EQ(summaries.at(0).mask, summarySum | summaryCount | summarySkipNull);
    EXPECT_EQ(text(summaries.at(1).name), "a=b");
    EXPECT_EQ(summaries.at(1).mask, summaryCount);
}

} // namespace
