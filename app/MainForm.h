#pragma once

#include "app/MainFormPart.h"
#include "app/MainFormCommands.h"
#include "app/MainFormServices.h"
#include "app/MainFormLifecycle.h"
#include "database/MainFormDatabase.h"
#include "generation/MainFormGenerate.h"
#include "objects/MainFormViews.h"
#include "objects/MainFormObjects.h"
#include "objects/querybuilder/MainFormQueryBuilder.h"
#include "generation/MainFormTemplates.h"
#include "tables/MainFormTables.h"
#include "tables/MainFormMenus.h"
#include "tables/MainFormRelationships.h"
#include "tables/TableSpecificOptions.h"
#include "fields/MainFormFields.h"
#include "fields/MainFormLookups.h"
#include "generation/MainFormGit.h"
#include "generation/MainFormEvents.h"
#include "generation/MainFormExtensions.h"
#include "settings/MainFormThemes.h"
#include "settings/MainFormSettings.h"
#include "settings/MainFormPhpPage.h"
#include "settings/MainFormSecurity.h"
#include "settings/FolderPaths.h"
#include "reports/MainFormChartOptions.h"
#include "reports/MainFormCharts.h"

#include <QMainWindow>

#include <memory>

class TNodeVersionCheck;

// The main window. This header holds the frame: its controls, start-up and the services every
// subsystem reads. Each subsystem declares its share of members and handlers in its own
// folder's header (fields/MainFormFields.h and so on) as a base of TMainForm, and defines them
// in its own folder. Every handler runs its body through guard(), so no exception leaves a slot
// or an event handler.
class TMainForm : public QMainWindow,
                  public TMainFormCommands,
                  public TMainFormServices,
                  public TMainFormLifecycle,
                  public TMainFormDatabase,
                  public TMainFormGenerate,
                  public TMainFormViews,
                  public TMainFormObjects,
                  public TMainFormQueryBuilder,
                  public TMainFormTemplates,
                  public TMainFormTables,
                  public TMainFormMenus,
                  public TMainFormRelationships,
                  public TMainFormTableSpecific,
                  public TMainFormFields,
                  public TMainFormLookups,
                  public TMainFormGit,
                  public TMainFormEvents,
                  public TMainFormExtensions,
                  public TMainFormThemes,
                  public TMainFormSettings,
                  public TMainFormPhpPage,
                  public TMainFormSecurity,
                  public TMainFormChartOptions,
                  public TMainFormCharts
{
    Q_OBJECT
    // The shares reach the frame's own state through mainForm().
    friend class TMainFormCommands;
    friend class TMainFormServices;
    friend class TMainFormLifecycle;
    friend class TMainFormDatabase;
    friend class TMainFormGenerate;
    friend class TMainFormViews;
    friend class TMainFormObjects;
    friend class TMainFormQueryBuilder;
    friend class TMainFormTemplates;
    friend class TMainFormTables;
    friend class TMainFormMenus;
    friend class TMainFormRelationships;
    friend class TMainFormTableSpecific;
    friend class TMainFormFields;
    friend class TMainFormLookups;
    friend class TMainFormGit;
    friend class TMainFormEvents;
    friend class TMainFormExtensions;
    friend class TMainFormThemes;
    friend class TMainFormSettings;
    friend class TMainFormPhpPage;
    friend class TMainFormSecurity;
    friend class TMainFormChartOptions;
    friend class TMainFormCharts;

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
    // Waits for the Node.js check of the start when it has not answered yet.
    QString NodeFolder();
    // Replaces the folder the start's Node.js check would choose.
    void SetNodeFolder(const QString &folder);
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
    // The theme preview's page and style sheet, read on first use.
    const QStringList &PreviewTemplate() const;
    const QStringList &PreviewStyles() const;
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
    // Folder paths typed into settings (settings/FolderPaths.h).
    static QString CleanPath(const QString &path, const QString &delimiter)
    {
        return Settings::CleanPath(path, delimiter);
    }
    static bool IsAbsolutePath(const QString &path) { return Settings::IsAbsolutePath(path); }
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
    // A command whose work is not built yet: disabled, saying why, and no rule enables it.
    void holdNotBuiltCommand(QAction *command);
    QTimer *timer(const QString &objectName) const;

    // ---- controls of the frame (each objectName is the control's own name)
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
    void finishNodeCheck();
    QString chooseNodeFolder(const QString &folderOnPath, bool usable);
    void warnOfMissingNode(const QString &folder);
    void preparePreview();
    void readPreview() const;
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
    void startWorker(QPointer<TMainFormWorker> &worker, const std::function<void()> &body, int tag);

    KTVPtr m_root;
    KTVProjectPtr m_project;
    QString m_baseFolder;
    QString m_nodeFolder;
    // The start's check of the Node.js on the PATH while it runs, and the folder it checks.
    std::shared_ptr<TNodeVersionCheck> m_nodeCheck;
    QString m_nodeCheckFolder;
    QString m_projectName;
    QString m_projectFile;
    QString m_databaseName;
    QString m_appVersion;
    QString m_templatePackageName;
    QString m_templateBaseUrl;
    QStringList m_scrollbarModes;
    int m_scrollbarMode = 0;
    QMap<int, QString> m_dateFormats;
    QString m_previewFolder;
    mutable bool m_previewRead = true;
    mutable QStringList m_previewTemplate;
    mutable QStringList m_previewStyles;
    QStringList m_loadedObjects;
    QList<int> m_multiSeriesChartTypes;
    QList<int> m_combinationChartTypes;
    QList<int> m_dualAxisChartTypes;
    QStringList m_returnPages;
    QStringList m_gridReturnPages;
    int m_newId = 1;
    bool m_wordWrap = false;
    bool m_shownOnce = false;
    bool m_createdLayout = false;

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
    QString m_eventsCatalogueFile;
};

template<class Part>
TMainForm &TMainFormPart<Part>::mainForm()
{
    return static_cast<TMainForm &>(static_cast<Part &>(*this));
}

template<class Part>
const TMainForm &TMainFormPart<Part>::mainForm() const
{
    return static_cast<const TMainForm &>(static_cast<const Part &>(*this));
}

// The shares' accessors of what the frame keeps.
inline TCharsetDropDown *TMainFormCommands::LMDListBox1() const
{
    return mainForm().m_charsetList;
}
inline TqvMessageBoxDlg *TMainFormCommands::MessageBoxDlg() const
{
    return mainForm().m_messageBox;
}
inline TZkCustomAboutDialog *TMainFormCommands::AboutBox() const
{
    return mainForm().m_aboutBox;
}
inline TWebColordlg *TMainFormCommands::WebColordlg1() const
{
    return mainForm().m_webColorDlg;
}
inline QTreeWidget *TMainFormObjects::TreeView1() const
{
    return mainForm().tvTables;
}
inline bool TMainFormTemplates::TemplateCheckRunning() const
{
    return !mainForm().m_templateCheckThread.isNull();
}
