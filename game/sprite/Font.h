#pragma once

// Bitmap-font text: a font is an `ASprite` whose frames are glyphs. Frame 0
// holds the line metrics in the y offsets of its first three frame-modules
// (the top of a line, its bottom, the top of the next line); frame 1 is the
// glyph of every character the map lacks; the x offset of a glyph frame's
// first frame-module is the glyph's advance. A character map, built from a
// short array of the font pack, turns a 16-bit character code into a glyph
// frame through buckets of (code, frame) pairs, a code belonging to bucket
// code mod N.
//
// Text codes, the same for measuring, drawing and line breaking:
//   10        next line
//   32        space (the underscore glyph centred in it while underlining)
//   1, p      palette p (255: the palette saved when the draw began)
//   2, n      glyph frame n itself
//   < 32      any other: skipped
//   \^  \_    bold and underline toggled
//   \d        palette d - 48 (ignored when it is no palette of the sprite)
// A code that takes a parameter as the last character of the range ends the
// range: nothing past the text is read.
//
// A sprite that delegates its text to a `BitmapFont` (Glyphs.h; none does in
// this game's data, and the configuration's `USE_SYSTEM_FONT` that allows it is
// off) maps every character to itself and draws it through `paintChar`. Its
// metrics come from the font object: no top offset, the font's glyph height
// as line height, a quarter of it as line spacing, a space of 6 (written
// into the font object too) and a gap of 1 after each character. It draws a
// character only while the pen's y lies within the sprite's vertical bounds
// (`setSystemFontBounds`); a character outside them still advances the pen.
//
// With the configuration's `USE_LINE_HEIGHT_FIELD` off (on in this game) a
// font that does not delegate is a font of modules: its glyphs are the
// frame-modules of frame 0 (with `MEASURE_CHAR_FRAMES`, its frames), found
// through the code table all such fonts share (`setSharedCharTable`), not
// through a map of its own, which `buildCharMap` then leaves alone. Module 0
// gives the line: its height is the line height, half of it the line
// spacing and its width the space; the x offset of frame-module 0 is the
// gap after each character, and the top offset is 0. A glyph advances by
// the width of the module it places less its x offset, or with
// `MEASURE_CHAR_FRAMES` by the width of its measured frame; a glyph past
// the font's draws nothing and advances 0.
//
// Switches this game leaves at their defaults: without `USE_TEXT_ESCAPES` a
// backslash is an ordinary character; with `SKIP_TEXT_ESCAPES` every
// backslash pair is consumed without effect; with `IGNORE_STYLE_ESCAPES`
// the bold and underline pairs are; with `DEBUG_MESSAGES` a character the map
// lacks logs a line each time it is looked up.
//
// With the text-scale switch on, a sprite whose `m_textScale` is not
// negative measures, draws and breaks text with its metrics scaled
// (`ASprite::scaledText`): the stored metrics stay as the font gives them,
// and the readers below answer them scaled.
//
// Results go to statics (`FontStatics`); the range statics `s_textStart`,
// `s_textEnd` and `s_textLimit` of SpriteStatics.h (-1: not set) narrow what
// is measured and drawn. Both are cut to the text, so no setting of them
// reads outside it. Game thread only; nothing here allocates.

#include "runtime/Array.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <cstdint>

namespace platform {
class javax_microedition_lcdui_Graphics;
}

namespace game {

class ASprite;
class BitmapFont;

struct FontStatics {
    // Width of the widest line and height of the last measured text.
    std::int32_t s_textWidth = 0;
    std::int32_t s_textHeight = 0;
    // The palette a draw with `keepPalette` (or a text box) started with;
    // text code 1, 255 goes back to it.
    std::int32_t s_savedPalette = 0;
    // The shared result of `computeLineBreaks` (TextLayout.h).
    rt::ShortArray* s_lineBreaks = nullptr;

    RT_REFERENCE_FIELDS(FontStatics, rt::NoReferenceBase, s_lineBreaks)
};

inline FontStatics& fontStatics() {
    return rt::statics<FontStatics>();
}

// Whether `font` draws its text through its `BitmapFont`: it says so and the
// configuration allows it.
bool delegatesText(const ASprite* font);

// Makes `font` delegate its text to `bitmapFont` (which the configuration's
// `USE_SYSTEM_FONT` must allow), drawing on any line until
// `setSystemFontBounds` narrows it, and takes its metrics from it; the
// font object takes its glyph-image cache index (`takeGlyphCacheIndex`). A
// null sprite or font is reported and changes nothing.
void useSystemFont(ASprite* font, BitmapFont* bitmapFont);
// A delegating sprite draws a character only while the pen's y (the top of
// its line) lies from `minY` to `maxY`, both included: a scrolled text keeps
// to its window.
void setSystemFontBounds(ASprite* font, std::int32_t minY, std::int32_t maxY);

// The code table every font of modules made after this call finds its
// glyphs through (entry c, read unsigned: the glyph of character c; a code
// past it shows glyph 0). Only read with the configuration's
// `USE_LINE_HEIGHT_FIELD` off.
void setSharedCharTable(rt::ByteArray* table);

// Builds the sprite's character map from the map data (N, N first pairs,
// then runs of bucket, count, pairs) and updates the metrics. A map with
// no buckets or fewer entries than its first pairs need is rejected: the
// sprite keeps no map and every character shows glyph 1. A pair whose glyph
// is not one of the sprite's frames is dropped, alone: its character shows
// glyph 1 and the rest of the map stays. A run naming a bucket outside
// 0..N-1 or a count that reaches past the data stops the reading there;
// what was read stays. Each fault logs one line. A null sprite is reported;
// a delegating sprite is left alone.
void buildCharMap(ASprite* font, rt::ShortArray* map);
// Line metrics from frame 0 and the space width from the space's glyph.
void updateFontMetrics(ASprite* font);
void updateLineHeight(ASprite* font);
void updateLineSpacing(ASprite* font);
void updateSpaceWidth(ASprite* font);
// Frame fonts have no gap between characters: 0.
void updateCharSpacing(ASprite* font);

// How many glyphs the font has: a frame font's frames, a module font's
// frame-modules of frame 0 (its frames, when glyphs are measured as frames).
// A delegating sprite's glyphs are characters: 0.
std::int32_t glyphCount(const ASprite* font);
// Glyph frame of character `code`; 1 when the map lacks it or there is no map.
std::int32_t getCharIndex(const ASprite* font, std::int32_t code);
// Advance of glyph frame `glyph` (of character `glyph` in a delegating
// sprite's font object), under the text scale.
std::int32_t getCharWidth(const ASprite* font, std::int32_t glyph);
// The space's advance and the gap after each glyph, as the metrics hold
// them, under the text scale.
std::int32_t getSpaceWidth(const ASprite* font);
std::int32_t getCharSpacing(const ASprite* font);

// Measures `text` (or `chars` when it is null) into `s_textWidth` and
// `s_textHeight`: the widest line, and n line heights plus n - 1 line
// spacings for n lines. Both null: the results keep their values. The
// sprite's bold switch is read, not changed.
void measureString(ASprite* font, rt::String* text, rt::CharArray* chars);
// Draws `text` (or `chars`) with the pen's top-left at (x, y) moved by the
// anchor (right or centre by the measured width, bottom or centre by the
// height); every line starts at the anchored x. Glyphs paint in the current
// palette; text codes change the palette and the bold and underline
// switches of the sprite, which stay as the text leaves them, except the
// palette with `keepPalette`, which is put back at the end.
void drawString(ASprite* font, platform::javax_microedition_lcdui_Graphics* g, rt::String* text,
                rt::CharArray* chars, std::int32_t x, std::int32_t y, std::int32_t anchor, bool keepPalette);
inline void drawText(ASprite* font, platform::javax_microedition_lcdui_Graphics* g, rt::String* text,
                     std::int32_t x, std::int32_t y, std::int32_t anchor, bool keepPalette) {
    drawString(font, g, text, nullptr, x, y, anchor, keepPalette);
}

// Selects the characters [start, end) of the text of the font's next calls
// (the range statics) for as long as it lives; the range is cleared again
// at its end.
class TextRangeScope {
public:
    TextRangeScope(std::int32_t start, std::int32_t end);
    ~TextRangeScope();
    TextRangeScope(const TextRangeScope&) = delete;
    TextRangeScope& operator=(const TextRangeScope&) = delete;
};

// Builds the character map of font `fontSlot` of the font table from the
// short array at `entry` of the open pack. A font slot without a sprite, or
// an entry that is no short array, logs one line (the latter leaves the
// font without a map).
void loadCharMap(std::int32_t fontSlot, std::int32_t entry);

} // namespace game
