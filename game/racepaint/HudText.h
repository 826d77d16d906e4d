#pragma once
// Text of the race's painters without a new object per frame: a text is
// composed in the shared text buffer (where `formatTime` and
// `formatNumber` write theirs), copied into one character array made once,
// and drawn or measured from a range of that array with a bitmap font of
// the font table. Fixed texts come from the text table and the constant
// strings, whose objects already exist. A text drawn again as it was is
// drawn from a picture of its glyphs kept for it (`HudTextStatics`).
//
// Game thread only.
#include "game/framework/Anchors.h"
#include "game/framework/FontSlots.h"
#include "runtime/Array.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <cstdint>

namespace lib {
class StringBuffer;
}

namespace game {

// The most characters a composed text keeps.
inline constexpr std::int32_t kHudTextCapacity = 64;

// The texts kept as pictures, at most this many at a time.
inline constexpr std::int32_t kKeptSlots = 8;
// The texts of the text table kept as decoded, at most this many at a time.
inline constexpr std::int32_t kTableTextSlots = 4;

struct HudTextStatics {
    // The copy of the shared buffer that texts are drawn from.
    rt::CharArray* s_hudChars = nullptr;
    std::int32_t s_hudLength = 0;
    // The texts drawn, each with what it was drawn from (`kKeptSlots`
    // entries): the font object, a copy of its palette's colours and its
    // module data, a copy of the units, and ints of the palette number, the
    // place (x, y, anchor), the measure the draw left, the colour its glyphs'
    // blank modules left the Graphics in and the picture's box. A text drawn
    // again as it was the time before is kept as one ARGB picture of its
    // glyphs (`s_keptPictures`), which later draws of it blend in one pass
    // where each glyph's frame was walked, looked up and blended alone. The
    // same font object, palette number, colours, module data, metrics
    // (top offset, space, gap, line height, text scale), units and place,
    // and a font without bold or underline, mean the same glyphs at the same
    // pixels; anything else draws the text as it is and keeps it anew. A text
    // is kept only where its glyphs draw as plain blends (`plainFrameModules`)
    // whose pixels no two glyphs share, and never while the drawing tap
    // watches (the glyphs then paint one by one).
    rt::ObjectArray* s_keptFonts = nullptr;
    rt::ObjectArray* s_keptColours = nullptr;
    rt::ObjectArray* s_keptData = nullptr;
    rt::ObjectArray* s_keptUnits = nullptr;
    rt::ObjectArray* s_keptPictures = nullptr;
    rt::IntArray* s_keptInts = nullptr;
    std::int32_t s_keptNext = 0;
    // The texts of the text table the painters asked for (`hudTableText`):
    // by slot (`kTableTextSlots`) the text's id (-1 for none) and its string
    // as the table answered it, with the table's offsets and bytes they were
    // decoded from (`s_tableOffsets`, `s_tableBytes`). A table's bytes are
    // not written once it is installed, and a table read in comes in new
    // arrays (these are held, so no new table takes their place), so while
    // the loaded table is the same pair of arrays each id decodes to the
    // same units: any other pair (a text pack read in or dropped) empties
    // the slots. Kept only where the table decodes a text on every call
    // (one table, not cached as strings).
    rt::IntArray* s_tableIds = nullptr;
    rt::ObjectArray* s_tableTexts = nullptr;
    rt::Object* s_tableOffsets = nullptr;
    rt::Object* s_tableBytes = nullptr;
    std::int32_t s_tableNext = 0;

    RT_REFERENCE_FIELDS(HudTextStatics, rt::NoReferenceBase, s_hudChars, s_keptFonts, s_keptColours,
                        s_keptData, s_keptUnits, s_keptPictures, s_keptInts, s_tableIds, s_tableTexts,
                        s_tableOffsets, s_tableBytes)
};

inline HudTextStatics& hudTextStatics() {
    return rt::statics<HudTextStatics>();
}

// Makes the character array (start-up; a later first use makes it too).
void hudTextStaticInit();

// The shared text buffer, emptied.
lib::StringBuffer* clearedHudBuffer();
// Copies the shared buffer (at most `kHudTextCapacity` units) into the
// character array and answers its length.
std::int32_t takeHudBuffer();
// The index of the first `unit` in the taken text; its length when none.
std::int32_t hudTextIndexOf(char16_t unit);

// Units [start, end) of the taken text in `font` and `palette` at (x, y).
void drawHudText(std::int32_t font, std::int32_t palette, std::int32_t start, std::int32_t end,
                 std::int32_t x, std::int32_t y, std::int32_t anchor);
// The whole taken text.
void drawHudBuffer(std::int32_t font, std::int32_t palette, std::int32_t x, std::int32_t y,
                   std::int32_t anchor);
// A text of the table (or any string) in `font` and `palette`.
void drawHudString(std::int32_t font, std::int32_t palette, rt::String* text, std::int32_t x, std::int32_t y,
                   std::int32_t anchor);
// How many kept texts are drawn from their pictures.
std::int32_t keptTextPictures();
// The width and the height of the taken text, and of a string, in `font`.
std::int32_t hudBufferWidth(std::int32_t font);
std::int32_t hudStringWidth(std::int32_t font, rt::String* text);
std::int32_t hudTextHeight();

// Takes `label` followed by `value` in decimal, a minus sign first below 0:
// the units the shared buffer's appends of both give (at most
// `kHudTextCapacity` of them), written straight into the character array,
// where the number's append formatted it through the C library and a
// string of its own every frame. The shared buffer is left as it was. A
// null label takes "null" first, as the append does.
std::int32_t takeLabelledNumber(rt::String* label, std::int32_t value);
// Formats into the shared buffer and takes it: a time (`formatTime` with
// minutes and hundredths), and a number with the thousands separator of
// text 81's first character.
std::int32_t takeTime(std::int32_t time, bool withSign);
std::int32_t takeNumber(std::int32_t value, bool keepFour);

// Text `id` of the text table, as `getString` answers it; its string is
// kept, where the table decodes a text on every call, while the loaded
// table is the one it was decoded from, so that a label drawn on every
// frame is not decoded into a new string on every frame. Null and missing
// texts are asked for every time (a missing text is logged as it is).
rt::String* hudTableText(std::int32_t id);

// The constant string `number`.
rt::String* constantText(std::int32_t number);

} // namespace game
