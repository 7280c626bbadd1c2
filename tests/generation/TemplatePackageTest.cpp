/*
 * Tests the template update from its single steps up to the whole command. The first groups call
 * the unpacking, naming, checksum, download and reply parsing functions directly, with zip files
 * written on the spot. The TemplateCommandsTest fixture then drives a TMainForm against a local
 * HTTPS server: a test fills the server's bodies, queues the user's answer where a question is
 * expected, runs the command, and compares the shown texts and the files on disk.
 */
#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "core/Versions.h"
#include "generation/TemplatePackage.h"
#include "generation/TemplateUpdateCheck.h"
#include "platform/SettingsStore.h"
#include "tests/main/HttpsTestServer.h"
#include "tests/main/BuildTreePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <zip.h>

#include <list>

namespace {

const QString kGeneral = QStringLiteral("Settings\\General");

struct TEntry
{
    QString name;
    QByteArray data;
};

// The ASSERT macros return from this helper alone, so after a failure here the calling test is
// marked as failed but runs on.
void writeZip(const QString &path, const QList<TEntry> &entries, const QByteArray &comment = {})
{
    int error = 0;
    zip_t *archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    // libzip reads the source buffers only in zip_close, and the 0 passed to zip_source_buffer
    // leaves their ownership here. The copies must therefore live until the close, and a std::list
    // does not move its elements when it grows.
    std::list<QByteArray> kept;
    for (const TEntry &entry : entries) {
        kept.push_back(entry.data);
        zip_source_t *source = zip_source_buffer(archive, kept.back().constData(),
                                                 static_cast<zip_uint64_t>(kept.back().size()), 0);
        // The result is the index of the new entry, so 0 is a success and -1 the failure. A name
        // that is already in the archive fails too, because ZIP_FL_OVERWRITE is not given.
        ASSERT_GE(zip_file_add(archive, entry.name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8),
                  0);
    }
    if (!comment.isEmpty())
        zip_set_archive_comment(archive, comment.constData(),
                                static_cast<zip_uint16_t>(comment.size()));
    ASSERT_EQ(zip_close(archive), 0);
}

// A file that cannot be opened reads as empty, so a comparison with non-empty data also proves
// that the file exists.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

using HttpsTest::certificates;
using TTestHttpsServer = HttpsTest::TServer;

// Gives a reply in the form the server sends it: the JSON text as Base64.
QByteArray checkReply(const QByteArray &json)
{
    return json.toBase64();
}

// ---- packages

// Catches an unpack that writes a "../" or absolute entry outside its folder, or part of a refused
// package.
TEST(TemplatePackageTest, UnsafeEntryNamesRefuseTheWholePackage)
{
    // Covers a direct and a nested climb out of the folder, a root in both slash styles, a drive
    // letter, and a climb written with backslashes, which a check for "../" alone would pass.
    const char *names[] = {"../x", "a/../../x", "/abs", "\\abs", "C:/x", "a\\..\\x"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        QTemporaryDir folder;
        const QString zip = folder.filePath(QStringLiteral("p.zip"));
        // The harmless entry comes first, so an unpack that checks names one at a time while
        // writing would leave first.txt behind.
        writeZip(zip, {{QStringLiteral("first.txt"), "1"}, {QString::fromLatin1(name), "bad"}});
        EXPECT_FALSE(Generation::isSafeEntryName(QString::fromLatin1(name)));
        // The target is two levels deep so that an escape stays inside the temporary folder and
        // can be seen: "../x" and "a/../../x" would both land at out/x.
        const QString target = folder.filePath(QStringLiteral("out/inner"));
        EXPECT_THROW(Generation::unpackZip(zip, target), std::runtime_error);
        EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/first.txt")));
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("out/x"))));
    }
}

// Catches safe entries (subfolders, names with dots) refused or written to the wrong place.
TEST(TemplatePackageTest, SafePackageUnpacksWithItsFolders)
{
    QTemporaryDir folder;
    const QString zip = folder.filePath(QStringLiteral("p.zip"));
    // "tpl..zip" has two dots inside a name, not as a path part of its own, so it must pass.
    writeZip(zip, {{QStringLiteral("tpl..zip"), "t"}, {QStringLiteral("sub/varnisto.js"), "js"}},
             "2021.0.3.1");
    const QStringList names = Generation::unpackZip(zip, folder.filePath(QStringLiteral("out")));
    EXPECT_EQ(names.size(), 2);
    EXPECT_EQ(readFile(folder.filePath(QStringLiteral("out/tpl..zip"))), QByteArray("t"));
    EXPECT_EQ(readFile(folder.filePath(QStringLiteral("out/sub/varnisto.js"))), QByteArray("js"));
    EXPECT_EQ(Generation::zipComment(zip), QStringLiteral("2021.0.3.1"));
}

// Catches a wrong backup, update package or script name.
TEST(TemplatePackageTest, NamesOfTheUpdate)
{
    // In the backup name 2021.0.3.0 reads 2021000300: 2021, then 00, 03 and 00, two digits for
    // each later part.
    EXPECT_EQ(Generation::templateBackupName(QStringLiteral("/p/tpl20210.zip"),
                                             VersionToNumber(QStringLiteral("2021.0.3.0"))),
              QStringLiteral("/p/tpl20210_2021000300.zip"));
    EXPECT_EQ(Generation::updatePackageName(QStringLiteral("tpl20210.zip")),
              QStringLiteral("tpl20210update.zip"));
    // The script name is the application name in lower case without its space and dot.
    EXPECT_EQ(Generation::generatorScriptName(QStringLiteral("Var Nis.to")),
              QStringLiteral("varnisto.js"));
}

// Catches a checksum compared case-sensitively, or an empty expectation taken as a match.
TEST(TemplatePackageTest, Sha256Comparison)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("f"));
    writeFile(file, "abc");
    // The digest of "abc" in upper case; hex digits mean the same in either case.
    EXPECT_TRUE(Generation::sha256Matches(
        file, QStringLiteral("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD")));
    // A reply without a checksum must not let a package through.
    EXPECT_FALSE(Generation::sha256Matches(file, QString()));
    EXPECT_FALSE(Generation::sha256Matches(file, QStringLiteral("00")));
}

// ---- request and transfers

// Catches members out of order, a missing CR LF every 76 characters, or "+" left unencoded.
TEST(TemplateUpdateCheckTest, RequestQueryCarriesTheJsonObject)
{
    const QString member = QStringLiteral("tpl20210update.zip");
    const QString query = Generation::templateCheckQuery(QStringLiteral("Varnisto"),
                                                         QStringLiteral("2021.0.3"), member);
    EXPECT_TRUE(query.contains(QLatin1String("%0D%0A")));
    EXPECT_FALSE(query.contains(QLatin1Char('+')));
    QByteArray decoded = QByteArray::fromPercentEncoding(query.toLatin1());
    // The object is 67 bytes, which gives 92 Base64 characters: one full line of 76, a break, and
    // 16 more. The break has to be taken out before the text is decoded.
    EXPECT_EQ(decoded.indexOf("\r\n"), 76);
    decoded.replace("\r\n", "");
    EXPECT_EQ(QByteArray::fromBase64(decoded),
              QByteArray(R"({"app":"Varnisto","ver":"2021.0.3","template":"tpl20210update.zip"})"));
    // An empty template name leaves the member out instead of sending it empty. The remaining 35
    // bytes give 48 characters, less than a line, so there is no break to remove.
    const QString plain =
        Generation::templateCheckQuery(QStringLiteral("Varnisto"), QStringLiteral("2021.0.3"), {});
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromPercentEncoding(plain.toLatin1())),
              QByteArray(R"({"app":"Varnisto","ver":"2021.0.3"})"));
}

// Catches http:// addresses being fetched, or a server the client does not trust being accepted.
TEST(TemplateUpdateCheckTest, OnlyTrustedHttpsIsFetched)
{
    TTestHttpsServer server;
    server.bodies.insert(QStringLiteral("/check2021.php"), "eyJ9");
    QNetworkAccessManager manager;
    const QString plainHttp =
        server.address(QStringLiteral("/check2021.php")).replace("https:", "http:");
    // The trusting configuration is passed here too, so the refusal can come from the scheme and
    // not from the certificate.
    EXPECT_THROW(Generation::httpsGet(manager, QUrl(plainHttp), certificates().trusting()),
                 std::runtime_error);
    EXPECT_TRUE(server.requests.isEmpty());
    // Without a configuration the default one applies. It does not know the test CA, so the
    // handshake fails before a request is sent.
    EXPECT_THROW(
        Generation::httpsGet(manager, QUrl(server.address(QStringLiteral("/check2021.php")))),
        std::runtime_error);
    EXPECT_TRUE(server.requests.isEmpty());
    // A fresh manager keeps connection state from the refused attempts out of the successful one.
    QNetworkAccessManager trustingManager;
    EXPECT_EQ(Generation::httpsGet(trustingManager,
                                   QUrl(server.address(QStringLiteral("/check2021.php"))),
                                   certificates().trusting()),
              QByteArray("eyJ9"));
}

// Catches a reply that is not Base64 being ignored instead of reported, or a non-object acted on.
TEST(TemplateUpdateCheckTest, ReplyParsing)
{
    EXPECT_THROW(Generation::parseTemplateCheckReply("not base64!"), std::runtime_error);
    // An array is valid JSON, so it is no error; isObject tells the caller that there is nothing
    // to act on.
    EXPECT_FALSE(Generation::parseTemplateCheckReply(QByteArray("[1]").toBase64()).isObject);
    const auto reply = Generation::parseTemplateCheckReply(
        checkReply(R"({"template":"2021.0.3.1","sha256":"ab","old":true,"version":"2022.1"})"));
    // templateText is optional because an absent member and an empty one lead to different
    // results, as the "no template" and "empty" rows of ReplyTableFromTheMenu show.
    EXPECT_EQ(reply.templateText.value_or(QString()), QStringLiteral("2021.0.3.1"));
    EXPECT_EQ(reply.sha256, QStringLiteral("ab"));
    EXPECT_TRUE(reply.old);
}

// ---- the main window's commands against the test server

class TemplateCommandsTest : public ::testing::Test
{
protected:
    // The order matters. The settings file and the TLS default must be in place before the window
    // is built, since it may start a check of its own. The server's addresses are written after
    // that check has ended, so it cannot add to server.requests or use up an answer meant for a
    // test.
    void SetUp() override
    {
        MessageService::clearTest();
        TSettingsStore::setProgramFile(settingsFolder.filePath(QStringLiteral("17.0.ini")));
        TSettingsStore::program().writeString(kGeneral, QStringLiteral("GitPath"),
                                              buildTreePath(VARNISTO_BASE_FOLDER));
        m_previousTls = QSslConfiguration::defaultConfiguration();
        QSslConfiguration::setDefaultConfiguration(certificates().trusting());
        form = std::make_unique<TMainForm>();
        QElapsedTimer waited;
        waited.start();
        // The check needs the event loop to make progress, so events are processed while waiting,
        // for at most 10 seconds.
        while (form->TemplateCheckRunning() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Drops what the start-up check reported, so that a test counts its own messages alone.
        MessageService::clearTest();
        setting(QStringLiteral("TemplateCheckUrl"),
                server.address(QStringLiteral("/check2021.php")));
        setting(QStringLiteral("TemplateBaseUrl"), server.address(QStringLiteral("/template/")));
        setting(QStringLiteral("InstallPath"), work.path());
        templateFile = work.filePath(QStringLiteral("project/tpl20210.zip"));
        QDir().mkpath(QFileInfo(templateFile).path());
        // The zip comment holds the version of the installed template, so each reply is compared
        // with 2021.0.3.0.
        writeZip(templateFile, {{QStringLiteral("old.txt"), "old"}}, "2021.0.3.0");
        script = work.filePath(QStringLiteral("node/node_modules/varnisto/varnisto.js"));
        writeFile(script, "old script");
        form->PROJECT()->SetTemplateFile(templateFile);
        // leftoverDownloads() looks for the first letters of this name, so the two must change
        // together.
        form->SetProjectName(QStringLiteral("shop"));
    }
    void TearDown() override
    {
        // The window goes first, while the server and the folders it works with still exist.
        form.reset();
        // The default is shared by the whole process. If it kept the test CA,
        // OnlyTrustedHttpsIsFetched would find the server trusted when it runs later.
        QSslConfiguration::setDefaultConfiguration(m_previousTls);
        MessageService::clearTest();
    }

    // The window already exists when these values are written, so a test relies on the check
    // reading them anew on each run.
    static void setting(const QString &name, const QString &value)
    {
        TSettingsStore::program().writeString(kGeneral, name, value);
    }
    void serveCheck(const QByteArray &json)
    {
        server.bodies.insert(QStringLiteral("/check2021.php"), checkReply(json));
    }
    // Serves an update package; sha256 empty: its real checksum.
    void servePackage(const QList<TEntry> &entries, const QString &sha256 = {})
    {
        const QString package = work.filePath(QStringLiteral("served.zip"));
        // The outer package gets no comment; the version sits in the comment of the template zip
        // inside it.
        writeZip(package, entries);
        server.bodies.insert(QStringLiteral("/template/tpl20210update.zip"), readFile(package));
        // The reply offers 2021.0.3.1, one step above the installed version, so the check goes on
        // to the download.
        serveCheck(QByteArray(R"({"template":"2021.0.3.1","sha256":")") +
                   (sha256.isEmpty() ? Generation::fileSha256(package) : sha256).toLatin1() +
                   "\"}");
    }
    QByteArray newTemplate()
    {
        const QString file = work.filePath(QStringLiteral("new.zip"));
        writeZip(file, {{QStringLiteral("new.txt"), "new"}}, "2021.0.3.1");
        return readFile(file);
    }
    // The tag tells the check who started it: 1 stands for the menu, which reports in message
    // boxes, and -1 for the start-up, which reports in the status bar. The tests look at the
    // result right after this call, so the check has to be finished when CheckTemplateUpdate
    // returns.
    void runCheck(int tag)
    {
        form->SetTemplateCheckTag(tag);
        form->CheckTemplateUpdate();
    }
    static QStringList shownTexts() { return MessageService::shownTexts(); }
    bool leftoverDownloads() const
    {
        return !QDir::temp().entryList({QStringLiteral("sho*")}).isEmpty();
    }

    QTemporaryDir settingsFolder;
    QTemporaryDir work;
    TTestHttpsServer server;
    std::unique_ptr<TMainForm> form;
    QString templateFile;
    QString script;

private:
    QSslConfiguration m_previousTls;
};

// Catches a wrong message for any row of the server's reply table.
TEST_F(TemplateCommandsTest, ReplyTableFromTheMenu)
{
    const QString missing =
        QDir::toNativeSeparators(work.filePath(QStringLiteral("none.zip"))) + " does not exist.";
    // A version equal to or below 2021.0.3.0 counts as up to date, and text that is not a version
    // is shown as it stands. An empty template is an error, while an absent one shows nothing,
    // even with "old" set. With a template present, "old" adds a second message after the first.
    const struct
    {
        const char *name;
        QByteArray json;
        bool missingFile;
        QStringList expected;
    } cases[] = {
        {"equal", R"({"template":"2021.0.3.0"})", false, {"Existing template is up-to-date."}},
        {"older", R"({"template":"2021.0.2.9"})", false, {"Existing template is up-to-date."}},
        {"missing file", R"({"template":"2021.0.3.1"})", true, {missing}},
        {"message", R"({"template":"Service closed."})", false, {"Service closed."}},
        {"empty", R"({"template":""})", false, {"Failed to get version number from server."}},
        {"no template", R"({"old":true,"version":"2022.1"})", false, {}},
        {"old",
         R"({"template":"2021.0.3.0","old":true,"version":"2022.1"})",
         false,
         {"Existing template is up-to-date.",
          "Varnisto v2022.1 is released, please visit Varnisto website to update."}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        MessageService::clearTest();
        // Set anew for each row, or the missing file of one row would stay in force for the next.
        form->PROJECT()->SetTemplateFile(row.missingFile ? work.filePath(QStringLiteral("none.zip"))
                                                         : templateFile);
        serveCheck(row.json);
        runCheck(1);
        EXPECT_EQ(shownTexts(), row.expected);
    }
    EXPECT_TRUE(server.requests.last().startsWith(QLatin1String("/check2021.php?q=")));
}

// Catches a newer template not installed, a wrong backup, the script not copied, or the download
// left behind.
TEST_F(TemplateCommandsTest, NewerTemplateIsInstalledAfterTheQuestion)
{
    servePackage({{QStringLiteral("tpl20210.zip"), newTemplate()},
                  {QStringLiteral("varnisto.js"), "new script"}});
    // The answer must be queued before the check, which asks its question while it runs.
    MessageService::testQueue().push(TQueuedAnswer(mrOk));
    runCheck(1);
    EXPECT_EQ(shownTexts(), (QStringList{"New template found. Replace " +
                                             QDir::toNativeSeparators(templateFile) + "?",
                                         "Template updated."}));
    EXPECT_EQ(Generation::zipComment(templateFile), QStringLiteral("2021.0.3.1"));
    // The backup is named after the version it holds, not the one that replaces it.
    EXPECT_EQ(
        Generation::zipComment(work.filePath(QStringLiteral("project/tpl20210_2021000300.zip"))),
        QStringLiteral("2021.0.3.0"));
    EXPECT_EQ(readFile(script), QByteArray("new script"));
    // A finished update resets the tag that runCheck set to 1.
    EXPECT_EQ(form->TemplateCheckTag(), 0);
    EXPECT_FALSE(leftoverDownloads());
}

// Catches a package installed although its checksum, its names or the user's answer say no.
TEST_F(TemplateCommandsTest, RefusedPackagesInstallNothing)
{
    const QByteArray update = newTemplate();
    // Each package carries a good template, so the row's own reason is what stops the
    // installation. The message column is a part of the expected text, not all of it.
    const struct
    {
        const char *name;
        QList<TEntry> entries;
        QString sha256;
        QString message;
    } cases[] = {
        {"checksum mismatch",
         {{QStringLiteral("tpl20210.zip"), update}, {QStringLiteral("varnisto.js"), "x"}},
         QString(64, QLatin1Char('0')),
         QStringLiteral("SHA-256")},
        {"dot-dot name",
         {{QStringLiteral("tpl20210.zip"), update}, {QStringLiteral("../x"), "x"}},
         {},
         QStringLiteral("outside")},
        {"cancelled",
         {{QStringLiteral("tpl20210.zip"), update}, {QStringLiteral("varnisto.js"), "x"}},
         {},
         QStringLiteral("New template found.")},
    };
    const QByteArray before = readFile(templateFile);
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        MessageService::clearTest();
        MessageService::testQueue().push(TQueuedAnswer(mrCancel));
        servePackage(row.entries, row.sha256);
        runCheck(1);
        // One message proves the order of the steps: a bad checksum or name is reported without
        // the question being asked, and a cancelled question is followed by nothing else.
        ASSERT_EQ(shownTexts().size(), 1) << shownTexts().join('\n').toStdString();
        EXPECT_TRUE(shownTexts().first().contains(row.message))
            << shownTexts().first().toStdString();
        // Comparing the bytes also catches a template that was replaced and then written back
        // differently.
        EXPECT_EQ(readFile(templateFile), before);
        EXPECT_EQ(readFile(script), QByteArray("old script"));
        EXPECT_FALSE(leftoverDownloads());
    }
}

// Catches the start-up check's message shown in a box, or not kept in panel 4 for 5 seconds.
TEST_F(TemplateCommandsTest, StartUpMessageStaysInTheStatusBar)
{
    serveCheck(R"({"template":"2021.0.3.0"})");
    // The tag of the start-up check, which must not stop the user with a box.
    runCheck(-1);
    EXPECT_TRUE(shownTexts().isEmpty());
    EXPECT_EQ(form->StatusPanelText(4), QStringLiteral("Existing template is up-to-date."));
    QTimer *timer = form->timer(QStringLiteral("Timer1"));
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(timer->isSingleShot());
    EXPECT_EQ(timer->interval(), 5000);
    // Calls the handler directly instead of waiting 5 seconds for the timer.
    form->Timer1Timer();
    EXPECT_TRUE(form->StatusPanelText(4).isEmpty());
}

// Catches an unset server being contacted, silent from the menu, or an http:// address fetched.
TEST_F(TemplateCommandsTest, UnsetAndPlainHttpAddresses)
{
    setting(QStringLiteral("TemplateCheckUrl"), QString());
    runCheck(-1);
    EXPECT_TRUE(shownTexts().isEmpty());
    runCheck(1);
    // The messages are not cleared between the two runs, so the count of 1 covers both: none from
    // the start-up check and one from the menu.
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(shownTexts().first().contains(QLatin1String("TemplateCheckUrl")));
    MessageService::clearTest();
    // Host, port and path stay the same, so the scheme is the one difference from an address that
    // works.
    setting(QStringLiteral("TemplateCheckUrl"),
            server.address(QStringLiteral("/check2021.php")).replace("https:", "http:"));
    runCheck(1);
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(shownTexts().first().startsWith(
        QLatin1String("Failed to get template information from server: ")));
    EXPECT_TRUE(server.requests.isEmpty());
}

// Catches the data folder itself deleted for an empty template name, or a real cache not deleted.
TEST_F(TemplateCommandsTest, DeleteTemplateCache)
{
    const QString data = TMainForm::ProgramDataFolder();
    // A marker beside the cache folders; it disappears if the whole data folder is deleted.
    writeFile(data + QStringLiteral("/keep.txt"), "keep");
    // The cache folder is the data folder plus the template's name without its extension. With an
    // empty name that path would be the data folder itself.
    form->PROJECT()->SetTemplateFile(QString());
    form->dxBarBtnDeleteTemplateCacheClick();
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("/keep.txt")));
    ASSERT_EQ(shownTexts().size(), 1);
    EXPECT_TRUE(
        shownTexts().first().startsWith(QLatin1String("The template cache cannot be deleted")));

    MessageService::clearTest();
    form->PROJECT()->SetTemplateFile(templateFile);
    // The file lies one folder down, so the cache has to be deleted with its subfolders.
    writeFile(data + QStringLiteral("/tpl20210/a/b.php"), "x");
    MessageService::testQueue().push(TQueuedAnswer(mrOk));
    form->dxBarBtnDeleteTemplateCacheClick();
    EXPECT_FALSE(QFileInfo::exists(data + QStringLiteral("/tpl20210")));
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("/keep.txt")));
    // Text 0 is the question. value() gives an empty string when there is no second text, so the
    // test fails there instead of reading past the end.
    EXPECT_EQ(shownTexts().value(1),
              QStringLiteral("The template cache has been deleted successfully."));
}

} // namespace
