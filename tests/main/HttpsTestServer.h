#pragma once

// An HTTPS server on 127.0.0.1 for the tests of the program's own HTTPS requests, with a
// certificate authority of the tests' own (made once by openssl) that only a TLS configuration
// asking for it trusts.
#include <QHash>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QStringList>
#include <QTemporaryDir>

class QSslSocket;

namespace HttpsTest {

// A certificate authority and a server certificate for 127.0.0.1 it signed.
struct TCertificates
{
    TCertificates();
    // The default TLS configuration, trusting the authority too.
    QSslConfiguration trusting() const;

    QTemporaryDir folder;
    QSslCertificate ca;
    QSslCertificate server;
    QSslKey key;
};

// The certificates of the test run.
TCertificates &certificates();

// Answers each path (the query aside) with its body, 404 otherwise, and records every request
// target.
class TServer : public QSslServer
{
public:
    // `contentType`, when given, is sent with every answer.
    explicit TServer(QByteArray contentType = {});

    QString address(const QString &path = {}) const;

    QHash<QString, QByteArray> bodies;
    QStringList requests;

private:
    void serve(QSslSocket *socket);

    QByteArray m_contentType;
};

} // namespace HttpsTest
