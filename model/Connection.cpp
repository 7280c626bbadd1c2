#include "model/Connection.h"

#include "database/DatabaseFile.h"
#include "model/Database.h"

namespace Model::Connection {

QString providerName(const QString &dbType)
{
    static const std::pair<const char *, const char *> providers[] = {
        {"MySQL", "MySQL"},   {"PostgreSQL", "PostgreSQL"}, {"Microsoft SQL Server", "SQL Server"},
        {"Oracle", "Oracle"}, {"SQLITE", "SQLite"},
    };
    for (const auto &[type, provider] : providers) {
        if (dbType.compare(QLatin1String(type), Qt::CaseInsensitive) == 0)
            return QLatin1String(provider);
    }
    return {};
}

::Database::TOpenArgs openArgs(const KTVConnectValues &values, const QString &projectFile)
{
    if (values.dbConnectMethod.compare(QLatin1String("URL"), Qt::CaseInsensitive) == 0)
        throw KTVError(QStringLiteral("connecting through an HTTP tunnel is not available yet"));
    ::Database::TOpenArgs args;
    args.ProviderName = providerName(values.dbType);
    if (args.ProviderName.isEmpty())
        throw KTVError(QStringLiteral("Connecting to a database of type \"%1\" is not available.")
                           .arg(values.dbType));
    if (args.ProviderName == QLatin1String("SQLite")) {
        args.Database = ::Database::resolveDatabaseFile(values.dbPhyPath, projectFile);
        return args;
    }
    args.Server = values.dbHost;
    args.Port = values.dbPort;
    args.Username = values.dbUID;
    args.Password = values.dbPWD;
    args.Database = values.dbName;
    args.Schema = args.ProviderName == QLatin1String("Oracle") && !values.dbSID.isEmpty() ? values.dbSID
                                                                                         : values.dbSchema;
    args.SslCaCert = values.dbSslCaCert;
    args.SslCert = values.dbSslCert;
    args.SslCipherList = values.dbSslCipherList;
    args.SslKey = values.dbSslKey;
    args.SslMode = values.dbSslMode;
    return args;
}

void storeValues(Model::Database &database, const KTVConnectValues &values)
{
    database.SetDbName(values.dbName);
    database.SetDbType(values.dbType);
    database.SetDbUID(values.dbUID);
    database.SetDbPWD(values.dbPWD);
    database.SetDbPath(values.dbPath);
    database.SetDbPhyPath(values.dbPhyPath);
    database.SetDbSchema(values.dbSchema);
    database.SetDbConnStr(values.dbConnStr);
    database.SetDbHost(values.dbHost);
    database.SetDbPort(values.dbPort);
    database.SetDbConnectMethod(values.dbConnectMethod);
    database.SetURL(values.URL);
    database.SetEncoding(values.Encoding);
    database.SetDbSslCaCert(values.dbSslCaCert);
    database.SetDbSslCert(values.dbSslCert);
    database.SetDbSslCipherList(values.dbSslCipherList);
    database.SetDbSslKey(values.dbSslKey);
    database.SetDbSslMode(values.dbSslMode);
}

KTVConnectValues storedValues(const Model::Database &database)
{
    KTVConnectValues values;
    values.dbName = database.DbName();
    values.dbType = database.DbType();
    values.dbPath = database.DbPath();
    values.dbPhyPath = database.DbPhyPath();
    values.dbConnStr = database.DbConnStr();
    values.dbSchema = database.DbSchema();
    values.dbHost = database.DbHost();
    values.dbPort = database.DbPort();
    values.dbUID = database.DbUID();
    values.dbPWD = database.DbPWD();
    values.dbConnectMethod = database.DbConnectMethod();
    values.URL = database.URL();
    values.Encoding = database.Encoding();
    values.dbSslCaCert = database.DbSslCaCert();
    values.dbSslCert = database.DbSslCert();
    values.dbSslCipherList = database.DbSslCipherList();
    values.dbSslKey = database.DbSslKey();
    values.dbSslMode = database.DbSslMode();
    return values;
}

} // namespace Model::Connection
