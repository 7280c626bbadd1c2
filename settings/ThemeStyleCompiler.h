#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace Settings {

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

// Runs a program with an argument list (no shell) in the folder and waits for it while the
// event loop keeps running, so the window and the console stay responsive.
TToolRun runStyleTool(const QString &program, const QStringList &arguments, const QString &folder);

struct TStyleTools
{
    QString baseFolder; // ends with "/"
    QString nodeFolder; // the folder of node; empty when there is none
    QString sassc = QStringLiteral("sassc");
};

struct TStyleCompileRequest
{
    QStringList sourceLines;
    bool compress = false;
    bool rightToLeft = false;
    QString outputPath;
    QString includeFolder; // folders separated by ";"; empty for none
    QString prefix;        // of the temporary source's name
};

struct TStyleCompileResult
{
    bool compiled = false; // the output file exists with content
    bool rightToLeftMade = false;
    QString compilerOutput; // what the compiler wrote when it failed
};

// One style sheet: the source lines compiled by sassc into the output file, then, when asked,
// its right-to-left copy (css-flip) and compression of both (csso), the latter two run by node.
// A right-to-left copy or compression that fails leaves the uncompressed text and reports
// "Failed to generate <file>." through errorLine.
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

private:
    bool compileSource(const QString &source, const TStyleCompileRequest &request,
                       TStyleCompileResult &result) const;
    bool makeRightToLeft(const QString &outputPath, const QString &rtlPath) const;
    void compressFile(const QString &path) const;
    QString nodeProgram() const;

    TStyleTools m_tools;
    ConsoleLine m_console;
};

} // namespace Settings
