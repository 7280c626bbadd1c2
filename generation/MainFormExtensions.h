#pragma once

#include "app/MainFormPart.h"

class TfrmExtension;
class TfrmSetting;

// TMainForm's share for the extensions and the project's global lists: the Extensions dialog
// with its two apply-to-all commands, "Scripts & Stylesheets", "Composer Packages" and the
// option shortcuts of the Project toolbar.
class TMainFormExtensions : public TMainFormPart<TMainFormExtensions>
{
public:
    // Creates the apply-to-all commands and connects the commands of this share.
    void connectExtensionCommands();

    void dxBarBtnExtClick();
    void dxBarBtnScriptsClick();
    void dxBarBtnAddPackageClick();
    void dxBarBtnCodeGeneralClick();
    void dxBarBtnHTMLGeneralClick();
    // Dispatched to the open Extensions dialog; nothing without one.
    void miApplyColToAllClick();
    void miApplyRowToAllClick();
    // A new project starts with the extensions the settings store records as enabled (each
    // type's "Template"), added, enabled and with their scripts and style sheets merged.
    void EnableDefaultExtensions();

    // The dialogs open right now (null otherwise).
    QPointer<TfrmExtension> m_openExtensionDialog;
    QPointer<TfrmSetting> m_openSettingSheet;
};
