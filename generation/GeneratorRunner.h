#pragma once

#include "generation/GeneratorCommand.h"
#include "generation/LineAssembler.h"
#include "generation/LineSink.h"

#include <QEventLoop>
#include <QProcess>

#include <exception>

enum class TGeneratorOutcome { Succeeded, FailedToStart, Failed, AlreadyRunning };

// Runs the generator with standard output and standard error joined, and hands its output to a
// sink line by line, in order, while the caller's event loop keeps running. A generator that
// cannot start, crashes or ends with a non-zero exit code gets an "Error: " line of its own, so
// the run can never look clean. One run at a time: a second start while one runs is refused.
// An exception thrown by the sink stops the generator and leaves run() once the process is gone.
class TGeneratorRunner
{
public:
    TGeneratorOutcome run(const TGeneratorCommand &command, const KTVLineSink &sink);
    bool isRunning() const { return m_process != nullptr; }

private:
    bool start(const TGeneratorCommand &command);
    void pump();
    void pumpSafely();
    void deliver(const QStringList &lines);
    TGeneratorOutcome outcome();

    QProcess *m_process = nullptr;
    QEventLoop *m_loop = nullptr;
    KTVLineSink m_sink;
    TLineAssembler m_assembler;
    bool m_pumping = false;
    bool m_processEnded = false;
    bool m_done = false;
    std::exception_ptr m_sinkFailure;
};
