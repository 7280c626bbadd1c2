// Builds the object tree of a project with 1,000 tables of 20 fields each, then selects
// objects and field nodes, and prints the times: the worst build (the first, which makes every
// node on fresh memory) and the median of the later ones, the worst and the median selection.
// Goals: a build within 100 ms and a selection within 20 ms, judged by the worst of each; each
// is printed as a ratio to its goal, and the program exits with 1 when one is over it.
// Run: build/bench/ObjectTreeBench [runs]; QT_QPA_PLATFORM=offscreen works.
#include "bench/MainWindowBench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int tableCount = 1000;
constexpr int fieldsPerTable = 20;
constexpr qint64 kBuildGoalMs = 100;
constexpr qint64 kSelectGoalMs = 20;

// Prints one measure against its goal; true when within it.
bool report(const char *name, qint64 worst, qint64 typical, const char *typicalName, qint64 goal)
{
    const double ratio = double(worst) / double(goal);
    std::printf("  %-11s worst %lld ms, %s %lld ms; ratio to the %lld ms goal %.2f: %s\n", name,
                worst, typicalName, typical, goal, ratio, worst <= goal ? "within" : "over");
    return worst <= goal;
}

} // namespace

int main(int argc, char *argv[])
{
    Bench::TMainWindowApplication application(argc, argv);
    const int runs = Bench::runCount(argc, argv);

    TMainForm window;
    Bench::openBuiltProject(window, tableCount, fieldsPerTable);
    window.show();
    // The window's own first layouts and paints, which follow its show over several turns of
    // the event loop, are over before the first build is timed: a tree is built in a window
    // that has long been up.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        QApplication::processEvents(QEventLoop::AllEvents, 50);

    std::vector<qint64> buildTimes;
    std::vector<qint64> selectTimes;
    QElapsedTimer clock;
    for (int run = 0; run < runs; ++run) {
        clock.start();
        window.BrowseData();
        QApplication::processEvents();
        buildTimes.push_back(clock.elapsed());

        QTreeWidgetItem *tables = window.TreeView1()->topLevelItem(0)->child(0);
        for (int pick : {0, tableCount / 2, tableCount - 1}) {
            QTreeWidgetItem *object = tables->child(pick);
            for (QTreeWidgetItem *node : {object, object->child(fieldsPerTable / 2)}) {
                clock.start();
                window.TreeView1()->setCurrentItem(node);
                QApplication::processEvents();
                selectTimes.push_back(clock.elapsed());
                if (qEnvironmentVariableIsSet("OBJECTTREE_BENCH_VERBOSE"))
                    std::printf("    select %s: %lld ms\n", qPrintable(node->text(0)),
                                selectTimes.back());
            }
        }
    }
    std::printf("ObjectTreeBench: %d tables x %d fields, %d runs\n", tableCount, fieldsPerTable,
                runs);
    const std::vector<qint64> laterBuilds(buildTimes.begin() + 1, buildTimes.end());
    const bool buildWithin =
        report("build tree", Bench::worst(buildTimes),
               laterBuilds.empty() ? buildTimes.front() : Bench::median(laterBuilds),
               "later builds' median", kBuildGoalMs);
    const bool selectWithin = report("select", Bench::worst(selectTimes),
                                     Bench::median(selectTimes), "median", kSelectGoalMs);
    return buildWithin && selectWithin ? 0 : 1;
}
