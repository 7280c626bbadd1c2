#include "generation/ComposerRun.h"
#include "model/ProjectBuilder.h"
#include "model/Project.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A stand-in "composer" on a PATH of its own: it records its arguments and folder, prints a
// line and exits with the code in the file "exit" beside it (0 without one).
class ExtensionComposerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_savedPath = qgetenv("PATH");
        const QString bin = m_folder.filePath(QStringLiteral("bin"));
        QDir().mkpath(bin);
        QFile tool(bin + QStringLiteral("/composer"));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write("#!/bin/sh\n"
                   "here=$(dirname \"$0\")\n"
                   "printf '%s\\n' \"$*\" > \"$here/args\"\n"
                   "pwd > \"$here/folder\"\n"
                   "echo 'Installing dependencies from lock file'\n"
                   "[ -f \"$here/exit\" ] && exit $(cat \"$here/exit\")\n"
                   "exit 0\n");
        tool.close();
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", bin.toLocal8Bit() + ":/usr/bin:/bin");
        m_out = m_folder.filePath(QStringLiteral("site"));
        QDir().mkpath(m_out);
        QFile json(m_out + QStringLiteral("/composer.json"));
        ASSERT_TRUE(json.open(QIODevice::WriteOnly));
        json.write("{\"require\":{}}\n");
        m_project = Model::ProjectBuilder(QStringLiteral("composer")).build();
        m_project->SetUseComposer(true);
        m_project->SetProjectFolder(m_out + QLatin1Char('/'));
    }
    void TearDown() override { qputenv("PATH", m_savedPath); }

    QString recorded(const char *name) const
    {
        QFile file(m_folder.filePath(QStringLiteral("bin/")) + QLatin1String(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed()
                                              : QString();
    }
    bool run()
    {
        m_lines.clear();
        m_errors.clear();
        return Generation::runProjectComposer(
            *m_project, [this](const QString &line) { m_lines << line; },
            [this](const QString &error) { m_errors << error; });
    }

    QTemporaryDir m_folder;
    QByteArray m_savedPath;
    QString m_out;
    std::shared_ptr<Model::Project> m_project;
    QStringList m_lines;
    QStringList m_errors;
};

} // namespace

// Catches Composer run through a shell, in the wrong folder, with packages' scripts on, or
// with update when install was asked (and the other way round).
TEST_F(ExtensionComposerTest, InstallOrUpdateInTheProjectFolder)
{
    EXPECT_TRUE(run());
    EXPECT_EQ(recorded("args"),
              QStringLiteral("install --no-interaction --no-plugins --no-scripts"));
    EXPECT_EQ(QDir(recorded("folder")).canonicalPath(), QDir(m_out).canonicalPath());
    EXPECT_TRUE(m_lines.contains(QStringLiteral("Installing dependencies from lock file")));
    EXPECT_TRUE(m_errors.isEmpty());

    m_project->SetComposerUpdate(true);
    EXPECT_TRUE(run());
    EXPECT_EQ(recorded("args"),
              QStringLiteral("update --no-interaction --no-plugins --no-scripts"));
}

// Catches a failed Composer reported as success, a missing one without a word, and a run for a
// project that uses no Composer.
TEST_F(ExtensionComposerTest, FailuresEndWithOneError)
{
    QFile exitCode(m_folder.filePath(QStringLiteral("bin/exit")));
    ASSERT_TRUE(exitCode.open(QIODevice::WriteOnly));
    exitCode.write("1");
    exitCode.close();
    EXPECT_FALSE(run());
    ASSERT_EQ(m_errors.size(), 1);
    EXPECT_TRUE(m_errors[0].contains(QLatin1String("exit code 1")));

    QFile::remove(m_folder.filePath(QStringLiteral("bin/composer")));
    QFile::remove(m_folder.filePath(QStringLiteral("bin/args")));
    qputenv("PATH", m_folder.filePath(QStringLiteral("bin")).toLocal8Bit());
    EXPECT_FALSE(run());
    ASSERT_EQ(m_errors.size(), 1);
    EXPECT_TRUE(m_errors[0].contains(QLatin1String("\"composer\"")));

    m_project->SetUseComposer(false);
    EXPECT_TRUE(run());
    EXPECT_TRUE(m_errors.isEmpty());
    EXPECT_TRUE(recorded("args").isEmpty());
}
