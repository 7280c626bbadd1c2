/*
 * Builds the Security tab and moves its settings between the controls and the open project.
 * Showing the tab fills the controls from the project; most of those fills fire the same change
 * handlers a user's edit would, and these write the value back and recompute whether the
 * "&Advanced" button is available. The mode boxes differ, since they write only when clicked. The
 * table box governs the two field boxes: a different table name empties both, and their lists are
 * read for the table shown at the moment they drop down. Each handler that touches the project
 * checks first that one is open.
 */
#include "app/MainForm.h"

#include "database/DropDownCombo.h"
#include "platform/EditableCombo.h"
#include "settings/frmUserLevel.h"
#include "settings/ShowEvents.h"

#include <QCheckBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Makes an editable box whose typed text is kept as the current text but not added to the list, so
// the list holds only what the drop-down handlers put there.
TDropDownComboBox *addCombo(QWidget *parent, const char *name)
{
    auto *box = new TDropDownComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    Platform::makeEditable(*box);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(220);
    return box;
}

} // namespace

void TMainFormSecurity::buildSecurityPage()
{
    TMainForm &form = mainForm();
    QWidget *page = form.TabSecurity;
    // A non-null chkSecuHardCode means the page is already built, so a second call adds no second
    // layout or duplicate connections.
    if (!page || chkSecuHardCode)
        return;
    auto *layout = new QVBoxLayout(page);
    chkSecuHardCode = new QCheckBox(TMainForm::tr("Administrator Login (Hard-coded)"), page);
    chkSecuHardCode->setObjectName(QStringLiteral("chkSecuHardCode"));
    layout->addWidget(chkSecuHardCode);
    GpBxHdCode = new QGroupBox(page);
    GpBxHdCode->setObjectName(QStringLiteral("GpBxHdCode"));
    auto *hardCode = new QFormLayout(GpBxHdCode);
    EditSecuUserName = new QLineEdit(GpBxHdCode);
    EditSecuUserName->setObjectName(QStringLiteral("EditSecuUserName"));
    EditSecuPwd = new QLineEdit(GpBxHdCode);
    EditSecuPwd->setObjectName(QStringLiteral("EditSecuPwd"));
    EditSecuPwd->setEchoMode(QLineEdit::Password);
    hardCode->addRow(TMainForm::tr("User Name "), EditSecuUserName);
    hardCode->addRow(TMainForm::tr("Password "), EditSecuPwd);
    layout->addWidget(GpBxHdCode);

    chkSecuUseTbl = new QCheckBox(TMainForm::tr("Use Existing Table"), page);
    chkSecuUseTbl->setObjectName(QStringLiteral("chkSecuUseTbl"));
    layout->addWidget(chkSecuUseTbl);
    GpBxUseTbl = new QGroupBox(page);
    GpBxUseTbl->setObjectName(QStringLiteral("GpBxUseTbl"));
    auto *useTable = new QFormLayout(GpBxUseTbl);
    cbSecuTbl = addCombo(GpBxUseTbl, "cbSecuTbl");
    cbSecuTbl->setMaxVisibleItems(12);
    cbSecuUserNameField = addCombo(GpBxUseTbl, "cbSecuUserNameField");
    cbSecuPasswordField = addCombo(GpBxUseTbl, "cbSecuPasswordField");
    useTable->addRow(TMainForm::tr("Table"), cbSecuTbl);
    useTable->addRow(TMainForm::tr("User Name Field "), cbSecuUserNameField);
    useTable->addRow(TMainForm::tr("Password Field "), cbSecuPasswordField);
    layout->addWidget(GpBxUseTbl);

    // Both start disabled because no mode is loaded yet; TabSecurityShow and the mode handlers
    // enable them later.
    btnUserLevel = new QPushButton(TMainForm::tr("&Advanced"), page);
    btnUserLevel->setObjectName(QStringLiteral("btnUserLevel"));
    btnUserLevel->setEnabled(false);
    chkAutoLogin = new QCheckBox(TMainForm::tr("Remember me (Auto-login)"), page);
    chkAutoLogin->setObjectName(QStringLiteral("chkAutoLogin"));
    chkAutoLogin->setEnabled(false);
    layout->addWidget(chkAutoLogin);
    layout->addWidget(btnUserLevel, 0, Qt::AlignLeft);
    layout->addStretch(1);

    // Turns a handler into a callback without arguments, run through form.guard. The callbacks
    // outlive this method, but they refer to the form itself and not to a local, so they stay
    // valid as long as the form does.
    const auto run = [&form](void (TMainFormSecurity::*handler)()) {
        return [&form, handler] { form.guard([&form, handler] { (form.*handler)(); }); };
    };
    // The two mode boxes use clicked, which setChecked does not emit, so loading the page cannot
    // write the mode. The edits, combo boxes and chkAutoLogin use signals that programmatic
    // changes emit too, so their handlers also run during loading.
    TMainForm::connect(chkSecuHardCode, &QCheckBox::clicked, &form,
                       run(&TMainFormSecurity::chkSecuHardCodeClick));
    TMainForm::connect(chkSecuUseTbl, &QCheckBox::clicked, &form,
                       run(&TMainFormSecurity::chkSecuUseTblClick));
    TMainForm::connect(EditSecuUserName, &QLineEdit::textChanged, &form,
                       run(&TMainFormSecurity::EditSecuUserNameChange));
    TMainForm::connect(EditSecuPwd, &QLineEdit::textChanged, &form,
                       run(&TMainFormSecurity::EditSecuPwdChange));
    TMainForm::connect(cbSecuTbl, &QComboBox::currentTextChanged, &form,
                       run(&TMainFormSecurity::cbSecuTblPropertiesChange));
    TMainForm::connect(cbSecuUserNameField, &QComboBox::currentTextChanged, &form,
                       run(&TMainFormSecurity::cbSecuUserNameFieldPropertiesChange));
    TMainForm::connect(cbSecuPasswordField, &QComboBox::currentTextChanged, &form,
                       run(&TMainFormSecurity::cbSecuPasswordFieldPropertiesChange));
    TMainForm::connect(chkAutoLogin, &QCheckBox::toggled, &form,
                       run(&TMainFormSecurity::chkAutoLoginPropertiesChange));
    TMainForm::connect(btnUserLevel, &QPushButton::clicked, &form,
                       run(&TMainFormSecurity::btnUserLevelClick));
    cbSecuTbl->onDropDown = run(&TMainFormSecurity::cbSecuTblPropertiesInitPopup);
    cbSecuUserNameField->onDropDown =
        run(&TMainFormSecurity::cbSecuUserNameFieldPropertiesInitPopup);
    cbSecuPasswordField->onDropDown =
        run(&TMainFormSecurity::cbSecuPasswordFieldPropertiesInitPopup);
    // Installed last because TabSecurityShow uses the controls without null checks, so they must
    // all exist before it can run.
    page->installEventFilter(new TShowEvents(&form, run(&TMainFormSecurity::TabSecurityShow)));
}

// The dialog is held through a QPointer, which turns null when the dialog is destroyed; the next
// call then asks the maker for a new one instead of returning a dangling pointer.
TfrmUserLevel *TMainFormSecurity::frmUserLevel()
{
    if (!m_frmUserLevel && m_makeFrmUserLevel)
        m_frmUserLevel = m_makeFrmUserLevel();
    return m_frmUserLevel;
}

// The dialog held before is only forgotten here, not deleted. Passing null makes the next
// frmUserLevel call use the maker, if one is set.
void TMainFormSecurity::setFrmUserLevel(TfrmUserLevel *dialog)
{
    m_frmUserLevel = dialog;
}

// Nothing is made here, and a dialog already held stays in use; the maker runs only once there is
// none.
void TMainFormSecurity::setFrmUserLevelMaker(std::function<TfrmUserLevel *()> make)
{
    m_makeFrmUserLevel = std::move(make);
}

bool TMainFormSecurity::securityProjectOpen() const
{
    const TMainForm &form = mainForm();
    return form.m_root && form.m_project;
}

// Guarantees that the box's change handler runs whether or not the text differs, as setCurrentText
// emits nothing for an unchanged text.
void TMainFormSecurity::setComboText(QComboBox *box, const QString &text)
{
    if (box->currentText() == text) {
        // Filling a box runs its change handler even when the text is already there.
        emit box->currentTextChanged(text);
        return;
    }
    box->setCurrentText(text);
}

void TMainFormSecurity::TabSecurityShow()
{
    if (!securityProjectOpen())
        return;
    const KTVProjectPtr project = mainForm().m_project;
    const QString mode = project->SecurityMode();
    // "Both" ticks the two boxes, "Hard Code" or "Use Table" ticks one, and any other mode, such
    // as "None", unticks both.
    chkSecuHardCode->setChecked(mode == QLatin1String("Hard Code") ||
                                mode == QLatin1String("Both"));
    chkSecuUseTbl->setChecked(mode == QLatin1String("Use Table") || mode == QLatin1String("Both"));
    // Showing the page writes nothing: the mode is written when a box is clicked.
    UpdateAdvancedSecurityButton();
    chkAutoLogin->setEnabled(chkSecuHardCode->isChecked() || chkSecuUseTbl->isChecked());
    // The field names are read before the table box runs its handler, which would clear them
    // when the box held another table.
    const QString table = project->SecurityTable();
    const QString loginField = project->LoginNameField();
    const QString passwordField = project->PasswordField();
    EditSecuUserName->setText(project->AdminLoginName());
    EditSecuPwd->setText(project->AdminPassword());
    setComboText(cbSecuTbl, table);
    setComboText(cbSecuUserNameField, loginField);
    setComboText(cbSecuPasswordField, passwordField);
    chkAutoLogin->setChecked(
        project->LoginOptions().contains(QLatin1String("AUTO"), Qt::CaseInsensitive));
    // Computed again now that the texts are loaded, since the call above still saw what the
    // controls held before.
    UpdateAdvancedSecurityButton();
}

// Derives the mode from the two boxes together, so either click handler can call it: with both
// ticked it stores "Both", with only the table box "Use Table", with neither "None".
void TMainFormSecurity::writeSecurityMode()
{
    UpdateAdvancedSecurityButton();
    const bool hard = chkSecuHardCode->isChecked();
    const bool table = chkSecuUseTbl->isChecked();
    if (securityProjectOpen())
        mainForm().m_project->SetSecurityMode(hard && table ? QStringLiteral("Both")
                                              : hard        ? QStringLiteral("Hard Code")
                                              : table       ? QStringLiteral("Use Table")
                                                            : QStringLiteral("None"));
    // Only availability changes here; the tick and the stored login options stay as they are when
    // both modes are switched off.
    chkAutoLogin->setEnabled(hard || table);
}

void TMainFormSecurity::chkSecuHardCodeClick()
{
    writeSecurityMode();
}

void TMainFormSecurity::chkSecuUseTblClick()
{
    writeSecurityMode();
}

void TMainFormSecurity::EditSecuUserNameChange()
{
    if (securityProjectOpen())
        mainForm().m_project->SetAdminLoginName(EditSecuUserName->text());
    UpdateAdvancedSecurityButton();
}

void TMainFormSecurity::EditSecuPwdChange()
{
    if (securityProjectOpen())
        mainForm().m_project->SetAdminPassword(EditSecuPwd->text());
    UpdateAdvancedSecurityButton();
}

// Refills the list at each drop-down so that it follows the loaded tables. The empty first item
// lets the user choose no table, and the current text is put back even if the new list lacks it.
void TMainFormSecurity::cbSecuTblPropertiesInitPopup()
{
    TMainForm &form = mainForm();
    if (!securityProjectOpen())
        return;
    const QString text = cbSecuTbl->currentText();
    // Without the blocker, clearing the box would report an empty table name, and
    // cbSecuTblPropertiesChange would wipe the stored table and both field names.
    const QSignalBlocker blocker(cbSecuTbl);
    cbSecuTbl->clear();
    cbSecuTbl->addItem(QString());
    cbSecuTbl->addItems(form.LoadedTables(false).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    cbSecuTbl->setCurrentText(text);
}

// Field names belong to one table, so they are dropped when the name differs from the project's.
// With "users" stored, editing the text to "user" already empties both fields; an equal name, as
// when the same text is signalled again, leaves them alone.
void TMainFormSecurity::cbSecuTblPropertiesChange()
{
    if (securityProjectOpen()) {
        const KTVProjectPtr project = mainForm().m_project;
        const QString table = cbSecuTbl->currentText();
        if (table != project->SecurityTable()) {
            {
                // The field boxes are silenced while they are emptied, so their handlers do not
                // run halfway through the change; the project's field names are therefore cleared
                // explicitly below.
                const QSignalBlocker a(cbSecuUserNameField), b(cbSecuPasswordField);
                cbSecuUserNameField->clear();
                cbSecuUserNameField->setCurrentText(QString());
                cbSecuPasswordField->clear();
                cbSecuPasswordField->setCurrentText(QString());
            }
            project->SetLoginNameField(QString());
            project->SetPasswordField(QString());
            project->SetSecurityTable(table);
        }
    }
    UpdateAdvancedSecurityButton();
}

// Lists the fields of the table now in cbSecuTbl, each with the second half of its pair as item
// data. With no table or no open project the box keeps its old list.
void TMainFormSecurity::fillFieldBox(TDropDownComboBox *box)
{
    const QString table = cbSecuTbl->currentText();
    if (table.isEmpty() || !securityProjectOpen())
        return;
    QList<std::pair<QString, QVariant>> fields;
    mainForm().GetFld(table, fields, {});
    const QString text = box->currentText();
    // Clearing and refilling would otherwise emit text changes, and the box's handler would store
    // them as the field name. The text saved above is restored before signals resume, so the
    // project's value is untouched.
    const QSignalBlocker blocker(box);
    box->clear();
    for (const auto &field : fields)
        box->addItem(field.first, field.second);
    box->setCurrentText(text);
}

void TMainFormSecurity::cbSecuUserNameFieldPropertiesInitPopup()
{
    fillFieldBox(cbSecuUserNameField);
}

void TMainFormSecurity::cbSecuPasswordFieldPropertiesInitPopup()
{
    fillFieldBox(cbSecuPasswordField);
}

void TMainFormSecurity::cbSecuUserNameFieldPropertiesChange()
{
    if (securityProjectOpen())
        mainForm().m_project->SetLoginNameField(cbSecuUserNameField->currentText());
    UpdateAdvancedSecurityButton();
}

void TMainFormSecurity::cbSecuPasswordFieldPropertiesChange()
{
    if (securityProjectOpen())
        mainForm().m_project->SetPasswordField(cbSecuPasswordField->currentText());
    UpdateAdvancedSecurityButton();
}

// Replaces the whole option text with "AUTO" or an empty string. It runs on toggled, so loading a
// state the box already shows writes nothing.
void TMainFormSecurity::chkAutoLoginPropertiesChange()
{
    if (securityProjectOpen())
        mainForm().m_project->SetLoginOptions(chkAutoLogin->isChecked() ? QStringLiteral("AUTO")
                                                                        : QString());
}

// One complete login is enough, even when both modes are ticked. For example, with only the table
// box ticked, a table and a user name field but no password field leave the button disabled;
// choosing the password field enables it.
void TMainFormSecurity::UpdateAdvancedSecurityButton()
{
    const bool table = chkSecuUseTbl->isChecked() && !cbSecuTbl->currentText().isEmpty() &&
                       !cbSecuUserNameField->currentText().isEmpty() &&
                       !cbSecuPasswordField->currentText().isEmpty();
    const bool hard = chkSecuHardCode->isChecked() && !EditSecuUserName->text().isEmpty() &&
                      !EditSecuPwd->text().isEmpty();
    btnUserLevel->setEnabled(table || hard);
}

// An empty name, an unknown table or an unknown field ends the call silently, and a field that is
// already required is not set again.
void TMainFormSecurity::MarkFieldRequired(const QString &tableName, const QString &fieldName)
{
    TMainForm &form = mainForm();
    if (!securityProjectOpen() || tableName.isEmpty() || fieldName.isEmpty())
        return;
    const KTVTablePtr table = form.m_project->Database()->TableByName(tableName);
    if (!table)
        return;
    const KTVFieldPtr field = table->Fields()->ItemByName(fieldName);
    if (field && !field->Required())
        field->SetRequired(true);
}
