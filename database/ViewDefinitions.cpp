/*
 * Builds the SQL that shows, creates, alters or drops a view, and reads a view's definition back.
 * viewPlan picks the statements for an action; for SHOW it asks showViewStatement, whose bound
 * values become literals on the script route. readViewDefinition runs such a statement on the data
 * module's query and strips the CREATE VIEW head where it finds one. The last functions settle how
 * a name is spelled in the database.
 */
#include "database/ViewDefinitions.h"

#include "database/dmUniDac.h"

#include <QScopeGuard>

namespace Database {

namespace {

// Versions before 7.3 had no schemas.
constexpr int firstPostgresWithSchemas = 70299;

// Blank entries are dropped: "a, ,b" gives a and b, and an empty text gives no names.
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
    // The version must be a whole number such as 90400. A text that toInt can't read becomes 0 and
    // gets the query without schemas.
    if (database.serverVersion.toInt() <= firstPostgresWithSchemas)
        return statement;
    statement.sql += QStringLiteral(" AND schemaname NOT IN ('pg_catalog','information_schema')");
    const QStringList schemas = schemaList(database.schema);
    if (schemas.isEmpty())
        return statement;
    QStringList placeholders;
    // One placeholder and one value per schema, after the name: "a, b" gives IN (?,?) with the
    // values name, a, b. The "?" are filled by position, so both lists must grow in step.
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
    // VIEW_DEFINITION stops at 4,000 characters; OBJECT_DEFINITION gives the whole text.
    TViewStatement statement{QStringLiteral("SELECT TABLE_NAME, OBJECT_DEFINITION(OBJECT_ID("
                                            "QUOTENAME(TABLE_SCHEMA) + '.' + "
                                            "QUOTENAME(TABLE_NAME))) FROM "
                                            "INFORMATION_SCHEMA.VIEWS WHERE TABLE_CATALOG = ? "
                                            "AND TABLE_NAME = ?"),
                             {database.databaseName, name}};
    // The schema is applied only for a provider whose text contains "2005"; otherwise the
    // catalogue and name alone select the view.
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

// Takes the quotes off only if both are there, and undoes doubled end quotes: with [ and ],
// "[a]]b]" becomes "a]b". Other names come back unchanged.
QString unquotedName(const QString &name, const QString &quoteStart, const QString &quoteEnd)
{
    // The length test matters when both quotes are the same mark: a lone one both starts and ends
    // the name, yet encloses nothing.
    if (quoteStart.isEmpty() || quoteEnd.isEmpty() ||
        name.size() < quoteStart.size() + quoteEnd.size() || !name.startsWith(quoteStart) ||
        !name.endsWith(quoteEnd))
        return name;
    QString inner = name.mid(quoteStart.size(), name.size() - quoteStart.size() - quoteEnd.size());
    return inner.replace(quoteEnd + quoteEnd, quoteEnd);
}

// Returns what follows the view's AS, or the whole flattened text if it doesn't begin with CREATE
// or has no such AS. PostgreSQL and Oracle, for example, store the query without a CREATE head.
QString normalizeViewDefinition(QString text, const TSqlTokenizerOptions &options)
{
    const QString flat = flattenSql(text, options);
    if (!flat.startsWith(QLatin1String("CREATE "), Qt::CaseInsensitive))
        return flat;
    // The keywords are found as words, so that a name or literal holding " AS " is no cut.
    const QList<TSqlToken> tokens = tokenizeSql(flat, options);
    qsizetype i = 0;
    while (i < tokens.size() && !isSqlKeyword(tokens.at(i), u"VIEW"))
        ++i;
    while (i < tokens.size() && !isSqlKeyword(tokens.at(i), u"AS"))
        ++i;
    if (i >= tokens.size())
        return flat;
    // Offsets count in flat, the text that was tokenized. In "CREATE VIEW v AS SELECT 1" the AS
    // stands at 14, so start is 16, then 17 past the space, and "SELECT 1" remains.
    qsizetype start = tokens.at(i).offset + 2;
    if (start < flat.size() && flat.at(start) == QLatin1Char(' '))
        ++start;
    return flat.mid(start);
}

// Each statement puts the definition in the second column, where readViewDefinition expects it; a
// database added here must do the same. None means that there is no statement for the type.
std::optional<TViewStatement> showViewStatement(const TViewDatabase &database, const QString &name)
{
    switch (database.type) {
    case dbMySQL:
        // The name is an identifier here, which a placeholder can't stand for, so it is quoted
        // into the text.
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

// An empty name has a second use: hasViewRoute takes it as no support for views. Naming a further
// type here also opens CREATE, ALTER and DROP for it in viewPlan.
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

std::optional<QString> readViewDefinition(TdmUniDac &module, const TViewStatement &statement,
                                          const TSqlTokenizerOptions &options)
{
    TUniQuery &query = module.UniQuery1;
    // Runs on every way out, including a throw from Open, so the module's query is not left open.
    // The returned text is built before the guard closes it.
    const auto close = qScopeGuard([&query] { query.Close(); });
    query.SQL = QStringList{statement.sql};
    for (const QVariant &value : statement.values)
        query.addBindValue(value);
    query.Open();
    if (query.Eof())
        return std::nullopt;
    return normalizeViewDefinition(query.Field(1).toString(), options);
}

TSqlTokenizerOptions tokenizerOptions(TdbType type)
{
    TSqlTokenizerOptions options;
    options.mysql = type == dbMySQL;
    return options;
}

QString sqlLiteral(const QString &value, TdbType type)
{
    QString text = value;
    // MySQL by default reads a backslash in a literal as an escape, so a\b is written 'a\\b'. For
    // all types, it's becomes 'it''s'.
    if (type == dbMySQL)
        text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// Replaces the "?" parameters in order and copies the other tokens as they are: "viewname = ?"
// with the value v gives "viewname = 'v'". A "?" beyond the last value stays.
QString inlinedStatement(const TViewStatement &statement, TdbType type)
{
    QString text;
    qsizetype next = 0;
    for (const TSqlToken &token : tokenizeSql(statement.sql, tokenizerOptions(type))) {
        if (token.kind == TSqlTokenKind::Parameter && token.text == QLatin1String("?") &&
            next < statement.values.size())
            text += sqlLiteral(statement.values.at(next++).toString(), type);
        else
            text += token.text;
    }
    return text;
}

namespace {

bool hasViewRoute(TdbType type)
{
    return !viewProviderName(type).isEmpty();
}

TViewStatement plain(const QString &sql)
{
    return TViewStatement{sql, {}};
}

} // namespace

// The action must be in capitals. An unknown action, or a database type without view support,
// gives none; only CREATE and ALTER use sql.
std::optional<TViewPlan> viewPlan(const QString &action, const TViewDatabase &database,
                                  const QString &name, const QString &sql, TViewRoute route)
{
    const QString q = quotedName(name, database.quoteStart, database.quoteEnd);
    const QString create = QStringLiteral("CREATE VIEW ") + q + QStringLiteral(" AS ") + sql;
    TViewPlan plan;
    if (action == QLatin1String("SHOW")) {
        std::optional<TViewStatement> show = showViewStatement(database, name);
        if (!show)
            return std::nullopt;
        plan.statements.append(*show);
    } else if (!hasViewRoute(database.type)) {
        return std::nullopt;
    } else if (action == QLatin1String("CREATE")) {
        plan.statements.append(plain(create));
    } else if (action == QLatin1String("ALTER")) {
        if (database.type == dbOracle) {
            plan.statements.append(plain(QStringLiteral("CREATE OR REPLACE VIEW ") + q +
                                         QStringLiteral(" AS ") + sql));
        } else if (database.type == dbPostgreSQL || database.type == dbSQLite) {
            // Neither has ALTER VIEW ... AS: the view is dropped and created anew.
            plan.dropAndCreate = true;
            // The order counts: the old view holds the name until it is dropped.
            plan.statements.append(plain(QStringLiteral("DROP VIEW ") + q));
            plan.statements.append(plain(create));
        } else {
            plan.statements.append(
                plain(QStringLiteral("ALTER VIEW ") + q + QStringLiteral(" AS ") + sql));
        }
    } else if (action == QLatin1String("DROP")) {
        plan.statements.append(plain(QStringLiteral("DROP VIEW ") + q));
    } else {
        return std::nullopt;
    }
    if (route == TViewRoute::Script) {
        // Only SHOW statements can carry values. The others have none, so a "?" in the view's own
        // SQL stays.
        for (TViewStatement &statement : plan.statements)
            statement = plain(inlinedStatement(statement, database.type));
    }
    return plan;
}

// LIKE and ILIKE treat _ and % in the name as wildcards, so the answer may be another name:
// my_view also matches myXview. The comparison in scriptSpelling turns such an answer down. Other
// types get an empty text.
QString viewNameStatement(const TViewDatabase &database, const QString &name)
{
    const QString literal = sqlLiteral(name, database.type);
    switch (database.type) {
    case dbMySQL:
        return QStringLiteral("SHOW TABLES LIKE ") + literal;
    case dbPostgreSQL:
        return QStringLiteral("SELECT viewname FROM pg_views WHERE viewname ILIKE ") + literal;
    default:
        return {};
    }
}

QString scriptSpelling(const QString &name, const QString &answer)
{
    return !answer.isEmpty() && answer.compare(name, Qt::CaseInsensitive) == 0 ? answer : name;
}

// The first entry that equals the name apart from case wins and is returned without quotes:
// "orders" with the entry [Orders] gives Orders. Without a match the name stays as given.
QString databaseSpelling(const QString &name, const QStringList &tableNames,
                         const QString &quoteStart, const QString &quoteEnd)
{
    for (const QString &entry : tableNames) {
        const QString unquoted = unquotedName(entry, quoteStart, quoteEnd);
        if (unquoted.compare(name, Qt::CaseInsensitive) == 0)
            return unquoted;
    }
    return name;
}

} // namespace Database
