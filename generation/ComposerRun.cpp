/*
 * Builds a Composer command from the project's settings and runs it, blocking the caller until the
 * process ends while still handling the program's events. runProjectComposer takes the command
 * from composerCommand, checks its preconditions, starts the process and passes what it reads
 * through forwardLines. The pending buffer carries an unfinished line from one read to the next. A
 * failure sends one text to error and returns false; error has to hold a function, while output
 * may be empty.
 */
#include "generation/ComposerRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace Generation {

namespace {

// Bytes are decoded only once their line is complete, so a UTF-8 character split between two reads
// stays whole. With "ab" pending, reading "c\nde" sends "abc" and keeps "de". Blank lines are
// dropped.
void forwardLines(QByteArray &pending, const QByteArray &read, const KTVLineSink &output,
                  bool flush)
{
    pending += read;
    qsizetype end = 0;
    while ((end = pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(pending.left(end)).remove(QLatin1Char('\r'));
        pending.remove(0, end + 1);
        if (output && !line.trimmed().isEmpty())
            output(line);
    }
    // The last line may come without a line feed, so flush sends what is left.
    if (flush && !pending.trimmed().isEmpty() && output)
        output(QString::fromUtf8(pending));
    if (flush)
        pending.clear();
}

} // namespace

TComposerCommand composerCommand(const KTVProject &project)
{
    TComposerCommand command;
    command.program = QStandardPaths::findExecutable(QStringLiteral("composer"));
    command.arguments = {project.ComposerUpdate() ? QStringLiteral("update")
                                                  : QStringLiteral("install"),
                         QStringLiteral("--no-interaction"), QStringLiteral("--no-plugins"),
                         QStringLiteral("--no-scripts")};
    command.folder = QDir::cleanPath(QDir::fromNativeSeparators(project.ProjectFolder().trimmed()));
    return command;
}

bool runProjectComposer(const KTVProject &project, const KTVLineSink &output,
                        const std::function<void(const QString &)> &error)
{
    if (!project.UseComposer())
        return true;
    const TComposerCommand command = composerCommand(project);
    if (command.program.isEmpty()) {
        error(QStringLiteral("Composer was not found on the PATH; install it (Debian's package "
                             "\"composer\") to use the project's Composer packages."));
        return false;
    }
    if (!QFileInfo::exists(QDir(command.folder).filePath(QStringLiteral("composer.json")))) {
        error(QStringLiteral("The project folder has no composer.json; Composer was not run."));
        return false;
    }
    if (output)
        output(QStringLiteral("Running composer ") + command.arguments.join(QLatin1Char(' ')));
    QProcess process;
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    process.setWorkingDirectory(command.folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    if (!process.waitForStarted()) {
        error(QStringLiteral("Composer could not be started: ") + process.errorString());
        return false;
    }
    QByteArray pending;
    while (process.state() != QProcess::NotRunning) {
        // The limit of 100 ms brings the loop back to processEvents even while Composer is silent,
        // which keeps the windows responding.
        process.waitForReadyRead(100);
        forwardLines(pending, process.readAll(), output, false);
        QCoreApplication::processEvents();
    }
    // Output that arrived between the last read and the end of the process is picked up here.
    forwardLines(pending, process.readAll(), output, true);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error(QStringLiteral("Composer ended with exit code %1.").arg(process.exitCode()));
        return false;
    }
    return true;
}

} // namespace Generation
