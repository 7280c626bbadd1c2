#include "platform/MRUList.h"

#include "platform/SettingsStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString section = QStringLiteral("ProjectMRUList");

class MRUListTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    TSettingsStore store{folder.filePath(QStringLiteral("store.ini"))};
};

// Catches a list that grows past its maximum or drops the newest entry instead of the oldest.
TEST_F(MRUListTest, KeepsMaximumCountDroppingTheOldest)
{
    TMRUList list(store, section, 10);
    for (int number = 1; number <= 12; ++number)
        list.add(QStringLiteral("/p/project%1.qrx").arg(number));
    ASSERT_EQ(list.count(), 10);
    EXPECT_EQ(list.items().first(), QStringLiteral("/p/project12.qrx"));
    EXPECT_EQ(list.items().last(), QStringLiteral("/p/project3.qrx"));
}

// Catches a re-added entry that is duplicated instead of moved to the top.
TEST_F(MRUListTest, MovesAnExistingEntryToTheTop)
{
    TMRUList list(store, section, 4);
    for (const char *name : {"a", "b", "c"})
        list.add(QString::fromLatin1(name));
    list.add(QStringLiteral("a"));
    EXPECT_EQ(list.items(), QStringList({"a", "c", "b"}));
}

// Catches an appended entry that moves a present one, lands on top, or makes a full list drop
// its newest entry; and an append that is not written to the store.
TEST_F(MRUListTest, AppendAddsAtTheBottomOnlyWhenMissing)
{
    TMRUList list(store, section, 3);
    for (const char *name : {"a", "b", "a", "", "c", "d"})
        list.append(QString::fromLatin1(name));
    EXPECT_EQ(list.items(), QStringList({"b", "c", "d"}));
    EXPECT_EQ(TMRUList(store, section, 3).items(), list.items());
}

// Catches names compared ignoring case: on this file system they are two files.
TEST_F(MRUListTest, ComparesNamesExactly)
{
    TMRUList list(store, section, 10);
    list.add(QStringLiteral("/p/Orders.qrx"));
    list.add(QStringLiteral("/p/orders.qrx"));
    EXPECT_EQ(list.items(), QStringList({"/p/orders.qrx", "/p/Orders.qrx"}));
    list.remove(QStringLiteral("/P/ORDERS.QRX"));
    EXPECT_EQ(list.count(), 2);
}

// Catches a list that is not written at once, reads back in another order, or keeps stale
// entries of a longer earlier list.
TEST_F(MRUListTest, PersistsInItsSection)
{
    {
        TMRUList list(store, section, 10);
        for (const char *name : {"x", "y", "z"})
            list.add(QString::fromLatin1(name));
        list.remove(QStringLiteral("y"));
    }
    TSettingsStore reopened(store.fileName());
    TMRUList again(reopened, section, 10);
    EXPECT_EQ(again.items(), QStringList({"z", "x"}));
    TMRUList other(reopened, QStringLiteral("HostMRUList"), 4);
    EXPECT_EQ(other.count(), 0);
}

// Catches a hand-edited store with blanks or duplicates turning into list entries, and a
// shorter maximum not applied to what was stored under a longer one.
TEST_F(MRUListTest, ReadsOnlyUsableStoredEntries)
{
    store.writeString(section, QStringLiteral("1"), QStringLiteral("a"));
    store.writeString(section, QStringLiteral("2"), QString());
    store.writeString(section, QStringLiteral("3"), QStringLiteral("a"));
    store.writeString(section, QStringLiteral("4"), QStringLiteral("b"));
    store.writeString(section, QStringLiteral("5"), QStringLiteral("c"));
    TMRUList list(store, section, 4);
    EXPECT_EQ(list.items(), QStringList({"a", "b"}));
    list.add(QString());
    EXPECT_EQ(list.count(), 2);
}

} // namespace
