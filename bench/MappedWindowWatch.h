#pragma once

// Watches an X display for the first top-level window a process maps: the moment a started
// program's main window appears, seen from outside the program.
#include <QString>

#include <sys/types.h>

#include <chrono>
#include <optional>

struct xcb_connection_t;

class TMappedWindowWatch
{
public:
    // Connects to $DISPLAY and listens to the root window; throws std::runtime_error when the
    // display cannot be opened.
    TMappedWindowWatch();
    ~TMappedWindowWatch();
    TMappedWindowWatch(const TMappedWindowWatch &) = delete;
    TMappedWindowWatch &operator=(const TMappedWindowWatch &) = delete;

    struct TMapped
    {
        std::chrono::steady_clock::time_point at;
        QString title;
    };
    // Waits until process pid maps a top-level window (menus and tool tips aside). Empty when
    // the process ended first or the time ran out.
    std::optional<TMapped> waitForWindow(pid_t pid, std::chrono::milliseconds timeout);

private:
    std::optional<unsigned> clientOf(unsigned window, pid_t pid);
    bool belongsTo(unsigned window, pid_t pid);
    QString title(unsigned window);

    xcb_connection_t *m_connection = nullptr;
    unsigned m_root = 0;
    unsigned m_pidAtom = 0;
    unsigned m_nameAtom = 0;
    unsigned m_utf8Atom = 0;
};
