/*
 * Derives the database kind from free text and answers what depends on that kind. dbTypeOf
 * searches the connected database's provider and type for key words, while several predicates also
 * accept the label selected in the form, so they can be true with nothing connected. sqlQuote
 * gives the quotes of a kind, and quoteIdentifier and, through it, sessionSchemaStatement build on
 * them. No state is kept between calls.
 */
#include "database/DbTypes.h"

namespace Database {

namespace {

bool has(const QString &text, const char *word)
{
    return text.contains(QLatin1String(word), Qt::CaseInsensitive);
}

bool is(const QString &text, const char *word)
{
    return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// The type text of a database that is not connected is ignored, even if it is filled.
bool connectedTypeIs(const TConnectedDatabase &database, const char *type)
{
    return database.connected && is(database.dbType, type);
}

} // namespace

TdbType dbTypeOf(const TConnectedDatabase &database)
{
    if (!database.connected)
        return dbOther;
    const QString &p = database.provider;
    const QString &t = database.dbType;
    // The order of the tests decides when a text holds several words: providerText(dbODBC, "MySQL
    // ODBC Driver") gives "ODBC MySQL ODBC Driver", which counts as dbMySQL because ODBC is tested
    // last.
    if (has(p, "MySQL") || is(t, "MySQL"))
        return dbMySQL;
    if (has(p, "PostgreSQL") || is(t, "PostgreSQL"))
        return dbPostgreSQL;
    if (has(p, "JET") || has(p, "ACCESS") || is(t, "ACCESS"))
        return dbAccess;
    // Both words are needed, as "SQL" alone also occurs in "SQLite", which must fall through to
    // its own test below.
    if (has(p, "SQL") && has(p, "MICROSOFT"))
        return dbMSSQL;
    if (has(p, "Oracle") || is(t, "Oracle"))
        return dbOracle;
    if (has(p, "SQLite") || is(t, "SQLite"))
        return dbSQLite;
    if (has(p, "ODBC") || is(t, "ODBC"))
        return dbODBC;
    return dbOther;
}

std::pair<QString, QString> sqlQuote(TdbType type)
{
    switch (type) {
    case dbAccess:
    case dbMSSQL:
        return {QStringLiteral("["), QStringLiteral("]")};
    case dbMySQL:
        return {QStringLiteral("`"), QStringLiteral("`")};
    case dbOracle:
    case dbPostgreSQL:
    case dbSQLite:
        return {QStringLiteral("\""), QStringLiteral("\"")};
    case dbMSSQLCE:
    case dbODBC:
    case dbOther:
        break;
    }
    return {};
}

bool isMySQL(const QString &label, const TConnectedDatabase &database)
{
    return label == QLatin1String("MySQL") || connectedTypeIs(database, "MySQL");
}

bool isPostgreSQL(const QString &label, const TConnectedDatabase &database)
{
    return label == QLatin1String("PostgreSQL") || connectedTypeIs(database, "PostgreSQL");
}

bool isOracle(const QString &label, const TConnectedDatabase &database)
{
    return label == QLatin1String("Oracle") || connectedTypeIs(database, "Oracle");
}

bool isMSSQL(const QString &label, const TConnectedDatabase &database)
{
    // The connected type needs only to contain the words, so text around them, such as a version,
    // does not matter; the label must be equal.
    return label == QLatin1String("Microsoft SQL Server") ||
           (database.connected && has(database.dbType, "Microsoft SQL Server"));
}

bool isSQLite(const TConnectedDatabase &database)
{
    return connectedTypeIs(database, "SQLite");
}

bool isMySQLSelected(const QString &label)
{
    return label == QLatin1String("MySQL");
}

bool isPostgreSQLSelected(const QString &label)
{
    return label == QLatin1String("PostgreSQL");
}

QString quoteIdentifier(const QString &name, const std::pair<QString, QString> &quotes)
{
    if (quotes.first.isEmpty() && quotes.second.isEmpty())
        return name;
    QString escaped = name;
    // Without the doubling, a closing quote in the name would end the identifier early: a]b
    // becomes [a]]b] on SQL Server.
    escaped.replace(quotes.second, quotes.second + quotes.second);
    return quotes.first + escaped + quotes.second;
}

QString quoteIdentifier(const QString &name, TdbType type)
{
    return quoteIdentifier(name, sqlQuote(type));
}

QString sessionSchemaStatement(const QString &schema, TdbType type)
{
    if (schema.trimmed().isEmpty() || type != dbOracle)
        return {};
    return QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = ") + quoteIdentifier(schema, type);
}

QString providerText(TdbType type, const QString &driverDescription)
{
    QString text;
    switch (type) {
    case dbMySQL:
        text = QStringLiteral("MySQL");
        break;
    case dbPostgreSQL:
        text = QStringLiteral("PostgreSQL");
        break;
    case dbMSSQL:
        text = QStringLiteral("Microsoft SQL Server");
        break;
    case dbOracle:
        text = QStringLiteral("Oracle");
        break;
    case dbSQLite:
        text = QStringLiteral("SQLite");
        break;
    case dbAccess:
        text = QStringLiteral("Microsoft Access (JET)");
        break;
    case dbODBC:
        text = QStringLiteral("ODBC");
        break;
    case dbMSSQLCE:
    case dbOther:
        break;
    }
    // The blank is added only after a kind's own words, so a kind without any, such as dbOther,
    // returns the description alone.
    if (!driverDescription.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + driverDescription;
    return text;
}

} // namespace Database
