// The root's chart operations: adding and copying charts of an object.
#include "model/Project.h"
#include "model/Root.h"

namespace Model {

namespace {

// Null stands for a project without a database as well as for a name its tables do not know, so
// callers have one result to test.
std::shared_ptr<Table> chartOwner(const Project &project, const QString &objectName)
{
    const auto database = project.database();
    return database ? database->tables()->table(objectName) : nullptr;
}

// The reason a chart cannot be made under that name, or empty.
QString chartNameProblem(const Charts &charts, const QString &name)
{
    // Blanks count as no name: "   " is refused just as "" is.
    if (name.trimmed().isEmpty())
        return QStringLiteral("A chart needs a name.");
    if (charts.exact(name))
        return QStringLiteral("The chart \"%1\" already exists.").arg(name);
    return {};
}

} // namespace

// The last error is cleared first, so a text found there after a false result belongs to this
// call. Both checks run before add(), so a refused chart leaves the object's charts as they were.
bool Root::AddChart(const QString &chartName, const QString &objectName)
{
    requireOpenProject();
    m_project->setLastError({});
    const auto table = chartOwner(*m_project, objectName);
    if (!table) {
        m_project->setLastError(QStringLiteral("There is no object \"%1\".").arg(objectName));
        return false;
    }
    const QString problem = chartNameProblem(*table->charts(), chartName);
    if (!problem.isEmpty()) {
        m_project->setLastError(problem);
        return false;
    }
    const auto chart = table->charts()->add(chartName);
    // A new chart is meant to be seen: generated, a column chart above its report.
    chart->SetShow(true);
    chart->SetChartType(1001);
    chart->SetCaption(chartName);
    chart->SetPosition(1);
    return true;
}

// Source and copy belong to the same object, because one table serves the lookup, the name check
// and add().
bool Root::CopyChart(const QString &sourceChart, const QString &newName, const QString &objectName)
{
    requireOpenProject();
    m_project->setLastError({});
    const auto table = chartOwner(*m_project, objectName);
    // A missing object and a missing chart both end as a null source and share the message below,
    // which names both.
    const auto source = table ? table->charts()->chart(sourceChart) : nullptr;
    if (!source) {
        m_project->setLastError(
            QStringLiteral("There is no chart \"%1\" in \"%2\".").arg(sourceChart, objectName));
        return false;
    }
    const QString problem = chartNameProblem(*table->charts(), newName);
    if (!problem.isEmpty()) {
        m_project->setLastError(problem);
        return false;
    }
    const auto copy = table->charts()->add(newName);
    copy->copySettingsFrom(*source);
    // The hook runs last, when the copy already has its settings. Both the hooks and their
    // callable may be unset, so each is tested before the call.
    if (const auto &hooks = table->charts()->hooks(); hooks && hooks->copied)
        hooks->copied(table->TblName(), source->Name(), newName);
    return true;
}

} // namespace Model
