#include "game/racepaint/HudText.h"

#include "classlib/lang/StringBuffer.h"
#include "game/framework/DrawingTap.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/StartupLoad.h"
#include "game/framework/TextIds.h"
#include "game/framework/Texts.h"
#include "game/race/state/TimeTexts.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/Font.h"
#include "game/sprite/Paint.h"
#include "game/sprite/SpriteStatics.h"
#include "game/sprite/TextLayout.h"
#include "game/ui/MenuPaint.h"
#include "platform/lcdui/Graphics.h"
#include "runtime/StaticClass.h"
#include "runtime/javamath.h"

#include <algorithm>
#include <array>
#include <climits>
#include <span>
#include <string_view>
#include <vector>

namespace game {

namespace {

rt::CharArray* hudChars() {
    rt::CharArray*& chars = hudTextStatics().s_hudChars;
    if (!chars)
        chars = rt::newCharArray(kHudTextCapacity);
    return chars;
}

ASprite* paletteFont(std::int32_t font, std::int32_t palette) {
    ASprite* sprite = loadedFont(font);
    if (sprite)
        sprite->setCurrentPalette(palette);
    return sprite;
}

// The ints of a kept text (`s_keptInts`, `kKeptIntCount` a text).
enum KeptInt : std::int32_t {
    kKeptPalette,
    kKeptX,
    kKeptY,
    kKeptAnchor,
    // The units' count and the palette's colours' count.
    kKeptLength,
    kKeptColourCount,
    // 1: the picture is made; 0: the text was drawn once as it is; -1: its
    // glyphs do not make one.
    kKeptPictured,
    // The picture's box on the Graphics.
    kKeptLeft,
    kKeptTop,
    kKeptWidth,
    kKeptHeight,
    // The measure the text's draw leaves.
    kKeptTextWidth,
    kKeptTextHeight,
    // Whether the glyphs' blank modules set the Graphics' colour, and to what.
    kKeptColoured,
    kKeptColour,
    // The font's metrics the pen was placed by (`fontMetrics`).
    kKeptMetrics,
    kKeptIntCount = kKeptMetrics + 5
};

// The font's metrics that place a text's glyphs: its top offset, space,
// gap after a glyph, line height and text scale.
std::array<std::int32_t, 5> fontMetrics(const ASprite* font) {
    return {font->m_textTopOffset, getSpaceWidth(font), getCharSpacing(font), font->getFontHeight(),
            font->scaledText(4096)};
}

// The most frame-modules of a glyph a kept text takes, the most pixels of
// its picture and the most colours of its palette: each kept text's arrays
// are made once, at their full size, so that a frame makes no object.
constexpr std::int32_t kGlyphModules = 8;
constexpr std::int32_t kKeptPixels = 8192;
constexpr std::int32_t kKeptPaletteColours = 256;

// A text to draw: its units (copied out of their object: keeping a picture
// allocates) and where it goes.
struct TextKey {
    char16_t units[kHudTextCapacity];
    std::int32_t length = 0;
    std::int32_t palette = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t anchor = 0;
};

rt::Object* moduleDataOf(const ASprite* font) {
    return font->m_moduleDataArrays ? static_cast<rt::Object*>(font->m_moduleDataArrays) : font->m_moduleData;
}

rt::IntArray* paletteColours(const ASprite* font, std::int32_t palette) {
    rt::ObjectArray* palettes = font->m_palettes;
    if (!palettes || palette < 0 || palette >= palettes->length())
        return nullptr;
    rt::Object* colours = rt::ObjectArray::get(palettes, palette);
    return colours && colours->classId() == rt::ClassId::IntArray ? static_cast<rt::IntArray*>(colours)
                                                                  : nullptr;
}

// Whether `units` in `font` may be kept or drawn from a kept picture: glyphs
// and spaces alone, in a font that draws its own glyphs without bold or
// underline, the whole range drawn as measured, nothing watching.
bool keepable(const ASprite* font, std::u16string_view units) {
    if (drawingTap() || delegatesText(font) || font->m_bold || font->m_underline ||
        spriteStatics().s_textLimit >= 0 || units.empty() || units.size() > kHudTextCapacity)
        return false;
    return std::ranges::none_of(units, [](char16_t unit) { return unit < u' ' || unit == u'\\'; });
}

TextKey keyOf(std::u16string_view units, std::int32_t palette, std::int32_t x, std::int32_t y,
              std::int32_t anchor) {
    TextKey key;
    key.length = static_cast<std::int32_t>(units.size());
    std::ranges::copy(units, key.units);
    key.palette = palette;
    key.x = x;
    key.y = y;
    key.anchor = anchor;
    return key;
}

bool keptArraysMade() {
    HudTextStatics& s = hudTextStatics();
    if (s.s_keptInts)
        return true;
    s.s_keptFonts = rt::newObjectArray(kKeptSlots);
    s.s_keptColours = rt::newObjectArray(kKeptSlots);
    s.s_keptData = rt::newObjectArray(kKeptSlots);
    s.s_keptUnits = rt::newObjectArray(kKeptSlots);
    s.s_keptPictures = rt::newObjectArray(kKeptSlots);
    if (!s.s_keptFonts || !s.s_keptColours || !s.s_keptData || !s.s_keptUnits || !s.s_keptPictures)
        return false;
    for (std::int32_t i = 0; i < kKeptSlots; ++i) {
        rt::CharArray* units = rt::newCharArray(kHudTextCapacity);
        rt::IntArray* colours = rt::newIntArray(kKeptPaletteColours);
        rt::IntArray* picture = rt::newIntArray(kKeptPixels);
        if (!units || !colours || !picture)
            return false;
        rt::ObjectArray::set(s.s_keptUnits, i, units);
        rt::ObjectArray::set(s.s_keptColours, i, colours);
        rt::ObjectArray::set(s.s_keptPictures, i, picture);
    }
    s.s_keptInts = rt::newIntArray(kKeptSlots * kKeptIntCount);
    return s.s_keptInts != nullptr;
}

std::int32_t keptInt(std::int32_t text, KeptInt which) {
    return rt::IntArray::get(hudTextStatics().s_keptInts, text * kKeptIntCount + which);
}

void setKeptInt(std::int32_t text, KeptInt which, std::int32_t value) {
    rt::IntArray::set(hudTextStatics().s_keptInts, text * kKeptIntCount + which, value);
}

// The kept text that `key` in `font` names; -1 when none.
std::int32_t findKept(const ASprite* font, const TextKey& key) {
    const HudTextStatics& s = hudTextStatics();
    if (!s.s_keptInts)
        return -1;
    for (std::int32_t i = 0; i < kKeptSlots; ++i) {
        if (rt::ObjectArray::get(s.s_keptFonts, i) != font || keptInt(i, kKeptLength) != key.length ||
            keptInt(i, kKeptPalette) != key.palette || keptInt(i, kKeptX) != key.x ||
            keptInt(i, kKeptY) != key.y || keptInt(i, kKeptAnchor) != key.anchor)
            continue;
        const auto kept = rt::CharArray::span(
            static_cast<rt::CharArray*>(rt::ObjectArray::get(s.s_keptUnits, i)), 0, key.length);
        if (std::equal(kept.begin(), kept.end(), key.units))
            return i;
    }
    return -1;
}

// Whether the font's palette colours and module data are those kept text
// `text` was pictured from.
bool sameSource(const ASprite* font, std::int32_t text, std::int32_t palette) {
    const HudTextStatics& s = hudTextStatics();
    rt::IntArray* colours = paletteColours(font, palette);
    const std::int32_t count = keptInt(text, kKeptColourCount);
    if (rt::ObjectArray::get(s.s_keptData, text) != moduleDataOf(font) || !colours ||
        colours->length() != count)
        return false;
    const auto kept =
        rt::IntArray::span(static_cast<rt::IntArray*>(rt::ObjectArray::get(s.s_keptColours, text)), 0, count);
    return std::ranges::equal(kept, rt::IntArray::span(colours));
}

// Draws kept text `text` as its glyphs would draw: the picture, the measure
// and the Graphics' colour they leave. False, with nothing done, where its
// source changed or its glyphs no longer draw as plain blends.
bool drawKept(ASprite* font, Graphics* g, const TextKey& key, std::int32_t text) {
    const HudTextStatics& s = hudTextStatics();
    auto* picture = static_cast<rt::IntArray*>(rt::ObjectArray::get(s.s_keptPictures, text));
    PlainModule modules[kGlyphModules];
    PlainBlanks blanks;
    // The first glyph's frame stands for the rest in what the paint's
    // switches and the drawing tap allow; the source stands for their pixels.
    const char16_t* glyph =
        std::find_if(key.units, key.units + key.length, [](char16_t unit) { return unit != u' '; });
    const std::int32_t first = glyph < key.units + key.length ? getCharIndex(font, *glyph) : -1;
    const std::array<std::int32_t, 5> metrics = fontMetrics(font);
    for (std::size_t i = 0; i < metrics.size(); ++i)
        if (keptInt(text, static_cast<KeptInt>(kKeptMetrics + i)) != metrics[i])
            return false;
    if (keptInt(text, kKeptPictured) != 1 || !sameSource(font, text, key.palette) ||
        plainFrameModules(font, g, first, modules, kGlyphModules, blanks) < 0)
        return false;
    FontStatics& f = fontStatics();
    f.s_textWidth = keptInt(text, kKeptTextWidth);
    f.s_textHeight = keptInt(text, kKeptTextHeight);
    const std::int32_t width = keptInt(text, kKeptWidth);
    g->drawRGB(picture, 0, width, keptInt(text, kKeptLeft), keptInt(text, kKeptTop), width,
               keptInt(text, kKeptHeight), true);
    if (keptInt(text, kKeptColoured))
        g->setColor(keptInt(text, kKeptColour));
    return true;
}

// A glyph module placed on the Graphics.
struct PlacedModule {
    PlainModule module;
    std::int32_t x;
    std::int32_t y;
};

// Makes kept text `text`'s picture from its glyphs, just drawn as they are
// (the font's measure and the Graphics' colour are theirs); -1 in its
// ints where they make none.
void pictureKept(ASprite* font, Graphics* g, const TextKey& key, std::int32_t text) {
    HudTextStatics& s = hudTextStatics();
    setKeptInt(text, kKeptPictured, -1);
    const FontStatics& f = fontStatics();
    // The pen as drawString places it.
    std::int32_t x = key.x;
    std::int32_t y = rt::iadd(key.y, font->m_textTopOffset);
    if (key.anchor & Graphics::RIGHT)
        x = rt::isub(x, f.s_textWidth);
    else if (key.anchor & Graphics::HCENTER)
        x = rt::isub(x, f.s_textWidth >> 1);
    if (key.anchor & Graphics::BOTTOM)
        y = rt::isub(y, f.s_textHeight);
    else if (key.anchor & Graphics::VCENTER)
        y = rt::isub(y, f.s_textHeight >> 1);
    const std::int32_t spaceWidth = getSpaceWidth(font);
    const std::int32_t charSpacing = getCharSpacing(font);
    // On the stack, where the collector sees the pixel arrays they name.
    std::array<PlacedModule, kHudTextCapacity * kGlyphModules> placed;
    std::size_t count = 0;
    PlainBlanks blanks;
    for (std::int32_t i = 0; i < key.length; ++i) {
        if (key.units[i] == u' ') {
            x = rt::iadd(x, spaceWidth);
            continue;
        }
        const std::int32_t glyph = getCharIndex(font, key.units[i]);
        PlainModule modules[kGlyphModules];
        const std::int32_t found = plainFrameModules(font, g, glyph, modules, kGlyphModules, blanks);
        if (found < 0)
            return;
        for (std::int32_t k = 0; k < found; ++k)
            placed[count++] = {modules[k], rt::iadd(x, modules[k].x), rt::iadd(y, modules[k].y)};
        x = rt::iadd(x, rt::iadd(getCharWidth(font, glyph), charSpacing));
    }
    if (count == 0)
        return;
    std::int64_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    for (const PlacedModule& p : std::span(placed.data(), count)) {
        left = std::min<std::int64_t>(left, p.x);
        top = std::min<std::int64_t>(top, p.y);
        right = std::max<std::int64_t>(right, std::int64_t{p.x} + p.module.width);
        bottom = std::max<std::int64_t>(bottom, std::int64_t{p.y} + p.module.height);
    }
    const std::int64_t width = right - left;
    const std::int64_t height = bottom - top;
    rt::IntArray* colours = paletteColours(font, key.palette);
    if (width * height > kKeptPixels || !colours || colours->length() > kKeptPaletteColours)
        return;
    // The glyphs' entries in one picture, each pixel from the one module
    // that changes it: an entry the blend skips (alpha 0) changes nothing,
    // one drawn without its alpha writes as alpha 255 does. Two modules
    // changing one pixel would blend twice: no picture.
    std::vector<std::int32_t> entries(static_cast<std::size_t>(width * height), 0);
    std::vector<std::uint8_t> changed(entries.size(), 0);
    for (const PlacedModule& p : std::span(placed.data(), count)) {
        const PlainModule& m = p.module;
        const auto pixels = rt::IntArray::span(m.pixels, 0, m.width * m.height);
        for (std::int32_t row = 0; row < m.height; ++row) {
            for (std::int32_t column = 0; column < m.width; ++column) {
                auto entry =
                    static_cast<std::uint32_t>(pixels[static_cast<std::size_t>(row * m.width + column)]);
                if (!m.alpha)
                    entry |= 0xFF000000u;
                else if ((entry >> 24) == 0)
                    continue;
                const auto at = static_cast<std::size_t>((p.y - top + row) * width + (p.x - left + column));
                if (changed[at])
                    return;
                changed[at] = 1;
                entries[at] = static_cast<std::int32_t>(entry);
            }
        }
    }
    std::ranges::copy(
        entries,
        rt::IntArray::span(static_cast<rt::IntArray*>(rt::ObjectArray::get(s.s_keptPictures, text))).begin());
    std::ranges::copy(
        rt::IntArray::span(colours),
        rt::IntArray::span(static_cast<rt::IntArray*>(rt::ObjectArray::get(s.s_keptColours, text))).begin());
    setKeptInt(text, kKeptColourCount, colours->length());
    rt::ObjectArray::set(s.s_keptData, text, moduleDataOf(font));
    setKeptInt(text, kKeptLeft, static_cast<std::int32_t>(left));
    setKeptInt(text, kKeptTop, static_cast<std::int32_t>(top));
    setKeptInt(text, kKeptWidth, static_cast<std::int32_t>(width));
    setKeptInt(text, kKeptHeight, static_cast<std::int32_t>(height));
    setKeptInt(text, kKeptTextWidth, f.s_textWidth);
    setKeptInt(text, kKeptTextHeight, f.s_textHeight);
    setKeptInt(text, kKeptColoured, blanks.coloured ? 1 : 0);
    setKeptInt(text, kKeptColour, blanks.colour);
    const std::array<std::int32_t, 5> metrics = fontMetrics(font);
    for (std::size_t i = 0; i < metrics.size(); ++i)
        setKeptInt(text, static_cast<KeptInt>(kKeptMetrics + i), metrics[i]);
    setKeptInt(text, kKeptPictured, 1);
}

// After `key` was drawn as it is: keeps it, and pictures it when it was
// drawn so the time before as well.
void noteDrawn(ASprite* font, Graphics* g, const TextKey& key) {
    if (!keptArraysMade())
        return;
    HudTextStatics& s = hudTextStatics();
    std::int32_t text = findKept(font, key);
    if (text >= 0 && keptInt(text, kKeptPictured) == 0) {
        pictureKept(font, g, key, text);
        return;
    }
    if (text >= 0 && keptInt(text, kKeptPictured) < 0)
        return;
    if (text < 0) {
        text = s.s_keptNext;
        s.s_keptNext = (text + 1) % kKeptSlots;
        std::copy(key.units, key.units + key.length,
                  rt::CharArray::span(static_cast<rt::CharArray*>(rt::ObjectArray::get(s.s_keptUnits, text)))
                      .begin());
        rt::ObjectArray::set(s.s_keptFonts, text, font);
        setKeptInt(text, kKeptLength, key.length);
        setKeptInt(text, kKeptPalette, key.palette);
        setKeptInt(text, kKeptX, key.x);
        setKeptInt(text, kKeptY, key.y);
        setKeptInt(text, kKeptAnchor, key.anchor);
    }
    // New, or pictured from a source that changed since.
    setKeptInt(text, kKeptPictured, 0);
}

// Draws `units` of `text` or `chars` (the range the caller selected) in
// `font`, from a kept picture where one is kept for them, else as they are.
void drawText(ASprite* font, Graphics* g, rt::String* text, rt::CharArray* chars, std::u16string_view units,
              std::int32_t palette, std::int32_t x, std::int32_t y, std::int32_t anchor) {
    if (!keepable(font, units)) {
        drawString(font, g, text, chars, x, y, anchor, false);
        return;
    }
    const TextKey key = keyOf(units, palette, x, y, anchor);
    const std::int32_t kept = findKept(font, key);
    if (kept >= 0 && drawKept(font, g, key, kept))
        return;
    drawString(font, g, text, chars, x, y, anchor, false);
    noteDrawn(font, g, key);
}

} // namespace

void hudTextStaticInit() {
    (void)hudChars();
}

rt::String* hudTableText(std::int32_t id) {
    const TextStatics& table = textStatics();
    if (config().TEXT_MULTI_PACK || table.s_textCache || !table.s_textOffsets || !table.s_textBytes)
        return getString(id);
    HudTextStatics& s = hudTextStatics();
    if (!s.s_tableIds) {
        s.s_tableIds = rt::newIntArray(kTableTextSlots);
        s.s_tableTexts = rt::newObjectArray(kTableTextSlots);
        s.s_tableOffsets = nullptr;
        if (!s.s_tableIds || !s.s_tableTexts) {
            s.s_tableIds = nullptr;
            return getString(id);
        }
    }
    if (s.s_tableOffsets != table.s_textOffsets || s.s_tableBytes != table.s_textBytes) {
        for (std::int32_t i = 0; i < kTableTextSlots; ++i)
            rt::IntArray::set(s.s_tableIds, i, -1);
        s.s_tableOffsets = table.s_textOffsets;
        s.s_tableBytes = table.s_textBytes;
    }
    for (std::int32_t i = 0; i < kTableTextSlots; ++i)
        if (rt::IntArray::get(s.s_tableIds, i) == id)
            return static_cast<rt::String*>(rt::ObjectArray::get(s.s_tableTexts, i));
    rt::String* text = getString(id);
    if (text) {
        const std::int32_t slot = s.s_tableNext;
        s.s_tableNext = (slot + 1) % kTableTextSlots;
        rt::IntArray::set(s.s_tableIds, slot, id);
        rt::ObjectArray::set(s.s_tableTexts, slot, text);
    }
    return text;
}

lib::StringBuffer* clearedHudBuffer() {
    lib::StringBuffer*& buffer = startupStatics().s_textBuffer;
    if (!buffer)
        buffer = rt::make<lib::StringBuffer>(kHudTextCapacity);
    buffer->setLength(0);
    return buffer;
}

std::int32_t takeHudBuffer() {
    HudTextStatics& s = hudTextStatics();
    rt::CharArray* chars = hudChars();
    lib::StringBuffer* buffer = startupStatics().s_textBuffer;
    std::int32_t length = buffer ? buffer->length() : 0;
    if (length > kHudTextCapacity)
        length = kHudTextCapacity;
    if (chars && length > 0)
        buffer->getChars(0, length, chars, 0);
    s.s_hudLength = chars ? length : 0;
    return s.s_hudLength;
}

std::int32_t takeLabelledNumber(rt::String* label, std::int32_t value) {
    HudTextStatics& s = hudTextStatics();
    rt::CharArray* chars = hudChars();
    if (!chars) {
        s.s_hudLength = 0;
        return 0;
    }
    const std::u16string_view text = label ? label->view() : std::u16string_view(u"null");
    // The digits from the last, of the value's magnitude taken unsigned so
    // that INT_MIN has one.
    char16_t digits[10];
    std::int32_t count = 0;
    auto magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    do {
        digits[count++] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    std::int32_t length = 0;
    const auto put = [&](char16_t unit) {
        if (length < kHudTextCapacity)
            rt::CharArray::set(chars, length++, unit);
    };
    for (const char16_t unit : text)
        put(unit);
    if (value < 0)
        put(u'-');
    while (count > 0)
        put(digits[--count]);
    s.s_hudLength = length;
    return length;
}

std::int32_t hudTextIndexOf(char16_t unit) {
    const HudTextStatics& s = hudTextStatics();
    for (std::int32_t i = 0; i < s.s_hudLength; ++i)
        if (rt::CharArray::get(s.s_hudChars, i) == unit)
            return i;
    return s.s_hudLength;
}

void drawHudText(std::int32_t font, std::int32_t palette, std::int32_t start, std::int32_t end,
                 std::int32_t x, std::int32_t y, std::int32_t anchor) {
    ASprite* sprite = paletteFont(font, palette);
    Graphics* g = loopStatics().s_graphics;
    rt::CharArray* chars = hudTextStatics().s_hudChars;
    if (!sprite || !g || start >= end || !chars)
        return;
    const TextRangeScope range(start, end);
    const auto all = rt::CharArray::span(chars);
    const auto from = static_cast<std::size_t>(std::clamp(start, 0, static_cast<std::int32_t>(all.size())));
    const auto to = static_cast<std::size_t>(std::clamp(end, 0, static_cast<std::int32_t>(all.size())));
    drawText(sprite, g, nullptr, chars, std::u16string_view(all.data() + from, to - std::min(from, to)),
             palette, x, y, anchor);
}

void drawHudBuffer(std::int32_t font, std::int32_t palette, std::int32_t x, std::int32_t y,
                   std::int32_t anchor) {
    drawHudText(font, palette, 0, hudTextStatics().s_hudLength, x, y, anchor);
}

void drawHudString(std::int32_t font, std::int32_t palette, rt::String* text, std::int32_t x, std::int32_t y,
                   std::int32_t anchor) {
    ASprite* sprite = paletteFont(font, palette);
    Graphics* g = loopStatics().s_graphics;
    if (!sprite || !g || !text)
        return;
    // Kept only when drawn whole, as the range statics draw it then.
    const SpriteStatics& range = spriteStatics();
    if (range.s_textStart >= 0 || range.s_textEnd >= 0) {
        drawString(sprite, g, text, nullptr, x, y, anchor, false);
        return;
    }
    drawText(sprite, g, text, nullptr, text->view(), palette, x, y, anchor);
}

std::int32_t keptTextPictures() {
    if (!hudTextStatics().s_keptInts)
        return 0;
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < kKeptSlots; ++i)
        count += keptInt(i, kKeptPictured) == 1 ? 1 : 0;
    return count;
}

std::int32_t hudBufferWidth(std::int32_t font) {
    ASprite* sprite = loadedFont(font);
    const HudTextStatics& s = hudTextStatics();
    if (!sprite || s.s_hudLength == 0)
        return 0;
    const TextRangeScope range(0, s.s_hudLength);
    measureString(sprite, nullptr, s.s_hudChars);
    return fontStatics().s_textWidth;
}

std::int32_t hudStringWidth(std::int32_t font, rt::String* text) {
    ASprite* sprite = loadedFont(font);
    if (!sprite || !text)
        return 0;
    measureString(sprite, text, nullptr);
    return fontStatics().s_textWidth;
}

std::int32_t hudTextHeight() {
    return fontStatics().s_textHeight;
}

std::int32_t takeTime(std::int32_t time, bool withSign) {
    (void)formatTime(time, true, true, withSign);
    return takeHudBuffer();
}

std::int32_t takeNumber(std::int32_t value, bool keepFour) {
    rt::String* separatorText = getString(kSeparatorText);
    const char16_t separator =
        separatorText && separatorText->length() > 0 ? separatorText->units()[0] : u',';
    (void)formatNumber(value, separator, keepFour);
    return takeHudBuffer();
}

rt::String* constantText(std::int32_t number) {
    return rt::getStaticClass().getConstantString(number);
}

} // namespace game
