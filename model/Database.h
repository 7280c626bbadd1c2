#pragma once

#include "model/KTVDatabase.h"
#include "model/KTVTables.h"
#include "model/KTVProperty.h"
#include "model/PropertySchemas.h"
#include "model/PropertyValues.h"
#include "model/Tables.h"

#include <memory>

namespace Database {
class TSchemaSession;
}

namespace Model {

// The main database: connection and security settings, and the schema snapshot (its objects).
class Database : public KTVDatabase
{
public:
    explicit Database(std::shared_ptr<ChangeTracker> tracker);
    ~Database() override;

    KTVTablesPtr Tables() const override { return m_tables; }
    int ObjectCount() const override { return m_tables->Count(); }
    KTVTablePtr ObjectByIndex(int i) const override { return m_tables->Item(i); }
    KTVTablePtr TableByName(const QString &name) const override
    {
        return m_tables->ItemByName(name);
    }
    bool IsTableLoaded(const QString &name) const override;
    QString SyncCheckText() const override;
    QString DbProvider() const override { return m_provider; }
    QString ServerVersion() const override { return m_serverVersion; }
    QString QuoteStart() const override { return m_quoteStart; }
    QString QuoteEnd() const override { return m_quoteEnd; }

#define MODEL_DATABASE_PROPERTY(Type, Name)                                                        \
    Type Name() const override                                                                     \
    {                                                                                              \
        return m_values.get<Type>(DatabaseProperty::Name);                                         \
    }                                                                                              \
    void Set##Name(KTVIn<Type> value) override                                                     \
    {                                                                                              \
        setValue(DatabaseProperty::Name, QVariant::fromValue<Type>(value));                        \
    }
    KTV_DATABASE_PROPERTIES(MODEL_DATABASE_PROPERTY)
#undef MODEL_DATABASE_PROPERTY

    // What the connection learnt about the server; run-time, refreshed by each connect.
    void setServerFacts(const QString &provider, const QString &serverVersion,
                        const QString &quoteStart, const QString &quoteEnd);
    std::shared_ptr<Model::Tables> tables() const
    {
        return m_tables;
    }
    const PropertyValues &values() const
    {
        return m_values;
    }
    void setValue(int index, const QVariant &value);
    // The schema connection this database holds for reading again (a connect with the same
    // values, loading single objects, synchronising); closed with this database.
    ::Database::TSchemaSession &schemaSession() const
    {
        return *m_schemaSession;
    }
    // Takes over the schema connection of `other`, which gets this database's one.
    void takeSchemaSession(Database &other)
    {
        std::swap(m_schemaSession, other.m_schemaSession);
    }

private:
    std::unique_ptr<::Database::TSchemaSession> m_schemaSession;
    std::shared_ptr<ChangeTracker> m_tracker;
    std::shared_ptr<Model::Tables> m_tables;
    PropertyValues m_values;
    QString m_provider;
    QString m_serverVersion = QStringLiteral("0");
    QString m_quoteStart;
    QString m_quoteEnd;
};

} // namespace Model
