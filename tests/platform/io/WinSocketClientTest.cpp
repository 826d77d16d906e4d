#include "platform/io/WinSocketClient.h"

#include "host/net/TcpSocket.h"
#include "tests/platform/io/ConnectionFixture.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace {

using connection_testing::ConnectionTest;
using platform::WinSocketClient;

// A server client listening on a port of the system's choice, a client
// connected to it, and the server's end of that connection.
struct WinSocketClientTest : ConnectionTest {
    WinSocketClientTest() {
        EXPECT_EQ(server.Create(), 1);
        EXPECT_EQ(server.bind(0), 1);
        EXPECT_EQ(server.listen(1), 1);
        EXPECT_EQ(client.Create(), 1);
        EXPECT_EQ(client.Connect("127.0.0.1", server.localPort()), 1);
        EXPECT_EQ(server.accept(peer), 1);
    }

    // Exactly `n` bytes received by `from` (fewer at the end of the stream).
    static std::string receive(WinSocketClient& from, std::size_t n, std::int32_t flags = 0) {
        std::string bytes(n, '\0');
        std::size_t got = 0;
        while (got < n) {
            std::int32_t r = from.recv(reinterpret_cast<std::uint8_t*>(bytes.data() + got),
                                       static_cast<std::int32_t>(n - got), flags);
            if (r <= 0)
                break;
            got += static_cast<std::size_t>(r);
        }
        bytes.resize(got);
        return bytes;
    }

    WinSocketClient server;
    WinSocketClient client;
    WinSocketClient peer;
};

TEST_F(WinSocketClientTest, LinesArriveWithoutTheirEndsAndAreEchoedWhenAsked) {
    const std::string sent = "first\r\nsecond line\nabcdefgh\n";
    EXPECT_EQ(client.sendString(sent.c_str()), static_cast<std::int32_t>(sent.size()));
    struct Case {
        std::int32_t size;
        bool echo;
        const char* line;
    };
    // A buffer of 4 keeps 3 characters and its zero; the rest of the line
    // comes with the next call.
    const Case cases[] = {
        {64, true, "first"}, {64, false, "second line"}, {4, false, "abc"}, {64, false, "defgh"}};
    for (const Case& c : cases) {
        char buffer[64];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(peer.receiveLine(buffer, c.size, c.echo), 1) << c.line;
        EXPECT_STREQ(buffer, c.line);
        if (c.size < 64) {
            EXPECT_EQ(buffer[c.size], '#') << "nothing is written past the buffer";
        }
    }
    // Only the echoed line came back, with its carriage return and line feed.
    EXPECT_EQ(receive(client, 7), "first\r\n");

    char none[1] = {'#'};
    EXPECT_EQ(peer.receiveLine(none, 0, false), -1) << "no room for the zero";
    EXPECT_EQ(none[0], '#');
}

TEST_F(WinSocketClientTest, APeekLeavesTheBytesAndTheEndOfTheStreamEndsALine) {
    EXPECT_EQ(client.send(reinterpret_cast<const std::uint8_t*>("xyz"), 2, 0), 2);
    EXPECT_EQ(receive(peer, 2, host::net::kPeek), "xy");
    EXPECT_EQ(receive(peer, 2), "xy");

    // Sending ends: the line so far is closed and the end of the stream answered.
    EXPECT_EQ(client.sendString("cut"), 3);
    EXPECT_EQ(client.shutdown(host::net::kShutSend), 1);
    char buffer[16];
    EXPECT_EQ(peer.receiveLine(buffer, sizeof buffer, false), 0);
    EXPECT_STREQ(buffer, "cut");
    EXPECT_EQ(receive(peer, 1), "");

    // The client still receives until its socket is closed.
    EXPECT_EQ(peer.sendString("back"), 4);
    EXPECT_EQ(receive(client, 4), "back");
    EXPECT_EQ(client.closeSocket(), 1);
    EXPECT_EQ(client.closeSocket(), 0) << "a closed socket is not closed again";
    EXPECT_EQ(client.sendString("late"), -1);
    EXPECT_EQ(client.shutdown(host::net::kShutBoth), 0);
    EXPECT_TRUE(ui.errors.empty());
}

TEST_F(WinSocketClientTest, TheLiveClientsAreCountedUntilEachIsDestroyed) {
    const std::int32_t before = WinSocketClient::liveClients();
    auto first = std::make_unique<WinSocketClient>();
    auto second = std::make_unique<WinSocketClient>();
    EXPECT_EQ(WinSocketClient::liveClients(), before + 2);
    first.reset();
    EXPECT_EQ(WinSocketClient::liveClients(), before + 1) << "the other client keeps the sockets started";
    // The one left works as before.
    EXPECT_EQ(second->Create(), 1);
    EXPECT_EQ(second->Connect("127.0.0.1", server.localPort()), 1);
    second.reset();
    EXPECT_EQ(WinSocketClient::liveClients(), before);
}

} // namespace
