// The "&Advanced" command of the Security tab: the Advanced Security dialog loaded from the
// model, run, and written back on OK.
#include "app/MainForm.h"

#include "ui/qvMessageBoxDlg.h"
#include "database/DropDownCombo.h"
#include "objects/ObjectKindList.h"
#include "platform/SettingsStore.h"
#include "settings/frmAdvSecurity.h"
#include "settings/frmUserLevel.h"

#include <QApplication>
#include <QComboBox>
#include <QScopeGuard>

using namespace Settings;

namespace {

// A login option row and its project property, as text both ways.
struct TRowBinding
{
    // A string literal that names the dialog row. It is the key for both dialog.setRow and
    // dialog.row, so it has to match the dialog's own row name exactly.
    const char *row;
    std::function<QString(const KTVProject &)> get;
    std::function<void(KTVProject &, const QString &)> set;
};

// Produces the spelling the check rows use. The setters made by the macro below compare with
// "True" ignoring case, so a value written here reads back as the same bool.
QString boolText(bool on)
{
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

// The property name is used twice: as the getter, and pasted after "Set" to form the setter, so a
// property X needs both X() and SetX(). Any text other than "True", an empty one included, stores
// false.
#define VARNISTO_BOOL_ROW(row, property)                                                           \
    TRowBinding                                                                                    \
    {                                                                                              \
        row, [](const KTVProject &p) { return boolText(p.property()); },                           \
            [](KTVProject &p, const QString &v) {                                                  \
                p.Set##property(v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);       \
            }                                                                                      \
    }
// A spin row keeps the stored value unless its text is an integer.
#define VARNISTO_INT_ROW(row, property)                                                            \
    TRowBinding                                                                                    \
    {                                                                                              \
        row, [](const KTVProject &p) { return QString::number(p.property()); },                    \
            [](KTVProject &p, const QString &v) {                                                  \
                bool ok = false;                                                                   \
                const int n = v.trimmed().toInt(&ok);                                              \
                if (ok)                                                                            \
                    p.Set##property(n);                                                            \
            }                                                                                      \
    }
// The text goes to the project as it stands, without trimming or checking, so clearing the row
// clears the property.
#define VARNISTO_TEXT_ROW(row, property)                                                           \
    TRowBinding                                                                                    \
    {                                                                                              \
        row, [](const KTVProject &p) { return p.property(); },                                     \
            [](KTVProject &p, const QString &v) { p.Set##property(v); }                            \
    }

// The one table for both directions: runAdvancedSecurity fills the dialog through get, and
// writeAdvancedSecurity stores the result through set. A new project option needs just one entry
// here to be loaded and saved. The list is built on the first call and shared afterwards, which
// works because the entries capture nothing and receive the project as an argument.
const QList<TRowBinding> &rowBindings()
{
    static const QList<TRowBinding> rows{
        VARNISTO_BOOL_ROW("chkCheckLoginRetry", TrackLoginRetry),
        VARNISTO_INT_ROW("edMaxLoginRetry", MaxLoginRetry),
        VARNISTO_INT_ROW("edTimeWindow", LoginRetryWindow),
        VARNISTO_BOOL_ROW("chkNoConcurrentLogin", NoConcurrentLogin),
        VARNISTO_INT_ROW("edConcurrentUserSessionCount", ConcurrentSessionCount),
        VARNISTO_INT_ROW("edConcurrentUserTimeout", ConcurrentUserTimeout),
        VARNISTO_BOOL_ROW("chkLoginPageCaptcha", LoginPageCaptcha),
        VARNISTO_BOOL_ROW("ModalLogin", ModalLogin),
        VARNISTO_BOOL_ROW("chkMd5", HashedPassword),
        VARNISTO_BOOL_ROW("chkCaseSensitive", CaseSensitivePassword),
        VARNISTO_BOOL_ROW("chkPwdExpiry", PasswordExpiry),
        VARNISTO_INT_ROW("edPwdExpiryDays", PasswordExpiryDays),
        VARNISTO_BOOL_ROW("chkRegPage", RegPage),
        VARNISTO_BOOL_ROW("chkRegPageConfirm", RegPageConfirm),
        VARNISTO_BOOL_ROW("chkRegPageEmail", RegPageSendMail),
        VARNISTO_BOOL_ROW("chkRegPageActivate", RegPageActivation),
        VARNISTO_BOOL_ROW("chkLoginAfterRegister", LoginAfterRegister),
        VARNISTO_BOOL_ROW("chkRegPageCaptcha", RegPageCaptcha),
        VARNISTO_BOOL_ROW("ModalRegister", ModalRegister),
        VARNISTO_BOOL_ROW("chkChgPwdPage", ChgPwdPage),
        VARNISTO_BOOL_ROW("chkChgPwdEmail", ChgPwdPageSendMail),
        VARNISTO_BOOL_ROW("chkChangePwdCaptcha", ChgPwdCaptcha),
        VARNISTO_BOOL_ROW("ModalChangePassword", ModalChangePassword),
        VARNISTO_BOOL_ROW("chkPwdRecoveryPage", PwdRecoveryPage),
        VARNISTO_BOOL_ROW("chkForgotPwdCaptcha", PwdRecoveryCaptcha),
        VARNISTO_BOOL_ROW("ModalForgotPassword", ModalForgotPassword),
        VARNISTO_TEXT_ROW("cbEmailField", UserEmailField),
        VARNISTO_TEXT_ROW("cbActivatedField", UserActivatedField),
        VARNISTO_BOOL_ROW("ResetConcurrentUser", ResetConcurrentUser),
        VARNISTO_BOOL_ROW("ResetLoginRetry", ResetLoginRetry),
        VARNISTO_BOOL_ROW("SetPasswordExpired", SetPasswordExpired),
        VARNISTO_BOOL_ROW("ResendRegisterEmail", ResendRegisterEmail),
    };
    return rows;
}

void information(const QString &text)
{
    TqvMessageBoxDlg box;
    box.MessageDlg(text, mtInformation, mbOK, 0);
}

// Keeps the names in their given order and drops the values, as the row item lists take plain
// strings.
QStringList fieldNames(const QList<std::pair<QString, QVariant>> &fields)
{
    QStringList names;
    for (const auto &field : fields)
        names << field.first;
    return names;
}

} // namespace

// Checks what the dialog depends on before opening it, in the order a user fills in the tab:
// database, user table, login name field, password field. The first one missing is reported and
// ends the command, so one message is shown at a time.
void TMainFormSecurity::btnUserLevelClick()
{
    TMainForm &form = mainForm();
    // This test has to come first, since the checks after it read the project and
    // runAdvancedSecurity uses its database without testing it again.
    if (!form.m_root || form.m_root->DatabaseCount() == 0) {
        information(TMainForm::tr("Please select a database first."));
        return;
    }
    const KTVProjectPtr project = form.m_project;
    // Shows the message, then moves the focus to the control that needs a choice, unless that
    // control is disabled or hidden. It returns nothing, which lets the callers below write
    // "return refuse(...)" in a void method.
    const auto refuse = [](const QString &text, QWidget *focus) {
        information(text);
        if (focus && focus->isEnabled() && focus->isVisible())
            focus->setFocus();
    };
    if (project->SecurityTable().isEmpty())
        return refuse(TMainForm::tr("Please select the User Table first."), cbSecuTbl);
    if (project->LoginNameField().isEmpty())
        return refuse(TMainForm::tr("Please select the Login Name Field first."),
                      cbSecuUserNameField);
    if (project->PasswordField().isEmpty())
        return refuse(TMainForm::tr("Please select the Password Field first."),
                      cbSecuPasswordField);
    runAdvancedSecurity(nullptr);
}

// Loads the dialog, runs it and writes the result back if it was accepted. When answer is given it
// is called with the loaded dialog in place of Execute(), and its result counts as OK or Cancel.
// Cancelling skips writeAdvancedSecurity, but changes made at once by the callbacks, such as the
// registration flag of the e-mail field, are not rolled back here.
bool TMainFormSecurity::runAdvancedSecurity(const std::function<bool(TfrmAdvSecu &)> &answer)
{
    TMainForm &form = mainForm();
    const KTVProjectPtr project = form.m_project;
    const KTVDatabasePtr db = project->Database();
    const QString userTable = project->SecurityTable();
    // The guard returns to the bookmark on each way out of the method. It is declared before the
    // dialog, so the dialog is destroyed first.
    form.SetBookmark();
    const auto restore = qScopeGuard([&form] { form.GotoBookmark(); });

    TfrmAdvSecu dialog(frmUserLevel(), &form);
    dialog.OpenHelp = [&form](const QString &topic) { form.OpenHelpFile(topic); };
    dialog.setDefaultUserLevels(db->UserLevels());
    QList<TfrmAdvSecu::TObjectInfo> objects;
    QList<std::tuple<QString, QString, bool>> userIdRows;
    const TObjectKindList &kinds = form.ObjectKindList();
    // Objects are counted from 1. One pass collects three things under the object's name: its
    // permissions, its entry in the object list and, for some objects, a row of the user ID grid.
    for (int i = 1; i <= db->ObjectCount(); ++i) {
        const KTVTablePtr table = db->ObjectByIndex(i);
        if (!table)
            continue;
        const QString name = table->TblName();
        // The stored permission text is parsed into a list for the dialog. The write-back turns
        // the list into text again with writePermissionList.
        TTableSecurity security;
        security.SetText(table->Permissions());
        dialog.levels().objects << qMakePair(name, security.StringList());
        dialog.levels().anonymous << qMakePair(name, table->AnonymousPermission());
        const int at = kinds.indexOf(name);
        // An object that the kind list does not know is treated as code 1, so it still gets its
        // permissions and can still qualify for the user ID grid.
        const int code = at < 0 ? 1 : kinds.code(at);
        objects << TfrmAdvSecu::TObjectInfo{name, code, table->TblType(), table->ReportKind(), {}};
        const bool customFile = table->TblType() == QLatin1String("REPORT") &&
                                table->ReportKind() == QLatin1String("custom");
        // The grid takes fewer objects than the permission lists. For example, a code 1 table that
        // is not loaded appears in objects but gets no row here, and its user ID settings are then
        // left alone by the grid's write-back. An AllowViewAll of 1 or more shows as true, 0 or
        // less as false.
        if (code <= 8 && !customFile && form.IsLoaded(name))
            userIdRows << std::tuple{name, table->UserIdField(), table->AllowViewAll() >= 1};
    }
    dialog.setObjects(objects);
    dialog.setUserIdRows(userIdRows);
    QList<std::pair<QString, QVariant>> fields, levelFields;
    form.GetFld(userTable, fields, {});
    form.GetFld7(userTable, levelFields);
    dialog.setUserTable(userTable, fields, levelFields);
    dialog.setUserIDField(db->UserIdField());
    dialog.setParentUserIDField(db->ParentUserIdField());
    dialog.setUserLevelField(db->UserLevelField());
    dialog.setDynamicLevels(db->DynamicUserLevels());
    // The position of each name matters: 0 to 2 belong to the user level table, 3 to 6 to the
    // permission table. completeState and writeAdvancedSecurity read the list back by these same
    // indexes, so a change of order has to be made in all three places.
    dialog.setDynamicNames({db->UserLevelTable(), db->UserLevelIdField(), db->UserLevelNameField(),
                            db->PermissionTable(), db->PermissionTableNameField(),
                            db->PermissionUserLevelField(), db->PermissionField()});
    for (const TRowBinding &binding : rowBindings())
        dialog.setRow(QString::fromLatin1(binding.row), binding.get(*project));
    QList<std::pair<QString, QVariant>> boolFields, memoFields;
    form.GetFld4(userTable, boolFields);
    form.GetFld6(userTable, memoFields);
    // The choices come from the user table, so they have to be filled in for each run.
    dialog.setRowItems(QStringLiteral("cbEmailField"), fieldNames(boolFields));
    dialog.setRowItems(QStringLiteral("cbActivatedField"), fieldNames(boolFields));
    dialog.setRowItems(QStringLiteral("cbProfileField"), fieldNames(memoFields));
    // The binding loop has already set the first two of these rows. They are set again after their
    // item lists were replaced, so that the stored choice is what the row holds in the end.
    dialog.setRow(QStringLiteral("cbEmailField"), project->UserEmailField());
    dialog.setRow(QStringLiteral("cbActivatedField"), project->UserActivatedField());
    // The profile field is a property of the database, not of the project, so it cannot be in the
    // binding table and is loaded and saved by separate lines.
    dialog.setRow(QStringLiteral("cbProfileField"), db->UserProfileField());
    const KTVTablePtr users = db->TableByName(userTable);
    QStringList registration;
    QStringList userFields;
    // If the user table is not found in the model, both lists stay empty and the "Fields" row
    // starts empty.
    if (users) {
        const KTVFieldsPtr list = users->Fields();
        for (int i = 1; i <= list->Count(); ++i) {
            userFields << list->Item(i)->Name();
            if (list->Item(i)->OnRegisterPage())
                registration << list->Item(i)->Name();
        }
    }
    // The chosen fields travel as one text, such as "Name,Email", and are split at the commas
    // again when they are stored.
    dialog.setRow(QStringLiteral("edFields"), registration.join(QLatin1Char(',')));
    // Adds what the dialog cannot find out from its own rows. It captures local variables by
    // reference, which holds because the dialog lives and runs inside this method.
    dialog.completeState = [&](TAdvSecuState &state) {
        state.userTableFields = userFields;
        state.registrationFieldsChosen =
            !dialog.row(QStringLiteral("edFields")).trimmed().isEmpty();
        const QStringList names = dialog.dynamicNames();
        // value(3) gives an empty string if the list is too short, so an unnamed permission table
        // ends up as null and is not looked up.
        const KTVTablePtr permissions = names.value(3).trimmed().isEmpty()
                                            ? nullptr
                                            : db->TableByName(names.value(3).trimmed());
        // The size is set when both the table is found and a field name is given: the field's size
        // if the field exists, or -2 if it does not. Otherwise the state keeps the value it came
        // with.
        if (permissions && !names.value(4).trimmed().isEmpty()) {
            const KTVFieldPtr field = permissions->Fields()->ItemByName(names.value(4).trimmed());
            state.tableNameFieldSize = field ? int(field->Size()) : -2;
        }
    };
    dialog.addEmailFieldToRegistration = [&dialog, db, project] {
        // At once, as the question says; the "Fields" row keeps it through the write-back.
        const KTVTablePtr users = db->TableByName(project->SecurityTable());
        const KTVFieldPtr field =
            users
                ? users->Fields()->ItemByName(dialog.row(QStringLiteral("cbEmailField")).trimmed())
                : nullptr;
        if (!field)
            return;
        field->SetOnRegisterPage(true);
        // Skipping empty parts keeps an empty row from leaving a stray comma: an empty row plus
        // "Email" gives "Email", and "Name" plus "Email" gives "Name,Email".
        QStringList chosen =
            dialog.row(QStringLiteral("edFields")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        chosen << field->Name();
        dialog.setRow(QStringLiteral("edFields"), chosen.join(QLatin1Char(',')));
    };
    // These two commands work on the open dialog, so they hold a reference to it and may be called
    // only while it exists.
    dialog.onCreateTables = [this, &dialog] { createUserLevelTables(dialog, nullptr); };
    dialog.onMigrate = [this, &dialog] { migrateUserLevels(dialog); };
    const bool accepted = answer ? answer(dialog) : dialog.Execute();
    if (accepted)
        writeAdvancedSecurity(dialog);
    return accepted;
}

// Stores the accepted dialog in the model: project options first, then database names,
// permissions, user ID settings, and last the fields of the user table. The later steps read names
// back from the database object, so the setters at the top have to run before them.
void TMainFormSecurity::writeAdvancedSecurity(TfrmAdvSecu &dialog)
{
    TMainForm &form = mainForm();
    const KTVProjectPtr project = form.m_project;
    const KTVDatabasePtr db = project->Database();
    for (const TRowBinding &binding : rowBindings())
        binding.set(*project, dialog.row(QString::fromLatin1(binding.row)));
    db->SetUserProfileField(dialog.row(QStringLiteral("cbProfileField")));
    db->SetUserLevelField(dialog.UserLevelField());
    db->SetUserIdField(dialog.UserIDField());
    db->SetParentUserIdField(dialog.ParentUserIDField());
    db->SetDynamicUserLevels(dialog.dynamicLevels());
    // Same order as the list given to setDynamicNames. An index past the end yields an empty
    // string, which clears that name.
    const QStringList names = dialog.dynamicNames();
    db->SetUserLevelTable(names.value(0));
    db->SetUserLevelIdField(names.value(1));
    // The table and field names are read back from the database object, so both setters have to
    // come before this call. The pairs below follow the same pattern.
    MarkFieldRequired(db->UserLevelTable(), db->UserLevelIdField());
    db->SetUserLevelNameField(names.value(2));
    MarkFieldRequired(db->UserLevelTable(), db->UserLevelNameField());
    db->SetPermissionTable(names.value(3));
    db->SetPermissionTableNameField(names.value(4));
    MarkFieldRequired(db->PermissionTable(), db->PermissionTableNameField());
    db->SetPermissionUserLevelField(names.value(5));
    MarkFieldRequired(db->PermissionTable(), db->PermissionUserLevelField());
    db->SetPermissionField(names.value(6));
    MarkFieldRequired(db->PermissionTable(), db->PermissionField());

    const TSecurityLevels levels = dialog.UserLevels();
    // Permissions are matched to tables by name, and a name without a table in the model is passed
    // over.
    for (const auto &[name, list] : levels.objects) {
        if (const KTVTablePtr table = db->TableByName(name))
            table->SetPermissions(writePermissionList(list));
    }
    db->SetUserLevels(dialog.DefaultUserLevels());
    for (const auto &[name, mask] : levels.anonymous) {
        if (const KTVTablePtr table = db->TableByName(name))
            table->SetAnonymousPermission(mask);
    }
    // The user ID grid and the user level field's lookup.
    const int viewAll = TSettingsStore::program().readInteger(
        QStringLiteral("Settings\\General"), QStringLiteral("DefaultUserIDAllow"), 104);
    // The user table takes the dialog's user ID field first. If it also has a row in the grid, the
    // loop below runs later and its field is the one that stays.
    if (const KTVTablePtr users = db->TableByName(project->SecurityTable()))
        users->SetUserIdField(dialog.UserIDField());
    for (const auto &[name, field, allow] : dialog.userIdRows()) {
        if (const KTVTablePtr table = db->TableByName(name)) {
            table->SetUserIdField(field);
            // The grid holds just a yes or no. Yes stores the number read from the program
            // settings and no stores 0, so the exact earlier number is not carried through the
            // dialog.
            table->SetAllowViewAll(allow ? viewAll : 0);
        }
    }
    const QString levelField = dialog.UserLevelField();
    const KTVTablePtr users = db->TableByName(project->SecurityTable());
    // Null when the user table is missing, no level field is chosen or the table has no such
    // field; the lookup is then left unchanged.
    const KTVFieldPtr field =
        users && !levelField.isEmpty() ? users->Fields()->ItemByName(levelField) : nullptr;
    if (field) {
        // With dynamic levels the field looks its values up in the user level table, using the
        // names stored above. With static levels the dialog's own levels become a fixed list of
        // values. In both cases the field is edited as a SELECT.
        if (dialog.dynamicLevels()) {
            field->SetLookupKind(QStringLiteral("Table"));
            field->SetLinkTable(db->UserLevelTable());
            field->SetLinkField(db->UserLevelIdField());
            field->SetDisplayField1(db->UserLevelNameField());
        } else {
            field->SetUserValues(staticLevelLookup(dialog.treeLevels()));
            field->SetLookupKind(QStringLiteral("Values"));
        }
        field->SetEditTag(QStringLiteral("SELECT"));
    }
    // On-registration-page flags from the "Fields" row.
    if (users) {
        // Each field's flag is rewritten, not just those in the row. With fields Id, Name and
        // Email and the row "Name,Email", Id is switched off and the other two are switched on.
        // Names have to match exactly, letter case included.
        const QStringList chosen =
            dialog.row(QStringLiteral("edFields")).split(QLatin1Char(','), Qt::SkipEmptyParts);
        const KTVFieldsPtr list = users->Fields();
        for (int i = 1; i <= list->Count(); ++i)
            list->Item(i)->SetOnRegisterPage(chosen.contains(list->Item(i)->Name()));
    }
}
