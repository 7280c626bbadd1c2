/*
 * Answers two questions about the network: whether a port can be bound now, and whether the system
 * reports a connection. The second runs from the project setting to the reachability source and
 * then to isConnected, which turns the state into yes or no. Only a known lack of Internet access
 * gives no.
 */
#include "model/NetworkChecks.h"

#include "model/KTV.h"
#include "platform/SettingsStore.h"

#include <QHostAddress>
#include <QNetworkInformation>
#include <QTcpSocket>

bool IsPortFree(quint32 address, quint16 port)
{
    // Keep-alive, linger and no-delay only matter once a socket connects, which this one never
    // does; what decides the answer is that the address is bound without sharing.
    QTcpSocket socket;
    const bool bound = socket.bind(QHostAddress(address), port, QAbstractSocket::DontShareAddress);
    socket.close();
    return bound;
}

namespace NetworkChecks {

namespace {

std::optional<QNetworkInformation::Reachability> systemReachability()
{
    // The backend is loaded on the first call only; later calls find the instance already there.
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return std::nullopt;
    return QNetworkInformation::instance()->reachability();
}

TReachabilitySource &reachabilitySource()
{
    // One source shared by the setter and the check, created on first use and empty until it is
    // replaced.
    static TReachabilitySource source;
    return source;
}

} // namespace

bool isConnected(std::optional<QNetworkInformation::Reachability> reachability)
{
    if (!reachability)
        return true;
    return *reachability == QNetworkInformation::Reachability::Online ||
           *reachability == QNetworkInformation::Reachability::Unknown;
}

void setReachabilitySource(TReachabilitySource source)
{
    reachabilitySource() = std::move(source);
}

} // namespace NetworkChecks

bool IsInternetAvailable(bool checkConnection)
{
    // Returns before any source is asked, so a switched-off check loads no backend.
    if (!checkConnection)
        return true;
    const auto &source = NetworkChecks::reachabilitySource();
    return NetworkChecks::isConnected(source ? source() : NetworkChecks::systemReachability());
}

bool IsInternetAvailable(const KTV &root)
{
    const QVariant setting = root.Setting(QStringLiteral("CheckInternetConnection"));
    // A setting that does not parse as a boolean leaves the check on.
    const bool checkConnection = TSettingsStore::parseBool(setting.toString()).value_or(true);
    return IsInternetAvailable(checkConnection);
}
