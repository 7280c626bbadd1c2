/*
 * Exercises two XML bindings: the qvtheme one, which describes styles grouped in categories, and
 * the theme one, which holds a flat list of styles with an id and a value. Each test parses or
 * builds a document and reads it back through the accessors; where writing is under test, the
 * document first goes through a string or a file in a temporary folder. Text that cannot be bound
 * must end in std::runtime_error. The shared definition text is only read, so edits touch nothing
 * but the document parsed from it.
 */
#include "settings/ThemeDefinitionFile.h"
#include "settings/ThemeValueFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Width carries min, max and default while Primary carries none of them, so one text covers both
// present and absent attributes. The second category has no styles, to give a count of 0.
const QString kDefinition = QStringLiteral(R"(<?xml version="1.0"?>
<qv-theme name="Def" version="1.2" author="Me">
  <category name="Colors">
    <style name="Primary" id="ThemePrimary" type="COLOR"/>
    <style name="Width" id="ThemeWidth" type="INTEGER" min="1" max="9" default="3"/>
  </category>
  <category name="Empty"/>
</qv-theme>)");

} // namespace

// Catches an accessor reading the wrong attribute, or a missing attribute not reading empty/0.
TEST(ThemeFilesTest, DefinitionReadsCategoriesAndStyles)
{
    const qvtheme::TXMLQvthemeType definition = qvtheme::Getqvtheme(kDefinition);
    EXPECT_EQ(definition.name(), QStringLiteral("Def"));
    EXPECT_EQ(definition.version(), QStringLiteral("1.2"));
    EXPECT_EQ(definition.author(), QStringLiteral("Me"));
    ASSERT_EQ(definition.count(), 2);
    EXPECT_EQ(definition.category(1).name(), QStringLiteral("Empty"));
    EXPECT_EQ(definition.category(1).count(), 0);
    const qvtheme::TXMLStyleType width = definition.category(0).style(1);
    EXPECT_EQ(width.id(), QStringLiteral("ThemeWidth"));
    // The three numbers differ, so an accessor that reads a neighbouring attribute shows up at
    // once.
    EXPECT_EQ(width.min(), 1);
    EXPECT_EQ(width.max(), 9);
    EXPECT_EQ(width.defaultValue(), 3);
    EXPECT_TRUE(width.hasMin());
    const qvtheme::TXMLStyleType primary = definition.category(0).style(0);
    EXPECT_FALSE(primary.hasMin());
    // A missing min also reads as 0, so only hasMin() can tell it from a bound that really is 0.
    EXPECT_EQ(primary.min(), 0);
    EXPECT_EQ(primary.options(), QString());
    // Colors has styles 0 and 1, so index 2 is one past the end. An index out of range gives a
    // null object, and a null category can still be asked for a style.
    EXPECT_TRUE(definition.category(0).style(2).isNull());
    EXPECT_TRUE(definition.category(5).style(0).isNull());
}

// Catches writers that lose values, or insert putting a style at the wrong place.
TEST(ThemeFilesTest, DefinitionWritersRoundTrip)
{
    qvtheme::TXMLQvthemeType definition = qvtheme::Getqvtheme(kDefinition);
    qvtheme::TXMLCategoryType colors = definition.category(0);
    // Inserting at 0 moves ThemePrimary from index 0 to 1, which the last check of this test
    // relies on.
    qvtheme::TXMLStyleType first = colors.insertStyle(0);
    first.setId(QStringLiteral("ThemeFirst"));
    first.setType(QStringLiteral("FONT"));
    first.setMin(-2);
    first.setOptions(QStringLiteral("a,b"));
    // The new category goes in front, so Colors is category 1 from here on.
    definition.insertCategory(0).setName(QStringLiteral("Top"));
    definition.setAuthor(QStringLiteral("Someone"));
    // Parsing the serialised text again makes the checks see what was written out, not the nodes
    // still in memory.
    const qvtheme::TXMLQvthemeType reread = qvtheme::Getqvtheme(definition.document().toString());
    EXPECT_EQ(reread.author(), QStringLiteral("Someone"));
    EXPECT_EQ(reread.category(0).name(), QStringLiteral("Top"));
    const qvtheme::TXMLStyleType again = reread.category(1).style(0);
    EXPECT_EQ(again.id(), QStringLiteral("ThemeFirst"));
    EXPECT_EQ(again.type(), QStringLiteral("FONT"));
    EXPECT_EQ(again.min(), -2);
    EXPECT_EQ(again.options(), QStringLiteral("a,b"));
    EXPECT_EQ(reread.category(1).style(1).id(), QStringLiteral("ThemePrimary"));
}

// Catches a value file that does not read back what was written, name and order included.
TEST(ThemeFilesTest, ValueFileSavesAndLoads)
{
    QTemporaryDir folder;
    theme::TXMLThemeType document = theme::Newtheme();
    EXPECT_TRUE(document.xml().startsWith(QStringLiteral("<?xml version=\"1.0\"")));
    document.setName(QStringLiteral("mine"));
    document.setVersion(QStringLiteral("2021.0.3"));
    for (const char *id : {"ThemeA", "ThemeC"}) {
        theme::TXMLStyleType style = document.addStyle();
        style.setId(QString::fromLatin1(id));
        style.setValue(QStringLiteral("#aabbcc"));
    }
    // Going in at index 1, between ThemeA and ThemeC, gives the order A, B, C. It gets no value,
    // so its value must read back empty.
    document.insertStyle(1).setId(QStringLiteral("ThemeB"));
    const QString path = folder.filePath(QStringLiteral("mine.xml"));
    document.saveToFile(path);
    const theme::TXMLThemeType loaded = theme::Loadtheme(path);
    EXPECT_EQ(loaded.name(), QStringLiteral("mine"));
    EXPECT_EQ(loaded.version(), QStringLiteral("2021.0.3"));
    EXPECT_EQ(loaded.author(), QString());
    ASSERT_EQ(loaded.count(), 3);
    EXPECT_EQ(loaded.style(1).id(), QStringLiteral("ThemeB"));
    EXPECT_EQ(loaded.style(1).value(), QString());
    EXPECT_EQ(loaded.style(2).value(), QStringLiteral("#aabbcc"));
    // The line break and two blanks before the element show that the XML is written indented.
    EXPECT_TRUE(document.xml().contains(QStringLiteral("\n  <style")));
}

// Catches a file of another kind or a broken file being bound as a theme.
TEST(ThemeFilesTest, WrongRootOrBrokenXmlIsRefused)
{
    // This text is well-formed, so only its root element, qv-theme instead of theme, can cause the
    // refusal. The next line tries the opposite mix-up.
    EXPECT_THROW(theme::Gettheme(kDefinition), std::runtime_error);
    EXPECT_THROW(qvtheme::Getqvtheme(QStringLiteral("<theme/>")), std::runtime_error);
    // The style element is never closed, so this fails as XML although the root has the right
    // name.
    EXPECT_THROW(theme::Gettheme(QStringLiteral("<theme><style></theme>")), std::runtime_error);
    EXPECT_THROW(theme::Loadtheme(QStringLiteral("/nonexistent/none.xml")), std::runtime_error);
}
