#include "core/ColorText.h"

#include <gtest/gtest.h>

namespace {

// Catches lower-case or unpadded digits, or blue and red swapped.
TEST(ColorTextTest, ColorToHtmlWritesUpperCaseRedFirst)
{
    EXPECT_EQ(ColorToHtml(QColor(255, 128, 0)), QStringLiteral("#FF8000"));
    EXPECT_EQ(ColorToHex(QColor(255, 128, 0)), QStringLiteral("FF8000"));
    EXPECT_EQ(ColorToHtml(QColor(1, 2, 3)), QStringLiteral("#010203"));
}

// Catches "none" written as a real colour (black or white), which would lose the "none".
TEST(ColorTextTest, NoneIsWrittenEmptyAndReadBackAsNone)
{
    EXPECT_EQ(ColorToHtml(QColor()), QString());
    EXPECT_EQ(ColorToHex(QColor()), QString());
    EXPECT_FALSE(HtmlToColor(ColorToHtml(QColor())).isValid());
}

struct ReadCase
{
    const char *text;
    bool valid;
    int red, green, blue;
};

// Catches a reader that refuses lower case or the short form, or accepts texts cut short
// or holding other characters.
TEST(ColorTextTest, HtmlToColorReadsBothCasesAndTheShortForm)
{
    const ReadCase cases[] = {
        {"#ff8800", true, 255, 136, 0},
        {"#FF8800", true, 255, 136, 0},
        {"#f80", true, 255, 136, 0},
        {"#F80", true, 255, 136, 0},
        {"#aBcDeF", true, 171, 205, 239},
        {"xFF8800", true, 255, 136, 0},
        {"", false, 0, 0, 0},
        {"#ff", false, 0, 0, 0},
        {"#ff800", false, 0, 0, 0},
        {"#gg0000", false, 0, 0, 0},
        {"#f8", false, 0, 0, 0},
        {"#ff 800", false, 0, 0, 0},
        {"#-10000", false, 0, 0, 0},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.text);
        const QColor color = HtmlToColor(QString::fromUtf8(c.text));
        ASSERT_EQ(color.isValid(), c.valid);
        if (c.valid) {
            EXPECT_EQ(color, QColor(c.red, c.green, c.blue));
        }
    }
}

// A known pair: the short and the long form are one colour, written long.
TEST(ColorTextTest, ShortFormRoundTripsToTheLongForm)
{
    EXPECT_EQ(HtmlToColor(QStringLiteral("#f80")), HtmlToColor(QStringLiteral("#ff8800")));
    EXPECT_EQ(ColorToHtml(HtmlToColor(QStringLiteral("#f80"))), QStringLiteral("#FF8800"));
}

// Catches a TryHtmlToColor that widens the short form (only HtmlToColor does) or changes the
// colour when it fails.
TEST(ColorTextTest, TryHtmlToColorKeepsTheColourOnFailure)
{
    QColor color(1, 2, 3);
    EXPECT_FALSE(TryHtmlToColor(QStringLiteral("#f80"), color));
    EXPECT_EQ(color, QColor(1, 2, 3));
    EXPECT_TRUE(TryHtmlToColor(QStringLiteral("#00ff00"), color));
    EXPECT_EQ(color, QColor(0, 255, 0));
}

// Catches a TryTextToColor that needs the "#" or misreads its position without one.
TEST(ColorTextTest, TryTextToColorTakesTextsWithAndWithoutNumberSign)
{
    const ReadCase cases[] = {
        {"ff8000", true, 255, 128, 0}, {"#FF8000", true, 255, 128, 0}, {"FF80", false, 0, 0, 0},
        {"zz8000", false, 0, 0, 0},    {"", false, 0, 0, 0},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.text);
        QColor color;
        ASSERT_EQ(TryTextToColor(QString::fromUtf8(c.text), color), c.valid);
        if (c.valid) {
            EXPECT_EQ(color, QColor(c.red, c.green, c.blue));
        }
    }
}

} // namespace
