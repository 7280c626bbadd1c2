/*
 * Reads CREATE TABLE templates and data type names from an XML file and fills them in for one
 * database type. TStatementFile::load must come first: it checks that the file parses and keeps
 * its bytes, and statements and dataTypes parse those bytes again on each call. statementSql then
 * replaces the ":id" placeholders of a template with quoted names and type texts, while
 * firstUnusableName looks for names that cannot be used. Problems in the file are thrown as
 * TDatabaseError with the path in the message.
 */
#include "database/CreateTableStatements.h"

#include "database/DatabaseError.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

namespace Database {

namespace {

// Finds direct children only, in document order. A null parent gives an empty list, so callers
// need no test of their own.
QList<QDomElement> childElements(const QDomElement &parent, const QString &tag)
{
    QList<QDomElement> found;
    for (QDomElement child = parent.firstChildElement(tag); !child.isNull();
         child = child.nextSiblingElement(tag))
        found.append(child);
    return found;
}

// Holds the parsed document for the length of one call and words the errors about it. The path
// serves the messages alone; the file itself is not opened again.
class TReader
{
public:
    TReader(const QString &path, const QByteArray &content) : m_path(path)
    {
        // The content loaded once already; parsing again cannot fail differently.
        m_document.setContent(content);
    }

    QDomElement root() const { return m_document.documentElement(); }

    // Tests for presence, not content: an attribute written as "" passes and gives an empty text,
    // while a missing one throws.
    QString required(const QDomElement &element, const QString &attribute) const
    {
        if (!element.hasAttribute(attribute))
            throw TDatabaseError(QStringLiteral("%1: the element \"%2\"%3 has no attribute \"%4\".")
                                     .arg(QDir::toNativeSeparators(m_path), element.tagName(),
                                          where(element), attribute));
        return element.attribute(attribute);
    }

    TCreateTableName name(const QDomElement &element) const
    {
        // A braced list is evaluated from left to right, so of several missing attributes the
        // message names id first, then desc, then name.
        return {required(element, QStringLiteral("id")), required(element, QStringLiteral("desc")),
                required(element, QStringLiteral("name"))};
    }

    // Does not return, so the code after a call can rely on the element being there.
    [[noreturn]] void missing(const QString &what, const QString &statementId) const
    {
        throw TDatabaseError(QStringLiteral("%1: the statement \"%2\" has no \"%3\" element.")
                                 .arg(QDir::toNativeSeparators(m_path), statementId, what));
    }

private:
    static QString where(const QDomElement &element)
    {
        const QString id = element.attribute(QStringLiteral("id"));
        return id.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(id);
    }

    QString m_path;
    QDomDocument m_document;
};

// Searches each "statements" group in turn, and the first match wins when an id occurs twice. An
// unknown id gives a null element, on which further lookups also give null elements.
QDomElement findStatement(const QDomElement &root, const QString &id)
{
    for (const QDomElement &statements : childElements(root, QStringLiteral("statements"))) {
        for (const QDomElement &statement :
             childElements(statements, QStringLiteral("statement"))) {
            if (statement.attribute(QStringLiteral("id")) == id)
                return statement;
        }
    }
    return {};
}

// Shifts the letters a to z or A to Z by 32, the distance between the two cases in ASCII, as from
// 97 to 65 for "a". Other characters stay as they are, whatever the locale.
QString mapAscii(const QString &text, bool upper)
{
    QString result = text;
    for (QChar &c : result) {
        const char16_t u = c.unicode();
        if (upper && u >= u'a' && u <= u'z')
            c = QChar(u - 32);
        else if (!upper && u >= u'A' && u <= u'Z')
            c = QChar(u + 32);
    }
    return result;
}

} // namespace

TStatementFile TStatementFile::load(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (!QFileInfo(path).isFile())
        throw TDatabaseError(QStringLiteral("File %1 not found.").arg(shown));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TDatabaseError(QStringLiteral("Failed to load %1.").arg(shown));
    TStatementFile result;
    result.m_path = path;
    result.m_content = file.readAll();
    // This document is dropped on return; it is parsed here so that a malformed file fails at load
    // with its line, and the later readers can count on content that parses.
    QDomDocument document;
    QString message;
    int line = 0;
    if (!document.setContent(result.m_content, &message, &line))
        throw TDatabaseError(
            QStringLiteral("Failed to load %1. (line %2: %3)").arg(shown).arg(line).arg(message));
    return result;
}

// The result follows the order of ids, not that of the file, and an id given twice appears twice.
QList<TCreateTableStatement> TStatementFile::statements(const QStringList &ids) const
{
    const TReader reader(m_path, m_content);
    QList<TCreateTableStatement> result;
    for (const QString &id : ids) {
        const QDomElement statement = findStatement(reader.root(), id);
        const QDomElement table = statement.firstChildElement(QStringLiteral("table"));
        // Covers an id that is not in the file as well as a statement without a table: both are
        // skipped silently, so the result can be shorter than ids. A missing "sql" element, in
        // contrast, throws.
        if (table.isNull())
            continue;
        TCreateTableStatement entry;
        entry.statementId = id;
        entry.table = reader.name(table);
        const QDomElement sql = statement.firstChildElement(QStringLiteral("sql"));
        if (sql.isNull())
            reader.missing(QStringLiteral("sql"), id);
        entry.sql = sql.text();
        for (const QDomElement &field : childElements(statement, QStringLiteral("field")))
            entry.fields.append(reader.name(field));
        result.append(entry);
    }
    return result;
}

// databaseKey is the name of the attribute that holds the type's text, so "mysql" reads the mysql
// attribute of each datatype. One entry without that attribute makes the whole call throw.
QList<TDataType> TStatementFile::dataTypes(const QString &databaseKey) const
{
    const TReader reader(m_path, m_content);
    QList<TDataType> result;
    for (const QDomElement &group : childElements(reader.root(), QStringLiteral("datatypes"))) {
        for (const QDomElement &type : childElements(group, QStringLiteral("datatype"))) {
            const QString id = reader.required(type, QStringLiteral("id"));
            result.append({id, reader.required(type, databaseKey)});
        }
    }
    return result;
}

QString statementDatabaseKey(TdbType type)
{
    switch (type) {
    case dbMySQL:
        return QStringLiteral("mysql");
    case dbOracle:
        return QStringLiteral("oracle");
    case dbMSSQL:
        return QStringLiteral("mssql");
    case dbPostgreSQL:
        return QStringLiteral("postgresql");
    case dbAccess:
        return QStringLiteral("access");
    case dbSQLite:
        return QStringLiteral("sqlite");
    default:
        return {};
    }
}

// Unquoted names are folded to lower case by PostgreSQL and to upper case by Oracle. Following
// that here keeps a quoted name reachable without quotes later. Types not named here keep the case
// as typed.
QString adjustNameCase(const QString &name, TdbType type)
{
    if (type == dbMySQL || type == dbPostgreSQL)
        return mapAscii(name, false);
    if (type == dbOracle)
        return mapAscii(name, true);
    return name;
}

QString quoteStatementName(const QString &name, TdbType type,
                           const std::pair<QString, QString> &quotes)
{
    QString adjusted = adjustNameCase(name, type);
    // A closing quote inside the name is doubled so that it does not end the name early: with "["
    // and "]", "a]b" becomes "[a]]b]". The test is needed because replacing an empty text would
    // insert between the characters.
    if (!quotes.second.isEmpty())
        adjusted.replace(quotes.second, quotes.second + quotes.second);
    return quotes.first + adjusted + quotes.second;
}

QString statementSql(const TCreateTableStatement &statement, const QString &inputSql, TdbType type,
                     const std::pair<QString, QString> &quotes, const QString &schema,
                     const QList<TDataType> &dataTypes)
{
    // A text passed in takes the place of the file's template, but its placeholders are still
    // filled from the statement's ids.
    QString sql = inputSql.isEmpty() ? statement.sql : inputSql;
    QString tableName = quoteStatementName(statement.table.name, type, quotes);
    // For SQL Server the schema is quoted separately, so "dbo" and "Orders" give "[dbo].[Orders]"
    // with bracket quotes. A table name that contains a dot gets no prefix.
    if (type == dbMSSQL && !schema.isEmpty() && !tableName.contains(QLatin1Char('.')))
        tableName = quoteStatementName(schema, type, quotes) + QLatin1Char('.') + tableName;
    const QChar colon(u':');
    sql.replace(colon + statement.table.id, tableName);
    for (const TCreateTableName &field : statement.fields)
        sql.replace(colon + field.id, quoteStatementName(field.name, type, quotes));
    // Type texts go in without quotes or a change of case, since they are SQL and not names.
    for (const TDataType &dataType : dataTypes)
        sql.replace(colon + dataType.id, dataType.text);
    return sql;
}

// Counts rows as a flat list in which each table is followed by its fields. If the first statement
// has two fields, they are rows 1 and 2 and the second table is row 3. Returns the row of the
// first name that is blank or contains a space, or -1 when there is none.
int firstUnusableName(const QList<TCreateTableStatement> &statements)
{
    int row = 0;
    for (const TCreateTableStatement &statement : statements) {
        if (statement.table.name.trimmed().isEmpty() || statement.table.name.contains(u' '))
            return row;
        ++row;
        for (const TCreateTableName &field : statement.fields) {
            if (field.name.trimmed().isEmpty() || field.name.contains(u' '))
                return row;
            ++row;
        }
    }
    return -1;
}

} // namespace Database
