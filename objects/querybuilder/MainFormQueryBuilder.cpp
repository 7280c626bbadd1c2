/*
 * Hands the query builder dialog the dialect and connection string that go with the main form's
 * database. A database type not named in the switch falls back to the generic SQL dialect. Without
 * a dialog nothing is set and only the type is returned.
 */
#include "app/MainForm.h"

#include "objects/frmQueryBuilder.h"

namespace {

qb::TqbType qbTypeOf(TdbType type)
{
    switch (type) {
    case dbAccess:
        return qb::qbAccess;
    case dbMSSQL:
        return qb::qbMSSQL;
    case dbMySQL:
        return qb::qbMySQL;
    case dbOracle:
        return qb::qbOracle;
    case dbPostgreSQL:
        return qb::qbPostgreSQL;
    case dbSQLite:
        return qb::qbSQLite;
    default:
        return qb::qbSQL;
    }
}

} // namespace

TdbType TMainFormQueryBuilder::SetupQueryBuilder()
{
    const TdbType type = mainForm().GetDbType();
    if (!queryBuilder())
        return type;
    frmQueryBuilder->SetQBType(qbTypeOf(type));
    // The root may be absent or its project without a database; the pointer then stays null and
    // the main form's general connection string is used.
    const KTVPtr root = mainForm().ROOT();
    const KTVDatabasePtr database =
        root && root->DatabaseCount() > 0 ? root->Project()->Database() : nullptr;
    if (database && database->DbType() == QLatin1String("ODBC"))
        frmQueryBuilder->SetConnectionString(QStringLiteral("Provider=MSDASQL.1;Password=") +
                                             database->DbPWD() + QStringLiteral(";User ID=") +
                                             database->DbUID() + QStringLiteral(";Data Source=") +
                                             database->DbName());
    else
        frmQueryBuilder->SetConnectionString(mainForm().GetConnStr(true));
    return type;
}
