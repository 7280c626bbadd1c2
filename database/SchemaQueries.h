#pragma once

#include "database/SchemaReader.h"
#include "database/TypeMapping.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariantList>

// Shared by the per-database schema readers.
namespace Database::SchemaQueries {

// Seconds a read through a server may take: the setting "ReadTimeout" in "Settings\General" of
// the program's settings store; 30 when unset or not positive. The connection's statements get
// it as the server's limit, and a schema read as its deadline.
int readTimeout();

// Runs a read-only catalogue query with bound values; throws TDatabaseError on failure.
QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});

// The server's version number as libpq knows it from the login (PQserverVersion: 160004 for
// 16.4), for a PostgreSQL connection through libpq; 0 when it cannot be asked.
int postgresClientServerVersion(const QSqlDatabase &db);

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

// Copies a mapped type's codes, size, precision and scale into the field.
void applyMappedType(TSchemaField &field, const TMappedType &type);

// INFORMATION_SCHEMA's TABLE_TYPE names a view ("VIEW", "SYSTEM VIEW").
bool isViewType(const QString &tableType);

// Objects of an INFORMATION_SCHEMA listing whose rows hold: 0 name, 1 table type, 2 view
// definition.
void readInformationSchemaObjects(const QSqlDatabase &db, const QString &sql,
                                  QList<TSchemaObject> &objects, const QVariantList &values = {});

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
    void add(TConstraintKind kind, const QSqlQuery &row)
    {
        add(kind, [&row](int column) { return row.value(column); });
    }
    // The same from a row given as a function of the column number.
    template<class Row>
    void add(TConstraintKind kind, const Row &value);
    // Marks the fields that a one-column unique constraint covers.
    void finish();

private:
    const TObjectIndex &m_index;
    QString m_lastForeignKey;
    QHash<QString, QStringList> m_uniqueKeys; // "object\nconstraint" -> columns
};

template<class Row>
void TConstraintCollector::add(TConstraintKind kind, const Row &value)
{
    TSchemaObject *object = m_index.find(value(0).toString());
    if (!object)
        return;
    const QString name = value(2).toString();
    const QString column = value(3).toString();
    const QString key = object->name + QLatin1Char('\n') + name;
    switch (kind) {
    case TConstraintKind::PrimaryKey:
        object->primaryKey.append(column);
        break;
    case TConstraintKind::Unique:
        m_uniqueKeys[key].append(column);
        break;
    case TConstraintKind::ForeignKey:
        if (key != m_lastForeignKey) {
            TSchemaForeignKey foreignKey;
            foreignKey.name = name;
            foreignKey.referencedSchema = value(4).toString();
            foreignKey.referencedObject = value(5).toString();
            object->foreignKeys.append(foreignKey);
            m_lastForeignKey = key;
        }
        object->foreignKeys.last().fields.append(column);
        object->foreignKeys.last().referencedFields.append(value(6).toString());
        break;
    case TConstraintKind::Other:
        break;
    }
}

// Key constraints from an INFORMATION_SCHEMA query whose rows hold the collector's columns
// and 1 the constraint type.
void readInformationSchemaConstraints(const QSqlDatabase &db, const QString &sql,
                                      QList<TSchemaObject> &objects,
                                      const QVariantList &values = {});

TSchemaSnapshot readSqlite(const QSqlDatabase &db, const TSchemaReadOptions &options);
TSchemaSnapshot readPostgres(const QSqlDatabase &db, const QString &schema,
                             const TSchemaReadOptions &options);
TSchemaSnapshot readMySql(const QSqlDatabase &db, const TSchemaReadOptions &options);
TSchemaSnapshot readSqlServer(const QSqlDatabase &db, const TSchemaReadOptions &options);

// The catalogue queries a full read runs (PostgreSQL's and MySQL's take the schema as their
// one value), for measuring the database's own time.
QStringList sqliteCatalogueQueries();
QStringList postgresCatalogueQueries();
QStringList mySqlCatalogueQueries();

// `sql` with " AND <column> = ?" before its ORDER BY when only one object is read.
QString forObject(const QString &sql, const char *column, const TSchemaReadOptions &options);
// The bound values of a query filtered by `forObject`: `values`, then the object's name.
QVariantList valuesFor(QVariantList values, const TSchemaReadOptions &options);

QList<TCatalogueObject> sqliteObjects(const QSqlDatabase &db, bool withSystem);
QList<TCatalogueObject> postgresObjects(const QSqlDatabase &db, const QString &schema,
                                        bool withSystem);
QList<TCatalogueObject> mySqlObjects(const QSqlDatabase &db, bool withSystem);
QList<TCatalogueObject> sqlServerObjects(const QSqlDatabase &db, bool withSystem);

} // namespace Database::SchemaQueries
