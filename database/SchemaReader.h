#pragma once

#include "database/ProviderOptions.h"
#include "database/SchemaSnapshot.h"

#include <QSqlDatabase>

// Reading the schema of a database: its tables and views with their fields, keys and foreign
// keys. Reading never writes: SQLite is opened read-only, the servers' sessions are set to
// read-only transactions, names travel as bound values.
namespace Database {

struct TSchemaReadOptions
{
    bool namesOnly = false; // only the objects' names and kinds (dynamic loading)
};

// Opens a connection of its own for `args` (as TdmUniDac::Open would, but read-only), reads
// and closes it. Throws TDatabaseError with the driver's message on failure.
TSchemaSnapshot readSchema(const TOpenArgs &args, const TSchemaReadOptions &options = {});

// Reads through an open connection; `schema` is PostgreSQL's (empty: "public").
TSchemaSnapshot readSchema(const QSqlDatabase &db, TdbType type, const QString &schema,
                           const TSchemaReadOptions &options = {});

// The kind a provider name of Open stands for.
TdbType dbTypeOfProvider(const QString &providerName);

struct TCatalogueObject
{
    QString schema;
    QString name;
    TSchemaObjectKind kind = TSchemaObjectKind::Table;
    bool system = false;
};

// Tables and views of the connected database (and its system tables with `withSystem`).
QList<TCatalogueObject> catalogueObjects(const QSqlDatabase &db, TdbType type,
                                         const QString &schema, bool withSystem);

} // namespace Database
