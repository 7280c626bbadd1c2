/*
 * Keeps named secrets per project in one of two places, chosen when the store is built. With
 * TKind::Keychain a secret goes to the desktop's secret service and store() returns an empty text;
 * with TKind::SealedInProject it comes back encrypted, as prefixed text that the caller keeps and
 * hands to retrieve() later. The sealing key lives in the settings store and is made when first
 * needed for sealing. Keychain access runs a job in a local event loop, so the caller waits while
 * events are still delivered.
 */
#include "platform/SecretStore.h"

#include "platform/SettingsStore.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>
#include <sodium.h>

#include <stdexcept>

namespace {

const QString kSection = QStringLiteral("Settings\\Secrets");
const QString kKeyValue = QStringLiteral("Key");

QString serviceName()
{
    return QLatin1String(TSecretStore::keychainService);
}

QString keychainKey(const QString &projectId, const QString &name)
{
    return projectId + QLatin1Char('/') + name;
}

// Runs a QtKeychain job to its end; the jobs report through a signal only.
void runJob(QKeychain::Job &job)
{
    // The jobs here live on the caller's stack, so a finished job must not delete itself; its
    // error and data are also read after the loop ends.
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
}

void ensureSodium()
{
    if (sodium_init() < 0)
        throw std::runtime_error("The encryption library could not be initialised.");
}

} // namespace

TSecretStore::TSecretStore(TSettingsStore &settings, TKind kind)
    : m_settings(settings), m_kind(kind)
{
    ensureSodium();
}

TSecretStore::TKind TSecretStore::detect()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return TKind::SealedInProject;
    QKeychain::ReadPasswordJob probe(serviceName());
    probe.setKey(QStringLiteral("probe/availability"));
    runJob(probe);
    // The probe entry need not exist: EntryNotFound also shows that a service took the question.
    // Any other error leads to sealing.
    const bool answers =
        probe.error() == QKeychain::NoError || probe.error() == QKeychain::EntryNotFound;
    return answers ? TKind::Keychain : TKind::SealedInProject;
}

QByteArray TSecretStore::key(bool create)
{
    QByteArray key = QByteArray::fromBase64(m_settings.readString(kSection, kKeyValue).toLatin1());
    // Without create a missing or wrong-sized key gives an empty array, so opening a text never
    // writes settings. With create such a key is replaced, and texts sealed under another key do
    // not open with the new one.
    if (key.size() == crypto_secretbox_KEYBYTES || !create)
        return key.size() == crypto_secretbox_KEYBYTES ? key : QByteArray();
    key.resize(crypto_secretbox_KEYBYTES);
    randombytes_buf(key.data(), size_t(key.size()));
    m_settings.writeString(kSection, kKeyValue, QString::fromLatin1(key.toBase64()));
    return key;
}

QString TSecretStore::seal(const QString &secret)
{
    const QByteArray k = key(true);
    const QByteArray plain = secret.toUtf8();
    // Laid out as nonce, authentication tag, ciphertext: a 10-byte secret gives 24 + 16 + 10 = 50
    // bytes, which are 68 characters in base64.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    // The nonce is drawn anew for each seal, because secretbox must not use one twice under the
    // same key; sealing one secret twice thus gives different texts.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.constData()),
                          quint64(plain.size()), nonce,
                          reinterpret_cast<const unsigned char *>(k.constData()));
    return QLatin1String(sealedPrefix) + QString::fromLatin1(box.toBase64());
}

QString TSecretStore::unseal(const QString &sealed)
{
    if (!sealed.startsWith(QLatin1String(sealedPrefix)))
        return {};
    const QByteArray k = key(false);
    const QByteArray box = QByteArray::fromBase64(sealed.mid(int(strlen(sealedPrefix))).toLatin1());
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // A box shorter than the overhead would give plain a negative size below.
    if (k.isEmpty() || box.size() < overhead)
        return {};
    QByteArray plain(box.size() - overhead, '\0');
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   quint64(box.size() - crypto_secretbox_NONCEBYTES), nonce,
                                   reinterpret_cast<const unsigned char *>(k.constData())) != 0)
        return {};
    return QString::fromUtf8(plain);
}

QString TSecretStore::store(const QString &projectId, const QString &name, const QString &secret)
{
    if (secret.isEmpty()) {
        remove(projectId, name);
        return {};
    }
    if (m_kind == TKind::SealedInProject)
        return seal(secret);
    QKeychain::WritePasswordJob job(serviceName());
    job.setKey(keychainKey(projectId, name));
    job.setTextData(secret);
    runJob(job);
    if (job.error() != QKeychain::NoError)
        throw std::runtime_error(
            QStringLiteral("The secret could not be stored in the desktop's keychain: %1")
                .arg(job.errorString())
                .toStdString());
    return {};
}

QString TSecretStore::retrieve(const QString &projectId, const QString &name,
                               const QString &projectText)
{
    // The prefix is looked at before the kind, so a text sealed where no keychain ran still opens
    // on a desktop that has one, given the same settings key.
    if (projectText.startsWith(QLatin1String(sealedPrefix)))
        return unseal(projectText);
    if (m_kind != TKind::Keychain)
        return {};
    QKeychain::ReadPasswordJob job(serviceName());
    job.setKey(keychainKey(projectId, name));
    runJob(job);
    return job.error() == QKeychain::NoError ? job.textData() : QString();
}

void TSecretStore::remove(const QString &projectId, const QString &name)
{
    if (m_kind != TKind::Keychain)
        return;
    QKeychain::DeletePasswordJob job(serviceName());
    job.setKey(keychainKey(projectId, name));
    runJob(job);
}

void TSecretStore::move(const QString &oldProjectId, const QString &newProjectId,
                        const QStringList &names)
{
    if (m_kind != TKind::Keychain || oldProjectId == newProjectId)
        return;
    for (const QString &name : names) {
        const QString secret = retrieve(oldProjectId, name, QString());
        if (secret.isEmpty())
            continue;
        // The new entry is written before the old one goes: if store() throws, the secret is still
        // there under the old identifier.
        store(newProjectId, name, secret);
        remove(oldProjectId, name);
    }
}
