/*
 * Checks how palette text is read into colours and written back, and the rules that decide which
 * palette tools are enabled and which row has the focus after a removal. The text cases go through
 * one round trip, so reader and writer are tested together, and entries are then read alone to see
 * what the writer leaves out. No window is needed, as the rules work on plain row numbers and
 * counts.
 */
#include "reports/PaletteText.h"

#include "reports/ChartGridRows.h"

#include <gtest/gtest.h>

namespace {

using namespace Reports;

// An entry without a colour becomes an invalid QColor, which writePalette leaves out:
// "#f00|nocolour|#12" comes back as "#ff0000".
QString roundTrip(const QString &text)
{
    QList<QColor> colours;
    for (const TPaletteEntry &entry : readPalette(text))
        colours << entry.colour.value_or(QColor());
    return writePalette(colours);
}

// Catches short forms not widened, upper case kept, quoted or blank-separated entries lost,
// and entries that are no colour turned into white.
TEST(PaletteTextTest, ReadAndWrite)
{
    struct Case
    {
        const char *name;
        const char *text;
        const char *written;
    };
    const Case cases[] = {
        {"short and long", "#f00|#00FF00", "#ff0000|#00ff00"},
        {"colour name", "red", "#ff0000"},
        {"blanks separate", "#f00 #0f0|#00f", "#ff0000|#00ff00|#0000ff"},
        {"quoted", "\"#f00\"|\" #0f0 \"", "#ff0000|#00ff00"},
        {"not a colour skipped", "#f00|nocolour|#12", "#ff0000"},
        {"empty entries", "||#f00||", "#ff0000"},
        {"empty", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(roundTrip(QString::fromUtf8(c.text)), QString::fromUtf8(c.written));
    }
    // The reader keeps the bad entry with its text, so a caller can still name it.
    const QList<TPaletteEntry> entries = readPalette(QStringLiteral("#f00|nocolour"));
    ASSERT_EQ(entries.size(), 2);
    EXPECT_FALSE(entries.at(1).colour.has_value());
    EXPECT_EQ(entries.at(1).text, QStringLiteral("nocolour"));
    // Inside quotes, a doubled quote stands for one.
    EXPECT_EQ(paletteEntries(QStringLiteral("\"a \"\"b\"\"\"|c")), (QStringList{"a \"b\"", "c"}));
}

TEST(PaletteTextTest, DefaultPaletteHasSixteenColours)
{
    EXPECT_EQ(readPalette(defaultPalette()).size(), 16);
    EXPECT_TRUE(roundTrip(defaultPalette()).startsWith("#ff0000|#ff0080"));
}

// Catches moves offered past either end and Remove without a focused row.
TEST(PaletteTextTest, ToolbarEnableRule)
{
    struct Case
    {
        int focused;
        int count;
        TPaletteTools tools;
    };
    // The flags stand for add, remove, up and down; a focus of -1 means no row.
    const Case cases[] = {
        {-1, 0, {true, false, false, false}}, {-1, 3, {true, false, false, false}},
        {0, 1, {true, true, false, false}},   {0, 3, {true, true, false, true}},
        {1, 3, {true, true, true, true}},     {2, 3, {true, true, true, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.focused << " of " << c.count);
        EXPECT_EQ(paletteTools(c.focused, c.count), c.tools);
    }
}

TEST(PaletteTextTest, FocusAfterRemoval)
{
    // The second argument is the count left after the removal.
    EXPECT_EQ(focusAfterRemoval(2, 2), 1); // the last of three: the new last
    EXPECT_EQ(focusAfterRemoval(0, 2), 0);
    EXPECT_EQ(focusAfterRemoval(0, 0), -1); // the only row
}

} // namespace
