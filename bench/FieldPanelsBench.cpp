// Moves the focused row of the fields grid through a table of 500 fields whose tags differ
// from row to row, so that every row runs the page choice of the Edit Tag and View Tag panels
// again (and the User Values panel for the fields with values). Prints the worst and the
// average time a row, with their ratio to the goal. Goal: under 16 ms a row (one frame).
// Run: build/bench/FieldPanelsBench [runs]; QT_QPA_PLATFORM=offscreen works.
#include "bench/MainWindowBench.h"

#include "model/Field.h"
#include "platform/BandedTreeGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>

#include <cstdio>
#include <vector>

namespace {

constexpr int fieldCount = 500;
constexpr double goalMs = 16.0;

const char *const editTags[] = {"TEXT",     "SELECT",   "RADIO",    "FILE",
                                "TEXTAREA", "CHECKBOX", "PASSWORD", "HIDDEN"};

} // namespace

int main(int argc, char *argv[])
{
    Bench::TMainWindowApplication application(argc, argv);
    const int runs = Bench::runCount(argc, argv);

    TMainForm window;
    Model::ProjectBuilder builder(QStringLiteral("bench"));
    builder.addTables(1, fieldCount, QStringLiteral("wide"));
    auto table = builder.project()->database()->tables()->table(QStringLiteral("wide1"));
    for (int i = 1; i <= table->Fields()->Count(); ++i) {
        const KTVFieldPtr field = table->Fields()->Item(i);
        field->SetEditTag(QString::fromLatin1(editTags[i % 8]));
        field->SetViewTag(i % 2 ? QStringLiteral("IMAGE") : QStringLiteral("FORMATTED TEXT"));
        field->SetLookupKind(i % 3 ? QStringLiteral("Values") : QStringLiteral("Table"));
        field->SetUserValues(QStringLiteral("\"1\",\"One\"|\"2\",\"Two\"|\"3\",\"Three\""));
    }
    Bench::adoptProject(window, builder);
    window.BrowseData();
    window.PageControl1->setCurrentWidget(window.TabFields);
    window.show();
    window.LoadFieldGrid(QStringLiteral("wide1"), true);
    QApplication::processEvents();

    QStandardItemModel *rows = window.FieldGridModel();
    std::vector<qint64> times;
    QElapsedTimer clock;
    for (int run = 0; run < runs; ++run) {
        for (int row = 0; row < rows->rowCount(); ++row) {
            clock.start();
            window.tlFields->setCurrentIndex(rows->index(row, 0));
            QApplication::processEvents();
            times.push_back(clock.nsecsElapsed());
        }
    }
    qint64 total = 0;
    for (const qint64 t : times)
        total += t;
    const double worstMs = double(Bench::worst(times)) / 1e6;
    const double averageMs = double(total) / double(times.size()) / 1e6;
    std::printf("FieldPanelsBench: %d fields, %d runs\n", fieldCount, runs);
    std::printf("  a row, average   %.2f ms (%.2f of the goal of %.0f ms)\n", averageMs,
                averageMs / goalMs, goalMs);
    std::printf("  a row, worst     %.2f ms (%.2f of the goal)\n", worstMs, worstMs / goalMs);
    return worstMs < goalMs ? 0 : 2;
}
