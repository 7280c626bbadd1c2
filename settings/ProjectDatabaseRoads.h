#pragma once

#include <QSqlDatabase>
#include <QStringList>

#include <functional>

class TMainForm;

// The roads to the project's main database for the commands that write to it (log tables,
// user level tables): the connection script for MySQL and PostgreSQL reached by URL, else the
// connection module opened on the project's connection (through our tunnel when it has one).
namespace Settings {

// Whether the connection script is the road.
bool usesConnectionScript(TMainForm &form);

// Runs the statements in order. On the script's road one call each, a negative count ending the
// run silently (the script shows its own failure); else on the module, a database error shown.
// True when every statement ran.
bool runOnProjectDatabase(TMainForm &form, const QStringList &statements);

// Runs `work` on the module's open connection to the project's database; an error it throws
// (std::exception) or a connection failure is shown. True when it ran.
bool withProjectConnection(TMainForm &form, const std::function<void(QSqlDatabase)> &work);

} // namespace Settings
