#include "model/NetworkChecks.h"

#include "model/KTV.h"

#include <QHostAddress>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

const quint32 loopback = QHostAddress(QHostAddress::LocalHost).toIPv4Address();

// Catches a port reported free while another socket listens on it, or taken after it closed.
TEST(NetworkChecksTest, IsPortFreeSeesAListeningSocket)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const quint16 port = server.serverPort();
    EXPECT_FALSE(IsPortFree(loopback, port));
    server.close();
    EXPECT_TRUE(IsPortFree(loopback, port));
}

using Reachability = QNetworkInformation::Reachability;

// The system's answer replaced for one test.
class TReachabilityScope
{
public:
    explicit TReachabilityScope(std::optional<Reachability> reachability)
    {
        NetworkChecks::setReachabilitySource([reachability] { return reachability; });
    }
    ~TReachabilityScope() { NetworkChecks::setReachabilitySource({}); }
};

// Catches a reachability mapped to the wrong answer, or the check made although it is off.
TEST(NetworkChecksTest, ReachabilityDecidesOnlyWhenTheCheckIsWanted)
{
    struct Case
    {
        std::optional<Reachability> reachability;
        bool connected;
    };
    const Case cases[] = {
        {std::nullopt, true}, // no network information: assume connected
        {Reachability::Unknown, true},
        {Reachability::Online, true},
        {Reachability::Disconnected, false},
        {Reachability::Local, false},
        {Reachability::Site, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "reachability " << (c.reachability ? int(*c.reachability) : -1));
        EXPECT_EQ(NetworkChecks::isConnected(c.reachability), c.connected);
        TReachabilityScope scope(c.reachability);
        EXPECT_EQ(IsInternetAvailable(true), c.connected);
        EXPECT_TRUE(IsInternetAvailable(false));
    }
}

// Catches the project setting ignored, or read with the wrong default (the check is on
// unless the project turns it off), on a system that says it is disconnected.
TEST(NetworkChecksTest, IsInternetAvailableFollowsTheProjectSetting)
{
    const TReachabilityScope disconnected(Reachability::Disconnected);
    const KTVPtr root = CoKTV::Create();
    root->NewProject(QStringLiteral("Demo"));
    EXPECT_FALSE(IsInternetAvailable(*root));
    root->SetSetting(QStringLiteral("CheckInternetConnection"), false);
    EXPECT_TRUE(IsInternetAvailable(*root));
    root->SetSetting(QStringLiteral("CheckInternetConnection"), QStringLiteral("true"));
    EXPECT_FALSE(IsInternetAvailable(*root));
}

} // namespace
