#pragma once

#include "app/MainFormPart.h"

// TMainForm's share for the project lifecycle: new, open, save, close, recent projects, history,
// import.
class TMainFormLifecycle : public TMainFormPart<TMainFormLifecycle>
{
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

    // Opens a project file; Sync reads the database again after opening.
    virtual void OpenProjFile(const QString &fileName, bool sync);
    // Closes the open project, asking to save; false when the user cancelled.
    virtual bool CloseProj(bool closeApp);
    void revertToVersion(const QString &fileName, const KTVHistoryEntryPtr &entry);

protected:
    void connectLifecycleCommands();
    void rebuildRecentMenu();
    void clearProjectState();
    bool confirmOverwrite(const QString &path);
    QString relatedReportProject(const QString &fileName) const;
    void askRelatedReportImport(const QString &fileName);
    bool openFailed();
    void showOpenedProject(const QString &fileName);
    void offerSyncReport();
    QPointer<TfrmCheckList> m_currentCheckList;
    QList<QAction *> m_recentActions;

    TMainFormLifecycle() = default;
    ~TMainFormLifecycle() = default;
};
