#pragma once

#include "model/KTVForward.h"

#include <QByteArray>

#include <vector>

namespace Model::History {

// Versions kept per project file; the oldest go first (README.md).
constexpr int maxVersions = 100;

// The history folder beside the project file: "<file name>.history".
QString folderOf(const QString &projectFile);
// Records the file's current content as a new version (nothing when it equals the newest).
// A version takes the project file's permissions. Returns the reason of a failure, empty on
// success.
QString record(const QString &projectFile, const QString &message);
// The same with the content already in memory (the bytes just saved).
QString recordContent(const QString &projectFile, const QByteArray &content,
                      const QString &message);
// At most maxCount versions, newest first.
std::vector<KTVHistoryEntryPtr> list(const QString &projectFile, int maxCount);
// Puts the version in place of the file, after recording the file as a version.
QString restore(const QString &projectFile, const QString &versionId);
// Removes the halves of versions that a process ended between two writes left behind (a
// content without its entry, an entry without its content). Recording does it first.
void removeOrphans(const QString &projectFile);

} // namespace Model::History
