#pragma once

#include "database/ProviderOptions.h"

#include <QSqlDatabase>
#include <QString>

// One Qt SQL connection with a name of its own, closed and removed with the object. Opening
// checks what Qt would otherwise turn into a confusing failure (a missing driver, a missing
// SQLite file) and never lets the password into an error text. A connect to a server has a
// time limit (connectTimeout), after which it fails with a message naming the server.
class TQtConnection
{
public:
    TQtConnection() = default;
    ~TQtConnection();
    TQtConnection(const TQtConnection &) = delete;
    TQtConnection &operator=(const TQtConnection &) = delete;

    // Throws TDatabaseError. `readOnlySession` makes a server session refuse writes.
    void open(const Database::TQtConnectionSettings &settings, bool readOnlySession);
    void close();
    bool isOpen() const;
    QSqlDatabase database() const;

    // Whether the Qt SQL driver's plugin is installed, told from the plugin folders' file names
    // alone: QSqlDatabase::isDriverAvailable reads every driver plugin there is, which a start
    // need not wait for. Opening a connection still asks Qt itself. A driver this function does
    // not know by its plugin is asked for through Qt.
    static bool isDriverInstalled(const QString &driver);

    // `text` with every occurrence of `secret` masked.
    static QString withoutSecret(QString text, const QString &secret);

    // Seconds a connect to a server may take before it fails: the setting "ConnectTimeout" in
    // "Settings\General" of the program's settings store; 15 when unset or not positive.
    static int connectTimeout();

private:
    void runSessionStatement(const QString &statement, const QString &password);

    QString m_name;
};
