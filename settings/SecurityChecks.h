#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The close checks of the Advanced Security dialog on what the dialog holds, without widgets.
namespace Settings {

// The answer to "add the e-mail field to the registration page?": Yes, No or Cancel.
enum class TEmailFieldAnswer { Add, Skip, Cancel };

struct TAdvSecuState
{
    QString userIdField, parentUserIdField, userLevelField; // empty: "(Disabled)"
    int userIdFieldType = 0, parentUserIdFieldType = 0;     // ADO type codes
    bool typeCheckOn = true; // the types' warning (message 26) is not silenced
    bool dynamicLevels = false;
    QStringList dynamicNames; // the seven boxes, in the tab's order
    // The permission table's "Table Name Field": -1 when the table is not found, -2 when the
    // field is not there, else its size.
    int tableNameFieldSize = -1;
    QStringList userTableFields; // empty when the model does not find the user table
    bool registrationFieldsChosen = true;
    // The login option rows by name: "True"/"False" or text.
    QHash<QString, QString> rows;
    // Asks whether the e-mail field, not on the registration page, is to be added (and adds it
    // on Add); without it the check goes on as after No.
    std::function<TEmailFieldAnswer()> askAddEmailField;
};

struct TAdvSecuFailure
{
    QString message;
    QString control; // objectName of the control or login option row to focus
    bool warning = false;
    bool silent = false; // the user cancelled a question: nothing more is shown
};

// Both string or both numeric ADO types.
bool userIdTypesMatch(int userIdType, int parentType);

// Steps 2 to 4 of the user ID check: a parent field needs the user ID field, and both hold
// strings or both numbers (only while the types' warning is on).
std::optional<TAdvSecuFailure> userIdFieldsFailure(const TAdvSecuState &state);

// The first failing check in the dialog's order; nothing when all pass. The user table without
// a user ID field is asked by the caller; the e-mail field not on the registration page through
// the state's askAddEmailField.
std::optional<TAdvSecuFailure> advSecuCloseFailure(const TAdvSecuState &state);

// The login option rows: name, caption, kind ('c' check box, 's' spin, 'f' field, 't' text).
struct TLoginOptionRow
{
    const char *category;
    const char *name;
    const char *caption;
    char kind;
};
const QList<TLoginOptionRow> &loginOptionRows();

} // namespace Settings
