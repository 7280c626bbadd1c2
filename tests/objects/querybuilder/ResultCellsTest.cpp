// The cells of the query builder's Result tab: dates, date-times and times in the user's
// locale, from the value kinds each database gives for them, and every other value as it is.
#include "objects/querybuilder/ResultCells.h"

#include "database/QtConnection.h"
#include "tests/database/ServerEnvironment.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using ServerEnvironment::TServer;

// Two locales that order day and month differently, so a cell that ignores the locale passed to it
// fails for at least one of them.
const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kAmerican(QLocale::English, QLocale::UnitedStates);

struct TCellCase
{
    const char *name;
    QVariant value;
    QLocale locale;
    QString expected;
};

// Catches a grid that shows ISO dates, or reads as a date what is none.
TEST(ResultCells, DatesInTheLocalesShortFormatAndOtherValuesAsTheyAre)
{
    // Day and month are different and both below 13, so swapping them gives another valid date and
    // shows up as a wrong text.
    const QDate date(2021, 2, 3);
    // Expected texts come from QLocale itself and not from fixed strings, so the test does not
    // depend on the locale data of the installed Qt. The last rows hold what must not be
    // formatted: 2021-02-30 looks like a date but is none, a date inside a longer text stays, and
    // 1234.5 keeps its point even in German.
    const TCellCase cases[] = {
        {"German date", date, kGerman, kGerman.toString(date, QLocale::ShortFormat)},
        {"American date", date, kAmerican, kAmerican.toString(date, QLocale::ShortFormat)},
        {"date-time", QDateTime(date, QTime(14, 5)), kGerman,
         kGerman.toString(QDateTime(date, QTime(14, 5)), QLocale::ShortFormat)},
        {"time", QTime(14, 5, 9), kAmerican,
         kAmerican.toString(QTime(14, 5, 9), QLocale::ShortFormat)},
        {"ISO text of a date", QStringLiteral("2021-02-03"), kGerman,
         kGerman.toString(date, QLocale::ShortFormat)},
        {"ISO text of a date-time", QStringLiteral("2021-02-03 14:05:00"), kGerman,
         kGerman.toString(QDateTime(date, QTime(14, 5)), QLocale::ShortFormat)},
        {"no such day", QStringLiteral("2021-02-30"), kGerman, QStringLiteral("2021-02-30")},
        {"a text with a date in it", QStringLiteral("due 2021-02-03"), kGerman,
         QStringLiteral("due 2021-02-03")},
        {"number", 1234.5, kGerman, QStringLiteral("1234.5")},
        {"null", QVariant(), kGerman, QString()},
    };
    for (const TCellCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qb::ResultCellText(c.value, c.locale), c.expected);
    }
    // Guards the cases above: if the German short format were the ISO form, a cell that passes the
    // text through unchanged would pass them too.
    EXPECT_NE(kGerman.toString(date, QLocale::ShortFormat), QStringLiteral("2021-02-03"));
}

// The leading DROP clears a table left by an interrupted run, which would make CREATE fail. The
// note is a date with an x behind it, so it has to come back unchanged.
const char *const kTable[] = {
    "DROP TABLE IF EXISTS qb_cells",
    "CREATE TABLE qb_cells (id int PRIMARY KEY, born date, stamp timestamp, note varchar(20))",
    "INSERT INTO qb_cells VALUES (1, '2021-02-03', '2021-02-03 14:05:00', '2021-02-03x')",
};

class ResultCellsOnDatabase : public ::testing::TestWithParam<TServer>
{
protected:
    void SetUp() override
    {
        if (QLatin1String(GetParam().name) == "SQLite") {
            Database::TOpenArgs args;
            // A failed ASSERT inside a helper leaves just that helper. This wrapper makes SetUp()
            // return as well.
            ASSERT_NO_FATAL_FAILURE(ServerEnvironment::openSqliteFixture(
                m_db, args, folder.filePath(QStringLiteral("cells.db")), kTable));
            return;
        }
        const auto server = ServerEnvironment::argsOrSkip(GetParam());
        // Without server settings the connection stays closed, which is why TearDown() and the
        // test ask isOpen() first.
        if (!server)
            return;
        ASSERT_NO_FATAL_FAILURE(ServerEnvironment::openLockedFixture(m_db, *server, kTable));
    }
    void TearDown() override
    {
        if (m_db.isOpen())
            QSqlQuery(m_db.database()).exec(QStringLiteral("DROP TABLE IF EXISTS qb_cells"));
    }

    // Declared before the connection and so destroyed after it: the directory with the SQLite file
    // is removed last.
    QTemporaryDir folder;
    TQtConnection m_db;
};

// Catches a database whose date values (a date, a text, a date-time) the grid shows in ISO.
TEST_P(ResultCellsOnDatabase, TheDatabasesDatesShowInTheLocale)
{
    if (!m_db.isOpen())
        return;
    QSqlQuery query(m_db.database());
    // next() has to follow exec(), since a query stands before its first row until then and
    // value() has nothing to give.
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT born, stamp, note FROM qb_cells")) &&
                query.next())
        << query.lastError().text().toStdString();
    const QDate date(2021, 2, 3);
    // Values are read by position in the SELECT list: 0 is born, 1 stamp and 2 note.
    EXPECT_EQ(qb::ResultCellText(query.value(0), kGerman),
              kGerman.toString(date, QLocale::ShortFormat));
    EXPECT_EQ(qb::ResultCellText(query.value(1), kGerman),
              kGerman.toString(QDateTime(date, QTime(14, 5)), QLocale::ShortFormat));
    EXPECT_EQ(qb::ResultCellText(query.value(2), kGerman), QStringLiteral("2021-02-03x"));
}

// The name in each row is the end of the test's name and also what SetUp() compares with "SQLite"
// to choose the local file.
INSTANTIATE_TEST_SUITE_P(Databases, ResultCellsOnDatabase,
                         ::testing::Values(TServer{"SQLite", "", "SQLite"},
                                           TServer{"PostgreSQL", "PG", "PostgreSQL"},
                                           TServer{"MariaDB", "MARIADB", "MySQL"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
