#pragma once

#include "database/DbTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The statement file "src/sql.xml": CREATE TABLE templates with placeholders for the table
// name, the field names and data types, and the SQL they give for one database kind. Loading
// and reading throw TDatabaseError with a text that names the file and what is wrong in it.
namespace Database {

// One row of the names grid: a statement's table or one of its fields.
struct TCreateTableName
{
    QString id;   // the placeholder id
    QString desc; // shown in the grid
    QString name; // the chosen name; the file's default until the user changes it
};

struct TCreateTableStatement
{
    QString statementId;
    TCreateTableName table;
    QString sql; // the template
    QList<TCreateTableName> fields;
};

struct TDataType
{
    QString id;
    QString text; // for the database key it was read for
};

class TStatementFile
{
public:
    // Throws "File <path> not found." and "Failed to load <path>." (with the parser's reason).
    static TStatementFile load(const QString &path);

    // The statements of these ids in that order; an id the file lacks gives none, as does a
    // statement without a table. A missing required attribute or "sql" element throws.
    QList<TCreateTableStatement> statements(const QStringList &ids) const;
    // Every data type in document order with its text for `databaseKey`, which each must have.
    QList<TDataType> dataTypes(const QString &databaseKey) const;

    const QString &path() const { return m_path; }

private:
    QString m_path;
    QByteArray m_content;
};

// "mysql", "oracle", "mssql", "postgresql", "access", "sqlite"; empty for other kinds.
QString statementDatabaseKey(TdbType type);

// The name as the database keeps an unquoted one: lower case on MySQL and PostgreSQL, upper
// case on Oracle, over ASCII letters only (a user's locale must not change it); else as is.
QString adjustNameCase(const QString &name, TdbType type);

// The name case-adjusted, each closing quote doubled, between the quotes.
QString quoteStatementName(const QString &name, TdbType type,
                           const std::pair<QString, QString> &quotes);

// The SQL of a statement for one database: `inputSql` when not empty, else its template, with
// the table, field and data type placeholders replaced in that order (each every occurrence,
// case counting). On SQL Server a schema that is not empty prefixes a table name without ".".
QString statementSql(const TCreateTableStatement &statement, const QString &inputSql, TdbType type,
                     const std::pair<QString, QString> &quotes, const QString &schema,
                     const QList<TDataType> &dataTypes);

// The first row whose chosen name is empty or holds a blank, in display order (a table, then
// its fields); -1 when every name is usable. Rows count from 0.
int firstUnusableName(const QList<TCreateTableStatement> &statements);

} // namespace Database
