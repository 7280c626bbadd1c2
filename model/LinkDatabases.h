#pragma once

#include "model/KTVDatabase.h"
#include "model/PropertyValues.h"

#include <QJsonArray>

#include <memory>
#include <vector>

namespace Model {

// One linked database: its identifier, its variable name in generated code and its
// connection values. The password is a secret (model/ProjectSecrets.cpp).
class LinkDatabase : public KTVLinkDatabase
{
public:
    LinkDatabase(const QString &id, const QString &var) : m_id(id), m_var(var) {}

    QString DbID() const override { return m_id; }
    QString DbVar() const override { return m_var; }
    QString DbName() const override { return m_values.dbName; }
    QString DbType() const override { return m_values.dbType; }
    QString DbPath() const override { return m_values.dbPath; }
    QString DbPhyPath() const override { return m_values.dbPhyPath; }
    QString DbConnectMethod() const override { return m_values.dbConnectMethod; }
    QString URL() const override { return m_values.URL; }
    QString DbHost() const override { return m_values.dbHost; }
    QString DbPort() const override { return m_values.dbPort; }
    QString DbUID() const override { return m_values.dbUID; }
    QString DbPWD() const override { return m_values.dbPWD; }
    // With the password put back into its password item.
    QString DbConnStr() const override;
    QString DbProvider() const override { return m_provider; }
    QString DbSchema() const override { return m_values.dbSchema; }
    QString DbSslCaCert() const override { return m_values.dbSslCaCert; }
    QString DbSslCert() const override { return m_values.dbSslCert; }
    QString DbSslCipherList() const override { return m_values.dbSslCipherList; }
    QString DbSslKey() const override { return m_values.dbSslKey; }
    QString DbSslMode() const override { return m_values.dbSslMode; }

    // As stored: the connection string without its password.
    const KTVConnectValues &values() const { return m_values; }
    void setValues(const KTVConnectValues &values);
    void setPassword(const QString &password) { m_values.dbPWD = password; }
    void setProvider(const QString &provider) { m_provider = provider; }
    // The name of its password at the secret service.
    QString secretName() const { return QStringLiteral("LinkDbPWD:") + m_id; }

private:
    QString m_id;
    QString m_var;
    QString m_provider;
    KTVConnectValues m_values;
};

class LinkDatabases : public KTVDatabases
{
public:
    explicit LinkDatabases(std::shared_ptr<ChangeTracker> tracker) : m_tracker(std::move(tracker))
    {}

    int Count() const override { return int(m_items.size()); }
    KTVLinkDatabasePtr Item(int i) const override;
    KTVLinkDatabasePtr ItemByID(const QString &dbId) const override { return byId(dbId); }

    std::shared_ptr<LinkDatabase> byId(const QString &dbId) const;
    const std::vector<std::shared_ptr<LinkDatabase>> &items() const { return m_items; }
    // A new linked database with a fresh identifier and a variable name made from the database
    // name, unique among the linked databases and never `reservedVar`.
    std::shared_ptr<LinkDatabase> add(const KTVConnectValues &values, const QString &reservedVar);
    // As read from a project file; no change mark.
    void load(std::shared_ptr<LinkDatabase> database);
    bool remove(const QString &dbId);
    void markChanged() { m_tracker->modified = true; }

private:
    std::shared_ptr<ChangeTracker> m_tracker;
    std::vector<std::shared_ptr<LinkDatabase>> m_items;
};

// The generation script's "LinkDatabases": each one's DbID, DbVar, provider and connection
// values with its password; a relative SQLite file is made absolute from the project file's
// folder, as for the main database.
QJsonArray linkDatabasesScript(const LinkDatabases &databases, const QString &projectFile);

namespace LinkDatabasesNames {
// A PHP-safe identifier from a database name: letters, digits and "_", not starting with a
// digit, lower case; "db" when nothing is left. A file path gives its base name.
QString varStem(const QString &dbName);
} // namespace LinkDatabasesNames

} // namespace Model
