#pragma once

#include "database/ProviderOptions.h"

#include <QStringList>

#include <optional>
#include <ostream>
#include <span>

class TQtConnection;

// The database servers the test command starts (scripts/servers.sh), found through
// VARNISTO_<PREFIX>_HOST/PORT/USER/PASSWORD/DATABASE.
namespace ServerEnvironment {

struct TServer
{
    const char *name;     // "PostgreSQL", "MariaDB"
    const char *prefix;   // "PG", "MARIADB"
    const char *provider; // provider name of Open
};

// How a test run names the server in its listing.
inline void PrintTo(const TServer &server, std::ostream *out)
{
    *out << server.name;
}

// Open's arguments for the server; empty when its variables are not set.
std::optional<Database::TOpenArgs> openArgs(const TServer &server);

// The test command sets VARNISTO_REQUIRE_SERVERS: then a missing server is a failure.
bool serversRequired();

// Open's arguments for the server. When its variables are not set the running test is skipped,
// or failed when the servers are required, and nothing is returned: the caller's SetUp returns.
std::optional<Database::TOpenArgs> argsOrSkip(const TServer &server);

// Opens the administrative connection, takes the session lock of its database (the test
// program's cases may share one database and its fixture objects) and runs the fixture
// statements on it.
// Fails fatally: call it through ASSERT_NO_FATAL_FAILURE.
void openLockedFixture(TQtConnection &admin, const Database::TOpenArgs &args,
                       std::span<const char *const> statements);

// Makes the empty SQLite file `file`, its open arguments in `args`, opens the administrative
// connection to it and runs the fixture statements. Fails fatally: call it through
// ASSERT_NO_FATAL_FAILURE.
void openSqliteFixture(TQtConnection &admin, Database::TOpenArgs &args, const QString &file,
                       std::span<const char *const> statements = {});

} // namespace ServerEnvironment
