#pragma once

// `WinSocketClient`: the native TCP client behind a socket connection, over
// the host's socket (host/net/TcpSocket.h, where the phone's client went
// through Winsock). It makes a socket and connects it to a host and port,
// and it can serve as well: bind, listen and accept into another client.
// `Create` and `Connect` show what went wrong in a message box (the
// connection's error box, ConnectionUi.h) and answer 0; the other
// operations answer 1 or 0, or what the socket answers for sends and
// receives (bytes, 0 at the end of the stream, -1 on failure).
//
// Buffers are the caller's native memory: a blocking call lets a collection
// run meanwhile, so they must not be the elements of a guest array.
//
// Operations in the order of the client's dispatch slots: destroy, `Create`,
// `Connect`, bind, accept, listen, send, send of a zero-terminated text,
// recv, receive a line, shutdown, close the socket.

#include "host/net/TcpSocket.h"

#include <cstdint>
#include <string>

namespace platform {

class WinSocketClient {
public:
    // Shows its errors; one more client alive.
    WinSocketClient();
    WinSocketClient(const WinSocketClient&) = delete;
    WinSocketClient& operator=(const WinSocketClient&) = delete;
    // Closes the socket; one client fewer.
    virtual ~WinSocketClient();

    // A new socket: 1, or 0 after the box "WinSocketClient::Create Failed".
    virtual std::int32_t Create();
    // Connects to `host` (a name, else a dotted address) at `port`: 1, or 0
    // after the box "WinSocketClient::Connect-> Invalid address" for a host
    // that is no address, or the box "WinSocketClient::Connect" with "Unable
    // to connect: <error in hexadecimal> / <error in decimal>".
    virtual std::int32_t Connect(const std::string& host, std::int32_t port);
    // On every address; port 0 lets the system pick one (`localPort`).
    virtual std::int32_t bind(std::int32_t port);
    // Waits for a connection and hands it to `client`: 1 when it came.
    virtual std::int32_t accept(WinSocketClient& client);
    virtual std::int32_t listen(std::int32_t backlog);
    // `flags` as host/net/TcpSocket.h has them.
    virtual std::int32_t send(const std::uint8_t* buffer, std::int32_t length, std::int32_t flags);
    // The bytes of `text` before its zero.
    virtual std::int32_t sendString(const char* text);
    virtual std::int32_t recv(std::uint8_t* buffer, std::int32_t length, std::int32_t flags);
    // Receives one byte at a time up to a line feed, keeping neither carriage
    // returns nor line feeds, and closes the text with a zero: `size` counts
    // the zero, so at most `size` - 1 characters are kept and the rest of a
    // longer line waits for the next call. With `echo` every byte received
    // is sent back. 1 for a line; 0 or -1, as the receive answered, when the
    // stream ended or failed first (the text kept so far is closed all the
    // same); -1 for a buffer with no room for the zero.
    virtual std::int32_t receiveLine(char* buffer, std::int32_t size, bool echo);
    // `how` as host/net/TcpSocket.h has it.
    virtual std::int32_t shutdown(std::int32_t how);
    virtual std::int32_t closeSocket();

    // The port the socket is bound to, 0 when none.
    std::uint16_t localPort() const { return m_socket.localPort(); }
    // The text of the last message box shown, empty before the first.
    const std::string& message() const { return m_message; }
    // The clients alive in the process. The phone's sockets were started
    // with the first and cleaned up after the last; the host's need neither.
    static std::int32_t liveClients();

private:
    void showError(const char* caption, std::string text);

    host::net::TcpSocket m_socket;
    bool m_showErrors = true;
    std::string m_message;
};

} // namespace platform
