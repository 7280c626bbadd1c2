#include "generation/GeneratorCommand.h"

#include <gtest/gtest.h>

namespace {

TGeneratorCommandInputs baseInputs()
{
    TGeneratorCommandInputs inputs;
    inputs.nodeFolder = QStringLiteral("/opt/node/bin");
    inputs.baseFolder = QStringLiteral("/opt/varnisto/");
    inputs.generationScript = QStringLiteral("/tmp/run 1/project.json");
    return inputs;
}

const QString installedGenerator =
    QStringLiteral("/opt/varnisto/node/node_modules/varnisto/varnisto.js");

struct TCommandCase
{
    const char *name;
    QVariant maxOldSpaceSize;
    QVariant garbageCollection;
    QStringList options;
};

// Catches a memory setting split into several node options (a project file adding options),
// options given for a zero or non-numeric size, and --expose-gc given when the setting is off.
TEST(GeneratorCommand, nodeOptionsFromProjectSettings)
{
    const TCommandCase cases[] = {
        {"nothing stored", QVariant(), QVariant(), {}},
        {"2048", "2048", QVariant(), {"--max_old_space_size=2048"}},
        {"4096", "4096", QVariant(), {"--max_old_space_size=4096"}},
        {"2048MB kept as written", "2048MB", QVariant(), {"--max_old_space_size=2048MB"}},
        {"0", "0", QVariant(), {}},
        {"abc", "abc", QVariant(), {}},
        {"negative", "-5", QVariant(), {}},
        {"more options stay one element",
         "4096 --inspect",
         QVariant(),
         {"--max_old_space_size=4096 --inspect"}},
        {"gc False", QVariant(), "False", {}},
        {"gc empty", QVariant(), "", {}},
        {"gc True", QVariant(), "True", {"--expose-gc"}},
        {"gc true lower", QVariant(), "true", {"--expose-gc"}},
        {"both in order", "1024", "True", {"--max_old_space_size=1024", "--expose-gc"}},
    };
    for (const TCommandCase &c : cases) {
        SCOPED_TRACE(c.name);
        TGeneratorCommandInputs inputs = baseInputs();
        inputs.maxOldSpaceSize = c.maxOldSpaceSize;
        inputs.garbageCollection = c.garbageCollection;
        const TGeneratorCommand command = Generation::buildGeneratorCommand(inputs);
        EXPECT_EQ(command.program, QStringLiteral("/opt/node/bin/node"));
        EXPECT_EQ(command.arguments,
                  c.options + QStringList({installedGenerator, inputs.generationScript}));
    }
}

// Catches the installed generator used on the Git road, or the working folder not moving to
// the base folder's node folder there.
TEST(GeneratorCommand, gitPathRunsTheWorkingCopy)
{
    TGeneratorCommandInputs inputs = baseInputs();
    inputs.gitPath = QStringLiteral("/home/dev/varnisto");
    const TGeneratorCommand command = Generation::buildGeneratorCommand(inputs);
    EXPECT_EQ(command.arguments,
              QStringList({"/home/dev/varnisto/syscode/functions.js", inputs.generationScript}));
    EXPECT_EQ(command.executeDirectory, QStringLiteral("/opt/varnisto/node"));
    EXPECT_EQ(command.workingDirectory, QStringLiteral("/opt/varnisto/node"));
}

// Catches the working folder of an earlier Git run forgotten, and the node folder not used when
// none was kept.
TEST(GeneratorCommand, workingFolderKeptFromEarlierRun)
{
    TGeneratorCommandInputs inputs = baseInputs();
    EXPECT_EQ(Generation::buildGeneratorCommand(inputs).workingDirectory,
              QStringLiteral("/opt/node/bin"));
    inputs.executeDirectory = QStringLiteral("/opt/varnisto/node");
    const TGeneratorCommand command = Generation::buildGeneratorCommand(inputs);
    EXPECT_EQ(command.executeDirectory, inputs.executeDirectory);
    EXPECT_EQ(command.workingDirectory, inputs.executeDirectory);
}

// Catches an empty node folder turned into a path at the file system root instead of the PATH.
TEST(GeneratorCommand, emptyNodeFolderFindsNodeOnThePath)
{
    TGeneratorCommandInputs inputs = baseInputs();
    inputs.nodeFolder.clear();
    EXPECT_EQ(Generation::buildGeneratorCommand(inputs).program, QStringLiteral("node"));
}

} // namespace
