/*
 * Serves fixed bodies over TLS on the loopback address, with certificates made at run time. The
 * first use of certificates() runs openssl to create a test CA and a server certificate signed by
 * it, and trusting() gives clients a configuration that accepts that CA. A connection carries one
 * request: serve() gathers it, records its target in requests, answers from bodies and closes. The
 * work is done in signal handlers, so a client in the same thread must keep the event loop
 * running.
 */
#include "tests/main/HttpsTestServer.h"

#include <QFile>
#include <QProcess>
#include <QSslSocket>

#include <utility>

#include <gtest/gtest.h>

namespace HttpsTest {

namespace {

// The socket's property that holds what it received until its request is whole.
constexpr const char *kReceived = "varnistoReceived";

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TCertificates::TCertificates()
{
    const auto run = [this](const QStringList &arguments) {
        QProcess openssl;
        openssl.setWorkingDirectory(folder.path());
        openssl.start(QStringLiteral("openssl"), arguments);
        openssl.waitForFinished(60000);
        if (openssl.exitCode() != 0)
            ADD_FAILURE() << openssl.readAllStandardError().toStdString();
    };
    // -nodes leaves the private keys unencrypted, so they can be read without a passphrase.
    const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    run(QStringList{"req", "-x509"} + ec +
        QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=Test CA",
                    "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                    "keyUsage=critical,keyCertSign,cRLSign"});
    // The CA comes first because the signing step below reads ca.pem and ca.key.
    run(QStringList{"req"} + ec +
        QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"});
    // Clients compare the address they connect to with subjectAltName, so the certificate has to
    // list it.
    QFile ext(folder.filePath(QStringLiteral("ext.cnf")));
    if (ext.open(QIODevice::WriteOnly))
        ext.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                  "extendedKeyUsage=serverAuth\n");
    ext.close();
    run({"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
         "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "ext.cnf"});
    ca = QSslCertificate(readFile(folder.filePath(QStringLiteral("ca.pem"))));
    server = QSslCertificate(readFile(folder.filePath(QStringLiteral("server.pem"))));
    key = QSslKey(readFile(folder.filePath(QStringLiteral("server.key"))), QSsl::Ec);
}

QSslConfiguration TCertificates::trusting() const
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.addCaCertificate(ca);
    return tls;
}

TCertificates &certificates()
{
    // One set for the whole process: a client's CA has to be the one that signed the server's
    // certificate, and openssl runs just once.
    static TCertificates made;
    return made;
}

TServer::TServer(QByteArray contentType) : m_contentType(std::move(contentType))
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificates().server);
    tls.setPrivateKey(certificates().key);
    setSslConfiguration(tls);
    connect(this, &QTcpServer::pendingConnectionAvailable, this, [this] {
        // One signal can stand for several waiting connections, so all of them are taken.
        while (auto *socket = qobject_cast<QSslSocket *>(nextPendingConnection()))
            serve(socket);
    });
    // Without a port given, the system picks a free one, which address() reads back.
    listen(QHostAddress::LocalHost);
}

QString TServer::address(const QString &path) const
{
    // The path goes in last, so percent escapes in it are not taken for place markers.
    return QStringLiteral("https://127.0.0.1:%1%2").arg(serverPort()).arg(path);
}

void TServer::serve(QSslSocket *socket)
{
    connect(socket, &QIODevice::readyRead, socket, [this, socket] {
        // What came so far is kept on the socket itself: a socket made later may get the
        // address of one that is gone, and must not start with its request.
        const QByteArray seen = socket->property(kReceived).toByteArray() + socket->readAll();
        socket->setProperty(kReceived, seen);
        // The blank line ends the headers; until it arrives, the next readyRead adds to what is
        // kept.
        if (!seen.contains("\r\n\r\n"))
            return;
        // In "GET /a?q=1 HTTP/1.1" the second word is the target. requests keeps it whole, while
        // bodies is searched for "/a".
        const QString target = QString::fromLatin1(seen.split(' ').value(1));
        requests << target;
        const QString path = target.section(QLatin1Char('?'), 0, 0);
        const QByteArray body = bodies.value(path);
        QByteArray answer =
            bodies.contains(path) ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n";
        if (!m_contentType.isEmpty())
            answer += "Content-Type: " + m_contentType + "\r\n";
        socket->write(answer + "Content-Length: " + QByteArray::number(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body);
        // Data still waiting is sent before the socket closes.
        socket->disconnectFromHost();
    });
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
}

} // namespace HttpsTest
