#pragma once

#include <QString>

namespace Platform {

// A string value of the machine-wide configuration, addressed as under HKEY_LOCAL_MACHINE on
// Windows ("SOFTWARE\ODBC\ODBCINST.INI\<driver>", value "Driver"). The ODBC driver keys are
// answered from unixODBC's odbcinst.ini (the folder $ODBCSYSINI, else /etc; the file name
// $ODBCINSTINI, else "odbcinst.ini"). Key and value names are matched ignoring letter case.
// Empty for anything absent and for keys this platform has no counterpart of.
QString readMachineString(const QString &keyPath, const QString &valueName);

} // namespace Platform
