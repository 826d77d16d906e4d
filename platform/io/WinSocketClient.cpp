/*
 * Wraps the host's TCP socket as a native client that can also serve: bind, listen and accept into
 * another client. A process-wide atomic counts live clients, raised in the constructor and lowered
 * in the destructor after the socket is closed. Every call that can block (connect, accept, send,
 * receive) runs inside an `rt::SafeRegion`, so a collection may run meanwhile. `Create` and
 * `Connect` record a message and may show it through the connection's error box. `receiveLine` is
 * built on `recv` and `send`, one byte at a time.
 */
#include "platform/io/WinSocketClient.h"

#include "platform/io/ConnectionUi.h"
#include "runtime/ThreadTable.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <utility>

namespace platform {

namespace {

// Clients constructed and not yet destroyed, counted across all threads.
std::atomic<std::int32_t> s_liveClients{0};

} // namespace

WinSocketClient::WinSocketClient() {
    s_liveClients.fetch_add(1);
}

WinSocketClient::~WinSocketClient() {
    m_socket.close();
    s_liveClients.fetch_sub(1);
}

std::int32_t WinSocketClient::liveClients() {
    return s_liveClients.load();
}

// The text is kept even when no box is shown, so `message()` still answers the last failure.
void WinSocketClient::showError(const char* caption, std::string text) {
    m_message = std::move(text);
    if (m_showErrors)
        connectionUi().showError(caption, m_message);
}

std::int32_t WinSocketClient::Create() {
    if (!m_socket.create()) {
        showError("WinSocketClient::Create Failed", "");
        return 0;
    }
    return 1;
}

std::int32_t WinSocketClient::Connect(const std::string& host, std::int32_t port) {
    host::net::TcpSocket::ConnectResult result;
    {
        // The result is only looked at after the safe region ends.
        rt::SafeRegion blocking;
        result = m_socket.connect(host, static_cast<std::uint16_t>(port));
    }
    switch (result) {
    case host::net::TcpSocket::ConnectResult::Connected:
        return 1;
    case host::net::TcpSocket::ConnectResult::InvalidAddress:
        showError("WinSocketClient::Connect-> Invalid address", "");
        return 0;
    case host::net::TcpSocket::ConnectResult::Failed:
        break;
    }
    // Reached only by `Failed`: the same socket error is printed twice, e.g. 10061 as "Unable to
    // connect: 274D / 10061"; snprintf cuts the text at 63 chars.
    char text[64];
    std::snprintf(text, sizeof text, "Unable to connect: %X / %d",
                  static_cast<unsigned>(m_socket.lastError()), m_socket.lastError());
    showError("WinSocketClient::Connect", text);
    return 0;
}

std::int32_t WinSocketClient::bind(std::int32_t port) {
    return m_socket.bind(static_cast<std::uint16_t>(port)) ? 1 : 0;
}

std::int32_t WinSocketClient::accept(WinSocketClient& client) {
    rt::SafeRegion blocking;
    return m_socket.accept(client.m_socket) ? 1 : 0;
}

std::int32_t WinSocketClient::listen(std::int32_t backlog) {
    return m_socket.listen(backlog) ? 1 : 0;
}

std::int32_t WinSocketClient::send(const std::uint8_t* buffer, std::int32_t length, std::int32_t flags) {
    // A negative length, or a null buffer with bytes to move, answers -1 without touching the
    // socket; a null buffer with length 0 is passed on.
    if (length < 0 || (!buffer && length > 0))
        return -1;
    rt::SafeRegion blocking;
    return static_cast<std::int32_t>(m_socket.send(buffer, static_cast<std::size_t>(length), flags));
}

std::int32_t WinSocketClient::sendString(const char* text) {
    if (!text)
        return -1;
    return send(reinterpret_cast<const std::uint8_t*>(text), static_cast<std::int32_t>(std::strlen(text)), 0);
}

std::int32_t WinSocketClient::recv(std::uint8_t* buffer, std::int32_t length, std::int32_t flags) {
    if (length < 0 || (!buffer && length > 0))
        return -1;
    rt::SafeRegion blocking;
    return static_cast<std::int32_t>(m_socket.receive(buffer, static_cast<std::size_t>(length), flags));
}

std::int32_t WinSocketClient::receiveLine(char* buffer, std::int32_t size, bool echo) {
    if (!buffer || size < 1)
        return -1;
    std::int32_t kept = 0;
    std::int32_t answer = 1;
    // Room stays for the closing zero: a line allowed to fill all `size`
    // bytes would have its zero written one byte past the buffer. The zero
    // is written on every way out, an ended or failed receive included, so
    // that the caller never reads a text without its end.
    while (kept < size - 1) {
        // Example: "ab\r\n" with `size` 4 keeps "ab" and answers 1; with `size` 2 it keeps "a",
        // and "b\r\n" waits for the next call.
        std::uint8_t byte = 0;
        std::int32_t got = recv(&byte, 1, 0);
        if (got <= 0) {
            answer = got;
            break;
        }
        // The echo sends carriage returns and line feeds too, and its answer is ignored.
        if (echo)
            (void)send(&byte, 1, 0);
        if (byte == '\n')
            break;
        // Carriage returns are dropped wherever they fall in the line, not only before the line
        // feed.
        if (byte != '\r')
            buffer[kept++] = static_cast<char>(byte);
    }
    buffer[kept] = '\0';
    return answer;
}

std::int32_t WinSocketClient::shutdown(std::int32_t how) {
    return m_socket.shutdown(how) ? 1 : 0;
}

std::int32_t WinSocketClient::closeSocket() {
    return m_socket.close() ? 1 : 0;
}

} // namespace platform
