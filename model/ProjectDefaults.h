#pragma once

#include "model/Project.h"

namespace Model::Defaults {

// The user's defaults of new projects: "Varnisto/defaults.qrx" in the configuration folder.
QString path();
// Stores the project's properties and settings (not its database or objects).
QString save(const Project &project);
// Applies the stored defaults to a new project; a missing or unreadable file leaves the
// built-in defaults.
void apply(Project &project);

} // namespace Model::Defaults
