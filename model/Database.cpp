#include "model/Database.h"

#include "model/Connection.h"
#include "database/SchemaReader.h"

#include <QCryptographicHash>

namespace Model {

Database::Database(std::shared_ptr<ChangeTracker> tracker)
    : m_tracker(std::move(tracker))
    , m_tables(std::make_shared<Model::Tables>(m_tracker))
    , m_values(Schemas::database())
{
    m_schemaSession = std::make_unique<::Database::TSchemaSession>();
}

Database::~Database() = default;

bool Database::IsTableLoaded(const QString &name) const
{
    const auto table = m_tables->table(name);
    return table && table->Loaded();
}

QString Database::SyncCheckText() const
{
    // A fingerprint of the object list: kinds and names in database order.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const auto &table : m_tables->items()) {
        hash.addData(table->TblType().toUtf8());
        hash.addData(QByteArrayView("\x1f"));
        hash.addData(table->TblName().toUtf8());
        hash.addData(QByteArrayView("\x1e"));
    }
    return QString::fromLatin1(hash.result().toHex());
}

void Database::setServerFacts(const QString &provider, const QString &serverVersion,
                              const QString &quoteStart, const QString &quoteEnd)
{
    m_provider = provider;
    m_serverVersion = serverVersion.isEmpty() ? QStringLiteral("0") : serverVersion;
    m_quoteStart = quoteStart;
    m_quoteEnd = quoteEnd;
}

void Database::setValue(int index, const QVariant &value)
{
    if (index == DatabaseProperty::DbConnStr) {
        // Whoever stores a connection string, its password goes to DbPWD, which the project
        // keeps in the secret store, and never into the project file in clear.
        const QString text = value.toString();
        if (const QString password = Connection::connStrPassword(text); !password.isEmpty())
            setValue(DatabaseProperty::DbPWD, password);
        if (m_values.setConverted(index, Connection::withoutConnStrPassword(text)))
            m_tracker->modified = true;
        return;
    }
    if (m_values.setConverted(index, value))
        m_tracker->modified = true;
}

} // namespace Model
