// The shipped data of the settings sheets and the languages: language files complete against
// en-US.xml and against every phrase the runtime and its views use, locale files complete
// against src/locale.xml, and src/settings.xml offering every Settings\General preference once.
#include "platform/OrderedJson.h"
#include "settings/GeneralPreferences.h"
#include "settings/LanguageFiles.h"
#include "settings/SettingDefinition.h"
#include "tests/main/BuildTreePath.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

const QString kSource = buildTreePath(VARNISTO_SOURCE_DIR);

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

namespace {

// What the runtime files name as a fixed text: the phrase ids and the English sentences of
// every way a text is asked for ($this->p('Id'), ->phrase('Id'), ::phrase('Id'), $this->t('Text'),
// ->translate('Text'), ::text('Text'), text('Text')) and the sentences held in constants.
QStringList namedTexts(const QString &text)
{
    static const QRegularExpression call(
        QStringLiteral("(?:->p|->t|->phrase|->translate|::phrase|::text|(?<![\\w>:$])text)\\(\\s*'("
                       "(?:[^'\\\\]|\\\\.)*)'"));
    // A constant's sentence may be joined of several literals: 'The record … ' . 'Your input …'.
    // Only a text (a capital, then a small letter) is checked: no SQL word or mark.
    static const QRegularExpression constant(
        QStringLiteral("const [A-Z_0-9]+ = ((?:'(?:[^'\\\\]|\\\\.)*'\\s*\\.?\\s*)+);"));
    static const QRegularExpression literal(QStringLiteral("'((?:[^'\\\\]|\\\\.)*)'"));
    QStringList named;
    for (auto match = call.globalMatch(text); match.hasNext();)
        named << match.next().captured(1).replace("\\'", "'");
    for (auto match = constant.globalMatch(text); match.hasNext();) {
        QString joined;
        for (auto part = literal.globalMatch(match.next().captured(1)); part.hasNext();)
            joined += part.next().captured(1).replace("\\'", "'");
        if (joined.size() > 1 && joined.at(0).isUpper() && joined.at(1).isLower())
            named << joined;
    }
    return named;
}

// The English table of Phrases.php: its entries by id, in the order it lists them.
QList<QPair<QString, QString>> englishTable()
{
    static const QRegularExpression entry(
        QStringLiteral("^\\s*'(\\w+)' => '((?:[^'\\\\]|\\\\.)*)',$"),
        QRegularExpression::MultilineOption);
    QList<QPair<QString, QString>> table;
    const QString text = readText(kSource + "/template/lib/Phrases.php");
    for (auto match = entry.globalMatch(text); match.hasNext();) {
        const auto m = match.next();
        table.append({m.captured(1), QString(m.captured(2)).replace("\\'", "'")});
    }
    return table;
}

} // namespace

// Every text the runtime names is a phrase of en-US.xml, by its id or its English value (a
// fixed sentence is looked up by its English wording), and the English table says what en-US.xml
// says. Words that are no text (an id of a chart's part, a file name) are none of these calls'.
TEST(SettingsData, RuntimePhrasesAreInEnglish)
{
    const auto englishFile = Loadqvlanguage(kSource + "/base/languages/en-US.xml");
    ASSERT_TRUE(englishFile);
    QHash<QString, QString> values;
    QSet<QString> englishValues;
    for (int i = 0; i < englishFile->Count(); ++i) {
        values.insert(englishFile->Phrase(i).Id(), englishFile->Phrase(i).Value());
        englishValues.insert(englishFile->Phrase(i).Value());
    }
    const auto table = englishTable();
    EXPECT_GT(table.size(), 40);
    for (const auto &[id, value] : table)
        EXPECT_EQ(values.value(id), value) << id.toStdString();
    QSet<QString> used;
    QDirIterator it(kSource + "/template/lib", {"*.php"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (file.endsWith("/ChartRenderer.php"))
            continue; // its text('caption') … reads the chart's own captions by key
        for (const QString &named : namedTexts(readText(file))) {
            used.insert(named);
            EXPECT_TRUE(values.contains(named) || englishValues.contains(named))
                << file.mid(kSource.size()).toStdString() << ": " << named.toStdString();
        }
    }
    EXPECT_TRUE(used.contains("NoRecords"));
    EXPECT_TRUE(used.contains("Advanced search"));
    EXPECT_TRUE(used.contains("Please choose one of the offered values."));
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
