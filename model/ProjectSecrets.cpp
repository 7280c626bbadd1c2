#include "model/ProjectSecrets.h"

#include "model/Project.h"
#include "platform/SecretStore.h"
#include "platform/SettingsStore.h"

namespace Model::ProjectSecrets {

namespace {

const QString passwordName = QStringLiteral("DbPWD");

TSecretStore secretStore()
{
    // Asking the desktop whether a keychain answers takes a round trip: once per run is enough.
    static const TSecretStore::TKind kind = TSecretStore::detect();
    return TSecretStore(TSettingsStore::program(), kind);
}

// What a stored text was made for: the same password of the same project needs no new one
// (a new seal would change the file at every save).
QString storedFor(const Project &project, const QString &password)
{
    return project.ProjectID() + QChar(0) + password;
}

} // namespace

void prepareSave(Project &project)
{
    const auto database = project.database();
    if (!database)
        return;
    const QString password = database->DbPWD();
    const QString key = storedFor(project, password);
    if (database->passwordSealedFrom() == key || (password.isEmpty() && database->passwordFileText().isEmpty()
                                                  && database->passwordSealedFrom().isEmpty()))
        return;
    TSecretStore store = secretStore();
    database->setPasswordFileText(store.store(project.ProjectID(), passwordName, password));
    database->setPasswordSealedFrom(key);
}

void restoreAfterOpen(Project &project)
{
    const auto database = project.database();
    if (!database)
        return;
    TSecretStore store = secretStore();
    const QString password = store.retrieve(project.ProjectID(), passwordName, database->passwordFileText());
    if (password.isEmpty())
        return;
    database->SetDbPWD(password);
    database->setPasswordSealedFrom(storedFor(project, password));
}

} // namespace Model::ProjectSecrets
