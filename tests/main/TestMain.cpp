// The shared main of every test: a fresh temporary HOME and configuration folders before any
// Qt object exists, the program's settings store in that folder, recording URL handlers so
// that no browser or editor starts, and a QApplication on the offscreen platform.
#include "tests/main/TestEnvironment.h"

#include "ui/MessageService.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

QTemporaryDir *g_home = nullptr;

void pointUserFoldersAt(const QString &home)
{
    const QByteArray root = home.toUtf8();
    for (const char *sub : {"config", "data", "Documents", "cache", "runtime", "tmp"})
        QDir(home).mkpath(QString::fromLatin1(sub));
    setenv("HOME", root.constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
    setenv("XDG_DOCUMENTS_DIR", (root + "/Documents").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/runtime").constData(), 1);
    // Each test process gets a temporary folder of its own, so tests that run in parallel never
    // see each other's temporary files.
    setenv("TMPDIR", (root + "/tmp").constData(), 1);
    chmod((root + "/runtime").constData(), 0700);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

} // namespace

namespace TestEnvironment {

QString homeFolder()
{
    return g_home ? g_home->path() : QString();
}

UrlRecorder &urls()
{
    static UrlRecorder recorder;
    return recorder;
}

void UrlRecorder::record(const QUrl &url)
{
    opened.append(url);
}

QString screensFolder()
{
    return qEnvironmentVariable("VARNISTO_SCREENS_DIR");
}

void saveScreen(QWidget &widget, const QString &name)
{
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QTest::qWait(200);
    ASSERT_TRUE(widget.grab().save(QDir(screensFolder()).filePath(name)));
}

} // namespace TestEnvironment

int main(int argc, char **argv)
{
    QTemporaryDir home;
    g_home = &home;
    pointUserFoldersAt(home.path());

    QApplication application(argc, argv);
    MessageService::setTestMode(true);
    TSettingsStore::setProgramFile(home.path() + QStringLiteral("/config/Varnisto/17.0.ini"));
    for (const char *scheme : {"http", "https", "file", "mailto"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &TestEnvironment::urls(),
                                        "record");

    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    for (const char *scheme : {"http", "https", "file", "mailto"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    g_home = nullptr;
    return result;
}
