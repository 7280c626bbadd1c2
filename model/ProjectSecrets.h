#pragma once

#include "model/ProjectSecretsState.h"

#include <QStringList>

namespace Model {

class Project;

// The project's secrets (the database password, the SMTP and administrator passwords, the
// Git password, the connection scripts' access key) and the secret service: the desktop's keychain
// keyed by the project's identifier, or a sealed text in the project file where no keychain
// answers. The project file never holds a secret in clear.
namespace ProjectSecrets {

// The secrets, by the names the keychain entries and the project file use.
const QStringList &names();

// What a save changed at the secret service, so that its end can complete or undo it.
struct SaveTicket
{
    State before;
    QStringList storedNow; // stored under the project's identifier by this save
    QStringList toMove;    // unchanged, kept under an earlier identifier
};

// Before the project is written: hands changed secrets to the secret service and keeps what
// the file is to hold for them. Throws std::runtime_error when the keychain refuses one.
SaveTicket prepareSave(Project &project);

// After the write: when the file was written, secrets kept under an earlier identifier (Save
// As under a new name) move to the new one, so that each is kept once; when it was not, what
// prepareSave stored under a new identifier is taken back and the record is as before.
void finishSave(Project &project, const SaveTicket &ticket, bool written);

// After the project is read: takes the secrets back from the secret service. A secret stays
// empty when the service does not have it (another user, a fresh settings store).
void restoreAfterOpen(Project &project);

} // namespace ProjectSecrets
} // namespace Model
