#include "ModelTestSupport.h"

#include "model/ProjectBuilder.h"
#include "platform/SecretStore.h"
#include "platform/SettingsStore.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

#include <gtest/gtest.h>

using namespace Model;

namespace {

struct Secret
{
    const char *name;
    const char *value;
};

// One of each kind of secret the project keeps: the database password, two project
// properties and a setting by name.
const Secret kSecrets[] = {
    {"DbPWD", "db-Pa55word-in-clear"},
    {"SmtpPassword", "smtp-Pa55word-in-clear"},
    {"AdminPassword", "admin-Pa55word-in-clear"},
    {"GitPassword", "git-Pa55word-in-clear"},
    {"TunnelSecret", "tunnel-Key-in-clear"},
};

QString name(const Secret &secret)
{
    return QString::fromLatin1(secret.name);
}
QString value(const Secret &secret)
{
    return QString::fromLatin1(secret.value);
}

QString secretOf(const Root &root, const QString &name)
{
    const auto project = root.project();
    if (name == QLatin1String("DbPWD"))
        return project->database() ? project->database()->DbPWD() : QString();
    if (name == QLatin1String("SmtpPassword"))
        return project->SmtpPassword();
    if (name == QLatin1String("AdminPassword"))
        return project->AdminPassword();
    return project->setting(name).toString();
}

bool keychainRuns()
{
    return TSecretStore::detect() == TSecretStore::TKind::Keychain;
}

TSecretStore secretStore()
{
    return TSecretStore(TSettingsStore::program(), TSecretStore::detect());
}

class SecretsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = ModelTest::newRoot();
        ProjectBuilder builder(QStringLiteral("demo"));
        builder.addTables(1, 2);
        m_root->adoptProject(builder.build());
        // A fresh identifier per test, so that keychain entries of one test never meet another's.
        m_root->Project()->SetProjectID(QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
        const auto project = m_root->project();
        project->database()->SetDbPWD(value(kSecrets[0]));
        project->SetSmtpPassword(value(kSecrets[1]));
        project->SetAdminPassword(value(kSecrets[2]));
        m_root->SetSetting(name(kSecrets[3]), value(kSecrets[3]));
        m_root->SetSetting(name(kSecrets[4]), value(kSecrets[4]));
    }
    QString path(const char *file) const { return m_folder.filePath(QLatin1String(file)); }
    std::shared_ptr<Root> reopened(const QString &file) const
    {
        auto root = ModelTest::newRoot();
        root->NewProject(QString());
        EXPECT_TRUE(root->OpenProject(file, false)) << root->Project()->LastError().toStdString();
        return root;
    }
    static void expectNoSecretIn(const QByteArray &bytes, const char *where)
    {
        for (const Secret &secret : kSecrets) {
            SCOPED_TRACE(where);
            SCOPED_TRACE(secret.name);
            EXPECT_FALSE(bytes.contains(secret.value));
        }
    }
    void expectSecrets(const Root &root, bool present) const
    {
        for (const Secret &secret : kSecrets) {
            SCOPED_TRACE(secret.name);
            EXPECT_EQ(secretOf(root, name(secret)), present ? value(secret) : QString());
        }
    }

    QTemporaryDir m_folder;
    std::shared_ptr<Root> m_root;
};

} // namespace

// Catches a secret written into the project file or the settings store in clear, one that does
// not come back for the same user, or reopening that counts as a change.
TEST_F(SecretsTest, NeverInClearAndBackForTheSameUser)
{
    ASSERT_TRUE(m_root->SaveProject(path("demo.qrx")))
        << m_root->Project()->LastError().toStdString();
    expectNoSecretIn(ModelTest::fileBytes(path("demo.qrx")), "project file");
    expectNoSecretIn(ModelTest::fileBytes(TSettingsStore::program().fileName()), "settings store");
    const auto root = reopened(path("demo.qrx"));
    expectSecrets(*root, true);
    EXPECT_FALSE(root->Modified());
    // Saving again without a change stores nothing anew: the file stays as it was.
    const QByteArray first = ModelTest::fileBytes(path("demo.qrx"));
    ASSERT_TRUE(root->SaveProject(path("demo.qrx")));
    EXPECT_EQ(ModelTest::fileBytes(path("demo.qrx")), first);
}

// Catches a sealed secret that opens with another user's key (a fresh settings store).
TEST_F(SecretsTest, AFreshSettingsStoreGetsNoSecret)
{
    if (keychainRuns())
        GTEST_SKIP() << "the keychain keeps the secrets, not the settings store";
    ASSERT_TRUE(m_root->SaveProject(path("demo.qrx")));
    const QString programFile = TSettingsStore::program().fileName();
    TSettingsStore::setProgramFile(path("fresh.ini"));
    const auto root = reopened(path("demo.qrx"));
    TSettingsStore::setProgramFile(programFile);
    expectSecrets(*root, false);
    EXPECT_EQ(root->project()->database()->ObjectCount(), 1);
}

// Catches Save As under a new identifier that loses the secrets, keeps a second copy under the
// old identifier, or a Save a Copy (same identifier) that the copy cannot open.
TEST_F(SecretsTest, ANewIdentifierMovesTheSecretsAndACopySharesThem)
{
    ASSERT_TRUE(m_root->SaveProject(path("demo.qrx")));
    const QString oldId = m_root->Project()->ProjectID();
    ASSERT_TRUE(m_root->SaveProject(path("copy.qrx")));
    expectSecrets(*reopened(path("copy.qrx")), true);

    const QString newId = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    m_root->Project()->SetProjectID(newId);
    ASSERT_TRUE(m_root->SaveProject(path("renamed.qrx")));
    expectNoSecretIn(ModelTest::fileBytes(path("renamed.qrx")), "renamed project file");
    expectSecrets(*reopened(path("renamed.qrx")), true);
    if (!keychainRuns())
        return; // sealed texts travel with the file and do not depend on the identifier
    TSecretStore store = secretStore();
    for (const Secret &secret : kSecrets) {
        SCOPED_TRACE(secret.name);
        EXPECT_EQ(store.retrieve(newId, name(secret), QString()), value(secret));
        EXPECT_EQ(store.retrieve(oldId, name(secret), QString()), QString());
    }
}

// Catches a failed save under a new identifier that moves the secrets away from the file that
// still names the old one, or leaves entries under the new identifier behind.
TEST_F(SecretsTest, AFailedSaveUnderANewIdentifierMovesNothing)
{
    ASSERT_TRUE(m_root->SaveProject(path("demo.qrx")));
    const QString newId = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    m_root->Project()->SetProjectID(newId);
    m_root->project()->SetSmtpPassword(QStringLiteral("changed-smtp"));
    ModelTest::writeBytes(path("blocker"), "a regular file");
    EXPECT_FALSE(m_root->SaveProject(path("blocker") + QStringLiteral("/demo.qrx")));
    expectSecrets(*reopened(path("demo.qrx")), true);
    if (keychainRuns()) {
        TSecretStore store = secretStore();
        for (const Secret &secret : kSecrets) {
            SCOPED_TRACE(secret.name);
            EXPECT_EQ(store.retrieve(newId, name(secret), QString()), QString());
        }
    }
    // The next save that succeeds moves them, with the changed value.
    ASSERT_TRUE(m_root->SaveProject(path("demo.qrx")));
    const auto root = reopened(path("demo.qrx"));
    EXPECT_EQ(root->project()->SmtpPassword(), QStringLiteral("changed-smtp"));
    EXPECT_EQ(root->project()->AdminPassword(), value(kSecrets[2]));
}

// Catches a cleared secret that comes back from the secret service after reopening.
TEST_F(SecretsTest, AClearedSecretStaysCleared)
{
    ASSERT_TRUE(m_root->SaveProject(path("demo.qrx")));
    m_root->project()->SetAdminPassword(QString());
    m_root->SetSetting(QStringLiteral("GitPassword"), QString());
    ASSERT_TRUE(m_root->SaveProject(path("demo.qrx")));
    const auto root = reopened(path("demo.qrx"));
    EXPECT_EQ(root->project()->AdminPassword(), QString());
    EXPECT_EQ(root->Setting(QStringLiteral("GitPassword")).toString(), QString());
    EXPECT_EQ(root->project()->SmtpPassword(), value(kSecrets[1]));
}

// Catches the keyring run passing without the keychain ever being used: there the secrets
// must be in the desktop's keyring, as another program (secret-tool) reads it, and the project
// file must carry none of them, not even sealed.
// Built only into the program that the keyring run starts (ModelSecretsKeyringTest).
#ifdef VARNISTO_KEYRING_RUN
TEST_F(SecretsTest, UnderTheKeyringRunTheKeyringHoldsTheSecrets)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("VARNISTO_KEYRING_TEST"))
        << "start it through tests/platform/run-with-keyring.sh";
    ASSERT_TRUE(keychainRuns()) << "the keyring run has no working secret service";
    const QString secretTool = QStandardPaths::findExecutable(QStringLiteral("secret-tool"));
    ASSERT_FALSE(secretTool.isEmpty()) << "secret-tool (package libsecret-tools) is missing";
    ASSERT_TRUE(m_root->SaveProject(path("demo.qrx")))
        << m_root->Project()->LastError().toStdString();
    const QString id = m_root->Project()->ProjectID();
    for (const Secret &secret : kSecrets) {
        SCOPED_TRACE(secret.name);
        QProcess lookup;
        lookup.start(secretTool, {QStringLiteral("lookup"), QStringLiteral("server"),
                                  QLatin1String(TSecretStore::keychainService),
                                  QStringLiteral("user"), id + QLatin1Char('/') + name(secret)});
        ASSERT_TRUE(lookup.waitForFinished(10000));
        EXPECT_EQ(QString::fromUtf8(lookup.readAllStandardOutput()).trimmed(), value(secret));
    }
    const QByteArray file = ModelTest::fileBytes(path("demo.qrx"));
    expectNoSecretIn(file, "project file");
    EXPECT_FALSE(file.contains("<Secret ")) << "a secret was sealed into the file";
    expectNoSecretIn(ModelTest::fileBytes(TSettingsStore::program().fileName()), "settings store");
}
#endif
