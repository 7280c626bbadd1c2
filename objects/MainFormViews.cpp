// Views of the project's database: reading a view's definition through the connection module,
// and the quoting of the main database's identifiers.
#include "app/MainForm.h"

#include "database/DatabaseError.h"
#include "database/DatabaseFile.h"
#include "database/ViewDefinitions.h"
#include "database/dmUniDac.h"

#include <QScopeGuard>

namespace {

Database::TOpenArgs viewOpenArgs(const KTVDatabase &database, TdbType type,
                                 const QString &projectFile)
{
    Database::TOpenArgs args;
    args.ProviderName = Database::viewProviderName(type);
    args.Server = database.DbHost();
    args.Port = database.DbPort();
    args.Username = database.DbUID();
    args.Password = database.DbPWD();
    args.Database = type == dbSQLite
                        ? Database::resolveDatabaseFile(database.DbPhyPath(), projectFile)
                        : database.DbName();
    args.Schema = database.DbSchema();
    args.SslCaCert = database.DbSslCaCert();
    args.SslCert = database.DbSslCert();
    args.SslCipherList = database.DbSslCipherList();
    args.SslKey = database.DbSslKey();
    args.SslMode = database.DbSslMode();
    return args;
}

bool connectsByScript(const KTVDatabase &database)
{
    return database.DbConnectMethod().compare(QLatin1String("URL"), Qt::CaseInsensitive) == 0;
}

// Through the shared connection module when the program made one, else through one of this
// call's own; either way it is closed again on every path. The database's message on failure.
std::optional<QString> readDirect(const KTVDatabase &database, TdbType type,
                                  const Database::TViewStatement &statement,
                                  const QString &projectFile, QString &sql)
{
    TdmUniDac ownModule;
    TdmUniDac &module = dmUniDac ? *dmUniDac : ownModule;
    const auto close = qScopeGuard([&module] { module.Close(); });
    try {
        module.HttpUrl.clear();
        module.Open(viewOpenArgs(database, type, projectFile));
        if (const std::optional<QString> definition =
                Database::readViewDefinition(module, statement))
            sql = *definition;
        return std::nullopt;
    } catch (const TDatabaseError &error) {
        return error.message();
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    }
}

} // namespace

KTVDatabasePtr TMainFormViews::viewDatabase() const
{
    if (!mainForm().m_root || mainForm().m_root->DatabaseCount() < 1)
        return nullptr;
    return mainForm().m_root->Project()->Database();
}

std::pair<QString, QString> TMainFormViews::viewQuotes()
{
    const KTVDatabasePtr database = viewDatabase();
    if (database && !(database->QuoteStart().isEmpty() && database->QuoteEnd().isEmpty()))
        return {database->QuoteStart(), database->QuoteEnd()};
    return Database::sqlQuote(mainForm().GetDbType());
}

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

bool TMainFormViews::DoView(const QString &action, QString &name, QString &sql)
{
    if (action != QLatin1String("SHOW")) {
        mainForm().showError(
            name + QStringLiteral(": ") +
            QStringLiteral("Creating, changing and dropping views is not available yet."));
        return false;
    }
    const KTVDatabasePtr database = viewDatabase();
    const TdbType type = mainForm().GetDbType();
    std::optional<Database::TViewStatement> statement;
    if (database && !Database::viewProviderName(type).isEmpty()) {
        const auto [open, close] = viewQuotes();
        statement = Database::showViewStatement({type, database->DbName(), database->DbSchema(),
                                                 database->DbProvider(), database->ServerVersion(),
                                                 open, close},
                                                name);
    }
    if (!statement) {
        sql.clear();
        return false;
    }
    if (connectsByScript(*database)) {
        mainForm().showError(name + QStringLiteral(": ") +
                             QStringLiteral("Reading a view through the connection script is not "
                                            "available yet."));
        return false;
    }
    if (const std::optional<QString> error =
            readDirect(*database, type, *statement, mainForm().ProjectFile(), sql)) {
        mainForm().showError(name + QStringLiteral(": ") + *error);
        return false;
    }
    return true;
}
