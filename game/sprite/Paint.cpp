#include "game/sprite/Paint.h"

#include "game/framework/DrawingTap.h"
#include "game/framework/GameGraphics.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/Drawing.h"
#include "game/sprite/Gradient.h"
#include "game/sprite/SpriteStatics.h"
#include "game/sprite/TargetBuffer.h"
#include "game/sprite/TransformBlit.h"
#include "platform/lcdui/Graphics.h"
#include "platform/lcdui/Image.h"
#include "runtime/StaticClass.h"
#include "runtime/checks.h"
#include "runtime/javamath.h"

#include <algorithm>
#include <array>
#include <climits>

namespace game {

namespace {

using platform::javax_microedition_lcdui_Graphics;
using platform::javax_microedition_lcdui_Image;

using paint_flags::kMirrorX;
using paint_flags::kMirrorY;
using paint_flags::kTurn;

std::int32_t param(const ASprite* sprite, std::int32_t index) {
    return rt::ShortArray::get(sprite->m_moduleParams, index);
}

// Whether painted modules pass through the render effects (Gradient.h).
bool moduleEffects(const OrvelLibConfig& c) {
    return c.s_renderEffects && (graphicsStatics().s_renderFlags & kModuleEffectBits) != 0;
}

// Rectangle modules are outlined with edge coverage at the alpha level
// while that effect's flag is set.
bool alphaOutlines() {
    return config().s_renderEffects && config().USE_RENDER_ALPHA && hasRenderFlag(kAlphaEffect);
}

// The percentage module offsets and sizes are scaled by: the scale
// effect's while its switch is on and its flag set, else -1 (not scaled).
std::int32_t moduleScale(const OrvelLibConfig& c) {
    if (!c.USE_TEXT_SCALE || !hasRenderFlag(kScaleEffect))
        return -1;
    return rt::IntArray::get(renderParams(kScaleEffect), 1);
}

std::int32_t scaledBy(std::int32_t value, std::int32_t percent) {
    return percent < 0 ? value : rt::idiv(rt::imul(value, percent), 100);
}

// A primitive module's colour with its alpha replaced while the alpha
// switch is on and the alpha-level flag (first) or the grey flag is set; a
// colour of alpha 0 counts as opaque, as the fill takes it. `replaced`
// says whether either flag applied.
std::int32_t primitiveColour(std::int32_t colour, bool& replaced) {
    replaced = false;
    if (!config().USE_RENDER_ALPHA)
        return colour;
    auto own = static_cast<std::int32_t>(static_cast<std::uint32_t>(colour) >> 24);
    own = own == 0 ? 255 : own;
    std::int32_t alpha = 0;
    if (hasRenderFlag(kAlphaEffect))
        alpha = renderAlphaLevel(own);
    else if (hasRenderFlag(kGreyEffect))
        alpha = renderGreyAlpha(own);
    else
        return colour;
    replaced = true;
    return (colour & 0xFFFFFF) | rt::ishl(alpha, 24);
}

// What a render effect answered, drawn at the module's place as it is.
void drawEffectBlock(javax_microedition_lcdui_Graphics* g, rt::IntArray* block, std::int32_t x,
                     std::int32_t y) {
    if (!block)
        return;
    const GraphicsStatics& statics = graphicsStatics();
    const bool alpha = statics.s_effectAlpha != 0;
    drawRGB(g, block, 0, statics.s_effectWidth, x, y, statics.s_effectWidth, statics.s_effectHeight, alpha,
            alpha, 0);
}

// A primitive module on `g`, its drawn size w x h.
void paintPrimitive(ASprite* sprite, javax_microedition_lcdui_Graphics* g, std::int32_t module,
                    std::int32_t type, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                    std::int32_t flags) {
    bool replaced = false;
    const std::int32_t colour = primitiveColour(sprite->getModuleColour(module), replaced);
    const std::uint32_t alpha = static_cast<std::uint32_t>(colour) >> 24;
    // A colour whose alpha the effects took to 0 is not drawn at all: the
    // Graphics would draw it opaque, as it draws every line and shape.
    if (replaced && alpha == 0)
        return;
    g->setColor(colour);
    switch (static_cast<ModuleType>(type)) {
    case ModuleType::Rect: {
        // The outline's right and bottom edges lie on the module's last
        // column and row, or just past them at full size.
        const std::int32_t inset = config().RECT_OUTLINE_FULL_SIZE ? 0 : 1;
        if (alphaOutlines()) {
            drawRectAA(g, x, y, w - inset, h - inset, colour, static_cast<std::int32_t>(alpha));
            return;
        }
        // On the target: a frame painted into an image keeps its outlines.
        drawRect(g, x, y, w - inset, h - inset);
        return;
    }
    case ModuleType::FillRect: {
        if (alpha == 0 || alpha == 255) {
            fillRect(g, x, y, w, h);
        } else {
            setFillColor(colour);
            fillRectAlpha(g, x, y, w, h);
        }
        return;
    }
    case ModuleType::Arc:
    case ModuleType::FillArc: {
        const std::int32_t i = sprite->getModuleParamIndex(module);
        if (i == -1)
            return;
        std::int32_t start = param(sprite, i);
        std::int32_t arc = param(sprite, i + 1);
        if (flags & kMirrorX)
            start = 90 - start;
        if (flags & kMirrorY) {
            arc = -arc;
            start = -start;
        }
        if (flags & kTurn)
            start -= 90;
        if (type == static_cast<std::int32_t>(ModuleType::Arc))
            g->drawArc(x, y, w, h, start, arc);
        else
            g->fillArc(x, y, w, h, start, arc);
        return;
    }
    case ModuleType::Triangle:
    case ModuleType::FillTriangle: {
        const std::int32_t i = sprite->getModuleParamIndex(module);
        if (i == -1)
            return;
        const std::int32_t qx = x + param(sprite, i), qy = y + param(sprite, i + 1);
        const std::int32_t rx = x + param(sprite, i + 2), ry = y + param(sprite, i + 3);
        if (type == static_cast<std::int32_t>(ModuleType::FillTriangle)) {
            g->fillTriangle(x, y, qx, qy, rx, ry);
        } else {
            g->drawLine(x, y, qx, qy);
            g->drawLine(qx, qy, rx, ry);
            g->drawLine(x, y, rx, ry);
        }
        return;
    }
    default:
        return; // the blank module and unknown types draw nothing
    }
}

bool outsideClip(const javax_microedition_lcdui_Graphics* g, std::int64_t x, std::int64_t y, std::int64_t w,
                 std::int64_t h) {
    const std::int64_t cx = g->getClipX(), cy = g->getClipY();
    return x + w < cx || y + h < cy || x >= cx + g->getClipWidth() || y >= cy + g->getClipHeight();
}

// The decoded pixels of `module` to draw. With the reuse switch, the pixels
// the last paint drew stand for the same sprite, module and palette; only
// pixels of the sprite's own are kept, never the shared decode buffer, which
// the next decode overwrites.
rt::IntArray* pixelsToDraw(ASprite* sprite, std::int32_t module, const OrvelLibConfig& c) {
    if (!c.REUSE_LAST_MODULE)
        return sprite->paintedModulePixels(module);
    SpriteStatics& s = spriteStatics();
    const std::int32_t key = module | rt::ishl(sprite->m_currentPalette, 16);
    if (s.s_lastModuleSprite == sprite && s.s_lastModuleKey == key && s.s_lastModulePixels)
        return s.s_lastModulePixels;
    rt::IntArray* pixels = sprite->paintedModulePixels(module);
    const bool keep = pixels && pixels != s.s_pixelBuffer && pixels != s.s_spareBuffer;
    s.s_lastModuleKey = keep ? key : -1;
    s.s_lastModuleSprite = keep ? sprite : nullptr;
    s.s_lastModulePixels = keep ? pixels : nullptr;
    return pixels;
}

// With the image budget, an uncached module's pixels made into its image of
// the current palette, filed under the budget; null when none can be made.
javax_microedition_lcdui_Image* budgetImage(ASprite* sprite, std::int32_t module, rt::IntArray* pixels,
                                            std::int32_t width, std::int32_t height) {
    auto* image =
        javax_microedition_lcdui_Image::createRGBImage(pixels, width, height, sprite->m_hasTransparency != 0);
    if (!image)
        return nullptr;
    sprite->registerBudgetImage(module, image);
    return image;
}

// Flags `own` of a frame-module or animation frame under the flags of what
// holds it: by exclusive or, or with the composition switch through the
// tables (a mirror in x, then in y, then the quarter turn, each applied
// after `own`); bit 3 and above combine by exclusive or either way.
std::int32_t composedFlags(std::int32_t own, std::int32_t flags, const OrvelLibConfig& c) {
    if (!c.COMPOSE_FLAGS_BY_TABLE)
        return own ^ flags;
    rt::ObjectArray* tables = spriteStatics().s_transformTables;
    std::int32_t composed = own & 7;
    const auto through = [&](std::int32_t table) {
        auto* entries = static_cast<rt::IntArray*>(rt::ObjectArray::get(tables, table));
        composed = rt::IntArray::get(entries, composed);
    };
    if (flags & kMirrorX)
        through(1);
    if (flags & kMirrorY)
        through(2);
    if (flags & kTurn)
        through(3);
    return composed | ((own ^ flags) & ~7);
}

// Whether a frame's mirror flags move the offsets of what it holds.
bool mirrorsOffsets(const OrvelLibConfig& c) {
    return c.USE_MIRROR_OFFSETS && !c.NO_FLIPS;
}

// Whether a frame's quarter turn moves the offsets of what it holds.
bool turnsOffsets(std::int32_t flags, const OrvelLibConfig& c) {
    return (flags & kTurn) != 0 && (c.USE_ROTATION_OFFSETS || c.COMPOSE_FLAGS_BY_TABLE);
}

// The offset (ox, oy) of a w x h rectangle inside a frame drawn with
// `flags`: mirrored about the frame's origin (unless the mirror-offsets
// switch is off or the no-flips switch leaves it), then, where the turn
// moves offsets, turned a quarter clockwise about it ((x, y) to (-y, x)).
void placeOffset(std::int32_t& ox, std::int32_t& oy, std::int32_t w, std::int32_t h, std::int32_t flags,
                 const OrvelLibConfig& c) {
    if (mirrorsOffsets(c)) {
        if (flags & kMirrorX)
            ox = rt::isub(0, rt::iadd(ox, w));
        if (flags & kMirrorY)
            oy = rt::isub(0, rt::iadd(oy, h));
    }
    if (turnsOffsets(flags, c)) {
        const std::int32_t turnedX = rt::isub(0, rt::iadd(oy, h));
        oy = ox;
        ox = turnedX;
    }
}

// Frame-module flag 16: the record names a frame, painted at its offset.
constexpr std::int32_t kHyperFrameFlag = 16;
// How deep frames may nest through hyper frame-modules: data whose frames
// hold each other stops there instead of recursing without end.
constexpr std::int32_t kMaxHyperFrameDepth = 8;

// Sprite flag bit 1: frames are shown by the module mask.
constexpr std::int32_t kModuleMaskFlag = 2;

// Java's Math.abs: the most negative int stays itself.
std::int32_t javaAbs(std::int32_t value) {
    return value < 0 ? rt::isub(0, value) : value;
}

// The rectangle (x, y, width, height) that frame `frame` covers drawn at
// (x, y) with `flags`, for the drawing tap: measured as `getFrameRect`
// measures, with the measure state put back, since the tap may ask in the
// middle of a measure of the caller's.
std::array<std::int32_t, 4> reportedFrameBox(ASprite* sprite, std::int32_t frame, std::int32_t x,
                                             std::int32_t y, std::int32_t flags) {
    PaintStatics& s = paintStatics();
    const std::int32_t mode = spriteStatics().s_paintMode;
    const std::array<std::int32_t, 4> kept = {s.s_measureMinX, s.s_measureMinY, s.s_measureMaxX,
                                              s.s_measureMaxY};
    rt::IntArray* rect = spriteStatics().s_rect;
    if (!rect)
        return {};
    getFrameRect(sprite, rect, frame, x, y, flags);
    spriteStatics().s_paintMode = mode;
    s.s_measureMinX = kept[0];
    s.s_measureMinY = kept[1];
    s.s_measureMaxX = kept[2];
    s.s_measureMaxY = kept[3];
    const std::int32_t left = rt::IntArray::get(rect, 0);
    const std::int32_t top = rt::IntArray::get(rect, 1);
    const std::int32_t right = rt::IntArray::get(rect, 2);
    const std::int32_t bottom = rt::IntArray::get(rect, 3);
    if (right <= left || bottom <= top)
        return {};
    return {left, top, right - left, bottom - top};
}

void paintTimed(ASprite* sprite, std::int32_t x, std::int32_t y) {
    const PaintStatics& s = paintStatics();
    if (!sprite) {
        rt::reportNullPointer();
        return;
    }
    (void)paintAFrameByRatio(sprite, s.s_timedAnim, x, y, 0, s.s_timedAnimElapsed, s.s_timedAnimDuration);
}

} // namespace

void paintStaticInit() {
    PaintStatics& s = paintStatics();
    s.s_spanRect = rt::newIntArray(4);
    const std::int32_t rate = config().s_framesPerSecond;
    s.s_aframeTimeUnit = rate > 0 ? 1000 / rate : 0;
    s.s_timedAnim = -1;
    s.s_timedAnimElapsed = 0;
    s.s_timedAnimPriority = 100;
    s.s_hyperFrameDepth = 0;
}

namespace {

// A module's width and height as its sprite's tables give them.
struct ModuleSize {
    std::int32_t width;
    std::int32_t height;
};

// paintModule past its report and the sprite's presence check, the
// configuration and the sprite statics looked up by the caller (each lookup
// is an atomic load, and a frame paints hundreds of modules). `size` is the
// module's size when the caller read it, null to read it here, after the
// collect mode, which reads none.
void paintPresentModule(ASprite* sprite, javax_microedition_lcdui_Graphics* g, std::int32_t module,
                        std::int32_t x, std::int32_t y, std::int32_t flags, const ModuleSize* size,
                        const OrvelLibConfig& c, SpriteStatics& statics) {
    if (statics.s_paintMode == kPaintModeCollect) {
        if (rt::ByteArray* marks = sprite->m_moduleExtraBytes)
            rt::ByteArray::set(
                marks, module,
                static_cast<std::int8_t>(rt::ByteArray::get(marks, module) | (1 << (flags & 7))));
        return;
    }
    if (c.USE_PAINT_SUSPEND && statics.s_paintSuspended && statics.s_paintMode != kPaintModeMeasure)
        return;
    const std::int32_t w0 = size ? size->width : sprite->getModuleWidth(module);
    const std::int32_t h0 = size ? size->height : sprite->getModuleHeight(module);
    const bool turned = (flags & kTurn) != 0;
    // Scaled, the module is measured, clipped and drawn as a shape at its
    // scaled size; its pixels go to the scale effect at their own size,
    // which it scales itself.
    const std::int32_t percent = moduleScale(c);
    const std::int32_t w = scaledBy(turned ? h0 : w0, percent);
    const std::int32_t h = scaledBy(turned ? w0 : h0, percent);
    const bool measuring = statics.s_paintMode == kPaintModeMeasure;
    const std::int32_t type = sprite->m_moduleTypes ? sprite->getModuleType(module) : 0;
    if (type != 0 && !measuring) {
        if (g)
            paintPrimitive(sprite, g, module, type, x, y, w, h, flags);
        return;
    }
    if (measuring) {
        // Without the measure mode a measure draws nothing and grows nothing.
        if (!c.USE_MEASURE_MODE)
            return;
        PaintStatics& s = paintStatics();
        s.s_measureMinX = std::min(s.s_measureMinX, x);
        s.s_measureMinY = std::min(s.s_measureMinY, y);
        s.s_measureMaxX = std::max(s.s_measureMaxX, rt::iadd(x, w));
        s.s_measureMaxY = std::max(s.s_measureMaxY, rt::iadd(y, h));
        return;
    }
    if (w < 1 || h < 1 || (g && !c.NO_CLIP_TEST && outsideClip(g, x, y, w, h)))
        return;
    // Without the tables of source images and module images (this game's
    // sprites), neither lookup is made.
    javax_microedition_lcdui_Image* source =
        sprite->m_sourceImages ? sprite->getSourceImage(sprite->m_currentPalette) : nullptr;
    if (!source && !sprite->hasModulePixels(c))
        return;
    if (source) {
        // The module is its region of the palette's source image.
        if (!g) {
            rt::reportNullPointer();
            return;
        }
        g->drawRegion(source, sprite->getModuleX(module), sprite->getModuleY(module), w0, h0,
                      rt::IntArray::get(statics.s_transformToMidp, flags & 7), x, y, 0);
        return;
    }
    javax_microedition_lcdui_Image* image =
        sprite->m_moduleImages ? sprite->getModuleImage(module, sprite->m_currentPalette) : nullptr;
    rt::IntArray* pixels = nullptr;
    if (!image) {
        // Kept ARGB copies stand in for the images of a sprite that keeps them.
        if (sprite->keepsModuleARGB(c))
            pixels = sprite->trueColourPixels(module, sprite->m_currentPalette);
        // Decoded pixels are drawn only with the switch that draws them, or
        // made into an image under the image budget.
        const bool decoded = !pixels;
        if (decoded && !c.DRAW_MODULES_AS_RGB && !c.USE_IMAGE_BUDGET)
            return;
        if (!pixels)
            pixels = pixelsToDraw(sprite, module, c);
        if (!pixels)
            return;
        if (c.USE_IMAGE_BUDGET && g)
            image = budgetImage(sprite, module, pixels, w0, h0);
        if (!image && decoded && !c.DRAW_MODULES_AS_RGB)
            return;
    }
    if (!image) {
        const bool alpha = sprite->m_hasTransparency != 0;
        if (moduleEffects(c))
            drawEffectBlock(g, applyRenderEffect(g, pixels, x, y, w0, h0, flags, alpha, alpha), x, y);
        else
            drawRGB(g, pixels, 0, w0, x, y, w0, h0, alpha, alpha, flags);
        return;
    }
    if (!g) {
        rt::reportNullPointer();
        return;
    }
    const std::int32_t transform = rt::IntArray::get(statics.s_transformToMidp, flags & 7);
    const std::int32_t iw = image->getWidth();
    const std::int32_t ih = image->getHeight();
    if (!checkDrawImage(sprite, image, x, y, iw, ih, transform, 0, 0))
        return;
    if (moduleEffects(c)) {
        const bool alpha = sprite->m_hasTransparency != 0;
        drawEffectBlock(g, applyRenderEffectToImage(g, image, x, y, iw, ih, flags, alpha, alpha), x, y);
        return;
    }
    if (transform == 0) {
        g->drawImage(image, x, y, 0);
    } else if (c.TRANSFORM_BY_COPY) {
        if (javax_microedition_lcdui_Image* copy =
                javax_microedition_lcdui_Image::createImage(image, 0, 0, iw, ih, transform))
            g->drawImage(copy, x, y, 0);
    } else {
        g->drawRegion(image, 0, 0, iw, ih, transform, x, y, 0);
    }
}

} // namespace

void paintModule(ASprite* sprite, javax_microedition_lcdui_Graphics* g, std::int32_t module, std::int32_t x,
                 std::int32_t y, std::int32_t flags) {
    const ReportedDraw reported(DrawCall::PaintModule, g, sprite, {module, x, y, flags});
    if (!presentOrReported(sprite))
        return;
    paintPresentModule(sprite, g, module, x, y, flags, nullptr, config(), spriteStatics());
}

bool checkDrawImage(ASprite*, javax_microedition_lcdui_Image* image, std::int32_t, std::int32_t, std::int32_t,
                    std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    return image != nullptr;
}

namespace {

// Frame-module `index` of `frame`, which is record `record` of the
// frame-module tables, painted as paintFModule paints it; the sprite is
// there, and the configuration and the sprite statics are the caller's.
void paintFModuleRecord(ASprite* sprite, javax_microedition_lcdui_Graphics* g, std::int32_t frame,
                        std::int32_t index, std::int32_t record, std::int32_t x, std::int32_t y,
                        std::int32_t flags, std::int32_t hx, std::int32_t hy, const OrvelLibConfig& c,
                        SpriteStatics& statics) {
    const std::int32_t own = sprite->getFModuleRecordFlags(record);
    const std::int32_t combined = composedFlags(own, flags, c);
    if (c.USE_HYPER_FRAMES && (own & kHyperFrameFlag)) {
        // The nested frame is placed by its origin, a point: it mirrors and
        // turns about the holding frame's origin by its own flags.
        const std::int32_t nested = sprite->getFModuleRecordModule(record);
        PaintStatics& s = paintStatics();
        if (nested < 0 || nested >= sprite->getFrameCount() || s.s_hyperFrameDepth >= kMaxHyperFrameDepth)
            return;
        std::int32_t ox = sprite->getFModuleOffsetX(record);
        std::int32_t oy = sprite->getFModuleOffsetY(record);
        placeOffset(ox, oy, 0, 0, flags, c);
        ++s.s_hyperFrameDepth;
        paintFrame(sprite, g, nested, rt::iadd(x, ox), rt::iadd(y, oy), combined & 15, hx, hy);
        --s.s_hyperFrameDepth;
        return;
    }
    const std::int32_t module = sprite->mapModule(sprite->getFModuleRecordModule(record));
    // With frame-module palettes, each frame-module makes its own palette
    // the current one.
    if (c.USE_FMODULE_PALETTE)
        sprite->m_currentPalette = sprite->getFModulePalette(frame, index);
    const ModuleSize size{sprite->getModuleWidth(module), sprite->getModuleHeight(module)};
    const std::int32_t percent = moduleScale(c);
    std::int32_t w = scaledBy(size.width, percent);
    std::int32_t h = scaledBy(size.height, percent);
    // The mirrors reflect the module's drawn rectangle; where the frame's
    // turn moves the offsets too, the rectangle as it lies before that turn.
    if ((turnsOffsets(flags, c) ? own : combined) & kTurn)
        std::swap(w, h);
    std::int32_t ox = scaledBy(sprite->getFModuleOffsetX(record), percent);
    std::int32_t oy = scaledBy(sprite->getFModuleOffsetY(record), percent);
    placeOffset(ox, oy, w, h, flags, c);
    const std::int32_t mx = rt::iadd(x, ox);
    const std::int32_t my = rt::iadd(y, oy);
    const ReportedDraw reported(DrawCall::PaintModule, g, sprite, {module, mx, my, combined & 15});
    paintPresentModule(sprite, g, module, mx, my, combined & 15, &size, c, statics);
}

} // namespace

void paintFModule(ASprite* sprite, javax_microedition_lcdui_Graphics* g, std::int32_t frame,
                  std::int32_t index, std::int32_t x, std::int32_t y, std::int32_t flags, std::int32_t hx,
                  std::int32_t hy) {
    if (!presentOrReported(sprite))
        return;
    paintFModuleRecord(sprite, g, frame, index, sprite->getFModuleFirst(frame) + index, x, y, flags, hx, hy,
                       config(), spriteStatics());
}

void paintFrame(ASprite* sprite, javax_microedition_lcdui_Graphics* g, std::int32_t frame, std::int32_t x,
                std::int32_t y, std::int32_t flags, std::int32_t hx, std::int32_t hy) {
    const std::array<std::int32_t, 4> box = drawingTap() && g && sprite
                                                ? reportedFrameBox(sprite, frame, x, y, flags)
                                                : std::array<std::int32_t, 4>{};
    const ReportedDraw reported(DrawCall::PaintFrame, g, sprite, {frame, x, y, flags, hx, hy}, {}, box);
    if (!presentOrReported(sprite))
        return;
    const OrvelLibConfig& c = config();
    SpriteStatics& statics = spriteStatics();
    if (c.USE_FRAME_IMAGES && g && statics.s_paintMode == kPaintModeDraw &&
        paintFrameImage(sprite, g, frame, x, y, flags))
        return;
    const std::int32_t count = sprite->getFModuleCount(frame);
    if (count < 1)
        return;
    // The frame's records follow each other from its first.
    const std::int32_t first = sprite->getFModuleFirst(frame);
    // A masked sprite's frame shows nothing until a blank module below 32
    // selects its bit of the module mask; that bit then shows or hides the
    // frame-modules up to the next such module.
    const bool masked = c.USE_MODULE_MASKS && (sprite->m_flags & kModuleMaskFlag) != 0;
    bool shown = !masked;
    for (std::int32_t i = 0; i < count; ++i) {
        if (masked) {
            const std::int32_t module = sprite->mapModule(sprite->getFModuleRecordModule(first + i));
            if (module >= 0 && module < 32 && sprite->m_moduleTypes &&
                sprite->getModuleType(module) == static_cast<std::int32_t>(ModuleType::Blank)) {
                shown = ((statics.s_moduleMask >> module) & 1) != 0;
                continue;
            }
        }
        if (shown)
            paintFModuleRecord(sprite, g, frame, i, first + i, x, y, flags, hx, hy, c, statics);
    }
}

namespace {

std::int32_t plainModulesOf(ASprite* sprite, javax_microedition_lcdui_Graphics* g, std::int32_t frame,
                            PlainModule* out, std::int32_t capacity, PlainBlanks* blanks) {
    // Each test below stands for a turn paintFrame, paintFModule,
    // paintModule or drawRGB takes away from the plain drawRGB of the
    // module's kept pixels.
    const OrvelLibConfig& c = config();
    const SpriteStatics& statics = spriteStatics();
    if (!sprite || !g || drawingTap() || statics.s_paintMode != kPaintModeDraw || c.USE_FRAME_IMAGES ||
        (c.USE_MODULE_MASKS && (sprite->m_flags & kModuleMaskFlag) != 0) ||
        (c.USE_PAINT_SUSPEND && statics.s_paintSuspended) || c.USE_FMODULE_PALETTE || moduleScale(c) >= 0 ||
        moduleEffects(c) || !c.DRAW_MODULES_AS_RGB || c.USE_IMAGE_BUDGET || c.REUSE_LAST_MODULE ||
        drawsIntoTargetBuffer() || c.NO_DRAW_RGB || c.CLIP_DRAW_RGB || c.SPRITE_CLIP_DRAW_RGB ||
        c.DRAW_RGB_UNTRANSLATED || frame < 0 || frame >= sprite->getFrameCount())
        return -1;
    const std::int32_t palette = sprite->m_currentPalette;
    // Kept ARGB copies and true-colour pixels may be written over where
    // they are; the decoded pixels the sprite keeps never are.
    if (sprite->getSourceImage(palette) || !sprite->hasModulePixels(c) || sprite->keepsModuleARGB() ||
        (c.USE_TRUE_COLOUR_MODULES && (sprite->m_format & sprite_format::kTrueColour) != 0))
        return -1;
    const std::int32_t count = sprite->getFModuleCount(frame);
    if (count > capacity)
        return -1;
    if (count < 1)
        return 0;
    const std::int32_t first = sprite->getFModuleFirst(frame);
    std::int32_t plain = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t record = first + i;
        if (sprite->getFModuleRecordFlags(record) != 0)
            return -1;
        const std::int32_t module = sprite->mapModule(sprite->getFModuleRecordModule(record));
        if (blanks && sprite->m_moduleTypes &&
            sprite->getModuleType(module) == static_cast<std::int32_t>(ModuleType::Blank)) {
            // As paintPrimitive leaves the Graphics.
            bool replaced = false;
            const std::int32_t colour = primitiveColour(sprite->getModuleColour(module), replaced);
            if (!replaced || (static_cast<std::uint32_t>(colour) >> 24) != 0)
                *blanks = {true, colour};
            continue;
        }
        if ((sprite->m_moduleTypes && sprite->getModuleType(module) != 0) ||
            (sprite->m_moduleImages && sprite->getModuleImage(module, palette)))
            return -1;
        rt::IntArray* pixels = sprite->paintedModulePixels(module);
        const std::int32_t width = sprite->getModuleWidth(module);
        const std::int32_t height = sprite->getModuleHeight(module);
        if (!pixels || pixels == statics.s_pixelBuffer || pixels == statics.s_spareBuffer || width < 1 ||
            height < 1)
            return -1;
        out[plain++] = {pixels, sprite->getFModuleOffsetX(record), sprite->getFModuleOffsetY(record), width,
                        height, sprite->m_hasTransparency != 0};
    }
    return plain;
}

} // namespace

std::int32_t plainFrameModules(ASprite* sprite, javax_microedition_lcdui_Graphics* g, std::int32_t frame,
                               PlainModule* out, std::int32_t capacity) {
    return plainModulesOf(sprite, g, frame, out, capacity, nullptr);
}

std::int32_t plainFrameModules(ASprite* sprite, javax_microedition_lcdui_Graphics* g, std::int32_t frame,
                               PlainModule* out, std::int32_t capacity, PlainBlanks& blanks) {
    return plainModulesOf(sprite, g, frame, out, capacity, &blanks);
}

void paintAFrame(ASprite* sprite, javax_microedition_lcdui_Graphics* g, std::int32_t anim,
                 std::int32_t aframe, std::int32_t x, std::int32_t y, std::int32_t flags, std::int32_t hx,
                 std::int32_t hy) {
    const ReportedDraw reported(DrawCall::PaintAFrame, g, sprite, {anim, aframe, x, y, flags, hx, hy});
    if (!presentOrReported(sprite))
        return;
    const std::int32_t record = rt::ShortArray::get(sprite->m_animFirstFrame, anim) + aframe;
    const std::int32_t frame = sprite->getAFrameFrame(anim, aframe);
    const std::int32_t ax = sprite->getAFrameOffsetX(record);
    const std::int32_t ay = sprite->getAFrameOffsetY(record);
    const OrvelLibConfig& c = config();
    const bool mirrors = mirrorsOffsets(c);
    const std::int32_t spotX = mirrors && (flags & kMirrorX) ? ax + hx : hx - ax;
    const std::int32_t spotY = mirrors && (flags & kMirrorY) ? ay + hy : hy - ay;
    const std::int32_t combined = composedFlags(sprite->getAFrameFlags(anim, aframe) & 15, flags, c);
    paintFrame(sprite, g, frame, rt::isub(x, spotX), rt::isub(y, spotY), combined, spotX, spotY);
}

namespace {

// The entry of `frame` in the current palette's row of a frame table.
rt::Object* frameEntry(rt::Object* table, const ASprite* sprite, std::int32_t frame) {
    if (!table || table->classId() != rt::ClassId::ObjectArray)
        return nullptr;
    auto* rows = static_cast<rt::ObjectArray*>(table);
    const std::int32_t palette = sprite->m_currentPalette;
    if (palette < 0 || palette >= rows->length())
        return nullptr;
    rt::Object* row = rt::ObjectArray::get(rows, palette);
    if (!row || row->classId() != rt::ClassId::ObjectArray)
        return nullptr;
    auto* entries = static_cast<rt::ObjectArray*>(row);
    return frame >= 0 && frame < entries->length() ? rt::ObjectArray::get(entries, frame) : nullptr;
}

} // namespace

javax_microedition_lcdui_Image* getFrameImage(ASprite* sprite, std::int32_t frame) {
    rt::Object* entry = sprite ? frameEntry(sprite->m_frameImages, sprite, frame) : nullptr;
    return entry && entry->classId() == javax_microedition_lcdui_Image::kClassId
               ? static_cast<javax_microedition_lcdui_Image*>(entry)
               : nullptr;
}

rt::IntArray* getFrameARGB(ASprite* sprite, std::int32_t frame) {
    rt::Object* entry = sprite ? frameEntry(sprite->m_frameARGB, sprite, frame) : nullptr;
    return entry && entry->classId() == rt::ClassId::IntArray ? static_cast<rt::IntArray*>(entry) : nullptr;
}

bool hasFrameImage(ASprite* sprite, std::int32_t frame) {
    return getFrameImage(sprite, frame) || getFrameARGB(sprite, frame);
}

bool paintFrameImage(ASprite* sprite, javax_microedition_lcdui_Graphics* g, std::int32_t frame,
                     std::int32_t x, std::int32_t y, std::int32_t flags) {
    javax_microedition_lcdui_Image* image = getFrameImage(sprite, frame);
    rt::IntArray* argb = image ? nullptr : getFrameARGB(sprite, frame);
    rt::IntArray* rect = spriteStatics().s_rect;
    if ((!image && !argb) || !g || !rect)
        return false;
    getFrameRect(sprite, rect, frame, 0, 0, 0);
    const std::int32_t width = rt::isub(rt::IntArray::get(rect, 2), rt::IntArray::get(rect, 0));
    const std::int32_t height = rt::isub(rt::IntArray::get(rect, 3), rt::IntArray::get(rect, 1));
    getFrameRect(sprite, rect, frame, x, y, flags);
    const std::int32_t left = rt::IntArray::get(rect, 0);
    const std::int32_t top = rt::IntArray::get(rect, 1);
    if (image) {
        g->drawRegion(image, 0, 0, image->getWidth(), image->getHeight(),
                      rt::IntArray::get(spriteStatics().s_transformToMidp, flags & 7), left, top, 20);
    } else if (width > 0 && height > 0 && static_cast<std::int64_t>(width) * height <= argb->length()) {
        drawRGB(g, argb, 0, width, left, top, width, height, true, false, flags & 7);
    }
    return true;
}

void collectModuleTransforms(ASprite* sprite, bool allFrames, std::int32_t initialValue) {
    const OrvelLibConfig& settings = config();
    if (!settings.COLLECT_MODULE_TRANSFORMS || !settings.USE_MODULE_EXTRA_BYTE)
        return;
    if (!presentOrReported(sprite) || !sprite->m_moduleExtraBytes)
        return;
    if (initialValue != 0)
        std::ranges::fill(rt::ByteArray::span(sprite->m_moduleExtraBytes),
                          static_cast<std::int8_t>(initialValue));
    spriteStatics().s_paintMode = kPaintModeCollect;
    if (allFrames) {
        for (std::int32_t frame = 0; frame < sprite->getFrameCount(); ++frame)
            paintFrame(sprite, nullptr, frame, 0, 0, 0, 0, 0);
    }
    for (std::int32_t anim = 0; anim < sprite->getAnimCount(); ++anim) {
        for (std::int32_t aframe = 0; aframe < sprite->getAFrameCount(anim); ++aframe)
            paintAFrame(sprite, nullptr, anim, aframe, 0, 0, 0, 0, 0);
    }
    spriteStatics().s_paintMode = kPaintModeDraw;
}

void getFrameRect(ASprite* sprite, rt::IntArray* rect, std::int32_t frame, std::int32_t x, std::int32_t y,
                  std::int32_t flags) {
    PaintStatics& s = paintStatics();
    spriteStatics().s_paintMode = kPaintModeMeasure;
    s.s_measureMinX = s.s_measureMinY = INT_MAX;
    s.s_measureMaxX = s.s_measureMaxY = INT_MIN;
    paintFrame(sprite, nullptr, frame, x, y, flags, 0, 0);
    spriteStatics().s_paintMode = kPaintModeDraw;
    rt::IntArray::set(rect, 0, s.s_measureMinX);
    rt::IntArray::set(rect, 1, s.s_measureMinY);
    rt::IntArray::set(rect, 2, s.s_measureMaxX);
    rt::IntArray::set(rect, 3, s.s_measureMaxY);
}

std::int32_t getFrameWidth(ASprite* sprite, std::int32_t frame) {
    rt::IntArray* rect = spriteStatics().s_rect;
    getFrameRect(sprite, rect, frame, 0, 0, 0);
    return rt::isub(rt::IntArray::get(rect, 2), rt::IntArray::get(rect, 0));
}

std::int32_t getFrameHeight(ASprite* sprite, std::int32_t frame) {
    rt::IntArray* rect = spriteStatics().s_rect;
    getFrameRect(sprite, rect, frame, 0, 0, 0);
    return rt::isub(rt::IntArray::get(rect, 3), rt::IntArray::get(rect, 1));
}

std::int32_t getFrameLeft(ASprite* sprite, std::int32_t frame) {
    rt::IntArray* rect = spriteStatics().s_rect;
    getFrameRect(sprite, rect, frame, 0, 0, 0);
    return rt::IntArray::get(rect, 0);
}

std::int32_t getFrameTop(ASprite* sprite, std::int32_t frame) {
    rt::IntArray* rect = spriteStatics().s_rect;
    getFrameRect(sprite, rect, frame, 0, 0, 0);
    return rt::IntArray::get(rect, 1);
}

std::int32_t paintFrameAligned(ASprite* sprite, std::int32_t base, std::int32_t offset, std::int32_t x,
                               std::int32_t y) {
    const std::int32_t frame = rt::iadd(base, offset);
    paintFrame(sprite, loopStatics().s_graphics, frame, x, y, 0, 0, 0);
    // A full race release drops the rectangle with the race's work arrays;
    // the next measure makes it again.
    PaintStatics& s = paintStatics();
    if (!s.s_spanRect)
        s.s_spanRect = rt::newIntArray(4);
    rt::IntArray* rect = s.s_spanRect;
    if (!rect)
        return 0;
    getFrameRect(sprite, rect, frame, 0, 0, 0);
    return rt::iadd(javaAbs(rt::IntArray::get(rect, 0)), javaAbs(rt::IntArray::get(rect, 2)));
}

bool paintAFrameByRatio(ASprite* sprite, std::int32_t anim, std::int32_t x, std::int32_t y, std::int32_t,
                        std::int32_t num, std::int32_t den) {
    if (!presentOrReported(sprite))
        return false;
    const std::int32_t count = sprite->getAFrameCount(anim);
    if (count < 1)
        return true;
    javax_microedition_lcdui_Graphics* g = loopStatics().s_graphics;
    if (den == 0) {
        paintAFrame(sprite, g, anim, 0, x, y, 0, 0, 0);
        return false;
    }
    const std::int32_t reached = rt::idiv(rt::imul(count, num), den);
    paintAFrame(sprite, g, anim, std::min(count - 1, reached), x, y, 0, 0, 0);
    return reached > count - 1;
}

void paintTimedAnim(std::int32_t x, std::int32_t y) {
    const PaintStatics& s = paintStatics();
    if (s.s_timedAnim >= 0 && s.s_timedAnimPriority < kTopTimedAnimPriority)
        paintTimed(s.s_timedAnimSprite, x, y);
}

void paintTimedAnimTop(std::int32_t x, std::int32_t y) {
    const PaintStatics& s = paintStatics();
    if (s.s_timedAnim >= 0 && s.s_timedAnimPriority >= kTopTimedAnimPriority)
        paintTimed(s.s_timedAnimTopSprite, x, y);
}

void startTimedAnim(std::int32_t anim, std::int32_t duration, [[maybe_unused]] std::int32_t flag,
                    std::int32_t priority) {
    PaintStatics& s = paintStatics();
    if (s.s_timedAnim >= 0 && s.s_timedAnimPriority <= priority)
        return;
    s.s_timedAnim = anim;
    s.s_timedAnimDuration = duration;
    s.s_timedAnimElapsed = 0;
    s.s_timedAnimPriority = priority;
}

void stopTimedAnim() {
    PaintStatics& s = paintStatics();
    s.s_timedAnim = -1;
    s.s_timedAnimElapsed = 0;
    s.s_timedAnimPriority = 100;
}

} // namespace game
