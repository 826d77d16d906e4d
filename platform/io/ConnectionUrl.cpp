/*
 * Cuts a connection URL into scheme, host, optional port, path and query, and cuts raw HTTP
 * response-header text into a status code, status text and fields keyed case-insensitively. The
 * URL parser works on UTF-16 views: it finds "://", then the first '/' after it, and splits
 * everything around those two points. The header parser walks '\n'-separated lines and treats the
 * first as the status line.
 */
#include "platform/io/ConnectionUrl.h"

#include <algorithm>

namespace platform {

namespace {

// ASCII letters only: any other byte, a UTF-8 byte among them, compares as it is.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string_view stripCarriageReturn(std::string_view line) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

} // namespace

std::optional<ConnectionUrlParts> parseConnectionUrlText(std::u16string_view url) {
    std::size_t marker = url.find(u"://");
    if (marker == std::u16string_view::npos)
        return std::nullopt;
    ConnectionUrlParts parts;
    parts.scheme = url.substr(0, marker);
    std::size_t start = marker + 3;
    std::size_t slash = url.find(u'/', start);
    if (slash == std::u16string_view::npos)
        slash = url.size();
    std::size_t colon = url.find(u':', start);
    if (colon != std::u16string_view::npos && colon > slash)
        return std::nullopt;
    if (colon == std::u16string_view::npos) {
        parts.host = url.substr(start, slash - start);
    } else {
        parts.host = url.substr(start, colon - start);
        std::u16string_view digits = url.substr(colon + 1, slash - colon - 1);
        // Five digits at most keep the accumulated value within 99999, so the int32 cannot
        // overflow before the 65535 check.
        if (digits.empty() || digits.size() > 5)
            return std::nullopt;
        std::int32_t port = 0;
        for (char16_t unit : digits) {
            if (unit < u'0' || unit > u'9')
                return std::nullopt;
            port = port * 10 + (unit - u'0');
        }
        if (port > 65535)
            return std::nullopt;
        parts.port = port;
    }
    // The search starts at the slash; without a '/', slash is the URL's size, so the path is empty
    // and no query is found.
    std::size_t question = url.find(u'?', slash);
    if (question == std::u16string_view::npos) {
        parts.path = url.substr(slash);
    } else {
        parts.path = url.substr(slash, question - slash);
        parts.query = std::u16string(url.substr(question));
    }
    return parts;
}

// Names equal but for ASCII case are equivalent keys, so a lookup of "content-type" finds
// "Content-Type".
bool HeaderNameLess::operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return lower(x) < lower(y); });
}

ParsedResponseHeaders parseResponseHeaders(std::string_view raw) {
    ParsedResponseHeaders parsed;
    bool first = true;
    while (!raw.empty()) {
        std::size_t end = raw.find('\n');
        std::string_view line = stripCarriageReturn(raw.substr(0, end));
        // The last line may have no '\n'; emptying the view then ends the loop.
        raw = end == std::string_view::npos ? std::string_view{} : raw.substr(end + 1);
        if (first) {
            first = false;
            std::size_t space = line.find(' ');
            // A status line without a blank is still consumed, leaving status -1 and the text
            // empty.
            if (space == std::string_view::npos)
                continue;
            std::string_view rest = line.substr(space + 1);
            std::size_t codeEnd = rest.find(' ');
            std::string_view code = rest.substr(0, codeEnd);
            // For "HTTP/1.1 200 OK" the code is "200" and the text "OK". Nine digits at most keep
            // the status within int32. A non-numeric code leaves -1 but its text is still taken.
            if (!code.empty() && code.size() <= 9 &&
                std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; })) {
                parsed.status = 0;
                for (char c : code)
                    parsed.status = parsed.status * 10 + (c - '0');
            }
            if (codeEnd != std::string_view::npos)
                parsed.statusText = rest.substr(codeEnd + 1);
            continue;
        }
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        std::string_view value = line.substr(colon + 1);
        // Only one blank is dropped; further blanks and trailing ones stay in the value.
        if (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        // emplace leaves an existing key untouched, so a repeated name keeps its first value.
        parsed.fields.emplace(std::string(line.substr(0, colon)), std::string(value));
    }
    return parsed;
}

} // namespace platform
