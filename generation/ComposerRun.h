#pragma once

// Composer after the generator: "install", or "update" when the project asks for it, in the
// project folder, as a program with arguments (never through a shell), with the packages' own
// scripts and plug-ins switched off (they would be downloaded code run unchecked).
#include "model/KTVProject.h"

#include <QStringList>

#include <functional>

namespace Generation {

struct TComposerCommand
{
    QString program;
    QStringList arguments;
    QString folder;
};

// The command for the project; the program is found on the PATH (empty when there is none).
TComposerCommand composerCommand(const KTVProject &project);

// Runs Composer when the project uses it: its output goes to `output` line by line, a failure
// (no composer, a non-zero exit, no start) to `error` as one line. True when it did not fail
// (also when the project uses no Composer).
bool runProjectComposer(const KTVProject &project, const KTVLineSink &output,
                        const std::function<void(const QString &)> &error);

} // namespace Generation
