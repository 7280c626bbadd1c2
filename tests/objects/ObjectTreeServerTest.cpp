#include "database/ProviderOptions.h"
#include "database/QtConnection.h"
#include "tests/database/ServerEnvironment.h"
#include "tests/objects/ObjectTreeFixture.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

using namespace ObjectTree;

// Two tables whose names differ only in case, in a schema of their own so that the other
// server tests' fixtures do not meet them.
const char *const kCaseFixture[] = {
    "CREATE SCHEMA IF NOT EXISTS varnisto_objects",
    "DROP TABLE IF EXISTS varnisto_objects.\"Orders\", varnisto_objects.\"orders\"",
    "CREATE TABLE varnisto_objects.\"Orders\" (x int PRIMARY KEY)",
    "CREATE TABLE varnisto_objects.\"orders\" (y bigint, z text)",
};

class ObjectTreeServerTest : public ObjectTreeTest
{
protected:
    void SetUp() override
    {
        ObjectTreeTest::SetUp();
        const auto server = ServerEnvironment::openArgs({"PostgreSQL", "PG", "PostgreSQL"});
        if (!server) {
            if (ServerEnvironment::serversRequired())
                FAIL() << "VARNISTO_PG_HOST/PORT are not set";
            GTEST_SKIP() << "no PostgreSQL server";
        }
        m_admin.open(Database::qtConnectionSettings(Database::providerSettings(*server, {})),
                     false);
        QSqlQuery query(m_admin.database());
        // A session lock keeps parallel runs of this test apart until the connection closes.
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT pg_advisory_lock(4713)")));
        for (const char *statement : kCaseFixture)
            ASSERT_TRUE(query.exec(QString::fromUtf8(statement)))
                << query.lastError().text().toStdString();
        form->ROOT()->NewProject(QStringLiteral("cases"));
        form->SetPROJECT(form->ROOT()->Project());
        form->PROJECT()->SetDynamicLoad(true);
        KTVConnectValues values;
        values.dbType = QStringLiteral("PostgreSQL");
        values.dbHost = server->Server;
        values.dbPort = server->Port;
        values.dbUID = server->Username;
        values.dbPWD = server->Password;
        values.dbName = server->Database;
        values.dbSchema = QStringLiteral("varnisto_objects");
        values.dbConnectMethod = QStringLiteral("DIRECT");
        form->ROOT()->Connect(values);
        ASSERT_EQ(form->PROJECT()->LastError(), QString());
        form->BrowseData();
    }
    QTreeWidgetItem *node(const char *name) const
    {
        return child(category(0), QString::fromUtf8(name));
    }

    TQtConnection m_admin;
};

// Catches "Orders" and "orders" merged anywhere on the road of a selection (kind list, model
// lookup, loading, current object), so that one click shows the other table's fields.
TEST_F(ObjectTreeServerTest, TablesDifferingInCaseEachShowTheirOwnFields)
{
    ASSERT_NE(node("Orders"), nullptr);
    ASSERT_NE(node("orders"), nullptr);
    click(node("orders"));
    EXPECT_EQ(tables()->CurrentName(), QStringLiteral("orders"));
    EXPECT_EQ(childNames(node("orders")), (QStringList{"y", "z"}));
    EXPECT_EQ(node("Orders")->childCount(), 0) << "only the clicked table is loaded";

    click(node("Orders"));
    EXPECT_EQ(tables()->CurrentName(), QStringLiteral("Orders"));
    EXPECT_EQ(childNames(node("Orders")), (QStringList{"x"}));
    EXPECT_EQ(node("Orders")->child(0)->data(0, RoleImage).toInt(), 38);

    click(node("orders")->child(1));
    EXPECT_EQ(tables()->CurrentName(), QStringLiteral("orders"));
    EXPECT_EQ(form->GetCurrentField()->Name(), QStringLiteral("z"));
    EXPECT_TRUE(MessageService::shown().isEmpty());
}

// Catches a load without a stored password that fails with only the server's refusal, or
// that leaves the tree unusable.
TEST_F(ObjectTreeServerTest, LoadWithoutPasswordSaysSo)
{
    click(node("orders"));
    form->PROJECT()->Database()->SetDbPWD(QString());
    MessageService::clearTest();
    click(node("Orders"));
    ASSERT_EQ(MessageService::shown().size(), 1);
    EXPECT_TRUE(MessageService::shown().front().text.contains(QStringLiteral("No password")))
        << MessageService::shown().front().text.toStdString();
    EXPECT_EQ(tables()->CurrentName(), QStringLiteral("orders"));
    EXPECT_FALSE(form->GridsBusy());
}

} // namespace
