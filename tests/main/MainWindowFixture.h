#pragma once

#include "app/MainForm.h"
#include "ui/MessageService.h"
#include "platform/SettingsStore.h"
#include "tests/main/BuildTreePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Fixtures of the tests that run the main window. The test target defines VARNISTO_BASE_FOLDER,
// the base folder the program settings point the window at.
namespace TestEnvironment {

// The file's text; empty when it cannot be read.
inline QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Writes the text, making the folders on its way; a file that cannot be written fails the test.
inline void writeText(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

} // namespace TestEnvironment

// Program settings of the test's own, naming the base folder, and no messages left over.
class TProgramSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MessageService::clearTest();
        TSettingsStore::setProgramFile(settings.filePath(QStringLiteral("17.0.ini")));
        useBaseFolder(buildTreePath(VARNISTO_BASE_FOLDER));
    }
    void TearDown() override { MessageService::clearTest(); }

    static void useBaseFolder(const QString &folder)
    {
        TSettingsStore::program().writeString(QStringLiteral("Settings\\General"),
                                              QStringLiteral("GitPath"), folder);
    }
    static QStringList shownTexts() { return MessageService::shownTexts(); }

    QTemporaryDir settings;
};

// A main window made on those settings; the messages its start-up showed are cleared.
class TMainWindowTest : public TProgramSettingsTest
{
protected:
    void SetUp() override
    {
        TProgramSettingsTest::SetUp();
        form = std::make_unique<TMainForm>();
        MessageService::clearTest();
    }
    void TearDown() override
    {
        form.reset();
        TProgramSettingsTest::TearDown();
    }

    std::unique_ptr<TMainForm> form;
};
