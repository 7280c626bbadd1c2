#pragma once

#include "model/Project.h"

namespace Model::ReportImport {

// The extension of report-project files (README.md).
inline const QString fileExtension = QStringLiteral(".vrp");

// Imports the reports of a report-project file into the project's main database. A report of
// the same name is replaced; an object of another kind with that name is left as it is. A
// project without a main database takes the report project's database whole (its connection
// and every object, so that the reports keep their sources), and its name when it has none.
// Returns the reason of a failure, empty on success.
QString importReports(Project &project, const QString &path);

} // namespace Model::ReportImport
