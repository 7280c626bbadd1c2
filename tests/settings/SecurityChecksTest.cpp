// The close checks of the Advanced Security dialog on its state, without widgets: each check's
// message and the control it focuses, in the dialog's order, and the e-mail field question.
#include "settings/SecurityChecks.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Settings;

namespace {

// A state that passes every check: a user table with its fields, nothing switched on.
TAdvSecuState passing()
{
    TAdvSecuState s;
    // The cases lean on these names: "email", "profile" and "lvl" are picked as fields below and
    // have to be listed here, while "enabled" has to stay out of the list for the activated field
    // case to fail.
    s.userTableFields = {QStringLiteral("id"),      QStringLiteral("login"),
                         QStringLiteral("email"),   QStringLiteral("active"),
                         QStringLiteral("profile"), QStringLiteral("lvl")};
    return s;
}

// Stores each named row as the text "True", the form in which the rows hold a ticked box.
void tick(TAdvSecuState &s, std::initializer_list<const char *> rows)
{
    for (const char *row : rows)
        s.rows.insert(QString::fromLatin1(row), QStringLiteral("True"));
}

// Writes one row's value; a value already held for that row is replaced.
void set(TAdvSecuState &s, const char *row, const char *value)
{
    s.rows.insert(QString::fromLatin1(row), QString::fromLatin1(value));
}

// One row of the table: arrange alters a fresh passing state, and control is compared only when
// message is not empty.
struct CloseCase
{
    const char *name;
    std::function<void(TAdvSecuState &)> arrange;
    QString message; // empty: every check passes
    QString control;
};

} // namespace

// Catches a check missing, out of order, with another text or focusing another control.
TEST(SecurityChecksTest, EachCloseCheckGivesItsMessageAndFocus)
{
    // Each entry changes just enough to reach its own check. For the table name field, a size of
    // -2 stands for a field that does not exist, and 38 for one that exists but is too short.
    const CloseCase cases[] = {
        {"all pass", [](TAdvSecuState &) {}, {}, {}},
        {"parent without user ID field",
         [](TAdvSecuState &s) { s.parentUserIdField = QStringLiteral("boss"); },
         QStringLiteral("You have enabled Parent User ID field but the User ID field is disabled."),
         QStringLiteral("cbUserIDField")},
        {"user ID types differ",
         [](TAdvSecuState &s) {
             // Both fields are filled, so the message of the case above does not apply and the
             // comparison of types is reached.
             s.userIdField = QStringLiteral("id");
             s.parentUserIdField = QStringLiteral("boss");
             s.userIdFieldType = 3;
             s.parentUserIdFieldType = 202;
         },
         QStringLiteral("Data types of User ID field and Parent User ID field not matching. "
                        "Please make sure they are both string or both numeric."),
         QStringLiteral("cbParentUserIDField")},
        {"dynamic levels without the name field",
         [](TAdvSecuState &s) {
             // The third name is a single blank, which has to count as no choice; the first two
             // are filled so that only the name field is left to complain about.
             s.dynamicLevels = true;
             s.dynamicNames = {QStringLiteral("levels"), QStringLiteral("id"), QStringLiteral(" ")};
         },
         QStringLiteral("Please select User Level Name Field."),
         QStringLiteral("cbUserLevelNameField")},
        {"table name field missing", [](TAdvSecuState &s) { s.tableNameFieldSize = -2; },
         QStringLiteral("Table Name Field does not exist in User Level Permission Table."),
         QStringLiteral("cbTableNameField")},
        {"table name field of 38 characters", [](TAdvSecuState &s) { s.tableNameFieldSize = 38; },
         QStringLiteral("The field size of Table Name Field is too small."),
         QStringLiteral("cbTableNameField")},
        {"registration without fields",
         [](TAdvSecuState &s) {
             // The page must be ticked as well as the fields missing, since the passing state has
             // no registration page and passes.
             tick(s, {"chkRegPage"});
             s.registrationFieldsChosen = false;
         },
         QStringLiteral("Please select fields for registration page."), QStringLiteral("edFields")},
        {"activated field not in the user table",
         [](TAdvSecuState &s) { set(s, "cbActivatedField", "enabled"); },
         QStringLiteral("Activated field does not exist in user table."),
         QStringLiteral("cbActivatedField")},
        {"recovery without the e-mail field",
         [](TAdvSecuState &s) { tick(s, {"chkPwdRecoveryPage"}); },
         QStringLiteral("Please select User Email Address Field."), QStringLiteral("cbEmailField")},
        {"activation without the activated field",
         [](TAdvSecuState &s) { tick(s, {"chkRegPageActivate"}); },
         QStringLiteral("Please select User Activated Field."), QStringLiteral("cbActivatedField")},
        {"activated field is the level field",
         [](TAdvSecuState &s) {
             tick(s, {"chkRegPageActivate"});
             set(s, "cbActivatedField", "lvl");
             // "lvl" is in the user table, so the activated field exists and the failure can come
             // only from both settings naming the same field.
             s.userLevelField = QStringLiteral("lvl");
         },
         QStringLiteral("User Activated Field should not be the same as User Level Field."),
         QStringLiteral("cbActivatedField")},
        {"expiry without the profile field", [](TAdvSecuState &s) { tick(s, {"chkPwdExpiry"}); },
         QStringLiteral("Please select User Profile Field."), QStringLiteral("cbProfileField")},
        {"resend without the registration mail",
         [](TAdvSecuState &s) { tick(s, {"ResendRegisterEmail"}); },
         QStringLiteral("You have enabled 'Resend registration email' but 'Send registration "
                        "email' is not enabled."),
         QStringLiteral("chkRegPageEmail")},
    };
    for (const CloseCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so rows ticked by one case cannot trigger a check in the next.
        TAdvSecuState state = passing();
        c.arrange(state);
        const auto failure = advSecuCloseFailure(state);
        if (c.message.isEmpty()) {
            EXPECT_FALSE(failure.has_value());
            continue;
        }
        // Stops the test here, because the lines below dereference the optional.
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->message, c.message);
        EXPECT_EQ(failure->control, c.control);
    }
}

// Catches the e-mail question asked when the field is already on the page, Cancel that closes
// the dialog anyway, and No or Yes that stop the later checks.
TEST(SecurityChecksTest, EmailFieldQuestionBeforeTheProfileCheck)
{
    // Builds a state in which registration sends mail and the e-mail field is chosen; only the
    // page's field list varies, and it decides whether the question is asked. The expiry tick
    // keeps the later profile check in play, and the profile row lets it pass.
    const auto mailingRegistration = [](const char *fields) {
        TAdvSecuState s = passing();
        tick(s, {"chkRegPage", "chkRegPageEmail", "chkPwdExpiry"});
        set(s, "cbEmailField", "email");
        set(s, "cbProfileField", "profile");
        set(s, "edFields", fields);
        return s;
    };
    int asked = 0;
    // Makes a callback that counts its calls and gives a fixed answer. The answer is captured by
    // value because the parameter is gone when the callback runs, the counter by reference so that
    // the test sees the calls.
    const auto answering = [&asked](TEmailFieldAnswer answer) {
        return [&asked, answer] {
            ++asked;
            return answer;
        };
    };
    // answer => whether the dialog may close
    const std::pair<TEmailFieldAnswer, bool> answers[] = {
        {TEmailFieldAnswer::Add, true},
        {TEmailFieldAnswer::Skip, true},
        {TEmailFieldAnswer::Cancel, false},
    };
    for (const auto &[answer, closes] : answers) {
        TAdvSecuState state = mailingRegistration("login");
        state.askAddEmailField = answering(answer);
        asked = 0;
        const auto failure = advSecuCloseFailure(state);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(!failure.has_value(), closes);
        // Reached for Cancel alone: the failure keeps the dialog open but is marked silent, as the
        // user has just made that choice.
        if (failure) {
            EXPECT_TRUE(failure->silent);
        }
    }
    // "login, Email" has a blank after the comma and a capital letter, yet must match the chosen
    // field "email". Cancel is the queued answer so that a question asked by mistake would also
    // show as a failure.
    TAdvSecuState onPage = mailingRegistration("login, Email");
    onPage.askAddEmailField = answering(TEmailFieldAnswer::Cancel);
    asked = 0;
    EXPECT_FALSE(advSecuCloseFailure(onPage).has_value());
    EXPECT_EQ(asked, 0);
    // The question comes before the profile check (step 9), which still fails after it.
    TAdvSecuState noProfile = mailingRegistration("login");
    // Without this row the expiry tick has no profile field to use. Skip lets the checks run on,
    // so the count is 1 and the failure names the profile control.
    noProfile.rows.remove(QStringLiteral("cbProfileField"));
    noProfile.askAddEmailField = answering(TEmailFieldAnswer::Skip);
    asked = 0;
    const auto failure = advSecuCloseFailure(noProfile);
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->control, QStringLiteral("cbProfileField"));
}
