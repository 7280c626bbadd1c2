// Builds the object tree of a project with 1,000 tables of 20 fields each, then selects
// objects and field nodes, and prints the times. Goals: the tree under 300 ms, a selection
// under 50 ms. Run: build/bench/ObjectTreeBench [runs]; QT_QPA_PLATFORM=offscreen works.
#include "app/MainForm.h"
#include "app/MessageService.h"
#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int tableCount = 1000;
constexpr int fieldsPerTable = 20;

qint64 worst(const std::vector<qint64> &times)
{
    return times.empty() ? 0 : *std::max_element(times.begin(), times.end());
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QApplication application(argc, argv);
    TSettingsStore::setProgramFile(home.filePath(QStringLiteral("17.0.ini")));
    TSettingsStore::program().writeString(QStringLiteral("Settings\\General"), QStringLiteral("GitPath"),
                                          QStringLiteral(VARNISTO_BASE_FOLDER));
    MessageService::setTestMode(true);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    TMainForm window;
    Model::ProjectBuilder builder(QStringLiteral("bench"));
    builder.addTables(tableCount, fieldsPerTable);
    auto root = std::static_pointer_cast<Model::Root>(window.ROOT());
    root->adoptProject(builder.build());
    window.SetPROJECT(root->Project());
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
                    std::printf("    select %s: %lld ms\n", qPrintable(node->text(0)), selectTimes.back());
            }
        }
    }
    const qint64 buildMs = worst(buildTimes);
    const qint64 selectMs = worst(selectTimes);
    std::printf("ObjectTreeBench: %d tables x %d fields, %d runs\n", tableCount, fieldsPerTable, runs);
    std::printf("  build tree  worst %lld ms (goal < 300 ms)\n", buildMs);
    std::printf("  select      worst %lld ms (goal < 50 ms)\n", selectMs);
    return buildMs < 300 && selectMs < 50 ? 0 : 2;
}
