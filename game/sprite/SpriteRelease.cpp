// Release of a sprite's memory: the pixel data once its images are built,
// everything when the sprite is unloaded. A table of references is cleared
// slot by slot before its field, so that its elements can go even while
// another reference to the table lives.

#include "game/framework/OrvelLibConfig.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/SpriteStatics.h"

namespace game {

namespace {

void clearSlots(rt::ObjectArray*& table) {
    if (!table)
        return;
    for (rt::Object*& slot : rt::ObjectArray::span(table))
        slot = nullptr;
    table = nullptr;
}

// A table of tables, two levels deep.
void clearRows(rt::ObjectArray*& table) {
    if (!table)
        return;
    for (rt::Object*& row : rt::ObjectArray::span(table)) {
        auto* inner = static_cast<rt::ObjectArray*>(row);
        clearSlots(inner);
        row = nullptr;
    }
    table = nullptr;
}

} // namespace

bool ASprite::canReuseLastModule() {
    const SpriteStatics& s = spriteStatics();
    return config().REUSE_LAST_MODULE && s.s_lastModuleKey >= 0 && s.s_lastModulePixels;
}

void ASprite::freePixelData() {
    // Palette images are built from the palettes and the pixel data.
    if (config().USE_PALETTE_IMAGES)
        return;
    m_palettes4444 = nullptr;
    m_palettes = nullptr;
    m_moduleData = nullptr;
    m_moduleDataOffsets = nullptr;
    dropDecodedModules();
    // Kept ARGB copies are the sprite's cache and stay.
    if (config().USE_TRUE_COLOUR_MODULES && (m_format & sprite_format::kTrueColour) != 0 &&
        !keepsModuleARGB())
        clearRows(m_moduleARGB);
    collectIfAsked();
}

void ASprite::freePalettes() {
    const OrvelLibConfig& settings = config();
    if (!settings.KEEP_PALETTES)
        return;
    clearSlots(m_palettes4444);
    clearSlots(m_palettes);
    m_moduleData = nullptr;
    m_moduleDataOffsets = nullptr;
    dropDecodedModules();
    if (settings.USE_MODULE_TYPES) {
        m_moduleTypes = nullptr;
        m_moduleColours = nullptr;
        m_moduleColourBytes = nullptr;
    }
}

void ASprite::freeModuleData() {
    m_moduleXBytes = m_moduleYBytes = nullptr;
    m_moduleX = m_moduleY = nullptr;
    m_moduleWidths = m_moduleHeights = nullptr;
    m_moduleWidthBytes = m_moduleHeightBytes = nullptr;
    m_fmoduleModules = nullptr;
    m_fmoduleModulesShort = nullptr;
    m_frameModuleCounts = nullptr;
    m_frameModuleCountsShort = nullptr;
    m_aframeFrames = nullptr;
    m_aframeFramesShort = nullptr;
    m_animFrameCounts = nullptr;
    m_animFrameCountsShort = nullptr;
    m_frameFirstModule = nullptr;
    m_frameSizes = nullptr;
    m_frameSizesShort = nullptr;
    m_frameCollisionBytes = nullptr;
    m_frameCollisionShorts = nullptr;
    m_boxes = nullptr;
    m_boxesShort = nullptr;
    m_fmodulesPacked = nullptr;
    m_aframesPacked = nullptr;
    m_frameFirstBox = nullptr;
    m_animFirstFrame = nullptr;
    clearSlots(m_moduleMappings);
    clearSlots(m_palettes4444);
    clearSlots(m_palettes);
    freeImageCaches();
    m_sourceImages = nullptr;
}

void ASprite::freeImageCaches() {
    // A sprite that keeps ARGB copies has them in place of images.
    if (keepsModuleARGB())
        clearRows(m_moduleARGB);
    else
        clearSlots(m_moduleImages);
    dropDecodedModules();
}

} // namespace game
