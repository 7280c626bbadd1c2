/*
 * Minifies style sheets piece by piece, so that a small change recompresses only the pieces it
 * touches. minify splits the sheets, takes known pieces from the cache or the seed folder, and
 * hands the rest to compressPieces, which shares them among node processes and reads back their
 * output files. prepareStyleCompression may start one process ahead; it waits in a single shared
 * slot until the first share takes it. Texts are matched to pieces by position throughout, so
 * every step must keep the order.
 */
#include "settings/StyleChunkMinifier.h"

#include "settings/StyleChunks.h"
#include "settings/StyleCompileKey.h"
#include "settings/StyleSheetCache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

namespace Settings {

namespace {

// A node run costs about as much as compressing 150 KB of pieces, so pieces are shared out so
// that each run gets at least this much, up to a few runs side by side on a machine that is
// shared with the generator and other programs.
constexpr qsizetype kBytesPerRun = 128 * 1024;
constexpr int kMostRuns = 4;
// The pieces of one theme's sheets come to about 1 MB: this keeps those of many themes and
// colour changes beside the whole sheets (which have a limit of their own).
constexpr qint64 kChunkCacheLimit = 32 * 1024 * 1024;

QString chunksBelow(const QString &folder)
{
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("chunks"));
}

// Rounds up: 300 KB at 128 KB a run asks for 3 runs, but a machine with 4 threads allows only 2.
// The lower bound of 1 on the machine's share keeps the clamp's limits in order where half the
// thread count is 0.
int runCount(qsizetype bytes)
{
    const int machine = std::max(1, QThread::idealThreadCount() / 2);
    const auto wanted = static_cast<int>((bytes + kBytesPerRun - 1) / kBytesPerRun);
    return std::clamp(wanted, 1, std::min(kMostRuns, machine));
}

// The pieces cut into runs of about equal size, each keeping the pieces' order.
QList<QList<QByteArray>> shareOut(const QList<QByteArray> &pieces)
{
    qsizetype total = 0;
    for (const QByteArray &piece : pieces)
        total += piece.size();
    const int runs = runCount(total);
    QList<QList<QByteArray>> shares(1);
    qsizetype given = 0;
    for (const QByteArray &piece : pieces) {
        // A new share starts once the pieces given out reach the next equal part of the total.
        // With sizes 90, 60, 150 and 3 runs the first limit is 100, so the shares are 90+60 and
        // 150: pieces are not split, and there can be fewer shares than runs. The second test
        // avoids an empty share.
        if (given >= total * shares.size() / runs && !shares.last().isEmpty())
            shares.append(QList<QByteArray>());
        shares.last() << piece;
        given += piece.size();
    }
    return shares;
}

// The texts the script wrote, when it wrote one per piece.
std::optional<QList<QByteArray>> readCompressed(const QString &path, qsizetype count)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonArray array = document.array();
    // A differing count would pair texts with the wrong pieces, so the whole file is refused.
    if (!document.isArray() || array.size() != count)
        return std::nullopt;
    QList<QByteArray> texts;
    for (const QJsonValue &value : array) {
        if (!value.isString())
            return std::nullopt;
        texts << value.toString().toUtf8();
    }
    return texts;
}

// The work files of one run. The input stays empty for the run started ahead, which gets its
// pieces through its standard input.
struct TPieceRun
{
    QString input;
    QString output;
};

// A compression run started ahead, waiting for its pieces on its input.
struct TReadyRun
{
    // Becomes null by itself when the application object deletes the process as its child.
    QPointer<QProcess> process;
    QString output;
    QStringList command; // node, the script and node's folder it was started with
};

// The one slot for a run started ahead. It has no lock, so calls that reach it must not overlap.
TReadyRun &readyRun()
{
    static TReadyRun run;
    return run;
}

QStringList readyCommand(const TStyleTools &tools)
{
    return {nodeProgram(tools), chunkMinifierScript(tools), tools.nodeFolder};
}

void dropReadyRun()
{
    TReadyRun &ready = readyRun();
    // The process goes first, so that it no longer holds the output file when that is removed.
    delete ready.process; // ends the run
    if (!ready.output.isEmpty())
        QFile::remove(ready.output);
    ready = TReadyRun();
}

// The run started ahead for these tools, now the caller's, with the file it writes; none when
// there is none, or it ended.
std::unique_ptr<QProcess> takeReadyRun(const TStyleTools &tools, QString &output)
{
    TReadyRun &ready = readyRun();
    if (!ready.process || ready.process->state() != QProcess::Running ||
        ready.command != readyCommand(tools))
        return nullptr;
    std::unique_ptr<QProcess> process(ready.process.data());
    // Without a parent the process belongs to the returned pointer alone. Resetting the slot below
    // only forgets the process and does not end it.
    process->setParent(nullptr);
    output = ready.output;
    ready = TReadyRun();
    return process;
}

} // namespace

void prepareStyleCompression(const QString &baseFolder, const QString &nodeFolder)
{
    TStyleTools tools;
    tools.baseFolder = baseFolder;
    tools.nodeFolder = nodeFolder;
    const TReadyRun &ready = readyRun();
    // Repeated calls for the same tools keep the waiting run; one that ended or was started for
    // other tools is replaced.
    if (ready.process && ready.process->state() == QProcess::Running &&
        ready.command == readyCommand(tools))
        return;
    dropReadyRun();
    const QString output = freshWorkFile(QStringLiteral("compressed"), QStringLiteral(".json"));
    if (nodeProgram(tools).isEmpty() || output.isEmpty() || !QCoreApplication::instance())
        return;
    std::unique_ptr<QProcess> process =
        startStyleTool({nodeProgram(tools),
                        {chunkMinifierScript(tools), QStringLiteral("-"), output},
                        tools.nodeFolder},
                       true);
    // The program's end ends the run.
    QProcess *run = process.get();
    // The process is also the connection's context, so the connection goes when the process is
    // deleted and the captured pointer is not used after that. It stays in force after
    // takeReadyRun hands the process over.
    QObject::connect(QCoreApplication::instance(), &QObject::destroyed, run, [run] {
        run->kill();
        run->waitForFinished(1000);
    });
    process->setParent(QCoreApplication::instance());
    // Ownership has passed to the application object, so the slot only watches the process.
    readyRun() = TReadyRun{process.release(), output, readyCommand(tools)};
}

QString chunkMinifierScript(const TStyleTools &tools)
{
    return tools.baseFolder + QStringLiteral("node/minify-style-chunks.js");
}

QString styleSeedFolder(const TStyleTools &tools)
{
    return tools.baseFolder.isEmpty() ? QString()
                                      : tools.baseFolder + QStringLiteral("styles-seed");
}

TStyleChunkMinifier::TStyleChunkMinifier(TStyleTools tools) : m_tools(std::move(tools)) {}

// Returns one entry per sheet, in the given order; an entry is unset when a piece of that sheet
// could not be compressed.
TStyleMinifyOutcome TStyleChunkMinifier::minify(const QList<QByteArray> &sheets) const
{
    const TStyleSheetCache cache(chunksBelow(m_tools.cacheFolder), kChunkCacheLimit);
    const TStyleSheetCache seed = TStyleSheetCache::readOnly(chunksBelow(styleSeedFolder(m_tools)));
    const QByteArray toolsKey = styleChunkToolsKey(m_tools);
    TStyleMinifyOutcome outcome;
    QList<QList<QByteArray>> sheetKeys;
    QHash<QByteArray, QByteArray> compressed;
    QSet<QByteArray> missing;
    QList<QByteArray> missingKeys;
    QList<QByteArray> missingPieces;
    for (const QByteArray &sheet : sheets) {
        QList<QByteArray> keys;
        for (const QByteArray &piece : splitStyleChunks(sheet)) {
            const QByteArray key = styleChunkKey(toolsKey, piece);
            keys << key;
            // A piece that repeats is looked up and compressed once, while its key is still listed
            // at each place. Sheets A B and B C count 4 chunks but need at most 3 compressions.
            if (compressed.contains(key) || missing.contains(key))
                continue;
            auto kept = cache.find(key);
            // An entry that does not hold exactly one text counts as not found, here and for the
            // seed.
            if (!kept || kept->size() != 1)
                kept = seed.find(key);
            if (kept && kept->size() == 1) {
                compressed.insert(key, kept->first());
            } else {
                missing.insert(key);
                missingKeys << key;
                missingPieces << piece;
            }
        }
        outcome.chunks += keys.size();
        sheetKeys << keys;
    }
    // Set before the runs, so it counts the pieces sent even if compression then fails.
    outcome.compressed = missingPieces.size();
    if (!missingPieces.isEmpty()) {
        if (const auto texts = compressPieces(missingPieces)) {
            QList<std::pair<QByteArray, QList<QByteArray>>> entries;
            for (qsizetype i = 0; i < texts->size(); ++i) {
                compressed.insert(missingKeys.at(i), texts->at(i));
                entries.push_back({missingKeys.at(i), {texts->at(i)}});
            }
            cache.storeEach(entries);
        }
    }
    for (const QList<QByteArray> &keys : std::as_const(sheetKeys)) {
        QByteArray sheet;
        // Sheets made wholly of known pieces still succeed after a failed run. A sheet without
        // pieces gives an empty text, not an unset one.
        const bool whole = std::all_of(keys.begin(), keys.end(), [&](const QByteArray &key) {
            const auto found = compressed.constFind(key);
            if (found == compressed.constEnd())
                return false;
            sheet += *found;
            return true;
        });
        outcome.sheets << (whole ? std::optional<QByteArray>(sheet) : std::nullopt);
    }
    return outcome;
}

// All or nothing: if one run fails, the texts of the others are dropped too, and minify stores
// none of them.
std::optional<QList<QByteArray>>
TStyleChunkMinifier::compressPieces(const QList<QByteArray> &pieces) const
{
    const QList<QList<QByteArray>> shares = shareOut(pieces);
    QList<TPieceRun> runs;
    const auto removeFiles = [&runs] {
        for (const TPieceRun &run : std::as_const(runs)) {
            for (const QString &file : {run.input, run.output}) {
                if (!file.isEmpty())
                    QFile::remove(file);
            }
        }
    };
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QList<QByteArray> &share : shares) {
        QJsonArray array;
        for (const QByteArray &piece : share)
            array.append(QString::fromUtf8(piece));
        const QByteArray json = QJsonDocument(array).toJson(QJsonDocument::Compact);
        TPieceRun run;
        // Only the first share can take the waiting run, which also fills in run.output so that
        // the file is read and removed like the others.
        if (auto ready = processes.empty() ? takeReadyRun(m_tools, run.output) : nullptr) {
            runs << run;
            ready->write(json);
            // Closing the channel marks the end of the input once the pieces are written.
            ready->closeWriteChannel();
            processes.push_back(std::move(ready));
            continue;
        }
        run = {freshWorkFile(QStringLiteral("pieces"), QStringLiteral(".json")),
               freshWorkFile(QStringLiteral("compressed"), QStringLiteral(".json"))};
        // Listed before the test, so that a file already made is removed if the other one or the
        // writing fails.
        runs << run;
        if (run.input.isEmpty() || run.output.isEmpty() || !writeStyleFile(run.input, json)) {
            removeFiles();
            return std::nullopt;
        }
        processes.push_back(startStyleTool({nodeProgram(m_tools),
                                            {chunkMinifierScript(m_tools), run.input, run.output},
                                            m_tools.nodeFolder}));
    }
    QList<QProcess *> started;
    for (const auto &process : processes)
        started << process.get();
    const QList<TToolRun> ended = waitForStyleTools(started);
    QList<QByteArray> texts;
    for (qsizetype i = 0; i < shares.size(); ++i) {
        // Exit code 0 is not enough: the file must also hold one text for each piece of this
        // share.
        const auto share = ended.at(i).started && ended.at(i).exitCode == 0
                               ? readCompressed(runs.at(i).output, shares.at(i).size())
                               : std::nullopt;
        if (!share) {
            removeFiles();
            return std::nullopt;
        }
        texts << *share;
    }
    removeFiles();
    return texts;
}

} // namespace Settings
