// Schema reading for SQL Server from INFORMATION_SCHEMA, for the user's default schema.
#include "database/SchemaQueries.h"

#include "database/TypeMapping.h"

namespace Database::SchemaQueries {

namespace {

// The left join keeps tables, which have no row in VIEWS; their definition is NULL. SCHEMA_NAME()
// without an argument is the default schema of the connected user.
const QString kObjects = QStringLiteral(
    "SELECT t.TABLE_NAME, t.TABLE_TYPE, v.VIEW_DEFINITION FROM INFORMATION_SCHEMA.TABLES t "
    "LEFT JOIN INFORMATION_SCHEMA.VIEWS v ON v.TABLE_SCHEMA = t.TABLE_SCHEMA "
    "AND v.TABLE_NAME = t.TABLE_NAME WHERE t.TABLE_SCHEMA = SCHEMA_NAME() ORDER BY t.TABLE_NAME");

// readColumns takes these values by position, so a change in the select list must be made there
// too. INFORMATION_SCHEMA does not tell identity columns, hence COLUMNPROPERTY; QUOTENAME keeps
// names with dots or brackets intact for OBJECT_ID.
const QString kColumns = QStringLiteral(
    "SELECT c.TABLE_NAME, c.COLUMN_NAME, c.DATA_TYPE, c.CHARACTER_MAXIMUM_LENGTH, "
    "c.NUMERIC_PRECISION, c.NUMERIC_SCALE, c.IS_NULLABLE, c.COLUMN_DEFAULT, "
    "COLUMNPROPERTY(OBJECT_ID(QUOTENAME(c.TABLE_SCHEMA) + '.' + QUOTENAME(c.TABLE_NAME)), "
    "c.COLUMN_NAME, 'IsIdentity') FROM INFORMATION_SCHEMA.COLUMNS c "
    "WHERE c.TABLE_SCHEMA = SCHEMA_NAME() ORDER BY c.TABLE_NAME, c.ORDINAL_POSITION");

// One row per key column. The referenced columns come from the unique constraint that a foreign
// key points to and are NULL for primary and unique keys. Matching ordinal positions pairs the
// columns: a key (a, b) referring to (x, y) gives a-x and b-y, not four combinations.
const QString kConstraints = QStringLiteral(
    "SELECT k.TABLE_NAME, c.CONSTRAINT_TYPE, k.CONSTRAINT_NAME, k.COLUMN_NAME, "
    "rk.TABLE_SCHEMA, rk.TABLE_NAME, rk.COLUMN_NAME "
    "FROM INFORMATION_SCHEMA.KEY_COLUMN_USAGE k JOIN INFORMATION_SCHEMA.TABLE_CONSTRAINTS c "
    "ON c.CONSTRAINT_SCHEMA = k.CONSTRAINT_SCHEMA AND c.CONSTRAINT_NAME = k.CONSTRAINT_NAME "
    "LEFT JOIN INFORMATION_SCHEMA.REFERENTIAL_CONSTRAINTS r "
    "ON r.CONSTRAINT_SCHEMA = k.CONSTRAINT_SCHEMA AND r.CONSTRAINT_NAME = k.CONSTRAINT_NAME "
    "LEFT JOIN INFORMATION_SCHEMA.KEY_COLUMN_USAGE rk "
    "ON rk.CONSTRAINT_SCHEMA = r.UNIQUE_CONSTRAINT_SCHEMA "
    "AND rk.CONSTRAINT_NAME = r.UNIQUE_CONSTRAINT_NAME AND rk.ORDINAL_POSITION = "
    "k.ORDINAL_POSITION "
    "WHERE k.TABLE_SCHEMA = SCHEMA_NAME() ORDER BY k.TABLE_NAME, k.CONSTRAINT_NAME, "
    "k.ORDINAL_POSITION");

void readColumns(const QSqlDatabase &db, QList<TSchemaObject> &objects,
                 const TSchemaReadOptions &options)
{
    const TObjectIndex index(objects);
    QSqlQuery q = run(db, forObject(kColumns, "c.TABLE_NAME", options), valuesFor({}, options));
    while (q.next()) {
        TSchemaObject *object = index.find(q.value(0).toString());
        // Columns of an object that the earlier read did not list are passed over.
        if (!object)
            continue;
        TSchemaField field;
        field.name = q.value(1).toString();
        field.nativeType = q.value(2).toString();
        // Values that do not apply to a type are NULL and convert to 0; the length of varchar(max)
        // arrives as -1.
        const TMappedType type = sqlServerType(field.nativeType, q.value(3).toLongLong(),
                                               q.value(4).toInt(), q.value(5).toInt());
        applyMappedType(field, type);
        field.notNull = q.value(6).toString() == QLatin1String("NO");
        // A NULL default means that none is declared. Otherwise the text is the server's own
        // expression, such as ((0)), parentheses included.
        field.hasDefault = !q.value(7).isNull();
        field.defaultValue = q.value(7).toString();
        field.autoIncrement = q.value(8).toInt() == 1;
        // Counted from the fields already appended, so positions run 1, 2, 3 in the order the
        // query returns.
        field.position = int(object->fields.size()) + 1;
        object->fields.append(field);
    }
}

} // namespace

// Lists names and kinds only, with one query over the whole default schema and no details read.
QList<TCatalogueObject> sqlServerObjects(const QSqlDatabase &db, bool)
{
    QList<TCatalogueObject> result;
    QSqlQuery q = run(db, kObjects);
    while (q.next()) {
        TCatalogueObject object;
        object.name = q.value(0).toString();
        object.kind =
            isViewType(q.value(1).toString()) ? TSchemaObjectKind::View : TSchemaObjectKind::Table;
        result.append(object);
    }
    return result;
}

TSchemaSnapshot readSqlServer(const QSqlDatabase &db, const TSchemaReadOptions &options)
{
    TSchemaSnapshot snapshot;
    snapshot.provider = QStringLiteral("Microsoft SQL Server");
    // SERVERPROPERTY returns sql_variant, so it is cast to plain text before it is read.
    QSqlQuery version = run(db, QStringLiteral("SELECT CAST(SERVERPROPERTY('ProductVersion') "
                                               "AS nvarchar(128))"));
    snapshot.serverVersion =
        version.next() ? versionNumber(version.value(0).toString()) : QStringLiteral("0");
    // The objects come first, because columns and constraints are attached to the entries of this
    // list.
    readInformationSchemaObjects(db, forObject(kObjects, "t.TABLE_NAME", options), snapshot.objects,
                                 valuesFor({}, options));
    // A read of names stops here and spares the two detail queries.
    if (options.namesOnly)
        return snapshot;
    readColumns(db, snapshot.objects, options);
    readInformationSchemaConstraints(db, forObject(kConstraints, "k.TABLE_NAME", options),
                                     snapshot.objects, valuesFor({}, options));
    return snapshot;
}

} // namespace Database::SchemaQueries
