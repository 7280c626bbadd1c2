#pragma once

#include <QNetworkInformation>
#include <QtGlobal>

#include <functional>
#include <optional>

class KTV;

// Whether a TCP socket can be bound to the IPv4 address (host byte order) and port now.
// The address is not shared, so a port another socket listens on counts as taken.
bool IsPortFree(quint32 address, quint16 port);

// False only when the check is wanted and the system reports no Internet connection. The
// state comes from the system's network information (Online and an unknown state, as
// without a backend, count as connected); no host is ever contacted.
bool IsInternetAvailable(bool checkConnection);

// The same, wanted unless the project setting "CheckInternetConnection" (default true) is off.
bool IsInternetAvailable(const KTV &root);

namespace NetworkChecks {

// What the system says of its connection; nullopt where it has no network information at all.
using TReachabilitySource = std::function<std::optional<QNetworkInformation::Reachability>()>;

// The answer for a reachability: connected unless the system knows it is not (no backend,
// Online and Unknown count as connected).
bool isConnected(std::optional<QNetworkInformation::Reachability> reachability);

// Replaces where the reachability comes from (the system's network information by default);
// an empty source restores the default. For tests.
void setReachabilitySource(TReachabilitySource source);

} // namespace NetworkChecks
