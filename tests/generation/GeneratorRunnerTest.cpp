#include "generation/GeneratorRunner.h"

#include "tests/generation/StandInGenerators.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct TRunLog
{
    QStringList lines;
    TGeneratorOutcome outcome;
};

TRunLog runAndCollect(TGeneratorRunner &runner, const TGeneratorCommand &command)
{
    TRunLog log;
    log.outcome = runner.run(command, [&log](const QString &line) { log.lines << line; });
    return log;
}

// Catches lost or reordered output, stderr missing from the stream, a CR LF split between reads
// counted twice, the generation script path split at its blank, and a last line without a
// break that never arrives.
TEST(GeneratorRunner, cleanGeneratorDeliversEveryLineInOrder)
{
    TStandInGenerators generators;
    TGeneratorRunner runner;
    const TRunLog log =
        runAndCollect(runner, generators.install(TStandInGenerators::cleanScript()));
    EXPECT_EQ(log.outcome, TGeneratorOutcome::Succeeded);
    const QStringList expected = {
        "Starting",
        "\x1b[32m50%\x1b[0m Writing pages",
        "Warning: custom view skipped",
        "next",
        "from stderr",
        "script " + generators.generationScript(),
        "split",
        QStringLiteral("d\u00e4ta\x1b[32m100%\x1b[0m"),
        "last line",
    };
    EXPECT_EQ(log.lines, expected);
    EXPECT_FALSE(runner.isRunning());
}

// Catches a failing generator reported as a clean run when it prints no "Error: " line.
TEST(GeneratorRunner, nonZeroExitEndsWithAnErrorLine)
{
    TStandInGenerators generators;
    TGeneratorRunner runner;
    const TRunLog log =
        runAndCollect(runner, generators.install(TStandInGenerators::silentFailureScript()));
    EXPECT_EQ(log.outcome, TGeneratorOutcome::Failed);
    ASSERT_EQ(log.lines.size(), 3);
    EXPECT_EQ(log.lines.at(1), QStringLiteral("something went wrong"));
    EXPECT_TRUE(log.lines.last().startsWith(QStringLiteral("Error: ")));
    EXPECT_TRUE(log.lines.last().contains(QStringLiteral("exit code 1")));
}

// Catches a generator that cannot start passing silently as a successful run.
TEST(GeneratorRunner, missingNodeGivesAnErrorLine)
{
    TStandInGenerators generators;
    TGeneratorRunner runner;
    const TRunLog log = runAndCollect(runner, generators.missingNode());
    EXPECT_EQ(log.outcome, TGeneratorOutcome::FailedToStart);
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines.first().startsWith(QStringLiteral("Error: ")));
    EXPECT_FALSE(runner.isRunning());
}

// Catches a second generator started from inside a running one (a line handler re-entering).
TEST(GeneratorRunner, secondRunWhileRunningIsRefused)
{
    TStandInGenerators generators;
    TGeneratorRunner runner;
    const TGeneratorCommand command = generators.install(TStandInGenerators::cleanScript());
    std::optional<TGeneratorOutcome> nested;
    runner.run(command, [&](const QString &) {
        if (!nested)
            nested = runner.run(command, [](const QString &) {});
    });
    EXPECT_EQ(nested, TGeneratorOutcome::AlreadyRunning);
}

// Catches an exception of the line handler escaping through the event loop, or a generator
// left running behind it.
TEST(GeneratorRunner, failingSinkStopsTheRunAndRethrows)
{
    TStandInGenerators generators;
    TGeneratorRunner runner;
    const TGeneratorCommand command = generators.install(TStandInGenerators::cleanScript());
    EXPECT_THROW(runner.run(command, [](const QString &) { throw std::runtime_error("sink"); }),
                 std::runtime_error);
    EXPECT_FALSE(runner.isRunning());
    EXPECT_EQ(runAndCollect(runner, command).outcome, TGeneratorOutcome::Succeeded);
}

} // namespace
