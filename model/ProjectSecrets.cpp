/*
 * Keeps a project's passwords in step with the secret store and with the records that remember
 * what was last stored. Opening a project calls restoreAfterOpen, which fills the project from the
 * store. Saving is a pair: prepareSave stores changed values and returns a ticket, the project
 * file is written, and finishSave then completes the change or undoes it with that ticket. With a
 * keychain the entries are filed under the project's identifier, so a changed identifier means
 * moving them.
 */
#include "model/ProjectSecrets.h"

#include "model/Project.h"
#include "platform/SecretStore.h"
#include "platform/SettingsStore.h"

namespace Model::ProjectSecrets {

namespace {

const QString dbPassword = QStringLiteral("DbPWD");
const QString smtpPassword = QStringLiteral("SmtpPassword");
const QString adminPassword = QStringLiteral("AdminPassword");
const QString gitPassword = QStringLiteral("GitPassword");
// The access key of the connection scripts on the web server.
const QString tunnelKey = QStringLiteral("TunnelSecret");
// A linked database's password: this prefix and its DbID.
const QString linkPasswordPrefix = QStringLiteral("LinkDbPWD:");

TSecretStore secretStore()
{
    // Asking the desktop whether a keychain answers takes a round trip: once per run is enough.
    static const TSecretStore::TKind kind = TSecretStore::detect();
    return TSecretStore(TSettingsStore::program(), kind);
}

// Turns a secret's name into the place that holds it; setValue does the same for writing, so a new
// fixed secret with its own property needs a branch in both. LinkDbPWD:7 looks up the linked
// database 7, and one that is not found gives an empty text.
QString valueOf(const Project &project, const QString &name)
{
    if (name.startsWith(linkPasswordPrefix)) {
        const auto link = project.linkDatabases()->byId(name.mid(linkPasswordPrefix.size()));
        return link ? link->DbPWD() : QString();
    }
    if (name == dbPassword)
        return project.database() ? project.database()->DbPWD() : QString();
    if (name == smtpPassword)
        return project.SmtpPassword();
    if (name == adminPassword)
        return project.AdminPassword();
    // The git password and the tunnel key have no branch above and live in the project's settings.
    return project.setting(name).toString();
}

void setValue(Project &project, const QString &name, const QString &value)
{
    if (name.startsWith(linkPasswordPrefix)) {
        if (const auto link = project.linkDatabases()->byId(name.mid(linkPasswordPrefix.size())))
            link->setPassword(value);
    } else if (name == dbPassword) {
        if (project.database())
            project.database()->SetDbPWD(value);
    } else if (name == smtpPassword) {
        project.SetSmtpPassword(value);
    } else if (name == adminPassword) {
        project.SetAdminPassword(value);
    } else {
        project.setSetting(name, value);
    }
}

// The fixed secrets and one password per linked database.
QStringList namesOf(const Project &project)
{
    QStringList all = names();
    // secretName() has to start with linkPasswordPrefix, or valueOf would look for a setting of
    // that name.
    for (const auto &link : project.linkDatabases()->items())
        all << link->secretName();
    return all;
}

} // namespace

const QStringList &names()
{
    static const QStringList all{dbPassword, smtpPassword, adminPassword, gitPassword, tunnelKey};
    return all;
}

SaveTicket prepareSave(Project &project)
{
    State &state = project.secrets();
    // Taken before anything below changes the state, because finishSave goes back to it when the
    // file could not be written.
    SaveTicket ticket{state, {}, {}};
    const QString id = project.ProjectID();
    TSecretStore store = secretStore();
    const bool keychain = store.kind() == TSecretStore::TKind::Keychain;
    // An empty keychainProjectId means that no identifier is on record yet, so there is nothing to
    // move.
    const bool idChanged =
        keychain && !state.keychainProjectId.isEmpty() && state.keychainProjectId != id;
    // A removed linked database's password goes from the store and the file.
    const QStringList current = namesOf(project);
    for (auto it = state.records.begin(); it != state.records.end();) {
        if (it.key().startsWith(linkPasswordPrefix) && !current.contains(it.key())) {
            if (keychain && !it->storedValue.isEmpty())
                store.remove(id, it.key());
            it = state.records.erase(it);
        } else {
            ++it;
        }
    }
    for (const QString &name : current) {
        const QString value = valueOf(project, name);
        Record &record = state.records[name];
        // An unchanged value keeps its record and file text. A name seen for the first time has an
        // empty record, so an empty secret is not stored.
        if (record.storedValue == value) {
            // A sealed text does not depend on the identifier; a keychain entry follows it.
            if (idChanged && !value.isEmpty())
                ticket.toMove << name;
            continue;
        }
        record.fileText = store.store(id, name, value);
        record.storedValue = value;
        // Tells finishSave which entries already carry a new value under the current identifier.
        ticket.storedNow << name;
    }
    return ticket;
}

void finishSave(Project &project, const SaveTicket &ticket, bool written)
{
    State &state = project.secrets();
    const QString id = project.ProjectID();
    TSecretStore store = secretStore();
    if (store.kind() != TSecretStore::TKind::Keychain) {
        // Here the secrets travel as text in the project file, so undoing a failed write takes no
        // more than the old records.
        if (!written)
            state = ticket.before;
        return;
    }
    const QString oldId = ticket.before.keychainProjectId;
    const bool idChanged = !oldId.isEmpty() && oldId != id;
    if (written) {
        if (idChanged) {
            // Moved only now, since until the new file was written the old one still needed its
            // entries under the old identifier. The names in storedNow already have their new
            // values under the new identifier, so their old entries are just removed.
            store.move(oldId, id, ticket.toMove);
            for (const QString &name : ticket.storedNow)
                store.remove(oldId, name);
        }
        state.keychainProjectId = id;
        return;
    }
    // The old file is as it was: under a new identifier the new entries go, under the same one
    // the old values come back.
    for (const QString &name : ticket.storedNow) {
        // Without an old identifier there is no earlier entry to bring back. Otherwise, if a
        // password went from "a" to "b" under the same identifier, the ticket's record still holds
        // "a", and that is stored again.
        if (idChanged || oldId.isEmpty())
            store.remove(id, name);
        else
            store.store(id, name, ticket.before.records.value(name).storedValue);
    }
    state = ticket.before;
}

void restoreAfterOpen(Project &project)
{
    State &state = project.secrets();
    TSecretStore store = secretStore();
    const QString id = project.ProjectID();
    for (const QString &name : namesOf(project)) {
        Record &record = state.records[name];
        // Without a database there is no place to put this password, so its record is left as it
        // was.
        if (name == dbPassword && !project.database())
            continue;
        const QString value = store.retrieve(id, name, record.fileText);
        // Remembered as stored, so the next prepareSave sees no change and does not store it
        // again.
        record.storedValue = value;
        // An empty result does not overwrite what the project already holds. Such a value then
        // differs from its record and is stored by the next save.
        if (!value.isEmpty())
            setValue(project, name, value);
    }
    // Lets a later save notice that the identifier has changed since the project was opened.
    if (store.kind() == TSecretStore::TKind::Keychain)
        state.keychainProjectId = id;
}

} // namespace Model::ProjectSecrets
