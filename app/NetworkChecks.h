#pragma once

#include <QtGlobal>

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
