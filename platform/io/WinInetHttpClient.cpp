#include "platform/io/WinInetHttpClient.h"

#include "host/Log.h"
#include "host/net/HttpClient.h"
#include "runtime/ThreadTable.h"
#include "runtime/charsets.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace platform {

namespace {

// Extra request headers beyond this many bytes in all are dropped (logged).
constexpr std::size_t kMaxExtraHeaderBytes = 8192;
constexpr std::uint16_t kDefaultPort = 80;

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

} // namespace

WinInetHttpClient::~WinInetHttpClient() {
    Close();
}

std::int32_t WinInetHttpClient::Connect(std::u16string_view url) {
    Close();
    std::optional<ConnectionUrlParts> parts = parseConnectionUrlText(url);
    if (!parts || parts->host.empty()) {
        fail("Connect", kErrorBadUrl, "no host in the URL");
        return 0;
    }
    if (!OpenConnMgr())
        return 0;
    m_host = rt::toUtf8(parts->host);
    // The URL's port: sent to port 80 whatever the URL says, a request for
    // "http://host:8080/..." would reach another server than the one named,
    // or none.
    m_port = parts->port > 0 ? static_cast<std::uint16_t>(parts->port) : kDefaultPort;
    // The host's client opens its session and its connection with each
    // request; here they only mark the client as ready to send.
    m_internet = true;
    m_connection = true;
    return 1;
}

std::int32_t WinInetHttpClient::OpenConnMgr() {
    if (m_link)
        return 1;
    {
        rt::SafeRegion blocking;
        m_link = host::net::ensureLink();
    }
    if (!m_link)
        fail("OpenConnMgr", kErrorNoLink, "the link did not come up");
    return m_link ? 1 : 0;
}

void WinInetHttpClient::Close() {
    Reset();
    m_host.clear();
    m_port = kDefaultPort;
    m_request = false;
    m_connection = false;
    m_internet = false;
    m_link = false;
    clearListener();
}

void WinInetHttpClient::Reset() {
    clearResponse();
    m_requestHeaders.clear();
    m_lastError = 0;
    m_errorText.clear();
}

void WinInetHttpClient::clearResponse() {
    m_responseHeaders.clear();
    m_rawHeaders.clear();
    m_statusText.clear();
    m_content.clear();
    m_contentLength = 0;
    m_statusCode = -1;
}

std::int32_t WinInetHttpClient::SendByGet(std::string_view path, std::string_view query) {
    clearResponse();
    if (!m_connection) {
        fail("SendByGet", kErrorNoResponse, "not connected");
        return m_statusCode;
    }
    host::net::HttpGetRequest request;
    request.host = m_host;
    request.port = m_port;
    request.target = std::string(path) + std::string(query);
    const auto accept = m_requestHeaders.find("Accept");
    if (accept != m_requestHeaders.end())
        request.accept = accept->second;
    std::size_t total = 0;
    for (auto header = m_requestHeaders.begin(); header != m_requestHeaders.end(); ++header) {
        if (header == accept)
            continue;
        const auto& [name, value] = *header;
        total += name.size() + value.size() + 4;
        if (total > kMaxExtraHeaderBytes) {
            host::logf(host::LogCategory::Library, "WinInetHttpClient::SendByGet: request header %s dropped",
                       name.c_str());
            continue;
        }
        request.headers.emplace_back(name, value);
    }
    host::net::HttpGetResult result;
    m_request = true;
    {
        rt::SafeRegion blocking;
        result = host::net::httpGet(request);
    }
    m_request = false;
    if (!result.ok) {
        fail("SendByGet", kErrorNoResponse, result.error);
        return m_statusCode;
    }
    ParsedResponseHeaders parsed = parseResponseHeaders(result.rawHeaders);
    m_rawHeaders = std::move(result.rawHeaders);
    m_responseHeaders = std::move(parsed.fields);
    m_statusText = std::move(parsed.statusText);
    // The host client's reading of the status line decided which response
    // it took and whether it took one; the status text stays the parser's.
    m_statusCode = result.status;
    // The content is the whole body received, whether or not the response
    // says its length: an HTTP/1.0 server may end the body by closing the
    // connection instead. Keeping a body only under a Content-Length would
    // throw such a response's bytes away and answer the read with an
    // IOException, as if nothing had come.
    m_content = std::move(result.body);
    m_contentLength = static_cast<std::uint32_t>(m_content.size());
    if (m_listener)
        m_listener->notify(m_contentLength, m_contentLength);
    // A text body can be read as a C string.
    const auto type = m_responseHeaders.find("Content-Type");
    if (type != m_responseHeaders.end() && equalsIgnoringCase(type->second, "text"))
        m_content.push_back(0);
    return m_statusCode;
}

std::int32_t WinInetHttpClient::SetRequestHeader(std::string name, std::string value) {
    if (name.empty() || value.empty())
        return 0;
    if (name.find_first_of("\r\n:") != std::string::npos ||
        value.find_first_of("\r\n") != std::string::npos) {
        host::logf(host::LogCategory::Library, "WinInetHttpClient::SetRequestHeader: bad header %s ignored",
                   name.c_str());
        return 0;
    }
    return m_requestHeaders.emplace(std::move(name), std::move(value)).second ? 1 : 0;
}

std::int32_t WinInetHttpClient::GetRequestHeader(std::string_view name, char* buffer, std::int32_t size) {
    const auto found = m_requestHeaders.find(std::string(name));
    if (found == m_requestHeaders.end())
        return kNoValue;
    return copyOut(found->second, buffer, size);
}

std::int32_t WinInetHttpClient::GetStatusText(char* buffer, std::int32_t size) {
    if (m_statusText.empty())
        return kNoValue;
    return copyOut(m_statusText, buffer, size);
}

std::int32_t WinInetHttpClient::getRawHeaders(char* buffer, std::int32_t size) {
    if (m_rawHeaders.empty())
        return kNoValue;
    return copyOut(m_rawHeaders, buffer, size);
}

std::int32_t WinInetHttpClient::GetResponseHeader(std::string_view name, char* buffer, std::int32_t size) {
    const auto found = m_responseHeaders.find(std::string(name));
    if (found == m_responseHeaders.end())
        return kNoValue;
    return copyOut(found->second, buffer, size);
}

std::uint32_t WinInetHttpClient::ReadContent(std::span<std::uint8_t> buffer) const {
    const std::size_t count = std::min<std::size_t>(buffer.size(), m_contentLength);
    if (count != 0)
        std::memcpy(buffer.data(), m_content.data(), count);
    return static_cast<std::uint32_t>(count);
}

void WinInetHttpClient::fail(const char* operation, std::uint32_t code, std::string text) {
    m_lastError = code;
    m_errorText = std::move(text);
    host::logf(host::LogCategory::Library, "WinInetHttpClient::%s: %s (%u)", operation, m_errorText.c_str(),
               code);
}

std::int32_t WinInetHttpClient::copyOut(std::string_view text, char* buffer, std::int32_t size) {
    if (!buffer || size < 0 || text.size() >= static_cast<std::size_t>(size)) {
        m_lastError = kErrorInsufficientBuffer;
        m_errorText = "the buffer holds " + std::to_string(size < 0 ? 0 : size) + " chars, " +
                      std::to_string(text.size() + 1) + " needed";
        return kBufferTooSmall;
    }
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return static_cast<std::int32_t>(text.size());
}

} // namespace platform
