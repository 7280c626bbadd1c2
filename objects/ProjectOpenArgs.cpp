/*
 * Copies the connection settings of a database into open arguments, with the provider chosen from
 * `type` alone.
 */
#include "objects/ProjectOpenArgs.h"

#include "database/DatabaseFile.h"
#include "database/ViewDefinitions.h"

Database::TOpenArgs projectOpenArgs(const KTVDatabase &database, TdbType type,
                                    const QString &projectFile)
{
    Database::TOpenArgs args;
    args.ProviderName = Database::viewProviderName(type);
    args.Server = database.DbHost();
    args.Port = database.DbPort();
    args.Username = database.DbUID();
    args.Password = database.DbPWD();
    // SQLite opens a file, so DbPhyPath() takes the place of DbName(). The caller must pass the
    // type that matches the database, or the wrong one of the two is used.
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
