// The main window from its creation to its destruction: FormCreate step by step, FormShow,
// FormDestroy, the Node.js and Composer checks, the Git status and the layout kept in the
// settings store.
#include "app/MainForm.h"
#include "core/ProgramTitle.h"

#include "app/AboutBox.h"
#include "core/CommandRunner.h"
#include "core/Conversions.h"
#include "core/FileReaders.h"
#include "ui/Icons.h"
#include "app/MainFormDocks.h"
#include "app/MainFormRules.h"
#include "app/ModelCreation.h"
#include "app/MainFormWorker.h"
#include "model/NetworkChecks.h"
#include "core/SystemQueries.h"
#include "core/Versions.h"
#include "ui/ShowAgainMessages.h"
#include "ui/WebColordlg.h"
#include "database/QtConnection.h"
#include "ui/qvMessageBoxDlg.h"
#include "platform/SettingsStore.h"
#include "platform/Taskbar.h"
#include "platform/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

namespace {

const QString kGeneral = QStringLiteral("Settings\\General");
const QString kLayoutSection = QStringLiteral("Menu");
const QString kLayoutValue = QStringLiteral("State");
const QSize kLeastWindowSize(800, 600);

QString withTrailingSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString withoutTrailingSlash(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// The folder of the node on the PATH, with its trailing slash; empty when there is none.
QString nodeFolderOnPath()
{
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("node"));
    return onPath.isEmpty() ? QString() : withTrailingSlash(QFileInfo(onPath).absolutePath());
}

// Keeps the captions of tabified docks whole: the window's dock tab bars are made by its layout
// whenever docks are tabified, so each is set up when it is polished, before it is first shown.
class TDockTabCaptions : public QObject
{
public:
    using QObject::QObject;

    static void fit(QTabBar &tabs)
    {
        tabs.setElideMode(Qt::ElideNone);
        tabs.setUsesScrollButtons(true);
        tabs.setExpanding(false);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildPolished) {
            if (auto *tabs = qobject_cast<QTabBar *>(static_cast<QChildEvent *>(event)->child()))
                fit(*tabs);
        }
        return QObject::eventFilter(watched, event);
    }
};

App::TModelFactory &modelFactory()
{
    static App::TModelFactory factory;
    return factory;
}

} // namespace

void App::setModelFactory(TModelFactory factory)
{
    modelFactory() = std::move(factory);
}

KTVPtr App::createModelRoot()
{
    return modelFactory() ? modelFactory()() : CoKTV::Create();
}

void TMainForm::FormCreate()
{
    // Each step is guarded on its own: a step that fails shows its error and start-up goes on,
    // so that the project object model is always created.
    runCreateStep([this] { readScrollbarMode(); });
    runCreateStep([this] { setGenericCaptions(); });
    runCreateStep([this] { showInitialPages(); });
    runCreateStep([this] { fillDateFormats(); });
    runCreateStep([this] { registerChartTypes(); });
    runCreateStep([this] { setVersionTexts(); });
    runCreateStep([this] { arrangePhpSettingsPage(); });
    runCreateStep([this] { switchShowAgainFlagsOn(); });
    runCreateStep([this] { FillValidationTypes(); });
    runCreateStep([this] { m_loadedObjects.clear(); });
    runCreateStep([this] { prepareMainPage(); });
    runCreateStep([this] { installEventFilter(new TDockTabCaptions(this)); });
    runCreateStep([this] { restoreLayout(); });
    runCreateStep([this] { readBaseFolder(); });
    runCreateStep([this] { locateNode(); });
    runCreateStep([this] { preparePreview(); });
    runCreateStep([this] {
        if (!ToolbarLayoutExists(TSettingsStore::program()))
            PackToolbarRows();
    });
    runCreateStep([this] { LoadEventsTree(); });
    runCreateStep([this] { BuildThemeGrid(); });
    runCreateStep([this] { LoadThemeList(); });
    m_newId = 1;
    runCreateStep([this] { fillReturnPageChoices(); });
    runCreateStep([this] { readWordWrap(); });
    createModel();
    runCreateStep([this] { fillDatabaseTypes(); });
    // Fonts follow the desktop's scaling here; the chart inspector lists the chart types
    // (ChartTypes()) when the charts page is built.
    runCreateStep([this] { UpdateGitStatus(); });
    runCreateStep([this] { startTemplateCheck(); });
}

void TMainForm::runCreateStep(const std::function<void()> &step)
{
    guard(step);
}

void TMainForm::readScrollbarMode()
{
    m_scrollbarModes = {QStringLiteral("Default"), QStringLiteral("Touch"),
                        QStringLiteral("Classic"), QStringLiteral("Hybrid")};
    const QString mode = TSettingsStore::program().readString(
        kGeneral, QStringLiteral("ScrollbarMode"), QStringLiteral("Default"));
    // Kept for the Advanced Settings sheet; Qt's scroll bars have no such modes.
    const int index = m_scrollbarModes.indexOf(mode);
    if (index >= 0)
        m_scrollbarMode = index;
}

void TMainForm::setGenericCaptions()
{
    setWindowTitle(App::programTitle());
    action(QStringLiteral("dxBarBtnHPage"))->setText(tr("Varnisto &Home Page"));
    action(QStringLiteral("dxBarBtnHPage"))->setToolTip(tr("Varnisto Home Page"));
    action(QStringLiteral("dxBarBtnGenerate"))->setText(tr("Generate PHP"));
    action(QStringLiteral("dxBarBtnGenerate"))->setToolTip(tr("Generate PHP"));
    PageControl2->setTabText(PageControl2->indexOf(TabASP), QStringLiteral("PHP"));
}

void TMainForm::showInitialPages()
{
    pcHTML->setCurrentWidget(TabHTMLGeneral);
    PageControl2->setTabVisible(PageControl2->indexOf(tsInvisible), false);
    PageControl1->setCurrentWidget(TabTables);
    PageControl2->setCurrentWidget(TabDatabase);
    tvTables->setIconSize(QSize(16, 16));
}

void TMainForm::fillDateFormats()
{
    m_dateFormats = {{0, QStringLiteral("Default")},
                     {1, QStringLiteral("DateTime")},
                     {2, QStringLiteral("Date")},
                     {3, QStringLiteral("Time(AM/PM)")},
                     {4, QStringLiteral("Time")},
                     {5, QStringLiteral("Ymd")},
                     {6, QStringLiteral("mdY")},
                     {7, QStringLiteral("dmY")},
                     {8, QString()},
                     {9, QStringLiteral("YmdHis")},
                     {10, QStringLiteral("mdYHis")},
                     {11, QStringLiteral("dmYHis")},
                     {12, QStringLiteral("ymd")},
                     {13, QStringLiteral("mdy")},
                     {14, QStringLiteral("dmy")},
                     {15, QStringLiteral("ymdHis")},
                     {16, QStringLiteral("mdyHis")},
                     {17, QStringLiteral("dmyHis")},
                     {109, QStringLiteral("YmdHi")},
                     {110, QStringLiteral("mdYHi")},
                     {111, QStringLiteral("dmYHi")},
                     {115, QStringLiteral("ymdHi")},
                     {116, QStringLiteral("mdyHi")},
                     {117, QStringLiteral("dmyHi")}};
}

void TMainForm::registerChartTypes()
{
    const std::pair<int, const char *> types[] = {
        {1001, "Column 2D Chart"},
        {1004, "Bar 2D Chart"},
        {1005, "Pie 2D Chart"},
        {1002, "Line 2D Chart"},
        {1003, "Area 2D Chart"},
        {1006, "Doughnut 2D Chart"},
        {2001, "Multi-series Column 2D Chart"},
        {2002, "Multi-series Line 2D Chart"},
        {2003, "Multi-series Area 2D Chart"},
        {2004, "Multi-series Bar 2D Chart"},
        {3001, "Stacked Column 2D Chart"},
        {3003, "Stacked Area 2D Chart"},
        {3004, "Stacked Bar 2D Chart"},
        {4001, "Multi-series 2D Single Y Combination Chart (Column/Line/Area)"},
        {4021, "Stacked Column 2D + Line Single Y Axis Chart"},
        {4031, "Multi-series 2D Dual Y Combination Chart (Column/Line/Area)"},
    };
    for (const auto &[code, name] : types)
        RegisterChartType(code, QString::fromLatin1(name));
}

void TMainForm::setVersionTexts()
{
    m_appVersion = QStringLiteral("2021.0.3");
    m_templatePackageName = QStringLiteral("tpl20210.zip");
    // The template server's base address is a setting, empty until one is set up.
    m_templateBaseUrl = TSettingsStore::program()
                            .readString(kGeneral, QStringLiteral("TemplateBaseUrl"), QString())
                            .trimmed();
    if (!m_templateBaseUrl.isEmpty() && !m_templateBaseUrl.endsWith(QLatin1Char('/')))
        m_templateBaseUrl += QLatin1Char('/');
    m_aboutBox = new TZkCustomAboutDialog(this);
    m_aboutBox->AppName = QStringLiteral("Varnisto v") + m_appVersion;
    m_aboutBox->Caption = QStringLiteral("About Varnisto");
    m_aboutBox->Icon = Icons::programIcon();
}

void TMainForm::arrangePhpSettingsPage()
{
    pcOptions->setCurrentWidget(TabASPGeneralOptions);
    buildPhpPage();
    buildHtmlPage();
    cbSMTPSecure->addItem(QStringLiteral("TLS"));
    action(QStringLiteral("dxBarBtnCode"))->setText(tr("PHP Settings"));
    action(QStringLiteral("dxBarBtnCode"))->setToolTip(tr("PHP Settings"));
    findChild<QDockWidget *>(QStringLiteral("dpRelationships"))->show();
    LoadAutoUpdateValueList();
}

void TMainForm::switchShowAgainFlagsOn()
{
    m_messageBox = &ShowAgain::sharedBox();
    m_messageBox->MessageAlignment.Spacing = 5;
    m_messageBox->ShowAgainBox = true;
    ShowAgain::resetFlags();
}

void TMainForm::prepareMainPage()
{
    pcMain->tabBar()->hide();
    pcMain->setCurrentWidget(tsSettings);
    findChild<QDockWidget *>(QStringLiteral("dpEditTag"))->show();
    findChild<QDockWidget *>(QStringLiteral("dpLookupTable"))->hide();
    findChild<QDockWidget *>(QStringLiteral("dpUserValues"))->hide();
    for (const char *name : {"dxBarBtnViewTag", "dxBarBtnEditTag"})
        action(QString::fromLatin1(name))->setEnabled(false);
}

void TMainForm::restoreLayout()
{
    m_webColorDlg = new TWebColordlg(this);
    TSettingsStore &store = TSettingsStore::program();
    store.deleteValue(QStringLiteral("Tables"), QStringLiteral("DefaultRowHeight"));
    // A first start gets room for the grids; a stored placement replaces this.
    resize(1200, 800);
    QDockWidget *editTag = findChild<QDockWidget *>(QStringLiteral("dpEditTag"));
    // The Edit Tag panel lives in the Fields tab's lower pane, not among the window's docks.
    resizeDocks({dpDatabase}, {240}, Qt::Horizontal);
    editTag->raise();
    TWindowPlacement(store, QStringLiteral("MainForm"), kLeastWindowSize).restore(*this);
    const QByteArray layout = store.readBytes(kLayoutSection, kLayoutValue);
    if (!layout.isEmpty())
        restoreState(layout);
    else
        App::markFirstLayout(*this);
    for (QSplitter *splitter : {splFieldSetup, splHTML}) {
        const QByteArray sizes = store.readBytes(splitter->objectName(), kLayoutValue);
        if (!sizes.isEmpty())
            splitter->restoreState(sizes);
    }
    UpdateTableGridIndexes();
    store.deleteValue(QStringLiteral("Fields"), QStringLiteral("DefaultRowHeight"));
    UpdateFieldGridIndexes();
}

void TMainForm::saveLayout()
{
    TSettingsStore &store = TSettingsStore::program();
    TWindowPlacement(store, QStringLiteral("MainForm"), kLeastWindowSize).save(*this);
    store.writeBytes(kLayoutSection, kLayoutValue, saveState());
    for (QSplitter *splitter : {splFieldSetup, splHTML})
        store.writeBytes(splitter->objectName(), kLayoutValue, splitter->saveState());
}

void TMainForm::readBaseFolder()
{
    const QString installed = QCoreApplication::applicationDirPath();
    const QString stored =
        TSettingsStore::program().readString(kGeneral, QStringLiteral("GitPath"), installed);
    if (stored.trimmed().isEmpty() || !QFileInfo(stored.trimmed()).isDir()) {
        // A base folder that is gone would break every later step (settings sheets, languages,
        // node); the installed one is used and the user is told once.
        m_baseFolder = withTrailingSlash(installed);
        showError(QStringLiteral("The base folder \"%1\" in the program settings does not "
                                 "exist; the installed base folder %2 is used instead. Correct "
                                 "it in Tools > Advanced Settings.")
                      .arg(stored, installed));
        return;
    }
    m_baseFolder = withTrailingSlash(stored.trimmed());
}

void TMainForm::locateNode()
{
    const QString onPath = nodeFolderOnPath();
    const QString node = QDir(onPath).filePath(QStringLiteral("node"));
    if (onPath.isEmpty() || !QFileInfo(node).isFile()) {
        m_nodeFolder = chooseNodeFolder(onPath, false);
        warnOfMissingNode(m_nodeFolder);
        return;
    }
    // Node.js takes about a tenth of a second to state its version: the window does not wait
    // for it. Until it has answered, the node on the PATH is the one taken.
    m_nodeCheck = std::make_shared<TNodeVersionCheck>(node);
    m_nodeCheckFolder = onPath;
    m_nodeFolder = onPath;
    QProcess *process = m_nodeCheck->process();
    if (!process || process->state() == QProcess::NotRunning) {
        finishNodeCheck();
        return;
    }
    const auto answered = [this] { guard([this] { finishNodeCheck(); }); };
    // Queued: the check, and its process with it, goes after the process's signal is done.
    connect(process, &QProcess::finished, this, answered, Qt::QueuedConnection);
    connect(process, &QProcess::errorOccurred, this, answered, Qt::QueuedConnection);
}

void TMainForm::finishNodeCheck()
{
    if (!m_nodeCheck)
        return;
    const std::shared_ptr<TNodeVersionCheck> check = std::move(m_nodeCheck);
    const bool usable = check->version() >= VersionFromParts(12, 13, 0, 0);
    const QString folder = chooseNodeFolder(m_nodeCheckFolder, usable);
    // A folder set meanwhile (a project's own) stays; a missing node is named all the same.
    if (m_nodeFolder == m_nodeCheckFolder)
        m_nodeFolder = folder;
    warnOfMissingNode(folder);
}

QString TMainForm::chooseNodeFolder(const QString &folderOnPath, bool usable)
{
    if (usable) {
        TSettingsStore::program().writeString(kGeneral, QStringLiteral("NodePath"), folderOnPath);
        return folderOnPath;
    }
    return m_baseFolder + QStringLiteral("node");
}

void TMainForm::warnOfMissingNode(const QString &folder)
{
    if (!folder.isEmpty() && !QFileInfo(QDir(folder).filePath(QStringLiteral("node"))).isFile())
        showError(QStringLiteral("node.exe (>= %1.%2) not found in %3.")
                      .arg(12)
                      .arg(13)
                      .arg(withoutTrailingSlash(folder)));
}

QString TMainForm::NodeFolder()
{
    finishNodeCheck();
    return m_nodeFolder;
}

void TMainForm::SetNodeFolder(const QString &folder)
{
    m_nodeCheck.reset();
    m_nodeFolder = folder;
}

QString TMainForm::DetectNodePath()
{
    // The installed Node.js is the one on the PATH.
    const QString onPath = nodeFolderOnPath();
    return chooseNodeFolder(onPath, IsNodeFolderUsable(onPath));
}

bool TMainForm::IsNodeFolderUsable(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QString node = QDir(folder).filePath(QStringLiteral("node"));
    if (!QFileInfo(node).isFile())
        return false;
    int major = 0, minor = 0, release = 0, build = 0;
    if (!GetFileVersion(node, major, minor, release, build))
        return false;
    return VersionFromParts(major, minor, release, build) >= VersionFromParts(12, 13, 0, 0);
}

void TMainForm::preparePreview()
{
    // The templates come from the base folder of the start; they are read when the theme
    // preview first asks for them, which the start does not.
    m_previewFolder = m_baseFolder;
    m_previewRead = false;
}

void TMainForm::readPreview() const
{
    if (m_previewRead)
        return;
    m_previewRead = true;
    // The preview works without its templates; a missing file only leaves it empty.
    try {
        m_previewTemplate = ReadUtf8File(m_previewFolder + QStringLiteral("themes/preview/qv.htm"))
                                .split(QStringLiteral("\r\n"));
        m_previewStyles = {ReadUtf8File(m_previewFolder + QStringLiteral("themes/qv.scss"))};
    } catch (const std::exception &) {
    }
}

const QStringList &TMainForm::PreviewTemplate() const
{
    readPreview();
    return m_previewTemplate;
}

const QStringList &TMainForm::PreviewStyles() const
{
    readPreview();
    return m_previewStyles;
}

void TMainForm::fillReturnPageChoices()
{
    m_returnPages = {QStringLiteral("Add Page"), QStringLiteral("Delete Page"),
                     QStringLiteral("Edit Page"), QStringLiteral("List Page"),
                     QStringLiteral("View Page")};
    m_gridReturnPages = {QStringLiteral("List Page"), QStringLiteral("List Page (Grid-Add)"),
                         QStringLiteral("List Page (Grid-Edit)")};
    m_returnPages.sort();
    m_gridReturnPages.sort();
}

void TMainForm::readWordWrap()
{
    m_wordWrap = TSettingsStore::program().readBool(kGeneral, QStringLiteral("WordWrap"), false);
    action(QStringLiteral("dxBarBtnWordWrap"))->setChecked(m_wordWrap);
}

void TMainForm::createModel()
{
    try {
        // The model gets the window's handle when the window is shown: asking for it here
        // would make the native window before its contents are laid out.
        m_root = App::createModelRoot();
        m_project = m_root->Project();
    } catch (const std::exception &error) {
        m_root.reset();
        m_project.reset();
        showError(QString::fromUtf8(error.what()));
        // Without the model only the window, the help and Exit remain.
        for (QAction *command : std::as_const(m_actions))
            command->setEnabled(false);
        for (const QString &name : App::commandsWithoutModel())
            action(name)->setEnabled(true);
    }
}

void TMainForm::fillDatabaseTypes()
{
    cbDbType->clear();
    cbDbType->addItems({QStringLiteral("MySQL"), QStringLiteral("PostgreSQL")});
    if (DetectSqlServerProvider())
        cbDbType->addItem(QStringLiteral("Microsoft SQL Server"));
    cbDbType->addItems({QStringLiteral("Oracle"), QStringLiteral("SQLite")});
    // A data source or a driver's connection string, typed into the connection-string box.
    if (TQtConnection::isDriverInstalled(QStringLiteral("QODBC")))
        cbDbType->addItem(QStringLiteral("ODBC"));
    cbDbType->setCurrentIndex(0);
}

void TMainForm::startTemplateCheck()
{
    // Without a template server to ask, a start's check has nothing to do: asking the system
    // whether it is online (a network plugin of its own) is left out too.
    const QString server = TSettingsStore::program().readString(
        kGeneral, QStringLiteral("TemplateCheckUrl"), QString());
    if (!m_root || server.trimmed().isEmpty() || !IsInternetAvailable(*m_root))
        return;
    const QString updateTemplate = TSettingsStore::program().readString(
        kGeneral, QStringLiteral("UpdateTemplateOnStart"), QStringLiteral("True"));
    m_templateCheckTag = TextToBool(updateTemplate) ? -1 : 0;
    startWorker(
        m_templateCheckThread, [this] { TemplateCheckThreadExecute(); }, m_templateCheckTag);
}

void TMainForm::startWorker(QPointer<TMainFormWorker> &worker, const std::function<void()> &body,
                            int tag)
{
    if (worker)
        return; // exclusive: one run at a time
    worker = new TMainFormWorker(
        this, [this, body] { guard(body); }, tag);
    worker->start();
}

void TMainForm::finishWorkers()
{
    // A worker waits for the main thread to run its body, so let that happen before leaving.
    for (QPointer<TMainFormWorker> *worker : {&m_previewThread, &m_templateCheckThread}) {
        while (*worker && !(*worker)->wait(10))
            QCoreApplication::processEvents();
        delete worker->data();
    }
}

void TMainForm::PreviewThreadExecute()
{
    try {
        ShowRequestedThemePreview();
    } catch (...) {
        // A failed rebuild keeps the old page; the next change tries again.
    }
}

void TMainForm::UpdateGitStatus()
{
    if (!m_root)
        return;
    const auto setting = [this](const char *name) {
        return m_root->Setting(QString::fromLatin1(name)).toString();
    };
    if (setting("GitRemoteUrl").isEmpty() || setting("GitUserName").isEmpty() ||
        setting("GitPassword").isEmpty())
        return;
    GitMenu->setEnabled(true);
    SetStatusPanelVisible(0, true);
    ShowGitBranch();
    const bool autoFetch = TSettingsStore::parseBool(setting("GitAutoFetch")).value_or(false);
    bool isNumber = false;
    int period = setting("GitAutoFetchPeriod").trimmed().toInt(&isNumber);
    if (!isNumber)
        period = 180;
    QTimer *fetch = timer(QStringLiteral("FetchTimer"));
    if (autoFetch && qint64(period) * 1000 > 0) {
        fetch->setInterval(period * 1000);
        if (!fetch->isActive())
            fetch->start();
    }
}

void TMainForm::ShowGitBranch()
{
    const QString branch = m_root ? m_root->GitBranch(m_projectFile) : QString();
    if (branch.isEmpty())
        SetStatusPanel(0, QString());
    else
        SetStatusPanel(0, branch, Icons::named(QStringLiteral("gitbranch")));
}

void TMainForm::SetNoProgress()
{
    if (Taskbar::progressAvailable())
        Taskbar::setNoProgress(this);
}

void TMainForm::PackToolbarRows()
{
    // The menu bar has a row of its own; the toolbars below it are placed edge to edge.
    try {
        for (QToolBar *bar : findChildren<QToolBar *>()) {
            if (toolBarArea(bar) == Qt::TopToolBarArea)
                removeToolBarBreak(bar);
        }
    } catch (...) {
    }
}

void TMainForm::FormShow()
{
    if (m_root)
        m_root->SetAppHandle(quintptr(winId()));
    for (QTabBar *tabs : findChildren<QTabBar *>(Qt::FindDirectChildrenOnly))
        TDockTabCaptions::fit(*tabs);
    TabDatabaseShow();
    if (TabDatabase->focusPolicy() != Qt::NoFocus)
        TabDatabase->setFocus();
    PageControl1Change();
    App::fitDocksToContent(*this);
    if (!checkComposer())
        return;
    openCommandLineProject();
    App::fitDocksToContent(*this);
}

void TMainForm::setCommandLine(const QStringList &arguments)
{
    m_commandLine = arguments;
    m_commandLineSet = true;
}

bool TMainForm::checkComposer()
{
    if (!m_project || !m_project->UseComposer())
        return true;
    const QString output = RunCommandCaptured(QStringLiteral("composer"),
                                              {QStringLiteral("--version")}, QDir::rootPath());
    switch (App::composerState(output)) {
    case App::ComposerState::Usable:
        return true;
    case App::ComposerState::TooOld:
        showError(QStringLiteral("Your version of Composer is too old (") + output.trimmed() +
                  QStringLiteral("), please uninstall first."));
        return false;
    case App::ComposerState::Missing:
        showError(QStringLiteral("Composer not found. Please install Composer first "
                                 "(Debian package \"composer\")."));
        return false;
    }
    return false;
}

void TMainForm::openCommandLineProject()
{
    const QStringList arguments =
        m_commandLineSet ? m_commandLine : QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return;
    const QString path = App::joinCommandLine(arguments);
    if (App::isProjectFileArgument(path))
        OpenProjFile(path, true);
    else if (QFileInfo(path).suffix().toLower() == QLatin1String("qrx") && !QFileInfo::exists(path))
        showError(QStringLiteral("Project file ") + path + QStringLiteral(" does not exist."));
}

void TMainForm::FormDestroy()
{
    m_nodeCheck.reset();
    finishWorkers();
    if (!m_layoutSaved)
        saveLayout();
    m_loadedObjects.clear();
    m_previewTemplate.clear();
    m_previewStyles.clear();
    m_project.reset();
    m_root.reset();
}
