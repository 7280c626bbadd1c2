/*
 * Checks how ODBC driver and data source names are read from ini text and turned into connection
 * string items. The tests write their own ini files into a temporary folder, with one-byte files
 * in place of driver libraries, so results don't depend on what the machine has installed. A list
 * read from an ini file and a driver folder feeds the provider and driver lookups; the name
 * parsers and the item builders are tested directly.
 */
#include "database/OdbcDrivers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Database;

namespace {

// Opening with WriteOnly truncates, so a second call on the same path replaces the text, and the
// file is closed on return, before anything reads it. A failed ASSERT leaves only this helper: the
// test is marked failed but its body runs on.
void write(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

// Catches a driver listed but not installed, a relative Driver path not looked up in the
// driver folder, or the native client not preferred.
TEST(OdbcDrivers, ProviderAndDriverNamesFromOdbcinst)
{
    QTemporaryDir dir;
    const QString drivers = dir.filePath(QStringLiteral("drivers"));
    QDir().mkpath(drivers);
    write(drivers + QStringLiteral("/libtdsodbc.so"), "x");
    write(drivers + QStringLiteral("/libmaodbc.so"), "x");
    const QString absolute = dir.filePath(QStringLiteral("psqlodbcw.so"));
    write(absolute, "x");
    const QString ini = dir.filePath(QStringLiteral("odbcinst.ini"));
    // Four ways to name a library: a bare file name found in the driver folder, an absolute path
    // with no file behind it, a bare name with blanks around "=", and an absolute path outside the
    // driver folder. Only the second is left out of the list.
    write(ini, "[FreeTDS]\nDriver=libtdsodbc.so\n\n[ODBC Driver 18 for SQL Server]\n"
               "Driver=/missing/libmsodbcsql.so\n[MariaDB Unicode]\nDriver = libmaodbc.so\n"
               "[PostgreSQL Unicode]\nDriver=" +
                   absolute.toUtf8() + "\n");
    const TOdbcDriverList list = TOdbcDriverList::read(ini, drivers);
    EXPECT_EQ(list.sections, (QStringList{"FreeTDS", "MariaDB Unicode", "PostgreSQL Unicode"}));
    const TSqlServerProvider provider = detectSqlServerProvider(list);
    EXPECT_EQ(provider.provider, QStringLiteral("MSOLEDBSQL"));
    EXPECT_EQ(provider.odbcDriver, QStringLiteral("FreeTDS"));
    EXPECT_EQ(mySqlOdbcDriver(list), QStringLiteral("MariaDB Unicode"));
    EXPECT_EQ(pgOdbcDriver(list), QStringLiteral("PostgreSQL Unicode"));

    // The library must exist before the list is read again, or its section would be dropped.
    // FreeTDS is still installed and comes first in the file, so SQLNCLI11 shows that preference
    // decides, not order.
    write(drivers + QStringLiteral("/libsqlncli.so"), "x");
    write(ini, "[FreeTDS]\nDriver=libtdsodbc.so\n[SQL Server Native Client 11.0]\n"
               "Driver=libsqlncli.so\n");
    EXPECT_EQ(detectSqlServerProvider(TOdbcDriverList::read(ini, drivers)).provider,
              QStringLiteral("SQLNCLI11"));
}

// Catches a machine without drivers offering SQL Server or driver names.
TEST(OdbcDrivers, NoDriversGiveEmptyNames)
{
    const TOdbcDriverList list = TOdbcDriverList::read(QStringLiteral("/nonexistent/odbcinst.ini"),
                                                       QStringLiteral("/nonexistent"));
    EXPECT_TRUE(detectSqlServerProvider(list).provider.isEmpty());
    EXPECT_TRUE(mySqlOdbcDriver(list).isEmpty());
    EXPECT_TRUE(pgOdbcDriver(list).isEmpty());
}

// Catches a warning line of odbcinst taken for a name, or unixODBC's own sections listed as
// drivers or data sources.
TEST(OdbcDrivers, SourceNamesFromOdbcinstAndIniFiles)
{
    // The input mixes a CRLF ending, a message without brackets, an empty name, blanks around a
    // section and a repeated FreeTDS; three names remain, in order of first appearance.
    EXPECT_EQ(parseOdbcinstNames(QStringLiteral("[FreeTDS]\n[MariaDB Unicode]\r\n"
                                                "odbcinst: SQLGetPrivateProfileString failed.\n"
                                                "[]\n  [PostgreSQL Unicode]  \n[FreeTDS]\n")),
              (QStringList{"FreeTDS", "MariaDB Unicode", "PostgreSQL Unicode"}));
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("odbc.ini"));
    // "sales db" has a section but no entry under [ODBC Data Sources], so the names must come from
    // the section headers.
    write(ini, "[ODBC Data Sources]\nshop = FreeTDS\n\n[ODBC]\nTrace=No\n; [commented]\n"
               "[shop]\nDriver=FreeTDS\nServer=db\n[sales db]\nDriver=MariaDB Unicode\n");
    EXPECT_EQ(iniSections(ini), (QStringList{"shop", "sales db"}));
    EXPECT_TRUE(iniSections(dir.filePath(QStringLiteral("none.ini"))).isEmpty());
}

// Catches a driver or data source name that ends the item early or adds items of its own.
TEST(OdbcDrivers, ChosenSourceBecomesOneItem)
{
    struct Case
    {
        QString (*build)(const QString &);
        const char *name;
        const char *expected;
    };
    // Driver names are braced even when plain, data source names only when a character needs it.
    // Inside braces "}" is doubled and "{" stays single, so "b}{" becomes "{b}}{}".
    const Case cases[] = {
        {driverConnStr, "FreeTDS", "Driver={FreeTDS};"},
        {driverConnStr, "Odd } driver", "Driver={Odd }} driver};"},
        {dataSourceConnStr, "shop", "DSN=shop;"},
        {dataSourceConnStr, "a;UID=sa", "DSN={a;UID=sa};"},
        {dataSourceConnStr, "b}{", "DSN={b}}{};"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.build(QString::fromLatin1(c.name)), QString::fromLatin1(c.expected));
    }
}
