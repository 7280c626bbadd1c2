#pragma once

namespace Model {

class Project;

// The project's secrets and the secret service: the desktop's keychain keyed by the project's
// identifier, or a sealed text in the project file where no keychain answers.
namespace ProjectSecrets {

// Before the project is written: hands the database password to the secret service and keeps
// what the file is to hold for it. Throws std::runtime_error when the keychain refuses it.
void prepareSave(Project &project);

// After the project is read: takes the database password back from the secret service. It
// stays empty when the service does not have it (another user, a fresh settings store).
void restoreAfterOpen(Project &project);

} // namespace ProjectSecrets
} // namespace Model
