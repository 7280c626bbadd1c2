/*
 * Runs one SQL statement at a time on a named Qt connection and gives access to its rows. Open and
 * Execute both go through run, which prepares the joined lines of SQL, binds the collected values
 * and stores the query in m_query only on success. m_eof then decides whether a row can be read:
 * Open sets it from the first fetch, while Execute leaves it true.
 */
#include "database/UniQuery.h"

#include "database/DatabaseError.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>

void TUniQuery::setConnectionName(const QString &connectionName)
{
    Close();
    m_connectionName = connectionName;
}

void TUniQuery::bindValue(const QString &placeholder, const QVariant &value)
{
    m_named.append({placeholder, value});
}

void TUniQuery::addBindValue(const QVariant &value)
{
    m_positional.append(value);
}

void TUniQuery::run(bool forwardOnly)
{
    // Close leaves the bound values alone; clearing them there would lose what the caller bound
    // for this run.
    Close();
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.isOpen())
        throw TDatabaseError(QStringLiteral("The database connection is not open."));
    QSqlQuery query(db);
    // Qt wants this set before the query is prepared.
    query.setForwardOnly(forwardOnly);
    const bool prepared = query.prepare(SQL.join(QLatin1Char('\n')));
    for (const auto &[name, value] : m_named)
        query.bindValue(name, value);
    for (const QVariant &value : m_positional)
        query.addBindValue(value);
    // Cleared before the outcome is tested, so a statement that fails passes no values on to the
    // next run.
    m_named.clear();
    m_positional.clear();
    if (!prepared || !query.exec())
        throw TDatabaseError(query.lastError().text());
    m_query = std::move(query);
}

void TUniQuery::Open()
{
    run(true);
    m_eof = !m_query->next();
}

void TUniQuery::Execute()
{
    run(true);
    m_eof = true;
}

void TUniQuery::Next()
{
    if (m_query && !m_eof)
        m_eof = !m_query->next();
}

bool TUniQuery::Eof() const
{
    return m_eof;
}

bool TUniQuery::Active() const
{
    return m_query.has_value();
}

int TUniQuery::FieldCount() const
{
    return m_query ? m_query->record().count() : 0;
}

QVariant TUniQuery::FieldByName(const QString &name) const
{
    // QSqlRecord::indexOf strips quotes from the name; a field called a "b" needs an exact
    // comparison first.
    int index = -1;
    if (m_query) {
        const QSqlRecord record = m_query->record();
        // With the columns "id" and "ID", asking for "ID" gives index 1 here; the caseless loop
        // alone would give 0.
        for (int i = 0; i < record.count() && index < 0; ++i) {
            if (record.fieldName(i) == name)
                index = i;
        }
        for (int i = 0; i < record.count() && index < 0; ++i) {
            if (record.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
                index = i;
        }
    }
    // Qt's SQLite driver removes double quotes from result column names.
    if (index < 0 && m_query && name.contains(QLatin1Char('"')))
        index = m_query->record().indexOf(QString(name).remove(QLatin1Char('"')));
    if (index < 0)
        throw TDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return Field(index);
}

QVariant TUniQuery::Field(int index) const
{
    if (!m_query || m_eof || index < 0 || index >= FieldCount())
        throw TDatabaseError(QStringLiteral("No current row or no field %1").arg(index));
    return m_query->value(index);
}

int TUniQuery::RowsAffected() const
{
    // The query stays held after Execute for this count. After Close it is 0, and Qt gives -1 when
    // the number can't be determined.
    return m_query ? m_query->numRowsAffected() : 0;
}

void TUniQuery::Close()
{
    m_query.reset();
    m_eof = true;
}
