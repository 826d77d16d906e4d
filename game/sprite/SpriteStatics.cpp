/*
 * Sets up the sprite engine's shared statics once at start-up and hands out its two shared pixel
 * buffers. spriteStaticInit fills the PNG constant arrays, builds the CRC and transform tables,
 * and resets the text range, record and last-module markers to -1 before initialising the paint
 * statics and glyph cache. Buffers are only ever replaced by longer ones, so an array a caller
 * kept may stop being the shared one after a later request.
 */
#include "game/sprite/SpriteStatics.h"

#include "classlib/lang/System.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/Glyphs.h"
#include "game/sprite/Paint.h"
#include "host/Log.h"
#include "runtime/StaticClass.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace game {

namespace {

rt::ByteArray* bytes(std::initializer_list<std::int32_t> values) {
    rt::ByteArray* array = rt::newByteArray(static_cast<std::int32_t>(values.size()));
    rt::Array::fill8(array, values);
    return array;
}

rt::IntArray* ints(const std::array<std::int32_t, 8>& table) {
    rt::IntArray* array = rt::newIntArray(static_cast<std::int32_t>(table.size()));
    std::ranges::copy(table, rt::IntArray::span(array).begin());
    return array;
}

} // namespace

void spriteStaticInit() {
    SpriteStatics& s = spriteStatics();
    s.s_pngConstants = rt::newObjectArray(10);
    const std::initializer_list<std::int32_t> constants[10] = {
        {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A},
        {'I', 'H', 'D', 'R'},
        {'P', 'L', 'T', 'E'},
        {'t', 'R', 'N', 'S'},
        {'I', 'D', 'A', 'T'},
        {'I', 'E', 'N', 'D'},
        {8, 6, 0, 0, 0},
        {8, 3, 0, 0, 0},
        {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82},
        {0x78, 0x9C, 1},
    };
    for (std::int32_t i = 0; i < 10; ++i)
        rt::ObjectArray::set(s.s_pngConstants, i, bytes(constants[i]));
    // The table is allocated before buildCrcTable runs, because that call writes into it.
    s.s_crcTable = rt::newIntArray(256);
    buildCrcTable();
    s.s_moduleFade = config().USE_MODULE_FADE;
    s.s_fadeDescription = nullptr;
    s.s_textStart = s.s_textEnd = s.s_textLimit = -1;
    s.s_recordIndex = s.s_recordSet = -1;
    s.s_paintMode = 0;
    s.s_transformTables = rt::newObjectArray(4);
    s.s_transformToMidp = ints(ASprite::TRANSFORM_TO_MIDP);
    rt::ObjectArray::set(s.s_transformTables, 0, s.s_transformToMidp);
    rt::ObjectArray::set(s.s_transformTables, 1, ints(ASprite::FLIP_X_TABLE));
    rt::ObjectArray::set(s.s_transformTables, 2, ints(ASprite::FLIP_Y_TABLE));
    rt::ObjectArray::set(s.s_transformTables, 3, ints(ASprite::ROTATE_TABLE));
    s.s_rect = rt::newIntArray(4);
    s.s_gcOnLoad = 1;
    s.s_paintSuspended = 0;
    s.s_lastModuleKey = -1;
    s.s_lastModuleSprite = nullptr;
    s.s_lastModulePixels = nullptr;
    s.s_moduleMask = 0;
    paintStaticInit();
    makeGlyphImageCache(config().USE_CHAR_IMAGE_CACHE ? kGlyphImageSlots : 0);
}

rt::IntArray* ensurePixelBuffer(std::int32_t entries) {
    SpriteStatics& s = spriteStatics();
    // A request of 0 returns the current buffer, or makes one of PIXEL_BUFFER_SIZE entries the
    // first time; a larger request grows it to at least the configured size.
    if (!s.s_pixelBuffer || s.s_pixelBuffer->length() < entries)
        s.s_pixelBuffer = rt::newIntArray(std::max(entries, config().PIXEL_BUFFER_SIZE));
    return s.s_pixelBuffer;
}

namespace {

rt::IntArray* chooseTransformBuffer(rt::IntArray* source, std::int32_t width, std::int32_t height,
                                    bool fresh) {
    // Negative sides count as 0, and the product is taken in 64 bits, so 70000 x 70000 is compared
    // with the limit rather than wrapping.
    const std::int64_t pixels = static_cast<std::int64_t>(std::max(width, 0)) * std::max(height, 0);
    if (pixels > ASprite::kMaxModulePixels) {
        host::logf(host::LogCategory::Game, "transformRGB: a block of %d x %d pixels is too large", width,
                   height);
        return nullptr;
    }
    const auto entries = static_cast<std::int32_t>(pixels);
    SpriteStatics& s = spriteStatics();
    // Any source other than the pixel buffer, null included, writes into the pixel buffer. This
    // check also creates the pixel buffer if it does not exist yet.
    if (!source || source != ensurePixelBuffer(0))
        return ensurePixelBuffer(entries);
    if (fresh)
        return rt::newIntArray(entries);
    if (!s.s_spareBuffer || s.s_spareBuffer->length() < entries) {
        std::int32_t size = config().SPARE_BUFFER_SIZE;
        // For a 40 x 30 block, the spare buffer gets max(1200, SPARE_BUFFER_SIZE) entries, falling
        // back to PIXEL_BUFFER_SIZE when the spare size is not positive.
        s.s_spareBuffer = rt::newIntArray(std::max(entries, size > 0 ? size : config().PIXEL_BUFFER_SIZE));
    }
    // This returns null when the spare buffer is the source itself, so no transform reads and
    // writes the same array.
    return s.s_spareBuffer == source ? nullptr : s.s_spareBuffer;
}

} // namespace

rt::IntArray* getTransformBuffer(rt::IntArray* source, std::int32_t width, std::int32_t height) {
    return chooseTransformBuffer(source, width, height, config().TRANSFORM_FRESH_BUFFER != 0);
}

rt::IntArray* getSpareBuffer(rt::IntArray* buffer) {
    // A zero-sized block never grows a buffer past its configured size, and fresh is forced off.
    return chooseTransformBuffer(buffer, 0, 0, false);
}

void collectIfAsked() {
    if (spriteStatics().s_gcOnLoad && !config().NO_GC_CALLS)
        lib::java_lang_System::gc();
}

} // namespace game
