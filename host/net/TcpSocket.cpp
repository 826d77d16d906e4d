/*
 * Blocking IPv4 TCP socket over POSIX calls. Each call first copies the shared descriptor under
 * the lock (`held`), then makes its system call outside the lock. This lets `close` drop the
 * socket's own reference and shut the connection down while another thread still waits in
 * `receive` or `accept`. The number goes back to the system in `~Descriptor`, once the last copy
 * is released. Every failing call stores `errno` in the atomic last error through `failed`.
 * `connect` makes the socket when there is none; `bind`, `listen` and `accept` need one from
 * `create` or `connect`, and otherwise fail with EBADF.
 */
#include "host/net/TcpSocket.h"

#include <cerrno>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace host::net {

namespace {

// The flags a caller may give, in the system's own bits.
int systemFlags(int flags) {
    // Each known flag maps to its system bit and unknown bits are dropped: kPeek | kDontRoute (6)
    // becomes MSG_PEEK | MSG_DONTROUTE, and 8 becomes 0.
    int bits = 0;
    if (flags & kOutOfBand)
        bits |= MSG_OOB;
    if (flags & kPeek)
        bits |= MSG_PEEK;
    if (flags & kDontRoute)
        bits |= MSG_DONTROUTE;
    return bits;
}

} // namespace

// The descriptor a call passes to the system: -1 (which the system answers
// with EBADF, as for a closed socket) when the socket is not open.
int TcpSocket::fdOf(const Held& socket) {
    return socket ? socket->fd : -1;
}

// Runs when the last `Held` copy goes; this is the one place the number is returned to the system.
TcpSocket::Descriptor::~Descriptor() {
    ::close(fd);
}

TcpSocket::~TcpSocket() {
    // Drops only this object's reference; a call still running on another thread keeps the
    // descriptor until it returns.
    close();
}

TcpSocket::Held TcpSocket::held() const {
    std::lock_guard guard(m_lock);
    // The copy is taken under the lock, so the reference count is raised before any `close` can
    // reset the member.
    return m_socket;
}

void TcpSocket::adopt(int fd) {
    // The new descriptor is wrapped first; `close` then shuts the old one down, waking any thread
    // still waiting on it.
    auto socket = std::make_shared<const Descriptor>(fd);
    close();
    std::lock_guard guard(m_lock);
    m_socket = std::move(socket);
}

bool TcpSocket::create() {
    // SOCK_CLOEXEC keeps the descriptor out of programs started with exec. On failure the socket
    // held before is left as it was.
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        failed();
        return false;
    }
    // Bounds a connect; later sends are bounded the same way.
    timeval limit{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    adopt(fd);
    return true;
}

TcpSocket::ConnectResult TcpSocket::connect(const std::string& host, std::uint16_t port) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    // Only the first address found is used.
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return ConnectResult::InvalidAddress;
    sockaddr_in address{};
    // The AF_INET hint makes `ai_addr` a sockaddr_in; it is copied out before `freeaddrinfo`
    // releases it.
    address = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    freeaddrinfo(found);
    // With no service given, the resolved port is 0, so the port is set here in network order.
    address.sin_port = htons(port);

    Held socket = held();
    // A socket already held (for instance one that was bound) is reused, and only a missing one is
    // made.
    if (!socket) {
        if (!create())
            return ConnectResult::Failed;
        socket = held();
    }
    if (::connect(fdOf(socket), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        failed();
        return ConnectResult::Failed;
    }
    return ConnectResult::Connected;
}

bool TcpSocket::bind(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    const Held socket = held();
    if (::bind(fdOf(socket), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        failed();
        return false;
    }
    return true;
}

bool TcpSocket::listen(int backlog) {
    const Held socket = held();
    if (::listen(fdOf(socket), backlog) != 0) {
        failed();
        return false;
    }
    return true;
}

bool TcpSocket::accept(TcpSocket& peer) {
    const Held socket = held();
    for (;;) {
        // EINTR retries. A `close` on another thread shuts the listening socket down, so this
        // fails and returns false.
        int fd = ::accept4(fdOf(socket), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0 && errno == EINTR)
            continue;
        if (fd < 0) {
            failed();
            return false;
        }
        peer.adopt(fd);
        return true;
    }
}

std::uint16_t TcpSocket::localPort() const {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    const Held socket = held();
    if (::getsockname(fdOf(socket), reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return 0;
    return ntohs(address.sin_port);
}

std::int64_t TcpSocket::send(const std::uint8_t* data, std::size_t length, int flags) {
    const Held socket = held();
    if (!socket)
        return -1;
    // Partial sends resume at the offset reached: 1000 bytes sent as 600 and then 400 return 1000.
    // MSG_NOSIGNAL turns a closed peer into an EPIPE failure instead of SIGPIPE.
    std::size_t sent = 0;
    while (sent < length) {
        ssize_t n = ::send(socket->fd, data + sent, length - sent, systemFlags(flags) | MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failed();
            return -1;
        }
        sent += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(sent);
}

std::int64_t TcpSocket::receive(std::uint8_t* data, std::size_t capacity, int flags) {
    const Held socket = held();
    if (!socket)
        return -1;
    for (;;) {
        // One `recv`, which may return fewer than `capacity` bytes.
        ssize_t n = ::recv(socket->fd, data, capacity, systemFlags(flags));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failed();
        return n;
    }
}

bool TcpSocket::shutdown(int how) {
    // Any `how` other than kShutReceive or kShutSend ends both directions.
    int mode = how == kShutReceive ? SHUT_RD : how == kShutSend ? SHUT_WR : SHUT_RDWR;
    const Held socket = held();
    if (::shutdown(fdOf(socket), mode) != 0) {
        failed();
        return false;
    }
    return true;
}

bool TcpSocket::close() {
    Held socket;
    {
        std::lock_guard guard(m_lock);
        // Moving the member out under the lock means only one of two racing closes gets the
        // socket; the other returns false.
        socket = std::move(m_socket);
        m_socket.reset();
    }
    if (!socket)
        return false;
    // Wakes a receive or an accept waiting on another thread; the
    // descriptor itself goes with its last holder.
    ::shutdown(socket->fd, SHUT_RDWR);
    return true;
}

} // namespace host::net
