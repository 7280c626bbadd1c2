#pragma once

#include "model/KTVDatabase.h"
#include "database/ProviderOptions.h"

#include <QString>

#include <optional>

// What the Database tab's Database and Schema lists ask for, per selected type label: the
// model's database-list query, and the connection and SQL of the schema list.
namespace Database {

// The boxes of the tab as typed.
struct TListBoxes
{
    QString label;
    QString server;
    QString port;
    QString user;
    QString password;
    QString database;
    QString tnsName;
    QString url; // empty unless the URL box is ticked
    QString sslCaCert;
    QString sslCert;
    QString sslCipherList;
    QString sslKey;
    QString sslMode;
};

// The provider name and port the database list asks the model with: trimmed values, the
// provider's default port where the Port box is empty (none for Oracle), nothing for a label
// the model lists no databases for.
KTVServerQuery serverDatabaseQuery(const TListBoxes &boxes);

struct TSchemaListPlan
{
    TOpenArgs args;
    QString sql;
    bool clearText = false; // the typed schema is cleared before the list is filled
    QString tunnelUrl;      // PostgreSQL: the HTTP tunnel's address, empty for a direct one
};

// The connection and query of the schema list; none for MySQL, SQLite and other labels, whose
// list keeps what it had.
std::optional<TSchemaListPlan> schemaListPlan(const TListBoxes &boxes);

} // namespace Database
