#pragma once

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

// Whether the text is a whole number that fits 64 bits.
bool isWholeNumber(const QString &text);

} // namespace Database
