#include "platform/io/HttpConnection.h"
#include "platform/io/Connector.h"
#include "tests/platform/io/ConnectionFixture.h"
#include "tests/platform/io/LocalServer.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using connection_testing::ConnectionTest;
using connection_testing::HttpServer;
using connection_testing::LocalServer;
using platform::javax_microedition_io_Connector;
using HttpConnection = platform::javax_microedition_io_HttpConnection;

struct HttpConnectionTest : ConnectionTest {
    HttpConnection* open(std::uint16_t port, const std::string& rest) {
        rt::Object* object =
            javax_microedition_io_Connector::open(text("http://127.0.0.1:" + std::to_string(port) + rest));
        EXPECT_NE(object, nullptr);
        EXPECT_EQ(object ? object->classId() : rt::ClassId::Object,
                  rt::ClassId::javax_microedition_io_HttpConnection);
        return static_cast<HttpConnection*>(object);
    }
};

TEST_F(HttpConnectionTest, SendsOneGetWithQueryAcceptAndExtraHeadersToTheUrlsPort) {
    HttpServer server(
        "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nX-Mixed-Case: Value\r\nContent-Length: 5\r\n\r\n"
        "hello");
    // The URL carries both a path and a query so that getFile and getQuery can be checked apart:
    // "/a/b" and "?x=1&y=2", the query keeping its leading '?'.
    HttpConnection* connection = open(server.port(), "/a/b?x=1&y=2");
    connection->setRequestProperty(text("Accept"), text("text/plain"));
    connection->setRequestProperty(text("X-One"), text("1"));
    connection->setRequestProperty(text("X-Two"), text("two words"));
    // A second value for an existing name is dropped rather than replacing or joining the first;
    // the request is later searched for "ignored" to prove it.
    connection->setRequestProperty(text("X-One"), text("ignored, the first value stays"));
    connection->setRequestProperty(text(""), text("no name"));
    // A value holding CR LF must not reach the request as a header line of its own; the check
    // below looks for "Injected" anywhere in the request.
    connection->setRequestProperty(text("X-Bad"), text("a\r\nInjected: yes"));

    EXPECT_EQ(connection->getResponseCode(), 200);
    // Asked twice, yet the server must see one request: the response is kept on the connection
    // rather than fetched again.
    EXPECT_EQ(connection->getResponseCode(), 200);
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string request = server.requests()[0];
    // rfind with position 0 tests that the request starts with the request line: GET, path and
    // query exactly as in the URL, and HTTP/1.0.
    EXPECT_EQ(request.rfind("GET /a/b?x=1&y=2 HTTP/1.0\r\n", 0), 0u) << request;
    for (const char* line : {"\r\nUser-Agent: CeHttp\r\n", "\r\nAccept: text/plain\r\n", "\r\nX-One: 1\r\n",
                             "\r\nX-Two: two words\r\n"})
        EXPECT_NE(request.find(line), std::string::npos) << line << " in " << request;
    EXPECT_EQ(request.find("Injected"), std::string::npos);
    EXPECT_EQ(request.find("ignored"), std::string::npos);

    EXPECT_EQ(connection->getResponseMessage()->toUtf8(), "OK");
    EXPECT_EQ(connection->getType()->toUtf8(), "text/plain");
    // Header names are looked up without regard to case: "x-MIXED-case" finds "X-Mixed-Case".
    EXPECT_EQ(connection->getHeaderField(text("x-MIXED-case"))->toUtf8(), "Value");
    EXPECT_EQ(connection->getLength(), 5);
    EXPECT_EQ(connection->getPort(), server.port());
    EXPECT_EQ(connection->getFile()->toUtf8(), "/a/b");
    EXPECT_EQ(connection->getQuery()->toUtf8(), "?x=1&y=2");
    EXPECT_EQ(readAll(connection->openInputStream()), "hello");
    EXPECT_EQ(ui.waits, 1);
    EXPECT_EQ(ui.ends, 1);

    // An absent header answers null and also leaves an IOException pending, which the next line
    // expects.
    EXPECT_EQ(connection->getHeaderField(text("X-Missing")), nullptr);
    EXPECT_TRUE(takeException(rt::ClassId::java_io_IOException));

    // A changed request property sends again, with "Accept" still set.
    connection->setRequestProperty(text("X-Three"), text("3"));
    // Adding X-Three makes the connection send a second request, and the properties set before it,
    // Accept among them, go out again.
    EXPECT_EQ(connection->getResponseCode(), 200);
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_NE(server.requests()[1].find("\r\nAccept: text/plain\r\n"), std::string::npos);
}

// Names a proxy in the environment, as a desktop session may, for as long as
// it lives: the client must go to the URL's host all the same.
class ProxyInEnvironment {
public:
    explicit ProxyInEnvironment(const std::string& proxy) {
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            if (const char* previous = std::getenv(kNames[i]))
                m_saved[i] = previous;
            ::setenv(kNames[i], proxy.c_str(), 1);
        }
        ::unsetenv("no_proxy");
    }
    // Restores each of the three names to its saved value, or unsets it when it had none before.
    ~ProxyInEnvironment() {
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            if (m_saved[i])
                ::setenv(kNames[i], m_saved[i]->c_str(), 1);
            else
                ::unsetenv(kNames[i]);
        }
    }
    ProxyInEnvironment(const ProxyInEnvironment&) = delete;
    ProxyInEnvironment& operator=(const ProxyInEnvironment&) = delete;

private:
    static constexpr const char* kNames[] = {"http_proxy", "ALL_PROXY", "all_proxy"};
    std::optional<std::string> m_saved[std::size(kNames)];
};

// A request goes to the port the URL names, to port 80 when it names none,
// and straight to the URL's host, never through a proxy. Port 80 is taken on
// an address of the loopback range of this process's own (so that two test
// runs at once do not meet); where the system refuses it that case is skipped.
TEST_F(HttpConnectionTest, GoesStraightToTheUrlsPortOr80WithoutOne) {
    HttpServer proxy("HTTP/1.0 502 From the proxy\r\nContent-Length: 0\r\n\r\n");
    ProxyInEnvironment environment("http://127.0.0.1:" + std::to_string(proxy.port()));
    const std::uint32_t ownLoopback =
        0x7F500000u | (static_cast<std::uint32_t>(::getpid()) & 0xFFFFu) << 4 | 1u;
    struct Case {
        const char* name;
        std::uint32_t address;
        // A nonzero port is also left out of the URL, so the connection has to fall back on port
        // 80.
        std::uint16_t port; // 0: the system picks one, written into the URL
        // The port getPort should answer: -1 means whatever port the server was given, 0 means the
        // URL named none.
        std::int32_t urlPort;
    };
    // The case that may be skipped comes last.
    const Case cases[] = {
        {"the URL's port", INADDR_LOOPBACK, 0, -1},
        {"no port in the URL", ownLoopback, 80, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpServer server("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok", c.address, c.port);
        // Only a fixed port may be refused; because GTEST_SKIP ends the whole test, that case is
        // placed last so the others have already run.
        if (!server.listening() && c.port != 0)
            GTEST_SKIP() << "the system refused port " << c.port << ", the last case";
        ASSERT_TRUE(server.listening());
        const std::string host = std::to_string(c.address >> 24) + "." +
                                 std::to_string(c.address >> 16 & 255) + "." +
                                 std::to_string(c.address >> 8 & 255) + "." + std::to_string(c.address & 255);
        const std::string url =
            "http://" + host + (c.port ? std::string() : ":" + std::to_string(server.port())) + "/p?q=1";
        rt::Object* object = javax_microedition_io_Connector::open(text(url));
        ASSERT_NE(object, nullptr);
        auto* connection = static_cast<HttpConnection*>(object);
        // For the case without a port, getPort is expected to answer 0, not 80, even though the
        // request itself goes to 80.
        EXPECT_EQ(connection->getPort(), c.urlPort < 0 ? server.port() : c.urlPort);
        EXPECT_EQ(connection->getResponseCode(), 200);
        EXPECT_EQ(readAll(connection->openInputStream()), "ok");
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(server.requests()[0].rfind("GET /p?q=1 HTTP/1.0\r\n", 0), 0u) << server.requests()[0];
        EXPECT_TRUE(proxy.requests().empty());
    }
}

TEST_F(HttpConnectionTest, ReadsABodyWithoutLengthToTheEndOfTheConnection) {
    // The body has no Content-Length, so only the server closing the connection ends it; the
    // different first byte makes a body that lost its start compare unequal.
    std::string body(100000, 'z');
    body.front() = 'a';
    HttpServer server("HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n\r\n" + body);
    HttpConnection* connection = open(server.port(), "/");
    // The second argument is ten more than the body's size, so reading must stop at the
    // connection's end rather than at that count.
    EXPECT_EQ(readAll(connection->openInputStream(), body.size() + 10), body);
    EXPECT_FALSE(rt::exceptionPending());
}

TEST_F(HttpConnectionTest, AFailedOrRefusedRequestEndsInAnIOException) {
    struct Case {
        const char* name;
        std::string response;
        std::int32_t status;
    };
    // A 404 keeps its code while the stream fails; an empty 200 body also counts as failure; a
    // short body, unreadable headers, or a length too large to hold all leave the code at -1.
    const Case cases[] = {
        {"not found", "HTTP/1.0 404 Not Found\r\nContent-Length: 3\r\n\r\nnope", 404},
        {"empty body", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", 200},
        {"closed mid-body", "HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nonly a part", -1},
        {"garbage headers", "\x01\x02 what is this\r\n\r\nbody", -1},
        {"huge length", "HTTP/1.0 200 OK\r\nContent-Length: 99999999999999\r\n\r\nabc", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpServer server(c.response);
        HttpConnection* connection = open(server.port(), "/x");
        EXPECT_EQ(connection->openInputStream(), nullptr);
        EXPECT_TRUE(takeException(rt::ClassId::java_io_IOException));
        EXPECT_EQ(connection->getResponseCode(), c.status);
        // Exactly one request per case, so the getResponseCode after the failed openInputStream
        // reuses that outcome instead of sending again.
        EXPECT_EQ(server.requests().size(), 1u);
    }
}

// The status and headers answered are those of the response whose body the
// connection holds: the final one after interim responses, with the code as
// the client read it.
TEST_F(HttpConnectionTest, AnswersTheStatusAndHeadersOfTheResponseItTookTheBodyFrom) {
    struct Case {
        const char* name;
        std::string response;
        std::int32_t status;
        std::string body;
    };
    // The 100 Continue carries its own Content-Type, text/wrong, so answering "text/plain" shows
    // that interim responses are skipped entirely. Extra blanks before the code and a CR directly
    // after it still give 200, while a signed code gives -1.
    const Case cases[] = {
        {"interim response first",
         "HTTP/1.1 100 Continue\r\nContent-Type: text/wrong\r\n\r\n"
         "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n\r\nok",
         200, "ok"},
        {"two blanks before the code", "HTTP/1.0  200 OK\r\nContent-Type: text/plain\r\n\r\nok", 200, "ok"},
        {"code followed by a carriage return",
         "HTTP/1.0 200\rK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n\r\nok", 200, "ok"},
        {"signed code", "HTTP/1.0 -20 Odd\r\nContent-Type: text/plain\r\n\r\nbody", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpServer server(c.response);
        HttpConnection* connection = open(server.port(), "/x");
        EXPECT_EQ(connection->getResponseCode(), c.status);
        if (c.status == 200) {
            EXPECT_EQ(connection->getType()->toUtf8(), "text/plain");
            lib::java_io_InputStream* in = connection->openInputStream();
            EXPECT_NE(in, nullptr);
            EXPECT_EQ(in ? readAll(in) : "(no stream)", c.body);
        } else {
            // A response whose code was rejected reports a length of 0 and no stream.
            EXPECT_EQ(connection->getLength(), 0);
            EXPECT_EQ(connection->openInputStream(), nullptr);
        }
        // Clears whatever IOException a case left without requiring one, so the following check
        // proves nothing else is left pending.
        takeException(rt::ClassId::java_io_IOException);
        EXPECT_FALSE(rt::exceptionPending());
    }
}

TEST_F(HttpConnectionTest, AMethodOtherThanGetSendsNothing) {
    HttpServer server("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok");
    HttpConnection* connection = open(server.port(), "/");
    connection->setRequestMethod(text("POST"));
    // Any method other than GET answers -1 without connecting, so the server's request list stays
    // empty.
    EXPECT_EQ(connection->getResponseCode(), -1);
    EXPECT_TRUE(server.requests().empty());
    connection->setRequestMethod(text("get"));
    // The method name is matched without case, and the earlier -1 is not kept: the connection
    // sends once the method is GET again.
    EXPECT_EQ(connection->getResponseCode(), 200);
}

TEST_F(HttpConnectionTest, ConnectorAnswersNullForOtherNamesAndUncutUrls) {
    EXPECT_EQ(javax_microedition_io_Connector::open(text("file://x/y")), nullptr);
    EXPECT_EQ(javax_microedition_io_Connector::open(text("HTTP://127.0.0.1/")), nullptr);
    // A missing "//", a ':' appearing only after the path, and a port that is not a number each
    // make open answer null and log a line naming ParseConnectionURL.
    for (const char* url : {"http:127.0.0.1/a", "http://127.0.0.1/a:80", "http://127.0.0.1:port/"}) {
        log.clear();
        EXPECT_EQ(javax_microedition_io_Connector::open(text(url)), nullptr) << url;
        EXPECT_TRUE(log.contains("ParseConnectionURL")) << url;
    }
    EXPECT_FALSE(rt::exceptionPending());
}

TEST_F(HttpConnectionTest, ConnectorStreamsAnswerNullOnFailure) {
    HttpServer server("HTTP/1.0 500 Broken\r\n\r\n");
    std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/";
    // A 500 answer gives a null stream with no exception left pending, unlike openInputStream on
    // the connection itself.
    EXPECT_EQ(javax_microedition_io_Connector::openDataInputStream(text(url)), nullptr);
    EXPECT_FALSE(rt::exceptionPending());
    HttpServer good("HTTP/1.0 200 OK\r\n\r\n\x01\x02");
    url = "http://127.0.0.1:" + std::to_string(good.port()) + "/";
    lib::java_io_DataInputStream* in = javax_microedition_io_Connector::openDataInputStream(text(url));
    ASSERT_NE(in, nullptr);
    // readShort takes the two body bytes high byte first, so 0x01 then 0x02 reads as 0x0102, which
    // is 258.
    EXPECT_EQ(in->readShort(), 0x0102);
}

} // namespace
