// Views of the project's database: creating, changing, dropping and reading them through the
// connection module (directly or through our tunnel) or through the connection script, and the
// quoting of the main database's identifiers.
#include "app/MainForm.h"

#include "core/Conversions.h"
#include "ui/WaitCursor.h"
#include "ui/qvMessageBoxDlg.h"
#include "database/ConnectionScript.h"
#include "database/DatabaseError.h"
#include "database/ViewDefinitions.h"
#include "database/dmUniDac.h"
#include "objects/ObjectKindList.h"
#include "objects/ProjectOpenArgs.h"
#include "objects/ObjectKinds.h"
#include "objects/frmProperties.h"
#include "platform/CodeEditor.h"

#include <QAction>
#include <QMenu>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTreeWidget>

namespace {

// Runs the statements in one transaction of the connection, rolled back when one fails. Through
// our tunnel the transaction is a batch that the script runs at the commit.
void runInTransaction(TdmUniDac &module, const QList<Database::TViewStatement> &statements)
{
    // The false stops Qt from opening the connection by itself, so the module must have opened it
    // before; on a closed one transaction() fails and its error is thrown.
    QSqlDatabase db = QSqlDatabase::database(module.ConnectionName(), false);
    if (!db.transaction())
        throw TDatabaseError(db.lastError().text());
    // A failed statement and a failed commit both land in the catch, which rolls back and
    // rethrows, so runDirect still gets the original error to turn into a message.
    try {
        for (const Database::TViewStatement &statement : statements)
            module.ExecSQL(statement.sql);
        if (!db.commit())
            throw TDatabaseError(db.lastError().text());
    } catch (...) {
        db.rollback();
        throw;
    }
}

// What runDirect needs to know of one DoView call. The action is compared exactly, in capitals,
// with "SHOW" and "CREATE"; other actions simply have their statements run.
struct TViewCall
{
    QString action;
    Database::TViewDatabase database;
    Database::TViewPlan plan;
};

// The direct route: the shared connection module when the program made one, else one of this
// call's own; either way it is closed again on every path. The database's message on failure.
std::optional<QString> runDirect(const KTVDatabase &database, const TViewCall &call,
                                 const QString &httpUrl, const QString &projectFile, QString &name,
                                 QString &sql)
{
    TdmUniDac ownModule;
    TdmUniDac &module = dmUniDac ? *dmUniDac : ownModule;
    // Declared after ownModule, so it runs before that module is destroyed, and it covers the
    // early returns as well as the exceptions.
    const auto close = qScopeGuard([&module] { module.Close(); });
    try {
        module.HttpUrl = httpUrl;
        module.Open(projectOpenArgs(database, call.database.type, projectFile));
        if (call.action == QLatin1String("SHOW")) {
            // A definition that cannot be found is not an error here: sql keeps the caller's value
            // and the call still counts as a success.
            if (const std::optional<QString> definition =
                    Database::readViewDefinition(module, call.plan.statements.first(),
                                                 Database::tokenizerOptions(call.database.type)))
                sql = *definition;
            return std::nullopt;
        }
        // A drop followed by a create must succeed or fail together, hence the transaction. Other
        // plans run statement by statement, and what ran before a failure is not rolled back here.
        if (call.plan.dropAndCreate) {
            runInTransaction(module, call.plan.statements);
        } else {
            for (const Database::TViewStatement &statement : call.plan.statements)
                module.ExecSQL(statement.sql);
        }
        // Done after the create and while the module is still open, since the new view must be in
        // the list of names. The caller goes on with the spelling found there, which may differ
        // from the one it asked for.
        if (call.action == QLatin1String("CREATE"))
            name = Database::databaseSpelling(name, module.GetTableNames(),
                                              call.database.quoteStart, call.database.quoteEnd);
        return std::nullopt;
    } catch (const TDatabaseError &error) {
        // The database error carries its text as a QString; other standard exceptions give bytes,
        // which are read in the local encoding. Both become the returned message, while an empty
        // optional means success.
        return error.message();
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    }
}

} // namespace

// ---- the connection script's route

// One request of action 4 (exec), 5 (vw) or 6 (execs); the script's message when it fails.
std::optional<QString> TMainFormViews::runViewScript(int action, const QString &statement,
                                                     Database::TScriptResult &result)
{
    {
        // The inner block ends the wait cursor's life as soon as the script has answered, before
        // the answer is judged.
        TWaitCursor cursor;
        result = Database::runScript(action, statement, mainForm().scriptValues(),
                                     LeadingInteger(mainForm().AppVersion()), false);
    }
    // Tested before the outcome, so that a script of the wrong version is reported as such and not
    // as a failed statement or a missing view.
    if (result.versionMismatch)
        return QStringLiteral("The connection script at the specified URL is not compatible "
                              "with this version of Varnisto.");
    // A statement succeeds with a number from 0 up, so 0 is a success and -1 a failure. Actions 5
    // and 6 must answer with text; a number from them counts as a failure.
    const bool ok = action == 4
                        ? result.outcome == Database::TScriptOutcome::Integer && result.number >= 0
                        : result.outcome == Database::TScriptOutcome::Text;
    if (ok)
        return std::nullopt;
    // The script's own words come first. The fixed sentences below serve only when it gave none;
    // the last one also covers action 6, whose message the caller drops.
    if (!result.message.isEmpty())
        return result.message;
    if (action == 4)
        return QStringLiteral("The connection script could not run the statement.");
    return QStringLiteral("The database has no view of that name.");
}

// Does the same work as runDirect, but with one request to the script for each statement. It
// returns the error message or nothing, and changes name or sql only after the requests they
// depend on have succeeded.
std::optional<QString> TMainFormViews::runScriptRoute(const QString &action,
                                                      const Database::TViewDatabase &database,
                                                      const Database::TViewPlan &plan,
                                                      QString &name, QString &sql)
{
    // Shared by the requests below, each of which overwrites it, so its text must be taken out
    // before the next request.
    Database::TScriptResult result;
    if (action == QLatin1String("SHOW")) {
        if (auto error = runViewScript(5, plan.statements.first().sql, result))
            return error;
        sql = Database::normalizeViewDefinition(result.text,
                                                Database::tokenizerOptions(database.type));
        return std::nullopt;
    }
    if (plan.dropAndCreate) {
        // The script has no transaction: the old definition is read first, so that the view
        // can be made again when the new one fails.
        const auto show = Database::viewPlan(QStringLiteral("SHOW"), database, name, {},
                                             Database::TViewRoute::Script);
        // A failure here returns before anything is dropped, so the view is left as it was.
        if (auto error = runViewScript(5, show->statements.first().sql, result))
            return error;
        const QString old = Database::normalizeViewDefinition(
            result.text, Database::tokenizerOptions(database.type));
        // Statement 0 is the drop and statement 1 the create; a plan with dropAndCreate must hold
        // both in that order. When the drop fails nothing has to be restored.
        if (auto error = runViewScript(4, plan.statements.at(0).sql, result))
            return error;
        // The new view failed after the old one was dropped, so the old definition is created
        // again under the same name. The first error is returned even when that works, because the
        // requested change was not made; when it fails too, the message holds both errors.
        if (auto error = runViewScript(4, plan.statements.at(1).sql, result)) {
            const auto restore = Database::viewPlan(QStringLiteral("CREATE"), database, name, old,
                                                    Database::TViewRoute::Script);
            Database::TScriptResult restored;
            if (auto lost = runViewScript(4, restore->statements.first().sql, restored))
                return *error + QStringLiteral("\r\nThe view could not be created again: ") + *lost;
            return error;
        }
        return std::nullopt;
    }
    // Stops at the first failure; statements that already ran stay in effect.
    for (const Database::TViewStatement &statement : plan.statements) {
        if (auto error = runViewScript(4, statement.sql, result))
            return error;
    }
    if (action == QLatin1String("CREATE")) {
        const QString query = Database::viewNameStatement(database, name);
        // The view exists by now, so a failed lookup is ignored and name keeps the requested
        // spelling instead of turning the success into an error. An empty query means there is
        // nothing to ask.
        if (!query.isEmpty() && !runViewScript(6, query, result))
            name = Database::scriptSpelling(name, result.text);
    }
    return std::nullopt;
}

// ---- DoView

KTVDatabasePtr TMainFormViews::viewDatabase() const
{
    // Null when no project is loaded or it has no database; callers must test for it.
    if (!mainForm().m_root || mainForm().m_root->DatabaseCount() < 1)
        return nullptr;
    return mainForm().m_root->Project()->Database();
}

// The project's own pair wins as soon as one half is set: with "[" as start and an empty end,
// exactly that pair is returned. Only when both are empty, or there is no database, does the
// database type decide.
std::pair<QString, QString> TMainFormViews::viewQuotes()
{
    const KTVDatabasePtr database = viewDatabase();
    if (database && !(database->QuoteStart().isEmpty() && database->QuoteEnd().isEmpty()))
        return {database->QuoteStart(), database->QuoteEnd()};
    return Database::sqlQuote(mainForm().GetDbType());
}

// Takes its quotes from viewQuotes, as UnquotedName does, so that both work with the same pair.
QString TMainFormViews::QuotedName(const QString &name)
{
    const auto [open, close] = viewQuotes();
    return Database::quotedName(name, open, close);
}

QString TMainFormViews::UnquotedName(const QString &name)
{
    const auto [open, close] = viewQuotes();
    return Database::unquotedName(name, open, close);
}

Database::TViewDatabase TMainFormViews::viewStatementDatabase()
{
    const KTVDatabasePtr database = viewDatabase();
    const auto [open, close] = viewQuotes();
    // Type and quotes are still filled in without a project database; the four fields between them
    // stay empty. The values are matched by position, so their order must follow the struct.
    if (!database)
        return {mainForm().GetDbType(), {}, {}, {}, {}, open, close};
    return {mainForm().GetDbType(),
            database->DbName(),
            database->DbSchema(),
            database->DbProvider(),
            database->ServerVersion(),
            open,
            close};
}

// Runs one action on a view and shows any error itself, so callers only need to stop on false.
// Both strings go in and out: CREATE may replace name with the database's spelling, and SHOW puts
// the definition into sql.
bool TMainFormViews::DoView(const QString &action, QString &name, QString &sql)
{
    const KTVDatabasePtr database = viewDatabase();
    const Database::TViewDatabase statementDatabase = viewStatementDatabase();
    const TdbType type = statementDatabase.type;
    // The script is used only for MySQL and PostgreSQL projects that connect by URL. Other types
    // go the direct route even then, with the URL handed to the module.
    const bool byScript =
        database && (type == dbMySQL || type == dbPostgreSQL) && mainForm().IsUrlConnect();
    const auto route = byScript ? Database::TViewRoute::Script : Database::TViewRoute::Direct;
    std::optional<Database::TViewPlan> plan;
    if (database)
        plan = Database::viewPlan(action, statementDatabase, name, sql, route);
    if (!plan) {
        // Reading fails quietly, with sql emptied so that no old text is taken for the definition.
        // The actions that would change the database do tell the user.
        if (action == QLatin1String("SHOW")) {
            sql.clear();
            return false;
        }
        mainForm().showError(name + QStringLiteral(": ") +
                             QStringLiteral("Views of this database type cannot be created, "
                                            "changed or dropped here."));
        return false;
    }
    // A plan exists only when there is a project database, so the dereference of database below
    // never meets a null.
    const TViewCall call{action, statementDatabase, *plan};
    const std::optional<QString> error =
        byScript ? runScriptRoute(action, statementDatabase, *plan, name, sql)
                 : runDirect(*database, call, mainForm().GetHttpUrl(), mainForm().ProjectFile(),
                             name, sql);
    if (error) {
        mainForm().showError(name + QStringLiteral(": ") + *error);
        return false;
    }
    return true;
}

// ---- Convert Custom View to View

namespace {

// Writes `to` into a setting that names `from` exactly; other settings stay as they are.
template<typename Get, typename Set>
void follow(const QString &from, const QString &to, Get get, Set set)
{
    // The comparison is case-sensitive, so a setting spelled "orders" is not touched when from is
    // "Orders".
    if (get() == from)
        set(to);
}

} // namespace

// Creates the database view first and converts the project's object second, so the project never
// refers to a view that the database refused. A custom view with an error or without SQL is turned
// away before the user is asked.
void TMainFormViews::dxBarBtnConvertCustomViewClick()
{
    QTreeWidgetItem *node =
        mainForm().TreeView1() ? mainForm().TreeView1()->currentItem() : nullptr;
    const KTVDatabasePtr database = viewDatabase();
    if (!node || !database)
        return;
    const QString customName = node->text(0);
    const KTVTablePtr table = database->TableByName(customName);
    if (!table)
        return;
    if (!table->ErrorText().trimmed().isEmpty()) {
        mainForm().showError(
            QStringLiteral("The Custom View has error, please fix it first.\r\n\r\nError: ") +
            table->ErrorText());
        return;
    }
    QString sql = table->CustomViewSQL();
    if (sql.trimmed().isEmpty()) {
        mainForm().showError(QStringLiteral("Missing SQL."));
        return;
    }
    TqvMessageBoxDlg question;
    if (question.MessageDlg(QStringLiteral("Are you sure you want to convert Custom View '%1' to "
                                           "database view? This action cannot be undone.")
                                .arg(customName),
                            mtConfirmation, mbOK | mbCancel, 0) != mrOk)
        return;
    TWaitCursor cursor;
    try {
        // A copy, because DoView may respell it. customName must keep the old spelling, by which
        // the project still knows the object.
        QString viewName = customName;
        if (!DoView(QStringLiteral("CREATE"), viewName, sql))
            return;
        // Takes both names: the one the project has now and the one the database gave the view.
        if (!mainForm().m_root->ConvertCustomView(customName, viewName)) {
            // The project lacks the view: it is taken out of the database again.
            const QString reason = mainForm().m_root->LastError();
            // DoView needs a string to refer to, though a drop has no definition. If the drop
            // fails as well, DoView shows that error first and the reason for the failed
            // conversion follows.
            QString none;
            DoView(QStringLiteral("DROP"), viewName, none);
            mainForm().showError(reason);
            return;
        }
        followConvertedView(customName, viewName);
        mainForm().BrowseData();
        selectViewNode(customName);
    } catch (const KTVError &error) {
        mainForm().showError(error.message());
    }
}

// The model's rename has moved the references already; what still names the custom view
// exactly is moved here, each setting only when it names it.
void TMainFormViews::followConvertedView(const QString &from, const QString &to)
{
    // The database kept the spelling, so each reference is already right.
    if (from == to)
        return;
    // Neither the root nor the database is tested here; the caller must have made sure of both, as
    // the conversion does through viewDatabase.
    const KTVProjectPtr project = mainForm().m_root->Project();
    const KTVDatabasePtr database = viewDatabase();
    follow(
        from, to, [&] { return project->SecurityTable(); },
        [&](const QString &v) { project->SetSecurityTable(v); });
    follow(
        from, to, [&] { return database->UserLevelTable(); },
        [&](const QString &v) { database->SetUserLevelTable(v); });
    follow(
        from, to, [&] { return database->PermissionTable(); },
        [&](const QString &v) { database->SetPermissionTable(v); });
    follow(
        from, to, [&] { return project->AuditTrailTable(); },
        [&](const QString &v) { project->SetAuditTrailTable(v); });
    const KTVTablesPtr tables = database->Tables();
    // These collections count from 1 up to and including Count().
    for (int i = 1; tables && i <= tables->Count(); ++i) {
        const KTVTablePtr object = tables->Item(i);
        // The source object is followed for reports only, while the link tables of the fields
        // below are checked for each kind of object.
        if (object->TblType() == QLatin1String("REPORT"))
            follow(
                from, to, [&] { return object->SourceObject(); },
                [&](const QString &v) { object->SetSourceObject(v); });
        const KTVFieldsPtr fields = object->Fields();
        for (int j = 1; fields && j <= fields->Count(); ++j) {
            const KTVFieldPtr field = fields->Item(j);
            follow(
                from, to, [&] { return field->LinkTable(); },
                [&](const QString &v) { field->SetLinkTable(v); });
        }
    }
    for (int i = 1; i <= project->RelationshipCount(); ++i) {
        const KTVRelationshipPtr relationship = project->Relationship(i);
        if (!relationship)
            continue;
        // Master and detail are tested separately, so a relationship of the view with itself has
        // both ends moved.
        follow(
            from, to, [&] { return relationship->MasterTable(); },
            [&](const QString &v) { relationship->SetMasterTable(v); });
        follow(
            from, to, [&] { return relationship->DetailTable(); },
            [&](const QString &v) { relationship->SetDetailTable(v); });
    }
}

void TMainFormViews::selectViewNode(const QString &name)
{
    QTreeWidget *tree = mainForm().TreeView1();
    if (!tree)
        return;
    // MatchFixedString ignores case, so the old name "Orders_V" still finds a node that the
    // database respelled as "orders_v". The recursive search may also find nodes of that name
    // elsewhere in the tree.
    const QList<QTreeWidgetItem *> found =
        tree->findItems(name, Qt::MatchFixedString | Qt::MatchRecursive);
    for (QTreeWidgetItem *item : found) {
        // Only a direct child of a "Views" node is accepted, which passes over equal names in
        // other branches; top-level items have no parent and are skipped.
        if (item->parent() && item->parent()->text(0) == QLatin1String("Views")) {
            tree->setCurrentItem(item);
            return;
        }
    }
}

// ---- Object Properties

void TMainFormViews::showObjectProperties()
{
    if (!mainForm().IsRootOrObjectSelected())
        return;
    // The selection test also lets the root through, so there may be no current table.
    const KTVTablePtr table = mainForm().GetCurrentTable();
    if (!table)
        return;
    QString sql;
    QString error;
    const QString type = table->TblType();
    if (type == QLatin1String("VIEW")) {
        // A local copy, since DoView takes the name by reference and the table's own name must not
        // change.
        QString name = table->TblName();
        // The text of a real view is read from the database at this moment, not from the project.
        // When that fails the dialog is not opened at all.
        if (!DoView(QStringLiteral("SHOW"), name, sql))
            return;
    } else if (type == QLatin1String("CUSTOMVIEW")) {
        // A custom view lives in the project, so its SQL and its error come from there without a
        // connection. Reports and linked tables below have only an error text, and for other types
        // both strings stay empty.
        sql = table->CustomViewSQL();
        error = table->ErrorText();
    } else if (type == QLatin1String("REPORT") || type == QLatin1String("LINKTABLE")) {
        error = table->ErrorText();
    }
    TfrmProperties properties(&mainForm());
    properties.SQL = sql;
    properties.Error = error;
    // Only the definition of a database view gets the MySQL dialect; a custom view keeps the
    // editor's default even in a MySQL project.
    if (type == QLatin1String("VIEW") && mainForm().GetDbType() == dbMySQL)
        properties.mmSQL->setSqlDialect(TSqlDialect::MySQL);
    properties.setObject(
        table, propertiesImage(mainForm().ObjectKindList().codeOf(table->TblName()), *table));
    properties.Execute();
}

// To be called once: each call adds a new connection to the same actions, so after a second call
// one click would run the handler twice.
void TMainFormViews::connectViewCommands()
{
    TMainForm *self = &mainForm();
    const auto make = [self](const char *name, const QString &caption, auto handler) {
        // An action that the form already has under this name is reused with its own caption; the
        // caption given here applies only to a newly added one.
        QAction *action = self->action(QString::fromLatin1(name));
        if (!action)
            action = self->addAction(QString::fromLatin1(name), caption);
        // The form is the context object, so Qt drops the connection when the form is destroyed
        // and the captured pointer is not used after that. Handlers run inside the form's guard.
        TMainForm::connect(action, &QAction::triggered, self,
                           [self, handler] { self->guard([=] { (self->*handler)(); }); });
        return action;
    };
    make("dxBarBtnProperties", TMainForm::tr("O&bject Properties"),
         &TMainForm::dxBarBtnPropertiesClick);
    make("dxBarBtnConvertCustomView", TMainForm::tr("Co&nvert Custom View to View"),
         &TMainForm::dxBarBtnConvertCustomViewClick);
    // Comes last, when both actions exist on the form.
    mainForm().buildTreeCommands();
}
