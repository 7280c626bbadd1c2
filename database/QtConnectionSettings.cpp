// Translation of the provider options to the Qt SQL drivers. Every option either reaches the
// driver, is already what the driver does, or fails Open with a message that names it: none
// is dropped silently.
#include "database/ProviderOptions.h"

#include "database/ConnectionStrings.h"
#include "database/DatabaseError.h"
#include "database/TunnelDriver.h"

#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace Database {

namespace {

// The value is left out of the message: it may be a key.
[[noreturn]] void cannotTake(const QString &driver, const QString &option, const QString &)
{
    throw TDatabaseError(QStringLiteral("The %1 driver cannot take the connection option \"%2\".")
                             .arg(driver, option));
}

void checkValue(const QString &option, const QString &value)
{
    if (value.contains(QLatin1Char(';')))
        throw TDatabaseError(
            QStringLiteral("The value of the connection option \"%1\" holds a \";\", which the "
                           "driver cannot take.")
                .arg(option));
}

// libpq's conninfo quoting: single quotes, with quote and backslash escaped.
QString libpqValue(const QString &value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// ODBC connection-string quoting: braces, with a closing brace doubled.
QString odbcValue(const QString &value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}

QString postgresSslMode(const QString &value)
{
    static const std::pair<const char *, const char *> modes[] = {
        {"smDisable", "disable"}, {"smAllow", "allow"},        {"smPrefer", "prefer"},
        {"smRequire", "require"}, {"smVerifyCA", "verify-ca"}, {"smVerifyFull", "verify-full"}};
    for (const auto &[ours, libpq] : modes) {
        if (value.compare(QLatin1String(ours), Qt::CaseInsensitive) == 0)
            return QLatin1String(libpq);
    }
    return {};
}

void checkPort(const TProviderSettings &s)
{
    if (s.port && *s.port < 0)
        throw TDatabaseError(QStringLiteral("Invalid port"));
}

// Through our HTTP tunnel the web server connects to the database: the connection's own SSL
// settings would not reach it, so they are refused rather than ignored.
TQtConnectionSettings tunnel(const TProviderSettings &s, const QString &kind)
{
    static const char *const sslOptions[] = {"SSLCACert",     "SSLCert", "SSLChipherList",
                                             "SSLCipherList", "SSLKey",  "SSLMode"};
    for (const char *name : sslOptions) {
        if (s.option(QLatin1String(name)))
            throw TDatabaseError(
                QStringLiteral("The SSL settings of the database connection do not apply through "
                               "an HTTP tunnel. Leave them empty, or connect directly."));
    }
    checkPort(s);
    TQtConnectionSettings q;
    q.driver = QLatin1String(kTunnelDriverName);
    q.hostName = s.server;
    q.port = s.port.value_or(-1);
    q.databaseName = s.database.value_or(QString());
    q.userName = s.username;
    q.password = s.password;
    q.connectOptions =
        tunnelConnectOptions(s.option(QStringLiteral("HttpUrl")).value_or(QString()), kind,
                             s.option(QStringLiteral("Schema")).value_or(QString()));
    return q;
}

TQtConnectionSettings commonSettings(const TProviderSettings &s, const char *driver)
{
    checkPort(s);
    TQtConnectionSettings q;
    q.driver = QLatin1String(driver);
    q.hostName = s.server;
    q.port = s.port.value_or(-1);
    q.databaseName = s.database.value_or(QString());
    q.userName = s.username;
    q.password = s.password;
    return q;
}

TQtConnectionSettings mySql(const TProviderSettings &s)
{
    if (s.option(QStringLiteral("HttpUrl")))
        return tunnel(s, QStringLiteral("mysql"));
    TQtConnectionSettings q = commonSettings(s, "QMYSQL");
    QStringList qtOptions;
    for (const auto &[name, value] : s.options()) {
        if (name == QLatin1String("UseUnicode") && value == QLatin1String("True"))
            continue; // the Qt driver always talks utf8mb4
        if (name == QLatin1String("Protocol") && value == QLatin1String("mpSSL"))
            continue; // given with the certificate and key, which make the client use TLS
        static const std::pair<const char *, const char *> files[] = {
            {"SSLCACert", "SSL_CA"},
            {"SSLCert", "SSL_CERT"},
            {"SSLChipherList", "SSL_CIPHER"},
            {"SSLKey", "SSL_KEY"}};
        bool known = false;
        for (const auto &[ours, qt] : files) {
            if (name == QLatin1String(ours)) {
                checkValue(name, value);
                qtOptions.append(QLatin1String(qt) + QLatin1Char('=') + value);
                known = true;
            }
        }
        if (!known)
            cannotTake(QStringLiteral("MySQL"), name, value);
    }
    q.connectOptions = qtOptions.join(QLatin1Char(';'));
    return q;
}

TQtConnectionSettings postgreSql(const TProviderSettings &s)
{
    if (s.option(QStringLiteral("HttpUrl")))
        return tunnel(s, QStringLiteral("pgsql"));
    TQtConnectionSettings q = commonSettings(s, "QPSQL");
    QStringList qtOptions;
    for (const auto &[name, value] : s.options()) {
        if (name == QLatin1String("UseUnicode") && value == QLatin1String("True"))
            continue; // the Qt driver sets the client encoding to UTF-8
        if (name == QLatin1String("Schema")) {
            q.searchPath = value;
            continue;
        }
        checkValue(name, value);
        if (name == QLatin1String("SSLCACert"))
            qtOptions.append(QStringLiteral("sslrootcert=") + libpqValue(value));
        else if (name == QLatin1String("SSLCert"))
            qtOptions.append(QStringLiteral("sslcert=") + libpqValue(value));
        else if (name == QLatin1String("SSLKey"))
            qtOptions.append(QStringLiteral("sslkey=") + libpqValue(value));
        else if (name == QLatin1String("SSLMode") && !postgresSslMode(value).isEmpty())
            qtOptions.append(QStringLiteral("sslmode=") + postgresSslMode(value));
        else
            cannotTake(QStringLiteral("PostgreSQL"), name, value);
    }
    q.connectOptions = qtOptions.join(QLatin1Char(';'));
    return q;
}

bool hasItem(const QList<TConnStrItem> &items, std::initializer_list<const char *> keys)
{
    for (const TConnStrItem &item : items) {
        for (const char *key : keys) {
            if (item.key.compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

// A given ODBC string as it stands; the user and password of the boxes (the password from the
// secret store) are added where the string names none.
QString givenOdbcString(const TProviderSettings &s)
{
    QString text = s.connectionString.trimmed();
    const QList<TConnStrItem> items = connStrItems(text);
    auto append = [&text](const QString &item) {
        if (!text.isEmpty() && !text.endsWith(QLatin1Char(';')))
            text += QLatin1Char(';');
        text += item;
    };
    if (!s.username.isEmpty() && !hasItem(items, {"UID", "User ID", "User", "Username"}))
        append(QStringLiteral("UID=") + odbcValue(s.username));
    if (!s.password.isEmpty() && !hasItem(items, {"PWD", "Password"}))
        append(QStringLiteral("PWD=") + odbcValue(s.password));
    const bool freeTds = std::any_of(items.cbegin(), items.cend(), [](const TConnStrItem &item) {
        return item.key.compare(QLatin1String("DRIVER"), Qt::CaseInsensitive) == 0 &&
               item.value.contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive);
    });
    if (freeTds && !hasItem(items, {"TDS_Version"}))
        append(QStringLiteral("TDS_Version=7.3"));
    return text;
}

TQtConnectionSettings odbc(const TProviderSettings &s, const TQtTranslation &t)
{
    for (const auto &[name, value] : s.options())
        cannotTake(QStringLiteral("ODBC"), name, value);
    TQtConnectionSettings q;
    q.driver = QStringLiteral("QODBC");
    q.databaseName = qodbcDatabaseName(s, t);
    // Schema reading asks the driver for a read-only connection; a driver that cannot make one
    // still connects.
    if (t.readOnly)
        q.connectOptions = QStringLiteral("SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY");
    return q;
}

TQtConnectionSettings sqlServer(const TProviderSettings &s, const TQtTranslation &t)
{
    TQtConnectionSettings q = commonSettings(s, "QODBC");
    const bool given = isOdbcConnectionString(s.connectionString);
    for (const auto &[name, value] : s.options()) {
        // A given string says itself how the login is made.
        if (name == QLatin1String("Authentication") && given)
            continue;
        if (name == QLatin1String("Authentication"))
            throw TDatabaseError(QStringLiteral("Windows authentication is not available here"));
        if (name == QLatin1String("Provider") && value == QLatin1String("prNativeClient"))
            continue; // the ODBC driver (FreeTDS) takes the native client's place
        cannotTake(QStringLiteral("SQL Server"), name, value);
    }
    q.databaseName = qodbcDatabaseName(s, t);
    q.userName.clear();
    q.password.clear();
    q.hostName.clear();
    q.port = -1;
    return q;
}

TQtConnectionSettings sqlite(const TProviderSettings &s, const TQtTranslation &t)
{
    TQtConnectionSettings q;
    q.driver = QStringLiteral("QSQLITE");
    q.sqliteFile = s.database.value_or(QString());
    for (const auto &[name, value] : s.options()) {
        if (name == QLatin1String("UseUnicode") && value == QLatin1String("True"))
            continue;
        if (name == QLatin1String("Direct") && value == QLatin1String("True"))
            continue; // the built-in engine is the only one
        if (name == QLatin1String("ForceCreateDatabase") && value == QLatin1String("False"))
            continue; // honoured below: the URI's mode never creates a file
        cannotTake(QStringLiteral("SQLite"), name, value);
    }
    // Through a file URI with mode=rw (or ro) SQLite refuses to create a missing file.
    QUrl uri = QUrl::fromLocalFile(q.sqliteFile);
    uri.setQuery(t.readOnly ? QStringLiteral("mode=ro") : QStringLiteral("mode=rw"));
    q.databaseName = uri.toString(QUrl::FullyEncoded);
    q.connectOptions = QStringLiteral("QSQLITE_OPEN_URI");
    if (t.readOnly)
        q.connectOptions += QStringLiteral(";QSQLITE_OPEN_READONLY");
    return q;
}

} // namespace

QString qodbcDatabaseName(const TProviderSettings &s, const TQtTranslation &t)
{
    if (isOdbcConnectionString(s.connectionString))
        return givenOdbcString(s);
    if (s.providerName != QLatin1String("SQL Server"))
        throw TDatabaseError(QStringLiteral("An ODBC connection needs a connection string that "
                                            "names a driver (DRIVER=) or a data source (DSN=)."));
    // The whole ODBC connection string goes in as the database name; user and password are
    // part of it, quoted, so that a ";" in them cannot add items.
    QString name = QStringLiteral("DRIVER=%1;SERVER=%2;PORT=%3;DATABASE=%4;UID=%5;PWD=%6")
                       .arg(odbcValue(t.sqlServerOdbcDriver), odbcValue(s.server))
                       .arg(s.port.value_or(1433))
                       .arg(odbcValue(s.database.value_or(QString())), odbcValue(s.username),
                            odbcValue(s.password));
    // FreeTDS left to find the protocol version itself tries one version after another and
    // waits for a silent server without any time limit; 7.3 (SQL Server 2008 and later) keeps
    // the login's time limit.
    if (t.sqlServerOdbcDriver.contains(QLatin1String("FreeTDS"), Qt::CaseInsensitive))
        name += QStringLiteral(";TDS_Version=7.3");
    return name;
}

TQtConnectionSettings qtConnectionSettings(const TProviderSettings &s, const TQtTranslation &t)
{
    if (s.providerName == QLatin1String("MySQL"))
        return mySql(s);
    if (s.providerName == QLatin1String("PostgreSQL"))
        return postgreSql(s);
    if (s.providerName == QLatin1String("SQL Server"))
        return sqlServer(s, t);
    if (s.providerName == QLatin1String("SQLite"))
        return sqlite(s, t);
    if (s.providerName == QLatin1String("ODBC"))
        return odbc(s, t);
    if (s.providerName == QLatin1String("Oracle"))
        throw TDatabaseError(QStringLiteral(
            "Oracle databases cannot be opened here: this system has no Oracle database driver."));
    throw TDatabaseError(QStringLiteral("Unknown provider name \"%1\".").arg(s.providerName));
}

} // namespace Database
