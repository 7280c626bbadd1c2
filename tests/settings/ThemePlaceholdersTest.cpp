/*
 * Checks how theme values become style sheet text: placeholders in braces are replaced from a
 * source object, single values are formatted by kind of row, and sets of colours are tested for
 * completeness. The source is a bundle of lookup functions plus font name, font size and locale,
 * so the tests answer its questions from small containers and need neither a settings store nor a
 * grid. A value that is refused leaves the text as if it were empty, and its name is reported to
 * the caller if a list was passed.
 */
#include "settings/ThemeColorSets.h"
#include "settings/ThemePlaceholders.h"
#include "settings/ThemeValueText.h"

#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// One row of the placeholder table: a template, the text it must turn into, and the font settings
// in force. The last two members have defaults, so only rows about fonts or sizes need to give
// them.
struct TPlaceholderCase
{
    const char *label;
    const char *templateText;
    const char *expected;
    const char *fontName = "";
    const char *fontSize = "0.875";
};

// Holds the data the source looks up. A test may change settings before it calls
// replaceThemePlaceholders(), because the lookups read the containers when they are called.
class ThemePlaceholdersTest : public ::testing::Test
{
protected:
    // ThemeBodyColor is present but empty, while ThemeEmptyColor has no entry here at all; both
    // are expected to come out as "inherit".
    QHash<QString, QString> settings{
        {QStringLiteral("HtmlTitle"), QStringLiteral("My site")},
        {QStringLiteral("ThemePrimary"), QStringLiteral("#AABBCC")},
        {QStringLiteral("ThemeNumberColor"), QStringLiteral("255")},
        {QStringLiteral("ThemeBodyColor"), QString()},
        {QStringLiteral("ThemeWidth"), QStringLiteral("2")},
        {QStringLiteral("ThemeNavbarClass"), QStringLiteral("navbar-white")},
        {QStringLiteral("ThemeBad"), QStringLiteral("red; } body { color: blue")},
    };
    QSet<QString> colourRows{QStringLiteral("ThemePrimary"), QStringLiteral("ThemeNumberColor"),
                             QStringLiteral("ThemeBodyColor")};
    // These are rows without a colour editor. ThemeEmptyColor is among them on purpose: it must
    // give "inherit" although its row is not a colour row.
    QSet<QString> rows{QStringLiteral("ThemeWidth"), QStringLiteral("ThemeBad"),
                       QStringLiteral("ThemeEmptyColor")};

    // The lookups capture this, so the result must not be used after the fixture is gone. The C
    // locale is the default, which makes the full stop the decimal sign unless a test passes
    // another locale.
    Settings::TThemePlaceholderSource source(const char *fontName, const char *fontSize,
                                             const QLocale &locale = QLocale::c()) const
    {
        Settings::TThemePlaceholderSource result;
        // An unknown name gives an empty string, so a missing setting and an empty one look the
        // same to the caller.
        result.setting = [this](const QString &name) { return settings.value(name); };
        // There are three answers: true for a colour row, false for another row, and no value when
        // the grid has no such row. The last keeps ThemeNoRow apart from a plain row.
        result.themeRowIsColour = [this](const QString &name) -> std::optional<bool> {
            if (colourRows.contains(name))
                return true;
            if (rows.contains(name))
                return false;
            return std::nullopt;
        };
        result.fontName = QString::fromUtf8(fontName);
        result.fontSize = QString::fromUtf8(fontSize);
        result.locale = locale;
        return result;
    }
};

} // namespace

// Catches each rule of the placeholder table: settings, colour rows, "inherit", fonts,
// font size and the navbar class.
TEST_F(ThemePlaceholdersTest, FillsEachKindOfPlaceholder)
{
    // For the colour number, 255 is 0x0000FF; its low byte is the red part, which gives #ff0000.
    // In the two size rows the empty font name is there only so that the size after it can be
    // given. The navbar row keeps the stored class and adds a second one after a blank.
    const TPlaceholderCase cases[] = {
        {"a setting that is no theme value", "t: {HtmlTitle}", "t: My site"},
        {"a colour is written in lower case", "c: {ThemePrimary}", "c: #aabbcc"},
        {"a colour number has red in the low byte", "c: {ThemeNumberColor}", "c: #ff0000"},
        {"an empty colour gives inherit", "c: {ThemeBodyColor}", "c: inherit"},
        {"an empty colour without a value gives inherit too", "c: {ThemeEmptyColor}", "c: inherit"},
        {"a theme name without a row gives nothing", "x: {ThemeNoRow}", "x: "},
        {"a plain row", "w: {ThemeWidth}px", "w: 2px"},
        {"every occurrence is replaced", "{ThemeWidth}-{ThemeWidth}", "2-2"},
        {"fonts are quoted one by one", "f: {ThemeFontFamilyBase}", "f: \"Arial\", \"Tahoma\"",
         "Arial,Tahoma"},
        {"the blank after a comma stays inside the quotes", "f: {ThemeFontFamilyBase}",
         "f: \"Arial\", \" Tahoma\"", "Arial, Tahoma"},
        {"no font gives the default stack", "f: {ThemeFontFamilyBase}",
         "f: $font-family-sans-serif", ""},
        {"a quote in a font name is escaped", "f: {ThemeFontFamilyBase}", "f: \"A\\\"B\"", "A\"B"},
        {"a size gets rem", "s: {ThemeFontSizeBase}", "s: 0.875rem", "", "0.875"},
        {"a size that is no number gives the default", "s: {ThemeFontSizeBase}", "s: 0.875rem", "",
         "abc"},
        {"the navbar class gets its light partner", "n: {ThemeNavbarClass}",
         "n: navbar-white navbar-light"},
    };
    for (const TPlaceholderCase &item : cases) {
        SCOPED_TRACE(item.label);
        EXPECT_EQ(Settings::replaceThemePlaceholders(QString::fromUtf8(item.templateText),
                                                     source(item.fontName, item.fontSize)),
                  QString::fromUtf8(item.expected));
    }
}

// Catches a font size written with the user's decimal comma reaching the style sheet as it is.
TEST_F(ThemePlaceholdersTest, FontSizeUnderCommaLocaleUsesFullStop)
{
    // With this locale "0,875" is a valid number, but CSS needs a full stop, so the text must be
    // parsed and written anew, not copied.
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ(Settings::replaceThemePlaceholders(QStringLiteral("{ThemeFontSizeBase}"),
                                                 source("", "0,875", german)),
              QStringLiteral("0.875rem"));
    // In German the full stop is the group separator, yet a size typed as 1.25 must stay 1.25 and
    // not become 125 or the default.
    EXPECT_EQ(Settings::replaceThemePlaceholders(QStringLiteral("{ThemeFontSizeBase}"),
                                                 source("", "1.25", german)),
              QStringLiteral("1.25rem"));
}

// Catches an empty navbar setting not getting the dark class with its leading blank.
TEST_F(ThemePlaceholdersTest, EmptyNavbarClassIsDark)
{
    // With the entry removed, the lookup returns an empty string, which stands for "no class
    // chosen".
    settings.remove(QStringLiteral("ThemeNavbarClass"));
    // The square brackets make the leading blank visible: an empty class followed by "
    // navbar-dark".
    EXPECT_EQ(
        Settings::replaceThemePlaceholders(QStringLiteral("[{ThemeNavbarClass}]"), source("", "")),
        QStringLiteral("[ navbar-dark]"));
}

// Catches a value that could add rules of its own to the style sheet reaching it.
TEST_F(ThemePlaceholdersTest, UnsafeValuesAreLeftOutAndNamed)
{
    // The closing brace would end the rule the value stands in, and what follows could then start
    // a rule of its own.
    settings.insert(QStringLiteral("ThemeBodyColor"), QStringLiteral("red}@import 'x'"));
    QList<Settings::TRefusedThemeValue> refused;
    const QString text = Settings::replaceThemePlaceholders(
        QStringLiteral("a{ThemeBad}b {ThemeBodyColor} {ThemeBad} {ThemeFontFamilyBase}"),
        source("Arial;x", "1"), &refused);
    // Both uses of ThemeBad vanish, which joins "a" and "b" and later leaves two blanks in a row.
    // The refused colour falls back to "inherit" and the refused font name to the default stack,
    // just as empty values do.
    EXPECT_EQ(text, QStringLiteral("ab inherit  $font-family-sans-serif"));
    // ThemeBad occurs twice in the template but is reported once, so four placeholders give three
    // entries.
    ASSERT_EQ(refused.size(), 3);
    EXPECT_EQ(refused[0].name, QStringLiteral("ThemeBad"));
    EXPECT_EQ(refused[1].name, QStringLiteral("ThemeBodyColor"));
    EXPECT_EQ(refused[2].name, QStringLiteral("ThemeFontFamilyBase"));
    // A line break is refused, while the parentheses, dollar sign, comma and per cent sign of a
    // Sass expression must pass.
    EXPECT_FALSE(Settings::isSafeThemeValue(QStringLiteral("a\nb")));
    EXPECT_TRUE(Settings::isSafeThemeValue(QStringLiteral("darken($primary, 10%)")));
}

// Catches value texts of the wrong kind of row, or colours not lowered.
TEST(ThemeValueTextTest, FormatsByKindOfRow)
{
    // The colour flag decides whether a value is converted at all: 65280 becomes #00ff00 in a
    // colour row and stays 65280 in a plain one. As a number it is 0x00FF00, so only the middle
    // byte, green, is set. In $FF0000 the high byte is set, which is blue, hence #0000ff. A
    // negative number is no plain colour and stays as it is.
    struct TCase
    {
        const char *label;
        bool colour;
        const char *value;
        const char *expected;
    } const cases[] = {
        {"colour text lowered", true, "#AABBCC", "#aabbcc"},
        {"colour number", true, "65280", "#00ff00"},
        {"hexadecimal colour number", true, "$FF0000", "#0000ff"},
        {"Sass expression kept", true, "darken($primary, 10%)", "darken($primary, 10%)"},
        {"no colour", true, "", ""},
        {"system colour number kept", true, "-16777201", "-16777201"},
        {"number of a plain row kept", false, "65280", "65280"},
        {"text of a plain row kept", false, "#AABBCC", "#AABBCC"},
    };
    for (const TCase &item : cases) {
        SCOPED_TRACE(item.label);
        EXPECT_EQ(Settings::ThemeValueText(item.colour, QString::fromLatin1(item.value)),
                  QString::fromLatin1(item.expected));
    }
    // The short form with three digits counts as a colour code; four digits do not.
    EXPECT_TRUE(Settings::isThemeColorCode(QStringLiteral("#abc")));
    EXPECT_FALSE(Settings::isThemeColorCode(QStringLiteral("#abcd")));
}

// Catches a colour set counted complete with a blank value.
TEST(ThemeColorSetsTest, BlankValueLeavesSetIncomplete)
{
    QHash<QString, QString> values;
    for (const QString &name : Settings::bootstrapColorSettings())
        values.insert(name, QStringLiteral("#000000"));
    // The map is captured by reference, so the blank value inserted further down is seen by the
    // same lookup.
    const auto lookup = [&values](const QString &name) { return values.value(name); };
    EXPECT_TRUE(Settings::hasColorSet(Settings::bootstrapColorSettings(), lookup));
    // Filling in the Bootstrap names alone must not complete the AdminLTE set.
    EXPECT_FALSE(Settings::hasColorSet(Settings::adminLteColorSettings(), lookup));
    // Replaces a filled value with two blanks. The name is still in the map, so the set can only
    // count as incomplete if blanks are treated like no value.
    values.insert(QStringLiteral("ThemeDark"), QStringLiteral("  "));
    EXPECT_FALSE(Settings::hasColorSet(Settings::bootstrapColorSettings(), lookup));
}
