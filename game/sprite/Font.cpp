#include "game/sprite/Font.h"

#include "game/data/PackReader.h"
#include "game/framework/DrawingTap.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/StartupLoad.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/Glyphs.h"
#include "game/sprite/Paint.h"
#include "game/sprite/SpriteStatics.h"
#include "game/sprite/TextCodes.h"
#include "host/Log.h"
#include "platform/lcdui/Graphics.h"
#include "runtime/StaticClass.h"
#include "runtime/checks.h"
#include "runtime/javamath.h"

#include <algorithm>
#include <limits>
#include <string>

namespace game {

namespace {

constexpr std::int32_t kDelegatedSpaceWidth = 6;
constexpr std::int32_t kDelegatedCharSpacing = 1;

// The font object of a delegating sprite; null (reported) when it holds none.
BitmapFont* delegateOf(const ASprite* font) {
    rt::Object* object = font->m_systemFont;
    if (!object || object->classId() != BitmapFont::kClassId) {
        rt::reportNullPointer();
        return nullptr;
    }
    return static_cast<BitmapFont*>(object);
}

using Graphics = platform::javax_microedition_lcdui_Graphics;
using rt::iadd;
using rt::ShortArray;

constexpr std::int32_t kUnderscore = 95;

// Drops the map: every character then shows glyph 1.
void rejectCharMap(ASprite* font, const char* why) {
    host::logf(host::LogCategory::Game, "buildCharMap: %s; every character shows the missing glyph", why);
    font->m_charMap = nullptr;
    font->m_charMapSize = 0;
}

// No text (both sources null) ends a call quietly; a text without a font is
// reported.
bool hasText(const ASprite* font, const rt::String* text, const rt::CharArray* chars) {
    if (!text && !chars)
        return false;
    if (!font)
        rt::reportNullPointer();
    return font != nullptr;
}

// The drawn range of `text`, for a drawing tap.
std::u16string reportedText(const TextSource& text, TextRange range) {
    std::u16string out;
    for (std::int32_t i = range.start; i < range.end; ++i)
        out.push_back(static_cast<char16_t>(text.at(i)));
    return out;
}

// Whether the glyph of the pair at `at` of `map` is one of the font's frames.
bool glyphInFrames(const rt::ShortArray* map, std::int32_t at, std::int32_t frames) {
    const std::int32_t glyph = ShortArray::get(map, at + 1);
    return glyph >= 0 && glyph < frames;
}

// The same, with one log line (`where` tells which pair) for a pair that
// names another glyph, which the caller drops.
bool pairGlyphKept(const rt::ShortArray* map, std::int32_t at, std::int32_t frames, const char* where) {
    if (glyphInFrames(map, at, frames))
        return true;
    const std::int32_t glyph = ShortArray::get(map, at + 1);
    host::logf(host::LogCategory::Game,
               "buildCharMap: %s at %d gives character %d glyph %d of %d frames; the pair is dropped", where,
               at, ShortArray::get(map, at), glyph, frames);
    return false;
}

// Whether `font` is a font of modules: the configuration's
// `USE_LINE_HEIGHT_FIELD` is off and the sprite does not delegate its text.
bool moduleFont(const ASprite* font) {
    return !config().USE_LINE_HEIGHT_FIELD && !delegatesText(font);
}

// Whether glyph `glyph` of a module font is one of its glyphs.
bool moduleGlyphExists(const ASprite* font, std::int32_t glyph) {
    return glyph >= 0 && glyph < glyphCount(font);
}

// The advance of glyph `glyph` of a module font: the width of its measured
// frame with `MEASURE_CHAR_FRAMES`, else the width of the module it places
// less its x offset; 0 for a glyph the font lacks or whose module index is
// no module.
std::int32_t moduleGlyphAdvance(ASprite* font, std::int32_t glyph) {
    if (!moduleGlyphExists(font, glyph))
        return 0;
    if (config().MEASURE_CHAR_FRAMES)
        return getFrameWidth(font, glyph);
    const std::int32_t module = font->getFModuleModule(0, glyph);
    if (module >= font->m_moduleCount)
        return 0;
    return rt::isub(font->getModuleWidth(module), font->getFModuleX(0, glyph));
}

// A glyph's advance as the font gives it, before the text scale: the
// stored metrics (the space width) keep this, and the readers scale it.
std::int32_t unscaledAdvance(const ASprite* font, std::int32_t glyph) {
    if (delegatesText(font))
        return glyphAdvance(font, glyph);
    if (moduleFont(font))
        return moduleGlyphAdvance(const_cast<ASprite*>(font), glyph);
    return font->getFModuleX(glyph, 0);
}

// Width or height of module 0, which a module font's metrics are made of;
// 0 for a sprite without modules.
std::int32_t moduleZeroSize(const ASprite* font, std::int32_t (ASprite::*size)(std::int32_t) const) {
    return font->m_moduleCount > 0 ? (font->*size)(0) : 0;
}

// Paints glyph `glyph` with the pen at (x, y): a frame font's glyph frame,
// a module font's frame-module of frame 0 (its frame, when glyphs are
// measured as frames). A glyph a module font lacks draws nothing.
void paintGlyph(ASprite* font, Graphics* g, std::int32_t glyph, std::int32_t x, std::int32_t y) {
    if (!moduleFont(font)) {
        paintFrame(font, g, glyph, x, y, 0, 0, 0);
        return;
    }
    if (!moduleGlyphExists(font, glyph))
        return;
    if (config().MEASURE_CHAR_FRAMES)
        paintFrame(font, g, glyph, x, y, 0, 0, 0);
    else
        paintFModule(font, g, 0, glyph, x, y, 0, 0, 0);
}

} // namespace

bool delegatesText(const ASprite* font) {
    return font->m_usesSystemFont && config().USE_SYSTEM_FONT;
}

void useSystemFont(ASprite* font, BitmapFont* bitmapFont) {
    if (!font || !bitmapFont) {
        rt::reportNullPointer();
        return;
    }
    font->m_systemFont = bitmapFont;
    font->m_usesSystemFont = 1;
    takeGlyphCacheIndex(bitmapFont);
    setSystemFontBounds(font, std::numeric_limits<std::int32_t>::min(),
                        std::numeric_limits<std::int32_t>::max());
    updateFontMetrics(font);
}

void setSystemFontBounds(ASprite* font, std::int32_t minY, std::int32_t maxY) {
    if (!font) {
        rt::reportNullPointer();
        return;
    }
    font->m_systemFontMinY = minY;
    font->m_systemFontMaxY = maxY;
}

void buildCharMap(ASprite* font, rt::ShortArray* map) {
    if (!font) {
        rt::reportNullPointer();
        return;
    }
    // A font of modules finds its glyphs through the shared code table.
    if (delegatesText(font) || moduleFont(font))
        return;
    const std::int32_t length = rt::lengthOf(map);
    const std::int32_t buckets = length > 0 ? ShortArray::get(map, 0) : 0;
    if (buckets <= 0) {
        rejectCharMap(font, "the map has no buckets");
        updateFontMetrics(font);
        return;
    }
    if (1 + 2 * buckets > length) {
        rejectCharMap(font, "the map ends inside its first pairs");
        updateFontMetrics(font);
        return;
    }
    const std::int32_t frames = font->getFrameCount();
    font->m_charMapSize = static_cast<std::int16_t>(buckets);
    font->m_charMap = rt::newObjectArray(buckets);
    // A bucket holds only the pairs whose glyph is one of the font's frames:
    // a character of a dropped pair shows the missing glyph.
    for (std::int32_t b = 0; b < buckets; ++b) {
        const bool kept = pairGlyphKept(map, 1 + 2 * b, frames, "the first pair");
        ShortArray* bucket = rt::newShortArray(kept ? 2 : 0);
        if (kept)
            rt::Array::copy(map, 1 + 2 * b, bucket, 0, 2);
        rt::ObjectArray::set(font->m_charMap, b, bucket);
    }
    std::int32_t pos = 1 + 2 * buckets;
    while (pos < length) {
        if (pos + 1 >= length) {
            host::logf(host::LogCategory::Game, "buildCharMap: the map ends inside a run header at %d", pos);
            break;
        }
        const std::int32_t b = ShortArray::get(map, pos);
        const std::int32_t count = ShortArray::get(map, pos + 1);
        if (b < 0 || b >= buckets) {
            host::logf(host::LogCategory::Game,
                       "buildCharMap: bucket %d at %d is not one of %d; reading stops", b, pos, buckets);
            break;
        }
        if (count < 0 || pos + 2 + 2 * count > length) {
            host::logf(host::LogCategory::Game,
                       "buildCharMap: %d pairs at %d reach past the map of %d entries; reading stops", count,
                       pos, length);
            break;
        }
        pos += 2;
        // The bucket's first pair (when kept), then the run's kept pairs: a
        // bucket named twice keeps its first pair and the later run.
        const bool firstKept = glyphInFrames(map, 1 + 2 * b, frames);
        std::int32_t keptPairs = firstKept ? 1 : 0;
        for (std::int32_t k = 0; k < count; ++k)
            if (pairGlyphKept(map, pos + 2 * k, frames, "a run's pair"))
                ++keptPairs;
        ShortArray* grown = rt::newShortArray(2 * keptPairs);
        std::int32_t at = 0;
        if (firstKept) {
            rt::Array::copy(map, 1 + 2 * b, grown, 0, 2);
            at = 2;
        }
        for (std::int32_t k = 0; k < count; ++k) {
            if (!glyphInFrames(map, pos + 2 * k, frames))
                continue;
            rt::Array::copy(map, pos + 2 * k, grown, at, 2);
            at += 2;
        }
        rt::ObjectArray::set(font->m_charMap, b, grown);
        pos += 2 * count;
    }
    updateFontMetrics(font);
}

void updateFontMetrics(ASprite* font) {
    if (!font) {
        rt::reportNullPointer();
        return;
    }
    // A frame font's lines start at frame 0's top and have no gap between
    // characters; the other forms draw from the pen's top and take the gap
    // their font gives.
    const bool frameFont = !delegatesText(font) && !moduleFont(font);
    font->m_textTopOffset = frameFont ? -font->getFModuleY(0, 0) : 0;
    updateLineHeight(font);
    updateLineSpacing(font);
    updateSpaceWidth(font);
    if (!frameFont)
        updateCharSpacing(font);
}

void updateLineHeight(ASprite* font) {
    if (!font)
        return;
    if (delegatesText(font)) {
        if (const BitmapFont* delegate = delegateOf(font))
            font->m_lineHeight = delegate->m_glyphHeight;
        return;
    }
    if (moduleFont(font)) {
        font->m_lineHeight = moduleZeroSize(font, &ASprite::getModuleHeight);
        return;
    }
    font->m_lineHeight = rt::isub(font->getFModuleY(0, 1), font->getFModuleY(0, 0));
}

void updateLineSpacing(ASprite* font) {
    if (!font)
        return;
    if (delegatesText(font)) {
        font->m_lineSpacing = font->m_lineHeight >> 2;
        return;
    }
    if (moduleFont(font)) {
        font->m_lineSpacing = moduleZeroSize(font, &ASprite::getModuleHeight) >> 1;
        return;
    }
    font->m_lineSpacing = rt::isub(font->getFModuleY(0, 2), font->getFModuleY(0, 1));
}

void updateSpaceWidth(ASprite* font) {
    if (!font)
        return;
    if (delegatesText(font)) {
        font->m_spaceWidth = kDelegatedSpaceWidth;
        if (BitmapFont* delegate = delegateOf(font))
            delegate->m_spaceWidth = kDelegatedSpaceWidth;
        return;
    }
    if (moduleFont(font)) {
        font->m_spaceWidth = moduleZeroSize(font, &ASprite::getModuleWidth);
        return;
    }
    font->m_spaceWidth = unscaledAdvance(font, getCharIndex(font, ' '));
}

void updateCharSpacing(ASprite* font) {
    if (!font)
        return;
    if (moduleFont(font)) {
        const bool placed = font->getFrameCount() > 0 && font->getFModuleCount(0) > 0;
        font->m_charSpacing = placed ? font->getFModuleX(0, 0) : 0;
        return;
    }
    font->m_charSpacing = delegatesText(font) ? kDelegatedCharSpacing : 0;
}

void setSharedCharTable(rt::ByteArray* table) {
    spriteStatics().s_sharedCharTable = table;
}

std::int32_t glyphCount(const ASprite* font) {
    if (delegatesText(font))
        return 0;
    const std::int32_t frames = font->getFrameCount();
    if (!moduleFont(font) || config().MEASURE_CHAR_FRAMES)
        return frames;
    return frames > 0 ? font->getFModuleCount(0) : 0;
}

std::int32_t getCharIndex(const ASprite* font, std::int32_t code) {
    if (delegatesText(font))
        return code;
    if (moduleFont(font)) {
        // A code past the table (or with no table) takes glyph 0, the blank.
        auto* table = static_cast<rt::ByteArray*>(font->m_sharedCharTable);
        if (!table || code < 0 || code >= table->length())
            return 0;
        return rt::ByteArray::get(table, code) & 0xFF;
    }
    const std::int32_t buckets = font->m_charMapSize;
    if (!font->m_charMap || buckets <= 0 || code < 0)
        return 1;
    auto* bucket = static_cast<ShortArray*>(rt::ObjectArray::get(font->m_charMap, code % buckets));
    const auto pairs = ShortArray::span(bucket);
    const auto wanted = static_cast<std::int16_t>(code);
    for (std::size_t k = 0; k + 1 < pairs.size(); k += 2) {
        if (pairs[k] == wanted)
            return pairs[k + 1];
    }
    if (config().DEBUG_MESSAGES)
        host::logf(host::LogCategory::Game, "getCharIndex: character %d is not in the map", code);
    return 1;
}

std::int32_t getCharWidth(const ASprite* font, std::int32_t glyph) {
    return font->scaledText(unscaledAdvance(font, glyph));
}

std::int32_t getSpaceWidth(const ASprite* font) {
    if (!font) {
        rt::reportNullPointer();
        return 0;
    }
    return font->scaledText(font->m_spaceWidth);
}

std::int32_t getCharSpacing(const ASprite* font) {
    if (!font) {
        rt::reportNullPointer();
        return 0;
    }
    return font->scaledText(font->m_charSpacing);
}

void measureString(ASprite* font, rt::String* text, rt::CharArray* chars) {
    if (!hasText(font, text, chars))
        return;
    FontStatics& s = fontStatics();
    const TextSource source{text, chars};
    const TextRange range = textRange(source, false);
    s.s_textWidth = 0;
    const std::int32_t lineHeight = font->getFontHeight();
    const std::int32_t lineStep = iadd(lineHeight, font->getLineSpacing());
    const std::int32_t spaceWidth = getSpaceWidth(font);
    const std::int32_t charSpacing = getCharSpacing(font);
    s.s_textHeight = lineHeight;
    bool bold = font->m_bold != 0;
    std::int32_t width = 0;
    std::int32_t widest = 0;
    for (std::int32_t i = range.start; i < range.end;) {
        const TextCode code = readTextCode(font, source, i, range.end);
        i = code.next;
        switch (code.kind) {
        case TextCodeKind::Newline:
            widest = std::max(widest, width);
            width = 0;
            s.s_textHeight = iadd(s.s_textHeight, lineStep);
            break;
        case TextCodeKind::Space:
            width = iadd(width, spaceWidth);
            break;
        case TextCodeKind::Glyph:
            width = iadd(width, iadd(getCharWidth(font, code.value), bold ? 1 : 0));
            break;
        case TextCodeKind::Bold:
            bold = !bold;
            break;
        default:
            break;
        }
    }
    widest = std::max(widest, width);
    s.s_textWidth = widest < 1 ? widest : rt::isub(widest, charSpacing);
}

TextRangeScope::TextRangeScope(std::int32_t start, std::int32_t end) {
    SpriteStatics& s = spriteStatics();
    s.s_textStart = start;
    s.s_textEnd = end;
}

TextRangeScope::~TextRangeScope() {
    SpriteStatics& s = spriteStatics();
    s.s_textStart = -1;
    s.s_textEnd = -1;
}

void drawString(ASprite* font, platform::javax_microedition_lcdui_Graphics* g, rt::String* text,
                rt::CharArray* chars, std::int32_t x, std::int32_t y, std::int32_t anchor, bool keepPalette) {
    if (!hasText(font, text, chars))
        return;
    FontStatics& s = fontStatics();
    const TextSource source{text, chars};
    const TextRange range = textRange(source, true);
    const std::int32_t givenX = x;
    const std::int32_t givenY = y;
    y = iadd(y, font->m_textTopOffset);
    measureString(font, text, chars);
    if (anchor & Graphics::RIGHT)
        x = rt::isub(x, s.s_textWidth);
    else if (anchor & Graphics::HCENTER)
        x = rt::isub(x, s.s_textWidth >> 1);
    if (anchor & Graphics::BOTTOM)
        y = rt::isub(y, s.s_textHeight);
    else if (anchor & Graphics::VCENTER)
        y = rt::isub(y, s.s_textHeight >> 1);
    const ReportedDraw reported(DrawCall::DrawText, g, font, {givenX, givenY, anchor, font->m_currentPalette},
                                drawingTap() ? reportedText(source, range) : std::u16string(),
                                {x, rt::isub(y, font->m_textTopOffset), s.s_textWidth, s.s_textHeight});
    if (keepPalette)
        s.s_savedPalette = font->m_currentPalette;
    const std::int32_t lineX = x;
    const std::int32_t lineStep = iadd(font->getFontHeight(), font->getLineSpacing());
    const std::int32_t spaceWidth = getSpaceWidth(font);
    const std::int32_t charSpacing = getCharSpacing(font);
    for (std::int32_t i = range.start; i < range.end;) {
        const TextCode code = readTextCode(font, source, i, range.end);
        i = code.next;
        switch (code.kind) {
        case TextCodeKind::Newline:
            x = lineX;
            y = iadd(y, lineStep);
            break;
        case TextCodeKind::Space:
            if (font->m_underline) {
                const std::int32_t u = getCharIndex(font, kUnderscore);
                paintGlyph(font, g, u, iadd(x, rt::isub(spaceWidth, getCharWidth(font, u)) >> 1), y);
            }
            x = iadd(x, spaceWidth);
            break;
        case TextCodeKind::Palette:
            if (code.value < font->m_paletteCount)
                font->setCurrentPalette(code.value);
            else if (code.value == 255)
                font->m_currentPalette = s.s_savedPalette;
            break;
        case TextCodeKind::Glyph: {
            if (delegatesText(font)) {
                // The glyph code is the character itself: the font object's
                // painters draw it and answer its advance. Outside the
                // sprite's vertical bounds nothing is drawn, and the pen
                // moves on as if it were.
                const bool shown = y >= font->m_systemFontMinY && y <= font->m_systemFontMaxY;
                const std::int32_t advance =
                    shown ? paintChar(font, g, code.value, x, y) : glyphAdvance(font, code.value);
                x = iadd(x, iadd(font->scaledText(advance), charSpacing));
                break;
            }
            const std::int32_t advance = getCharWidth(font, code.value);
            paintGlyph(font, g, code.value, x, y);
            if (font->m_underline) {
                const std::int32_t u = getCharIndex(font, kUnderscore);
                paintGlyph(font, g, u, iadd(x, rt::isub(advance, getCharWidth(font, u)) >> 1), y);
            }
            if (font->m_bold) {
                x = iadd(x, 1);
                paintGlyph(font, g, code.value, x, y);
            }
            x = iadd(x, iadd(advance, charSpacing));
            break;
        }
        case TextCodeKind::Bold:
            font->m_bold = font->m_bold ? 0 : 1;
            break;
        case TextCodeKind::Underline:
            font->m_underline = font->m_underline ? 0 : 1;
            break;
        case TextCodeKind::EscapePalette:
            font->setCurrentPalette(code.value);
            break;
        default:
            break;
        }
    }
    if (keepPalette)
        font->m_currentPalette = s.s_savedPalette;
}

void loadCharMap(std::int32_t fontSlot, std::int32_t entry) {
    rt::Object* font = rt::ObjectArray::get(startupStatics().s_fonts, fontSlot);
    if (!font || font->classId() != ASprite::kClassId) {
        host::logf(host::LogCategory::Game, "loadCharMap: font %d is not loaded", fontSlot);
        return;
    }
    // A font of modules has no map of its own: its metrics come from its
    // modules, its glyphs from the shared code table.
    if (moduleFont(static_cast<ASprite*>(font))) {
        updateFontMetrics(static_cast<ASprite*>(font));
        return;
    }
    rt::Object* map = packReadArray(entry);
    if (map && map->classId() != rt::ClassId::ShortArray) {
        host::logf(host::LogCategory::Game, "loadCharMap: entry %d is no short array", entry);
        map = nullptr;
    }
    buildCharMap(static_cast<ASprite*>(font), static_cast<rt::ShortArray*>(map));
}

} // namespace game
