/*
 * Checks the hint shown for an expression setting, which is looked up by a numeric id. One test
 * compares whole hint texts, including the line breaks and the added lines for the two validation
 * arguments. The other compares the setting names behind those texts and the rule that decides
 * from the entered value whether a hint applies. The tests share no fixture or state, so they can
 * run in any order.
 */
#include "fields/ExpressionHints.h"

#include <gtest/gtest.h>

namespace {

// Shared tail of the texts for 38 and 39. It starts with its own line break, so it follows the
// sentence about the arguments as a third line.
const char *const validationEnd = "\r\nIf validating by Regular Expression, the argument must be "
                                  "the pattern to match.";

struct HintCase
{
    int id;
    QString expected;
};

// Catches the JavaScript and PHP texts swapped between 38 and 39, the wrong side named, the
// regular-expression line missing, or a setting name taken from the wrong id.
TEST(ExpressionHintText, TextsPerId)
{
    // Id 13 has no name, yet the text is still built, with nothing between its quotes. An unnamed
    // id therefore does not give an empty hint.
    const HintCase cases[] = {
        {10, QStringLiteral("Make sure that 'Default value' is a valid PHP expression. If it "
                            "is a string, it must be single-quoted or double-quoted.")},
        {38, QStringLiteral("Make sure that 'Arguments (server-side)' is a valid PHP "
                            "expression. If it is a string, it must be single-quoted or "
                            "double-quoted.\r\nThe arguments are used for server-side "
                            "validation function and are applicable to Regular Expression or "
                            "custom validation functions only.") +
                 QString::fromLatin1(validationEnd)},
        {39, QStringLiteral("Make sure that 'Arguments (client-side)' is a valid JavaScript "
                            "expression. If it is a string, it must be single-quoted or "
                            "double-quoted.\r\nThe arguments are used for client-side "
                            "validation function and are applicable to Regular Expression or "
                            "custom validation functions only.") +
                 QString::fromLatin1(validationEnd)},
        {13, QStringLiteral("Make sure that '' is a valid PHP expression. If it is a string, "
                            "it must be single-quoted or double-quoted.")},
    };
    for (const HintCase &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Fields::expressionHintText(c.id), c.expected);
    }
}

// Catches a name table entry lost or shifted (the hint and show-again numbers are shared).
TEST(ExpressionHintName, NamesPerId)
{
    EXPECT_EQ(Fields::expressionHintName(7), QStringLiteral("Default year"));
    EXPECT_EQ(Fields::expressionHintName(19), QStringLiteral("Filter"));
    // Id 43 has the same name that the text of id 10 quotes, so a name cannot be turned back into
    // one id.
    EXPECT_EQ(Fields::expressionHintName(43), QStringLiteral("Default value"));
    EXPECT_EQ(Fields::expressionHintName(45), QStringLiteral("Search default value 2"));
    EXPECT_EQ(Fields::expressionHintName(13), QString());
    // An empty value needs no hint, while "0" does: the rule looks at whether text is present, not
    // at its numeric value.
    EXPECT_FALSE(Fields::expressionHintApplies(QString()));
    EXPECT_TRUE(Fields::expressionHintApplies(QStringLiteral("0")));
}

} // namespace
