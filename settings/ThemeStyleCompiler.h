#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QProcess;

namespace Settings {

// A file's bytes, empty when it cannot be read; and the file replaced by the bytes, true when
// all of them were written.
QByteArray readStyleFile(const QString &path);
bool writeStyleFile(const QString &path, const QByteArray &bytes);

// A private folder of the program's below the temporary folder, named after namePattern (its
// XXXXXX made unique; mode 0700), made at first use, made again when it was removed, and removed
// when the program ends; empty when it cannot be made.
QString runFolder(const QString &namePattern);

// The program's private folder for style-build files (mode 0700, made at first use and
// removed when the program ends): temporary sources, the run's "_variables.scss" and the
// preview's style sheets.
QString themeWorkFolder();

// A file name in the work folder that no other file has: prefix (the project name, reduced to
// characters any file system takes), random characters, then suffix (".scss", ".css").
QString freshWorkFile(const QString &prefix, const QString &suffix);

// How a program run hidden ended: whether it started, and what it wrote.
struct TToolRun
{
    bool started = false;
    int exitCode = -1;
    QString output;
};

// A program with an argument list (no shell) and the folder it runs in.
struct TToolCommand
{
    QString program;
    QStringList arguments;
    QString folder;
};

// Runs the programs side by side and waits for all of them while the event loop keeps running,
// so the window and the console stay responsive; their runs in the same order.
QList<TToolRun> runStyleTools(const QList<TToolCommand> &commands);
// The same in two steps: a program started (its input a null device unless asked to take it
// from the caller), then waiting for programs started, by here or otherwise.
std::unique_ptr<QProcess> startStyleTool(const TToolCommand &command, bool takesInput = false);
QList<TToolRun> waitForStyleTools(const QList<QProcess *> &processes);
TToolRun runStyleTool(const QString &program, const QStringList &arguments, const QString &folder);

struct TStyleTools
{
    QString baseFolder; // ends with "/"
    QString nodeFolder; // the folder of node; empty when there is none
    QString sassc = QStringLiteral("sassc");
    QString cacheFolder; // where built sheets are kept for reuse; empty for none
};

// The programs and scripts a compile runs.
QString sasscProgram(const TStyleTools &tools); // found on the PATH when a bare name
QString nodeProgram(const TStyleTools &tools);  // empty without a node folder
QString cssFlipScript(const TStyleTools &tools);
QString cssoScript(const TStyleTools &tools);

struct TStyleCompileRequest
{
    QStringList sourceLines;
    bool compress = false;
    bool rightToLeft = false;
    QString outputPath;
    QString includeFolder; // folders separated by ";"; empty for none
    QString prefix;        // of the temporary source's name
};

// What a compile took from the style sheet cache.
enum class TStyleReuse {
    nothing,      // every tool ran
    wholeSheet,   // no tool ran: the same sources were built before
    minification, // only sassc ran: its output was right-to-left copied and compressed before
};

struct TStyleCompileResult
{
    bool compiled = false; // the output file exists with content
    bool rightToLeftMade = false;
    QString compilerOutput; // what the compiler wrote when it failed
    TStyleReuse reuse = TStyleReuse::nothing;
    int chunks = 0;           // pieces of the sheets compression looked at
    int chunksCompressed = 0; // of them, those csso ran on: the others were kept from before
};

// One style sheet: the source lines compiled by sassc into the output file, then, when asked,
// its right-to-left copy (css-flip) and compression of both (csso, piece by piece through
// TStyleChunkMinifier, both sheets in one go), the latter two run by node.
// A right-to-left copy or compression that fails leaves the uncompressed text and reports
// "Failed to generate <file>." through the console.
// With a cache folder, a compile whose inputs (styleSourceKey) were built before copies the
// kept sheets and runs no tool; one whose sassc output was copied and compressed before
// (styleMinifyKey) runs sassc alone. Only builds in which every asked step succeeded are kept.
class TThemeStyleCompiler
{
public:
    using ConsoleLine = std::function<void(const QString &text, bool error)>;

    TThemeStyleCompiler(TStyleTools tools, ConsoleLine console);

    TStyleCompileResult compile(const TStyleCompileRequest &request) const;

    // "-I folder" for each include folder, then the source and the output.
    static QStringList sasscArguments(const QString &includeFolder, const QString &source,
                                      const QString &output);
    // site.css gives site-rtl.css, in the same folder.
    static QString rightToLeftPath(const QString &outputPath);
    // The files a successful compile writes: the output, then its right-to-left copy if asked.
    static QStringList outputPaths(const TStyleCompileRequest &request);

private:
    bool compileSource(const TStyleCompileRequest &request, TStyleCompileResult &result) const;
    // The right-to-left copy and compression; true when every asked step succeeded.
    bool finishSheet(const TStyleCompileRequest &request, TStyleCompileResult &result) const;
    bool makeRightToLeft(const QString &outputPath, const QString &rtlPath) const;
    // Each file's text replaced by its compressed text; false when any was left uncompressed.
    bool compressFiles(const QStringList &paths, TStyleCompileResult &result) const;

    TStyleTools m_tools;
    ConsoleLine m_console;
};

} // namespace Settings
