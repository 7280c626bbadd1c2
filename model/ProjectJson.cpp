/*
 * Turns a project into one indented JSON text, working down from the project to its database,
 * tables, fields and charts. Each level starts from the persisted properties of its value table
 * and then adds names and types by hand. Free settings take a separate path, where secrets are
 * recognised by their name. Nothing is changed in the project.
 */
#include "model/ProjectJson.h"

#include "model/Project.h"
#include "model/Root.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Model {

namespace {

// Every persisted property by its name; secrets are not persisted, so they never appear.
QJsonObject properties(const PropertyValues &values)
{
    QJsonObject object;
    const PropertyTable &table = values.table();
    // The index is shared: position i in the table describes the value at position i.
    for (int i = 0; i < table.count(); ++i) {
        if (!table.at(i).persisted)
            continue;
        object.insert(table.at(i).name, QJsonValue::fromVariant(values.value(i)));
    }
    return object;
}

bool isSecretSetting(const QString &name)
{
    // Matches anywhere in the name and in any case, so GitPassword and TunnelSecret are both left
    // out. A new secret setting needs one of these two words in its name to stay out of the text.
    return name.contains(QLatin1String("password"), Qt::CaseInsensitive) ||
           name.contains(QLatin1String("secret"), Qt::CaseInsensitive);
}

QJsonObject settings(const Project &project)
{
    QJsonObject object;
    const auto &free = project.freeSettings();
    for (auto it = free.cbegin(); it != free.cend(); ++it) {
        if (!isSecretSetting(it->first))
            object.insert(it->first, it->second);
    }
    return object;
}

QJsonObject fieldObject(const Field &field)
{
    QJsonObject object = properties(field.values());
    // Inserted after the properties, so these replace a property of the same name. The same holds
    // for tables and charts below.
    object.insert(QStringLiteral("FldName"), field.Name());
    object.insert(QStringLiteral("FldVar"), field.FldVar());
    object.insert(QStringLiteral("AdoType"), field.AdoType());
    object.insert(QStringLiteral("Size"), field.Size());
    object.insert(QStringLiteral("NativeType"), field.NativeType());
    return object;
}

QJsonObject tableObject(const Table &table)
{
    QJsonObject object = properties(table.values());
    object.insert(QStringLiteral("TblName"), table.TblName());
    object.insert(QStringLiteral("TblType"), table.TblType());
    object.insert(QStringLiteral("TblVar"), table.TblVar());
    QJsonArray fields;
    for (const auto &field : table.fields()->items())
        fields.append(fieldObject(*field));
    object.insert(QStringLiteral("Fields"), fields);
    QJsonArray charts;
    // Charts come from ordered(), not items(), and the array keeps that order.
    for (const auto &chart : table.charts()->ordered()) {
        QJsonObject entry = properties(chart->values());
        entry.insert(QStringLiteral("Name"), chart->Name());
        charts.append(entry);
    }
    object.insert(QStringLiteral("Charts"), charts);
    return object;
}

} // namespace

QString projectJson(const Project &project)
{
    QJsonObject root{{QStringLiteral("ProjectName"), project.ProjectName()},
                     {QStringLiteral("ProjectID"), project.ProjectID()},
                     {QStringLiteral("Project"), properties(project.values())},
                     {QStringLiteral("Settings"), settings(project)},
                     {QStringLiteral("CustomCode"), project.customCode().toJson()}};
    QJsonArray objects;
    // A project without a database has no "Database" key, but "Objects" is still there as an empty
    // array, so a reader can loop over it without a test.
    if (const auto database = project.database()) {
        QJsonObject db = properties(database->values());
        db.insert(QStringLiteral("DbProvider"), database->DbProvider());
        root.insert(QStringLiteral("Database"), db);
        for (const auto &table : database->tables()->items())
            objects.append(tableObject(*table));
    }
    root.insert(QStringLiteral("Objects"), objects);
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented));
}

QString Root::ProjectJson() const
{
    // m_project is dereferenced without a test, so it must point to a project.
    return projectJson(*m_project);
}

} // namespace Model
