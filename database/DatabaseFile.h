#pragma once

#include <QString>

namespace Database {

// A database file path as stored in the project (DbPhyPath), made absolute: a relative path
// is taken from the project file's folder; backslashes count as separators. Without a project
// file a relative path is returned as it is.
QString resolveDatabaseFile(const QString &dbPhyPath, const QString &projectFile);

} // namespace Database
