/*
 * Keeps old states of a project file in a folder beside it, each version being a content file and
 * a JSON entry that share one number. Recording writes the content first and the entry last, and
 * versionIds lists an id when both halves are there, so a version counts once it is complete. The
 * folder itself is the only state: the next number, the listing and the pruning are worked out
 * from its file names on each call. Restoring records the current file through the same path
 * before it overwrites it.
 */
#include "model/ProjectHistory.h"

#include "model/HistoryEntry.h"
#include "model/ProjectFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace Model::History {

namespace {

const QString contentSuffix = QStringLiteral(".qrx");
const QString entrySuffix = QStringLiteral(".json");

// Version ids are six digits; anything else never reaches a path.
bool isVersionId(const QString &id)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{6}$"));
    return pattern.match(id).hasMatch();
}

// Both halves must exist for an id to count. The names have a fixed width, so sorting by name is
// sorting by number: 000009 comes before 000010. Callers rely on this order to find the newest
// with last() and the oldest with first.
QStringList versionIds(const QDir &folder)
{
    QStringList ids;
    const QStringList names =
        folder.entryList({QStringLiteral("*") + entrySuffix}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const QString id = name.chopped(entrySuffix.size());
        if (isVersionId(id) && folder.exists(id + contentSuffix))
            ids << id;
    }
    return ids; // oldest first
}

// The flag tells an empty file from one that cannot be opened, since both give empty bytes.
QByteArray readAll(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

void prune(QDir folder)
{
    // With 101 complete versions, 000001 to 000101, one pass removes 000001 and leaves 100. The
    // newest is never touched, so the numbering goes on from it.
    QStringList ids = versionIds(folder);
    while (ids.size() > maxVersions) {
        const QString id = ids.takeFirst();
        // The entry first: a version without its entry is never listed, and is removed as an
        // orphan by the next save.
        folder.remove(id + entrySuffix);
        folder.remove(id + contentSuffix);
    }
}

// The permissions of a version: those of the project file, so that the history is no more
// readable than the project; a file not yet written gives its owner alone.
QFileDevice::Permissions versionPermissions(const QString &projectFile)
{
    // A file that does not exist yields no flags at all, which the comparison below picks out.
    const QFileDevice::Permissions permissions = QFile::permissions(projectFile);
    if (permissions != QFileDevice::Permissions())
        return permissions;
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}

// The folder's permissions follow the file's: whoever may not read the file may not list
// its versions.
QFileDevice::Permissions folderPermissions(QFileDevice::Permissions file)
{
    QFileDevice::Permissions folder =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // Reading a folder's files also takes the execute bit, so each read bit brings it along: a
    // file of mode 0640 gives a folder of mode 0750. Write bits for group and others are not
    // carried over.
    if (file & QFileDevice::ReadGroup)
        folder |= QFileDevice::ReadGroup | QFileDevice::ExeGroup;
    if (file & QFileDevice::ReadOther)
        folder |= QFileDevice::ReadOther | QFileDevice::ExeOther;
    return folder;
}

// Gives the folder and every version the project file's permissions, so that a version written
// before the file's mode changed is no more readable than the file is now.
void followFilePermissions(const QDir &folder, QFileDevice::Permissions permissions)
{
    QFile::setPermissions(folder.path(), folderPermissions(permissions));
    const QStringList names = folder.entryList(
        {QStringLiteral("*") + entrySuffix, QStringLiteral("*") + contentSuffix}, QDir::Files);
    for (const QString &name : names) {
        const QString path = folder.filePath(name);
        if (QFile::permissions(path) != permissions)
            QFile::setPermissions(path, permissions);
    }
}

} // namespace

// The suffix follows the full file name, extension included: /work/shop.qrx gives
// /work/shop.qrx.history. A relative path is resolved against the current directory.
QString folderOf(const QString &projectFile)
{
    const QFileInfo info(projectFile);
    return info.absoluteDir().filePath(info.fileName() + QStringLiteral(".history"));
}

QString record(const QString &projectFile, const QString &message)
{
    QFile file(projectFile);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The file \"%1\" cannot be read for its history: %2.")
            .arg(projectFile, file.errorString());
    const QByteArray content = file.readAll();
    // readAll returns what it got before an error, so without this test a partly read file would
    // be kept as a version.
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("The file \"%1\" cannot be read for its history: %2.")
            .arg(projectFile, file.errorString());
    return recordContent(projectFile, content, message);
}

void removeOrphans(const QString &projectFile)
{
    QDir folder(folderOf(projectFile));
    if (!folder.exists())
        return;
    const QStringList names = folder.entryList(
        {QStringLiteral("*") + entrySuffix, QStringLiteral("*") + contentSuffix}, QDir::Files);
    for (const QString &name : names) {
        // The suffix decides which partner to look for: 000005.qrx goes when 000005.json is
        // missing, and the reverse. Other files, such as notes.json, stay because their base name
        // is no version id.
        const bool entry = name.endsWith(entrySuffix);
        const QString id = name.chopped(entry ? entrySuffix.size() : contentSuffix.size());
        if (isVersionId(id) && !folder.exists(id + (entry ? contentSuffix : entrySuffix)))
            folder.remove(name);
    }
}

QString recordContent(const QString &projectFile, const QByteArray &content, const QString &message)
{
    bool ok = false;
    QDir folder(folderOf(projectFile));
    const QFileDevice::Permissions permissions = versionPermissions(projectFile);
    if (!folder.exists() && !QDir().mkpath(folder.path()))
        return QStringLiteral("The history folder \"%1\" cannot be created.").arg(folder.path());
    // Runs before the duplicate test, so a changed file mode reaches the old versions even when no
    // new one is written.
    followFilePermissions(folder, permissions);
    // Must come before the new content is written: a leftover entry with the next number would
    // pair up with that content and be listed with the wrong message.
    removeOrphans(projectFile);
    const QStringList ids = versionIds(folder);
    int next = 1;
    if (!ids.isEmpty()) {
        // Compared with the newest version alone, so contents A, B, A make three versions. When
        // the newest cannot be read, the content is recorded as a new one.
        const QByteArray newest = readAll(folder.filePath(ids.last() + contentSuffix), &ok);
        if (ok && newest == content)
            return {};
        next = ids.last().toInt() + 1;
    }
    // Padded to six digits to fit isVersionId: after 000007, next is 8 and the id is 000008. The
    // entry keeps the plain "8" as its version.
    const QString id = QStringLiteral("%1").arg(next, 6, 10, QLatin1Char('0'));
    const QString dateTime =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QString error =
        ProjectFile::saveBytes(content, folder.filePath(id + contentSuffix), permissions);
    if (!error.isEmpty())
        return error;
    const QJsonObject entry{
        {QStringLiteral("message"), message + QStringLiteral(" (") + dateTime + QLatin1Char(')')},
        {QStringLiteral("dateTime"), dateTime},
        {QStringLiteral("version"), QString::number(next)}};
    error = ProjectFile::saveBytes(QJsonDocument(entry).toJson(), folder.filePath(id + entrySuffix),
                                   permissions);
    if (!error.isEmpty()) {
        // Without its entry the content would be half a version, so it is taken back before the
        // failure is reported.
        folder.remove(id + contentSuffix);
        return error;
    }
    // Runs after both halves are written, so a failed save costs no old version.
    prune(folder);
    return {};
}

std::vector<KTVHistoryEntryPtr> list(const QString &projectFile, int maxCount)
{
    std::vector<KTVHistoryEntryPtr> entries;
    const QDir folder(folderOf(projectFile));
    const QStringList ids = versionIds(folder);
    // Walks from the newest back and stops at maxCount; zero or less gives an empty list. An entry
    // that is not valid JSON still gives an item, with its id and empty texts.
    for (auto it = ids.crbegin(); it != ids.crend() && int(entries.size()) < maxCount; ++it) {
        bool ok = false;
        const QJsonObject entry =
            QJsonDocument::fromJson(readAll(folder.filePath(*it + entrySuffix), &ok)).object();
        entries.push_back(
            std::make_shared<HistoryEntry>(*it, entry.value(QLatin1String("message")).toString(),
                                           entry.value(QLatin1String("dateTime")).toString(),
                                           entry.value(QLatin1String("version")).toString()));
    }
    return entries;
}

QString restore(const QString &projectFile, const QString &versionId)
{
    const QDir folder(folderOf(projectFile));
    if (!isVersionId(versionId) || !folder.exists(versionId + contentSuffix))
        return QStringLiteral("The version \"%1\" of \"%2\" does not exist.")
            .arg(versionId, projectFile);
    bool ok = false;
    // Read before record() runs below: at the version limit, recording adds one and prunes the
    // oldest, which may be this very version.
    const QByteArray content = readAll(folder.filePath(versionId + contentSuffix), &ok);
    if (!ok)
        return QStringLiteral("The version \"%1\" of \"%2\" cannot be read.")
            .arg(versionId, projectFile);
    if (QFileInfo::exists(projectFile)) {
        const QString error = record(
            projectFile, QStringLiteral("Before revert to version %1").arg(versionId.toInt()));
        // If the current state cannot be recorded, the file is left as it is, because overwriting
        // it would lose that state.
        if (!error.isEmpty())
            return error;
        return ProjectFile::saveBytes(content, projectFile); // keeps the file's own mode
    }
    // A file written anew takes the mode its version kept.
    return ProjectFile::saveBytes(content, projectFile,
                                  QFile::permissions(folder.filePath(versionId + contentSuffix)));
}

} // namespace Model::History
