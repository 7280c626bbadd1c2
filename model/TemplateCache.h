#pragma once

#include <QString>

namespace Model {

// The folder the generator unpacks a template package into: the user's application data
// folder, "Varnisto", and the package's file name without folder and extension. No trailing
// separator. Used by the generation script and by the program's template commands.
QString templateCacheFolder(const QString &templateFile);

} // namespace Model
