#pragma once

#include "database/HttpRequest.h"
#include "database/HttpTunnel.h"

#include <QProcess>
#include <QTcpServer>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A copy of the shipped connection scripts (base/server) with a configuration of the test's
// own, served by "php -S" on 127.0.0.1. The configuration holds an access key of its own, which
// the program's requests carry while the server lives (the newest key source with a key). What
// the PHP server logged is kept for inspection.
class TScriptServer
{
public:
    // `allowedHosts` as PHP array text, e.g. "['127.0.0.1']".
    explicit TScriptServer(
        const QString &allowedHosts = QStringLiteral("['127.0.0.1', 'localhost']"),
        qint64 maxReplyBytes = 16 * 1024 * 1024);
    // Serves `folder` as it is (scripts and settings the program wrote), with no key of its own.
    struct TWrittenFolder
    {
        QString path;
    };
    explicit TScriptServer(const TWrittenFolder &folder);
    ~TScriptServer();
    TScriptServer(const TScriptServer &) = delete;
    TScriptServer &operator=(const TScriptServer &) = delete;

    bool started() const { return m_port != 0; }
    QString url(const QString &script) const;
    // The access key of the configuration; empty for a written folder.
    QString key() const { return m_key; }
    // The access key with its last character changed: a key of the right length that is not it.
    QString wrongKey() const
    {
        return m_key.left(m_key.size() - 1) + (m_key.endsWith(QLatin1Char('0')) ? "1" : "0");
    }
    // One request to `script` carrying `key` in the key header (no header when empty), POSTed
    // when `body` is not empty; the program's key sources play no part.
    Database::THttpReply request(const QString &script, const QString &key,
                                 const QByteArray &body = {}) const;
    // Everything the PHP server wrote to its log so far.
    QString log();

private:
    void serve(const QString &folder);

    QTemporaryDir m_folder;
    QProcess m_php;
    quint16 m_port = 0;
    QString m_key;
    std::unique_ptr<Database::TScriptKeySource> m_keySource;
    QString m_log;
};

// A port on 127.0.0.1 that takes connections and never says a word: a database server that
// hangs. The kernel completes each connection; nobody reads or writes.
class TSilentPort
{
public:
    TSilentPort();
    QString port() const;

private:
    QTcpServer m_server;
};
