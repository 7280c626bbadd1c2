#pragma once

#include "app/MainFormPart.h"

#include <functional>

class QDoubleSpinBox;
class QToolButton;
class TfrmCreateTable;
class TfrmSetting;
class QPlainTextEdit;
class QSpinBox;
class TCodeEditor;

// TMainForm's share for the PHP and HTML settings pages and the multi-language property
// editor. The pages keep no state: each control shows one property and writes it back on every
// change; showing a page reloads every control from the model (settings/MainFormPhpPage.cpp,
// settings/MainFormHtmlPage.cpp, settings/MainFormCaptions.cpp).
class TMainFormPhpPage : public TMainFormPart<TMainFormPhpPage>
{
public:
    // Made once, at start-up, on the tabs the frame built.
    void buildPhpPage();
    void buildHtmlPage();

    void TabASPShow();
    void TabHTMLShow();
    // The User view's edits go to the project, except while the page loads the project's.
    void connectUserStylesView();

    // PHP page handlers, each writing its property.
    void ChkBxNoCacheClick();
    void edMaxFileSizeChange();
    void edAuditTrailFolderChange();
    void edAuditTrailFolderExit();
    void chkAuditTrailToDbClick();
    void edPageSizesGlobalChange();
    void edGroupPageSizesChange();
    void edRecPerRowGlobalChange();
    void cbExportTypeChange();
    void chkExportPdfGlobalClick();
    void edSMTPServerPortChange();
    void cbSMTPSecureChange();
    void edUploadPathMouseMove();
    void edAuditTrailFolderMouseMove();

    // The Audit Trail tab's table commands and the e-mail history table
    // (settings/MainFormAuditTrail.cpp); `answer` drives the dialog (null: it is shown).
    void cbAuditTrailTableDropDown();
    void cbAuditTrailTableButtonClick();
    void btnCreateAuditTrailTableClick();
    void dxBarBtnCreateEmailHistoryTableClick();
    bool mapAuditTrailColumns(const std::function<bool(TfrmSetting &)> &answer);
    bool createLogTable(const QString &statementId,
                        const std::function<bool(TfrmCreateTable &)> &answer);
    QToolButton *btnAuditTrailFields = nullptr;

    // HTML page handlers.
    void EditHTMLTitleChange();
    void EditHTMLTitleButtonClick();
    void edFooterTextButtonClick();
    void cbCharSetChange();
    void restartPreview();
    void edHeaderSiteLogoChange();
    void edHeaderSiteLogoButtonClick();
    void edBrandHrefChange();
    void edFooterTextChange();
    void edSiteIconPropertiesChange();
    void edSiteIconPropertiesButtonClick();
    void edCSSChange();
    void chkDynamicLoadChange();

    // The multi-language property editor on a kind (1 to 20); the menu command opens kind 1.
    void OpenPropertyEditor(int kind);
    void dxBarBtnCaptionEditorClick();

    // General Options
    QCheckBox *ChkBxNoCache = nullptr;
    QLineEdit *edMaxFileSize = nullptr;
    QLineEdit *edAllowedFileType = nullptr;
    QCheckBox *chkDeleteUploadedFile = nullptr;
    QLineEdit *edAuditTrailFolder = nullptr;
    QCheckBox *chkLogInOutAuditTrail = nullptr;
    QCheckBox *chkAuditTrailToDb = nullptr;
    QComboBox *cbAuditTrailTable = nullptr;
    QPushButton *btnCreateAuditTrailTable = nullptr;
    QCheckBox *chkClientSideValidate = nullptr;
    QCheckBox *chkServerSideValidate = nullptr;
    // Page Options (Global)
    QSpinBox *edRecPerPageGlobal = nullptr;
    QLineEdit *edPageSizesGlobal = nullptr;
    QSpinBox *edGroupsPerPage = nullptr;
    QLineEdit *edGroupPageSizes = nullptr;
    QComboBox *cbPagerStyleGlobal = nullptr;
    QComboBox *edRecPerRowGlobal = nullptr;
    QComboBox *cbSortTypeGlobal = nullptr;
    QComboBox *cbMultiPageType = nullptr;
    QComboBox *cbExportType = nullptr;
    QCheckBox *chkExportPdfGlobal = nullptr;
    // Email Settings
    QLineEdit *edFromEmail = nullptr;
    QLineEdit *edToEmail = nullptr;
    QLineEdit *edSMTPServer = nullptr;
    QLineEdit *edSMTPServerPort = nullptr;
    QLineEdit *edSMTPServerUsername = nullptr;
    QLineEdit *edSMTPServerPassword = nullptr;
    QComboBox *cbSMTPSecure = nullptr;
    // HTML page
    QLineEdit *EditHTMLTitle = nullptr;
    QComboBox *cbFontName = nullptr;
    QDoubleSpinBox *CbBxFontSize = nullptr;
    QLineEdit *edHeaderSiteLogo = nullptr;
    QLineEdit *edBrandHref = nullptr;
    QLineEdit *edFooterText = nullptr;
    QLineEdit *edSiteIcon = nullptr;
    QLineEdit *edCSS = nullptr;
    QTabWidget *pcStyles = nullptr;
    TCodeEditor *mmStyles = nullptr;
    TCodeEditor *mmUserStyles = nullptr;
    QPushButton *btnCompileUserStyles = nullptr;
    QToolButton *btnBrowseCSS = nullptr;
    QToolButton *btnEditCSS = nullptr;

protected:
    // The Boolean check boxes of the PHP page, each with its property.
    struct TBoolOption
    {
        QCheckBox *box = nullptr;
        bool (KTVProject::*get)() const = nullptr;
        void (KTVProject::*set)(bool) = nullptr;
    };
    // The text edits written unchanged.
    struct TTextOption
    {
        QLineEdit *edit = nullptr;
        QString (KTVProject::*get)() const = nullptr;
        void (KTVProject::*set)(const QString &) = nullptr;
    };
    bool projectOpen() const;
    void buildAuditTrailCommands(QWidget *tableRow);
    bool runOnProjectDatabase(const QString &sql);
    QList<TBoolOption> m_boolOptions;
    QList<TTextOption> m_textOptions;
    bool m_loadingPdf = false;
    bool m_loadingHtml = false;
};
