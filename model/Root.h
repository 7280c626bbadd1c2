#pragma once

#include "model/KTV.h"
#include "model/KTVProject.h"
#include "model/KTVDatabase.h"
#include "model/KTVMenus.h"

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
    bool CopyTableSettings(const QString &source, const QString &target, bool all) override;
    bool CopyFieldSettings(const QString &srcObject, const QString &srcField,
                           const QString &dstObject, const QString &dstField) override;
    void Connect(const KTVConnectValues &values) override;
    void LoadTable(const QString &name) override;
    void UnloadTable(const QString &name) override;
    void SynchronizeReport(const QString &name) override;
    QString GetServerDatabases(const KTVServerQuery &query) override;
    int CompareDatabase() override;
    void SynchronizeDatabase(bool checkLinkDb) override;
    int CompareTable(const QString &name) override;
    void SynchronizeTable(const QString &name) override;
    bool ConvertCustomView(const QString &customView, const QString &viewName) override;
    // Custom views and database views the query builder adds (model/CustomViews.cpp).
    void AddCustomView(const QString &name, const QString &sql, bool copySettings) override;
    void AddDatabaseView(const QString &name, const QString &sql, bool copySettings) override;
    // Custom fields, custom view refreshes and reports (model/CustomObjects.cpp).
    void SynchronizeCustomView(const QString &name) override;
    bool AddCustomField(const QString &object, const QString &field, const QString &sql) override;
    bool UpdateCustomField(const QString &object, const QString &field,
                           const QString &sql) override;
    bool RemoveCustomField(const QString &object, const QString &field) override;
    bool AddReport(const QString &name, const QString &sourceObject) override;
    // Charts (model/RootCharts.cpp).
    bool AddChart(const QString &chartName, const QString &objectName) override;
    bool CopyChart(const QString &sourceChart, const QString &newName,
                   const QString &objectName) override;
    QString SyncCheckText() const override;
    bool RemoveRelationship(const QString &master, const QString &detail) override
    {
        return Project()->DeleteRelationship(master, detail);
    }

    // Extension settings and tag templates (model/RootExtensions.cpp).
    QVariant ExtensionProjectSetting(const QString &ext, const QString &name) const override;
    bool SetExtensionProjectSetting(const QString &ext, const QString &name,
                                    const QVariant &value) override;
    QVariant ExtensionTableSetting(const QString &ext, const QString &table,
                                   const QString &name) const override;
    bool SetExtensionTableSetting(const QString &ext, const QString &table, const QString &name,
                                  const QVariant &value) override;
    QVariant ExtensionChartSetting(const QString &ext, const QString &table, const QString &chart,
                                   const QString &name) const override;
    bool SetExtensionChartSetting(const QString &ext, const QString &table, const QString &chart,
                                  const QString &name, const QVariant &value) override;
    QVariant ExtensionFieldSetting(const QString &ext, const QString &table, const QString &field,
                                   const QString &name) const override;
    bool SetExtensionFieldSetting(const QString &ext, const QString &table, const QString &field,
                                  const QString &name, const QVariant &value) override;
    bool AddExtension(const QString &name, const QString &file,
                      const QString &descriptorFile) override;
    QString TagTemplateSetting(const KTVCodeKey &key) const override;
    void SetTagTemplateSetting(const KTVCodeKey &key, const QString &html) override;
    bool ExportPhrases(const QString &path) override; // model/RootLanguage.cpp
    bool ImportPhrases(const QString &path) override;

    // Linked databases and linked tables (model/RootLinkDatabases.cpp).
    void SynchronizeLinkTable(const QString &name) override;
    QString AddLinkDatabase(const KTVConnectValues &values) override;
    bool UpdateLinkDatabase(const QString &dbId, const KTVConnectValues &values) override;
    bool RemoveLinkDatabase(const QString &dbId) override;
    void AddLinkTables(const QString &dbId, const QString &tableName,
                       const QString &linkedName) override;
    // Re-reads every linked table, one read per linked database; a table whose source cannot
    // be read keeps its fields and gets its ErrorText.
    void synchronizeLinkTables();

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
