#pragma once

#include "database/DbTypes.h"
#include "database/SqlTokenizer.h"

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

// The SELECT statement inside a view definition, on one line with the same meaning (see
// flattenSql: a line comment becomes a block comment, literals and quoted names are kept), and
// a leading "CREATE ... VIEW name AS " taken off. Not trimmed.
QString normalizeViewDefinition(QString text, const TSqlTokenizerOptions &options = {});

// The statement whose first row's second column holds the definition of view `name`; nullopt
// for a database type that has none.
std::optional<TViewStatement> showViewStatement(const TViewDatabase &database, const QString &name);

// The provider name of the connection module for the types whose views it reads; empty for the
// others.
QString viewProviderName(TdbType type);

// How a view statement reaches the database: bound values through the connection module
// (directly or through our tunnel), or one text with literals through the connection script.
enum class TViewRoute { Direct, Script };

// The statements of one action in the order they run.
struct TViewPlan
{
    QList<TViewStatement> statements;
    // Drop and create: run as one transaction, rolled back when a statement fails (direct
    // route), or, on the script route which has none, the old definition is read first and
    // created again when the create fails.
    bool dropAndCreate = false;
};

// The plan of "CREATE", "ALTER", "DROP" or "SHOW" (compared exactly) for view `name` with
// the SELECT statement `sql`; nullopt when the database type has no statement for it. On the
// script route every bound value is written into the text as a literal (sqlLiteral).
std::optional<TViewPlan> viewPlan(const QString &action, const TViewDatabase &database,
                                  const QString &name, const QString &sql, TViewRoute route);

// `value` as a string literal: in single quotes, a quote inside doubled; for MySQL, whose
// strings take backslash escapes, a backslash doubled too.
QString sqlLiteral(const QString &value, TdbType type);
// The statement's "?" placeholders replaced by their values as literals, in order.
QString inlinedStatement(const TViewStatement &statement, TdbType type);

// The script route's query for the spelling the database gave a created view (MySQL and
// PostgreSQL; empty for the others), and the name to keep: the answer only when it equals
// `name` ignoring case (a failed or a LIKE-wildcard answer names another object).
QString viewNameStatement(const TViewDatabase &database, const QString &name);
QString scriptSpelling(const QString &name, const QString &answer);
// The direct route's spelling: the first of the connection's table names whose unquoted form
// equals `name` ignoring case; `name` when none does.
QString databaseSpelling(const QString &name, const QStringList &tableNames,
                         const QString &quoteStart, const QString &quoteEnd);

// Runs the statement on the open connection module and returns the normalised definition;
// nullopt when no row came back. Throws TDatabaseError with the database's message.
std::optional<QString> readViewDefinition(TdmUniDac &module, const TViewStatement &statement,
                                          const TSqlTokenizerOptions &options = {});
// The tokenizer's options for the SQL of a database type.
TSqlTokenizerOptions tokenizerOptions(TdbType type);

} // namespace Database
