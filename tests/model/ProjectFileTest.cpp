/*
 * Checks what the program relies on when it saves and opens projects: a failed save keeps the old
 * file, a bad file is refused with its reason, and secrets, settings, order numbers and the
 * modified flag are treated as agreed. Each test starts from a fresh root holding a built project,
 * changes it through the root or its objects, saves into a temporary folder and mostly reads back
 * through openFresh. Refusals are judged by a telling part of LastError, losses that still let a
 * file open by OpenWarning.
 */
#include "ModelTestSupport.h"
#include "model/KTVError.h"

#include "model/ProjectBuilder.h"
#include "model/ProjectFile.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Model;

namespace {

class ProjectFileTest : public ::testing::Test
{
protected:
    // Builds "demo" with table1 to table3 of four fields each, named like table2_f1. The tests
    // below find their objects by these names.
    void SetUp() override
    {
        m_root = ModelTest::newRoot();
        ProjectBuilder builder(QStringLiteral("demo"));
        builder.addTables(3, 4);
        m_root->adoptProject(builder.build());
    }
    QString path(const char *name = "demo.qrx") const
    {
        return m_folder.filePath(QLatin1String(name));
    }
    // Opens a file the way the program does: an empty project first, then the file.
    bool openFresh(const QString &file)
    {
        // Leaves an empty project in place when the open fails, so the tests can tell a refused
        // file from one that was half read.
        m_root->NewProject(QString());
        return m_root->OpenProject(file, false);
    }

    QTemporaryDir m_folder;
    std::shared_ptr<Root> m_root;
};

} // namespace

// Catches a failed save that damages or replaces the old file, or reports success.
TEST_F(ProjectFileTest, FailedSaveKeepsTheOldFileByteForByte)
{
    ASSERT_TRUE(m_root->SaveProject(path()));
    const QByteArray before = ModelTest::fileBytes(path());
    // A regular file where the save needs a folder makes the write fail for every user, which
    // removed permissions would not do for root.
    ModelTest::writeBytes(path("blocker"), "a regular file");
    // Marks the project as modified and makes its content differ from the saved file, so both a
    // flag cleared too early and an old file overwritten would show below.
    m_root->Project()->SetProjectName(QStringLiteral("changed"));

    EXPECT_FALSE(m_root->SaveProject(path("blocker") + QStringLiteral("/demo.qrx")));
    EXPECT_FALSE(m_root->Project()->LastError().isEmpty());
    EXPECT_TRUE(m_root->Modified());
    EXPECT_EQ(ModelTest::fileBytes(path()), before);
    EXPECT_EQ(ModelTest::fileBytes(path("blocker")), QByteArray("a regular file"));
    // A save that succeeds afterwards must also clear the error text of the failed one.
    EXPECT_TRUE(m_root->SaveProject(path()));
    EXPECT_TRUE(m_root->Project()->LastError().isEmpty());
}

// Catches damaged, truncated, foreign or newer files being half read instead of refused with a
// message that says which.
TEST_F(ProjectFileTest, BadFilesAreRefusedWithAMessageThatSaysWhy)
{
    ASSERT_TRUE(m_root->SaveProject(path()));
    const QByteArray good = ModelTest::fileBytes(path());
    QByteArray newer = good;
    // If this text or the one replaced below were not in the saved file, the copy would stay valid
    // and its case would fail by opening.
    newer.replace("FormatVersion=\"1\"", "FormatVersion=\"99\"");
    QByteArray badValue = good;
    // Replaces every occurrence, so the first field read already carries a word where a number
    // belongs.
    badValue.replace("AdoType=\"3\"", "AdoType=\"three\"");
    struct Case
    {
        const char *name;
        QByteArray bytes;
        const char *expected;
    };
    // Each case expects one word or phrase that tells its kind of refusal from the others. The
    // binary bytes are given with their length of 10 because they end in two NULs, which a plain C
    // string would lose. The trailing garbage is a second root element after a complete project.
    const Case cases[] = {
        {"truncated", good.left(good.size() / 2), "truncated"},
        {"newer", newer, "newer"},
        {"foreign", "<?xml version=\"1.0\"?><Workbook><Sheet/></Workbook>",
         "not a Varnisto project"},
        {"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0", 10), "not a Varnisto project"},
        {"empty", QByteArray(), "empty"},
        {"bad value", badValue, "damaged"},
        {"trailing garbage", good + "<Extra/>", "damaged"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ModelTest::writeBytes(path("bad.qrx"), c.bytes);
        EXPECT_FALSE(openFresh(path("bad.qrx")));
        EXPECT_TRUE(m_root->Project()->LastError().contains(QLatin1String(c.expected)))
            << m_root->Project()->LastError().toStdString();
        // With no database and an empty name, the root is still as NewProject left it, so nothing
        // of the refused file has come through.
        EXPECT_EQ(m_root->DatabaseCount(), 0);
        EXPECT_EQ(m_root->Project()->ProjectName(), QString());
        // Opening must not repair or rewrite a file that it refuses.
        EXPECT_EQ(ModelTest::fileBytes(path("bad.qrx")), c.bytes);
    }
    // The same root must open a good file after a row of refusals, and the last error text must be
    // gone.
    EXPECT_TRUE(openFresh(path()));
    EXPECT_TRUE(m_root->Project()->LastError().isEmpty());
    EXPECT_EQ(m_root->DatabaseCount(), 1);
}

// Catches the related report project written in a form the opening program's search misses.
TEST_F(ProjectFileTest, RelatedProjectIsWrittenAsAppRelatedProjectExactlyWhenSet)
{
    ASSERT_TRUE(m_root->SaveProject(path()));
    // While no related project is set, the attribute is left out altogether and not written empty.
    EXPECT_FALSE(ModelTest::fileBytes(path()).contains("AppRelatedProject"));
    m_root->Project()->SetRelatedProject(QStringLiteral("/home/u/Reports/sales.vrp"));
    ASSERT_TRUE(m_root->SaveProject(path()));
    const QString text = QString::fromUtf8(ModelTest::fileBytes(path()));
    // Fixes the exact spelling: the name, an equals sign without spaces and double quotes. The
    // capture stops at the next quote, so it holds the whole value and nothing after it.
    const QRegularExpression related(QStringLiteral("AppRelatedProject=\"([^\"]*)\""));
    EXPECT_EQ(related.match(text).captured(1), QStringLiteral("/home/u/Reports/sales.vrp"));
    ASSERT_TRUE(openFresh(path()));
    EXPECT_EQ(m_root->Project()->RelatedProject(), QStringLiteral("/home/u/Reports/sales.vrp"));
}

// Catches a secret written into the project file in clear.
TEST_F(ProjectFileTest, SecretsAreNeverWritten)
{
    // Three secrets go in through typed setters and one through a setting by name, since both ways
    // end up in the same file.
    m_root->Project()->Database()->SetDbPWD(QStringLiteral("db-secret-1"));
    m_root->Project()->SetSmtpPassword(QStringLiteral("smtp-secret-2"));
    m_root->Project()->SetAdminPassword(QStringLiteral("admin-secret-3"));
    m_root->SetSetting(QStringLiteral("GitPassword"), QStringLiteral("git-secret-4"));
    ASSERT_TRUE(m_root->SaveProject(path()));
    const QByteArray text = ModelTest::fileBytes(path());
    for (const char *secret : {"db-secret-1", "smtp-secret-2", "admin-secret-3", "git-secret-4"}) {
        SCOPED_TRACE(secret);
        // Searches the raw bytes of the whole file, so clear text is found in whichever element it
        // might stand.
        EXPECT_FALSE(text.contains(secret));
    }
}

// Catches settings by name that lose case-insensitive lookup, the "True"/"False" form, the
// typed-property aliases, or their values in the file.
TEST_F(ProjectFileTest, SettingsByNameRoundTrip)
{
    m_root->SetSetting(QStringLiteral("NodePath"), QStringLiteral("/usr/bin/node"));
    // A bool given by name is kept as text, so it reads back as "True" and not as "true" or 1.
    m_root->SetSetting(QStringLiteral("UseProjectVersioning"), true);
    // BodyTitle is another name for the typed property HtmlTitle, as RecPerPage is for
    // RecordsPerPage and ProjName for the project name. Such a value must reach the property and
    // not be kept beside it as a free setting.
    m_root->SetSetting(QStringLiteral("BodyTitle"), QStringLiteral("My site"));
    // The text "25" has to become the number 25 on its way into the typed property.
    m_root->SetSetting(QStringLiteral("RecPerPage"), QStringLiteral("25"));
    m_root->SetSetting(QStringLiteral("UseComposer"), QStringLiteral("true"));
    EXPECT_EQ(m_root->Setting(QStringLiteral("nodepath")).toString(),
              QStringLiteral("/usr/bin/node"));
    EXPECT_EQ(m_root->Setting(QStringLiteral("USEPROJECTVERSIONING")).toString(),
              QStringLiteral("True"));
    EXPECT_EQ(m_root->Project()->HtmlTitle(), QStringLiteral("My site"));
    EXPECT_EQ(m_root->Project()->RecordsPerPage(), 25);
    EXPECT_TRUE(m_root->Project()->UseComposer());
    EXPECT_EQ(m_root->Setting(QStringLiteral("ProjName")).toString(), QStringLiteral("demo"));
    // An unknown name gives an invalid QVariant, which lets a caller tell "not stored" from
    // "stored empty".
    EXPECT_FALSE(m_root->Setting(QStringLiteral("NeverStored")).isValid());
    ASSERT_TRUE(m_root->SaveProject(path()));

    ASSERT_TRUE(openFresh(path()));
    EXPECT_EQ(m_root->Setting(QStringLiteral("NODEPATH")).toString(),
              QStringLiteral("/usr/bin/node"));
    EXPECT_EQ(m_root->Setting(QStringLiteral("UseProjectVersioning")).toString(),
              QStringLiteral("True"));
    EXPECT_EQ(m_root->Setting(QStringLiteral("BodyTitle")).toString(), QStringLiteral("My site"));
    // Set as RecPerPage and read as RecordsPerPage after reopening, so both names still lead to
    // one value.
    EXPECT_EQ(m_root->Setting(QStringLiteral("RecordsPerPage")).toString(), QStringLiteral("25"));
    m_root->ClearProject();
    // With no project open there is nothing to hold the setting, and the call throws instead of
    // losing the value silently.
    EXPECT_THROW(m_root->SetSetting(QStringLiteral("NodePath"), QStringLiteral("x")), KTVError);
}

// Catches Modified counting what it must not (same value, "GenAll", run-time state) or missing
// a real change.
TEST_F(ProjectFileTest, ModifiedFollowsTheConventions)
{
    auto project = m_root->project();
    auto table = project->database()->tables()->table(QStringLiteral("table1"));
    auto field = table->fields()->field(QStringLiteral("table1_f2"));
    struct Case
    {
        const char *name;
        std::function<void()> change;
        bool modifies;
    };
    // The first four cases must leave the flag alone and the other five must set it. "Same value"
    // relies on built tables having TblGen on already; if that default changed, the case would
    // become a real change.
    const Case cases[] = {
        {"same value", [&] { table->SetTblGen(true); }, false},
        {"GenAll", [&] { m_root->SetSetting(QStringLiteral("genall"), true); }, false},
        {"current names",
         [&] { project->database()->tables()->SetCurrent(QStringLiteral("table2")); }, false},
        {"expanded flags",
         [&] {
             table->SetGenerateExpanded(true);
             project->SetOtherFilesExpanded(true);
         },
         false},
        {"table option", [&] { table->SetTblCaption(QStringLiteral("Orders")); }, true},
        {"field property",
         [&] { field->SetProperty(QStringLiteral("FldCaption"), QStringLiteral("Name")); }, true},
        {"free setting",
         [&] { m_root->SetSetting(QStringLiteral("NodePath"), QStringLiteral("/x")); }, true},
        {"project name", [&] { project->SetProjectName(QStringLiteral("other")); }, true},
        {"database setting", [&] { project->database()->SetDbHost(QStringLiteral("h")); }, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases run one after another on the same project, so the flag is cleared each time to
        // keep an earlier change from answering for a later one.
        project->setModified(false);
        c.change();
        EXPECT_EQ(m_root->Modified(), c.modifies);
    }
    ASSERT_TRUE(m_root->SaveProject(path()));
    EXPECT_FALSE(m_root->Modified());
    // Reading a file sets many properties, and these must not count as changes by the user.
    ASSERT_TRUE(openFresh(path()));
    EXPECT_FALSE(m_root->Modified());
}

// Catches the lifecycle flags (ProjectOpen, DatabaseCount) or a fresh project after Clear going
// wrong.
TEST_F(ProjectFileTest, NewAndClearSetTheLifecycleState)
{
    m_root->NewProject(QStringLiteral("project2"));
    EXPECT_TRUE(m_root->ProjectOpen());
    // Giving the new project its name is part of creating it and not a change.
    EXPECT_FALSE(m_root->Modified());
    EXPECT_EQ(m_root->DatabaseCount(), 0);
    EXPECT_EQ(m_root->Project()->ProjectName(), QStringLiteral("project2"));
    // Requires braces and 36 characters between them, the length of 32 hexadecimal digits with 4
    // hyphens. Lower-case digits would fail.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F-]{36}\\}$"))
                    .match(m_root->Project()->ProjectID())
                    .hasMatch());
    m_root->ClearProject();
    EXPECT_FALSE(m_root->ProjectOpen());
    // After a clear there is still a project object to read from, so ProjectOpen and not a null
    // pointer tells whether a project is open.
    EXPECT_NE(m_root->Project(), nullptr);
    EXPECT_EQ(m_root->DatabaseCount(), 0);
}

// Catches order numbers lost where the file leaves out the ones reading gives back by itself.
TEST_F(ProjectFileTest, ObjectAndFieldOrderSurviveSaveAndOpen)
{
    auto tables = m_root->project()->database()->tables();
    // Moves table1 behind the others and leaves gaps in the numbers, so the order is no longer the
    // one in which the objects were built.
    tables->table(QStringLiteral("table1"))->SetTblOrder(5);
    tables->table(QStringLiteral("table3"))->SetTblOrder(2);
    auto fields = tables->table(QStringLiteral("table2"))->fields();
    fields->field(QStringLiteral("table2_f1"))->SetPosition(4);
    fields->field(QStringLiteral("table2_f4"))->SetPosition(1);
    // Item counts from 1 up to and including Count.
    const auto names = [](const KTVTablesPtr &t) {
        QStringList list;
        for (int i = 1; i <= t->Count(); ++i)
            list << t->Item(i)->TblName();
        return list;
    };
    const auto fieldNames = [](const KTVFieldsPtr &f) {
        QStringList list;
        for (int i = 1; i <= f->Count(); ++i)
            list << f->Item(i)->Name();
        return list;
    };
    // The order is taken from the program before saving and not written down here, so the test
    // judges only whether it survives.
    const QStringList tableOrder = names(tables);
    const QStringList fieldOrder = fieldNames(fields);
    ASSERT_TRUE(m_root->SaveProject(path()));
    ASSERT_TRUE(openFresh(path()));
    const auto database = m_root->Project()->Database();
    EXPECT_EQ(names(database->Tables()), tableOrder);
    EXPECT_EQ(fieldNames(database->TableByName(QStringLiteral("table2"))->Fields()), fieldOrder);
    // The right sequence could also come from numbers given anew. A 5 among three tables shows
    // that the number itself was kept.
    EXPECT_EQ(database->TableByName(QStringLiteral("table1"))->TblOrder(), 5);
}

// Catches a damaged structure opened silently: a second <Database> replacing the first with
// all its objects, the last of two settings or secrets of one name winning, two objects or
// fields of one name opening (and generating) twice, a misspelt attribute read as its default.
// The file opens with the first of each and one warning that names every loss.
TEST_F(ProjectFileTest, DamagedStructureOpensWithOneWarningNamingWhatWasDropped)
{
    ModelTest::writeBytes(
        path("damaged.qrx"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<VarnistoProject FormatVersion=\"1\" ProjectName=\"damaged\">\n"
        " <Properties/>\n"
        " <Setting Name=\"Note\" Value=\"first\"/>\n"
        " <Setting Name=\"NOTE\" Value=\"second\"/>\n"
        " <Secret Name=\"SmtpPwd\" Value=\"sealed-first\"/>\n"
        " <Secret Name=\"SmtpPwd\" Value=\"sealed-second\"/>\n"
        " <Database DbType=\"SQLITE\">\n"
        "  <Table TblName=\"orders\" TblType=\"TABLE\" TblCaption=\"First orders\">\n"
        "   <Field Name=\"id\" AdoType=\"3\"/>\n"
        "   <Field Name=\"id\" AdoType=\"202\"/>\n"
        "   <Field Name=\"ID\" AdoType=\"3\"/>\n"
        "  </Table>\n"
        "  <Table TblName=\"orders\" TblType=\"VIEW\" TblCaption=\"Second orders\"/>\n"
        " </Database>\n"
        " <Database DbType=\"MYSQL\">\n"
        "  <Table TblName=\"a\" TblType=\"TABLE\"/>\n"
        "  <Table TblName=\"b\" TblType=\"TABLE\"/>\n"
        " </Database>\n"
        " <MenuItem ID=\"5\" Id=\"6\" Txet=\"Orders\"/>\n"
        "</VarnistoProject>\n");
    // Unlike an unknown element, these losses do not make the file refused; they are reported
    // through OpenWarning.
    ASSERT_TRUE(openFresh(path("damaged.qrx"))) << m_root->Project()->LastError().toStdString();
    const auto project = m_root->project();
    const QString warning = project->OpenWarning();
    // The attribute Id is known but ID is not, so attribute names are matched with their case.
    // Both unknown attributes of one element share one entry.
    for (const char *named :
         {"second <Database> (line 16) was dropped with its 2 objects",
          "second setting named NOTE was dropped", "second secret named SmtpPwd was dropped",
          "second object named orders was dropped", "second field orders.id was dropped",
          "<MenuItem>: the unknown attributes ID, Txet were skipped (line 20)"}) {
        EXPECT_TRUE(warning.contains(QLatin1String(named))) << named << "\n"
                                                            << warning.toStdString();
    }
    // Counts the entries, one for each text above, so a loss that did not happen, such as one for
    // the field ID, would be noticed.
    EXPECT_EQ(warning.count(QLatin1String("\n- ")), 6) << warning.toStdString();
    EXPECT_EQ(m_root->Setting(QStringLiteral("Note")).toString(), QStringLiteral("first"));
    // fileText is compared as it stood in the file, which shows that the first record won without
    // unsealing it.
    EXPECT_EQ(project->secrets().records.value(QStringLiteral("SmtpPwd")).fileText,
              QStringLiteral("sealed-first"));
    const auto &tables = project->database()->tables()->items();
    // One table also shows that a and b from the second database were not merged into the first.
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0]->TblCaption(), QStringLiteral("First orders"));
    // Names that differ in case are two fields, as the database has them.
    ASSERT_EQ(tables[0]->fields()->items().size(), 2u);
    // 3 comes from the first field named id; 202 would mean that the later one had replaced it.
    EXPECT_EQ(tables[0]->fields()->items()[0]->AdoType(), 3);
    EXPECT_EQ(project->database()->DbType(), QStringLiteral("SQLITE"));

    // Saved, the file holds what was kept and opens without a warning.
    ASSERT_TRUE(m_root->SaveProject(path("mended.qrx")));
    ASSERT_TRUE(openFresh(path("mended.qrx")));
    EXPECT_EQ(m_root->Project()->OpenWarning(), QString());
    EXPECT_EQ(m_root->project()->database()->tables()->items().size(), 1u);
}
