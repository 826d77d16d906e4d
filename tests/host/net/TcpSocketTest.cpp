#include "host/net/TcpSocket.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

namespace {

using host::net::TcpSocket;

// A connected pair through a listener on a port the system picks.
struct Pair {
    TcpSocket listener;
    TcpSocket client;
    TcpSocket server;

    bool open() {
        if (!listener.create() || !listener.bind(0) || !listener.listen(1))
            return false;
        return client.connect("127.0.0.1", listener.localPort()) == TcpSocket::ConnectResult::Connected &&
               listener.accept(server);
    }
};

TEST(TcpSocketThreads, ACloseOnAnotherThreadEndsAWaitingReceiveAndAccept) {
    Pair pair;
    ASSERT_TRUE(pair.open());
    std::int64_t received = 1;
    std::thread reader([&] {
        std::uint8_t byte = 0;
        received = pair.server.receive(&byte, 1);
    });
    bool accepted = true;
    std::thread acceptor([&] {
        TcpSocket other;
        accepted = pair.listener.accept(other);
    });
    EXPECT_TRUE(pair.server.close());
    EXPECT_TRUE(pair.listener.close());
    reader.join();
    acceptor.join();
    EXPECT_LE(received, 0) << "a closed socket's receive answers the end or a failure";
    EXPECT_FALSE(accepted);
    EXPECT_FALSE(pair.server.close()) << "a closed socket is not closed again";
    std::uint8_t byte = 0;
    EXPECT_EQ(pair.server.receive(&byte, 1), -1);
}

// A receive that raced a close must not land on a socket opened after it,
// which the system may give the closed one's number: each round closes a
// socket while its receive may still be starting, opens a new pair at once
// and sends over it; the old receive never reads those bytes.
TEST(TcpSocketThreads, AReceiveRacingACloseNeverReadsASocketOpenedAfterIt) {
    for (int round = 0; round < 50; ++round) {
        Pair old;
        ASSERT_TRUE(old.open());
        std::uint8_t byte = 0;
        std::int64_t received = 0;
        std::thread reader([&] { received = old.server.receive(&byte, 1); });
        old.server.close();
        Pair next;
        ASSERT_TRUE(next.open());
        const std::uint8_t sent = 'X';
        ASSERT_EQ(next.client.send(&sent, 1), 1);
        reader.join();
        EXPECT_LE(received, 0) << "round " << round;
        std::uint8_t got = 0;
        EXPECT_EQ(next.server.receive(&got, 1), 1);
        EXPECT_EQ(got, 'X');
    }
}

} // namespace
