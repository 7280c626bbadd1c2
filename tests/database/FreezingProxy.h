#pragma once

#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// A database server that stops answering, for the tests of read time limits: a loopback proxy
// in front of the real server that forwards both ways until freeze(). Then it forwards
// nothing more but keeps every connection open, and the system still takes what the client
// sends, as from a server process that hangs. The shared servers themselves are never touched.
// It counts the connections it takes, for the tests that a read logs in no second time.
class TFreezingProxy
{
public:
    explicit TFreezingProxy(quint16 serverPort) : m_serverPort(serverPort)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback(0);
        if (m_listener < 0 ||
            ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 16) != 0)
            return;
        socklen_t size = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { forward(); });
    }
    ~TFreezingProxy()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        std::lock_guard lock(m_mutex);
        for (const int socket : m_sockets)
            ::close(socket);
        if (m_listener >= 0)
            ::close(m_listener);
    }
    TFreezingProxy(const TFreezingProxy &) = delete;
    TFreezingProxy &operator=(const TFreezingProxy &) = delete;

    // The port the clients connect to; 0 when the proxy could not listen.
    quint16 port() const { return m_port; }
    void freeze() { m_frozen = true; }
    int connections() const { return m_connections; }

private:
    static sockaddr_in loopback(quint16 port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return address;
    }

    void accept()
    {
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            return;
        ++m_connections;
        const int server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopback(m_serverPort);
        if (server < 0 ||
            ::connect(server, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(client);
            if (server >= 0)
                ::close(server);
            return;
        }
        std::lock_guard lock(m_mutex);
        m_sockets.push_back(client);
        m_sockets.push_back(server); // the peer of sockets[i] is sockets[i ^ 1]
    }

    // Passes what one end sent to the other; false when that end closed.
    bool pass(size_t from)
    {
        char buffer[65536];
        const ssize_t read = ::recv(m_sockets[from], buffer, sizeof buffer, 0);
        if (read <= 0)
            return false;
        for (ssize_t sent = 0; sent < read;) {
            const ssize_t done =
                ::send(m_sockets[from ^ 1], buffer + sent, size_t(read - sent), MSG_NOSIGNAL);
            if (done <= 0)
                return false;
            sent += done;
        }
        return true;
    }

    void forward()
    {
        while (!m_stop) {
            std::vector<pollfd> watched{{m_listener, POLLIN, 0}};
            {
                std::lock_guard lock(m_mutex);
                if (!m_frozen) {
                    for (const int socket : m_sockets)
                        watched.push_back({socket, POLLIN, 0});
                }
            }
            if (::poll(watched.data(), nfds_t(watched.size()), 50) <= 0)
                continue;
            if (watched[0].revents & POLLIN)
                accept();
            std::lock_guard lock(m_mutex);
            for (size_t i = 1; i < watched.size() && !m_frozen; ++i) {
                if (!(watched[i].revents & (POLLIN | POLLHUP)))
                    continue;
                const size_t at = i - 1;
                if (m_sockets[at] >= 0 && !pass(at)) {
                    const size_t pair = at & ~size_t(1);
                    ::close(m_sockets[pair]);
                    ::close(m_sockets[pair + 1]);
                    m_sockets[pair] = m_sockets[pair + 1] = -1;
                }
            }
            std::erase(m_sockets, -1); // pairs go together, so the pairing stays
        }
    }

    quint16 m_serverPort;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_frozen{false};
    std::atomic<int> m_connections{0};
    std::mutex m_mutex;
    std::vector<int> m_sockets;
    std::thread m_thread;
};
