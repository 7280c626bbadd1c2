/*
 * Sends project files through save, reopen and save again, and checks that names, values and whole
 * files come back exactly or are refused with the element and line named. The fixture gives each
 * test its own root and temporary folder, and openFresh empties the root before reading, so what
 * is compared afterwards comes from the file. Tests of failing writes do the write in a forked
 * child under a file-size limit; the child reports through a pipe, and an empty report means
 * success. The settings store at the end is tested through the same child.
 */
#include "ModelTestSupport.h"

#include "model/ProjectBuilder.h"
#include "model/ProjectFile.h"
#include "model/ProjectHistory.h"
#include "platform/SettingsStore.h"
#include "tests/main/BuildTreePath.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

using namespace Model;

namespace {

// Copies the UTF-16 units as they are, without checking them, which the values with U+FFFE and
// U+FFFF need. The cast holds because a QChar is exactly one 16-bit unit.
QString text(std::u16string_view units)
{
    return QString(reinterpret_cast<const QChar *>(units.data()), qsizetype(units.size()));
}

// Names and values that XML cannot hold as they are, or that a careless writer or reader bends.
struct AwkwardText
{
    // Printed by SCOPED_TRACE when a case fails, since the value itself may not be printable.
    std::string label;
    QString value;
};

std::vector<AwkwardText> awkwardTexts()
{
    std::vector<AwkwardText> texts;
    // Gives 32 cases, 0x00 to 0x1F, with tab, LF and CR among them. The control stands between two
    // letters, so one that is dropped shows as "ab".
    for (char16_t c = 0; c < 0x20; ++c)
        texts.push_back(
            {"C0 control " + std::to_string(int(c)), text(u"a") + QChar(c) + text(u"b")});
    texts.push_back({"DEL", text(u"a\u007Fb")});
    texts.push_back({"lone CR", text(u"a\rb")});
    texts.push_back({"CRLF", text(u"a\r\nb")});
    texts.push_back({"tabs", text(u"\ta\t\tb\t")});
    texts.push_back({"leading and trailing spaces", text(u"  a b  ")});
    texts.push_back({"only spaces", text(u"   ")});
    texts.push_back({"CDATA end", text(u"a]]>b")});
    texts.push_back({"quotes and markup", text(u"\"a\" 'b' <c> &amp; &#1;")});
    texts.push_back({"non-BMP", text(u"\U0001F600 \U00010348")});
    // In memory this is C:\x01\\, only backslashes, letters and digits. A reader that unescaped it
    // without being told to would turn the four characters \x01 into the single control U+0001.
    texts.push_back({"escape character", text(u"C:\\x01\\\\")});
    // The text \x01 is followed by the real control U+0001. If the writer escaped only the
    // control, both would look alike in the file, so a value that is escaped must have its own
    // backslashes escaped too.
    texts.push_back({"escape character with a control", text(u"\\x01\u0001\\")});
    texts.push_back({"escape at the end", text(u"a\u0002\\")});
    // The NUL is joined on as a QChar because a view made from a literal ends at the first NUL,
    // which here would leave an empty value.
    texts.push_back({"NUL at the start", QChar(0) + text(u"x")});
    // What XML 1.0 cannot carry in any form, as a database may still name an object.
    texts.push_back({"U+FFFE", text(u"a\uFFFEb")});
    texts.push_back({"U+FFFF at the end", text(u"a\uFFFF")});
    texts.push_back({"lone high surrogate", text(u"ab") + QChar(0xD800) + text(u"c")});
    texts.push_back({"lone low surrogate at the start", QChar(0xDC00) + text(u"abc")});
    texts.push_back({"high surrogate at the end", text(u"abc") + QChar(0xDBFF)});
    texts.push_back({"lone high before a pair",
                     QChar(0xD800) + text(u"\U0001F600") + QChar(0xDC01) + text(u"\\u0041")});
    return texts;
}

class RoundTripTest : public ::testing::Test
{
protected:
    // Builds the project "demo" with table1 and table2 of two fields each, named like table1_f1.
    // Tests that use field() on the built project rely on these names.
    void SetUp() override
    {
        m_root = ModelTest::newRoot();
        ProjectBuilder builder(QStringLiteral("demo"));
        builder.addTables(2, 2);
        m_root->adoptProject(builder.build());
    }
    QString path(const char *name = "demo.qrx") const
    {
        return m_folder.filePath(QLatin1String(name));
    }
    // Returns what OpenProject reports. After a refusal the root still holds the empty project
    // made here, so LastError can be read from it and DatabaseCount is 0.
    bool openFresh(const QString &file)
    {
        m_root->NewProject(QString());
        return m_root->OpenProject(file, false);
    }
    // Follows the chain without a check at any step, so the database and the table must exist. It
    // looks at the project open at the time of the call, so a pointer taken before openFresh
    // belongs to the old project.
    KTVFieldPtr field(const char *table, const char *name) const
    {
        return m_root->Project()
            ->Database()
            ->TableByName(QLatin1String(table))
            ->Fields()
            ->ItemByName(QLatin1String(name));
    }

    // Declared before m_root, so the root is destroyed first and the folder with its files is
    // removed after it.
    QTemporaryDir m_folder;
    std::shared_ptr<Root> m_root;
};

// Runs body in a child process whose files may grow to at most limit bytes, with SIGXFSZ
// ignored so that a write beyond it fails with EFBIG. Returns what body reported.
QString inChildWithFileSizeLimit(rlim_t limit, const std::function<QString()> &body)
{
    // The child runs on a copy of the memory, so nothing that body changes in captured objects
    // reaches the parent. The report has to travel through this pipe; files on disk are the only
    // other thing both sides see.
    int channel[2];
    if (::pipe(channel) != 0)
        return QStringLiteral("no pipe");
    const pid_t child = fork();
    if (child == 0) {
        ::close(channel[0]);
        // The default action of SIGXFSZ ends the process, and then no error code would ever reach
        // the code under test.
        signal(SIGXFSZ, SIG_IGN);
        // Sets the soft and the hard limit. An ordinary process cannot raise the hard limit again,
        // which does no harm here because the child ends right after its report.
        const rlimit lowered{limit, limit};
        const QByteArray report =
            setrlimit(RLIMIT_FSIZE, &lowered) == 0 ? body().toUtf8() : QByteArray("no limit");
        const ssize_t written = ::write(channel[1], report.constData(), size_t(report.size()));
        // Leaves without running destructors or exit handlers; otherwise the child would remove
        // the temporary folder that the parent still uses and flush output buffers copied from it.
        // A report written only in part gives status 1.
        _exit(written == report.size() ? 0 : 1);
    }
    ::close(channel[1]);
    QByteArray report;
    char buffer[512];
    // Ends when read returns 0, which happens only after every write end is closed, the parent's
    // own included. Reading comes before waitpid because a child with a report larger than the
    // pipe's buffer would block in write while the parent waited for it to end.
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, n);
    ::close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // A signal or a status other than 0 overrides the report. Without this, a crash inside body
    // would leave an empty report, which callers take for success.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("the child ended abnormally");
    return QString::fromUtf8(report);
}

} // namespace

// Catches a control character dropped on save (the reopened object no longer matches its
// database), or any name or value that does not come back exactly, wherever it stands.
TEST_F(RoundTripTest, AwkwardNamesAndValuesComeBackExactly)
{
    for (const AwkwardText &awkward : awkwardTexts()) {
        SCOPED_TRACE(awkward.label);
        const QString &value = awkward.value;
        ProjectBuilder builder(value);
        // The suffix here and the prefix "Note" in the setting's name put the same text at the
        // start and at the end of a longer name as well.
        auto table = builder.addTable(value + QStringLiteral("t"));
        auto column = builder.addField(*table, value, 3);
        column->SetCaption(value);
        column->SetFldVar(value);
        auto other = builder.addTable(QStringLiteral("other"));
        builder.addField(*other, QStringLiteral("id"), 3);
        ForeignKey key;
        // The value also goes into the key's name and its list of fields, so the lists inside a
        // <ForeignKey> are tested along with plain attributes.
        key.name = value;
        key.referencedObject = QStringLiteral("other");
        key.fields = {value};
        key.referencedFields = {QStringLiteral("id")};
        table->setForeignKeys({key});
        // Replaces the project of the previous case, so objects do not pile up from one value to
        // the next.
        m_root->adoptProject(builder.build());
        m_root->SetSetting(QStringLiteral("Note") + value, value);
        m_root->Project()->Database()->SetDbHost(value);

        ASSERT_TRUE(m_root->SaveProject(path())) << m_root->Project()->LastError().toStdString();
        ASSERT_TRUE(openFresh(path())) << m_root->Project()->LastError().toStdString();
        const auto project = m_root->project();
        EXPECT_EQ(project->ProjectName(), value);
        const auto read = project->database()->tables()->table(value + QStringLiteral("t"));
        ASSERT_TRUE(read);
        // Taken by position, so a name that came back altered fails the comparison below and shows
        // both texts, where a lookup by name would only find nothing.
        const auto readField = read->fields()->items().at(0);
        EXPECT_EQ(readField->Name(), value);
        EXPECT_EQ(readField->Caption(), value);
        EXPECT_EQ(readField->FldVar(), value);
        ASSERT_EQ(read->foreignKeys().size(), 1u);
        EXPECT_EQ(read->foreignKeys()[0].name, value);
        EXPECT_EQ(read->foreignKeys()[0].fields, QStringList{value});
        EXPECT_EQ(m_root->Setting(QStringLiteral("Note") + value).toString(), value);
        EXPECT_EQ(project->database()->DbHost(), value);
        // Written again from what was read, the file is the same.
        const QByteArray first = ModelTest::fileBytes(path());
        ASSERT_TRUE(m_root->SaveProject(path("again.qrx")));
        QByteArray second = ModelTest::fileBytes(path("again.qrx"));
        // Catches a drift that a single round trip may hide, such as a value escaped once more on
        // each save.
        EXPECT_EQ(second, first);
    }
}

// Catches the escaping rule applied to files that need none: a value with the escape character
// and no control is written as it is, and a file of today that holds "\x01" as text reads it
// as that text.
TEST_F(RoundTripTest, FilesWithoutControlsAreWrittenAndReadAsBefore)
{
    // Without the doubling of the C++ literal the caption is C:\x01\temp, and the file must hold
    // it with the same single backslashes.
    field("table1", "table1_f1")->SetCaption(QStringLiteral("C:\\x01\\temp"));
    ASSERT_TRUE(m_root->SaveProject(path()));
    const QByteArray bytes = ModelTest::fileBytes(path());
    EXPECT_TRUE(bytes.contains("Caption=\"C:\\x01\\temp\"")) << bytes.toStdString();
    // Escaped lists the attributes of an element whose values are escaped. Where it is absent, the
    // reader takes backslashes as plain text.
    EXPECT_FALSE(bytes.contains("Escaped="));

    // Written by hand without any Escaped attribute, with backslashes in the project, table and
    // field names and in a caption. None of them may be read as an escape.
    ModelTest::writeBytes(path("today.qrx"),
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<VarnistoProject FormatVersion=\"1\" ProgramVersion=\"2021.0.3\" "
                          "ProjectName=\"a\\x01b\">\n"
                          " <Properties/>\n"
                          " <Database DbType=\"SQLITE\">\n"
                          "  <Table TblName=\"t\\\\x\" TblType=\"TABLE\">\n"
                          "   <Field Name=\"f\\x02\" Caption=\"\\\\server\\share\"/>\n"
                          "  </Table>\n"
                          " </Database>\n"
                          "</VarnistoProject>\n");
    ASSERT_TRUE(openFresh(path("today.qrx"))) << m_root->Project()->LastError().toStdString();
    EXPECT_EQ(m_root->Project()->ProjectName(), QStringLiteral("a\\x01b"));
    const auto table = m_root->Project()->Database()->TableByName(QStringLiteral("t\\\\x"));
    ASSERT_TRUE(table);
    // Item counts from 1, while the vector returned by items() counts from 0.
    const auto readField = table->Fields()->Item(1);
    EXPECT_EQ(readField->Name(), QStringLiteral("f\\x02"));
    EXPECT_EQ(readField->Caption(), QStringLiteral("\\\\server\\share"));
}

// Catches an escaped value whose escape the rule does not know being read as some other text.
TEST_F(RoundTripTest, UnknownEscapesMakeTheFileDamaged)
{
    for (const char *value :
         {"a\\q", "a\\x1", "a\\", "a\\xZZ", "a\\u001", "a\\u00G1", "a\\U0001"}) {
        SCOPED_TRACE(value);
        // Escaped="Value" is what turns decoding on for this attribute. Without it the same text
        // would be an ordinary value and the file would open.
        ModelTest::writeBytes(
            path("bad.qrx"),
            QByteArray("<VarnistoProject FormatVersion=\"1\">\n <Setting Name=\"n\" Value=\"") +
                value + "\" Escaped=\"Value\"/>\n</VarnistoProject>\n");
        EXPECT_FALSE(openFresh(path("bad.qrx")));
        EXPECT_TRUE(m_root->Project()->LastError().contains(QLatin1String("unknown escape")))
            << m_root->Project()->LastError().toStdString();
    }
}

// Catches a reader that skips what it does not know (one changed letter drops a field, two a
// table) or text where none belongs, instead of refusing the file with the line and element.
TEST_F(RoundTripTest, UnknownElementsAndStrayTextAreDamageNamingTheLine)
{
    // The numbers at the right are the lines of the resulting file, and the expected messages
    // below quote them. Adding or moving a line here means changing those messages.
    const QByteArray good = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"              // 1
                            "<VarnistoProject FormatVersion=\"1\" ProjectName=\"p\">\n" // 2
                            " <!-- a comment is no content -->\n"                       // 3
                            " <Properties RecordsPerPage=\"25\"/>\n"                    // 4
                            " <Setting Name=\"NodePath\" Value=\"/usr/bin/node\"/>\n"   // 5
                            " <Database DbType=\"SQLITE\">\n"                           // 6
                            "  <Table TblName=\"orders\" TblType=\"TABLE\">\n"          // 7
                            "   <Field Name=\"id\" AdoType=\"3\"/>\n"                   // 8
                            "   <Field Name=\"item_id\" AdoType=\"3\"/>\n"              // 9
                            "   <ForeignKey Name=\"fk\" RefObject=\"items\">\n"         // 10
                            "    <Column Name=\"item_id\" RefName=\"id\"/>\n"           // 11
                            "   </ForeignKey>\n"                                        // 12
                            "  </Table>\n"                                              // 13
                            " </Database>\n"                                            // 14
                            "</VarnistoProject>\n";
    ModelTest::writeBytes(path("good.qrx"), good);
    // The unedited text has to open first, or the cases below could be refused for a reason that
    // has nothing to do with their edit.
    ASSERT_TRUE(openFresh(path("good.qrx"))) << m_root->Project()->LastError().toStdString();
    ASSERT_EQ(
        m_root->Project()->Database()->TableByName(QStringLiteral("orders"))->Fields()->Count(), 2);

    // One edit of the good file: from is replaced by to, and the error must contain expected.
    struct Case
    {
        const char *name;
        const char *from;
        const char *to;
        const char *expected;
    };
    // No replacement adds a line break, so the line numbers of the good file stay true. Where only
    // an opening tag is renamed, as in <Tabel>, its closing tag no longer matches; the expected
    // message therefore also requires the reader to stop at the unknown opening tag and not at the
    // later mismatch.
    const Case cases[] = {
        {"field renamed", "<Field Name=\"item_id\"", "<Fild Name=\"item_id\"",
         "<Fild> is not known inside <Table> (line 9)"},
        {"table renamed", "<Table TblName", "<Tabel TblName",
         "<Tabel> is not known inside <Database> (line 7)"},
        {"database renamed", "<Database DbType", "<Databse DbType",
         "<Databse> is not known inside <VarnistoProject> (line 6)"},
        {"column renamed", "<Column Name", "<Colum Name",
         "<Colum> is not known inside <ForeignKey> (line 11)"},
        {"child of a field", "<Field Name=\"id\" AdoType=\"3\"/>",
         "<Field Name=\"id\"><X/></Field>", "<X> is not known inside <Field> (line 8)"},
        {"child of the properties", "<Properties RecordsPerPage=\"25\"/>",
         "<Properties><Y/></Properties>", "<Y> is not known inside <Properties> (line 4)"},
        {"child of a setting", "Value=\"/usr/bin/node\"/>",
         "Value=\"/usr/bin/node\"><Z/></Setting>", "<Z> is not known inside <Setting> (line 5)"},
        {"text in the root", " <Properties", " stray <Properties",
         "\"stray\" does not belong inside <VarnistoProject> (line 4)"},
        {"text in a table", "   <Field Name=\"id\"", "   x<Field Name=\"id\"",
         "\"x\" does not belong inside <Table> (line 8)"},
        {"text in a field", "<Field Name=\"id\" AdoType=\"3\"/>",
         "<Field Name=\"id\" AdoType=\"3\">3</Field>",
         "\"3\" does not belong inside <Field> (line 8)"},
        {"CDATA in a key", "    <Column", "    <![CDATA[c]]><Column",
         "\"c\" does not belong inside <ForeignKey> (line 11)"},
        {"setting of the wrong type", "<Setting Name=\"NodePath\"",
         "<Setting Name=\"RecordsPerPage\"",
         "the setting RecordsPerPage does not fit its type (line 5)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = good;
        // Replacing text that is not there changes nothing, so a case that no longer matches the
        // good file would test a valid file. This stops the test with the name of that case.
        ASSERT_TRUE(bytes.contains(c.from));
        bytes.replace(c.from, c.to);
        ModelTest::writeBytes(path("bad.qrx"), bytes);
        EXPECT_FALSE(openFresh(path("bad.qrx")));
        const QString error = m_root->Project()->LastError();
        EXPECT_TRUE(error.contains(QLatin1String("is damaged"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.expected))) << error.toStdString();
        // The tables read before the damaged line must not stay behind as half a project.
        EXPECT_EQ(m_root->DatabaseCount(), 0);
    }
    // A newer format keeps its own message, also when it holds what this version does not know.
    QByteArray newer = good;
    // QByteArray::replace edits in place and returns the array itself, so both edits land in
    // newer. <Column2> alone would make the file damaged, so the version has to be judged before
    // the content.
    newer.replace("FormatVersion=\"1\"", "FormatVersion=\"2\"").replace("<Field ", "<Column2 ");
    ModelTest::writeBytes(path("newer.qrx"), newer);
    EXPECT_FALSE(openFresh(path("newer.qrx")));
    EXPECT_TRUE(
        m_root->Project()->LastError().contains(QLatin1String("has format version 2, newer")))
        << m_root->Project()->LastError().toStdString();
}

// Catches a stricter reader refusing a file the program writes: every shipped project and
// every fixture opens, and reads back the same after a save.
TEST_F(RoundTripTest, EveryShippedFileOpensAndRoundTrips)
{
    QStringList files{buildTreePath(VARNISTO_SOURCE_FOLDER "/base/demo/demo.qrx")};
    // Without the Subdirectories flag the iterator stays in this folder, which keeps out the
    // deliberately damaged files in its roundtrip subfolder.
    QDirIterator fixtures(buildTreePath(VARNISTO_SOURCE_FOLDER "/tests/fixtures"),
                          {"*.qrx", "*.vrp"}, QDir::Files);
    while (fixtures.hasNext())
        files << fixtures.next();
    // With a wrong or empty fixture folder the loop would pass after checking the demo project
    // alone.
    ASSERT_GE(files.size(), 4);
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        // Works on ProjectFile directly, without a root. The first written bytes are not compared
        // with the file on disk, which may be laid out differently; only from that write on must
        // reading and writing give the same bytes.
        const ProjectFile::ReadResult first = ProjectFile::read(file);
        ASSERT_TRUE(first.project) << first.error.toStdString();
        QString error;
        const QByteArray written = ProjectFile::write(*first.project, first.kind, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        const ProjectFile::ReadResult second = ProjectFile::readBytes(written, file);
        ASSERT_TRUE(second.project) << second.error.toStdString();
        EXPECT_EQ(ProjectFile::write(*second.project, second.kind), written);
        // Nothing the program writes is taken for damage.
        EXPECT_EQ(first.warning, QString());
        EXPECT_EQ(second.warning, QString());
    }
}

// Catches a failed write reported without the system's cause ("Unknown error."), or one that
// replaces the old file: the disk is cut short by a file-size limit in a child process.
TEST_F(RoundTripTest, AFailedWriteNamesTheSystemsCauseAndKeepsTheOldFile)
{
    // Makes the old file and the one history entry that the failing save must leave as they are.
    ASSERT_TRUE(m_root->SaveProject(path()));
    const QByteArray before = ModelTest::fileBytes(path());
    // The message is asked from the system at run time because its wording differs between
    // platforms.
    const QString tooLarge = QString::fromStdString(std::generic_category().message(EFBIG));
    // The title alone is 204,800 characters, far beyond the limit of the old size plus 100 bytes.
    m_root->Project()->SetHtmlTitle(QString(200 * 1024, QLatin1Char('x')));
    const QString failures = inChildWithFileSizeLimit(rlim_t(before.size() + 100), [&] {
        QStringList why;
        // Collects texts instead of using EXPECT, because a failure that the test framework
        // records in the child is lost with the child's memory.
        const auto expect = [&why](bool held, const QString &what) {
            if (!held)
                why << what;
        };
        expect(!m_root->SaveProject(path()), QStringLiteral("Save reported success"));
        const QString error = m_root->Project()->LastError();
        expect(error.contains(tooLarge), QStringLiteral("no cause in: ") + error);
        expect(!error.contains(QLatin1String("Unknown error")),
               QStringLiteral("unknown cause: ") + error);
        expect(m_root->Modified(), QStringLiteral("the project counts as saved"));
        // Small writes that fit the buffer of a buffered device would have passed unseen.
        const QString small =
            ProjectFile::saveBytes(QByteArray(int(before.size()) + 200, 'y'), path("small.txt"));
        expect(small.contains(tooLarge), QStringLiteral("no cause for a small write: ") + small);
        expect(!QFileInfo::exists(path("small.txt")), QStringLiteral("a partial file was left"));
        return why.join(QStringLiteral("; "));
    });
    EXPECT_EQ(failures, QString());
    EXPECT_EQ(ModelTest::fileBytes(path()), before);
    // The entry comes from the first save; a failed save must not add one.
    EXPECT_EQ(m_root->GetHistory(path(), 50), 1);

    // Causes the file system gives at once.
    ModelTest::writeBytes(path("blocker"), "a regular file");
    // Makes a target that exists but is a folder, for the last check of this test.
    QDir(m_folder.path()).mkdir(QStringLiteral("folder.qrx"));
    // A regular file in the middle of a path gives ENOTDIR and an absent folder gives ENOENT. The
    // second also fixes that saveBytes does not create missing folders.
    const std::pair<QString, int> places[] = {
        {path("blocker") + QStringLiteral("/demo.qrx"), ENOTDIR},
        {path("missing") + QStringLiteral("/demo.qrx"), ENOENT},
    };
    for (const auto &[target, cause] : places) {
        SCOPED_TRACE(target.toStdString());
        const QString error = ProjectFile::saveBytes("x", target);
        EXPECT_TRUE(error.contains(QString::fromStdString(std::generic_category().message(cause))))
            << error.toStdString();
    }
    // No particular cause is required here, only that there is one and that the folder is not
    // replaced by a file.
    const QString onFolder = ProjectFile::saveBytes("x", path("folder.qrx"));
    EXPECT_FALSE(onFolder.isEmpty());
    EXPECT_FALSE(onFolder.contains(QLatin1String("Unknown error"))) << onFolder.toStdString();
    EXPECT_TRUE(QFileInfo(path("folder.qrx")).isDir());
}

// Catches each fault again on the input that showed it (tests/fixtures/roundtrip/): a text from
// a UTF-16 file that XML cannot carry is saved through the escape and comes back exactly (it
// once made every save fail), names with control characters come back exactly, and a
// misspelt element or stray text makes the file damaged.
TEST_F(RoundTripTest, TheInputsThatShowedAFaultKeepTheirMending)
{
    // The fixtures are opened where they lie, but each save goes to the temporary folder, so a run
    // leaves them unchanged.
    const QString folder = buildTreePath(VARNISTO_SOURCE_FOLDER "/tests/fixtures/roundtrip/");
    const QString unpaired = text(u"Order ") + QChar(0xD800) + text(u" number");
    ASSERT_TRUE(openFresh(folder + QStringLiteral("utf16-lone-surrogate.qrx")))
        << m_root->Project()->LastError().toStdString();
    EXPECT_EQ(field("orders", "id")->Caption(), unpaired);
    ASSERT_TRUE(m_root->SaveProject(path())) << m_root->Project()->LastError().toStdString();
    EXPECT_TRUE(ModelTest::fileBytes(path()).contains("Caption=\"Order \\uD800 number\""));
    ASSERT_TRUE(openFresh(path())) << m_root->Project()->LastError().toStdString();
    EXPECT_EQ(field("orders", "id")->Caption(), unpaired);

    // Opens with its escaped names, and writes the same text again.
    const QString escapedFile = folder + QStringLiteral("escaped-control-names.qrx");
    ASSERT_TRUE(openFresh(escapedFile)) << m_root->Project()->LastError().toStdString();
    const auto table = m_root->Project()->Database()->TableByName(text(u"a\u0001b"));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->Fields()->Item(1)->Name(), text(u"col\u001F"));
    // Holds both forms in one value: \x01 as four characters of text, then the real control
    // U+0007.
    EXPECT_EQ(table->Fields()->Item(1)->Caption(), text(u"C:\\x01\u0007"));
    EXPECT_EQ(table->Fields()->Item(2)->Name(), text(u"plain\\x01"));
    EXPECT_EQ(table->Fields()->Item(2)->Caption(), text(u"not escaped: \\x01"));
    EXPECT_EQ(m_root->Setting(QStringLiteral("Note")).toString(), text(u"line\u000Bbreak \\ done"));
    ASSERT_TRUE(m_root->SaveProject(path()));
    // The fixture must match the writer's output byte for byte, so a deliberate change of the
    // written form means updating the fixture as well.
    EXPECT_EQ(ModelTest::fileBytes(path()), ModelTest::fileBytes(escapedFile));

    const std::pair<const char *, const char *> damaged[] = {
        {"misspelt-field-element.qrx", "the element <Fiel> is not known inside <Table> (line 7)"},
        {"text-inside-table.qrx", "the text \"total\" does not belong inside <Table> (line 8)"},
    };
    for (const auto &[name, expected] : damaged) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(openFresh(folder + QLatin1String(name)));
        EXPECT_TRUE(m_root->Project()->LastError().contains(QLatin1String(expected)))
            << m_root->Project()->LastError().toStdString();
    }
}

// Catches a settings write that the disk cut short passing unseen: QSettings commits what its
// buffer held and reports no error.
TEST(SettingsWriteTest, AWriteCutShortIsReportedWithTheSystemsCause)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("settings.ini"));
    TSettingsStore store(file);
    // A first write without a limit shows that the store works, so the error in the child can only
    // come from the limit.
    store.writeString(QStringLiteral("General"), QStringLiteral("First"), QStringLiteral("1"));
    EXPECT_EQ(store.lastWriteError(), QString());
    const QString tooLarge = QString::fromStdString(std::generic_category().message(EFBIG));
    // The value written in the child is 8192 characters, twice the limit of 4096 bytes.
    const QString failures = inChildWithFileSizeLimit(4096, [&] {
        store.writeString(QStringLiteral("General"), QStringLiteral("Big"),
                          QString(8192, QLatin1Char('x')));
        const QString error = store.lastWriteError();
        return error.contains(tooLarge) ? QString() : QStringLiteral("no cause in: ") + error;
    });
    EXPECT_EQ(failures, QString());
    // The parent's store never saw the failed write. This shows that the file the child left
    // behind can still be written.
    store.writeString(QStringLiteral("General"), QStringLiteral("Second"), QStringLiteral("2"));
    EXPECT_EQ(store.lastWriteError(), QString());

    ModelTest::writeBytes(folder.filePath(QStringLiteral("blocker")), "a regular file");
    // The folder part of this path is a regular file, so the settings file can never be created.
    TSettingsStore blocked(folder.filePath(QStringLiteral("blocker/settings.ini")));
    blocked.writeString(QStringLiteral("General"), QStringLiteral("First"), QStringLiteral("1"));
    EXPECT_TRUE(blocked.lastWriteError().contains(QLatin1String("cannot be written")))
        << blocked.lastWriteError().toStdString();
}
