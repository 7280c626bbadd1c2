#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The record of the last style build of an output folder: a hash of everything the build reads
// (the theme values as placed into the sources, the style sources, the options and the files it
// writes), kept in a small file beside the style sheets. A build whose hash matches the record,
// with every file it writes still there, has nothing to do.
namespace Settings {

struct TStyleBuildInputs
{
    QStringList texts;         // texts the build compiles or decides by (placeholders filled)
    QStringList sourceFolders; // folders whose files (all, below them too) the sources include
    QStringList sourceFiles;   // single source files
    QStringList outputs;       // the files the build writes
};

// A hex SHA-256 of the inputs; files are read in a fixed order, a missing one counts as absent.
QByteArray styleBuildHash(const TStyleBuildInputs &inputs);

// The record's file in the folder of the style sheets.
QString styleBuildStampPath(const QString &cssFolder);

// True when the record holds the hash and every output exists.
bool styleBuildIsCurrent(const QString &stampPath, const QByteArray &hash,
                         const QStringList &outputs);

// Writes the record (through a temporary file); false when it cannot be written.
bool writeStyleBuildStamp(const QString &stampPath, const QByteArray &hash);

// Removes the record, so that the next build runs in full.
void removeStyleBuildStamp(const QString &stampPath);

} // namespace Settings
