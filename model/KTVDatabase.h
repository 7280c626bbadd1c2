/*
 * Lays out a project's databases as abstract classes, with two plain structs beside them for the
 * values that calls take in. KTVDatabase gives the main database's tables, its quoting marks and
 * its settings, and the settings are declared by running one macro list through
 * KTV_DECLARE_PROPERTY. Linked databases are reached through KTVDatabases, by position or by
 * identifier, and come back as shared pointers to classes with getters alone.
 */
#pragma once

// The main database, the linked databases and the values a connection is made with.

#include "model/KTVForward.h"
#include "model/KTVProperty.h"

#include <QString>

// ---- Main database: connection settings, then security settings
#define KTV_DATABASE_PROPERTIES(X)                                                                 \
    X(QString, DbName)                                                                             \
    X(QString, DbType)                                                                             \
    X(QString, DbUID)                                                                              \
    X(QString, DbPWD)                                                                              \
    X(QString, DbPath)                                                                             \
    X(QString, DbPhyPath)                                                                          \
    X(QString, DbSchema)                                                                           \
    X(QString, PgSchema)                                                                           \
    X(QString, DbConnStr)                                                                          \
    X(QString, DbHost)                                                                             \
    X(QString, DbPort)                                                                             \
    X(QString, DbConnectMethod)                                                                    \
    X(QString, URL)                                                                                \
    X(QString, Encoding)                                                                           \
    X(QString, DbSslCaCert)                                                                        \
    X(QString, DbSslCert)                                                                          \
    X(QString, DbSslCipherList)                                                                    \
    X(QString, DbSslKey)                                                                           \
    X(QString, DbSslMode)                                                                          \
    X(int, MaxUploadSize)                                                                          \
    X(QString, UserLevels)                                                                         \
    X(QString, UserIdField)                                                                        \
    X(QString, ParentUserIdField)                                                                  \
    X(QString, UserLevelField)                                                                     \
    X(bool, DynamicUserLevels)                                                                     \
    X(QString, UserLevelTable)                                                                     \
    X(QString, UserLevelIdField)                                                                   \
    X(QString, UserLevelNameField)                                                                 \
    X(QString, PermissionTable)                                                                    \
    X(QString, PermissionTableNameField)                                                           \
    X(QString, PermissionUserLevelField)                                                           \
    X(QString, PermissionField)                                                                    \
    X(QString, UserProfileField)

// The methods written out here are pure virtual, so adding one leaves each implementing class
// abstract until it defines that method too. Tables come out by number, with ObjectCount and
// ObjectByIndex, or by name, with TableByName, and both ways end in a KTVTablePtr.
class KTVDatabase
{
public:
    virtual ~KTVDatabase() = default;

    virtual KTVTablesPtr Tables() const = 0;
    virtual int ObjectCount() const = 0;
    virtual KTVTablePtr ObjectByIndex(int i) const = 0;
    virtual KTVTablePtr TableByName(const QString &name) const = 0;
    virtual bool IsTableLoaded(const QString &name) const = 0;
    virtual QString SyncCheckText() const = 0;
    virtual QString DbProvider() const = 0;
    virtual QString ServerVersion() const = 0;
    // The opening and closing marks are separate because they can differ: SQL Server writes
    // [Order], while MySQL puts the same backtick on both sides. Take both from the same database
    // when quoting a name.
    virtual QString QuoteStart() const = 0;
    virtual QString QuoteEnd() const = 0;

    // The preprocessor applies the macro named here to each pair in the list, so X(int,
    // MaxUploadSize) becomes KTV_DECLARE_PROPERTY(int, MaxUploadSize). A new setting is one more X
    // line, and each line of the list but the last must end in a backslash, or the list stops
    // there.
    KTV_DATABASE_PROPERTIES(KTV_DECLARE_PROPERTY)
};

// A linked database: a further database whose tables the project uses as linked tables.
// Changes go through KTV::UpdateLinkDatabase.
class KTVLinkDatabase
{
public:
    virtual ~KTVLinkDatabase() = default;

    // Assigned by the model; stable.
    virtual QString DbID() const = 0;
    // A safe identifier, unique in the project: the connection's name in generated code.
    virtual QString DbVar() const = 0;
    virtual QString DbName() const = 0;
    // "MySQL", "PostgreSQL", "Microsoft SQL Server", "Oracle", "SQLITE", or a stored "ACCESS",
    // "ODBC" or "CONNECTIONSTRING".
    virtual QString DbType() const = 0;
    virtual QString DbPath() const = 0;
    virtual QString DbPhyPath() const = 0;
    virtual QString DbConnectMethod() const = 0;
    virtual QString URL() const = 0;
    virtual QString DbHost() const = 0;
    // Held as text, so an empty port stays distinct from 0, and "3306" must be converted before it
    // is used as a number.
    virtual QString DbPort() const = 0;
    virtual QString DbUID() const = 0;
    virtual QString DbPWD() const = 0;
    virtual QString DbConnStr() const = 0;
    virtual QString DbProvider() const = 0;
    virtual QString DbSchema() const = 0;
    virtual QString DbSslCaCert() const = 0;
    virtual QString DbSslCert() const = 0;
    virtual QString DbSslCipherList() const = 0;
    virtual QString DbSslKey() const = 0;
    virtual QString DbSslMode() const = 0;
};

// The project's linked databases in a stable order (the order they were added), 1-based.
class KTVDatabases
{
public:
    virtual ~KTVDatabases() = default;

    virtual int Count() const = 0;
    // With three linked databases the valid positions are 1, 2 and 3, so a loop runs from 1 up to
    // and including Count().
    virtual KTVLinkDatabasePtr Item(int i) const = 0;
    // By identifier, or null.
    virtual KTVLinkDatabasePtr ItemByID(const QString &dbId) const = 0;
};

// The values of a connection, in their fixed order: KTV::Connect and the linked databases.
struct KTVConnectValues
{
    // Nearly all the members are QString, so an initialiser list that fills them by position still
    // compiles after two of them are swapped, and a user name could then land in the password.
    QString dbName;
    QString dbType;
    QString dbPath;
    QString dbPhyPath;
    // The one member that needs an initialiser: a QString starts out empty by itself, but a plain
    // bool would hold an indeterminate value.
    bool dbUseServerMappath = false;
    QString dbConnStr;
    QString dbSchema;
    QString dbHost;
    QString dbPort;
    QString dbUID;
    QString dbPWD;
    // KTVLinkDatabase has no getter for this value, nor for dbUseServerMappath or Encoding, so
    // values copied from a linked database leave these three at their defaults unless they are set
    // separately.
    QString dbSID;
    QString dbConnectMethod;
    QString URL;
    QString Encoding;
    QString dbSslCaCert;
    QString dbSslCert;
    QString dbSslCipherList;
    QString dbSslKey;
    QString dbSslMode;
};

// The inputs of KTV::GetServerDatabases, in their fixed order; the reserved ones stay empty.
struct KTVServerQuery
{
    QString provider;
    QString server;
    QString port;
    QString user;
    QString password;
    // The reserved members hold places: with these two present url is the eighth value, and
    // dropping one would shift url and the SSL values for code that fills the struct by position.
    QString reserved1;
    QString reserved2;
    QString url;
    QString reserved3;
    QString sslCaCert;
    QString sslCert;
    QString sslCipherList;
    QString sslKey;
    QString sslMode;
};
