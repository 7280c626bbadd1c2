/*
 * Finds the test servers through environment variables and prepares the databases that the schema
 * tests read. A test first asks argsOrSkip for the arguments, which either come back filled or end
 * the test as skipped or failed. openLockedFixture then takes them together with a connection
 * owned by the caller, and the lock it takes lasts only while that connection stays open. The
 * SQLite variant needs no environment, as it fills the arguments itself.
 */
#include "tests/database/ServerEnvironment.h"

#include "database/QtConnection.h"

#include <QSqlError>
#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace ServerEnvironment {

namespace {

// Both macros return from this function only, so the caller still has to return by itself.
void skipOrFail(const TServer &server)
{
    if (serversRequired())
        FAIL() << server.name << " is required but its variables are not set";
    GTEST_SKIP() << server.name << " is not running";
}

} // namespace

std::optional<Database::TOpenArgs> openArgs(const TServer &server)
{
    const auto value = [&](const char *name) {
        return qEnvironmentVariable(QStringLiteral("VARNISTO_%1_%2")
                                        .arg(QLatin1String(server.prefix), QLatin1String(name))
                                        .toLatin1()
                                        .constData());
    };
    // Host and port decide whether the server counts as set; an empty user, password or database
    // is passed on.
    if (value("HOST").isEmpty() || value("PORT").isEmpty())
        return std::nullopt;
    Database::TOpenArgs args;
    args.ProviderName = QLatin1String(server.provider);
    args.Server = value("HOST");
    args.Port = value("PORT");
    args.Username = value("USER");
    args.Password = value("PASSWORD");
    args.Database = value("DATABASE");
    return args;
}

bool serversRequired()
{
    return !qEnvironmentVariableIsEmpty("VARNISTO_REQUIRE_SERVERS");
}

std::optional<Database::TOpenArgs> argsOrSkip(const TServer &server)
{
    auto found = openArgs(server);
    if (!found)
        skipOrFail(server);
    return found;
}

void openLockedFixture(TQtConnection &admin, const Database::TOpenArgs &args,
                       std::span<const char *const> statements)
{
    admin.open(Database::qtConnectionSettings(Database::providerSettings(args, {})), false);
    QSqlQuery q(admin.database());
    const bool postgres = args.ProviderName == QLatin1String("PostgreSQL");
    // The lock comes before the fixture statements because these drop and recreate shared tables.
    ASSERT_TRUE(q.exec(
        postgres
            ? QStringLiteral("SELECT pg_advisory_lock(4711)")
            : QStringLiteral("SELECT GET_LOCK(CONCAT('varnisto_fixture_', DATABASE()), 300)")));
    for (const char *statement : statements)
        ASSERT_TRUE(q.exec(QString::fromUtf8(statement))) << q.lastError().text().toStdString();
}

void openSqliteFixture(TQtConnection &admin, Database::TOpenArgs &args, const QString &file,
                       std::span<const char *const> statements)
{
    args.ProviderName = QStringLiteral("SQLite");
    args.Database = file;
    QFile empty(file);
    // WriteOnly also cuts an existing file to zero bytes, which SQLite takes as an empty database.
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly)) << file.toStdString();
    empty.close();
    admin.open(Database::qtConnectionSettings(Database::providerSettings(args, {})), false);
    QSqlQuery q(admin.database());
    for (const char *statement : statements)
        ASSERT_TRUE(q.exec(QString::fromUtf8(statement))) << q.lastError().text().toStdString();
}

} // namespace ServerEnvironment
