/*
 * Breaks the promotion screen's UTF-16 texts into lines by pixel width, with the caller's
 * LineMetrics supplying character widths. insertBreakHints marks where a line may end in text
 * without spaces. computeLineBreaks scans the text once, remembering the last space or break sign
 * so that an overflow can go back to it. wrapText chains the two and joins up to maxLines of the
 * lines with a separator. The break signs stay in the joined text until stripSeparators removes
 * them, so each Line's end indexes the hinted text.
 */
#include "game/promo/PromoText.h"

#include "game/promo/PromoStrings.h"
#include "host/Log.h"

namespace game::promo {

namespace {

// The full-width comma, exclamation mark, question mark, semicolon and colon; a line may end right
// after any of them.
bool isFullWidthPunctuation(char16_t unit) {
    return unit == u'\uFF0C' || unit == u'\uFF01' || unit == u'\uFF1F' || unit == u'\uFF1B' ||
           unit == u'\uFF1A';
}

} // namespace

std::u16string insertBreakHints(std::u16string_view text, bool unspaced, std::u16string_view middleBreak) {
    std::u16string out;
    out.reserve(text.size() + 8);
    for (char16_t unit : text) {
        if (isFullWidthPunctuation(unit)) {
            out += unit;
            out += kBreakSign;
        } else if (unit == 8) {
            out += kBreakSign;
        } else if (unit == u'\n') {
            out += u' ';
        } else {
            out += unit;
        }
    }
    bool unbreakable = out.find(kBreakSign) == std::u16string::npos && out.find(u' ') == std::u16string::npos;
    // Only a text with no break place at all gets the middle break. For example, a 7-unit text
    // gets middleBreak inserted before unit 3.
    if (unspaced && unbreakable && out.size() > 5)
        out.insert(out.size() / 2, middleBreak);
    return out;
}

std::vector<Line> computeLineBreaks(std::u16string_view text, std::int32_t maxWidth, bool useBreakSigns,
                                    const LineMetrics& metrics, bool* truncated) {
    std::vector<Line> lines;
    if (truncated)
        *truncated = false;
    std::int32_t length = static_cast<std::int32_t>(text.size());
    std::int32_t spaceWidth = metrics.width(u' ');
    // The width of the line from `start` up to `end`, without the spaces
    // that stand right before `end`.
    auto widthWithoutTrailingSpaces = [&](std::int32_t widthAtBreak, std::int32_t breakAt) {
        std::int32_t width = widthAtBreak;
        for (std::int32_t k = breakAt; k >= 0 && text[static_cast<std::size_t>(k)] == u' '; --k)
            width -= spaceWidth;
        return width;
    };
    auto close = [&](std::int32_t end, std::int32_t width) {
        // The last line the table holds takes the rest of the text.
        if (static_cast<std::int32_t>(lines.size()) == kMaxLines - 1 && end < length) {
            if (truncated)
                *truncated = true;
            // For example, with 23 lines already closed and a close at 100 of 150 units, the 24th
            // line ends at 150. Its width adds units 100 to 149, with no spacing after spaces and
            // break signs.
            std::int32_t rest = width;
            for (std::int32_t k = end; k < length; ++k) {
                char16_t unit = text[static_cast<std::size_t>(k)];
                if (unit != u'\n')
                    rest +=
                        metrics.width(unit) + (unit == u' ' || unit == kBreakSign ? 0 : metrics.charSpacing);
            }
            lines.push_back({length, rest});
            return false;
        }
        lines.push_back({end, width});
        return true;
    };
    // w is the open line's width. breakAt is the last space or break sign on that line, and
    // widthAtBreak is the width up to and including it.
    std::int32_t w = 0;
    std::int32_t breakAt = -1;
    std::int32_t widthAtBreak = 0;
    for (std::int32_t i = 0; i < length; ++i) {
        char16_t unit = text[static_cast<std::size_t>(i)];
        bool breakOpportunity = unit == u' ' || (unit == kBreakSign && useBreakSigns);
        if (unit == kBreakSign && !useBreakSigns) {
            close(length, w);
            return lines;
        }
        if (unit == u'\n') {
            if (!close(i, w))
                return lines;
            w = 0;
            breakAt = -1;
            continue;
        }
        if (breakOpportunity) {
            w += metrics.width(unit);
            breakAt = i;
            widthAtBreak = w;
            // A break place that itself overflows ends the line just after it, and the spaces that
            // follow are skipped so that the next line does not start with them.
            if (w > maxWidth) {
                if (!close(i + 1, widthWithoutTrailingSpaces(w, i)))
                    return lines;
                w = 0;
                breakAt = -1;
                while (i + 1 < length && text[static_cast<std::size_t>(i) + 1] == u' ')
                    ++i;
            }
            continue;
        }
        w += metrics.width(unit) + metrics.charSpacing;
        // An overflowing character moves the line's end back to the last break place, and the scan
        // resumes after it. With no break place on the line, the word grows past maxWidth. For
        // example, at maxWidth 20 with spacing 1, letters 5 and space 3, "ab cd" reaches 21 at c,
        // closes {3, 12}, and then ends with {5, 12}.
        if (w > maxWidth && breakAt >= 0) {
            if (!close(breakAt + 1, widthWithoutTrailingSpaces(widthAtBreak, breakAt)))
                return lines;
            i = breakAt;
            w = 0;
            breakAt = -1;
        }
    }
    // An empty text, or one ending in a newline, gets no empty last line.
    if (w > 0)
        close(length, w);
    return lines;
}

std::u16string wrapText(std::u16string_view text, std::int32_t maxWidth, std::int32_t maxLines,
                        bool hintFirst, const LineMetrics& metrics, std::u16string_view separator,
                        bool unspaced, std::u16string_view middleBreak, std::vector<Line>* linesOut) {
    std::u16string hinted;
    if (hintFirst) {
        hinted = insertBreakHints(text, unspaced, middleBreak);
        // From here on, text is the hinted text: the lines' ends and the result both refer to it,
        // break signs included.
        text = hinted;
    }
    bool truncated = false;
    std::vector<Line> lines = computeLineBreaks(text, maxWidth, hintFirst, metrics, &truncated);
    if (truncated)
        host::logf(host::LogCategory::Game, "promotion text: more than %d lines; the last keeps the rest",
                   kMaxLines);
    std::u16string result;
    std::int32_t count = 0;
    std::size_t start = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (k > 0) {
            result = std::u16string(trimmed(result));
            // count is the number of lines already taken, so at most max(maxLines, 1) lines are
            // joined. With maxLines 2 and three lines, the third line stops the loop.
            if (++count >= std::max(maxLines, 1))
                break;
            result += separator;
        }
        // end is kept within [start, text.size()], and a newline just after a line is dropped
        // rather than copied into the next one.
        std::size_t end = std::max(start, std::min(static_cast<std::size_t>(lines[k].end), text.size()));
        result += text.substr(start, end - start);
        start = end < text.size() && text[end] == u'\n' ? end + 1 : end;
    }
    if (linesOut)
        *linesOut = std::move(lines);
    return result;
}

std::u16string stripSeparators(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t unit : text) {
        if (unit != kBreakSign)
            out += unit;
    }
    return out;
}

} // namespace game::promo
