/*
 * Packs dotted version numbers into one integer and asks a Node.js program for its version.
 * GetFileVersion and TNodeVersionCheck share the same steps: nodeProgram decides what to run,
 * startVersionQuery starts it, versionOutput waits and readNodeVersion takes the answer apart. The
 * class splits starting from waiting, so the caller can go on in between.
 */
#include "core/Versions.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

const QRegularExpression &versionPattern()
{
    // The nested groups admit a part only after the one before it, so "1..3" reads as 1 alone.
    // Parts left out are captured as empty texts and count 0.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d+)(?:\\.(\\d+)(?:\\.(\\d+)(?:\\.(\\d+))?)?)?"));
    return pattern;
}

quint32 capturedPart(const QRegularExpressionMatch &match, int part)
{
    // Parts too long for 64 bits count 0; the rest wrap like the 32-bit sum they go into.
    return static_cast<quint32>(match.captured(part).toULongLong());
}

// Gives the program to run, or an empty text when the file is not named exactly "node" or cannot
// be executed. Only a name without a slash is searched for on the PATH.
QString nodeProgram(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (info.fileName() != QLatin1String("node"))
        return {};
    if (!fileName.contains(QLatin1Char('/')))
        return QStandardPaths::findExecutable(fileName);
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

// The limit counts from the moment versionOutput starts waiting, not from the program's start.
constexpr int kAnswerMilliseconds = 10000;

void startVersionQuery(QProcess &process, const QString &program)
{
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, {QStringLiteral("--version")});
}

// What the program printed, once it has finished within the time it is given (it may have
// finished before); empty when it did not (it is ended then).
QString versionOutput(QProcess &process)
{
    // The state is tested first because waitForFinished also returns false for a process that has
    // already ended, whose output can still be read.
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(kAnswerMilliseconds)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// "v20.11.1"
bool readNodeVersion(const QString &output, int &major, int &minor, int &release, int &build)
{
    static const QRegularExpression nodeVersion(QStringLiteral("^v(\\d+)\\.(\\d+)\\.(\\d+)$"));
    const QRegularExpressionMatch match = nodeVersion.match(output);
    if (!match.hasMatch())
        return false;
    // The outputs are written only after the whole pattern has matched, which keeps them untouched
    // on failure.
    major = match.captured(1).toInt();
    minor = match.captured(2).toInt();
    release = match.captured(3).toInt();
    build = 0;
    return true;
}

} // namespace

int VersionToNumber(const QString &text)
{
    const QRegularExpressionMatch match = versionPattern().match(text);
    if (!match.hasMatch())
        return 0;
    // Unsigned arithmetic wraps on overflow, where signed arithmetic would be undefined.
    const quint32 number = capturedPart(match, 1) * 1000000u + capturedPart(match, 2) * 10000u +
                           capturedPart(match, 3) * 100u + capturedPart(match, 4);
    return static_cast<int>(number);
}

int VersionFromParts(int major, int minor, int release, int build)
{
    return major * 1000000 + minor * 10000 + release * 100 + build;
}

bool GetFileVersion(const QString &fileName, int &major, int &minor, int &release, int &build)
{
    const QString program = nodeProgram(fileName);
    if (program.isEmpty())
        return false;
    QProcess process;
    startVersionQuery(process, program);
    return readNodeVersion(versionOutput(process), major, minor, release, build);
}

TNodeVersionCheck::TNodeVersionCheck(const QString &fileName)
{
    const QString program = nodeProgram(fileName);
    if (program.isEmpty()) {
        // No process exists in this case, so version() must not reach the step that dereferences
        // it.
        m_answered = true;
        return;
    }
    m_process = std::make_unique<QProcess>();
    startVersionQuery(*m_process, program);
}

// Defined here because the header only declares QProcess, and the unique_ptr needs the complete
// type to delete it.
TNodeVersionCheck::~TNodeVersionCheck()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(1000);
    }
}

// Reads the program's standard output itself, so a caller listening to process() must leave that
// output unread.
int TNodeVersionCheck::version()
{
    if (!m_answered) {
        // Set before the answer is read, so a failed query is not repeated and later calls return
        // 0 at once.
        m_answered = true;
        int major = 0, minor = 0, release = 0, build = 0;
        if (readNodeVersion(versionOutput(*m_process), major, minor, release, build))
            m_version = VersionFromParts(major, minor, release, build);
    }
    return m_version;
}
