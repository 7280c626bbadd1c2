/*
 * Learns the declared types by wrapping the SELECT in a uniquely named temporary view and reading
 * that view's column list, then lays those types over schema fields by position. The second
 * function takes the list in the order the first returns it.
 */
#include "database/SqliteStatementColumns.h"

#include "database/DbTypes.h"
#include "database/SchemaQueries.h"
#include "database/TypeMapping.h"

#include <QSqlQuery>
#include <QUuid>

namespace Database {

namespace {

QString withoutTrailingSemicolons(const QString &sql)
{
    // Trims again after each chop, so "SELECT 1; ;" also ends as "SELECT 1".
    QString inner = sql.trimmed();
    while (inner.endsWith(QLatin1Char(';')))
        inner = inner.chopped(1).trimmed();
    return inner;
}

} // namespace

QStringList sqliteDeclaredTypes(const QSqlDatabase &db, const QString &select)
{
    const QString view = quoteIdentifier(
        QStringLiteral("varnisto_columns_") + QUuid::createUuid().toString(QUuid::Id128), dbSQLite);
    QSqlQuery create(db);
    // The line break keeps a trailing line comment from swallowing what follows.
    if (!create.exec(QStringLiteral("CREATE TEMP VIEW %1 AS ").arg(view) +
                     withoutTrailingSemicolons(select) + QLatin1Char('\n')))
        return {};
    QStringList types;
    QSqlQuery columns(db);
    columns.setForwardOnly(true);
    if (columns.exec(QStringLiteral("PRAGMA temp.table_info(%1)").arg(view))) {
        // Column 2 of a table_info row holds the declared type.
        while (columns.next())
            types << columns.value(2).toString().trimmed();
    }
    // Ends the read of the view's description before the view is dropped.
    columns.finish();
    QSqlQuery drop(db);
    drop.exec(QStringLiteral("DROP VIEW temp.%1").arg(view));
    return types;
}

void applySqliteDeclaredTypes(QList<TSchemaField> &fields, const QStringList &declaredTypes)
{
    // Fields and types are paired by index alone.
    if (declaredTypes.size() != fields.size())
        return;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString &declared = declaredTypes.at(i);
        if (declared.isEmpty())
            continue;
        TSchemaField &field = fields[i];
        field.nativeType = declared;
        SchemaQueries::applyMappedType(field, sqliteType(declared));
        // Support is judged from the new adoType, so this follows the mapping.
        field.supported = Ado::isSupported(field.adoType);
    }
}

} // namespace Database
