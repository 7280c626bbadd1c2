#pragma once

#include <QString>
#include <QStringList>

// The ODBC drivers that unixODBC lists in its odbcinst.ini, in place of the machine
// registry's ODBCINST.INI key. A driver counts only when its "Driver" file exists; a relative
// file name is looked up in unixODBC's driver folder.
namespace Database {

struct TOdbcDriverList
{
    QString iniFile;      // the odbcinst.ini read
    QString driverFolder; // where relative "Driver" values are found
    QStringList sections; // installed drivers, in file order

    // The system's unixODBC files ($ODBCSYSINI or /etc).
    static TOdbcDriverList system();
    static TOdbcDriverList read(const QString &iniFile, const QString &driverFolder);
};

struct TSqlServerProvider
{
    QString provider;   // "SQLNCLI11", "MSOLEDBSQL" or empty
    QString odbcDriver; // the odbcinst.ini section that connects to SQL Server
};

// "SQL Server Native Client 11.0" gives SQLNCLI11; "ODBC Driver 18/17 for SQL Server",
// "SQL Server" or "FreeTDS" give MSOLEDBSQL; none gives empty texts.
TSqlServerProvider detectSqlServerProvider(const TOdbcDriverList &drivers);

// The MariaDB/MySQL and PostgreSQL driver names for connection strings; empty when absent.
QString mySqlOdbcDriver(const TOdbcDriverList &drivers);
QString pgOdbcDriver(const TOdbcDriverList &drivers);

// What a connection string can name through unixODBC: the installed drivers and the data
// sources (user and system), each in the order unixODBC lists them.
struct TOdbcSources
{
    QStringList drivers;
    QStringList dataSources;
};

// The names "odbcinst -q -d" or "odbcinst -q -s" prints, one "[name]" a line; other lines
// (warnings) are not names.
QStringList parseOdbcinstNames(const QString &output);
// The section names of an ini file in file order; none when it cannot be read.
QStringList iniSections(const QString &iniFile);
// Asks odbcinst when it can be run; otherwise, or when it lists nothing, reads unixODBC's ini
// files: odbcinst.ini and odbc.ini in $ODBCSYSINI (or /etc) and the user's $ODBCINI (or
// ~/.odbc.ini).
TOdbcSources listOdbcSources();

// The connection strings that choose a driver ("Driver={name};") or a data source
// ("DSN=name;"). A value that would end or split the item is put in braces, a closing brace
// doubled.
QString driverConnStr(const QString &driver);
QString dataSourceConnStr(const QString &dataSource);

} // namespace Database
