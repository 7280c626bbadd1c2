#pragma once

#include <QString>

namespace Database {

// Whether `url` answers as an HTTP tunnel: one GET of the address as given, true when the
// reply contains "HttpTunnel" in any letter case. A failed request (no answer within the time
// limit, an error status) throws TDatabaseError naming the address. An empty address is false
// without a request. The wait keeps user input away. `timeoutMs` 0: httpTimeoutMs().
bool isHttpTunnel(const QString &url, int timeoutMs = 0);

} // namespace Database
