#pragma once

// The promotion screen's painting and its touch hit test. The painters draw
// with the screen's own bitmap font and record where the list rows, the list
// arrows and the link button went; the hit test reads those places.

#include <cstdint>

namespace platform {
class javax_microedition_lcdui_Graphics;
}

namespace rt {
class String;
}

namespace game::promo {

// Lines a painted text may have: the line-width table's slots.
inline constexpr std::int32_t kPromoLineWidthSlots = 10;

void paint(platform::javax_microedition_lcdui_Graphics* g);
// Draws `text` at (x, y) by `anchor` (MIDP anchor bits), or only measures it
// while the measure flag is set; the size goes to the text-size statics.
void drawText(rt::String* text, platform::javax_microedition_lcdui_Graphics* g, std::int32_t x,
              std::int32_t y, std::int32_t anchor);
// Measures `text` without drawing.
void measureText(rt::String* text);
void paintProgressBar(platform::javax_microedition_lcdui_Graphics* g, std::int32_t y, std::int32_t width,
                      std::int32_t step, std::int32_t count);
// Places the link button from its label.
void layoutLinkButton();
// A triangle of `size` pixels with its apex at (x, y), its ink edge in
// 0x00B4EF and its inside in `colour`: vertical, direction 0 points up and
// 1 down (the list's scroll arrows); horizontal, 0 points right and 1 left.
void drawArrow(platform::javax_microedition_lcdui_Graphics* g, std::int32_t x, std::int32_t y,
               std::int32_t size, std::int32_t colour, bool vertical, std::int32_t direction);
// A vertical ramp from `topColour` on row y to `bottomColour` on row
// y + height, a line a row cut at the screen's right edge and bottom;
// `mirrored` reaches `bottomColour` at the middle row and returns to
// `topColour` on the last.
void fillGradient(platform::javax_microedition_lcdui_Graphics* g, std::int32_t x, std::int32_t y,
                  std::int32_t width, std::int32_t height, std::int32_t topColour, std::int32_t bottomColour,
                  bool mirrored);

// The action under (x, y) on the screen; 0 for none. In list mode a tap on
// a row that is not selected selects it.
std::int32_t actionAtPoint(std::int32_t x, std::int32_t y);

} // namespace game::promo
