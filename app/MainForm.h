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
#include <QSet>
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
namespace theme {
class TXMLThemeType;
}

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
    // The Project menu's browse commands for the Generate tab's template and destination boxes.
    void TemplateSource1Click();
    void DestinationFolder1Click();
    void BrowEditDestFolderButtonClick();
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
    // Builds the Generate tab's controls; the frame calls it where it builds its pages.
    void buildGenerateTab();
    void TabGenerateShow();
    void TemplateFileOpenEditChange();
    void BrowEditDestFolderChange();
    void EditOutFileExtChange();
    void cbOutputFileNameChange();
    void chkbxLowercaseClick();
    void ExeBrowDestFolderDlg(QObject *sender);
    void ExeBrowDestFolderDlg(QLineEdit *box);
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

    void refreshViewDefinitions();
    void goBackToBookmark() noexcept;

    bool m_generationRunning = false;

public:

    // ---- database views: reading a view's definition (objects/MainFormViews.cpp)
public:
    // With "SHOW": the definition of view `name` read from the database into `sql` (kept as
    // passed when the database has no such view); false after the error was shown.
    bool DoView(const QString &action, QString &name, QString &sql);
    QString QuotedName(const QString &name);
    QString UnquotedName(const QString &name);

private:
    KTVDatabasePtr viewDatabase() const;
    std::pair<QString, QString> viewQuotes();

public:

    // ---- object tree, current object and bookmarks (objects/MainFormObjects.cpp)
public:
    QTreeWidget *TreeView1() const { return tvTables; }
    KTVTablePtr GetCurrentTable() const;
    KTVFieldPtr GetCurrentField() const;
    KTVChartPtr GetCurrentChart() const;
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
    void TreeView1MouseMove(const QPoint &pos);
    // The right click: selects the node and opens TreeViewPopupMenu 50 ms later (Timer2).
    void TreeView1NodeContextMenu(QTreeWidgetItem *node);
    void dxBarBtnUnloadTableClick();
    void RefreshReportNode(const QString &name);
    // A category text ("Tables" ...) or "FIELD": the nodes follow the model's order.
    void UpdateTreeViewOrder(const QString &type);
    // Where the state box of an object node is drawn; empty for other nodes.
    QRect stateIconRect(QTreeWidgetItem *node) const;
    QMenu *TreeViewPopupMenu = nullptr;
    // Option controls that write straight into the project.
    void CbBxFontSizePropertiesChange(const QString &text);
    void cbMultiPageTypeChange(const QString &text);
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
    void focusFieldRow(const KTVTablePtr &table, const QString &field);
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

    // ---- tables grid: columns, loading, order and check-box rules (tables/MainFormTables.cpp)
public:
    class TBandedTreeGrid *tlTables = nullptr;
    class TTableGridModel *TableGridModel() const { return m_tableGridModel; }
    void UpdateCategoryColumn(int index);
    void UpdateTableGridCategoryRows();
    QString GetTableSortText(const KTVTablePtr &table);
    void SaveTableGridOrder();
    bool HasTableGen();
    bool HasMultiUpdateField(const KTVTablePtr &table);
    void dxBarBtnTablesClick();
    void dxBarBtnSortTablesClick();
    void tlTablesMouseUp(Qt::MouseButton button, const class QModelIndex &cell);
    void tlTablesFocusedNodeChanged(const class QModelIndex &row);
    void tlTablesFocusedColumnChanged(int column);
    void tlTablesChangeCell();
    bool tlTablesBeginDragNode();
    // A drop asked the rows fromRows of a category to move before toRow.
    void tlTablesDragDrop(const class QModelIndex &category, const QList<int> &fromRows, int toRow);
    void tlTablesEndDrag();
    // Rebuilds the grid's rows when they no longer mirror the tree's categories and objects.
    void SyncTableGridWithTree();
    // Rewrites the grid row of an object from the model, as the tree loader writes it.
    void RefreshTableGridRow(const KTVTablePtr &table);

private:
    void buildTablesGrid();
    void connectTablesGrid();
    void refreshTableGridCells();
    void focusCurrentObjectRow();
    void selectTreeNodeOfRow(const class QModelIndex &row);
    void runTableClick(const class QModelIndex &row, int column);
    void runObjectRowClick(const class QModelIndex &row, int column);
    void queueTableGridSync();
    class TTableGridModel *m_tableGridModel = nullptr;
    int m_tablesGridTag = 0;
    bool m_tableGridFocusMuted = false;
    bool m_tableGridSyncQueued = false;
    bool m_tableGridRefreshing = false;

public:

    // ---- fields grid and the unsupported-fields grid (fields/MainFormFields.cpp)
public:
    class TBandedTreeGrid *tlFields = nullptr;
    QTreeWidget *UnSupFieldGrid = nullptr;
    QMenu *FieldGridPopupMenu = nullptr;
    class QStandardItemModel *FieldGridModel() const { return m_fieldGridModel; }
    // The column-index registry: a column's position by its designed name; -1 when unknown.
    int FieldGridIndex(const QString &columnName) const;
    bool FieldGridReportMode() const { return m_fieldGridReportMode; }
    const QStringList &AutoUpdateValueItems() const { return m_autoUpdateValueItems; }
    const QStringList &SearchOperatorItems() const { return m_searchOperatorItems; }
    const QStringList &SearchOperator2Items() const { return m_searchOperator2Items; }
    void tlFieldsEditValueChanged(const QModelIndex &index, const QString &text);
    void tlFieldsEdited(const QModelIndex &index, const QString &text);
    void tlFieldsFocusedNodeChanged(const QModelIndex &current);
    void tlFieldsFocusedColumnChanged(int column);
    void colAggregatePropertiesCloseUp(const QString &value);
    void colAutoUpdateValuePropertiesCloseUp(const QString &value);
    void colEditTagPropertiesCloseUp(const QString &value);
    void colViewTagPropertiesCloseUp(const QString &value);
    void colCaptionPropertiesButtonClick();
    void colTitlePropertiesButtonClick();
    void colDetailReportPropertiesButtonClick();
    void tlFieldsMouseUp(const QModelIndex &index, const QString &columnName);
    void AddToKeyList(const KTVTablePtr &table, const QString &fieldName);
    void RemoveFromKeyList(const KTVTablePtr &table, const QString &fieldName);
    void FieldGridSetAll(bool value);
    void FieldGridPopupMenuPopup(int column);
    void Bestfit1Click();
    void Bestfit2Click();
    void dxBarBtnAutoWidthClick();
    void SetWidthCommandTag(int tag) { m_widthCommandTag = tag; }
    void LoadSearchOperators(const KTVFieldPtr &field);
    void ShowExpressionHint(const QString &value, int id);
    void SyncTagToolbar(const QString &tag, bool reshow);
    void SyncTagToolbars();
    void ReShowTab();
    void ShowFieldProperties();
    void ShowPropertyEditor(int kind);
    void cbPagerStyleChange(int itemIndex);

private:
    void ensureFieldGrid();
    void buildFieldGridMenu();
    void connectFieldGrid();
    void applyFieldGridLayout(bool reportMode);
    void fillFieldRow(int row, const KTVTablePtr &table, const KTVFieldPtr &field);
    void fillUnsupportedRow(QTreeWidgetItem *item, const KTVFieldPtr &field);
    int fieldRowByName(const QString &name) const;
    QString fieldRowName(int row) const;
    KTVFieldPtr fieldOfRow(int row) const;
    QString fieldCell(int row, int column) const;
    void setFieldCell(int row, int column, const QString &text);
    void setFieldRowImage(int row, int image);
    void setFieldNodeImage(const KTVTablePtr &table, const QString &fieldName, int image);
    void primaryKeyClick(int row, const KTVTablePtr &table, const KTVFieldPtr &field);
    void selectFieldNode(const QString &fieldName);
    QStringList fieldGridEditorItems(const QModelIndex &index) const;
    class QStandardItemModel *m_fieldGridModel = nullptr;
    QList<int> m_fieldGridIndexes;
    QStringList m_autoUpdateValueItems;
    QStringList m_searchOperatorItems;
    QStringList m_searchOperator2Items;
    bool m_fieldGridReportMode = false;
    int m_fieldGridColumn = 0;
    int m_widthCommandTag = 0;
public:

    // ---- Generate dialog and Git commands (generation/MainFormGit.cpp)
public:
    // The Generate dialog of a run started from the Generate button; false: the run stops.
    bool runGenerateDialog();
    void dxBarBtnGitFetchClick();
    void dxBarBtnGitPullClick();
    void dxBarBtnGitPushClick();
    void dxBarBtnGitSyncClick();
    void GitMenuPopup();
    // Puts the project file as committed in place of the open one and reopens it.
    void RevertToHead();
    void connectGitCommands();

private:
    bool gitConfigured() const;
    void showGitLastError();

public:

    // ---- themes and the style build (settings/MainFormThemes.cpp)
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
    QString ReplaceThemePlaceholders(const QString &templateText);
    bool LoadDefaultThemeColors();
    bool HasBootstrapColors() const;
    bool HasAdminLteColors() const;
    QString ExtractSystemStyles(const QString &css) const;
    QString ExtractUserStyles(const QString &css) const;
    void WriteScssVariables();
    void ConfirmMissingThemeSettings();

    QWidget *TabTheme = nullptr;
    class TPropertyGrid *vgTheme = nullptr;
    QComboBox *cbTheme = nullptr;
    QLineEdit *edSearchThemeProperties = nullptr;
    QToolButton *btnExportTheme = nullptr;
    QToolButton *btnImportTheme = nullptr;

private:
    QString themeSetting(const QString &name) const;
    QString themeFile(const QString &fileName) const;
    void writeScssVariablesFile();
    void storeThemeGrid();
    bool needsColorSets();
    void compileStyleStep(const QString &consoleName, const std::function<QStringList()> &sourceLines,
                          const QString &outputPath, const QString &includeFolder, bool compress);
    void compileProjectScssFiles(bool compress);
    void addStyleConsoleLine(const QString &text, bool error);
    void selectThemeItem(int index);
    QStringList m_themeRowNames;
    QSet<QString> m_themeColourRows;
    QString m_themeCssFile;
    bool m_scssVariablesWritten = false;
    int m_missingThemeAnswer = 0;
    bool m_themeTabBuilt = false;
    std::weak_ptr<KTVProject> m_themeGridProject;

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
