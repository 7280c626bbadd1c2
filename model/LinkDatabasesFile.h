#pragma once

// The project file's "LinkDatabase" elements: one per linked database, with its DbID, DbVar,
// provider and connection values as attributes. The password is not among them: it goes
// through the secret service (model/ProjectSecrets.cpp).
#include "model/ExtensionsFile.h"

namespace Model {

std::vector<StoredElement> linkDatabaseElements(const Project &project);
bool isLinkDatabaseElement(QStringView name);
// Adds the linked database the element describes (no change mark); one without a DbID or
// DbVar is passed over.
void readLinkDatabaseElement(Project &project,
                             const std::function<QString(const QString &)> &attribute);

} // namespace Model
