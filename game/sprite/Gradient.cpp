/*
 * Draws gradients, screen-clipped triangles and antialiased lines and rectangles, and applies the
 * sprite render effects (scale, alpha, grey, shine, add, modulate) to blocks of ARGB pixels.
 * applyRenderEffect takes the first effect flag set in kEffectOrder whose config switch is on. It
 * brings the block into transformed order, or for add and modulate reads it in that order while
 * blending onto the screen's pixels. The scale effect draws the block itself; every other effect
 * path answers the block for the caller to draw. Each path records the block's width, height and
 * whether to use alpha in GraphicsStatics. Most paths work in the sprite engine's shared pixel and
 * transform buffers, so the block answered may be one of them.
 */
#include "game/sprite/Gradient.h"

#include "game/framework/DrawingTap.h"
#include "game/framework/GameGraphics.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/Drawing.h"
#include "game/sprite/SpriteStatics.h"
#include "game/sprite/TargetBuffer.h"
#include "game/sprite/TransformBlit.h"
#include "host/Log.h"
#include "platform/lcdui/Graphics.h"
#include "platform/lcdui/Image.h"
#include "runtime/checks.h"

#include <algorithm>
#include <array>
#include <climits>

namespace game {

namespace {

using namespace gradient_direction;

// Coordinates are widened to 64 bits so that the clipper's products are taken wider than int.
struct Point {
    std::int64_t x;
    std::int64_t y;
};

// Corners of `side` (two of them) slide along their edges to the third
// corner until their `along` coordinate is `edge`. The product is taken in
// 64 bits and divided truncating toward zero.
void pullOnto(std::array<Point, 3>& corners, const std::array<bool, 3>& side, std::int64_t Point::*along,
              std::int64_t Point::*across, std::int64_t edge) {
    // k is the one corner not on the side; callers pass exactly two marked corners, so the search
    // always finds it.
    const Point k =
        corners[static_cast<std::size_t>(std::find(side.begin(), side.end(), false) - side.begin())];
    for (std::size_t i = 0; i < 3; ++i) {
        if (!side[i])
            continue;
        Point& p = corners[i];
        // The divisor is never 0, because k lies on the other side of the edge. Worked example:
        // for the x axis and edge 0, corner (-10,0) with k at (10,20) gets y += 10*20/20, which
        // gives (0,10).
        p.*across += (edge - p.*along) * (k.*across - p.*across) / (k.*along - p.*along);
        p.*along = edge;
    }
}

// One axis of the triangle clipper: corners whose `along` coordinate lies
// before 0 or at `limit` and beyond, both sets found before either moves.
// Two on one side are pulled onto that edge; three make the triangle
// invisible (false); one is left as it is.
bool pullOntoAxis(std::array<Point, 3>& corners, std::int64_t Point::*along, std::int64_t Point::*across,
                  std::int64_t limit) {
    std::array<bool, 3> before{}, beyond{};
    int countBefore = 0, countBeyond = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        before[i] = corners[i].*along < 0;
        beyond[i] = corners[i].*along >= limit;
        countBefore += before[i];
        countBeyond += beyond[i];
    }
    // At most one pull runs per axis, since two corners before and two beyond would need four
    // corners.
    if (countBefore == 3 || countBeyond == 3)
        return false;
    if (countBefore == 2)
        pullOnto(corners, before, along, across, 0);
    if (countBeyond == 2)
        pullOnto(corners, beyond, along, across, limit - 1);
    return true;
}

// Saturates instead of wrapping, so a far-away clipped coordinate stays at the int limit.
std::int32_t toInt(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

using platform::javax_microedition_lcdui_Graphics;
using platform::javax_microedition_lcdui_Image;

// Wide enough for drawLineAA's interpolation product, which can pass 64 bits.
__extension__ typedef __int128 EffectWide;

// When keyed, pixels whose RGB is exactly this magenta count as transparent.
constexpr std::uint32_t kEffectKeyRgb = 0xFF00FFu;
constexpr std::uint32_t kEffectRgbMask = 0xFFFFFFu;
// The effect flags in the order the first one set is looked for.
constexpr std::array<std::int32_t, 6> kEffectOrder = {kScaleEffect, kAlphaEffect, kGreyEffect,
                                                      kShineEffect, kAddEffect,   kModulateEffect};

std::int32_t effectParam(std::int32_t effect, std::int32_t index) {
    return rt::IntArray::get(renderParams(effect), index);
}

bool effectBuiltIn(std::int32_t effect) {
    const OrvelLibConfig& settings = config();
    switch (effect) {
    case kScaleEffect:
        return settings.USE_TEXT_SCALE != 0;
    case kAlphaEffect:
        return settings.USE_RENDER_ALPHA != 0;
    case kGreyEffect:
        return settings.USE_RENDER_GREY != 0;
    case kShineEffect:
        return settings.USE_RENDER_SHINE != 0;
    case kAddEffect:
        return settings.USE_RENDER_ADD != 0;
    case kModulateEffect:
        return settings.USE_RENDER_MODULATE != 0;
    default:
        return false;
    }
}

// For example, 300 gives 255 and -4 gives 0.
std::uint32_t alphaByte(std::int64_t value) {
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, 0, 255));
}

std::uint32_t pixelWithAlpha(std::uint32_t pixel, std::int64_t alpha) {
    return (pixel & kEffectRgbMask) | (alphaByte(alpha) << 24);
}

// The alpha a pixel is drawn with: its own when alpha counts, else opaque.
std::uint32_t countedAlpha(std::uint32_t pixel, bool alpha) {
    return alpha ? pixel >> 24 : 255u;
}

bool transparentPixel(std::uint32_t pixel, bool alpha, bool keyed) {
    return (keyed && (pixel & kEffectRgbMask) == kEffectKeyRgb) || (alpha && (pixel >> 24) == 0);
}

// The alpha of mode `mode` and level `level` for a pixel of alpha `alpha`:
// the level itself for a negative mode, else alpha x level / 256.
std::uint32_t effectAlpha(std::int32_t mode, std::int32_t level, std::uint32_t alpha) {
    // Worked example: mode 0, level 128 and alpha 200 give 200*128/256 = 100; with mode -1 the
    // level 128 is used as the alpha directly.
    if (mode < 0)
        return alphaByte(level);
    return alphaByte(static_cast<std::int64_t>(alpha) * level / 256);
}

// The entry of a w x h block that lands at (x, y) of its transformed
// copy (`width` x `height`), as `transformRGB` places it.
std::int64_t sourceEntry(std::int32_t transform, std::int64_t width, std::int64_t height, std::int64_t x,
                         std::int64_t y) {
    // Without the turn bit, bit 1 mirrors columns and bit 2 flips rows; for example, transform 1
    // with width 4 maps x=0 to column 3.
    if ((transform & 4) == 0) {
        const std::int64_t column = (transform & 1) ? width - 1 - x : x;
        const std::int64_t row = (transform & 2) ? height - 1 - y : y;
        return row * width + column;
    }
    // Turned: the source is `height` wide and `width` tall.
    const std::int64_t column = (transform & 1) ? height - 1 - y : y;
    const std::int64_t row = (transform & 2) ? x : width - 1 - x;
    return row * height + column;
}

// The block the effects change: the transformed copy, `argb` itself when
// it is a shared buffer, else a copy in the pixel buffer.
rt::IntArray* effectBlock(rt::IntArray* argb, std::int32_t width, std::int32_t height,
                          std::int32_t transform) {
    if (transform != 0)
        return transformRGB(argb, width, height, transform);
    const SpriteStatics& s = spriteStatics();
    // The shared buffers are changed in place; any other array is copied first, so the caller's
    // pixels stay unchanged.
    if (argb == s.s_pixelBuffer || argb == s.s_spareBuffer)
        return argb;
    rt::IntArray* copy = ensurePixelBuffer(width * height);
    if (copy)
        rt::Array::copy(argb, 0, copy, 0, width * height);
    return copy;
}

// The clip the effects work in: the target buffer's while the engine draws
// into it, else g's (through the virtual screen when it is on).
std::array<std::int64_t, 4> effectClip(javax_microedition_lcdui_Graphics* g) {
    // The clip is answered as left, top, right, bottom, with right and bottom exclusive.
    if (drawsIntoTargetBuffer()) {
        const TargetBufferStatics& t = targetBufferStatics();
        return {t.s_targetClipX, t.s_targetClipY,
                static_cast<std::int64_t>(t.s_targetClipX) + t.s_targetClipWidth,
                static_cast<std::int64_t>(t.s_targetClipY) + t.s_targetClipHeight};
    }
    if (!g)
        return {0, 0, 0, 0};
    const std::int64_t left = getClipX(g);
    const std::int64_t top = getClipY(g);
    return {left, top, left + getClipWidth(g), top + getClipHeight(g)};
}

void scalePixelsPercent(javax_microedition_lcdui_Graphics* g, rt::IntArray* block, std::int32_t x,
                        std::int32_t y, std::int32_t width, std::int32_t height, bool alpha, bool keyed) {
    GraphicsStatics& statics = graphicsStatics();
    const std::int32_t percent = effectParam(kScaleEffect, 1);
    const std::int32_t level = effectParam(kScaleEffect, 2);
    // The +1 keeps at least one pixel: width 10 at 50% gives 6, and at 0% gives 1.
    const std::int64_t scaledWidth = static_cast<std::int64_t>(width) * percent / 100 + 1;
    const std::int64_t scaledHeight = static_cast<std::int64_t>(height) * percent / 100 + 1;
    // The sizes and alpha flag are recorded before any early return, so they are set even when
    // nothing is drawn.
    statics.s_effectWidth = toInt(scaledWidth);
    statics.s_effectHeight = toInt(scaledHeight);
    statics.s_effectAlpha = alpha || level >= 0;
    if (percent < 0 || scaledWidth < 1 || scaledHeight < 1)
        return;
    if (scaledWidth * scaledHeight > ASprite::kMaxModulePixels) {
        host::logf(host::LogCategory::Game,
                   "scalePixelsPercent: a block of %d x %d pixels at %d%% is too large", width, height,
                   percent);
        return;
    }
    const auto newWidth = static_cast<std::int32_t>(scaledWidth);
    const auto newHeight = static_cast<std::int32_t>(scaledHeight);
    // The transform buffer holds at least one scaled row, and the scaled block is drawn in bands
    // of as many rows as the buffer holds.
    rt::IntArray* band = getTransformBuffer(block, newWidth, 1);
    if (!band)
        return;
    const std::int32_t bandRows = band->length() / newWidth;
    const auto sourceOf = [percent](std::int64_t position, std::int32_t size) {
        // Each target pixel takes the source pixel at or below its scaled position: at 200%,
        // position 5 reads 2; at 0%, every pixel reads the first.
        return percent > 0 ? std::min<std::int64_t>(position * 100 / percent, size - 1) : 0;
    };
    for (std::int32_t top = 0; top < newHeight; top += bandRows) {
        const std::int32_t rows = std::min(bandRows, newHeight - top);
        const std::span<std::int32_t> from = rt::IntArray::span(block, 0, width * height);
        const std::span<std::int32_t> to = rt::IntArray::span(band, 0, rows * newWidth);
        if (from.empty() || to.empty())
            return;
        for (std::int32_t row = 0; row < rows; ++row) {
            const std::int64_t sourceRow = sourceOf(top + row, height) * width;
            for (std::int32_t column = 0; column < newWidth; ++column) {
                auto pixel = static_cast<std::uint32_t>(
                    from[static_cast<std::size_t>(sourceRow + sourceOf(column, width))]);
                // A non-negative level rescales the alpha of visible pixels, while transparent
                // ones are copied as they are.
                if (level >= 0 && !transparentPixel(pixel, alpha, keyed))
                    pixel = pixelWithAlpha(pixel, effectAlpha(0, level, countedAlpha(pixel, alpha)));
                to[static_cast<std::size_t>(row) * static_cast<std::size_t>(newWidth) +
                   static_cast<std::size_t>(column)] = static_cast<std::int32_t>(pixel);
            }
        }
        drawRGB(g, band, 0, newWidth, x, y + top, newWidth, rows, statics.s_effectAlpha != 0,
                statics.s_effectAlpha != 0, 0);
    }
}

void setPixelAlpha(std::span<std::int32_t> pixels, bool alpha, bool keyed) {
    const std::int32_t mode = effectParam(kAlphaEffect, 0);
    const std::int32_t level = effectParam(kAlphaEffect, 1);
    for (std::int32_t& entry : pixels) {
        const auto pixel = static_cast<std::uint32_t>(entry);
        // Transparent pixels keep their RGB but get alpha 0; the others get the alpha chosen by
        // the effect mode.
        if (transparentPixel(pixel, alpha, keyed))
            entry = static_cast<std::int32_t>(pixel & kEffectRgbMask);
        else
            entry = static_cast<std::int32_t>(
                pixelWithAlpha(pixel, effectAlpha(mode, level, countedAlpha(pixel, alpha))));
    }
    graphicsStatics().s_effectAlpha = 1;
}

void greyPixels(std::span<std::int32_t> pixels, bool alpha, bool keyed) {
    const std::int32_t mode = effectParam(kGreyEffect, 0);
    const std::int32_t greyAlpha = effectParam(kGreyEffect, 1);
    const std::int32_t level = effectParam(kGreyEffect, 2);
    // A negative grey alpha pulls green and blue toward red and leaves red and alpha as they are.
    // With red 200, green 100 and level 128, green becomes 200 + (100-200)*128/256 = 150; level 0
    // or less copies red, and 255 or more changes nothing.
    if (greyAlpha < 0) {
        if (level >= 255)
            return;
        for (std::int32_t& entry : pixels) {
            const auto pixel = static_cast<std::uint32_t>(entry);
            if (transparentPixel(pixel, alpha, keyed))
                continue;
            const std::int32_t red = static_cast<std::int32_t>((pixel >> 16) & 255u);
            const auto toward = [red, level](std::uint32_t channel) {
                if (level <= 0)
                    return static_cast<std::uint32_t>(red);
                return static_cast<std::uint32_t>(red +
                                                  (static_cast<std::int32_t>(channel) - red) * level / 256);
            };
            entry = static_cast<std::int32_t>((pixel & 0xFFFF0000u) | (toward((pixel >> 8) & 255u) << 8) |
                                              toward(pixel & 255u));
        }
        return;
    }
    for (std::int32_t& entry : pixels) {
        const auto pixel = static_cast<std::uint32_t>(entry);
        // This mask compares only red and blue, so a keyed pixel with red and blue at 255 is
        // cleared whatever its green.
        const bool magentaLike = (pixel & 0xFF00FFu) == kEffectKeyRgb;
        // Keyed and transparent pixels become 0; the others take greyFromRed's colour with the
        // mode's alpha.
        if ((keyed && magentaLike) || transparentPixel(pixel, alpha, false)) {
            entry = 0;
            continue;
        }
        entry = static_cast<std::int32_t>(
            pixelWithAlpha(static_cast<std::uint32_t>(greyFromRed(entry)),
                           effectAlpha(mode, greyAlpha, countedAlpha(pixel, alpha))));
    }
    graphicsStatics().s_effectAlpha = 1;
}

void paintShine(javax_microedition_lcdui_Graphics* g, rt::IntArray* block, std::int32_t x, std::int32_t y,
                std::int32_t width, std::int32_t height, bool alpha, bool keyed) {
    // The block is drawn as it is first, then overwritten with the shine overlay, which is
    // answered for the caller to draw on top.
    drawRGB(g, block, 0, width, x, y, width, height, alpha, alpha, 0);
    const std::int64_t first = effectParam(kShineEffect, 1);
    const std::int64_t last = first + effectParam(kShineEffect, 2) - 1;
    const std::uint32_t colour = static_cast<std::uint32_t>(effectParam(kShineEffect, 3)) & kEffectRgbMask;
    const std::int64_t edge = effectParam(kShineEffect, 4);
    const std::int64_t step = effectParam(kShineEffect, 5);
    const std::span<std::int32_t> pixels = rt::IntArray::span(block, 0, width * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::int64_t column = static_cast<std::int64_t>(i % static_cast<std::size_t>(width));
        const auto pixel = static_cast<std::uint32_t>(pixels[i]);
        std::uint32_t over = 0;
        // The shine covers columns first through last, with alpha growing toward the middle. With
        // first 4, a width of 5, edge 32 and step 16, column 6 gets 32 + 2*16 = 64; every other
        // pixel becomes 0.
        if (!transparentPixel(pixel, alpha, keyed) && column >= first && column <= last)
            over = pixelWithAlpha(colour, edge + std::min(column - first, last - column) * step);
        pixels[i] = static_cast<std::int32_t>(over);
    }
    graphicsStatics().s_effectAlpha = 1;
}

rt::IntArray* blendWithScreen(javax_microedition_lcdui_Graphics* g, rt::IntArray* argb, std::int32_t x,
                              std::int32_t y, std::int32_t width, std::int32_t height, std::int32_t transform,
                              bool alpha, bool keyed, bool modulate) {
    rt::IntArray* screen = getTransformBuffer(argb, width, height);
    if (!screen)
        return nullptr;
    const std::int32_t count = width * height;
    const std::span<std::int32_t> under = rt::IntArray::span(screen, 0, count);
    // Zeroing first leaves pixels outside the clip at 0, since only the clipped part is read from
    // the screen.
    std::fill(under.begin(), under.end(), 0);
    const std::array<std::int64_t, 4> clip = effectClip(g);
    const std::int64_t left = std::max<std::int64_t>(x, clip[0]);
    const std::int64_t top = std::max<std::int64_t>(y, clip[1]);
    const std::int64_t right = std::min<std::int64_t>(static_cast<std::int64_t>(x) + width, clip[2]);
    const std::int64_t bottom = std::min<std::int64_t>(static_cast<std::int64_t>(y) + height, clip[3]);
    // The screen rectangle is read into the matching place in the buffer: with x = -3 and the clip
    // starting at 0, the row begins at entry 3.
    if (right > left && bottom > top)
        getScreenRGB(g, screen, static_cast<std::int32_t>((top - y) * width + (left - x)), width,
                     static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                     static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top));
    for (std::int32_t row = 0; row < height; ++row) {
        for (std::int32_t column = 0; column < width; ++column) {
            const auto from = static_cast<std::int32_t>(sourceEntry(transform, width, height, column, row));
            // Pixels are read from argb in transformed order, so the source needs no transformed
            // copy; keyed and transparent pixels leave the screen pixel as it was.
            if (transparentPixel(static_cast<std::uint32_t>(rt::IntArray::get(argb, from)), alpha, keyed))
                continue;
            const std::int32_t to = row * width + column;
            if (modulate)
                blendModulate(argb, from, 1, screen, to, 1, 1, 1);
            else
                blendAdd(argb, from, 1, screen, to, 1, 1, 1);
        }
    }
    // Alpha is marked off because the result already holds the screen pixels beneath.
    graphicsStatics().s_effectAlpha = 0;
    return screen;
}

} // namespace

void fillGradient(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t colour1,
                  std::int32_t colour2, std::int32_t direction) {
    const ReportedDraw reported(DrawCall::FillGradient, loopStatics().s_graphics, nullptr,
                                {x, y, w, h, colour1, colour2, direction});
    const bool alongX = direction == kToLeft || direction == kToRight;
    // Another code fills the buffer as a vertical gradient and draws nothing.
    const bool drawn = alongX || direction == kToTop || direction == kToBottom;
    // steps is the number of colours along the gradient; extent is the size across it.
    const std::int32_t steps = alongX ? w : h;
    const std::int32_t extent = alongX ? h : w;
    if (steps < 1 || extent < 1)
        return;
    const bool reversed = direction == kToLeft || direction == kToTop;
    const auto start = static_cast<std::uint32_t>(reversed ? colour2 : colour1);
    const auto end = static_cast<std::uint32_t>(reversed ? colour1 : colour2);

    // Whatever pixel buffer exists is used, and band is how many rows (or columns) of the gradient
    // fit in it. For example, 100 x 50 to the right with 1000 entries gives band 10 and five draws
    // of 10 rows.
    rt::IntArray* buffer = ensurePixelBuffer(0);
    if (!buffer)
        return;
    const std::int32_t band = std::min(extent, buffer->length() / steps);
    if (band < 1)
        return;
    // 16.16 accumulators per channel, alpha first; a single step keeps the start.
    std::array<std::int32_t, 4> accumulator{}, step{};
    for (std::size_t c = 0; c < 4; ++c) {
        const std::uint32_t shift = 24 - 8 * static_cast<std::uint32_t>(c);
        const auto from = static_cast<std::int32_t>((start >> shift) & 255u);
        const auto to = static_cast<std::int32_t>((end >> shift) & 255u);
        accumulator[c] = from * 65536;
        // Worked example: 0 to 255 over 6 steps gives a step of 255*65536/5, which is 51 per
        // colour.
        step[c] = steps > 1 ? (to - from) * 65536 / (steps - 1) : 0;
    }
    const std::span<std::int32_t> pixels = rt::IntArray::span(buffer, 0, band * steps);
    auto colour = static_cast<std::int32_t>(start);
    for (std::int32_t s = 0; s < steps; ++s) {
        // Horizontal gradients fill rows of steps pixels with each colour in its column; vertical
        // ones fill rows of band pixels, one row per colour.
        if (alongX) {
            for (std::int32_t k = 0; k < band; ++k)
                pixels[static_cast<std::size_t>(s + k * steps)] = colour;
        } else {
            std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(s) * band, band, colour);
        }
        std::uint32_t next = 0;
        for (std::size_t c = 0; c < 4; ++c) {
            accumulator[c] += step[c];
            next |= (static_cast<std::uint32_t>(accumulator[c] >> 16) & 255u) << (24 - 8 * c);
        }
        colour = static_cast<std::int32_t>(next);
    }

    // For the other direction codes, the buffer is left holding the gradient.
    if (!drawn)
        return;
    platform::javax_microedition_lcdui_Graphics* g = loopStatics().s_graphics;
    // Every strip is identical, so the same band of buffer rows is drawn again at each offset.
    for (std::int32_t remaining = extent; remaining >= 1; remaining -= band) {
        const std::int32_t strip = std::min(band, remaining);
        if (alongX) {
            drawRGB(g, buffer, 0, steps, x, y, w, strip, true, true, 0);
            y += band;
        } else {
            drawRGB(g, buffer, 0, band, x, y, strip, h, true, true, 0);
            x += band;
        }
    }
}

bool clipTriangle(std::array<std::int32_t, 6>& corners, std::int32_t width, std::int32_t height) {
    std::array<Point, 3> p{Point{corners[0], corners[1]}, Point{corners[2], corners[3]},
                           Point{corners[4], corners[5]}};
    // A triangle whose bounding box lies wholly off screen is dropped before any pulling.
    if (std::min({p[0].y, p[1].y, p[2].y}) > height || std::max({p[0].y, p[1].y, p[2].y}) < 0 ||
        std::min({p[0].x, p[1].x, p[2].x}) > width || std::max({p[0].x, p[1].x, p[2].x}) < 0)
        return false;
    // Collinear corners such as (0,0), (2,2) and (4,4) have zero area and are dropped.
    if ((p[1].x - p[0].x) * (p[2].y - p[0].y) == (p[2].x - p[0].x) * (p[1].y - p[0].y))
        return false;
    // The x pass runs first, and the y pass works on the corners it moved.
    if (!pullOntoAxis(p, &Point::x, &Point::y, width) || !pullOntoAxis(p, &Point::y, &Point::x, height))
        return false;
    for (std::size_t i = 0; i < 3; ++i) {
        corners[2 * i] = toInt(p[i].x);
        corners[2 * i + 1] = toInt(p[i].y);
    }
    return true;
}

void fillClippedPolygon(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t x3,
                        std::int32_t y3) {
    // Reported before clipping, so triangles that end up invisible are reported too.
    const ReportedDraw reported(DrawCall::FillTriangle, loopStatics().s_graphics, nullptr,
                                {x1, y1, x2, y2, x3, y3});
    std::array<std::int32_t, 6> corners{x1, y1, x2, y2, x3, y3};
    if (!clipTriangle(corners, screenWidth(), screenHeight()))
        return;
    platform::javax_microedition_lcdui_Graphics* g = loopStatics().s_graphics;
    // A null graphics is reported only for a triangle that survives clipping.
    if (!g) {
        rt::reportNullPointer();
        return;
    }
    g->fillTriangle(corners[0], corners[1], corners[2], corners[3], corners[4], corners[5]);
}

void fillClippedPolygonPair(const std::array<std::int32_t, 6>& first,
                            const std::array<std::int32_t, 6>& second) {
    platform::javax_microedition_lcdui_Graphics* g = loopStatics().s_graphics;
    for (const auto* c : {&first, &second}) {
        // Each report lives only for its loop turn, so the two triangles are reported one after
        // another.
        const ReportedDraw reported(DrawCall::FillTriangle, g, nullptr,
                                    {(*c)[0], (*c)[1], (*c)[2], (*c)[3], (*c)[4], (*c)[5]});
    }
    std::array<std::int32_t, 6> a = first, b = second;
    const bool drawA = clipTriangle(a, screenWidth(), screenHeight());
    const bool drawB = clipTriangle(b, screenWidth(), screenHeight());
    if (!g) {
        // One null report per visible triangle.
        for (const bool drawn : {drawA, drawB}) {
            if (drawn)
                rt::reportNullPointer();
        }
        return;
    }
    // When both survive, they are drawn in one call.
    if (drawA && drawB)
        g->fillTrianglePair(a, b);
    else if (drawA)
        g->fillTriangle(a[0], a[1], a[2], a[3], a[4], a[5]);
    else if (drawB)
        g->fillTriangle(b[0], b[1], b[2], b[3], b[4], b[5]);
}

rt::IntArray* applyRenderEffect(javax_microedition_lcdui_Graphics* g, rt::IntArray* argb, std::int32_t x,
                                std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t transform,
                                bool alpha, bool keyed) {
    GraphicsStatics& statics = graphicsStatics();
    // Only the three transform bits are kept; bit 4 turns the block and swaps width and height.
    transform &= 7;
    const std::int32_t width = (transform & 4) ? h : w;
    const std::int32_t height = (transform & 4) ? w : h;
    // Recorded before the checks, so callers see the size and alpha even when no block is
    // answered.
    statics.s_effectWidth = width;
    statics.s_effectHeight = height;
    statics.s_effectAlpha = alpha;
    if (w < 1 || h < 1)
        return nullptr;
    const std::int64_t count = static_cast<std::int64_t>(w) * h;
    if (count > ASprite::kMaxModulePixels) {
        host::logf(host::LogCategory::Game, "applyRenderEffect: a block of %d x %d pixels is too large", w,
                   h);
        return nullptr;
    }
    if (!presentOrReported(argb))
        return nullptr;
    if (argb->length() < count) {
        // The short array is reported as an index error for the full block.
        rt::checkRange(rt::IndexKind::Array, 0, count, argb->length());
        return nullptr;
    }
    std::int32_t effect = -1;
    for (std::int32_t candidate : kEffectOrder) {
        if (hasRenderFlag(candidate)) {
            effect = candidate;
            break;
        }
    }
    const bool runs = effect >= 0 && effectBuiltIn(effect);
    // The blends read the source in transformed order themselves.
    if (runs && (effect == kAddEffect || effect == kModulateEffect))
        return blendWithScreen(g, argb, x, y, width, height, transform, alpha, keyed,
                               effect == kModulateEffect);
    rt::IntArray* block = effectBlock(argb, width, height, transform);
    // When no effect runs, the block is still answered in transformed order or as a copy.
    if (!block || !runs)
        return block;
    const std::span<std::int32_t> pixels = rt::IntArray::span(block, 0, width * height);
    switch (effect) {
    case kScaleEffect:
        scalePixelsPercent(g, block, x, y, width, height, alpha, keyed);
        // Scale draws the block itself, so there is nothing left for the caller to draw.
        return nullptr;
    case kAlphaEffect:
        setPixelAlpha(pixels, alpha, keyed);
        return block;
    case kGreyEffect:
        greyPixels(pixels, alpha, keyed);
        return block;
    default: // the shine
        paintShine(g, block, x, y, width, height, alpha, keyed);
        return block;
    }
}

rt::IntArray* applyRenderEffectToImage(javax_microedition_lcdui_Graphics* g,
                                       javax_microedition_lcdui_Image* image, std::int32_t x, std::int32_t y,
                                       std::int32_t w, std::int32_t h, std::int32_t transform, bool alpha,
                                       bool keyed) {
    if (!presentOrReported(image))
        return nullptr;
    // The block is cut to the image's size.
    w = std::min(w, image->getWidth());
    h = std::min(h, image->getHeight());
    if (w < 1 || h < 1 || static_cast<std::int64_t>(w) * h > ASprite::kMaxModulePixels)
        return applyRenderEffect(g, nullptr, x, y, w, h, transform, alpha, keyed);
    rt::IntArray* pixels = ensurePixelBuffer(w * h);
    if (!pixels)
        return nullptr;
    // The image's pixels land in the shared pixel buffer, which effectBlock then changes in place.
    getRGB(image, pixels, 0, w, 0, 0, w, h);
    return applyRenderEffect(g, pixels, x, y, w, h, transform, alpha, keyed);
}

std::int32_t renderAlphaLevel(std::int32_t alpha) {
    // One alpha value is run through the alpha effect's mode and level, as setPixelAlpha does for
    // each pixel.
    return static_cast<std::int32_t>(
        effectAlpha(effectParam(kAlphaEffect, 0), effectParam(kAlphaEffect, 1), alphaByte(alpha)));
}

std::int32_t renderGreyAlpha(std::int32_t alpha) {
    const std::int32_t greyAlpha = effectParam(kGreyEffect, 1);
    // A negative grey alpha, the mode that keeps alpha, answers the alpha clamped to 0..255.
    if (greyAlpha < 0)
        return static_cast<std::int32_t>(alphaByte(alpha));
    return static_cast<std::int32_t>(effectAlpha(effectParam(kGreyEffect, 0), greyAlpha, alphaByte(alpha)));
}

void drawLineAA(javax_microedition_lcdui_Graphics* g, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                std::int32_t y2, std::int32_t rgb, std::int32_t alpha1, std::int32_t alpha2) {
    // Coordinates are in 1/4096 pixel, so >> 12 gives the pixel and the low 12 bits give the
    // fraction.
    constexpr std::int64_t kOne = 4096;
    // Walked along its longer axis (u), the pair of pixels lying across it (v).
    const bool steep =
        std::abs(static_cast<std::int64_t>(y2) - y1) > std::abs(static_cast<std::int64_t>(x2) - x1);
    std::int64_t u1 = steep ? y1 : x1, v1 = steep ? x1 : y1;
    std::int64_t u2 = steep ? y2 : x2, v2 = steep ? x2 : y2;
    // The walk always goes toward larger u, and the end alphas swap with their ends.
    if (u2 < u1) {
        std::swap(u1, u2);
        std::swap(v1, v2);
        std::swap(alpha1, alpha2);
    }
    const std::int64_t first = u1 >> 12;
    const std::int64_t last = u2 >> 12;
    const std::int64_t steps = last - first;
    const std::array<std::int64_t, 4> clip = effectClip(g);
    // Only the walking axis is clipped; the cross position is left to drawRGB.
    const std::int64_t from = std::max(first, steep ? clip[1] : clip[0]);
    const std::int64_t to = std::min(last, (steep ? clip[3] : clip[2]) - 1);
    rt::IntArray* pair = ensurePixelBuffer(2);
    if (!pair)
        return;
    const std::uint32_t colour = static_cast<std::uint32_t>(rgb) & kEffectRgbMask;
    for (std::int64_t p = from; p <= to; ++p) {
        // The product may pass 64 bits for a line across the whole range of int.
        const std::int64_t v = u2 == u1 ? v1
                                        : v1 + static_cast<std::int64_t>(static_cast<EffectWide>(v2 - v1) *
                                                                         (p * kOne - u1) / (u2 - u1));
        // The fraction splits coverage between pixel v>>12 and the next one: a quarter (1024) with
        // alpha 200 gives 150 and 50.
        const std::int64_t fraction = v & (kOne - 1);
        const std::int64_t a =
            steps == 0 ? alpha1 : alpha1 + (static_cast<std::int64_t>(alpha2) - alpha1) * (p - first) / steps;
        const std::int64_t stepAlpha = alphaByte(a);
        rt::IntArray::set(
            pair, 0, static_cast<std::int32_t>(pixelWithAlpha(colour, stepAlpha * (kOne - fraction) >> 12)));
        rt::IntArray::set(pair, 1,
                          static_cast<std::int32_t>(pixelWithAlpha(colour, stepAlpha * fraction >> 12)));
        const auto along = static_cast<std::int32_t>(p);
        const std::int32_t across = toInt(v >> 12);
        // A steep line draws a 2 x 1 pair across x; otherwise a 1 x 2 pair across y.
        if (steep)
            drawRGB(g, pair, 0, 2, across, along, 2, 1, true, true, 0);
        else
            drawRGB(g, pair, 0, 1, along, across, 1, 2, true, true, 0);
    }
}

void drawRectAA(javax_microedition_lcdui_Graphics* g, std::int32_t x, std::int32_t y, std::int32_t w,
                std::int32_t h, std::int32_t rgb, std::int32_t alpha) {
    // Pixel coordinates are converted to 1/4096 units, saturating at the int limits.
    const auto fixed = [](std::int64_t pixel) { return toInt(pixel * 4096); };
    const std::int64_t right = static_cast<std::int64_t>(x) + w;
    const std::int64_t bottom = static_cast<std::int64_t>(y) + h;
    drawLineAA(g, fixed(x), fixed(y), fixed(right), fixed(y), rgb, alpha, alpha);
    // A height below 1 draws only the top line.
    if (h < 1)
        return;
    drawLineAA(g, fixed(x), fixed(bottom), fixed(right), fixed(bottom), rgb, alpha, alpha);
    // The sides between the two lines, so that no corner is drawn twice.
    if (h < 2)
        return;
    const std::int64_t below = static_cast<std::int64_t>(y) + 1;
    drawLineAA(g, fixed(x), fixed(below), fixed(x), fixed(bottom - 1), rgb, alpha, alpha);
    // A zero width draws the left side only, so the same column is not drawn twice.
    if (w > 0)
        drawLineAA(g, fixed(right), fixed(below), fixed(right), fixed(bottom - 1), rgb, alpha, alpha);
}

} // namespace game
