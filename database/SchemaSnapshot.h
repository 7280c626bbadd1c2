#pragma once

#include "database/DbTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

// What a schema read returns: plain values, independent of the project model, which copies
// what it keeps. Names are as the database spells them.
namespace Database {

enum class TSchemaObjectKind { Table, View };

// Attribute bits of a field (ADO's adFldUpdatable and adFldUnknownUpdatable).
inline constexpr int fieldUpdatable = 0x4;
inline constexpr int fieldUnknownUpdatable = 0x8;

struct TSchemaField
{
    QString name;
    QString nativeType;     // the database's own type text, e.g. "varchar(40)"
    int nativeTypeCode = 0; // PostgreSQL: type OID; MySQL/MariaDB: protocol type number;
                            // SQLite: affinity (1 integer, 2 real, 3 text, 4 blob, 5 numeric)
    int adoType = 0;        // ADO type code (TypeMapping.h)
    int size = 0;           // characters or bytes; 0 = unlimited or not applicable
    int precision = 0;
    int scale = 0;
    bool notNull = false;
    QString defaultValue; // the default as the database writes it; empty when none
    bool hasDefault = false;
    bool isPrimaryKey = false;
    bool autoIncrement = false;
    bool unique = false;    // a one-column unique constraint or index (or the sole key)
    int attributes = 0;     // fieldUpdatable for table columns, fieldUnknownUpdatable for views
    bool supported = false; // Ado::isSupported(adoType)
    int position = 0;       // 1-based, database order
};

struct TSchemaForeignKey
{
    QString name;             // constraint name; may be empty (SQLite)
    QStringList fields;       // in this object, in key order
    QString referencedSchema; // empty where the database has no schemas
    QString referencedObject;
    QStringList referencedFields; // same length as fields; SQLite fills an omitted list
                                  // from the referenced table's primary key
};

struct TSchemaObject
{
    TSchemaObjectKind kind = TSchemaObjectKind::Table;
    QString name;
    QString viewDefinition; // views: the SELECT text
    QStringList primaryKey; // key field names in key order
    QList<TSchemaField> fields;
    QList<TSchemaForeignKey> foreignKeys;

    QString kindText() const { return kind == TSchemaObjectKind::View ? "VIEW" : "TABLE"; }
};

struct TSchemaSnapshot
{
    TdbType dbType = dbOther;
    QString provider;      // holds the words the type predicates search
    QString serverVersion; // major*10000 + minor*100 + patch, "0" when unknown
    QString quoteStart;
    QString quoteEnd;
    QString schema;               // the schema read (PostgreSQL), else empty
    bool namesOnly = false;       // objects carry names and kinds only
    QList<TSchemaObject> objects; // in database order (by name)
};

} // namespace Database
