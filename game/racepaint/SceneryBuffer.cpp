/*
 * Builds the scenery strip tables at race set-up and paints the strips each frame. setupScenery
 * turns the track's strip records into per-segment flag, offset and link tables and makes the
 * buffer. computeSceneryStrips then projects each slot's cross-section at each slice into
 * s_sceneryPoints and s_sceneryHalfWidths, so it must run before paintSceneryBuffer, which reads
 * them to fill the trapezoid from each cross-section to the one it links to at the next slice.
 * fillTexturedSpan writes texels and reports each row's written columns to noteWritten, and that
 * box and those per-row spans decide what is drawn and then cleared back to transparent.
 */
#include "game/racepaint/SceneryBuffer.h"

#include "game/framework/DrawingTap.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/race/data/TrackData.h"
#include "game/racepaint/RoadsideView.h"
#include "game/sprite/TransformBlit.h"
#include "runtime/StaticClass.h"
#include "runtime/checks.h"

#include <algorithm>
#include <limits>

namespace game {

namespace {

// This is the last main-road slice. Each piece runs from slice i to slice i + 1, so the loops stop
// before it, and its half widths stay 0.
constexpr std::int32_t kFarSlice = kMainRoadSlices - 1;
constexpr std::int32_t kStripRecord = 6;
// A segment whose surface attribute has this value gets no strips, whatever its flags say.
constexpr std::int32_t kSurfaceWithoutScenery = 5;

// Keeps the low 32 bits in two's complement, so 2^32 + 5 gives 5, and a value past the int range
// wraps instead of overflowing.
std::int32_t wrapToInt(std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
}

// (a + 2048) >> 12 of a 64-bit product, cut to 32 bits.
std::int32_t fxRoundLong(std::int64_t a) {
    // 6144 (1.5 in 4096ths) gives 2, and -6144 gives -1, because the shift floors after the half
    // is added.
    return wrapToInt((a + 2048) >> 12);
}

// Table reads that answer `outside` beyond the table: a table shorter than
// the ring has nothing there.
std::int32_t byteOr(rt::ByteArray* a, std::int64_t i, std::int32_t outside) {
    // A null table answers `outside` as well, so callers need no separate check before the tables
    // are made.
    return a && i >= 0 && i < a->length() ? rt::ByteArray::get(a, static_cast<std::int32_t>(i)) : outside;
}

std::int32_t shortAt(rt::ShortArray* a, std::int64_t i) {
    // Answers 0 outside the table, so a missing offset reads as lateral 0 and position 0.
    return a && i >= 0 && i < a->length() ? rt::ShortArray::get(a, static_cast<std::int32_t>(i)) : 0;
}

std::int32_t linkAt(std::int32_t segment, std::int32_t slot) {
    // The links table holds four bytes per segment, one for each slot. A -1 left by setupScenery,
    // or any other negative byte, means no link.
    const std::int32_t link = byteOr(sceneryStatics().s_sceneryLinks, std::int64_t{4} * segment + slot, -1);
    // A link beyond the four slots would read past the cross-sections.
    return link < kScenerySlots ? link : -1;
}

std::int32_t nextSegment(std::int32_t segment) {
    // Wraps around the ring, so the last segment is followed by 0. With no segments it always
    // answers 0.
    return segment + 1 >= trackStatics().s_segmentCount ? 0 : segment + 1;
}

// A point relative to the eye, held in 64 bits because it is later multiplied by interpolation
// steps and by the projection scale.
struct StripPoint {
    std::int64_t x;
    std::int64_t y;
    std::int64_t z;
};

// The strip's point on slice i, `pos` of the way to slice i + 1, given the
// slot's lateral offset; `exact` divides by 1024 instead of shifting.
StripPoint stripPoint(std::int32_t i, std::int32_t lateral, std::int32_t pos, bool exact) {
    const RoadsideViewStatics& v = roadsideView();
    auto along = [&](const std::int32_t* values) {
        // Slice x 100, next slice x 300 and pos 512 give 100 + (200 * 512 >> 10) = 200. The shift
        // and the division differ only on negative steps: -1 >> 10 is -1, while -1 / 1024 is 0.
        const std::int64_t step = (std::int64_t{values[i + 1]} - values[i]) * pos;
        return std::int64_t{values[i]} + (exact ? step / 1024 : step >> 10);
    };
    return {along(v.s_sliceX) + lateral, along(v.s_sliceHeight), std::int64_t{v.s_sliceDepth[i]} + pos};
}

// The cross-section of slot j at slice i of `segment`; false when it has none.
bool crossSection(std::int32_t i, std::int32_t segment, std::int32_t j, StripPoint& point) {
    SceneryStatics& s = sceneryStatics();
    // The offsets table holds eight shorts per segment: each slot's lateral offset and then its
    // position.
    const std::int64_t at = std::int64_t{8} * segment + 2 * j;
    point = stripPoint(i, shortAt(s.s_sceneryOffsets, at), shortAt(s.s_sceneryOffsets, at + 1), false);
    // A cross-section at or beyond the near depth is used as it is.
    if (point.z >= kSceneryNearDepth)
        return true;
    const std::int32_t link = linkAt(segment, j);
    // With no link there is nothing to slide along. On the slice before the far one, the linked
    // point would lie on the far slice, so that slice gets no cross-section when it is too near.
    if (link < 0 || i == kFarSlice - 1)
        return false;
    // The linked slot is read from the next segment's offsets, with the exact division.
    const std::int64_t linked = std::int64_t{8} * nextSegment(segment) + 2 * link;
    const StripPoint far =
        stripPoint(i + 1, shortAt(s.s_sceneryOffsets, linked), shortAt(s.s_sceneryOffsets, linked + 1), true);
    // Equal depths leave no edge to move along.
    if (far.z == point.z)
        return false;
    // The point moves along the line towards the far point until its depth is 200. For example, a
    // point at z 100 and x 0 with the far point at z 300 and x 400 gives go 100, x 0 + 400 * 100 /
    // 200 = 200, and z 200.
    const std::int64_t go = kSceneryNearDepth - point.z;
    point.x += (far.x - point.x) * go / (far.z - point.z);
    point.y += (far.y - point.y) * go / (far.z - point.z);
    point.z = kSceneryNearDepth;
    return true;
}

void noteWritten(SceneryStatics& s, std::int32_t left, std::int32_t right, std::int32_t row) {
    // The first write since the last draw opens the box at this row and takes a new mark. A new
    // mark invalidates every row's old pair without clearing the arrays.
    if (!s.s_spanTargetDrawn) {
        s.s_spanLeft = left;
        s.s_spanRight = right;
        s.s_spanTop = row;
        s.s_spanBottom = row + 1;
        s.s_spanTargetDrawn = true;
        // After the largest int the mark wraps to 1, never to 0, so rows that start at 0 never
        // match a live mark.
        s.s_spanMark = s.s_spanMark == std::numeric_limits<std::int32_t>::max() ? 1 : s.s_spanMark + 1;
        s.s_spanRowsKept = true;
    } else {
        s.s_spanLeft = std::min(s.s_spanLeft, left);
        s.s_spanRight = std::max(s.s_spanRight, right);
        s.s_spanTop = std::min(s.s_spanTop, row);
        s.s_spanBottom = std::max(s.s_spanBottom, row + 1);
    }
    // A row outside 0..1023 still widens the box, but the rows are no longer tracked, and
    // paintSceneryBuffer then draws and clears the one box instead.
    if (row < 0 || row >= kSpanRowCapacity) {
        s.s_spanRowsKept = false;
        return;
    }
    // The first write to a row under this mark sets the row's pair; later writes to the same row
    // only widen it.
    if (s.s_spanRowMark[row] != s.s_spanMark) {
        s.s_spanRowMark[row] = s.s_spanMark;
        s.s_spanRowLeft[row] = left;
        s.s_spanRowRight[row] = right;
        return;
    }
    s.s_spanRowLeft[row] = std::min(s.s_spanRowLeft[row], left);
    s.s_spanRowRight[row] = std::max(s.s_spanRowRight[row], right);
}

// Draws the box's written rows and clears them again, in boxes of rows
// whose columns lie close together: the pixels around the spans are
// transparent, which the draw leaves as they are, so every box gives the
// pixels the whole box gives, and strips far apart (both sides of the
// road) do not blend the width between them. A box grows row by row while
// it stays within twice the pixels written in it and a margin that spares
// a draw.
void drawWrittenRows(platform::javax_microedition_lcdui_Graphics* g, std::int32_t top) {
    constexpr std::int64_t kMargin = 1024;
    SceneryStatics& s = sceneryStatics();
    // Row indexes are buffer rows; `top` moves them to screen rows in the draw.
    const std::int32_t width = s.s_spanTargetWidth;
    struct Box {
        std::int32_t top = 0, bottom = 0, left = 0, right = 0;
        std::int64_t written = 0;
    } box;
    const auto draw = [&] {
        if (box.bottom > box.top)
            drawRGB(g, s.s_spanTarget, box.top * width + box.left, width, box.left, top + box.top,
                    box.right - box.left, box.bottom - box.top, true, true, 0);
        box = {};
    };
    for (std::int32_t row = s.s_spanTop; row < s.s_spanBottom; ++row) {
        if (s.s_spanRowMark[row] != s.s_spanMark)
            continue;
        const std::int32_t left = s.s_spanRowLeft[row], right = s.s_spanRowRight[row];
        if (box.bottom > box.top) {
            const std::int64_t across = std::max(box.right, right) - std::min(box.left, left);
            const std::int64_t written = box.written + (right - left);
            // A box over rows 0..9 at columns 0..100 has 1000 pixels written. A next row at
            // 500..600 gives across 600 times 11 rows = 6600, which is more than 2 * 1100 + 1024 =
            // 3224, so the box is drawn first and a new box starts at that row.
            if (across * (row + 1 - box.top) > 2 * written + kMargin)
                draw();
        }
        // This is true either after a draw or at the first marked row.
        if (box.bottom == box.top) {
            box = {row, row + 1, left, right, right - left};
            continue;
        }
        box.bottom = row + 1;
        box.left = std::min(box.left, left);
        box.right = std::max(box.right, right);
        box.written += right - left;
    }
    // Draws the last open box.
    draw();
    // Only each marked row's written columns are cleared; the rest of the buffer is already
    // transparent. The caller resets s_spanTargetDrawn.
    for (std::int32_t row = s.s_spanTop; row < s.s_spanBottom; ++row)
        if (s.s_spanRowMark[row] == s.s_spanMark)
            fillFromPattern(s.s_spanTarget, row * width + s.s_spanRowLeft[row],
                            s.s_spanRowRight[row] - s.s_spanRowLeft[row]);
}

} // namespace

void setupScenery(rt::IntArray* texture, std::int32_t textureWidth, std::int32_t textureHeight,
                  std::int32_t viewWidth, std::int32_t rows) {
    SceneryStatics& s = sceneryStatics();
    // A negative segment count is treated as no segments.
    const std::int32_t segments = std::max(trackStatics().s_segmentCount, 0);
    // Each segment gets three flag bytes, and only the first of the three is written here.
    s.s_sceneryFlags = rt::newByteArray(segments * 3);
    s.s_sceneryOffsets = rt::newShortArray(segments * 8);
    s.s_sceneryLinks = rt::newByteArray(segments * kScenerySlots);
    // Every link starts at -1, meaning none, so slots that no record names have no link.
    std::ranges::fill(rt::ByteArray::span(s.s_sceneryLinks), std::int8_t{-1});
    rt::ShortArray* records = trackStatics().s_trackShorts;
    // Shorts after the last whole six-short record are ignored.
    const std::int32_t count = records ? records->length() / kStripRecord : 0;
    for (std::int32_t r = 0; r < count; ++r) {
        auto field = [&](std::int32_t k) { return rt::ShortArray::get(records, r * kStripRecord + k); };
        const std::int32_t segment = field(0);
        const std::int32_t slot = field(1);
        if (segment < 0 || segment >= segments || slot < 0 || slot >= kScenerySlots)
            continue;
        // The slot's bit is ORed in, so several records for one segment add up. A second record
        // for the same segment and slot overwrites that slot's offsets and link.
        const std::int32_t flags = rt::ByteArray::get(s.s_sceneryFlags, 3 * segment);
        rt::ByteArray::set(s.s_sceneryFlags, 3 * segment, static_cast<std::int8_t>(flags | (1 << slot)));
        rt::ShortArray::set(s.s_sceneryOffsets, 8 * segment + 2 * slot, static_cast<std::int16_t>(field(2)));
        rt::ShortArray::set(s.s_sceneryOffsets, 8 * segment + 2 * slot + 1,
                            static_cast<std::int16_t>(field(3)));
        rt::ByteArray::set(s.s_sceneryLinks, kScenerySlots * segment + slot,
                           static_cast<std::int8_t>(field(4)));
    }
    // The texture is kept only when it holds width times height ints, with the product taken in 64
    // bits. Otherwise the texture and sizes are null and 0, which makes fillTexturedSpan fill
    // nothing.
    const bool usable = texture && textureWidth > 0 && textureHeight > 0 &&
                        std::int64_t{textureWidth} * textureHeight <= texture->length();
    s.s_sceneryTexture = usable ? texture : nullptr;
    s.s_sceneryTextureWidth = usable ? textureWidth : 0;
    s.s_sceneryTextureHeight = usable ? textureHeight : 0;
    s.s_sceneryBufferWidth = std::max(viewWidth, 0);
    s.s_sceneryBufferRows = std::max(rows, 0);
    s.s_sceneryBuffer = rt::newIntArray(s.s_sceneryBufferWidth * s.s_sceneryBufferRows);
    // No box is open until the first span is written.
    s.s_spanTargetDrawn = false;
}

bool hasSceneryStrip(std::int32_t segment, std::int32_t slot) {
    // The slot's bit in the segment's first flag byte. A segment outside the table answers false.
    return ((byteOr(sceneryStatics().s_sceneryFlags, std::int64_t{3} * segment, 0) >> slot) & 1) != 0;
}

void computeSceneryStrips() {
    SceneryStatics& s = sceneryStatics();
    const RoadsideViewStatics& v = roadsideView();
    // Slots without a cross-section keep half width 0, which paintSceneryBuffer skips. Their stale
    // points are then never read, because points are only read where the half width is nonzero.
    std::ranges::fill(s.s_sceneryHalfWidths, 0);
    // The segment advances one per slice from the camera's, the same walk paintSceneryBuffer
    // makes.
    std::int32_t segment = v.s_cameraSegment;
    for (std::int32_t i = 0; i < kFarSlice; ++i) {
        // The surface is the second of the segment's two attribute bytes.
        const std::int32_t surface =
            byteOr(trackStatics().s_segmentAttributes, std::int64_t{2} * segment + 1, 0);
        for (std::int32_t j = 0; j < kScenerySlots; ++j) {
            StripPoint point{};
            if (!hasSceneryStrip(segment, j) || surface == kSurfaceWithoutScenery ||
                !crossSection(i, segment, j, point) || point.z <= 0)
                continue;
            // With focal 200 and z 800 the scale is 1024. Then x 400 gives fxRoundLong(409600) =
            // 100, so the screen x is 320 + 100 = 420. The half width 16 gives (16384 + 2048) >>
            // 12 = 4.
            const std::int64_t scale = (std::int64_t{v.s_cameraFocal} << 12) / point.z;
            s.s_sceneryPoints[8 * i + 2 * j] =
                wrapToInt(v.s_screenCenterX + std::int64_t{fxRoundLong(scale * point.x)});
            s.s_sceneryPoints[8 * i + 2 * j + 1] =
                wrapToInt(v.s_viewHorizonY - std::int64_t{fxRoundLong(scale * point.y)});
            s.s_sceneryHalfWidths[4 * i + j] = fxRoundLong(scale * kSceneryHalfWidth);
        }
        segment = nextSegment(segment);
    }
}

void fillFromPattern(rt::IntArray* target, std::int32_t from, std::int32_t count) {
    // Zero is an ARGB pixel with alpha 0, which the draw leaves out.
    std::ranges::fill(rt::IntArray::span(target, from, count), 0);
}

void fillTexturedSpan(std::int32_t farLeft, std::int32_t farRight, std::int32_t farY, std::int32_t nearLeft,
                      std::int32_t nearRight, std::int32_t nearY, std::int32_t mode) {
    SceneryStatics& s = sceneryStatics();
    const std::int32_t width = s.s_spanTargetWidth;
    const std::int32_t height = s.s_spanTargetHeight;
    const std::int32_t texWidth = s.s_spanTextureWidth;
    const std::int32_t texHeight = s.s_spanTextureHeight;
    // Only the copy mode fills anything, and a near edge above the far edge fills nothing.
    if (mode != kSpanCopyMode || nearY < farY || width <= 0 || height <= 0 || texWidth <= 0 || texHeight <= 0)
        return;
    // Both views are cut to the declared sizes, so the indexes below stay within them.
    auto target = rt::IntArray::span(s.s_spanTarget, 0, width * height);
    auto texture = rt::IntArray::span(s.s_spanTexture, 0, texWidth * texHeight);
    if (target.empty() || texture.empty())
        return;
    // When the near and far rows are the same, the single row takes the far edge.
    const std::int64_t rows = std::int64_t{nearY} - farY;
    // Rows are cut to the target, so a trapezoid above or below it writes only its visible rows.
    for (std::int32_t y = std::max(farY, 0); y <= std::min(nearY, height - 1); ++y) {
        const std::int64_t t = y - std::int64_t{farY};
        auto edge = [&](std::int32_t far, std::int32_t near) {
            // Each edge moves linearly from far to near per row, with the division truncating
            // toward zero.
            return rows == 0 ? std::int64_t{far} : far + (std::int64_t{near} - far) * t / rows;
        };
        const std::int64_t left = edge(farLeft, nearLeft);
        const std::int64_t right = edge(farRight, nearRight);
        const std::int64_t from = std::max<std::int64_t>(left, 0);
        const std::int64_t to = std::min<std::int64_t>(right, width - 1);
        // This also skips rows where the edges cross, so the width below is at least 1.
        if (from > to)
            continue;
        // The texture rows are spread over rows + 1 target rows, so v stays below texHeight. With
        // 10 rows (rows 9) and texHeight 20, the last row reads v = 9 * 20 / 10 = 18.
        const std::int64_t v = t * texHeight / (rows + 1);
        const std::int64_t span = right - left + 1;
        for (std::int64_t x = from; x <= to; ++x) {
            // Because x - left lies in 0..span-1, u stays below texWidth, and the strip's full
            // width maps onto the texture even where it is cut.
            const std::int64_t u = (x - left) * texWidth / span;
            target[static_cast<std::size_t>(std::int64_t{y} * width + x)] =
                texture[static_cast<std::size_t>(v * texWidth + u)];
        }
        // Records the written columns [from, to + 1) of the row.
        noteWritten(s, static_cast<std::int32_t>(from), static_cast<std::int32_t>(to) + 1, y);
    }
}

bool paintSceneryBuffer() {
    SceneryStatics& s = sceneryStatics();
    const RoadsideViewStatics& v = roadsideView();
    // Buffer row 0 is the far slice's screen row.
    const std::int32_t top = v.s_sliceScreenY[kFarSlice];
    const std::int32_t screenWidth = config().s_screenWidth;
    const std::int32_t screenHeight = config().s_screenHeight;
    s.s_spanTargetWidth = s.s_sceneryBufferWidth;
    // The rows run from that row to the bottom of the screen, capped by the buffer. A far row at
    // or below the bottom gives 0 rows, and no row is filled.
    s.s_spanTargetHeight = std::clamp(screenHeight - top, 0, s.s_sceneryBufferRows);
    s.s_spanTarget = s.s_sceneryBuffer;
    s.s_spanTexture = s.s_sceneryTexture;
    s.s_spanTextureWidth = s.s_sceneryTextureWidth;
    s.s_spanTextureHeight = s.s_sceneryTextureHeight;
    s.s_spanTargetDrawn = false;
    // Starting one segment back makes the first nextSegment give the camera's segment, so slice i
    // matches the segment computeSceneryStrips used.
    std::int32_t segment = v.s_cameraSegment - 1;
    for (std::int32_t i = 0; i < kFarSlice; ++i) {
        segment = nextSegment(segment);
        for (std::int32_t j = 0; j < kScenerySlots; ++j) {
            const std::int32_t h = s.s_sceneryHalfWidths[4 * i + j];
            const std::int32_t link = linkAt(segment, j);
            if (h == 0 || link < 0)
                continue;
            // The far cross-section is the linked slot at the next slice. Slice 15 has none, so
            // the last piece drawn ends at slice 14.
            const std::int32_t farH = s.s_sceneryHalfWidths[4 * (i + 1) + link];
            if (farH == 0)
                continue;
            const std::int64_t x = s.s_sceneryPoints[8 * i + 2 * j];
            const std::int64_t y = s.s_sceneryPoints[8 * i + 2 * j + 1];
            const std::int64_t farX = s.s_sceneryPoints[8 * (i + 1) + 2 * link];
            const std::int64_t farY = s.s_sceneryPoints[8 * (i + 1) + 2 * link + 1];
            // A piece is skipped when its far end is not above its near end, when its near end is
            // above row 1, when both ends lie wholly left or wholly right of the screen, or when
            // its far end is below the screen.
            if (farY >= y || y < 1 || (x + h <= 0 && farX + farH <= 0) || farY >= screenHeight ||
                (x - h >= screenWidth && farX - farH >= screenWidth))
                continue;
            // Screen rows become buffer rows by subtracting `top`.
            fillTexturedSpan(wrapToInt(farX - farH), wrapToInt(farX + farH), wrapToInt(farY - top),
                             wrapToInt(x - h), wrapToInt(x + h), wrapToInt(y - top), kSpanCopyMode);
        }
    }
    // Nothing was written, so there is nothing to draw or clear.
    if (!s.s_spanTargetDrawn)
        return false;
    const std::int32_t width = s.s_spanTargetWidth;
    const std::int32_t boxWidth = s.s_spanRight - s.s_spanLeft;
    // Row by row where each row's columns are known and no drawing tap
    // listens (it is told of the one box).
    platform::javax_microedition_lcdui_Graphics* screen = loopStatics().s_graphics;
    if (screen && s.s_spanRowsKept && !drawingTap()) {
        drawWrittenRows(screen, top);
        s.s_spanTargetDrawn = false;
        return true;
    }
    // Without graphics the null is reported, and the box is still cleared so that the next frame
    // starts transparent.
    if (platform::javax_microedition_lcdui_Graphics* g = screen)
        drawRGB(g, s.s_spanTarget, s.s_spanTop * width + s.s_spanLeft, width, s.s_spanLeft, top + s.s_spanTop,
                boxWidth, s.s_spanBottom - s.s_spanTop, true, true, 0);
    else
        rt::reportNullPointer();
    // Clears the whole box, written or not, over its columns, which leaves the buffer transparent.
    for (std::int32_t row = s.s_spanTop; row < s.s_spanBottom; ++row)
        fillFromPattern(s.s_spanTarget, row * width + s.s_spanLeft, boxWidth);
    s.s_spanTargetDrawn = false;
    return true;
}

} // namespace game
