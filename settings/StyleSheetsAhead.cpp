/*
 * Runs sassc on style sheets before their compile asks for them, and hands the finished sheet over
 * when it does. The runs wait in one list shared by the whole program and are found by comparing
 * the complete input, so a changed program, source text or neighbouring Sass file finds no match.
 * startSasscAhead adds a run with a temporary folder of its own; takeSasscAhead removes it from
 * the list, waits for it and copies the sheet out. Runs still listed when the application object
 * is destroyed are ended by dropSasscAhead.
 */
#include "settings/StyleSheetsAhead.h"

#include "settings/StyleHash.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace Settings {

namespace {

// Told apart by where it is, its size and its time, as the style sheet cache tells tools apart.
QString programIdentity(const QString &path)
{
    // canonicalFilePath() is empty for a file that does not exist; the path as given then takes
    // its place.
    const QFileInfo info(path);
    return QStringLiteral("%1 %2 %3")
        .arg(info.canonicalFilePath().isEmpty() ? path : info.canonicalFilePath())
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch());
}

struct TAheadRun
{
    TSasscInput input;
    std::unique_ptr<QProcess> process;
    std::unique_ptr<QTemporaryDir> folder; // its source, the files beside it and its output
    QString output;
};

std::vector<TAheadRun> &aheadRuns()
{
    static std::vector<TAheadRun> runs;
    return runs;
}

// Ends the run before its folder goes.
void endRun(TAheadRun &run)
{
    // A run that has finished, or has no process, skips the kill. Otherwise the wait gives up
    // after 1000 ms, so a process that will not go cannot block the caller for good.
    if (run.process && run.process->state() != QProcess::NotRunning) {
        run.process->kill();
        run.process->waitForFinished(1000);
    }
    run.process.reset();
    run.folder.reset();
}

std::optional<TAheadRun> startRun(const TStyleTools &tools, const TSasscInput &input)
{
    TAheadRun run;
    run.input = input;
    run.folder = std::make_unique<QTemporaryDir>(
        QDir(styleAheadFolder()).filePath(QStringLiteral("sheet-XXXXXX")));
    if (styleAheadFolder().isEmpty() || !run.folder->isValid())
        return std::nullopt;
    const QDir folder(run.folder->path());
    // The keys are relative paths such as "parts/_a.scss", so their subfolders are made first. A
    // failure here returns no run, and the temporary folder is removed together with the local
    // run.
    for (auto file = input.besideSource.cbegin(); file != input.besideSource.cend(); ++file) {
        const QString path = folder.filePath(file.key());
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !writeStyleFile(path, file.value()))
            return std::nullopt;
    }
    const QString source = folder.filePath(QStringLiteral("ahead-source.scss"));
    run.output = folder.filePath(QStringLiteral("ahead-sheet.css"));
    // A neighbouring file with the source's own name was just written to this path. Writing the
    // source would replace it and sassc would see other files than the input lists, so no run is
    // started.
    if (input.besideSource.contains(QFileInfo(source).fileName()) ||
        !writeStyleFile(source, input.source))
        return std::nullopt;
    run.process = startStyleTool(
        {tools.sassc, TThemeStyleCompiler::sasscArguments(input.includeFolder, source, run.output),
         input.folder});
    return run;
}

} // namespace

QString styleAheadFolder()
{
    return runFolder(QStringLiteral("varnisto-styles-ahead-XXXXXX"));
}

// The keys are relative to the folder, the form in which startRun writes the files out again. QMap
// orders by key, so equal sets compare equal whatever order the files were found in.
QMap<QString, QByteArray> sassFilesBelow(const QString &folder)
{
    QMap<QString, QByteArray> files;
    const QDir root(folder);
    for (const QString &file :
         filesBelow(folder, {QStringLiteral("*.scss"), QStringLiteral("*.sass")}))
        files.insert(root.relativeFilePath(file), readStyleFile(file));
    return files;
}

TSasscInput sasscInput(const TStyleTools &tools, const QStringList &sourceLines,
                       const QString &includeFolder, const QMap<QString, QByteArray> &besideSource)
{
    return {programIdentity(sasscProgram(tools)), tools.baseFolder, includeFolder,
            sourceLines.join(QStringLiteral("\r\n")).toUtf8(), besideSource};
}

void startSasscAhead(const TStyleTools &tools, const TSasscInput &input)
{
    std::vector<TAheadRun> &runs = aheadRuns();
    for (const TAheadRun &run : runs) {
        if (run.input == input)
            return;
    }
    // The routine registered below runs when the application object is destroyed; without such an
    // object nothing would end the run.
    if (!QCoreApplication::instance())
        return;
    static const bool endsWithProgram = [] {
        qAddPostRoutine(dropSasscAhead);
        return true;
    }();
    Q_UNUSED(endsWithProgram);
    if (std::optional<TAheadRun> run = startRun(tools, input))
        runs.push_back(std::move(*run));
}

bool takeSasscAhead(const TSasscInput &input, const QString &outputPath)
{
    std::vector<TAheadRun> &runs = aheadRuns();
    const auto found = std::find_if(runs.begin(), runs.end(),
                                    [&input](const TAheadRun &run) { return run.input == input; });
    if (found == runs.end())
        return false;
    // Taken out of the list before the wait: the event loop runs meanwhile, and a call made from
    // it may change the list and invalidate the iterator.
    TAheadRun run = std::move(*found);
    runs.erase(found);
    const TToolRun ended = waitForStyleTools({run.process.get()}).first();
    // Read before endRun, which deletes the folder holding the output.
    const QByteArray sheet =
        ended.started && ended.exitCode == 0 ? readStyleFile(run.output) : QByteArray();
    endRun(run);
    return !sheet.isEmpty() && writeStyleFile(outputPath, sheet);
}

void dropSasscAhead()
{
    // The list is emptied before any run is ended; clear() is there because a moved-from vector
    // has no promised content.
    std::vector<TAheadRun> runs = std::move(aheadRuns());
    aheadRuns().clear();
    for (TAheadRun &run : runs)
        endRun(run);
}

qsizetype sasscAheadCount()
{
    return static_cast<qsizetype>(aheadRuns().size());
}

} // namespace Settings
