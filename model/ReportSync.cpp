#include "model/Root.h"

#include "model/Database.h"
#include "model/Project.h"

namespace Model {

namespace {

// Takes what the database told about a source field; the report's own settings stay.
void copyFacts(Field &target, const Field &source)
{
    target.SetAdoType(source.AdoType());
    target.SetAttributes(source.Attributes());
    target.SetSize(source.Size());
    target.SetNativeType(source.NativeType());
    target.SetNativeTypeCode(source.NativeTypeCode());
    target.SetSupported(source.Supported());
    target.SetNotNull(source.NotNull());
    target.SetNotUpdatable(source.NotUpdatable());
    target.SetExpression(source.Expression());
    target.SetFldVar(source.FldVar());
    target.setSchemaFacts(source.schemaFacts());
}

QString sourceProblem(const std::shared_ptr<Table> &source, const QString &sourceName)
{
    if (!source || sourceName.isEmpty())
        return QStringLiteral("The source object \"%1\" of the report is not in the database.")
            .arg(sourceName);
    if (!source->ErrorText().isEmpty())
        return QStringLiteral("The source object \"%1\" of the report is invalid: %2")
            .arg(source->TblName(), source->ErrorText());
    return {};
}

// Field names of a report and its source match exactly: "Name" and "name" are two fields.
std::shared_ptr<Field> exactField(const Fields &fields, const QString &name)
{
    const auto found = fields.field(name);
    return found && found->Name() == name ? found : nullptr;
}

// The report's fields become those of its source: fields that are still there keep their
// settings, new ones start empty and come last, those the source lost go.
void followSourceFields(Fields &fields, const Fields &sourceFields)
{
    for (int i = fields.Count(); i >= 1; --i) {
        const QString name = fields.Item(i)->Name();
        if (!exactField(sourceFields, name))
            fields.remove(name);
    }
    for (int i = 1; i <= sourceFields.Count(); ++i) {
        const auto source = exactField(sourceFields, sourceFields.Item(i)->Name());
        auto target = exactField(fields, source->Name());
        if (!target)
            target = fields.add(source->Name());
        copyFacts(*target, *source);
    }
}

// Custom files and dashboards stand on their own; the other reports need their source.
bool needsSource(const Table &report)
{
    const QString kind = report.ReportKind();
    return kind != QLatin1String("custom") && kind != QLatin1String("dashboard");
}

} // namespace

void Root::SynchronizeReport(const QString &name)
{
    requireOpenProject();
    const auto database = m_project->database();
    const auto report = database ? database->tables()->table(name) : nullptr;
    if (!report || report->TblType() != QLatin1String("REPORT"))
        return;
    if (!needsSource(*report)) {
        report->setErrorText({});
        return;
    }
    const QString sourceName = report->SourceObject();
    const auto source = database->tables()->table(sourceName);
    const QString problem = sourceProblem(source, sourceName);
    report->setErrorText(problem);
    if (problem.isEmpty())
        followSourceFields(*report->fields(), *source->fields());
}

} // namespace Model
