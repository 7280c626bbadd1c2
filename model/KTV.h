#pragma once

// The only way the program reaches the project object model: the root of its interface. The
// model lives in model/ and implements these interfaces, declared over the headers
// model/KTV*.h by what they declare (KTVForward.h names every class and its shared pointer);
// model/README.md describes it, its project file and its history. Collections are 1-based
// and give null outside 1..Count(). A failed call throws KTVError (model/KTVError.h);
// operations that report through LastError() say so in their comment ("LE").

#include "model/KTVForward.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

class KTV
{
public:
    virtual ~KTV() = default;

    // Never null: a default project exists. Fetch it again after NewProject, OpenProject and
    // ClearProject, which replace the object.
    virtual KTVProjectPtr Project() const = 0;
    virtual bool ProjectOpen() const = 0;
    virtual bool Modified() const = 0;
    virtual int DatabaseCount() const = 0;
    virtual void SetAppHandle(quintptr handle) = 0;
    // The root's LE text: RevertProject.
    virtual QString LastError() const = 0;

    // A project setting by name: a null variant for a name never stored, else its text.
    // Booleans are stored as "True"/"False". Writing needs an open project.
    virtual QVariant Setting(const QString &name) const = 0;
    virtual void SetSetting(const QString &name, const QVariant &value) = 0;
    // The project's locale settings as JSON text: stored ones, else the base folder's
    // "locales" file of that id. Saving needs an open project (false otherwise).
    virtual QString LocaleJson(const QString &localeId) = 0;
    virtual bool SaveLocaleJson(const QString &localeId, const QString &json) = 0;

    virtual void NewProject(const QString &name) = 0;
    // LE (project). True when the file was read; a failure leaves an empty project.
    virtual bool OpenProject(const QString &path, bool sync) = 0;
    // LE (project). True when the file was written; a failure leaves the old file as it was.
    virtual bool SaveProject(const QString &path) = 0;
    virtual void ClearProject() = 0;
    virtual void SaveDefault() = 0;
    // LE (project): imports the reports of a report-project file into the open project.
    virtual bool ImportProject(const QString &path) = 0;
    // Saved versions of that file, newest first, at most maxCount; fills
    // KTVProject::HistoryEntry(1..n).
    virtual int GetHistory(const QString &projectFile, int maxCount) = 0;
    // LE (root): puts that version in place of the file after saving the file as a version.
    virtual bool RevertProject(const QString &projectFile, const QString &versionId) = 0;
    // Empty when the file's folder is no Git work tree; else the branch, followed by " ↓" when
    // it is behind its remote and " ↑" when it is ahead. The remote is fetched first (time
    // limit); a failed fetch gives the status of the last one.
    virtual QString GitBranch(const QString &projectFile) = 0;
    // LE (project): pull, push, or pull then push the Git work tree of the file's folder with
    // the settings "GitRemoteUrl", "GitUserName" and "GitPassword". True on success.
    virtual bool GitPull(const QString &projectFile) = 0;
    virtual bool GitPush(const QString &projectFile) = 0;
    virtual bool GitSync(const QString &projectFile) = 0;
    virtual void NotifyActivated() = 0;
    // Removes the main database and its object settings; DatabaseCount becomes 0.
    virtual void CloseDatabase() = 0;
    // LE (project): reads the database into a new main database that replaces the old one
    // only on success; a failure leaves the old one and all its settings as they were.
    virtual void Connect(const KTVConnectValues &values) = 0;
    // LE (project): under dynamic loading, reads an object's fields, or releases them (their
    // settings stay).
    virtual void LoadTable(const QString &name) = 0;
    virtual void UnloadTable(const QString &name) = 0;
    // Refreshes a report's fields from its source object; ErrorText is not empty afterwards
    // when the source is missing or invalid.
    virtual void SynchronizeReport(const QString &name) = 0;
    // LE (project): the server's database names, one per line.
    virtual QString GetServerDatabases(const KTVServerQuery &query) = 0;
    // LE (project): above 0 the database differs from the project, 0 it does not, -1 the
    // comparison failed and left a report (SyncReportFile).
    virtual int CompareDatabase() = 0;
    // LE (project): re-reads the main database; objects and fields that still exist keep
    // their settings, what the database lost is dropped, new objects start as a new read.
    // Writes a report (SyncReportFile). A failure changes nothing.
    virtual void SynchronizeDatabase(bool checkLinkDb) = 0;
    // 1 or more: the object differs from the database.
    virtual int CompareTable(const QString &name) = 0;
    // Re-reads one table or view of the main database; throws KTVError on failure.
    virtual void SynchronizeTable(const QString &name) = 0;
    // Re-reads one linked table from its linked database. When its source cannot be read the
    // table keeps its fields and gets an ErrorText; throws KTVError for an unknown name.
    virtual void SynchronizeLinkTable(const QString &name) = 0;
    // LE (project): adds a linked database (its connection is not tried here); gives its DbID,
    // empty when nothing was added.
    virtual QString AddLinkDatabase(const KTVConnectValues &values) = 0;
    // LE (project): replaces that linked database's connection values.
    virtual bool UpdateLinkDatabase(const QString &dbId, const KTVConnectValues &values) = 0;
    // LE (project): removes it; refused while a linked table uses it.
    virtual bool RemoveLinkDatabase(const QString &dbId) = 0;
    // Adds a "LINKTABLE" object named linkedName that reads tableName of that linked database.
    // Throws KTVError when the name is taken, the database is unknown or the table cannot be
    // read.
    virtual void AddLinkTables(const QString &dbId, const QString &tableName,
                               const QString &linkedName) = 0;
    // The object list's fingerprint as the last synchronisation found it.
    virtual QString SyncCheckText() const = 0;
    // Removes that relationship of the open project: KTVProject::DeleteRelationship.
    virtual bool RemoveRelationship(const QString &master, const QString &detail) = 0;
    // Turns the custom view into a "VIEW" object named viewName (the program created the view
    // first), keeping its settings: renamed through KTVTables::Rename, its fields read from the
    // view. False (nothing changed, LastError set) when it is no custom view, the name is
    // another object's, or the view cannot be read.
    virtual bool ConvertCustomView(const QString &customView, const QString &viewName) = 0;
    // LE (project): adds a "CUSTOMVIEW" object with that SELECT; its fields are the columns
    // the statement gives, learnt by running it as a derived table that returns no rows on a
    // read-only connection. With `copySettings`, a field named as a field of a source table
    // (an object the statement names after FROM or JOIN) takes that field's settings. A
    // failure (name taken, SQL refused by the database) adds nothing.
    virtual void AddCustomView(const QString &name, const QString &sql, bool copySettings) = 0;
    // LE (project): adds the "VIEW" object for a view the program has just created in the
    // database, read like any view; `name` is spelled as the database has it. `sql` names the
    // source tables for `copySettings`.
    virtual void AddDatabaseView(const QString &name, const QString &sql, bool copySettings) = 0;
    // Re-runs the custom view's SQL to learn its columns; the fields that stay keep their
    // settings and key marks, custom fields stay. A failure leaves the database's message in
    // the object's ErrorText. Throws KTVError for a name that is no custom view.
    virtual void SynchronizeCustomView(const QString &name) = 0;
    // LE (project): adds a custom field with that SQL expression ("''" when empty), after
    // running the expression on its object; a refused expression adds nothing.
    virtual bool AddCustomField(const QString &object, const QString &field,
                                const QString &sql) = 0;
    // LE (project): replaces a custom field's expression, tried on its object first.
    virtual bool UpdateCustomField(const QString &object, const QString &field,
                                   const QString &sql) = 0;
    // Removes a custom field; false for a field that is not custom or not there.
    virtual bool RemoveCustomField(const QString &object, const QString &field) = 0;
    // Adds a "REPORT" object with one field per field of the source (empty for a custom file
    // or a dashboard). False, adding nothing, when the name is taken. Callers set ReportKind.
    virtual bool AddReport(const QString &name, const QString &sourceObject) = 0;
    // LE (project): adds a chart to the object: Show on, type 1001, Caption its name, Position
    // 1, last in chart order. False when the object is missing or the name is taken (exact).
    virtual bool AddChart(const QString &chartName, const QString &objectName) = 0;
    // LE (project): copies a chart of the object, with what is keyed by it, under a new name.
    virtual bool CopyChart(const QString &sourceChart, const QString &newName,
                           const QString &objectName) = 0;

    // LE (project): rebuilds every object's output pages and the project's other files from
    // the template package's page manifest and the selections. Returns the number of pages and
    // files (not read).
    virtual int UpdateOutputPages() = 0;
    // LE (project): writes the generation script into a private folder and gives its path;
    // empty on failure, and also (with LastError empty) when an abort was requested while it
    // wrote. Clears AbortRequested first. Model::removeGenerationScript removes the script.
    virtual QString CreateGenerationScript() = 0;
    virtual bool AbortRequested() const = 0;
    virtual void SetAbortRequested(bool requested) = 0;
    // Every menu item of the open project, chart items included.
    virtual KTVMenusPtr Menus() const = 0;
    // LE (root): imports the menu items of a report-project file, each marked with the file's
    // source id (Source); the items imported before from that source are replaced.
    virtual bool ImportMenuItems(const QString &path) = 0;
    // The open project's state as JSON text (its shape: model/README.md); it holds no secret.
    virtual QString ProjectJson() const = 0;

    // Copies the page and option settings, page labels and return pages of one object onto
    // another (not its identity, key list, order, fields, charts, security or TblDefault);
    // `all` is always true. False when either object is missing or both are the same.
    virtual bool CopyTableSettings(const QString &source, const QString &target, bool all) = 0;
    // Copies one field's editable settings onto another (not its name, position or key flag);
    // an empty srcField copies nothing. False when nothing was copied.
    virtual bool CopyFieldSettings(const QString &srcObject, const QString &srcField,
                                   const QString &dstObject, const QString &dstField) = 0;

    // Extension settings at the four levels: a null variant when none is stored; values keep
    // their type (bool, int, double, text); storing a null variant removes the value. The
    // result of a set is true when the project holds the value afterwards (not read).
    virtual QVariant ExtensionProjectSetting(const QString &ext, const QString &name) const = 0;
    virtual bool SetExtensionProjectSetting(const QString &ext, const QString &name,
                                            const QVariant &value) = 0;
    virtual QVariant ExtensionTableSetting(const QString &ext, const QString &table,
                                           const QString &name) const = 0;
    virtual bool SetExtensionTableSetting(const QString &ext, const QString &table,
                                          const QString &name, const QVariant &value) = 0;
    virtual QVariant ExtensionChartSetting(const QString &ext, const QString &table,
                                           const QString &chart, const QString &name) const = 0;
    virtual bool SetExtensionChartSetting(const QString &ext, const QString &table,
                                          const QString &chart, const QString &name,
                                          const QVariant &value) = 0;
    virtual QVariant ExtensionFieldSetting(const QString &ext, const QString &table,
                                           const QString &field, const QString &name) const = 0;
    virtual bool SetExtensionFieldSetting(const QString &ext, const QString &table,
                                          const QString &field, const QString &name,
                                          const QVariant &value) = 0;
    // Adds the extension to the open project, disabled; one already held keeps its state.
    virtual bool AddExtension(const QString &name, const QString &file,
                              const QString &descriptorFile) = 0;
    // The HTML of a field's custom tag; empty when none. An empty text removes it.
    virtual QString TagTemplateSetting(const KTVCodeKey &key) const = 0;
    virtual void SetTagTemplateSetting(const KTVCodeKey &key, const QString &html) = 0;
    // Writes every phrase of every language to that file, or replaces them all by the file's
    // (format: model/README.md). False on failure, with nothing changed.
    virtual bool ExportPhrases(const QString &path) = 0;
    virtual bool ImportPhrases(const QString &path) = 0;
};

namespace CoKTV {
// Creates the model's root with its default project. Called once, at start-up.
KTVPtr Create();
} // namespace CoKTV
