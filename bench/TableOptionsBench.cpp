// Selecting an object fills the Table Options grid and the master/detail table
// (LoadTableSettings) from the model: 1,000 objects and 2,000 relationships, objects selected in
// turn. Prints the median beside its goal of 50 ms and their ratio; over the goal it fails.
#include "MainWindowBench.h"

#include <QElapsedTimer>

#include <cstdio>

namespace {

constexpr int kObjects = 1000;
constexpr int kRelationships = 2000;
constexpr double kGoalMs = 50.0;

} // namespace

int main(int argc, char *argv[])
{
    Bench::TMainWindowApplication application(argc, argv);
    const int runs = std::max(20, Bench::runCount(argc, argv));

    TMainForm window;
    Model::ProjectBuilder builder(QStringLiteral("bench"));
    builder.addTables(kObjects, 3);
    for (int i = 0; i < kRelationships; ++i) {
        const int master = 1 + i % kObjects;
        const int detail = 1 + (i * 7 + 3) % kObjects;
        builder.project()->AddRelationship(QStringLiteral("table%1").arg(master),
                                           QStringLiteral("table%1").arg(detail));
    }
    Bench::adoptProject(window, builder);
    window.BrowseData();
    window.ShowTableGrid();
    const KTVTablesPtr tables = window.PROJECT()->Database()->Tables();

    std::vector<qint64> times;
    QElapsedTimer clock;
    for (int run = 0; run < runs; ++run) {
        tables->SetCurrent(QStringLiteral("table%1").arg(1 + (run * 37) % kObjects));
        clock.start();
        window.LoadTableSettings();
        times.push_back(clock.nsecsElapsed());
        QApplication::processEvents();
    }
    std::sort(times.begin(), times.end());
    const double medianMs = double(times.at(times.size() / 2)) / 1e6;
    std::printf("TableOptionsBench: %d objects, %d relationships, %d selections\n", kObjects,
                kRelationships, runs);
    std::printf("  LoadTableSettings median %.2f ms (limit %.0f ms, ratio %.2f)\n", medianMs,
                kGoalMs, medianMs / kGoalMs);
    return medianMs < kGoalMs ? 0 : 2;
}
