#pragma once

// The generation script's parts for the extensions: the enabled extensions with what their
// descriptors give the generator (type, scripts, style sheets, packages) and their settings at
// project, table and field level; and the custom tags of the fields with their templates.
#include <QJsonArray>

namespace Model {

class Project;

QJsonArray extensionsScript(const Project &project);
QJsonArray tagTemplatesScript(const Project &project);

} // namespace Model
