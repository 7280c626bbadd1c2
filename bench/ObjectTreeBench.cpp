// Builds the object tree of a project with 1,000 tables of 20 fields each, then selects
// objects and field nodes, and prints the times. Goals: the tree under 300 ms, a selection
// under 50 ms. Run: build/bench/ObjectTreeBench [runs]; QT_QPA_PLATFORM=offscreen works.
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

} // namespace

int main(int argc, char *argv[])
{
    Bench::TMainWindowApplication application(argc, argv);
    const int runs = Bench::runCount(argc, argv);

    TMainForm window;
    Bench::openBuiltProject(window, tableCount, fieldsPerTable);
    window.show();
    QApplication::processEvents();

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
    const qint64 buildMs = Bench::worst(buildTimes);
    const qint64 selectMs = Bench::worst(selectTimes);
    std::printf("ObjectTreeBench: %d tables x %d fields, %d runs\n", tableCount, fieldsPerTable,
                runs);
    std::printf("  build tree  worst %lld ms (goal < 300 ms)\n", buildMs);
    std::printf("  select      worst %lld ms (goal < 50 ms)\n", selectMs);
    return buildMs < 300 && selectMs < 50 ? 0 : 2;
}
