#pragma once

#include "database/ProviderOptions.h"
#include "database/QtConnection.h"
#include "database/UniMetaData.h"
#include "database/UniQuery.h"

#include <QString>
#include <QStringList>

// The program's one shared direct-access database module: one connection that a caller opens
// for the database it needs, uses through UniQuery1 or MetaData, and closes again. Open
// raises TDatabaseError with the driver's message; nothing stays open between two uses.
class TdmUniDac
{
public:
    TdmUniDac() = default;
    ~TdmUniDac(); // the module's destroy event: Close
    TdmUniDac(const TdmUniDac &) = delete;
    TdmUniDac &operator=(const TdmUniDac &) = delete;

    // Address of the connection library's HTTP tunnel; Open only reads it.
    QString HttpUrl;

    TUniQuery UniQuery1;
    TUniMetaData MetaData;

    void Open(const QString &ProviderName, const QString &Server, const QString &Port,
              const QString &Username, const QString &Password, const QString &Database,
              const QString &Schema, const QString &SslCaCert, const QString &SslCert,
              const QString &SslCipherList, const QString &SslKey, const QString &SslMode,
              const QString &ClientLibrary, const QString &EncryptionAlgorithm,
              const QString &EncryptionKey);
    void Open(const Database::TOpenArgs &args);

    // Closes UniQuery1 and MetaData, then the connection. Closing what is closed does nothing.
    void Close();

    bool Connected() const;
    // The Qt SQL connection's name while open; empty when closed.
    QString ConnectionName() const { return m_connection.database().connectionName(); }
    // What the last Open set: the settings and the provider options, name=value.
    const Database::TProviderSettings &Settings() const { return m_settings; }
    QStringList ProviderOptions() const { return m_settings.optionTexts(); }

    // Names of the connected database's tables: views too unless OnlyTables, system tables
    // only with AllTables.
    QStringList GetTableNames(bool AllTables = false, bool OnlyTables = false) const;
    void ExecSQL(const QString &statement);

private:
    TQtConnection m_connection;
    Database::TProviderSettings m_settings;
    TdbType m_type = dbOther;
    QString m_schema;
};

// The instance the program creates at start-up, right after the main window.
extern TdmUniDac *dmUniDac;
