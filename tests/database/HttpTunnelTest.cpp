#include "database/DatabaseError.h"
#include "database/HttpTunnel.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

// Answers every request on 127.0.0.1 with one fixed body.
class TFixedHttpServer
{
public:
    explicit TFixedHttpServer(const QByteArray &body, int status = 200)
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this, body, status] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, body, status] {
                const QByteArray request = socket->readAll();
                m_requests.append(request.left(request.indexOf("\r\n")));
                socket->write("HTTP/1.1 " + QByteArray::number(status) +
                              " X\r\nContent-Type: text/plain\r\nContent-Length: " +
                              QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
                              body);
                socket->disconnectFromHost();
            });
        });
    }
    QString url(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    QList<QByteArray> m_requests;

private:
    QTcpServer m_server;
};

} // namespace

// Catches a case-sensitive search, a changed address (query added) or more than one request.
TEST(HttpTunnel, OneGetAndTheWordInAnyCase)
{
    TFixedHttpServer tunnel("<html>HTTPTUNNEL script ready</html>");
    EXPECT_TRUE(Database::isHttpTunnel(tunnel.url("/tunnel.php")));
    ASSERT_EQ(tunnel.m_requests.size(), 1);
    EXPECT_EQ(tunnel.m_requests[0], QByteArray("GET /tunnel.php HTTP/1.1"));

    TFixedHttpServer script("<?xml version=\"1.0\"?><schema/>");
    EXPECT_FALSE(Database::isHttpTunnel(script.url("/db.php")));
    EXPECT_FALSE(Database::isHttpTunnel(QString()));
}

// Catches a failed request answered as "not a tunnel" instead of an error.
TEST(HttpTunnel, FailedRequestRaises)
{
    TFixedHttpServer missing("not here", 404);
    EXPECT_THROW(Database::isHttpTunnel(missing.url("/none.php")), TDatabaseError);
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
    EXPECT_THROW(Database::isHttpTunnel(QStringLiteral("http://127.0.0.1:%1/").arg(port)),
                 TDatabaseError);
}
