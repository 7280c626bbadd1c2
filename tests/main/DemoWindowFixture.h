#pragma once

// A main window on a writable copy of the bundled demo project (VARNISTO_DEMO_FOLDER names the
// folder of demo.qrx and demo.db in the test target).
#include "tests/main/MainWindowFixture.h"
#include "tests/main/BuildTreePath.h"

#include <QFile>
#include <QTemporaryDir>

class TDemoWindowTest : public TMainWindowTest
{
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        for (const char *file : {"demo.qrx", "demo.db"}) {
            const QString target = folder.filePath(QString::fromLatin1(file));
            ASSERT_TRUE(QFile::copy(buildTreePath(VARNISTO_DEMO_FOLDER "/") + file, target));
            QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        open();
    }

    QString projectFile() const { return folder.filePath(QStringLiteral("demo.qrx")); }
    void open()
    {
        form->OpenProjFile(projectFile(), false);
        ASSERT_EQ(form->ProjectFile(), projectFile()) << shownTexts().join('\n').toStdString();
        MessageService::clearTest();
    }

    QTemporaryDir folder;
};
