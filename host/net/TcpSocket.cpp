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

TcpSocket::~TcpSocket() {
    close();
}

int TcpSocket::descriptor() const {
    std::lock_guard guard(m_lock);
    return m_fd;
}

void TcpSocket::adopt(int fd) {
    close();
    std::lock_guard guard(m_lock);
    m_fd = fd;
}

bool TcpSocket::create() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        m_lastError = errno;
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
    if (host.empty() || getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return ConnectResult::InvalidAddress;
    sockaddr_in address{};
    address = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    freeaddrinfo(found);
    address.sin_port = htons(port);

    if (descriptor() < 0 && !create())
        return ConnectResult::Failed;
    if (::connect(descriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        m_lastError = errno;
        return ConnectResult::Failed;
    }
    return ConnectResult::Connected;
}

bool TcpSocket::bind(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    if (::bind(descriptor(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        m_lastError = errno;
        return false;
    }
    return true;
}

bool TcpSocket::listen(int backlog) {
    if (::listen(descriptor(), backlog) != 0) {
        m_lastError = errno;
        return false;
    }
    return true;
}

bool TcpSocket::accept(TcpSocket& peer) {
    for (;;) {
        int fd = ::accept4(descriptor(), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0 && errno == EINTR)
            continue;
        if (fd < 0) {
            m_lastError = errno;
            return false;
        }
        peer.adopt(fd);
        return true;
    }
}

std::uint16_t TcpSocket::localPort() const {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (::getsockname(descriptor(), reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return 0;
    return ntohs(address.sin_port);
}

std::int64_t TcpSocket::send(const std::uint8_t* data, std::size_t length, int flags) {
    int fd = descriptor();
    if (fd < 0)
        return -1;
    std::size_t sent = 0;
    while (sent < length) {
        ssize_t n = ::send(fd, data + sent, length - sent, systemFlags(flags) | MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_lastError = errno;
            return -1;
        }
        sent += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(sent);
}

std::int64_t TcpSocket::receive(std::uint8_t* data, std::size_t capacity, int flags) {
    int fd = descriptor();
    if (fd < 0)
        return -1;
    for (;;) {
        ssize_t n = ::recv(fd, data, capacity, systemFlags(flags));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            m_lastError = errno;
        return n;
    }
}

bool TcpSocket::shutdown(int how) {
    int mode = how == kShutReceive ? SHUT_RD : how == kShutSend ? SHUT_WR : SHUT_RDWR;
    if (::shutdown(descriptor(), mode) != 0) {
        m_lastError = errno;
        return false;
    }
    return true;
}

bool TcpSocket::close() {
    std::lock_guard guard(m_lock);
    if (m_fd < 0)
        return false;
    // Wakes a receive or an accept waiting on another thread before the
    // descriptor goes.
    ::shutdown(m_fd, SHUT_RDWR);
    ::close(m_fd);
    m_fd = -1;
    return true;
}

} // namespace host::net
