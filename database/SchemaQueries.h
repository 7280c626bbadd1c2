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

// The kinds of key constraint the catalogue rows report.
enum class TConstraintKind { PrimaryKey, Unique, ForeignKey, Other };

// The kind of an INFORMATION_SCHEMA constraint type ("PRIMARY KEY", "UNIQUE", "FOREIGN KEY").
TConstraintKind constraintKind(const QString &type);

// Gathers key constraints read one column per row, in constraint and column order. Each row
// holds: 0 object, 2 constraint name, 3 column, 4 referenced schema, 5 referenced object,
// 6 referenced column (the last three only for foreign keys).
class TConstraintCollector
{
public:
    explicit TConstraintCollector(const TObjectIndex &index);
    void add(TConstraintKind kind, const QSqlQuery &row);
    // Marks the fields that a one-column unique constraint covers.
    void finish();

private:
    const TObjectIndex &m_index;
    QString m_lastForeignKey;
    QHash<QString, QStringList> m_uniqueKeys; // "object\nconstraint" -> columns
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
