#pragma once

#include <QString>

#include <functional>

// The input checks a connection form runs before it connects, lists server databases or
// tests its URL. The first failing check wins; it names its message, the kind of box that
// shows it and the control that gets the focus.
namespace Database {

enum class TCheckKind { Warning, Error, Information };

struct TConnectionCheckInput
{
    QString label;           // the selected type label; empty when none
    bool msSql = false;      // the Microsoft SQL Server predicate of the form
    bool urlConnect = false; // the URL box is ticked
    QString server;
    QString port;
    QString url;
    QString database;
    QString databaseFile;
    QString tnsName;
    QString tnsCaption = QStringLiteral("TNS name");
    QString schema;
    QString connStr;      // the connection string typed or pasted, for ODBC
    QString projectFile;  // a relative database file is taken from its folder
    bool checkDb = false; // also check the database and schema names
    // Whether an address answers as an HTTP tunnel; may throw when the request fails.
    std::function<bool(const QString &)> isHttpTunnel;
};

struct TConnectionCheck
{
    bool passed = true;
    QString message;
    TCheckKind kind = TCheckKind::Information;
    QString control;         // objectName of the control that gets the focus
    bool selectText = false; // the control's text is selected
};

TConnectionCheck checkConnectionInfo(const TConnectionCheckInput &input);

} // namespace Database
