#pragma once

#include "settings/SecurityLevels.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

// The migration of static user levels into the two tables of dynamic user levels: a plan of
// ordered upserts, the statements of the connection script's road, and the executor of the
// roads that connect themselves (every value bound).
namespace Settings {

struct TMigrationStep
{
    enum Kind { Level, Permission } kind = Level;
    int levelId = 0;
    QString text; // the level name, or the stored table name (project ID + object name)
    int mask = 0;
    bool operator==(const TMigrationStep &other) const = default;
};

// The names the user chose on the "Dynamic User Levels" tab.
struct TLevelTables
{
    QString levelTable, levelIdField, levelNameField;
    QString permissionTable, permissionTableNameField, permissionLevelField, permissionField;
};

// Anonymous, its masks, Administrator, then the levels of the first object and every object's
// masks. Empty when `levels.objects` is empty.
QList<TMigrationStep> migrationPlan(const QString &projectId, const TSecurityLevels &levels);

// An identifier in the database's quote pair, a closing quote inside doubled.
QString quoteIdentifier(const QString &name, const QString &quoteStart, const QString &quoteEnd);
// A text literal: a single quote doubled, and on MySQL a backslash too.
QString sqlTextLiteral(const QString &value, bool mySql);

struct TUpsertSql
{
    QString find, update, insert;
};
// The three statements of one step on the connection script's road.
TUpsertSql upsertSql(const TMigrationStep &step, const TLevelTables &tables,
                     const QString &quoteStart, const QString &quoteEnd, bool mySql);

// Runs the plan on the script's road: `run` sends one statement and gives the count of rows
// found or affected, negative on failure (which ends the run, false).
bool runScriptPlan(const QList<TMigrationStep> &plan, const TLevelTables &tables,
                   const QString &quoteStart, const QString &quoteEnd, bool mySql,
                   const std::function<int(const QString &)> &run);

// Runs the plan on an open connection, in one transaction, every value bound. Throws
// std::runtime_error with the database's text on failure (nothing of the run stays).
void runBoundPlan(const QList<TMigrationStep> &plan, const TLevelTables &tables, QSqlDatabase db,
                  const QString &quoteStart, const QString &quoteEnd);

// The five statements of "&Create tables" with the three built-in levels, trimmed; on Oracle
// ":SchemaName" in any letter case becomes the schema.
QStringList createTablesStatements(const QString &createLevels, const QStringList &levelInserts,
                                   const QString &createPermissions, bool oracle,
                                   const QString &schema);

} // namespace Settings
