#pragma once

#include "database/SchemaReader.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariantList>

// Shared by the per-database schema readers.
namespace Database::SchemaQueries {

// Runs a read-only catalogue query with bound values; throws TDatabaseError on failure.
QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// "3.40.1" or "10.11.6-MariaDB" -> "31" style number: major*10000 + minor*100 + patch.
QString versionNumber(const QString &versionText);

// Finishes the fields of an object: supported flag, attributes, key flags from its key.
void completeObject(TSchemaObject &object);

// Objects found by their exact name without a search through the list.
class TObjectIndex
{
public:
    explicit TObjectIndex(QList<TSchemaObject> &objects);
    TSchemaObject *find(const QString &name) const;

private:
    QList<TSchemaObject> &m_objects;
    QHash<QString, qsizetype> m_at;
};

TSchemaSnapshot readSqlite(const QSqlDatabase &db, const TSchemaReadOptions &options);
TSchemaSnapshot readPostgres(const QSqlDatabase &db, const QString &schema,
                             const TSchemaReadOptions &options);
TSchemaSnapshot readMySql(const QSqlDatabase &db, const TSchemaReadOptions &options);
TSchemaSnapshot readSqlServer(const QSqlDatabase &db, const TSchemaReadOptions &options);

// The catalogue queries a full read runs (PostgreSQL's take the schema as their one value),
// for measuring the database's own time.
QStringList sqliteCatalogueQueries();
QStringList postgresCatalogueQueries();

QList<TCatalogueObject> sqliteObjects(const QSqlDatabase &db, bool withSystem);
QList<TCatalogueObject> postgresObjects(const QSqlDatabase &db, const QString &schema,
                                        bool withSystem);
QList<TCatalogueObject> mySqlObjects(const QSqlDatabase &db, bool withSystem);
QList<TCatalogueObject> sqlServerObjects(const QSqlDatabase &db, bool withSystem);

} // namespace Database::SchemaQueries
