/*
 * Serves an HTTP GET through the connection's WinInetHttpClient. The constructor connects at once
 * with the method "GET". Every response accessor first calls send, which issues the request once
 * and latches m_sent; changing the method or a request property clears the latch, so the next
 * accessor sends again. The body is read whole into a byte array and served as a byte-array
 * stream. Missing responses, headers or bodies surface as java_io_IOException through rt::raise.
 */
#include "platform/io/HttpConnection.h"

#include "classlib/io/ByteArrayInputStream.h"
#include "platform/io/ConnectionUi.h"
#include "runtime/Array.h"
#include "runtime/Exceptions.h"
#include "runtime/Runtime.h"

#include <string>
#include <vector>

namespace platform {

namespace {

// Both buffers below get one extra char for the terminating NUL.
constexpr std::int32_t kMaxStatusTextLength = 1024;
constexpr std::int32_t kMaxHeaderValueLength = 8192;

// A null String becomes the empty text, which the client then sees as an empty name or value.
std::string utf8Of(rt::String* s) {
    return s ? s->toUtf8() : std::string();
}

} // namespace

javax_microedition_io_HttpConnection::javax_microedition_io_HttpConnection(rt::String* url,
                                                                           const ConnectionUrlParts& parts,
                                                                           std::int32_t mode, bool timeouts)
    : UrlConnection(kClassId, url, parts, mode, timeouts,
                    rt::ClassId::javax_microedition_io_ContentConnection,
                    rt::ClassId::javax_microedition_io_HttpConnection)
    , m_client(std::make_unique<WinInetHttpClient>()) {
    m_method = rt::String::newFromCString("GET");
    // A connection that did not come up answers every request with -1.
    (void)m_client->Connect(url->view());
}

javax_microedition_io_HttpConnection::~javax_microedition_io_HttpConnection() {
    close();
}

void javax_microedition_io_HttpConnection::close() {
    if (m_client)
        m_client->Close();
}

void javax_microedition_io_HttpConnection::send() {
    // Once a response came, later accessors reuse it without a new request.
    if (m_sent)
        return;
    // Any method other than GET clears the response instead of sending. m_sent stays false, so
    // every later accessor clears it again.
    if (!m_method || !m_method->equalsIgnoreCaseCString("GET")) {
        m_client->clearResponse();
        return;
    }
    // The wait markers bracket the blocking request for the connection's UI.
    connectionUi().beginWait();
    m_client->SendByGet(utf8Of(getFile()), utf8Of(getQuery()));
    connectionUi().endWait();
    m_sent = true;
}

lib::java_io_InputStream* javax_microedition_io_HttpConnection::openInputStream() {
    send();
    if (m_client->getStatusCode() != 200)
        return rt::raise(rt::ClassId::java_io_IOException);
    const std::size_t length = m_client->getContentLength();
    // A ByteArray is sized by an int32, so a body beyond INT32_MAX is refused, as is an empty one.
    if (length == 0 || length > static_cast<std::size_t>(INT32_MAX))
        return rt::raise(rt::ClassId::java_io_IOException);
    rt::ByteArray* bytes = rt::newByteArray(static_cast<std::int32_t>(length));
    // A failed allocation answers null without wrapping anything.
    if (!bytes)
        return nullptr;
    // A read that brings no bytes counts as a failed body.
    if (m_client->ReadContent({reinterpret_cast<std::uint8_t*>(bytes->elements()), length}) == 0)
        return rt::raise(rt::ClassId::java_io_IOException);
    return rt::make<lib::java_io_ByteArrayInputStream>(bytes);
}

lib::java_io_DataInputStream* javax_microedition_io_HttpConnection::openDataInputStream() {
    lib::java_io_InputStream* in = openInputStream();
    // openInputStream reports failures by raising, so nothing is wrapped while an exception is
    // pending.
    if (rt::exceptionPending())
        return nullptr;
    return rt::make<lib::java_io_DataInputStream>(in);
}

lib::java_io_DataOutputStream* javax_microedition_io_HttpConnection::openDataOutputStream() {
    // The request carries no body, so the data stream wraps no stream.
    return rt::make<lib::java_io_DataOutputStream>(nullptr);
}

std::int64_t javax_microedition_io_HttpConnection::getLength() {
    send();
    // Sends first, so the length is that of the current response.
    return static_cast<std::int32_t>(m_client->getContentLength());
}

void javax_microedition_io_HttpConnection::setRequestMethod(rt::String* method) {
    m_method = method;
    // A new method makes the next accessor send again.
    m_sent = false;
}

void javax_microedition_io_HttpConnection::setRequestProperty(rt::String* name, rt::String* value) {
    // The header is handed to the client at once; only the latch is cleared, so the next accessor
    // resends.
    m_sent = false;
    m_client->SetRequestHeader(utf8Of(name), utf8Of(value));
}

std::int32_t javax_microedition_io_HttpConnection::getResponseCode() {
    send();
    return m_client->getStatusCode();
}

rt::String* javax_microedition_io_HttpConnection::getResponseMessage() {
    send();
    // The buffer holds kMaxStatusTextLength characters and the NUL; a negative answer means no
    // text or one too long.
    std::vector<char> text(kMaxStatusTextLength + 1);
    if (m_client->GetStatusText(text.data(), static_cast<std::int32_t>(text.size())) < 0)
        return rt::raise(rt::ClassId::java_io_IOException);
    return rt::String::newFromCString(text.data());
}

rt::String* javax_microedition_io_HttpConnection::getHeaderField(rt::String* name) {
    send();
    // Same scheme as the status text, sized for kMaxHeaderValueLength characters.
    std::vector<char> value(kMaxHeaderValueLength + 1);
    if (m_client->GetResponseHeader(utf8Of(name), value.data(), static_cast<std::int32_t>(value.size())) < 0)
        return rt::raise(rt::ClassId::java_io_IOException);
    return rt::String::newFromCString(value.data());
}

} // namespace platform
