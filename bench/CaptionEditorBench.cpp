// Loads the multi-language property editor on "Field Captions" for 1,000 tables of 20 fields in
// two languages, and runs its save compare with nothing changed. Prints the median times and
// their ratio to the limits (1 s and 100 ms); exits 2 when one is over.
// Run: build/bench/CaptionEditorBench [runs]; QT_QPA_PLATFORM=offscreen works.
#include "model/ProjectBuilder.h"
#include "model/Root.h"
#include "settings/frmCaptions.h"
#include "tests/main/BuildTreePath.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char *argv[])
{
    // Keeps a platform already chosen in the environment and falls back to offscreen. It has to
    // run before QApplication is constructed, because Qt picks its platform plugin there.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    // atoi gives 0 for text that is no number, and the lower bound turns this into one run. The
    // medians below index into the times, so at least one run is needed.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    auto root = std::static_pointer_cast<Model::Root>(CoKTV::Create());
    Model::ProjectBuilder builder(QStringLiteral("bench"));
    builder.addTables(1000, 20);
    root->adoptProject(builder.build());
    KTVLanguage &language = *root->Project()->Language();
    // Only the odd tables get a German caption, on their second field: 500 phrases for 1,000
    // tables, so translated and untranslated fields are mixed.
    for (int t = 1; t <= 1000; t += 2)
        language.SetFieldPhrase(QStringLiteral("de-DE"), QStringLiteral("table%1").arg(t),
                                QStringLiteral("table%1_f2").arg(t), QStringLiteral("FldCaption"),
                                QStringLiteral("Feld"));
    // Used for the row builder alone; the dialog takes its own list from the languages folder.
    const QList<TLangProp> files{
        TLangProp{QStringLiteral("en-US"), QStringLiteral("English"), {}, true},
        TLangProp{QStringLiteral("de-DE"), QStringLiteral("German"), {}, true}};
    root->Project()->SetMultiLanguage(true);
    root->Project()->SetLanguages(QStringLiteral("de-DE.xml,en-US.xml"));
    const QString folder = buildTreePath(VARNISTO_BASE_FOLDER "/languages/");
    TfrmCaptions dialog(nullptr, root,
                        Settings::GetLanguageFiles(folder, root->Project().get()).files, folder);

    QElapsedTimer builderClock;
    builderClock.start();
    // Timed once and only printed, to show how much of a load is building rows rather than filling
    // the grid.
    const auto built = Settings::buildCaptionRows(*root, 2, files);
    std::printf("  row builder alone    %lld ms (%zu objects)\n", builderClock.elapsed(),
                built.size());
    std::vector<qint64> loads;
    std::vector<qint64> compares;
    QElapsedTimer clock;
    // Each compare follows a fresh load of the same property with no edit between them, so it
    // finds nothing changed.
    for (int run = 0; run < runs; ++run) {
        clock.start();
        dialog.LoadProperty(2);
        loads.push_back(clock.elapsed());
        clock.start();
        dialog.SaveProperty(2);
        compares.push_back(clock.elapsed());
    }
    std::sort(loads.begin(), loads.end());
    std::sort(compares.begin(), compares.end());
    // With 5 runs this is index 2, the middle one; with 4 runs it is the slower of the two middle
    // times.
    const qint64 load = loads.at(loads.size() / 2);
    const qint64 compare = compares.at(compares.size() / 2);
    int rows = 0;
    for (int i = 0; i < dialog.grid()->topLevelItemCount(); ++i)
        rows += 1 + dialog.grid()->topLevelItem(i)->childCount();
    std::printf("CaptionEditorBench: 1000 tables x 20 fields, %d rows, %d columns, %d runs\n", rows,
                dialog.grid()->columnCount(), runs);
    std::printf("  load Field Captions  median %lld ms, ratio to 1000 ms limit %.3f\n", load,
                load / 1000.0);
    std::printf("  save compare         median %lld ms, ratio to 100 ms limit %.3f\n", compare,
                compare / 100.0);
    // Both limits are strict and the times are whole milliseconds: a compare of 99 ms passes, one
    // of 100 ms exits with 2.
    return load < 1000 && compare < 100 ? 0 : 2;
}
