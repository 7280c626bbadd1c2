#pragma once

#include <QList>
#include <QString>

// Connection strings for the databases the program opens through ODBC or OLE DB, built from
// the Database tab's boxes, and reading single values back out of a stored string.
namespace Database {

// The boxes of a connection form, as typed, and the program-wide driver names.
struct TConnectionBoxes
{
    QString label; // selected type label, empty when none
    QString server;
    QString port;
    QString tnsName;
    QString username;
    QString password;
    QString database;
    QString databaseFile;
    QString schema;
    QString sqlServerProvider; // "SQLNCLI11", "MSOLEDBSQL" or empty
    QString mySqlOdbcDriver;
    QString pgOdbcDriver;
};

// The connection string for the selected label; the database item only with `withDbName`.
QString connStr(const TConnectionBoxes &boxes, bool withDbName);

// The value of `key` in `connectionString` (items key=value separated by ";"), found
// ignoring the case of a to z; empty when absent. Nothing is trimmed or unquoted.
QString connStrValue(const QString &connectionString, const QString &key);

// The stored string carries options that the Database tab cannot show.
bool hasExtraConnStrOptions(const QString &connectionString);

// The name of the database the boxes describe.
QString currentDbName(const TConnectionBoxes &boxes);

// One item of a connection string as a driver reads it: a value in braces may hold ";" and
// "=" ("{a;b}"), a doubled closing brace inside stands for one. The key is trimmed; the value
// is given without its braces. rawStart and rawEnd delimit the value as written.
struct TConnStrItem
{
    QString key;
    QString value;
    qsizetype rawStart = 0;
    qsizetype rawEnd = 0;
};
QList<TConnStrItem> connStrItems(const QString &connectionString);

// What a typed or pasted ODBC (or OLE DB) string names, by the keys drivers use: Server,
// Data Source, Address or Addr ("srv,1433" gives the port too); Port; Database or Initial
// Catalog; UID or User Id; PWD or Password; DSN. Empty where the string names nothing.
struct TConnStrParts
{
    QString server;
    QString port;
    QString database;
    QString username;
    QString password;
    QString dataSource; // DSN
};
TConnStrParts connStrParts(const QString &connectionString);

// The string with every password value (PWD, Password) emptied and all else as given: what
// may be kept where others can read it.
QString withoutConnStrPassword(const QString &connectionString);

// Whether the text is a whole number that fits 64 bits.
bool isWholeNumber(const QString &text);

} // namespace Database
