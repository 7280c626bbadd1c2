#pragma once

#include "model/KTVDatabase.h"
#include "database/ProviderOptions.h"
#include "database/SchemaReader.h"

namespace Model {

class Database;

// How the model reaches a database for its connection values: the arguments of the schema
// reader, and the values kept as the main database's connection properties.
namespace Connection {

// The provider name of Open for a DbType text ("MySQL", "PostgreSQL", "Microsoft SQL Server",
// "Oracle", "SQLITE", compared ignoring case); empty for a type the model cannot connect to.
QString providerName(const QString &dbType);

// The reader's arguments; a relative SQLite file is taken from the project file's folder.
// Throws KTVError for a type that cannot be connected to. A URL connection goes through our
// HTTP tunnel (MySQL and PostgreSQL only).
::Database::TOpenArgs openArgs(const KTVConnectValues &values, const QString &projectFile);

// A password inside a connection string: the value of its "PWD" or "Password" item (ODBC's
// rules: items split by ";", a value in braces with "}}" for "}"); empty when there is none.
QString connStrPassword(const QString &connStr);
// The string with the value of every password item emptied; the items stay in their place.
QString withoutConnStrPassword(const QString &connStr);
// The string with `password` put into its emptied password items.
QString withConnStrPassword(const QString &connStr, const QString &password);

// Reads the schema through `session` when given, else through a connection of its own. On a
// failure `error` gets its text, which never holds the password, and the snapshot is empty.
::Database::TSchemaSnapshot readSchema(const KTVConnectValues &values, const QString &projectFile,
                                       const ::Database::TSchemaReadOptions &options,
                                       QString &error,
                                       ::Database::TSchemaSession *session = nullptr);

// The connection properties of a main database, and back. A password inside the connection
// string is kept as DbPWD (a secret), never in DbConnStr; storedValues puts it back.
void storeValues(Model::Database &database, const KTVConnectValues &values);
KTVConnectValues storedValues(const Model::Database &database);

} // namespace Connection
} // namespace Model
