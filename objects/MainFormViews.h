#pragma once

#include "app/MainFormPart.h"
#include "database/ConnectionScript.h"
#include "database/ViewDefinitions.h"

#include <optional>

// TMainForm's share for the database views: creating, changing, dropping and reading views of
// the project's database, converting a custom view into one, and the object properties viewer.
class TMainFormViews : public TMainFormPart<TMainFormViews>
{
public:
    // "CREATE", "ALTER", "DROP" or "SHOW" (exactly) view `name`. CREATE sets `name` to the
    // database's spelling; SHOW reads the definition into `sql` (kept as passed when the
    // database has no such view on the direct route). False after "<name>: <message>" was
    // shown; SHOW of a database type without a statement is false with no message.
    bool DoView(const QString &action, QString &name, QString &sql);
    QString QuotedName(const QString &name);
    QString UnquotedName(const QString &name);

    void dxBarBtnConvertCustomViewClick();
    // The body of dxBarBtnPropertiesClick: TfrmProperties about the current object.
    void showObjectProperties();
    // The view commands' actions and their handlers; made once at start-up.
    void connectViewCommands();

protected:
    KTVDatabasePtr viewDatabase() const;
    std::pair<QString, QString> viewQuotes();
    Database::TViewDatabase viewStatementDatabase();
    void followConvertedView(const QString &from, const QString &to);
    void selectViewNode(const QString &name);
    std::optional<QString> runViewScript(int action, const QString &statement,
                                         Database::TScriptResult &result);
    std::optional<QString> runScriptRoute(const QString &action,
                                          const Database::TViewDatabase &database,
                                          const Database::TViewPlan &plan, QString &name,
                                          QString &sql);

    TMainFormViews() = default;
    ~TMainFormViews() = default;
};
