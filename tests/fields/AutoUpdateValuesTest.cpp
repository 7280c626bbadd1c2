#include "fields/AutoUpdateValues.h"

#include "platform/SettingsStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct CommaCase
{
    const char *name;
    QString text;
    QStringList expected;
};

// Catches quoted entries split at their commas, doubled quotes not collapsed, or blanks
// around the separators kept in the entries.
TEST(AutoUpdateValueList, ReadsCommaText)
{
    const CommaCase cases[] = {
        {"absent", QString(), {QString()}},
        {"plain",
         "CurrentUserName(),CurrentDateTime()",
         {QString(), "CurrentUserName()", "CurrentDateTime()"}},
        {"blanks around", " a , b ", {QString(), "a", "b"}},
        {"quoted with comma", "\"Concat(a, b)\",x", {QString(), "Concat(a, b)", "x"}},
        {"doubled quote", "\"say \"\"hi\"\"\"", {QString(), "say \"hi\""}},
        {"empty between", "a,,b", {QString(), "a", QString(), "b"}},
    };
    for (const CommaCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Fields::autoUpdateValueList(c.text), c.expected);
    }
}

// Catches the list read from the wrong section or value name of the settings store.
TEST(AutoUpdateValueList, ReadsTheProgramSetting)
{
    QTemporaryDir dir;
    TSettingsStore store(dir.filePath(QStringLiteral("test.ini")));
    EXPECT_EQ(Fields::LoadAutoUpdateValueList(store), QStringList{QString()});
    store.writeString(QStringLiteral("Settings\\General"), QStringLiteral("AutoUpdateValues"),
                      QStringLiteral("\"Now(), 1\",CurrentUserID()"));
    EXPECT_EQ(Fields::LoadAutoUpdateValueList(store),
              (QStringList{QString(), "Now(), 1", "CurrentUserID()"}));
}

} // namespace
