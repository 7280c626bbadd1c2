// Timed driver of the F9 path: on a main window holding a project of N tables with 20 fields
// each, F9 runs the checks, opens the console, has the model write the generation script, runs
// the staged generator (its lines shown in the console) and builds the style sheets. The time is
// taken from the key to the completion line (the console then waits two seconds to be read,
// which is no work). The style sheet cache is a folder of the run's own, emptied for each size.
// F9 runs first on a new project with that cache empty, then on a second new project (its
// folder of its own), whose theme's sheets the first one left in the cache: the case of every
// project after the first. F9 runs again on the second project with nothing changed, and then
// the generator runs alone on a script of the same project, in the same run, as the anchor (the
// repeated F9 run and the generator alone three times each, interleaved, the best of each kept).
// Prints, for 100 and 1,000 tables (or the counts given as arguments), each time, the repeated
// F9 run's ratio to the generator alone and, at 100 tables, how many pieces the build's style
// seed holds and both first runs' ratios to the goal: under 2 s. Exits non-zero when either
// first F9 at 100 tables, the one with the cache empty (a fresh install, or a theme never built
// before) or the second project's, is over the goal.
#include "bench/MainWindowBench.h"

#include "generation/GeneratorCommand.h"
#include "generation/GeneratorRunner.h"
#include "generation/ProgressForm.h"
#include "model/GenerationScript.h"
#include "model/Project.h"
#include "settings/StyleSheetCache.h"
#include "tests/main/BuildTreePath.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int FieldCount = 20;
constexpr qint64 GoalMs = 2000;
constexpr int GoalTables = 100;
constexpr int repeatCount = 3;

const QString completedLine = QStringLiteral("Generation completed successfully.");

void buildTables(Model::ProjectBuilder &builder, int tableCount)
{
    builder.addTables(tableCount, FieldCount);
}

// Every table with its pages and the fields on them, as a project in use has them.
void configurePages(KTVProject &project)
{
    const KTVDatabasePtr database = project.Database();
    for (int i = 1; i <= database->ObjectCount(); ++i) {
        const KTVTablePtr table = database->ObjectByIndex(i);
        table->SetTblGen(true);
        for (const char *option :
             {"TblView", "TblAdd", "TblCopy", "TblEdit", "TblDelete", "TblBasicSearch"})
            table->SetProperty(QLatin1String(option), true);
        const KTVFieldsPtr fields = table->Fields();
        for (int f = 1; f <= fields->Count(); ++f) {
            fields->Item(f)->SetShowOnAdd(f != 1);
            fields->Item(f)->SetShowOnEdit(f != 1);
            fields->Item(f)->SetQuickSearch(f <= 3);
            fields->Item(f)->SetSortable(true);
        }
    }
}

QString lastConsoleLine(const TMainForm &window)
{
    if (!window.ProgressForm)
        return {};
    const auto *memo = window.ProgressForm->findChild<QTextEdit *>(QStringLiteral("Memo1"));
    return memo ? memo->document()->lastBlock().text() : QString();
}

// F9 from the key to the completion line; -1 when the run did not end cleanly.
qint64 timeF9(TMainForm &window)
{
    qint64 completedMs = -1;
    QElapsedTimer clock;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (completedMs < 0 && lastConsoleLine(window) == completedLine)
            completedMs = clock.elapsed();
    });
    watch.start(1);
    clock.start();
    window.FormShortCut(Qt::Key_F9, Qt::NoModifier);
    return completedMs;
}

// The generator alone on a script the model writes for the same project, as F9 runs it.
qint64 timeGeneratorAlone(TMainForm &window)
{
    KTV &root = *window.ROOT();
    root.SetSetting(QStringLiteral("GenAll"), QStringLiteral("True"));
    const QString script = root.CreateGenerationScript();
    root.SetSetting(QStringLiteral("GenAll"), QStringLiteral("False"));
    if (script.isEmpty())
        return -1;
    // The command line the Generate command builds.
    const TGeneratorCommandInputs inputs{
        window.NodeFolder(),
        window.BaseFolder(),
        root.Setting(QStringLiteral("NodeMaxOldSpaceSize")),
        root.Setting(QStringLiteral("NodeGarbageCollection")),
        TSettingsStore::program().readString(QStringLiteral("Settings\\General"),
                                             QStringLiteral("GitPath"), QString()),
        QString(),
        script};
    int errorLines = 0;
    QElapsedTimer clock;
    clock.start();
    const TGeneratorOutcome outcome =
        TGeneratorRunner().run(Generation::buildGeneratorCommand(inputs), [&](const QString &line) {
            if (line.startsWith(QLatin1String("Error: ")))
                ++errorLines;
        });
    const qint64 ms = clock.elapsed();
    Model::removeGenerationScript(script);
    return outcome == TGeneratorOutcome::Succeeded && errorLines == 0 ? ms : -1;
}

// The shortest time, or -1 when any run failed.
qint64 bestOf(const std::vector<qint64> &times)
{
    if (times.empty() || *std::min_element(times.begin(), times.end()) < 0)
        return -1;
    return *std::min_element(times.begin(), times.end());
}

struct TSizeTimes
{
    qint64 coldFirstMs = -1; // a new project, the style sheet cache empty
    qint64 firstMs = -1;     // a second new project, its theme's sheets cached
    qint64 againMs = -1;
    qint64 generatorMs = -1;
};

// A window holding a new project of the size, generating into a folder of its own.
class TBenchProject
{
public:
    explicit TBenchProject(int tableCount)
    {
        Model::ProjectBuilder builder(QStringLiteral("bench"));
        buildTables(builder, tableCount);
        Bench::adoptProject(window, builder);
        window.SetProjectName(QStringLiteral("bench"));
        KTVProject &project = *window.PROJECT();
        configurePages(project);
        project.Database()->SetDbPhyPath(folder.filePath(QStringLiteral("bench.db")));
        window.SetNodeFolder(QFileInfo(QStringLiteral("/usr/bin/node")).absolutePath());
        window.TabGenerateShow();
        window.TemplateFileOpenEdit->setText(buildTreePath(VARNISTO_BASE_FOLDER "/tpl20210.zip"));
        window.BrowEditDestFolder->setText(folder.filePath(QStringLiteral("site")));
    }

    // F9; -1 (and the reason on the error stream) when it did not end cleanly.
    qint64 firstF9(const char *which)
    {
        const qint64 ms = timeF9(window);
        if (ms < 0)
            std::fprintf(stderr, "%s: F9 did not end cleanly: %s\n%s\n", which,
                         qPrintable(lastConsoleLine(window)),
                         qPrintable(MessageService::shownTexts().join(QLatin1Char('\n'))));
        return ms;
    }

    QTemporaryDir folder;
    TMainForm window;
};

TSizeTimes timeSize(int tableCount)
{
    QDir(Settings::TStyleSheetCache::userFolder()).removeRecursively();
    TSizeTimes times;
    times.coldFirstMs = TBenchProject(tableCount).firstF9("a new project, cold style cache");
    if (times.coldFirstMs < 0)
        return times;
    TBenchProject second(tableCount);
    times.firstMs = second.firstF9("a second new project");
    if (times.firstMs < 0)
        return times;
    // Interleaved and the best of each kept: a load that comes and goes on the machine falls
    // on both sides alike.
    std::vector<qint64> again;
    std::vector<qint64> generator;
    for (int i = 0; i < repeatCount; ++i) {
        again.push_back(timeF9(second.window));
        generator.push_back(timeGeneratorAlone(second.window));
    }
    times.againMs = bestOf(again);
    times.generatorMs = bestOf(generator);
    return times;
}

// The pieces the build compressed for the shipped themes: the cache-empty first F9 takes the
// framework sheets' compression from them.
qsizetype seededPieces()
{
    return QDir(buildTreePath(VARNISTO_BASE_FOLDER "/styles-seed/chunks"))
        .entryList(QDir::Files)
        .size();
}

double ratio(qint64 value, qint64 limit)
{
    return limit > 0 ? static_cast<double>(value) / static_cast<double>(limit) : 0.0;
}

void printGoalRatio(const char *which, qint64 ms)
{
    std::printf("; %s / goal (%lld ms) = %.2f%s", which, static_cast<long long>(GoalMs),
                ratio(ms, GoalMs), ms < GoalMs ? "" : " (over)");
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        if (const int count = QString::fromLocal8Bit(argv[i]).toInt(); count > 0)
            sizes.push_back(count);
    }
    if (sizes.empty())
        sizes = {GoalTables, 1000};
    // The style sheet cache of this run alone, so that "cold" is cold and nothing is left.
    const QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    int noArguments = 1;
    Bench::TMainWindowApplication application(noArguments, argv);

    bool failed = false;
    for (const int tableCount : sizes) {
        const TSizeTimes times = timeSize(tableCount);
        if (times.againMs < 0 || times.generatorMs < 0) {
            std::printf("F9 path: %d tables x %d fields: FAILED\n", tableCount, FieldCount);
            failed = true;
            continue;
        }
        std::printf(
            "F9 path: %d tables x %d fields: first run of a new project %lld ms with "
            "the style sheets cached, %lld ms with the cache empty; again %lld ms; "
            "generator alone %lld ms; again / generator alone = %.2f",
            tableCount, FieldCount, static_cast<long long>(times.firstMs),
            static_cast<long long>(times.coldFirstMs), static_cast<long long>(times.againMs),
            static_cast<long long>(times.generatorMs), ratio(times.againMs, times.generatorMs));
        if (tableCount == GoalTables) {
            std::printf("; style seed: %lld pieces", static_cast<long long>(seededPieces()));
            printGoalRatio("first, cached", times.firstMs);
            printGoalRatio("first, cache empty", times.coldFirstMs);
            failed = failed || times.firstMs >= GoalMs || times.coldFirstMs >= GoalMs;
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    return failed ? 1 : 0;
}
