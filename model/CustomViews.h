#pragma once

#include "database/ProviderOptions.h"
#include "database/SchemaSnapshot.h"

#include <QStringList>

class TQtConnection;

// What the model needs to add the custom views and database views the query builder makes.
namespace Model::CustomViews {

// The objects a SELECT names after FROM and JOIN (sub-queries included), without quotes and
// without a schema, in order, each once. Literals and comments are passed over.
QStringList sourceTables(const QString &sql);

// Opens a read-only connection as the schema reader opens one.
void openReadOnly(TQtConnection &connection, const ::Database::TOpenArgs &args);

// The columns `sql` gives, learnt by running it as a derived table that returns no rows, on
// a read-only connection of its own. Throws TDatabaseError with the database's message.
QList<::Database::TSchemaField> columnsOf(const ::Database::TOpenArgs &args, const QString &sql);

// The statement that runs `sql` as a derived table that returns no rows.
QString emptyResultStatement(const QString &sql);

} // namespace Model::CustomViews
