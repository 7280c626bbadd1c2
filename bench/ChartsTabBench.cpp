// The Charts tab on a summary report of 500 fields and 50 charts: LoadCharts (field lists, the
// chart list, the first chart loaded) and selecting a chart in the list (the grid laid out and
// filled). Prints each median beside its goal (100 ms and 20 ms) and their ratio; over a goal
// it fails.
#include "MainWindowBench.h"

#include "platform/PropertyGrid.h"

#include <QElapsedTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kFields = 500;
constexpr int kCharts = 50;
constexpr double kLoadGoalMs = 100.0;
constexpr double kSelectGoalMs = 20.0;

double medianMs(std::vector<qint64> times)
{
    std::sort(times.begin(), times.end());
    return double(times.at(times.size() / 2)) / 1e6;
}

void makeReport(TMainForm &window)
{
    const QString report = QStringLiteral("Report");
    window.ROOT()->AddReport(report, QStringLiteral("table1"));
    const KTVTablePtr table = window.PROJECT()->Database()->TableByName(report);
    table->SetReportKind(QStringLiteral("summary"));
    const QList<int> types{1001, 2001, 3001, 4031, 5099};
    for (int i = 1; i <= kCharts; ++i) {
        const QString name = QStringLiteral("Chart%1").arg(i);
        window.ROOT()->AddChart(name, report);
        const KTVChartPtr chart = table->Charts()->ItemByName(name);
        chart->SetChartType(types.at(i % types.size()));
        chart->SetXField(table->Fields()->Item(1 + i % kFields)->Name());
        chart->SetYFields(table->Fields()->Item(1 + (i * 7) % kFields)->Name());
    }
    window.PROJECT()->Database()->Tables()->SetCurrent(report);
}

} // namespace

int main(int argc, char *argv[])
{
    Bench::TMainWindowApplication application(argc, argv);
    const int runs = std::max(20, Bench::runCount(argc, argv));

    TMainForm window;
    Model::ProjectBuilder builder(QStringLiteral("bench"));
    builder.addTables(1, kFields);
    Bench::adoptProject(window, builder);
    makeReport(window);
    window.show();

    std::vector<qint64> loads;
    std::vector<qint64> selections;
    QElapsedTimer clock;
    for (int run = 0; run < runs; ++run) {
        clock.start();
        window.LoadCharts();
        loads.push_back(clock.nsecsElapsed());
        QApplication::processEvents();
        QTreeWidgetItem *node = window.ctChart->topLevelItem(1 + (run * 7) % (kCharts - 1));
        clock.start();
        window.ctChart->setCurrentItem(node);
        selections.push_back(clock.nsecsElapsed());
        QApplication::processEvents();
    }
    // A load that found no report would measure nothing.
    if (window.ctChart->topLevelItemCount() != kCharts ||
        window.ChartValueFields().size() != kFields) {
        std::printf("ChartsTabBench: the report's charts were not loaded\n");
        return 1;
    }
    const double loadMs = medianMs(loads);
    const double selectMs = medianMs(selections);
    std::printf("ChartsTabBench: %d fields, %d charts, %d runs\n", kFields, kCharts, runs);
    std::printf("  LoadCharts median %.2f ms (limit %.0f ms, ratio %.2f)\n", loadMs, kLoadGoalMs,
                loadMs / kLoadGoalMs);
    std::printf("  chart selection median %.2f ms (limit %.0f ms, ratio %.2f)\n", selectMs,
                kSelectGoalMs, selectMs / kSelectGoalMs);
    return loadMs < kLoadGoalMs && selectMs < kSelectGoalMs ? 0 : 2;
}
