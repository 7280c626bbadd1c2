/*
 * Puts a node script where the command builder looks for the generator and returns the command
 * that runs it. The constructor creates the folders that install() relies on, and each install()
 * replaces the script of the call before, so a command built earlier runs the newest script.
 */
#include "tests/generation/StandInGenerators.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

TStandInGenerators::TStandInGenerators()
{
    QDir(m_base.path()).mkpath(QStringLiteral("node/node_modules/varnisto"));
    // The space in the folder name shows up a script path that is split into two arguments on its
    // way to node.
    QDir(m_base.path()).mkpath(QStringLiteral("run one"));
    QFile script(generationScript());
    script.open(QIODevice::WriteOnly);
    script.write("{}");
}

TGeneratorCommand TStandInGenerators::install(const QByteArray &script)
{
    QFile generator(m_base.path() + QStringLiteral("/node/node_modules/varnisto/varnisto.js"));
    generator.open(QIODevice::WriteOnly | QIODevice::Truncate);
    generator.write(script);
    generator.close();

    TGeneratorCommandInputs inputs;
    inputs.nodeFolder = QFileInfo(QStandardPaths::findExecutable(QStringLiteral("node"))).path();
    inputs.baseFolder = m_base.path() + QLatin1Char('/');
    inputs.generationScript = generationScript();
    return Generation::buildGeneratorCommand(inputs);
}

TGeneratorCommand TStandInGenerators::missingNode()
{
    TGeneratorCommand command = install(cleanScript());
    command.program = m_base.path() + QStringLiteral("/no-such-folder/node");
    // With no working directory set, the missing program is what makes the start fail.
    command.workingDirectory.clear();
    return command;
}

QString TStandInGenerators::generationScript() const
{
    return m_base.path() + QStringLiteral("/run one/project.json");
}

QByteArray TStandInGenerators::cleanScript()
{
    return R"JS(
const out = (text) => process.stdout.write(text);
out('Starting\r\n');
out('\x1b[32m50%\x1b[0m Writing pages\n');
out('Warning: custom view skipped\rnext\n');
process.stderr.write('from stderr\n');
out('script ' + process.argv[2] + '\n');
out('split\r');
setTimeout(() => {
    out('\nd\u00e4ta');
    out('\x1b[32m100%\x1b[0m\n');
    out('last line');
}, 150);
)JS";
}

QByteArray TStandInGenerators::silentFailureScript()
{
    // Setting exitCode, unlike calling process.exit(), lets node finish writing both streams
    // before it ends.
    return R"JS(
process.stdout.write('Writing pages\n');
process.stderr.write('something went wrong\n');
process.exitCode = 1;
)JS";
}
