#include "game/sprite/ImageCaches.h"

#include "game/framework/GameGraphics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/StartupLoad.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/SpriteStatics.h"
#include "host/Log.h"
#include "platform/lcdui/Image.h"
#include "runtime/checks.h"
#include "runtime/javamath.h"

#include <algorithm>

namespace game {

namespace {

rt::ObjectArray* imageRow(const ASprite* sprite, std::int32_t palette) {
    if (palette < 0 || palette >= sprite->m_moduleImages->length())
        return nullptr;
    return static_cast<rt::ObjectArray*>(rt::ObjectArray::get(sprite->m_moduleImages, palette));
}

// The screen's scale as the one ratio a cached module is scaled by: the
// x shift or the x ratio, while the graphics wrappers scale; 0 / 0 when
// they do not. Module images take the x scale both ways.
struct CacheScale {
    std::int32_t numerator = 0, denominator = 0;
};
CacheScale cacheScale() {
    const GraphicsStatics& g = graphicsStatics();
    if (!config().USE_SCREEN_SCALE || !g.s_screenScaled)
        return {};
    if (g.s_scaleByShift)
        return {rt::ishl(1, g.s_scaleShiftX), 1};
    return {g.s_scaleNumeratorX, g.s_scaleDenominatorX};
}

// A side of a module as `decodeModuleScaled` scales it.
std::int32_t scaledSide(std::int32_t side, CacheScale scale) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        static_cast<std::int64_t>(side) * scale.numerator / scale.denominator, 1, ASprite::kMaxModulePixels));
}

// Entry n of the sprite table as a sprite; null (reported) for an empty
// slot or an object of another class.
ASprite* tableSprite(std::int32_t n) {
    rt::Object* entry = rt::ObjectArray::get(startupStatics().s_sprites, n);
    if (entry && entry->classId() == ASprite::kClassId)
        return static_cast<ASprite*>(entry);
    rt::reportNullPointer();
    return nullptr;
}

} // namespace

void buildCacheImages(ASprite* sprite, std::int32_t palette, std::int32_t first, std::int32_t last,
                      std::int32_t sourcePalette) {
    if (!sprite) {
        rt::reportNullPointer();
        return;
    }
    sprite->ensureImageTables(palette);
    rt::ObjectArray* row = imageRow(sprite, palette);
    if (!row) {
        host::logf(host::LogCategory::Game, "buildCacheImages: palette %d has no image row", palette);
        return;
    }
    const std::int32_t count = sprite->m_moduleCount;
    if (count <= 0)
        return;
    if (last == -1)
        last = count - 1;
    // Modules outside the sprite have nothing to cache.
    first = std::max(first, 0);
    last = std::min(last, std::min(count, row->length()) - 1);
    if (sprite->hasModulePixels()) {
        if (sourcePalette >= 0) {
            rt::ObjectArray* source = imageRow(sprite, sourcePalette);
            if (!source) {
                host::logf(host::LogCategory::Game, "buildCacheImages: palette %d has no images to share",
                           sourcePalette);
                return;
            }
            for (std::int32_t m = first; m <= last; ++m)
                rt::ObjectArray::set(row, m, rt::ObjectArray::get(source, m));
        } else {
            const std::int32_t saved = sprite->m_currentPalette;
            sprite->m_currentPalette = palette;
            const bool fade = spriteStatics().s_moduleFade != 0;
            if (fade)
                sprite->prepareFadeRequest(palette);
            collectIfAsked();
            const CacheScale scale = cacheScale();
            for (std::int32_t m = first; m <= last; ++m) {
                std::int32_t w = sprite->getModuleWidth(m);
                std::int32_t h = sprite->getModuleHeight(m);
                if ((sprite->m_moduleTypes && sprite->getModuleType(m) != 0) || w < 1 || h < 1)
                    continue;
                // With the extra-byte switch, a module whose extra byte is 0
                // gets no image.
                if (config().USE_MODULE_EXTRA_BYTE && sprite->m_moduleExtraBytes &&
                    rt::ByteArray::get(sprite->m_moduleExtraBytes, m) == 0)
                    continue;
                if (config().USE_PALETTE_IMAGES) {
                    if (auto* image = sprite->buildModulePaletteImage(m, palette))
                        rt::ObjectArray::set(row, m, image);
                } else if (scale.denominator != 0) {
                    // Scaled to the screen, the image takes the scaled size.
                    rt::IntArray* pixels = sprite->decodeModuleScaled(m, scale.numerator, scale.denominator);
                    if (pixels && scale.numerator > 0 && scale.denominator > 0)
                        sprite->storeModuleImage(pixels, scaledSide(w, scale), scaledSide(h, scale), palette,
                                                 m);
                } else if (rt::IntArray* pixels = sprite->decodeModule(m)) {
                    if (fade)
                        sprite->storeModuleImageFaded(pixels, w, h, palette, m);
                    else
                        sprite->storeModuleImage(pixels, w, h, palette, m);
                }
            }
            collectIfAsked();
            sprite->m_currentPalette = saved;
        }
    }
    collectIfAsked();
}

namespace {

// How deep hyper frame-modules are followed when a frame's modules are
// cached; frames that hold each other stop there.
constexpr std::int32_t kMaxCachedFrameDepth = 8;

// The images of the modules a frame paints, each as the painter takes it:
// through the current module mapping, in the frame-module's own palette
// with that switch, and a hyper frame-module's frame followed.
void buildFrameModuleImages(ASprite* sprite, std::int32_t palette, std::int32_t frame, std::int32_t depth) {
    constexpr std::int32_t kHyperFrame = 16;
    const std::int32_t count = sprite->getFModuleCount(frame);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t record = sprite->getFModuleModule(frame, i);
        if (config().USE_HYPER_FRAMES && (sprite->getFModuleFlags(frame, i) & kHyperFrame)) {
            if (record >= 0 && record < sprite->getFrameCount() && depth < kMaxCachedFrameDepth)
                buildFrameModuleImages(sprite, palette, record, depth + 1);
            continue;
        }
        const std::int32_t module = sprite->mapModule(record);
        const std::int32_t own = config().USE_FMODULE_PALETTE ? sprite->getFModulePalette(frame, i) : palette;
        if (!sprite->getModuleImage(module, own))
            buildCacheImages(sprite, own, module, module, -1);
    }
}

} // namespace

void buildFrameCacheImages(ASprite* sprite, std::int32_t palette, std::int32_t frame, std::int32_t) {
    if (!sprite) {
        rt::reportNullPointer();
        return;
    }
    SpriteStatics& statics = spriteStatics();
    const std::int8_t saved = statics.s_gcOnLoad;
    collectIfAsked();
    statics.s_gcOnLoad = 0;
    buildFrameModuleImages(sprite, palette, frame, 0);
    statics.s_gcOnLoad = saved;
    collectIfAsked();
}

void buildSpriteCache(std::int32_t n) {
    if (n < 0)
        return;
    ASprite* sprite = tableSprite(n);
    if (!sprite)
        return;
    const std::int32_t spec = rt::IntArray::get(startupStatics().s_spriteCacheSpecs, n);
    const bool build = (spec & cache_spec::kBuild) != 0;
    const bool drop = (spec & cache_spec::kDropPixels) != 0;
    const std::int32_t mask = spec & cache_spec::kPaletteMask;
    if (!build)
        return;
    for (std::int32_t p = 0; (mask >> p) != 0; ++p)
        if (mask & (1 << p))
            buildCacheImages(sprite, p, 0, -1, -1);
    if (mask == 0)
        buildCacheImages(sprite, 0, 0, -1, -1);
    if (drop)
        sprite->freePixelData();
}

void buildSpriteFrameCache(std::int32_t n, std::int32_t frame) {
    ASprite* sprite = tableSprite(n);
    if (!sprite)
        return;
    buildFrameCacheImages(sprite, 0, frame, -1);
    sprite->freePixelData();
}

} // namespace game
