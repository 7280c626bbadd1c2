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

} // namespace Database
