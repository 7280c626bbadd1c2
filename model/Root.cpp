#include "model/Root.h"
#include "model/KTVError.h"

#include "model/Connection.h"
#include "model/Project.h"
#include "model/ProjectDefaults.h"
#include "model/ProjectFile.h"
#include "model/ProjectHistory.h"
#include "model/ProjectSecrets.h"
#include "model/ReportImport.h"
#include "model/SchemaImport.h"

#include "database/DatabaseError.h"
#include "database/QtConnection.h"
#include "database/SchemaReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace Model {

namespace {

const QString importSetting = QStringLiteral("ImportReportProject");

bool isTrue(const QVariant &value)
{
    return value.toString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

} // namespace

Root::Root() : m_project(std::make_shared<Model::Project>()) {}

KTVProjectPtr Root::Project() const
{
    return m_project;
}

bool Root::Modified() const
{
    return m_project->modified();
}

int Root::DatabaseCount() const
{
    return m_project->database() ? 1 : 0;
}

void Root::requireOpenProject() const
{
    if (!m_projectOpen)
        throw KTVError(QStringLiteral("No project is open."));
}

QVariant Root::Setting(const QString &name) const
{
    return m_project->setting(name);
}

void Root::SetSetting(const QString &name, const QVariant &value)
{
    requireOpenProject();
    m_project->setSetting(name, value);
    if (m_awaitingOpen)
        m_settingsForOpen.emplace_back(name, value);
}

void Root::NewProject(const QString &name)
{
    m_projectFile.clear();
    auto project = std::make_shared<Model::Project>();
    Defaults::apply(*project);
    project->SetProjectName(name);
    project->setModified(false);
    m_project = std::move(project);
    m_projectOpen = true;
    // Settings written to the new project before an open are meant for the opened one.
    m_awaitingOpen = true;
    m_settingsForOpen.clear();
}

bool Root::OpenProject(const QString &path, bool sync)
{
    m_project->setLastError({});
    m_project->setOpenWarning({});
    const auto settingsForOpen = std::exchange(m_settingsForOpen, {});
    m_awaitingOpen = false;
    ProjectFile::ReadResult result = ProjectFile::read(path);
    if (!result.error.isEmpty()) {
        m_project->setLastError(result.error);
        return false;
    }
    if (result.kind == ProjectFile::Kind::ReportProject)
        return openReportProject(path);
    if (result.kind != ProjectFile::Kind::Project) {
        m_project->setLastError(
            QStringLiteral("The file \"%1\" holds project defaults, not a project.")
                .arg(QFileInfo(path).fileName()));
        return false;
    }
    ProjectSecrets::restoreAfterOpen(*result.project);
    // Only an answer given for this open imports: a value kept in the file asks nothing.
    bool importConfirmed = false;
    for (const auto &[name, value] : settingsForOpen) {
        result.project->setSetting(name, value);
        if (name.compare(importSetting, Qt::CaseInsensitive) == 0)
            importConfirmed = isTrue(value);
    }
    result.project->setModified(false);
    if (!importRelatedReports(*result.project, path, importConfirmed))
        return false;
    History::removeOrphans(path);
    // The project opens; what its damaged structure lost is named (the caller shows it).
    result.project->setOpenWarning(result.warning);
    m_project = std::move(result.project);
    m_projectOpen = true;
    m_projectFile = QFileInfo(path).absoluteFilePath();
    m_syncCheckText.clear();
    if (sync)
        synchronizeAfterOpen();
    return true;
}

// A report project opened directly becomes the open project's content when the import was
// confirmed; it stays a project never saved as a project file.
bool Root::openReportProject(const QString &path)
{
    if (!isTrue(m_project->setting(importSetting))) {
        m_project->setLastError(
            QStringLiteral("The file \"%1\" is a report project. Import it into a project "
                           "(Import Report Project) instead of opening it.")
                .arg(QFileInfo(path).fileName()));
        return false;
    }
    if (!ImportProject(path))
        return false;
    if (m_project->ProjectName().isEmpty())
        m_project->SetProjectName(QFileInfo(path).completeBaseName());
    m_projectOpen = true;
    m_projectFile = QFileInfo(path).absoluteFilePath();
    return true;
}

// The related report project that the opened file names, when the caller confirmed its
// import for this open; a relative path is taken from the project file's folder.
bool Root::importRelatedReports(Model::Project &project, const QString &path, bool confirmed)
{
    if (!confirmed || project.RelatedProject().isEmpty())
        return true;
    const QString related =
        QFileInfo(path).absoluteDir().absoluteFilePath(project.RelatedProject());
    const QString error = ReportImport::importReports(project, related);
    if (error.isEmpty()) {
        project.setModified(true);
        return true;
    }
    m_project->setLastError(QStringLiteral("The reports of \"%1\" could not be imported: %2")
                                .arg(QDir::toNativeSeparators(related), error));
    return false;
}

bool Root::SaveProject(const QString &path)
{
    requireOpenProject();
    m_awaitingOpen = false;
    m_project->setLastError({});
    m_lastError.clear();
    ProjectSecrets::SaveTicket secrets;
    try {
        secrets = ProjectSecrets::prepareSave(*m_project);
    } catch (const std::exception &failure) {
        m_project->setLastError(QString::fromUtf8(failure.what()));
        return false;
    }
    QString error;
    const QByteArray content = ProjectFile::write(*m_project, ProjectFile::Kind::Project, &error);
    if (error.isEmpty())
        error = ProjectFile::saveBytes(content, path);
    try {
        ProjectSecrets::finishSave(*m_project, secrets, error.isEmpty());
    } catch (const std::exception &) {
        // The keychain refused to move an entry: it stays under the old identifier, where the
        // old file finds it, and the next save stores it again. Nothing is lost.
    }
    if (!error.isEmpty()) {
        m_project->setLastError(error);
        return false;
    }
    m_project->setModified(false);
    m_projectFile = QFileInfo(path).absoluteFilePath();
    // The file is written; a version that cannot be recorded does not undo the save, and the
    // root's LastError says that the history lacks it.
    const QString historyError = History::recordContent(path, content, QStringLiteral("Saved"));
    if (!historyError.isEmpty())
        m_lastError =
            QStringLiteral("The project was saved, but its history lacks this version: %1")
                .arg(historyError);
    return true;
}

void Root::ClearProject()
{
    m_project = std::make_shared<Model::Project>();
    m_projectOpen = false;
    m_projectFile.clear();
    m_awaitingOpen = false;
    m_settingsForOpen.clear();
}

void Root::SaveDefault()
{
    requireOpenProject();
    const QString error = Defaults::save(*m_project);
    if (!error.isEmpty())
        throw KTVError(error);
}

bool Root::ImportProject(const QString &path)
{
    requireOpenProject();
    m_project->setLastError({});
    const QString error = ReportImport::importReports(*m_project, path);
    m_project->setLastError(error);
    return error.isEmpty();
}

int Root::GetHistory(const QString &projectFile, int maxCount)
{
    auto entries = History::list(projectFile, std::max(0, maxCount));
    const int count = int(entries.size());
    m_project->setHistory(std::move(entries));
    return count;
}

bool Root::RevertProject(const QString &projectFile, const QString &versionId)
{
    m_lastError.clear();
    if (versionId == QLatin1String("HEAD")) {
        m_lastError = gitRevertToHead(projectFile);
        return m_lastError.isEmpty();
    }
    m_lastError = History::restore(projectFile, versionId);
    return m_lastError.isEmpty();
}

void Root::CloseDatabase()
{
    m_project->removeDatabase();
}

void Root::Connect(const KTVConnectValues &values)
{
    requireOpenProject();
    m_project->setLastError({});
    QString error;
    ::Database::TSchemaReadOptions options;
    options.namesOnly = m_project->DynamicLoad();
    // The read goes through the schema connection the project holds (a connect with the same
    // values logs in no second time), and the new database keeps it for the reads to come.
    const auto held = m_project->database();
    auto database = std::make_shared<Model::Database>(m_project->tracker());
    const auto snapshot =
        Connection::readSchema(values, m_projectFile, options, error,
                               held ? &held->schemaSession() : &database->schemaSession());
    if (!error.isEmpty()) {
        m_project->setLastError(error);
        return;
    }
    if (held)
        database->takeSchemaSession(*held);
    Connection::storeValues(*database, values);
    SchemaImport::fillDatabase(*database, snapshot);
    m_project->replaceDatabase(std::move(database));
}

void Root::LoadTable(const QString &name)
{
    requireOpenProject();
    m_project->setLastError({});
    const auto database = m_project->database();
    const auto table = database ? database->tables()->table(name) : nullptr;
    if (!table) {
        m_project->setLastError(
            QStringLiteral("There is no object \"%1\" in the database.").arg(name));
        return;
    }
    QString error;
    const KTVConnectValues stored = Connection::storedValues(*database);
    // Only this object's columns, keys and indexes are read.
    ::Database::TSchemaReadOptions options;
    options.objectName = table->TblName();
    const auto snapshot =
        Connection::readSchema(stored, m_projectFile, options, error, &database->schemaSession());
    if (!error.isEmpty()) {
        // A project opened by another user, or where the keychain is out of reach, has no
        // password: say so rather than leave only the server's refusal.
        if (stored.dbPWD.isEmpty() &&
            Connection::providerName(stored.dbType) != QLatin1String("SQLite"))
            error = QStringLiteral("No password is stored for the database \"%1\": connect on the "
                                   "Database tab again. (%2)")
                        .arg(database->DbName(), error);
        m_project->setLastError(error);
        return;
    }
    for (const auto &object : snapshot.objects) {
        if (object.name == table->TblName()) {
            SchemaImport::fillTable(*table, object);
            return;
        }
    }
    m_project->setLastError(
        QStringLiteral("The object \"%1\" is no longer in the database.").arg(table->TblName()));
}

void Root::UnloadTable(const QString &name)
{
    requireOpenProject();
    m_project->setLastError({});
    const auto database = m_project->database();
    const auto table = database ? database->tables()->table(name) : nullptr;
    if (!table) {
        m_project->setLastError(
            QStringLiteral("There is no object \"%1\" in the database.").arg(name));
        return;
    }
    // The fields stay with their settings; loading again reads their facts anew.
    table->setLoaded(false);
}

void Root::adoptProject(std::shared_ptr<Model::Project> project)
{
    project->setModified(false);
    m_project = std::move(project);
    m_projectOpen = true;
}

} // namespace Model

KTVPtr CoKTV::Create()
{
    return std::make_shared<Model::Root>();
}
