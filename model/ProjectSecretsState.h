#pragma once

#include <QMap>
#include <QString>

namespace Model::ProjectSecrets {

// What the secret service holds for one secret of a project: the text the project file keeps
// for it (sealed, or empty when the keychain keeps it) and the value that text stands for.
struct Record
{
    QString fileText;
    QString storedValue;
};

// The secrets of one project, by name, and the project identifier the keychain entries are
// kept under (empty while nothing was stored or read).
struct State
{
    QMap<QString, Record> records;
    QString keychainProjectId;
};

} // namespace Model::ProjectSecrets
