#include "settings/StyleSheetCache.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace {

using Settings::TStyleSheetCache;

const QByteArray kKey = QByteArray(64, 'a');

QByteArray keyOf(int number)
{
    return QByteArray::number(number).rightJustified(64, '0');
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void setAge(const QString &path, qint64 seconds)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-seconds),
                     QFileDevice::FileModificationTime);
}

} // namespace

// Catches parts that come back in another order, joined, or with a lost empty-looking byte.
TEST(StyleSheetCacheTest, GivesBackThePartsStored)
{
    QTemporaryDir folder;
    const TStyleSheetCache cache(folder.filePath(QStringLiteral("styles")));
    EXPECT_FALSE(cache.find(kKey));
    const QList<QByteArray> parts{QByteArrayLiteral(".a{color:red}\n"),
                                  QByteArray("\0\n\r .b{}", 8)};
    ASSERT_TRUE(cache.store(kKey, parts));
    EXPECT_EQ(cache.find(kKey), parts);
    EXPECT_FALSE(cache.find(keyOf(1)));
    EXPECT_FALSE(cache.store(QByteArrayLiteral("../../outside"), parts)) << "not a key";
}

// Catches a damaged or partly written entry handed out as style sheets, or left to be read
// again.
TEST(StyleSheetCacheTest, DamagedEntryIsAbsentAndRemoved)
{
    const struct
    {
        const char *name;
        std::function<QByteArray(QByteArray)> damage;
    } cases[] = {
        {"cut short", [](QByteArray entry) { return entry.left(entry.size() - 1); }},
        {"cut in its header", [](QByteArray entry) { return entry.left(30); }},
        {"empty", [](QByteArray) { return QByteArray(); }},
        {"a byte changed",
         [](QByteArray entry) {
             entry[entry.size() - 3] = 'X';
             return entry;
         }},
        {"bytes added", [](QByteArray entry) { return entry + "x"; }},
        {"another format", [](QByteArray entry) { return entry.replace("sheets 1", "sheets 9"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const TStyleSheetCache cache(folder.path());
        ASSERT_TRUE(cache.store(
            kKey, {QByteArrayLiteral(".a{color:red}"), QByteArrayLiteral(".a{color:blue}")}));
        const QString path = cache.entryPath(kKey);
        writeBytes(path, c.damage(readBytes(path)));
        EXPECT_FALSE(cache.find(kKey));
        EXPECT_FALSE(QFile::exists(path));
    }
}

// Catches a reader that sees an entry while another run writes it: two writers replace one
// entry with sheets of different sizes while a reader reads it, and every read gives one
// whole set or none.
TEST(StyleSheetCacheTest, RunsSideBySideNeverReadAHalfWrittenEntry)
{
    QTemporaryDir folder;
    const TStyleSheetCache cache(folder.path());
    const QList<QByteArray> first{QByteArray(600 * 1024, 'a'), QByteArray(300 * 1024, 'r')};
    const QList<QByteArray> second{QByteArray(900 * 1024, 'b')};
    std::atomic<bool> writing = true;
    const auto writer = [&](const QList<QByteArray> &parts) {
        for (int i = 0; i < 60; ++i)
            cache.store(kKey, parts);
    };
    std::thread one(writer, first);
    std::thread two(writer, second);
    std::thread reader([&] {
        int reads = 0;
        while (writing || reads < 50) {
            const auto parts = cache.find(kKey);
            if (parts && *parts != first && *parts != second)
                ADD_FAILURE() << "a mixed or partial entry";
            ++reads;
        }
    });
    one.join();
    two.join();
    writing = false;
    reader.join();
    const auto last = cache.find(kKey);
    ASSERT_TRUE(last);
    EXPECT_TRUE(*last == first || *last == second);
}

// Catches a cache that grows without end, removes what was used last, or leaves a crashed
// run's temporary file for ever (and one that removes a temporary file still being written).
TEST(StyleSheetCacheTest, PruningKeepsTheLimitAndRecentUse)
{
    QTemporaryDir folder;
    const TStyleSheetCache cache(folder.path(), 3500);
    const QByteArray sheet(1000, 's');
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(cache.store(keyOf(i), {sheet}));
        setAge(cache.entryPath(keyOf(i)), 100 - i);
    }
    ASSERT_TRUE(cache.find(keyOf(1))) << "now the one used last";
    writeBytes(folder.filePath(QStringLiteral("abandoned.sheets.Ab12Cd")), "half");
    setAge(folder.filePath(QStringLiteral("abandoned.sheets.Ab12Cd")), 2 * 3600);
    writeBytes(folder.filePath(QStringLiteral("writing.sheets.Ef34Gh")), "half");
    ASSERT_TRUE(cache.store(keyOf(4), {sheet}));
    EXPECT_TRUE(cache.find(keyOf(1)));
    EXPECT_FALSE(cache.find(keyOf(2)));
    EXPECT_TRUE(cache.find(keyOf(3)));
    EXPECT_TRUE(cache.find(keyOf(4)));
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("abandoned.sheets.Ab12Cd"))));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("writing.sheets.Ef34Gh"))));
}

// Catches the build's seed written by a generation: found entries keep their time, a damaged
// one stays on disk (and counts as absent), and storing adds nothing.
TEST(StyleSheetCacheTest, ReadOnlyFolderIsOnlyRead)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("seed"));
    const TStyleSheetCache writer(path);
    ASSERT_TRUE(writer.store(kKey, {QByteArrayLiteral("a{}")}));
    ASSERT_TRUE(writer.store(keyOf(1), {QByteArrayLiteral("b{}")}));
    setAge(writer.entryPath(kKey), 7200);
    const QDateTime aged = QFileInfo(writer.entryPath(kKey)).lastModified();
    writeBytes(writer.entryPath(keyOf(1)), "damaged");

    const TStyleSheetCache seed = TStyleSheetCache::readOnly(path);
    EXPECT_EQ(seed.find(kKey), QList<QByteArray>{QByteArrayLiteral("a{}")});
    EXPECT_EQ(QFileInfo(writer.entryPath(kKey)).lastModified(), aged);
    EXPECT_FALSE(seed.find(keyOf(1)));
    EXPECT_TRUE(QFileInfo::exists(writer.entryPath(keyOf(1))));
    EXPECT_FALSE(seed.store(keyOf(2), {QByteArrayLiteral("c{}")}));
    seed.storeEach({{keyOf(3), {QByteArrayLiteral("d{}")}}});
    EXPECT_EQ(QDir(path).entryList(QDir::Files).size(), 2);
}
