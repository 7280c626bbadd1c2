// Fills the tables grid of a project with 1,000 tables of 20 fields each and prints the times
// of ShowTableGrid (the refresh of every row from the model). Goal: under 300 ms.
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

using Bench::median;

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
    std::printf("  ShowTableGrid after a tree rebuild  median %lld ms (goal < 300 ms)\n", firstMs);
    std::printf("  ShowTableGrid again                 median %lld ms (goal < 300 ms)\n",
                refreshMs);
    return firstMs < 300 && refreshMs < 300 ? 0 : 2;
}
