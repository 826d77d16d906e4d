#pragma once

// The sprite engine's statics: the shared pixel buffers that every decode
// and pixel helper writes (their contents belong to the latest user), the
// transform tables indexed by sprite flags (bit 0 mirror x, bit 1 mirror y,
// bit 2 quarter turn), the shared rectangle of frame measuring, the PNG
// writer's constants and the switches that steer collections around loads.
// Game thread only, after `spriteStaticInit` ran at start-up.

#include "runtime/Array.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"

#include <cstdint>

namespace game {

struct SpriteStatics {
    // Made by the first user with the configured size; replaced only by a
    // longer array.
    rt::IntArray* s_pixelBuffer = nullptr;
    rt::IntArray* s_spareBuffer = nullptr;
    // Ten byte arrays of PNG constants (signature, chunk types, header
    // templates, the IEND chunk, the zlib stored-block start).
    rt::ObjectArray* s_pngConstants = nullptr;
    rt::IntArray* s_crcTable = nullptr;
    rt::ByteArray* s_pngBuffer = nullptr;
    std::int32_t s_textStart = 0;
    std::int32_t s_textEnd = 0;
    std::int32_t s_textLimit = 0;
    // The paint recorder's row and record set (-1: none). The recorder is
    // switched off in this game. Kept as the game keeps it; nothing reads it.
    std::int32_t s_recordIndex = 0;
    std::int32_t s_recordSet = 0;
    std::int32_t s_paintMode = 0;
    // The four tables of flags & 7 (bit 0 mirror x, bit 1 mirror y, bit 2
    // quarter turn), made from `ASprite::TRANSFORM_TO_MIDP` (also
    // `s_transformToMidp`), `ASprite::FLIP_X_TABLE`, `ASprite::FLIP_Y_TABLE`
    // and `ASprite::ROTATE_TABLE`, in this order. The painters compose flags
    // by exclusive or, and through the last three only with the
    // configuration's `COMPOSE_FLAGS_BY_TABLE`.
    rt::ObjectArray* s_transformTables = nullptr;
    // The MIDP transform of flags & 7, as the painters hand it to drawRegion.
    // A statics array of the runtime, so it carries a static's name rather
    // than the upper-case one of a constant.
    rt::IntArray* s_transformToMidp = nullptr;
    rt::IntArray* s_rect = nullptr;
    // Faded module copies: the configuration's switch as `spriteStaticInit`
    // copies it (off in this game), and no request. A request is an IntArray of `kFadeRequestSize` entries,
    // indexed by `fade_request`; the cache builder completes it
    // (`ASprite::prepareFadeRequest`) and files a faded image of every module
    // of its range beside the plain one (`ASprite::storeModuleImageFaded`).
    std::int8_t s_moduleFade = 0;
    rt::IntArray* s_fadeDescription = nullptr;
    // The image budget (`ASprite::registerBudgetImage`): the sprite and the
    // module and palette (module + (palette << 16)) of each slot's image,
    // and the slot to use next. Made by the first registration.
    rt::ObjectArray* s_budgetSprites = nullptr;
    rt::IntArray* s_budgetKeys = nullptr;
    std::int32_t s_budgetNext = 0;
    // With the configuration's `COUNT_CACHED_PIXELS` (off in this game),
    // every module image made adds 1 to the first and its width x height to
    // the second.
    std::int32_t s_cachedImageCount = 0;
    std::int32_t s_cachedPixelCount = 0;
    // A load and a pixel release ask for a collection when set.
    std::int8_t s_gcOnLoad = 0;
    // While set, with the configuration's `USE_PAINT_SUSPEND` (off in this
    // game), module paints draw nothing.
    std::int8_t s_paintSuspended = 0;
    // With the configuration's `REUSE_LAST_MODULE` (off in this game): the
    // sprite, module and palette (module + (palette << 16); -1 none) whose
    // decoded pixels the last paint drew, and those pixels, drawn again by
    // the next paint of the same three (`ASprite::canReuseLastModule`).
    std::int32_t s_lastModuleKey = -1;
    rt::Object* s_lastModuleSprite = nullptr;
    rt::IntArray* s_lastModulePixels = nullptr;
    // With the configuration's `USE_MODULE_MASKS` (off in this game): bit k set
    // shows the frame-modules that follow blank module k in the frames of a
    // masked sprite.
    std::int32_t s_moduleMask = 0;
    // The character table all font sprites share (text code).
    rt::Object* s_sharedCharTable = nullptr;

    RT_REFERENCE_FIELDS(SpriteStatics, rt::NoReferenceBase, s_pixelBuffer, s_spareBuffer, s_pngConstants,
                        s_crcTable, s_pngBuffer, s_fadeDescription, s_budgetSprites, s_budgetKeys,
                        s_transformTables, s_transformToMidp, s_rect, s_sharedCharTable, s_lastModuleSprite,
                        s_lastModulePixels)
};

inline SpriteStatics& spriteStatics() {
    return rt::statics<SpriteStatics>();
}

// The entries of a fade request: whether it is active; its first and last
// module (-1: the sprite's last); the palette the faded images go to (a
// palette, `kFadeSamePalette` for the one being built, or `kFadeNewPalette`
// for a palette slot added for them, whose index the request then keeps);
// the ramp's direction (0 across, 1 down) and its alpha at the first and at
// the opposite edge.
namespace fade_request {
inline constexpr std::int32_t kActive = 0;
inline constexpr std::int32_t kFirstModule = 1;
inline constexpr std::int32_t kLastModule = 2;
inline constexpr std::int32_t kTargetPalette = 3;
inline constexpr std::int32_t kVertical = 4;
inline constexpr std::int32_t kFromAlpha = 5;
inline constexpr std::int32_t kToAlpha = 6;
inline constexpr std::int32_t kSize = 7;
inline constexpr std::int32_t kSamePalette = -2;
inline constexpr std::int32_t kNewPalette = -1;
} // namespace fade_request

// The shared pixel buffer with at least `entries` entries (made with the
// configured size, or grown to `entries`). Null when the runtime cannot
// make it.
rt::IntArray* ensurePixelBuffer(std::int32_t entries);
// The buffer a transform of `source` into a width x height block writes
// to: the spare buffer when `source` is the pixel buffer (so that source and
// target never coincide), else the pixel buffer. Either is made with its
// configured size and grown to hold the block; a block of more than
// `ASprite::kMaxModulePixels` pixels is refused with one log line (null).
// With the fresh-buffer switch, a transform of the pixel buffer gets a new
// array of width x height instead of the spare buffer.
rt::IntArray* getTransformBuffer(rt::IntArray* source, std::int32_t width, std::int32_t height);
// The same choice for a block that fits the configured sizes, whatever the
// fresh-buffer switch says.
rt::IntArray* getSpareBuffer(rt::IntArray* buffer);

// With the palette-images switch on (off in this game), the PNG writer's
// buffer and the CRC-32 table of PNG chunks (polynomial 0xEDB88320); with
// it off the table stays zero.
void buildCrcTable();

// A collection, when the sprite engine is set to collect after it loads or
// releases data (s_gcOnLoad).
void collectIfAsked();

} // namespace game
