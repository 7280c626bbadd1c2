/*
 * Builds a project in memory, step by step, with no database connection. The constructor adds an
 * empty database, the add methods fill it, and build() clears the modified flag those steps may
 * have set.
 */
#include "model/ProjectBuilder.h"

namespace Model {

namespace {

constexpr int adInteger = 3;
constexpr int adVarWChar = 202;
constexpr int updatableAttribute = 4;

} // namespace

// make_shared is needed: createDatabase takes weak references to the project.
ProjectBuilder::ProjectBuilder(const QString &projectName) : m_project(std::make_shared<Project>())
{
    m_project->SetProjectName(projectName);
    m_project->createDatabase();
    m_project->database()->SetDbType(QStringLiteral("SQLITE"));
}

ProjectBuilder &ProjectBuilder::addTables(int tableCount, int fieldsPerTable, const QString &prefix)
{
    for (int t = 1; t <= tableCount; ++t) {
        const auto table = addTable(prefix + QString::number(t));
        for (int f = 1; f <= fieldsPerTable; ++f) {
            // With the prefix "table", the second field of the first table is "table1_f2".
            const QString name = table->TblName() + QStringLiteral("_f") + QString::number(f);
            const auto field =
                addField(*table, name, f == 1 ? adInteger : adVarWChar, f == 1 ? 0 : 50, f == 1);
            if (f == 1) {
                field->SetIsPrimaryKey(true);
                table->SetPrimaryKey(name);
            }
        }
    }
    return *this;
}

std::shared_ptr<Table> ProjectBuilder::addTable(const QString &name, const QString &type)
{
    const auto table = m_project->database()->tables()->add(name, type);
    table->SetTblGen(true);
    return table;
}

std::shared_ptr<Field> ProjectBuilder::addField(Table &table, const QString &name, int adoType,
                                                int size, bool autoIncrement)
{
    const auto field = table.fields()->add(name);
    field->SetAdoType(adoType);
    field->SetSize(size);
    // An auto-increment column gets no updatable bit and is kept off the add and edit pages below.
    field->SetAttributes(autoIncrement ? 0 : updatableAttribute);
    field->SetShowOnList(true);
    field->SetShowOnView(true);
    const bool editable = !autoIncrement;
    field->SetShowOnAdd(editable);
    field->SetShowOnEdit(editable);
    return field;
}

std::shared_ptr<Project> ProjectBuilder::build()
{
    // Call this last: it returns the builder's own project, not a copy, so later additions still
    // change it.
    m_project->setModified(false);
    return m_project;
}

} // namespace Model
