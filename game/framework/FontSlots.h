#pragma once

// The font table's slots: the game's three bitmap fonts, named once by the
// font each holds. Entry n of the font pack is loaded into slot n (its
// character map is entry n + 3), so tools/mkdata, which writes the pack,
// and tools/datacheck, which measures the texts in them, use these names
// too. A font serves several screens; what it sets on each is said here.
//
// A plain enum with a fixed type, as the sprite slots are: the painters take
// a font as an `int32_t` and walk the table by number.

#include <cstdint>

namespace game {

enum FontSlot : std::int32_t {
    // The plain font: the text screen's page, the screen headers' titles
    // and the values of the results panel.
    kPageFont = 0,
    // The large bold font: menu items, the loading screen's title, the
    // title's prompt and the results panel's title.
    kMenuFont = 1,
    // The small bold font: running text, lists, questions, the soft keys
    // and the head-up display.
    kLabelFont = 2,
};

// The fonts the game has, in slots 0 to 2 of the font table.
inline constexpr std::int32_t kFontCount = 3;
// The font table's length: the game makes room for six fonts and fills the
// first three.
inline constexpr std::int32_t kFontTableLength = 6;

} // namespace game
