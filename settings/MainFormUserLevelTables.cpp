// The "&Create tables" and "&Migrate" commands of the Advanced Security dialog's "Dynamic User
// Levels" tab: the two user level tables made with the three built-in levels, and the static
// levels copied into them by the migration plan, on the road of the project's database.
#include "app/MainForm.h"

#include "ui/WaitCursor.h"
#include "ui/qvMessageBoxDlg.h"
#include "database/ConnectionScript.h"
#include "database/frmCreateTable.h"
#include "settings/ProjectDatabaseRoads.h"
#include "settings/SecurityMigration.h"
#include "settings/frmAdvSecurity.h"

#include <QScopeGuard>

using namespace Settings;

namespace {

// Each call makes its own box and returns the button's result code. The question in
// migrateUserLevels compares that code with mrYes, while the plain notices ignore it.
int message(const QString &text, TMsgDlgType kind, TMsgDlgButtons buttons = mbOK)
{
    TqvMessageBoxDlg box;
    return box.MessageDlg(text, kind, buttons, 0);
}

// The colon names are the ones createUserLevelTables passes to AddStatement and GetName, and the
// texts go through the dialog's GetSQL before they run, so a name changed here has to change there
// too. Two of the IDs are negative, so the ID column needs a signed type.
const char *const kLevelInserts[] = {
    "INSERT INTO :UserLevels (:UserLevelID, :UserLevelName) VALUES (-2, 'Anonymous')",
    "INSERT INTO :UserLevels (:UserLevelID, :UserLevelName) VALUES (-1, 'Administrator')",
    "INSERT INTO :UserLevels (:UserLevelID, :UserLevelName) VALUES (0, 'Default')",
};

// The list is read by position, in the order createUserLevelTables builds it: level table, its ID
// and name fields, permission table, its table name, level and permission fields. A list that is
// too short gives empty names, because value() returns an empty string past the end.
TLevelTables levelTables(const QStringList &names)
{
    return {names.value(0).trimmed(), names.value(1).trimmed(), names.value(2).trimmed(),
            names.value(3).trimmed(), names.value(4).trimmed(), names.value(5).trimmed(),
            names.value(6).trimmed()};
}

// One statement of the migration through the connection script: the rows it changed, or for a
// find the rows it matches, negative on failure. A find is counted by the script's scalar query
// (its statement runner reports no rows for a SELECT on PostgreSQL).
int scriptCount(TMainForm &form, const QString &sql)
{
    // Only the exact leading text is swapped, so "SELECT * FROM t WHERE a = 1" is sent as "SELECT
    // COUNT(*) FROM t WHERE a = 1". A find written in another form would go to the statement
    // runner below.
    static const QString find = QStringLiteral("SELECT * FROM ");
    if (sql.startsWith(find)) {
        const Database::TScriptResult result = form.GetXMLSchema(
            6, QStringLiteral("SELECT COUNT(*) FROM ") + sql.mid(find.size()), false);
        bool ok = false;
        const int count = result.text.trimmed().toInt(&ok);
        // The scalar arrives as text, so both the outcome and the number parse must succeed. An
        // empty or non-numeric reply counts as a failure, not as zero matches.
        return result.outcome == Database::TScriptOutcome::Text && ok ? count : -1;
    }
    const Database::TScriptResult result = form.GetXMLSchema(4, sql, false);
    return result.outcome == Database::TScriptOutcome::Integer ? int(result.number) : -1;
}

} // namespace

// Works in three stages: the dialog supplies the SQL and the names, the statements run on the
// project's database, and the project is then synchronized with it. The result is true only when
// all three succeed.
bool TMainFormSecurity::createUserLevelTables(TfrmAdvSecu &advSecu,
                                              const std::function<bool(TfrmCreateTable &)> &answer)
{
    TMainForm &form = mainForm();
    const TdbType type = form.GetDbType();
    if (type != dbAccess && type != dbMSSQL && type != dbMySQL && type != dbOracle &&
        type != dbPostgreSQL) {
        message(TMainForm::tr("Database type not supported."), mtInformation);
        return false;
    }
    const KTVProjectPtr project = form.m_project;
    const KTVDatabasePtr database = project->Database();
    QStringList statements, names;
    {
        // The dialog lives only in this block, so the statements and names are copied into the
        // outer variables before it is destroyed.
        TfrmCreateTable dialog(&form, {form.BaseFolder(),
                                       type,
                                       {database->QuoteStart(), database->QuoteEnd()},
                                       database->DbSchema()});
        const int levels = dialog.AddStatement(QStringLiteral("UserLevels"));
        const int permissions = dialog.AddStatement(QStringLiteral("UserLevelPermissions"));
        // With a callback, the statements are loaded and the callback answers in place of the
        // user; without one the dialog runs itself. A refusal leaves before anything has touched
        // the database.
        if (!(answer ? dialog.loadStatements() && answer(dialog) : dialog.Execute()))
            return false;
        QStringList inserts;
        for (const char *insert : kLevelInserts)
            inserts << dialog.GetSQL(levels, QString::fromLatin1(insert));
        statements =
            createTablesStatements(dialog.GetSQL(levels), inserts, dialog.GetSQL(permissions),
                                   type == dbOracle, database->DbSchema());
        // This order is a contract with levelTables, which picks the names by index, and with the
        // seven boxes checked in advSecuCloseFailure.
        names = {dialog.GetName(levels),
                 dialog.GetName(levels, QStringLiteral("UserLevelID")),
                 dialog.GetName(levels, QStringLiteral("UserLevelName")),
                 dialog.GetName(permissions),
                 dialog.GetName(permissions, QStringLiteral("TableName")),
                 dialog.GetName(permissions, QStringLiteral("UserLevelID")),
                 dialog.GetName(permissions, QStringLiteral("Permission"))};
    }
    const bool dynamicLoad = project->DynamicLoad();
    project->SetDynamicLoad(false);
    // The guard puts the project's own dynamic load setting back on every return below, including
    // the two failures.
    const auto restore = qScopeGuard([&] { project->SetDynamicLoad(dynamicLoad); });
    // No message is added here, since the failure has already been shown on the road that was
    // taken.
    if (!runOnProjectDatabase(form, statements))
        return false;
    // The tables already exist at this point, so a failure here leaves them in the database while
    // the tab keeps its former names.
    if (!form.SynchronizeDB(false)) {
        message(project->LastError(), mtError);
        return false;
    }
    advSecu.setDynamicNames(names);
    message(TMainForm::tr("Tables have been created successfully."), mtInformation);
    return true;
}

// Nothing is written until the user has agreed, neither target is a linked table and the plan has
// steps. An empty plan returns false without a message.
bool TMainFormSecurity::migrateUserLevels(TfrmAdvSecu &advSecu)
{
    TMainForm &form = mainForm();
    if (message(TMainForm::tr("Varnisto will migrate the existing static User Levels to the "
                              "database. Existing settings in the User Level Table and User "
                              "Level Permission Table may be overwritten. Do you want to "
                              "continue?"),
                mtConfirmation, mbYes | mbNo) != mrYes)
        return false;
    const KTVProjectPtr project = form.m_project;
    const KTVDatabasePtr database = project->Database();
    const TLevelTables tables = levelTables(advSecu.dynamicNames());
    {
        form.SetBookmark();
        // The bookmark is restored when the block ends, also on the early return for a linked
        // table.
        const auto restore = qScopeGuard([&form] { form.GotoBookmark(); });
        for (const QString &name : {tables.levelTable, tables.permissionTable}) {
            const KTVTablePtr object = database->TableByName(name);
            // A name that TableByName does not find passes this test; only a table that is found
            // and is linked stops the migration.
            if (object && object->TblType() == QLatin1String("LINKTABLE")) {
                message(TMainForm::tr("Migrating data to Linked Table is not supported."), mtError);
                return false;
            }
        }
    }
    TWaitCursor cursor;
    const QList<TMigrationStep> plan = migrationPlan(project->ProjectID(), advSecu.UserLevels());
    if (plan.isEmpty())
        return false;
    const QString quoteStart = database->QuoteStart(), quoteEnd = database->QuoteEnd();
    bool done = false;
    // Both branches carry out the same plan. The script gets finished SQL texts and reports a
    // count for each through scriptCount, while the open connection is handed to runBoundPlan.
    if (usesConnectionScript(form)) {
        done = runScriptPlan(plan, tables, quoteStart, quoteEnd, form.GetDbType() == dbMySQL,
                             [&form](const QString &sql) { return scriptCount(form, sql); });
    } else {
        // Here done means that the connection opened and no exception left the plan; an error has
        // then already been shown by withProjectConnection.
        done = withProjectConnection(
            form, [&](QSqlDatabase db) { runBoundPlan(plan, tables, db, quoteStart, quoteEnd); });
    }
    if (done)
        message(TMainForm::tr("User Level permissions have been migrated successfully."),
                mtInformation);
    return done;
}
