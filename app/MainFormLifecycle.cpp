// The project commands of the main window: new, open, save, save as, save a copy, close,
// save default, the recent-projects list, the window caption, history and revert, and the
// import of a report project.
#include "app/MainForm.h"

#include "app/FileReaders.h"
#include "app/WaitCursor.h"
#include "app/frmCheckList.h"
#include "app/qvMessageBoxDlg.h"
#include "platform/MRUList.h"
#include "platform/SettingsStore.h"
#include "settings/frmSetting.h"

#include "app/DialogService.h"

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

namespace {

const QString kAppTitle = QStringLiteral("Varnisto 2021");
const QString kProjectSuffix = QStringLiteral("qrx");
const QString kReportProjectSuffix = QStringLiteral("vrp");
const QString kProjectFilter = QStringLiteral("Varnisto Project Files (*.qrx)");
const QString kOpenFilter = QStringLiteral("Varnisto Project Files (*.qrx *.vrp)");
const QString kReportFilter = QStringLiteral("Rubricand Project Files (*.vrp)");
const QString kRecentSection = QStringLiteral("ProjectMRUList");
const int kRecentCount = 10;
const QString kGeneral = QStringLiteral("Settings\\General");
const QString kCrLf = QStringLiteral("\r\n");

int ask(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    TqvMessageBoxDlg box;
    return box.MessageDlg(text, type, buttons, 0);
}

bool hasSuffix(const QString &path, const QString &suffix)
{
    return QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) == 0;
}

QString withProjectSuffix(const QString &path)
{
    return hasSuffix(path, kProjectSuffix) ? path : path + QLatin1Char('.') + kProjectSuffix;
}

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
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

// A report project is current when the first version number in its text is of release 12.
bool isCurrentReportProject(const QString &text)
{
    static const QRegularExpression version(QStringLiteral("Version=\"(\\d+)([\\d\\.]+)\""));
    const QRegularExpressionMatch match = version.match(text);
    return match.hasMatch() && match.captured(1) == QLatin1String("12");
}

QString withoutReleaseSettings(QString sheet)
{
    static const QRegularExpression special(QStringLiteral(
        "<setting[^>]+id=\"(UpdateReportProject|ReportProjectFolder)\"[^>]+/>"));
    return sheet.remove(special);
}

} // namespace

// ---- wiring

void TMainForm::connectLifecycleCommands()
{
    const auto bind = [this](const char *name, const std::function<void()> &handler) {
        connect(m_actions.value(QString::fromLatin1(name)), &QAction::triggered, this,
                [this, handler] { guard(handler); });
    };
    bind("FileNew", [this] { FileNew(); });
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

QString TMainForm::GetDocumentsFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
           + QStringLiteral("/Varnisto/");
}

QString TMainForm::GetProjectsFolder() const
{
    return GetDocumentsFolder() + QStringLiteral("Projects/");
}

void TMainForm::UpdateCaption()
{
    QString caption = kAppTitle;
    if (!m_projectName.isEmpty()) {
        caption += QStringLiteral(" - ") + m_projectName;
        if (!m_projectFile.isEmpty())
            caption += QStringLiteral(" [") + QFileInfo(m_projectFile).fileName()
                       + QLatin1Char(']');
    }
    setWindowTitle(caption);
}

// ---- recent projects

QStringList TMainForm::RecentProjects() const
{
    return TMRUList(TSettingsStore::program(), kRecentSection, kRecentCount).items();
}

void TMainForm::AddToMRU(const QString &fileName)
{
    TMRUList(TSettingsStore::program(), kRecentSection, kRecentCount).add(fileName);
    rebuildRecentMenu();
}

void TMainForm::rebuildRecentMenu()
{
    qDeleteAll(m_recentActions);
    m_recentActions.clear();
    auto *menu = findChild<QMenu *>(QStringLiteral("FileMenu"));
    QAction *exit = m_actions.value(QStringLiteral("FileExit"));
    if (!menu || !exit)
        return;
    int number = 0;
    for (const QString &file : RecentProjects()) {
        auto *entry = new QAction(QStringLiteral("&%1 %2").arg(++number % 10).arg(
                                      QDir::toNativeSeparators(file)),
                                  menu);
        entry->setObjectName(QStringLiteral("MRUList%1").arg(number));
        connect(entry, &QAction::triggered, this, [this, file] { guard([=, this] { MRUListClick(file); }); });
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

void TMainForm::MRUListClick(const QString &fileName)
{
    if (!QFileInfo::exists(fileName)) {
        showError(QStringLiteral("Project file ") + fileName + QStringLiteral(" does not exist."));
        return;
    }
    if (!CloseProj(false))
        return;
    OpenProjFile(fileName, true);
    AddToMRU(fileName);
}

// ---- new

void TMainForm::FileNew()
{
    if (CloseProj(false))
        NewProj();
}

void TMainForm::NewProj()
{
    if (m_projectName.isEmpty()) {
        int number = 1;
        while (QFileInfo::exists(GetProjectsFolder() + QStringLiteral("project%1.qrx").arg(number)))
            ++number;
        m_projectName = QStringLiteral("project%1").arg(number);
    }
    m_root->NewProject(m_projectName);
    m_project = m_root->Project();
    UpdateCaption();
    m_databaseName.clear();
    UpdateStatusBar(true);
    m_loadedObjects.clear();
    action(QStringLiteral("FileSave"))->setEnabled(true);
    ApplyNewProjectTheme();
}

// ---- open

void TMainForm::FileOpen(bool sync)
{
    if (!CloseProj(false))
        return;
    const QString fileName = DialogService::openFileName(
        this, QStringLiteral("Open"), createdFolder(GetProjectsFolder()), kOpenFilter);
    if (fileName.isEmpty())
        return;
    OpenProjFile(fileName, sync);
    AddToMRU(fileName);
}

void TMainForm::OpenProjFile(const QString &fileName, bool sync)
{
    m_root->NewProject(QString());
    m_project = m_root->Project();
    if (hasSuffix(fileName, kReportProjectSuffix)) {
        if (!ImportReportProject(QStringLiteral("Open"), fileName))
            return;
        m_root->SetSetting(QStringLiteral("ImportReportProject"), true);
    } else {
        askRelatedReportImport(fileName);
    }
    {
        TWaitCursor wait;
        m_root->OpenProject(fileName, sync);
        m_project = m_root->Project();
    }
    if (openFailed())
        return;
    showOpenedProject(fileName);
    const QString nodePath = m_root->Setting(QStringLiteral("NodePath")).toString().trimmed();
    if (!nodePath.isEmpty() && IsNodeFolderUsable(nodePath))
        m_nodeFolder = QDir::cleanPath(nodePath);
    offerSyncReport();
    UpdateGitStatus();
}

// The related report project named in the file, with a relative path taken from the file's
// folder; empty when the file names none or cannot be read (the open then says why).
QString TMainForm::relatedReportProject(const QString &fileName) const
{
    QString text;
    try {
        text = ReadUtf8File(fileName);
    } catch (const std::exception &) {
        return {};
    }
    static const QRegularExpression related(QStringLiteral("AppRelatedProject=\"([^\"]+)\""));
    const QRegularExpressionMatch match = related.match(text);
    if (!match.hasMatch())
        return {};
    const QString path = unescapeAttribute(match.captured(1));
    return QDir(QFileInfo(fileName).absolutePath()).absoluteFilePath(path);
}

void TMainForm::askRelatedReportImport(const QString &fileName)
{
    const QString related = relatedReportProject(fileName);
    if (related.isEmpty() || !QFileInfo::exists(related))
        return;
    const int answer = ask(QStringLiteral("Do you want to import reports from ")
                               + QDir::toNativeSeparators(related)
                               + QStringLiteral(" to this project?"),
                           mtConfirmation, mbYes | mbNo);
    const bool import = answer == mrYes && ImportReportProject(QStringLiteral("Import"), related);
    m_root->SetSetting(QStringLiteral("ImportReportProject"), import);
}

// A failed open leaves nothing of the partial project behind, so that a later Save cannot
// write it over the file; true when the open failed.
bool TMainForm::openFailed()
{
    QString message = m_project->LastError().trimmed();
    if (message.isEmpty())
        message = m_project->OpenWarning().trimmed();
    if (message.isEmpty())
        return false;
    m_root->ClearProject();
    m_project = m_root->Project();
    clearProjectState();
    showError(message);
    return true;
}

void TMainForm::showOpenedProject(const QString &fileName)
{
    m_projectName = m_project->ProjectName();
    if (m_projectName.isEmpty())
        m_projectName = QFileInfo(fileName).completeBaseName();
    pcMain->setCurrentWidget(tsSettings);
    PageControl2->setCurrentWidget(TabDatabase);
    TabDatabaseShow();
    if (m_root->DatabaseCount() > 0)
        BrowseData();
    if (tvTables->topLevelItemCount() > 0)
        tvTables->setCurrentItem(tvTables->topLevelItem(0));
    m_projectFile = fileName;
    UpdateCaption();
    action(QStringLiteral("FileSave"))->setEnabled(true);
    if (QAction *autoSync = action(QStringLiteral("dxBarBtnAutoSync")))
        autoSync->setChecked(m_project->AutoSync());
}

void TMainForm::offerSyncReport()
{
    const QString report = m_project->SyncReportFile();
    if (!m_project->AutoSync() || report.isEmpty())
        return;
    const int answer = ask(QStringLiteral("Project has been successfully synchronized with the "
                                          "database.")
                               + kCrLf + kCrLf
                               + QStringLiteral("Do you want to view the report of synchronization?"),
                           mtInformation, mbYes | mbNo);
    if (answer == mrYes)
        QDesktopServices::openUrl(QUrl::fromLocalFile(report));
}

// ---- save

bool TMainForm::FileSave()
{
    if (m_projectName.isEmpty())
        return false;
    if (!m_projectFile.isEmpty() && hasSuffix(m_projectFile, kProjectSuffix))
        return SaveProject(m_projectFile);
    return SaveProjectAs();
}

void TMainForm::FileSaveAs()
{
    SaveProjectAs();
}

bool TMainForm::SaveProject(const QString &fileName)
{
    QCoreApplication::processEvents();
    TWaitCursor wait;
    SetBookmark();
    // Generating everything is a choice of one run; the file never keeps it.
    const QString genAllName = QStringLiteral("GenAll");
    const bool genAll =
        TSettingsStore::parseBool(m_root->Setting(genAllName).toString()).value_or(false);
    if (genAll)
        m_root->SetSetting(genAllName, false);
    bool saved = false;
    try {
        saved = m_root->SaveProject(fileName);
    } catch (...) {
        if (genAll)
            m_root->SetSetting(genAllName, true);
        GotoBookmark();
        throw;
    }
    if (genAll)
        m_root->SetSetting(genAllName, true);
    GotoBookmark();
    if (!saved) {
        // The old file, the project's file name, the caption and the recent list stay.
        showError(QStringLiteral("The project could not be saved to ")
                  + QDir::toNativeSeparators(fileName) + QLatin1Char('.') + kCrLf + kCrLf
                  + m_project->LastError().trimmed());
        return false;
    }
    m_projectFile = fileName;
    UpdateCaption();
    AddToMRU(fileName);
    UpdateGitStatus();
    return true;
}

bool TMainForm::SaveProjectAs()
{
    QCoreApplication::processEvents();
    if (m_projectName.isEmpty())
        return true;
    const QString chosen = DialogService::saveFileName(
        this, QStringLiteral("Save As"), createdFolder(GetProjectsFolder()) + m_projectName,
        kProjectFilter);
    if (chosen.isEmpty())
        return false;
    RenameProject(m_projectName, QFileInfo(chosen).completeBaseName());
    const QString path = withProjectSuffix(chosen);
    if (!confirmOverwrite(path))
        return false;
    return SaveProject(path);
}

void TMainForm::RenameProject(const QString &oldName, const QString &newName)
{
    if (oldName.compare(newName, Qt::CaseInsensitive) == 0)
        return;
    m_projectName = newName;
    m_project->SetProjectName(newName);
    UpdateCaption();
    m_project->SetProjectID(QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
}

void TMainForm::dxBarBtnSaveCopyClick()
{
    if (m_projectName.isEmpty())
        return;
    const QString chosen = DialogService::saveFileName(
        this, QStringLiteral("Save a Copy"), GetProjectsFolder() + m_projectName, kProjectFilter);
    if (chosen.isEmpty())
        return;
    const QString path = withProjectSuffix(chosen);
    if (confirmOverwrite(path))
        SaveProject(path);
}

bool TMainForm::confirmOverwrite(const QString &path)
{
    if (!QFileInfo::exists(path))
        return true;
    return ask(QDir::toNativeSeparators(path)
                   + QStringLiteral(" already exists. Do you want to overwrite it?"),
               mtWarning, mbOK | mbCancel)
           == mrOk;
}

void TMainForm::SaveDefault1Click()
{
    if (!m_projectName.isEmpty() && m_root->ProjectOpen())
        m_root->SaveDefault();
}

// ---- template source and destination folder

void TMainForm::TemplateSource1Click()
{
    buildGenerateTab();
    if (TemplateFileOpenEdit)
        TemplateFileOpenEditButtonClick();
}

void TMainForm::DestinationFolder1Click()
{
    BrowEditDestFolderButtonClick();
}

void TMainForm::BrowEditDestFolderButtonClick()
{
    buildGenerateTab();
    if (BrowEditDestFolder)
        ExeBrowDestFolderDlg(BrowEditDestFolder);
}

// ---- close

bool TMainForm::CloseProj(bool closeApp)
{
    if (m_projectName.isEmpty())
        return true;
    int answer = mrNo;
    if (m_root->Modified())
        answer = ask(QStringLiteral("Do you want to save the current project ") + m_projectName
                         + QLatin1Char('?'),
                     mtConfirmation, mbYes | mbNo | mbCancel);
    if (answer == mrYes) {
        // The project is closed only when it was saved.
        const bool saved = m_projectFile.isEmpty() ? SaveProjectAs() : FileSave();
        if (!saved)
            return false;
    } else if (answer != mrNo) {
        return false;
    }
    ClearProj(closeApp);
    return true;
}

void TMainForm::ClearProj(bool closeApp)
{
    RemoveDB(closeApp);
    m_root->ClearProject();
    m_project = m_root->Project();
    PageControl2->setCurrentWidget(TabDatabase);
    TabDatabaseShow();
    clearProjectState();
}

void TMainForm::clearProjectState()
{
    m_projectName.clear();
    m_databaseName.clear();
    m_projectFile.clear();
    UpdateStatusBar(true);
    action(QStringLiteral("FileSave"))->setEnabled(false);
    UpdateCaption();
    GitMenu->setEnabled(false);
    SetStatusPanelVisible(0, false);
}

void TMainForm::Close1Click()
{
    CloseProj(false);
}

void TMainForm::FileExit()
{
    close();
}

// ---- history and revert

QString TMainForm::HistoryEntryText(const KTVHistoryEntryPtr &entry)
{
    if (!entry)
        return {};
    QString message = entry->Message();
    const QString ending = QLatin1Char('(') + entry->DateTime() + QLatin1Char(')');
    if (message.endsWith(ending))
        message.chop(ending.size());
    return message + QLatin1Char('\t') + entry->DateTime() + QLatin1Char('\t') + entry->Version();
}

void TMainForm::dxBarBtnHistoryClick()
{
    QString fileName = m_projectFile;
    if (fileName.isEmpty()) {
        fileName = DialogService::openFileName(this, QStringLiteral("Open"),
                                               createdFolder(GetProjectsFolder()), kProjectFilter);
        if (fileName.isEmpty())
            return;
    }
    if (!QFileInfo::exists(fileName)) {
        showError(fileName + QStringLiteral(" does not exist."));
        return;
    }
    const int maxCount = TSettingsStore::program().readInteger(
        kGeneral, QStringLiteral("MaxProjectBackupCount"), 50);
    const int count = m_root->GetHistory(fileName, maxCount);
    if (count == 0) {
        ask(QStringLiteral("History of ") + fileName + QStringLiteral(" not found."),
            mtInformation, mbOK);
        return;
    }
    TfrmCheckList dialog(this);
    dialog.setWindowTitle(QStringLiteral("Project History (Select one to revert to)"));
    dialog.pcList->setCurrentWidget(dialog.tsList);
    for (int i = 1; i <= count; ++i)
        dialog.addListRow(HistoryEntryText(m_project->HistoryEntry(i)));
    if (!dialog.Execute())
        return;
    const int row = dialog.firstSelectedListRow();
    if (row < 0)
        return;
    const KTVHistoryEntryPtr entry = m_project->HistoryEntry(row + 1);
    if (!entry)
        return;
    if (ask(QStringLiteral("Revert project to '") + entry->Message() + QStringLiteral("'?"),
            mtConfirmation, mbOK | mbCancel)
        != mrOk)
        return;
    revertToVersion(fileName, entry);
}

// The open project's own file is closed first (with its save question), so that saving the
// open project cannot write over the reverted file; another file is reverted first and the
// open project closed only when that succeeded.
void TMainForm::revertToVersion(const QString &fileName, const KTVHistoryEntryPtr &entry)
{
    const QString versionId = entry->VersionId();
    const bool ownFile = !m_projectFile.isEmpty() && m_projectFile == fileName;
    if (ownFile && !CloseProj(false))
        return;
    const bool reverted = m_root->RevertProject(fileName, versionId);
    if (reverted && !ownFile && !CloseProj(false))
        return;
    if (reverted || ownFile)
        OpenProjFile(fileName, true);
    if (!reverted) {
        QString message = QStringLiteral("Failed to revert project.");
        const QString reason = m_root->LastError().trimmed();
        if (!reason.isEmpty())
            message += kCrLf + kCrLf + reason;
        showError(message);
    }
}

// ---- check lists

void TMainForm::SetCurrentCheckList(TfrmCheckList *checkList)
{
    m_currentCheckList = checkList;
}

void TMainForm::miSelectAllClick()
{
    if (m_currentCheckList)
        m_currentCheckList->setAllChecked(true);
}

void TMainForm::miUnselectAllClick()
{
    if (m_currentCheckList)
        m_currentCheckList->setAllChecked(false);
}

// ---- import of a report project

bool TMainForm::ImportReportProject(const QString &verb, const QString &fileName)
{
    const QString sheetFile = m_baseFolder + QStringLiteral("src/convert.xml");
    if (!QFileInfo::exists(sheetFile)) {
        showError(QStringLiteral("File ") + sheetFile + QStringLiteral(" not found."));
        return false;
    }
    QString sheet = ReadUtf8File(sheetFile);
    const bool current = isCurrentReportProject(ReadUtf8File(fileName));
    if (!current)
        sheet = withoutReleaseSettings(sheet);
    TfrmSetting dialog(this, m_root);
    dialog.setWindowTitle(verb + QStringLiteral(" Rubricand Project"));
    dialog.Help = QStringLiteral("integrate.htm");
    connect(&dialog, &TfrmSetting::helpRequested, this,
            [this](const QString &topic) { guard([=, this] { OpenHelpFile(topic); }); });
    dialog.resize(dialog.width(), 300);
    dialog.LoadFromFile(sheet, false);
    if (!dialog.Execute())
        return false;
    if (!current) {
        m_root->SetSetting(QStringLiteral("UpdateReportProject"), false);
        m_root->SetSetting(QStringLiteral("ReportProjectFolder"), QString());
    }
    for (const QString &name : dialog.editorRowNames())
        m_root->SetSetting(name, dialog.rowValue(name));
    return true;
}

void TMainForm::dxBarBtnImportClick()
{
    const QString folder = createdFolder(
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
        + QStringLiteral("/Rubricand/Projects/"));
    const QString fileName =
        DialogService::openFileName(this, QStringLiteral("Import"), folder, kReportFilter);
    if (fileName.isEmpty() || !ImportReportProject(QStringLiteral("Import"), fileName))
        return;
    if (!m_root->ImportProject(fileName)) {
        showError(QStringLiteral("Failed to import ") + QDir::toNativeSeparators(fileName)
                  + QLatin1Char('.') + kCrLf + kCrLf + m_project->LastError().trimmed());
        return;
    }
    m_project = m_root->Project();
    BrowseData();
}
