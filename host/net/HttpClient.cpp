#include "host/net/HttpClient.h"

#include "host/SharedLibrary.h"

#include <curl/curl.h>

#include <string_view>

namespace host::net {

namespace {

// libcurl is loaded with the first request (host/SharedLibrary.h): with the
// TLS, Kerberos, LDAP and SSH libraries it needs it is some thirty libraries,
// whose mapping and relocation, linked, took most of the program's start-up,
// and most runs make no request at all.
constexpr const char* kCurlLibrary = "libcurl.so.4";

// The functions this file calls. The members have names of their own: curl's
// header defines its setters and getters as macros.
struct CurlApi {
    decltype(&::curl_global_init) globalInit = nullptr;
    decltype(&::curl_easy_init) easyInit = nullptr;
    decltype(&::curl_easy_setopt) easySetopt = nullptr;
    decltype(&::curl_easy_perform) easyPerform = nullptr;
    decltype(&::curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&::curl_easy_strerror) easyStrerror = nullptr;
    decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&::curl_slist_append) slistAppend = nullptr;
    decltype(&::curl_slist_free_all) slistFreeAll = nullptr;
};

Result<CurlApi> loadCurl() {
    auto curl = SharedLibrary::open(kCurlLibrary);
    if (!curl)
        return std::move(curl).error();
    const SharedLibrary& library = curl.value();
    CurlApi api;
    const char* missing = nullptr;
    auto bind = [&](auto*& function, const char* symbol) {
        if (!missing && !library.bind(function, symbol))
            missing = symbol;
    };
    bind(api.globalInit, "curl_global_init");
    bind(api.easyInit, "curl_easy_init");
    bind(api.easySetopt, "curl_easy_setopt");
    bind(api.easyPerform, "curl_easy_perform");
    bind(api.easyGetinfo, "curl_easy_getinfo");
    bind(api.easyStrerror, "curl_easy_strerror");
    bind(api.easyCleanup, "curl_easy_cleanup");
    bind(api.slistAppend, "curl_slist_append");
    bind(api.slistFreeAll, "curl_slist_free_all");
    if (missing)
        return Error::withMessage(std::string(kCurlLibrary) + " lacks " + missing);
    // Once for the process, before any transfer, as curl asks.
    if (api.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return Error::withMessage(std::string(kCurlLibrary) + " did not initialise");
    return api;
}

// libcurl's functions, loaded once for the process (any thread); the reason
// it could not be loaded otherwise.
const Result<CurlApi>& curlApi() {
    static const Result<CurlApi> s_loaded = loadCurl();
    return s_loaded;
}

struct Transfer {
    HttpGetResult* result;
    std::size_t maxBody;
    bool tooLarge = false;
    // The last header line was the blank one that ends a head.
    bool headEnded = false;
};

// Lines come one at a time. A status line after a head that ended starts
// the next response (the one before was interim), so only the final head is
// kept; the trailers of a chunked body, which follow its head too, are kept.
std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    std::string_view line(data, size * count);
    if (transfer->headEnded && line.starts_with("HTTP/"))
        transfer->result->rawHeaders.clear();
    transfer->headEnded = line == "\r\n" || line == "\n";
    transfer->result->rawHeaders.append(line);
    return size * count;
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    std::size_t bytes = size * count;
    auto& body = transfer->result->body;
    if (bytes > transfer->maxBody - body.size()) {
        transfer->tooLarge = true;
        return 0; // aborts the transfer
    }
    body.insert(body.end(), reinterpret_cast<const std::uint8_t*>(data),
                reinterpret_cast<const std::uint8_t*>(data) + bytes);
    return bytes;
}

} // namespace

bool ensureLink() {
    return true;
}

HttpGetResult httpGet(const HttpGetRequest& request, const HttpLimits& limits) {
    HttpGetResult result;
    const Result<CurlApi>& loaded = curlApi();
    if (!loaded) {
        result.error = loaded.error().message;
        return result;
    }
    const CurlApi& api = loaded.value();
    CURL* curl = api.easyInit();
    if (!curl) {
        result.error = "cannot create a transfer";
        return result;
    }
    std::string target = request.target.empty() ? "/" : request.target;
    if (target.front() != '/')
        target.insert(target.begin(), '/');
    std::string host = request.host;
    if (host.find(':') != std::string::npos && host.front() != '[')
        host = "[" + host + "]";
    std::string url = "http://" + host + ":" + std::to_string(request.port) + target;

    curl_slist* headers = nullptr;
    // Without an accept type no "Accept" line goes out at all.
    std::string accept = request.accept.empty() ? "Accept:" : "Accept: " + request.accept;
    headers = api.slistAppend(headers, accept.c_str());
    for (const auto& [name, value] : request.headers) {
        std::string line = name + ": " + value;
        headers = api.slistAppend(headers, line.c_str());
    }

    Transfer transfer{&result, limits.maxBody};
    char errorText[CURL_ERROR_SIZE] = {};
    api.easySetopt(curl, CURLOPT_URL, url.c_str());
    api.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http");
    api.easySetopt(curl, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    api.easySetopt(curl, CURLOPT_USERAGENT, "CeHttp");
    api.easySetopt(curl, CURLOPT_HTTPHEADER, headers);
    api.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.easySetopt(curl, CURLOPT_NOPROXY, "*");
    api.easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    api.easySetopt(curl, CURLOPT_TIMEOUT_MS, limits.timeoutMs);
    api.easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBody));
    api.easySetopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    api.easySetopt(curl, CURLOPT_HEADERDATA, &transfer);
    api.easySetopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    api.easySetopt(curl, CURLOPT_WRITEDATA, &transfer);
    api.easySetopt(curl, CURLOPT_ERRORBUFFER, errorText);

    CURLcode code = api.easyPerform(curl);
    long status = 0;
    if (code == CURLE_OK)
        api.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (code == CURLE_OK && status >= 100 && status <= 999) {
        result.ok = true;
        result.status = static_cast<int>(status);
    } else if (code == CURLE_OK) {
        result.error = "malformed status code";
        result.body.clear();
    } else {
        result.error = transfer.tooLarge ? "response body over the limit"
                                         : (errorText[0] ? errorText : api.easyStrerror(code));
        result.body.clear();
    }
    api.slistFreeAll(headers);
    api.easyCleanup(curl);
    return result;
}

} // namespace host::net
