/*
 * Copies reports, or a whole database, out of a report-project file into a given project.
 * importReports reads the file into a separate source project, then takes one of two ways: a
 * target without a database gets the connection and every object through adoptDatabase, while a
 * target with one gets only REPORT objects through importReportObjects. Both ways build new
 * objects with copyObject and then call importObjectData for the names that went in, since part of
 * an object's data is kept in the project rather than in the object.
 */
#include "model/ReportImport.h"

#include "model/ProjectFile.h"
#include "model/ProjectSecrets.h"
#include "model/Extensions.h"
#include "model/Language.h"

#include <QFileInfo>

namespace Model::ReportImport {

namespace {

const QLatin1String reportKind("REPORT");

// Builds a new field on the target's tracker instead of sharing the source's, so later edits are
// tracked by the project that now holds it. A property added to Field must be copied here too,
// unless copySettingsFrom covers it.
std::shared_ptr<Field> copyField(const Field &field, const std::shared_ptr<ChangeTracker> &tracker)
{
    auto target = std::make_shared<Field>(field.Name(), tracker);
    target->SetAdoType(field.AdoType());
    target->SetAttributes(field.Attributes());
    target->SetSize(field.Size());
    target->SetNativeType(field.NativeType());
    target->SetNativeTypeCode(field.NativeTypeCode());
    target->SetSupported(field.Supported());
    target->SetNotNull(field.NotNull());
    target->SetNotUpdatable(field.NotUpdatable());
    target->SetExpression(field.Expression());
    target->SetCustomFieldSql(field.CustomFieldSql());
    target->SetFldVar(field.FldVar());
    target->setSchemaFacts(field.schemaFacts());
    target->copySettingsFrom(field);
    // Set after copySettingsFrom, so the source's position stands whatever the settings copy does.
    target->SetPosition(field.Position());
    return target;
}

std::shared_ptr<Table> copyObject(const Table &source,
                                  const std::shared_ptr<ChangeTracker> &tracker)
{
    auto copy = std::make_shared<Table>(source.TblName(), source.TblType(), tracker);
    copy->setLinkDbId(source.LinkDbID());
    copy->setSchema(source.TblSchema());
    copy->setVar(source.TblVar());
    copy->setErrorText(source.ErrorText());
    copy->setLoaded(source.Loaded());
    copy->setForeignKeys(source.foreignKeys());
    copy->copySettingsFrom(source);
    for (const auto &field : source.fields()->items())
        copy->fields()->append(copyField(*field, tracker));
    // Charts are rebuilt one by one like the fields, each with its Order set explicitly after its
    // settings.
    for (const auto &chart : source.charts()->ordered()) {
        auto target = std::make_shared<Chart>(chart->Name(), tracker);
        target->copySettingsFrom(*chart);
        target->SetOrder(chart->Order());
        copy->charts()->append(target);
    }
    for (const auto &item : source.dashboardItems())
        copy->loadDashboardItem(item->values());
    return copy;
}

// A project without a main database takes the report project's one whole: its connection,
// what the connection learnt and every object, so that the reports find their sources.
void adoptDatabase(Project &project, const Database &source)
{
    const auto database = project.createDatabase();
    for (const auto &[index, value] : source.values().entries())
        database->setValue(index, value);
    database->setServerFacts(source.DbProvider(), source.ServerVersion(), source.QuoteStart(),
                             source.QuoteEnd());
    for (const auto &object : source.tables()->items())
        database->tables()->append(copyObject(*object, database->tables()->tracker()));
}

// What the source project keys by an object's name outside the object: its custom code (its
// charts' settings and code among it), its phrases and its extension settings. Entries the
// target already holds under the same key take the source's text.
void importObjectData(Project &project, const Project &source, const QString &object)
{
    // Code is matched by exact table name, whereas the extension settings below ignore case: for
    // "Sales", a setting under "sales" is taken but code under "sales" is not.
    for (const auto &item : source.customCode().items()) {
        if (item.key.tableName != object)
            continue;
        project.customCode().add(item.key);
        project.customCode().entry(item.key)->SetCode(item.entry->Code());
    }
    std::vector<Language::Entry> phrases;
    // Site and Menu phrases belong to no object, so they are left out even if their table text
    // happens to match.
    for (const Language::Entry &entry : source.language()->entries())
        if (entry.scope != Language::Scope::Site && entry.scope != Language::Scope::Menu &&
            entry.table == object)
            phrases.push_back(entry);
    project.language()->merge(phrases);
    bool changed = false;
    for (const auto &setting : source.extensions()->settings())
        if (setting.key.level != ExtensionLevel::Project &&
            setting.key.table.compare(object, Qt::CaseInsensitive) == 0)
            changed = project.extensions()->setSetting(setting.key, setting.value) || changed;
    if (changed)
        project.setModified(true);
}

QStringList importReportObjects(Database &database, const Database &source)
{
    QStringList imported;
    for (const auto &report : source.tables()->items()) {
        if (report->TblType() != reportKind)
            continue;
        const auto existing = database.tables()->table(report->TblName());
        // An object of another kind keeps its name, and the report is not listed as imported, so
        // the caller copies no code, phrases or settings for it either.
        if (existing && existing->TblType() != reportKind)
            continue;
        // The old report goes before the new one is appended, so its fields and settings are not
        // merged and the replacement lands at the end of the list.
        if (existing)
            database.tables()->Delete(existing->TblName());
        database.tables()->append(copyObject(*report, database.tables()->tracker()));
        imported.append(report->TblName());
    }
    return imported;
}

} // namespace

QString importReports(Project &project, const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const ProjectFile::ReadResult result = ProjectFile::read(path);
    if (!result.error.isEmpty())
        return result.error;
    if (result.kind != ProjectFile::Kind::ReportProject)
        return QStringLiteral(
                   "The file \"%1\" is not a report project (a Varnisto report project file, %2).")
            .arg(name, fileExtension);
    const auto source = result.project->database();
    // A report project without a database has nothing to import, which counts as success.
    if (!source)
        return {};
    if (!project.database()) {
        // Must precede adoptDatabase, which copies the connection values as they stand; anything
        // restored later would stay behind in the source project.
        ProjectSecrets::restoreAfterOpen(*result.project);
        adoptDatabase(project, *source);
        for (const auto &object : source->tables()->items())
            importObjectData(project, *result.project, object->TblName());
        if (project.ProjectName().isEmpty())
            project.SetProjectName(result.project->ProjectName());
        return {};
    }
    for (const QString &report : importReportObjects(*project.database(), *source))
        importObjectData(project, *result.project, report);
    return {};
}

} // namespace Model::ReportImport
