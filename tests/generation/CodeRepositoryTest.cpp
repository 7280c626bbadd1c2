// The code repository's snippets and their render with the pinned EJS command line.
#include "generation/CodeSnippets.h"
#include "tests/main/BuildTreePath.h"

#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Generation;

namespace {

// Creates the file or replaces its content. The bytes are complete on disk once the function
// returns, because the QFile closes in its destructor. A failed ASSERT leaves just this helper, so
// the calling test goes on with the failure recorded.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Catches a snippet dropped for a missing item, or an item read from the wrong place.
TEST(CodeRepository, ParsingWithMissingItems)
{
    // The blanks around "about" are there to show that the description is trimmed. The second
    // argument is the name that comes back in File.
    const auto full = parseSnippet(R"(<qv-code name="N" version="1.2" type="T" for="Client"
        author="A"><description>  about  </description><code>c</code><script>s</script></qv-code>)",
                                   QStringLiteral("f.xml"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->Name, QStringLiteral("N"));
    EXPECT_EQ(full->Version, QStringLiteral("1.2"));
    EXPECT_EQ(full->Description, QStringLiteral("about"));
    EXPECT_EQ(full->Script, QStringLiteral("s"));
    EXPECT_EQ(full->File, QStringLiteral("f.xml"));
    // Missing attributes and child elements leave empty fields; the root element alone is enough
    // for a snippet.
    const auto bare = parseSnippet("<qv-code/>", QStringLiteral("g.xml"));
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->Name.isEmpty() && bare->Code.isEmpty() && bare->Script.isEmpty());
    // Two ways to get no snippet: well-formed XML with another root element, and a root element
    // that is not closed.
    EXPECT_FALSE(parseSnippet("<other/>", QStringLiteral("h.xml")));
    EXPECT_FALSE(parseSnippet("<qv-code>", QStringLiteral("i.xml")));
}

// Catches the "for" compared with letter case, or foreign and broken files that are listed.
TEST(CodeRepository, ForFilter)
{
    // Each file but b.xml tests one rule: a.xml the letter case of "for", c.xml broken XML, d.xml
    // a foreign root, and e.txt a valid snippet under another file extension.
    QTemporaryDir folder;
    writeFile(folder.filePath(QStringLiteral("a.xml")), R"(<qv-code name="a" for="client"/>)");
    writeFile(folder.filePath(QStringLiteral("b.xml")), R"(<qv-code name="b" for="Server"/>)");
    writeFile(folder.filePath(QStringLiteral("c.xml")), "not xml");
    writeFile(folder.filePath(QStringLiteral("d.xml")), R"(<other for="Client"/>)");
    writeFile(folder.filePath(QStringLiteral("e.txt")), R"(<qv-code name="e" for="Client"/>)");
    // The number picks the side: 1 lists the client snippets, 0 the server ones, and 2 matches
    // nothing.
    const auto client = loadSnippets(folder.path(), 1);
    // Has to stop the test, since the next lines read element 0.
    ASSERT_EQ(client.size(), 1u);
    EXPECT_EQ(client[0].Name, QStringLiteral("a"));
    EXPECT_EQ(client[0].ID, 0);
    EXPECT_EQ(loadSnippets(folder.path(), 0).size(), 1u);
    EXPECT_TRUE(loadSnippets(folder.path(), 2).empty());
}

TEST(CodeRepository, TextToInsert)
{
    TCodeSnippet snippet;
    // Holds both a CR LF and a lone CR; each must become one line feed, giving "a\nb\nc" behind
    // the script and its line break.
    snippet.Code = QStringLiteral("a\r\nb\rc");
    EXPECT_EQ(snippetText(snippet), QStringLiteral("\na\nb\nc")) << "an empty script still leads";
    snippet.Script = QStringLiteral("s");
    EXPECT_EQ(snippetText(snippet), QStringLiteral("s\na\nb\nc"));
    // Both the opening and the closing mark have to be present, or the text is inserted without a
    // render.
    EXPECT_TRUE(needsRender(QStringLiteral("<#= x #>")));
    EXPECT_FALSE(needsRender(QStringLiteral("<# x")));
    EXPECT_FALSE(needsRender(QStringLiteral("x #>")));
    EXPECT_EQ(withTableName(QStringLiteral("{TblName}/{TblName}"), QStringLiteral("orders")),
              QStringLiteral("orders/orders"));
    // With no table name the placeholder stays visible instead of vanishing from the code.
    EXPECT_EQ(withTableName(QStringLiteral("{TblName}"), QString()), QStringLiteral("{TblName}"));
    EXPECT_EQ(withTableName(QStringLiteral("{tblname}"), QStringLiteral("o")),
              QStringLiteral("{tblname}"));
}

// Catches a command line that would need a shell or misses one of the renderer's options.
TEST(CodeRepository, ArgumentList)
{
    // Each path is its own list entry, so the blank in "a b.ejs" needs no quoting. In the EJS
    // command line -l names the object that holds the data, -m sets the delimiter, which makes the
    // tags <# #>, -f gives the data file and -o the output file.
    EXPECT_EQ(renderArguments(QStringLiteral("/n/cli.js"), QStringLiteral("/t/a b.ejs"),
                              QStringLiteral("/t/p.json"), QStringLiteral("/t/o.html")),
              QStringList({QStringLiteral("/n/cli.js"), QStringLiteral("/t/a b.ejs"),
                           QStringLiteral("-l"), QStringLiteral("PROJ"), QStringLiteral("-m"),
                           QStringLiteral("#"), QStringLiteral("-f"), QStringLiteral("/t/p.json"),
                           QStringLiteral("-o"), QStringLiteral("/t/o.html")}));
}

TEST(CodeRepository, OutputCleanUp)
{
    // Lines of blanks go together with their line break, and CR LF becomes a line feed.
    // Indentation before text and a final line feed stay, as the last case shows.
    const struct
    {
        const char *name, *in, *out;
    } cases[] = {
        {"leading line feeds", "\n\n\nx", "x"},
        {"a line of blanks", "a\n   \nb", "a\nb"},
        {"several blank lines", "a\n \n\t\n\nb", "a\nb"},
        {"CR LF", "\r\na\r\n  \r\nb", "a\nb"},
        {"text kept", "a\n  b\n", "a\n  b\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cleanRenderedOutput(QString::fromLatin1(c.in)), QString::fromLatin1(c.out));
    }
}

// Catches a render through a shell, a private folder left behind, the clipboard used, or the
// project's data not reaching the snippet.
TEST(CodeRepository, RealRenderWithThePinnedEjs)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    // A machine without node fails the test here; it is not skipped.
    ASSERT_FALSE(node.isEmpty());
    const QString cli = buildTreePath(VARNISTO_NODE_FOLDER "/node_modules/ejs/bin/cli.js");
    ASSERT_TRUE(QFileInfo::exists(cli)) << cli.toStdString();
    // Puts a known text on the clipboard so that the check after the render can tell whether it
    // was touched.
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's clipboard"));
    TSnippetRenderer renderer(node, cli);
    bool ok = false;
    QString text, output;
    QEventLoop wait;
    // The render ends asynchronously, so the handler stores the results and leaves the event loop.
    // The connection also serves the second render below.
    QObject::connect(&renderer, &TSnippetRenderer::finished, &wait,
                     [&](bool good, const QString &rendered, const QString &said) {
                         ok = good;
                         text = rendered;
                         output = said;
                         wait.quit();
                     });
    // The "$(x)" would be expanded by a shell, so its survival shows that none was used. The "<1>"
    // in the data shows that <#= escapes for HTML.
    ASSERT_TRUE(renderer.start(QStringLiteral("\n\nName: <#= PROJ.ProjectName #> $(x)\n  \nend"),
                               R"({"ProjectName":"Shop <1>"})"));
    // Read while the render is under way, because the folder has to be gone when it has finished.
    const QString folder = renderer.folder();
    // Masks out the read bits of group and others and expects none of them to be left.
    EXPECT_EQ(QFileInfo(folder).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    // Ends the wait after 30 seconds if the signal does not come; ok is then still false and the
    // test fails. If the first render ends early, the pending timer also limits the second wait.
    QTimer::singleShot(30000, &wait, &QEventLoop::quit);
    wait.exec();
    EXPECT_TRUE(ok) << output.toStdString();
    // The leading line feeds and the line of two blanks are gone, so the result has passed through
    // the same clean-up as in OutputCleanUp.
    EXPECT_EQ(text, QStringLiteral("Name: Shop &lt;1&gt; $(x)\nend"));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's clipboard"));

    // A broken template reports the renderer's output.
    ASSERT_TRUE(renderer.start(QStringLiteral("<# if ( #>"), "{}"));
    wait.exec();
    // The first render left ok true, so false has to come from this one.
    EXPECT_FALSE(ok);
    EXPECT_FALSE(output.isEmpty());
}
