// Connecting with a pasted ODBC connection string, end to end: the test MariaDB through the
// MariaDB ODBC driver that unixODBC lists.
#include "database/DatabaseError.h"
#include "database/QtConnection.h"
#include "database/SchemaReader.h"
#include "database/dmUniDac.h"
#include "tests/database/ServerEnvironment.h"

#include <gtest/gtest.h>

using namespace Database;

namespace {

const ServerEnvironment::TServer kMariaDb{"MariaDB", "MARIADB", "MySQL"};

const char *const kFixture[] = {
    "DROP VIEW IF EXISTS odbc_cheap",
    "DROP TABLE IF EXISTS odbc_item",
    "CREATE TABLE odbc_item (id int AUTO_INCREMENT PRIMARY KEY, title varchar(40) NOT NULL, "
    "price decimal(10,2), added datetime) ENGINE=InnoDB",
    "CREATE VIEW odbc_cheap AS SELECT id, title FROM odbc_item WHERE price < 10",
};

class OdbcConnection : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto found = ServerEnvironment::argsOrSkip(kMariaDb);
        if (!found)
            return;
        m_server = *found;
        ASSERT_NO_FATAL_FAILURE(
            ServerEnvironment::openLockedFixture(m_admin, m_server, std::span(kFixture)));
        // The user and password come from the boxes (the password from the secret store); the
        // string names the rest, with an item only the driver knows.
        m_args.ProviderName = QStringLiteral("ODBC");
        m_args.Username = m_server.Username;
        m_args.Password = m_server.Password;
        m_args.ConnectionString =
            QStringLiteral("Driver={MariaDB Unicode};Server=%1;Port=%2;Database=%3;NO_PROMPT=1;")
                .arg(m_server.Server, m_server.Port, m_server.Database);
    }

    static const TSchemaObject *object(const TSchemaSnapshot &s, const char *name)
    {
        for (const TSchemaObject &o : s.objects) {
            if (o.name == QLatin1String(name))
                return &o;
        }
        return nullptr;
    }

    TOpenArgs m_server;
    TOpenArgs m_args;
    TQtConnection m_admin;
};

// Catches the string replaced by one built from the boxes, the password not put in, and an
// ODBC source whose schema cannot be read.
TEST_F(OdbcConnection, ReadsTheSchemaThroughTheGivenString)
{
    if (m_args.ProviderName.isEmpty())
        return;
    const TSchemaSnapshot snapshot = readSchema(m_args);
    EXPECT_EQ(snapshot.dbType, dbODBC);
    const TSchemaObject *item = object(snapshot, "odbc_item");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->kind, TSchemaObjectKind::Table);
    ASSERT_EQ(item->fields.size(), 4);
    EXPECT_EQ(item->fields[1].name, QStringLiteral("title"));
    EXPECT_TRUE(item->fields[1].notNull);
    EXPECT_TRUE(item->fields[1].supported);
    const TSchemaObject *view = object(snapshot, "odbc_cheap");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->kind, TSchemaObjectKind::View);

    TSchemaReadOptions one;
    one.objectName = QStringLiteral("odbc_item");
    const TSchemaSnapshot single = readSchema(m_args, one);
    ASSERT_EQ(single.objects.size(), 1);
    EXPECT_EQ(single.objects[0].fields.size(), 4);

    TdmUniDac module;
    module.Open(m_args);
    EXPECT_TRUE(module.GetTableNames().contains(QStringLiteral("odbc_item")));
    EXPECT_FALSE(module.GetTableNames(false, true).contains(QStringLiteral("odbc_cheap")));
}

// Catches a wrong password reported as success or shown in the message.
TEST_F(OdbcConnection, AWrongPasswordFailsWithoutShowingIt)
{
    if (m_args.ProviderName.isEmpty())
        return;
    m_args.Password.clear();
    m_args.ConnectionString += QStringLiteral("PWD={wrong-odbc-secret}");
    try {
        readSchema(m_args);
        ADD_FAILURE() << "connected with a wrong password";
    } catch (const TDatabaseError &error) {
        EXPECT_FALSE(error.message().contains(QLatin1String("wrong-odbc-secret")))
            << error.message().toStdString();
    }
}

} // namespace
