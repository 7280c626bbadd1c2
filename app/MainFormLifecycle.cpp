// The project commands of the main window: new, open, save, save as, save a copy, close,
// save default, the recent-projects list, the window caption, history and revert, and the
// import of a report project.
#include "app/MainForm.h"
#include "model/ReportProjectHeader.h"
#include "core/ProgramTitle.h"

#include "core/FileReaders.h"
#include "ui/WaitCursor.h"
#include "ui/frmCheckList.h"
#include "ui/qvMessageBoxDlg.h"
#include "platform/MRUList.h"
#include "platform/SettingsStore.h"
#include "settings/frmSetting.h"

#include "ui/DialogService.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QUuid>
#include <QXmlStreamReader>

namespace {

// Moves the main window between having a project and having none, and keeps the form's own fields
// in step with m_root, which holds the project. An empty m_projectName means no project is open,
// and an empty m_projectFile means the open one has no file yet. New, open and the recent list
// pass through CloseProj first, which may ask, save or refuse; then NewProj or OpenProjFile fills
// the form. Save and save as end in SaveProject, which takes over the file name only on success.
// m_project is fetched from the root again after calls that may replace the project.
const QString kAppTitle = App::programTitle();
const QString kProjectSuffix = QStringLiteral("qrx");
const QString kReportProjectSuffix = QStringLiteral("vrp");
const QString kProjectFilter = QStringLiteral("Varnisto Project Files (*.qrx)");
// Opening accepts both kinds of file, while kProjectFilter, used for saving, offers only the
// program's own; FileSave therefore sends a project opened from a report file to Save As.
const QString kOpenFilter = QStringLiteral("Varnisto Project Files (*.qrx *.vrp)");
const QString kReportFilter = QStringLiteral("Rubricand Project Files (*.vrp)");
const QString kRecentSection = QStringLiteral("ProjectMRUList");
const int kRecentCount = 10;
const QString kGeneral = QStringLiteral("Settings\\General");
const QString kCrLf = QStringLiteral("\r\n");

// Returns the button the user chose. Callers compare it with the one answer they act on, so that
// any other way of leaving the box counts as a refusal.
int ask(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    TqvMessageBoxDlg box;
    return box.MessageDlg(text, type, buttons, 0);
}

bool hasSuffix(const QString &path, const QString &suffix)
{
    // Only the part after the last dot counts, in any letter case: "a.b.QRX" has the suffix "qrx".
    return QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) == 0;
}

QString withProjectSuffix(const QString &path)
{
    // A foreign suffix is kept and the project's is added after it: "sales" becomes "sales.qrx"
    // and "sales.vrp" becomes "sales.vrp.qrx", so a save never lands on the report project itself.
    return hasSuffix(path, kProjectSuffix) ? path : path + QLatin1Char('.') + kProjectSuffix;
}

// Creates the folder with its missing parents and hands the same path back, so the call can stand
// inside a dialog's argument list. The path is returned even when the folder could not be made.
QString createdFolder(const QString &folder)
{
    QDir().mkpath(folder);
    return folder;
}

// The attribute's text as the XML writer escaped it.
QString unescapeAttribute(QString text)
{
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&apos;"), QLatin1String("'"));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    // The ampersand comes last, so that text which was itself escaped is decoded once only:
    // "&amp;lt;" becomes "&lt;". Replaced first, it would go on to become "<".
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

// A report project is current when the program version on its root element is of release
// 12 ("12.0.1", "12.1"; a bare "12" names no release). Only the root element's own attribute
// counts, never a version-like text elsewhere in the file.
bool isCurrentReportProject(const QString &text)
{
    // An unreadable header counts as not current, so ImportReportProject then leaves out the
    // settings that depend on the release.
    const Model::ReportProjectHeader header = Model::reportProjectHeaderOf(text.toUtf8());
    if (!header.readable)
        return false;
    // The anchors make the whole text count: "120.1" fails because a dot must follow the 12, and
    // "12.0 beta" fails at the space. Spaces around the version are trimmed before the match.
    static const QRegularExpression release12(QStringLiteral("^12\\.\\d[\\d.]*$"));
    const QString version = header.programVersion;
    return release12.match(version.trimmed()).hasMatch();
}

QString withoutReleaseSettings(QString sheet)
{
    // Neither wildcard can cross a ">", so a match stays inside one setting element and its
    // neighbours survive the removal.
    static const QRegularExpression special(
        QStringLiteral("<setting[^>]+id=\"(UpdateReportProject|ReportProjectFolder)\"[^>]+/>"));
    return sheet.remove(special);
}

} // namespace

// ---- wiring

void TMainFormLifecycle::connectLifecycleCommands()
{
    // Ties a named action to a handler and runs it through the form's guard, so the handlers below
    // need no guard of their own. The handler is captured by value because the connection outlives
    // this call.
    const auto bind = [this](const char *name, const std::function<void()> &handler) {
        TMainForm::connect(mainForm().m_actions.value(QString::fromLatin1(name)),
                           &QAction::triggered, &mainForm(),
                           [this, handler] { mainForm().guard(handler); });
    };
    bind("FileNew", [this] { FileNew(); });
    // The two open commands differ only in this flag, which travels through OpenProjFile to the
    // root's OpenProject.
    bind("FileOpen", [this] { FileOpen(true); });
    bind("OpenwithoutAutoSync1", [this] { FileOpen(false); });
    bind("dxBarBtnImport", [this] { dxBarBtnImportClick(); });
    bind("FileSave", [this] { FileSave(); });
    bind("FileSaveAs", [this] { FileSaveAs(); });
    bind("dxBarBtnSaveCopy", [this] { dxBarBtnSaveCopyClick(); });
    bind("SaveDefault1", [this] { SaveDefault1Click(); });
    bind("TemplateSource1", [this] { TemplateSource1Click(); });
    bind("DestinationFolder1", [this] { DestinationFolder1Click(); });
    bind("Close1", [this] { Close1Click(); });
    bind("dxBarBtnHistory", [this] { dxBarBtnHistoryClick(); });
    // Exit is already bound to close(), whose close event runs CloseProj(true).
    rebuildRecentMenu();
}

// ---- folders and caption

QString TMainFormLifecycle::GetDocumentsFolder() const
{
    // The trailing slash is part of the result: callers append a folder or file name directly.
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
           QStringLiteral("/Varnisto/");
}

QString TMainFormLifecycle::GetProjectsFolder() const
{
    return GetDocumentsFolder() + QStringLiteral("Projects/");
}

// Rebuilds the whole caption from the name and file fields, so it has to be called after they
// change. A project "sales" stored in "sales.qrx" adds " - sales [sales.qrx]" to the title; one
// without a file adds only " - sales".
void TMainFormLifecycle::UpdateCaption()
{
    QString caption = kAppTitle;
    if (!mainForm().m_projectName.isEmpty()) {
        caption += QStringLiteral(" - ") + mainForm().m_projectName;
        if (!mainForm().m_projectFile.isEmpty())
            caption += QStringLiteral(" [") + QFileInfo(mainForm().m_projectFile).fileName() +
                       QLatin1Char(']');
    }
    mainForm().setWindowTitle(caption);
}

// ---- recent projects

QStringList TMainFormLifecycle::RecentProjects() const
{
    return TMRUList(TSettingsStore::program(), kRecentSection, kRecentCount).items();
}

void TMainFormLifecycle::AddToMRU(const QString &fileName)
{
    TMRUList(TSettingsStore::program(), kRecentSection, kRecentCount).add(fileName);
    rebuildRecentMenu();
}

// Replaces the recent entries in the File menu with the stored list. m_recentActions holds exactly
// what the previous run inserted, the separator included, so the menu's fixed commands are never
// touched.
void TMainFormLifecycle::rebuildRecentMenu()
{
    qDeleteAll(m_recentActions);
    m_recentActions.clear();
    auto *menu = mainForm().findChild<QMenu *>(QStringLiteral("FileMenu"));
    QAction *exit = mainForm().m_actions.value(QStringLiteral("FileExit"));
    // The old entries are already gone here; without the menu or its Exit command there is no
    // place to put new ones.
    if (!menu || !exit)
        return;
    int number = 0;
    for (const QString &file : RecentProjects()) {
        // The remainder keeps the access key to one digit: the first entry gets "&1", and the
        // tenth gets "&0", as 10 % 10 is 0. The object name keeps the full number, "MRUList10".
        auto *entry = new QAction(
            QStringLiteral("&%1 %2").arg(++number % 10).arg(QDir::toNativeSeparators(file)), menu);
        entry->setObjectName(QStringLiteral("MRUList%1").arg(number));
        TMainForm::connect(entry, &QAction::triggered, &mainForm(),
                           [this, file] { mainForm().guard([=, this] { MRUListClick(file); }); });
        // Each entry goes directly before Exit, so the list keeps its order; the separator
        // inserted last ends up between the list and Exit.
        menu->insertAction(exit, entry);
        m_recentActions << entry;
    }
    if (!m_recentActions.isEmpty()) {
        auto *separator = new QAction(menu);
        separator->setSeparator(true);
        menu->insertAction(exit, separator);
        m_recentActions << separator;
    }
}

void TMainFormLifecycle::MRUListClick(const QString &fileName)
{
    // The check comes before CloseProj, so that choosing a file that has vanished does not cost
    // the user the open project.
    if (!QFileInfo::exists(fileName)) {
        mainForm().showError(QStringLiteral("Project file ") + fileName +
                             QStringLiteral(" does not exist."));
        return;
    }
    if (!CloseProj(false))
        return;
    OpenProjFile(fileName, true);
    AddToMRU(fileName);
}

// ---- new

void TMainFormLifecycle::FileNew()
{
    if (CloseProj(false))
        NewProj();
}

// Expects the previous project to be closed: CloseProj has emptied the name, so a free one is
// chosen. m_projectFile stays empty, and thus the first FileSave asks where to save.
void TMainFormLifecycle::NewProj()
{
    if (mainForm().m_projectName.isEmpty()) {
        int number = 1;
        // Takes the lowest number whose file is not in the projects folder: with project1.qrx and
        // project2.qrx present the new project is "project3". No file is created until the project
        // is saved.
        while (QFileInfo::exists(GetProjectsFolder() + QStringLiteral("project%1.qrx").arg(number)))
            ++number;
        mainForm().m_projectName = QStringLiteral("project%1").arg(number);
    }
    mainForm().m_root->NewProject(mainForm().m_projectName);
    mainForm().m_project = mainForm().m_root->Project();
    UpdateCaption();
    mainForm().m_databaseName.clear();
    mainForm().UpdateStatusBar(true);
    mainForm().m_loadedObjects.clear();
    mainForm().action(QStringLiteral("FileSave"))->setEnabled(true);
    mainForm().ApplyNewProjectTheme();
    mainForm().EnableDefaultExtensions();
}

// ---- open

void TMainFormLifecycle::FileOpen(bool sync)
{
    if (!CloseProj(false))
        return;
    const QString fileName = DialogService::openFileName(
        &mainForm(), QStringLiteral("Open"), createdFolder(GetProjectsFolder()), kOpenFilter);
    if (fileName.isEmpty())
        return;
    OpenProjFile(fileName, sync);
    AddToMRU(fileName);
}

// Opens a file in place of the current project, without asking about unsaved changes; callers run
// CloseProj first. The import settings are put on a fresh project before the root reads the file,
// then a failure is handled, and only a successful open reaches the form, the warning, the node
// folder and the synchronisation offer.
void TMainFormLifecycle::OpenProjFile(const QString &fileName, bool sync)
{
    mainForm().m_root->NewProject(QString());
    mainForm().m_project = mainForm().m_root->Project();
    if (hasSuffix(fileName, kReportProjectSuffix)) {
        // A report project needs its import settings first; when the dialog is cancelled the file
        // is not read at all.
        if (!ImportReportProject(QStringLiteral("Open"), fileName))
            return;
        mainForm().m_root->SetSetting(QStringLiteral("ImportReportProject"), true);
    } else {
        askRelatedReportImport(fileName);
    }
    {
        // The block ends the wait cursor before the message boxes that may follow.
        TWaitCursor wait;
        mainForm().m_root->OpenProject(fileName, sync);
        mainForm().m_project = mainForm().m_root->Project();
    }
    if (openFailed())
        return;
    showOpenedProject(fileName);
    // The project opened; what the open left out (a damaged structure, no synchronisation).
    if (const QString warning = mainForm().m_project->OpenWarning().trimmed(); !warning.isEmpty())
        ask(warning, mtWarning, mbOK);
    const QString nodePath =
        mainForm().m_root->Setting(QStringLiteral("NodePath")).toString().trimmed();
    // A stored path that is empty or not usable here leaves the current node folder as it is, so a
    // project brought from another machine does not break it.
    if (!nodePath.isEmpty() && TMainForm::IsNodeFolderUsable(nodePath))
        mainForm().m_nodeFolder = QDir::cleanPath(nodePath);
    offerSyncReport();
    mainForm().UpdateGitStatus();
}

// The related report project named in the file, with a relative path taken from the file's
// folder; empty when the file names none or cannot be read (the open then says why).
QString TMainFormLifecycle::relatedReportProject(const QString &fileName) const
{
    QString text;
    try {
        text = ReadUtf8File(fileName);
    } catch (const std::exception &) {
        return {};
    }
    // Searches the raw text rather than parsing the XML, and takes the first match; an empty
    // attribute does not match and counts as no related project.
    static const QRegularExpression related(QStringLiteral("AppRelatedProject=\"([^\"]+)\""));
    const QRegularExpressionMatch match = related.match(text);
    if (!match.hasMatch())
        return {};
    const QString path = unescapeAttribute(match.captured(1));
    // An absolute path passes through unchanged. For "/data/p/a.qrx" the relative "reports/b.vrp"
    // gives "/data/p/reports/b.vrp".
    return QDir(QFileInfo(fileName).absolutePath()).absoluteFilePath(path);
}

void TMainFormLifecycle::askRelatedReportImport(const QString &fileName)
{
    const QString related = relatedReportProject(fileName);
    if (related.isEmpty() || !QFileInfo::exists(related))
        return;
    const int answer =
        ask(QStringLiteral("Do you want to import reports from ") +
                QDir::toNativeSeparators(related) + QStringLiteral(" to this project?"),
            mtConfirmation, mbYes | mbNo);
    // The import dialog opens only after a Yes. A No and a cancelled dialog both store false, so
    // OpenProject finds a definite answer in either case.
    const bool import = answer == mrYes && ImportReportProject(QStringLiteral("Import"), related);
    mainForm().m_root->SetSetting(QStringLiteral("ImportReportProject"), import);
}

// A failed open leaves nothing of the partial project behind, so that a later Save cannot
// write it over the file; true when the open failed.
bool TMainFormLifecycle::openFailed()
{
    // The error text is the only sign of failure used here, so it must be read before ClearProject
    // replaces the project that carries it.
    const QString message = mainForm().m_project->LastError().trimmed();
    if (message.isEmpty())
        return false;
    mainForm().m_root->ClearProject();
    mainForm().m_project = mainForm().m_root->Project();
    clearProjectState();
    mainForm().showError(message);
    return true;
}

void TMainFormLifecycle::showOpenedProject(const QString &fileName)
{
    mainForm().m_projectName = mainForm().m_project->ProjectName();
    // A file that stores no project name is called after itself. The name must not stay empty,
    // since an empty one means that no project is open.
    if (mainForm().m_projectName.isEmpty())
        mainForm().m_projectName = QFileInfo(fileName).completeBaseName();
    mainForm().pcMain->setCurrentWidget(mainForm().tsSettings);
    mainForm().PageControl2->setCurrentWidget(mainForm().TabDatabase);
    mainForm().TabDatabaseShow();
    if (mainForm().m_root->DatabaseCount() > 0)
        mainForm().BrowseData();
    if (mainForm().tvTables->topLevelItemCount() > 0)
        mainForm().tvTables->setCurrentItem(mainForm().tvTables->topLevelItem(0));
    mainForm().m_projectFile = fileName;
    UpdateCaption();
    mainForm().action(QStringLiteral("FileSave"))->setEnabled(true);
    if (QAction *autoSync = mainForm().action(QStringLiteral("dxBarBtnAutoSync")))
        autoSync->setChecked(mainForm().m_project->AutoSync());
}

void TMainFormLifecycle::offerSyncReport()
{
    const QString report = mainForm().m_project->SyncReportFile();
    // The question makes sense only when the project synchronises on opening and a report was
    // written.
    if (!mainForm().m_project->AutoSync() || report.isEmpty())
        return;
    const int answer = ask(QStringLiteral("Project has been successfully synchronized with the "
                                          "database.") +
                               kCrLf + kCrLf +
                               QStringLiteral("Do you want to view the report of synchronization?"),
                           mtInformation, mbYes | mbNo);
    if (answer == mrYes)
        QDesktopServices::openUrl(QUrl::fromLocalFile(report));
}

// ---- save

bool TMainFormLifecycle::FileSave()
{
    if (mainForm().m_projectName.isEmpty())
        return false;
    // Only a file with the program's own suffix is written in place. A project without a file, or
    // one opened from a report project, goes through Save As.
    if (!mainForm().m_projectFile.isEmpty() && hasSuffix(mainForm().m_projectFile, kProjectSuffix))
        return SaveProject(mainForm().m_projectFile);
    return SaveProjectAs();
}

void TMainFormLifecycle::FileSaveAs()
{
    SaveProjectAs();
}

// Writes the project and, on success only, makes the file the current one. The bookmark is set
// before and restored on each way out, a thrown exception included.
bool TMainFormLifecycle::SaveProject(const QString &fileName)
{
    QCoreApplication::processEvents();
    TWaitCursor wait;
    mainForm().SetBookmark();
    // Generating everything is a choice of one run; the file never keeps it.
    const QString genAllName = QStringLiteral("GenAll");
    // A missing or unreadable value counts as off. The setting is switched off and on again only
    // when it was on, so other projects are saved without touching it.
    const bool genAll = TSettingsStore::parseBool(mainForm().m_root->Setting(genAllName).toString())
                            .value_or(false);
    if (genAll)
        mainForm().m_root->SetSetting(genAllName, false);
    bool saved = false;
    try {
        saved = mainForm().m_root->SaveProject(fileName);
    } catch (...) {
        // The user's choice and place in the window are put back before the exception travels on
        // to the caller's guard.
        if (genAll)
            mainForm().m_root->SetSetting(genAllName, true);
        mainForm().GotoBookmark();
        throw;
    }
    if (genAll)
        mainForm().m_root->SetSetting(genAllName, true);
    mainForm().GotoBookmark();
    if (!saved) {
        // The old file, the project's file name, the caption and the recent list stay.
        mainForm().showError(QStringLiteral("The project could not be saved to ") +
                             QDir::toNativeSeparators(fileName) + QLatin1Char('.') + kCrLf + kCrLf +
                             mainForm().m_project->LastError().trimmed());
        return false;
    }
    mainForm().m_projectFile = fileName;
    UpdateCaption();
    AddToMRU(fileName);
    mainForm().UpdateGitStatus();
    // Saved, but the history lacks the version (the root says why).
    if (const QString warning = mainForm().m_root->LastError().trimmed(); !warning.isEmpty())
        ask(warning, mtWarning, mbOK);
    return true;
}

bool TMainFormLifecycle::SaveProjectAs()
{
    QCoreApplication::processEvents();
    // Nothing is open, so nothing is left unsaved; false is kept for a cancelled or failed save,
    // which makes CloseProj keep the project.
    if (mainForm().m_projectName.isEmpty())
        return true;
    const QString chosen = DialogService::saveFileName(
        &mainForm(), QStringLiteral("Save As"),
        createdFolder(GetProjectsFolder()) + mainForm().m_projectName, kProjectFilter);
    if (chosen.isEmpty())
        return false;
    RenameProject(mainForm().m_projectName, QFileInfo(chosen).completeBaseName());
    const QString path = withProjectSuffix(chosen);
    // The question is about the final path: for a typed "sales" the file that would be lost is
    // "sales.qrx", which the dialog may not have looked for.
    if (!confirmOverwrite(path))
        return false;
    return SaveProject(path);
}

void TMainFormLifecycle::RenameProject(const QString &oldName, const QString &newName)
{
    // A change of letter case alone, "Sales" to "sales", keeps both the old name and the project
    // ID.
    if (oldName.compare(newName, Qt::CaseInsensitive) == 0)
        return;
    mainForm().m_projectName = newName;
    mainForm().m_project->SetProjectName(newName);
    UpdateCaption();
    // Under a new name it is a project of its own, so it gets a fresh ID, in braces and upper
    // case.
    mainForm().m_project->SetProjectID(QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
}

void TMainFormLifecycle::dxBarBtnSaveCopyClick()
{
    if (mainForm().m_projectName.isEmpty())
        return;
    const QString chosen =
        DialogService::saveFileName(&mainForm(), QStringLiteral("Save a Copy"),
                                    GetProjectsFolder() + mainForm().m_projectName, kProjectFilter);
    if (chosen.isEmpty())
        return;
    const QString path = withProjectSuffix(chosen);
    if (confirmOverwrite(path))
        SaveProject(path);
}

bool TMainFormLifecycle::confirmOverwrite(const QString &path)
{
    if (!QFileInfo::exists(path))
        return true;
    return ask(QDir::toNativeSeparators(path) +
                   QStringLiteral(" already exists. Do you want to overwrite it?"),
               mtWarning, mbOK | mbCancel) == mrOk;
}

void TMainFormLifecycle::SaveDefault1Click()
{
    if (!mainForm().m_projectName.isEmpty() && mainForm().m_root->ProjectOpen())
        mainForm().m_root->SaveDefault();
}

// ---- template source and destination folder

void TMainFormLifecycle::TemplateSource1Click()
{
    // The edit field is looked at only after this call, which builds the tab that holds it.
    mainForm().buildGenerateTab();
    if (mainForm().TemplateFileOpenEdit)
        mainForm().TemplateFileOpenEditButtonClick();
}

void TMainFormLifecycle::DestinationFolder1Click()
{
    BrowEditDestFolderButtonClick();
}

void TMainFormLifecycle::BrowEditDestFolderButtonClick()
{
    mainForm().buildGenerateTab();
    if (mainForm().BrowEditDestFolder)
        mainForm().ExeBrowDestFolderDlg(mainForm().BrowEditDestFolder);
}

// ---- close

bool TMainFormLifecycle::CloseProj(bool closeApp)
{
    if (mainForm().m_projectName.isEmpty())
        return true;
    // Starting from No lets an unmodified project be cleared without a question.
    int answer = mrNo;
    if (mainForm().m_root->Modified())
        answer = ask(QStringLiteral("Do you want to save the current project ") +
                         mainForm().m_projectName + QLatin1Char('?'),
                     mtConfirmation, mbYes | mbNo | mbCancel);
    if (answer == mrYes) {
        // The project is closed only when it was saved.
        const bool saved = mainForm().m_projectFile.isEmpty() ? SaveProjectAs() : FileSave();
        if (!saved)
            return false;
    } else if (answer != mrNo) {
        // Cancel, and whatever else is neither Yes nor No, keeps the project open.
        return false;
    }
    ClearProj(closeApp);
    return true;
}

// Drops the project without asking; CloseProj has dealt with unsaved changes by now. The database
// goes while the project still exists, and the name and file fields are emptied at the end.
void TMainFormLifecycle::ClearProj(bool closeApp)
{
    mainForm().RemoveDB(closeApp);
    mainForm().m_root->ClearProject();
    mainForm().m_project = mainForm().m_root->Project();
    mainForm().PageControl2->setCurrentWidget(mainForm().TabDatabase);
    // The tab is filled only where the model holds values: the closed project's go first.
    mainForm().clearDatabaseTab();
    mainForm().TabDatabaseShow();
    clearProjectState();
}

// Puts the form into its "no project" state, after a normal close as well as a failed open. The
// fields are emptied before UpdateCaption, which reads them, so the title falls back to the
// program's name alone.
void TMainFormLifecycle::clearProjectState()
{
    mainForm().m_projectName.clear();
    mainForm().m_databaseName.clear();
    mainForm().m_projectFile.clear();
    mainForm().UpdateStatusBar(true);
    mainForm().action(QStringLiteral("FileSave"))->setEnabled(false);
    UpdateCaption();
    mainForm().GitMenu->setEnabled(false);
    mainForm().SetStatusPanelVisible(0, false);
}

void TMainFormLifecycle::Close1Click()
{
    CloseProj(false);
}

void TMainFormLifecycle::FileExit()
{
    mainForm().close();
}

// ---- history and revert

QString TMainFormLifecycle::HistoryEntryText(const KTVHistoryEntryPtr &entry)
{
    if (!entry)
        return {};
    QString message = entry->Message();
    // Some messages already end in their date. It is cut off there because the date gets a column
    // of its own: "Saved (D)" with date D becomes "Saved ", D and the version, separated by tabs.
    const QString ending = QLatin1Char('(') + entry->DateTime() + QLatin1Char(')');
    if (message.endsWith(ending))
        message.chop(ending.size());
    return message + QLatin1Char('\t') + entry->DateTime() + QLatin1Char('\t') + entry->Version();
}

void TMainFormLifecycle::dxBarBtnHistoryClick()
{
    // The open project's history is shown when it has a file; otherwise the user picks one, so the
    // command works with no project open.
    QString fileName = mainForm().m_projectFile;
    if (fileName.isEmpty()) {
        fileName = DialogService::openFileName(&mainForm(), QStringLiteral("Open"),
                                               createdFolder(GetProjectsFolder()), kProjectFilter);
        if (fileName.isEmpty())
            return;
    }
    if (!QFileInfo::exists(fileName)) {
        mainForm().showError(fileName + QStringLiteral(" does not exist."));
        return;
    }
    const int maxCount = TSettingsStore::program().readInteger(
        kGeneral, QStringLiteral("MaxProjectBackupCount"), 50);
    const int count = mainForm().m_root->GetHistory(fileName, maxCount);
    if (count == 0) {
        ask(QStringLiteral("History of ") + fileName + QStringLiteral(" not found."), mtInformation,
            mbOK);
        return;
    }
    TfrmCheckList dialog(&mainForm());
    dialog.setWindowTitle(QStringLiteral("Project History (Select one to revert to)"));
    dialog.pcList->setCurrentWidget(dialog.tsList);
    // History entries count from 1 and list rows from 0, so row 0 shows entry 1; the selected row
    // is turned back with row + 1 below.
    for (int i = 1; i <= count; ++i)
        dialog.addListRow(HistoryEntryText(mainForm().m_project->HistoryEntry(i)));
    if (!dialog.Execute())
        return;
    const int row = dialog.firstSelectedListRow();
    if (row < 0)
        return;
    const KTVHistoryEntryPtr entry = mainForm().m_project->HistoryEntry(row + 1);
    if (!entry)
        return;
    if (ask(QStringLiteral("Revert project to '") + entry->Message() + QStringLiteral("'?"),
            mtConfirmation, mbOK | mbCancel) != mrOk)
        return;
    revertToVersion(fileName, entry);
}

// The open project's own file is closed first (with its save question), so that saving the
// open project cannot write over the reverted file; another file is reverted first and the
// open project closed only when that succeeded.
void TMainFormLifecycle::revertToVersion(const QString &fileName, const KTVHistoryEntryPtr &entry)
{
    // The ID is taken before CloseProj can clear the project that the entry came from.
    const QString versionId = entry->VersionId();
    const bool ownFile =
        !mainForm().m_projectFile.isEmpty() && mainForm().m_projectFile == fileName;
    if (ownFile && !CloseProj(false))
        return;
    const bool reverted = mainForm().m_root->RevertProject(fileName, versionId);
    if (reverted && !ownFile && !CloseProj(false))
        return;
    // The own file is opened again even when the revert failed, because it was closed above and
    // the user would otherwise be left without a project. Another file is opened only after a
    // successful revert.
    if (reverted || ownFile)
        OpenProjFile(fileName, true);
    if (!reverted) {
        QString message = QStringLiteral("Failed to revert project.");
        const QString reason = mainForm().m_root->LastError().trimmed();
        if (!reason.isEmpty())
            message += kCrLf + kCrLf + reason;
        mainForm().showError(message);
    }
}

// ---- check lists

void TMainFormLifecycle::SetCurrentCheckList(TfrmCheckList *checkList)
{
    m_currentCheckList = checkList;
}

void TMainFormLifecycle::miSelectAllClick()
{
    // With no check list set the command does nothing; the same holds for unselecting.
    if (m_currentCheckList)
        m_currentCheckList->setAllChecked(true);
}

void TMainFormLifecycle::miUnselectAllClick()
{
    if (m_currentCheckList)
        m_currentCheckList->setAllChecked(false);
}

// ---- import of a report project

bool TMainFormLifecycle::ImportReportProject(const QString &verb, const QString &fileName)
{
    const QString sheetFile = mainForm().m_baseFolder + QStringLiteral("src/convert.xml");
    if (!QFileInfo::exists(sheetFile)) {
        mainForm().showError(QStringLiteral("File ") + sheetFile + QStringLiteral(" not found."));
        return false;
    }
    QString sheet = ReadUtf8File(sheetFile);
    const bool current = isCurrentReportProject(ReadUtf8File(fileName));
    if (!current)
        sheet = withoutReleaseSettings(sheet);
    TfrmSetting dialog(&mainForm(), mainForm().m_root);
    dialog.setWindowTitle(verb + QStringLiteral(" Rubricand Project"));
    dialog.Help = QStringLiteral("integrate.htm");
    TMainForm::connect(&dialog, &TfrmSetting::helpRequested, &mainForm(),
                       [this](const QString &topic) {
                           mainForm().guard([=, this] { mainForm().OpenHelpFile(topic); });
                       });
    dialog.resize(dialog.width(), 300);
    dialog.LoadFromFile(sheet, false);
    if (!dialog.Execute())
        return false;
    // These two were taken out of the sheet for an older report project, so the dialog has no rows
    // for them; they are set explicitly lest values from an earlier import remain.
    if (!current) {
        mainForm().m_root->SetSetting(QStringLiteral("UpdateReportProject"), false);
        mainForm().m_root->SetSetting(QStringLiteral("ReportProjectFolder"), QString());
    }
    for (const QString &name : dialog.editorRowNames())
        mainForm().m_root->SetSetting(name, dialog.rowValue(name));
    return true;
}

void TMainFormLifecycle::dxBarBtnImportClick()
{
    const QString folder =
        createdFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                      QStringLiteral("/Rubricand/Projects/"));
    const QString fileName =
        DialogService::openFileName(&mainForm(), QStringLiteral("Import"), folder, kReportFilter);
    // The settings have to be stored before ImportProject runs; a cancelled file dialog or
    // settings dialog ends the command without a message.
    if (fileName.isEmpty() || !ImportReportProject(QStringLiteral("Import"), fileName))
        return;
    if (!mainForm().m_root->ImportProject(fileName)) {
        mainForm().showError(QStringLiteral("Failed to import ") +
                             QDir::toNativeSeparators(fileName) + QLatin1Char('.') + kCrLf + kCrLf +
                             mainForm().m_project->LastError().trimmed());
        return;
    }
    mainForm().m_project = mainForm().m_root->Project();
    mainForm().BrowseData();
}
