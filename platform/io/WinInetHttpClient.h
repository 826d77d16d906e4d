#pragma once

// `WinInetHttpClient`: the native client behind an HTTP connection. It brings
// up the link, keeps the host and port of the URL it was connected to and
// the request headers, sends one GET at a time through the host's HTTP
// client (host/net/HttpClient.h, where the phone's client went through
// WinInet) and keeps the whole last response: its status, its headers in a
// map whose names compare without regard to case, the raw header text and
// the body.
//
// No network failure throws: an operation records the last error (a code
// and a text, logged as "WinInetHttpClient::<operation>: ...") and answers
// 0 or -1. The text getters copy into a caller's buffer of `size` chars and
// close it with a zero; they answer the length copied, `kNoValue` when there
// is nothing to copy, and `kBufferTooSmall` (last error 122) when the text
// and its zero do not fit, leaving the buffer as it was.
//
// Operations in the order of the client's dispatch slots: destroy,
// `setListener`, clear listener, `Connect`, `Close`, `Reset`, `SendByGet`,
// clear response, `SetRequestHeader`, `GetRequestHeader`, status code,
// `GetStatusText`, raw headers, `GetResponseHeader`, content length,
// `ReadContent`. One thread at a time.

#include "platform/io/ConnectionUrl.h"

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Told as a response's body arrives: the bytes so far and the room kept.
class HttpProgressListener {
public:
    virtual void notify(std::uint32_t total, std::uint32_t capacity) = 0;

protected:
    ~HttpProgressListener() = default;
};

class WinInetHttpClient {
public:
    static constexpr std::int32_t kNoValue = -1;
    static constexpr std::int32_t kBufferTooSmall = -2;
    // Last error codes: a link that did not come up, a URL without a host,
    // a buffer too small, and a request that got no response.
    static constexpr std::uint32_t kErrorNoLink = 1;
    static constexpr std::uint32_t kErrorBadUrl = 87;
    static constexpr std::uint32_t kErrorInsufficientBuffer = 122;
    static constexpr std::uint32_t kErrorNoResponse = 12002;

    WinInetHttpClient() = default;
    WinInetHttpClient(const WinInetHttpClient&) = delete;
    WinInetHttpClient& operator=(const WinInetHttpClient&) = delete;
    // Closes the client.
    virtual ~WinInetHttpClient();

    virtual void setListener(HttpProgressListener* listener) { m_listener = listener; }
    virtual void clearListener() { m_listener = nullptr; }
    // Closes, then takes the host and port of `url` (port 80 when it names
    // none) and brings up the link: 1 when connected, else 0.
    virtual std::int32_t Connect(std::u16string_view url);
    // Resets, forgets the host and the link, and clears the listener.
    virtual void Close();
    // Clears the request headers, the response and the last error; the
    // status becomes -1.
    virtual void Reset();
    // Sends one GET of `path` followed by `query` and keeps its response:
    // the status code, -1 when no response came (nothing is sent without a
    // link). "Accept" goes out as the request's accept type and stays set,
    // so a request sent again asks the same. A failed request leaves the
    // link up, so a request sent again may get an answer.
    virtual std::int32_t SendByGet(std::string_view path, std::string_view query);
    // The response's status, headers, raw text and body cleared; status -1.
    virtual void clearResponse();
    // Adds a request header. An empty name or value is ignored, and a name
    // already set (in any case) keeps its first value. A line break in
    // either, or a colon in the name, would let the caller forge further
    // header lines: such a header is logged and dropped (0). 1 when added.
    virtual std::int32_t SetRequestHeader(std::string name, std::string value);
    // The value of request header `name` (any case).
    virtual std::int32_t GetRequestHeader(std::string_view name, char* buffer, std::int32_t size);
    // The last response's status code, -1 when there is none.
    virtual std::int32_t getStatusCode() const { return m_statusCode; }
    // The last response's status text; an empty one counts as none.
    virtual std::int32_t GetStatusText(char* buffer, std::int32_t size);
    // The last response's status line and header lines as received.
    virtual std::int32_t getRawHeaders(char* buffer, std::int32_t size);
    // The value of response header `name` (any case); an empty value is one.
    virtual std::int32_t GetResponseHeader(std::string_view name, char* buffer, std::int32_t size);
    // The bytes of the last response's body.
    virtual std::uint32_t getContentLength() const { return m_contentLength; }
    // Copies the start of the body into `buffer`: the count copied, 0 when
    // there is no body or no room.
    virtual std::uint32_t ReadContent(std::span<std::uint8_t> buffer) const;

    std::uint32_t lastError() const { return m_lastError; }
    const std::string& errorText() const { return m_errorText; }

private:
    using HeaderMap = std::map<std::string, std::string, HeaderNameLess>;

    // Brings up the link: 1 at once while one is held, else 1 when the
    // host's link set-up answers connected, 0 when not.
    std::int32_t OpenConnMgr();
    // Records and logs a failure of `operation`.
    void fail(const char* operation, std::uint32_t code, std::string text);
    // `text` and its zero into `buffer`, as the getters answer.
    std::int32_t copyOut(std::string_view text, char* buffer, std::int32_t size);

    HttpProgressListener* m_listener = nullptr;
    // The link (the host's stand-in for the connection manager's), the
    // session and the connection to the host; a request is open only
    // while `SendByGet` runs.
    bool m_link = false;
    bool m_internet = false;
    bool m_connection = false;
    bool m_request = false;
    std::string m_host;
    std::uint16_t m_port = 80;
    HeaderMap m_requestHeaders;
    HeaderMap m_responseHeaders;
    std::string m_rawHeaders;
    std::uint32_t m_contentLength = 0;
    // The body; a zero byte follows it for a "text" content type.
    std::vector<std::uint8_t> m_content;
    std::string m_statusText;
    std::int32_t m_statusCode = -1;
    std::uint32_t m_lastError = 0;
    std::string m_errorText;
};

} // namespace platform
