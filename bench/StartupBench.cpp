// Start-up to the shown main window, timed: creates the window on the real base folder (the
// one staged beside the program), shows it and lets the first events run. The target is
// under one second. Run: build/bench/StartupBench [runs].
#include "app/MainForm.h"
#include "app/MessageService.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QApplication application(argc, argv);
    TSettingsStore::setProgramFile(home.filePath(QStringLiteral("17.0.ini")));
    TSettingsStore::program().writeString(QStringLiteral("Settings\\General"),
                                          QStringLiteral("GitPath"),
                                          QStringLiteral(VARNISTO_BASE_FOLDER));
    MessageService::setTestMode(true); // an error box would otherwise wait for a click
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    std::vector<qint64> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        {
            TMainForm window;
            window.show();
            QApplication::processEvents();
            times.push_back(clock.elapsed());
        }
        QApplication::processEvents();
    }
    std::sort(times.begin(), times.end());
    std::printf("start-up to shown window: median %lld ms, worst %lld ms over %d runs "
                "(target < 1000 ms)\n",
                static_cast<long long>(times[times.size() / 2]),
                static_cast<long long>(times.back()), runs);
    return times[times.size() / 2] < 1000 ? 0 : 1;
}
