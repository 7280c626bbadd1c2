#pragma once

// The rules of the linked database dialog (TfrmDatabase) and the linked tables dialog
// (TfrmLinkTable) that need no widget: filling the form from a stored linked database, the
// connection values the form gives, its input checks, the entry texts, the kinds and quotes of
// linked databases, the proposed linked table names and the checks on closing.
#include "model/KTVDatabase.h"
#include "database/ConnectionChecks.h"
#include "database/DbTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Database {

// The boxes of the linked database dialog, as typed.
struct TLinkForm
{
    QString label; // the selected type label; empty when none
    bool urlConnect = false;
    QString url;
    QString server;
    QString port;
    QString tnsName;
    QString user;
    QString password;
    QString database;
    QString schema;
    QString databaseFile;
    QString databasePath;
    QString dsn;     // never shown
    QString connStr; // never shown
    QString sslCaCert;
    QString sslCert;
    QString sslCipherList;
    QString sslKey;
    QString sslMode;
};

// The label of a stored linked database's form before the list is consulted: "Microsoft
// Access", "ODBC" and "Connection String" are no list entries, so the form then opens with
// the first label of `labels`.
struct TStoredForm
{
    TLinkForm form;
    QString storedLabel; // the label the stored type maps onto
};

// SetConnectionInfo: the form for a stored linked database; `labels` are the dialog's type
// list, `mySqlOdbcDriver` the driver name the connection strings use.
TStoredForm linkFormFromStored(const KTVLinkDatabase &database, const QStringList &labels,
                               const QString &mySqlOdbcDriver);

bool isMsSqlLabel(const QString &label);

// GetDatabaseDisplayName: the SQLite file's name without its folder, Oracle's schema, else
// the database name.
QString linkDisplayName(const TLinkForm &form);

// GetConnectionInfo and ConnectLinkDatabase's 20 values (the schema again in dbSID's place).
// `connStr` is the connection string built from the boxes for SQL Server and Oracle.
KTVConnectValues linkConnectValues(const TLinkForm &form, const QString &connStr);

// ValidateConnectionInput: the Database tab's checks with the dialog's own Oracle message.
TConnectionCheck checkLinkForm(const TLinkForm &form, bool checkDb,
                               std::function<bool(const QString &)> isHttpTunnel,
                               const QString &projectFile = {});

// ---- the linked tables dialog

// The type label of a stored type: "Microsoft Access", "Connection String", else the type.
QString linkTypeLabel(const QString &dbType);
// "shop (var: shop, type: MySQL, schema: s)".
QString linkEntryText(const KTVLinkDatabase &database);
// The kind by provider text and type.
TdbType linkKind(const QString &provider, const QString &dbType);
// The identifier quotes of a kind as the list of tables shows them (SQLite and ODBC none).
std::pair<QString, QString> linkQuotes(TdbType kind);
// A listed name without the kind's quotes, a doubled closing quote made single; names of
// kinds without quotes stay as they are.
QString unquotedLinkName(const QString &name, const std::pair<QString, QString> &quotes);
// The first of name, name2, name3, ... not among `taken` (compared ignoring case).
QString uniqueLinkName(const QString &name, const QStringList &taken);
// The ADO connection string of a stored ACCESS, ODBC or CONNECTIONSTRING link; empty else.
QString adoConnectionString(const KTVLinkDatabase &database);
// For the stored types that cannot be listed here: the message; empty for the others.
QString cannotListMessage(const QString &dbType);
// "Synchronize database" opens nothing for these: the form could not show them.
bool cannotEditHere(const KTVLinkDatabase &database, const QStringList &labels,
                    const QString &mySqlOdbcDriver);

struct TLinkRow
{
    QString tableName;
    QString linkedName;
    bool ticked = false;
};

struct TLinkCloseFailure
{
    QString message;
    int row = -1; // the row whose linked table name cell gets the focus; -1: the database list
};

// FormCloseQuery with OK: the first problem, or none.
std::optional<TLinkCloseFailure> linkCloseCheck(bool databaseSelected, const QList<TLinkRow> &rows,
                                                const QStringList &projectNames);
// The refusal to remove a linked database that still has linked tables.
QString removalRefusal(const QStringList &linkedTables);

} // namespace Database
