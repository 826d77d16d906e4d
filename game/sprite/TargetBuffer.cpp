/*
 * Holds the optional target buffer and its clip, and paints lines, outlines and filled rectangles
 * into an ARGB int array with alpha compositing; readTargetRGB copies pixels back out of the
 * stored buffer. Every painter builds a TargetClip from the stored clip cut to the target's size.
 * It then sends each pixel through plot, which tests the clip, checks the index against the array
 * and composites the colour over the stored value. Until setTargetBuffer stores a clip, the
 * zero-sized clip makes every painter draw nothing.
 */
#include "game/sprite/TargetBuffer.h"

#include "game/framework/OrvelLibConfig.h"
#include "runtime/StaticClass.h"
#include "runtime/checks.h"
#include "runtime/javamath.h"

#include <algorithm>
#include <cstdlib>

namespace game {

namespace {

bool targetPresent(const rt::IntArray* array) {
    if (array)
        return true;
    rt::reportNullPointer();
    return false;
}

// The clip of a target painter: the target buffer's clip rectangle cut to
// the target, as left, top, right, bottom (exclusive).
struct TargetClip {
    std::int64_t left, top, right, bottom;
    bool holds(std::int64_t x, std::int64_t y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
};

TargetClip targetClip(std::int32_t width, std::int32_t height) {
    const TargetBufferStatics& t = targetBufferStatics();
    const std::int64_t left = t.s_targetClipX, top = t.s_targetClipY;
    // Left and top are raised to 0, and right and bottom are lowered to the target's size. The
    // sums are in 64 bits, so a clip width near the int maximum does not wrap.
    return {std::max<std::int64_t>(left, 0), std::max<std::int64_t>(top, 0),
            std::min<std::int64_t>(left + t.s_targetClipWidth, width),
            std::min<std::int64_t>(top + t.s_targetClipHeight, height)};
}

std::uint32_t channel(std::uint32_t colour, int shift) {
    return (colour >> shift) & 0xFFu;
}

// `colour` over `stored` by the colour's alpha.
std::uint32_t composite(std::uint32_t colour, std::uint32_t stored) {
    const std::uint32_t a = colour >> 24;
    const std::uint32_t s = stored >> 24;
    // An opaque colour, or a stored pixel with alpha 0, is replaced outright, whatever the
    // colour's own alpha.
    if (a == 255 || s == 0)
        return colour;
    // An opaque stored pixel stays opaque, and each channel is weighted by a: with a = 128, red
    // 255 over red 0 gives 255 * 128 / 255 = 128.
    if (s == 255) {
        std::uint32_t out = 0xFF000000u;
        for (int shift : {16, 8, 0})
            out |= ((channel(colour, shift) * a + channel(stored, shift) * (255 - a)) / 255) << shift;
        return out;
    }
    // Both translucent: the stored pixel shows through by what the colour
    // leaves of it.
    const std::uint32_t under = s * (255 - a) / 255;
    // For example, a = 128 over s = 128 gives under = 128 * 127 / 255 = 63 and alpha = 191. Red
    // 255 over red 0 becomes 255 * 128 / 191 = 170.
    const std::uint32_t alpha = a + under;
    if (alpha == 0)
        return 0;
    std::uint32_t out = alpha << 24;
    for (int shift : {16, 8, 0})
        out |= ((channel(colour, shift) * a + channel(stored, shift) * under) / alpha) << shift;
    return out;
}

void plot(rt::IntArray* target, std::int32_t scanLength, const TargetClip& clip, std::int64_t x,
          std::int64_t y, std::uint32_t colour) {
    // Pixels outside the clip are skipped silently. Only an index that the clip allows but the
    // array cannot hold goes to the runtime's range check, since rows sit scanLength apart.
    if (!clip.holds(x, y))
        return;
    const std::int64_t index = y * scanLength + x;
    if (index < 0 || index >= target->length()) {
        rt::checkRange(rt::IndexKind::Array, index, 1, target->length());
        return;
    }
    const auto i = static_cast<std::int32_t>(index);
    const auto stored = static_cast<std::uint32_t>(rt::IntArray::get(target, i));
    rt::IntArray::set(target, i, static_cast<std::int32_t>(composite(colour, stored)));
}

} // namespace

void setTargetBuffer(rt::IntArray* pixels, std::int32_t x, std::int32_t y, std::int32_t width,
                     std::int32_t height) {
    TargetBufferStatics& t = targetBufferStatics();
    t.s_targetBuffer = pixels;
    t.s_targetClipX = x;
    t.s_targetClipY = y;
    t.s_targetClipWidth = width;
    t.s_targetClipHeight = height;
}

bool drawsIntoTargetBuffer() {
    return config().USE_TARGET_BUFFER != 0 && targetBufferStatics().s_targetBuffer != nullptr;
}

void drawTargetLine(rt::IntArray* target, std::int32_t width, std::int32_t height, std::int32_t scanLength,
                    std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t colour) {
    if (!targetPresent(target))
        return;
    const TargetClip clip = targetClip(width, height);
    if (clip.right <= clip.left || clip.bottom <= clip.top)
        return;
    std::int64_t x = x1, y = y1;
    const std::int64_t dx = std::llabs(static_cast<std::int64_t>(x2) - x1);
    const std::int64_t dy = std::llabs(static_cast<std::int64_t>(y2) - y1);
    const std::int64_t stepX = x2 >= x1 ? 1 : -1;
    const std::int64_t stepY = y2 >= y1 ? 1 : -1;
    const auto argb = static_cast<std::uint32_t>(colour);
    // The walk steps one pixel along the longer axis and adds a step on the other axis whenever
    // the error drops below zero. For example, (0, 0) to (4, 2) plots (0,0), (1,0), (2,1), (3,1)
    // and (4,2). Points outside the clip are still walked, only not plotted.
    if (dx >= dy) {
        std::int64_t error = dx / 2;
        for (std::int64_t k = 0; k <= dx; ++k, x += stepX) {
            plot(target, scanLength, clip, x, y, argb);
            error -= dy;
            if (error < 0) {
                y += stepY;
                error += dx;
            }
        }
    } else {
        std::int64_t error = dy / 2;
        for (std::int64_t k = 0; k <= dy; ++k, y += stepY) {
            plot(target, scanLength, clip, x, y, argb);
            error -= dx;
            if (error < 0) {
                x += stepX;
                error += dy;
            }
        }
    }
}

void drawTargetRect(rt::IntArray* target, std::int32_t width, std::int32_t height, std::int32_t scanLength,
                    std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t colour) {
    // The right and bottom edges sit at x + w and y + h, so the outline spans w + 1 by h + 1
    // pixels. Each corner is plotted by two lines, so a translucent colour is laid over itself
    // there.
    const std::int32_t right = rt::iadd(x, w);
    const std::int32_t bottom = rt::iadd(y, h);
    drawTargetLine(target, width, height, scanLength, x, y, right, y, colour);
    drawTargetLine(target, width, height, scanLength, x, y, x, bottom, colour);
    drawTargetLine(target, width, height, scanLength, right, y, right, bottom, colour);
    drawTargetLine(target, width, height, scanLength, x, bottom, right, bottom, colour);
}

void fillTargetRect(rt::IntArray* target, std::int32_t width, std::int32_t height, std::int32_t scanLength,
                    std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t colour) {
    if (!targetPresent(target))
        return;
    const TargetClip clip = targetClip(width, height);
    // The fill is the rectangle cut to the clip in 64 bits. A zero or negative w or h leaves it
    // empty, and nothing is plotted.
    const std::int64_t left = std::max<std::int64_t>(x, clip.left);
    const std::int64_t top = std::max<std::int64_t>(y, clip.top);
    const std::int64_t right = std::min<std::int64_t>(static_cast<std::int64_t>(x) + w, clip.right);
    const std::int64_t bottom = std::min<std::int64_t>(static_cast<std::int64_t>(y) + h, clip.bottom);
    for (std::int64_t row = top; row < bottom; ++row)
        for (std::int64_t column = left; column < right; ++column)
            plot(target, scanLength, clip, column, row, static_cast<std::uint32_t>(colour));
}

void readTargetRGB(rt::IntArray* argb, std::int32_t offset, std::int32_t argbScan, std::int32_t width,
                   std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    rt::IntArray* pixels = targetBufferStatics().s_targetBuffer;
    if (!targetPresent(argb) || !targetPresent(pixels) || width < 1)
        return;
    // The buffer's height is the number of whole rows of width entries it holds. The stored clip
    // rectangle is not applied to this copy.
    const std::int64_t height = pixels->length() / width;
    std::int64_t left = x, top = y, first = offset;
    const std::int64_t right = std::min<std::int64_t>(static_cast<std::int64_t>(x) + w, width);
    const std::int64_t bottom = std::min<std::int64_t>(static_cast<std::int64_t>(y) + h, height);
    // A negative x or y drops the columns or rows before the buffer and moves the first
    // destination entry on by as much. For example, x = -3 starts the copy at column 0 and writes
    // it 3 entries after offset.
    if (left < 0) {
        first -= left;
        left = 0;
    }
    if (top < 0) {
        first -= top * argbScan;
        top = 0;
    }
    if (right <= left || bottom <= top)
        return;
    const auto columns = static_cast<std::int32_t>(right - left);
    for (std::int64_t row = 0; row < bottom - top; ++row) {
        const std::int64_t to = first + row * argbScan;
        // Each row's destination is checked as a whole. The first row that does not fit is
        // reported and ends the copy, leaving the earlier rows written.
        if (to < 0 || to > argb->length() - columns) {
            rt::checkRange(rt::IndexKind::Array, to, columns, argb->length());
            return;
        }
        rt::Array::copy(pixels, static_cast<std::int32_t>((top + row) * width + left), argb,
                        static_cast<std::int32_t>(to), columns);
    }
}

} // namespace game
