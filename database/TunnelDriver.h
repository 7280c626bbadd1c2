#pragma once

#include <QString>

// Our HTTP tunnel as a Qt SQL driver: a QSqlDriver registered under kTunnelDriverName that
// sends each statement to varnisto-tunnel.php on a web server and reads its JSON answer.
// Prepared queries take positional values, rows are read forward, and a transaction is a
// batch that the script runs in one database transaction at commit (one failure undoes all;
// a statement returning rows inside it is refused).
//
// A QSqlDatabase of this driver takes the database's host, port, user, password and name as
// usual and its connect options from tunnelConnectOptions().
namespace Database {

inline constexpr const char *kTunnelDriverName = "VARNISTO_TUNNEL";

// Registers the driver once; later calls do nothing.
void registerTunnelDriver();

// The connect options naming the script's address, the database kind ("mysql", "pgsql") and the
// schema a PostgreSQL session works in.
QString tunnelConnectOptions(const QString &url, const QString &kind, const QString &schema);

// Whether the address answers as our tunnel ("Varnisto HttpTunnel 1"). Throws TDatabaseError
// when the request fails or the tunnel refuses the access key. Every request of the driver
// carries the key (database/HttpTunnel.h).
bool isVarnistoTunnel(const QString &url);

} // namespace Database
