#include "app/NetworkChecks.h"

#include "app/KTV.h"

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

// Catches the check made although it is turned off.
TEST(NetworkChecksTest, IsInternetAvailableWithoutTheCheckIsTrue)
{
    EXPECT_TRUE(IsInternetAvailable(false));
}

// Catches the project setting ignored, or read with the wrong default (the check is on
// unless the project turns it off); the default shows only where the system reports no
// connection, since no test may depend on the machine's network.
TEST(NetworkChecksTest, IsInternetAvailableFollowsTheProjectSetting)
{
    const KTVPtr root = CoKTV::Create();
    root->NewProject(QStringLiteral("Demo"));
    EXPECT_EQ(IsInternetAvailable(*root), IsInternetAvailable(true));
    root->SetSetting(QStringLiteral("CheckInternetConnection"), false);
    EXPECT_TRUE(IsInternetAvailable(*root));
    root->SetSetting(QStringLiteral("CheckInternetConnection"), QStringLiteral("true"));
    EXPECT_EQ(IsInternetAvailable(*root), IsInternetAvailable(true));
}

} // namespace
