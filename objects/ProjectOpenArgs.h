#pragma once

#include "model/KTVDatabase.h"
#include "database/DbTypes.h"
#include "database/ProviderOptions.h"

#include <QString>

// The connection arguments of the project's main database for a module road (view definitions,
// log tables): its provider for the type, server, account, database (a SQLite file resolved
// against the project file), schema and TLS options.
Database::TOpenArgs projectOpenArgs(const KTVDatabase &database, TdbType type,
                                    const QString &projectFile);
