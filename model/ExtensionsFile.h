#pragma once

// The project file's elements for the extensions: "Extension" (name, file, descriptor, enabled),
// "ExtensionSetting" (level, extension, object, item, name, value type, value) and
// "TagTemplate" (the six texts of the key and the HTML). The project file writes and reads
// them through these functions, element by element.
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <utility>
#include <vector>

namespace Model {

class Project;

struct StoredElement
{
    QString name;
    QList<std::pair<QString, QString>> attributes;
};

std::vector<StoredElement> extensionElements(const Project &project);
bool isExtensionElement(QStringView name);
// Puts what one element holds into the project (no change mark). An element that names no
// extension or setting is passed over.
void readExtensionElement(Project &project, QStringView name,
                          const std::function<QString(const QString &)> &attribute);

} // namespace Model
