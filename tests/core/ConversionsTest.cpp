#include "core/Conversions.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

struct BoolCase
{
    const char *text;
    bool expected;
};

// Catches a TextToBool that reads "00", "-1" or "$10" as false, or "yes" and " 1" as true.
TEST(ConversionsTest, TextToBoolReadsTrueAndNonZeroIntegers)
{
    const BoolCase cases[] = {
        {"True", true}, {"TRUE", true},   {"true", true}, {"1", true},   {"-1", true},
        {"00", true},   {"$10", true},    {"0x10", true}, {"0", false},  {"", false},
        {"yes", false}, {"False", false}, {" 1", false},  {"1x", false}, {"Truely", false},
    };
    for (const BoolCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TextToBool(QString::fromUtf8(c.text)), c.expected);
    }
}

// Catches BoolToText texts other than the exact "True"/"False" the settings hold.
TEST(ConversionsTest, BoolToTextWritesTheStoredTexts)
{
    EXPECT_EQ(BoolToText(true), QStringLiteral("True"));
    EXPECT_EQ(BoolToText(false), QStringLiteral("False"));
}

// Catches an IsInt64 that forgives blanks or trailing text, misses the hexadecimal forms, or
// accepts values outside 64 bits.
TEST(ConversionsTest, IsInt64AcceptsOnlyWholeIntegerTexts)
{
    const BoolCase cases[] = {
        {"0", true},
        {"+5", true},
        {"-42", true},
        {"$10", true},
        {"$ff", true},
        {"0x1F", true},
        {"0X1f", true},
        {"9223372036854775807", true},
        {"-9223372036854775808", true},
        {"$FFFFFFFFFFFFFFFF", true},
        {"9223372036854775808", false},
        {"$1FFFFFFFFFFFFFFFF", false},
        {" 1", false},
        {"1 ", false},
        {"1x", false},
        {"1.0", false},
        {"", false},
        {"-", false},
        {"$", false},
        {"0x", false},
        {"-$10", false},
        {"٣", false},
    };
    for (const BoolCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(IsInt64(QString::fromUtf8(c.text)), c.expected);
    }
}

// Catches an IsFloat that ignores the user's number format or accepts words.
TEST(ConversionsTest, IsFloatFollowsTheUserNumberFormat)
{
    EXPECT_TRUE(IsFloat(QLocale::system().toString(1.5)));
    EXPECT_TRUE(IsFloat(QStringLiteral("12")));
    EXPECT_FALSE(IsFloat(QStringLiteral("abc")));
    EXPECT_FALSE(IsFloat(QString()));
}

struct LeadingCase
{
    const char *text;
    int expected;
};

// Catches a LeadingInteger that accepts a sign, skips leading letters, or overflows.
TEST(ConversionsTest, LeadingIntegerTakesTheLongestDigitRun)
{
    const LeadingCase cases[] = {
        {"2021.0.3", 2021},
        {"12abc", 12},
        {"7", 7},
        {"-5", 0},
        {"+5", 0},
        {"v1", 0},
        {"", 0},
        {" 1", 0},
        {"2147483647", 2147483647},
        {"9999999999", 999999999},
    };
    for (const LeadingCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LeadingInteger(QString::fromUtf8(c.text)), c.expected);
    }
}

struct BetweenCase
{
    const char *name;
    const char *text;
    const char *start;
    const char *end;
    bool keep;
    const char *expected;
};

// Catches a TextBetween that compares markers by case, gives up when the end marker is
// missing, or wraps an empty result in markers.
TEST(ConversionsTest, TextBetweenCutsBetweenMarkers)
{
    const BetweenCase cases[] = {
        {"kept markers", "a[b]c", "[", "]", true, "[b]"},
        {"plain", "a[b]c", "[", "]", false, "b"},
        {"no start marker", "abc", "[", "]", true, ""},
        {"no end marker", "a[bc", "[", "]", false, "bc"},
        {"no end marker, kept", "a[bc", "[", "]", true, "[bc]"},
        {"empty result stays bare", "a[]c", "[", "]", true, ""},
        {"first start, next end", "[a]b[c]", "[", "]", false, "a"},
        {"markers ignore case", "x<B>y</b>z", "<b>", "</B>", true, "<b>y</B>"},
        {"empty start marker", "abc", "", "c", false, ""},
    };
    for (const BetweenCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextBetween(QString::fromUtf8(c.text), QString::fromUtf8(c.start),
                              QString::fromUtf8(c.end), c.keep),
                  QString::fromUtf8(c.expected));
    }
}

struct NavbarCase
{
    const char *navbar;
    const char *expected;
};

// Catches a light background that gets the dark text class, or a doubled class.
TEST(ConversionsTest, GetNavbarClassAddsTheTextClass)
{
    const NavbarCase cases[] = {
        {"navbar-dark", "navbar-dark"},
        {"navbar-light", "navbar-light"},
        {"navbar-warning", "navbar-warning navbar-light"},
        {"navbar-white", "navbar-white navbar-light"},
        {"navbar-orange", "navbar-orange navbar-light"},
        {"navbar-primary", "navbar-primary navbar-dark"},
        {"", " navbar-dark"},
    };
    for (const NavbarCase &c : cases) {
        SCOPED_TRACE(c.navbar);
        EXPECT_EQ(GetNavbarClass(QString::fromUtf8(c.navbar)), QString::fromUtf8(c.expected));
    }
}

} // namespace
