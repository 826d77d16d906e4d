#pragma once

// The rectangle fill and the line of the 3D track painters, cut to the
// frame Graphics' clip before they reach `fillRect` and `drawLine`. The
// painters draw slice by slice under each slice's clip, so most of their
// calls lie partly outside it. The clip (L, T, width, height) is the frame
// Graphics' clip, or, while the drawing engine draws into its target buffer
// (game/sprite/TargetBuffer.h), that target's rectangle; its right and
// bottom edges R = L + width and B = T + height are exclusive.
//
// Threads: the game thread only.

#include <cstdint>

namespace platform {
class javax_microedition_lcdui_Graphics;
}

namespace game {

// A run of clipped rectangle fills under one clip: the clip and the way to
// the Graphics are worked out once, where fillRectClipped works them out for
// every rectangle. Make one where neither can change until the last fill:
// no clip set, no target buffer switched, no drawing tap attached or
// removed, no screen scaling or image fill switched in between. Each fill
// leaves what fillRectClipped leaves.
class ClippedFill {
public:
    ClippedFill();

    // fillRectClipped(x, y, w, h) under the clip taken at construction.
    void fillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) const;

private:
    std::int64_t m_left, m_top, m_right, m_bottom;
    platform::javax_microedition_lcdui_Graphics* m_g;
    // Whether the drawing wrapper would hand the rectangle on to the
    // Graphics as it is (no tap to tell, no scaling, no image fill): then
    // the fill goes there straight.
    bool m_straight;
};

// Fills the part of (x, y, w, h) inside the clip in the Graphics' colour. A
// rectangle that only touches the clip's left or top edge is passed on with
// width or height 0.
void fillRectClipped(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

// Draws the part of the line between the clip's left and right edges: an
// end beyond one of them slides along the line onto the edge (the right one
// onto R - 1), divisions toward zero with the products in 64 bits, so that
// far-off points cannot wrap. Lines wholly above or below the clip, and
// horizontal ones cut down to one point, are dropped; the Graphics clips
// the rest.
void drawLineClipped(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

} // namespace game
