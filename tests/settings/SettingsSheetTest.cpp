// The settings sheet's logic without its dialog: definitions to rows and start values, the
// close checks, the Advanced Settings rows, language files, locale conversions and the
// package registry's addresses and replies.
#include "model/KTV.h"
#include "model/KTVProject.h"
#include "platform/OrderedJson.h"
#include "platform/SettingsStore.h"
#include "settings/AdvancedSettings.h"
#include "settings/LanguageFiles.h"
#include "settings/LocaleSettings.h"
#include "settings/PackageRegistry.h"
#include "settings/SettingDefinition.h"
#include "settings/SheetChecks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Settings;

namespace {

// Linear search that returns the first match, or nullptr when no row has that name. The pointer
// refers into the caller's list, so it is valid only while that list lives unchanged; the tests
// keep the list in a local before asking.
const TSheetRow *rowNamed(const QList<TSheetRow> &rows, const QString &name)
{
    for (const TSheetRow &row : rows)
        if (row.name == name)
            return &row;
    return nullptr;
}

// Chains the two steps under test: the definition text is parsed, then turned into rows. With the
// default empty sources there is no settings store and no project to read, so such rows depend on
// the definition alone.
QList<TSheetRow> rowsOf(const QString &xml, bool useCheckbox = false,
                        const TSheetSources &sources = {})
{
    return sheetRows(Loadqvsetting(xml), useCheckbox, sources);
}

// Has to return void, because ASSERT_TRUE leaves the function with a plain return. That ends only
// this helper, not the calling test. The QFile destructor closes the file, so the content is on
// disk once the call returns.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Types are spelled in mixed case on purpose, and "hidden" takes four forms: empty and "1" hide
// the setting, "false" and "0" leave it visible. The id "A" occurs in both sections to exercise
// the duplicate rule across sections.
const char *const kTwoSections = R"(<?xml version="1.0" encoding="iso-8859-1"?>
<qv-setting>
  <section name="Project-Main Options">
    <setting id="A" name="Alpha" options="x,y" type="BOOLEAN"/>
    <setting id="B" name="Bravo" type="boolean"/>
    <setting id="C" name="Charlie" type="Integer" min="1" max="9"/>
    <setting id="D" name="Delta" type="Memo"/>
    <setting id="E" name="Echo" type="IMAGE" readonly="1"/>
    <setting id="F" name="Foxtrot" type="font"/>
    <setting id="G" name="Golf" hidden=""/>
    <setting id="H" name="Hotel" hidden="false"/>
    <setting id="I" name="India" hidden="0" readonly="FALSE"/>
    <setting id="GitPassword" name="Git password"/>
  </section>
  <section name="Other">
    <setting id="A" name="Second alpha"/>
    <setting id="J" name="Juliet" hidden="1"/>
    <setting id="K" name="Kilo" type="double"/>
  </section>
</qv-setting>)";

} // namespace

// Category rows, editor precedence, tags, hidden and read-only flags, first id wins.
TEST(SettingsSheet, DefinitionGivesRows)
{
    const QList<TSheetRow> rows = rowsOf(QString::fromLatin1(kTwoSections));
    QStringList names;
    for (const TSheetRow &row : rows)
        names << row.name;
    // Pins the order as well as the content: a category row comes before its settings, and its
    // name is the section title without hyphen and spaces. G and J are hidden, and the second A is
    // dropped, yet "Other" still gets its category row.
    EXPECT_EQ(names, (QStringList{"ProjectMainOptions", "A", "B", "C", "D", "E", "F", "H", "I",
                                  "GitPassword", "Other", "K"}));
    struct Case
    {
        const char *name;
        TSheetEditor editor;
        int tag;
        bool readOnly;
        const char *category;
    };
    // Editor and tag are decided separately. A is a BOOLEAN with options, so the options choose
    // the FixedList editor while the tag stays TagBoolean; B has no options and gets a check box.
    // "double" has no editor of its own here and falls back to text.
    const Case cases[] = {
        {"A", TSheetEditor::FixedList, TagBoolean, false, "ProjectMainOptions"},
        {"B", TSheetEditor::Check, TagBoolean, false, "ProjectMainOptions"},
        {"C", TSheetEditor::Integer, TagInteger, false, "ProjectMainOptions"},
        {"D", TSheetEditor::Memo, TagOther, false, "ProjectMainOptions"},
        {"E", TSheetEditor::Image, TagImage, true, "ProjectMainOptions"},
        {"F", TSheetEditor::Font, TagOther, false, "ProjectMainOptions"},
        {"I", TSheetEditor::Text, TagOther, false, "ProjectMainOptions"},
        {"K", TSheetEditor::Text, TagOther, false, "Other"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const TSheetRow *row = rowNamed(rows, QString::fromLatin1(c.name));
        // Ends the test before the null pointer is used below; an EXPECT would carry on and crash.
        ASSERT_TRUE(row);
        EXPECT_EQ(row->editor, c.editor);
        EXPECT_EQ(row->tag, c.tag);
        EXPECT_EQ(row->readOnly, c.readOnly);
        EXPECT_EQ(row->category, QString::fromLatin1(c.category));
    }
    EXPECT_EQ(rowNamed(rows, "A")->caption, "Alpha"); // the first "A" wins
    EXPECT_EQ(rowNamed(rows, "A")->items, (QStringList{"x", "y"}));
    EXPECT_EQ(rowNamed(rows, "C")->minimum, 1.0);
    EXPECT_EQ(rowNamed(rows, "C")->maximum, 9.0);
    // No attribute in the definition asks for masking and the setting has no type; what the
    // setting is called is enough.
    EXPECT_TRUE(rowNamed(rows, "GitPassword")->masked);
    EXPECT_EQ(rowNamed(rows, "ProjectMainOptions")->caption, "Project-Main Options");
}

TEST(SettingsSheet, OneSectionHasNoCategoryRow)
{
    // Runs in check-box mode, where a row starts with image 0, the unticked state that the "props"
    // close checks below count as not selected. With a single section the row also has an empty
    // category, which advancedRowEffect later treats as a project row.
    const QList<TSheetRow> rows =
        rowsOf("<?xml version=\"1.0\"?><qv-setting><section name=\"General\">"
               "<setting id=\"X\" name=\"X\"/></section></qv-setting>",
               true);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows.first().category.isEmpty());
    EXPECT_EQ(rows.first().image, 0);
}

TEST(SettingsSheet, DefinitionOfAnotherKindIsRefused)
{
    // The root element decides: this text is well-formed XML but its root is not qv-setting. The
    // next argument is a path to a file that does not exist, and it too must throw instead of
    // giving an empty definition.
    EXPECT_THROW(Loadqvsetting("<?xml version=\"1.0\"?><qv-language/>"), std::runtime_error);
    EXPECT_THROW(Loadqvsetting("/no/such/definition.xml"), std::runtime_error);
}

// Start values by section: the settings store for "General", project settings for "Project"
// and "Locale", the definition for "Convert".
TEST(SettingsSheet, StartValuesBySection)
{
    QTemporaryDir folder;
    TSettingsStore store(folder.filePath("store.ini"));
    // A stored zero has to stay distinct from a missing value: "Zero" must show "0" while
    // "Absent", also an INTEGER, shows an empty text.
    store.writeInteger("Settings\\General", "Zero", 0);
    store.writeString("Settings\\General", "Ratio", "2.5");
    store.writeString("Settings\\General", "Name", "text");
    // The section names are written "general" and "PROJECT" to show that they are matched ignoring
    // case. "Stored" has both a project setting and a value of its own, so the order of the two
    // sources can be told apart.
    const QString xml = R"(<?xml version="1.0"?><qv-setting>
      <section name="general">
        <setting id="Absent" type="INTEGER"/><setting id="Zero" type="INTEGER"/>
        <setting id="Ratio" type="FLOAT"/><setting id="Name"/><setting id="Empty"/>
      </section>
      <section name="PROJECT">
        <setting id="Flag" type="BOOLEAN" value="1"/><setting id="Stored" value="own"/>
        <setting id="Own" value="own"/><setting id="OffFlag" type="Boolean" value="0"/>
      </section>
      <section name="Convert"><setting id="Conv" type="BOOLEAN" value="x"/>
        <setting id="ConvText" value="kept"/></section>
      <section name="Elsewhere"><setting id="None" value="ignored"/></section>
    </qv-setting>)";
    TSheetSources sources;
    sources.store = &store;
    // An invalid QVariant means the project has no such setting, and the row then falls back to
    // the definition: "Own" gives "own", while "Stored" gives "stored" although its definition
    // also says "own".
    sources.projectSetting = [](const QString &name) {
        return name == "Stored" ? QVariant("stored") : QVariant();
    };
    struct Case
    {
        const char *name;
        bool checkbox;
        const char *value;
    };
    // "Flag" appears twice because the mode changes the result: its value "1" gives "False" in the
    // normal mode and "True" in check-box mode. "Conv" shows that a Convert boolean becomes "True"
    // for the text "x". "None" lies in a section without a source, so even its own value is
    // ignored.
    const Case cases[] = {
        {"Absent", false, ""},      {"Zero", false, "0"},        {"Ratio", false, "2.5"},
        {"Name", false, "text"},    {"Empty", false, ""},        {"Flag", false, "False"},
        {"Flag", true, "True"},     {"Stored", false, "stored"}, {"Own", false, "own"},
        {"OffFlag", true, "False"}, {"Conv", false, "True"},     {"ConvText", false, "kept"},
        {"None", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.checkbox ? " in check-box mode" : ""));
        // Rows are built anew for each case since the check-box mode is an input to building them,
        // not a property that can be switched afterwards.
        const QList<TSheetRow> rows = rowsOf(xml, c.checkbox, sources);
        const TSheetRow *row = rowNamed(rows, QString::fromLatin1(c.name));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->value, QString::fromLatin1(c.value));
    }
}

// Every caption's close check: its message and the row that takes the focus.
TEST(SettingsSheet, CloseChecks)
{
    // One context serves the whole table, so the bookmark counter and the recorded calls add up
    // over the cases and are compared once, after the loop.
    TSheetCheckContext context;
    context.currentObject = "orders";
    context.objectNames = [] { return QStringList{"orders", "Customers"}; };
    // Goes up when a bookmark is set and down when it is restored. A check that returns early
    // without restoring would leave it above zero.
    int bookmarks = 0;
    context.setBookmark = [&] { ++bookmarks; };
    context.gotoBookmark = [&] { --bookmarks; };
    context.currentFieldNames = {"id", "Total"};
    // Kept out of currentFieldNames, so an "update orders.total2" call can only have taken its
    // field name from here.
    context.currentField = "total2";
    // The edit check compares the entered expression with this one; when they are equal the dialog
    // may close without a call to the model.
    context.currentFieldSql = "a+b";
    QStringList calls;
    // Records what reaches the model, after any trimming: the entered " x*2 " must arrive as
    // "x*2". The field name "fails" makes the model refuse, as the expression "bad" does for an
    // update.
    context.addCustomField = [&](const QString &t, const QString &f, const QString &sql) {
        calls << "add " + t + "." + f + "=" + sql;
        return f != "fails";
    };
    context.updateCustomField = [&](const QString &t, const QString &f, const QString &sql) {
        calls << "update " + t + "." + f + "=" + sql;
        return sql != "bad";
    };
    // The padding is deliberate: the expected messages end in "model says no" without it, so the
    // check has to trim the model's text.
    context.lastError = [] { return QString(" model says no "); };
    // The folder shown when the sheet opened. Leaving it unchanged passes without a look at the
    // disk, so this path needs no real folder behind it.
    context.shownBaseFolder = "/shown/base";
    using Rows = QList<TSheetRowState>;
    struct Case
    {
        const char *name;
        const char *caption;
        Rows rows;
        int tag;
        const char *message; // empty: passes
        const char *row;
    };
    // Checks run in a fixed order and the first failure wins: with both tables empty, only the
    // source is reported. Table names are compared exactly, so "a" and "A" differ, but file and
    // field names are compared ignoring case: "customers" collides with "Customers". Tag 1 means
    // an existing file is being edited, which lets it keep its own name; with tag 0 the same name
    // is refused.
    const Case cases[] = {
        {"copy: both empty", "Copy Field Settings",
         Rows{{"rSourceTable", "", ""}, {"rTargetTable", "", ""}}, 0, "Missing source table.",
         "rSourceTable"},
        {"copy: no target", "Copy Field Settings",
         Rows{{"rSourceTable", "", "a"}, {"rTargetTable", "", ""}}, 0, "Missing target table.",
         "rTargetTable"},
        {"copy: same", "Copy Field Settings",
         Rows{{"rSourceTable", "", "a"}, {"rTargetTable", "", "a"}}, 0,
         "Source table and target table should not be the same table.", "rSourceTable"},
        {"copy: differ in case only", "Copy Field Settings",
         Rows{{"rSourceTable", "", "a"}, {"rTargetTable", "", "A"}}, 0, "", ""},
        {"languages: none", "Languages", Rows{}, 0, "No languages are selected.", ""},
        {"languages: none ticked", "Languages", Rows{{"_0", "", "False"}}, 0,
         "No languages are selected.", ""},
        {"languages: one", "Languages", Rows{{"_0", "", "False"}, {"_1", "", "True"}}, 0, "", ""},
        {"file: bad", "Custom File", Rows{{"FileName", "", "a/b"}}, 0,
         "Invalid file name. Please use alphanumeric characters only.", "FileName"},
        {"file: dots", "Custom File", Rows{{"FileName", "", " .. "}}, 0,
         "Invalid file name. Please use alphanumeric characters only.", "FileName"},
        {"file: exists", "Custom File", Rows{{"FileName", "", "customers"}}, 0,
         "File name already exists.", "FileName"},
        {"file: editing own", "Custom File", Rows{{"FileName", "", "ORDERS"}}, 1, "", ""},
        {"file: adding own", "Custom File", Rows{{"FileName", "", "ORDERS"}}, 0,
         "File name already exists.", "FileName"},
        {"file: new", "Custom File", Rows{{"FileName", "", "new file.php"}}, 0, "", ""},
        {"props: none ticked", "Set Field Properties for Selected Fields",
         Rows{{"a", "", "", 0}, {"b", "", "", 0}}, 0, "No field properties are selected.", ""},
        {"props: one ticked", "Set Field Properties for Selected Fields",
         Rows{{"a", "", "", 0}, {"b", "", "", 1}}, 0, "", ""},
        {"props: no images", "Set Field Properties for Selected Fields", Rows{{"a", "", ""}}, 0, "",
         ""},
        {"add: empty", "Add Custom Field", Rows{{"FldName", "", "  "}}, 0,
         "Please enter field name.", "FldName"},
        {"add: bad name", "Add Custom Field", Rows{{"FldName", "", "a-b"}}, 0,
         "Invalid field name. Please use alphanumeric characters only.", "FldName"},
        {"add: exists", "Add Custom Field", Rows{{"FldName", "", "TOTAL"}}, 0,
         "Field 'TOTAL' already exists.", "FldName"},
        {"add: no expression", "Add Custom Field",
         Rows{{"FldName", "", "net"}, {"FldSQL", "", " "}}, 0,
         "Please enter the field's expression.", "FldSQL"},
        {"add: model fails", "Add Custom Field",
         Rows{{"FldName", "", "fails"}, {"FldSQL", "", "1"}}, 0,
         "Failed to add Custom Field.\nmodel says no", ""},
        {"add: ok", "Add Custom Field", Rows{{"FldName", "", "net"}, {"FldSQL", "", " x*2 "}}, 0,
         "", ""},
        {"edit: unchanged", "Edit Custom Field", Rows{{"FldSQL", "", "a+b"}}, 0, "", ""},
        {"edit: no expression", "Edit Custom Field", Rows{{"FldSQL", "", ""}}, 0,
         "Please enter the field's expression.", "FldSQL"},
        {"edit: model fails", "Edit Custom Field", Rows{{"FldSQL", "", "bad"}}, 0,
         "Failed to edit Custom Field.\nmodel says no", ""},
        {"advanced: no base folder row", "Advanced Settings", Rows{}, 0, "", ""},
        {"advanced: base folder emptied", "Advanced Settings", Rows{{"GitPath", "", " "}}, 0,
         "The base folder (data files) cannot be empty.", "GitPath"},
        {"advanced: base folder missing", "Advanced Settings",
         Rows{{"GitPath", "", "/no/such/base"}}, 0, "The base folder /no/such/base does not exist.",
         "GitPath"},
        {"advanced: not a base folder", "Advanced Settings", Rows{{"GitPath", "", "/"}}, 0,
         "/ is not a base folder: it holds no src/settings.xml or no languages folder.", "GitPath"},
        {"advanced: base folder as shown", "Advanced Settings",
         Rows{{"GitPath", "", "/shown/base"}}, 0, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Has to be set for each case, since the shared context would otherwise carry the tag of
        // the previous one.
        context.dialogTag = c.tag;
        const auto failure = closeCheck(QString::fromLatin1(c.caption), c.rows, context);
        // An empty message stands for a passing check, and the loop moves on before the failure is
        // dereferenced below. The streamed text is evaluated only if the expectation fails, when
        // there is a failure to read from.
        if (!*c.message) {
            EXPECT_FALSE(failure) << failure->message.toStdString();
            continue;
        }
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->message, QString::fromLatin1(c.message));
        EXPECT_EQ(failure->row, QString::fromLatin1(c.row));
    }
    EXPECT_EQ(bookmarks, 0); // every bookmark taken was restored
    // Three entries, in table order: the model is called only after the checks on the input have
    // passed. Cases refused for a bad name, a duplicate or an empty expression leave no trace, and
    // neither does the unchanged expression.
    EXPECT_EQ(calls, (QStringList{"add orders.fails=1", "add orders.net=x*2",
                                  "update orders.total2=bad"}));
}

// The Advanced Settings row dispatcher.
TEST(SettingsSheet, AdvancedSettingsRows)
{
    using S = TAdvancedRowEffect::TStore;
    struct Case
    {
        const char *name;
        const char *section;
        const char *id;
        int tag;
        const char *value;
        bool open;
        const char *file;
        S store;
    };
    // The section picks the target and the tag refines it: a General integer of "5" is stored as a
    // number, while a blank one removes the entry. The encryption key needs a project file to be
    // stored under, so an open project without a file stores nothing. Other project rows depend on
    // the open flag alone.
    const Case cases[] = {
        {"general text", "General", "Name", TagOther, "x", false, "", S::GeneralText},
        {"general integer", "General", "Count", TagInteger, "5", false, "", S::GeneralInteger},
        {"empty integer removes", "General", "Count", TagInteger, " ", false, "", S::GeneralRemove},
        {"key without a project file", "General", "TeamEncryptionKey", TagOther, "k", true, "",
         S::Nothing},
        {"key with a project file", "General", "TeamEncryptionKey", TagOther, "k", true, "/p/a.qrx",
         S::EncryptionKey},
        {"project row, closed", "Project", "X", TagOther, "v", false, "", S::Nothing},
        {"project row, open", "Project", "X", TagOther, "v", true, "", S::ProjectSetting},
        {"single section: a project row", "", "Name", TagOther, "v", true, "", S::ProjectSetting},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto effect = advancedRowEffect(c.section, c.id, c.tag, c.value, c.open, c.file);
        EXPECT_EQ(effect.store, c.store);
    }
    // The reload flags follow from the id: an empty value with no project open still asks for the
    // reload.
    EXPECT_TRUE(advancedRowEffect("General", "CustomValidationFunctions", 0, "", false, "")
                    .reloadValidationList);
    EXPECT_TRUE(
        advancedRowEffect("General", "AutoUpdateValues", 0, "", false, "").reloadAutoUpdateValues);
    // The value is matched with its exact case: "Touch" gives mode 1, while "touch" gives no mode
    // at all, which tells the caller to leave the scrollbars as they are.
    EXPECT_EQ(advancedRowEffect("General", "ScrollbarMode", 0, "Touch", false, "").scrollbarMode,
              1);
    EXPECT_FALSE(advancedRowEffect("General", "ScrollbarMode", 0, "touch", false, "")
                     .scrollbarMode.has_value());
    // A blank path yields no folder, so there is nothing to check. NodePath is recognised in both
    // the General and the Project section.
    EXPECT_FALSE(advancedRowEffect("General", "NodePath", 0, "  ", false, "").nodeFolder);
    EXPECT_EQ(advancedRowEffect("Project", "NodePath", 0, "/n", true, "").nodeFolder, "/n");
    // A rename is requested only while a project is open; the same row with the open flag off
    // gives none.
    EXPECT_EQ(advancedRowEffect("Project", "ProjName", 0, "New", true, "").renameTo, "New");
    EXPECT_FALSE(advancedRowEffect("Project", "ProjName", 0, "New", false, "").renameTo);
}

// Stored General rows read back; the key is never stored in clear; a plain key stored
// earlier is still read.
TEST(SettingsSheet, GeneralRowsReadBack)
{
    QTemporaryDir folder;
    const QString ini = folder.filePath("store.ini");
    TSettingsStore store(ini);
    const QString project = "/projects/shop.qrx";
    // Each row takes the full path of dispatcher, then store. "Ratio" is written with TagOther but
    // read back below as a FLOAT, so writing and reading must agree on the stored form even though
    // the tag does not name the type.
    for (const auto &[id, tag, value] :
         {std::tuple{"Ratio", int(TagOther), "2.5"}, std::tuple{"Count", int(TagInteger), "7"},
          std::tuple{"TeamEncryptionKey", int(TagOther), "s3cret-key"}})
        storeGeneralRow(store, advancedRowEffect("General", id, tag, value, true, project),
                        project);
    // Reads the raw bytes, because going through the store's own functions would give the key back
    // in readable form and prove nothing about how it is kept.
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("s3cret-key"));
    TSheetSources sources;
    sources.store = &store;
    // The key belongs to a project, so the sheet can find it only when it is given the same
    // project file that was used for storing.
    sources.projectFile = project;
    const QList<TSheetRow> rows =
        rowsOf("<?xml version=\"1.0\"?><qv-setting><section name=\"General\">"
               "<setting id=\"Ratio\" type=\"FLOAT\"/><setting id=\"Count\" type=\"INTEGER\"/>"
               "<setting id=\"TeamEncryptionKey\"/></section></qv-setting>",
               false, sources);
    EXPECT_EQ(rowNamed(rows, "Ratio")->value, "2.5");
    EXPECT_EQ(rowNamed(rows, "Count")->value, "7");
    EXPECT_EQ(rowNamed(rows, "TeamEncryptionKey")->value, "s3cret-key");
    EXPECT_TRUE(rowNamed(rows, "TeamEncryptionKey")->masked);
    // A plain key is filed under the project's file name without its folder, which is why
    // "/x/old.qrx" finds the entry "old.qrx".
    store.writeString("Settings\\EncryptionKeys", "old.qrx", "plain");
    EXPECT_EQ(readTeamEncryptionKey(store, "/x/old.qrx"), "plain");
    // Clearing an integer deletes the entry. Writing 0 instead would make the sheet show "0" next
    // time, where an absent value shows nothing.
    storeGeneralRow(store, advancedRowEffect("General", "Count", TagInteger, "", true, project),
                    project);
    EXPECT_FALSE(store.valueExists("Settings\\General", "Count"));
}

TEST(SettingsSheet, NodeFolderCheck)
{
    QTemporaryDir folder;
    EXPECT_FALSE(nodeFolderOf(folder.path() + "/"));
    // The message drops the trailing slash from the folder it was given, so the sentence does not
    // end in "/.".
    EXPECT_EQ(nodeNotFoundMessage(folder.path() + "/"),
              "node.exe (>= 12.13) not found in " + folder.path() + ".");
    // Created with default permissions, so the file exists but cannot be executed; the name alone
    // must not be enough.
    writeFile(folder.filePath("node"), "#!/bin/sh\n");
    EXPECT_FALSE(nodeFolderOf(folder.path())); // not executable
    // Replaces the whole permission set; the execute bit is what turns the refusal above into a
    // match. The returned folder has no trailing slash although the argument has one.
    QFile::setPermissions(folder.filePath("node"), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(nodeFolderOf(folder.path() + "/"), folder.path());
}

// Listing language files: sorting ignoring case, the single file, the empty folder, the
// chosen rows and the default language list.
TEST(SettingsSheet, LanguageFiles)
{
    QTemporaryDir folder;
    // Ends in a slash because file names are appended to it directly, and the error text below
    // repeats it as given.
    const QString languages = folder.path() + "/";
    KTVPtr root = CoKTV::Create();
    root->NewProject("p");
    KTVProjectPtr project = root->Project();

    TLanguageFiles none = GetLanguageFiles(languages, project.get());
    EXPECT_EQ(none.error, "Language files not found in " + languages + ".");
    EXPECT_TRUE(none.files.isEmpty());

    writeFile(languages + "fr.xml", "<qv-language id=\"fr\" name=\"French\"/>");
    project->SetLanguages("de.xml");
    project->SetDefaultLanguage("de.xml");
    // The result is ignored; the effect on the project is what matters. With a single file on
    // disk, the listing sets both the language list and the default to it, replacing "de.xml",
    // which does not exist at this point.
    GetLanguageFiles(languages, project.get());
    EXPECT_EQ(project->Languages(), "fr.xml");
    EXPECT_EQ(project->DefaultLanguage(), "fr.xml");

    writeFile(languages + "EN.xml", "<qv-language id=\"en\" name=\"English\"/>");
    writeFile(languages + "de.xml", "<qv-language id=\"de\" name=\"German\"/>");
    writeFile(languages + "broken.xml", "<qv-language");
    // Spelled in a different case from the files on disk: "en.xml" must select EN.xml and "FR.XML"
    // must select fr.xml, while the listed names keep the spelling found on disk.
    project->SetLanguages("en.xml,FR.XML");
    const TLanguageFiles listed = GetLanguageFiles(languages, project.get());
    QStringList names;
    QList<bool> selected;
    for (const TLangProp &file : listed.files) {
        names << file.XmlFile;
        selected << file.Selected;
    }
    // A case-sensitive sort would put EN.xml first. The broken file is still listed, because the
    // listing does not depend on the content being readable.
    EXPECT_EQ(names, (QStringList{"broken.xml", "de.xml", "EN.xml", "fr.xml"}));
    EXPECT_EQ(selected, (QList<bool>{false, false, true, true}));

    // The number in a row name is an index into the file list: "_2" is EN.xml and "_3" is fr.xml.
    // Both "True" and "1" count as ticked, and a file without a row, here index 1, is not chosen.
    EXPECT_EQ(chosenLanguageFiles(listed.files, {{"_0", "False"}, {"_2", "True"}, {"_3", "1"}}),
              (QStringList{"EN.xml", "fr.xml"}));
    // EN.xml and fr.xml are marked Selected in the list, yet nothing comes back: the row states
    // decide, not the stored selection.
    EXPECT_TRUE(chosenLanguageFiles(listed.files, {{"_1", "False"}}).isEmpty());

    const auto all = defaultLanguageEntries(languages, listed.files, false);
    ASSERT_EQ(all.size(), 3); // the broken file is left out
    EXPECT_EQ(all.at(0).name, "German");
    // The last argument limits the entries to the selected files, leaving EN.xml at 0 and fr.xml
    // at 1. That is why "FR.xml", matched ignoring case, gives index 1 below.
    const auto chosen = defaultLanguageEntries(languages, listed.files, true);
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(defaultLanguageIndex(chosen, "FR.xml"), 1);
    EXPECT_EQ(defaultLanguageIndex(chosen, "deleted.xml"), 0); // replaced by the first
    // With no entries there is no first one to fall back to, so the result is -1.
    EXPECT_EQ(defaultLanguageIndex({}, "x.xml"), -1);
}

// Locale texts to rows and back.
TEST(SettingsSheet, LocaleConversions)
{
    EXPECT_EQ(localeId("/base/locales/de-DE.json"), "de-DE");
    // Only one extension is removed, so an id that itself ends in ".json" survives.
    EXPECT_EQ(localeId("a.json.json"), "a.json");
    // Names the rows that exist and their editors. A key of the JSON text that is not in here,
    // such as "unknown", is dropped, and a Check editor turns a number into "True" or "False".
    const QHash<QString, TSheetEditor> editors{
        {"flag0", TSheetEditor::Check},  {"flag1", TSheetEditor::Check},
        {"flag2", TSheetEditor::Check},  {"digits", TSheetEditor::Integer},
        {"nothing", TSheetEditor::Text}, {"quote", TSheetEditor::Text},
        {"list", TSheetEditor::Text},    {"yes", TSheetEditor::Text}};
    const auto values = localeRowValues(
        R"({"quote":"say \"hi\"","flag2":2,"unknown":"x","flag0":0,"flag1":1,"digits":3,
            "nothing":null,"list":[1],"yes":true})",
        editors);
    ASSERT_TRUE(values);
    // The pairs follow the order of the JSON text, not that of the hash. Any number but 0 would be
    // expected to tick a box, as the 2 of "flag2" does; null and the array, which a text row
    // cannot show, become empty.
    const QList<QPair<QString, QString>> expected{
        {"quote", "say \"hi\""}, {"flag2", "True"}, {"flag0", "False"}, {"flag1", "True"},
        {"digits", "3"},         {"nothing", ""},   {"list", ""},       {"yes", "True"}};
    EXPECT_EQ(*values, expected);
    // A root that is not an object, like malformed text, gives no value at all, which the caller
    // can tell from an object without matching keys.
    EXPECT_FALSE(localeRowValues("[1,2]", editors));
    EXPECT_FALSE(localeRowValues("{broken", editors));

    const QList<TLocaleRow> rows{
        {"Number", TSheetEditor::Category, ""}, {"quote", TSheetEditor::Text, "say \"hi\""},
        {"flag2", TSheetEditor::Check, "True"}, {"flag0", TSheetEditor::Check, "False"},
        {"digits", TSheetEditor::Integer, "3"}, {"nothing", TSheetEditor::Text, ""},
        {"point", TSheetEditor::Text, ","}};
    // The way back: category rows are skipped, check boxes become 1 or 0, integers stay unquoted
    // and an empty text becomes null. The trip is not exact: a flag read as 2 became "True" and is
    // written as 1.
    EXPECT_EQ(localeJsonOf(rows), QByteArray(R"({"quote":"say \"hi\"","flag2":1,"flag0":0,)"
                                             R"("digits":3,"nothing":null,"point":","})"));
    // Without a single value row the result is empty bytes, not "{}", so a caller can recognise
    // that there is nothing to write.
    EXPECT_TRUE(localeJsonOf({{"Number", TSheetEditor::Category, ""}}).isEmpty());
}

TEST(SettingsSheet, OrderedJsonKeepsOrderAndText)
{
    const QByteArray text = R"({"z":1,"a":{"y":[true,null,"\u00e9\n"],"b":-0.50}})";
    const auto json = TOrderedJson::parse(text);
    ASSERT_TRUE(json);
    EXPECT_EQ(json->toJson(), QByteArray(R"({"z":1,"a":{"y":[true,null,"é\n"],"b":-0.50}})"));
    // One fault per text: nothing at all, an unclosed object, a missing value, a trailing comma, a
    // leading zero, text after the end, and a raw tab inside a string.
    for (const char *bad : {"", "{", "{\"a\":}", "[1,]", "01", "{\"a\":1} x", "\"\t\""})
        EXPECT_FALSE(TOrderedJson::parse(bad)) << bad;
    EXPECT_FALSE(TOrderedJson::parse(QByteArray(10000, '['))); // depth bounded
}

// Registry addresses and replies.
TEST(SettingsSheet, PackageRegistry)
{
    const QString registry = "https://registry.test/";
    // The term is trimmed, then "&" and "=" are encoded so that they stay part of q and do not
    // start another parameter. The registry's trailing slash is not doubled.
    EXPECT_EQ(packageSearchUrl(registry, " a b&c=d ")->toString(QUrl::FullyEncoded),
              "https://registry.test/search.json?q=a%20b%26c%3Dd");
    // The slash between vendor and package stays a path separator, while "?" is encoded; left as
    // it is, it would end the path and begin a query.
    EXPECT_EQ(packageVersionsUrl(registry, "vendor/pack?x")->toString(QUrl::FullyEncoded),
              "https://registry.test/packages/vendor/pack%3Fx.json");
    // A name must be exactly two usable parts. Dot segments are refused because they would move
    // the address to another place on the registry.
    for (const char *name : {"a/b/c", "../x", "a/..", "/a", ""})
        EXPECT_FALSE(packageVersionsUrl(registry, name)) << name;
    // A registry reached over plain http gets no address.
    EXPECT_FALSE(packageSearchUrl("http://registry.test", "x"));

    // The total takes precedence: 0 means no result even though the list holds an entry.
    EXPECT_FALSE(packageSearchResults(R"({"total":0,"results":[{"name":"a/b"}]})"));
    EXPECT_FALSE(packageSearchResults(R"(["a/b"])"));
    // The registry's own order is kept; sorting would put "a/a" first.
    EXPECT_EQ(*packageSearchResults(R"({"total":2,"results":[{"name":"z/z"},{"name":"a/a"}]})"),
              (QStringList{"z/z", "a/a"}));

    struct Case
    {
        const char *reply;
        const char *constraint; // empty: the value stays
    };
    // Branch versions such as "dev-main" and "2.x-dev" are passed over. From "v2.1.0" the leading
    // v is dropped and a caret put in front, giving "^2.1.0"; a "-stable" suffix is kept. With
    // branches alone, or a reply of another shape, there is no constraint.
    const Case cases[] = {
        {R"({"package":{"versions":{"dev-main":{},"v2.1.0":{},"1.0.0":{}}}})", "^2.1.0"},
        {R"({"package":{"versions":{"1.4.2-stable":{}}}})", "^1.4.2-stable"},
        {R"({"package":{"versions":{"dev-master":{},"2.x-dev":{}}}})", ""},
        {R"({"package":[]})", ""},
        {"not json", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        const auto constraint = packageVersionConstraint(c.reply);
        if (*c.constraint)
            EXPECT_EQ(constraint, QString::fromLatin1(c.constraint));
        else
            EXPECT_FALSE(constraint);
    }
}
