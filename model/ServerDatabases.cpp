// The server's database names for the Database tab's list.
#include "model/Root.h"

#include "model/Project.h"

#include "database/DatabaseError.h"
#include "database/QtConnection.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Model {

namespace {

// The catalogue query per provider, and the database a server session must name to run it.
struct TListQuery
{
    QString sql;
    // Empty for MySQL, whose sessions can be opened without choosing a database.
    QString database;
};

// The provider's name must match exactly, including case. No value means that there is no
// catalogue query for it, which the caller reports before connecting.
std::optional<TListQuery> listQuery(const QString &provider)
{
    if (provider == QLatin1String("MySQL"))
        return TListQuery{QStringLiteral("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA "
                                         "ORDER BY SCHEMA_NAME"),
                          {}};
    // Templates and databases that accept no connections are left out of the list.
    if (provider == QLatin1String("PostgreSQL"))
        return TListQuery{QStringLiteral("SELECT datname FROM pg_database WHERE NOT datistemplate "
                                         "AND datallowconn ORDER BY datname"),
                          QStringLiteral("postgres")};
    if (provider == QLatin1String("SQL Server"))
        return TListQuery{QStringLiteral("SELECT name FROM sys.databases ORDER BY name"),
                          QStringLiteral("master")};
    return std::nullopt;
}

} // namespace

// Returns the names in one string, one per line. An empty string can mean a failure or no rows;
// the last error, cleared at the start, tells them apart.
QString Root::GetServerDatabases(const KTVServerQuery &query)
{
    m_project->setLastError({});
    const auto list = listQuery(query.provider);
    if (!list) {
        m_project->setLastError(
            query.provider.isEmpty()
                ? QStringLiteral("Please select a database type first.")
                : QStringLiteral("Listing the databases of a %1 server is not available.")
                      .arg(query.provider));
        return {};
    }
    ::Database::TOpenArgs args;
    args.ProviderName = query.provider;
    args.Server = query.server;
    args.Port = query.port;
    args.Username = query.user;
    args.Password = query.password;
    args.Database = list->database;
    args.SslCaCert = query.sslCaCert;
    args.SslCert = query.sslCert;
    args.SslCipherList = query.sslCipherList;
    args.SslKey = query.sslKey;
    args.SslMode = query.sslMode;
    try {
        // Declared before the query, so that the query is destroyed first, while its connection
        // still exists.
        TQtConnection connection;
        connection.open(::Database::qtConnectionSettings(
                            ::Database::providerSettings(args, query.url.trimmed())),
                        true);
        QSqlQuery rows(connection.database());
        // The rows are read once from first to last, so Qt need not cache them. This has to be set
        // before exec().
        rows.setForwardOnly(true);
        // A failed query is thrown as the same type that the handler below catches, so its text
        // passes through the removal of the password too.
        if (!rows.exec(list->sql))
            throw TDatabaseError(rows.lastError().text());
        QStringList names;
        while (rows.next())
            names.append(rows.value(0).toString());
        return names.join(QLatin1Char('\n'));
    } catch (const TDatabaseError &failure) {
        // A driver's message may repeat connection details, so the password is taken out before
        // the text is stored where it can be shown.
        m_project->setLastError(TQtConnection::withoutSecret(failure.message(), query.password));
    }
    return {};
}

} // namespace Model
