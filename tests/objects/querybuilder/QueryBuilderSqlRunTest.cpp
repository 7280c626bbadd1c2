// The SQL the builder writes runs on the databases it is written for, and the model finds the
// source tables of a statement the way copying of settings needs them.
#include "QueryBuilderFixture.h"

#include "database/QtConnection.h"
#include "model/CustomViews.h"
#include "objects/querybuilder/Generator.h"
#include "objects/querybuilder/Parser.h"
#include "tests/database/ServerEnvironment.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using ServerEnvironment::TServer;

const TServer kSqlite{"SQLite", "", "SQLite"};
const TServer kPostgres{"PostgreSQL", "PG", "PostgreSQL"};
const TServer kMariaDb{"MariaDB", "MARIADB", "MySQL"};

const char *const kTables[] = {
    "DROP TABLE IF EXISTS qb_items",
    "DROP TABLE IF EXISTS qb_orders",
    "DROP TABLE IF EXISTS qb_customers",
    "CREATE TABLE qb_customers (id int PRIMARY KEY, name varchar(40), city varchar(40))",
    "CREATE TABLE qb_orders (id int PRIMARY KEY, customer_id int, total int)",
    "CREATE TABLE qb_items (id int PRIMARY KEY, order_id int, qty int)",
    "INSERT INTO qb_customers VALUES (1, 'Ann', 'Oulu'), (2, 'Bo', 'Turku'), (3, 'Cy', 'Oulu')",
    "INSERT INTO qb_orders VALUES (10, 1, 5), (11, 1, 7), (12, 2, 9)",
    "INSERT INTO qb_items VALUES (100, 10, 2), (101, 11, 1)",
};

class GeneratedSqlRuns : public ::testing::TestWithParam<TServer>
{
protected:
    void SetUp() override
    {
        if (QLatin1String(GetParam().name) == "SQLite") {
            Database::TOpenArgs args;
            ASSERT_NO_FATAL_FAILURE(ServerEnvironment::openSqliteFixture(
                m_db, args, folder.filePath(QStringLiteral("qb.db")), kTables));
            type = qb::qbSQLite;
            return;
        }
        const auto server = ServerEnvironment::argsOrSkip(GetParam());
        if (!server)
            return;
        ASSERT_NO_FATAL_FAILURE(ServerEnvironment::openLockedFixture(m_db, *server, kTables));
        type = server->ProviderName == QLatin1String("PostgreSQL") ? qb::qbPostgreSQL : qb::qbMySQL;
    }
    void TearDown() override
    {
        if (!m_db.isOpen() || type == qb::qbSQLite)
            return;
        for (const char *statement :
             {"DROP TABLE IF EXISTS qb_items", "DROP TABLE IF EXISTS qb_orders",
              "DROP TABLE IF EXISTS qb_customers"})
            QSqlQuery(m_db.database()).exec(QString::fromUtf8(statement));
    }

    QTemporaryDir folder;
    TQtConnection m_db;
    qb::TqbType type = qb::qbSQL;
};

} // namespace

// Every statement of the fixed set, as the generator writes it for the database's dialect,
// is accepted by that database (MariaDB has no FULL JOIN, so that one is left out there).
TEST_P(GeneratedSqlRuns, FixedSetRunsOnTheDatabase)
{
    if (!m_db.isOpen())
        return;
    qb::Metadata metadata(qb::Dialect::of(type));
    QueryBuilderFixture::fill(metadata, false);
    for (const QString &sql : QueryBuilderFixture::fixedSet(metadata.dialect())) {
        if (type == qb::qbMySQL && sql.contains(QLatin1String("FULL JOIN")))
            continue;
        const QString generated = qb::generate(qb::parse(sql, metadata), metadata);
        SCOPED_TRACE(generated.toStdString());
        QSqlQuery query(m_db.database());
        EXPECT_TRUE(query.exec(generated)) << query.lastError().text().toStdString();
    }
    // And what it returns is what the statement asked for.
    QSqlQuery query(m_db.database());
    const QString join = qb::generate(
        qb::parse("SELECT c.city, COUNT(o.id) AS n FROM qb_customers c LEFT JOIN qb_orders o "
                  "ON c.id = o.customer_id GROUP BY c.city HAVING COUNT(o.id) > 1 ORDER BY n",
                  metadata),
        metadata);
    ASSERT_TRUE(query.exec(join)) << query.lastError().text().toStdString();
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), "Oulu");
    EXPECT_EQ(query.value(1).toInt(), 2);
    EXPECT_FALSE(query.next());
}

INSTANTIATE_TEST_SUITE_P(Databases, GeneratedSqlRuns,
                         ::testing::Values(kSqlite, kPostgres, kMariaDb),
                         [](const auto &info) { return std::string(info.param.name); });

// The objects a statement reads, as copying of settings looks them up: after FROM (each of a
// comma list) and JOIN, sub-queries included, quotes and schemas removed, literals and
// comments passed over.
TEST(CustomViewSources, SourceTablesOfAStatement)
{
    struct Case
    {
        const char *name;
        const char *sql;
        QStringList expected;
    } cases[] = {
        {"join", "SELECT * FROM a x INNER JOIN b ON x.id = b.id", {"a", "b"}},
        {"comma list", "SELECT * FROM a, b AS y, \"C d\" WHERE 1 = 1", {"a", "b", "C d"}},
        {"schema",
         "SELECT * FROM public.orders o LEFT JOIN dbo.[Line Items] l ON 1=1",
         {"orders", "Line Items"}},
        {"sub-query", "SELECT * FROM a WHERE id IN (SELECT a_id FROM b)", {"a", "b"}},
        {"literal and comment", "SELECT 'FROM x' FROM a -- JOIN y\n", {"a"}},
        {"once each", "SELECT * FROM a JOIN a a2 ON 1 = 1", {"a"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Model::CustomViews::sourceTables(QString::fromUtf8(c.sql)), c.expected);
    }
    EXPECT_TRUE(Model::CustomViews::emptyResultStatement("SELECT 1 -- note;")
                    .contains("\n) varnisto_custom_view WHERE 1 = 0"));
}
