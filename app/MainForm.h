#pragma once

#include "app/KTV.h"
#include "app/MessageService.h"

#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <functional>

class QAction;
class QComboBox;
class QDockWidget;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TMainFormWorker;
class TZkCustomAboutDialog;
class TCharsetDropDown;
class TqvMessageBoxDlg;
class TWebColordlg;

// The main window. Its members are grouped by subsystem; each subsystem's folder defines its
// share (fields/MainFormFields.cpp and so on). Every handler runs its body through guard(),
// so no exception leaves a slot or an event handler.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // ---- start-up and the main window (app/MainForm*.cpp)
public:
    // The state that dialogs and later subsystems read. ROOT is null when the model could not
    // be created; PROJECT is fetched again after every command that replaces the project.
    KTVPtr ROOT() const { return m_root; }
    KTVProjectPtr PROJECT() const { return m_project; }
    void SetPROJECT(KTVProjectPtr project) { m_project = std::move(project); }
    QString BaseFolder() const { return m_baseFolder; }
    QString NodeFolder() const { return m_nodeFolder; }
    void SetNodeFolder(const QString &folder) { m_nodeFolder = folder; }
    QString ProjectName() const { return m_projectName; }
    void SetProjectName(const QString &name) { m_projectName = name; }
    QString ProjectFile() const { return m_projectFile; }
    void SetProjectFile(const QString &file) { m_projectFile = file; }
    QString DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString &name) { m_databaseName = name; }
    QString AppVersion() const { return m_appVersion; }
    QString TemplatePackageName() const { return m_templatePackageName; }
    QString TemplateBaseUrl() const { return m_templateBaseUrl; }
    const QStringList &ScrollbarModes() const { return m_scrollbarModes; }
    int ScrollbarMode() const { return m_scrollbarMode; }
    const QMap<int, QString> &DateFormats() const { return m_dateFormats; }
    const QStringList &PreviewTemplate() const { return m_previewTemplate; }
    const QStringList &PreviewStyles() const { return m_previewStyles; }
    int FNewId() const { return m_newId; }
    void SetFNewId(int id) { m_newId = id; }

    // The program-wide handlers of the window.
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void FormResize();
    // F3, F9 and Ctrl+F9 ahead of the menus' shortcuts; true when the key was handled.
    bool FormShortCut(int key, Qt::KeyboardModifiers modifiers);

    // The program's parameters; by default those of the running program.
    void setCommandLine(const QStringList &arguments);

    QString DetectNodePath();
    static bool IsNodeFolderUsable(const QString &folder);
    void UpdateGitStatus();
    void ShowGitBranch();
    void SetNoProgress();
    void PackToolbarRows();
    void PreviewThreadExecute();

    // Runs a handler's body; a thrown error is shown in the error box and goes no further.
    void guard(const std::function<void()> &body);
    void showError(const QString &text);

    // A status-bar panel, 0 to 4 (0 is the Git panel, which can be hidden).
    void SetStatusPanel(int index, const QString &text, const QIcon &icon = {});
    QString StatusPanelText(int index) const;
    bool StatusPanelVisible(int index) const;
    void SetStatusPanelVisible(int index, bool visible);

    // The action of a menu or toolbar command by its objectName; null when there is none.
    QAction *action(const QString &objectName) const;
    QTimer *timer(const QString &objectName) const;

    // ---- main-window commands, menus and help
public:
    void dxBarBtnDbsClick();
    void dxBarBtnCodeClick();
    void dxBarBtnHTMLClick();
    void dxBarBtnSecuClick();
    void dxBarBtnGenerateTabClick();
    void dxBarBtnSelectAllClick();
    void dxBarBtnShowTViewClick();
    void dxBarBtnComposerClick();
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
    TCharsetDropDown *LMDListBox1() const { return m_charsetList; }
    TqvMessageBoxDlg *MessageBoxDlg() const { return m_messageBox; }
    TZkCustomAboutDialog *AboutBox() const { return m_aboutBox; }
    TWebColordlg *WebColordlg1() const { return m_webColorDlg; }

    // ---- services of later subsystems called at start-up (their issues complete them here)
public:
    void LoadEventsTree();
    void BuildThemeGrid();
    void LoadThemeList();
    void RegisterChartType(int code, const QString &name);
    const QList<int> &ChartTypes() const { return m_chartTypes; }
    const QMap<int, QString> &ChartTypeNames() const { return m_chartTypeNames; }
    void FillValidationTypes();
    const QStringList &ValidationTypes() const { return m_validationTypes; }
    void LoadAutoUpdateValueList();
    void UpdateTableGridIndexes();
    void UpdateFieldGridIndexes();
    // Opens a project file; Sync reads the database again after opening.
    virtual void OpenProjFile(const QString &fileName, bool sync);
    // Closes the open project, asking to save; false when the user cancelled.
    virtual bool CloseProj(bool closeApp);
    // The Generate command; fromButton is the Generate button (the user picks pages first).
    virtual void BtnGenerateClick(bool fromButton);
    void TabDatabaseShow();
    void PageControl1Change();
    bool DetectSqlServerProvider();
    void dxBarBtnPropertiesClick();
    void TemplateCheckThreadExecute();
    void RenderThemePreview();
    QString GetTemplateCacheFolder() const;
    const QStringList &ThemeList() const { return m_themeList; }
    void FetchTimerTimer();
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    void Timer4Timer();
    void Timer5Timer();
    void dxBarBtnGenerateAllClick();
    void dxBarBtnGenerateLastClick();

    // ---- project lifecycle: new, open, save, close, recent projects, history, import
    // ---- (app/MainFormLifecycle.cpp)
public:

    // ---- database connection: the Database tab, connect and remove
    // ---- (database/MainFormDatabase.cpp)
public:

    // ---- generation: the Generate command and the Generate tab
    // ---- (generation/MainFormGenerate.cpp)
public:

    // ---- object tree, current object and bookmarks (objects/MainFormObjects.cpp)
public:

    // ---- template packages (generation/MainFormTemplates.cpp)
public:

    // ---- themes and the style build (settings/MainFormThemes.cpp)
public:

    // ---- controls of the frame (objectNames are the designed names)
public:
    QTabWidget *pcMain = nullptr;
    QWidget *tsGrids = nullptr;
    QWidget *tsSettings = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *TabTables = nullptr;
    QWidget *TabFields = nullptr;
    QWidget *TabEvents = nullptr;
    QWidget *TabCharts = nullptr;
    QWidget *TabUnsupFields = nullptr;
    QTabWidget *PageControl2 = nullptr;
    QWidget *TabDatabase = nullptr;
    QWidget *TabASP = nullptr;
    QWidget *TabHTML = nullptr;
    QWidget *TabSecurity = nullptr;
    QWidget *TabGenerate = nullptr;
    QWidget *tsInvisible = nullptr;
    QTabWidget *pcOptions = nullptr;
    QWidget *TabASPGeneralOptions = nullptr;
    QTabWidget *pcHTML = nullptr;
    QWidget *TabHTMLGeneral = nullptr;
    QWidget *plWB = nullptr;
    QComboBox *cbDbType = nullptr;
    QLineEdit *cbCharSet = nullptr;
    QDockWidget *dpDatabase = nullptr;
    QTreeWidget *tvTables = nullptr;
    QLineEdit *edSearchTreeView = nullptr;
    QMenu *GitMenu = nullptr;
    QToolBar *ProjectBar = nullptr;
    QToolBar *EditorBar = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFrame();
    void buildPages();
    void buildDocks();
    void buildStatusBar();
    void buildTimers();
    void buildActions();
    void buildMenus();
    void buildToolbars();
    QAction *addAction(const QString &objectName, const QString &caption,
                       const QKeySequence &shortcut = {}, bool checkable = false);
    QWidget *addTab(QTabWidget *pages, const QString &objectName, const QString &caption);
    QDockWidget *addDock(const QString &objectName, const QString &title, Qt::DockWidgetArea area);
    void connectOwnCommands();
    void buildCharsetDropDown();
    void applyMenuRules(const QStringList &names);

    // FormCreate, one function per group of steps.
    void readScrollbarMode();
    void setGenericCaptions();
    void showInitialPages();
    void fillDateFormats();
    void registerChartTypes();
    void setVersionTexts();
    void arrangePhpSettingsPage();
    void switchShowAgainFlagsOn();
    void prepareMainPage();
    void restoreLayout();
    void readBaseFolder();
    void locateNode();
    void preparePreview();
    void loadCatalogues();
    void fillReturnPageChoices();
    void readWordWrap();
    void createModel();
    void fillDatabaseTypes();
    void startTemplateCheck();
    void runCreateStep(const std::function<void()> &step);

    // FormShow's Composer check; false when FormShow is to end.
    bool checkComposer();
    void openCommandLineProject();
    void saveLayout();
    void finishWorkers();
    void generateFromShortcut(bool all);
    void startWorker(QPointer<TMainFormWorker> &worker, const std::function<void()> &body,
                     int tag);

    KTVPtr m_root;
    KTVProjectPtr m_project;
    QString m_baseFolder;
    QString m_nodeFolder;
    QString m_projectName;
    QString m_projectFile;
    QString m_databaseName;
    QString m_appVersion;
    QString m_templatePackageName;
    QString m_templateBaseUrl;
    QStringList m_scrollbarModes;
    int m_scrollbarMode = 0;
    QMap<int, QString> m_dateFormats;
    QStringList m_previewTemplate;
    QStringList m_previewStyles;
    QStringList m_loadedObjects;
    QList<int> m_chartTypes;
    QMap<int, QString> m_chartTypeNames;
    QList<int> m_multiSeriesChartTypes;
    QList<int> m_combinationChartTypes;
    QList<int> m_dualAxisChartTypes;
    QStringList m_validationTypes;
    QStringList m_returnPages;
    QStringList m_gridReturnPages;
    int m_newId = 1;
    bool m_wordWrap = false;
    bool m_shownOnce = false;
    bool m_createdLayout = false;
    int m_templateCheckTag = 0;

    QHash<QString, QAction *> m_actions;
    QHash<QString, QTimer *> m_timers;
    QList<QLabel *> m_panelIcons;
    QList<QLabel *> m_panelTexts;
    QList<QWidget *> m_panels;
    QPointer<TMainFormWorker> m_previewThread;
    QPointer<TMainFormWorker> m_templateCheckThread;
    TZkCustomAboutDialog *m_aboutBox = nullptr;
    TqvMessageBoxDlg *m_messageBox = nullptr;
    TWebColordlg *m_webColorDlg = nullptr;
    TCharsetDropDown *m_charsetList = nullptr;
    QWidget *m_charsetPopup = nullptr;
    QSplitter *splFieldSetup = nullptr;
    QSplitter *splHTML = nullptr;
    int m_handledKey = 0;
    QStringList m_commandLine;
    bool m_commandLineSet = false;
    bool m_layoutSaved = false;
    QStringList m_themeList;
    QString m_eventsCatalogueFile;
};
