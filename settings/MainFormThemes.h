#pragma once

#include "app/MainFormPart.h"
#include "settings/ThemePreviewPage.h"

#include <functional>

class IThemePreviewBrowser;
class QKeyEvent;
class TCodeEditor;

namespace Settings {
struct TThemePlaceholderSource;
}

// TMainForm's share for the themes and the style build.
class TMainFormThemes : public TMainFormPart<TMainFormThemes>
{
public:
    // The Theme tab of the HTML page; made once, by the first of its users.
    void buildThemeTab();
    void cbThemeChange();
    void ApplyThemeValues(const theme::TXMLThemeType &document);
    void SetThemeRowValue(const QString &row, const QString &text);
    void SetThemeRowEditor(const QString &row, bool colour, const QString &value);
    // The row's value as the style sheets and the theme files take it.
    QString ThemeRowText(const QString &row) const;
    bool IsThemeColorRow(const QString &row) const;
    const QStringList &ThemeRowNames() const { return m_themeRowNames; }
    void btnExportThemeClick();
    void btnImportThemeClick();
    void edSearchThemePropertiesChange();
    void vgThemeEditValueChanged(const QString &row);
    void vgThemeEditorRowEditPropertiesSelectCustomColor(const QString &row);
    void TabThemeShow();
    // Selects the project's theme, or shows the project's own theme values.
    void LoadProjectTheme();
    // A new project with a theme name gets that theme.
    void ApplyNewProjectTheme();
    void RestartPreviewTimer();
    bool CompileScss(const QStringList &sourceLines, bool compress, const QString &outputPath,
                     const QString &includeFolder);
    QString BuildThemeCss(bool compress, bool returnText);
    // Starts sassc on the project's Bootstrap and AdminLTE sheets (those it outputs) as its
    // style build will compile them with the theme's values as they are now, so that they are
    // compiled while the generator runs: the build takes each run started for exactly its input
    // and compiles any other sheet as without it. Nothing starts when the build will find its
    // sheets up to date, or while the colour sets are incomplete (the build completes them
    // first). Settings::dropSasscAhead ends what was not taken.
    void StartStyleSheetsAhead();
    QString ReplaceThemePlaceholders(const QString &templateText);
    bool LoadDefaultThemeColors();
    bool HasBootstrapColors() const;
    bool HasAdminLteColors() const;
    QString ExtractSystemStyles(const QString &css) const;
    QString ExtractUserStyles(const QString &css) const;
    void WriteScssVariables();
    void ConfirmMissingThemeSettings();

    // ---- the theme preview and the Styles tab
    // Rebuilds the preview now; while a rebuild runs, once right after it. Asked for directly,
    // the rebuild stores the grid.
    void ShowThemePreview();
    // The preview timer's rebuild: it stores the grid only when the request that started the
    // timer was an edit (takePreviewRequest decided that when the timer fired).
    void ShowRequestedThemePreview();
    // Called as the preview timer fires: the pending requests decide whether the next rebuild
    // stores the grid. Taken then, not when the rebuild starts, so that a rebuild that runs after
    // another has served its request does not take it for a direct one.
    void takePreviewRequest();
    bool previewRebuildRunning() const;
    // The browser the preview talks to; the program's main installs the web view's maker, tests
    // install a stand-in. Made the first time the HTML page shows.
    using TPreviewBrowserFactory =
        std::function<IThemePreviewBrowser *(QWidget *panel, const QString &folder)>;
    static void setPreviewBrowserFactory(TPreviewBrowserFactory factory);
    void setPreviewBrowser(IThemePreviewBrowser *browser) { m_previewBrowser = browser; }
    IThemePreviewBrowser *previewBrowser() const { return m_previewBrowser; }
    void createPreviewBrowser();
    // The written page, empty before the first rebuild.
    QString previewPagePath() const { return m_previewPagePath; }
    // The Styles tab's buttons (the HTML page lays the tab out); its two code views are made by
    // ensureStylesViews, on the tab's first show or by the first user that needs them.
    void buildStylesViews();
    void ensureStylesViews();
    void PageControl2Change();
    void cxFontNameComboBox1PropertiesChange();
    void btnCompileUserStylesClick();
    void docUserStylesDocChanged();
    void pcStylesChange();
    // True when the key was taken.
    bool mmStylesKeyDown(QKeyEvent *event);
    bool mmUserStylesKeyDown(QKeyEvent *event);
    // 0 browse, 1 edit.
    void edCSSButtonClick(int button);

    QWidget *TabTheme = nullptr;
    class TPropertyGrid *vgTheme = nullptr;
    QComboBox *cbTheme = nullptr;
    QLineEdit *edSearchThemeProperties = nullptr;
    QToolButton *btnExportTheme = nullptr;
    QToolButton *btnImportTheme = nullptr;

    // Compiles the project's style sheets after the generator ran.
    void BuildProjectStyles();
    void BuildThemeGrid();
    void LoadThemeList();
    const QStringList &ThemeList() const { return m_themeList; }

protected:
    QString themeSetting(const QString &name) const;
    QString themeFile(const QString &fileName) const;
    void writeScssVariablesFile();
    void storeThemeGrid();
    bool needsColorSets();
    void compileStyleStep(const QString &consoleName,
                          const std::function<QStringList()> &sourceLines,
                          const QString &outputPath, const QString &includeFolder, bool compress);
    void compileProjectScssFiles(bool compress);
    // The theme, project, Bootstrap and AdminLTE sheets, each when it is output.
    void buildProjectStyleSheets(bool compress);
    void addStyleConsoleLine(const QString &text, bool error);
    void selectThemeItem(int index);
    // The grid shows the theme of the list's item; the project is not touched. False when
    // the item's file is missing (said in an error box).
    bool applyThemeItem(int index);
    Settings::TThemePlaceholderSource themePlaceholderSource() const;
    // The hash of what the style build reads, the sheets it writes and where its record lies;
    // false when there is nothing to record (no sheet written, colour sets incomplete).
    bool compressesStyles() const;
    // Whether the build would find every sheet there and nothing it reads changed.
    bool styleBuildIsUpToDate();
    bool styleBuildRecord(bool compress, QByteArray &hash, QStringList &outputs,
                          QString &stampPath);
    // A sheet of this run was not written: the run leaves no record.
    bool m_styleBuildFailed = false;
    QStringList m_themeRowNames;
    QSet<QString> m_themeColourRows;
    QString m_themeCssFile;
    bool m_scssVariablesWritten = false;
    int m_missingThemeAnswer = 0;
    bool m_themeTabBuilt = false;
    std::weak_ptr<KTVProject> m_themeGridProject;
    QStringList m_themeList;
    // The preview's state: its browser, the rebuild guard, the last page, the copy of the user
    // sheet and the view the shared find dialog last searched for the Styles tab.
    void rebuildThemePreview();
    // A request from the showing of a page (edited false) leaves the project as it is.
    void restartPreviewTimer(bool edited);
    bool m_previewEdited = false;
    bool m_previewShowingOnly = false;
    bool m_previewReadsGrid = false;
    bool m_previewStores = false; // the next rebuild stores the grid
    bool stylesKeyDown(TCodeEditor *view, QKeyEvent *event, bool replace);
    IThemePreviewBrowser *m_previewBrowser = nullptr;
    bool m_previewBrowserTried = false;
    Settings::TThemePreviewRebuilds m_previewRebuilds;
    QString m_previewPagePath;
    QString m_previewUserSheetCopy;
    TCodeEditor *m_stylesSearchView = nullptr;
    // The System view's text from the last rebuild, kept for a view made after it.
    QString m_systemStylesText;

    TMainFormThemes() = default;
    ~TMainFormThemes() = default;
};
