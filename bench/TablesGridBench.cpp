// Fills the tables grid of a project with 1,000 tables of 20 fields each and prints the times
// of ShowTableGrid (the refresh of every row from the model), each median as a ratio to its goal:
// under 300 ms. Exits with 1 when one is over it.
// Run: build/bench/TablesGridBench [runs]; QT_QPA_PLATFORM=offscreen works.
#include "bench/MainWindowBench.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int tableCount = 1000;
constexpr int fieldsPerTable = 20;
constexpr qint64 goalMs = 300;

using Bench::median;

bool printAgainstGoal(const char *label, qint64 ms)
{
    std::printf("  %-36s median %lld ms, %.2f of the %lld ms goal%s\n", label, ms,
                double(ms) / double(goalMs), goalMs, ms < goalMs ? "" : "  OVER");
    return ms < goalMs;
}

} // namespace

int main(int argc, char *argv[])
{
    Bench::TMainWindowApplication application(argc, argv);
    const int runs = Bench::runCount(argc, argv);

    TMainForm window;
    Bench::openBuiltProject(window, tableCount, fieldsPerTable);
    window.show();
    window.BrowseData();
    QApplication::processEvents();

    std::vector<qint64> firstTimes;
    std::vector<qint64> times;
    QElapsedTimer clock;
    for (int run = 0; run < runs; ++run) {
        window.BrowseData();
        // The first call after a rebuild of the tree also builds the grid's rows.
        clock.start();
        window.ShowTableGrid();
        QApplication::processEvents();
        firstTimes.push_back(clock.elapsed());
        clock.start();
        window.ShowTableGrid();
        QApplication::processEvents();
        times.push_back(clock.elapsed());
    }
    const qint64 firstMs = median(firstTimes);
    const qint64 refreshMs = median(times);
    std::printf("TablesGridBench: %d tables x %d fields, %d runs\n", tableCount, fieldsPerTable,
                runs);
    const bool firstWithin = printAgainstGoal("ShowTableGrid after a tree rebuild", firstMs);
    const bool refreshWithin = printAgainstGoal("ShowTableGrid again", refreshMs);
    return firstWithin && refreshWithin ? 0 : 1;
}
