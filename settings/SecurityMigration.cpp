/*
 * Moves user levels and their masks into two database tables. migrationPlan flattens the levels
 * into ordered steps, which then take one of two roads: runScriptPlan sends finished SQL text
 * through a callback, while runBoundPlan uses an open connection with placeholders inside a
 * transaction. Both look for the row first and then update or insert, so a repeated run overwrites
 * rows instead of adding them twice. Table and field names pass through quoteIdentifier on both
 * roads. createTablesStatements prepares the statements that create the tables, which must exist
 * before a plan runs.
 */
#include "settings/SecurityMigration.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>

namespace Settings {

// With one Anonymous mask, two objects and two levels the plan has 9 steps: Anonymous, its mask,
// Administrator, two levels and four masks.
QList<TMigrationStep> migrationPlan(const QString &projectId, const TSecurityLevels &levels)
{
    QList<TMigrationStep> plan;
    // Without objects nothing is planned, not even the built-in levels.
    if (levels.objects.isEmpty())
        return plan;
    plan << TMigrationStep{TMigrationStep::Level, AnonymousLevel, QStringLiteral("Anonymous"), 0};
    for (const auto &[object, mask] : levels.anonymous)
        plan << TMigrationStep{TMigrationStep::Permission, AnonymousLevel, projectId + object,
                               mask};
    // Administrator gets a level row but no permission rows.
    plan << TMigrationStep{TMigrationStep::Level, AdministratorLevel,
                           QStringLiteral("Administrator"), 0};
    bool first = true;
    for (const auto &[object, list] : levels.objects) {
        // Level names are taken from the first object alone, with the position as ID. This needs
        // all objects to list the same levels in the same order, or the masks below would go to
        // the wrong level.
        if (first) {
            for (qsizetype k = 0; k < list.size(); ++k)
                plan << TMigrationStep{TMigrationStep::Level, int(k), list.at(k).name, 0};
            first = false;
        }
        for (qsizetype k = 0; k < list.size(); ++k)
            plan << TMigrationStep{TMigrationStep::Permission, int(k), projectId + object,
                                   list.at(k).mask};
    }
    return plan;
}

// With the same quote on both sides a"b becomes "a""b"; with brackets a]b becomes [a]]b], and an
// opening bracket inside stays single. If both quotes are empty the name comes back unchanged.
QString quoteIdentifier(const QString &name, const QString &quoteStart, const QString &quoteEnd)
{
    QString inner = name;
    if (quoteStart == quoteEnd && !quoteStart.isEmpty())
        return quoteStart + inner.replace(quoteStart, quoteStart + quoteStart) + quoteStart;
    if (!quoteEnd.isEmpty())
        inner.replace(quoteEnd, quoteEnd + quoteEnd);
    return quoteStart + inner + quoteEnd;
}

QString sqlTextLiteral(const QString &value, bool mySql)
{
    QString inner = value;
    // MySQL by default reads a backslash as an escape, so a value ending in one would otherwise
    // swallow the closing quote of the literal.
    if (mySql)
        inner.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

TUpsertSql upsertSql(const TMigrationStep &step, const TLevelTables &t, const QString &qs,
                     const QString &qe, bool mySql)
{
    const auto q = [&](const QString &name) { return quoteIdentifier(name, qs, qe); };
    const QString text = sqlTextLiteral(step.text, mySql);
    if (step.kind == TMigrationStep::Level) {
        // `where` serves both the find and the update, so the row that is looked up is the row
        // that is changed. The mask of a Level step is not used.
        const QString where = QStringLiteral(" WHERE ") + q(t.levelIdField) + QLatin1Char('=') +
                              QString::number(step.levelId);
        return {QStringLiteral("SELECT * FROM ") + q(t.levelTable) + where,
                QStringLiteral("UPDATE ") + q(t.levelTable) + QStringLiteral(" SET ") +
                    q(t.levelNameField) + QLatin1Char('=') + text + where,
                QStringLiteral("INSERT INTO ") + q(t.levelTable) + QStringLiteral(" (") +
                    q(t.levelIdField) + QStringLiteral(", ") + q(t.levelNameField) +
                    QStringLiteral(") VALUES (") + QString::number(step.levelId) +
                    QStringLiteral(", ") + text + QLatin1Char(')')};
    }
    // A permission row is keyed by level ID and stored table name together; neither is enough
    // alone.
    const QString where = QStringLiteral(" WHERE ") + q(t.permissionLevelField) + QLatin1Char('=') +
                          QString::number(step.levelId) + QStringLiteral(" AND ") +
                          q(t.permissionTableNameField) + QLatin1Char('=') + text;
    return {QStringLiteral("SELECT * FROM ") + q(t.permissionTable) + where,
            QStringLiteral("UPDATE ") + q(t.permissionTable) + QStringLiteral(" SET ") +
                q(t.permissionField) + QLatin1Char('=') + QString::number(step.mask) + where,
            QStringLiteral("INSERT INTO ") + q(t.permissionTable) + QStringLiteral(" (") +
                q(t.permissionLevelField) + QStringLiteral(", ") + q(t.permissionTableNameField) +
                QStringLiteral(", ") + q(t.permissionField) + QStringLiteral(") VALUES (") +
                QString::number(step.levelId) + QStringLiteral(", ") + text + QStringLiteral(", ") +
                QString::number(step.mask) + QLatin1Char(')')};
}

// Opens no transaction of its own: after a failure the remaining steps are not sent, but the
// earlier ones are not undone here.
bool runScriptPlan(const QList<TMigrationStep> &plan, const TLevelTables &tables,
                   const QString &quoteStart, const QString &quoteEnd, bool mySql,
                   const std::function<int(const QString &)> &run)
{
    for (const TMigrationStep &step : plan) {
        const TUpsertSql sql = upsertSql(step, tables, quoteStart, quoteEnd, mySql);
        // For the find statement `run` must give the number of rows found, because that number
        // chooses between update and insert.
        const int found = run(sql.find);
        if (found < 0)
            return false;
        // Zero is accepted here: a database may report no affected rows when an update writes the
        // value already there.
        if (run(found > 0 ? sql.update : sql.insert) < 0)
            return false;
    }
    return true;
}

namespace {

// Values are bound by position, so their order must be that of the question marks in `sql`.
// Failures of prepare and exec both become exceptions, which runBoundPlan relies on for its
// rollback.
void execBound(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    if (!query.prepare(sql))
        throw std::runtime_error(query.lastError().text().toStdString());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw std::runtime_error(query.lastError().text().toStdString());
}

} // namespace

void runBoundPlan(const QList<TMigrationStep> &plan, const TLevelTables &t, QSqlDatabase db,
                  const QString &qs, const QString &qe)
{
    const auto q = [&](const QString &name) { return quoteIdentifier(name, qs, qe); };
    const QString levelWhere = QStringLiteral(" WHERE ") + q(t.levelIdField) + QStringLiteral("=?");
    const QString permissionWhere = QStringLiteral(" WHERE ") + q(t.permissionLevelField) +
                                    QStringLiteral("=? AND ") + q(t.permissionTableNameField) +
                                    QStringLiteral("=?");
    // Stands outside the try block, since there is nothing to roll back when the transaction did
    // not start.
    if (!db.transaction())
        throw std::runtime_error(db.lastError().text().toStdString());
    try {
        QSqlQuery query(db);
        for (const TMigrationStep &s : plan) {
            const bool level = s.kind == TMigrationStep::Level;
            // Holds the values in the order of the placeholders in levelWhere or permissionWhere.
            const QVariantList key =
                level ? QVariantList{s.levelId} : QVariantList{s.levelId, s.text};
            const QString table = q(level ? t.levelTable : t.permissionTable);
            const QString where = level ? levelWhere : permissionWhere;
            execBound(query, QStringLiteral("SELECT COUNT(*) FROM ") + table + where, key);
            const bool found = query.next() && query.value(0).toInt() > 0;
            // Releases the result before the same query object is prepared again; some drivers
            // refuse a new statement while a result is open.
            query.finish();
            if (found) {
                const QString column = q(level ? t.levelNameField : t.permissionField);
                // The new value goes before the key because the placeholder in SET comes before
                // those in WHERE.
                execBound(query,
                          QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + column +
                              QStringLiteral("=?") + where,
                          QVariantList{level ? QVariant(s.text) : QVariant(s.mask)} + key);
            } else if (level) {
                execBound(query,
                          QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                              q(t.levelIdField) + QStringLiteral(", ") + q(t.levelNameField) +
                              QStringLiteral(") VALUES (?, ?)"),
                          {s.levelId, s.text});
            } else {
                execBound(query,
                          QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                              q(t.permissionLevelField) + QStringLiteral(", ") +
                              q(t.permissionTableNameField) + QStringLiteral(", ") +
                              q(t.permissionField) + QStringLiteral(") VALUES (?, ?, ?)"),
                          {s.levelId, s.text, s.mask});
            }
        }
    } catch (...) {
        // The query has already been destroyed when control gets here, so it holds no open result
        // during the rollback. The first error is the one passed on.
        db.rollback();
        throw;
    }
    if (!db.commit())
        throw std::runtime_error(db.lastError().text().toStdString());
}

QStringList createTablesStatements(const QString &createLevels, const QStringList &levelInserts,
                                   const QString &createPermissions, bool oracle,
                                   const QString &schema)
{
    QStringList statements{createLevels};
    // The inserts fill the table made by the first statement, so they must follow it.
    statements << levelInserts << createPermissions;
    for (QString &statement : statements) {
        statement = statement.trimmed();
        if (oracle)
            statement.replace(QRegularExpression(QStringLiteral(":SchemaName"),
                                                 QRegularExpression::CaseInsensitiveOption),
                              schema);
    }
    return statements;
}

} // namespace Settings
