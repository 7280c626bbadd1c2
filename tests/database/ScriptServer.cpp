/*
 * Runs PHP's built-in web server as a child process for tests, and offers a listening port that
 * never answers. One constructor fills a temporary folder with the scripts and a configuration,
 * the other takes a folder as it is, and both hand over to serve(). The port is stored only once a
 * connection has succeeded, so it stays 0 after any failure, and URLs are valid only after a
 * successful start.
 */
#include "tests/database/ScriptServer.h"
#include "tests/main/BuildTreePath.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUuid>

TScriptServer::TScriptServer(const QString &allowedHosts, qint64 maxReplyBytes)
    : m_key(QUuid::createUuid().toString(QUuid::Id128))
{
    const QDir source(buildTreePath(VARNISTO_SERVER_FOLDER));
    for (const QString &name : source.entryList({QStringLiteral("*.php")}, QDir::Files))
        QFile::copy(source.filePath(name), m_folder.filePath(name));
    QFile config(m_folder.filePath(QStringLiteral("varnisto-config.php")));
    // The copy above takes any *.php file, so a configuration among the sources is removed first
    // and the test's own is created afresh.
    config.remove();
    if (!config.open(QIODevice::WriteOnly))
        return;
    // Each arg() fills the lowest-numbered marker left, so %3 takes the key although it stands
    // first in the text. The hosts go in unquoted, as PHP code.
    config.write(QStringLiteral("<?php\nreturn ['access_key' => '%3', 'allowed_hosts' => %1, "
                                "'max_reply_bytes' => %2];\n")
                     .arg(allowedHosts)
                     .arg(maxReplyBytes)
                     .arg(m_key)
                     .toUtf8());
    config.close();
    // The callback reads m_key through this object; the source is declared after the key in the
    // class, so it is destroyed first.
    m_keySource = std::make_unique<Database::TScriptKeySource>([this] { return m_key; });
    serve(m_folder.path());
}

TScriptServer::TScriptServer(const TWrittenFolder &folder)
{
    serve(folder.path);
}

void TScriptServer::serve(const QString &folder)
{
    // Listening without a port number lets the system pick a free one, which is released again so
    // that php can bind it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    // log() reads standard output only, so error output, where php -S writes its request log, has
    // to be merged into it.
    m_php.setProcessChannelMode(QProcess::MergedChannels);
    m_php.start(QStringLiteral("php"),
                {QStringLiteral("-S"), QStringLiteral("127.0.0.1:%1").arg(port),
                 QStringLiteral("-t"), folder});
    if (!m_php.waitForStarted(30000))
        return;
    // A machine busy with other tests can take seconds to bring php up: it is given 30 s, and
    // given up at once when it has ended (the port taken meanwhile, say).
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000 && m_php.state() == QProcess::Running) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(200)) {
            m_port = port;
            return;
        }
        // A refused connection returns at once; the pause keeps the loop from spinning until php
        // listens.
        QThread::msleep(50);
    }
}

TScriptServer::~TScriptServer()
{
    // Waiting lets the process end before the members, among them the served temporary folder, are
    // destroyed.
    m_php.kill();
    m_php.waitForFinished(3000);
}

QString TScriptServer::url(const QString &script) const
{
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(script);
}

QString TScriptServer::log()
{
    m_php.waitForReadyRead(100);
    // readAll() consumes the output, so it is appended here and each call returns the whole log.
    m_log += QString::fromUtf8(m_php.readAll());
    return m_log;
}

Database::THttpReply TScriptServer::request(const QString &script, const QString &key,
                                            const QByteArray &body) const
{
    Database::THttpRequest request;
    request.url = url(script);
    request.post = !body.isEmpty();
    request.body = body;
    request.contentType =
        body.startsWith('{') ? "application/json" : "application/x-www-form-urlencoded";
    request.timeoutMs = 30000;
    if (!key.isEmpty())
        request.headers.append({Database::kScriptKeyHeader, key.toUtf8()});
    return Database::httpRequest(request);
}

TSilentPort::TSilentPort()
{
    m_server.listen(QHostAddress::LocalHost);
}

QString TSilentPort::port() const
{
    return QString::number(m_server.serverPort());
}
