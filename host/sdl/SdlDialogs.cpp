/*
 * Shows a yes/no question and an error box through the window's modal `ask`, after turning the
 * UTF-8 caption and text into the UTF-16 it draws. Button 0 is "Yes" or "OK". A negative answer
 * from `ask` means nothing could be shown, and then the text is logged instead.
 */
#include "host/sdl/SdlDialogs.h"

#include "host/Log.h"
#include "host/sdl/SdlWindow.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

namespace {

// UTF-8 as UTF-16; a byte that starts no character, or a character cut short,
// becomes U+FFFD.
std::u16string utf16Of(const std::string& text) {
    std::u16string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // Lead bytes 0xxxxxxx, 110xxxxx, 1110xxxx and 11110xxx give lengths 1 to 4; a continuation
        // byte or 0xF8 and above gives 0. For "é" (C3 A9), C3 >> 5 is 6, so the length is 2.
        const int length = lead < 0x80         ? 1
                           : (lead >> 5) == 6  ? 2
                           : (lead >> 4) == 14 ? 3
                           : (lead >> 3) == 30 ? 4
                                               : 0;
        std::uint32_t code = length == 1   ? lead
                             : length == 2 ? lead & 0x1F
                             : length == 3 ? lead & 0x0F
                                           : lead & 0x07;
        bool whole = length > 0 && at + static_cast<std::size_t>(length) <= text.size();
        for (int i = 1; whole && i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
            // Any byte not of the form 10xxxxxx breaks the sequence. For C3 A9: (0x03 << 6) | 0x29
            // = 0xE9.
            whole = (next >> 6) == 2;
            code = (code << 6) | (next & 0x3F);
        }
        // Only the lead byte is replaced and skipped, so the bytes after it are read again as
        // fresh starts.
        if (!whole || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out += u'\uFFFD';
            ++at;
            continue;
        }
        if (code >= 0x10000) {
            // Surrogate pair: U+1F600 becomes 0xF600, then 0xD800 + 0x3D = D83D and 0xDC00 + 0x200
            // = DE00.
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
        at += static_cast<std::size_t>(length);
    }
    return out;
}

} // namespace

bool SdlDialogs::askYesNo(const std::string& caption, const std::string& text) {
    // "Yes" is index 0; Escape or closing the window picks the last button, "No".
    static const std::vector<std::u16string> kButtons = {u"Yes", u"No"};
    const int chosen = m_window.ask(utf16Of(caption), utf16Of(text), kButtons, m_fonts);
    if (chosen < 0)
        logf(LogCategory::Host, "host: the question cannot be shown: %s", text.c_str());
    // A question that could not be shown counts as "No".
    return chosen == 0;
}

void SdlDialogs::showError(const std::string& caption, const std::string& text) {
    static const std::vector<std::u16string> kButtons = {u"OK"};
    if (m_window.ask(utf16Of(caption), utf16Of(text), kButtons, m_fonts) < 0)
        logf(LogCategory::Host, "host: the error box cannot be shown: %s: %s", caption.c_str(), text.c_str());
}

} // namespace host
