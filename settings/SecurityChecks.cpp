/*
 * Checks the state of the Advanced Security dialog before it closes and reports the first rule
 * that is broken, with a message and the control it concerns. The state is a plain snapshot:
 * option rows are looked up by name in a map of texts, next to the chosen fields and a callback
 * for one question. The table of login options supplies the captions quoted in messages. The
 * checks run in a fixed order, and some later ones rely on what earlier ones have established.
 */
#include "settings/SecurityChecks.h"

#include <QList>

#include <algorithm>

namespace Settings {

namespace {

// Only the exact text "True" counts. A row that is absent reads as empty and so as off, which
// means a misspelt row name turns a check off without any error.
bool on(const TAdvSecuState &s, const char *row)
{
    return s.rows.value(QString::fromLatin1(row)) == QLatin1String("True");
}

QString value(const TAdvSecuState &s, const char *row)
{
    return s.rows.value(QString::fromLatin1(row)).trimmed();
}

// The search goes by row name because captions repeat: "Enabled" and "Modal" each belong to
// several sections. An unknown name gives an empty caption.
QString captionOf(const char *row)
{
    for (const TLoginOptionRow &r : loginOptionRows()) {
        if (qstrcmp(r.name, row) == 0)
            return QString::fromLatin1(r.caption);
    }
    return QString();
}

TAdvSecuFailure fail(const QString &message, const char *control)
{
    return TAdvSecuFailure{message, QString::fromLatin1(control)};
}

} // namespace

// A code in neither list matches nothing, not even itself. So 3 and 20 match as numbers, 3 and 200
// do not match, and 7 and 7 do not match either.
bool userIdTypesMatch(int a, int b)
{
    static const QList<int> strings{8, 72, 129, 130, 200, 201, 202, 203};
    static const QList<int> numbers{2, 3, 4, 5, 6, 14, 16, 17, 18, 19, 20, 21, 131, 139};
    return (strings.contains(a) && strings.contains(b)) ||
           (numbers.contains(a) && numbers.contains(b));
}

// Each row holds a section, a unique row name, a caption and a kind letter. The names are the keys
// that on(), value() and captionOf() use, so renaming one here means renaming it in the checks
// too. The list is built once and lives until the program ends, so the returned reference stays
// valid.
const QList<TLoginOptionRow> &loginOptionRows()
{
    static const QList<TLoginOptionRow> rows{
        {"Login", "chkCheckLoginRetry", "Track failed attempts", 'c'},
        {"Login", "edMaxLoginRetry", "Maximum failed attempts", 's'},
        {"Login", "edTimeWindow", "Failed attempts window (minutes)", 's'},
        {"Login", "chkNoConcurrentLogin", "Disallow concurrent login", 'c'},
        {"Login", "edConcurrentUserSessionCount", "Maximum concurrent user session count", 's'},
        {"Login", "edConcurrentUserTimeout", "Login status timeout (minutes)", 's'},
        {"Login", "chkLoginPageCaptcha", "CAPTCHA (requires extension)", 'c'},
        {"Login", "ModalLogin", "Modal", 'c'},
        {"Password", "chkMd5", "Hashed password", 'c'},
        {"Password", "chkCaseSensitive", "Case-sensitive password", 'c'},
        {"Password", "chkPwdExpiry", "Enable password expiry", 'c'},
        {"Password", "edPwdExpiryDays", "Password expiry time (days)", 's'},
        {"User Registration Page", "chkRegPage", "Enabled", 'c'},
        {"User Registration Page", "edFields", "Fields", 't'},
        {"User Registration Page", "chkRegPageConfirm", "Confirm before submit", 'c'},
        {"User Registration Page", "chkRegPageEmail", "Send registration email", 'c'},
        {"User Registration Page", "chkRegPageActivate", "Requires activation", 'c'},
        {"User Registration Page", "chkLoginAfterRegister",
         "Auto login after registration/activation", 'c'},
        {"User Registration Page", "chkRegPageCaptcha", "CAPTCHA (requires extension)", 'c'},
        {"User Registration Page", "ModalRegister", "Modal", 'c'},
        {"Change Password Page", "chkChgPwdPage", "Enabled", 'c'},
        {"Change Password Page", "chkChgPwdEmail", "Send email", 'c'},
        {"Change Password Page", "chkChangePwdCaptcha", "CAPTCHA (requires extension)", 'c'},
        {"Change Password Page", "ModalChangePassword", "Modal", 'c'},
        {"Password Recovery Page", "chkPwdRecoveryPage", "Enabled", 'c'},
        {"Password Recovery Page", "chkForgotPwdCaptcha", "CAPTCHA (requires extension)", 'c'},
        {"Password Recovery Page", "ModalForgotPassword", "Modal", 'c'},
        {"User Table Fields", "cbEmailField", "Email field", 'f'},
        {"User Table Fields", "cbActivatedField", "Activated field", 'f'},
        {"User Table Fields", "cbProfileField", "Profile field (memo)", 'f'},
        {"User Table List Page Options", "ResetConcurrentUser",
         "Reset concurrent user session count", 'c'},
        {"User Table List Page Options", "ResetLoginRetry", "Reset login failed attempts", 'c'},
        {"User Table List Page Options", "SetPasswordExpired", "Set password expired", 'c'},
        {"User Table List Page Options", "ResendRegisterEmail", "Resend registration email", 'c'},
    };
    return rows;
}

// Without a parent field there is nothing to compare. With one, the user ID field must be set
// first, since the type check needs both types.
std::optional<TAdvSecuFailure> userIdFieldsFailure(const TAdvSecuState &s)
{
    if (s.parentUserIdField.isEmpty())
        return std::nullopt;
    if (s.userIdField.isEmpty())
        return fail(QStringLiteral("You have enabled Parent User ID field but the User ID "
                                   "field is disabled."),
                    "cbUserIDField");
    if (s.typeCheckOn && !userIdTypesMatch(s.userIdFieldType, s.parentUserIdFieldType)) {
        TAdvSecuFailure f = fail(QStringLiteral("Data types of User ID field and Parent User "
                                                "ID field not matching. Please make sure they "
                                                "are both string or both numeric."),
                                 "cbParentUserIDField");
        // Marks this failure as a warning, which sets it apart from the missing user ID field
        // above; the caller sees the difference only through this flag.
        f.warning = true;
        return f;
    }
    return std::nullopt;
}

// Returns at the first failure, so the user is shown one problem at a time. A type mismatch from
// the first check ends the run as well, even though it is only a warning, and the later checks are
// not reached in that call.
std::optional<TAdvSecuFailure> advSecuCloseFailure(const TAdvSecuState &s)
{
    // 1. The user ID fields.
    if (const auto failure = userIdFieldsFailure(s))
        return failure;
    // 2. Dynamic levels need all seven names.
    static const char *const dynamicBoxes[][2] = {
        {"cbUserLevelTable", "Please select User Level Table."},
        {"cbUserLevelIDField", "Please select User Level ID Field."},
        {"cbUserLevelNameField", "Please select User Level Name Field."},
        {"cbPermissionTable", "Please select User Level Permission Table."},
        {"cbTableNameField", "Please select Table Name Field."},
        {"cbPermissionUserLevelField", "Please select User Level Field."},
        {"cbPermissionField", "Please select Permission Field."},
    };
    if (s.dynamicLevels) {
        // The index ties the names to the boxes, so both must keep the same order and length. If
        // only the first name is filled in, the loop stops at 1 and asks for the User Level ID
        // Field. A short list reads as empty names and fails in the same way.
        for (int i = 0; i < 7; ++i) {
            if (s.dynamicNames.value(i).trimmed().isEmpty())
                return fail(QString::fromLatin1(dynamicBoxes[i][1]), dynamicBoxes[i][0]);
        }
    }
    // 3. The table name field holds the 38-character project ID and the object name.
    if (s.tableNameFieldSize == -2)
        return fail(QStringLiteral("Table Name Field does not exist in User Level Permission "
                                   "Table."),
                    "cbTableNameField");
    // The 38 characters of the project ID plus at least one for the object name make 39 the
    // smallest size accepted. A size of 0, or a negative one other than -2, is not judged.
    if (s.tableNameFieldSize > 0 && s.tableNameFieldSize < 39)
        return fail(QStringLiteral("The field size of Table Name Field is too small."),
                    "cbTableNameField");
    // 4. Registration fields.
    if (on(s, "chkRegPage") && !s.registrationFieldsChosen)
        return fail(QStringLiteral("Please select fields for registration page."), "edFields");
    // 5. The chosen fields belong to the user table.
    const QString email = value(s, "cbEmailField");
    const QString activated = value(s, "cbActivatedField");
    const QString profile = value(s, "cbProfileField");
    // With no field list there is nothing to compare with, so the membership checks are skipped
    // instead of failing every name.
    if (!s.userTableFields.isEmpty()) {
        const auto missing = [&](const QString &name) {
            // An empty choice is not treated as missing here; whether a field is required is
            // decided by the later steps. Letter case is ignored, so "EMAIL" is found as "Email".
            return !name.isEmpty() && !s.userTableFields.contains(name, Qt::CaseInsensitive);
        };
        if (missing(email))
            return fail(QStringLiteral("Email field does not exist in user table."),
                        "cbEmailField");
        if (missing(activated))
            return fail(QStringLiteral("Activated field does not exist in user table."),
                        "cbActivatedField");
        if (missing(profile))
            return fail(QStringLiteral("Profile field does not exist in user table."),
                        "cbProfileField");
    }
    // 6. Mail needs the e-mail field.
    const bool mail = (on(s, "chkRegPage") && on(s, "chkRegPageEmail")) ||
                      (on(s, "chkChgPwdPage") && on(s, "chkChgPwdEmail")) ||
                      on(s, "chkPwdRecoveryPage");
    // The registration and change password mails count only when their page is on as well, so a
    // ticked mail box on a disabled page does not ask for the field. The recovery page needs it
    // merely by being on.
    if (mail && email.isEmpty())
        return fail(QStringLiteral("Please select User Email Address Field."), "cbEmailField");
    // 7. Activation.
    if (on(s, "chkRegPageActivate")) {
        if (activated.isEmpty())
            return fail(QStringLiteral("Please select User Activated Field."), "cbActivatedField");
        // An empty user ID or parent field is left out of the comparison, as it stands for a
        // feature that is not in use.
        if ((!s.userIdField.isEmpty() && activated == s.userIdField) ||
            (!s.parentUserIdField.isEmpty() && activated == s.parentUserIdField))
            return fail(QStringLiteral("User Activated Field should not be the same as User ID "
                                       "Field or Parent User ID Field."),
                        "cbActivatedField");
        if (!s.userLevelField.isEmpty() && activated == s.userLevelField)
            return fail(QStringLiteral("User Activated Field should not be the same as User "
                                       "Level Field."),
                        "cbActivatedField");
        // The activated field is known to be filled in here, so two empty choices cannot be taken
        // for the same field.
        if (activated == email)
            return fail(QStringLiteral("User Activated Field should not be the same as User "
                                       "Email Address Field."),
                        "cbActivatedField");
    }
    // 8. Mails of the registration page need the e-mail field on it.
    if (mail && on(s, "chkRegPage") && !email.isEmpty() &&
        s.userTableFields.contains(email, Qt::CaseInsensitive) && s.askAddEmailField) {
        // The fields are stored as one comma-separated text. For "Name, Email,," the empty parts
        // are dropped and the names are trimmed when compared, so "Email" is found.
        const QStringList onPage = value(s, "edFields").split(QLatin1Char(','), Qt::SkipEmptyParts);
        const bool included = std::any_of(onPage.cbegin(), onPage.cend(), [&](const QString &name) {
            return name.trimmed().compare(email, Qt::CaseInsensitive) == 0;
        });
        // The question is asked only when the field is not on the page, and any answer other than
        // Cancel lets the checks go on.
        if (!included && s.askAddEmailField() == TEmailFieldAnswer::Cancel) {
            TAdvSecuFailure cancelled = fail(QString(), "edFields");
            // The user has just cancelled and needs no further message, so the failure has no text
            // and is marked silent; it still stops the dialog from passing the checks.
            cancelled.silent = true;
            return cancelled;
        }
    }
    // 9. The profile keeps lockout, session and expiry state.
    if ((on(s, "chkNoConcurrentLogin") || on(s, "chkPwdExpiry") || on(s, "chkCheckLoginRetry")) &&
        profile.isEmpty())
        return fail(QStringLiteral("Please select User Profile Field."), "cbProfileField");
    // 10. A list page action needs the feature it resets.
    static const char *const pairs[][2] = {
        {"ResetConcurrentUser", "chkNoConcurrentLogin"},
        {"ResetLoginRetry", "chkCheckLoginRetry"},
        {"SetPasswordExpired", "chkPwdExpiry"},
        {"ResendRegisterEmail", "chkRegPageEmail"},
    };
    // The first name of a pair is the action and the second the feature it depends on. With
    // "ResetLoginRetry" on and "chkCheckLoginRetry" off, the message reads "You have enabled
    // 'Reset login failed attempts' but 'Track failed attempts' is not enabled." The control named
    // is the feature that has to be switched on. Both names must exist in loginOptionRows, or the
    // quoted caption would be empty.
    for (const auto &pair : pairs) {
        if (on(s, pair[0]) && !on(s, pair[1]))
            return fail(QStringLiteral("You have enabled '%1' but '%2' is not enabled.")
                            .arg(captionOf(pair[0]), captionOf(pair[1])),
                        pair[1]);
    }
    return std::nullopt;
}

} // namespace Settings
