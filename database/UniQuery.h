#pragma once

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The query of the connection module: SQL text in lines, bound values, open and read rows
// until the end, or execute. Failures throw TDatabaseError.
class TUniQuery
{
public:
    QStringList SQL;

    void setConnectionName(const QString &connectionName);
    // Values for the "?" or ":name" placeholders of the next Open or Execute.
    void bindValue(const QString &placeholder, const QVariant &value);
    void addBindValue(const QVariant &value);

    void Open();    // positioned on the first row; Eof() when there is none
    void Execute(); // a statement without a result set
    void Next();
    bool Eof() const;
    bool Active() const;
    int FieldCount() const;
    QVariant FieldByName(const QString &name) const; // throws for an unknown field
    QVariant Field(int index) const;                 // 0-based
    int RowsAffected() const;
    void Close();

private:
    void run(bool forwardOnly);

    QString m_connectionName;
    std::optional<QSqlQuery> m_query;
    QList<std::pair<QString, QVariant>> m_named;
    QVariantList m_positional;
    bool m_eof = true;
};
