// Opens the Menu Editor on a project of 1,000 objects (one menu item each) and presses OK:
// the load into the editor's rows, the dialog's tree, the renumbering and the save into the
// model. Prints the median time of the runs. Goal: under 300 ms; exits 2 when over it.
// Run: build/bench/MenuEditorBench [runs]; QT_QPA_PLATFORM=offscreen works.
#include "bench/MainWindowBench.h"

#include "tables/frmDbTree.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int objectCount = 1000;

// Presses OK on the editor as soon as its event loop runs.
void pressOkWhenShown()
{
    QTimer::singleShot(0, [] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<TfrmDbTree *>(widget); dialog && dialog->isVisible()) {
                dialog->accept();
                return;
            }
        pressOkWhenShown();
    });
}

} // namespace

int main(int argc, char *argv[])
{
    Bench::TMainWindowApplication application(argc, argv);
    const int runs = Bench::runCount(argc, argv);

    TMainForm window;
    Bench::openBuiltProject(window, objectCount, 2);
    QAction *editor = window.action(QStringLiteral("dxBarBtnMenuEditor"));

    std::vector<qint64> times;
    QElapsedTimer clock;
    for (int run = 0; run < runs; ++run) {
        pressOkWhenShown();
        clock.start();
        editor->trigger();
        times.push_back(clock.elapsed());
    }
    const qint64 medianMs = Bench::median(times);
    const int items = window.ROOT()->Menus()->Count();
    std::printf("MenuEditorBench: %d objects, %d menu items, %d runs\n", objectCount, items, runs);
    std::printf("  Menu Editor opened and OK pressed  median %lld ms (goal < 300 ms)\n", medianMs);
    return medianMs < 300 && items == objectCount ? 0 : 2;
}
