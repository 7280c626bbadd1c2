#pragma once

#include "model/Project.h"

#include <QByteArray>

#include <memory>

namespace Model::ProjectFile {

// The version of the file format this program writes and the newest it reads.
constexpr int formatVersion = 1;

// The three documents written in the one format (see README.md).
enum class Kind { Project, ReportProject, Defaults };

QByteArray write(const Project &project, Kind kind);

// Writes the file atomically: a temporary file in the same folder, flushed to disk, then
// renamed over the old one. Returns the reason of a failure, empty on success.
QString save(const Project &project, Kind kind, const QString &path);
// Writes bytes atomically in the same way.
QString saveBytes(const QByteArray &bytes, const QString &path);

struct ReadResult
{
    std::shared_ptr<Project> project; // null on failure
    Kind kind = Kind::Project;
    QString programVersion;
    QString error;
};

// Reads a file of any of the three kinds into a new project.
ReadResult read(const QString &path);
ReadResult readBytes(const QByteArray &bytes, const QString &pathForMessages);
// Reads the project properties and settings of a file into an existing project (the defaults).
QString readInto(Project &project, const QByteArray &bytes, const QString &pathForMessages);

} // namespace Model::ProjectFile
