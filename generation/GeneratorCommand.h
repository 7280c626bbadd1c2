#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// What the generator's command line is built from; every value is read by the caller just
// before the run.
struct TGeneratorCommandInputs
{
    QString nodeFolder;         // folder of the node program, no trailing separator; may be empty
    QString baseFolder;         // the base folder, ending with a separator
    QVariant maxOldSpaceSize;   // project setting "NodeMaxOldSpaceSize", null when never stored
    QVariant garbageCollection; // project setting "NodeGarbageCollection", null when never stored
    QString gitPath;            // "GitPath" of "Settings\General", read now
    QString executeDirectory;   // the working folder kept from an earlier run, usually empty
    QString generationScript;   // path of the generation script the model wrote
};

// The generator process: a program and its arguments, each argument one element, never a
// command text for a shell. executeDirectory is what the caller keeps for later runs;
// workingDirectory is where this run starts.
struct TGeneratorCommand
{
    QString program;
    QStringList arguments;
    QString executeDirectory;
    QString workingDirectory;
};

namespace Generation {

// Builds the node command line: the memory option when the setting's leading integer is above
// 0 (the whole setting text after "--max_old_space_size=", as one argument so that a project
// file cannot add node options), "--expose-gc" when the garbage-collection setting is true,
// the generator script (the Git working copy's "syscode/functions.js" when "GitPath" is set,
// else the installed package under the base folder's node folder) and the generation script.
TGeneratorCommand buildGeneratorCommand(const TGeneratorCommandInputs &inputs);

// The name of the node program in a folder, or the bare name to be found on the PATH.
QString nodeProgram(const QString &nodeFolder);

} // namespace Generation
