#pragma once

#include <QString>

namespace Database {

// Whether `url` answers as the connection library's HTTP tunnel: one GET of the address as
// given, true when the reply contains "HttpTunnel" in any letter case. A failed request throws
// TDatabaseError with the network error. An empty address is false without a request.
bool isHttpTunnel(const QString &url, int timeoutMs = 30000);

} // namespace Database
