#pragma once

// The host's TCP socket (POSIX, IPv4): a client that connects, or a server
// that binds, listens and accepts. Every call blocks; a socket that is not
// open answers -1 to sends and receives and false to the rest. Thread-safe:
// `close` may run while another thread waits in `receive` or `accept`,
// which then ends. A descriptor is given back to the system only when the
// last call using it has returned, so a call that raced a `close` never
// reaches a socket opened after it under the same number.

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace host::net {

// Flags of `send` and `receive`: data out of band, a peek that leaves the
// bytes to be received again, no routing. Other bits are ignored.
inline constexpr int kOutOfBand = 1;
inline constexpr int kPeek = 2;
inline constexpr int kDontRoute = 4;

// What `shutdown` ends: receiving, sending, or both.
inline constexpr int kShutReceive = 0;
inline constexpr int kShutSend = 1;
inline constexpr int kShutBoth = 2;

class TcpSocket {
public:
    enum class ConnectResult { Connected, InvalidAddress, Failed };

    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Makes the socket, closing the one held before. False, with the
    // system's error number in `lastError`, when none can be made.
    bool create();
    // Resolves `host` (a name or a dotted IPv4 address) and connects within
    // 10 seconds, making the socket first when there is none. On `Failed`,
    // `lastError` holds the system's error number.
    ConnectResult connect(const std::string& host, std::uint16_t port);
    // Binds the socket to `port` (0: one the system picks) on every address.
    bool bind(std::uint16_t port);
    bool listen(int backlog);
    // Waits for a connection and hands it to `peer`, whose own socket is
    // closed first. True when one came.
    bool accept(TcpSocket& peer);
    // The port the socket is bound to; 0 when it is bound to none.
    std::uint16_t localPort() const;
    // Bytes sent (all of them, or -1 on failure).
    std::int64_t send(const std::uint8_t* data, std::size_t length, int flags = 0);
    // Bytes received, 0 at the end of the stream, -1 on failure.
    std::int64_t receive(std::uint8_t* data, std::size_t capacity, int flags = 0);
    // Ends receiving, sending or both (`kShut...`); the socket stays open.
    bool shutdown(int how);
    // True when there was a socket to close.
    bool close();
    int lastError() const { return m_lastError.load(std::memory_order_relaxed); }

private:
    // An open descriptor, closed when its last holder lets go of it: the
    // socket and each call in flight on it.
    struct Descriptor {
        explicit Descriptor(int descriptor)
            : fd(descriptor) {}
        ~Descriptor();
        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;
        const int fd;
    };
    using Held = std::shared_ptr<const Descriptor>;

    // The descriptor for a call to use while it runs; empty when not open.
    Held held() const;
    static int fdOf(const Held& socket);
    // Takes `fd` as the socket, closing the one held before.
    void adopt(int fd);
    void failed() { m_lastError.store(errno, std::memory_order_relaxed); }

    mutable std::mutex m_lock;
    Held m_socket;
    std::atomic<int> m_lastError{0};
};

} // namespace host::net
