#include "platform/io/HttpConnection.h"

#include "classlib/io/ByteArrayInputStream.h"
#include "host/Log.h"
#include "host/net/HttpClient.h"
#include "platform/io/ConnectionUi.h"
#include "runtime/Array.h"
#include "runtime/Exceptions.h"
#include "runtime/Runtime.h"
#include "runtime/ThreadTable.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Extra request headers beyond this many bytes in all are dropped (logged).
constexpr std::size_t kMaxExtraHeaderBytes = 8192;
constexpr std::size_t kMaxStatusTextLength = 1024;
constexpr std::size_t kMaxHeaderValueLength = 8192;

std::string utf8Of(rt::String* s) {
    return s ? s->toUtf8() : std::string();
}

// What a client may tell of a request's progress. Nothing implements it:
// no connection gives its client a listener, and the client tells none.
class HttpProgressListener {
public:
    virtual void notify() = 0;

protected:
    ~HttpProgressListener() = default;
};

} // namespace

// The native side: host name, port, request headers, and the last response.
// Its operations keep the names of the phone's HTTP client whose slots the
// connection calls.
struct javax_microedition_io_HttpConnection::Client {
    // Kept as the game keeps it; nothing reads it.
    HttpProgressListener* listener = nullptr;
    bool connected = false;
    std::string host;
    std::uint16_t port = 80;
    std::map<std::string, std::string, HeaderNameLess> requestHeaders;
    ParsedResponseHeaders response;
    std::vector<std::uint8_t> content;

    void setListener(HttpProgressListener* progress) { listener = progress; }
    void clearListener() { listener = nullptr; }

    void reset() {
        response = ParsedResponseHeaders{};
        content.clear();
    }

    // Brings up the link the requests go over: 1 at once while one is held,
    // else 1 when the host's link set-up answers connected, 0 when not.
    std::int32_t OpenConnMgr() {
        if (connected)
            return 1;
        rt::SafeRegion blocking;
        connected = host::net::ensureLink();
        return connected ? 1 : 0;
    }

    // Adds a request header. An empty name or value is ignored, and a name
    // already set (in any case) keeps its first value. A line break in
    // either, or a colon in the name, would let the caller forge further
    // header lines: such a header is logged and dropped.
    void SetRequestHeader(std::string name, std::string value) {
        if (name.empty() || value.empty())
            return;
        if (name.find_first_of("\r\n:") != std::string::npos ||
            value.find_first_of("\r\n") != std::string::npos) {
            host::logf(host::LogCategory::Library, "HttpConnection: bad request header %s ignored",
                       name.c_str());
            return;
        }
        requestHeaders.emplace(std::move(name), std::move(value));
    }

    // Sends one GET of `path` followed by `query` and keeps its response:
    // the result is the status code, -1 when no response came (nothing is
    // sent without a link). "Accept" goes out as the request's accept type
    // and stays set, so a request sent again asks the same.
    std::int32_t SendByGet(const std::string& path, const std::string& query) {
        reset();
        if (!connected)
            return response.status;
        host::net::HttpGetRequest request;
        request.host = host;
        request.port = port;
        request.target = path + query;
        const auto accept = requestHeaders.find("Accept");
        if (accept != requestHeaders.end())
            request.accept = accept->second;
        std::size_t total = 0;
        for (auto header = requestHeaders.begin(); header != requestHeaders.end(); ++header) {
            if (header == accept)
                continue;
            const auto& [name, value] = *header;
            total += name.size() + value.size() + 4;
            if (total > kMaxExtraHeaderBytes) {
                host::logf(host::LogCategory::Library, "HttpConnection: request header %s dropped",
                           name.c_str());
                continue;
            }
            request.headers.emplace_back(name, value);
        }
        host::net::HttpGetResult result;
        {
            rt::SafeRegion blocking;
            result = host::net::httpGet(request);
        }
        if (!result.ok) {
            host::logf(host::LogCategory::Library, "HttpConnection: %s", result.error.c_str());
            return response.status;
        }
        response = parseResponseHeaders(result.rawHeaders);
        // The client's reading of the status line decided which response it
        // took and whether it took one; the status text stays the parser's.
        response.status = result.status;
        content = std::move(result.body);
        return response.status;
    }

    // Copies the start of the content into `buffer`; the count copied, 0
    // when there is no content or no room.
    std::size_t ReadContent(std::span<std::uint8_t> buffer) const {
        const std::size_t count = std::min(buffer.size(), content.size());
        if (count != 0)
            std::memcpy(buffer.data(), content.data(), count);
        return count;
    }
};

javax_microedition_io_HttpConnection::javax_microedition_io_HttpConnection(rt::String* url,
                                                                           const ConnectionUrlParts& parts,
                                                                           std::int32_t mode, bool timeouts)
    : UrlConnection(kClassId, url, parts, mode, timeouts,
                    rt::ClassId::javax_microedition_io_ContentConnection,
                    rt::ClassId::javax_microedition_io_HttpConnection)
    , m_client(std::make_unique<Client>()) {
    m_method = rt::String::newFromCString("GET");
    m_client->host = getHost()->toUtf8();
    m_client->port = static_cast<std::uint16_t>(parts.port > 0 ? parts.port : 80);
    m_client->OpenConnMgr();
}

javax_microedition_io_HttpConnection::~javax_microedition_io_HttpConnection() {
    close();
}

void javax_microedition_io_HttpConnection::close() {
    if (m_client) {
        m_client->reset();
        m_client->connected = false;
        m_client->clearListener();
    }
}

void javax_microedition_io_HttpConnection::send() {
    if (m_sent)
        return;
    if (!m_method || !m_method->equalsIgnoreCaseCString("GET")) {
        m_client->reset();
        return;
    }
    connectionUi().beginWait();
    m_client->SendByGet(utf8Of(getFile()), utf8Of(getQuery()));
    connectionUi().endWait();
    m_sent = true;
}

lib::java_io_InputStream* javax_microedition_io_HttpConnection::openInputStream() {
    send();
    if (m_client->response.status != 200)
        return rt::raise(rt::ClassId::java_io_IOException);
    const std::size_t length = m_client->content.size();
    if (length == 0 || length > static_cast<std::size_t>(INT32_MAX))
        return rt::raise(rt::ClassId::java_io_IOException);
    rt::ByteArray* bytes = rt::newByteArray(static_cast<std::int32_t>(length));
    if (!bytes)
        return nullptr;
    if (m_client->ReadContent({reinterpret_cast<std::uint8_t*>(bytes->elements()), length}) == 0)
        return rt::raise(rt::ClassId::java_io_IOException);
    return rt::make<lib::java_io_ByteArrayInputStream>(bytes);
}

lib::java_io_DataInputStream* javax_microedition_io_HttpConnection::openDataInputStream() {
    lib::java_io_InputStream* in = openInputStream();
    if (rt::exceptionPending())
        return nullptr;
    return rt::make<lib::java_io_DataInputStream>(in);
}

lib::java_io_DataOutputStream* javax_microedition_io_HttpConnection::openDataOutputStream() {
    return rt::make<lib::java_io_DataOutputStream>(nullptr);
}

std::int64_t javax_microedition_io_HttpConnection::getLength() {
    send();
    return static_cast<std::int64_t>(m_client->content.size());
}

void javax_microedition_io_HttpConnection::setRequestMethod(rt::String* method) {
    m_method = method;
    m_sent = false;
}

void javax_microedition_io_HttpConnection::setRequestProperty(rt::String* name, rt::String* value) {
    m_sent = false;
    m_client->SetRequestHeader(utf8Of(name), utf8Of(value));
}

std::int32_t javax_microedition_io_HttpConnection::getResponseCode() {
    send();
    return m_client->response.status;
}

rt::String* javax_microedition_io_HttpConnection::getResponseMessage() {
    send();
    const std::string& text = m_client->response.statusText;
    if (text.empty() || text.size() > kMaxStatusTextLength)
        return rt::raise(rt::ClassId::java_io_IOException);
    return rt::String::newFromCString(text.c_str());
}

rt::String* javax_microedition_io_HttpConnection::getHeaderField(rt::String* name) {
    send();
    auto found = m_client->response.fields.find(utf8Of(name));
    if (found == m_client->response.fields.end() || found->second.size() > kMaxHeaderValueLength)
        return rt::raise(rt::ClassId::java_io_IOException);
    return rt::String::newFromCString(found->second.c_str());
}

} // namespace platform
