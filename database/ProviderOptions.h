#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// What `TdmUniDac::Open` sets on its connection for a provider: the settings and the list of
// provider options (name=value) of the Windows connection library, and
// their translation to the Qt SQL driver that takes that library's place.
namespace Database {

// The fifteen texts of Open, in their order, and the connection string of the methods that take
// one; an empty text means "not given".
struct TOpenArgs
{
    QString ProviderName; // "MySQL", "PostgreSQL", "Oracle", "SQL Server", "SQLite", "ODBC"
    QString Server;
    QString Port;
    QString Username;
    QString Password;
    QString Database;
    QString Schema;
    QString SslCaCert;
    QString SslCert;
    QString SslCipherList;
    QString SslKey;
    QString SslMode;
    QString ClientLibrary;
    QString EncryptionAlgorithm;
    QString EncryptionKey;
    // SQL Server and ODBC: an ODBC connection string, used as given (its password included).
    QString ConnectionString;
    // MySQL and PostgreSQL: the address of our HTTP tunnel; empty for a direct connection.
    QString HttpUrl;
};

class TProviderSettings
{
public:
    QString providerName;
    QString server;
    QString username;
    QString password;
    std::optional<int> port;         // MySQL, PostgreSQL, SQL Server only; -1 = invalid text
    std::optional<QString> database; // not set for Oracle
    QString connectionString;        // SQL Server and ODBC only

    // Sets a value by name: an existing option keeps its place and gets the new value.
    void setOption(const QString &name, const QString &value);
    std::optional<QString> option(const QString &name) const;
    const QList<std::pair<QString, QString>> &options() const { return m_options; }
    QStringList optionTexts() const; // "name=value" in order

private:
    QList<std::pair<QString, QString>> m_options;
};

// Default port of a provider (3306, 5432, 1433), 0 for the others.
int defaultPort(const QString &providerName);

// The port of a port text: blank gives the default; decimal digits only give their value (the
// default when too large); anything else (a sign, a blank inside or around, a letter) gives -1.
int providerPort(const QString &providerName, const QString &portText);

// Settings and options of Open for the arguments; `httpUrl` is TdmUniDac::HttpUrl.
TProviderSettings providerSettings(const TOpenArgs &args, const QString &httpUrl);

// How a Qt SQL connection is opened for those settings.
struct TQtConnectionSettings
{
    QString driver; // QMYSQL, QPSQL, QODBC, QSQLITE
    QString hostName;
    int port = -1; // -1: none given (SQLite)
    QString databaseName;
    QString userName;
    QString password;
    QString connectOptions; // Qt's "name=value;..." text
    QString searchPath;     // PostgreSQL: the schema the session works in
    QString sqliteFile;     // SQLite: the database file, which must exist
};

struct TQtTranslation
{
    bool readOnly = false; // SQLite: open read-only (schema reading)
    QString sqlServerOdbcDriver = QStringLiteral("FreeTDS");
};

// Whether a connection string is one an ODBC driver manager takes: it names a driver, a data
// source or a file data source (an OLE DB string names a provider instead).
bool isOdbcConnectionString(const QString &connectionString);

// The database name a QODBC connection is opened with: an ODBC connection string given in the
// settings as given, with the user and password added (quoted) where it names none; otherwise,
// for SQL Server, the string built from server, port, database, user and password for the
// translation's ODBC driver. A FreeTDS string without a protocol version gets 7.3, which keeps
// the login's time limit. Throws TDatabaseError for ODBC without a connection string.
QString qodbcDatabaseName(const TProviderSettings &settings,
                          const TQtTranslation &translation = {});

// Throws TDatabaseError naming the option when the Qt driver cannot take an option or a
// value holds ";", "Invalid port" for port -1, and a clear error for Oracle and for Windows
// authentication, which this platform cannot offer.
TQtConnectionSettings qtConnectionSettings(const TProviderSettings &settings,
                                           const TQtTranslation &translation = {});

} // namespace Database
