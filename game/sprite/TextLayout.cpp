/*
 * Breaks text into lines against a pixel width and draws those lines, and also runs the menu text
 * lists, the ticker, the question box and the HUD set-up. computeLineBreaks writes records of end,
 * width and, with LINE_BREAK_STYLES, the packed style into the shared fontStatics().s_lineBreaks
 * array, with the count in entry 0. wrapText and drawTextBox read those records back. drawTextBox
 * selects each line through the sprite statics' text start, end and limit, draws it with
 * drawString, and resets all three to -1 afterwards. Widths come from measureString, which leaves
 * its result in fontStatics().s_textWidth.
 */
#include "game/sprite/TextLayout.h"

#include "game/framework/FontSlots.h"
#include "game/framework/GameGraphics.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/MenuFrames.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/StartupLoad.h"
#include "game/framework/States.h"
#include "game/framework/TextIds.h"
#include "game/framework/Texts.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/Font.h"
#include "game/sprite/Paint.h"
#include "game/sprite/SpriteStatics.h"
#include "game/sprite/TextCodes.h"
#include "host/Log.h"
#include "platform/lcdui/Graphics.h"
#include "runtime/StaticClass.h"
#include "runtime/Thread.h"
#include "runtime/checks.h"
#include "runtime/constantStrings.h"
#include "runtime/javamath.h"

#include <algorithm>

namespace game {

namespace {

using rt::ShortArray;

constexpr std::int32_t kDimColour = static_cast<std::int32_t>(0xBB100000u);

std::int16_t wrap16(std::int32_t value) {
    return static_cast<std::int16_t>(value);
}

// Shorts per line record: end and width, and the style at the line's start
// with the configuration's style switch.
constexpr std::int32_t kStyleBold = 4096;
constexpr std::int32_t kStyleUnderline = 8192;
constexpr std::int32_t kStylePaletteMask = 0xFFF;

// A record takes 3 shorts with styles and 2 without. Record k starts at entry 1 + stride * k,
// after the count in entry 0.
std::int32_t recordShorts() {
    return config().LINE_BREAK_STYLES ? 3 : 2;
}

// The shared break buffer and the next entry to write; records grow it.
class BreakWriter {
public:
    // The shared array is made on first use with at least 3 shorts. Every writer starts again at
    // entry 1, so each call's result overwrites the one before.
    BreakWriter() {
        FontStatics& s = fontStatics();
        if (!s.s_lineBreaks)
            s.s_lineBreaks = rt::newShortArray(std::max(config().LINE_BREAK_BUFFER_SIZE, 3));
    }

    void record(std::int32_t end, std::int32_t width, std::int32_t style = 0) {
        FontStatics& s = fontStatics();
        // When the record's last short would not fit, the array is doubled plus one. From a length
        // of at least 3, one growth always fits a record of up to 3 shorts.
        if (m_next + m_stride - 1 >= s.s_lineBreaks->length()) {
            ShortArray* grown = rt::newShortArray(s.s_lineBreaks->length() * 2 + 1);
            rt::Array::copy(s.s_lineBreaks, 0, grown, 0, s.s_lineBreaks->length());
            s.s_lineBreaks = grown;
        }
        ShortArray::set(s.s_lineBreaks, m_next, wrap16(end));
        ShortArray::set(s.s_lineBreaks, m_next + 1, wrap16(width));
        if (m_stride == 3)
            ShortArray::set(s.s_lineBreaks, m_next + 2, wrap16(style));
        m_next += m_stride;
    }

    ShortArray* finish() {
        ShortArray* breaks = fontStatics().s_lineBreaks;
        // Entry 0 gets the record count. For example, two records at stride 3 leave m_next at 7,
        // and (7 - 1) / 3 = 2.
        ShortArray::set(breaks, 0, wrap16(m_stride == 3 ? (m_next - 1) / 3 : m_next / 2));
        return breaks;
    }

private:
    std::int32_t m_stride = recordShorts();
    std::int32_t m_next = 1;
};

// The style a line record keeps: the palette, and the bold and underline
// switches.
struct TextStyle {
    std::int32_t palette = 0;
    bool bold = false;
    bool underline = false;

    // The palette takes the low 12 bits, bold adds 4096 and underline 8192. Palette 3 in bold
    // packs to 4099, and every combination fits a signed short.
    std::int32_t packed() const {
        return (palette & kStylePaletteMask) | (bold ? kStyleBold : 0) | (underline ? kStyleUnderline : 0);
    }
};

bool isSpace(const TextSource& text, std::int32_t index) {
    return text.at(index) == ' ';
}

// Line widths subtract the run of spaces that ends at `from`.
std::int16_t withoutSpacesBefore(const TextSource& text, std::int32_t from, std::int32_t width,
                                 std::int32_t spaceWidth) {
    // Walking back from `from`, each space takes one space width off; the walk stops at the first
    // non-space or before index 0.
    for (std::int32_t j = from; j >= 0 && isSpace(text, j); --j)
        width = wrap16(width - spaceWidth);
    return wrap16(width);
}

// Width of line k of `breaks`, a signed 16-bit value.
std::int32_t lineWidth(ShortArray* breaks, std::int32_t line) {
    // Record k's width is the entry right after its end, at stride * k + 2.
    return ShortArray::get(breaks, recordShorts() * line + 2);
}

std::int32_t lineEnd(ShortArray* breaks, std::int32_t line) {
    return ShortArray::get(breaks, recordShorts() * line + 1);
}

std::int32_t lineStart(ShortArray* breaks, std::int32_t line) {
    return line == 0 ? 0 : lineEnd(breaks, line - 1);
}

rt::IntArray* measureList(rt::IntArray* ids) {
    const std::int32_t count = rt::lengthOf(ids);
    rt::IntArray* widths = rt::newIntArray(count);
    ASprite* font = loadedFont(kLabelFont);
    for (std::int32_t i = 0; font && i < count; ++i) {
        const std::int32_t id = rt::IntArray::get(ids, i);
        // Negative ids are skipped and keep width 0. When the label font is not loaded, every
        // entry keeps width 0.
        if (id < 0)
            continue;
        measureString(font, getString(id), nullptr);
        rt::IntArray::set(widths, i, fontStatics().s_textWidth);
    }
    return widths;
}

ASprite* spriteSlot(std::int32_t slot) {
    rt::Object* sprite = rt::ObjectArray::get(startupStatics().s_sprites, slot);
    // Anything in the slot that is not an ASprite counts as missing.
    return sprite && sprite->classId() == ASprite::kClassId ? static_cast<ASprite*>(sprite) : nullptr;
}

bool dimsScreen(State state) {
    switch (state) {
    case State::ExitQuestion:
    case State::QuitRaceQuestion:
    case State::RestartQuestion:
    case State::PauseMenu:
    case State::RaceOptions:
    case State::RaceHelp:
        return true;
    default:
        // The after-race menu's box stands over the finished race undimmed:
        // the race the player has just finished stays in plain view.
        return false;
    }
}

} // namespace

rt::ShortArray* computeLineBreaks(ASprite* font, rt::String* text, std::int32_t maxWidth, std::int32_t) {
    BreakWriter out;
    // Null input still yields one empty record, so callers always find a line count of 1.
    if (!font || !text) {
        rt::reportNullPointer();
        out.record(0, 0);
        return out.finish();
    }
    const TextSource source{text, nullptr};
    const std::int32_t n = source.length();
    const std::int32_t spaceWidth = getSpaceWidth(font);
    const std::int32_t charSpacing = getCharSpacing(font);
    const std::int32_t glyphs = glyphCount(font);
    const bool delegating = delegatesText(font);
    // Only a delegating font wraps inside words, and only with WRAP_BITMAP_FONTS_BY_CHAR. Other
    // fonts break only at spaces.
    const bool byChar = delegating && config().WRAP_BITMAP_FONTS_BY_CHAR;
    std::int16_t width = 0;
    std::int16_t wordWidth = 0;
    bool haveBreak = false;
    std::int32_t breakAt = 0;
    bool bold = font->m_bold != 0;
    bool boldAtBreak = bold;
    // The palette and underline switch as the text sets them, for the style
    // records (bold is the flag above): the style each line starts with.
    const std::int32_t startPalette = font->m_currentPalette;
    TextStyle style{startPalette, bold, font->m_underline != 0};
    TextStyle styleAtBreak = style;
    TextStyle lineStyle = style;
    std::int32_t i = 0;
    while (i < n) {
        const TextCode code = readTextCode(font, source, i, n);
        if (code.kind == TextCodeKind::End)
            break;
        // A space becomes the latest break point and snapshots the style in force, so an
        // overflowing word can rewind to it.
        if (code.kind == TextCodeKind::Space) {
            width = wrap16(width + spaceWidth);
            haveBreak = true;
            wordWidth = 0;
            breakAt = i;
            boldAtBreak = bold;
            style.bold = bold;
            styleAtBreak = style;
            if (width <= maxWidth) {
                ++i;
                continue;
            }
            // The space itself overflows: the line ends after the run of
            // spaces, none of which counts.
            haveBreak = false;
            // For example, with spaces of 4 and maxWidth 20, a width of 24 after one space drops
            // to 20. The record then ends at k, the first unit after the run of spaces.
            width = withoutSpacesBefore(source, i, width, spaceWidth);
            std::int32_t k = i;
            while (k < n && isSpace(source, k))
                ++k;
            out.record(k, width, lineStyle.packed());
            style.bold = bold;
            lineStyle = style;
            breakAt = k - 1;
            width = 0;
            i = k;
            continue;
        }
        if (code.kind == TextCodeKind::Newline) {
            // A newline's record ends at the newline itself, so the next line's range begins with
            // it. drawTextBox and wrapText deal with that leading unit.
            out.record(i, width, lineStyle.packed());
            style.bold = bold;
            lineStyle = style;
            width = 0;
            wordWidth = 0;
            haveBreak = false;
            i = code.next;
            continue;
        }
        if (code.kind == TextCodeKind::Bold)
            bold = !bold;
        if (code.kind == TextCodeKind::Underline)
            style.underline = !style.underline;
        // A palette code within the font's palettes switches to that palette, and 255 returns to
        // the palette the text started with. Any other value changes nothing.
        if (code.kind == TextCodeKind::Palette && code.value < font->m_paletteCount)
            style.palette = code.value;
        else if (code.kind == TextCodeKind::Palette && code.value == 255)
            style.palette = startPalette;
        if (code.kind == TextCodeKind::EscapePalette && code.value >= 0 && code.value < font->m_paletteCount)
            style.palette = code.value;
        if (code.kind != TextCodeKind::Glyph) {
            i = code.next;
            continue;
        }
        // A delegating sprite's glyph is its character, which its font
        // object measures; a frame font's is one of its frames, a module
        // font's one of its glyph modules.
        std::int32_t glyph = code.value;
        // A frame or module font maps an out-of-range glyph to 0 before measuring. Bold then adds
        // one pixel per character.
        if (!delegating && (glyph < 0 || glyph >= glyphs))
            glyph = 0;
        const std::int32_t advance = getCharWidth(font, glyph) + charSpacing + (bold ? 1 : 0);
        if (byChar && width > 0 && wrap16(width + advance) > maxWidth) {
            // Broken before the character that does not fit, inside a word
            // too; a line always takes at least one character.
            out.record(i, width, lineStyle.packed());
            style.bold = bold;
            lineStyle = style;
            width = 0;
            wordWidth = 0;
            haveBreak = false;
            // i is not advanced, so the same character is read again at width 0, where this branch
            // cannot fire.
            continue;
        }
        width = wrap16(width + advance);
        wordWidth = wrap16(wordWidth + advance);
        // A word that overflows with no earlier space on the line stays on that line.
        if (width <= maxWidth || !haveBreak) {
            i = code.next;
            continue;
        }
        // Break at the last space; the overflowing word is read again on
        // the new line.
        haveBreak = false;
        width = withoutSpacesBefore(source, breakAt, width, spaceWidth);
        out.record(breakAt + 1, wrap16(width - wordWidth), lineStyle.packed());
        // Bold and the style roll back to the break, undoing any codes read inside the word that
        // moved.
        bold = boldAtBreak;
        style = styleAtBreak;
        lineStyle = style;
        width = 0;
        i = breakAt + 1;
    }
    // The last line always gets a record, even an empty one after a trailing newline.
    out.record(n, width, lineStyle.packed());
    return out.finish();
}

rt::String* wrapText(ASprite* font, rt::String* text, std::int32_t maxWidth) {
    ShortArray* breaks = computeLineBreaks(font, text, maxWidth, 0);
    rt::StaticClass& statics = rt::getStaticClass();
    // The result starts from the runtime's kDefaultMessage constant, and each line is appended to
    // it. If the text or that constant is null, the constant is returned as is.
    rt::String* result = statics.getConstantString(rt::constants::kDefaultMessage);
    if (!text || !result)
        return result;
    const std::int32_t lines = ShortArray::get(breaks, 0);
    const std::int32_t length = text->length();
    std::int32_t start = 0;
    for (std::int32_t k = 0; k < lines; ++k) {
        // Each end is clamped into [start, length], so records from other text cannot reach past
        // this one.
        const std::int32_t end = std::clamp<std::int32_t>(lineEnd(breaks, k), start, length);
        // A separator goes before each line after the first, unless that line begins with the
        // newline that ended the line before; that newline is copied instead.
        if (start != 0 && (start == length || text->charAt(start) != '\n'))
            result = result->concat(statics.getConstantString(rt::constants::kLineSeparator));
        result = result->concat(text->substring(start, end));
        start = end;
    }
    return result;
}

void drawTextBox(ASprite* font, platform::javax_microedition_lcdui_Graphics* g, rt::String* text,
                 rt::ShortArray* breaks, std::int32_t x, std::int32_t y, std::int32_t firstLine,
                 std::int32_t lineCount, std::int32_t anchor, std::int32_t charLimit) {
    if (!font || !breaks) {
        rt::reportNullPointer();
        return;
    }
    SpriteStatics& statics = spriteStatics();
    FontStatics& fonts = fontStatics();
    // Lines the array holds, whatever its entry 0 says.
    const std::int32_t stride = recordShorts();
    // A 7-entry array at stride 3 can hold at most 2 records, whatever entry 0 claims.
    const std::int32_t lines =
        std::min<std::int32_t>(ShortArray::get(breaks, 0), (breaks->length() - 1) / stride);
    const std::int8_t boldBefore = font->m_bold;
    const std::int8_t underlineBefore = font->m_underline;
    // A lineCount of -1 means all lines. The count is then cut so that firstLine + count never
    // passes the last line.
    std::int32_t count = lineCount == -1 ? lines : lineCount;
    if (rt::iadd(firstLine, count) > lines)
        count = lines - firstLine;
    const std::int32_t lineHeight = font->getFontHeight();
    const std::int32_t step = rt::iadd(lineHeight, font->getLineSpacing());
    // BOTTOM lifts the block by (count - 1) line steps, and VCENTER lifts it by half of that, so
    // the anchor refers to the whole block. Each line is then anchored on its own below.
    if (anchor & Graphics::BOTTOM)
        y = rt::isub(y, rt::imul(count - 1, step));
    else if (anchor & Graphics::VCENTER)
        y = rt::isub(y, rt::imul(count - 1, step) >> 1);
    fonts.s_savedPalette = font->m_currentPalette;
    const bool validFirst = firstLine >= 0 && firstLine < lines;
    // charLimit counts from the start of firstLine: a limit of 10, with firstLine starting at 40,
    // stops drawing at unit 50 across every line drawn.
    if (charLimit >= 0 && validFirst)
        statics.s_textLimit = rt::iadd(lineStart(breaks, firstLine), charLimit);
    const std::int32_t length = rt::lengthOf(text);
    for (std::int32_t k = firstLine, j = 0; validFirst && j < count && k < lines; ++k, ++j) {
        // These statics select line k, and textRange cuts them to the text when drawString reads
        // them.
        statics.s_textStart = lineStart(breaks, k);
        statics.s_textEnd = lineEnd(breaks, k);
        if (stride == 3) {
            // The style the line started with, whatever the lines before it left.
            const std::int32_t style = ShortArray::get(breaks, 3 * k + 3);
            font->setCurrentPalette(style & kStylePaletteMask);
            font->m_bold = (style & kStyleBold) ? 1 : 0;
            font->m_underline = (style & kStyleUnderline) ? 1 : 0;
        }
        // The newline that ended the previous line is skipped, so it is not drawn.
        if (statics.s_textStart >= 0 && statics.s_textStart < length &&
            text->charAt(statics.s_textStart) == '\n')
            statics.s_textStart += 1;
        std::int32_t lineX = x;
        std::int32_t lineY = rt::iadd(y, rt::imul(j, step));
        // RIGHT and HCENTER shift each line by its own recorded width, so the lines of a box align
        // one by one.
        if (anchor & Graphics::RIGHT)
            lineX = rt::isub(x, lineWidth(breaks, k));
        else if (anchor & Graphics::HCENTER)
            lineX = rt::isub(x, lineWidth(breaks, k) >> 1);
        if (anchor & Graphics::BOTTOM)
            lineY = rt::isub(lineY, lineHeight);
        else if (anchor & Graphics::VCENTER)
            lineY = rt::isub(lineY, lineHeight >> 1);
        drawString(font, g, text, nullptr, lineX, lineY, 0, false);
    }
    // The palette is restored, and bold and underline too when the records carried styles. The
    // range statics are cleared so later drawing sees whole strings again.
    font->m_currentPalette = fonts.s_savedPalette;
    if (stride == 3) {
        font->m_bold = boldBefore;
        font->m_underline = underlineBefore;
    }
    statics.s_textStart = statics.s_textEnd = statics.s_textLimit = -1;
    if (config().TEXT_BOX_PAUSE)
        rt::java_lang_Thread::sleep(config().TEXT_BOX_PAUSE_MS);
}

ASprite* fontSprite(std::int32_t slot) {
    rt::Object* font = rt::ObjectArray::get(startupStatics().s_fonts, slot);
    // Unlike loadedFont, this reports a missing font to the runtime as a null pointer.
    if (font && font->classId() == ASprite::kClassId)
        return static_cast<ASprite*>(font);
    rt::reportNullPointer();
    return nullptr;
}

ASprite* loadedFont(std::int32_t slot) {
    rt::ObjectArray* fonts = startupStatics().s_fonts;
    // An out-of-range slot, or a missing fonts array, gives null without a report.
    rt::Object* font =
        fonts && slot >= 0 && slot < fonts->length() ? rt::ObjectArray::get(fonts, slot) : nullptr;
    return font && font->classId() == ASprite::kClassId ? static_cast<ASprite*>(font) : nullptr;
}

void setTextPage(std::int32_t textId) {
    TextListStatics& s = textListStatics();
    s.s_textPage = getString(textId);
    if (ASprite* font = loadedFont(kPageFont))
        measureString(font, s.s_textPage, nullptr);
}

void setTextLines(rt::IntArray* ids) {
    TextListStatics& s = textListStatics();
    s.s_textLineIds = ids;
    rt::IntArray* widths = measureList(ids);
    s.s_textLineWidths = widths;
    // Every new list sets the scroll position back to the screen width.
    s.s_textScroll = screenWidth();
}

void setTextItems(rt::ObjectArray* ids) {
    TextListStatics& s = textListStatics();
    s.s_textItemIds = ids;
    const std::int32_t rows = rt::lengthOf(ids);
    s.s_textItemWidths = rt::newObjectArray(rows);
    for (std::int32_t r = 0; r < rows; ++r) {
        rt::Object* row = rt::ObjectArray::get(ids, r);
        // A row that is not an int array is passed to measureList as null.
        auto* rowIds =
            row && row->classId() == rt::ClassId::IntArray ? static_cast<rt::IntArray*>(row) : nullptr;
        rt::IntArray* widths = measureList(rowIds);
        rt::ObjectArray::set(s.s_textItemWidths, r, widths);
    }
    s.s_textScroll = screenWidth();
}

std::int32_t getTickerOffset(rt::String* text, std::int32_t maxWidth) {
    TextListStatics& s = textListStatics();
    if (!s.USE_TEXT_TICKER)
        return 0;
    ASprite* font = loadedFont(kMenuFont);
    if (!font || !text)
        return 0;
    measureString(font, text, nullptr);
    const std::int32_t width = fontStatics().s_textWidth;
    if (width <= maxWidth)
        return 0;
    // With the ticker idle, the offset is half the overflow plus 10: a width of 120 in maxWidth 80
    // gives 30.
    const std::int32_t centred = ((width - maxWidth) >> 1) + 10;
    if (!s.s_tickerActive)
        return centred;
    // New text or a restart request sets the position to the text width, so the first offset
    // equals the centred one.
    if (s.s_tickerRestart || !s.s_tickerText || !s.s_tickerText->equals(text)) {
        s.s_tickerText = text;
        s.s_tickerRestart = 0;
        s.s_tickerPos = width;
    }
    const std::int32_t offset = s.s_tickerPos - width + centred;
    // Each call lowers the offset by one.
    s.s_tickerPos -= 1;
    std::int32_t limit = 0;
    if (ASprite* item = spriteSlot(kMenuItemSprite))
        limit =
            getFrameWidth(item, stateStatics().s_state == State::PauseMenu ? kAnswerOnFrame : kItemOnFrame);
    if (limit > 20)
        limit -= 20;
    // The position wraps to limit + width once it falls below 0 or passes that value. Limit is the
    // item frame's width, less 20 when it is above 20.
    if (s.s_tickerPos < 0 || s.s_tickerPos > limit + width)
        s.s_tickerPos = limit + width;
    return offset;
}

void paintQuestionDimming() {
    setFillColor(kDimColour);
    fillRectAlpha(loopStatics().s_graphics, 0, 0, screenWidth(), screenHeight());
}

void paintQuestionFrame(std::int32_t x, std::int32_t y) {
    TextListStatics& s = textListStatics();
    ASprite* box = spriteSlot(kQuestionBoxSprite);
    if (!s.s_boxRect)
        s.s_boxRect = rt::newIntArray(4);
    rt::IntArray* rect = s.s_boxRect;
    if (!rect)
        return;
    // The rectangle is zeroed first, so with no box sprite it stays 0, 0, 0, 0.
    rt::Array::fill32(rect, {0, 0, 0, 0});
    if (box)
        box->getFrameBox(s.s_boxAnswerCount, kAnswerPoint, rect, 0);
    auto* g = loopStatics().s_graphics;
    if (dimsScreen(stateStatics().s_state))
        paintQuestionDimming();
    // A box whose sprites are not loaded draws only the dimming.
    if (!box)
        return;
    // The box frame drawn is the one numbered by the answer count.
    paintFrame(box, g, s.s_boxAnswerCount, x, y, 0, 0, 0);
    ASprite* answer = spriteSlot(kMenuItemSprite);
    if (!s.s_boxAnswerIds || !answer)
        return;
    const std::int32_t step = getFrameHeight(answer, kAnswerFrame);
    const std::int32_t width = getFrameWidth(answer, kAnswerFrame);
    const std::int32_t top = rt::iadd(y, rt::IntArray::get(rect, 1));
    // Answers stack downward from the box's answer point, one frame height apart, each centred on
    // x.
    for (std::int32_t k = 0; k < s.s_boxAnswerCount; ++k)
        paintFrame(answer, g, kAnswerFrame, x - (width >> 1), rt::iadd(top, rt::imul(k, step)), 0, 0, 0);
}

void initHud(std::int32_t kind, std::int32_t elements) {
    HudStatics& s = hudStatics();
    s.s_hudKind = kind;
    s.s_hudFlags = elements;
    s.s_hudIntroTime = 800;
    s.s_hudIntroA = 100;
    s.s_hudIntroB = 160;
    s.s_hudPhase = 0;
    // The lap label's width in the label font is read back from s_textWidth.
    measureString(fontSprite(kLabelFont), getString(kLapText), nullptr);
    s.s_hudLabelWidth = fontStatics().s_textWidth;
    // Only the listed kinds turn the flag on with value 0. Any other kind keeps the values it
    // already had.
    switch (kind) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 8:
    case 11:
        s.s_hudFlagOn = 1;
        s.s_hudFlagValue = 0;
        break;
    default:
        break;
    }
    s.s_raceStartEntered = 0;
}

} // namespace game
