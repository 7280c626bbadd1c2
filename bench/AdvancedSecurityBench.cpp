// Opens Advanced Security on a project of 1,000 objects and five user levels, selects a level
// (its permission grid filled for every object) and presses OK (the write-back). Prints the
// median time of the runs. Goal: under 300 ms; exits 2 when over it.
// Run: build/bench/AdvancedSecurityBench [runs]; QT_QPA_PLATFORM=offscreen works.
#include "bench/MainWindowBench.h"

#include "settings/frmAdvSecurity.h"

#include <QElapsedTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int objectCount = 1000;

} // namespace

int main(int argc, char *argv[])
{
    Bench::TMainWindowApplication application(argc, argv);
    const int runs = Bench::runCount(argc, argv);

    TMainForm window;
    Bench::openBuiltProject(window, objectCount, 2);
    const KTVProjectPtr project = window.PROJECT();
    const KTVDatabasePtr db = project->Database();
    const QString levels = QStringLiteral("0,\"Default\",8;1,\"Sales\",111;2,\"Staff\",45;"
                                          "3,\"Audit\",72;4,\"Guests\",8");
    db->SetUserLevels(levels);
    const QString userTable = db->ObjectByIndex(1)->TblName();
    project->SetSecurityTable(userTable);
    project->SetLoginNameField(db->ObjectByIndex(1)->Fields()->Item(1)->Name());
    project->SetPasswordField(db->ObjectByIndex(1)->Fields()->Item(2)->Name());
    db->SetUserLevelField(db->ObjectByIndex(1)->Fields()->Item(1)->Name());
    for (int i = 1; i <= db->ObjectCount(); ++i)
        db->ObjectByIndex(i)->SetPermissions(levels);

    std::vector<qint64> times;
    int rows = 0;
    QElapsedTimer clock;
    for (int run = 0; run < runs; ++run) {
        clock.start();
        window.runAdvancedSecurity([&rows](TfrmAdvSecu &dialog) {
            dialog.selectLevel(0); // Anonymous: its grid lists every object
            rows = dialog.TableGrid->topLevelItemCount();
            return true;
        });
        times.push_back(clock.elapsed());
    }
    const qint64 medianMs = Bench::median(times);
    std::printf("AdvancedSecurityBench: %d objects, 5 levels, %d grid rows, %d runs\n", objectCount,
                rows, runs);
    std::printf("  Advanced Security opened, a level selected, OK pressed  median %lld ms "
                "(goal < 300 ms, ratio %.2f)\n",
                medianMs, double(medianMs) / 300.0);
    return medianMs < 300 && rows == objectCount ? 0 : 2;
}
