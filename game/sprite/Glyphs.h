#pragma once

// `BitmapFont`: the font object of a sprite that delegates its text to packed
// glyph bits (a few bits per pixel, in one or two colours), and the
// character painters that draw from it. A glyph's index is the position of
// its character in the font's character string.
//
// Pixel i of glyph g (row by row, width x height pixels) is the value
//   (bits[offsets[g] + (i >> byteShift)] >> ((i & pixelInByteMask) << bitShift))
//     & valueMask
// of the signed byte; value 1 is the ink colour, 2 and above the shade
// colour when the font has two colours, else transparent. Offsets and
// widths come with the data: a glyph whose bits reach past the data reads
// the missing bytes as 0, and a glyph is never written past its buffer.
//
// `drawString` (Font.h) paints every character of a delegating sprite
// through `paintChar`. Sprites delegate only where the system-font switch is
// on, which this game's configuration leaves off, and no font of the game's
// data is a `BitmapFont`, so the game's own texts never reach these
// painters. Game thread only.

#include "runtime/Array.h"
#include "runtime/Object.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <cstdint>

namespace platform {
class javax_microedition_lcdui_Graphics;
}

namespace game {

class ASprite;

class BitmapFont final : public rt::Object {
public:
    static constexpr rt::ClassId kClassId = rt::ClassId::BitmapFont;

    // Every field 0, false or null, but the image-cache index (none).
    BitmapFont()
        : Object(kClassId) {}

    std::int32_t m_glyphHeight = 0;
    std::int32_t m_inkColour = 0;
    std::int32_t m_shadeColour = 0;
    std::int8_t m_twoColour = 0;
    rt::String* m_chars = nullptr;
    // Reused for every glyph painted with drawRGB; grown to the largest glyph.
    rt::IntArray* m_pixelBuffer = nullptr;
    rt::IntArray* m_glyphWidths = nullptr;
    rt::ByteArray* m_bits = nullptr;
    rt::IntArray* m_glyphOffsets = nullptr;
    std::int32_t m_byteShift = 0;
    std::int32_t m_pixelInByteMask = 0;
    std::int32_t m_valueMask = 0;
    std::int32_t m_bitShift = 0;
    std::int32_t m_spaceWidth = 0;
    // The glyph data is present; the painters draw nothing while clear.
    std::int8_t m_loaded = 0;
    // The font's key in the glyph-image cache, given by `takeGlyphCacheIndex`
    // when a sprite takes the font; -1: drawn without the cache.
    std::int32_t m_cacheIndex = -1;

    // The index of `character` in the character string, -1 when absent.
    std::int32_t glyphIndex(std::int32_t character) const;

    RT_REFERENCE_FIELDS(BitmapFont, Object, m_chars, m_pixelBuffer, m_glyphWidths, m_bits, m_glyphOffsets)
};

struct GlyphStatics {
    // Glyphs are drawn as horizontal runs of lines instead of pixel blocks.
    std::int8_t s_drawGlyphLines = 0;
    // The glyph-image cache, made by the sprite engine's start-up while the
    // configuration's character painter switch (`USE_CHAR_IMAGE_CACHE`) is on (off
    // in this game): the glyphs of a font with a cache index, which the same
    // switch gives each font a sprite takes, are then drawn from images kept
    // here. One image per slot, null while the slot is free, and the key of
    // each slot's image (character, font cache index, ink and shade
    // colours). Slots are taken in turn, the oldest image giving way.
    rt::ObjectArray* s_glyphImages = nullptr;
    rt::IntArray* s_glyphImageChars = nullptr;
    rt::IntArray* s_glyphImageFonts = nullptr;
    rt::IntArray* s_glyphImageInks = nullptr;
    rt::IntArray* s_glyphImageShades = nullptr;
    std::int32_t s_nextGlyphImage = 0;
    // The cache index the next font takes: each font its own, so that two
    // fonts' images of one character in one colour stay apart.
    std::int32_t s_nextFontCacheIndex = 0;

    RT_REFERENCE_FIELDS(GlyphStatics, rt::NoReferenceBase, s_glyphImages, s_glyphImageChars,
                        s_glyphImageFonts, s_glyphImageInks, s_glyphImageShades)
};

inline GlyphStatics& glyphStatics() {
    return rt::statics<GlyphStatics>();
}

// How many glyph images the cache keeps: a screen of text in the game's
// fonts.
inline constexpr std::int32_t kGlyphImageSlots = 128;

// Makes the glyph-image cache `slots` images large (none when 0 or less),
// dropping what it held. The fonts keep their cache indexes.
void makeGlyphImageCache(std::int32_t slots);
// While the character painter switch is on, gives `font` the next cache
// index unless it has one; with the switch off the font keeps none. The
// font's set-up (`useSystemFont`) calls it.
void takeGlyphCacheIndex(BitmapFont* font);

// Fills `out` with the ARGB pixels of `glyph`, row by row, and answers it;
// a new array when `out` is null or shorter than the glyph (a shorter one
// would be written past its end by the glyph's last rows). A glyph of no
// pixels leaves `out` untouched. Every pixel drawn carries 0x0F000000 too.
rt::IntArray* unpackGlyphPixels(BitmapFont* font, std::int32_t glyph, rt::IntArray* out);

// The advance of `character` in the sprite's font object: the sprite's
// space width for a space, 0 for the separator '|' and for a character the
// font lacks (or a font not loaded), else the glyph's width.
std::int32_t glyphAdvance(const ASprite* font, std::int32_t character);
// Paints `character` of the sprite's font object with its top-left at (x, y)
// and answers its advance (`glyphAdvance`): from the glyph-image cache when
// the character painter switch is on, the cache holds slots and the font has
// a cache index; else as lines when they are switched on; else through
// drawRGB.
std::int32_t paintChar(ASprite* font, platform::javax_microedition_lcdui_Graphics* g, std::int32_t character,
                       std::int32_t x, std::int32_t y);
// The glyph drawn from its image in the glyph-image cache, made from the
// decoded glyph on a miss.
std::int32_t paintCharImage(ASprite* font, platform::javax_microedition_lcdui_Graphics* g,
                            std::int32_t character, std::int32_t x, std::int32_t y);
// The glyph decoded into the font's buffer and drawn with drawRGB.
std::int32_t paintCharRGB(ASprite* font, platform::javax_microedition_lcdui_Graphics* g,
                          std::int32_t character, std::int32_t x, std::int32_t y);
// The glyph drawn as horizontal lines, one per run of a colour in a row.
std::int32_t paintCharLines(ASprite* font, platform::javax_microedition_lcdui_Graphics* g,
                            std::int32_t character, std::int32_t x, std::int32_t y);

} // namespace game
