#pragma once

// The shape most end-to-end tests share: a fixture of their own on SQLite or on one of the
// shared database servers, a new project in the main window connected to it, Generate All and
// php -S serving the generated site.
#include "app/MainForm.h"
#include "database/ProviderOptions.h"
#include "database/QtConnection.h"
#include "tests/database/ServerEnvironment.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <span>

namespace E2eGeneration {

// The statements that make a test's tables on each database.
struct TFixtures
{
    std::span<const char *const> sqlite;
    std::span<const char *const> postgres;
    std::span<const char *const> mariadb;
};

// A suite may share one generated site per database among its cases: its setup case generates
// it once per test run into sites/<suite>/<database> of the build tree, on a server with a
// database of its own named after the shared one (that outlives the setup's process); the other
// cases serve and read it, and a cleanup case drops that database.
class TProjectTest : public ::testing::TestWithParam<ServerEnvironment::TServer>
{
protected:
    // The cases that follow share the site of `suite`: setUpProject makes its fixture anew and
    // generate() writes it.
    void shareSite(const QString &suite) { m_sharedSuite = suite; }
    // A case reading the shared site: the fixture's database opened, the site looked for. On a
    // server whose variables are not set it returns at once, the test skipped or failed.
    void openSharedSite(const QString &sqliteName);
    // The cleanup case: drops the shared site's database on the server.
    void dropSharedDatabase();
    QString sharedFolder() const;
    // The shared site of `suite` on this case's database.
    QString sharedSiteOf(const QString &suite) const;

    // Makes the fixture (in `sqliteName` below the test's folder on SQLite) and the main window
    // with a new project `project`. On a server whose variables are not set it returns at once,
    // the test skipped or failed.
    void setUpProject(const QString &project, const QString &sqliteName, const TFixtures &fixtures);
    void TearDown() override;

    bool isSqlite() const { return QLatin1String(GetParam().name) == "SQLite"; }
    bool isPostgres() const { return QLatin1String(GetParam().name) == "PostgreSQL"; }

    // Connects the project directly to the fixture (PostgreSQL in `pgSchema`) and keeps only the
    // objects `keep` accepts: the shared MariaDB database holds the other tests' tables.
    void connectProject(const QString &pgSchema, const std::function<bool(const QString &)> &keep);

    // The project's table `name` generated with its view, edit, delete and add pages; null when
    // the project has no such table.
    KTVTablePtr generatedTable(const QString &name);

    QString site() const;
    // Generate All into site() with the shipped template; fails when the run does not end cleanly.
    void generate();
    // The Generate dialog's selection alone into site(), as generate().
    void generateSelection();
    // php -S serving site(); its base URL.
    QString startPhp();

    // The first value of `sql`'s first row, read on the fixture's own database.
    QVariant scalar(const QString &sql);
    // Runs `sql` on the fixture's own database; fails when the database refuses it.
    void execute(const QString &sql);
    // The fixture's table as the pages' SQL names it: in its schema on PostgreSQL.
    QString tableName(const QString &pgSchema, const QString &table) const;
    // Drops the fixture on the server: its schema on PostgreSQL, else its table (the shared
    // MariaDB database holds the other tests' tables). Nothing on SQLite or without a server.
    void dropFixture(const QString &pgSchema, const QString &table);

    // The shared site's database on the server: the shared database's name and the suite's.
    QString sharedDatabase() const;
    // Makes the shared site's database on the server anew; m_args then names it.
    void createSharedDatabase();

    QString m_sharedSuite;
    QString m_project;
    Database::TOpenArgs m_args;
    TQtConnection m_admin;
    QTemporaryDir m_folder;
    QString m_sqliteFile;
    QProcess m_php;
    std::unique_ptr<TMainForm> m_form;
};

} // namespace E2eGeneration
