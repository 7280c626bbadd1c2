// The settings sheet's package mode against a registry served over HTTPS on 127.0.0.1 with a
// certificate authority of the test's own, trusted only through the sheet's TLS configuration.
#include "platform/PropertyGrid.h"
#include "platform/SettingsStore.h"
#include "settings/frmSetting.h"
#include "tests/main/HttpsTestServer.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using HttpsTest::certificates;

// The registry: answers in JSON.
class TRegistryServer : public HttpsTest::TServer
{
public:
    TRegistryServer() : TServer("application/json") {}
};

bool waitFor(const std::function<bool()> &done, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The sheet's request is over once its wait cursor is gone.
bool waitForReply()
{
    return waitFor([] { return QApplication::overrideCursor() == nullptr; });
}

QStringList offered(const QComboBox &box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    return items;
}

class PackageRegistryHttps : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TSettingsStore::program().writeString(QStringLiteral("Settings\\General"),
                                              QStringLiteral("PackageRegistryUrl"),
                                              registry.address());
        sheet.RegistryTls = certificates().trusting();
        sheet.SetAllowAdd(true);
    }

    void search(const QString &text)
    {
        sheet.edSearch->setEditText(text);
        sheet.runSearch();
        ASSERT_TRUE(waitForReply());
    }

    void add(const QString &name)
    {
        sheet.edSearch->setEditText(name);
        sheet.Button->click();
        ASSERT_TRUE(waitForReply());
    }

    QString valueOf(const QString &caption) const
    {
        for (const QString &row : sheet.editorRowNames())
            if (sheet.vgSetting->caption(row) == caption)
                return sheet.rowValue(row);
        ADD_FAILURE() << "no row " << caption.toStdString();
        return {};
    }

    TRegistryServer registry;
    QWidget owner;
    TfrmSetting sheet{&owner};
};

} // namespace

// Catches replies without results replacing the offered names, the search text reaching the
// registry unencoded, or the names offered out of the reply's order.
TEST_F(PackageRegistryHttps, SearchRepliesFillTheListOnlyWithResults)
{
    const QStringList earlier{"earlier/offer"};
    struct Case
    {
        const char *name;
        QByteArray reply;
        QStringList expected;
    };
    const Case cases[] = {
        {"total below 1", R"({"total":0,"results":[{"name":"a/b"}]})", earlier},
        {"not an object", R"([{"name":"a/b"}])", earlier},
        {"not JSON", "<html>busy</html>", earlier},
        {"results in order",
         R"({"total":2,"results":[{"name":"zeta/z"},{"name":"alpha/a"}]})",
         {"zeta/z", "alpha/a"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sheet.edSearch->clear();
        sheet.edSearch->addItems(earlier);
        registry.bodies.insert(QStringLiteral("/search.json"), c.reply);
        const qsizetype before = registry.requests.size();
        search(QStringLiteral("mon log&x=1"));
        ASSERT_EQ(registry.requests.size(), before + 1);
        EXPECT_EQ(registry.requests.last(), "/search.json?q=mon%20log%26x%3D1");
        EXPECT_EQ(offered(*sheet.edSearch), c.expected);
        EXPECT_EQ(sheet.edSearch->currentText(), "mon log&x=1") << "the typed text stays";
        EXPECT_TRUE(sheet.Button->isEnabled());
    }
}

// Catches a development version taken as the constraint, the "v" kept, a caption added twice
// or asked for again, or a name that would leave the registry's folder being sent.
TEST_F(PackageRegistryHttps, AddedPackagesTakeTheirFirstReleasedVersion)
{
    struct Case
    {
        const char *package;
        QByteArray reply;
        const char *value;
    };
    const Case cases[] = {
        {"acme/tagged", R"({"package":{"versions":{"dev-main":{},"v2.1.0":{},"1.0.0":{}}}})",
         "^2.1.0"},
        {"acme/stable", R"({"package":{"versions":{"1.4.2-stable":{}}}})", "^1.4.2-stable"},
        {"acme/devonly", R"({"package":{"versions":{"dev-master":{},"2.x-dev":{}}}})", ""},
        {"acme/array", R"({"package":[]})", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.package);
        registry.bodies.insert(QStringLiteral("/packages/%1.json").arg(c.package), c.reply);
        add(QString::fromLatin1(c.package));
        EXPECT_EQ(registry.requests.last(), QStringLiteral("/packages/%1.json").arg(c.package));
        EXPECT_EQ(valueOf(QString::fromLatin1(c.package)), QString::fromLatin1(c.value));
    }
    const qsizetype rows = sheet.editorRowNames().size();
    const qsizetype asked = registry.requests.size();
    add(QStringLiteral("acme/tagged"));
    add(QStringLiteral("../etc/passwd"));
    EXPECT_EQ(registry.requests.size(), asked) << "nothing sent";
    EXPECT_EQ(sheet.editorRowNames().size(), rows + 1) << "only the new caption is a row";
}

// Catches a registry whose certificate no trusted authority signed being read.
TEST_F(PackageRegistryHttps, AnUntrustedRegistryIsNotRead)
{
    QWidget otherOwner;
    TfrmSetting untrusting(&otherOwner);
    untrusting.SetAllowAdd(true);
    registry.bodies.insert(QStringLiteral("/search.json"),
                           R"({"total":1,"results":[{"name":"evil/pack"}]})");
    untrusting.edSearch->setEditText(QStringLiteral("pack"));
    untrusting.runSearch();
    ASSERT_TRUE(waitForReply());
    EXPECT_EQ(untrusting.edSearch->count(), 0);
    EXPECT_TRUE(registry.requests.isEmpty()) << "the handshake fails before any request";
    EXPECT_TRUE(untrusting.Button->isEnabled());
}
