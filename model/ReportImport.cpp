#include "model/ReportImport.h"

#include "model/ProjectFile.h"

#include <QFileInfo>

namespace Model::ReportImport {

namespace {

const QLatin1String reportKind("REPORT");

std::shared_ptr<Table> copyReport(const Table &source, const std::shared_ptr<ChangeTracker> &tracker)
{
    auto copy = std::make_shared<Table>(source.TblName(), source.TblType(), tracker);
    copy->copySettingsFrom(source);
    for (const auto &field : source.fields()->items()) {
        auto target = std::make_shared<Field>(field->Name(), tracker);
        target->SetAdoType(field->AdoType());
        target->SetAttributes(field->Attributes());
        target->SetSize(field->Size());
        target->SetNativeType(field->NativeType());
        target->SetNativeTypeCode(field->NativeTypeCode());
        target->SetSupported(field->Supported());
        target->SetNotNull(field->NotNull());
        target->SetNotUpdatable(field->NotUpdatable());
        target->SetExpression(field->Expression());
        target->SetCustomFieldSql(field->CustomFieldSql());
        target->SetFldVar(field->FldVar());
        target->copySettingsFrom(*field);
        target->SetPosition(field->Position());
        copy->fields()->append(target);
    }
    return copy;
}

} // namespace

QString importReports(Project &project, const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const auto database = project.database();
    if (!database)
        return QStringLiteral("The project has no database to import the reports of \"%1\" into.").arg(name);
    const ProjectFile::ReadResult result = ProjectFile::read(path);
    if (!result.error.isEmpty())
        return result.error;
    if (result.kind != ProjectFile::Kind::ReportProject)
        return QStringLiteral("The file \"%1\" is not a report project (a Varnisto report project file, %2).")
            .arg(name, fileExtension);
    const auto source = result.project->database();
    if (!source)
        return {};
    for (const auto &report : source->tables()->items()) {
        if (report->TblType() != reportKind)
            continue;
        const auto existing = database->tables()->table(report->TblName());
        if (existing && existing->TblType() != reportKind)
            continue;
        if (existing)
            database->tables()->Delete(existing->TblName());
        database->tables()->append(copyReport(*report, database->tables()->tracker()));
    }
    return {};
}

} // namespace Model::ReportImport
