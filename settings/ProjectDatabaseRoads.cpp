/*
 * Runs work on the project's database by one of two roads: SQL sent through the connection script,
 * or a connection module opened for the length of one call. The choice depends on the database
 * type and on whether the project connects by URL. Statement errors on the module's road travel as
 * exceptions to one place that shows them.
 */
#include "settings/ProjectDatabaseRoads.h"

#include "app/MainForm.h"
#include "ui/WaitCursor.h"
#include "ui/qvMessageBoxDlg.h"
#include "database/ConnectionScript.h"
#include "database/DatabaseError.h"
#include "database/dmUniDac.h"
#include "objects/ProjectOpenArgs.h"

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>

namespace Settings {

namespace {

void showError(const QString &text)
{
    TqvMessageBoxDlg box;
    box.MessageDlg(text, mtError, mbOK, 0);
}

} // namespace

bool usesConnectionScript(TMainForm &form)
{
    const TdbType type = form.GetDbType();
    return form.IsUrlConnect() && (type == dbMySQL || type == dbPostgreSQL);
}

bool withProjectConnection(TMainForm &form, const std::function<void(QSqlDatabase)> &work)
{
    const KTVDatabasePtr database = form.PROJECT()->Database();
    // The shared module is used when there is one, otherwise a local one. The guard is declared
    // after both, so it closes the module before the local one is destroyed, and it clears the URL
    // so that the next user does not inherit it.
    TdmUniDac ownModule;
    TdmUniDac &module = dmUniDac ? *dmUniDac : ownModule;
    const auto close = qScopeGuard([&module] {
        module.Close();
        module.HttpUrl.clear();
    });
    try {
        // Inside the try block, so the cursor is gone before a handler shows its message.
        TWaitCursor cursor;
        module.HttpUrl = form.GetHttpUrl();
        module.Open(projectOpenArgs(*database, form.GetDbType(), form.ProjectFile()));
        work(QSqlDatabase::database(module.ConnectionName(), false));
        return true;
    } catch (const TDatabaseError &error) {
        showError(error.message());
    } catch (const std::exception &error) {
        showError(QString::fromLocal8Bit(error.what()));
    }
    return false;
}

bool runOnProjectDatabase(TMainForm &form, const QStringList &statements)
{
    if (usesConnectionScript(form)) {
        for (const QString &sql : statements) {
            const Database::TScriptResult result = form.GetXMLSchema(4, sql, false);
            if (result.outcome != Database::TScriptOutcome::Integer || result.number < 0)
                return false;
        }
        return true;
    }
    return withProjectConnection(form, [&statements](QSqlDatabase db) {
        for (const QString &sql : statements) {
            QSqlQuery query(db);
            // Throwing ends the loop, and withProjectConnection turns the exception into a message
            // and false.
            if (!query.exec(sql))
                throw std::runtime_error(query.lastError().text().toStdString());
        }
    });
}

} // namespace Settings
