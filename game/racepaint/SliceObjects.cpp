/*
 * Draws the flat lane objects. paintSliceObject projects an object's near and far ends from a road
 * slice's edges into a screen trapezoid and picks its pixel block, and drawScaledPixels maps that
 * block onto the trapezoid. The trapezoid is first cut to the screen, then composed row by row in
 * the shared screen-sized buffer, with the fill pattern around each row's span, and handed to the
 * frame's Graphics in one drawRGB. prepareScaledPixelsBuffer asks for that buffer ahead of time,
 * so drawing does not have to grow it.
 */
#include "game/racepaint/SliceObjects.h"

#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/States.h"
#include "game/race/data/TrackData.h"
#include "game/racepaint/RoadImages.h"
#include "game/sprite/SpriteStatics.h"
#include "game/sprite/TransformBlit.h"
#include "runtime/javamath.h"

#include <algorithm>
#include <cstring>

namespace game {

namespace {

// The race's fixed point, for the lane object's projection.
constexpr std::int32_t kShift = 12;
// The trapezoid's positions and steps: 16 fraction bits in 64 bits. With 12,
// a step over a span many times wider than the block (an object near the
// camera, mostly off the screen) loses whole source pixels by its far end.
constexpr std::int32_t kMapShift = 16;
// Half of one unit in kMapShift fraction bits, added before the shift so that rounded() rounds to
// the nearest integer.
constexpr std::int64_t kHalf = std::int64_t{1} << (kMapShift - 1);

// Fixed point to the nearest integer, halves up.
std::int64_t rounded(std::int64_t value) {
    // The arithmetic shift floors, so 1.5 becomes 2 and -1.5 becomes -1.
    return (value + kHalf) >> kMapShift;
}

// The shared buffer with room for a screen of pixels.
rt::IntArray* screenPixelBuffer() {
    const OrvelLibConfig& c = config();
    // A negative screen dimension counts as 0, so the size asked for is never negative.
    return ensurePixelBuffer(std::max(c.s_screenWidth, 0) * std::max(c.s_screenHeight, 0));
}

// Transparent pixels over [from, to) of a buffer row.
void clearSpan(std::int32_t* row, std::int64_t from, std::int64_t to, const std::int32_t* pattern) {
    // Copies from the pattern's start, so the pattern must hold at least to - from entries; the
    // caller checks that it holds boxWidth.
    if (to > from)
        std::memcpy(row + from, pattern, static_cast<std::size_t>(to - from) * sizeof(std::int32_t));
}

} // namespace

void drawScaledPixels(rt::IntArray* pixels, std::int32_t top, std::int32_t bottom, std::int32_t topLeft,
                      std::int32_t topRight, std::int32_t bottomLeft, std::int32_t bottomRight) {
    const RoadImageStatics& s = roadImageStatics();
    const std::int64_t screenWidth = config().s_screenWidth;
    const std::int64_t screenHeight = config().s_screenHeight;
    const std::int64_t sourceWidth = s.s_backgroundWidth;
    const std::int64_t sourceHeight = s.s_backgroundHeight;
    // A missing block, or one shorter than s_backgroundWidth x s_backgroundHeight, is not drawn,
    // so every source index below stays inside it.
    if (!pixels || sourceWidth < 1 || sourceHeight < 1 || sourceWidth * sourceHeight > pixels->length())
        return;
    // Empty or reversed trapezoids, and ones wholly above or below the screen, draw nothing.
    if (top >= bottom || topLeft > topRight || bottomLeft > bottomRight || bottom < 1 || top >= screenHeight)
        return;
    // 64 bits, so that no trapezoid can wrap the positions.
    std::int64_t rows = static_cast<std::int64_t>(bottom) - top;
    // The source rows advanced per screen row: 20 source rows over 40 screen rows give 0.5
    // (32768).
    const std::int64_t rowStep = (sourceHeight << kMapShift) / rows;
    const std::int64_t leftStep = ((static_cast<std::int64_t>(bottomLeft) - topLeft) << kMapShift) / rows;
    const std::int64_t rightStep = ((static_cast<std::int64_t>(bottomRight) - topRight) << kMapShift) / rows;
    std::int64_t sourceRow = 0;
    std::int64_t left = static_cast<std::int64_t>(topLeft) << kMapShift;
    std::int64_t right = static_cast<std::int64_t>(topRight) << kMapShift;
    std::int64_t y = top;
    // Rows above the screen are skipped by advancing the source row and both edges by -y steps:
    // with top -10 and the step of 0.5 above, 30 rows remain and the source starts at row 5.
    if (y < 0) {
        rows += y;
        if (rows < 1)
            return;
        sourceRow -= y * rowStep;
        if (sourceRow < 0 || sourceRow >= sourceHeight << kMapShift)
            return;
        left -= y * leftStep;
        right -= y * rightStep;
        y = 0;
    }
    if (rounded(sourceRow) < 0 || rounded(sourceRow) >= sourceHeight)
        return;
    std::int64_t lastLeft = bottomLeft, lastRight = bottomRight;
    // Rows past the screen's bottom are dropped; lastLeft and lastRight become the edges of the
    // last row still drawn, for the bounding box.
    if (bottom > screenHeight) {
        const std::int64_t cut = bottom - screenHeight;
        rows -= cut;
        if (rows < 1)
            return;
        lastLeft = rounded((lastLeft << kMapShift) - cut * leftStep);
        lastRight = rounded((lastRight << kMapShift) - cut * rightStep);
    }
    // The edges are straight, so the widest extent lies at their ends; the box is then cut to the
    // screen columns [0, screenWidth).
    std::int64_t boxLeft = std::min<std::int64_t>(topLeft, lastLeft);
    std::int64_t boxRight = std::max<std::int64_t>(topRight, lastRight);
    if (boxLeft >= screenWidth || boxRight < 1)
        return;
    boxLeft = std::max<std::int64_t>(boxLeft, 0);
    boxRight = std::min(boxRight, screenWidth);
    const std::int64_t boxWidth = boxRight - boxLeft;
    if (boxWidth < 1)
        return;

    // The box lies on the screen: a buffer of one screen holds any object,
    // and it is made once (`prepareScaledPixelsBuffer`), not grown object by
    // object.
    rt::IntArray* buffer = screenPixelBuffer();
    rt::IntArray* pattern = s.s_fillPattern;
    // A missing or too short fill pattern is rebuilt by the statics' init before the draw gives
    // up.
    if (!pattern || pattern->length() < boxWidth) {
        roadImageStaticInit();
        pattern = s.s_fillPattern;
    }
    if (!buffer || buffer->length() < boxWidth * rows || !pattern || pattern->length() < boxWidth)
        return;
    {
        // No allocation while these are held.
        std::int32_t* out = rt::IntArray::span(buffer).data();
        const std::int32_t* clear = rt::IntArray::span(pattern).data();
        const std::int32_t* source = rt::IntArray::span(pixels).data();
        for (std::int64_t row = 0; row < rows; ++row) {
            const bool first = row == 0;
            const std::int64_t xl = first ? rounded(left) : left >> kMapShift;
            const std::int64_t xr = first ? rounded(right) : right >> kMapShift;
            const std::int64_t sr = std::clamp<std::int64_t>(
                first ? rounded(sourceRow) : sourceRow >> kMapShift, 0, sourceHeight - 1);
            // Columns of the line count from the box's left edge.
            std::int32_t* line = out + row * boxWidth;
            const std::int64_t from = std::clamp(xl, boxLeft, boxRight) - boxLeft;
            // A row whose edges meet or cross gets no span and is cleared whole.
            const std::int64_t to = xr > xl ? std::clamp(xr, boxLeft, boxRight) - boxLeft : from;
            clearSpan(line, 0, from, clear);
            if (to > from) {
                // The step spans the row's unclipped width, so the picture keeps its scale where
                // the box cuts the span.
                const std::int64_t step = (sourceWidth << kMapShift) / (xr - xl);
                const std::int32_t* sourceLine = source + sr * sourceWidth;
                // Starts u at the source column under the first visible pixel: with xl -50, xr 50,
                // a source 20 wide and boxLeft 0, the step is 0.2 and u starts at 10.
                std::int64_t u = (from + boxLeft - xl) * step;
                for (std::int64_t x = from; x < to; ++x, u += step)
                    line[x] = sourceLine[u >> kMapShift];
            }
            clearSpan(line, std::max(to, from), boxWidth, clear);
            sourceRow += rowStep;
            left += leftStep;
            right += rightStep;
        }
    }
    // y is the first drawn row (0 when the top was cut), and rows is the count left after both
    // cuts.
    drawRGB(loopStatics().s_graphics, buffer, 0, static_cast<std::int32_t>(boxWidth),
            static_cast<std::int32_t>(boxLeft), static_cast<std::int32_t>(y),
            static_cast<std::int32_t>(boxWidth), static_cast<std::int32_t>(rows), true, true, 0);
}

// Called only for its side effect, so that the buffer exists before a lane object needs it.
void prepareScaledPixelsBuffer() {
    (void)screenPixelBuffer();
}

void paintSliceObject(std::int32_t lateral, const SliceEdge& nearEdge, const SliceEdge& farEdge, bool wide,
                      const SliceObjectView& view) {
    using rt::imul;
    using rt::isub;
    // A wide object covers two lanes; half is measured to each side of its centre line.
    const std::int32_t width = wide ? imul(trackStatics().s_laneWidth, 2) : trackStatics().s_laneWidth;
    const std::int32_t half = width >> 1;
    const std::int32_t length = wide ? 1968 : 944;
    const std::int32_t middle = wide ? 2048 : 1024;
    const std::int32_t x0 = nearEdge.x, z0 = nearEdge.depth, y0 = nearEdge.height;
    const std::int32_t dz = isub(z0, farEdge.depth);
    // The object's far end lies length/4096 of the way from the near edge toward the far one: with
    // z0 1000, far depth 600 and length 944, zf is 1000 - 92 = 908.
    const std::int32_t xf = isub(x0, imul(isub(x0, farEdge.x), length) >> kShift);
    const std::int32_t yf = isub(y0, imul(isub(y0, farEdge.height), length) >> kShift);
    const std::int32_t zf = isub(z0, imul(length, dz) >> kShift);
    // zf is 0 exactly when z0 = (length x dz) >> 12; a depth of 80/4096 of
    // the slice is refused as well.
    if (isub(z0, imul(dz, middle) >> kShift) <= kNearPlaneDepth || z0 == 0 || zf == 0 ||
        z0 == imul(80, dz) >> kShift)
        return;
    // Scales carry 12 fraction bits: focal << 12 divided by a depth, so a point's screen offset is
    // x * scale >> 12.
    const std::int32_t focal = rt::ishl(view.focal, kShift);
    const std::int32_t nearScale = rt::idiv(focal, z0);
    const std::int32_t farScale = rt::idiv(focal, zf);
    auto screenX = [&](std::int32_t x, std::int32_t scale) {
        return rt::iadd(view.centerX, imul(x, scale) >> kShift);
    };
    // Rows count down from the eye level: the far end gives the top edge and the near end gives
    // the bottom edge.
    const std::int32_t top = isub(view.horizonY, imul(yf, farScale) >> kShift);
    const std::int32_t bottom = isub(view.horizonY, imul(y0, nearScale) >> kShift);
    const std::int32_t topLeft = screenX(rt::iadd(isub(xf, half), lateral), farScale);
    const std::int32_t topRight = screenX(rt::iadd(rt::iadd(xf, half), lateral), farScale);
    const std::int32_t bottomLeft = screenX(rt::iadd(isub(x0, half), lateral), nearScale);
    const std::int32_t bottomRight = screenX(rt::iadd(rt::iadd(x0, half), lateral), nearScale);
    rt::ObjectArray* blocks = roadImageStatics().s_sliceObjectPixels;
    // The wide object always shows block 2; the narrow one alternates blocks 0 and 1 with bit 4 of
    // the message count.
    const std::int32_t frame = wide ? 2 : (stateStatics().s_stateMessageCount >> 4) & 1;
    // A missing block table, or one without this frame, draws nothing.
    if (!blocks || frame >= blocks->length())
        return;
    drawScaledPixels(static_cast<rt::IntArray*>(rt::ObjectArray::get(blocks, frame)), top, bottom, topLeft,
                     topRight, bottomLeft, bottomRight);
}

} // namespace game
