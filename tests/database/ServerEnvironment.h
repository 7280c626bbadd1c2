#pragma once

#include "database/ProviderOptions.h"

#include <QStringList>

#include <optional>
#include <ostream>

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

} // namespace ServerEnvironment
