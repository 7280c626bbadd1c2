#include "settings/StyleBuildStamp.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace Settings {

namespace {

// Each part is preceded by its length, so that no two different inputs run together alike.
void addPart(QCryptographicHash &hash, const QByteArray &part)
{
    hash.addData(QByteArray::number(part.size()) + ':');
    hash.addData(part);
}

void addFile(QCryptographicHash &hash, const QString &path)
{
    addPart(hash, path.toUtf8());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        addPart(hash, QByteArrayLiteral("<absent>"));
        return;
    }
    addPart(hash, file.readAll());
}

QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

QByteArray styleBuildHash(const TStyleBuildInputs &inputs)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    addPart(hash, QByteArrayLiteral("texts"));
    for (const QString &text : inputs.texts)
        addPart(hash, text.toUtf8());
    addPart(hash, QByteArrayLiteral("folders"));
    for (const QString &folder : inputs.sourceFolders) {
        addPart(hash, folder.toUtf8());
        for (const QString &file : filesBelow(folder))
            addFile(hash, file);
    }
    addPart(hash, QByteArrayLiteral("files"));
    for (const QString &file : inputs.sourceFiles)
        addFile(hash, file);
    addPart(hash, QByteArrayLiteral("outputs"));
    for (const QString &output : inputs.outputs)
        addPart(hash, output.toUtf8());
    return hash.result().toHex();
}

QString styleBuildStampPath(const QString &cssFolder)
{
    return QDir(cssFolder).filePath(QStringLiteral(".varnisto-styles.sha256"));
}

bool styleBuildIsCurrent(const QString &stampPath, const QByteArray &hash,
                         const QStringList &outputs)
{
    QFile stamp(stampPath);
    if (hash.isEmpty() || !stamp.open(QIODevice::ReadOnly) || stamp.readAll().trimmed() != hash)
        return false;
    return std::all_of(outputs.begin(), outputs.end(),
                       [](const QString &output) { return QFileInfo(output).isFile(); });
}

bool writeStyleBuildStamp(const QString &stampPath, const QByteArray &hash)
{
    QDir().mkpath(QFileInfo(stampPath).absolutePath());
    QSaveFile stamp(stampPath);
    return stamp.open(QIODevice::WriteOnly) && stamp.write(hash + '\n') == hash.size() + 1 &&
           stamp.commit();
}

void removeStyleBuildStamp(const QString &stampPath)
{
    QFile::remove(stampPath);
}

} // namespace Settings
