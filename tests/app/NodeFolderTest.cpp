#include "app/MainForm.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes a stand-in "node" that prints the given version, as the real one does.
void writeNode(const QString &folder, const char *version)
{
    QFile node(QDir(folder).filePath(QStringLiteral("node")));
    ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    node.write(QByteArray("#!/bin/sh\necho ") + version + "\n");
    node.close();
    node.setPermissions(node.permissions() | QFileDevice::ExeOwner);
}

// Catches an old Node.js accepted, a new one refused, or a folder without node accepted.
TEST(NodeFolderTest, AcceptsNode1213AndLater)
{
    const struct
    {
        const char *version;
        bool usable;
    } cases[] = {{"v12.12.9", false}, {"v12.13.0", true}, {"v20.11.1", true}, {"garbage", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        QTemporaryDir folder;
        writeNode(folder.path(), c.version);
        EXPECT_EQ(TMainForm::IsNodeFolderUsable(folder.path() + QLatin1Char('/')), c.usable);
    }
    QTemporaryDir empty;
    EXPECT_FALSE(TMainForm::IsNodeFolderUsable(empty.path()));
    EXPECT_FALSE(TMainForm::IsNodeFolderUsable(QString()));
}

} // namespace
