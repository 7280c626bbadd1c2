#pragma once

#include <QString>

#include <utility>

// The database kinds the program tells apart, and the answers that follow from the kind:
// which database is meant (from the Database tab's type list and from the connected main
// database, either one is enough), its identifier quotes, and quoting a name safely.
enum TdbType {
    dbAccess,
    dbMSSQL,
    dbMSSQLCE, // never produced; kept so that the ordinals stay as stored
    dbMySQL,
    dbOracle,
    dbPostgreSQL,
    dbODBC,
    dbSQLite,
    dbOther
};

namespace Database {

// The connected main database as the predicates see it: none, or its type and provider text.
struct TConnectedDatabase
{
    bool connected = false;
    QString dbType;   // KTVDatabase::DbType
    QString provider; // KTVDatabase::DbProvider
};

// The kind of the connected main database; dbOther when none is connected.
TdbType dbTypeOf(const TConnectedDatabase &database);

// Opening and closing identifier quote of a kind ("[" "]", back-quotes, double quotes, none).
std::pair<QString, QString> sqlQuote(TdbType type);

// The predicates: `label` is the type list's selected label (empty when none).
bool isMySQL(const QString &label, const TConnectedDatabase &database);
bool isPostgreSQL(const QString &label, const TConnectedDatabase &database);
bool isOracle(const QString &label, const TConnectedDatabase &database);
bool isMSSQL(const QString &label, const TConnectedDatabase &database);
bool isSQLite(const TConnectedDatabase &database);
bool isMySQLSelected(const QString &label);
bool isPostgreSQLSelected(const QString &label);

// `name` between the quotes, every closing quote inside it doubled. With no quotes (ODBC and
// other kinds) the name is returned as it is.
QString quoteIdentifier(const QString &name, const std::pair<QString, QString> &quotes);
QString quoteIdentifier(const QString &name, TdbType type);

// The statement that makes `schema` the current schema of an Oracle session; empty when
// nothing is to be run (blank schema, or a kind other than Oracle).
QString sessionSchemaStatement(const QString &schema, TdbType type);

// The provider text the model keeps for a connection, holding the words dbTypeOf searches.
QString providerText(TdbType type, const QString &driverDescription = {});

} // namespace Database
