// The settings sheet's package mode against a registry served over HTTPS on 127.0.0.1 with a
// certificate authority of the test's own, trusted only through the sheet's TLS configuration.
#include "platform/PropertyGrid.h"
#include "platform/SettingsStore.h"
#include "settings/frmSetting.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A certificate authority and a server certificate for 127.0.0.1 it signed, made by openssl.
struct TRegistryCertificates
{
    QTemporaryDir folder;
    QSslCertificate ca;
    QSslCertificate server;
    QSslKey key;

    TRegistryCertificates()
    {
        const auto run = [this](const QStringList &arguments) {
            QProcess openssl;
            openssl.setWorkingDirectory(folder.path());
            openssl.start(QStringLiteral("openssl"), arguments);
            openssl.waitForFinished(60000);
            if (openssl.exitCode() != 0)
                ADD_FAILURE() << openssl.readAllStandardError().toStdString();
        };
        const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        run(QStringList{"req", "-x509"} + ec +
            QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj",
                        "/CN=Registry Test CA", "-addext", "basicConstraints=critical,CA:TRUE",
                        "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
        run(QStringList{"req"} + ec +
            QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"});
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

    QSslConfiguration trusting() const
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificate(ca);
        return tls;
    }
};

TRegistryCertificates &certificates()
{
    static TRegistryCertificates made;
    return made;
}

// The registry: answers each path (the query aside) with its body, 404 otherwise, and
// records every request target.
class TRegistryServer : public QSslServer
{
public:
    QHash<QString, QByteArray> bodies;
    QStringList requests;

    TRegistryServer()
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(certificates().server);
        tls.setPrivateKey(certificates().key);
        setSslConfiguration(tls);
        connect(this, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (auto *socket = qobject_cast<QSslSocket *>(nextPendingConnection()))
                serve(socket);
        });
        listen(QHostAddress::LocalHost);
    }

    QString address() const { return QStringLiteral("https://127.0.0.1:%1").arg(serverPort()); }

private:
    void serve(QSslSocket *socket)
    {
        connect(socket, &QIODevice::readyRead, socket, [this, socket] {
            QByteArray &seen = m_received[socket];
            seen += socket->readAll();
            if (!seen.contains("\r\n\r\n"))
                return;
            const QString target = QString::fromLatin1(seen.split(' ').value(1));
            requests << target;
            const QString path = target.section(QLatin1Char('?'), 0, 0);
            const QByteArray body = bodies.value(path);
            socket->write(
                (bodies.contains(path) ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                QByteArray("Content-Type: application/json\r\nContent-Length: ") +
                QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
        connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    }

    QHash<QSslSocket *, QByteArray> m_received;
};

bool waitFor(const std::function<bool()> &done, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The sheet's request is over once its wait cursor is gone.
bool waitForReply()
{
    return waitFor([] { return QApplication::overrideCursor() == nullptr; });
}

QStringList offered(const QComboBox &box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    return items;
}

class PackageRegistryHttps : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TSettingsStore::program().writeString(QStringLiteral("Settings\\General"),
                                              QStringLiteral("PackageRegistryUrl"),
                                              registry.address());
        sheet.RegistryTls = certificates().trusting();
        sheet.SetAllowAdd(true);
    }

    void search(const QString &text)
    {
        sheet.edSearch->setEditText(text);
        sheet.runSearch();
        ASSERT_TRUE(waitForReply());
    }

    void add(const QString &name)
    {
        sheet.edSearch->setEditText(name);
        sheet.Button->click();
        ASSERT_TRUE(waitForReply());
    }

    QString valueOf(const QString &caption) const
    {
        for (const QString &row : sheet.editorRowNames())
            if (sheet.vgSetting->caption(row) == caption)
                return sheet.rowValue(row);
        ADD_FAILURE() << "no row " << caption.toStdString();
        return {};
    }

    TRegistryServer registry;
    QWidget owner;
    TfrmSetting sheet{&owner};
};

} // namespace

// Catches replies without results replacing the offered names, the search text reaching the
// registry unencoded, or the names offered out of the reply's order.
TEST_F(PackageRegistryHttps, SearchRepliesFillTheListOnlyWithResults)
{
    const QStringList earlier{"earlier/offer"};
    struct Case
    {
        const char *name;
        QByteArray reply;
        QStringList expected;
    };
    const Case cases[] = {
        {"total below 1", R"({"total":0,"results":[{"name":"a/b"}]})", earlier},
        {"not an object", R"([{"name":"a/b"}])", earlier},
        {"not JSON", "<html>busy</html>", earlier},
        {"results in order",
         R"({"total":2,"results":[{"name":"zeta/z"},{"name":"alpha/a"}]})",
         {"zeta/z", "alpha/a"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sheet.edSearch->clear();
        sheet.edSearch->addItems(earlier);
        registry.bodies.insert(QStringLiteral("/search.json"), c.reply);
        const qsizetype before = registry.requests.size();
        search(QStringLiteral("mon log&x=1"));
        ASSERT_EQ(registry.requests.size(), before + 1);
        EXPECT_EQ(registry.requests.last(), "/search.json?q=mon%20log%26x%3D1");
        EXPECT_EQ(offered(*sheet.edSearch), c.expected);
        EXPECT_EQ(sheet.edSearch->currentText(), "mon log&x=1") << "the typed text stays";
        EXPECT_TRUE(sheet.Button->isEnabled());
    }
}

// Catches a development version taken as the constraint, the "v" kept, a caption added twice
// or asked for again, or a name that would leave the registry's folder being sent.
TEST_F(PackageRegistryHttps, AddedPackagesTakeTheirFirstReleasedVersion)
{
    struct Case
    {
        const char *package;
        QByteArray reply;
        const char *value;
    };
    const Case cases[] = {
        {"acme/tagged", R"({"package":{"versions":{"dev-main":{},"v2.1.0":{},"1.0.0":{}}}})",
         "^2.1.0"},
        {"acme/stable", R"({"package":{"versions":{"1.4.2-stable":{}}}})", "^1.4.2-stable"},
        {"acme/devonly", R"({"package":{"versions":{"dev-master":{},"2.x-dev":{}}}})", ""},
        {"acme/array", R"({"package":[]})", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.package);
        registry.bodies.insert(QStringLiteral("/packages/%1.json").arg(c.package), c.reply);
        add(QString::fromLatin1(c.package));
        EXPECT_EQ(registry.requests.last(), QStringLiteral("/packages/%1.json").arg(c.package));
        EXPECT_EQ(valueOf(QString::fromLatin1(c.package)), QString::fromLatin1(c.value));
    }
    const qsizetype rows = sheet.editorRowNames().size();
    const qsizetype asked = registry.requests.size();
    add(QStringLiteral("acme/tagged"));
    add(QStringLiteral("../etc/passwd"));
    EXPECT_EQ(registry.requests.size(), asked) << "nothing sent";
    EXPECT_EQ(sheet.editorRowNames().size(), rows + 1) << "only the new caption is a row";
}

// Catches a registry whose certificate no trusted authority signed being read.
TEST_F(PackageRegistryHttps, AnUntrustedRegistryIsNotRead)
{
    QWidget otherOwner;
    TfrmSetting untrusting(&otherOwner);
    untrusting.SetAllowAdd(true);
    registry.bodies.insert(QStringLiteral("/search.json"),
                           R"({"total":1,"results":[{"name":"evil/pack"}]})");
    untrusting.edSearch->setEditText(QStringLiteral("pack"));
    untrusting.runSearch();
    ASSERT_TRUE(waitForReply());
    EXPECT_EQ(untrusting.edSearch->count(), 0);
    EXPECT_TRUE(registry.requests.isEmpty()) << "the handshake fails before any request";
    EXPECT_TRUE(untrusting.Button->isEnabled());
}
