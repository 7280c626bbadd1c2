/*
 * Makes picture files by pumping the event loop for a set time and then grabbing either one widget
 * or the whole screen. The waits run on the calling thread, so queued painting gets its turn
 * inside settle. A failed grab or save comes back as false and is left to the caller.
 */
#include "tests/main/Screens.h"

#include "platform/SettingsStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

namespace Screens {

void useSettings(const QTemporaryDir &settings, const QString &gitFolder)
{
    TSettingsStore::setProgramFile(settings.filePath(QStringLiteral("17.0.ini")));
    TSettingsStore::program().writeString(QStringLiteral("Settings\\General"),
                                          QStringLiteral("GitPath"), gitFolder);
}

QString outputFolder(int argc, char **argv, const QString &fallback)
{
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : fallback;
    QDir().mkpath(folder);
    return folder;
}

void settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // The body runs before the time is tested, so even 0 milliseconds handles pending events once;
    // the sleep keeps the wait from spinning.
    do {
        QApplication::processEvents();
        QThread::msleep(20);
    } while (timer.elapsed() < milliseconds);
}

bool saveWidget(QWidget &widget, const QString &file)
{
    settle(400);
    return widget.grab().save(file);
}

bool saveScreen(const QString &file, int milliseconds)
{
    settle(milliseconds);
    return QProcess::execute(QStringLiteral("import"),
                             {QStringLiteral("-window"), QStringLiteral("root"), file}) == 0;
}

bool shoot(QWidget &window, const QString &file)
{
    window.show();
    window.raise();
    window.activateWindow();
    return saveScreen(file, 1000);
}

} // namespace Screens
