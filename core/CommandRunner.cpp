/*
 * Runs a program to its end while blocking the caller, and returns its output or the reason it did
 * not start.
 */
#include "core/CommandRunner.h"

#include <QCursor>
#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>

namespace {

// The hourglass while the program runs, restored also when a step throws.
auto showWaitCursor()
{
    // Without a QGuiApplication there is no cursor to change. The guard keeps this answer, so
    // setting and restoring stay paired.
    const bool withCursor =
        qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    if (withCursor)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    return qScopeGuard([withCursor] {
        if (withCursor)
            QGuiApplication::restoreOverrideCursor();
    });
}

QString startFailure(const QString &program, const QProcess &process)
{
    return QStringLiteral("Cannot run \"%1\": %2").arg(program, process.errorString());
}

} // namespace

QString RunCommandCaptured(const QString &program, const QStringList &arguments,
                           const QString &folder)
{
    const auto cursor = showWaitCursor();
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    // With no folder given, the program inherits the caller's working directory.
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return startFailure(program, process);
    // Waits without a time limit. QProcess collects the output meanwhile, so a full pipe does not
    // stall the program.
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAll());
}
