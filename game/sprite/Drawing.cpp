/*
 * Routes the game's line, outline, region, image and pixel-read calls either into the shared
 * target buffer or onto a platform Graphics. The drawing wrappers first construct a ReportedDraw
 * with their call kind, Graphics, image and arguments, then return early on a null Graphics or
 * image. While drawsIntoTargetBuffer() holds, lines and outlines are rasterised into the buffer,
 * and screen reads come from it, with screenWidth() as the row length. Otherwise coordinates are
 * scaled or passed on, and regions and screen reads are cut to their image in 64-bit arithmetic
 * before the platform call.
 */
#include "game/sprite/Drawing.h"

#include "game/framework/DrawingTap.h"
#include "game/framework/GameGraphics.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/sprite/TargetBuffer.h"
#include "platform/lcdui/Graphics.h"
#include "platform/lcdui/Image.h"
#include "runtime/checks.h"
#include "runtime/javamath.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace game {

namespace {

using platform::javax_microedition_lcdui_Graphics;
using platform::javax_microedition_lcdui_Image;

} // namespace

namespace {

// The target buffer as a screen-wide target: its width, its height and the
// Graphics' colour, opaque.
struct ScreenTarget {
    rt::IntArray* pixels;
    std::int32_t width;
    std::int32_t height;
    std::int32_t colour;
};

// Height is the buffer length over the width, so a 240-wide buffer of 76800 ints gives 320; a zero
// width gives 0 rather than dividing by zero. ORing 0xFF000000 makes the colour opaque: 0x123456
// becomes 0xFF123456.
ScreenTarget screenTarget(const javax_microedition_lcdui_Graphics* g) {
    rt::IntArray* pixels = targetBufferStatics().s_targetBuffer;
    const std::int32_t width = screenWidth();
    return {pixels, width, width > 0 ? pixels->length() / width : 0,
            static_cast<std::int32_t>(static_cast<std::uint32_t>(g->getColor()) | 0xFF000000u)};
}

} // namespace

void drawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    // Constructed before the null check, so a call on a null Graphics still builds its
    // ReportedDraw.
    const ReportedDraw reported(DrawCall::DrawLine, loopStatics().s_graphics, nullptr, {x1, y1, x2, y2});
    javax_microedition_lcdui_Graphics* g = loopStatics().s_graphics;
    if (!presentOrReported(g))
        return;
    if (drawsIntoTargetBuffer()) {
        const ScreenTarget t = screenTarget(g);
        // The screen width serves as both the target's width and its row stride.
        drawTargetLine(t.pixels, t.width, t.height, t.width, x1, y1, x2, y2, t.colour);
        return;
    }
    // Swapping both ends makes the line start at the smaller y: (10,50)-(20,5) becomes
    // (20,5)-(10,50).
    if (config().DRAW_LINE_TOP_DOWN && y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // Only this path scales; the target-buffer path above draws the coordinates unscaled.
    g->drawLine(screenScaleX(x1), screenScaleY(y1), screenScaleX(x2), screenScaleY(y2));
}

void drawRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    drawRect(loopStatics().s_graphics, x, y, w, h);
}

void drawRect(javax_microedition_lcdui_Graphics* g, std::int32_t x, std::int32_t y, std::int32_t w,
              std::int32_t h) {
    const ReportedDraw reported(DrawCall::DrawRect, g, nullptr, {x, y, w, h});
    if (!presentOrReported(g))
        return;
    if (drawsIntoTargetBuffer()) {
        const ScreenTarget t = screenTarget(g);
        drawTargetRect(t.pixels, t.width, t.height, t.width, x, y, w, h, t.colour);
        return;
    }
    // Width and height are scaled by the same functions as x and y.
    g->drawRect(screenScaleX(x), screenScaleY(y), screenScaleX(w), screenScaleY(h));
}

void drawRegion(javax_microedition_lcdui_Image* image, std::int32_t sx, std::int32_t sy, std::int32_t w,
                std::int32_t h, std::int32_t transform, std::int32_t x, std::int32_t y, std::int32_t anchor) {
    const ReportedDraw reported(DrawCall::DrawRegion, loopStatics().s_graphics, image,
                                {sx, sy, w, h, transform, x, y, anchor});
    javax_microedition_lcdui_Graphics* g = loopStatics().s_graphics;
    if (!presentOrReported(image) || !presentOrReported(g))
        return;
    // With the switch off, the arguments reach drawRegion exactly as given.
    if (!config().CLIP_DRAW_REGION) {
        g->drawRegion(image, sx, sy, w, h, transform, x, y, anchor);
        return;
    }
    // The cut in 64 bits, so that a region near the ends of int cannot wrap
    // back inside the image.
    std::int64_t left = sx, top = sy, width = w, height = h;
    // A part left of the image is dropped from the width: sx = -3, w = 10 gives left 0, width 7.
    // On an 8-wide image, sx = 5, w = 10 then gives width 8 - 5 = 3.
    if (left < 0) {
        width += left;
        left = 0;
    }
    if (left + width >= image->getWidth())
        width = image->getWidth() - left;
    if (top < 0) {
        height += top;
        top = 0;
    }
    if (top + height >= image->getHeight())
        height = image->getHeight() - top;
    // This also catches a region lying wholly right of or below the image, where the cut width or
    // height comes out zero or negative.
    if (width < 1 || height < 1)
        return;
    // The cut region is copied under the transform into a new image, and that copy is drawn
    // untransformed at (x, y).
    if (config().TRANSFORM_BY_COPY) {
        g->drawImage(javax_microedition_lcdui_Image::createImage(
                         image, static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                         static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), transform),
                     x, y, anchor);
        return;
    }
    g->drawRegion(image, static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                  static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), transform, x, y,
                  anchor);
}

void drawImage(javax_microedition_lcdui_Graphics* g, javax_microedition_lcdui_Image* image, std::int32_t x,
               std::int32_t y, std::int32_t anchor) {
    const ReportedDraw reported(DrawCall::DrawImage, g, image, {x, y, anchor});
    if (presentOrReported(g))
        g->drawImage(image, x, y, anchor);
}

void getRGB(javax_microedition_lcdui_Image* image, rt::IntArray* argb, std::int32_t offset,
            std::int32_t scanLength, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    if (!presentOrReported(image))
        return;
    image->getRGB(argb, offset, scanLength, x, y, w, h);
    // Magenta is keyed only after the platform read, and not at all for an empty rectangle.
    if (!config().KEY_MAGENTA_ON_READ || w < 1 || h < 1)
        return;
    // The rows read, keyed where they lie in the array (a row the read left
    // out of range is not there to key).
    for (std::int32_t row = 0; row < h; ++row) {
        // Row start in 64 bits: offset 4, scanLength 10, row 2 gives 24. The loop then keeps only
        // entries within [0, array length).
        const std::int64_t start =
            static_cast<std::int64_t>(offset) + static_cast<std::int64_t>(row) * scanLength;
        for (std::int64_t at = std::max<std::int64_t>(start, 0);
             at < std::min<std::int64_t>(start + w, rt::lengthOf(argb)); ++at) {
            const auto i = static_cast<std::int32_t>(at);
            // Only the low 24 bits are compared, so magenta of any alpha matches; the pixel keeps
            // its colour with alpha 0.
            if ((static_cast<std::uint32_t>(rt::IntArray::get(argb, i)) & 0xFFFFFFu) == 0xFF00FFu)
                rt::IntArray::set(argb, i, 0x00FF00FF);
        }
    }
}

void getScreenRGB(javax_microedition_lcdui_Graphics* g, rt::IntArray* argb, std::int32_t offset,
                  std::int32_t scanLength, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    if (!presentOrReported(argb))
        return;
    if (drawsIntoTargetBuffer()) {
        // The target-buffer read ignores g's translation and uses screenWidth() as the buffer's
        // row length.
        readTargetRGB(argb, offset, scanLength, screenWidth(), x, y, w, h);
        return;
    }
    javax_microedition_lcdui_Image* image = !g ? nullptr : g->target();
    if (!image)
        return;
    // The rectangle in the pixels read, cut to them in 64 bits.
    std::int64_t left = static_cast<std::int64_t>(x) + g->getTranslateX();
    std::int64_t top = static_cast<std::int64_t>(y) + g->getTranslateY();
    const std::int64_t right = std::min<std::int64_t>(left + w, image->getWidth());
    const std::int64_t bottom = std::min<std::int64_t>(top + h, image->getHeight());
    std::int64_t first = offset;
    // Columns cut on the left move the first entry on: x = -2 with offset 0 gives first = 2. A top
    // = -1 with scanLength 10 adds 10.
    if (left < 0) {
        first -= left;
        left = 0;
    }
    if (top < 0) {
        first -= top * scanLength;
        top = 0;
    }
    if (right <= left || bottom <= top)
        return;
    // A start outside int range goes to rt::checkRange against argb's length, and nothing is read.
    if (first < 0 || first > INT_MAX) {
        rt::checkRange(rt::IndexKind::Array, first, 1, argb->length());
        return;
    }
    image->getRGB(argb, static_cast<std::int32_t>(first), scanLength, static_cast<std::int32_t>(left),
                  static_cast<std::int32_t>(top), static_cast<std::int32_t>(right - left),
                  static_cast<std::int32_t>(bottom - top));
}

javax_microedition_lcdui_Image* makeKeyedImage(javax_microedition_lcdui_Image* image) {
    if (!presentOrReported(image))
        return nullptr;
    const std::int32_t width = image->getWidth();
    const std::int32_t height = image->getHeight();
    javax_microedition_lcdui_Image* keyed = javax_microedition_lcdui_Image::createImage(width, height);
    // A failed image creation or a missing Graphics yields null without a report.
    javax_microedition_lcdui_Graphics* g = keyed ? keyed->getGraphics() : nullptr;
    if (!g)
        return nullptr;
    g->setColor(0xFF00FF);
    g->fillRect(0, 0, width, height);
    // Anchor 20 is TOP | LEFT, so the image covers the magenta fill from its corner; its
    // transparent pixels read back as magenta.
    g->drawImage(image, 0, 0, 20);
    // The buffer holds the whole image, one row per width entries.
    rt::IntArray* pixels = rt::newIntArray(rt::imul(width, height));
    if (!pixels)
        return nullptr;
    keyed->getRGB(pixels, 0, width, 0, 0, width, height);
    for (std::int32_t& pixel : rt::IntArray::span(pixels)) {
        if ((static_cast<std::uint32_t>(pixel) & 0xFFFFFFu) == 0xFF00FFu)
            pixel = 0x00FF00FF;
    }
    // Alpha processing is on, so the keyed pixels come out transparent.
    return javax_microedition_lcdui_Image::createRGBImage(pixels, width, height, true);
}

javax_microedition_lcdui_Image* createImage(rt::ByteArray* bytes, std::int32_t offset, std::int32_t length) {
    javax_microedition_lcdui_Image* image =
        javax_microedition_lcdui_Image::createImage(bytes, offset, length);
    // A failed decode returns null without going through makeKeyedImage.
    if (config().KEY_MAGENTA_IMAGES && image)
        return makeKeyedImage(image);
    return image;
}

} // namespace game
