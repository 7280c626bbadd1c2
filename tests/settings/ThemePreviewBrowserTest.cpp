// The theme preview in the real web view, under an X server (xvfb-run): the page loads, a theme
// change reaches the page's computed style once the timer fired, and a user sheet's remote
// url() is refused before it leaves the program. With VARNISTO_SCREENS_DIR set, it keeps
// pictures of the preview on "Silver", after a colour change and after "Compile styles".
#include "app/MainForm.h"

#include "ui/MessageService.h"
#include "platform/CodeEditor.h"
#include "platform/SettingsStore.h"
#include "platform/WebPreviewLoader.h"

#include "tests/settings/SavedProjectSupport.h"
#include "tests/main/BuildTreePath.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString g_base;

QString screens()
{
    return qEnvironmentVariable("VARNISTO_SCREENS_DIR");
}

void saveScreen(QWidget &widget, const QString &name)
{
    if (screens().isEmpty())
        return;
    QTest::qWait(300);
    widget.grab().save(QDir(screens()).filePath(name));
}

QString evaluate(QWebEngineView *view, const QString &script)
{
    // The answer may come after the wait gave up: it lands in state of its own.
    auto answer = std::make_shared<std::pair<bool, QString>>();
    view->page()->runJavaScript(script, [answer](const QVariant &value) {
        *answer = {true, value.toString()};
    });
    if (!QTest::qWaitFor([&] { return answer->first; }, 10000))
        return QStringLiteral("(no answer)");
    return answer->second;
}

void writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text.toUtf8());
}

QString bodyBackground(QWebEngineView *view)
{
    return evaluate(view, QStringLiteral("getComputedStyle(document.body).backgroundColor"));
}

// The previews of windows made from now on are drawn by the real browser, loaded as the program
// loads it.
void useBrowserPreviews()
{
    TSettingsStore::program().writeString(QStringLiteral("Settings\\General"),
                                          QStringLiteral("GitPath"), g_base);
    TMainForm::setPreviewBrowserFactory(&WebPreview::createBrowser);
}

// The web view the HTML page's first showing made, null when it made none.
QWebEngineView *shownView(TMainForm &form)
{
    if (!form.previewBrowser())
        return nullptr;
    return form.plWB->findChild<QWebEngineView *>(QStringLiteral("wbPreview"));
}

QString unavailableText(TMainForm &form)
{
    const auto *text = form.plWB->findChild<QLabel *>(QStringLiteral("lbPreviewUnavailable"));
    return text ? text->text() : QString();
}

// A new project `name` connected to a database in `folder`.
void openProject(TMainForm &form, QTemporaryDir &folder, const QString &name)
{
    const QString database = SavedProject::makeDatabase(folder, name);
    form.ROOT()->NewProject(name);
    form.SetPROJECT(form.ROOT()->Project());
    SavedProject::connectDirect(form, database);
}

} // namespace

TEST(ThemePreviewBrowserTest, ThePreviewFollowsTheThemeAndStaysOffTheNetwork)
{
    useBrowserPreviews();
    QTemporaryDir folder;
    TMainForm form;
    openProject(form, folder, QStringLiteral("browser"));
    form.cbTheme->setCurrentIndex(form.cbTheme->findText(QStringLiteral("Silver")));
    form.cbThemeChange();

    // A loopback server that counts every connection made to it.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            ++connections;
            socket->close();
        }
    });
    const QString sheet = folder.filePath(QStringLiteral("remote.css"));
    writeFile(sheet, QStringLiteral(
                         ".content-header { background-image: url(http://127.0.0.1:%1/x.png); }")
                         .arg(server.serverPort()));
    form.PROJECT()->SetUserStyleSheetFile(sheet);

    form.resize(1400, 900);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.dxBarBtnHTMLClick();
    form.pcHTML->setCurrentWidget(form.TabTheme);
    QWebEngineView *view = shownView(form);
    ASSERT_NE(view, nullptr) << "the web view was not made when the HTML page showed: "
                             << unavailableText(form).toStdString();
    form.RestartPreviewTimer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->url().isEmpty(); }, 20000));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return bodyBackground(view) == QLatin1String("rgb(244, 246, 249)"); },
                        20000))
        << bodyBackground(view).toStdString(); // Silver's #f4f6f9
    // The inline AdminLTE sheet, the compiled sheet and the user sheet.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return evaluate(view, QStringLiteral("document.styleSheets.length")) ==
                   QLatin1String("3");
        },
        10000));
    saveScreen(form, QStringLiteral("preview-silver.png"));

    form.SetThemeRowValue(QStringLiteral("ThemeBodyBgColor"), QStringLiteral("#336699"));
    form.RestartPreviewTimer();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return bodyBackground(view) == QLatin1String("rgb(51, 102, 153)"); }, 20000))
        << bodyBackground(view).toStdString();
    saveScreen(form, QStringLiteral("preview-colour.png"));

    form.pcHTML->setCurrentWidget(form.pcHTML->findChild<QWidget *>(QStringLiteral("TabStyles")));
    form.pcStyles->setCurrentWidget(form.mmUserStyles);
    form.mmUserStyles->setText(QStringLiteral(".card { border: 4px solid #ff8800; }"));
    form.btnCompileUserStylesClick();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return evaluate(view, QStringLiteral(
                                      "getComputedStyle(document.querySelectorAll('.card')[1])"
                                      ".borderLeftColor")) == QLatin1String("rgb(255, 136, 0)");
        },
        20000));
    EXPECT_EQ(form.pcStyles->currentWidget(), form.mmStyles);
    saveScreen(form, QStringLiteral("preview-compiled.png"));
    QTest::qWait(500);
    EXPECT_EQ(connections, 0) << "the preview reached the loopback server";
}

// Catches a preview too narrow for the sample's layout, its sidebar off screen: on a window of
// 1024 x 768 and of 1600 x 1000 the page is laid out at least 768 CSS pixels wide and its
// sidebar lies whole inside the view.
TEST(ThemePreviewBrowserTest, TheSampleShowsWholeWithItsSidebar)
{
    useBrowserPreviews();
    QTemporaryDir folder;
    TMainForm form;
    openProject(form, folder, QStringLiteral("sidebar"));
    form.resize(1024, 768);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.dxBarBtnHTMLClick();
    form.pcHTML->setCurrentWidget(form.TabTheme);
    QWebEngineView *view = shownView(form);
    ASSERT_NE(view, nullptr) << unavailableText(form).toStdString();
    form.RestartPreviewTimer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->url().isEmpty(); }, 20000));
    const QString layout = QStringLiteral(
        "(function () { var s = document.querySelector('.main-sidebar');"
        " if (!s) return 'no sidebar'; var r = s.getBoundingClientRect();"
        " return window.innerWidth + ' ' + Math.round(r.left) + ' ' + Math.round(r.right); })()");
    for (const QSize size : {QSize(1024, 768), QSize(1600, 1000)}) {
        SCOPED_TRACE(size.width());
        form.resize(size);
        QString seen;
        const bool whole = QTest::qWaitFor(
            [&] {
                seen = evaluate(view, layout);
                const QStringList parts = seen.split(QLatin1Char(' '));
                return parts.size() == 3 && parts[0].toInt() >= 768 && parts[1].toInt() >= 0 &&
                       parts[2].toInt() > parts[1].toInt() && parts[2].toInt() <= parts[0].toInt();
            },
            20000);
        EXPECT_TRUE(whole) << "innerWidth, sidebar left and right: " << seen.toStdString()
                           << "; view width " << view->width();
        saveScreen(form, QStringLiteral("preview-sidebar-%1.png").arg(size.width()));
    }
}

// The preview's own main: the test environment's folders, and the platform xvfb-run gives.
int main(int argc, char **argv)
{
    QTemporaryDir home;
    const QByteArray root = home.path().toUtf8();
    for (const char *sub : {"config", "data", "cache", "runtime", "tmp"})
        QDir(home.path()).mkpath(QString::fromLatin1(sub));
    setenv("HOME", root.constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/runtime").constData(), 1);
    setenv("TMPDIR", (root + "/tmp").constData(), 1);
    chmod((root + "/runtime").constData(), 0700);
    g_base = buildTreePath(VARNISTO_BASE_FOLDER);
    WebPreview::prepareApplication();
    QApplication application(argc, argv);
    MessageService::setTestMode(true);
    TSettingsStore::setProgramFile(home.path() + QStringLiteral("/config/Varnisto/17.0.ini"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
