/*
 * Exercises TSettingsStore on an INI file in a temporary folder, going through the store's own
 * calls and opening the file a second time where persistence matters. Values are addressed by a
 * section and a name, and the tests fix how both are matched, how text turns into flags and what a
 * reader gets when nothing is stored. The last test leaves the temporary file and checks where the
 * program-wide store lives.
 */
#include "platform/SettingsStore.h"

#include "tests/main/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with an empty folder and no
// store.ini.
class SettingsStoreTest : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    QString file() const { return folder.filePath(QStringLiteral("store.ini")); }
};

// Catches a store that is as case-sensitive as the INI file beneath it.
TEST_F(SettingsStoreTest, FindsNamesIgnoringCase)
{
    TSettingsStore store(file());
    store.writeString(QStringLiteral("Settings\\General"), QStringLiteral("Palette"),
                      QStringLiteral("2"));
    EXPECT_EQ(store.readString(QStringLiteral("settings\\general"), QStringLiteral("palette")),
              QStringLiteral("2"));
    EXPECT_TRUE(store.valueExists(QStringLiteral("SETTINGS\\GENERAL"), QStringLiteral("PALETTE")));

    // Same entry in other letter case: the value is replaced, but the name keeps the spelling of
    // the first write, so one "Palette" is listed instead of two names.
    store.writeString(QStringLiteral("settings\\general"), QStringLiteral("PALETTE"),
                      QStringLiteral("3"));
    EXPECT_EQ(store.valueNames(QStringLiteral("Settings\\General")),
              QStringList{QStringLiteral("Palette")});
    // A second store on the same path must see the 3 while the first is still open; the default 0
    // would betray a missing value.
    EXPECT_EQ(TSettingsStore(file()).readInteger(QStringLiteral("Settings\\General"),
                                                 QStringLiteral("Palette"), 0),
              3);
}

TEST_F(SettingsStoreTest, ReadsFlagsLenientlyWithTheirDefault)
{
    TSettingsStore store(file());
    const struct
    {
        const char *stored;
        bool expected;
    } cases[] = {{"True", true},   {"true", true}, {"-1", true},   {"1", true},
                 {"False", false}, {"0", false},   {"maybe", true}};
    // With true as the default, "False" and "0" show that stored text overrides it, and "maybe"
    // must still come out as true.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        store.writeString(QStringLiteral("S"), QStringLiteral("Flag"),
                          QString::fromLatin1(c.stored));
        EXPECT_EQ(store.readBool(QStringLiteral("S"), QStringLiteral("Flag"), true), c.expected);
    }
    // The opposite default from the loop, so a missing value is seen to return the argument and
    // not a fixed true.
    EXPECT_FALSE(store.readBool(QStringLiteral("S"), QStringLiteral("Missing"), false));
}

TEST_F(SettingsStoreTest, DeletesValuesAndKeepsTheFilePrivate)
{
    TSettingsStore store(file());
    store.writeFloat(QStringLiteral("Settings"), QStringLiteral("Ratio"), 0.25);
    EXPECT_DOUBLE_EQ(store.readFloat(QStringLiteral("Settings"), QStringLiteral("Ratio"), 0), 0.25);
    store.deleteValue(QStringLiteral("settings"), QStringLiteral("ratio"));
    EXPECT_FALSE(store.valueExists(QStringLiteral("Settings"), QStringLiteral("Ratio")));
    // Masks out the owner's bits and expects nothing left: neither group nor others may read the
    // file once the store has written it.
    EXPECT_EQ(QFile::permissions(file()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions{});
}

// Catches a test run that writes into the user's real configuration.
TEST_F(SettingsStoreTest, ProgramStoreLivesInTheTestHome)
{
    EXPECT_TRUE(TSettingsStore::program().fileName().startsWith(TestEnvironment::homeFolder()));
    EXPECT_TRUE(TSettingsStore::defaultProgramFile().startsWith(TestEnvironment::homeFolder()));
}

} // namespace
