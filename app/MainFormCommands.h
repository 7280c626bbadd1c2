#pragma once

#include "app/MainFormPart.h"

// TMainForm's share for the main-window commands, menus and help.
class TMainFormCommands : public TMainFormPart<TMainFormCommands>
{
public:
    void dxBarBtnDbsClick();
    void dxBarBtnCodeClick();
    void dxBarBtnHTMLClick();
    void dxBarBtnSecuClick();
    void dxBarBtnGenerateTabClick();
    void dxBarBtnSelectAllClick();
    void dxBarBtnShowTViewClick();
    void dxBarBtnComposerClick();
    void dxBarBtnScriptListOptionClick();
    void dxBarBtnEmailSettingsClick();
    void dxBarBtnThemeClick();
    void dxBarBtnStylesClick();
    void HelpMenuPopup();
    // The address the Home Page command opens: "HomePageUrl" in "Settings\General"; empty
    // when none is set.
    static QString HomePageUrl();
    void FileMenuPopup();
    void ViewMenuPopup();
    void ToolsMenuPopup();
    void HelpContentsItemClick();
    void OpenHelpFile(const QString &page);
    void dxBarBtnHPageClick();
    void ShellOpen(const QString &target);
    void HelpAbout();
    void SearchTreeViewTimerTimer();
    void ClosePopupForm();
    // Drops the character-set list down under cbCharSet.
    void dropDownCharsets();
    void cbCharSetPropertiesCloseUp();
    // A numbered message the user can silence with "Don't show again" (ids 1 to 51).
    void ShowAgainMessage(int id, TMsgDlgType type, const QString &message);
    TCharsetDropDown *LMDListBox1() const;
    TqvMessageBoxDlg *MessageBoxDlg() const;
    TZkCustomAboutDialog *AboutBox() const;
    TWebColordlg *WebColordlg1() const;

protected:
    TMainFormCommands() = default;
    ~TMainFormCommands() = default;
};
