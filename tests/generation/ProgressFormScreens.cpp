// Shows the console after a clean run and after a run with errors, each fed by a stand-in
// generator, and saves what the display shows. Run under xvfb-run with the output folder as
// its argument.
#include "generation/GeneratorRunner.h"
#include "generation/ProgressForm.h"
#include "platform/SettingsStore.h"
#include "tests/generation/StandInGenerators.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {

void saveScreen(TProgressForm &console, const QString &file)
{
    // Running the event loop here lets the window be mapped and painted, and lets the console's
    // batch timer append lines still pending, before the grab.
    QTest::qWait(300);
    const QRect frame = console.frameGeometry();
    // Window 0 is the whole screen, so the rectangle must be in screen coordinates, and any window
    // lying on top is captured too.
    console.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).save(file);
}

void runInto(TProgressForm &console, const QByteArray &script)
{
    TStandInGenerators generators;
    TGeneratorRunner runner;
    console.setWindowTitle(QStringLiteral("Generating Scripts..."));
    console.show();
    console.AddMessageToConsole(QStringLiteral("Starting generation..."), ftNormal);
    // The button stays disabled from here until endGeneratorRun, so the completion line comes
    // after both.
    console.beginGeneratorRun();
    runner.run(generators.install(script), console.lineSink());
    console.endGeneratorRun();
    console.addCompletionLine();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QTemporaryDir settings;
    // Set before the first console exists; the temporary folder is deleted when main returns.
    TSettingsStore::setProgramFile(settings.path() + QStringLiteral("/17.0.ini"));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

    TProgressForm clean;
    runInto(clean, TStandInGenerators::cleanScript());
    saveScreen(clean, folder + QStringLiteral("/console-clean-run.png"));
    // The grab reads the screen, so a console left visible could cover the next one.
    clean.hide();

    TProgressForm failed;
    // The doubled backslash leaves the escape for the script to interpret; the 30% marker moves
    // the progress bar.
    runInto(failed, "process.stdout.write('\\x1b[32m30%\\x1b[0m Writing list pages\\n');\n"
                    "process.stdout.write('Warning: custom view skipped\\n');\n"
                    "process.stdout.write('TypeError: x is undefined\\n');\n"
                    "process.stdout.write('    at main (/base/varnisto.js:12:7)\\n');\n"
                    "process.exitCode = 1;\n");
    saveScreen(failed, folder + QStringLiteral("/console-run-with-errors.png"));
    return 0;
}
