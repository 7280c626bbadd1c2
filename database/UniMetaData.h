#pragma once

#include "database/SchemaReader.h"

#include <QString>
#include <QStringList>

// The connection module's metadata reader. Kind "Tables" lists the tables and views with the
// fields TABLE_SCHEMA, TABLE_NAME and TABLE_TYPE ("TABLE", "VIEW", "SYSTEM TABLE");
// restrictions "TABLE_SCHEMA=..." and "TABLE_TYPE=..." narrow the list.
class TUniMetaData
{
public:
    QString MetaDataKind = QStringLiteral("Tables");
    QStringList Restrictions;

    void setConnection(const QString &connectionName, TdbType type, const QString &schema);
    void Open(); // throws TDatabaseError for another kind or a failing read
    void Next();
    bool Eof() const;
    bool Active() const;
    QString FieldByName(const QString &name) const;
    void Close();

private:
    QString restriction(const QString &name) const;

    QString m_connectionName;
    TdbType m_type = dbOther;
    QString m_schema;
    QList<Database::TCatalogueObject> m_rows;
    qsizetype m_row = 0;
    bool m_active = false;
};
