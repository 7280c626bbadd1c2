/*
 * Turns the settings gathered before a run into a program path, an argument list and two folders,
 * without starting a process. buildGeneratorCommand puts node's own options first, then the script
 * node runs, then the generation script as that script's argument. The Git path decides both which
 * script runs and whether the kept folder is replaced.
 */
#include "generation/GeneratorCommand.h"

#include "core/Conversions.h"

#include "platform/SettingsStore.h"

namespace Generation {

namespace {

const QString productFolderName = QStringLiteral("varnisto");

QString withSeparator(const QString &folder)
{
    // An empty folder stays empty, so nodeProgram gives a bare name instead of one under the root
    // folder "/".
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder;
    return folder + QLatin1Char('/');
}

bool settingIsTrue(const QVariant &setting)
{
    if (setting.isNull())
        return false;
    // Text that parseBool cannot read counts as false.
    return TSettingsStore::parseBool(setting.toString()).value_or(false);
}

QStringList nodeOptions(const TGeneratorCommandInputs &inputs)
{
    QStringList options;
    if (!inputs.maxOldSpaceSize.isNull()) {
        const QString size = inputs.maxOldSpaceSize.toString();
        // The leading integer only decides whether the option is added: "4096" gives
        // "--max_old_space_size=4096", "0" gives nothing.
        if (LeadingInteger(size) > 0)
            options << QStringLiteral("--max_old_space_size=") + size;
    }
    if (settingIsTrue(inputs.garbageCollection))
        options << QStringLiteral("--expose-gc");
    return options;
}

} // namespace

QString nodeProgram(const QString &nodeFolder)
{
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("node.exe");
#else
    const QString name = QStringLiteral("node");
#endif
    return withSeparator(nodeFolder) + name;
}

TGeneratorCommand buildGeneratorCommand(const TGeneratorCommandInputs &inputs)
{
    TGeneratorCommand command;
    command.program = nodeProgram(inputs.nodeFolder);
    command.arguments = nodeOptions(inputs);
    command.executeDirectory = inputs.executeDirectory;

    QString generatorScript;
    if (!inputs.gitPath.isEmpty()) {
        generatorScript = withSeparator(inputs.gitPath) + QStringLiteral("syscode/functions.js");
        command.executeDirectory = withSeparator(inputs.baseFolder) + QStringLiteral("node");
    } else {
        generatorScript = withSeparator(inputs.baseFolder) + QStringLiteral("node/node_modules/") +
                          productFolderName + QLatin1Char('/') + productFolderName +
                          QStringLiteral(".js");
    }
    command.arguments << generatorScript << inputs.generationScript;
    // This fallback does not reach executeDirectory, which stays empty for the caller to keep.
    command.workingDirectory =
        command.executeDirectory.isEmpty() ? inputs.nodeFolder : command.executeDirectory;
    return command;
}

} // namespace Generation
