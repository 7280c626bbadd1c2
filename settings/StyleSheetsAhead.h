#pragma once

#include "settings/ThemeStyleCompiler.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// sassc runs on style sheets started ahead of the compile that needs them: the style build
// starts those of the framework sheets while the generator runs, and the compile of a sheet
// takes the run started for exactly its input instead of running sassc again.
namespace Settings {

// What decides sassc's output: the program (its path, size and time), its working folder, the
// include folders, the source text and the Sass files beside the source (by name, with their
// content), which sassc looks at first.
struct TSasscInput
{
    QString program;
    QString folder;
    QString includeFolder;
    QByteArray source;
    QMap<QString, QByteArray> besideSource;

    bool operator==(const TSasscInput &other) const = default;
};

// The input of a compile whose source is written into the folder beside the given files.
TSasscInput sasscInput(const TStyleTools &tools, const QStringList &sourceLines,
                       const QString &includeFolder, const QMap<QString, QByteArray> &besideSource);
// The Sass files (.scss, .sass) below the folder, by their path in it, with their content.
QMap<QString, QByteArray> sassFilesBelow(const QString &folder);

// Starts sassc on the input in a folder of its own (below styleAheadFolder), its source and the
// files beside it written there. A run for the same input already started is kept.
void startSasscAhead(const TStyleTools &tools, const TSasscInput &input);
// Writes the output of the run started for exactly this input, waiting for it while the event
// loop runs; false (and nothing written) when there is none, or it did not end with a sheet:
// the caller then compiles as without it. The run and its files are gone either way.
bool takeSasscAhead(const TSasscInput &input, const QString &outputPath);
// Ends every run started ahead and removes its files; also done when the program ends.
void dropSasscAhead();
// How many runs are waiting to be taken.
qsizetype sasscAheadCount();

// The program's private folder for the runs' files (mode 0700, removed when the program ends);
// apart from themeWorkFolder, whose Sass files are part of every compile's input.
QString styleAheadFolder();

} // namespace Settings
