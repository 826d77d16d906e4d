// The pixel section of a sprite (palettes, data encoding, encoded module
// pixels), module decoding into the shared pixel buffer, and module images.

#include "game/framework/OrvelLibConfig.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/PixelDecoder.h"
#include "game/sprite/SpriteReader.h"
#include "game/sprite/SpriteStatics.h"
#include "host/Log.h"
#include "platform/lcdui/Image.h"
#include "runtime/javamath.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace game {

namespace {

using rt::ByteArray;
using rt::IntArray;
using rt::ObjectArray;

// Whether `kept` holds the colours of `colours`, element for element. Two
// live int arrays with their elements are compared in place, with no range
// check to make; anything else goes through the checked spans and their
// reports.
bool sameColours(IntArray* kept, IntArray* colours) {
    // When both are int arrays with their elements present, lengths are compared first so memcmp
    // never reads past the shorter one; equal length and equal bytes mean the same colours.
    if (kept->classId() == rt::ClassId::IntArray && colours->classId() == rt::ClassId::IntArray &&
        kept->elements() && colours->elements()) {
        return kept->length() == colours->length() &&
               std::memcmp(kept->elements(), colours->elements(),
                           static_cast<std::size_t>(kept->length()) * sizeof(std::int32_t)) == 0;
    }
    // std::ranges::equal also answers false when the lengths differ, so a palette of 16 colours
    // never matches one of 32.
    return std::ranges::equal(IntArray::span(kept), IntArray::span(colours));
}

// Bytes of one palette colour; 0 for a palette format that is not read
// (each only with its switch; this game's two are on).
std::int32_t colourBytes(std::int32_t format) {
    const OrvelLibConfig& c = config();
    // The answer sizes each palette in decodeModuleImages; a 0 makes that method create the
    // palettes without reading any colour bytes into them.
    switch (format) {
    case pixel_format::kArgb8888:
        return c.USE_PIXEL_FORMAT_8888 ? 4 : 0;
    case pixel_format::kArgb1555:
        return c.USE_PIXEL_FORMAT_5515 ? 2 : 0;
    case pixel_format::kRgb888:
        return c.USE_PIXEL_FORMAT_8808 ? 3 : 0;
    case pixel_format::kArgb4444:
        return c.USE_PIXEL_FORMAT_4444 ? 2 : 0;
    case pixel_format::kRgb565:
        return c.USE_PIXEL_FORMAT_6505 ? 2 : 0;
    case pixel_format::kRgb332:
        return c.USE_PIXEL_FORMAT_3203 ? 1 : 0;
    default:
        return 0;
    }
}

// One colour of the switched palette formats as 0xAARRGGBB. Each channel's
// bits go to the top of its byte; a transparent colour has alpha 0, and the
// transparent magenta of 565 comes out as 0x00FF00FF.
std::uint32_t switchedFormatColour(std::int32_t format, SpriteReader& in) {
    // The three bytes come blue first, then green, then red; only exact magenta 0xFF00FF is left
    // with alpha 0, and every other colour gets alpha 0xFF.
    if (format == pixel_format::kRgb888) {
        const std::uint32_t blue = in.u8(), green = in.u8(), red = in.u8();
        const std::uint32_t rgb = (red << 16) | (green << 8) | blue;
        return rgb == 0xFF00FFu ? rgb : 0xFF000000u | rgb;
    }
    if (format == pixel_format::kArgb4444) {
        const auto value = static_cast<std::uint32_t>(in.u16());
        std::uint32_t colour = 0;
        // Each pass takes one nibble, from bits 0, 4, 8 and 12, and repeats it into a whole byte
        // by multiplying by 0x11; so 0xF800 gives 0xFF880000, the top nibble becoming alpha.
        for (std::int32_t shift = 0; shift < 32; shift += 8)
            colour |= ((value >> (shift / 2)) & 0xF) * 0x11u << shift;
        return colour;
    }
    if (format == pixel_format::kRgb565) {
        const auto value = static_cast<std::uint32_t>(in.u16());
        if (value == 0xF81Fu)
            return 0x00FF00FFu;
        // Red's five bits land at bits 19 to 23, green's six at 10 to 15 and blue's five at 3 to
        // 7, with the low bits zero: 0xFFFF becomes 0xFFF8FCF8.
        return 0xFF000000u | (((value >> 11) & 0x1F) << 19) | (((value >> 5) & 0x3F) << 10) |
               ((value & 0x1F) << 3);
    }
    // Any remaining format is read as one byte: three red bits go to bits 21 to 23, three green
    // bits to 13 to 15 and two blue bits to 6 and 7.
    const auto value = static_cast<std::uint32_t>(in.u8());
    const std::uint32_t rgb = (((value >> 5) & 7) << 21) | (((value >> 2) & 7) << 13) | ((value & 3) << 6);
    // Only the byte 0xC0 comes out with alpha 0, as 0x00C00000; every other byte is opaque.
    return value == 0xC0u ? rgb : 0xFF000000u | rgb;
}

} // namespace

// Reads the palette header (format, palette count, colour count), the palettes, the data encoding
// and then each module's byte block, in that order, leaving the reader past all module bytes it
// took.
void ASprite::decodeModuleImages(SpriteReader& in) {
    std::int32_t format = in.u16();
    std::int32_t palettes = in.u8();
    std::int32_t colours = in.u8();
    // A colour count byte of 0 stands for 256, which the byte cannot hold.
    if (colours == 0)
        colours = 256;
    std::int32_t size = colourBytes(format);
    // The palettes and the 2-byte encoding must all be present before anything is stored: 2
    // palettes of 16 colours at 2 bytes each need 66 bytes; short data returns with the counts and
    // palettes untouched.
    if (!in.has(static_cast<std::int64_t>(palettes) * colours * size + 2))
        return;
    m_paletteCount = palettes;
    m_colourCount = colours;

    // One slot per palette, at least the configured count: the game files
    // palette variants past the data's count.
    std::int32_t slots = std::max(config().MAX_PALETTES, palettes);
    // The table only grows; earlier entries are copied across, so palettes filed past the data's
    // count survive a load with fewer palettes.
    if (!m_palettes || m_palettes->length() < slots) {
        ObjectArray* table = rt::newObjectArray(slots);
        if (m_palettes)
            rt::Array::copy(m_palettes, 0, table, 0, m_palettes->length());
        m_palettes = table;
    }
    for (std::int32_t p = 0; p < palettes; ++p) {
        // Each load puts a new array in the slot, replacing any earlier one; paintedModulePixels
        // compares its cached rows by colour, not by array.
        IntArray* palette = rt::newIntArray(colours);
        ObjectArray::set(m_palettes, p, palette);
        if (size == 0)
            continue;
        for (std::int32_t& colour : IntArray::span(palette)) {
            // Four-byte colours are taken as stored; alpha other than 0xFF marks transparency, and
            // alpha strictly between 0 and 0xFF also marks translucency, so alpha 0x80 sets both
            // while 0x00 sets only the first.
            if (size == 4) {
                colour = in.s32();
                std::uint32_t alpha = static_cast<std::uint32_t>(colour) >> 24;
                if (alpha != 0xFF)
                    m_hasTransparency = 1;
                if (alpha != 0 && alpha != 0xFF)
                    m_hasTranslucency = 1;
            } else if (format == pixel_format::kArgb1555) {
                // A clear top bit marks the colour see-through; this format sets transparency
                // only, never translucency.
                std::int32_t value = in.u16();
                colour = colourFrom1555(static_cast<std::uint16_t>(value));
                if ((value & 0x8000) == 0)
                    m_hasTransparency = 1;
            } else {
                colour = static_cast<std::int32_t>(switchedFormatColour(format, in));
                const std::uint32_t alpha = static_cast<std::uint32_t>(colour) >> 24;
                if (alpha != 0xFF)
                    m_hasTransparency = 1;
                if (alpha != 0 && alpha != 0xFF)
                    m_hasTranslucency = 1;
            }
        }
    }

    m_dataEncoding = static_cast<std::uint16_t>(in.u16());
    // These encodings carry alpha per pixel rather than through the palette, so both flags are set
    // whatever the palette held; kIndexBytes is the one switched encoding left out.
    if (m_dataEncoding == pixel_encoding::kRunsOrLiteralsAlpha ||
        (isSwitchedEncoding(m_dataEncoding) && m_dataEncoding != pixel_encoding::kIndexBytes))
        m_hasTransparency = m_hasTranslucency = 1;
    // The run layout depends only on the colour count and is kept so decodeModulePixels can hand
    // it to decodePixels without working it out again.
    RunIndexLayout runs = runIndexLayout(colours);
    m_runIndexMask = runs.mask;
    m_runIndexBits = runs.bits;
    if ((m_format & sprite_format::kPaletteTables) != 0)
        host::logf(host::LogCategory::Game, "ASprite::load: format bit 0x2000000 is not defined; ignored");
    // With no modules nothing after the encoding is read, and the module data fields keep whatever
    // they held.
    if (m_moduleCount <= 0)
        return;

    // Each module: its size (16- or 32-bit), then its bytes. A size that
    // reaches past the data is cut to what is left; modules after the end of
    // the data have no bytes. Either is noted for the sprite loader, which
    // refuses a sprite whose module data is cut short.
    bool sizes32 = (m_format & sprite_format::kModuleDataSizes32) != 0;
    std::int64_t sizeBytes = sizes32 ? 4 : 2;
    // Both vectors start zeroed, so a module after the break below keeps source 0 and size 0 and
    // gets no bytes.
    std::vector<std::int32_t> sources(static_cast<std::size_t>(m_moduleCount));
    std::vector<std::int32_t> sizes(static_cast<std::size_t>(m_moduleCount));
    std::int64_t total = 0;
    for (std::size_t m = 0; m < sizes.size(); ++m) {
        // With not even a size field left, this module and all later ones stay empty.
        if (in.remaining() < sizeBytes) {
            m_moduleDataCut = 1;
            break;
        }
        // A 32-bit size is read as unsigned, so one with the top bit set is a large positive count
        // that gets cut to the remaining bytes rather than going negative.
        std::int64_t n = sizes32 ? static_cast<std::uint32_t>(in.s32()) : in.u16();
        if (n > in.remaining()) {
            m_moduleDataCut = 1;
            n = in.remaining();
        }
        // Only the position is noted here; the bytes are copied once all sizes are known, straight
        // from the reader through bytesAt.
        sources[m] = in.position();
        sizes[m] = static_cast<std::int32_t>(n);
        in.skip(n);
        total += n;
    }
    // One array a module (a module without bytes has none), or all in one
    // array with a table of where each starts.
    if (config().USE_MODULE_DATA_ARRAYS) {
        m_moduleDataArrays = rt::newObjectArray(m_moduleCount);
        for (std::size_t m = 0; m < sizes.size(); ++m) {
            // A module of size 0 keeps a null entry in the table.
            if (sizes[m] < 1)
                continue;
            ByteArray* own = rt::newByteArray(sizes[m]);
            // A failed allocation stops the copying, leaving earlier modules filled and later ones
            // null.
            if (!own)
                return;
            std::memcpy(ByteArray::span(own).data(), in.bytesAt(sources[m]),
                        static_cast<std::size_t>(sizes[m]));
            ObjectArray::set(m_moduleDataArrays, static_cast<std::int32_t>(m), own);
        }
        return;
    }
    // 16-bit offsets reach 0xFFFF: data whose last module starts past that
    // is not taken at all (and the load is noted as cut).
    const bool shortOffsets = config().USE_SHORT_DATA_OFFSETS != 0;
    // total minus the last size is where the last module starts; a first module of 0x10000 bytes
    // and a last of 5 give 0x10000, past what a 16-bit offset reaches, so no module data is kept.
    if (shortOffsets && total - sizes.back() > 0xFFFF) {
        m_moduleDataCut = 1;
        return;
    }
    if (shortOffsets)
        m_moduleDataOffsetsShort = rt::newShortArray(m_moduleCount);
    else
        m_moduleDataOffsets = rt::newIntArray(m_moduleCount);
    m_moduleData = rt::newByteArray(static_cast<std::int32_t>(total));
    auto target = ByteArray::span(m_moduleData);
    std::int32_t at = 0;
    for (std::size_t m = 0; m < sizes.size(); ++m) {
        // Offsets are stored as int16, so those from 0x8000 up are kept as negative values with
        // the same 16 bits.
        if (shortOffsets)
            rt::ShortArray::set(m_moduleDataOffsetsShort, static_cast<std::int32_t>(m),
                                static_cast<std::int16_t>(at));
        else
            IntArray::set(m_moduleDataOffsets, static_cast<std::int32_t>(m), at);
        if (sizes[m] > 0)
            std::memcpy(target.data() + at, in.bytesAt(sources[m]), static_cast<std::size_t>(sizes[m]));
        // Each module's offset is the sum of the sizes before it; sizes 10, 0 and 7 give offsets
        // 0, 10 and 10.
        at += sizes[m];
    }
}

namespace {

// Bytes of one true-colour pixel; 0 for a format the section does not name.
std::int32_t trueColourBytes(std::int32_t format) {
    // A 0 tells loadTrueColourModules to skip the pixel bytes of every module.
    switch (format) {
    case pixel_format::kArgb8888:
        return 4;
    case pixel_format::kRgb888:
        return 3;
    case pixel_format::kArgb4444:
        return 2;
    default:
        return 0;
    }
}

// Reads one pixel at p; bytes are little-endian, blue lowest.
std::uint32_t trueColour(std::int32_t format, const std::uint8_t* p) {
    std::uint32_t colour = 0;
    if (format == pixel_format::kArgb8888) {
        // Bytes 0x11 0x22 0x33 0x44 give 0x44332211.
        colour = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    } else if (format == pixel_format::kRgb888) {
        colour = 0xFF000000u | p[0] | (p[1] << 8) | (p[2] << 16);
    } else {
        // Any other format is taken as 4444, each nibble expanded to a byte by 0x11 as in
        // switchedFormatColour.
        const std::uint32_t value = p[0] | (p[1] << 8);
        for (std::int32_t shift = 0; shift < 32; shift += 8)
            colour |= ((value >> (shift / 2)) & 0xF) * 0x11u << shift;
    }
    // A colour whose RGB part is magenta becomes fully transparent magenta, whatever alpha it was
    // stored with.
    if ((colour & kRgbMask) == 0xFF00FFu)
        colour = 0x00FF00FFu;
    return colour;
}

} // namespace

// Reads a pixel format, two skipped bytes, a palette count (only when kTrueColourPalettes is set,
// else 1), then for each palette each module's byte count and pixels.
void ASprite::loadTrueColourModules(SpriteReader& in) {
    const std::int32_t format = in.u16();
    in.skip(2);
    const std::int32_t palettes = (m_format & sprite_format::kTrueColourPalettes) != 0 ? in.u8() : 1;
    const std::int32_t size = trueColourBytes(format);
    // A cut-short header or no modules leaves m_moduleARGB as it was.
    if (in.cutShort() || m_moduleCount <= 0)
        return;
    m_moduleARGB = rt::newObjectArray(palettes);
    // Each kept palette is one of the sprite's palettes to paint in.
    m_paletteCount = std::max(m_paletteCount, palettes);
    for (std::int32_t p = 0; p < palettes && !in.cutShort(); ++p) {
        ObjectArray* row = rt::newObjectArray(m_moduleCount);
        ObjectArray::set(m_moduleARGB, p, row);
        for (std::int32_t m = 0; m < m_moduleCount && !in.cutShort(); ++m) {
            const std::int64_t bytes = static_cast<std::uint32_t>(in.s32());
            // Too few bytes for the stated count ends the section: this module and all later ones,
            // in this palette and the next, stay null.
            if (!in.has(bytes))
                return;
            const std::int32_t start = in.position();
            in.skip(bytes);
            // The bytes are skipped even when unused so the next count is read from the right
            // place; fewer bytes than one pixel leave the slot null.
            if (size == 0 || bytes < size)
                continue;
            // Trailing bytes short of a whole pixel are dropped: 7 bytes of 4444 make 3 pixels.
            IntArray* pixels = rt::newIntArray(static_cast<std::int32_t>(bytes / size));
            const std::uint8_t* source = in.bytesAt(start);
            for (std::int32_t& pixel : IntArray::span(pixels)) {
                const std::uint32_t colour = trueColour(format, source);
                source += size;
                pixel = static_cast<std::int32_t>(colour);
                const std::uint32_t alpha = colour >> 24;
                if (alpha != 0xFF)
                    m_hasTransparency = 1;
                if (alpha != 0 && alpha != 0xFF)
                    m_hasTranslucency = 1;
            }
            ObjectArray::set(row, m, pixels);
        }
    }
}

// A kept array is answered only if it covers the module's whole width times height, so a short one
// is never handed out as complete.
rt::IntArray* ASprite::trueColourPixels(std::int32_t module, std::int32_t palette) const {
    if (!m_moduleARGB || palette < 0 || palette >= m_moduleARGB->length())
        return nullptr;
    auto* row = static_cast<ObjectArray*>(ObjectArray::get(m_moduleARGB, palette));
    if (!row || module < 0 || module >= row->length())
        return nullptr;
    auto* pixels = static_cast<IntArray*>(ObjectArray::get(row, module));
    const std::int64_t needed = static_cast<std::int64_t>(getModuleWidth(module)) * getModuleHeight(module);
    return pixels && pixels->length() >= needed ? pixels : nullptr;
}

rt::IntArray* ASprite::decodeModule(std::int32_t module) {
    // True-colour sprites answer from their kept arrays for the current palette, without decoding.
    if (config().USE_TRUE_COLOUR_MODULES && (m_format & sprite_format::kTrueColour) != 0)
        return trueColourPixels(module, m_currentPalette);
    // Other modules are decoded and answered with the shared s_pixelBuffer, which the next decode
    // writes into again; paintedModulePixels copies what it keeps.
    if (!config().USE_ARGB_PIXELS || !hasModuleData(module) || module < 0 ||
        module >= getModuleDataOffsetCount())
        return nullptr;
    std::int32_t offset = getModuleDataOffset(module);
    std::int32_t end = getModuleDataEnd(module);
    if (!decodeModulePixels(getModuleData(module), offset, getModuleWidth(module), getModuleHeight(module),
                            end))
        return nullptr;
    return spriteStatics().s_pixelBuffer;
}

// Serves the current palette's pixels of a module from a per-palette cache, decoding and copying
// on a miss; any case the cache cannot serve falls through to decodeModule and its shared buffer.
rt::IntArray* ASprite::paintedModulePixels(std::int32_t module) {
    // Kept true-colour pixels are not decoded: nothing to keep.
    if (config().USE_TRUE_COLOUR_MODULES && (m_format & sprite_format::kTrueColour) != 0)
        return decodeModule(module);
    const std::int32_t palette = m_currentPalette;
    auto* colours = m_palettes && palette >= 0 && palette < m_palettes->length()
                        ? static_cast<IntArray*>(ObjectArray::get(m_palettes, palette))
                        : nullptr;
    if (!colours || !hasModuleData(module) || module < 0 || module >= getModuleDataOffsetCount())
        return decodeModule(module);
    const std::int64_t needed = static_cast<std::int64_t>(getModuleWidth(module)) * getModuleHeight(module);
    // Empty modules and ones too large to decode are not cached.
    if (needed < 1 || needed > kMaxModulePixels)
        return decodeModule(module);
    // Rows decoded from other module data (an earlier load) go.
    const std::int32_t slots = m_palettes->length();
    rt::Object* data = m_moduleDataArrays ? static_cast<rt::Object*>(m_moduleDataArrays) : m_moduleData;
    // The cache belongs to one module data object and one palette table length; a change in either
    // throws every row away.
    if (m_decodedData != data || !m_decodedModules || m_decodedModules->length() != slots) {
        dropDecodedModules();
        ObjectArray* rows = rt::newObjectArray(slots);
        ObjectArray* seen = rt::newObjectArray(slots);
        // Both earlier tables are already dropped here, so this call just decodes uncached.
        if (!rows || !seen)
            return decodeModule(module);
        m_decodedModules = rows;
        m_decodedPalettes = seen;
        m_decodedData = data;
    }
    // A palette whose colours are not those the row was decoded through
    // starts a new row.
    auto* row = static_cast<ObjectArray*>(ObjectArray::get(m_decodedModules, palette));
    auto* decodedThrough = static_cast<IntArray*>(ObjectArray::get(m_decodedPalettes, palette));
    // The palette may be the same array with edited colours, so the kept copy is compared by
    // value; a difference discards the row of this palette only.
    if (!row || !decodedThrough || !sameColours(decodedThrough, colours)) {
        ObjectArray::set(m_decodedModules, palette, nullptr);
        ObjectArray::set(m_decodedPalettes, palette, nullptr);
        // The colours are copied rather than referenced so a later edit of the palette's array
        // shows up as a mismatch.
        IntArray* copy = rt::newIntArray(colours->length());
        row = rt::newObjectArray(getModuleDataOffsetCount());
        if (!copy || !row)
            return decodeModule(module);
        std::ranges::copy(IntArray::span(colours), IntArray::span(copy).begin());
        ObjectArray::set(m_decodedPalettes, palette, copy);
        ObjectArray::set(m_decodedModules, palette, row);
    }
    // A kept array is reused only at exactly the module's pixel count.
    if (auto* kept = static_cast<IntArray*>(ObjectArray::get(row, module)); kept && kept->length() == needed)
        return kept;
    IntArray* decoded = decodeModule(module);
    // A failed decode or a short buffer is passed back without caching.
    if (!decoded || decoded->length() < needed)
        return decoded;
    // Only the first width times height values are kept, since the shared buffer may be longer
    // from an earlier, larger module.
    IntArray* kept = rt::newIntArray(static_cast<std::int32_t>(needed));
    if (!kept)
        return decoded;
    std::ranges::copy(IntArray::span(decoded, 0, static_cast<std::int32_t>(needed)),
                      IntArray::span(kept).begin());
    ObjectArray::set(row, module, kept);
    return kept;
}

// Clears this sprite's decode cache, and also the last-module reuse record in the sprite statics,
// but only when that record names this sprite.
void ASprite::dropDecodedModules() {
    m_decodedModules = nullptr;
    m_decodedPalettes = nullptr;
    m_decodedData = nullptr;
    // Pixels kept for reuse were decoded from what goes here.
    SpriteStatics& s = spriteStatics();
    if (s.s_lastModuleSprite == this) {
        s.s_lastModuleKey = -1;
        s.s_lastModuleSprite = nullptr;
        s.s_lastModulePixels = nullptr;
    }
}

bool ASprite::decodeModulePixels(rt::ByteArray* data, std::int32_t offset, std::int32_t width,
                                 std::int32_t height, std::int32_t end) {
    // Decoding needs a current palette that is in range and present; otherwise the module fails.
    if (!m_palettes || m_currentPalette < 0 || m_currentPalette >= m_palettes->length())
        return false;
    auto* palette = static_cast<IntArray*>(ObjectArray::get(m_palettes, m_currentPalette));
    if (!palette)
        return false;
    // An encoding nothing here decodes fails the module, and the callers skip
    // it: answered as a success, the shared buffer would still hold the last
    // module decoded into it, and that module's pixels would be drawn or
    // cached as this one's.
    if (!isGameEncodingOn(m_dataEncoding) && !isSwitchedEncoding(m_dataEncoding)) {
        host::logf(host::LogCategory::Game, "ASprite::decodeModule: encoding 0x%04X is not decoded",
                   m_dataEncoding);
        return false;
    }
    // Negative sides count as 0, and the product is taken in 64 bits so a huge width and height
    // cannot wrap before the size check.
    std::int64_t pixels = static_cast<std::int64_t>(std::max(width, 0)) * std::max(height, 0);
    if (pixels > kMaxModulePixels) {
        host::logf(host::LogCategory::Game, "ASprite::decodeModule: a module of %d x %d pixels is too large",
                   width, height);
        return false;
    }
    // ensurePixelBuffer is called even for 0 pixels; a null answer fails the module, and 0 pixels
    // then succeed without writing anything.
    IntArray* buffer = ensurePixelBuffer(static_cast<std::int32_t>(pixels));
    if (!buffer)
        return false;
    if (pixels == 0)
        return true;
    std::int32_t length = rt::lengthOf(data);
    // end is clamped into the data and offset into 0 to end, so bad offsets give an empty source
    // instead of a range error: with 100 bytes, offset 120 and end 150 both become 100.
    end = std::clamp(end, 0, length);
    offset = std::clamp(offset, 0, end);
    // Spans taken after the last allocation; they pin their blocks.
    std::span<std::int8_t> source = ByteArray::span(data, offset, end - offset);
    std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(source.data()), source.size());
    // decodePixels gets exactly width times height pixels of the buffer, with the palette and the
    // run layout taken at load.
    return decodePixels(m_dataEncoding, RunIndexLayout{m_runIndexMask, m_runIndexBits}, bytes,
                        IntArray::span(palette),
                        IntArray::span(buffer, 0, static_cast<std::int32_t>(pixels)));
}

bool ASprite::hasModulePixels() const {
    return hasModulePixels(config());
}

bool ASprite::hasModulePixels(const OrvelLibConfig& settings) const {
    // With section flags off every sprite counts as having module pixels; with them on, only one
    // whose format has kHasModulePixels.
    return !settings.USE_SECTION_FLAGS || (m_format & sprite_format::kHasModulePixels) != 0;
}

bool ASprite::keepsModuleARGB() const {
    return keepsModuleARGB(config());
}

bool ASprite::keepsModuleARGB(const OrvelLibConfig& settings) const {
    // Pixels are kept when the config keeps them for all sprites, or keeps them for flagged
    // sprites and this one carries kKeepARGBFlag.
    return settings.KEEP_MODULE_ARGB || (settings.KEEP_MODULE_ARGB_FLAGGED && (m_flags & kKeepARGBFlag) != 0);
}

// Copies a module's ARGB pixels into m_moduleARGB at palette and module, growing the tables as
// needed.
void ASprite::keepModuleARGB(rt::IntArray* argb, std::int32_t width, std::int32_t height,
                             std::int32_t palette, std::int32_t module) {
    const std::int64_t pixels = static_cast<std::int64_t>(width) * height;
    // Nothing is kept for an empty size, a source shorter than width times height, a negative
    // palette or a module outside the sprite.
    if (!argb || width < 1 || height < 1 || pixels > argb->length() || palette < 0 || module < 0 ||
        module >= m_moduleCount)
        return;
    // The outer table holds at least the sprite's palette count and enough slots to index this
    // palette; rows already there are carried over.
    const std::int32_t slots = std::max(m_paletteCount, palette + 1);
    if (!m_moduleARGB || m_moduleARGB->length() < slots) {
        ObjectArray* table = rt::newObjectArray(slots);
        if (!table)
            return;
        for (std::int32_t p = 0; m_moduleARGB && p < m_moduleARGB->length(); ++p)
            ObjectArray::set(table, p, ObjectArray::get(m_moduleARGB, p));
        m_moduleARGB = table;
    }
    auto* row = static_cast<ObjectArray*>(ObjectArray::get(m_moduleARGB, palette));
    // A row shorter than the module count is replaced by a new empty one, dropping what the old
    // row held.
    if (!row || row->length() < m_moduleCount) {
        row = rt::newObjectArray(m_moduleCount);
        if (!row)
            return;
        ObjectArray::set(m_moduleARGB, palette, row);
    }
    // A kept copy of exactly this size is written over.
    auto* copy = static_cast<IntArray*>(ObjectArray::get(row, module));
    // Any other length gets a fresh array, so a kept copy always has exactly width times height
    // entries.
    if (!copy || copy->length() != pixels) {
        copy = rt::newIntArray(static_cast<std::int32_t>(pixels));
        if (!copy)
            return;
        ObjectArray::set(row, module, copy);
    }
    std::ranges::copy(IntArray::span(argb, 0, static_cast<std::int32_t>(pixels)),
                      IntArray::span(copy).begin());
}

void ASprite::storeModuleImage(rt::IntArray* argb, std::int32_t width, std::int32_t height,
                               std::int32_t palette, std::int32_t module) {
    // Sprites that keep ARGB store raw pixels and make no image.
    if (keepsModuleARGB()) {
        keepModuleARGB(argb, width, height, palette, module);
        return;
    }
    bool processAlpha = config().FORCE_IMAGE_ALPHA != 0;
    // Unless forced, alpha is processed only if some pixel within width times height, and within
    // the array, has alpha below 0xFF.
    if (argb && !processAlpha) {
        std::int64_t pixels = static_cast<std::int64_t>(std::max(width, 0)) * std::max(height, 0);
        auto scanned = IntArray::span(
            argb, 0, static_cast<std::int32_t>(std::min<std::int64_t>(pixels, argb->length())));
        processAlpha = std::ranges::any_of(
            scanned, [](std::int32_t c) { return static_cast<std::uint32_t>(c) < 0xFF000000u; });
    }
    auto* image = platform::javax_microedition_lcdui_Image::createRGBImage(argb, width, height, processAlpha);
    // The image lands in the palette's row of m_moduleImages, the row ensureImageTables creates.
    auto* images = static_cast<ObjectArray*>(ObjectArray::get(m_moduleImages, palette));
    ObjectArray::set(images, module, image);
    // Counts only images actually created, adding their pixels with the runtime's wrapping
    // arithmetic.
    if (SpriteStatics& s = spriteStatics(); config().COUNT_CACHED_PIXELS && image) {
        s.s_cachedImageCount = rt::iadd(s.s_cachedImageCount, 1);
        s.s_cachedPixelCount = rt::iadd(s.s_cachedPixelCount, rt::imul(width, height));
    }
}

// Scales by nearest neighbour into target: from width 4 to 2, target column x reads source column
// x*4/2, so 0 and 2; any empty size or too-short array gives null.
rt::IntArray* ASprite::scalePixels(rt::IntArray* source, std::int32_t width, std::int32_t height,
                                   rt::IntArray* target, std::int32_t targetWidth,
                                   std::int32_t targetHeight) {
    if (!source || !target || width < 1 || height < 1 || targetWidth < 1 || targetHeight < 1 ||
        static_cast<std::int64_t>(width) * height > source->length() ||
        static_cast<std::int64_t>(targetWidth) * targetHeight > target->length())
        return nullptr;
    std::span<const std::int32_t> from = IntArray::span(source);
    std::span<std::int32_t> to = IntArray::span(target);
    // Coordinates are 64-bit so y*height and x*width cannot overflow for large sides.
    for (std::int64_t y = 0; y < targetHeight; ++y) {
        const std::int64_t sy = y * height / targetHeight;
        for (std::int64_t x = 0; x < targetWidth; ++x)
            to[static_cast<std::size_t>(y * targetWidth + x)] =
                from[static_cast<std::size_t>(sy * width + x * width / targetWidth)];
    }
    return target;
}

rt::IntArray* ASprite::decodeModuleScaled(std::int32_t module, std::int32_t numerator,
                                          std::int32_t denominator) {
    // Answers a new array of the scaled module, owned by the caller, or null.
    if (numerator < 1 || denominator < 1)
        return nullptr;
    const std::int32_t width = getModuleWidth(module);
    const std::int32_t height = getModuleHeight(module);
    // Each side becomes side*numerator/denominator rounded down, at least 1: a 10 by 6 module at
    // 1/4 becomes 2 by 1.
    const auto scaled = [&](std::int32_t side) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(
            static_cast<std::int64_t>(side) * numerator / denominator, 1, kMaxModulePixels));
    };
    const std::int32_t targetWidth = scaled(width);
    const std::int32_t targetHeight = scaled(height);
    if (static_cast<std::int64_t>(targetWidth) * targetHeight > kMaxModulePixels)
        return nullptr;
    IntArray* target = rt::newIntArray(targetWidth * targetHeight);
    // The target is allocated first, so a failed allocation skips the decode.
    IntArray* decoded = target ? decodeModule(module) : nullptr;
    return decoded ? scalePixels(decoded, width, height, target, targetWidth, targetHeight) : nullptr;
}

// Sets the alpha of each non-transparent pixel along a straight ramp across the width, or down the
// height when vertical, keeping the colour bits.
void ASprite::applyAlphaGradient(rt::IntArray* argb, std::int32_t width, std::int32_t height, bool vertical,
                                 std::int32_t fromAlpha, std::int32_t toAlpha) {
    if (!argb || width < 1 || height < 1 || static_cast<std::int64_t>(width) * height > argb->length())
        return;
    const std::int64_t length = vertical ? height : width;
    // The alpha of position 0 and the step of one position, in 16.16.
    const std::int64_t start = static_cast<std::int64_t>(std::clamp(fromAlpha, 0, 255)) << 16;
    const std::int64_t end = static_cast<std::int64_t>(std::clamp(toAlpha, 0, 255)) << 16;
    // For width 5 from 0 to 255: start 0, end 255<<16, step 4177920, so x=1 gets 63 and x=4 gets
    // 255; a single position gives step 0 and fromAlpha throughout.
    const std::int64_t step = length > 1 ? (end - start) / (length - 1) : 0;
    std::span<std::int32_t> pixels = IntArray::span(argb);
    for (std::int64_t y = 0; y < height; ++y) {
        for (std::int64_t x = 0; x < width; ++x) {
            std::int32_t& pixel = pixels[static_cast<std::size_t>(y * width + x)];
            // Fully transparent pixels stay so; the others have alpha replaced, not scaled.
            if ((static_cast<std::uint32_t>(pixel) >> 24) == 0)
                continue;
            const std::int64_t alpha = (start + step * (vertical ? y : x)) >> 16;
            pixel = static_cast<std::int32_t>((static_cast<std::uint32_t>(alpha) << 24) |
                                              (static_cast<std::uint32_t>(pixel) & 0xFFFFFFu));
        }
    }
}

// Completes an active fade request before its modules are stored: a negative last module means
// through the sprite's last, and kNewPalette becomes the index of a newly added palette slot, so
// this call must come before storeModuleImageFaded.
void ASprite::prepareFadeRequest(std::int32_t palette) {
    rt::IntArray* request = spriteStatics().s_fadeDescription;
    if (!request || request->length() < fade_request::kSize ||
        IntArray::get(request, fade_request::kActive) == 0)
        return;
    if (IntArray::get(request, fade_request::kLastModule) < 0)
        IntArray::set(request, fade_request::kLastModule, m_moduleCount - 1);
    if (IntArray::get(request, fade_request::kTargetPalette) == fade_request::kNewPalette) {
        // ensureImageTables creates the image table if missing, so addPaletteSlot does not answer
        // -1.
        ensureImageTables(palette);
        IntArray::set(request, fade_request::kTargetPalette, addPaletteSlot());
    }
}

void ASprite::storeModuleImageFaded(rt::IntArray* argb, std::int32_t width, std::int32_t height,
                                    std::int32_t palette, std::int32_t module) {
    // The plain image is always stored first, whether or not a fade applies.
    storeModuleImage(argb, width, height, palette, module);
    const SpriteStatics& s = spriteStatics();
    rt::IntArray* request = s.s_fadeDescription;
    // The fade applies only with module fades on and an active request whose inclusive module
    // range holds this module.
    if (!s.s_moduleFade || !argb || !request || request->length() < fade_request::kSize ||
        IntArray::get(request, fade_request::kActive) == 0 ||
        module < IntArray::get(request, fade_request::kFirstModule) ||
        module > IntArray::get(request, fade_request::kLastModule))
        return;
    const std::int64_t pixels = static_cast<std::int64_t>(std::max(width, 0)) * std::max(height, 0);
    if (pixels < 1 || pixels > argb->length())
        return;
    std::int32_t target = IntArray::get(request, fade_request::kTargetPalette);
    // kSamePalette writes the faded image over the plain one just stored for this palette.
    if (target == fade_request::kSamePalette)
        target = palette;
    if (target < 0)
        return;
    // The gradient works on a copy, so argb stays as the caller passed it.
    IntArray* faded = rt::newIntArray(static_cast<std::int32_t>(pixels));
    if (!faded)
        return;
    rt::Array::copy(argb, 0, faded, 0, static_cast<std::int32_t>(pixels));
    applyAlphaGradient(faded, width, height, IntArray::get(request, fade_request::kVertical) != 0,
                       IntArray::get(request, fade_request::kFromAlpha),
                       IntArray::get(request, fade_request::kToAlpha));
    ensureImageTables(target);
    // A target beyond the image table is dropped, since ensureImageTables never grows the table.
    if (!m_moduleImages || target >= m_moduleImages->length())
        return;
    storeModuleImage(faded, width, height, target, module);
}

// Puts an image in the current palette's module slot and records it in a ring of kImageBudgetSlots
// entries shared by all sprites; when a slot comes round again, the image it recorded is removed
// from its sprite's table.
void ASprite::registerBudgetImage(std::int32_t module, platform::javax_microedition_lcdui_Image* image) {
    SpriteStatics& s = spriteStatics();
    if (!s.s_budgetSprites || !s.s_budgetKeys) {
        // The ring is created on first use; if either array cannot be made, the image is not
        // stored.
        s.s_budgetSprites = rt::newObjectArray(kImageBudgetSlots);
        s.s_budgetKeys = rt::newIntArray(kImageBudgetSlots);
        s.s_budgetNext = 0;
        if (!s.s_budgetSprites || !s.s_budgetKeys)
            return;
    }
    const std::int32_t palette = m_currentPalette;
    ensureImageTables(palette);
    auto* row = m_moduleImages && palette >= 0 && palette < m_moduleImages->length()
                    ? static_cast<ObjectArray*>(ObjectArray::get(m_moduleImages, palette))
                    : nullptr;
    if (!row || module < 0 || module >= row->length())
        return;
    // The clamp keeps the index inside the ring whatever s_budgetNext holds.
    const std::int32_t slot = std::clamp(s.s_budgetNext, 0, kImageBudgetSlots - 1);
    if (auto* previous = static_cast<ASprite*>(ObjectArray::get(s.s_budgetSprites, slot))) {
        // The key holds the module in its low 16 bits and the palette above them; module 5 of
        // palette 2 is 0x20005.
        const std::int32_t key = IntArray::get(s.s_budgetKeys, slot);
        const std::int32_t oldModule = key & 0xFFFF;
        const std::int32_t oldPalette = key >> 16;
        ObjectArray* images = previous->m_moduleImages;
        auto* oldRow = images && oldPalette < images->length()
                           ? static_cast<ObjectArray*>(ObjectArray::get(images, oldPalette))
                           : nullptr;
        if (oldRow && oldModule < oldRow->length())
            ObjectArray::set(oldRow, oldModule, nullptr);
    }
    ObjectArray::set(row, module, image);
    ObjectArray::set(s.s_budgetSprites, slot, this);
    IntArray::set(s.s_budgetKeys, slot, module | (palette << 16));
    // After the last slot the ring wraps to 0, so the oldest entry is evicted next.
    s.s_budgetNext = (slot + 1) % kImageBudgetSlots;
}

// Adds one palette to the image table and answers its index, or -1 without a table: a table of 4
// becomes 5 and 4 is answered, with its module row made.
std::int32_t ASprite::addPaletteSlot() {
    if (!m_moduleImages)
        return -1;
    const std::int32_t slots = m_moduleImages->length();
    ObjectArray* table = rt::newObjectArray(slots + 1);
    rt::Array::copy(m_moduleImages, 0, table, 0, slots);
    m_moduleImages = table;
    // The palette count becomes the new table length.
    m_paletteCount = slots + 1;
    ensureImageTables(slots);
    return slots;
}

void ASprite::ensureImageTables(std::int32_t palette) {
    // The outer table is made once, sized by the larger of MAX_PALETTES and the palette count;
    // further palettes come only through addPaletteSlot.
    if (!m_moduleImages)
        m_moduleImages = rt::newObjectArray(std::max({0, config().MAX_PALETTES, m_paletteCount}));
    // Out-of-range palettes and those that already have a row are left as they are.
    if (palette < 0 || palette >= m_moduleImages->length() || ObjectArray::get(m_moduleImages, palette))
        return;
    ObjectArray* images = rt::newObjectArray(std::max(m_moduleCount, 0));
    ObjectArray::set(m_moduleImages, palette, images);
}

} // namespace game
