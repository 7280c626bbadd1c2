/*
 * Turns the connection boxes the user typed into what two lists need. The database list gets a
 * query object whose values are trimmed and whose empty port falls back to a default. The schema
 * list gets a connection and its SQL, or nothing for types without such a list. Both choose by the
 * type label and neither connects to a server, so the caller runs the result.
 */
#include "database/ServerLists.h"

namespace Database {

namespace {

QString portOr(const QString &port, const char *fallback)
{
    // A port of blanks counts as empty: "  " with fallback "3306" gives "3306", while " 3307 "
    // gives "3307". The text is not checked to be a number.
    const QString trimmed = port.trimmed();
    return trimmed.isEmpty() ? QString::fromLatin1(fallback) : trimmed;
}

// Open's values of the SQL Server and PostgreSQL schema lists: the boxes as typed.
TOpenArgs typedArgs(const char *provider, const TListBoxes &b)
{
    TOpenArgs a;
    a.ProviderName = QLatin1String(provider);
    a.Server = b.server;
    a.Port = b.port;
    a.Username = b.user;
    a.Password = b.password;
    a.Database = b.database;
    a.SslCaCert = b.sslCaCert;
    a.SslCert = b.sslCert;
    a.SslCipherList = b.sslCipherList;
    a.SslKey = b.sslKey;
    a.SslMode = b.sslMode;
    return a;
}

} // namespace

KTVServerQuery serverDatabaseQuery(const TListBoxes &b)
{
    KTVServerQuery q;
    // These comparisons are exact. A label matching none leaves provider and port empty, though
    // the other boxes are still copied below.
    if (b.label == QLatin1String("MySQL")) {
        q.provider = QStringLiteral("MySQL");
        q.port = portOr(b.port, "3306");
    } else if (b.label == QLatin1String("PostgreSQL")) {
        q.provider = QStringLiteral("PostgreSQL");
        q.port = portOr(b.port, "5432");
    } else if (b.label == QLatin1String("Oracle")) {
        q.provider = QStringLiteral("Oracle");
        q.port = b.port.trimmed();
    } else if (b.label == QLatin1String("Microsoft SQL Server")) {
        q.provider = QStringLiteral("SQL Server");
        q.port = portOr(b.port, "1433");
    }
    q.server = b.server.trimmed();
    q.user = b.user.trimmed();
    q.password = b.password.trimmed();
    q.url = b.url.trimmed();
    q.sslCaCert = b.sslCaCert.trimmed();
    q.sslCert = b.sslCert.trimmed();
    q.sslCipherList = b.sslCipherList.trimmed();
    q.sslKey = b.sslKey.trimmed();
    q.sslMode = b.sslMode.trimmed();
    return q;
}

std::optional<TSchemaListPlan> schemaListPlan(const TListBoxes &b)
{
    TSchemaListPlan plan;
    // A label that merely contains this text matches, in either case, unlike the exact tests for
    // the other types.
    if (b.label.contains(QLatin1String("Microsoft SQL Server"), Qt::CaseInsensitive)) {
        plan.args = typedArgs("SQL Server", b);
        // "_" matches any one character in LIKE: db_owner and the other roles, but also any
        // name of four or more characters starting with "db".
        plan.sql = QStringLiteral("SELECT name FROM sys.schemas WHERE name NOT IN "
                                  "('INFORMATION_SCHEMA', 'sys') AND name NOT LIKE 'db__%' "
                                  "ORDER BY name");
        return plan;
    }
    if (b.label == QLatin1String("Oracle")) {
        plan.args.ProviderName = QStringLiteral("Oracle");
        // Oracle is reached through the TNS name, so the Server, Port and Database boxes are not
        // passed on.
        plan.args.Server = b.tnsName.trimmed();
        plan.args.Username = b.user;
        plan.args.Password = b.password;
        plan.sql = QStringLiteral("SELECT USERNAME FROM SYS.ALL_USERS WHERE USERNAME NOT IN "
                                  "('SYS','SYSTEM','DBSNMP','OUTLN') ORDER BY 1");
        plan.clearText = true;
        return plan;
    }
    if (b.label == QLatin1String("PostgreSQL")) {
        plan.args = typedArgs("PostgreSQL", b);
        // The regular expression is anchored at the start: pg_catalog and pg_toast are dropped,
        // public and my_pg_data stay.
        plan.sql = QStringLiteral("SELECT n.nspname FROM pg_namespace n WHERE n.nspname <> "
                                  "'information_schema' and n.nspname !~ E'^pg_' ORDER BY "
                                  "n.nspname");
        plan.clearText = true;
        plan.tunnelUrl = b.url.trimmed();
        return plan;
    }
    return std::nullopt;
}

} // namespace Database
