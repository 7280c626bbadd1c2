#include "core/ListEscaping.h"

#include <gtest/gtest.h>

namespace {

// Catches a separator left in the escaped text, where it would split the list item.
TEST(ListEscapingTest, EscapeListCharsHidesTheSeparators)
{
    EXPECT_EQ(EscapeListChars(QStringLiteral("a=b,c|d")), QStringLiteral("a&#61;b&#44;c&#124;d"));
}

// Catches an unescape that misses a sequence or replaces in the wrong order.
TEST(ListEscapingTest, EscapingRoundTrips)
{
    const char *cases[] = {"a=b,c|d", "", "plain text", "===", ",,||", "&#", "x=&y", "ä=ö|ü"};
    for (const char *text : cases) {
        SCOPED_TRACE(text);
        const QString original = QString::fromUtf8(text);
        const QString escaped = EscapeListChars(original);
        EXPECT_FALSE(escaped.contains(QLatin1Char('=')) || escaped.contains(QLatin1Char(',')) ||
                     escaped.contains(QLatin1Char('|')));
        EXPECT_EQ(UnescapeListChars(escaped), original);
    }
}

} // namespace
