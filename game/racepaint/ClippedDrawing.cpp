/*
 * Cuts rectangle fills and lines to the current clip, in 64-bit arithmetic, before they reach the
 * drawing wrappers. frameClip reads the clip afresh on every call. ClippedFill keeps one reading,
 * the Graphics and whether to call that Graphics directly; fillRectClipped makes a new one per
 * rectangle. drawLineClipped slides line ends onto the left and right edges with slide.
 */
#include "game/racepaint/ClippedDrawing.h"

#include "game/framework/DrawingTap.h"
#include "game/framework/GameGraphics.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/sprite/Drawing.h"
#include "game/sprite/TargetBuffer.h"
#include "platform/lcdui/Graphics.h"

#include <algorithm>

namespace game {

namespace {

struct Clip {
    std::int64_t left, top, right, bottom;
};

// The sprite target's rectangle while the engine draws into it, else the
// frame Graphics' clip.
Clip frameClip() {
    if (drawsIntoTargetBuffer()) {
        const TargetBufferStatics& t = targetBufferStatics();
        const std::int64_t left = t.s_targetClipX;
        const std::int64_t top = t.s_targetClipY;
        return {left, top, left + t.s_targetClipWidth, top + t.s_targetClipHeight};
    }
    platform::javax_microedition_lcdui_Graphics* g = loopStatics().s_graphics;
    const std::int64_t left = getClipX(g);
    const std::int64_t top = getClipY(g);
    return {left, top, left + getClipWidth(g), top + getClipHeight(g)};
}

// `from` moved toward `to` by the share (cut / run) of the way, dividing
// toward zero; |cut| <= |run| keeps the result between the two.
std::int64_t slide(std::int64_t from, std::int64_t to, std::int64_t cut, std::int64_t run) {
    // Example: slide(10, 30, 5, 20) gives 10 + 5 * 20 / 20 = 15; the product is taken in 64 bits,
    // so 32-bit inputs cannot overflow it.
    return from + cut * (to - from) / run;
}

} // namespace

ClippedFill::ClippedFill() {
    const Clip clip = frameClip();
    m_left = clip.left;
    m_top = clip.top;
    m_right = clip.right;
    m_bottom = clip.bottom;
    m_g = loopStatics().s_graphics;
    // Read once here: while it holds, each fill calls the Graphics' own fillRect and skips the
    // game::fillRect wrapper.
    m_straight = m_g && !drawingTap() && !config().FILL_RECT_AS_IMAGE && drawsUnscaled();
}

void ClippedFill::fillRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) const {
    std::int64_t left = x, top = y, width = w, height = h;
    // A rectangle that ends exactly on the left or top edge passes this test: x = -5 and w = 5
    // with m_left = 0 give 0, which is not below 0, and the cut below leaves width 0.
    if (left >= m_right || left + width < m_left || top >= m_bottom || top + height < m_top)
        return;
    if (left < m_left) {
        width -= m_left - left;
        left = m_left;
    }
    if (left + width >= m_right)
        width = m_right - left;
    if (top < m_top) {
        height -= m_top - top;
        top = m_top;
    }
    if (top + height >= m_bottom)
        height = m_bottom - top;
    const auto x1 = static_cast<std::int32_t>(left), y1 = static_cast<std::int32_t>(top);
    const auto w1 = static_cast<std::int32_t>(width), h1 = static_cast<std::int32_t>(height);
    if (m_straight)
        m_g->fillRect(x1, y1, w1, h1);
    else
        game::fillRect(m_g, x1, y1, w1, h1);
}

void fillRectClipped(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    ClippedFill().fillRect(x, y, w, h);
}

void drawLineClipped(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    const Clip clip = frameClip();
    const std::int64_t lastColumn = clip.right - 1;
    std::int64_t ax = x1, ay = y1, bx = x2, by = y2;
    if (ax == bx) {
        if (ay == by || ax >= clip.right || ax < clip.left || std::max(ay, by) < clip.top ||
            std::min(ay, by) >= clip.bottom)
            return;
    } else {
        // (lx, ly) the left end, (rx, ry) the right one.
        const bool rising = ax < bx;
        // References into ax, ay, bx and by, so the slides below change the ends that drawLine
        // receives, whichever way the line runs.
        std::int64_t& lx = rising ? ax : bx;
        std::int64_t& ly = rising ? ay : by;
        std::int64_t& rx = rising ? bx : ax;
        std::int64_t& ry = rising ? by : ay;
        if (lx >= clip.right || rx < clip.left)
            return;
        if (lx < clip.left) {
            // Example: left end (-10, 0), right end (10, 20), clip left 0: ly = 0 + 10 * 20 / 20 =
            // 10, so the end becomes (0, 10).
            ly = slide(ly, ry, clip.left - lx, rx - lx);
            lx = clip.left;
        }
        if (rx >= clip.right) {
            // The run uses lx after any slide, with ly slid to match. Example: (0, 10) to (10, 20)
            // with clip right 5 gives lastColumn 4 and ry = 20 + 6 * (10 - 20) / 10 = 14, so the
            // end becomes (4, 14).
            ry = slide(ry, ly, rx - lastColumn, rx - lx);
            rx = lastColumn;
        }
    }
    // Checked after the sliding, because a horizontal line may have been cut down to one point.
    if (ay == by) {
        if (ax == bx || ay >= clip.bottom || ay < clip.top)
            return;
    } else if (std::min(ay, by) >= clip.bottom || std::max(ay, by) < clip.top) {
        return;
    }
    drawLine(static_cast<std::int32_t>(ax), static_cast<std::int32_t>(ay), static_cast<std::int32_t>(bx),
             static_cast<std::int32_t>(by));
}

} // namespace game
