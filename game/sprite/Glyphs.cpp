/*
 * Decodes the packed glyph bits of a sprite's BitmapFont into ARGB pixel arrays and paints single
 * characters from them. paintChar handles space and the separator itself and otherwise picks one
 * of three painters: the glyph-image cache, horizontal runs of lines, or drawRGB of the decoded
 * pixels. Each painter finds the glyph through findGlyph and answers the glyph's width as the
 * advance, even when it cannot draw. Decoded pixels go into the font's one shared m_pixelBuffer,
 * so each unpack overwrites the previous glyph's pixels. The cache is used only after
 * makeGlyphImageCache has given it slots and takeGlyphCacheIndex has given the font an index.
 */
#include "game/sprite/Glyphs.h"

#include "game/framework/OrvelLibConfig.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/TransformBlit.h"
#include "platform/lcdui/Graphics.h"
#include "platform/lcdui/Image.h"
#include "runtime/StaticClass.h"
#include "runtime/checks.h"

#include <algorithm>

namespace game {

namespace {

// The separator advances by 0 and is never painted.
constexpr std::int32_t kSeparator = '|';
// OR-ed into the ink and shade colours so that a drawn pixel is never 0, even for a colour of 0,
// and stays distinct from transparent pixels.
constexpr std::int32_t kDrawnBits = 0x0F000000;

// The loaded font object of a delegating sprite; null when there is none.
BitmapFont* bitmapFontOf(const ASprite* font) {
    // A null sprite is reported and then treated as a sprite without a font, so every glyph lookup
    // on it fails.
    if (!font) {
        rt::reportNullPointer();
        return nullptr;
    }
    rt::Object* object = font->m_systemFont;
    // Any object that is not a BitmapFont, or a BitmapFont whose data is not loaded, gives no
    // font, and every character then advances by 0.
    if (!object || object->classId() != BitmapFont::kClassId)
        return nullptr;
    auto* bitmapFont = static_cast<BitmapFont*>(object);
    return bitmapFont->m_loaded ? bitmapFont : nullptr;
}

// A found glyph; the default value (null font, index -1, width 0) means not found, and each
// painter answers 0 for it.
struct Glyph {
    BitmapFont* font = nullptr;
    std::int32_t index = -1;
    std::int32_t width = 0;
};

// The glyph's pixels in the font's buffer; null when the glyph could not be
// unpacked (a glyph too large for any buffer leaves the buffer as it was).
rt::IntArray* unpackIntoBuffer(const Glyph& glyph) {
    BitmapFont* font = glyph.font;
    // unpackGlyphPixels may return a larger array, and storing it back keeps that growth for later
    // glyphs.
    font->m_pixelBuffer = unpackGlyphPixels(font, glyph.index, font->m_pixelBuffer);
    const std::int64_t pixels = static_cast<std::int64_t>(glyph.width) * font->m_glyphHeight;
    // This is checked again because unpackGlyphPixels hands back the old buffer unchanged for an
    // empty or oversized glyph; for example, a 10 x 12 glyph with a 64-entry buffer gives null
    // here.
    if (!font->m_pixelBuffer || pixels <= 0 || font->m_pixelBuffer->length() < pixels)
        return nullptr;
    return font->m_pixelBuffer;
}

Glyph findGlyph(const ASprite* sprite, std::int32_t character) {
    BitmapFont* font = bitmapFontOf(sprite);
    if (!font)
        return {};
    // Only the low 16 bits are looked up, so 0x10041 finds the glyph of 0x41.
    const std::int32_t index = font->glyphIndex(character & 0xFFFF);
    if (index < 0)
        return {};
    return {font, index, rt::IntArray::get(font->m_glyphWidths, index)};
}

} // namespace

std::int32_t BitmapFont::glyphIndex(std::int32_t character) const {
    return m_chars ? m_chars->indexOf(character) : -1;
}

rt::IntArray* unpackGlyphPixels(BitmapFont* font, std::int32_t glyph, rt::IntArray* out) {
    if (!font) {
        rt::reportNullPointer();
        return out;
    }
    // The size is taken in 64 bits so that a huge width times the height cannot wrap before it is
    // compared with the module limit.
    const std::int64_t pixels =
        static_cast<std::int64_t>(rt::IntArray::get(font->m_glyphWidths, glyph)) * font->m_glyphHeight;
    if (pixels <= 0)
        return out;
    if (pixels > ASprite::kMaxModulePixels) {
        rt::reportRuntimeError("unpackGlyphPixels: glyph %d of %lld pixels is too large", glyph,
                               static_cast<long long>(pixels));
        return out;
    }
    const auto n = static_cast<std::int32_t>(pixels);
    // A long enough buffer is reused as it is, and entries past n keep their old values.
    if (!out || out->length() < n)
        out = rt::newIntArray(n);
    const std::int64_t first = rt::IntArray::get(font->m_glyphOffsets, glyph);
    const auto bits = rt::ByteArray::span(font->m_bits);
    const auto target = rt::IntArray::span(out, 0, n);
    // Masking with 31 keeps both shift amounts inside the range of a 32-bit shift.
    const std::int32_t byteShift = font->m_byteShift & 31;
    const std::int32_t bitShift = font->m_bitShift & 31;
    const std::int32_t ink = font->m_inkColour | kDrawnBits;
    const std::int32_t shade = font->m_twoColour ? (font->m_shadeColour | kDrawnBits) : 0;
    for (std::int32_t i = n - 1; i >= 0; --i) {
        // Worked example: with byteShift 2, pixelInByteMask 3, bitShift 1 and valueMask 3 (two
        // bits per pixel), pixel 5 reads byte first+1 shifted right by (5&3)<<1 = 2.
        const std::int64_t at = first + (i >> byteShift);
        const std::int32_t byte = at >= 0 && at < static_cast<std::int64_t>(bits.size()) ? bits[at] : 0;
        const std::int32_t value =
            (byte >> (((i & font->m_pixelInByteMask) << bitShift) & 31)) & font->m_valueMask;
        target[i] = value == 1 ? ink : value >= 2 ? shade : 0;
    }
    return out;
}

// For a space, the sprite's own space width is used, so a space has an advance even when the
// sprite has no loaded BitmapFont.
std::int32_t glyphAdvance(const ASprite* font, std::int32_t character) {
    character &= 0xFFFF;
    if (character == ' ')
        return font ? font->m_spaceWidth : 0;
    if (character == kSeparator)
        return 0;
    return findGlyph(font, character).width;
}

std::int32_t paintChar(ASprite* font, platform::javax_microedition_lcdui_Graphics* g, std::int32_t character,
                       std::int32_t x, std::int32_t y) {
    character &= 0xFFFF;
    // Space and the separator draw nothing, so they go straight to their advance without a glyph
    // lookup.
    if (character == ' ' || character == kSeparator)
        return glyphAdvance(font, character);
    const GlyphStatics& statics = glyphStatics();
    // The cache is used only when all of these hold: the config switch is on, the cache was made
    // with at least one slot, and the font has a cache index.
    if (config().USE_CHAR_IMAGE_CACHE && statics.s_glyphImages && statics.s_glyphImages->length() > 0) {
        if (const BitmapFont* bitmapFont = bitmapFontOf(font); bitmapFont && bitmapFont->m_cacheIndex >= 0)
            return paintCharImage(font, g, character, x, y);
    }
    if (statics.s_drawGlyphLines)
        return paintCharLines(font, g, character, x, y);
    return paintCharRGB(font, g, character, x, y);
}

void makeGlyphImageCache(std::int32_t slots) {
    GlyphStatics& s = glyphStatics();
    // Clearing every array makes paintChar's length test fail, so painting falls back to lines or
    // drawRGB.
    if (slots <= 0) {
        s.s_glyphImages = nullptr;
        s.s_glyphImageChars = s.s_glyphImageFonts = s.s_glyphImageInks = s.s_glyphImageShades = nullptr;
    } else {
        s.s_glyphImages = rt::newObjectArray(slots);
        s.s_glyphImageChars = rt::newIntArray(slots);
        s.s_glyphImageFonts = rt::newIntArray(slots);
        s.s_glyphImageInks = rt::newIntArray(slots);
        s.s_glyphImageShades = rt::newIntArray(slots);
    }
    // The replacement cursor starts over at slot 0 for the new arrays.
    s.s_nextGlyphImage = 0;
}

void takeGlyphCacheIndex(BitmapFont* font) {
    if (!font) {
        rt::reportNullPointer();
        return;
    }
    if (config().USE_CHAR_IMAGE_CACHE && font->m_cacheIndex < 0)
        font->m_cacheIndex = glyphStatics().s_nextFontCacheIndex++;
}

std::int32_t paintCharImage(ASprite* font, platform::javax_microedition_lcdui_Graphics* g,
                            std::int32_t character, std::int32_t x, std::int32_t y) {
    const Glyph glyph = findGlyph(font, character);
    if (!glyph.font || glyph.width <= 0)
        return 0;
    GlyphStatics& s = glyphStatics();
    const std::int32_t slots = rt::lengthOf(s.s_glyphImages);
    // Without graphics or cache slots nothing is drawn, but the width is still answered so that
    // text layout goes on.
    if (!g || slots == 0) {
        if (!g)
            rt::reportNullPointer();
        return glyph.width;
    }
    const BitmapFont* f = glyph.font;
    character &= 0xFFFF;
    // Single-colour fonts are keyed with shade 0, matching the shade they decode with.
    const std::int32_t shade = f->m_twoColour ? f->m_shadeColour : 0;
    using platform::javax_microedition_lcdui_Image;
    javax_microedition_lcdui_Image* image = nullptr;
    // A slot matches only when all four keys are equal, so the same character with a different ink
    // colour builds a second image.
    for (std::int32_t k = 0; k < slots && !image; ++k) {
        rt::Object* held = rt::ObjectArray::get(s.s_glyphImages, k);
        if (held && rt::IntArray::get(s.s_glyphImageChars, k) == character &&
            rt::IntArray::get(s.s_glyphImageFonts, k) == f->m_cacheIndex &&
            rt::IntArray::get(s.s_glyphImageInks, k) == f->m_inkColour &&
            rt::IntArray::get(s.s_glyphImageShades, k) == shade)
            image = static_cast<javax_microedition_lcdui_Image*>(held);
    }
    if (!image) {
        rt::IntArray* pixels = unpackIntoBuffer(glyph);
        if (!pixels)
            return glyph.width;
        image = javax_microedition_lcdui_Image::createRGBImage(pixels, glyph.width, f->m_glyphHeight, true);
        // Slots are reused in turn: with 128 slots the 129th miss overwrites slot 0, whatever
        // image it held.
        const std::int32_t k = s.s_nextGlyphImage;
        s.s_nextGlyphImage = (k + 1) % slots;
        rt::ObjectArray::set(s.s_glyphImages, k, image);
        rt::IntArray::set(s.s_glyphImageChars, k, character);
        rt::IntArray::set(s.s_glyphImageFonts, k, f->m_cacheIndex);
        rt::IntArray::set(s.s_glyphImageInks, k, f->m_inkColour);
        rt::IntArray::set(s.s_glyphImageShades, k, shade);
    }
    g->drawImage(image, x, y, 0);
    return glyph.width;
}

std::int32_t paintCharRGB(ASprite* font, platform::javax_microedition_lcdui_Graphics* g,
                          std::int32_t character, std::int32_t x, std::int32_t y) {
    const Glyph glyph = findGlyph(font, character);
    if (!glyph.font || glyph.width <= 0)
        return 0;
    // An undecodable glyph draws nothing but still advances.
    if (rt::IntArray* pixels = unpackIntoBuffer(glyph))
        drawRGB(g, pixels, 0, glyph.width, x, y, glyph.width, glyph.font->m_glyphHeight, true);
    return glyph.width;
}

std::int32_t paintCharLines(ASprite* font, platform::javax_microedition_lcdui_Graphics* g,
                            std::int32_t character, std::int32_t x, std::int32_t y) {
    const Glyph glyph = findGlyph(font, character);
    if (!glyph.font || glyph.width <= 0)
        return 0;
    if (!g) {
        rt::reportNullPointer();
        return glyph.width;
    }
    rt::IntArray* pixels = unpackIntoBuffer(glyph);
    if (!pixels)
        return glyph.width;
    const std::int32_t width = glyph.width;
    const std::int32_t height = glyph.font->m_glyphHeight;
    // Worked example: a row of 0,0,ink,ink,ink,0 gives a single line from x+2 to x+4 and nothing
    // for the transparent runs.
    for (std::int32_t row = 0; row < height; ++row) {
        std::int32_t run = 0;
        while (run < width) {
            const std::int32_t colour = rt::IntArray::get(pixels, row * width + run);
            std::int32_t end = run + 1;
            while (end < width && rt::IntArray::get(pixels, row * width + end) == colour)
                ++end;
            if (colour != 0) {
                // The alpha byte, including the drawn bits, is dropped because the pen colour is
                // RGB only.
                g->setColor(colour & 0xFFFFFF);
                g->drawLine(x + run, y + row, x + end - 1, y + row);
            }
            run = end;
        }
    }
    return glyph.width;
}

} // namespace game
