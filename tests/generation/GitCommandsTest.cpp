// Git commands against real repositories made in a temporary folder: a bare "remote", the
// project's clone and a second clone. The model's branch status, pull, push, sync and revert to
// HEAD; the credentials through the askpass helper only; a hung remote; and the Git menu of the
// main window with the project reopened after a pull.
#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "model/ProjectGit.h"
#include "platform/SettingsStore.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kBehind = QStringLiteral("\u2193");
const QString kAhead = QStringLiteral("\u2191");
const QString kPassword = QStringLiteral("s3cret-Pw!");

QString git(const QString &folder, const QStringList &arguments, bool *ok = nullptr)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("/usr/bin/git"), arguments);
    process.waitForFinished(30000);
    if (ok)
        *ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return QString::fromUtf8(process.readAll()).trimmed();
}

void writeText(const QString &path, const QByteArray &text,
               QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    file.setPermissions(permissions);
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A bare repository, the project's clone "work" holding "project.qrx", and a second clone.
class GitCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        Model::ProjectGit::timeLimits() = {};
        git(m_temp.path(), {"init", "-q", "--bare", "-b", "main", remote()});
        git(m_temp.path(), {"clone", "-q", remote(), work()});
        configureClone(work());
        m_root = CoKTV::Create();
        m_root->NewProject(QStringLiteral("gitproject"));
        ASSERT_TRUE(m_root->SaveProject(projectFile()))
            << m_root->Project()->LastError().toStdString();
        commit(work(), QStringLiteral("project.qrx"), "first");
        git(work(), {"push", "-q", "-u", "origin", "main"});
        git(m_temp.path(), {"clone", "-q", remote(), other()});
        configureClone(other());
        setSettings(*m_root);
    }

    QString remote() const { return m_temp.filePath(QStringLiteral("remote.git")); }
    QString work() const { return m_temp.filePath(QStringLiteral("work")); }
    QString other() const { return m_temp.filePath(QStringLiteral("other")); }
    QString projectFile() const { return work() + QStringLiteral("/project.qrx"); }

    void configureClone(const QString &clone)
    {
        git(clone, {"config", "user.name", "Tester"});
        git(clone, {"config", "user.email", "tester@example.invalid"});
    }
    void setSettings(KTV &root)
    {
        root.SetSetting(QStringLiteral("GitRemoteUrl"), remote());
        root.SetSetting(QStringLiteral("GitUserName"), QStringLiteral("tester"));
        root.SetSetting(QStringLiteral("GitPassword"), kPassword);
    }
    // Commits the named files only: the history folder beside the project file stays local.
    void commit(const QString &clone, const QString &file, const char *message)
    {
        git(clone, {"add", "--", file});
        bool ok = false;
        const QString output = git(clone, {"commit", "-q", "-m", message}, &ok);
        ASSERT_TRUE(ok) << output.toStdString();
    }
    // The second clone changes the project's start page and pushes it.
    void pushChangeFromOther(const QString &startPage)
    {
        git(other(), {"pull", "-q", "--no-rebase"});
        KTVPtr root = CoKTV::Create();
        root->NewProject(QString());
        ASSERT_TRUE(root->OpenProject(other() + QStringLiteral("/project.qrx"), false));
        root->Project()->SetStartPage(startPage);
        ASSERT_TRUE(root->SaveProject(other() + QStringLiteral("/project.qrx")));
        commit(other(), QStringLiteral("project.qrx"), "start page");
        git(other(), {"push", "-q", "origin", "main"});
    }
    void commitFileInWork(const QString &name)
    {
        writeText(work() + QLatin1Char('/') + name, "local\n");
        commit(work(), name, "local file");
    }
    // A "git" first on the PATH that records its arguments, asks the askpass helper for a
    // password as git would, keeps what the helper file holds, and then runs the real git; with
    // HANG set, a push never ends.
    void useRecordingGit(bool hangOnPush)
    {
        const QString bin = m_temp.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        const QByteArray log = m_temp.filePath(QStringLiteral("git.log")).toUtf8();
        QByteArray script = "#!/bin/sh\n"
                            "printf '%s\\n' \"$*\" >> '" +
                            log +
                            "'\n"
                            "if [ -n \"$GIT_ASKPASS\" ]; then\n"
                            "  \"$GIT_ASKPASS\" \"Password for 'https://example.invalid': \" >> '" +
                            log +
                            ".answer'\n"
                            "  cat \"$GIT_ASKPASS\" >> '" +
                            log +
                            ".helper'\n"
                            "fi\n";
        if (hangOnPush)
            script += "for a in \"$@\"; do [ \"$a\" = push ] && exec sleep 30; done\n";
        script += "exec /usr/bin/git \"$@\"\n";
        writeText(bin + QStringLiteral("/git"), script,
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_oldPath = qgetenv("PATH");
        qputenv("PATH", bin.toUtf8() + ':' + m_oldPath);
    }
    void TearDown() override
    {
        if (!m_oldPath.isNull())
            qputenv("PATH", m_oldPath);
        Model::ProjectGit::timeLimits() = {};
    }

    QTemporaryDir m_temp;
    KTVPtr m_root;
    QByteArray m_oldPath;
};

} // namespace

// Catches a status without the arrows, or one that does not fetch the remote first.
TEST_F(GitCommandsTest, BranchStatusShowsBehindAndAhead)
{
    EXPECT_EQ(m_root->GitBranch(projectFile()), QStringLiteral("main"));
    EXPECT_EQ(m_root->GitBranch(m_temp.filePath(QStringLiteral("elsewhere/x.qrx"))), QString());
    pushChangeFromOther(QStringLiteral("behind.php"));
    EXPECT_EQ(m_root->GitBranch(projectFile()), QStringLiteral("main ") + kBehind);
    commitFileInWork(QStringLiteral("local.txt"));
    EXPECT_EQ(m_root->GitBranch(projectFile()),
              QStringLiteral("main ") + kBehind + QLatin1Char(' ') + kAhead);
}

// Catches a pull that does not bring the pushed file, or loses saved but uncommitted changes.
TEST_F(GitCommandsTest, PullBringsTheChangeAndKeepsUncommittedWorkAsAVersion)
{
    pushChangeFromOther(QStringLiteral("pulled.php"));
    m_root->Project()->SetTestingUrl(QStringLiteral("http://local.invalid/"));
    ASSERT_TRUE(m_root->SaveProject(projectFile()));
    const QByteArray uncommitted = readBytes(projectFile());
    ASSERT_TRUE(m_root->GitPull(projectFile())) << m_root->Project()->LastError().toStdString();
    EXPECT_EQ(readBytes(projectFile()), readBytes(other() + QStringLiteral("/project.qrx")));
    EXPECT_EQ(m_root->GitBranch(projectFile()), QStringLiteral("main"));
    EXPECT_NE(readBytes(projectFile()), uncommitted);
    bool kept = false;
    const QDir history(projectFile() + QStringLiteral(".history"));
    for (const QString &name : history.entryList({QStringLiteral("*.qrx")}))
        kept = kept || readBytes(history.filePath(name)) == uncommitted;
    EXPECT_TRUE(kept) << "the saved but uncommitted file is a saved version";
}

// Catches a push that reaches nothing, and a sync that does not merge and push both ways.
TEST_F(GitCommandsTest, PushAndSyncReachTheBareRepository)
{
    commitFileInWork(QStringLiteral("one.txt"));
    ASSERT_TRUE(m_root->GitPush(projectFile())) << m_root->Project()->LastError().toStdString();
    EXPECT_EQ(git(remote(), {"rev-parse", "main"}), git(work(), {"rev-parse", "HEAD"}));
    EXPECT_EQ(m_root->GitBranch(projectFile()), QStringLiteral("main"));

    pushChangeFromOther(QStringLiteral("synced.php"));
    commitFileInWork(QStringLiteral("two.txt"));
    ASSERT_TRUE(m_root->GitSync(projectFile())) << m_root->Project()->LastError().toStdString();
    EXPECT_EQ(m_root->GitBranch(projectFile()), QStringLiteral("main"));
    EXPECT_EQ(readBytes(projectFile()), readBytes(other() + QStringLiteral("/project.qrx")));
    git(other(), {"pull", "-q"});
    EXPECT_TRUE(QFileInfo::exists(other() + QStringLiteral("/two.txt")));
}

// Catches a revert to HEAD that drops the current file instead of keeping it as a version.
TEST_F(GitCommandsTest, RevertToHeadKeepsTheCurrentFileAsAVersion)
{
    const QByteArray committed = readBytes(projectFile());
    m_root->Project()->SetStartPage(QStringLiteral("changed.php"));
    ASSERT_TRUE(m_root->SaveProject(projectFile()));
    const QByteArray changed = readBytes(projectFile());
    ASSERT_TRUE(m_root->RevertProject(projectFile(), QStringLiteral("HEAD")))
        << m_root->LastError().toStdString();
    EXPECT_EQ(readBytes(projectFile()), committed);
    bool kept = false;
    const QDir history(projectFile() + QStringLiteral(".history"));
    for (const QString &name : history.entryList({QStringLiteral("*.qrx")}))
        kept = kept || readBytes(history.filePath(name)) == changed;
    EXPECT_TRUE(kept);
    EXPECT_FALSE(m_root->RevertProject(m_temp.filePath(QStringLiteral("loose.qrx")),
                                       QStringLiteral("HEAD")));
    EXPECT_FALSE(m_root->LastError().isEmpty());
}

// Catches the password on a command line or inside the helper file, and a helper that cannot
// hand it to git.
TEST_F(GitCommandsTest, PasswordReachesGitOnlyThroughTheAskpassHelper)
{
    useRecordingGit(false);
    commitFileInWork(QStringLiteral("three.txt"));
    ASSERT_TRUE(m_root->GitPush(projectFile())) << m_root->Project()->LastError().toStdString();
    m_root->GitBranch(projectFile());
    const QString log = m_temp.filePath(QStringLiteral("git.log"));
    const QByteArray arguments = readBytes(log);
    ASSERT_FALSE(arguments.isEmpty()) << "the git on the PATH was used";
    EXPECT_TRUE(arguments.contains("credential.helper="))
        << "no stored credential helper gets the password";
    EXPECT_FALSE(arguments.contains(kPassword.toUtf8()));
    EXPECT_TRUE(readBytes(log + QStringLiteral(".answer")).contains(kPassword.toUtf8()));
    const QByteArray helper = readBytes(log + QStringLiteral(".helper"));
    ASSERT_FALSE(helper.isEmpty());
    EXPECT_FALSE(helper.contains(kPassword.toUtf8()));
}

// Catches a hung remote that blocks for ever or ends without a last error.
TEST_F(GitCommandsTest, HungRemoteEndsAsALastError)
{
    useRecordingGit(true);
    Model::ProjectGit::timeLimits() = {1000, 1000};
    commitFileInWork(QStringLiteral("four.txt"));
    EXPECT_FALSE(m_root->GitPush(projectFile()));
    EXPECT_TRUE(m_root->Project()->LastError().contains(QLatin1String("did not finish")))
        << m_root->Project()->LastError().toStdString();
    EXPECT_FALSE(m_root->Project()->LastError().contains(kPassword));
}

// Catches Pull and Push doing work without the arrow, Pull not reopening the project, and the
// Git menu enabled without the three settings or a project file.
TEST_F(GitCommandsTest, MenuPullsAndReopensTheProject)
{
    TMainForm form;
    MessageService::clearTest();
    form.OpenProjFile(projectFile(), false);
    ASSERT_EQ(form.ProjectFile(), QFileInfo(projectFile()).absoluteFilePath());
    setSettings(*form.ROOT());
    form.GitMenuPopup();
    EXPECT_TRUE(form.action(QStringLiteral("dxBarBtnGitPull"))->isEnabled());
    form.ROOT()->SetSetting(QStringLiteral("GitUserName"), QString());
    form.GitMenuPopup();
    EXPECT_FALSE(form.action(QStringLiteral("dxBarBtnGitPull"))->isEnabled());
    setSettings(*form.ROOT());

    form.dxBarBtnGitPushClick();
    EXPECT_EQ(form.StatusPanelText(0), QStringLiteral("main")) << "nothing to push";
    form.dxBarBtnGitPullClick();
    EXPECT_EQ(form.StatusPanelText(0), QStringLiteral("main"));

    pushChangeFromOther(QStringLiteral("menu.php"));
    form.dxBarBtnGitFetchClick();
    EXPECT_TRUE(form.StatusPanelText(0).contains(kBehind));
    MessageService::clearTest();
    MessageService::testQueue().push(TQueuedAnswer(mrNo)); // unsaved settings: not saved
    form.dxBarBtnGitPullClick();
    ASSERT_EQ(form.ProjectFile(), QFileInfo(projectFile()).absoluteFilePath());
    EXPECT_EQ(form.ROOT()->Project()->StartPage(), QStringLiteral("menu.php"))
        << "the pulled file is open";
    EXPECT_FALSE(form.ROOT()->Modified());
    for (const TMessageShown &shown : MessageService::shown())
        EXPECT_FALSE(shown.kind == mtError) << shown.text.toStdString();

    // Push on the up arrow reaches the remote; Sync on the down arrow reopens the pulled file.
    setSettings(*form.ROOT());
    commitFileInWork(QStringLiteral("menu.txt"));
    form.dxBarBtnGitPushClick();
    EXPECT_EQ(git(remote(), {"rev-parse", "main"}), git(work(), {"rev-parse", "HEAD"}));
    EXPECT_EQ(form.StatusPanelText(0), QStringLiteral("main"));
    pushChangeFromOther(QStringLiteral("sync.php"));
    MessageService::clearTest();
    MessageService::testQueue().push(TQueuedAnswer(mrNo)); // unsaved settings: not saved
    form.dxBarBtnGitSyncClick();
    EXPECT_EQ(form.ROOT()->Project()->StartPage(), QStringLiteral("sync.php"));
    EXPECT_EQ(form.ProjectFile(), QFileInfo(projectFile()).absoluteFilePath());
    MessageService::clearTest();
}
