/*
 * Rearranges and draws blocks of 0xAARRGGBB pixels. `transformRGB` copies a block into a shared
 * buffer mirrored or turned, with `turn` doing the quarter turns. `drawRGB` picks one route per
 * call: into the target buffer through `blitIntoTarget`, which transforms, cuts the block to the
 * buffer and its clip and composites it pixel by pixel; or onto the Graphics after transforming,
 * as an image, clipped, untranslated or plainly. A transformed block lives in a shared buffer only
 * until the next transform, so each route draws it at once.
 */
#include "game/sprite/TransformBlit.h"

#include "game/framework/DrawingTap.h"
#include "game/framework/GameGraphics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/sprite/SpriteStatics.h"
#include "game/sprite/TargetBuffer.h"
#include "platform/lcdui/Graphics.h"
#include "runtime/checks.h"
#include "runtime/javamath.h"

#include <algorithm>
#include <cstring>

namespace game {

namespace {

// Transforms 4 to 7: row y of the result walks a column of the source (h
// wide, w tall), from `first` by `step` entries per result pixel.
void turn(const std::int32_t* source, std::int32_t* target, std::int32_t w, std::int32_t h,
          std::int32_t transform) {
    // rows is the source's row length (h), so stepping by it moves one row down a source column.
    const std::ptrdiff_t rows = h;
    for (std::ptrdiff_t y = 0; y < h; ++y) {
        std::ptrdiff_t column = y;
        if (transform & 1)
            column = rows - 1 - y; // transforms 5 and 7 read the column mirrored
        // Example, transform 4 with w 2, h 3 and source rows abc, def: result row 0 starts at
        // index 3 and steps -3, giving d a; then come e b and f c, which is the source turned
        // clockwise.
        std::ptrdiff_t first = column;
        std::ptrdiff_t step = rows;
        if ((transform & 2) == 0) { // 4 and 5 start at the last source row
            first += static_cast<std::ptrdiff_t>(w - 1) * rows;
            step = -rows;
        }
        std::int32_t* out = target + y * w;
        for (std::ptrdiff_t x = 0; x < w; ++x)
            out[x] = source[first + x * step];
    }
}

// One channel of `over` blended onto `under` by alpha `a` (0..255).
std::uint32_t blendChannel(std::uint32_t over, std::uint32_t under, std::uint32_t a, std::int32_t shift) {
    const std::uint32_t o = (over >> shift) & 0xFF;
    const std::uint32_t u = (under >> shift) & 0xFF;
    // A weighted average rounded down: a 128, o 255 and u 0 give 32640 / 255 = 128. With a 255 the
    // result is o exactly, and with a 0 it is u.
    return ((o * a + u * (255 - a)) / 255) << shift;
}

// The block into the target buffer, rows the game screen's width long,
// cut to the buffer and to its clip; the pixels are read packed.
void blitIntoTarget(rt::IntArray* argb, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                    bool processAlpha, bool blend, std::int32_t transform) {
    const TargetBufferStatics& t = targetBufferStatics();
    const std::int32_t width = screenWidth();
    if (width < 1 || w < 1 || h < 1)
        return;
    // The result of a quarter turn is h wide and w tall, so the sizes are exchanged before
    // `transformRGB`, which takes the result's size.
    if (transform & 4)
        std::swap(w, h);
    if (transform != 0)
        argb = transformRGB(argb, w, h, transform);
    const std::span<std::int32_t> from =
        rt::IntArray::span(argb, 0, argb ? std::min(argb->length(), w * h) : 0);
    // A null block, a failed transform, or a block shorter than w x h draws nothing.
    if (from.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h))
        return;
    const std::span<std::int32_t> to = rt::IntArray::span(t.s_targetBuffer);
    // The buffer's row count follows from its length. The four bounds below are the intersection
    // of the block, the buffer and the clip, each in 64 bits so that x + w and the clip sums
    // cannot wrap.
    const std::int64_t height = static_cast<std::int64_t>(to.size()) / width;
    const std::int64_t left = std::max<std::int64_t>({0, x, t.s_targetClipX});
    const std::int64_t top = std::max<std::int64_t>({0, y, t.s_targetClipY});
    const std::int64_t right =
        std::min<std::int64_t>({width, static_cast<std::int64_t>(x) + w,
                                static_cast<std::int64_t>(t.s_targetClipX) + t.s_targetClipWidth});
    const std::int64_t bottom =
        std::min<std::int64_t>({height, static_cast<std::int64_t>(y) + h,
                                static_cast<std::int64_t>(t.s_targetClipY) + t.s_targetClipHeight});
    for (std::int64_t py = top; py < bottom; ++py) {
        for (std::int64_t px = left; px < right; ++px) {
            const auto over =
                static_cast<std::uint32_t>(from[static_cast<std::size_t>((py - y) * w + (px - x))]);
            std::int32_t& under = to[static_cast<std::size_t>(py * width + px)];
            const std::uint32_t a = over >> 24;
            // Without alpha processing, or for an opaque pixel, the pixel replaces what is under
            // it. Without blending, a pixel of alpha 0 is skipped and any other is copied as is.
            if (!processAlpha || a == 255) {
                under = static_cast<std::int32_t>(over);
            } else if (!blend) {
                if (a != 0)
                    under = static_cast<std::int32_t>(over);
            } else if (a != 0) {
                const auto old = static_cast<std::uint32_t>(under);
                // The result alpha follows the over rule: a 128 over an opaque pixel gives 128 +
                // 255 * 127 / 255 = 255. The colour channels are mixed by a alone, not by the
                // under pixel's alpha.
                const std::uint32_t alpha = a + ((old >> 24) * (255 - a)) / 255;
                under =
                    static_cast<std::int32_t>((alpha << 24) | blendChannel(over, old, a, 16) |
                                              blendChannel(over, old, a, 8) | blendChannel(over, old, a, 0));
            }
        }
    }
}

} // namespace

rt::IntArray* transformRGB(rt::IntArray* source, std::int32_t w, std::int32_t h, std::int32_t transform) {
    // Higher bits are dropped. Transform 0 needs no copy and answers the source itself.
    transform &= 7;
    if (transform == 0)
        return source;
    rt::IntArray* target = getTransformBuffer(source, w, h);
    // The buffer is null when the block is too large for it. Sizes of 0 or less answer the buffer
    // untouched.
    if (!target)
        return nullptr;
    if (w <= 0 || h <= 0)
        return target;
    const std::int32_t count = w * h; // within the buffer limit, so no overflow
    const std::span<std::int32_t> from = rt::IntArray::span(source, 0, count);
    const std::span<std::int32_t> to = rt::IntArray::span(target, 0, count);
    if (from.empty() || to.empty())
        return nullptr;
    const std::int32_t* in = from.data();
    std::int32_t* out = to.data();
    const auto width = static_cast<std::size_t>(w);
    switch (transform) {
    // Transform 1 mirrors each row, 2 copies the rows in reverse order, and 3, both mirrors, is
    // the whole block reversed, which is the same as a half turn.
    case 1:
        for (std::ptrdiff_t y = 0; y < h; ++y)
            std::reverse_copy(in + y * w, in + y * w + w, out + y * w);
        break;
    case 2:
        for (std::ptrdiff_t y = 0; y < h; ++y)
            std::memcpy(out + y * w, in + (h - 1 - y) * w, width * sizeof(std::int32_t));
        break;
    case 3:
        std::reverse_copy(in, in + count, out);
        break;
    default:
        turn(in, out, w, h, transform);
        break;
    }
    return target;
}

void drawRGB(platform::javax_microedition_lcdui_Graphics* g, rt::IntArray* argb, std::int32_t offset,
             std::int32_t scanLength, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
             bool processAlpha, bool blend, std::int32_t transform) {
    const ReportedDraw reported(DrawCall::DrawRGB, g, argb,
                                {offset, scanLength, x, y, w, h, processAlpha ? 1 : 0, transform});
    // The target route takes the arguments before any of the Graphics route's changes and passes
    // on neither offset nor scanLength.
    if (drawsIntoTargetBuffer()) {
        blitIntoTarget(argb, x, y, w, h, processAlpha, blend, transform & 7);
        return;
    }
    if (!g) {
        rt::reportNullPointer();
        return;
    }
    transform &= 7;
    if (transform != 0) {
        // A quarter turn exchanges the sizes. The transformed block is packed, so its rows are
        // then w long.
        if (transform & 4) {
            std::swap(w, h);
            scanLength = w;
        }
        // A null answer here, for a block too large or too short, draws nothing.
        argb = transformRGB(argb, w, h, transform);
        if (!argb)
            return;
    }
    const OrvelLibConfig& c = config();
    if (c.NO_DRAW_RGB) {
        // The image takes its pixels packed from entry 0: a block that starts
        // further in or has longer rows is copied out first, where the
        // library would take the wrong pixels.
        if (w < 1 || h < 1)
            return;
        rt::IntArray* packed = argb;
        if (offset != 0 || scanLength != w) {
            packed = rt::newIntArray(rt::imul(w, h));
            for (std::int32_t row = 0; row < h; ++row)
                rt::Array::copy(argb, offset + row * scanLength, packed, row * w, w);
        }
        if (auto* image = createRGBImage(packed, w, h, processAlpha))
            g->drawImage(image, x, y, 0);
        return;
    }
    if (c.CLIP_DRAW_RGB || c.SPRITE_CLIP_DRAW_RGB) {
        drawRGBClipped(g, argb, offset, scanLength, x, y, w, h, processAlpha);
        return;
    }
    // The translation is removed for the call and put back after it, so the block lands at (x, y)
    // in translated coordinates while the platform call sees absolute ones.
    if (c.DRAW_RGB_UNTRANSLATED) {
        const std::int32_t tx = g->getTranslateX();
        const std::int32_t ty = g->getTranslateY();
        g->translate(-tx, -ty);
        g->drawRGB(argb, offset, scanLength, rt::iadd(x, tx), rt::iadd(y, ty), w, h, processAlpha);
        g->translate(tx, ty);
        return;
    }
    // With every switch off, the platform call gets the arguments as transformed above.
    g->drawRGB(argb, offset, scanLength, x, y, w, h, processAlpha);
}

} // namespace game
