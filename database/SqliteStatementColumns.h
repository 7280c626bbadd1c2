#pragma once

#include "database/SchemaSnapshot.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The column types of a SELECT on SQLite, as a view made of it has them: a column the statement
// takes straight from a table (or a view) keeps that column's declared type, so a custom view
// shows a table's VARCHAR(40) and DATE columns as the table does; an expression has none.
namespace Database {

// One declared type per column of `select`, in order (empty for an expression); an empty list
// when SQLite cannot make a view of the statement. Works on a read-only connection: the view is
// a temporary one, dropped again.
QStringList sqliteDeclaredTypes(const QSqlDatabase &db, const QString &select);

// Gives each field whose column has a declared type the type the schema reader gives a table
// column declared so; the other fields keep theirs. Nothing changes when the counts differ.
void applySqliteDeclaredTypes(QList<TSchemaField> &fields, const QStringList &declaredTypes);

} // namespace Database
