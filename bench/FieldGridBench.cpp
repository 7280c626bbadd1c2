// Loads the fields grid for a table of 500 fields, clearing it first and refreshing it in place,
// and prints the worst times. Goal: LoadFieldGrid under 100 ms.
// Run: build/bench/FieldGridBench [runs]; QT_QPA_PLATFORM=offscreen works.
#include "bench/MainWindowBench.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int fieldCount = 500;

} // namespace

int main(int argc, char *argv[])
{
    Bench::TMainWindowApplication application(argc, argv);
    const int runs = Bench::runCount(argc, argv);

    TMainForm window;
    Bench::openBuiltProject(window, 2, fieldCount, QStringLiteral("wide"));
    window.BrowseData();
    window.show();
    QApplication::processEvents();

    std::vector<qint64> clearTimes;
    std::vector<qint64> refreshTimes;
    QElapsedTimer clock;
    for (int run = 0; run < runs; ++run) {
        // Another table first, so that every load replaces all rows.
        window.LoadFieldGrid(QStringLiteral("wide2"), true);
        clock.start();
        window.LoadFieldGrid(QStringLiteral("wide1"), true);
        QApplication::processEvents();
        clearTimes.push_back(clock.elapsed());
        clock.start();
        window.LoadFieldGrid(QStringLiteral("wide1"), false);
        QApplication::processEvents();
        refreshTimes.push_back(clock.elapsed());
    }
    const qint64 clearMs = Bench::worst(clearTimes);
    const qint64 refreshMs = Bench::worst(refreshTimes);
    std::printf("FieldGridBench: %d fields, %d runs\n", fieldCount, runs);
    std::printf("  load (cleared)    worst %lld ms (goal < 100 ms)\n", clearMs);
    std::printf("  load (in place)   worst %lld ms (goal < 100 ms)\n", refreshMs);
    return clearMs < 100 && refreshMs < 100 ? 0 : 2;
}
