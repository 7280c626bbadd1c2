#include "settings/StyleChunkMinifier.h"
#include "settings/ThemeStyleCompiler.h"
#include "tests/main/BuildTreePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kBase = buildTreePath(VARNISTO_BASE_FOLDER "/");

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
    // A node folder without node, and none at all.
    for (const QString &nodeFolder : {folder.filePath(QStringLiteral("no-node-here")), QString()}) {
        SCOPED_TRACE(nodeFolder.toStdString());
        tools.nodeFolder = nodeFolder;
        lines_.clear();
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
}

namespace {

// The compiler over a cache folder of the test's own, on a source that imports a partial from
// an include folder.
class ThemeStyleCacheTest : public ThemeStyleCompilerTest
{
protected:
    void SetUp() override
    {
        ThemeStyleCompilerTest::SetUp();
        tools.cacheFolder = folder.filePath(QStringLiteral("cache"));
        QDir(folder.path()).mkpath(QStringLiteral("include"));
        writeInclude(QStringLiteral("$part: 7px;"));
    }

    void writeInclude(const QString &text)
    {
        QFile file(folder.filePath(QStringLiteral("include/_part.scss")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

    Settings::TStyleCompileResult run()
    {
        const Settings::TThemeStyleCompiler compiler(
            tools, [this](const QString &text, bool error) {
                lines_.append((error ? QStringLiteral("E ") : QStringLiteral("N ")) + text);
            });
        return compiler.compile(request);
    }

    // The files the last compile wrote, one after the other.
    QByteArray outputs() const
    {
        QByteArray bytes;
        for (const QString &path : Settings::TThemeStyleCompiler::outputPaths(request))
            bytes += readBytes(path) + "\n--\n";
        return bytes;
    }

    static QByteArray readBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QStringList entries() const
    {
        return QDir(tools.cacheFolder).entryList({QStringLiteral("*.sheets")}, QDir::Files);
    }

    Settings::TStyleCompileRequest request = [this] {
        Settings::TStyleCompileRequest r;
        r.sourceLines = QStringList{QStringLiteral("@import \"part\";")} + source +
                        QStringList{QStringLiteral(".c { padding: $part; }")};
        r.compress = true;
        r.rightToLeft = true;
        r.outputPath = output;
        r.includeFolder = folder.filePath(QStringLiteral("include"));
        r.prefix = QStringLiteral("cached");
        return r;
    }();
};

} // namespace

// Catches a cache hit that gives other bytes than the build (the copy or the compression
// missing), or that runs a tool all the same.
TEST_F(ThemeStyleCacheTest, HitGivesTheBytesTheBuildGave)
{
    const auto built = run();
    ASSERT_TRUE(built.compiled && built.rightToLeftMade) << lines_.join('\n').toStdString();
    EXPECT_EQ(built.reuse, Settings::TStyleReuse::nothing);
    const QByteArray bytes = outputs();
    EXPECT_TRUE(bytes.contains(".box{margin-right:10px;float:right}")) << bytes.toStdString();
    for (const QString &path : Settings::TThemeStyleCompiler::outputPaths(request))
        QFile::remove(path);
    lines_.clear();

    const auto cached = run();
    EXPECT_TRUE(cached.compiled);
    EXPECT_TRUE(cached.rightToLeftMade);
    EXPECT_EQ(cached.reuse, Settings::TStyleReuse::wholeSheet);
    EXPECT_EQ(outputs(), bytes);
    EXPECT_TRUE(lines_.isEmpty()) << "a tool ran: " << lines_.join('\n').toStdString();
}

// Catches a change of anything a sheet is built from being answered from the cache: each
// change runs sassc again; one that leaves sassc's output as an earlier build's reuses that
// build's compression; going back to earlier inputs finds their sheets again.
TEST_F(ThemeStyleCacheTest, ChangedInputsMiss)
{
    using Settings::TStyleReuse;
    const QString besideTheSource =
        QDir(Settings::themeWorkFolder()).filePath(QStringLiteral("_part.scss"));
    const auto removeBeside = qScopeGuard([&] { QFile::remove(besideTheSource); });
    QTemporaryDir otherTools;
    const QString sasscCopy = otherTools.filePath(QStringLiteral("sassc"));
    ASSERT_TRUE(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sassc")), sasscCopy));
    const struct
    {
        const char *name;
        std::function<void()> change;
        TStyleReuse reuse;
        const char *expected; // in the main sheet
    } cases[] = {
        {"nothing changed", [] {}, TStyleReuse::nothing, "padding:7px"},
        {"nothing changed again", [] {}, TStyleReuse::wholeSheet, "padding:7px"},
        {"a variable", [&] { request.sourceLines[1] = QStringLiteral("$gap: 12px;"); },
         TStyleReuse::nothing, "margin-left:12px"},
        {"a comment sassc drops", [&] { request.sourceLines << QStringLiteral("// dropped"); },
         TStyleReuse::minification, "margin-left:12px"},
        {"an included file", [&] { writeInclude(QStringLiteral("$part: 8px;")); },
         TStyleReuse::nothing, "padding:8px"},
        {"a partial beside the source, which comes first",
         [&] {
             QFile file(besideTheSource);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("$part: 9px;");
         },
         TStyleReuse::nothing, "padding:9px"},
        {"compression off", [&] { request.compress = false; }, TStyleReuse::nothing,
         "padding: 9px"},
        {"no right-to-left copy", [&] { request.rightToLeft = false; }, TStyleReuse::nothing,
         "padding: 9px"},
        {"another sassc", [&] { tools.sassc = sasscCopy; }, TStyleReuse::nothing, "padding: 9px"},
        {"the earlier tools and flags",
         [&] {
             tools.sassc = QStringLiteral("sassc");
             request.compress = true;
             request.rightToLeft = true;
         },
         TStyleReuse::wholeSheet, "padding:9px"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        QFile::remove(output);
        QFile::remove(Settings::TThemeStyleCompiler::rightToLeftPath(output));
        const auto result = run();
        ASSERT_TRUE(result.compiled) << result.compilerOutput.toStdString();
        EXPECT_EQ(result.reuse, c.reuse);
        EXPECT_TRUE(readBytes(output).contains(c.expected)) << readBytes(output).toStdString();
        EXPECT_EQ(QFileInfo::exists(Settings::TThemeStyleCompiler::rightToLeftPath(output)),
                  request.rightToLeft);
    }
}

// Catches a damaged entry copied out as a style sheet instead of being built again, and a
// build whose compression failed kept for later compiles.
TEST_F(ThemeStyleCacheTest, DamagedEntryIsBuiltAgainFailedBuildIsNotKept)
{
    ASSERT_TRUE(run().compiled);
    const QByteArray bytes = outputs();
    ASSERT_EQ(entries().size(), 2) << "by sources and by sassc's output";
    for (const QString &name : entries()) {
        QFile entry(QDir(tools.cacheFolder).filePath(name));
        ASSERT_TRUE(entry.open(QIODevice::ReadWrite));
        entry.seek(entry.size() / 2);
        entry.write("#");
    }
    const auto rebuilt = run();
    EXPECT_EQ(rebuilt.reuse, Settings::TStyleReuse::nothing);
    EXPECT_EQ(outputs(), bytes);
    EXPECT_EQ(run().reuse, Settings::TStyleReuse::wholeSheet) << "the entries were written anew";

    QDir(tools.cacheFolder).removeRecursively();
    tools.nodeFolder = folder.filePath(QStringLiteral("no-node-here"));
    const auto failed = run();
    EXPECT_TRUE(failed.compiled);
    EXPECT_FALSE(failed.rightToLeftMade);
    EXPECT_TRUE(entries().isEmpty());
}

namespace {

// A sheet of many rules, so that it is cut into many pieces; one rule can be changed.
class ThemeStylePieceTest : public ThemeStyleCacheTest
{
protected:
    void SetUp() override
    {
        ThemeStyleCacheTest::SetUp();
        request.rightToLeft = false;
        request.sourceLines = ruleLines(-1);
    }

    static QStringList ruleLines(int changed)
    {
        QStringList lines{QStringLiteral(".arrow::before { content: \"\u2192 \u00e9\"; }")};
        for (int i = 0; i < 600; ++i)
            lines << QStringLiteral(".r%1 { margin-left: %2px; color: #ff0000; }")
                         .arg(i)
                         .arg(i == changed ? 9999 : i)
                  << QStringLiteral(".s%1 { color: red; }").arg(i);
        return lines;
    }

    // The whole-sheet entries gone, the pieces kept.
    void forgetWholeSheets() const
    {
        for (const QString &name : entries())
            QFile::remove(QDir(tools.cacheFolder).filePath(name));
    }
};

} // namespace

// Catches a changed rule compressing the whole sheet again, pieces from the cache giving other
// bytes than a build with the cache empty, and text outside ASCII changed on the way to csso.
TEST_F(ThemeStylePieceTest, ChangedRuleCompressesOnlyItsPiece)
{
    const auto first = run();
    ASSERT_TRUE(first.compiled);
    ASSERT_GT(first.chunks, 10);
    EXPECT_EQ(first.chunksCompressed, first.chunks);
    const QByteArray built = readBytes(output);
    EXPECT_TRUE(built.contains(".r5{margin-left:5px}")) << built.left(300).toStdString();
    EXPECT_TRUE(built.contains("content:\"\u2192 \u00e9\""));

    forgetWholeSheets();
    const auto again = run();
    EXPECT_EQ(again.reuse, Settings::TStyleReuse::nothing);
    EXPECT_EQ(again.chunksCompressed, 0);
    EXPECT_EQ(readBytes(output), built);

    request.sourceLines = ruleLines(300);
    const auto changed = run();
    EXPECT_EQ(changed.reuse, Settings::TStyleReuse::nothing);
    EXPECT_GE(changed.chunksCompressed, 1);
    EXPECT_LE(changed.chunksCompressed, 2);
    const QByteArray fromPieces = readBytes(output);
    EXPECT_TRUE(fromPieces.contains(".r300{margin-left:9999px}"));
    QDir(tools.cacheFolder).removeRecursively();
    const auto cold = run();
    EXPECT_EQ(cold.chunksCompressed, cold.chunks);
    EXPECT_EQ(readBytes(output), fromPieces);
    EXPECT_EQ(lines_.count(QStringLiteral("N Compressing site.css...")), 4);
    EXPECT_EQ(lines_.filter(QStringLiteral("E ")), QStringList());
}

// Catches a run started ahead of the build giving other bytes than one started for the pieces,
// or being left waiting instead of taken.
TEST_F(ThemeStylePieceTest, RunStartedAheadCompressesTheFirstPieces)
{
    ASSERT_TRUE(run().compiled);
    const QByteArray built = readBytes(output);
    QDir(tools.cacheFolder).removeRecursively();
    Settings::prepareStyleCompression(tools.baseFolder, tools.nodeFolder);
    const auto prepared = run();
    EXPECT_EQ(prepared.chunksCompressed, prepared.chunks);
    EXPECT_EQ(readBytes(output), built);
    EXPECT_EQ(lines_.filter(QStringLiteral("E ")), QStringList());
    EXPECT_TRUE(QDir(Settings::themeWorkFolder())
                    .entryList({QStringLiteral("compressed*.json")}, QDir::Files)
                    .isEmpty())
        << "the prepared run's file was taken and removed";
}

// Catches a sheet written half compressed when csso fails on the pieces the cache lacks, a
// failure kept in the cache, and the failure line missing.
TEST_F(ThemeStylePieceTest, FailedPieceLeavesTheSheetUncompressed)
{
    ASSERT_TRUE(run().compiled);
    // A base folder whose node packages lack csso, with the same script and lock file: the
    // pieces already compressed are found, the changed one cannot be compressed.
    QTemporaryDir brokenBase;
    const QDir broken(brokenBase.path());
    ASSERT_TRUE(broken.mkpath(QStringLiteral("node/node_modules")));
    for (const char *file : {"node/minify-style-chunks.js", "node/node_modules/.package-lock.json"})
        ASSERT_TRUE(QFile::copy(kBase + QLatin1String(file), broken.filePath(QLatin1String(file))));
    tools.baseFolder = brokenBase.path() + QLatin1Char('/');
    request.sourceLines = ruleLines(300);
    lines_.clear();
    const auto failed = run();
    EXPECT_TRUE(failed.compiled);
    EXPECT_GE(failed.chunksCompressed, 1);
    EXPECT_LT(failed.chunksCompressed, failed.chunks) << "the others came from the cache";
    const QByteArray text = readBytes(output);
    EXPECT_TRUE(text.contains(".r300 {\n  margin-left: 9999px;")) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains(".r5 {\n  margin-left: 5px;")) << "no piece compressed";
    EXPECT_EQ(lines_, (QStringList{QStringLiteral("N Compressing site.css..."),
                                   QStringLiteral("E Failed to generate site.css.")}));

    tools.baseFolder = kBase;
    lines_.clear();
    const auto mended = run();
    EXPECT_EQ(mended.reuse, Settings::TStyleReuse::nothing) << "the failed build was not kept";
    EXPECT_EQ(mended.chunksCompressed, failed.chunksCompressed);
    EXPECT_TRUE(readBytes(output).contains(".r300{margin-left:9999px}"));
}
