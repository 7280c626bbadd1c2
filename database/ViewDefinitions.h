#pragma once

#include "database/DbTypes.h"

#include <QString>
#include <QVariantList>

#include <optional>

class TdmUniDac;

// Reading the definition of a database view: the statement for each dialect, the quoting pair
// of the main database's identifiers, and the clean-up of the text the database returns.
namespace Database {

// What the statements need to know of the main database.
struct TViewDatabase
{
    TdbType type = dbOther;
    QString databaseName;  // SQL Server: the catalogue the view is in
    QString schema;        // PostgreSQL: a comma list of schemas
    QString provider;      // the provider text the model keeps
    QString serverVersion; // major*10000 + minor*100 + patch; not a number counts as 0
    QString quoteStart;
    QString quoteEnd;
};

// A statement and the values of its "?" placeholders, in order. Names from the project reach
// the database only as bound values or as quoted identifiers.
struct TViewStatement
{
    QString sql;
    QVariantList values;
};

// `name` as an identifier between the quotes, every closing quote inside it doubled; unchanged
// when both quotes are empty.
QString quotedName(const QString &name, const QString &quoteStart, const QString &quoteEnd);
// The inverse of quotedName; a name that does not start and end with the quotes is unchanged.
QString unquotedName(const QString &name, const QString &quoteStart, const QString &quoteEnd);

// The SELECT statement inside a view definition, on one line: whitespace flattened, and a
// leading "CREATE ... VIEW name AS " taken off. Not trimmed.
QString normalizeViewDefinition(QString text);

// The statement whose first row's second column holds the definition of view `name`; nullopt
// for a database type that has none.
std::optional<TViewStatement> showViewStatement(const TViewDatabase &database, const QString &name);

// The provider name of the connection module for the types whose views it reads; empty for the
// others.
QString viewProviderName(TdbType type);

// Runs the statement on the open connection module and returns the normalised definition;
// nullopt when no row came back. Throws TDatabaseError with the database's message.
std::optional<QString> readViewDefinition(TdmUniDac &module, const TViewStatement &statement);

} // namespace Database
