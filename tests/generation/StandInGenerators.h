#pragma once

#include "generation/GeneratorCommand.h"

#include <QString>
#include <QTemporaryDir>

// Stand-in generators written as node scripts into a temporary base folder, at the place where
// the real generator is installed, so that the command line is built as for a real run.
class TStandInGenerators
{
public:
    TStandInGenerators();

    // Installs the script as the generator and gives the command that runs it.
    TGeneratorCommand install(const QByteArray &script);
    // A command whose node program does not exist.
    TGeneratorCommand missingNode();
    QString generationScript() const;

    // Prints progress, a warning, CR LF and lone CR breaks, a piece ended between CR and LF, a
    // line on standard error, the generation script path, and a last line without a break.
    static QByteArray cleanScript();
    // Writes to standard error and exits 1 without an "Error: " line.
    static QByteArray silentFailureScript();

private:
    QTemporaryDir m_base;
};
