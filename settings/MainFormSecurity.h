#pragma once

#include "app/MainFormPart.h"
#include "settings/frmUserLevel.h"

#include <functional>

class TDropDownComboBox;
class TfrmAdvSecu;
class TfrmCreateTable;

// TMainForm's share for the Security tab: the login mode, the hard-coded administrator, the
// user table with its login name and password fields, "Remember me" and the "&Advanced"
// command. The tab keeps no state: showing it reloads every control, each control writes its
// property on every change (settings/MainFormSecurity.cpp, settings/MainFormAdvSecurity.cpp).
class TMainFormSecurity : public TMainFormPart<TMainFormSecurity>
{
public:
    void buildSecurityPage();

    void TabSecurityShow();
    void chkSecuHardCodeClick();
    void chkSecuUseTblClick();
    void EditSecuUserNameChange();
    void EditSecuPwdChange();
    void cbSecuTblPropertiesInitPopup();
    void cbSecuTblPropertiesChange();
    void cbSecuUserNameFieldPropertiesInitPopup();
    void cbSecuUserNameFieldPropertiesChange();
    void cbSecuPasswordFieldPropertiesInitPopup();
    void cbSecuPasswordFieldPropertiesChange();
    void chkAutoLoginPropertiesChange();
    void UpdateAdvancedSecurityButton();
    void btnUserLevelClick();
    // Makes the field required when the database has the object and the object the field.
    void MarkFieldRequired(const QString &tableName, const QString &fieldName);

    // Loads the dialog from the model, runs it (or lets `answer` drive it; null: exec) and
    // writes it back when it is accepted. True when it was.
    bool runAdvancedSecurity(const std::function<bool(TfrmAdvSecu &)> &answer);
    void writeAdvancedSecurity(TfrmAdvSecu &dialog);
    // The "Dynamic User Levels" tab's commands on the project's database
    // (settings/MainFormUserLevelTables.cpp): the two tables made with the built-in levels
    // (`answer` drives the create-table dialog; null: exec), and the static levels migrated into
    // the tables the tab names. True when they ran.
    bool createUserLevelTables(TfrmAdvSecu &advSecu,
                               const std::function<bool(TfrmCreateTable &)> &answer);
    bool migrateUserLevels(TfrmAdvSecu &advSecu);

    // The long-lived "User Level" dialog, made by the maker when it is first needed; null when
    // neither a dialog nor a maker is set.
    TfrmUserLevel *frmUserLevel();
    void setFrmUserLevel(TfrmUserLevel *dialog);
    void setFrmUserLevelMaker(std::function<TfrmUserLevel *()> make);

    QCheckBox *chkSecuHardCode = nullptr;
    QCheckBox *chkSecuUseTbl = nullptr;
    QGroupBox *GpBxHdCode = nullptr;
    QLineEdit *EditSecuUserName = nullptr;
    QLineEdit *EditSecuPwd = nullptr;
    QGroupBox *GpBxUseTbl = nullptr;
    TDropDownComboBox *cbSecuTbl = nullptr;
    TDropDownComboBox *cbSecuUserNameField = nullptr;
    TDropDownComboBox *cbSecuPasswordField = nullptr;
    QPushButton *btnUserLevel = nullptr;
    QCheckBox *chkAutoLogin = nullptr;

private:
    bool securityProjectOpen() const;
    void writeSecurityMode();
    void fillFieldBox(TDropDownComboBox *box);
    static void setComboText(QComboBox *box, const QString &text);

    QPointer<TfrmUserLevel> m_frmUserLevel;
    std::function<TfrmUserLevel *()> m_makeFrmUserLevel;
};
