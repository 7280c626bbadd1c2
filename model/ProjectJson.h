#pragma once

#include <QString>

namespace Model {

class Project;

// The project's state as JSON text for the code snippets of the code repository (the shape is
// in model/README.md). It holds no secret: passwords and run-time values are left out.
QString projectJson(const Project &project);

} // namespace Model
