#pragma once

#include "model/Project.h"

#include <QByteArray>
#include <QFileDevice>

#include <memory>

namespace Model::ProjectFile {

// The version of the file format this program writes and the newest it reads.
constexpr int formatVersion = 1;

// The three documents written in the one format (see README.md).
enum class Kind { Project, ReportProject, Defaults };

// The document's text. What XML cannot carry (C0 controls, an unpaired UTF-16 surrogate,
// U+FFFE, U+FFFF) is written through the file's escape and read back exactly; a writer that
// still fails leaves the result empty and says why in *error.
QByteArray write(const Project &project, Kind kind, QString *error = nullptr);

// Writes the file atomically: a temporary file in the same folder, flushed to disk, then
// renamed over the old one. Returns the reason of a failure, empty on success; the old file
// is then kept as it was.
QString save(const Project &project, Kind kind, const QString &path);
// Writes bytes atomically in the same way; the file is given the permissions when they are set,
// before any byte is written.
QString saveBytes(const QByteArray &bytes, const QString &path,
                  QFileDevice::Permissions permissions = {});

struct ReadResult
{
    std::shared_ptr<Project> project; // null on failure
    Kind kind = Kind::Project;
    QString programVersion;
    QString error;
    // What an opened file's damaged structure lost, in one text: a second <Database>, a second
    // object, field, setting or secret of one name (the first is kept), unknown attributes.
    QString warning;
};

// Reads a file of any of the three kinds into a new project.
ReadResult read(const QString &path);
ReadResult readBytes(const QByteArray &bytes, const QString &pathForMessages);
// Reads the project properties and settings of a file into an existing project (the defaults).
QString readInto(Project &project, const QByteArray &bytes, const QString &pathForMessages);

} // namespace Model::ProjectFile
