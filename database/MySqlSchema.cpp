// Schema reading for MySQL and MariaDB from information_schema, for the connected database.
#include "database/SchemaQueries.h"

#include "database/TypeMapping.h"

namespace Database::SchemaQueries {

namespace {

const QString kObjects = QStringLiteral(
    "SELECT t.TABLE_NAME, t.TABLE_TYPE, v.VIEW_DEFINITION FROM information_schema.TABLES t "
    "LEFT JOIN information_schema.VIEWS v ON v.TABLE_SCHEMA = t.TABLE_SCHEMA "
    "AND v.TABLE_NAME = t.TABLE_NAME WHERE t.TABLE_SCHEMA = DATABASE() "
    "ORDER BY t.TABLE_NAME");

const QString kColumns = QStringLiteral(
    "SELECT TABLE_NAME, COLUMN_NAME, COLUMN_TYPE, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, "
    "NUMERIC_PRECISION, NUMERIC_SCALE, IS_NULLABLE, COLUMN_DEFAULT, COLUMN_KEY, EXTRA "
    "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
    "ORDER BY TABLE_NAME, ORDINAL_POSITION");

const QString kConstraints = QStringLiteral(
    "SELECT k.TABLE_NAME, c.CONSTRAINT_TYPE, k.CONSTRAINT_NAME, k.COLUMN_NAME, "
    "k.REFERENCED_TABLE_SCHEMA, k.REFERENCED_TABLE_NAME, k.REFERENCED_COLUMN_NAME "
    "FROM information_schema.KEY_COLUMN_USAGE k JOIN information_schema.TABLE_CONSTRAINTS c "
    "ON c.CONSTRAINT_SCHEMA = k.CONSTRAINT_SCHEMA AND c.TABLE_NAME = k.TABLE_NAME "
    "AND c.CONSTRAINT_NAME = k.CONSTRAINT_NAME WHERE k.TABLE_SCHEMA = DATABASE() "
    "ORDER BY k.TABLE_NAME, k.CONSTRAINT_NAME, k.ORDINAL_POSITION");

void readColumns(const QSqlDatabase &db, QList<TSchemaObject> &objects)
{
    const TObjectIndex index(objects);
    QSqlQuery q = run(db, kColumns);
    while (q.next()) {
        TSchemaObject *object = index.find(q.value(0).toString());
        if (!object)
            continue;
        TSchemaField field;
        field.name = q.value(1).toString();
        field.nativeType = q.value(2).toString();
        const TMappedType type = mysqlType(q.value(3).toString(), field.nativeType,
                                           q.value(4).toLongLong(), q.value(5).toInt(),
                                           q.value(6).toInt());
        applyMappedType(field, type);
        field.notNull = q.value(7).toString() == QLatin1String("NO");
        // MariaDB writes a missing default as the text NULL, MySQL as a NULL value.
        field.hasDefault = !q.value(8).isNull() && q.value(8).toString() != QLatin1String("NULL");
        field.defaultValue = field.hasDefault ? q.value(8).toString() : QString();
        field.unique = q.value(9).toString() == QLatin1String("UNI");
        field.autoIncrement = q.value(10).toString().contains(QLatin1String("auto_increment"),
                                                              Qt::CaseInsensitive);
        field.position = int(object->fields.size()) + 1;
        object->fields.append(field);
    }
}

} // namespace

QList<TCatalogueObject> mySqlObjects(const QSqlDatabase &db, bool withSystem)
{
    QList<TCatalogueObject> result;
    QSqlQuery q = run(db, kObjects);
    while (q.next()) {
        TCatalogueObject object;
        object.name = q.value(0).toString();
        object.kind = isViewType(q.value(1).toString()) ? TSchemaObjectKind::View
                                                    : TSchemaObjectKind::Table;
        object.system = q.value(1).toString().contains(QLatin1String("SYSTEM"));
        if (withSystem || !object.system)
            result.append(object);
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
    readInformationSchemaObjects(db, kObjects, snapshot.objects);
    if (options.namesOnly)
        return snapshot;
    readColumns(db, snapshot.objects);
    readInformationSchemaConstraints(db, kConstraints, snapshot.objects);
    return snapshot;
}

} // namespace Database::SchemaQueries
