/*
 * Reads the tables and views of one connection into memory and hands them out row by row. Open
 * fetches the catalogue objects, filters them by the restrictions and fills m_rows; Next then
 * moves m_row, and FieldByName reads the row it points to. setConnection has to come before Open,
 * which looks the connection up by its stored name.
 */
#include "database/UniMetaData.h"

#include "database/DatabaseError.h"

#include <QSqlDatabase>

void TUniMetaData::setConnection(const QString &connectionName, TdbType type, const QString &schema)
{
    Close();
    m_connectionName = connectionName;
    m_type = type;
    m_schema = schema;
}

// Names match without regard to case or outer spaces, and the first match wins. The value is all
// that follows the first "=", untrimmed. No match gives an empty text, which Open takes as no
// restriction.
QString TUniMetaData::restriction(const QString &name) const
{
    for (const QString &item : Restrictions) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq > 0 && item.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return item.mid(eq + 1);
    }
    return {};
}

void TUniMetaData::Open()
{
    Close();
    if (MetaDataKind.compare(QLatin1String("Tables"), Qt::CaseInsensitive) != 0)
        throw TDatabaseError(QStringLiteral("Unsupported metadata kind '%1'").arg(MetaDataKind));
    // The false keeps Qt from opening a closed connection here, so the test below can report it.
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (!db.isOpen())
        throw TDatabaseError(QStringLiteral("The database connection is not open."));
    const QString schema = restriction(QStringLiteral("TABLE_SCHEMA"));
    const QString type = restriction(QStringLiteral("TABLE_TYPE"));
    const auto objects =
        Database::catalogueObjects(db, m_type, schema.isEmpty() ? m_schema : schema, false);
    for (const auto &object : objects) {
        const QString kind = object.kind == Database::TSchemaObjectKind::View
                                 ? QStringLiteral("VIEW")
                                 : QStringLiteral("TABLE");
        if (type.isEmpty() || type.compare(kind, Qt::CaseInsensitive) == 0)
            m_rows.append(object);
    }
    // Set last, so that a throw above leaves the reader inactive.
    m_active = true;
}

void TUniMetaData::Next()
{
    if (m_row < m_rows.size())
        ++m_row;
}

bool TUniMetaData::Eof() const
{
    return m_row >= m_rows.size();
}

bool TUniMetaData::Active() const
{
    return m_active;
}

QString TUniMetaData::FieldByName(const QString &name) const
{
    // Also true before Open and after Close, when the list is empty and the index 0.
    if (Eof())
        throw TDatabaseError(QStringLiteral("No current row"));
    const Database::TCatalogueObject &row = m_rows.at(m_row);
    if (name.compare(QLatin1String("TABLE_NAME"), Qt::CaseInsensitive) == 0)
        return row.name;
    if (name.compare(QLatin1String("TABLE_SCHEMA"), Qt::CaseInsensitive) == 0)
        return row.schema;
    if (name.compare(QLatin1String("TABLE_TYPE"), Qt::CaseInsensitive) == 0)
        return row.kind == Database::TSchemaObjectKind::View ? QStringLiteral("VIEW")
                                                             : QStringLiteral("TABLE");
    throw TDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
}

void TUniMetaData::Close()
{
    m_rows.clear();
    m_row = 0;
    m_active = false;
}
