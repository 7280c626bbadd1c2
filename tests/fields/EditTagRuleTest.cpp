#include "fields/EditTagRule.h"

#include <gtest/gtest.h>

namespace {

using Fields::TEditTagFacts;

struct TEditTagCase
{
    const char *name;
    const char *tag;
    TEditTagFacts facts;
    bool accepted;
    bool warnNotUpdatable;
    bool ownFileNameField;
    bool remindUploadFolder;
};

// Catches FILE given to a number, a text tag given to a binary field, a cleared tag accepted
// for a field on the Edit page, FILE on text without its file-name field or reminder, and a
// field that cannot be updated refused a tag that its search forms use.
TEST(EditTagRule, AcceptsByTypeUpdatabilityAndEditPage)
{
    const TEditTagCase cases[] = {
        {"FILE on integer", "FILE", {3, true, true, false}, false, false, false, false},
        {"FILE on binary", "FILE", {205, true, true, true}, true, false, false, false},
        {"FILE on text, no folders", "FILE", {202, true, true, true}, true, false, true, true},
        {"FILE on text, a folder", "FILE", {202, true, true, false}, true, false, true, false},
        {"TEXT on binary", "TEXT", {205, true, false, false}, false, false, false, false},
        {"TEXTAREA on memo", "TEXTAREA", {203, true, true, false}, true, false, false, false},
        {"cleared on the Edit page", "", {202, true, true, false}, false, false, false, false},
        {"cleared off the Edit page", "", {202, true, false, false}, true, false, false, false},
        {"not updatable, any tag", "FILE", {3, false, false, true}, true, true, false, false},
        {"not updatable, cleared", "", {3, false, true, false}, true, false, false, false},
    };
    for (const TEditTagCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Fields::TEditTagDecision d =
            Fields::decideEditTag(QString::fromLatin1(c.tag), c.facts);
        EXPECT_EQ(d.accepted, c.accepted);
        EXPECT_EQ(d.warnNotUpdatable, c.warnNotUpdatable);
        EXPECT_EQ(d.ownFileNameField, c.ownFileNameField);
        EXPECT_EQ(d.remindUploadFolder, c.remindUploadFolder);
    }
}

// Catches the refusal text without the empty value between its quotes.
TEST(EditTagRule, RefusalNamesTheValueAndTheField)
{
    EXPECT_EQ(Fields::editTagNotApplicableMessage(QString(), QStringLiteral("qty")),
              QStringLiteral("The Edit Tag value \"\" is not applicable to the field \"qty\"."));
}

} // namespace
