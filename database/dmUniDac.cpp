/*
 * Keeps one database connection in step with the query and metadata objects that work on it. Open
 * turns its arguments into provider settings, translates them for Qt, opens the connection and
 * hands its name to both objects; Close releases them first and the connection last. The type and
 * schema stored by Open steer GetTableNames, which, like ExecSQL, throws TDatabaseError while
 * nothing is open.
 */
#include "database/dmUniDac.h"

#include "database/DatabaseError.h"
#include "database/OdbcDrivers.h"
#include "database/SchemaReader.h"

#include <QSqlError>
#include <QSqlQuery>

TdmUniDac *dmUniDac = nullptr;

TdmUniDac::~TdmUniDac()
{
    Close();
}

void TdmUniDac::Open(const QString &ProviderName, const QString &Server, const QString &Port,
                     const QString &Username, const QString &Password, const QString &Database,
                     const QString &Schema, const QString &SslCaCert, const QString &SslCert,
                     const QString &SslCipherList, const QString &SslKey, const QString &SslMode,
                     const QString &ClientLibrary, const QString &EncryptionAlgorithm,
                     const QString &EncryptionKey)
{
    Open(Database::TOpenArgs{ProviderName, Server, Port, Username, Password, Database, Schema,
                             SslCaCert, SslCert, SslCipherList, SslKey, SslMode, ClientLibrary,
                             EncryptionAlgorithm, EncryptionKey, QString(), QString()});
}

void TdmUniDac::Open(const Database::TOpenArgs &args)
{
    Close();
    // A tunnel address set on the module wins over the one in args; args.HttpUrl counts only while
    // HttpUrl is empty.
    m_settings = Database::providerSettings(args, HttpUrl.isEmpty() ? args.HttpUrl : HttpUrl);
    Database::TQtTranslation translation;
    // The translation keeps its own default driver name when no installed driver is detected.
    const QString odbc =
        Database::detectSqlServerProvider(Database::TOdbcDriverList::system()).odbcDriver;
    if (!odbc.isEmpty())
        translation.sqlServerOdbcDriver = odbc;
    m_connection.open(Database::qtConnectionSettings(m_settings, translation), false);
    m_type = Database::dbTypeOfProvider(args.ProviderName);
    m_schema = m_settings.option(QStringLiteral("Schema")).value_or(QString());
    // The name must be read after open, since both objects find the connection by it.
    const QString name = m_connection.database().connectionName();
    UniQuery1.setConnectionName(name);
    MetaData.setConnection(name, m_type, m_schema);
}

void TdmUniDac::Close()
{
    UniQuery1.Close();
    MetaData.Close();
    m_connection.close();
}

bool TdmUniDac::Connected() const
{
    return m_connection.isOpen();
}

QStringList TdmUniDac::GetTableNames(bool AllTables, bool OnlyTables) const
{
    if (!Connected())
        throw TDatabaseError(QStringLiteral("The database connection is not open."));
    QStringList names;
    const auto objects =
        Database::catalogueObjects(m_connection.database(), m_type, m_schema, AllTables);
    for (const auto &object : objects) {
        if (OnlyTables && object.kind == Database::TSchemaObjectKind::View)
            continue;
        // A system object in schema "sys" named "objects" is listed as "sys.objects"; other
        // objects keep the bare name, whatever their schema.
        names.append(object.system && !object.schema.isEmpty()
                         ? object.schema + QLatin1Char('.') + object.name
                         : object.name);
    }
    return names;
}

void TdmUniDac::ExecSQL(const QString &statement)
{
    if (!Connected())
        throw TDatabaseError(QStringLiteral("The database connection is not open."));
    QSqlQuery query(m_connection.database());
    if (!query.exec(statement))
        throw TDatabaseError(query.lastError().text());
}
