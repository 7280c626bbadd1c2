#include "database/ViewDefinitions.h"

#include "database/dmUniDac.h"

#include <QScopeGuard>

namespace Database {

namespace {

// Versions before 7.3 had no schemas.
constexpr int firstPostgresWithSchemas = 70299;

QStringList schemaList(const QString &schemas)
{
    QStringList names;
    for (const QString &piece : schemas.split(QLatin1Char(','))) {
        const QString name = piece.trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

TViewStatement postgresStatement(const TViewDatabase &database, const QString &name)
{
    TViewStatement statement{
        QStringLiteral("SELECT viewname, definition FROM pg_views WHERE viewname = ?"), {name}};
    if (database.serverVersion.toInt() <= firstPostgresWithSchemas)
        return statement;
    statement.sql += QStringLiteral(" AND schemaname NOT IN ('pg_catalog','information_schema')");
    const QStringList schemas = schemaList(database.schema);
    if (schemas.isEmpty())
        return statement;
    QStringList placeholders;
    for (const QString &schema : schemas) {
        placeholders.append(QStringLiteral("?"));
        statement.values.append(schema);
    }
    statement.sql += QStringLiteral(" AND schemaname IN (") + placeholders.join(QLatin1Char(',')) +
                     QStringLiteral(") ");
    return statement;
}

TViewStatement sqlServerStatement(const TViewDatabase &database, const QString &name)
{
    TViewStatement statement{QStringLiteral("SELECT TABLE_NAME, VIEW_DEFINITION FROM "
                                            "INFORMATION_SCHEMA.VIEWS WHERE TABLE_CATALOG = ? "
                                            "AND TABLE_NAME = ?"),
                             {database.databaseName, name}};
    if (database.provider.contains(QLatin1String("2005")) && !database.schema.isEmpty()) {
        statement.sql += QStringLiteral(" AND TABLE_SCHEMA = ?");
        statement.values.append(database.schema);
    }
    return statement;
}

TViewStatement oracleStatement(const TViewDatabase &database, const QString &name)
{
    TViewStatement statement{QStringLiteral("SELECT VIEW_NAME, TEXT FROM ALL_VIEWS WHERE "
                                            "VIEW_NAME = ?"),
                             {name}};
    if (!database.schema.isEmpty()) {
        statement.sql += QStringLiteral(" AND OWNER = ?");
        statement.values.append(database.schema);
    }
    return statement;
}

} // namespace

QString quotedName(const QString &name, const QString &quoteStart, const QString &quoteEnd)
{
    return quoteIdentifier(name, {quoteStart, quoteEnd});
}

QString unquotedName(const QString &name, const QString &quoteStart, const QString &quoteEnd)
{
    if (quoteStart.isEmpty() || quoteEnd.isEmpty() ||
        name.size() < quoteStart.size() + quoteEnd.size() || !name.startsWith(quoteStart) ||
        !name.endsWith(quoteEnd))
        return name;
    QString inner = name.mid(quoteStart.size(), name.size() - quoteStart.size() - quoteEnd.size());
    return inner.replace(quoteEnd + quoteEnd, quoteEnd);
}

QString normalizeViewDefinition(QString text)
{
    for (const char16_t blank : {u'\0', u'\t', u'\n', u'\v', u'\r'})
        text.replace(QChar(blank), QLatin1Char(' '));
    while (text.contains(QLatin1String("  ")))
        text.replace(QLatin1String("  "), QLatin1String(" "));
    if (!text.startsWith(QLatin1String("CREATE "), Qt::CaseInsensitive))
        return text;
    const qsizetype view = text.indexOf(QLatin1String(" VIEW "), 0, Qt::CaseInsensitive);
    if (view < 0)
        return text;
    const qsizetype as =
        text.indexOf(QLatin1String(" AS "), qMax<qsizetype>(0, view - 1), Qt::CaseInsensitive);
    if (as < 0)
        return text;
    return text.mid(as + 4);
}

std::optional<TViewStatement> showViewStatement(const TViewDatabase &database, const QString &name)
{
    switch (database.type) {
    case dbMySQL:
        return TViewStatement{QStringLiteral("SHOW CREATE VIEW ") +
                                  quotedName(name, database.quoteStart, database.quoteEnd),
                              {}};
    case dbPostgreSQL:
        return postgresStatement(database, name);
    case dbMSSQL:
        return sqlServerStatement(database, name);
    case dbOracle:
        return oracleStatement(database, name);
    case dbSQLite:
        return TViewStatement{QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = "
                                             "'view' and name = ?"),
                              {name}};
    case dbAccess:
    case dbMSSQLCE:
    case dbODBC:
    case dbOther:
        break;
    }
    return std::nullopt;
}

QString viewProviderName(TdbType type)
{
    switch (type) {
    case dbMySQL:
        return QStringLiteral("MySQL");
    case dbPostgreSQL:
        return QStringLiteral("PostgreSQL");
    case dbOracle:
        return QStringLiteral("Oracle");
    case dbSQLite:
        return QStringLiteral("SQLite");
    case dbMSSQL:
        return QStringLiteral("SQL Server");
    case dbAccess:
    case dbMSSQLCE:
    case dbODBC:
    case dbOther:
        break;
    }
    return {};
}

std::optional<QString> readViewDefinition(TdmUniDac &module, const TViewStatement &statement)
{
    TUniQuery &query = module.UniQuery1;
    const auto close = qScopeGuard([&query] { query.Close(); });
    query.SQL = QStringList{statement.sql};
    for (const QVariant &value : statement.values)
        query.addBindValue(value);
    query.Open();
    if (query.Eof())
        return std::nullopt;
    return normalizeViewDefinition(query.Field(1).toString());
}

} // namespace Database
