/*
 * Translates the arguments for opening a connection into the fields and named options of one
 * provider, without connecting to anything. providerSettings copies the common values, then the
 * helpers add what belongs to the provider named in the arguments. Options go through setOption,
 * which keeps one entry per name, so a later step overrides an earlier one and the order of the
 * steps matters. Provider names are compared exactly, including case. isOdbcConnectionString
 * stands apart and only inspects a connection string.
 */
#include "database/ProviderOptions.h"

#include "database/ConnectionStrings.h"
#include "database/DatabaseError.h"

#include <QFileInfo>
#include <QStringList>
#include <QUrl>

namespace Database {

namespace {

const QString kMySQL = QStringLiteral("MySQL");
const QString kPostgreSQL = QStringLiteral("PostgreSQL");
const QString kOracle = QStringLiteral("Oracle");
const QString kSqlServer = QStringLiteral("SQL Server");
const QString kSQLite = QStringLiteral("SQLite");
const QString kOdbc = QStringLiteral("ODBC");

// Accepts ASCII digits only, so signs, spaces and digits of other scripts are refused, as is empty
// text.
bool digitsOnly(const QString &text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return !text.isEmpty();
}

// An empty value leaves the option out altogether, so option() reports it as absent instead of
// returning empty text.
void setIfGiven(TProviderSettings &s, const char *name, const QString &value)
{
    if (!value.isEmpty())
        s.setOption(QLatin1String(name), value);
}

void addMySqlOptions(TProviderSettings &s, const TOpenArgs &a, const QString &httpUrl)
{
    setIfGiven(s, "SSLCACert", a.SslCaCert);
    setIfGiven(s, "SSLCert", a.SslCert);
    setIfGiven(s, "SSLChipherList", a.SslCipherList);
    setIfGiven(s, "SSLKey", a.SslKey);
    // Both the certificate and the key are needed to choose mpSSL; one alone is stored without
    // changing the protocol.
    if (!a.SslCert.isEmpty() && !a.SslKey.isEmpty())
        s.setOption(QStringLiteral("Protocol"), QStringLiteral("mpSSL"));
    if (!httpUrl.isEmpty()) {
        // Must come after the SSL step: with a certificate, a key and a URL, "Protocol" is first
        // mpSSL and ends as mpHttp, while the SSL options stay in the list.
        s.setOption(QStringLiteral("Protocol"), QStringLiteral("mpHttp"));
        s.setOption(QStringLiteral("HttpUrl"), httpUrl);
    }
}

void addPostgreSqlOptions(TProviderSettings &s, const TOpenArgs &a, const QString &httpUrl)
{
    setIfGiven(s, "SSLCACert", a.SslCaCert);
    setIfGiven(s, "SSLCert", a.SslCert);
    setIfGiven(s, "SSLCipherList", a.SslCipherList);
    setIfGiven(s, "SSLKey", a.SslKey);
    if (!httpUrl.isEmpty()) {
        s.setOption(QStringLiteral("UseHttp"), QStringLiteral("True"));
        s.setOption(QStringLiteral("HttpUrl"), httpUrl);
    }
    // Kept with a tunnel too, where the connection refuses it instead of dropping it.
    if (!a.SslMode.isEmpty())
        s.setOption(QStringLiteral("SSLMode"), QStringLiteral("sm") + a.SslMode);
}

void addProviderSpecific(TProviderSettings &s, const TOpenArgs &a)
{
    if (a.ProviderName == kOracle) {
        s.setOption(QStringLiteral("Schema"), a.Schema);
        // A colon in the server text, as in "host:1521:sid", is what selects the direct mode.
        if (a.Server.contains(QLatin1Char(':')))
            s.setOption(QStringLiteral("Direct"), QStringLiteral("True"));
    } else if (a.ProviderName == kPostgreSQL) {
        s.setOption(QStringLiteral("Schema"),
                    a.Schema.isEmpty() ? QStringLiteral("public") : a.Schema);
    } else if (a.ProviderName == kSqlServer) {
        s.setOption(QStringLiteral("Provider"), QStringLiteral("prNativeClient"));
        // An empty user name is the sign for Windows authentication.
        if (a.Username.isEmpty())
            s.setOption(QStringLiteral("Authentication"), QStringLiteral("auWindows"));
    } else if (a.ProviderName == kSQLite) {
        // providerSettings copies the database only for the server providers, so SQLite gets its
        // own here.
        s.database = a.Database;
        // The encryption options are set only when the client library exists as a file; otherwise
        // direct mode is chosen and they are left out.
        if (!a.ClientLibrary.isEmpty() && QFileInfo(a.ClientLibrary).isFile()) {
            s.setOption(QStringLiteral("Direct"), QStringLiteral("False"));
            s.setOption(QStringLiteral("ClientLibrary"), a.ClientLibrary);
            if (!a.EncryptionAlgorithm.isEmpty())
                s.setOption(QStringLiteral("EncryptionAlgorithm"),
                            QStringLiteral("le") + a.EncryptionAlgorithm);
            setIfGiven(s, "EncryptionKey", a.EncryptionKey);
        } else {
            s.setOption(QStringLiteral("Direct"), QStringLiteral("True"));
        }
        s.setOption(QStringLiteral("ForceCreateDatabase"), QStringLiteral("False"));
    }
}

} // namespace

void TProviderSettings::setOption(const QString &name, const QString &value)
{
    // Names are compared without case. A replaced option keeps its place and its first spelling,
    // so optionTexts stays in order of first insertion.
    for (auto &option : m_options) {
        if (option.first.compare(name, Qt::CaseInsensitive) == 0) {
            option.second = value;
            return;
        }
    }
    m_options.append({name, value});
}

std::optional<QString> TProviderSettings::option(const QString &name) const
{
    // A missing option gives nullopt, which callers can tell from one stored with an empty value,
    // such as Oracle's "Schema" when none was given.
    for (const auto &option : m_options) {
        if (option.first.compare(name, Qt::CaseInsensitive) == 0)
            return option.second;
    }
    return std::nullopt;
}

QStringList TProviderSettings::optionTexts() const
{
    QStringList texts;
    for (const auto &[name, value] : m_options)
        texts.append(name + QLatin1Char('=') + value);
    return texts;
}

int defaultPort(const QString &providerName)
{
    if (providerName == kMySQL)
        return 3306;
    if (providerName == kPostgreSQL)
        return 5432;
    if (providerName == kSqlServer)
        return 1433;
    // Zero means that no default port is known, as for Oracle, SQLite and ODBC.
    return 0;
}

int providerPort(const QString &providerName, const QString &portText)
{
    // Blank text means the provider's default: for MySQL, "" gives 3306 and "3307" gives 3307.
    // Text with other characters, such as "33a" or " 3307", gives -1, which callers must treat as
    // invalid.
    if (portText.trimmed().isEmpty())
        return defaultPort(providerName);
    if (!digitsOnly(portText))
        return -1;
    bool ok = false;
    const int port = portText.toInt(&ok);
    // After the digit check the conversion can fail only by overflow; "99999999999" does not fit
    // an int and gives the default port.
    return ok ? port : defaultPort(providerName);
}

TProviderSettings providerSettings(const TOpenArgs &a, const QString &httpUrl)
{
    TProviderSettings s;
    s.providerName = a.ProviderName;
    s.server = a.Server;
    s.username = a.Username;
    s.password = a.Password;
    const QString &p = a.ProviderName;
    if (p == kMySQL || p == kPostgreSQL || p == kOracle || p == kSQLite)
        s.setOption(QStringLiteral("UseUnicode"), QStringLiteral("True"));
    // The other providers keep the port the structure starts with.
    if (p == kMySQL || p == kPostgreSQL || p == kSqlServer) {
        s.port = providerPort(p, a.Port);
        s.database = a.Database;
    }
    if (p == kMySQL)
        addMySqlOptions(s, a, httpUrl);
    if (p == kPostgreSQL)
        addPostgreSqlOptions(s, a, httpUrl);
    // SQL Server gets the connection string in addition to its separate fields; ODBC gets no port,
    // database or options here.
    if (p == kSqlServer || p == kOdbc)
        s.connectionString = a.ConnectionString;
    // Does nothing for MySQL and ODBC, which have no branch there.
    addProviderSpecific(s, a);
    return s;
}

bool isOdbcConnectionString(const QString &connectionString)
{
    // One matching key with a non-blank value is enough; an item such as "DSN=" does not count.
    for (const TConnStrItem &item : connStrItems(connectionString)) {
        for (const char *key : {"DRIVER", "DSN", "FILEDSN"}) {
            if (item.key.compare(QLatin1String(key), Qt::CaseInsensitive) == 0 &&
                !item.value.trimmed().isEmpty())
                return true;
        }
    }
    return false;
}

} // namespace Database
