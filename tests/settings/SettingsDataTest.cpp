// The shipped data of the settings sheets and the languages: language files complete against
// en-US.xml and against every phrase the runtime and its views use, locale files complete
// against src/locale.xml, and src/settings.xml offering every Settings\General preference once.
#include "platform/OrderedJson.h"
#include "settings/GeneralPreferences.h"
#include "settings/LanguageFiles.h"
#include "settings/SettingDefinition.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

const QString kSource = QStringLiteral(VARNISTO_SOURCE_DIR);

QString readText(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

QSet<QString> phraseIds(const QString &path)
{
    QSet<QString> ids;
    const auto language = Loadqvlanguage(path);
    EXPECT_TRUE(language && language->isLanguage()) << path.toStdString();
    if (!language)
        return ids;
    for (int i = 0; i < language->Count(); ++i) {
        EXPECT_FALSE(language->Phrase(i).Value().isEmpty())
            << path.toStdString() << ": " << language->Phrase(i).Id().toStdString();
        ids.insert(language->Phrase(i).Id());
    }
    return ids;
}

QStringList shipped(const QString &folder, const QString &pattern)
{
    QStringList files;
    for (const QString &name : QDir(kSource + folder).entryList({pattern}, QDir::Files))
        files << kSource + folder + QLatin1Char('/') + name;
    return files;
}

} // namespace

TEST(SettingsData, LanguageFilesAreComplete)
{
    const QSet<QString> english = phraseIds(kSource + "/base/languages/en-US.xml");
    ASSERT_FALSE(english.isEmpty());
    const QStringList files = shipped("/base/languages", "*.xml");
    EXPECT_GE(files.size(), 3);
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const QSet<QString> ids = phraseIds(file);
        for (const QString &id : english)
            EXPECT_TRUE(ids.contains(id)) << id.toStdString();
    }
}

// Every phrase id the runtime names ($this->p('Id'), ->phrase('Id'), the English table) is in
// en-US.xml, and the English table says what en-US.xml says.
TEST(SettingsData, RuntimePhrasesAreInEnglish)
{
    const QSet<QString> english = phraseIds(kSource + "/base/languages/en-US.xml");
    QSet<QString> used;
    static const QRegularExpression call(QStringLiteral("(?:->p|->phrase)\\(\\s*'([A-Za-z]+)'"));
    QDirIterator it(kSource + "/template/lib", {"*.php"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString text = readText(it.next());
        for (auto match = call.globalMatch(text); match.hasNext();)
            used.insert(match.next().captured(1));
    }
    static const QRegularExpression entry(
        QStringLiteral("^\\s*'(\\w+)' => '((?:[^'\\\\]|\\\\.)*)',$"),
        QRegularExpression::MultilineOption);
    const QString table = readText(kSource + "/template/lib/Phrases.php");
    const auto englishFile = Loadqvlanguage(kSource + "/base/languages/en-US.xml");
    ASSERT_TRUE(englishFile);
    QHash<QString, QString> values;
    for (int i = 0; i < englishFile->Count(); ++i)
        values.insert(englishFile->Phrase(i).Id(), englishFile->Phrase(i).Value());
    int entries = 0;
    for (auto match = entry.globalMatch(table); match.hasNext(); ++entries) {
        const auto m = match.next();
        used.insert(m.captured(1));
        EXPECT_EQ(values.value(m.captured(1)), QString(m.captured(2)).replace("\\'", "'"))
            << m.captured(1).toStdString();
    }
    EXPECT_GT(entries, 40);
    EXPECT_TRUE(used.contains("NoRecords"));
    for (const QString &id : used)
        EXPECT_TRUE(english.contains(id)) << id.toStdString();
}

TEST(SettingsData, LocaleFilesHoldEveryLocaleSetting)
{
    const TXMLQvsettingType definition = Loadqvsetting(kSource + "/base/src/locale.xml");
    const QList<Settings::TSheetRow> rows = Settings::sheetRows(definition, false, {});
    QStringList sections;
    for (int i = 0; i < definition.Count(); ++i)
        sections << definition.Section(i).Name();
    EXPECT_EQ(sections, (QStringList{"Number", "Currency", "Date and Time"}));
    const QStringList files = shipped("/base/locales", "*.json");
    EXPECT_EQ(files.size(), 3);
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        QFile input(file);
        ASSERT_TRUE(input.open(QIODevice::ReadOnly));
        const auto json = TOrderedJson::parse(input.readAll());
        ASSERT_TRUE(json && json->isObject());
        for (const Settings::TSheetRow &row : rows) {
            if (row.editor != Settings::TSheetEditor::Category) {
                EXPECT_TRUE(json->member(row.name)) << row.name.toStdString();
            }
        }
    }
}

TEST(SettingsData, AdvancedSettingsOfferEveryPreferenceOnce)
{
    const QString text = readText(kSource + "/base/src/settings.xml");
    const TXMLQvsettingType definition = Loadqvsetting(kSource + "/base/src/settings.xml");
    QStringList generalRows;
    for (const Settings::TSheetRow &row : Settings::sheetRows(definition, false, {}))
        if (row.category == "General")
            generalRows << row.name;
    for (const QString &name : Settings::generalPreferenceNames()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(text.count("id=\"" + name + "\""), 1);
        EXPECT_TRUE(generalRows.contains(name));
    }
}
