#pragma once

#include "model/Project.h"

namespace Model {

// Makes a project with a main database, objects and fields without connecting: for tests and
// benchmarks, and the shape the connection fills from the schema.
class ProjectBuilder
{
public:
    explicit ProjectBuilder(const QString &projectName = QStringLiteral("project1"));

    // A table named "<prefix><n>" with fields "<table>_f<m>"; the first field is an integer key
    // (ADO type 3), the others text columns (ADO type 202, size 50).
    ProjectBuilder &addTables(int tableCount, int fieldsPerTable,
                              const QString &prefix = QStringLiteral("table"));
    std::shared_ptr<Table> addTable(const QString &name,
                                    const QString &type = QStringLiteral("TABLE"));
    // A field read from the database: on the list and view pages, and on the add and edit pages
    // when it is updatable and no auto-increment column.
    std::shared_ptr<Field> addField(Table &table, const QString &name, int adoType, int size = 0,
                                    bool autoIncrement = false);

    std::shared_ptr<Project> project() const { return m_project; }
    // The project as New or Open leaves it: not modified.
    std::shared_ptr<Project> build();

private:
    std::shared_ptr<Project> m_project;
};

} // namespace Model
