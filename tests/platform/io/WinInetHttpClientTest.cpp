// The HTTP connection's native client on its own, against a local server:
// what each of its getters copies into a caller's buffer, and what it
// answers while it holds no response.

#include "platform/io/WinInetHttpClient.h"
#include "tests/platform/io/ConnectionFixture.h"
#include "tests/platform/io/LocalServer.h"

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using connection_testing::ConnectionTest;
using connection_testing::HttpServer;
using platform::WinInetHttpClient;

// Builds a loopback URL for the server's port. It is widened byte by byte to UTF-16, which holds
// only for ASCII text.
std::u16string urlOf(std::uint16_t port, const std::string& rest) {
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + rest;
    return std::u16string(url.begin(), url.end());
}

// Keeps every progress notification's two numbers, in order, for comparison.
class CountingListener final : public platform::HttpProgressListener {
public:
    void notify(std::uint32_t total, std::uint32_t capacity) override { calls.push_back({total, capacity}); }
    std::vector<std::array<std::uint32_t, 2>> calls;
};

using WinInetHttpClientTest = ConnectionTest;

TEST_F(WinInetHttpClientTest, GettersCopyWhatTheResponseHoldsOrSayWhyNot) {
    HttpServer server("HTTP/1.0 200 OK\r\nContent-Type: text\r\nX-Mixed-Case: Value\r\nX-Empty:\r\n"
                      "Content-Length: 5\r\n\r\nhello");
    WinInetHttpClient client;
    CountingListener listener;
    // Connect answers 1 on success. The URL's path is not what is requested: SendByGet names "/a"
    // below.
    ASSERT_EQ(client.Connect(urlOf(server.port(), "/ignored")), 1);
    client.setListener(&listener);
    EXPECT_EQ(client.SetRequestHeader("Accept", "text/plain"), 1);
    // A second set of the same name in another case answers 0 and keeps the first value, as the
    // "ACCEPT" case below reads it.
    EXPECT_EQ(client.SetRequestHeader("accept", "other/kind"), 0) << "a name set in any case keeps its value";
    // A value holding CR LF is refused with 0 and is not stored, so reading it back gives
    // kNoValue.
    EXPECT_EQ(client.SetRequestHeader("X-Bad", "a\r\nInjected: yes"), 0);
    // The path and query are joined as given; the answer is the status code.
    ASSERT_EQ(client.SendByGet("/a", "?x=1"), 200);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].rfind("GET /a?x=1 HTTP/1.0\r\n", 0), 0u) << server.requests()[0];
    // One notification, with both numbers equal to the body's length of 5.
    EXPECT_EQ(listener.calls, (std::vector<std::array<std::uint32_t, 2>>{{5, 5}}));

    using Getter = std::function<std::int32_t(char*, std::int32_t)>;
    // Each getter takes the same (buffer, size) form, so one table of cases can run them all.
    const Getter status = [&](char* b, std::int32_t n) { return client.GetStatusText(b, n); };
    const auto header = [&](const char* name) {
        return Getter(
            [&client, name](char* b, std::int32_t n) { return client.GetResponseHeader(name, b, n); });
    };
    const auto request = [&](const char* name) {
        return Getter(
            [&client, name](char* b, std::int32_t n) { return client.GetRequestHeader(name, b, n); });
    };
    const Getter raw = [&](char* b, std::int32_t n) { return client.getRawHeaders(b, n); };
    const std::string rawText = "HTTP/1.0 200 OK\r\nContent-Type: text\r\nX-Mixed-Case: Value\r\nX-Empty:\r\n"
                                "Content-Length: 5\r\n\r\n";
    struct Case {
        const char* what;
        Getter get;
        std::int32_t size;
        std::int32_t answer;
        std::string text;
    };
    // A non-negative answer is the length copied without its terminating zero, so the buffer needs
    // length + 1 bytes: "OK" needs 3, and with 2 it answers kBufferTooSmall.
    const Case cases[] = {
        {"status text", status, 3, 2, "OK"},
        {"status text without room for its zero", status, 2, WinInetHttpClient::kBufferTooSmall, ""},
        {"header named in another case", header("x-MIXED-case"), 6, 5, "Value"},
        {"header without room for its zero", header("X-Mixed-Case"), 5, WinInetHttpClient::kBufferTooSmall,
         ""},
        {"missing header", header("X-Missing"), 64, WinInetHttpClient::kNoValue, ""},
        {"empty header value", header("x-empty"), 1, 0, ""},
        {"request header named in another case", request("ACCEPT"), 11, 10, "text/plain"},
        {"request header too long for the buffer", request("Accept"), 10, WinInetHttpClient::kBufferTooSmall,
         ""},
        {"refused request header", request("X-Bad"), 64, WinInetHttpClient::kNoValue, ""},
        {"raw headers", raw, 256, static_cast<std::int32_t>(rawText.size()), rawText},
        {"raw headers too long for the buffer", raw, 10, WinInetHttpClient::kBufferTooSmall, ""},
        {"no buffer", status, 0, WinInetHttpClient::kBufferTooSmall, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The buffer has one byte more than the size passed and is filled with '#'. Even size 0
        // has a first byte to check for being untouched.
        std::vector<char> buffer(static_cast<std::size_t>(c.size) + 1, '#');
        EXPECT_EQ(c.get(buffer.data(), c.size), c.answer);
        if (c.answer >= 0) {
            EXPECT_EQ(std::string(buffer.data()), c.text);
        } else {
            EXPECT_EQ(buffer[0], '#') << "the buffer is left as it was";
        }
        // Only a buffer that is too small sets lastError; a missing value does not have to.
        if (c.answer == WinInetHttpClient::kBufferTooSmall) {
            EXPECT_EQ(client.lastError(), WinInetHttpClient::kErrorInsufficientBuffer);
        }
    }

    // The body, without the zero that follows a "text" one.
    EXPECT_EQ(client.getContentLength(), 5u);
    std::array<std::uint8_t, 16> body{};
    // A 3-byte span gets the first 3 bytes of the body.
    EXPECT_EQ(client.ReadContent(std::span(body).first(3)), 3u);
    EXPECT_EQ(std::string(body.begin(), body.begin() + 3), "hel");
    // The second read starts again at the body's first byte, so it returns all 5.
    EXPECT_EQ(client.ReadContent(body), 5u);
    EXPECT_EQ(std::string(body.begin(), body.begin() + 5), "hello");
}

// Before a request, after one that got no response, after the response was
// cleared, and after the client was closed, no getter finds anything; a
// closed client sends nothing until it is connected again.
TEST_F(WinInetHttpClientTest, WithoutAResponseEveryGetterAnswersNothing) {
    HttpServer good("HTTP/1.0 200 OK\r\nX-Kind: good\r\nContent-Length: 2\r\n\r\nok");
    // Declares 100 bytes but sends 11, so reading the response fails.
    HttpServer cut("HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nonly a part");
    struct Case {
        const char* what;
        std::function<void(WinInetHttpClient&)> act;
        // How many requests the case's actions send to `good`, counted by the difference below.
        std::int32_t requestsToGood;
    };
    const Case cases[] = {
        {"nothing sent yet", [](WinInetHttpClient&) {}, 0},
        {"a response cut short",
         [&](WinInetHttpClient& c) {
             // The client reconnects from `good` to `cut`, so this case sends nothing to `good`.
             ASSERT_EQ(c.Connect(urlOf(cut.port(), "/")), 1);
             EXPECT_EQ(c.SendByGet("/", ""), -1);
             EXPECT_EQ(c.lastError(), WinInetHttpClient::kErrorNoResponse);
         },
         0},
        {"the response cleared",
         [](WinInetHttpClient& c) {
             ASSERT_EQ(c.SendByGet("/", ""), 200);
             c.clearResponse();
         },
         1},
        {"closed",
         [this](WinInetHttpClient& c) {
             ASSERT_EQ(c.SendByGet("/", ""), 200);
             // After Close the client stays unconnected: sending answers -1 and is logged under
             // the method's name.
             c.Close();
             log.clear();
             EXPECT_EQ(c.SendByGet("/", ""), -1);
             EXPECT_TRUE(log.contains("WinInetHttpClient::SendByGet"));
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = good.requests().size();
        WinInetHttpClient client;
        // Every case starts connected to `good`; only the actions differ.
        ASSERT_EQ(client.Connect(urlOf(good.port(), "/")), 1);
        c.act(client);
        EXPECT_EQ(good.requests().size() - before, static_cast<std::size_t>(c.requestsToGood));
        std::array<char, 64> buffer{};
        // With no response held, the status code is -1, the text getters answer kNoValue, and the
        // content length and bytes read are 0.
        EXPECT_EQ(client.getStatusCode(), -1);
        EXPECT_EQ(client.GetStatusText(buffer.data(), 64), WinInetHttpClient::kNoValue);
        EXPECT_EQ(client.GetResponseHeader("X-Kind", buffer.data(), 64), WinInetHttpClient::kNoValue);
        EXPECT_EQ(client.getRawHeaders(buffer.data(), 64), WinInetHttpClient::kNoValue);
        EXPECT_EQ(client.getContentLength(), 0u);
        std::array<std::uint8_t, 8> body{};
        EXPECT_EQ(client.ReadContent(body), 0u);
    }
}

TEST_F(WinInetHttpClientTest, AUrlWithoutAHostConnectsToNothing) {
    WinInetHttpClient client;
    // The host between "//" and the path is empty, so Connect answers 0, sets kErrorBadUrl and
    // logs.
    EXPECT_EQ(client.Connect(u"http:///path"), 0);
    EXPECT_EQ(client.lastError(), WinInetHttpClient::kErrorBadUrl);
    EXPECT_TRUE(log.contains("WinInetHttpClient::Connect"));
    // A failed Connect leaves nothing to send to.
    EXPECT_EQ(client.SendByGet("/path", ""), -1);
}

} // namespace
