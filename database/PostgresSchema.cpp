// Schema reading for PostgreSQL from pg_catalog, for one schema given as a bound value.
#include "database/SchemaQueries.h"

#include "database/TypeMapping.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>

namespace Database::SchemaQueries {

namespace {

const QString kObjects = QStringLiteral(
    "SELECT c.relname, c.relkind::text, CASE WHEN c.relkind IN ('v', 'm') THEN "
    "pg_get_viewdef(c.oid) "
    "END FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
    "WHERE n.nspname = ? AND c.relkind IN ('r', 'p', 'f', 'v', 'm') ORDER BY c.relname");

// Unsorted: sorting every column's wide row on the server took longer than the rest of the
// read; readColumns puts each object's fields in column order.
const QString kColumns = QStringLiteral(
    "SELECT c.relname, a.attname, format_type(a.atttypid, a.atttypmod), "
    "COALESCE(bt.typname, t.typname), COALESCE(bt.typtype, t.typtype)::text, "
    "COALESCE(bt.oid, t.oid)::int8, CASE WHEN t.typtype = 'd' THEN t.typtypmod ELSE a.atttypmod "
    "END, "
    "a.attnotnull, pg_get_expr(d.adbin, d.adrelid), a.attidentity::text, a.attnum "
    "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
    "JOIN pg_namespace n ON n.oid = c.relnamespace JOIN pg_type t ON t.oid = a.atttypid "
    "LEFT JOIN pg_type bt ON t.typtype = 'd' AND bt.oid = t.typbasetype "
    "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
    "WHERE n.nspname = ? AND c.relkind IN ('r', 'p', 'f', 'v', 'm') AND a.attnum > 0 "
    "AND NOT a.attisdropped");

// One object with its columns and key columns in one statement, found once by its name: the
// first read of an object on a new session parses and plans one statement instead of three,
// and the catalogues are reached by the object's oid. The columns come as an array of arrays
// in kColumns' order (without the object's name), the key columns in kConstraints' order.
const QString kObject = QStringLiteral(
    "SELECT c.relname, c.relkind::text, CASE WHEN c.relkind IN ('v', 'm') THEN "
    "pg_get_viewdef(c.oid) END, "
    "(SELECT json_agg(json_build_array(a.attname, format_type(a.atttypid, a.atttypmod), "
    "COALESCE(bt.typname, t.typname), COALESCE(bt.typtype, t.typtype)::text, "
    "COALESCE(bt.oid, t.oid)::int8, CASE WHEN t.typtype = 'd' THEN t.typtypmod ELSE "
    "a.atttypmod END, a.attnotnull, pg_get_expr(d.adbin, d.adrelid), a.attidentity::text, "
    "a.attnum)) FROM pg_attribute a JOIN pg_type t ON t.oid = a.atttypid "
    "LEFT JOIN pg_type bt ON t.typtype = 'd' AND bt.oid = t.typbasetype "
    "LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum "
    "WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped)::text, "
    "(SELECT json_agg(json_build_array(con.contype::text, con.conname, a.attname, fn.nspname, "
    "fc.relname, fa.attname) ORDER BY con.conname, k.ord) FROM pg_constraint con "
    "CROSS JOIN LATERAL unnest(con.conkey) WITH ORDINALITY AS k(attnum, ord) "
    "JOIN pg_attribute a ON a.attrelid = con.conrelid AND a.attnum = k.attnum "
    "LEFT JOIN pg_class fc ON fc.oid = con.confrelid "
    "LEFT JOIN pg_namespace fn ON fn.oid = fc.relnamespace "
    "LEFT JOIN pg_attribute fa ON fa.attrelid = con.confrelid AND fa.attnum = con.confkey[k.ord] "
    "WHERE con.conrelid = c.oid AND con.contype IN ('p', 'u', 'f'))::text "
    "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
    "WHERE n.nspname = ? AND c.relname = ? AND c.relkind IN ('r', 'p', 'f', 'v', 'm')");

// One row per key column, in key order, with the referenced column for foreign keys.
const QString kConstraints = QStringLiteral(
    "SELECT c.relname, con.contype::text, con.conname, a.attname, fn.nspname, fc.relname, "
    "fa.attname FROM pg_constraint con JOIN pg_class c ON c.oid = con.conrelid "
    "JOIN pg_namespace n ON n.oid = c.relnamespace "
    "CROSS JOIN LATERAL unnest(con.conkey) WITH ORDINALITY AS k(attnum, ord) "
    "JOIN pg_attribute a ON a.attrelid = con.conrelid AND a.attnum = k.attnum "
    "LEFT JOIN pg_class fc ON fc.oid = con.confrelid "
    "LEFT JOIN pg_namespace fn ON fn.oid = fc.relnamespace "
    "LEFT JOIN pg_attribute fa ON fa.attrelid = con.confrelid AND fa.attnum = con.confkey[k.ord] "
    "WHERE n.nspname = ? AND con.contype IN ('p', 'u', 'f') ORDER BY c.relname, con.conname, "
    "k.ord");

QString serverVersion(const QSqlDatabase &db)
{
    // libpq has the number from the login; the server is asked only when libpq cannot be.
    int number = postgresClientServerVersion(db);
    if (number <= 0) {
        QSqlQuery q = run(db, QStringLiteral("SELECT current_setting('server_version_num')"));
        if (!q.next())
            return QStringLiteral("0");
        number = q.value(0).toInt();
    }
    // From version 10 on the number is major*10000 + minor, without a middle part.
    if (number >= 100000)
        return QString::number(number / 10000 * 10000 + number % 10000 * 100);
    return QString::number(number);
}

// Each object's fields in column order (the attribute numbers wait in `position`), numbered
// from 1 without the gaps that dropped columns leave.
void orderFields(QList<TSchemaObject> &objects)
{
    const auto byNumber = [](const TSchemaField &a, const TSchemaField &b) {
        return a.position < b.position;
    };
    for (TSchemaObject &object : objects) {
        if (!std::is_sorted(object.fields.cbegin(), object.fields.cend(), byNumber))
            std::sort(object.fields.begin(), object.fields.end(), byNumber);
        for (qsizetype i = 0; i < object.fields.size(); ++i)
            object.fields[i].position = int(i) + 1;
    }
}

// An object from a row holding kObjects' columns: its name, kind and view definition.
TSchemaObject objectOfRow(const QSqlQuery &q)
{
    TSchemaObject object;
    object.name = q.value(0).toString();
    const QString kind = q.value(1).toString();
    if (kind == QLatin1String("v") || kind == QLatin1String("m")) {
        object.kind = TSchemaObjectKind::View;
        object.viewDefinition = q.value(2).toString().trimmed();
    }
    return object;
}

using TMappedTypes = QHash<quint64, TMappedType>;

// A field from a column's values in kColumns' order after the object's name, given as a
// function of their number from 0. A type (with its modifier) is mapped once per read.
template<class Column>
TSchemaField columnField(const Column &value, TMappedTypes &mappedTypes)
{
    TSchemaField field;
    field.name = value(0).toString();
    field.nativeType = value(1).toString();
    const int oid = value(4).toInt();
    const int typmod = value(5).toInt();
    const quint64 typeKey = quint64(quint32(oid)) << 32 | quint32(typmod);
    auto mapped = mappedTypes.constFind(typeKey);
    if (mapped == mappedTypes.constEnd())
        mapped = mappedTypes.insert(
            typeKey, postgresType(value(2).toString(), value(3).toString(), oid, typmod));
    applyMappedType(field, *mapped);
    field.notNull = value(6).toBool();
    const QVariant defaultValue = value(7);
    field.hasDefault = !defaultValue.isNull();
    field.defaultValue = defaultValue.toString();
    field.autoIncrement =
        !value(8).toString().isEmpty() || field.defaultValue.startsWith(QLatin1String("nextval("));
    field.position = value(9).toInt();
    return field;
}

// The rows come object by object, so the object of the previous row is tried before the
// index.
void readColumns(const QSqlDatabase &db, const QString &schema, QList<TSchemaObject> &objects,
                 const TSchemaReadOptions &options)
{
    const TObjectIndex index(objects);
    QSqlQuery q = run(db, forObject(kColumns, "c.relname", options), valuesFor({schema}, options));
    TMappedTypes mappedTypes;
    TSchemaObject *object = nullptr;
    while (q.next()) {
        const QString objectName = q.value(0).toString();
        if (!object || object->name != objectName)
            object = index.find(objectName);
        if (!object)
            continue;
        object->fields.append(
            columnField([&q](int column) { return q.value(column + 1); }, mappedTypes));
    }
    orderFields(objects);
}

// The arrays of a json_agg of json_build_array rows; none for SQL NULL (no rows).
QJsonArray jsonRows(const QVariant &text)
{
    return text.isNull() ? QJsonArray() : QJsonDocument::fromJson(text.toString().toUtf8()).array();
}

// A JSON value as a driver would give it: null as a null value.
QVariant jsonValue(const QJsonArray &row, int column)
{
    const QJsonValue value = row.at(column);
    return value.isNull() || value.isUndefined() ? QVariant() : value.toVariant();
}

// The object of exactly this name through kObject, read by the one statement.
void readObject(const QSqlDatabase &db, const QString &schema, QList<TSchemaObject> &objects,
                const QString &name)
{
    QSqlQuery q = run(db, kObject, {schema, name});
    if (!q.next())
        return;
    TSchemaObject object = objectOfRow(q);
    TMappedTypes mappedTypes;
    for (const QJsonValue &column : jsonRows(q.value(3))) {
        const QJsonArray row = column.toArray();
        object.fields.append(
            columnField([&row](int at) { return jsonValue(row, at); }, mappedTypes));
    }
    objects.append(std::move(object));
    orderFields(objects);
    const TObjectIndex index(objects);
    TConstraintCollector constraints(index);
    const QString objectName = objects.first().name;
    for (const QJsonValue &keyColumn : jsonRows(q.value(4))) {
        const QJsonArray row = keyColumn.toArray();
        const QString kind = row.at(0).toString();
        // The collector's columns are kConstraints': the object's name, then the array's.
        constraints.add(kind == QLatin1String("p")   ? TConstraintKind::PrimaryKey
                        : kind == QLatin1String("u") ? TConstraintKind::Unique
                                                     : TConstraintKind::ForeignKey,
                        [&](int column) {
                            return column == 0 ? QVariant(objectName) : jsonValue(row, column - 1);
                        });
    }
    constraints.finish();
}

void readConstraints(const QSqlDatabase &db, const QString &schema, QList<TSchemaObject> &objects,
                     const TSchemaReadOptions &options)
{
    const TObjectIndex index(objects);
    TConstraintCollector constraints(index);
    QSqlQuery q =
        run(db, forObject(kConstraints, "c.relname", options), valuesFor({schema}, options));
    while (q.next()) {
        const QString kind = q.value(1).toString();
        constraints.add(kind == QLatin1String("p")   ? TConstraintKind::PrimaryKey
                        : kind == QLatin1String("u") ? TConstraintKind::Unique
                                                     : TConstraintKind::ForeignKey,
                        q);
    }
    constraints.finish();
}

} // namespace

QStringList postgresCatalogueQueries()
{
    return {kObjects, kColumns, kConstraints};
}

QList<TCatalogueObject> postgresObjects(const QSqlDatabase &db, const QString &schema,
                                        bool withSystem)
{
    QList<TCatalogueObject> result;
    QSqlQuery q = run(db, kObjects, {schema});
    while (q.next()) {
        TCatalogueObject object;
        object.schema = schema;
        object.name = q.value(0).toString();
        const QString kind = q.value(1).toString();
        object.kind = kind == QLatin1String("v") || kind == QLatin1String("m")
                          ? TSchemaObjectKind::View
                          : TSchemaObjectKind::Table;
        result.append(object);
    }
    if (withSystem) {
        QSqlQuery system = run(
            db,
            QStringLiteral(
                "SELECT n.nspname, c.relname, c.relkind::text FROM pg_class c JOIN pg_namespace n "
                "ON n.oid = c.relnamespace WHERE n.nspname IN ('pg_catalog', 'information_schema') "
                "AND c.relkind IN ('r', 'v') ORDER BY n.nspname, c.relname"));
        while (system.next()) {
            TCatalogueObject object;
            object.schema = system.value(0).toString();
            object.name = system.value(1).toString();
            object.kind = system.value(2).toString() == QLatin1String("v")
                              ? TSchemaObjectKind::View
                              : TSchemaObjectKind::Table;
            object.system = true;
            result.append(object);
        }
    }
    return result;
}

TSchemaSnapshot readPostgres(const QSqlDatabase &db, const QString &schema,
                             const TSchemaReadOptions &options)
{
    TSchemaSnapshot snapshot;
    snapshot.provider = QStringLiteral("PostgreSQL");
    snapshot.serverVersion = serverVersion(db);
    snapshot.schema = schema;
    if (!options.objectName.isEmpty() && !options.namesOnly) {
        readObject(db, schema, snapshot.objects, options.objectName);
        return snapshot;
    }
    QSqlQuery q = run(db, forObject(kObjects, "c.relname", options), valuesFor({schema}, options));
    while (q.next())
        snapshot.objects.append(objectOfRow(q));
    if (options.namesOnly)
        return snapshot;
    readColumns(db, schema, snapshot.objects, options);
    readConstraints(db, schema, snapshot.objects, options);
    return snapshot;
}

} // namespace Database::SchemaQueries
