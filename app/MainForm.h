#pragma once

#include "app/KTV.h"
#include "app/MessageService.h"
#include "database/ConnectionInfo.h"
#include "database/ConnectionStrings.h"
#include "database/DbTypes.h"

#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QPushButton;
class QToolButton;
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
class TfrmCheckList;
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
    void FileNew();
    // Open (sync true) and Open without Auto Sync (sync false).
    void FileOpen(bool sync);
    // True when the project file was written.
    bool FileSave();
    void FileSaveAs();
    void dxBarBtnSaveCopyClick();
    void SaveDefault1Click();
    void Close1Click();
    void FileExit();
    void MRUListClick(const QString &fileName);
    void NewProj();
    bool SaveProject(const QString &fileName);
    bool SaveProjectAs();
    void RenameProject(const QString &oldName, const QString &newName);
    void ClearProj(bool closeApp);
    void AddToMRU(const QString &fileName);
    QStringList RecentProjects() const;
    void UpdateCaption();
    QString GetDocumentsFolder() const;
    QString GetProjectsFolder() const;
    void dxBarBtnHistoryClick();
    static QString HistoryEntryText(const KTVHistoryEntryPtr &entry);
    bool ImportReportProject(const QString &verb, const QString &fileName);
    void dxBarBtnImportClick();
    // The check-list dialog that miSelectAllClick and miUnselectAllClick act on (none: null).
    void SetCurrentCheckList(TfrmCheckList *checkList);
    void miSelectAllClick();
    void miUnselectAllClick();

private:
    void connectLifecycleCommands();
    void rebuildRecentMenu();
    void clearProjectState();
    bool confirmOverwrite(const QString &path);
    QString relatedReportProject(const QString &fileName) const;
    void askRelatedReportImport(const QString &fileName);
    bool openFailed();
    void showOpenedProject(const QString &fileName);
    void offerSyncReport();
    void revertToVersion(const QString &fileName, const KTVHistoryEntryPtr &entry);
    QPointer<TfrmCheckList> m_currentCheckList;
    QList<QAction *> m_recentActions;

public:

    // ---- database connection: the Database tab, connect and remove
    // ---- (database/MainFormDatabase.cpp)
public:
    // The tab's settings and the project's main database.
    TConnectionInfo GetConnectionInfo();
    void StoreConnectionInfo(const TConnectionInfo &info);
    void cbDbTypeChange();
    void chkURLConnectChange();
    void btnConnectOptionsClick();
    void FileOpenEditButtonClick();
    void FileOpenEditDropDown();
    void edSslCaCertPropertiesButtonClick();
    void edSslCertPropertiesButtonClick();
    void edSslKeyPropertiesButtonClick();
    void edMappathChange();
    void edConnectURLChange();
    void edConnectURLDropDown();
    void cbDbServerDropDown();
    void edDbPortChange();
    void btnTestURLClick();

    // Which database is meant: the type list's label, else the connected main database.
    bool IsMySQL();
    bool IsPostgreSQL();
    bool IsOracle();
    bool IsMSSQL();
    bool IsSQLite();
    bool IsPHPMySQL() { return IsMySQL(); }
    bool IsPHPPostgreSQL() { return IsPostgreSQL(); }
    bool IsPHPMySQLSelected();
    bool IsPHPPostgreSQLSelected();
    TdbType GetDbType();
    void GetSQLQuote(QString &sDlmtS, QString &sDlmtE);
    // The connection module's provider name for the project's database; `fallback` otherwise.
    QString GetProviderName(const QString &fallback);
    QString GetConnStr(bool dbName);
    QString GetConnStrValue(const QString &key);
    bool HasExtraConnStrOptions();
    QString GetCurrentDbName();
    QString SqlServerProvider() const { return m_sqlServerProvider; }
    QString MySqlOdbcDriver() const { return m_mySqlOdbcDriver; }
    QString PgOdbcDriver() const { return m_pgOdbcDriver; }

    // Connecting and removing.
    bool CheckConnectionInfo(bool checkDb);
    bool CheckConnection(bool closeFirst);
    void RemoveDB(bool closeApp);
    void BtnConnectClick();
    void btnConnectSqlClick();

    QLabel *lciDbFile = nullptr;
    QComboBox *FileOpenEdit = nullptr;
    QWidget *lcgDbPath = nullptr;
    QLineEdit *edMappath = nullptr;
    QLabel *lciConnectMethod = nullptr;
    QCheckBox *chkURLConnect = nullptr;
    QLabel *lciPHPDbURL = nullptr;
    QWidget *lcgPHPURLConnect = nullptr;
    QComboBox *edConnectUrl = nullptr;
    QPushButton *btnTestURL = nullptr;
    QLabel *lciServer = nullptr;
    QComboBox *cbDbServer = nullptr;
    QLabel *lciPort = nullptr;
    QLineEdit *edDbPort = nullptr;
    QLabel *lciOracleServiceName = nullptr;
    QLineEdit *edOracleServiceName = nullptr;
    QLabel *lciUserId = nullptr;
    QLineEdit *edUID = nullptr;
    QLabel *lciPassword = nullptr;
    QLineEdit *edPWD = nullptr;
    QLabel *lciDbName = nullptr;
    QComboBox *cbDbName = nullptr;
    QLabel *lciSchema = nullptr;
    QComboBox *cbSchema = nullptr;
    QLabel *lciConnectOptions = nullptr;
    QToolButton *btnConnectOptions = nullptr;
    QGroupBox *lcgConnectOptions = nullptr;
    QLineEdit *edSslCaCert = nullptr;
    QLineEdit *edSslCert = nullptr;
    QLineEdit *edSslCipherList = nullptr;
    QLineEdit *edSslKey = nullptr;
    QComboBox *cbSslMode = nullptr;
    QCheckBox *chkDynamicLoad = nullptr;
    QPushButton *BtnConnect = nullptr;

private:
    void buildDatabaseTab();
    void buildSslOptions();
    QWidget *fileBox(QWidget *box, void (TMainForm::*onBrowse)());
    void setDbRowVisible(QWidget *field, bool visible);
    Database::TConnectedDatabase connectedDatabase();
    Database::TConnectionBoxes connectionBoxes();
    QString selectedLabel() const;
    void selectLabel(const QString &label);
    void showSqlServerFields(const QString &connStr);
    void showStoredConnection(const KTVDatabasePtr &database);
    void focusMissingPassword(const KTVDatabasePtr &database);
    bool confirmReplacingDatabase(const QString &newName);
    bool connectAndBrowse(bool sqlPath);
    void browseFile(QLineEdit *box, const QString &filter);
    void addRecentEntry(const QString &section, int maxCount, const QString &entry);
    QStringList recentEntries(const QString &section, int maxCount) const;
    void connectDatabaseTabHandlers();

    QFormLayout *m_dbForm = nullptr;
    QFormLayout *m_sslForm = nullptr;
    QString m_sqlServerProvider;
    QString m_mySqlOdbcDriver;
    QString m_pgOdbcDriver;
    bool m_fillingDatabaseTab = false;

public:

    // ---- generation: the Generate command and the Generate tab
    // ---- (generation/MainFormGenerate.cpp)
public:
    // Builds the Generate tab's controls once; every entry point of the tab calls it too.
    void buildGenerateTab();
    void TabGenerateShow();
    void TemplateFileOpenEditChange();
    void BrowEditDestFolderChange();
    void EditOutFileExtChange();
    void cbOutputFileNameChange();
    void chkbxLowercaseClick();
    void ExeBrowDestFolderDlg(QObject *sender);
    void TemplateFileOpenEditButtonClick();
    // True from the start of a Generate command to its end: no second run starts meanwhile.
    bool GenerationRunning() const { return m_generationRunning; }
    // Compiles the project's style sheets after the generator ran.
    void BuildProjectStyles();

    class TProgressForm *ProgressForm = nullptr;
    QString ExecuteCommand;
    QString ExecuteDirectory;
    QLineEdit *TemplateFileOpenEdit = nullptr;
    QLineEdit *BrowEditDestFolder = nullptr;
    QComboBox *cbOutputFileName = nullptr;
    QLineEdit *EditOutFileExt = nullptr;
    class QCheckBox *chkbxLowercase = nullptr;
    QLineEdit *edStartPage = nullptr;
    class QCheckBox *chkRestore = nullptr;
    class QCheckBox *chkbxBrowse = nullptr;
    QLineEdit *edTestingURL = nullptr;
    class QPushButton *BtnGenerate = nullptr;

private:
    struct TGenerationStopped {};
    bool passGenerateChecks();
    void showCheckFailure(const struct TCheckFailure &failure);
    void focusCheckTarget(const struct TCheckFailure &failure);
    void runGeneration();
    void generateSteps(QString &generationScript);
    void openConsole();
    void saveWithoutGenAll();
    void CheckGenerationAborted();
    void runGenerator(const QString &generationScript);
    void finishCleanRun();
    void endFailedRun();
    void browseAfterGeneration();
    void connectGenerateTab();
    void fillGenerateTabFolders();
    void fillGenerateTabOptions();

    bool m_generationRunning = false;
    bool m_generateTabFilling = false;
    // The tab is built on the first turn of the event loop after construction, so that the
    // window's own construction needs no call for it.
    bool m_generateTabQueued = queueGenerateTabBuild();
    bool queueGenerateTabBuild();

public:

    // ---- object tree, current object and bookmarks (objects/MainFormObjects.cpp)
public:
    QTreeWidget *TreeView1() const { return tvTables; }
    KTVTablePtr GetCurrentTable() const;
    KTVFieldPtr GetCurrentField() const;
    void SetBookmark();
    void GotoBookmark();
    // Field pick lists: (name, ADO type) entries after one empty entry.
    using FieldFilter = std::function<bool(const KTVFieldPtr &, const KTVFieldPtr &)>;
    void GetFld(const QString &tableName, QList<std::pair<QString, QVariant>> &list,
                const FieldFilter &filter);
    void GetLnkFld(const QString &tableName, QList<std::pair<QString, QVariant>> &list);
    void GetFld3(const QString &tableName, QList<std::pair<QString, QVariant>> &list,
                 bool needUpdatable);
    void GetFld4(const QString &tableName, QList<std::pair<QString, QVariant>> &list);
    void GetFld6(const QString &tableName, QList<std::pair<QString, QVariant>> &list);
    void GetFld7(const QString &tableName, QList<std::pair<QString, QVariant>> &list);
    class TObjectKindList &ObjectKindList() const;
    bool IsShowLoadedTablesOnly() const;
    bool IsLoaded(const QString &tableName) const;
    QString LoadedTables(bool includeCustomFiles) const;
    void LoadTable(const QString &name);
    void BrowseData();
    void ClearTree();
    void AddObjectNode(const KTVTablePtr &table);
    void RefreshObjectNode(const KTVTablePtr &table, QTreeWidgetItem *node);
    QTreeWidgetItem *FindObjectNode(const KTVTablePtr &table, bool select);
    void RefreshGenerateStateIcons(const QString &tableName);
    bool IsRootOrObjectSelected() const;
    void dxBarBtnShowLoadedTablesOnlyClick(bool checked);
    bool TreeView1Changing(QTreeWidgetItem *node);
    void TreeView1Change(QTreeWidgetItem *node);
    void TreeView1Click();
    void TreeView1MouseUp(Qt::MouseButton button, const QPoint &pos);
    // Where the state box of an object node is drawn; empty for other nodes.
    QRect stateIconRect(QTreeWidgetItem *node) const;
    void UpdateStatusBar(bool clear);
    int StatusPanelImage(int index) const;
    void WMRestorePage(int pageIndex);
    bool GridsBusy() const;
    void SetGridsBusy(bool busy);
    // Later services, in their least form until their subsystems complete them.
    void ShowTableGrid();
    void LoadTableSettings();
    void LoadFieldGrid(const QString &tableName, bool clear);
    void FilterEventsTree();
    void LoadCharts();
    void UpdateReportSourceImages();
    void dxBarBtnEditReportClick();

private:
    std::shared_ptr<class TObjectTreeState> objectTree() const;
    QTreeWidgetItem *treeRoot() const;
    void wireObjectTree() const;
    mutable std::shared_ptr<class TObjectTreeState> m_objectTree;

public:

    // ---- template packages (generation/MainFormTemplates.cpp)
public:
    void dxBarBtnUpdateTemplateClick();
    void dxBarBtnDeleteTemplateCacheClick();
    void CheckTemplateUpdate();
    // The clients that report: 1 the check, 2 the download.
    void HttpDoneStream(int senderTag, const QByteArray &body);
    void HttpDoneFile(int senderTag, const QString &fileName);
    void IdHTTP2Work(qint64 received, qint64 contentLength, bool chunked);
    void ShowUpdateTemplateStatus(int senderTag, const QString &message, TMsgDlgType type);
    // The folder that holds the template cache folders.
    static QString ProgramDataFolder();
    int TemplateCheckTag() const { return m_templateCheckTag; }
    void SetTemplateCheckTag(int tag) { m_templateCheckTag = tag; }
    bool TemplateCheckRunning() const { return !m_templateCheckThread.isNull(); }
    void connectTemplateCommands();

private:
    void downloadTemplateUpdate();
    void installFromUnpackedPackage(int senderTag, const QString &unzipFolder);
    void installGeneratorScript(const QString &unzipFolder);
    class QNetworkAccessManager *templateNetwork();
    class QNetworkAccessManager *m_templateNetwork = nullptr;
    QString m_templateSha256;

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
