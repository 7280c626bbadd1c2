#include "ModelTestSupport.h"

#include "model/ProjectBuilder.h"
#include "model/ProjectDefaults.h"
#include "model/ProjectFile.h"
#include "model/ProjectHistory.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Model;

namespace {

class HistoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = ModelTest::newRoot();
        ProjectBuilder builder(QStringLiteral("demo"));
        builder.addTables(1, 2);
        m_root->adoptProject(builder.build());
        m_file = m_folder.filePath(QStringLiteral("demo.qrx"));
    }
    void saveWithCaption(const QString &caption)
    {
        m_root->Project()->SetHtmlTitle(caption);
        ASSERT_TRUE(m_root->SaveProject(m_file));
    }

    QTemporaryDir m_folder;
    QString m_file;
    std::shared_ptr<Root> m_root;
};

} // namespace

// Catches versions listed oldest first, unbounded, or without their message and time.
TEST_F(HistoryTest, SavesAreListedNewestFirst)
{
    saveWithCaption(QStringLiteral("one"));
    saveWithCaption(QStringLiteral("two"));
    saveWithCaption(QStringLiteral("two")); // unchanged content: no new version
    saveWithCaption(QStringLiteral("three"));
    ASSERT_EQ(m_root->GetHistory(m_file, 50), 3);
    const auto newest = m_root->Project()->HistoryEntry(1);
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->Version(), QStringLiteral("3"));
    EXPECT_TRUE(
        newest->Message().endsWith(QStringLiteral(" (") + newest->DateTime() + QLatin1Char(')')));
    EXPECT_EQ(m_root->Project()->HistoryEntry(4), nullptr);
    EXPECT_EQ(m_root->GetHistory(m_file, 2), 2);
    EXPECT_EQ(m_root->GetHistory(m_folder.filePath(QStringLiteral("none.qrx")), 50), 0);
}

// Catches a history that grows without bound.
TEST_F(HistoryTest, HistoryKeepsABoundedNumberOfVersions)
{
    for (int i = 0; i < History::maxVersions + 5; ++i)
        saveWithCaption(QString::number(i));
    EXPECT_EQ(m_root->GetHistory(m_file, 1000), History::maxVersions);
    EXPECT_EQ(m_root->Project()->HistoryEntry(1)->Version(),
              QString::number(History::maxVersions + 5));
}

// Catches a revert that cannot itself be undone, or that takes a version id as a path.
TEST_F(HistoryTest, RevertRestoresAVersionAndCanBeUndone)
{
    saveWithCaption(QStringLiteral("first"));
    ASSERT_EQ(m_root->GetHistory(m_file, 50), 1);
    const QString firstId = m_root->Project()->HistoryEntry(1)->VersionId();
    saveWithCaption(QStringLiteral("second"));
    const QByteArray second = ModelTest::fileBytes(m_file);

    ASSERT_TRUE(m_root->RevertProject(m_file, firstId)) << m_root->LastError().toStdString();
    m_root->NewProject(QString());
    ASSERT_TRUE(m_root->OpenProject(m_file, false));
    EXPECT_EQ(m_root->Project()->HtmlTitle(), QStringLiteral("first"));

    ASSERT_EQ(m_root->GetHistory(m_file, 50), 2); // "second" was already the newest version
    const QString secondId = m_root->Project()->HistoryEntry(1)->VersionId();
    ASSERT_TRUE(m_root->RevertProject(m_file, secondId));
    EXPECT_EQ(ModelTest::fileBytes(m_file), second);

    for (const char *bad : {"../../etc/passwd", "999999", "", "HEAD"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(m_root->RevertProject(m_file, QLatin1String(bad)));
        EXPECT_FALSE(m_root->LastError().isEmpty());
        EXPECT_EQ(ModelTest::fileBytes(m_file), second);
    }
}

// Catches versions readable by others while the project file is not: each version, its entry
// and the folder take the project file's mode.
TEST_F(HistoryTest, VersionsTakeTheProjectFilesMode)
{
    using P = QFileDevice;
    const P::Permissions ownerOnly = P::ReadOwner | P::WriteOwner;
    const P::Permissions groupRead = ownerOnly | P::ReadGroup;
    const QDir history(History::folderOf(m_file));
    for (const P::Permissions mode : {ownerOnly, groupRead}) {
        SCOPED_TRACE(int(mode));
        saveWithCaption(QStringLiteral("before ") + QString::number(int(mode)));
        ASSERT_TRUE(QFile::setPermissions(m_file, mode));
        saveWithCaption(QStringLiteral("after ") + QString::number(int(mode)));
        const P::Permissions fileMode =
            QFile::permissions(m_file) & ~(P::ReadUser | P::WriteUser | P::ExeUser);
        EXPECT_EQ(fileMode, mode); // a save keeps the file's own mode
        ASSERT_EQ(m_root->GetHistory(m_file, 1), 1);
        const QString id = m_root->Project()->HistoryEntry(1)->VersionId();
        for (const QString &name : {id + QStringLiteral(".qrx"), id + QStringLiteral(".json")}) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(QFile::permissions(history.filePath(name)) &
                          ~(P::ReadUser | P::WriteUser | P::ExeUser),
                      mode);
        }
    }
    // A file removed and restored from its history takes the version's mode.
    const QString id = m_root->Project()->HistoryEntry(1)->VersionId();
    ASSERT_TRUE(QFile::setPermissions(history.filePath(id + QStringLiteral(".qrx")), ownerOnly));
    ASSERT_TRUE(QFile::remove(m_file));
    ASSERT_TRUE(m_root->RevertProject(m_file, id)) << m_root->LastError().toStdString();
    EXPECT_EQ(QFile::permissions(m_file) & ~(P::ReadUser | P::WriteUser | P::ExeUser), ownerOnly);

    // A history begun on an owner-only file is a folder of its owner alone.
    QTemporaryDir other;
    const QString file = other.filePath(QStringLiteral("p.qrx"));
    ModelTest::writeBytes(file, "<VarnistoProject FormatVersion=\"1\"/>");
    ASSERT_TRUE(QFile::setPermissions(file, ownerOnly));
    ASSERT_EQ(History::record(file, QStringLiteral("first")), QString());
    EXPECT_EQ(QFile::permissions(History::folderOf(file)) &
                  ~(P::ReadUser | P::WriteUser | P::ExeUser),
              ownerOnly | P::ExeOwner);
}

// Catches versions written before the project file's mode changed keeping the old, wider
// mode (a chmod 600 leaves every earlier version readable by all), also when the next save
// writes no new version because nothing changed.
TEST_F(HistoryTest, EarlierVersionsFollowTheFilesModeOnTheNextSave)
{
    using P = QFileDevice;
    const P::Permissions ownerOnly = P::ReadOwner | P::WriteOwner;
    const P::Permissions everyone = ownerOnly | P::ReadGroup | P::ReadOther;
    const auto withoutUser = [](P::Permissions p) {
        return p & ~(P::ReadUser | P::WriteUser | P::ExeUser);
    };
    saveWithCaption(QStringLiteral("first"));
    ASSERT_TRUE(QFile::setPermissions(m_file, everyone));
    saveWithCaption(QStringLiteral("second"));
    saveWithCaption(QStringLiteral("third"));
    const QDir history(History::folderOf(m_file));
    const auto versionFiles = [&] {
        return history.entryList({QStringLiteral("*.qrx"), QStringLiteral("*.json")}, QDir::Files);
    };
    ASSERT_EQ(versionFiles().size(), 6);
    struct Step
    {
        const char *caption; // "third" again: nothing changed, no new version
        P::Permissions mode;
    };
    for (const Step &step :
         {Step{"third", ownerOnly}, Step{"fourth", everyone}, Step{"fifth", ownerOnly}}) {
        SCOPED_TRACE(step.caption);
        ASSERT_TRUE(QFile::setPermissions(m_file, step.mode));
        saveWithCaption(QLatin1String(step.caption));
        for (const QString &name : versionFiles()) {
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(withoutUser(QFile::permissions(history.filePath(name))), step.mode);
        }
        EXPECT_EQ(withoutUser(QFile::permissions(history.path())) & (P::ReadGroup | P::ReadOther),
                  step.mode & (P::ReadGroup | P::ReadOther));
    }
}

// Catches a save whose version for the history could not be written saying nothing: the file
// is saved, and the root's LastError names the history and the cause.
TEST_F(HistoryTest, AVersionThatCannotBeWrittenIsNamed)
{
    ModelTest::writeBytes(History::folderOf(m_file), "a file where the history folder goes");
    saveWithCaption(QStringLiteral("first"));
    const QString error = m_root->LastError();
    EXPECT_TRUE(error.contains(QLatin1String("history lacks this version"))) << error.toStdString();
    EXPECT_TRUE(error.contains(History::folderOf(m_file))) << error.toStdString();
    EXPECT_FALSE(m_root->Modified());

    ASSERT_TRUE(QFile::remove(History::folderOf(m_file)));
    saveWithCaption(QStringLiteral("second"));
    EXPECT_EQ(m_root->LastError(), QString());
}

// Catches the halves of a version that a kill left (an entry without its content, a content
// without its entry) staying in the history for ever: the next save or open removes them.
TEST_F(HistoryTest, OrphansOfAKilledSaveAreRemovedByTheNextSaveOrOpen)
{
    saveWithCaption(QStringLiteral("one"));
    const QDir history(History::folderOf(m_file));
    const QStringList kept = history.entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(kept, QStringList({QStringLiteral("000001.json"), QStringLiteral("000001.qrx")}));
    const auto leaveOrphans = [&] {
        ModelTest::writeBytes(history.filePath(QStringLiteral("000000.json")), "{}");
        ModelTest::writeBytes(history.filePath(QStringLiteral("000007.qrx")), "<half");
        ModelTest::writeBytes(history.filePath(QStringLiteral("notes.json")),
                              "{}"); // not a version
    };
    const QStringList withUnrelated = {QStringLiteral("000001.json"), QStringLiteral("000001.qrx"),
                                       QStringLiteral("notes.json")};
    leaveOrphans();
    m_root->NewProject(QString());
    ASSERT_TRUE(m_root->OpenProject(m_file, false));
    EXPECT_EQ(history.entryList(QDir::Files, QDir::Name), withUnrelated);

    leaveOrphans();
    saveWithCaption(QStringLiteral("two"));
    EXPECT_EQ(history.entryList(QDir::Files, QDir::Name),
              QStringList({QStringLiteral("000001.json"), QStringLiteral("000001.qrx"),
                           QStringLiteral("000002.json"), QStringLiteral("000002.qrx"),
                           QStringLiteral("notes.json")}));
    EXPECT_EQ(m_root->GetHistory(m_file, 50), 2);
}

// Catches Save Default storing the database or not reaching the next New.
TEST(DefaultsTest, SaveDefaultThenNewStartsFromThoseSettings)
{
    auto root = ModelTest::newRoot();
    ProjectBuilder builder(QStringLiteral("demo"));
    builder.addTables(1, 1);
    root->adoptProject(builder.build());
    root->Project()->SetRecordsPerPage(40);
    root->Project()->SetTheme(QStringLiteral("Dark"));
    root->SetSetting(QStringLiteral("ThemePrimary"), QStringLiteral("#123456"));
    root->SaveDefault();
    EXPECT_TRUE(QFile::exists(Defaults::path()));

    root->NewProject(QStringLiteral("fresh"));
    EXPECT_EQ(root->Project()->RecordsPerPage(), 40);
    EXPECT_EQ(root->Project()->Theme(), QStringLiteral("Dark"));
    EXPECT_EQ(root->Setting(QStringLiteral("ThemePrimary")).toString(), QStringLiteral("#123456"));
    EXPECT_EQ(root->Project()->ProjectName(), QStringLiteral("fresh"));
    EXPECT_EQ(root->DatabaseCount(), 0);
    EXPECT_FALSE(root->Modified());
    QFile::remove(Defaults::path());
}

// Catches report import that takes other kinds of objects, or accepts a foreign file.
TEST(ReportImportTest, ImportTakesTheReportsOfAReportProject)
{
    QTemporaryDir folder;
    ProjectBuilder source(QStringLiteral("reports"));
    source.addTables(1, 2);
    auto report = source.addTable(QStringLiteral("Sales by month"), QStringLiteral("REPORT"));
    report->SetReportKind(QStringLiteral("summary"));
    source.addField(*report, QStringLiteral("month"), 7)->SetGroupLevel(1);
    const QString vrp = folder.filePath(QStringLiteral("reports.vrp"));
    ASSERT_TRUE(
        ProjectFile::save(*source.build(), ProjectFile::Kind::ReportProject, vrp).isEmpty());

    auto root = ModelTest::newRoot();
    ProjectBuilder target(QStringLiteral("demo"));
    target.addTables(2, 2, QStringLiteral("own"));
    root->adoptProject(target.build());
    ASSERT_TRUE(root->ImportProject(vrp)) << root->Project()->LastError().toStdString();
    const auto database = root->Project()->Database();
    EXPECT_EQ(database->ObjectCount(), 3);
    const auto imported = database->TableByName(QStringLiteral("sales by month"));
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->ReportKind(), QStringLiteral("summary"));
    EXPECT_EQ(imported->Fields()->ItemByName(QStringLiteral("month"))->GroupLevel(), 1);
    EXPECT_TRUE(root->Modified());

    ASSERT_TRUE(root->SaveProject(folder.filePath(QStringLiteral("demo.qrx"))));
    EXPECT_FALSE(root->ImportProject(folder.filePath(QStringLiteral("demo.qrx"))));
    EXPECT_TRUE(root->Project()->LastError().contains(QLatin1String("not a report project")));
}
