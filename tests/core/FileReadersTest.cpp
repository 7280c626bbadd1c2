#include "core/FileReaders.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QString writeFile(const QTemporaryDir &folder, const QByteArray &bytes)
{
    const QString name = folder.filePath(QStringLiteral("file.txt"));
    QFile file(name);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return name;
}

// Catches line breaks left in their mixed forms, or doubled CRs when a file already has CR LF.
TEST(FileReadersTest, ReadUtf8FileWritesEveryLineBreakAsCrLf)
{
    QTemporaryDir folder;
    const QString name = writeFile(folder, "a\nb\r\nc\rd\n");
    EXPECT_EQ(ReadUtf8File(name), QStringLiteral("a\r\nb\r\nc\r\nd\r\n"));
}

// Catches a reader that uses the system code page, or one that drops or interprets a
// byte-order mark.
TEST(FileReadersTest, ReadUtf8FileDecodesUtf8AndKeepsAByteOrderMark)
{
    QTemporaryDir folder;
    EXPECT_EQ(ReadUtf8File(writeFile(folder, "\xC3\xA4\xE2\x82\xAC")), QStringLiteral("ä€"));
    EXPECT_EQ(ReadUtf8File(writeFile(folder, "\xEF\xBB\xBFx")), QStringLiteral("\uFEFFx"));
}

// Catches a missing file read as an empty text, which callers would take as content.
TEST(FileReadersTest, ReadUtf8FileThrowsForAMissingFile)
{
    QTemporaryDir folder;
    EXPECT_THROW(ReadUtf8File(folder.filePath(QStringLiteral("missing.txt"))), std::runtime_error);
}

// Catches ExpandLongFileName changing a path: on a case-sensitive file system an existing
// path already has its spelling, and another spelling names another file.
TEST(FileReadersTest, ExpandLongFileNameReturnsPathsUnchanged)
{
    QTemporaryDir folder;
    const QString existing = writeFile(folder, "x");
    EXPECT_EQ(ExpandLongFileName(existing), existing);
    EXPECT_EQ(ExpandLongFileName(existing.toUpper()), existing.toUpper());
    EXPECT_EQ(ExpandLongFileName(QStringLiteral("*.txt")), QStringLiteral("*.txt"));
}

} // namespace
