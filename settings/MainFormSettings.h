#pragma once

#include "app/MainFormPart.h"
#include "settings/LanguageFiles.h"

class TfrmSetting;

// TMainForm's share for Advanced Settings, the project's languages and the locale settings.
class TMainFormSettings : public TMainFormPart<TMainFormSettings>
{
public:
    // The commands' handlers and the "Multi-language" and "Default language" controls of the
    // PHP tab's "General Options" page; made once, while the window is built.
    void connectSettingsCommands();

    void dxBarBtnCustomSettingsClick();
    void dxBarBtnLangClick();
    void dxBarBtnLocaleClick();

    // The language files of the base folder, with the listing's rules applied to the project;
    // an empty list after the error box when there is none.
    QList<TLangProp> GetLanguageFiles();
    void SelectDefaultLanguage();
    void cbDefLangDropDown();
    void cbDefLangChange(int index);
    void cbDefLangButtonClick();
    void chkMultiLangPropertiesChange(bool ticked);
    // Shows the project's multi-language switch without running its change handler.
    void LoadLanguageOptions();

    // The Edit Tag panel's validation list, rebuilt after Advanced Settings; its panel is
    // another share's, so this only asks it to be rebuilt when that share is there.

    QCheckBox *chkMultiLang = nullptr;
    QComboBox *cbDefLang = nullptr;
    QToolButton *cbDefLangButton = nullptr;

protected:
    void wireSheetHelp(TfrmSetting &sheet);
    // Puts the window's "&Delete" into the sheet's row menu; it removes the focused row of the
    // open settings sheet (frmSetting).
    void wireSheetPopup(TfrmSetting &sheet);
    QString languagesFolder() const;

private:
    QList<Settings::TDefaultLanguageEntry> m_defaultLanguages;
    bool m_loadingLanguageOptions = false;
};
