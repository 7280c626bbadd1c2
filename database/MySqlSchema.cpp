// Schema reading for MySQL and MariaDB from information_schema, for the connected database.
#include "database/SchemaQueries.h"

#include "database/TypeMapping.h"

#include <QHash>

#include <utility>

namespace Database::SchemaQueries {

namespace {

// Every statement reads one catalogue table filtered by the schema as a bound value, which
// the server answers from that schema alone; a join of two catalogue tables makes it scan
// every database and join them row by row. The program joins the rows instead.
const QString kObjects = QStringLiteral(
    "SELECT TABLE_NAME, TABLE_TYPE FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? "
    "ORDER BY TABLE_NAME");

const QString kViews = QStringLiteral(
    "SELECT TABLE_NAME, VIEW_DEFINITION FROM information_schema.VIEWS WHERE TABLE_SCHEMA = ? "
    "ORDER BY TABLE_NAME");

const QString kColumns = QStringLiteral(
    "SELECT TABLE_NAME, COLUMN_NAME, COLUMN_TYPE, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, "
    "NUMERIC_PRECISION, NUMERIC_SCALE, IS_NULLABLE, COLUMN_DEFAULT, COLUMN_KEY, EXTRA "
    "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = ? "
    "ORDER BY TABLE_NAME, ORDINAL_POSITION");

// Rows in the constraint collector's columns; column 1 is left for the constraint's type.
// The key columns tell the type themselves: the primary key is always named PRIMARY, a
// foreign key names the column it refers to, and every other key here is unique.
const QString kKeyColumns = QStringLiteral(
    "SELECT TABLE_NAME, '', CONSTRAINT_NAME, COLUMN_NAME, REFERENCED_TABLE_SCHEMA, "
    "REFERENCED_TABLE_NAME, REFERENCED_COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE "
    "WHERE TABLE_SCHEMA = ? ORDER BY TABLE_NAME, CONSTRAINT_NAME, ORDINAL_POSITION");

// The connection's database; asked of the server only when the connection names none.
QString currentDatabase(const QSqlDatabase &db)
{
    if (!db.databaseName().isEmpty())
        return db.databaseName();
    QSqlQuery q = run(db, QStringLiteral("SELECT DATABASE()"));
    return q.next() ? q.value(0).toString() : QString();
}

void readObjects(const QSqlDatabase &db, const QString &schema, QList<TSchemaObject> &objects,
                 const TSchemaReadOptions &options)
{
    QSqlQuery tables =
        run(db, forObject(kObjects, "TABLE_NAME", options), valuesFor({schema}, options));
    bool views = false;
    while (tables.next()) {
        TSchemaObject object;
        object.name = tables.value(0).toString();
        if (isViewType(tables.value(1).toString())) {
            object.kind = TSchemaObjectKind::View;
            views = true;
        }
        objects.append(object);
    }
    if (!views)
        return;
    const TObjectIndex index(objects);
    QSqlQuery q = run(db, forObject(kViews, "TABLE_NAME", options), valuesFor({schema}, options));
    while (q.next()) {
        if (TSchemaObject *object = index.find(q.value(0).toString()))
            object->viewDefinition = q.value(1).toString();
    }
}

void readConstraints(const QSqlDatabase &db, const QString &schema, QList<TSchemaObject> &objects,
                     const TSchemaReadOptions &options)
{
    const TObjectIndex index(objects);
    TConstraintCollector constraints(index);
    QSqlQuery q =
        run(db, forObject(kKeyColumns, "TABLE_NAME", options), valuesFor({schema}, options));
    while (q.next()) {
        const TConstraintKind kind = !q.value(5).isNull() ? TConstraintKind::ForeignKey
                                     : q.value(2).toString() == QLatin1String("PRIMARY")
                                         ? TConstraintKind::PrimaryKey
                                         : TConstraintKind::Unique;
        constraints.add(kind, q);
    }
    constraints.finish();
}

// The rows come object by object, so the object of the previous row is tried first.
void readColumns(const QSqlDatabase &db, const QString &schema, QList<TSchemaObject> &objects,
                 const TSchemaReadOptions &options)
{
    const TObjectIndex index(objects);
    QSqlQuery q = run(db, forObject(kColumns, "TABLE_NAME", options), valuesFor({schema}, options));
    TSchemaObject *object = nullptr;
    while (q.next()) {
        const QString objectName = q.value(0).toString();
        if (!object || object->name != objectName)
            object = index.find(objectName);
        if (!object)
            continue;
        TSchemaField field;
        field.name = q.value(1).toString();
        field.nativeType = q.value(2).toString();
        const TMappedType type =
            mysqlType(q.value(3).toString(), field.nativeType, q.value(4).toLongLong(),
                      q.value(5).toInt(), q.value(6).toInt());
        applyMappedType(field, type);
        field.notNull = q.value(7).toString() == QLatin1String("NO");
        // MariaDB writes a missing default as the text NULL, MySQL as a NULL value.
        const QVariant defaultValue = q.value(8);
        field.hasDefault =
            !defaultValue.isNull() && defaultValue.toString() != QLatin1String("NULL");
        field.defaultValue = field.hasDefault ? defaultValue.toString() : QString();
        field.unique = q.value(9).toString() == QLatin1String("UNI");
        field.autoIncrement =
            q.value(10).toString().contains(QLatin1String("auto_increment"), Qt::CaseInsensitive);
        field.position = int(object->fields.size()) + 1;
        object->fields.append(std::move(field));
    }
}

} // namespace

QStringList mySqlCatalogueQueries()
{
    return {kObjects, kViews, kColumns, kKeyColumns};
}

// The system tables are the server's own catalogue: information_schema's tables and views,
// listed after the database's objects with their schema.
QList<TCatalogueObject> mySqlObjects(const QSqlDatabase &db, bool withSystem)
{
    QList<TCatalogueObject> result;
    QSqlQuery q = run(db, kObjects, {currentDatabase(db)});
    while (q.next()) {
        TCatalogueObject object;
        object.name = q.value(0).toString();
        object.kind =
            isViewType(q.value(1).toString()) ? TSchemaObjectKind::View : TSchemaObjectKind::Table;
        result.append(object);
    }
    if (withSystem) {
        QSqlQuery system = run(db, kObjects, {QStringLiteral("information_schema")});
        while (system.next()) {
            TCatalogueObject object;
            object.schema = QStringLiteral("information_schema");
            object.name = system.value(0).toString();
            object.kind = isViewType(system.value(1).toString()) ? TSchemaObjectKind::View
                                                                 : TSchemaObjectKind::Table;
            object.system = true;
            result.append(object);
        }
    }
    return result;
}

TSchemaSnapshot readMySql(const QSqlDatabase &db, const TSchemaReadOptions &options)
{
    TSchemaSnapshot snapshot;
    QSqlQuery version = run(db, QStringLiteral("SELECT VERSION()"));
    const QString versionText = version.next() ? version.value(0).toString() : QString();
    snapshot.provider = versionText.contains(QLatin1String("MariaDB"), Qt::CaseInsensitive)
                            ? QStringLiteral("MySQL (MariaDB)")
                            : QStringLiteral("MySQL");
    snapshot.serverVersion = versionNumber(versionText);
    const QString schema = currentDatabase(db);
    readObjects(db, schema, snapshot.objects, options);
    if (options.namesOnly)
        return snapshot;
    readColumns(db, schema, snapshot.objects, options);
    readConstraints(db, schema, snapshot.objects, options);
    return snapshot;
}

} // namespace Database::SchemaQueries
