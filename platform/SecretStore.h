#pragma once

#include <QString>
#include <QStringList>

class TSettingsStore;

// Where the program keeps secrets (database and mail passwords): the desktop's secret store
// through QtKeychain, keyed by the project's identifier; where no secret service runs, the
// project file keeps the secret sealed with libsodium's crypto_secretbox under a key of the
// user's settings store (section "Settings\Secrets"). Which one applies is kind(). A secret is
// never written anywhere in clear and never appears in an error text.
class TSecretStore
{
public:
    enum class TKind {
        Keychain,       // store() returns an empty text: nothing goes into the project file
        SealedInProject // store() returns the sealed text that the project file keeps
    };

    TSecretStore(TSettingsStore &settings, TKind kind);

    // Keychain when a secret service answers on this desktop, else SealedInProject.
    static TKind detect();

    TKind kind() const { return m_kind; }

    // Keeps `secret` for (project, name). Returns what the project file is to hold for it.
    // An empty secret removes the stored one. Throws std::runtime_error on a keychain failure.
    QString store(const QString &projectId, const QString &name, const QString &secret);

    // The secret, or an empty text when none is kept or the sealed text cannot be opened
    // with this user's key (another user, a fresh settings store).
    QString retrieve(const QString &projectId, const QString &name, const QString &projectText);

    void remove(const QString &projectId, const QString &name);

    // The project got a new identifier (Save As): its keychain entries follow it. Sealed
    // texts do not depend on the identifier and need no move.
    void move(const QString &oldProjectId, const QString &newProjectId, const QStringList &names);

    static constexpr const char *sealedPrefix = "sodium:";
    static constexpr const char *keychainService = "Varnisto";

private:
    QByteArray key(bool create);
    QString seal(const QString &secret);
    QString unseal(const QString &sealed);

    TSettingsStore &m_settings;
    TKind m_kind;
};
