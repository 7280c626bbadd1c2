#include "core/UrlEncoding.h"

#include <gtest/gtest.h>

namespace {

struct EncodeCase
{
    const char *name;
    const char *value;
    const char *expected;
};

// Catches a character left raw that changes the request ("+" read as a blank, "&" starting a
// new parameter, "%" starting an escape), non-ASCII not sent as UTF-8, or characters
// encoded that must stay.
TEST(UrlEncodingTest, UrlEncodeParamEncodesWhatAQueryCannotHold)
{
    const EncodeCase cases[] = {
        {"blank", "a b", "a%20b"},
        {"plus", "1+1", "1%2B1"},
        {"percent", "100%", "100%25"},
        {"ampersand", "a&b", "a%26b"},
        {"umlaut", "ä", "%C3%A4"},
        {"euro", "€", "%E2%82%AC"},
        {"outside the basic plane", "😀", "%F0%9F%98%80"},
        {"control characters", "\t\n", "%09%0A"},
        {"the fifteen", "*<>#%\"{}|\\^[]`+", "%2A%3C%3E%23%25%22%7B%7D%7C%5C%5E%5B%5D%60%2B"},
        {"kept as they are", "a=b?c/d:e.f-g_h~i", "a=b?c/d:e.f-g_h~i"},
        {"empty", "", ""},
    };
    for (const EncodeCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UrlEncodeParam(QString::fromUtf8(c.value)), QString::fromUtf8(c.expected));
    }
}

} // namespace
