#include "core/CommandRunner.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Catches an argument split at blanks or stripped of quotes, as a command line would do.
TEST(CommandRunnerTest, PassesAnArgumentWithBlanksAndQuotesWhole)
{
    const QString argument = QStringLiteral("two words \"quoted\" 'single'");
    EXPECT_EQ(RunCommandCaptured(QStringLiteral("printf"), {QStringLiteral("[%s]"), argument}, {}),
              QLatin1Char('[') + argument + QLatin1Char(']'));
}

// Catches an argument handed to a shell: the metacharacters must stay text.
TEST(CommandRunnerTest, NoShellSeesTheArguments)
{
    QTemporaryDir folder;
    const QString marker = folder.filePath(QStringLiteral("marker"));
    const QString argument = QStringLiteral("x; touch %1 $(touch %1) `touch %1`").arg(marker);
    EXPECT_EQ(RunCommandCaptured(QStringLiteral("printf"), {QStringLiteral("%s"), argument}, {}),
              argument);
    EXPECT_FALSE(QFileInfo::exists(marker));
}

// Catches standard error lost, or the two streams captured apart instead of in order.
TEST(CommandRunnerTest, CapturesStandardOutputAndErrorMerged)
{
    const QString script = QStringLiteral("echo out1; echo err1 >&2; echo out2; echo err2 >&2");
    EXPECT_EQ(RunCommandCaptured(QStringLiteral("sh"), {QStringLiteral("-c"), script}, {}),
              QStringLiteral("out1\nerr1\nout2\nerr2\n"));
}

// Catches output decoded in another encoding than UTF-8.
TEST(CommandRunnerTest, DecodesOutputAsUtf8)
{
    EXPECT_EQ(RunCommandCaptured(QStringLiteral("printf"), {QStringLiteral("äö€")}, {}),
              QStringLiteral("äö€"));
}

// Catches the folder ignored, so relative paths of the program would point elsewhere.
TEST(CommandRunnerTest, RunsInTheGivenFolder)
{
    QTemporaryDir folder;
    const QString output = RunCommandCaptured(QStringLiteral("pwd"), {}, folder.path());
    EXPECT_EQ(QFileInfo(output.trimmed()).canonicalFilePath(),
              QFileInfo(folder.path()).canonicalFilePath());
}

// Catches a child that inherits the program's standard input and waits for typing forever.
TEST(CommandRunnerTest, StandardInputIsTheNullDevice)
{
    EXPECT_EQ(RunCommandCaptured(QStringLiteral("cat"), {}, {}), QString());
}

// Catches a failed start reported as an empty output, which callers would show as nothing.
TEST(CommandRunnerTest, AProgramThatCannotStartGivesOneLineSayingWhy)
{
    const QString output =
        RunCommandCaptured(QStringLiteral("varnisto-no-such-program"), {QStringLiteral("x")}, {});
    EXPECT_TRUE(output.contains(QStringLiteral("varnisto-no-such-program")));
    EXPECT_FALSE(output.trimmed().isEmpty());
    EXPECT_FALSE(output.trimmed().contains(QLatin1Char('\n')));
}

// Catches the wait cursor left on after the program ended or failed to start.
TEST(CommandRunnerTest, RestoresTheCursor)
{
    RunCommandCaptured(QStringLiteral("true"), {}, {});
    RunCommandCaptured(QStringLiteral("varnisto-no-such-program"), {}, {});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
