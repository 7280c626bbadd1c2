#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A copy of the shipped connection scripts (base/server) with a configuration of the test's
// own, served by "php -S" on 127.0.0.1. What the PHP server logged is kept for inspection.
class TScriptServer
{
public:
    // `allowedHosts` as PHP array text, e.g. "['127.0.0.1']".
    explicit TScriptServer(
        const QString &allowedHosts = QStringLiteral("['127.0.0.1', 'localhost']"),
        qint64 maxReplyBytes = 16 * 1024 * 1024);
    ~TScriptServer();
    TScriptServer(const TScriptServer &) = delete;
    TScriptServer &operator=(const TScriptServer &) = delete;

    bool started() const { return m_port != 0; }
    QString url(const QString &script) const;
    // Everything the PHP server wrote to its log so far.
    QString log();

private:
    QTemporaryDir m_folder;
    QProcess m_php;
    quint16 m_port = 0;
    QString m_log;
};
