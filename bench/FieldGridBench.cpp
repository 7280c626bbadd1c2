// Loads the fields grid for a table of 500 fields, clearing it first and refreshing it in place,
// and prints the worst times. Goal: LoadFieldGrid under 100 ms.
// Run: build/bench/FieldGridBench [runs]; QT_QPA_PLATFORM=offscreen works.
#include "app/MainForm.h"
#include "app/MessageService.h"
#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int fieldCount = 500;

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
    builder.addTables(2, fieldCount, QStringLiteral("wide"));
    auto root = std::static_pointer_cast<Model::Root>(window.ROOT());
    root->adoptProject(builder.build());
    window.SetPROJECT(root->Project());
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
    const qint64 clearMs = worst(clearTimes);
    const qint64 refreshMs = worst(refreshTimes);
    std::printf("FieldGridBench: %d fields, %d runs\n", fieldCount, runs);
    std::printf("  load (cleared)    worst %lld ms (goal < 100 ms)\n", clearMs);
    std::printf("  load (in place)   worst %lld ms (goal < 100 ms)\n", refreshMs);
    return clearMs < 100 && refreshMs < 100 ? 0 : 2;
}
