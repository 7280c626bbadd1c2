#include "platform/SecretStore.h"
#include "platform/SettingsStore.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

const QString kPassword = QStringLiteral("Tr0ub4dor&3-not-in-clear");

QByteArray contents(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

// Catches the fallback storing the password in clear, failing to open it again with the same
// store, or opening it with another user's (a fresh) store.
TEST(SecretStore, SealedInProjectWithoutSecretService)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("17.0.ini"));
    TSettingsStore settings(ini);
    TSecretStore secrets(settings, TSecretStore::TKind::SealedInProject);
    const QString sealed =
        secrets.store(QStringLiteral("project-1"), QStringLiteral("DbPWD"), kPassword);
    ASSERT_TRUE(sealed.startsWith(QLatin1String(TSecretStore::sealedPrefix)));
    EXPECT_FALSE(sealed.contains(kPassword));
    EXPECT_NE(sealed, secrets.store(QStringLiteral("project-1"), QStringLiteral("DbPWD"),
                                    kPassword)); // a fresh nonce each time
    EXPECT_FALSE(contents(ini).contains(kPassword.toUtf8()));
    EXPECT_TRUE(settings.valueExists(QStringLiteral("Settings\\Secrets"), QStringLiteral("Key")));
    EXPECT_EQ(QFileInfo(ini).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    EXPECT_EQ(secrets.retrieve(QStringLiteral("project-1"), QStringLiteral("DbPWD"), sealed),
              kPassword);

    TSettingsStore reopened(ini);
    EXPECT_EQ(TSecretStore(reopened, TSecretStore::TKind::SealedInProject)
                  .retrieve(QStringLiteral("project-1"), QStringLiteral("DbPWD"), sealed),
              kPassword);

    TSettingsStore fresh(dir.filePath(QStringLiteral("other.ini")));
    EXPECT_EQ(TSecretStore(fresh, TSecretStore::TKind::SealedInProject)
                  .retrieve(QStringLiteral("project-1"), QStringLiteral("DbPWD"), sealed),
              QString());
    const qsizetype prefix = qsizetype(strlen(TSecretStore::sealedPrefix));
    QByteArray box = QByteArray::fromBase64(sealed.mid(prefix).toLatin1());
    box[box.size() - 2] = char(box[box.size() - 2] ^ 0x01);
    const QString tampered = sealed.left(prefix) + QString::fromLatin1(box.toBase64());
    EXPECT_TRUE(secrets.retrieve(QStringLiteral("p"), QStringLiteral("DbPWD"), tampered).isEmpty());
    EXPECT_EQ(secrets.retrieve(QStringLiteral("p"), QStringLiteral("DbPWD"), QString()), QString());
}

// Catches the wrong store chosen where no session bus exists (CI, a bare server).
TEST(SecretStore, DetectsNoSecretServiceWithoutSessionBus)
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "a session bus is running";
    EXPECT_EQ(TSecretStore::detect(), TSecretStore::TKind::SealedInProject);
}

// Catches the keychain road writing anything into the project file or the INI, losing a
// secret when the project's identifier changes, or keeping it under the old identifier.
// Runs only under the keyring wrapper (VARNISTO_KEYRING_TEST=1).
TEST(SecretStore, KeychainKeyedByProjectAndMoved)
{
    if (qEnvironmentVariableIsEmpty("VARNISTO_KEYRING_TEST"))
        GTEST_SKIP() << "runs under dbus-run-session with gnome-keyring (SecretStoreKeyringTest)";
    ASSERT_EQ(TSecretStore::detect(), TSecretStore::TKind::Keychain);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("17.0.ini"));
    TSettingsStore settings(ini);
    TSecretStore secrets(settings, TSecretStore::TKind::Keychain);
    const QString oldId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString newId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    EXPECT_EQ(secrets.store(oldId, QStringLiteral("DbPWD"), kPassword), QString());
    EXPECT_FALSE(contents(ini).contains(kPassword.toUtf8()));
    EXPECT_EQ(secrets.retrieve(oldId, QStringLiteral("DbPWD"), QString()), kPassword);
    secrets.move(oldId, newId, {QStringLiteral("DbPWD"), QStringLiteral("SmtpPassword")});
    EXPECT_EQ(secrets.retrieve(newId, QStringLiteral("DbPWD"), QString()), kPassword);
    EXPECT_EQ(secrets.retrieve(oldId, QStringLiteral("DbPWD"), QString()), QString());
    secrets.remove(newId, QStringLiteral("DbPWD"));
    EXPECT_EQ(secrets.retrieve(newId, QStringLiteral("DbPWD"), QString()), QString());
}
