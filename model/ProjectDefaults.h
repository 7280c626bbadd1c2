#pragma once

#include "model/Project.h"

namespace Model::Defaults {

// The user's defaults of new projects: "Varnisto/defaults.qrx" in the configuration folder.
QString path();
// Whether a project property belongs to one project alone and is never a default: the
// destination folder, the paths kept relative to the project's own file, and the global scripts
// and style sheets its extensions bring.
bool isProjectOwn(int propertyIndex);
// Stores the project's properties and settings (not its database, its objects, nor what
// isProjectOwn names).
QString save(const Project &project);
// Applies the stored defaults to a new project; a missing or unreadable file leaves the
// built-in defaults. What isProjectOwn names is not taken, also from an older defaults file.
void apply(Project &project);

} // namespace Model::Defaults
