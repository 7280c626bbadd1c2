/*
 * Checks three layers that build on one another: binding descriptor XML to structures, listing a
 * folder of such files, and the rules that turn attribute values, settings rows, file lists and
 * captions into stored or displayed form. The descriptor tests run the parser on literal text, on
 * files in a temporary folder and on the files in the build tree. The rule tests mostly build
 * their attributes by hand through a small helper, so a parser failure does not spread to them.
 * Each test creates its own data, and the tests can run in any order.
 */
#include "generation/ExtensionDescriptor.h"
#include "generation/ExtensionRules.h"
#include "tests/main/BuildTreePath.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Generation;

namespace {

// Builds a declaration with the same category and caption the parser gives when XML omits them:
// "General" and the attribute's own name. Leaving out fallback keeps Default unset, which is
// different from a default that is an empty text.
TXMLAttributeType attribute(const QString &name, const QString &type,
                            std::optional<QString> fallback = std::nullopt)
{
    TXMLAttributeType a;
    a.Name = name;
    a.Type = type;
    a.Default = std::move(fallback);
    a.Category = QStringLiteral("General");
    a.Desc = name;
    return a;
}

// Places attributes at four levels, because the binding puts them into separate lists for project,
// table, chart and field. The mixed spellings "Color", "BOOLEAN" and "boolean" exercise kind()
// regardless of case, and the CDATA section keeps the <b> markup as text instead of child
// elements.
const char *const fullDescriptor = R"(<?xml version="1.0"?>
<qv-extension id="dtp" name="DateTimePicker" version="1.2" type="Date/Time Picker" author="us">
  <description>Notes</description>
  <file>datetimepicker.js</file>
  <script>js/a.js|js/b.js</script>
  <stylesheet>css/a.css</stylesheet>
  <Code><![CDATA[<b>{{value}}</b>]]></Code>
  <packages><package name="dompdf/dompdf" version="^2.0" netcore="1"/></packages>
  <Project>
    <Attribute name="format" type="text" default="Y-m-d" option="Y-m-d,d.m.Y"/>
    <Attribute name="size" type="integer" min="1" max="9"/>
    <Attribute name="colour" type="Color" category="Look" desc="Colour"/>
    <Database><Table cond="x">
      <Attribute name="enabled" type="BOOLEAN" category="Picker"/>
      <Chart><Attribute name="legend" type="boolean"/></Chart>
      <Field><Attribute name="step" type="integer" desc="Step"/></Field>
    </Table></Database>
  </Project>
</qv-extension>)";

} // namespace

// Catches a binding that invents values for missing parts, reads min/max/default when absent,
// splits options wrongly or forgets the category and caption defaults.
TEST(ExtensionDescriptor, BindsEveryPartAndOnlyWhatIsPresent)
{
    const TXMLQvextensionType d = Getqvextension(fullDescriptor);
    EXPECT_EQ(d.Id, QStringLiteral("dtp"));
    EXPECT_EQ(d.Type, QStringLiteral("Date/Time Picker"));
    EXPECT_EQ(d.Script, QStringLiteral("js/a.js|js/b.js"));
    EXPECT_EQ(d.Code, QStringLiteral("<b>{{value}}</b>"));
    // The size checks are ASSERTs because the lines after them index the list; going on with a
    // shorter list would read out of range.
    ASSERT_EQ(d.Packages.size(), 1);
    EXPECT_EQ(d.Packages[0].Name, QStringLiteral("dompdf/dompdf"));
    EXPECT_EQ(d.Packages[0].Netcore, 1);
    // The text holds six Attribute elements, but just format, size and colour are direct children
    // of Project. A search through all descendants would give 6 here.
    ASSERT_EQ(d.ProjectAttributes.size(), 3);
    const TXMLAttributeType &format = d.ProjectAttributes[0];
    EXPECT_EQ(format.Default, QStringLiteral("Y-m-d"));
    EXPECT_EQ(format.options(), (QStringList{"Y-m-d", "d.m.Y"}));
    EXPECT_FALSE(format.Min.has_value());
    const TXMLAttributeType &size = d.ProjectAttributes[1];
    // Comparing an empty optional with a number is simply unequal, so a missing bound fails the
    // check without throwing.
    EXPECT_EQ(size.Min, 1);
    EXPECT_EQ(size.Max, 9);
    EXPECT_FALSE(size.Default.has_value());
    EXPECT_FALSE(size.Option.has_value());
    EXPECT_TRUE(size.options().isEmpty());
    EXPECT_EQ(size.kind(), TXMLAttributeType::TKind::Integer);
    EXPECT_EQ(size.Category, QStringLiteral("General"));
    EXPECT_EQ(size.Desc, QStringLiteral("size"));
    EXPECT_EQ(d.ProjectAttributes[2].kind(), TXMLAttributeType::TKind::Color);
    EXPECT_EQ(d.ProjectAttributes[2].Category, QStringLiteral("Look"));
    // Chart and Field sit inside Table, yet their attributes must not be counted as the table's
    // own, so one entry remains: enabled.
    ASSERT_EQ(d.TableAttributes.size(), 1);
    EXPECT_EQ(d.TableAttributes[0].kind(), TXMLAttributeType::TKind::Boolean);
    ASSERT_EQ(d.ChartAttributes.size(), 1);
    ASSERT_EQ(d.FieldAttributes.size(), 1);
    EXPECT_EQ(d.FieldAttributes[0].Desc, QStringLiteral("Step"));

    const TXMLQvextensionType bare = Getqvextension("<qv-extension name='x'/>");
    EXPECT_TRUE(bare.Id.isEmpty());
    EXPECT_TRUE(bare.Script.isEmpty());
    EXPECT_FALSE(bare.hasSettings());
    // Three different failures, a wrong root element, malformed XML and a missing file, all
    // surface as std::runtime_error, so a caller needs one handler for them.
    EXPECT_THROW(Getqvextension("<qv-setting/>"), std::runtime_error);
    EXPECT_THROW(Getqvextension("<qv-extension"), std::runtime_error);
    EXPECT_THROW(Loadqvextension(QStringLiteral("/nonexistent/x.xml")), std::runtime_error);
}

// Catches a listing that drops a descriptor without id, numbers positions after skipping
// broken files, or lists a file with the wrong root.
TEST(ExtensionDescriptor, ListingGivesThePositionAsIdAndSkipsNonDescriptors)
{
    QTemporaryDir folder;
    // The ASSERT inside this lambda leaves the lambda, not the test. The QFile is closed when it
    // goes out of scope, so the text is flushed to disk before the folder is listed.
    const auto write = [&](const char *name, const QByteArray &text) {
        QFile file(QDir(folder.path()).filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write("a.xml", "<qv-extension id='first' name='A'/>");
    write("b.xml", "<not-a-descriptor/>");
    write("c.xml", "<qv-extension name='C'/>");
    write("d.txt", "<qv-extension name='D'/>");
    const auto list = listDescriptors(folder.path());
    // Of four files two remain: b.xml has the wrong root and d.txt lacks the xml suffix.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].id, QStringLiteral("first"));
    // c.xml has no id, so its position stands in as text. Counting from 0 with the rejected b.xml
    // included gives a 0, b 1, c 2; counting from 0 after the skip would give 1.
    EXPECT_EQ(list[1].id, QStringLiteral("2"));
    EXPECT_EQ(list[1].descriptor.Name, QStringLiteral("C"));
}

// Catches colours written in upper case or lost, non-colour texts turned into black, and empty
// values that hide the default.
TEST(ExtensionRules, ValueConventions)
{
    const TXMLAttributeType colour = attribute("c", "COLOR", QStringLiteral("#00ff00"));
    const QVariant red = displayValue(colour, QStringLiteral("#FF0000"));
    // The type is checked first because value<QColor>() would also convert a plain colour text,
    // hiding a displayValue that returned its input unchanged.
    ASSERT_EQ(red.typeId(), QMetaType::QColor);
    EXPECT_EQ(red.value<QColor>(), QColor(255, 0, 0));
    EXPECT_EQ(modelValue(red), QVariant(QStringLiteral("#ff0000")));
    EXPECT_EQ(displayValue(colour, QStringLiteral("reddish")), QVariant(QStringLiteral("reddish")));
    // An empty text and a null variant both count as no value, so each falls back to the default
    // #00ff00, that is (0, 255, 0).
    EXPECT_EQ(displayValue(colour, QString()).value<QColor>(), QColor(0, 255, 0));
    EXPECT_EQ(displayValue(colour, QVariant()).value<QColor>(), QColor(0, 255, 0));
    const TXMLAttributeType plain = attribute("t", "text");
    EXPECT_TRUE(displayValue(plain, QString()).isNull());
    EXPECT_EQ(displayValue(attribute("b", "boolean", QStringLiteral("true")), {}), QVariant(true));
    // A stored false is a real value. Treating it as empty would yield null here, since this
    // attribute has no default.
    EXPECT_EQ(displayValue(attribute("b", "BOOLEAN"), false), QVariant(false));
    EXPECT_EQ(displayValue(attribute("i", "INTEGER", QStringLiteral("7")), {}), QVariant(7));
    EXPECT_EQ(modelValue(QVariant(2.5)).typeId(), QMetaType::Double);
    EXPECT_TRUE(modelValue(QVariant()).isNull());
}

// Catches settings texts in the wrong member order, with skipped names present, numbers as
// texts, or a text for a row that is not enabled.
TEST(ExtensionRules, SettingsTextKeepsTheDescriptorOrder)
{
    // The lower-case id and name and the __internal entry must not be written from the attribute
    // list, while "Name" must be: the skipped names are compared with regard to case.
    const QList<TXMLAttributeType> attributes{
        attribute("zeta", "text"),       attribute("id", "text"),    attribute("alpha", "BOOLEAN"),
        attribute("__internal", "text"), attribute("name", "text"),  attribute("size", "INTEGER"),
        attribute("ratio", "double"),    attribute("tint", "COLOR"), attribute("Name", "text")};
    // A QHash has no defined order, so the order of the text can come only from the attribute
    // list. "Name" has no value here on purpose and must appear as null.
    const QHash<QString, QVariant> values{{"zeta", "z\"q"},    {"alpha", true},
                                          {"__internal", "x"}, {"size", 3},
                                          {"ratio", 0.5},      {"tint", QColor(255, 0, 0)}};
    const TSettingsRow row{true, true, QStringLiteral("2"), QStringLiteral("Badge")};
    // The id and name come first and are taken from the row, then the attributes follow as
    // declared. The quote in z"q is escaped, 3, 0.5 and true stay unquoted, and the QColor becomes
    // its lower-case hex text.
    EXPECT_EQ(settingsText(row, attributes, values),
              QStringLiteral("{\"id\":\"2\",\"name\":\"Badge\",\"zeta\":\"z\\\"q\",\"alpha\":true,"
                             "\"size\":3,\"ratio\":0.5,\"tint\":\"#ff0000\",\"Name\":null}"));
    // With the second flag false the result is empty, even though id, name and values are all
    // supplied.
    EXPECT_TRUE(settingsText({true, false, "2", "Badge"}, attributes, values).isEmpty());
    EXPECT_TRUE(settingsText({false, false, {}, {}}, {}, {}).isEmpty());

    const QHash<QString, QVariant> back =
        valuesFromSettingsText(settingsText(row, attributes, values), attributes);
    EXPECT_EQ(back.value("alpha"), QVariant(true));
    EXPECT_EQ(back.value("size"), QVariant(3));
    EXPECT_EQ(back.value("tint").value<QColor>(), QColor(255, 0, 0));
    // Reading back leaves out id, which settingsTextId extracts instead. A member written as null
    // stays present with a null value, so it can be told apart from one that was absent.
    EXPECT_FALSE(back.contains("id"));
    EXPECT_TRUE(back.contains("Name"));
    EXPECT_TRUE(back.value("Name").isNull());
    EXPECT_EQ(settingsTextId(QStringLiteral("{\"id\":\"custom\",\"name\":\"Custom\"}")),
              QStringLiteral("custom"));
    EXPECT_TRUE(settingsTextId(QStringLiteral("not json")).isEmpty());
}

// Catches a picker rule that gives a SELECT field (or one without the picker) a row, or that
// compares the tag ignoring case.
TEST(ExtensionRules, PickerRule)
{
    struct Case
    {
        const char *name;
        const char *type;
        TPickerField field;
        bool accepted;
    };
    // The braces give tag, picker flag, validation type and format number. A date picker takes
    // DATE or format 9 but refuses 3 and 8; a time picker takes TIME or format 4 but refuses DATE.
    // A type that is neither ignores the field altogether, as the CAPTCHA row shows with a SELECT
    // whose picker is off.
    const Case cases[] = {
        {"date text field", "Date/Time Picker", {"TEXT", true, "DATE", 0}, true},
        {"select field", "Date/Time Picker", {"SELECT", true, "DATE", 0}, false},
        {"empty tag is the text box", "Date/Time Picker", {"", true, "DATE", 0}, true},
        {"lower-case tag", "Date/Time Picker", {"text", true, "DATE", 0}, false},
        {"picker off", "date/time picker", {"TEXT", false, "DATE", 0}, false},
        {"hidden with format 9", "Date/Time Picker", {"HIDDEN", true, "", 9}, true},
        {"time format on date picker", "Date/Time Picker", {"TEXT", true, "", 3}, false},
        {"format 8 on date picker", "Date/Time Picker", {"TEXT", true, "", 8}, false},
        {"time picker by validation", "Time Picker", {"TEXT", true, "TIME", 0}, true},
        {"time picker by format", "Time Picker", {"TEXT", true, "", 4}, true},
        {"time picker on date", "Time Picker", {"TEXT", true, "DATE", 0}, false},
        {"other type takes all", "CAPTCHA", {"SELECT", false, "", 0}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pickerAccepts(QLatin1String(c.type), c.field), c.accepted);
    }
}

// Catches merges that sort the list (a plug-in before its library), duplicate an entry in
// another case, drop an entry on an empty extension text, or keep a removed one.
TEST(ExtensionRules, ListMerges)
{
    struct Case
    {
        const char *name;
        QString list;
        QString entries;
        QString merged;
        QString removed;
    };
    // In the first row "c|A" meets "a|b": c is appended and A is recognised as a, giving "a|b|c",
    // while removal takes out a and leaves "b". When the entries are blank, the list comes back
    // exactly as it was, including its empty parts and trailing blank.
    const Case cases[] = {
        {"append in order ignoring case", "a|b", "c|A", "a|b|c", "b"},
        {"project order kept", "z.js|a.js", "m.js", "z.js|a.js|m.js", "z.js|a.js"},
        {"empty row text leaves the list", "b||a| ", "", "b||a| ", "b||a| "},
        {"blank row text leaves the list", "x", " | ", "x", "x"},
        {"entries trimmed", "", " js/a.js | js/b.js", "js/a.js|js/b.js", ""},
        {"removal takes a pre-existing entry", "lib.js|own.js", "LIB.js", "lib.js|own.js",
         "own.js"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mergeListEntries(c.list, c.entries), c.merged);
        // Removal starts from the original list, not from the merged one. It does not undo a
        // merge: merging LIB.js into "lib.js|own.js" changes nothing, yet removing it afterwards
        // drops the lib.js that was there before.
        EXPECT_EQ(removeListEntries(c.list, c.entries), c.removed);
    }
}

// Catches a title without the default marker or with a dangling " - ", and a question that
// breaks on quotes in the value.
TEST(ExtensionRules, TitleAndQuestion)
{
    EXPECT_EQ(extensionTitle("Extensions", false, true, "PdfExport"),
              QStringLiteral("Extensions [Default] - PdfExport"));
    EXPECT_EQ(extensionTitle("Extensions", true, false, {}), QStringLiteral("Extensions"));
    // Quotes within the value are doubled, so the text ends in three: two for the inner quote and
    // one that closes the value.
    EXPECT_EQ(applyToAllQuestion("format", "say \"hi\""),
              QStringLiteral("Are you sure you want to apply format=\"say \"\"hi\"\"\" to all "
                             "rows? This action cannot be undone."));
    EXPECT_EQ(applyToAllQuestion({}, {}),
              QStringLiteral("Are you sure you want to apply properties of current row to all "
                             "rows? This action cannot be undone."));
    // The folder name is the caption in lower case, without spaces and with an s added;
    // "extensions" passes through without a second s.
    EXPECT_EQ(descriptorFolder("custom view tag"), QStringLiteral("customviewtags"));
    EXPECT_EQ(descriptorFolder("Custom Edit Tag"), QStringLiteral("customedittags"));
    EXPECT_EQ(descriptorFolder("extensions"), QStringLiteral("extensions"));
    EXPECT_FALSE(isExtensionsMode("extensions"));
    EXPECT_EQ(objectKindText(objectKindCode("LINKTABLE")), QStringLiteral("Linked Tables"));
    // An unknown kind is no error: its code maps back to the text "(All)".
    EXPECT_EQ(objectKindText(objectKindCode("other")), QStringLiteral("(All)"));
}

// Catches a shipped descriptor that does not load, two descriptors of a folder sharing an id,
// and the named descriptors losing what other parts of the program rely on.
TEST(ExtensionDescriptor, ShippedDescriptorsLoadWithUniqueIds)
{
    const QString base = buildTreePath(VARNISTO_BASE_FOLDER);
    for (const char *folder : {"extensions", "customviewtags", "customedittags"}) {
        SCOPED_TRACE(folder);
        const QDir dir(QDir(base).filePath(QLatin1String(folder)));
        const QStringList files = dir.entryList({QStringLiteral("*.xml")}, QDir::Files);
        const auto listed = listDescriptors(dir.path());
        // Listing skips what it cannot accept, so equal counts show that each xml file was loaded.
        // Two empty counts would also match, but the loads further down throw if a folder is
        // missing.
        EXPECT_EQ(listed.size(), files.size());
        QStringList ids;
        for (const auto &entry : listed) {
            EXPECT_FALSE(ids.contains(entry.id, Qt::CaseInsensitive)) << entry.id.toStdString();
            ids << entry.id;
        }
    }
    const auto load = [&](const char *name) {
        return Loadqvextension(QDir(base).filePath(QLatin1String(name)));
    };
    const TXMLQvextensionType picker = load("extensions/datetimepicker.xml");
    EXPECT_EQ(picker.Type, QStringLiteral("Date/Time Picker"));
    EXPECT_TRUE(picker.Script.contains(QLatin1String("flatpickr")));
    EXPECT_EQ(load("extensions/captcha.xml").Name, QStringLiteral("CAPTCHA"));
    const TXMLQvextensionType pdf = load("extensions/pdfexport.xml");
    EXPECT_EQ(pdf.Name, QStringLiteral("PdfExport"));
    ASSERT_EQ(pdf.Packages.size(), 1);
    EXPECT_EQ(pdf.Packages[0].Name, QStringLiteral("dompdf/dompdf"));
    const TXMLQvextensionType chart = load("extensions/chartjs.xml");
    EXPECT_EQ(chart.Id, QStringLiteral("chartjs"));
    EXPECT_EQ(chart.Name, QStringLiteral("chartjs"));
    EXPECT_EQ(chart.Type, QStringLiteral("Chart"));
    EXPECT_TRUE(chart.Script.isEmpty() && chart.Stylesheet.isEmpty());
    for (const char *tag : {"customviewtags/badge.xml", "customedittags/slider.xml"}) {
        SCOPED_TRACE(tag);
        const TXMLQvextensionType d = load(tag);
        EXPECT_FALSE(d.Code.isEmpty());
        // Packs three facts into one text: the upper-case type, "=" if a default exists, and "_"
        // for bookkeeping attributes. contains() compares whole entries, so "FIELD" matches only a
        // field attribute with no default that is not bookkeeping.
        QStringList kinds;
        for (const TXMLAttributeType &a : d.ProjectAttributes)
            kinds << a.Type.toUpper() + (a.Default ? "=" : "") + (a.isBookkeeping() ? "_" : "");
        EXPECT_TRUE(kinds.contains(QStringLiteral("COLOR=")));
        EXPECT_TRUE(kinds.contains(QStringLiteral("BOOLEAN=")));
        EXPECT_TRUE(kinds.contains(QStringLiteral("FIELD")));
        EXPECT_TRUE(kinds.contains(QStringLiteral("TEXT=_")));
    }
}
