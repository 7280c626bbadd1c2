// The events catalogue reader, the default-code lookup and the custom-code rules, on the model
// itself.
#include "generation/EventsCatalogue.h"

#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "tests/main/BuildTreePath.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Generation;

namespace {

// The Code entries are arranged so that a wrong lookup shows in its result. "lower" comes first
// but has the language in lower case, "first" is wrapped in line breaks and blanks, "second"
// repeats the same key, and "never" belongs to a template. Row_Inserting stands under two script
// groups, and Page_Loading is listed without a Code entry. Changing the order or the counts here
// breaks several tests.
const QByteArray kFixture = R"(<?xml version="1.0"?>
<varnisto.codebase>
  <customscripts type="Server" desc="Server Events">
    <scriptcode type="Global" desc="Global">
      <scripts for="All Pages" id="all"><script name="Global Code"/><script name="Page_Loading"/></scripts>
    </scriptcode>
    <scriptcode type="Table" desc="Table-Specific">
      <scripts for="Table" id="table"><script name="Row_Inserting"/></scripts>
      <scripts for="Summary Report" id="summary"><script name="Row_Inserting"/></scripts>
    </scriptcode>
  </customscripts>
  <customscripts type="Template" desc="Custom Templates">
    <scriptcode type="Global" desc="Global">
      <scripts for="All Pages" id="all"><script name="Header"/></scripts>
    </scriptcode>
  </customscripts>
  <Code ScriptType="Server" CodeType="Table" Name="Row_Inserting" Language="php">lower</Code>
  <Code ScriptType="Server" CodeType="Table" Name="Row_Inserting" Language="PHP">
    first
  </Code>
  <Code ScriptType="Server" CodeType="Table" Name="Row_Inserting" Language="PHP">second</Code>
  <Code ScriptType="Template" CodeType="Global" Name="Header" Language="PHP">never</Code>
</varnisto.codebase>)";

// Fills just the four fields that identify an event. The language and the table name stay unset,
// so a test can see the lookup set the first and has to supply the second through setEventTable or
// readEventCode.
TCustomScript event(const QString &type, const QString &codeType, const QString &id,
                    const QString &name)
{
    TCustomScript e;
    e.ScriptType = type;
    e.ScriptCodeType = codeType;
    e.ScriptID = id;
    e.ScriptName = name;
    return e;
}

// Each call makes a new root, so a test or table row starts without entries from an earlier one.
// The roots stay in the static vector until the program ends, which keeps the returned project
// usable after this function's own pointer is gone.
KTVProjectPtr newProject()
{
    const KTVPtr root = CoKTV::Create();
    root->NewProject(QStringLiteral("events"));
    static std::vector<KTVPtr> roots; // the project lives as long as its root
    roots.push_back(root);
    return root->Project();
}

} // namespace

// A file of another kind must be refused, not read as an empty catalogue.
TEST(EventsCatalogue, RefusesForeignRootAndBrokenXml)
{
    // Well-formed XML with the wrong root element, the right root left unclosed, and a file that
    // does not exist all have to end in the same exception type.
    EXPECT_THROW(parseCodebase("<qv-code/>", QStringLiteral("x.xml")), std::runtime_error);
    EXPECT_THROW(parseCodebase("<varnisto.codebase>", QStringLiteral("x.xml")), std::runtime_error);
    EXPECT_THROW(Loadcodebase(QStringLiteral("/nonexistent/phpcodebase.xml")), std::runtime_error);
}

TEST(EventsCatalogue, ReadsGroupsInFileOrder)
{
    const EventsCatalogue c = parseCodebase(kFixture, QStringLiteral("f"));
    // ASSERT rather than EXPECT, because the lines below index into the vectors and must not run
    // if the sizes are wrong.
    ASSERT_EQ(c.sides.size(), 2u);
    EXPECT_EQ(c.sides[0].desc, QStringLiteral("Server Events"));
    ASSERT_EQ(c.sides[0].groups.size(), 2u);
    EXPECT_EQ(c.sides[0].groups[1].scripts[1].id, QStringLiteral("summary"));
    EXPECT_EQ(c.sides[0].groups[0].scripts[0].scripts,
              QStringList({QStringLiteral("Global Code"), QStringLiteral("Page_Loading")}));
    // Parsing keeps all four Code entries, including the lower-case language, the duplicate and
    // the template one. Choosing among them is left to the lookup.
    EXPECT_EQ(c.codes.size(), 4u);
}

// The lookup matches with letter case, takes the first match trimmed, gives Template nothing,
// ignores ScriptID and walks the catalogue once per event.
TEST(EventsCatalogue, DefaultLookup)
{
    const EventsCatalogue c = parseCodebase(kFixture, QStringLiteral("f"));
    TCustomScript table = event("Server", "Table", "table", "Row_Inserting");
    TCustomScript summary = event("Server", "Table", "summary", "Row_Inserting");
    TCustomScript header = event("Template", "Global", "all", "Header");
    TCustomScript none = event("Server", "Global", "all", "Page_Loading");
    EXPECT_EQ(GetDefaultEventCode(c, table), QStringLiteral("first"));
    // The summary group gets the same default as the table group, because a Code entry carries no
    // script id to tell them apart.
    EXPECT_EQ(GetDefaultEventCode(c, summary), QStringLiteral("first"));
    // The fixture does hold a Code entry for Header, so an empty result shows that the template
    // side is refused, not that nothing was found.
    EXPECT_EQ(GetDefaultEventCode(c, header), QString());
    // Page_Loading is listed in a script group but has no Code entry, so the lookup ends without a
    // match.
    EXPECT_EQ(GetDefaultEventCode(c, none), QString());
    // The counter is read after four lookups. Asking again for an event already looked up has to
    // give the same text without raising it.
    const int walks = c.defaultLookups;
    EXPECT_EQ(GetDefaultEventCode(c, table), QStringLiteral("first"));
    EXPECT_EQ(c.defaultLookups, walks);
    // The lookup also writes the language into the event it is given; the helper had left it
    // unset.
    EXPECT_EQ(table.Lang, QStringLiteral("PHP"));
}

TEST(EventsCatalogue, LanguageOfSide)
{
    // The side name is matched without regard to letter case, and an empty name falls back to PHP.
    EXPECT_EQ(eventLanguage(QStringLiteral("client")), QStringLiteral("JavaScript"));
    EXPECT_EQ(eventLanguage(QStringLiteral("TEMPLATE")), QStringLiteral("Template"));
    EXPECT_EQ(eventLanguage(QStringLiteral("Server")), QStringLiteral("PHP"));
    EXPECT_EQ(eventLanguage(QString()), QStringLiteral("PHP"));
}

// The storing rule as a table: (text, existing entry) → result and what the store holds.
TEST(EventsCatalogue, StoreRule)
{
    const EventsCatalogue c = parseCodebase(kFixture, QStringLiteral("f"));
    struct Case
    {
        const char *name;
        QString text;
        // When true, the project gets an entry with the text "old" before the call, so the row
        // tests a change or a removal instead of a first store.
        bool exists;
        // The blanks-only difference counts as the default even inside a word: " fir\r\n st\t"
        // without its white space is "first", so the existing entry is removed.
        StoreResult result;
        bool existsAfter;
    } cases[] = {
        {"new text is added and put", QStringLiteral("mine"), false, StoreResult::Stored, true},
        {"changed text is put", QStringLiteral("mine"), true, StoreResult::Stored, true},
        {"default but for blanks removes", QStringLiteral(" fir\r\n st\t"), true,
         StoreResult::Removed, false},
        {"blank text removes", QStringLiteral("  \n"), true, StoreResult::Removed, false},
        {"default without entry does nothing", QStringLiteral("first"), false, StoreResult::Nothing,
         false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const KTVProjectPtr project = newProject();
        TCustomScript e = event("Server", "Table", "table", "Row_Inserting");
        // The table has to be set before the first codeKey call, since the key takes its table
        // name from the event. Otherwise the entry prepared below would be stored under an empty
        // table name.
        setEventTable(e, QStringLiteral("orders"));
        if (k.exists) {
            project->AddCustomCode(codeKey(e));
            project->GetCustomCode(codeKey(e))->SetCode(QStringLiteral("old"));
        }
        EXPECT_EQ(storeEventCode(*project, c, e, k.text), k.result);
        EXPECT_EQ(project->HasCustomCode(codeKey(e)), k.existsAfter);
        // The text is read back just where an entry should remain. It must equal the row's text,
        // so a store that reports success but leaves "old" in place fails here.
        if (k.existsAfter) {
            EXPECT_EQ(project->GetCustomCode(codeKey(e))->Code(), k.text);
        }
    }
}

// White space of a stored text is the user's: only the comparison ignores it.
TEST(EventsCatalogue, StoredTextKeepsWhiteSpaceAndReadsBack)
{
    const EventsCatalogue c = parseCodebase(kFixture, QStringLiteral("f"));
    const KTVProjectPtr project = newProject();
    TCustomScript e = event("Server", "Table", "table", "Row_Inserting");
    // The project has no entry yet, so the read falls back to the catalogue's default.
    EXPECT_EQ(readEventCode(*project, c, e, QStringLiteral("orders")), QStringLiteral("first"));
    const QString text = QStringLiteral("\t mine \r\n\r\n");
    // The table is not set directly in this test. The read above was given orders, and the store
    // must land in that table's entry for the next read to find the text.
    storeEventCode(*project, c, e, text);
    EXPECT_EQ(readEventCode(*project, c, e, QStringLiteral("orders")), text);
    EXPECT_TRUE(hasOwnCode(*project, c, e, QStringLiteral("orders")));
    EXPECT_FALSE(hasOwnCode(*project, c, e, QStringLiteral("customers")));
    // Another group of the same event shares the default but not the entry.
    TCustomScript summary = event("Server", "Table", "summary", "Row_Inserting");
    // The script id is part of the key, so the text stored for the table group stays invisible to
    // the summary group, which still reads the default.
    EXPECT_EQ(readEventCode(*project, c, summary, QStringLiteral("orders")),
              QStringLiteral("first"));
}

// Without a current object a table-specific event uses the entry with an empty table name;
// a project-wide event never takes the object's name.
TEST(EventsCatalogue, TableNameOfTheKey)
{
    TCustomScript table = event("Server", "Table", "table", "Row_Inserting");
    setEventTable(table, QString());
    EXPECT_EQ(codeKey(table).tableName, QString());
    // Setting the table again on the same event replaces the earlier empty name, and the key
    // follows.
    setEventTable(table, QStringLiteral("orders"));
    EXPECT_EQ(codeKey(table).tableName, QStringLiteral("orders"));
    TCustomScript global = event("Server", "Global", "all", "Page_Loading");
    setEventTable(global, QStringLiteral("orders"));
    EXPECT_EQ(codeKey(global).tableName, QString());
}

TEST(EventsCatalogue, AddGlobalCode)
{
    const KTVProjectPtr project = newProject();
    // The script id and the table name are left empty: global code is kept once for the side, not
    // for a script group or an object.
    const KTVCodeKey key{QStringLiteral("Client"),
                         QStringLiteral("Global"),
                         QStringLiteral("Global Code"),
                         {},
                         {},
                         {}};
    // The blanks and the line break around the snippet are trimmed before it is stored, leaving
    // "a();".
    AddGlobalCode(*project, QStringLiteral("Client"), QStringLiteral("  a();\n"));
    EXPECT_EQ(project->GetCustomCode(key)->Code(), QStringLiteral("a();"));
    AddGlobalCode(*project, QStringLiteral("Client"), QStringLiteral("b();"));
    // The same snippet is added twice on purpose. The second call must change nothing, so the
    // result is "a();", one blank line made of CRLF pairs, and a single "b();".
    AddGlobalCode(*project, QStringLiteral("Client"), QStringLiteral("b();"));
    EXPECT_EQ(project->GetCustomCode(key)->Code(), QStringLiteral("a();\r\n\r\nb();"));
}

TEST(EventsCatalogue, ScriptsApplyByKind)
{
    // With the flag false, the table group applies and the summary group does not. With it true,
    // the group's id is compared with the kind given as the last argument, ignoring letter case,
    // so "Summary" fits "summary" while "table" does not fit "crosstab".
    EXPECT_TRUE(scriptsApply(QStringLiteral("table"), false, {}));
    EXPECT_FALSE(scriptsApply(QStringLiteral("Summary"), false, {}));
    EXPECT_TRUE(scriptsApply(QStringLiteral("Summary"), true, QStringLiteral("summary")));
    EXPECT_FALSE(scriptsApply(QStringLiteral("table"), true, QStringLiteral("crosstab")));
}

// Every event of the shipped catalogue has a default for its language (none for templates).
TEST(EventsCatalogue, ShippedCatalogueLoads)
{
    const EventsCatalogue c =
        Loadcodebase(buildTreePath(VARNISTO_SOURCE_BASE "/src/phpcodebase.xml"));
    ASSERT_FALSE(c.sides.empty());
    int events = 0;
    for (const CatalogueSide &side : c.sides) {
        for (const CatalogueGroup &group : side.groups)
            for (const CatalogueScripts &scripts : group.scripts)
                for (const QString &name : scripts.scripts) {
                    // Puts the side and the event, for example Server/Row_Inserting, into the
                    // failure message, as the check inside the loops would not say which event
                    // lacks its default.
                    SCOPED_TRACE((side.type + QLatin1Char('/') + name).toStdString());
                    TCustomScript e = event(side.type, group.type, scripts.id, name);
                    ++events;
                    // Template events are left out because the lookup gives them no default by
                    // rule.
                    if (eventLanguage(side.type) != QLatin1String("Template")) {
                        EXPECT_FALSE(GetDefaultEventCode(c, e).isEmpty());
                    }
                }
    }
    // Guards against a pass without any checks: if the groups or scripts were read as empty, the
    // loops above would run no expectation at all.
    EXPECT_GT(events, 10);
}

// The store's entries survive the project file, with their line breaks.
TEST(EventsCatalogue, CustomCodeSurvivesTheProjectFile)
{
    QTemporaryDir folder;
    const KTVPtr root = CoKTV::Create();
    root->NewProject(QStringLiteral("events"));
    const KTVCodeKey key{QStringLiteral("Server"),        QStringLiteral("Table"),
                         QStringLiteral("Row_Inserting"), QStringLiteral("table"),
                         QStringLiteral("orders"),        {}};
    // Mixes what a trip through XML can easily lose: a CRLF next to a bare LF, a tab, quotes,
    // angle brackets and trailing blanks. An XML parser turns a literal CRLF into LF, so the line
    // breaks survive only if the file format protects them.
    const QString code = QStringLiteral("function Row_Inserting() {\r\n\treturn \"<x>\";\n}  ");
    root->Project()->AddCustomCode(key);
    root->Project()->GetCustomCode(key)->SetCode(code);
    EXPECT_TRUE(root->Modified());
    const QString file = folder.filePath(QStringLiteral("p.qrx"));
    ASSERT_TRUE(root->SaveProject(file)) << root->Project()->LastError().toStdString();
    // A second root reads the file, so the code found below must come from disk and not from the
    // first project's memory.
    const KTVPtr again = CoKTV::Create();
    ASSERT_TRUE(again->OpenProject(file, false)) << again->Project()->LastError().toStdString();
    ASSERT_TRUE(again->Project()->HasCustomCode(key));
    EXPECT_EQ(again->Project()->GetCustomCode(key)->Code(), code);
    // Loading the entries must not count as a change, or a project just opened would already be
    // marked as modified.
    EXPECT_FALSE(again->Modified());
    EXPECT_TRUE(again->ProjectJson().contains(QStringLiteral("Row_Inserting")));
}

// Catches an object's code left behind by a delete or lost by a rename, and a secret in the
// project's JSON.
TEST(EventsCatalogue, CustomCodeFollowsItsObjectAndJsonHoldsNoSecret)
{
    Model::ProjectBuilder builder;
    builder.addTable(QStringLiteral("orders"));
    builder.addTable(QStringLiteral("gone"));
    // A distinctive value, so that the search of the JSON at the end cannot match other text by
    // chance.
    builder.project()->database()->SetDbPWD(QStringLiteral("s3cret-pw"));
    const KTVPtr root = CoKTV::Create();
    std::static_pointer_cast<Model::Root>(root)->adoptProject(builder.build());
    KTVProject &project = *root->Project();
    // Keys made here differ in the table name alone, so the checks below show whether an entry
    // moved or vanished with its table.
    const auto key = [](const QString &table) {
        return KTVCodeKey{QStringLiteral("Server"),
                          QStringLiteral("Table"),
                          QStringLiteral("Row_Inserting"),
                          QStringLiteral("table"),
                          table,
                          {}};
    };
    project.AddCustomCode(key(QStringLiteral("orders")));
    project.AddCustomCode(key(QStringLiteral("gone")));
    const KTVTablesPtr tables = project.Database()->Tables();
    // The rename has to move the entry: it must be found under sales and no longer under orders.
    // Checking just one of the two would miss a copy left behind.
    ASSERT_TRUE(tables->Rename(QStringLiteral("orders"), QStringLiteral("sales")));
    EXPECT_TRUE(project.HasCustomCode(key(QStringLiteral("sales"))));
    EXPECT_FALSE(project.HasCustomCode(key(QStringLiteral("orders"))));
    ASSERT_TRUE(tables->Delete(QStringLiteral("gone")));
    EXPECT_FALSE(project.HasCustomCode(key(QStringLiteral("gone"))));
    const QString json = root->ProjectJson();
    // The quotes are part of the search, so the new name must appear as a whole JSON string and
    // not as a piece of a longer one.
    EXPECT_TRUE(json.contains(QStringLiteral("\"sales\""))) << json.toStdString();
    EXPECT_FALSE(json.contains(QStringLiteral("s3cret-pw")));
}
