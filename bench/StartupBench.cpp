// Start-up of the whole program, from its start as a process to its main window mapped on the
// X server, against DB Browser for SQLite (the Debian package sqlitebrowser) started the same
// way on the same display, in alternating runs after one warm-up run each. Both run on a home
// folder of the bench's own and are ended once their window is up. Prints each one's median,
// min and max, its processor time and peak memory, the ratio of the medians and the goal, and
// exits 1 when the ratio is over the goal, 2 when the anchor or the display is missing. Run
// under an X server without a window manager:
//   xvfb-run -a -s "-screen 0 1600x1000x24" build/bench/StartupBench [runs] [program]
// where program defaults to the one this build made.
#include "MappedWindowWatch.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

extern char **environ;

namespace {

constexpr double kGoal = 0.5;
constexpr std::chrono::seconds kWindowTimeout{60};
// The first paint and the events right after the window shows belong to the peak memory.
constexpr unsigned long kSettleMilliseconds = 500;

struct TRun
{
    double milliseconds = 0;
    // The processor time it took to get there: steadier than the wall time on a busy machine.
    double processorMilliseconds = 0;
    double peakMebibytes = 0;
};

struct TContender
{
    QString name;
    QString program;
    std::vector<TRun> runs;
    QString windowTitle;
};

// The environment of this bench with the home, the configuration and the caches in home.
class TEnvironment
{
public:
    explicit TEnvironment(const QString &home)
    {
        const std::vector<std::pair<const char *, QString>> replaced{
            {"HOME", home},
            {"XDG_CONFIG_HOME", home + QStringLiteral("/config")},
            {"XDG_DATA_HOME", home + QStringLiteral("/data")},
            {"XDG_CACHE_HOME", home + QStringLiteral("/cache")},
            {"QT_QPA_PLATFORM", QStringLiteral("xcb")}};
        for (char **entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            const std::string name = text.substr(0, text.find('='));
            const bool isReplaced =
                std::any_of(replaced.begin(), replaced.end(),
                            [&](const auto &pair) { return name == pair.first; });
            if (!isReplaced)
                m_entries.push_back(text);
        }
        for (const auto &[name, value] : replaced)
            m_entries.push_back(std::string(name) + '=' + value.toStdString());
        for (std::string &entry : m_entries)
            m_pointers.push_back(entry.data());
        m_pointers.push_back(nullptr);
    }
    char **entries() { return m_pointers.data(); }

private:
    std::vector<std::string> m_entries;
    std::vector<char *> m_pointers;
};

double peakMebibytes(pid_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

double processorMilliseconds(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    // User and system time are the 14th and 15th fields, counted from the command's name in
    // parentheses, which may hold spaces.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0;
    const double ticks = fields[11].toDouble() + fields[12].toDouble();
    return ticks * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

pid_t start(const QString &program, TEnvironment &environment)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string path = program.toStdString();
    char *arguments[] = {const_cast<char *>(path.c_str()), nullptr};
    pid_t pid = 0;
    const int failure =
        posix_spawn(&pid, path.c_str(), &actions, nullptr, arguments, environment.entries());
    posix_spawn_file_actions_destroy(&actions);
    if (failure != 0)
        throw std::runtime_error("cannot start " + path + ": " + std::strerror(failure));
    return pid;
}

void end(pid_t pid)
{
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

TRun timeOneStart(TContender &contender, TMappedWindowWatch &watch, TEnvironment &environment)
{
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = start(contender.program, environment);
    const auto window = watch.waitForWindow(pid, kWindowTimeout);
    if (!window) {
        end(pid);
        throw std::runtime_error(contender.name.toStdString() +
                                 " ended or showed no window within a minute");
    }
    TRun run;
    run.milliseconds = std::chrono::duration<double, std::milli>(window->at - started).count();
    run.processorMilliseconds = processorMilliseconds(pid);
    QThread::msleep(kSettleMilliseconds);
    run.peakMebibytes = peakMebibytes(pid);
    contender.windowTitle = window->title;
    end(pid);
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double medianTime(const TContender &contender)
{
    std::vector<double> times;
    for (const TRun &run : contender.runs)
        times.push_back(run.milliseconds);
    return median(times);
}

void printContender(const TContender &contender)
{
    std::vector<double> times, processor, peaks;
    for (const TRun &run : contender.runs) {
        times.push_back(run.milliseconds);
        processor.push_back(run.processorMilliseconds);
        peaks.push_back(run.peakMebibytes);
    }
    std::printf("  %-22s median %5.0f ms (min %.0f, max %.0f), processor median %.0f ms, peak "
                "memory median %.0f MiB (window \"%s\")\n",
                qPrintable(contender.name), median(times),
                *std::min_element(times.begin(), times.end()),
                *std::max_element(times.begin(), times.end()), median(processor), median(peaks),
                qPrintable(contender.windowTitle));
}

} // namespace

int main(int argc, char *argv[])
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const QString program =
        argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(VARNISTO_PROGRAM);
    const QString anchor = QStandardPaths::findExecutable(QStringLiteral("sqlitebrowser"));
    if (anchor.isEmpty()) {
        std::printf("DB Browser for SQLite is not installed (apt-get install sqlitebrowser): "
                    "no anchor to measure against\n");
        return 2;
    }
    try {
        TMappedWindowWatch watch;
        QTemporaryDir home;
        for (const char *folder : {"config", "data", "cache"})
            QDir(home.path()).mkpath(QString::fromLatin1(folder));
        TEnvironment environment(home.path());
        std::vector<TContender> contenders{
            {QStringLiteral("Varnisto"), program, {}, {}},
            {QStringLiteral("DB Browser for SQLite"), anchor, {}, {}}};
        for (TContender &contender : contenders)
            timeOneStart(contender, watch, environment); // warm-up: caches and page cache
        for (int run = 0; run < runs; ++run)
            for (TContender &contender : contenders)
                contender.runs.push_back(timeOneStart(contender, watch, environment));

        std::printf("start-up to the mapped main window, whole process, %d alternating runs:\n",
                    runs);
        for (const TContender &contender : contenders)
            printContender(contender);
        const double ratio = medianTime(contenders[0]) / medianTime(contenders[1]);
        std::printf("ratio of the medians %.2f (goal %.2f): %s\n", ratio, kGoal,
                    ratio <= kGoal ? "within the goal" : "over the goal");
        return ratio <= kGoal ? 0 : 1;
    } catch (const std::exception &error) {
        std::printf("%s\n", error.what());
        return 2;
    }
}
