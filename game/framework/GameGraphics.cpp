/*
 * Routes the game's drawing through one layer over the MIDP Graphics. When scaling is on,
 * positions and sizes pass through the screen scale, which is a shift or a ratio per axis. While
 * the virtual screen is on, the clip lives in the graphics statics and the Graphics is not
 * touched. Rectangles are filled directly or laid from a square tile of one ARGB colour that
 * setFillColor fills and may cache as images, so fillRectAlpha depends on a prior setFillColor.
 * Render effects are flag bits plus per-effect parameter arrays, which initGameGraphics must make
 * before renderParams or applyRenderEffect is used.
 */
#include "game/framework/GameGraphics.h"

#include "classlib/lang/System.h"
#include "game/framework/Anchors.h"
#include "game/framework/DrawingTap.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "platform/lcdui/Graphics.h"
#include "platform/lcdui/Image.h"
#include "runtime/StaticClass.h"
#include "runtime/checks.h"
#include "runtime/javamath.h"

#include <algorithm>
#include <climits>
#include <span>

namespace game {

namespace {

using platform::javax_microedition_lcdui_Graphics;
using platform::javax_microedition_lcdui_Image;

// Scaling counts only when the configuration allows it and the statics say the screen is scaled;
// if either is off, every screenScale call is the identity.
bool screenScaling() {
    return config().USE_SCREEN_SCALE && graphicsStatics().s_screenScaled;
}

// The same two-part test for the virtual screen; while it holds, the clip calls read and write the
// statics instead of the Graphics.
bool virtualScreen() {
    return config().USE_VIRTUAL_SCREEN && graphicsStatics().s_virtualScreenActive;
}

// A ratio of 0 would divide by zero: such a ratio leaves the value as it is.
std::int32_t scaleBy(std::int32_t value, std::int32_t shift, std::int32_t numerator,
                     std::int32_t denominator) {
    // In shift mode the numerator and denominator are ignored; rt::ishl follows Java, so the count
    // is taken modulo 32.
    if (graphicsStatics().s_scaleByShift)
        return rt::ishl(value, shift);
    if (denominator == 0)
        return value;
    // The product is taken in 64 bits so it cannot wrap before the division, which truncates
    // towards zero before the cut to 32 bits: 100 * 3 / 2 gives 150, and -5 * 3 / 2 gives -7.
    return static_cast<std::int32_t>(rt::lmul(value, numerator) / denominator);
}

bool graphicsPresent(const javax_microedition_lcdui_Graphics* g) {
    if (g)
        return true;
    // A null Graphics is reported here and the caller then skips its drawing, so callers need no
    // null test of their own.
    rt::reportNullPointer();
    return false;
}

// One value of the clip: the virtual screen's while it is on, else the Graphics'.
std::int32_t clipValue(const javax_microedition_lcdui_Graphics* g,
                       std::int32_t GraphicsStatics::*virtualValue,
                       std::int32_t (javax_microedition_lcdui_Graphics::*graphicsValue)() const) {
    if (virtualScreen())
        return graphicsStatics().*virtualValue;
    // Outside the virtual screen, a null Graphics gives 0 after the report.
    return graphicsPresent(g) ? (g->*graphicsValue)() : 0;
}

// Row `row` of a rectangle in `array`: `count` entries from offset + row * scan,
// computed in 64 bits. Empty after a reported null array or bad range.
std::span<std::int32_t> rectRow(rt::IntArray* array, std::int32_t offset, std::int32_t scan, std::int32_t row,
                                std::int32_t count) {
    // offset + row * scan can leave int range for large rows or scans; taking it in 64 bits makes
    // it report as out of range instead of wrapping to an index that looks valid.
    const std::int64_t begin = static_cast<std::int64_t>(offset) + static_cast<std::int64_t>(row) * scan;
    if (array && (begin < INT_MIN || begin > INT_MAX)) {
        rt::checkRange(rt::IndexKind::Array, begin, count, array->length());
        return {};
    }
    return rt::IntArray::span(array, static_cast<std::int32_t>(begin), count);
}

// Applies `channel` to each byte pair of the source and destination pixels in a width by height
// rectangle, and writes the result over the destination.
template <class ChannelOp>
void blendRect(rt::IntArray* src, std::int32_t srcOffset, std::int32_t srcScan, rt::IntArray* dst,
               std::int32_t dstOffset, std::int32_t dstScan, std::int32_t width, std::int32_t height,
               ChannelOp channel) {
    // A width of zero or less does nothing; a height of zero or less runs no rows.
    if (width <= 0)
        return;
    for (std::int32_t row = 0; row < height; ++row) {
        std::span<std::int32_t> from = rectRow(src, srcOffset, srcScan, row, width);
        std::span<std::int32_t> to = rectRow(dst, dstOffset, dstScan, row, width);
        // The first row that cannot be read stops the whole blend; the rows before it stay
        // written.
        if (from.empty() || to.empty())
            return;
        for (std::size_t i = 0; i < to.size(); ++i) {
            const auto s = static_cast<std::uint32_t>(from[i]);
            const auto d = static_cast<std::uint32_t>(to[i]);
            std::uint32_t out = 0;
            // All four bytes, alpha included, are combined the same way, and each result is
            // clamped to 255 before it goes back into its byte: adding 200 and 100 stores 255.
            for (std::uint32_t shift = 0; shift < 32; shift += 8) {
                const std::uint32_t value = channel((s >> shift) & 255u, (d >> shift) & 255u);
                out |= std::min(value, 255u) << shift;
            }
            to[i] = static_cast<std::int32_t>(out);
        }
    }
}

// The configuration switch that enables effect n. Effects without one (2 to 6, and any beyond 11)
// answer 0, so applyRenderEffect writes nothing for them.
std::int8_t effectSwitch(std::int32_t n) {
    const OrvelLibConfig& settings = config();
    switch (n) {
    case 0:
        return settings.s_renderEffect0;
    case 1:
        return settings.s_renderEffect1;
    case 7:
        return settings.USE_RENDER_GREY;
    case 8:
        return settings.USE_RENDER_SHINE;
    case 9:
        return settings.s_renderEffect9;
    case 10:
        return settings.USE_RENDER_ALPHA;
    case 11:
        return settings.USE_TEXT_SCALE;
    default:
        return 0;
    }
}

struct ParamValue {
    std::int32_t index;
    std::int32_t value;
};

// Writes each (index, value) pair into effect n's parameter array; entries not named keep what
// they held.
void writeParams(std::int32_t n, std::initializer_list<ParamValue> values) {
    rt::IntArray* params = renderParams(n);
    for (const ParamValue& entry : values)
        rt::IntArray::set(params, entry.index, entry.value);
}

} // namespace

// Makes one parameter array of kRenderParamCount entries per render effect; renderParams,
// writeParams and applyRenderEffect read these, so this must run first.
void initGameGraphics() {
    GraphicsStatics& statics = graphicsStatics();
    statics.s_renderParams = rt::newObjectArray(kRenderEffectCount);
    for (std::int32_t n = 0; n < kRenderEffectCount; ++n)
        rt::ObjectArray::setRef(statics.s_renderParams, n, rt::newIntArray(kRenderParamCount));
}

// Identity unless scaling is on. X positions and widths go through the X factors; y positions and
// heights go through the Y factors in screenScaleY.
std::int32_t screenScaleX(std::int32_t x) {
    if (!screenScaling())
        return x;
    const GraphicsStatics& statics = graphicsStatics();
    return scaleBy(x, statics.s_scaleShiftX, statics.s_scaleNumeratorX, statics.s_scaleDenominatorX);
}

std::int32_t screenScaleY(std::int32_t y) {
    if (!screenScaling())
        return y;
    const GraphicsStatics& statics = graphicsStatics();
    return scaleBy(y, statics.s_scaleShiftY, statics.s_scaleNumeratorY, statics.s_scaleDenominatorY);
}

void setClip(javax_microedition_lcdui_Graphics* g, std::int32_t x, std::int32_t y, std::int32_t w,
             std::int32_t h) {
    // The rectangle is scaled before it is stored or set, so the virtual clip holds scaled values,
    // and getClipX and the other getters return those.
    x = screenScaleX(x);
    y = screenScaleY(y);
    w = screenScaleX(w);
    h = screenScaleY(h);
    // With the virtual screen on, g is not used and may be null.
    if (virtualScreen()) {
        GraphicsStatics& statics = graphicsStatics();
        statics.s_virtualClipX = x;
        statics.s_virtualClipY = y;
        statics.s_virtualClipWidth = w;
        statics.s_virtualClipHeight = h;
        return;
    }
    if (!graphicsPresent(g))
        return;
    g->setClip(x, y, w, h);
    // With the clip switch on, the same rectangle is also passed to clipRect right after setClip.
    if (config().s_clipSwitch)
        g->clipRect(x, y, w, h);
}

void clipRect(javax_microedition_lcdui_Graphics* g, std::int32_t x, std::int32_t y, std::int32_t w,
              std::int32_t h) {
    // Unlike setClip, this does not scale the rectangle. The intersection is taken in 64 bits and
    // an empty one keeps a width or height of 0: clip (0, 0, 100, 100) with rect (50, 80, 100,
    // 100) gives (50, 80, 50, 20).
    if (virtualScreen()) {
        GraphicsStatics& statics = graphicsStatics();
        const std::int64_t left = std::max<std::int64_t>(statics.s_virtualClipX, x);
        const std::int64_t top = std::max<std::int64_t>(statics.s_virtualClipY, y);
        const std::int64_t right = std::min<std::int64_t>(static_cast<std::int64_t>(statics.s_virtualClipX) +
                                                              statics.s_virtualClipWidth,
                                                          static_cast<std::int64_t>(x) + w);
        const std::int64_t bottom = std::min<std::int64_t>(static_cast<std::int64_t>(statics.s_virtualClipY) +
                                                               statics.s_virtualClipHeight,
                                                           static_cast<std::int64_t>(y) + h);
        statics.s_virtualClipX = static_cast<std::int32_t>(left);
        statics.s_virtualClipY = static_cast<std::int32_t>(top);
        statics.s_virtualClipWidth = static_cast<std::int32_t>(std::max<std::int64_t>(right - left, 0));
        statics.s_virtualClipHeight = static_cast<std::int32_t>(std::max<std::int64_t>(bottom - top, 0));
        return;
    }
    if (graphicsPresent(g))
        g->clipRect(x, y, w, h);
}

std::int32_t getClipX(javax_microedition_lcdui_Graphics* g) {
    return clipValue(g, &GraphicsStatics::s_virtualClipX, &javax_microedition_lcdui_Graphics::getClipX);
}

std::int32_t getClipY(javax_microedition_lcdui_Graphics* g) {
    return clipValue(g, &GraphicsStatics::s_virtualClipY, &javax_microedition_lcdui_Graphics::getClipY);
}

std::int32_t getClipWidth(javax_microedition_lcdui_Graphics* g) {
    return clipValue(g, &GraphicsStatics::s_virtualClipWidth,
                     &javax_microedition_lcdui_Graphics::getClipWidth);
}

std::int32_t getClipHeight(javax_microedition_lcdui_Graphics* g) {
    return clipValue(g, &GraphicsStatics::s_virtualClipHeight,
                     &javax_microedition_lcdui_Graphics::getClipHeight);
}

// True whenever the virtual screen is on, whatever the flag.
bool needsAlphaPath(bool flag) {
    return virtualScreen() || flag;
}

// True only when neither scaling nor the virtual screen is active, so coordinates reach the
// Graphics as given.
bool drawsUnscaled() {
    return !screenScaling() && !virtualScreen();
}

// Only the VCENTER bit is swapped for BASELINE and the other bits are kept: VCENTER | HCENTER
// becomes BASELINE | HCENTER. MIDP's drawString does not accept VCENTER.
std::int32_t fixTextAnchor(std::int32_t anchor) {
    if (anchor & javax_microedition_lcdui_Graphics::VCENTER)
        return (anchor & ~javax_microedition_lcdui_Graphics::VCENTER) |
               javax_microedition_lcdui_Graphics::BASELINE;
    return anchor;
}

void drawString(rt::String* text, std::int32_t x, std::int32_t y, std::int32_t anchor) {
    // The ReportedDraw is built before the null test, so it sees every call, including those made
    // with no Graphics.
    const ReportedDraw reported(DrawCall::DrawString, loopStatics().s_graphics, text, {x, y, anchor});
    javax_microedition_lcdui_Graphics* g = loopStatics().s_graphics;
    // The position is scaled and the anchor fixed; the text itself is passed unchanged.
    if (graphicsPresent(g))
        g->drawString(text, screenScaleX(x), screenScaleY(y), fixTextAnchor(anchor));
}

void setColorRGB(std::int32_t red, std::int32_t green, std::int32_t blue) {
    javax_microedition_lcdui_Graphics* g = loopStatics().s_graphics;
    // The components are or-ed without masking, so each is expected in 0..255; a larger one spills
    // into the bits of the next component.
    if (graphicsPresent(g))
        g->setColor(rt::ishl(red, 16) | rt::ishl(green, 8) | blue);
}

javax_microedition_lcdui_Image* createRGBImage(rt::IntArray* rgb, std::int32_t width, std::int32_t height,
                                               bool processAlpha) {
    // FORCE_IMAGE_ALPHA makes every image keep its alpha even when the caller asked for none.
    return javax_microedition_lcdui_Image::createRGBImage(rgb, width, height,
                                                          processAlpha || config().FORCE_IMAGE_ALPHA);
}

void drawRGBClipped(javax_microedition_lcdui_Graphics* g, rt::IntArray* rgb, std::int32_t offset,
                    std::int32_t scanLength, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::int32_t height, bool processAlpha) {
    // The ReportedDraw receives the call's arguments before any check, with processAlpha passed as
    // 1 or 0.
    const ReportedDraw reported(DrawCall::DrawRGB, g, rgb,
                                {offset, scanLength, x, y, width, height, processAlpha ? 1 : 0});
    if (!graphicsPresent(g))
        return;
    // With the translate switch the cut is made in screen positions and the
    // pixels drawn with the translation set aside.
    const bool untranslated = config().s_rgbClipSwitch != 0;
    const std::int32_t dx = untranslated ? g->getTranslateX() : 0;
    const std::int32_t dy = untranslated ? g->getTranslateY() : 0;
    std::int64_t clipLeft = 0, clipTop = 0;
    // The cut is made against the whole screen, or against the virtual clip while that is on, not
    // against g's own clip; no value is scaled.
    std::int64_t clipRight = screenWidth(), clipBottom = screenHeight();
    if (virtualScreen()) {
        const GraphicsStatics& statics = graphicsStatics();
        clipLeft = statics.s_virtualClipX;
        clipTop = statics.s_virtualClipY;
        clipRight = clipLeft + statics.s_virtualClipWidth;
        clipBottom = clipTop + statics.s_virtualClipHeight;
    }
    // The cut in 64 bits; the source offset moves by the columns and rows cut.
    std::int64_t left = static_cast<std::int64_t>(x) + dx, top = static_cast<std::int64_t>(y) + dy;
    std::int64_t source = offset;
    // right and bottom come from the uncut left and top, so cutting the left edge narrows what is
    // drawn: x = -10 and width 50 against a clip left of 0 move the source by 10 and draw 40
    // columns.
    const std::int64_t right = std::min<std::int64_t>(left + width, clipRight);
    const std::int64_t bottom = std::min<std::int64_t>(top + height, clipBottom);
    if (left < clipLeft) {
        source += clipLeft - left;
        left = clipLeft;
    }
    if (top < clipTop) {
        source += (clipTop - top) * scanLength;
        top = clipTop;
    }
    if (right <= left || bottom <= top)
        return;
    // A source offset that has left int range is reported as a bad index, and nothing is drawn.
    if (source < INT_MIN || source > INT_MAX) {
        rt::checkRange(rt::IndexKind::Array, source, 1, rt::lengthOf(rgb));
        return;
    }
    // The translation is set aside only around drawRGB and restored at once, so g keeps its state.
    // With the switch off, dx and dy are 0 and both translate calls change nothing.
    g->translate(-dx, -dy);
    g->drawRGB(rgb, static_cast<std::int32_t>(source), scanLength, static_cast<std::int32_t>(left),
               static_cast<std::int32_t>(top), static_cast<std::int32_t>(right - left),
               static_cast<std::int32_t>(bottom - top), processAlpha);
    g->translate(dx, dy);
}

namespace {

// The tile image of `argb` at the current side: a kept one, else one made
// from the filled tile into the oldest slot.
javax_microedition_lcdui_Image* tileImage(GraphicsStatics& statics, std::int32_t argb) {
    // The slot count comes from the size of the colour table; the image array is made with that
    // many entries on first use.
    const auto slots = static_cast<std::int32_t>(statics.s_tileImageColours.size());
    if (!statics.s_tileImages)
        statics.s_tileImages = rt::newObjectArray(slots);
    for (std::int32_t k = 0; k < slots; ++k) {
        auto* kept =
            static_cast<javax_microedition_lcdui_Image*>(rt::ObjectArray::get(statics.s_tileImages, k));
        // A slot matches only if it holds an image and its colour equals argb, so slots emptied by
        // setFillColor never match.
        if (kept && statics.s_tileImageColours[static_cast<std::size_t>(k)] == argb)
            return kept;
    }
    const std::int32_t side = statics.s_fillTileSide;
    // A miss builds the image from the first side * side entries of the fill tile, with alpha
    // processed, so the tile must already hold argb and s_fillTileSide must be current.
    javax_microedition_lcdui_Image* made =
        javax_microedition_lcdui_Image::createRGBImage(statics.s_fillTile, side, side, true);
    const std::int32_t slot = statics.s_tileImageNext;
    rt::ObjectArray::setRef(statics.s_tileImages, slot, made);
    statics.s_tileImageColours[static_cast<std::size_t>(slot)] = argb;
    // Slots are replaced in turn, round robin, whichever colour they held.
    statics.s_tileImageNext = (slot + 1) % slots;
    return made;
}

} // namespace

void setFillColor(std::int32_t argb) {
    GraphicsStatics& statics = graphicsStatics();
    const OrvelLibConfig& settings = config();
    const std::int32_t side = settings.FILL_TILE_SIZE;
    // A side beyond 1024 would make a tile larger than any screen (and its
    // square could overflow); such a setting, like one below 1, makes none.
    if (side <= 0 || side > 1024)
        return;
    const bool imageMode = settings.FILL_TILE_AS_IMAGE != 0;
    // Nothing to do when the tile already holds this colour at this side and, in image mode, its
    // image exists.
    if (statics.s_fillTile && argb == statics.s_fillColour && side == statics.s_fillTileSide &&
        (!imageMode || statics.s_fillTileImage))
        return;
    // The tile is the wrappers' own array: a buffer shared with the sprite
    // decoder would be overwritten behind the unchanged colour.
    const std::int32_t count = side * side;
    // The array only grows: a smaller side reuses the larger array and fills just its first side *
    // side entries.
    if (!statics.s_fillTile || statics.s_fillTile->length() < count)
        statics.s_fillTile = rt::newIntArray(count);
    std::span<std::int32_t> tile = rt::IntArray::span(statics.s_fillTile, 0, count);
    std::fill(tile.begin(), tile.end(), argb);
    // A new side makes every kept image the wrong size, so all are dropped. Their colours stay
    // recorded, but the null test in tileImage skips them.
    if (side != statics.s_fillTileSide && statics.s_tileImages) {
        for (std::int32_t k = 0; k < statics.s_tileImages->length(); ++k)
            rt::ObjectArray::setRef(statics.s_tileImages, k, nullptr);
    }
    // The colour and side are recorded before tileImage runs, because it reads the side to build a
    // missing image.
    statics.s_fillColour = argb;
    statics.s_fillTileSide = side;
    statics.s_fillTileImage = imageMode ? tileImage(statics, argb) : nullptr;
}

void fillRect(javax_microedition_lcdui_Graphics* g, std::int32_t x, std::int32_t y, std::int32_t w,
              std::int32_t h) {
    const ReportedDraw reported(DrawCall::FillRect, g, nullptr, {x, y, w, h});
    if (!graphicsPresent(g))
        return;
    if (config().FILL_RECT_AS_IMAGE) {
        // For a device whose fillRect is missing: a mutable image of the
        // rectangle in the colour, drawn in its place. An empty rectangle
        // fills nothing, as fillRect does.
        if (w < 1 || h < 1)
            return;
        // This path uses x, y, w and h unscaled and makes a fresh image on every call; if no image
        // or no Graphics for it comes back, nothing is drawn.
        javax_microedition_lcdui_Image* block = javax_microedition_lcdui_Image::createImage(w, h);
        javax_microedition_lcdui_Graphics* filler = block ? block->getGraphics() : nullptr;
        if (!filler)
            return;
        filler->setColor(g->getColor());
        filler->fillRect(0, 0, w, h);
        g->drawImage(block, x, y, kAnchorTopLeft);
        return;
    }
    // The usual path scales position and size separately on each axis.
    g->fillRect(screenScaleX(x), screenScaleY(y), screenScaleX(w), screenScaleY(h));
}

void fillRectAlpha(javax_microedition_lcdui_Graphics* g, std::int32_t x, std::int32_t y, std::int32_t w,
                   std::int32_t h) {
    const ReportedDraw reported(DrawCall::FillRectAlpha, g, nullptr, {x, y, w, h});
    if (!graphicsPresent(g))
        return;
    const GraphicsStatics& statics = graphicsStatics();
    const std::int32_t side = statics.s_fillTileSide;
    const bool imageMode = config().FILL_TILE_AS_IMAGE != 0;
    // Nothing is drawn until setFillColor has made a tile, nor in image mode while its image is
    // missing.
    if (!statics.s_fillTile || side <= 0 || (imageMode && !statics.s_fillTileImage))
        return;
    // The clip is saved through the getters, so it is the virtual clip while that is on; it is
    // restored at the end.
    const std::int32_t clipX = getClipX(g);
    const std::int32_t clipY = getClipY(g);
    const std::int32_t clipW = getClipWidth(g);
    const std::int32_t clipH = getClipHeight(g);
    // The cut in 64 bits: a rectangle near the edges of int must not wrap
    // into the clip.
    const std::int64_t left = std::max<std::int64_t>(x, clipX);
    const std::int64_t top = std::max<std::int64_t>(y, clipY);
    const std::int64_t right =
        std::min<std::int64_t>(static_cast<std::int64_t>(x) + w, static_cast<std::int64_t>(clipX) + clipW);
    const std::int64_t bottom =
        std::min<std::int64_t>(static_cast<std::int64_t>(y) + h, static_cast<std::int64_t>(clipY) + clipH);
    if (right - left < 1 || bottom - top < 1)
        return;
    const auto cutX = static_cast<std::int32_t>(left);
    const auto cutY = static_cast<std::int32_t>(top);
    const auto cutW = static_cast<std::int32_t>(right - left);
    const auto cutH = static_cast<std::int32_t>(bottom - top);
    // setClip both narrows the clip here and restores it at the end, so the virtual clip stays in
    // step while it is on.
    setClip(g, cutX, cutY, cutW, cutH);
    // Columns outside, rows inside; the last column and row overhang the cut
    // and the clip trims them. The tile image (always `side` square) goes in
    // one call that lays all its copies.
    javax_microedition_lcdui_Image* tile = imageMode ? statics.s_fillTileImage : nullptr;
    // The single call is used only when the kept image is exactly side by side; otherwise each
    // tile is drawn alone. The counts round up: a cut 50 wide with side 16 gives 4 columns
    // covering 64 pixels, and the last 14 are trimmed.
    if (tile && tile->getWidth() == side && tile->getHeight() == side) {
        g->drawTiled(tile, cutX, cutY, static_cast<std::int32_t>((right - left + side - 1) / side),
                     static_cast<std::int32_t>((bottom - top + side - 1) / side));
    } else {
        for (std::int64_t tileX = left; tileX < right; tileX += side) {
            for (std::int64_t tileY = top; tileY < bottom; tileY += side) {
                const auto at = static_cast<std::int32_t>(tileX);
                const auto row = static_cast<std::int32_t>(tileY);
                // Tiles drawn one by one use the image in image mode, or else the tile array with
                // its alpha processed.
                if (imageMode)
                    g->drawImage(statics.s_fillTileImage, at, row, kAnchorTopLeft);
                else
                    g->drawRGB(statics.s_fillTile, 0, side, at, row, side, side, true);
            }
        }
    }
    setClip(g, clipX, clipY, clipW, clipH);
}

void blendAdd(rt::IntArray* src, std::int32_t srcOffset, std::int32_t srcScan, rt::IntArray* dst,
              std::int32_t dstOffset, std::int32_t dstScan, std::int32_t width, std::int32_t height) {
    // Each channel of source and destination is summed and then clamped to 255.
    blendRect(src, srcOffset, srcScan, dst, dstOffset, dstScan, width, height,
              [](std::uint32_t s, std::uint32_t d) { return s + d; });
}

void blendModulate(rt::IntArray* src, std::int32_t srcOffset, std::int32_t srcScan, rt::IntArray* dst,
                   std::int32_t dstOffset, std::int32_t dstScan, std::int32_t width, std::int32_t height) {
    // Per channel, d + s * d / 64, rounded down. s = 64 doubles d, s = 0 leaves it unchanged, and
    // the result is never darker than d: 100 with s = 128 gives 300, which is clamped to 255.
    blendRect(src, srcOffset, srcScan, dst, dstOffset, dstScan, width, height,
              [](std::uint32_t s, std::uint32_t d) { return d + ((s * d) >> 6); });
}

std::int32_t greyFromRed(std::int32_t rgb) {
    // Keeps the top two bytes (alpha and red) and copies red into green and blue: 0xFF804020
    // becomes 0xFF808080.
    const auto value = static_cast<std::uint32_t>(rgb);
    const std::uint32_t red = (value >> 16) & 255u;
    return static_cast<std::int32_t>((value & 0xFFFF0000u) | (red << 8) | red);
}

void arraycopy(rt::Object* src, std::int32_t srcPos, rt::Object* dst, std::int32_t dstPos,
               std::int32_t length) {
    // A plain forward to System.arraycopy, with its checks and exceptions.
    lib::java_lang_System::arraycopy(src, srcPos, dst, dstPos, length);
}

void paintScreenFilter(javax_microedition_lcdui_Graphics* g,
                       platform::javax_microedition_lcdui_Image* image) {
    // A null Graphics or image returns silently, without the report that the other draws make.
    if (!g || !image)
        return;
    const std::int32_t width = image->getWidth();
    const std::int32_t height = image->getHeight();
    LoopStatics& loop = loopStatics();
    // The row buffer is kept in the loop statics and remade only when the width changes.
    if (!loop.s_filterRow || loop.s_filterRow->length() != width)
        loop.s_filterRow = rt::newIntArray(width);
    rt::IntArray* row = loop.s_filterRow;
    if (!row)
        return;
    // The grey flag is read once for the whole paint.
    const bool grey = hasRenderFlag(kGreyEffect);
    for (std::int32_t y = 0; y < height; ++y) {
        // Each image row is read, greyed if the flag is set, and drawn at (0, y) with alpha
        // ignored, so the image lands at g's origin unscaled.
        image->getRGB(row, 0, width, 0, y, width, 1);
        if (grey)
            for (std::int32_t& pixel : rt::IntArray::span(row))
                pixel = greyFromRed(pixel);
        g->drawRGB(row, 0, width, 0, y, width, 1, false);
    }
}

namespace {

// One direction of the software enlargement: by a shift, or by a ratio (one
// that is not positive counts as 1 / 1).
struct ScaleAxis {
    bool byShift = false;
    std::int32_t shift = 0;
    std::int64_t numerator = 1;
    std::int64_t denominator = 1;

    ScaleAxis(bool shiftMode, std::int32_t shiftBy, std::int32_t num, std::int32_t den)
        : byShift(shiftMode)
        , shift(shiftBy & 31) {
        // Both parts must be positive; otherwise 1 / 1 stays, and in ratio mode scaled and source
        // are identities.
        if (num > 0 && den > 0) {
            numerator = num;
            denominator = den;
        }
    }
    // The enlarged size of `side` picture pixels.
    std::int64_t scaled(std::int32_t side) const {
        // With 3 / 2, 100 picture pixels become 150; with shift 1 they become 200.
        return byShift ? static_cast<std::int64_t>(side) << shift : side * numerator / denominator;
    }
    // The picture pixel that screen pixel `at` repeats.
    std::int32_t source(std::int64_t at) const {
        // The inverse, rounded down. With 3 / 2, screen pixel 149 reads picture pixel 149 * 2 / 3
        // = 99, the last one, so every screen pixel below scaled(width) maps inside the picture.
        return static_cast<std::int32_t>(byShift ? at >> shift : at * denominator / numerator);
    }
};

// `row`, made or grown to at least `entries` entries.
rt::IntArray* rowOf(rt::IntArray*& row, std::int64_t entries) {
    // Grows only. The reference is updated in place so the statics keep the buffer, and the count
    // is cut to 32 bits.
    if (!row || row->length() < entries)
        row = rt::newIntArray(static_cast<std::int32_t>(entries));
    return row;
}

} // namespace

void paintVirtualScreen(javax_microedition_lcdui_Graphics* g, javax_microedition_lcdui_Image* image) {
    GraphicsStatics& statics = graphicsStatics();
    // Runs only with both switches on and the screen scaled; it uses the same shift or ratio as
    // screenScaleX and screenScaleY.
    if (!config().USE_VIRTUAL_SCREEN || !config().SOFTWARE_SCREEN_SCALE || !statics.s_screenScaled ||
        !image || !graphicsPresent(g))
        return;
    const std::int32_t width = image->getWidth();
    const std::int32_t height = image->getHeight();
    const ScaleAxis across(statics.s_scaleByShift != 0, statics.s_scaleShiftX, statics.s_scaleNumeratorX,
                           statics.s_scaleDenominatorX);
    const ScaleAxis down(statics.s_scaleByShift != 0, statics.s_scaleShiftY, statics.s_scaleNumeratorY,
                         statics.s_scaleDenominatorY);
    // The enlarged picture cut to the clip; the clip lies on g's surface, so
    // the rows made are never wider than it.
    const std::int64_t left = std::max(g->getClipX(), 0);
    const std::int64_t top = std::max(g->getClipY(), 0);
    const std::int64_t right =
        std::min(across.scaled(width), static_cast<std::int64_t>(g->getClipX()) + g->getClipWidth());
    const std::int64_t bottom =
        std::min(down.scaled(height), static_cast<std::int64_t>(g->getClipY()) + g->getClipHeight());
    if (right <= left || bottom <= top)
        return;
    rt::IntArray* picture = rowOf(statics.s_virtualRow, width);
    rt::IntArray* screen = rowOf(statics.s_scaledRow, right - left);
    if (!picture || !screen)
        return;
    // -1 matches no row and forces the first read. After that, a picture row is read and expanded
    // only when the source row changes: with shift 1, each picture row is read once and drawn on
    // two screen rows.
    std::int32_t readRow = -1;
    for (std::int64_t y = top; y < bottom; ++y) {
        const std::int32_t from = down.source(y);
        if (from != readRow) {
            image->getRGB(picture, 0, width, 0, from, width, 1);
            std::span<const std::int32_t> pixels = rt::IntArray::span(picture, 0, width);
            std::span<std::int32_t> out =
                rt::IntArray::span(screen, 0, static_cast<std::int32_t>(right - left));
            for (std::int64_t x = left; x < right; ++x)
                out[static_cast<std::size_t>(x - left)] = pixels[static_cast<std::size_t>(across.source(x))];
            readRow = from;
        }
        // Each screen row is drawn with alpha ignored.
        g->drawRGB(screen, 0, static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(left),
                   static_cast<std::int32_t>(y), static_cast<std::int32_t>(right - left), 1, false);
    }
}

void setRenderFlag(std::int32_t n, bool apply) {
    GraphicsStatics& statics = graphicsStatics();
    // rt::ishl masks the count, so n = 32 sets bit 0 again.
    statics.s_renderFlags |= rt::ishl(1, n);
    // Without the effects switch and with no virtual screen, the bits in kSwitchedEffectBits are
    // cleared again at once, whichever flag was just set.
    if (!config().s_renderEffects && !virtualScreen())
        statics.s_renderFlags &= ~kSwitchedEffectBits;
    // Only effects 0 to 4 become pending, and they do so even when the mask above has just cleared
    // their flag.
    if (n >= 0 && n <= 4)
        statics.s_pendingFlags |= rt::ishl(1, n);
    if (apply)
        applyRenderEffect(n);
}

void applyRenderEffect(std::int32_t n) {
    // Nothing is written while the effect's switch is off.
    if (!effectSwitch(n))
        return;
    // s is used only by effect 9's entries 6 and 7, which hold 1 << s and 2 << s: 4096 and 8192
    // with a shift of 12.
    const std::int32_t s = config().s_fixedPointShift;
    switch (n) {
    case 0:
        writeParams(n, {{4, 250}});
        break;
    case 1:
        writeParams(n, {{3, 250}});
        break;
    case 7:
        writeParams(n, {{0, -1}, {1, -1}, {2, 0}});
        break;
    case 8:
        writeParams(n, {{0, -1}, {1, 0}, {2, 40}, {3, 0xFFFFFF}, {4, 0}, {5, 8}});
        break;
    case 9:
        writeParams(n, {{0, 172},
                        {1, 104},
                        {2, 2},
                        {3, 0},
                        {4, 0},
                        {5, 0},
                        {6, rt::ishl(1, s)},
                        {7, rt::ishl(2, s)},
                        {8, 4},
                        {9, 4},
                        {10, 16},
                        {11, 112},
                        {12, 64},
                        {13, 72},
                        {14, 3}});
        break;
    case 10:
        writeParams(n, {{0, -1}, {1, 255}});
        break;
    case 11:
        writeParams(n, {{0, -1}, {1, 100}, {2, -1}});
        break;
    default:
        break;
    }
}

bool hasRenderFlag(std::int32_t n) {
    // The test uses the same masked shift, so only n modulo 32 counts.
    return (graphicsStatics().s_renderFlags & rt::ishl(1, n)) != 0;
}

void setPendingFlag(std::int32_t n) {
    // Unlike setRenderFlag, this accepts any n as pending.
    graphicsStatics().s_pendingFlags |= rt::ishl(1, n);
}

bool hasPendingEffects() {
    const GraphicsStatics& statics = graphicsStatics();
    // Either of the two pending words being non-zero counts.
    return statics.s_pendingFlags != 0 || statics.s_pendingFlagsB != 0;
}

rt::IntArray* renderParams(std::int32_t n) {
    // Needs initGameGraphics to have made the arrays; the stored entry is cast back to an int
    // array.
    return static_cast<rt::IntArray*>(rt::ObjectArray::get(graphicsStatics().s_renderParams, n));
}

} // namespace game
