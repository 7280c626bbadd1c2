#include "database/DatabaseError.h"
#include "database/HttpTunnel.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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
                m_heads.append(request.left(request.indexOf("\r\n\r\n")).toLower());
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
    QList<QByteArray> m_heads; // request line and headers, in lower case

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

// Catches a tunnel test that sends no access key, the key of a source that gave up its place,
// an older source winning over a newer one that has a key, and a refusal read as "no tunnel".
TEST(HttpTunnel, theTestCarriesTheNewestKeyAndAKeyRefusalSaysSo)
{
    struct TKeyCase
    {
        const char *name;
        QStringList sources; // oldest first; an empty text is a source without a key
        const char *header;  // the expected header line, or null for none
    };
    const TKeyCase cases[] = {
        {"no source", {}, nullptr},
        {"a source without a key", {QString()}, nullptr},
        {"one source", {"k1"}, "x-varnisto-key: k1"},
        {"the newest source", {"k1", "k2"}, "x-varnisto-key: k2"},
        {"a newer source without a key", {"k1", QString()}, "x-varnisto-key: k1"},
    };
    for (const TKeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<Database::TScriptKeySource>> sources;
        for (const QString &key : c.sources)
            sources.push_back(std::make_unique<Database::TScriptKeySource>([key] { return key; }));
        TFixedHttpServer tunnel("Varnisto HttpTunnel 1");
        EXPECT_TRUE(Database::isHttpTunnel(tunnel.url("/varnisto-tunnel.php")));
        ASSERT_EQ(tunnel.m_heads.size(), 1);
        const bool hasHeader = tunnel.m_heads[0].contains("x-varnisto-key");
        EXPECT_EQ(hasHeader, c.header != nullptr) << tunnel.m_heads[0].constData();
        if (c.header) {
            EXPECT_TRUE(tunnel.m_heads[0].contains(c.header)) << tunnel.m_heads[0].constData();
        }
    }
    {
        const Database::TScriptKeySource gone([] { return QStringLiteral("gone"); });
    }
    EXPECT_EQ(Database::scriptKey(), QString());

    TFixedHttpServer refusing("Forbidden.", 403);
    try {
        Database::isHttpTunnel(refusing.url("/varnisto-tunnel.php"));
        ADD_FAILURE() << "a refused key passed";
    } catch (const TDatabaseError &refused) {
        EXPECT_TRUE(refused.message().contains("access key")) << refused.message().toStdString();
    }
}
