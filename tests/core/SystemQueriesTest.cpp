#include "core/SystemQueries.h"

#include "platform/SettingsStore.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Points unixODBC's system folder at a temporary odbcinst.ini for the fixture's lifetime.
class OdbcInstFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = qgetenv("ODBCSYSINI");
        m_hadPrevious = qEnvironmentVariableIsSet("ODBCSYSINI");
        qputenv("ODBCSYSINI", m_folder.path().toUtf8());
        QFile ini(m_folder.filePath(QStringLiteral("odbcinst.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("; drivers\n"
                  "[FreeTDS]\n"
                  "Driver = /usr/lib/libtdsodbc.so\n"
                  "\n"
                  "[SQL Server]\n"
                  "Description=Microsoft SQL Server\n"
                  "Driver=/opt/mssql/libmsodbcsql.so\n");
    }

    void TearDown() override
    {
        if (m_hadPrevious)
            qputenv("ODBCSYSINI", m_previous);
        else
            qunsetenv("ODBCSYSINI");
    }

    QTemporaryDir m_folder;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

struct RegistryCase
{
    const char *key;
    const char *value;
    const char *expected;
};

// Catches the SQL Server provider choice reading the wrong driver, matching names by case, or
// answering keys this platform has no counterpart of.
TEST_F(OdbcInstFixture, ReadLocalMachineStringAnswersOdbcDriverKeys)
{
    const RegistryCase cases[] = {
        {"SOFTWARE\\ODBC\\ODBCINST.INI\\SQL Server", "Driver", "/opt/mssql/libmsodbcsql.so"},
        {"software\\odbc\\odbcinst.ini\\sql server", "driver", "/opt/mssql/libmsodbcsql.so"},
        {"SOFTWARE\\ODBC\\ODBCINST.INI\\FreeTDS", "Driver", "/usr/lib/libtdsodbc.so"},
        {"SOFTWARE\\ODBC\\ODBCINST.INI\\SQL Server Native Client 11.0", "Driver", ""},
        {"SOFTWARE\\ODBC\\ODBCINST.INI\\SQL Server", "Setup", ""},
        {"SOFTWARE\\ODBC\\ODBCINST.INI", "Driver", ""},
        {"SOFTWARE\\Node.js", "InstallPath", ""},
    };
    for (const RegistryCase &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ReadLocalMachineString(QString::fromUtf8(c.key), QString::fromUtf8(c.value)),
                  QString::fromUtf8(c.expected));
    }
}

// Catches a 64-bit-Windows answer on a platform without WOW64.
TEST(SystemQueriesTest, IsWow64IsFalse)
{
    EXPECT_FALSE(IsWow64());
}

// Catches the first-run test reading the wrong place, so the toolbars would be packed on
// every start or never.
TEST(SystemQueriesTest, ToolbarLayoutExistsOnceTheMenuSectionIsWritten)
{
    QTemporaryDir folder;
    TSettingsStore store(folder.filePath(QStringLiteral("settings.ini")));
    EXPECT_FALSE(ToolbarLayoutExists(store));
    store.writeString(QStringLiteral("Settings\\General"), QStringLiteral("Menu"),
                      QStringLiteral("x"));
    EXPECT_FALSE(ToolbarLayoutExists(store));
    store.writeBytes(QStringLiteral("Menu"), QStringLiteral("State"), QByteArray("layout"));
    EXPECT_TRUE(ToolbarLayoutExists(store));
}

} // namespace
