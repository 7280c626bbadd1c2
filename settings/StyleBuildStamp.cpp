/*
 * Lets a style build be skipped when nothing it depends on has changed. The caller hashes the
 * inputs, compares the hash with the stamp file, and after a build writes the same hash back.
 */
#include "settings/StyleBuildStamp.h"

#include "settings/StyleHash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace Settings {

QByteArray styleBuildHash(const TStyleBuildInputs &inputs)
{
    TStyleHash hash;
    // The labels mark where each group starts, so a text moved from one list to another changes
    // the hash.
    hash.addPart(QByteArrayLiteral("texts"));
    for (const QString &text : inputs.texts)
        hash.addPart(text);
    hash.addPart(QByteArrayLiteral("folders"));
    for (const QString &folder : inputs.sourceFolders) {
        hash.addPart(folder);
        for (const QString &file : filesBelow(folder))
            hash.addFile(file);
    }
    hash.addPart(QByteArrayLiteral("files"));
    for (const QString &file : inputs.sourceFiles)
        hash.addFile(file);
    hash.addPart(QByteArrayLiteral("outputs"));
    for (const QString &output : inputs.outputs)
        hash.addPart(output);
    return hash.hex();
}

QString styleBuildStampPath(const QString &cssFolder)
{
    return QDir(cssFolder).filePath(QStringLiteral(".varnisto-styles.sha256"));
}

bool styleBuildIsCurrent(const QString &stampPath, const QByteArray &hash,
                         const QStringList &outputs)
{
    QFile stamp(stampPath);
    // The empty hash is refused first, since it would match an empty stamp file. Trimming drops
    // the line end that writeStyleBuildStamp adds.
    if (hash.isEmpty() || !stamp.open(QIODevice::ReadOnly) || stamp.readAll().trimmed() != hash)
        return false;
    return std::all_of(outputs.begin(), outputs.end(),
                       [](const QString &output) { return QFileInfo(output).isFile(); });
}

bool writeStyleBuildStamp(const QString &stampPath, const QByteArray &hash)
{
    QDir().mkpath(QFileInfo(stampPath).absolutePath());
    QSaveFile stamp(stampPath);
    // A hash of 64 digits must report 65 bytes written. The old stamp stays in place until commit
    // succeeds.
    return stamp.open(QIODevice::WriteOnly) && stamp.write(hash + '\n') == hash.size() + 1 &&
           stamp.commit();
}

void removeStyleBuildStamp(const QString &stampPath)
{
    QFile::remove(stampPath);
}

} // namespace Settings
