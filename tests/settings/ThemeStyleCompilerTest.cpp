#include "settings/ThemeStyleCompiler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kBase = QStringLiteral(VARNISTO_BASE_FOLDER "/");

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class ThemeStyleCompilerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("sassc")).isEmpty())
            GTEST_FAIL() << "sassc is not installed (scripts/packages.txt lists it)";
        tools.baseFolder = kBase;
        tools.nodeFolder =
            QFileInfo(QStandardPaths::findExecutable(QStringLiteral("node"))).absolutePath();
    }

    Settings::TStyleCompileResult compile(const QStringList &lines, bool compress, bool rtl)
    {
        const Settings::TThemeStyleCompiler compiler(
            tools, [this](const QString &text, bool error) {
                lines_.append((error ? QStringLiteral("E ") : QStringLiteral("N ")) + text);
            });
        Settings::TStyleCompileRequest request;
        request.sourceLines = lines;
        request.compress = compress;
        request.rightToLeft = rtl;
        request.outputPath = output;
        request.prefix = QStringLiteral("my project");
        return compiler.compile(request);
    }

    Settings::TStyleTools tools;
    QTemporaryDir folder;
    QString output = folder.filePath(QStringLiteral("site.css"));
    QStringList lines_;
    const QStringList source{
        QStringLiteral("$gap: 10px;"), QStringLiteral(".box { margin-left: $gap; float: left; }"),
        QStringLiteral("/* keep me */"), QStringLiteral(".b { color: #ff0000; }")};
};

} // namespace

// Catches include folders passed as one argument, or in a shell string.
TEST(ThemeStyleCompilerArgumentsTest, OneIncludeArgumentPerFolder)
{
    using Settings::TThemeStyleCompiler;
    EXPECT_EQ(TThemeStyleCompiler::sasscArguments(QString(), QStringLiteral("a b.scss"),
                                                  QStringLiteral("o.css")),
              (QStringList{QStringLiteral("a b.scss"), QStringLiteral("o.css")}));
    EXPECT_EQ(TThemeStyleCompiler::sasscArguments(QStringLiteral("/t;/o u"), QStringLiteral("s"),
                                                  QStringLiteral("o")),
              (QStringList{QStringLiteral("-I"), QStringLiteral("/t"), QStringLiteral("-I"),
                           QStringLiteral("/o u"), QStringLiteral("s"), QStringLiteral("o")}));
    EXPECT_EQ(TThemeStyleCompiler::rightToLeftPath(QStringLiteral("/out/css/site.css")),
              QStringLiteral("/out/css/site-rtl.css"));
}

// Catches a compile that reports success without real CSS, or leaves its source behind.
TEST_F(ThemeStyleCompilerTest, CompilesRealCssAndRemovesTheSource)
{
    const auto result = compile(source, false, false);
    ASSERT_TRUE(result.compiled) << result.compilerOutput.toStdString();
    const QString css = readText(output);
    EXPECT_TRUE(css.contains(QStringLiteral("margin-left: 10px")));
    EXPECT_TRUE(css.contains(QStringLiteral("/* keep me */")));
    EXPECT_TRUE(QDir(Settings::themeWorkFolder())
                    .entryList({QStringLiteral("*.scss")}, QDir::Files)
                    .isEmpty());
    EXPECT_EQ(QFileInfo(Settings::themeWorkFolder()).permissions() &
                  (QFile::ReadOther | QFile::ReadGroup),
              0);
    EXPECT_TRUE(lines_.isEmpty());
}

// Catches an empty output counted as a compiled style sheet, and a broken source's message lost.
TEST_F(ThemeStyleCompilerTest, EmptyOutputOrBrokenSourceFails)
{
    const auto empty = compile({QStringLiteral("$only: 1px;")}, false, false);
    EXPECT_FALSE(empty.compiled);
    const auto broken = compile({QStringLiteral(".a { color: $undefined; }")}, false, false);
    EXPECT_FALSE(broken.compiled);
    EXPECT_TRUE(broken.compilerOutput.contains(QStringLiteral("Undefined variable")))
        << broken.compilerOutput.toStdString();
    EXPECT_FALSE(QFileInfo::exists(output));
}

// Catches the right-to-left copy missing, not flipped, or not compressed after the main file.
TEST_F(ThemeStyleCompilerTest, RightToLeftCopyAndCompression)
{
    const auto result = compile(source, true, true);
    ASSERT_TRUE(result.compiled);
    EXPECT_TRUE(result.rightToLeftMade) << lines_.join('\n').toStdString();
    const QString rtl = readText(folder.filePath(QStringLiteral("site-rtl.css")));
    EXPECT_TRUE(rtl.contains(QStringLiteral("margin-right:10px"))) << rtl.toStdString();
    EXPECT_TRUE(rtl.contains(QStringLiteral("float:right")));
    const QString css = readText(output);
    EXPECT_TRUE(css.contains(QStringLiteral(".box{margin-left:10px;float:left}")))
        << css.toStdString();
    EXPECT_TRUE(css.contains(QStringLiteral("color:red")) || css.contains(QStringLiteral("#f00")));
    EXPECT_EQ(lines_, (QStringList{QStringLiteral("N Compiling site-rtl.css..."),
                                   QStringLiteral("N Compressing site.css..."),
                                   QStringLiteral("N Compressing site-rtl.css...")}));
}

// Catches a failed csso or css-flip run leaving an empty or missing file, or failing silently.
TEST_F(ThemeStyleCompilerTest, FailedToolsKeepTheUncompressedText)
{
    tools.nodeFolder = folder.filePath(QStringLiteral("no-node-here"));
    const auto result = compile(source, true, true);
    EXPECT_TRUE(result.compiled);
    EXPECT_FALSE(result.rightToLeftMade);
    EXPECT_TRUE(readText(output).contains(QStringLiteral("margin-left: 10px")));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("site-rtl.css"))));
    EXPECT_EQ(lines_, (QStringList{QStringLiteral("N Compiling site-rtl.css..."),
                                   QStringLiteral("E Failed to generate site-rtl.css."),
                                   QStringLiteral("N Compressing site.css..."),
                                   QStringLiteral("E Failed to generate site.css.")}));
}
