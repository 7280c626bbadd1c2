#pragma once

#include "app/KTV.h"

#include <utility>
#include <vector>

namespace Model {

class Project;

// The root of the project object model: it owns the open project and its lifecycle (new, open,
// save, clear, defaults, history).
class Root : public KTV
{
public:
    Root();

    KTVProjectPtr Project() const override;
    bool ProjectOpen() const override { return m_projectOpen; }
    bool Modified() const override;
    int DatabaseCount() const override;
    void SetAppHandle(quintptr handle) override { m_appHandle = handle; }
    QString LastError() const override { return m_lastError; }

    QVariant Setting(const QString &name) const override;
    void SetSetting(const QString &name, const QVariant &value) override;
    QString LocaleJson(const QString &localeId) override; // model/ProjectLocales.cpp
    bool SaveLocaleJson(const QString &localeId, const QString &json) override;

    void NewProject(const QString &name) override;
    bool OpenProject(const QString &path, bool sync) override;
    bool SaveProject(const QString &path) override;
    void ClearProject() override;
    void SaveDefault() override;
    bool ImportProject(const QString &path) override;
    int GetHistory(const QString &projectFile, int maxCount) override;
    bool RevertProject(const QString &projectFile, const QString &versionId) override;
    QString GitBranch(const QString &projectFile) override;
    bool GitPull(const QString &projectFile) override;
    bool GitPush(const QString &projectFile) override;
    bool GitSync(const QString &projectFile) override;
    void NotifyActivated() override {}
    void CloseDatabase() override;
    int UpdateOutputPages() override;
    QString CreateGenerationScript() override;
    bool AbortRequested() const override { return m_abortRequested; }
    void SetAbortRequested(bool requested) override { m_abortRequested = requested; }
    KTVMenusPtr Menus() const override;
    bool ImportMenuItems(const QString &path) override;
    QString ProjectJson() const override;
    void Connect(const KTVConnectValues &values) override;
    void LoadTable(const QString &name) override;
    void UnloadTable(const QString &name) override;
    void SynchronizeReport(const QString &name) override;
    QString GetServerDatabases(const KTVServerQuery &query) override;
    int CompareDatabase() override;
    void SynchronizeDatabase(bool checkLinkDb) override;
    int CompareTable(const QString &name) override;
    void SynchronizeTable(const QString &name) override;
    QString SyncCheckText() const override;
    bool RemoveRelationship(const QString &master, const QString &detail) override
    {
        return Project()->DeleteRelationship(master, detail);
    }

    // Puts a project made elsewhere (the builder) in place, open and unmodified.
    void adoptProject(std::shared_ptr<Model::Project> project);
    std::shared_ptr<Model::Project> project() const { return m_project; }

private:
    void requireOpenProject() const;
    // The file as committed in HEAD in place of the file (model/ProjectGit.cpp).
    QString gitRevertToHead(const QString &projectFile);
    bool openReportProject(const QString &path);
    bool importRelatedReports(Model::Project &project, const QString &path, bool confirmed);
    // The file the project was last opened from or saved to: relative database files are
    // found from its folder.
    QString projectFile() const { return m_projectFile; }

    std::shared_ptr<Model::Project> m_project;
    bool m_projectOpen = false;
    quintptr m_appHandle = 0;
    bool m_abortRequested = false;
    QString m_lastError;
    QString m_projectFile;
    // Between NewProject and the OpenProject that follows it: the settings written meanwhile
    // (the import settings) go to the opened project.
    bool m_awaitingOpen = false;
    std::vector<std::pair<QString, QVariant>> m_settingsForOpen;
    // The object list's fingerprint after the last synchronisation (model/Synchronization.cpp).
    QString m_syncCheckText;
    // Synchronises after an open with `sync` and AutoSync; a failure goes to OpenWarning.
    void synchronizeAfterOpen();
};

} // namespace Model
