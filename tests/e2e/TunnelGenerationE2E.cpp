// End to end through the HTTP tunnel: a PostgreSQL or MariaDB project connected through
// varnisto-tunnel.php (served by php -S) generates through the program's own Generate command;
// the application connects directly, as its configuration says, and its list page shows the
// rows. After a column is dropped and the project synchronised, the regenerated list page
// answers without it.
#include "app/MainForm.h"

#include "app/MessageService.h"
#include "app/ShowAgainMessages.h"
#include "database/QtConnection.h"
#include "platform/SettingsStore.h"
#include "tests/database/ScriptServer.h"
#include "tests/database/ServerEnvironment.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <span>

using ServerEnvironment::TServer;

namespace {

const char *const kPostgresFixture[] = {
    "DROP SCHEMA IF EXISTS tun_e2e CASCADE",
    "CREATE SCHEMA tun_e2e",
    "CREATE TABLE tun_e2e.tun_items (id serial PRIMARY KEY, name varchar(60) NOT NULL, "
    "colour varchar(40))",
    "INSERT INTO tun_e2e.tun_items (name, colour) VALUES ('Tunnel Lamp', 'Ochre')",
};

const char *const kMariaDbFixture[] = {
    "DROP TABLE IF EXISTS tun_items",
    "CREATE TABLE tun_items (id int AUTO_INCREMENT PRIMARY KEY, name varchar(60) NOT NULL, "
    "colour varchar(40)) ENGINE=InnoDB",
    "INSERT INTO tun_items (name, colour) VALUES ('Tunnel Lamp', 'Ochre')",
};

struct TResponse
{
    int status = 0;
    QString body;
};

// A browser of the generated application: one session cookie, no redirects followed.
class TBrowser
{
public:
    explicit TBrowser(const QString &base) : m_base(base) {}

    TResponse get(const QString &page) { return send(page, nullptr); }
    TResponse post(const QString &page, const QList<std::pair<QString, QString>> &form)
    {
        QUrlQuery query;
        for (const auto &[name, value] : form)
            query.addQueryItem(name, QString::fromUtf8(QUrl::toPercentEncoding(value)));
        const QByteArray body = query.query(QUrl::FullyEncoded).toUtf8();
        return send(page, &body);
    }
    QString token(const QString &page)
    {
        static const QRegularExpression field(QStringLiteral("name=\"token\" value=\"([^\"]+)\""));
        return field.match(get(page).body).captured(1);
    }

private:
    TResponse send(const QString &page, const QByteArray *form)
    {
        QNetworkRequest request(QUrl(m_base + page));
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *reply = nullptr;
        if (form) {
            request.setHeader(QNetworkRequest::ContentTypeHeader,
                              QStringLiteral("application/x-www-form-urlencoded"));
            reply = m_network.post(request, *form);
        } else {
            reply = m_network.get(request);
        }
        QEventLoop wait;
        QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
        QTimer::singleShot(20000, &wait, &QEventLoop::quit);
        wait.exec();
        TResponse response{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                           QString::fromUtf8(reply->readAll())};
        reply->deleteLater();
        return response;
    }

    QString m_base;
    QNetworkAccessManager m_network;
};

int freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

class TunnelGenerationE2E : public ::testing::TestWithParam<TServer>
{
protected:
    void SetUp() override
    {
        const auto found = ServerEnvironment::argsOrSkip(GetParam());
        if (!found)
            return;
        m_args = *found;
        ASSERT_NO_FATAL_FAILURE(ServerEnvironment::openLockedFixture(
            m_admin, m_args,
            isPostgres() ? std::span<const char *const>(kPostgresFixture)
                         : std::span<const char *const>(kMariaDbFixture)));
        ASSERT_TRUE(m_tunnel.started());
        MessageService::clearTest();
        ShowAgain::resetFlags();
        TSettingsStore::setProgramFile(m_folder.filePath(QStringLiteral("17.0.ini")));
        TSettingsStore::program().writeString(QStringLiteral("Settings\\General"),
                                              QStringLiteral("GitPath"),
                                              QStringLiteral(VARNISTO_BASE_FOLDER));
        m_form = std::make_unique<TMainForm>();
        MessageService::clearTest();
        m_form->ROOT()->NewProject(QStringLiteral("tunnel"));
        m_form->SetProjectName(QStringLiteral("tunnel"));
        m_ready = true;
    }

    void TearDown() override
    {
        if (m_php.state() != QProcess::NotRunning) {
            m_php.kill();
            m_php.waitForFinished();
        }
        if (m_admin.isOpen()) {
            QSqlQuery q(m_admin.database());
            q.exec(isPostgres() ? QStringLiteral("DROP SCHEMA IF EXISTS tun_e2e CASCADE")
                                : QStringLiteral("DROP TABLE IF EXISTS tun_items"));
        }
        MessageService::clearTest();
    }

    bool isPostgres() const { return QLatin1String(GetParam().provider) == "PostgreSQL"; }

    void connectProject()
    {
        KTVConnectValues values;
        values.dbType = isPostgres() ? QStringLiteral("PostgreSQL") : QStringLiteral("MySQL");
        values.dbHost = m_args.Server;
        values.dbPort = m_args.Port;
        values.dbUID = m_args.Username;
        values.dbPWD = m_args.Password;
        values.dbName = m_args.Database;
        values.dbSchema = isPostgres() ? QStringLiteral("tun_e2e") : QString();
        values.dbConnectMethod = QStringLiteral("URL");
        values.URL = m_tunnel.url(QStringLiteral("varnisto-tunnel.php"));
        KTV &root = *m_form->ROOT();
        root.Connect(values);
        ASSERT_EQ(root.Project()->LastError(), QString());
        const KTVDatabasePtr database = root.Project()->Database();
        for (int i = 1; i <= database->ObjectCount(); ++i) {
            const KTVTablePtr object = database->ObjectByIndex(i);
            object->SetTblGen(object->TblName() == QLatin1String("tun_items"));
        }
    }

    QString site() const { return m_folder.filePath(QStringLiteral("site")); }

    void generate()
    {
        MessageService::clearTest();
        m_form->TabGenerateShow();
        m_form->TemplateFileOpenEdit->setText(QStringLiteral(VARNISTO_BASE_FOLDER "/tpl20210.zip"));
        m_form->BrowEditDestFolder->setText(site());
        m_form->SetNodeFolder(
            QFileInfo(QStandardPaths::findExecutable(QStringLiteral("node"))).absolutePath());
        m_form->dxBarBtnGenerateAllClick();
    }

    QString startPhp()
    {
        const QString sessions = m_folder.filePath(QStringLiteral("sessions"));
        QDir().mkpath(sessions);
        const QString address = QStringLiteral("127.0.0.1:%1").arg(freePort());
        m_php.start(QStringLiteral("php"),
                    {QStringLiteral("-d"), QStringLiteral("session.save_path=") + sessions,
                     QStringLiteral("-d"), QStringLiteral("display_errors=0"), QStringLiteral("-S"),
                     address, QStringLiteral("-t"), site()});
        m_php.waitForStarted();
        const QString base = QStringLiteral("http://") + address + QLatin1Char('/');
        TBrowser probe(base);
        for (int i = 0; i < 100 && probe.get(QStringLiteral("index.php")).status == 0; ++i)
            QThread::msleep(50);
        return base;
    }

    Database::TOpenArgs m_args;
    TQtConnection m_admin;
    TScriptServer m_tunnel;
    QTemporaryDir m_folder;
    QProcess m_php;
    std::unique_ptr<TMainForm> m_form;
    bool m_ready = false;
};

} // namespace

// Catches a tunnel project that does not generate, an application configured for the tunnel
// instead of the database, and a dropped column that survives synchronisation and generation.
TEST_P(TunnelGenerationE2E, GeneratesAndFollowsADroppedColumn)
{
    if (!m_ready)
        return;
    ASSERT_NO_FATAL_FAILURE(connectProject());
    generate();
    ASSERT_TRUE(QFileInfo::exists(QDir(site()).filePath(QStringLiteral("tun_itemslist.php"))))
        << MessageService::shownTexts().join('\n').toStdString();
    TBrowser browser(startPhp());
    TResponse list = browser.get(QStringLiteral("tun_itemslist.php"));
    EXPECT_EQ(list.status, 200);
    EXPECT_TRUE(list.body.contains(QLatin1String("Tunnel Lamp"))) << list.body.toStdString();
    EXPECT_TRUE(list.body.contains(QLatin1String("Ochre")));

    QSqlQuery q(m_admin.database());
    ASSERT_TRUE(q.exec(isPostgres()
                           ? QStringLiteral("ALTER TABLE tun_e2e.tun_items DROP COLUMN colour")
                           : QStringLiteral("ALTER TABLE tun_items DROP COLUMN colour")))
        << q.lastError().text().toStdString();
    KTV &root = *m_form->ROOT();
    EXPECT_GT(root.CompareDatabase(), 0);
    root.SynchronizeDatabase(true);
    ASSERT_EQ(root.Project()->LastError(), QString());
    generate();
    list = browser.get(QStringLiteral("tun_itemslist.php"));
    EXPECT_EQ(list.status, 200) << list.body.toStdString();
    EXPECT_TRUE(list.body.contains(QLatin1String("Tunnel Lamp"))) << list.body.toStdString();
    EXPECT_FALSE(list.body.contains(QLatin1String("Ochre")));
    EXPECT_FALSE(list.body.contains(QLatin1String("colour"), Qt::CaseInsensitive));
}

INSTANTIATE_TEST_SUITE_P(Servers, TunnelGenerationE2E,
                         ::testing::Values(TServer{"PostgreSQL", "PG", "PostgreSQL"},
                                           TServer{"MariaDB", "MARIADB", "MySQL"}),
                         [](const auto &info) { return std::string(info.param.name); });
