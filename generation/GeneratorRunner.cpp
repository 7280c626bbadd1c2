#include "generation/GeneratorRunner.h"

#include <QScopeGuard>

namespace {

// How long the operating system may take to start the process, not how long it may run.
constexpr int startTimeoutMs = 30000;

} // namespace

TGeneratorOutcome TGeneratorRunner::run(const TGeneratorCommand &command, const KTVLineSink &sink)
{
    if (isRunning())
        return TGeneratorOutcome::AlreadyRunning;

    QProcess process;
    QEventLoop loop;
    m_process = &process;
    m_loop = &loop;
    m_sink = sink;
    m_assembler = TLineAssembler();
    m_pumping = m_processEnded = m_done = false;
    m_sinkFailure = nullptr;
    const auto reset = qScopeGuard([this] {
        m_process = nullptr;
        m_loop = nullptr;
        m_sink = nullptr;
    });

    if (!start(command)) {
        deliver({QStringLiteral("Error: The generator could not be started (%1): %2")
                     .arg(command.program, process.errorString())});
        return TGeneratorOutcome::FailedToStart;
    }
    if (!m_done)
        loop.exec();
    if (m_sinkFailure)
        std::rethrow_exception(m_sinkFailure);
    return outcome();
}

bool TGeneratorRunner::start(const TGeneratorCommand &command)
{
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    if (!command.workingDirectory.isEmpty())
        m_process->setWorkingDirectory(command.workingDirectory);
    QObject::connect(m_process, &QProcess::readyReadStandardOutput, m_loop,
                     [this] { pumpSafely(); });
    QObject::connect(m_process, &QProcess::finished, m_loop, [this] {
        m_processEnded = true;
        pumpSafely();
    });
    m_process->start(command.program, command.arguments);
    // The generator reads nothing; an at-once end of input keeps it from waiting for some.
    m_process->closeWriteChannel();
    return m_process->waitForStarted(startTimeoutMs);
}

// Runs inside the event loop, which no exception may cross: a failing sink ends the run and
// its exception is thrown again from run().
void TGeneratorRunner::pumpSafely()
{
    try {
        pump();
    } catch (...) {
        m_sinkFailure = std::current_exception();
        m_pumping = false;
        m_done = true;
        m_process->kill();
        m_process->waitForFinished();
        m_loop->quit();
    }
}

// Delivering a line may let the event loop run, and with it this slot again; the guard keeps
// the lines in order, and the outer call picks up whatever arrived meanwhile.
void TGeneratorRunner::pump()
{
    if (m_pumping || m_done)
        return;
    m_pumping = true;
    for (;;) {
        const QByteArray bytes = m_process->readAll();
        if (!bytes.isEmpty()) {
            deliver(m_assembler.feed(bytes));
            continue;
        }
        if (m_processEnded) {
            deliver(m_assembler.finish());
            m_done = true;
            m_loop->quit();
        }
        break;
    }
    m_pumping = false;
}

void TGeneratorRunner::deliver(const QStringList &lines)
{
    if (!m_sink)
        return;
    for (const QString &line : lines)
        m_sink(line);
}

TGeneratorOutcome TGeneratorRunner::outcome()
{
    if (m_process->exitStatus() == QProcess::CrashExit) {
        deliver({QStringLiteral("Error: The generator stopped unexpectedly: %1")
                     .arg(m_process->errorString())});
        return TGeneratorOutcome::Failed;
    }
    if (m_process->exitCode() != 0) {
        deliver({QStringLiteral("Error: The generator ended with exit code %1.")
                     .arg(m_process->exitCode())});
        return TGeneratorOutcome::Failed;
    }
    return TGeneratorOutcome::Succeeded;
}
