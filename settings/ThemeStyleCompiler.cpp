/*
 * Turns style source lines into finished CSS files: sassc compiles them, css-flip makes the
 * right-to-left copy, and a chunk minifier compresses the results. The compile method first looks
 * for kept sheets under a key made from the sources, then runs sassc, then looks again under a key
 * made from its output, and only then runs the remaining steps. Sheets go into the cache only when
 * every asked step succeeded. Outside programs run while a nested event loop turns, so other code
 * of the program can run in the middle of a compile. Temporary sources lie in a private folder
 * that lasts for the program's run.
 */
#include "settings/ThemeStyleCompiler.h"

#include "settings/StyleChunkMinifier.h"
#include "settings/StyleCompileKey.h"
#include "settings/StyleSheetCache.h"
#include "settings/StyleSheetsAhead.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Settings {

namespace {

QString fileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

// Existence alone does not prove success, since a tool that fails can leave an empty output
// behind.
bool hasContent(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}

// Writes the kept sheets over the outputs; false when there are none, or not one per output.
bool restoreSheets(const TStyleSheetCache &cache, const QByteArray &key, const QStringList &outputs)
{
    const auto parts = key.isEmpty() ? std::nullopt : cache.find(key);
    // The count has to match because parts and outputs are paired by index: one kept sheet cannot
    // serve a request for two files.
    if (!parts || parts->size() != outputs.size())
        return false;
    for (qsizetype i = 0; i < outputs.size(); ++i) {
        // A failure here may leave earlier outputs already overwritten. The caller then goes on to
        // the next step, which writes them anew.
        if (!writeStyleFile(outputs.at(i), parts->at(i)))
            return false;
    }
    return true;
}

// All or nothing: one unreadable or empty output keeps the whole set out of the cache. Empty keys,
// which stand for no cache folder, are skipped.
void storeSheets(const TStyleSheetCache &cache, const QList<QByteArray> &keys,
                 const QStringList &outputs)
{
    QList<QByteArray> parts;
    for (const QString &output : outputs) {
        parts << readStyleFile(output);
        if (parts.last().isEmpty())
            return;
    }
    for (const QByteArray &key : keys) {
        if (!key.isEmpty())
            cache.store(key, parts);
    }
}

// Each character outside the set becomes an underscore, so "My Shop/2" gives "My_Shop_2" and a
// slash cannot lead out of the work folder. The cut at 40 keeps file names short.
QString safePrefix(const QString &prefix)
{
    QString safe = prefix;
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    return safe.left(40);
}

} // namespace

// An unreadable file and an empty one look the same to the caller; storeSheets treats both as a
// failed output.
QByteArray readStyleFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file is truncated and written in place, so after a false result its old content is gone.
bool writeStyleFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Each pattern has one folder, and the static map deletes them all when the program ends. A folder
// that has vanished meanwhile is replaced by one with another random name, so ask for the path at
// each use instead of keeping it.
QString runFolder(const QString &namePattern)
{
    static std::map<QString, std::unique_ptr<QTemporaryDir>> folders;
    std::unique_ptr<QTemporaryDir> &folder = folders[namePattern];
    if (!folder || !folder->isValid() || !QFileInfo(folder->path()).isDir())
        folder = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(namePattern));
    return folder->isValid() ? folder->path() : QString();
}

QString themeWorkFolder()
{
    return runFolder(QStringLiteral("varnisto-styles-XXXXXX"));
}

// Opening the file creates it, which is what reserves the name. Auto-removal is off, so an empty
// file stays behind for the caller to fill; an empty name means that it could not be made.
QString freshWorkFile(const QString &prefix, const QString &suffix)
{
    QTemporaryFile file(
        QDir(themeWorkFolder()).filePath(safePrefix(prefix) + QStringLiteral("XXXXXX") + suffix));
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    return file.fileName();
}

std::unique_ptr<QProcess> startStyleTool(const TToolCommand &command, bool takesInput)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(command.program);
    process->setArguments(command.arguments);
    process->setWorkingDirectory(command.folder);
    // Error messages land in the same stream as normal output, so the run's output text holds what
    // the tool complained about.
    process->setProcessChannelMode(QProcess::MergedChannels);
    // A null device gives an immediate end of input, so a tool that reads its standard input does
    // not wait forever.
    if (!takesInput)
        process->setStandardInputFile(QProcess::nullDevice());
    process->start();
    return process;
}

QList<TToolRun> waitForStyleTools(const QList<QProcess *> &processes)
{
    qsizetype running = 0;
    QEventLoop wait;
    for (QProcess *process : processes) {
        // One that could not start has ended already.
        if (process->state() == QProcess::NotRunning)
            continue;
        ++running;
        // A process that crashes reports both an error and its end: it counts once.
        const auto ended = [&wait, &running, done = std::make_shared<bool>(false)] {
            if (std::exchange(*done, true))
                return;
            if (--running == 0)
                wait.quit();
        };
        // The loop is the context object of both connections, so they end with it and the captured
        // references to locals are not used after the return.
        QObject::connect(process, &QProcess::finished, &wait, ended);
        QObject::connect(process, &QProcess::errorOccurred, &wait,
                         [process, ended](QProcess::ProcessError) {
                             // Some errors, such as a failed write, are reported while the process
                             // still runs; those must not count as its end. A failed start sends
                             // no finished signal, so this connection is the one that catches it.
                             if (process->state() == QProcess::NotRunning)
                                 ended();
                         });
    }
    // With no process left running nobody would call quit, and the loop would never return.
    if (running > 0)
        wait.exec();
    QList<TToolRun> runs;
    for (QProcess *process : processes) {
        TToolRun run;
        run.started = process->error() != QProcess::FailedToStart;
        // A crashed process has no useful exit code, so -1 makes a test for 0 fail.
        run.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
        run.output = QString::fromUtf8(process->readAll());
        if (!run.started)
            run.output = QStringLiteral("%1: %2").arg(process->program(), process->errorString());
        runs << run;
    }
    return runs;
}

QList<TToolRun> runStyleTools(const QList<TToolCommand> &commands)
{
    // Owns the processes until the wait is over; the plain pointers beside it keep the order of
    // the commands.
    std::vector<std::unique_ptr<QProcess>> processes;
    QList<QProcess *> started;
    for (const TToolCommand &command : commands) {
        processes.push_back(startStyleTool(command));
        started << processes.back().get();
    }
    return waitForStyleTools(started);
}

TToolRun runStyleTool(const QString &program, const QStringList &arguments, const QString &folder)
{
    return runStyleTools({{program, arguments, folder}}).first();
}

TThemeStyleCompiler::TThemeStyleCompiler(TStyleTools tools, ConsoleLine console)
    : m_tools(std::move(tools)), m_console(std::move(console))
{}

// Empty parts are dropped: "a;;b" gives -I a -I b, then the source and the output.
QStringList TThemeStyleCompiler::sasscArguments(const QString &includeFolder, const QString &source,
                                                const QString &output)
{
    QStringList arguments;
    for (const QString &folder : includeFolder.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        arguments << QStringLiteral("-I") << folder;
    arguments << source << output;
    return arguments;
}

// Only the last suffix is cut, so site.min.css gives site.min-rtl.css.
QString TThemeStyleCompiler::rightToLeftPath(const QString &outputPath)
{
    const QFileInfo info(outputPath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral("-rtl.css"));
}

// The order is part of the contract: the cache keeps and restores the sheets by their position in
// this list.
QStringList TThemeStyleCompiler::outputPaths(const TStyleCompileRequest &request)
{
    QStringList paths{request.outputPath};
    if (request.rightToLeft)
        paths << rightToLeftPath(request.outputPath);
    return paths;
}

// A name with a slash is taken as a path and not searched for. A bare name that is not found comes
// back unchanged, not empty.
QString sasscProgram(const TStyleTools &tools)
{
    if (tools.sassc.contains(QLatin1Char('/')))
        return tools.sassc;
    const QString found = QStandardPaths::findExecutable(tools.sassc);
    return found.isEmpty() ? tools.sassc : found;
}

QString nodeProgram(const TStyleTools &tools)
{
    return tools.nodeFolder.isEmpty() ? QString()
                                      : QDir(tools.nodeFolder).filePath(QStringLiteral("node"));
}

QString cssFlipScript(const TStyleTools &tools)
{
    return tools.baseFolder + QStringLiteral("node/node_modules/css-flip/bin/css-flip");
}

QString cssoScript(const TStyleTools &tools)
{
    return tools.baseFolder + QStringLiteral("node/node_modules/.bin/csso");
}

TStyleCompileResult TThemeStyleCompiler::compile(const TStyleCompileRequest &request) const
{
    TStyleCompileResult result;
    const TStyleSheetCache cache(m_tools.cacheFolder);
    const QStringList outputs = outputPaths(request);
    // An empty key turns off both lookup and storing, so without a cache folder the same code runs
    // each tool.
    const QByteArray sourceKey = m_tools.cacheFolder.isEmpty()
                                     ? QByteArray()
                                     : styleSourceKey(m_tools, request, themeWorkFolder());
    if (restoreSheets(cache, sourceKey, outputs)) {
        result.compiled = true;
        result.rightToLeftMade = request.rightToLeft;
        result.reuse = TStyleReuse::wholeSheet;
        return result;
    }
    if (!compileSource(request, result))
        return result;
    // Nothing is left to do after sassc, so the source key alone is enough.
    if (!request.rightToLeft && !request.compress) {
        storeSheets(cache, {sourceKey}, outputs);
        return result;
    }
    // This key is made from the plain sassc output and must be computed before finishSheet
    // replaces that file with compressed text.
    const QByteArray minifyKey =
        m_tools.cacheFolder.isEmpty()
            ? QByteArray()
            : styleMinifyKey(m_tools, request, readStyleFile(request.outputPath));
    if (restoreSheets(cache, minifyKey, outputs)) {
        result.rightToLeftMade = request.rightToLeft;
        result.reuse = TStyleReuse::minification;
        // Kept under the source key as well, so the next compile of the same sources skips sassc
        // too.
        storeSheets(cache, {sourceKey}, outputs);
        return result;
    }
    if (finishSheet(request, result))
        storeSheets(cache, {sourceKey, minifyKey}, outputs);
    return result;
}

bool TThemeStyleCompiler::compileSource(const TStyleCompileRequest &request,
                                        TStyleCompileResult &result) const
{
    // Taken before this compile's source is written beside the files it is compared on.
    if (sasscAheadCount() > 0 &&
        takeSasscAhead(sasscInput(m_tools, request.sourceLines, request.includeFolder,
                                  sassFilesBelow(themeWorkFolder())),
                       request.outputPath)) {
        result.compiled = true;
        return true;
    }
    QTemporaryFile source(
        QDir(themeWorkFolder())
            .filePath(safePrefix(request.prefix) + QStringLiteral("XXXXXX.scss")));
    if (!source.open())
        return false;
    // Asking for the name first gives the file its name in the folder before it is written.
    const QString sourcePath = source.fileName();
    source.write(request.sourceLines.join(QStringLiteral("\r\n")).toUtf8());
    source.close();
    if (!QFileInfo::exists(sourcePath))
        return false;
    // Success is judged by the output having content, not by the exit code, so a sheet left from
    // an earlier compile would pass for a new one.
    QFile::remove(request.outputPath);
    const TToolRun run = runStyleTool(
        m_tools.sassc, sasscArguments(request.includeFolder, sourcePath, request.outputPath),
        m_tools.baseFolder);
    result.compiled = run.started && hasContent(request.outputPath);
    if (!result.compiled)
        result.compilerOutput = run.output.trimmed();
    return result.compiled;
}

// The right-to-left copy comes first because it is made from the uncompressed output; both files
// are then compressed together. If the copy fails, the main sheet is still compressed, but the
// result is false and compile caches nothing.
bool TThemeStyleCompiler::finishSheet(const TStyleCompileRequest &request,
                                      TStyleCompileResult &result) const
{
    QString rtlPath;
    if (request.rightToLeft) {
        rtlPath = rightToLeftPath(request.outputPath);
        result.rightToLeftMade = makeRightToLeft(request.outputPath, rtlPath);
    }
    bool compressed = true;
    if (request.compress) {
        QStringList paths{request.outputPath};
        if (result.rightToLeftMade)
            paths << rtlPath;
        compressed = compressFiles(paths, result);
    }
    return compressed && result.rightToLeftMade == request.rightToLeft;
}

bool TThemeStyleCompiler::makeRightToLeft(const QString &outputPath, const QString &rtlPath) const
{
    m_console(QStringLiteral("Compiling ") + fileNameOf(rtlPath) + QStringLiteral("..."), false);
    QFile::remove(rtlPath);
    const TToolRun run = runStyleTool(
        nodeProgram(m_tools), {cssFlipScript(m_tools), QStringLiteral("-o"), rtlPath, outputPath},
        m_tools.nodeFolder);
    // All three signs are needed. Otherwise a partly written copy is removed, so that no broken
    // sheet stays beside the good one.
    if (run.started && run.exitCode == 0 && hasContent(rtlPath))
        return true;
    QFile::remove(rtlPath);
    m_console(QStringLiteral("Failed to generate ") + fileNameOf(rtlPath) + QStringLiteral("."),
              true);
    return false;
}

bool TThemeStyleCompiler::compressFiles(const QStringList &paths, TStyleCompileResult &result) const
{
    // The texts read here are both the minifier's input and the fallback written back when
    // compression fails.
    QList<QByteArray> kept;
    for (const QString &path : paths) {
        kept << readStyleFile(path);
        m_console(QStringLiteral("Compressing ") + fileNameOf(path) + QStringLiteral("..."), false);
    }
    const TStyleMinifyOutcome outcome = TStyleChunkMinifier(m_tools).minify(kept);
    result.chunks = outcome.chunks;
    result.chunksCompressed = outcome.compressed;
    bool compressed = true;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const std::optional<QByteArray> &sheet = outcome.sheets.at(i);
        // A missing, empty or incompletely written result counts as a failure of that sheet alone.
        // Its original text is put back and the loop goes on with the next, but a single failure
        // makes the whole call return false.
        if (sheet && !sheet->isEmpty() && writeStyleFile(paths.at(i), *sheet))
            continue;
        QFile::remove(paths.at(i));
        writeStyleFile(paths.at(i), kept.at(i));
        m_console(QStringLiteral("Failed to generate ") + fileNameOf(paths.at(i)) +
                      QStringLiteral("."),
                  true);
        compressed = false;
    }
    return compressed;
}

} // namespace Settings
