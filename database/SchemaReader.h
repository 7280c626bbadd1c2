#pragma once

#include "database/ProviderOptions.h"
#include "database/SchemaSnapshot.h"

#include <QSqlDatabase>
#include <QSqlField>

#include <memory>

class TQtConnection;

// Reading the schema of a database: its tables and views with their fields, keys and foreign
// keys. Reading never writes: SQLite is opened read-only, the servers' sessions are set to
// read-only transactions, names travel as bound values.
namespace Database {

struct TSchemaReadOptions
{
    bool namesOnly = false; // only the objects' names and kinds (dynamic loading)
    // Not empty: only the object of exactly this name, with its columns, keys and indexes,
    // read by catalogue queries that take the name as a bound value (loading one object).
    QString objectName;
};

// The ADO type code of a column as the Qt driver describes it (adEmpty when it has none).
int adoTypeOfField(const QSqlField &field);

// Opens a connection of its own for `args` (as TdmUniDac::Open would, but read-only), reads
// and closes it. Throws TDatabaseError with the driver's message on failure.
TSchemaSnapshot readSchema(const TOpenArgs &args, const TSchemaReadOptions &options = {});

// A read-only schema connection kept open between reads of single objects (dynamic
// loading), where opening costs more than the read: SQLite parses the whole schema, a
// server starts a session. It is opened again when the arguments change, and once more when
// a read through a kept connection fails (the server may have closed it) or the SQLite file
// under that name is no longer the one opened. The kept connection is let go only once the
// new one is open.
class TSchemaSession
{
public:
    TSchemaSession();
    ~TSchemaSession();
    TSchemaSession(const TSchemaSession &) = delete;
    TSchemaSession &operator=(const TSchemaSession &) = delete;

    // As readSchema(args, options). Throws TDatabaseError.
    TSchemaSnapshot read(const TOpenArgs &args, const TSchemaReadOptions &options);
    void close();

private:
    void open(const TOpenArgs &args);

    std::unique_ptr<class ::TQtConnection> m_connection;
    QStringList m_key; // the arguments of the open connection
    QString m_schema;
    QString m_file; // SQLite: the identity of the file opened
};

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
