#include "core/Versions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct VersionCase
{
    const char *text;
    int expected;
};

// Catches a VersionToNumber that searches past a leading letter, stops at a suffix, or
// weighs the parts wrongly.
TEST(VersionsTest, VersionToNumberReadsLeadingDottedNumbers)
{
    const VersionCase cases[] = {
        {"2021.0.3", 2021000300},
        {"1.6.5-beta", 1060500},
        {"V1.2", 0},
        {"1", 1000000},
        {"12.13", 12130000},
        {"12.13.0.7", 12130007},
        {"1.2.3.4.5", 1020304},
        {"", 0},
        {"v20.11.1", 0},
    };
    for (const VersionCase &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(VersionToNumber(QString::fromUtf8(c.text)), c.expected);
    }
}

// Catches parts weighed differently from VersionToNumber, which the node check compares with.
TEST(VersionsTest, VersionFromPartsMatchesVersionToNumber)
{
    EXPECT_EQ(VersionFromParts(12, 13, 0, 0), VersionToNumber(QStringLiteral("12.13")));
    EXPECT_EQ(VersionFromParts(2021, 0, 3, 0), 2021000300);
}

// Catches a GetFileVersion that cannot read Node.js's version, which decides whether the
// installed node is usable.
TEST(VersionsTest, GetFileVersionAsksNodeForItsVersion)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    ASSERT_FALSE(node.isEmpty()) << "node must be on the PATH";
    int major = -1, minor = -1, release = -1, build = -1;
    ASSERT_TRUE(GetFileVersion(node, major, minor, release, build));
    EXPECT_GE(VersionFromParts(major, minor, release, build), VersionFromParts(12, 13, 0, 0));
    EXPECT_GE(minor, 0);
    EXPECT_GE(release, 0);
    EXPECT_EQ(build, 0);
}

// Catches outputs overwritten for a file without a version, or a file that is run merely
// because it exists.
TEST(VersionsTest, GetFileVersionLeavesOutputsForOtherFiles)
{
    QTemporaryDir folder;
    QFile other(folder.filePath(QStringLiteral("node.txt")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    for (const QString &file :
         {other.fileName(), folder.filePath(QStringLiteral("node")), QStringLiteral("/bin/sh")}) {
        SCOPED_TRACE(file.toStdString());
        int major = 7, minor = 7, release = 7, build = 7;
        EXPECT_FALSE(GetFileVersion(file, major, minor, release, build));
        EXPECT_EQ(major + minor + release + build, 28);
    }
}

// Catches a check that waits for the program at its start, loses an answer that came before it
// was asked for, or runs a file that is not a Node.js program.
TEST(VersionsTest, NodeVersionCheckRunsBesideItsCaller)
{
    QTemporaryDir folder;
    QFile node(QDir(folder.path()).filePath(QStringLiteral("node")));
    ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    node.write("#!/bin/sh\nsleep 0.5\necho v20.11.1\n");
    node.close();
    node.setPermissions(node.permissions() | QFileDevice::ExeOwner);
    const int expected = VersionFromParts(20, 11, 1, 0);

    QElapsedTimer clock;
    clock.start();
    TNodeVersionCheck waited(node.fileName());
    EXPECT_LT(clock.elapsed(), 400);
    ASSERT_NE(waited.process(), nullptr);
    EXPECT_EQ(waited.version(), expected);
    EXPECT_GE(clock.elapsed(), 400);
    EXPECT_EQ(waited.version(), expected);

    TNodeVersionCheck answered(node.fileName());
    ASSERT_NE(answered.process(), nullptr);
    ASSERT_TRUE(answered.process()->waitForFinished(10000));
    EXPECT_EQ(answered.version(), expected);

    TNodeVersionCheck other(QStringLiteral("/bin/sh"));
    EXPECT_EQ(other.process(), nullptr);
    EXPECT_EQ(other.version(), 0);
}

} // namespace
