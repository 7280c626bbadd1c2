#pragma once

#include <QJsonObject>
#include <QString>

namespace Model {

class Project;

// The base folder of the data files (languages/, locales/): the one set here, else the program's
// (the value "GitPath" of Settings\General, by default the program's folder).
void setBaseFolder(const QString &folder);
QString baseFolderFor(const Project &project);

// The locale settings kept by the project under the locale id, else the base folder's
// locale file of that id, else the empty text.
QString localeJson(const Project &project, const QString &localeId);
void saveLocaleJson(Project &project, const QString &localeId, const QString &json);

// The generation script's "Languages" part: the languages the application uses (the chosen
// ones with multi-language, else the default one) with their phrases and locales, and the
// default language's id.
QJsonObject languagesScript(const Project &project);

} // namespace Model
