// Schema reading for SQLite: the catalogue table and the table-valued pragmas, each joined to
// the catalogue so that one statement reads the columns of every object.
#include "database/SchemaQueries.h"

#include "database/DbTypes.h"
#include "database/TypeMapping.h"

#include <QHash>
#include <QSqlRecord>

#include <algorithm>

namespace Database::SchemaQueries {

namespace {

const QString kObjects = QStringLiteral(
    "SELECT type, name, sql, rowid FROM sqlite_master WHERE type IN ('table', 'view') "
    "ORDER BY name");

const QString kColumns =
    QStringLiteral("SELECT m.rowid, p.cid, p.name, p.type, p.\"notnull\", p.dflt_value, p.pk "
                   "FROM sqlite_master m JOIN pragma_table_info(m.name) p "
                   "WHERE m.type IN ('table', 'view') AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' "
                   "ORDER BY m.name, p.cid");

const QString kForeignKeys =
    QStringLiteral("SELECT m.name, f.id, f.\"table\", f.\"from\", f.\"to\" FROM sqlite_master m "
                   "JOIN pragma_foreign_key_list(m.name) f WHERE m.type = 'table' "
                   "ORDER BY m.name, f.id, f.seq");

const QString kUniqueIndexes =
    QStringLiteral("SELECT m.name, il.name, COUNT(*), MIN(ii.name) FROM sqlite_master m "
                   "JOIN pragma_index_list(m.name) il JOIN pragma_index_info(il.name) ii "
                   "WHERE m.type = 'table' AND il.\"unique\" = 1 GROUP BY m.name, il.name");

// The same for one object, named by a bound value (twice: the result's first column and the
// pragma's argument).
const QString kObjectColumns = QStringLiteral("SELECT ?, cid, name, type, \"notnull\", dflt_value, "
                                              "pk FROM pragma_table_info(?) ORDER BY cid");

const QString kObjectForeignKeys = QStringLiteral(
    "SELECT ?, id, \"table\", \"from\", \"to\" FROM pragma_foreign_key_list(?) ORDER BY id, seq");

const QString kObjectUniqueIndexes =
    QStringLiteral("SELECT ?, il.name, COUNT(*), MIN(ii.name) FROM pragma_index_list(?) il "
                   "JOIN pragma_index_info(il.name) ii WHERE il.\"unique\" = 1 GROUP BY il.name");

bool isSystemName(const QString &name)
{
    return name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

// Skips one SQL token of a CREATE VIEW statement: a quoted name, a parenthesised list or a
// word. Returns the position after it.
qsizetype skipToken(const QString &sql, qsizetype at)
{
    while (at < sql.size() && sql.at(at).isSpace())
        ++at;
    if (at >= sql.size())
        return at;
    const QChar c = sql.at(at);
    const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[') ||
        c == QLatin1Char('\'')) {
        for (qsizetype i = at + 1; i < sql.size(); ++i) {
            if (sql.at(i) == close) {
                if (close != QLatin1Char(']') && i + 1 < sql.size() && sql.at(i + 1) == close) {
                    ++i;
                    continue;
                }
                return i + 1;
            }
        }
        return sql.size();
    }
    if (c == QLatin1Char('(')) {
        int depth = 0;
        for (qsizetype i = at; i < sql.size(); ++i) {
            if (sql.at(i) == QLatin1Char('('))
                ++depth;
            if (sql.at(i) == QLatin1Char(')') && --depth == 0)
                return i + 1;
        }
        return sql.size();
    }
    if (c == QLatin1Char('.'))
        return at + 1;
    qsizetype end = at;
    while (end < sql.size() && (sql.at(end).isLetterOrNumber() || sql.at(end) == QLatin1Char('_') ||
                                sql.at(end) == QLatin1Char('$')))
        ++end;
    return end == at ? at + 1 : end;
}

// The SELECT of "CREATE [TEMP] VIEW [IF NOT EXISTS] name [(columns)] AS select".
QString viewSelect(const QString &sql)
{
    qsizetype at = 0;
    while (at < sql.size()) {
        const qsizetype start = at;
        at = skipToken(sql, at);
        const QString token = sql.mid(start, at - start).trimmed();
        if (token.compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0)
            return sql.mid(at).trimmed();
    }
    return sql;
}

// A sole INTEGER PRIMARY KEY is the row id, which SQLite numbers itself.
void finishKey(TSchemaObject &object, QList<std::pair<int, QString>> &keys)
{
    std::sort(keys.begin(), keys.end());
    for (const auto &key : keys)
        object.primaryKey.append(key.second);
    keys.clear();
    if (object.primaryKey.size() != 1)
        return;
    for (TSchemaField &field : object.fields) {
        if (field.name == object.primaryKey.first() &&
            field.nativeType.trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
            field.autoIncrement = true;
    }
}

// The rows name their object by its catalogue row id, which costs no text conversion; they
// come object by object, so the previous row's object is tried first. A declared type is
// mapped once per read: a schema repeats a handful of types over thousands of columns.
void readColumns(QSqlQuery &q, QList<TSchemaObject> &objects, const QHash<qint64, qsizetype> &rows)
{
    QHash<QString, TMappedType> mappedTypes;
    TSchemaObject *object = nullptr;
    qint64 objectRow = -1;
    QList<std::pair<int, QString>> keys;
    while (q.next()) {
        const qint64 row = q.value(0).toLongLong();
        if (row != objectRow) {
            if (object)
                finishKey(*object, keys);
            const auto at = rows.constFind(row);
            object = at == rows.constEnd() ? nullptr : &objects[*at];
            objectRow = row;
        }
        if (!object)
            continue;
        TSchemaField field;
        field.name = q.value(2).toString();
        field.nativeType = q.value(3).toString();
        auto mapped = mappedTypes.constFind(field.nativeType);
        if (mapped == mappedTypes.constEnd())
            mapped = mappedTypes.insert(field.nativeType, sqliteType(field.nativeType));
        applyMappedType(field, *mapped);
        field.notNull = q.value(4).toInt() != 0;
        const QVariant defaultValue = q.value(5);
        if (!defaultValue.isNull()) {
            field.hasDefault = true;
            field.defaultValue = defaultValue.toString();
        }
        field.position = int(object->fields.size()) + 1;
        if (const int keyOrder = q.value(6).toInt(); keyOrder > 0)
            keys.append({keyOrder, field.name});
        object->fields.append(std::move(field));
    }
    if (object)
        finishKey(*object, keys);
}

// A column without a declared type (a view's expression, a table's untyped column) takes
// the storage class of its first value that is not NULL: a number for integer and real,
// else text. Unknown (no rows, or a view that cannot run) is text.
void typeUntypedColumns(const QSqlDatabase &db, TSchemaObject &object)
{
    for (TSchemaField &field : object.fields) {
        if (!field.nativeType.trimmed().isEmpty())
            continue;
        const QString column = quoteIdentifier(field.name, dbSQLite);
        QSqlQuery q(db);
        q.setForwardOnly(true);
        QString storage;
        if (q.exec(QStringLiteral("SELECT typeof(%1) FROM %2 WHERE %1 IS NOT NULL LIMIT 1")
                       .arg(column, quoteIdentifier(object.name, dbSQLite))) &&
            q.next())
            storage = q.value(0).toString();
        TMappedType type;
        if (storage == QLatin1String("integer")) {
            type.adoType = Ado::adBigInt;
            type.nativeTypeCode = 1;
        } else if (storage == QLatin1String("real")) {
            type.adoType = Ado::adDouble;
            type.nativeTypeCode = 2;
        } else {
            type.adoType = Ado::adLongVarWChar;
            type.nativeTypeCode = 3;
        }
        applyMappedType(field, type);
    }
}

void readForeignKeys(QSqlQuery &q, const TObjectIndex &index)
{
    TSchemaObject *object = nullptr;
    int lastId = -1;
    while (q.next()) {
        const QString objectName = q.value(0).toString();
        const int id = q.value(1).toInt();
        if (!object || object->name != objectName) {
            object = index.find(objectName);
            lastId = -1;
        }
        if (!object)
            continue;
        if (id != lastId) {
            TSchemaForeignKey key;
            key.referencedObject = q.value(2).toString();
            object->foreignKeys.append(key);
            lastId = id;
        }
        TSchemaForeignKey &key = object->foreignKeys.last();
        key.fields.append(q.value(3).toString());
        key.referencedFields.append(q.value(4).toString()); // empty: the referenced key
    }
}

// The primary key of a table that the read did not include (loading one object).
QStringList primaryKeyOf(const QSqlDatabase &db, const QString &table)
{
    QStringList key;
    QSqlQuery q =
        run(db, QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"),
            {table});
    while (q.next())
        key.append(q.value(0).toString());
    return key;
}

// An omitted column list refers to the referenced table's primary key.
void completeReferences(const QSqlDatabase &db, QList<TSchemaObject> &objects,
                        const TObjectIndex &index)
{
    for (TSchemaObject &object : objects) {
        for (TSchemaForeignKey &key : object.foreignKeys) {
            if (!key.referencedFields.contains(QString()))
                continue;
            const TSchemaObject *target = index.find(key.referencedObject);
            const QStringList targetKey =
                target ? target->primaryKey : primaryKeyOf(db, key.referencedObject);
            for (qsizetype i = 0; i < key.referencedFields.size(); ++i) {
                if (key.referencedFields[i].isEmpty() && i < targetKey.size())
                    key.referencedFields[i] = targetKey[i];
            }
        }
    }
}

void readUniqueFields(QSqlQuery &q, const TObjectIndex &index)
{
    while (q.next()) {
        TSchemaObject *object = index.find(q.value(0).toString());
        if (!object || q.value(2).toInt() != 1)
            continue;
        const QString column = q.value(3).toString();
        for (TSchemaField &field : object->fields) {
            if (field.name == column)
                field.unique = true;
        }
    }
}

// Columns, foreign keys and unique indexes of every object, or of the one object named.
void readDetails(const QSqlDatabase &db, QList<TSchemaObject> &objects,
                 const QHash<qint64, qsizetype> &rows, const TSchemaReadOptions &options)
{
    const TObjectIndex index(objects);
    const bool one = !options.objectName.isEmpty();
    if (one && objects.isEmpty())
        return;
    const QVariantList names =
        one ? QVariantList{options.objectName, options.objectName} : QVariantList{};
    QSqlQuery columns =
        run(db, one ? kObjectColumns : kColumns,
            one ? QVariantList{rows.constBegin().key(), options.objectName} : QVariantList{});
    readColumns(columns, objects, rows);
    for (TSchemaObject &object : objects)
        typeUntypedColumns(db, object);
    QSqlQuery foreignKeys = run(db, one ? kObjectForeignKeys : kForeignKeys, names);
    readForeignKeys(foreignKeys, index);
    completeReferences(db, objects, index);
    QSqlQuery unique = run(db, one ? kObjectUniqueIndexes : kUniqueIndexes, names);
    readUniqueFields(unique, index);
}

} // namespace

QStringList sqliteCatalogueQueries()
{
    return {kObjects, kColumns, kForeignKeys, kUniqueIndexes};
}

QList<TCatalogueObject> sqliteObjects(const QSqlDatabase &db, bool withSystem)
{
    QList<TCatalogueObject> result;
    QSqlQuery q = run(db, kObjects);
    while (q.next()) {
        TCatalogueObject object;
        object.name = q.value(1).toString();
        object.kind = q.value(0).toString() == QLatin1String("view") ? TSchemaObjectKind::View
                                                                     : TSchemaObjectKind::Table;
        object.system = isSystemName(object.name);
        if (withSystem || !object.system)
            result.append(object);
    }
    return result;
}

TSchemaSnapshot readSqlite(const QSqlDatabase &db, const TSchemaReadOptions &options)
{
    TSchemaSnapshot snapshot;
    snapshot.provider = QStringLiteral("SQLite");
    QSqlQuery version = run(db, QStringLiteral("SELECT sqlite_version()"));
    snapshot.serverVersion =
        version.next() ? versionNumber(version.value(0).toString()) : QStringLiteral("0");
    QSqlQuery q = run(db, forObject(kObjects, "name", options), valuesFor({}, options));
    QHash<qint64, qsizetype> rows; // catalogue row id -> object
    while (q.next()) {
        if (isSystemName(q.value(1).toString()))
            continue;
        TSchemaObject object;
        object.name = q.value(1).toString();
        rows.insert(q.value(3).toLongLong(), snapshot.objects.size());
        if (q.value(0).toString() == QLatin1String("view")) {
            object.kind = TSchemaObjectKind::View;
            object.viewDefinition = viewSelect(q.value(2).toString());
        }
        snapshot.objects.append(object);
    }
    if (options.namesOnly)
        return snapshot;
    readDetails(db, snapshot.objects, rows, options);
    return snapshot;
}

} // namespace Database::SchemaQueries
