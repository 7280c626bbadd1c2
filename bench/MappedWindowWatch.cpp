/*
 * Asks the X server to report windows mapped on the root, then matches each one to a process
 * through its _NET_WM_PID property. The constructor opens the connection, selects the events and
 * interns the atoms that the later property requests use. Because events are selected there, a
 * watch built before the program starts finds the map event waiting in the connection's queue.
 */
#include "MappedWindowWatch.h"

#include <xcb/xcb.h>

#include <poll.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// Replies and events from xcb are malloc'ed and belong to the caller, so they go back through
// std::free.
template<typename T>
using TReply = std::unique_ptr<T, decltype(&std::free)>;

template<typename T>
TReply<T> reply(T *answer)
{
    return TReply<T>(answer, &std::free);
}

unsigned internAtom(xcb_connection_t *connection, const char *name)
{
    const auto answer = reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr));
    return answer ? answer->atom : unsigned(XCB_ATOM_NONE);
}

// Left for the caller to reap.
bool processEnded(pid_t pid)
{
    // With WNOHANG, waitid also returns 0 while the child still runs, leaving si_pid at the zero
    // set here; only a matching si_pid means it ended. A pid that is not a child of this process
    // makes the call fail and counts as not ended.
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid;
}

} // namespace

TMappedWindowWatch::TMappedWindowWatch()
{
    m_connection = xcb_connect(nullptr, nullptr);
    // A failed xcb_connect still returns an object to release, and the destructor does not run
    // when the constructor throws.
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        throw std::runtime_error("cannot open the X display named by DISPLAY");
    }
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    m_pidAtom = internAtom(m_connection, "_NET_WM_PID");
    m_nameAtom = internAtom(m_connection, "_NET_WM_NAME");
    m_utf8Atom = internAtom(m_connection, "UTF8_STRING");
    xcb_flush(m_connection);
}

TMappedWindowWatch::~TMappedWindowWatch()
{
    if (m_connection)
        xcb_disconnect(m_connection);
}

std::optional<TMappedWindowWatch::TMapped>
TMappedWindowWatch::waitForWindow(pid_t pid, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    pollfd display{xcb_get_file_descriptor(m_connection), POLLIN, 0};
    while (std::chrono::steady_clock::now() < deadline) {
        while (const auto event = reply(xcb_poll_for_event(m_connection))) {
            // The top bit only marks events sent by another client, so it is masked off.
            if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
                continue;
            // Taken before the property round trips of clientOf and title, which would otherwise
            // add to the measured moment.
            const auto now = std::chrono::steady_clock::now();
            const auto *mapped = reinterpret_cast<const xcb_map_notify_event_t *>(event.get());
            if (mapped->override_redirect)
                continue;
            if (const auto window = clientOf(mapped->window, pid))
                return TMapped{now, title(*window)};
        }
        // Checked only once the queue is empty, so maps already received are handled first.
        if (xcb_connection_has_error(m_connection) || processEnded(pid))
            return std::nullopt;
        ::poll(&display, 1, 20);
    }
    return std::nullopt;
}

// Under a window manager the window mapped on the root is the manager's frame around it.
std::optional<unsigned> TMappedWindowWatch::clientOf(unsigned window, pid_t pid)
{
    if (belongsTo(window, pid))
        return window;
    const auto tree =
        reply(xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
    if (!tree)
        return std::nullopt;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    // Looks one level down only; a client nested deeper is not found.
    for (int index = 0; index < xcb_query_tree_children_length(tree.get()); ++index)
        if (belongsTo(children[index], pid))
            return children[index];
    return std::nullopt;
}

bool TMappedWindowWatch::belongsTo(unsigned window, pid_t pid)
{
    const auto answer = reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1),
        nullptr));
    if (!answer || xcb_get_property_value_length(answer.get()) != 4)
        return false;
    return *static_cast<const uint32_t *>(xcb_get_property_value(answer.get())) ==
           static_cast<uint32_t>(pid);
}

QString TMappedWindowWatch::title(unsigned window)
{
    // The length counts 4-byte units, so at most 1024 bytes of title are read.
    const auto answer = reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, m_nameAtom, m_utf8Atom, 0, 256),
        nullptr));
    if (!answer)
        return {};
    return QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(answer.get())),
                             xcb_get_property_value_length(answer.get()));
}
