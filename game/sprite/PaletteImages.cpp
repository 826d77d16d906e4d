// Module images made through indexed PNG, the path of the palette-images
// switch (off in this game): a module decoded to palette indexes, written
// as a PNG file in memory with the palette as its PLTE (and its alphas as
// tRNS) and decoded by the platform's PNG image creation. Every chunk is
// closed by its CRC-32 from the table `buildCrcTable` makes; the pixels go
// in stored deflate blocks.

#include "game/framework/OrvelLibConfig.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/PixelDecoder.h"
#include "game/sprite/SpriteReader.h"
#include "game/sprite/SpriteStatics.h"
#include "host/Log.h"
#include "platform/lcdui/Image.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <string_view>
#include <vector>

namespace game {

namespace {

using rt::ByteArray;
using rt::IntArray;
using rt::ObjectArray;

// Slots of the PNG constants: the signature, the chunk types, the header
// of an indexed image, the whole IEND chunk and the zlib stream's start.
constexpr std::int32_t kSignature = 0, kIhdr = 1, kPlte = 2, kTrns = 3, kIdat = 4;
constexpr std::int32_t kIndexedHeader = 7, kIendChunk = 8, kZlibStart = 9;
// The largest stored deflate block.
constexpr std::int32_t kStoredBlock = 65535;
constexpr std::uint32_t kAdlerBase = 65521;

std::span<const std::int8_t> constantBytes(std::int32_t slot) {
    auto* bytes = static_cast<ByteArray*>(ObjectArray::get(spriteStatics().s_pngConstants, slot));
    return ByteArray::span(bytes);
}

// Writes into a span sized beforehand, big-endian where PNG wants it.
class PngOut {
public:
    explicit PngOut(std::span<std::int8_t> out)
        : m_out(out) {}
    void byte(std::uint32_t value) { m_out[m_at++] = static_cast<std::int8_t>(value); }
    void u32(std::uint32_t value) {
        for (std::int32_t shift = 24; shift >= 0; shift -= 8)
            byte(value >> shift);
    }
    void bytes(std::span<const std::int8_t> values) {
        for (std::int8_t value : values)
            byte(static_cast<std::uint8_t>(value));
    }
    // Starts a chunk of `length` data bytes; `endChunk` closes it with the
    // CRC of its type and data.
    void beginChunk(std::int32_t type, std::uint32_t length) {
        u32(length);
        m_chunkStart = m_at;
        bytes(constantBytes(type));
    }
    void endChunk() {
        const auto table = IntArray::span(spriteStatics().s_crcTable);
        std::uint32_t crc = 0xFFFFFFFFu;
        for (std::size_t i = m_chunkStart; i < m_at; ++i)
            crc = static_cast<std::uint32_t>(table[(crc ^ static_cast<std::uint8_t>(m_out[i])) & 0xFF]) ^
                  (crc >> 8);
        u32(crc ^ 0xFFFFFFFFu);
    }
    std::size_t size() const { return m_at; }

private:
    std::span<std::int8_t> m_out;
    std::size_t m_at = 0;
    std::size_t m_chunkStart = 0;
};

} // namespace

void buildCrcTable() {
    if (!config().USE_PALETTE_IMAGES)
        return;
    SpriteStatics& s = spriteStatics();
    s.s_pngBuffer = rt::newByteArray(std::max(0, config().PNG_BUFFER_SIZE));
    if (!s.s_crcTable || s.s_crcTable->length() < 256)
        s.s_crcTable = rt::newIntArray(256);
    auto table = IntArray::span(s.s_crcTable);
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = static_cast<std::int32_t>(c);
    }
}

rt::IntArray* ASprite::decodeModuleIndices(std::int32_t module) {
    if (!hasModuleData(module) || module < 0 || module >= getModuleDataOffsetCount())
        return nullptr;
    // The alpha encoding keeps alphas no index carries.
    if (!isGameEncodingOn(m_dataEncoding) || m_dataEncoding == pixel_encoding::kRunsOrLiteralsAlpha)
        return nullptr;
    const std::int64_t pixels = static_cast<std::int64_t>(getModuleWidth(module)) * getModuleHeight(module);
    if (pixels > kMaxModulePixels)
        return nullptr;
    IntArray* buffer = ensurePixelBuffer(static_cast<std::int32_t>(pixels));
    if (!buffer)
        return nullptr;
    ByteArray* data = getModuleData(module);
    const std::int32_t length = data->length();
    const std::int32_t offset = std::clamp(getModuleDataOffset(module), 0, length);
    const std::int32_t end = std::clamp(getModuleDataEnd(module), offset, length);
    // Decoding through the identity palette leaves the indexes themselves.
    std::array<std::int32_t, 256> identity{};
    std::iota(identity.begin(), identity.end(), 0);
    const auto source = ByteArray::span(data, offset, end - offset);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(source.data()),
                                              source.size());
    const auto out = IntArray::span(buffer, 0, static_cast<std::int32_t>(pixels));
    std::ranges::fill(out, 0);
    if (!decodePixels(m_dataEncoding, RunIndexLayout{m_runIndexMask, m_runIndexBits}, bytes, identity, out))
        return nullptr;
    return buffer;
}

platform::javax_microedition_lcdui_Image* ASprite::buildImageWithPalette(rt::IntArray* indexes,
                                                                         std::int32_t width,
                                                                         std::int32_t height,
                                                                         std::int32_t palette) {
    IntArray* colours = getPalette(palette);
    const std::int64_t pixels = static_cast<std::int64_t>(width) * height;
    if (!colours || !indexes || width < 1 || height < 1 || pixels > indexes->length())
        return nullptr;
    // Indexes past the palette show as transparent black, as the decoder
    // draws them: the PLTE reaches the highest index used.
    std::int32_t entries = std::max(colours->length(), 1);
    for (std::int32_t value : IntArray::span(indexes, 0, static_cast<std::int32_t>(pixels)))
        entries = std::max(entries, (value & 0xFF) + 1);
    const bool transparency = m_hasTransparency != 0 || entries > colours->length();
    const std::int64_t raw = (static_cast<std::int64_t>(width) + 1) * height;
    const std::int64_t blocks = std::max<std::int64_t>(1, (raw + kStoredBlock - 1) / kStoredBlock);
    const std::int64_t idat = 2 + raw + 5 * blocks + 4;
    const std::int64_t total =
        8 + (12 + 13) + (12 + 3 * entries) + (transparency ? 12 + entries : 0) + (12 + idat) + 12;
    if (total > ASprite::kMaxModulePixels * 2)
        return nullptr;
    SpriteStatics& s = spriteStatics();
    if (!s.s_pngBuffer || s.s_pngBuffer->length() < total)
        s.s_pngBuffer = rt::newByteArray(
            static_cast<std::int32_t>(std::max<std::int64_t>(total, config().PNG_BUFFER_SIZE)));
    ByteArray* buffer = s.s_pngBuffer;
    {
        // Spans taken after the last allocation; they pin their blocks.
        PngOut out(ByteArray::span(buffer));
        const auto paletteColours = IntArray::span(colours);
        const auto pixelsOf = IntArray::span(indexes, 0, static_cast<std::int32_t>(pixels));
        auto colourAt = [&](std::int32_t i) {
            return i < static_cast<std::int32_t>(paletteColours.size())
                       ? static_cast<std::uint32_t>(paletteColours[static_cast<std::size_t>(i)])
                       : 0u;
        };
        out.bytes(constantBytes(kSignature));
        out.beginChunk(kIhdr, 13);
        out.u32(static_cast<std::uint32_t>(width));
        out.u32(static_cast<std::uint32_t>(height));
        out.bytes(constantBytes(kIndexedHeader));
        out.endChunk();
        out.beginChunk(kPlte, static_cast<std::uint32_t>(3 * entries));
        for (std::int32_t i = 0; i < entries; ++i) {
            const std::uint32_t c = colourAt(i);
            out.byte(c >> 16);
            out.byte(c >> 8);
            out.byte(c);
        }
        out.endChunk();
        if (transparency) {
            out.beginChunk(kTrns, static_cast<std::uint32_t>(entries));
            for (std::int32_t i = 0; i < entries; ++i)
                out.byte(colourAt(i) >> 24);
            out.endChunk();
        }
        out.beginChunk(kIdat, static_cast<std::uint32_t>(idat));
        const auto zlib = constantBytes(kZlibStart);
        out.byte(static_cast<std::uint8_t>(zlib[0]));
        out.byte(static_cast<std::uint8_t>(zlib[1]));
        // The rows, each after its filter byte 0, in stored blocks; the
        // last block carries the final flag.
        std::uint32_t a = 1, b = 0;
        std::int64_t left = raw;
        std::int64_t at = 0;
        while (left > 0) {
            const auto length = static_cast<std::uint32_t>(std::min<std::int64_t>(left, kStoredBlock));
            out.byte(left == length ? static_cast<std::uint8_t>(zlib[2]) : 0);
            out.byte(length);
            out.byte(length >> 8);
            out.byte(~length);
            out.byte(~length >> 8);
            for (std::uint32_t k = 0; k < length; ++k, ++at) {
                const std::int64_t column = at % (width + 1);
                const std::uint32_t value =
                    column == 0
                        ? 0u
                        : static_cast<std::uint32_t>(
                              pixelsOf[static_cast<std::size_t>((at / (width + 1)) * width + column - 1)]) &
                              0xFFu;
                out.byte(value);
                a = (a + value) % kAdlerBase;
                b = (b + a) % kAdlerBase;
            }
            left -= length;
        }
        out.u32((b << 16) | a);
        out.endChunk();
        out.bytes(constantBytes(kIendChunk));
        if (out.size() != static_cast<std::size_t>(total)) {
            host::logf(host::LogCategory::Game, "buildImageWithPalette: wrote %zu bytes of %lld", out.size(),
                       static_cast<long long>(total));
            return nullptr;
        }
    }
    return platform::javax_microedition_lcdui_Image::createImage(buffer, 0, static_cast<std::int32_t>(total));
}

platform::javax_microedition_lcdui_Image* ASprite::buildModulePaletteImage(std::int32_t module,
                                                                           std::int32_t palette) {
    const std::int32_t width = getModuleWidth(module);
    const std::int32_t height = getModuleHeight(module);
    if ((m_moduleTypes && getModuleType(module) != 0) || width < 1 || height < 1)
        return nullptr;
    IntArray* indexes = decodeModuleIndices(module);
    return indexes ? buildImageWithPalette(indexes, width, height, palette) : nullptr;
}

} // namespace game

namespace game {

namespace {

// The chunks of a PNG file: offset and whole size (length, type, data and
// CRC) of each after the signature; empty when a chunk runs past the end.
struct PngChunk {
    std::size_t at;
    std::size_t size;
    bool palette; // PLTE or tRNS
};

std::vector<PngChunk> pngChunks(std::span<const std::uint8_t> png) {
    std::vector<PngChunk> chunks;
    constexpr std::size_t kSignatureSize = 8;
    for (std::size_t at = kSignatureSize; at < png.size();) {
        if (png.size() - at < 12)
            return {};
        const std::size_t length = (static_cast<std::size_t>(png[at]) << 24) | (png[at + 1] << 16) |
                                   (png[at + 2] << 8) | png[at + 3];
        if (length > png.size() - at - 12)
            return {};
        const std::span<const std::uint8_t> type = png.subspan(at + 4, 4);
        const bool palette = std::ranges::equal(type, std::string_view("PLTE")) ||
                             std::ranges::equal(type, std::string_view("tRNS"));
        chunks.push_back({at, length + 12, palette});
        at += length + 12;
    }
    return chunks;
}

platform::javax_microedition_lcdui_Image* imageOf(const std::vector<std::uint8_t>& bytes) {
    rt::ByteArray* array = rt::newByteArray(static_cast<std::int32_t>(bytes.size()));
    std::ranges::copy(bytes, reinterpret_cast<std::uint8_t*>(ByteArray::span(array).data()));
    return platform::javax_microedition_lcdui_Image::createImage(array, 0, array->length());
}

} // namespace

void ASprite::buildPaletteImages(SpriteReader& in) {
    const std::int64_t length = static_cast<std::uint32_t>(in.s32());
    if (!in.has(length))
        return;
    const std::int32_t pngAt = in.position();
    in.skip(length);
    const std::int32_t further = in.u8();
    std::vector<std::pair<std::int32_t, std::int32_t>> replacements;
    for (std::int32_t p = 0; p < further; ++p) {
        const std::int64_t size = static_cast<std::uint32_t>(in.s32());
        if (!in.has(size))
            return;
        replacements.emplace_back(in.position(), static_cast<std::int32_t>(size));
        in.skip(size);
    }
    if (in.cutShort())
        return;
    // Copies first: the reader's bytes stay where they are, but images are
    // made (allocated) below.
    const std::vector<std::uint8_t> png(in.bytesAt(pngAt), in.bytesAt(pngAt) + length);
    std::vector<std::vector<std::uint8_t>> chunks;
    for (const auto& [at, size] : replacements)
        chunks.emplace_back(in.bytesAt(at), in.bytesAt(at) + size);

    const std::int32_t palettes = further + 1;
    const std::int32_t slots = std::max(config().MAX_PALETTES, palettes);
    if (!m_sourceImages || m_sourceImages->length() < slots) {
        ObjectArray* table = rt::newObjectArray(slots);
        if (m_sourceImages)
            rt::Array::copy(m_sourceImages, 0, table, 0, m_sourceImages->length());
        m_sourceImages = table;
    }
    m_paletteCount = std::max(m_paletteCount, palettes);
    ObjectArray::set(m_sourceImages, 0, imageOf(png));
    const std::vector<PngChunk> layout = pngChunks(png);
    for (std::int32_t p = 1; p < palettes; ++p) {
        // The signature, then every chunk; palette p's chunks where the first
        // palette chunk was, the PNG's own palette chunks dropped.
        std::vector<std::uint8_t> bytes(png.begin(), png.begin() + std::min<std::size_t>(8, png.size()));
        bool placed = false;
        for (const PngChunk& chunk : layout) {
            if (!chunk.palette) {
                bytes.insert(bytes.end(), png.begin() + static_cast<std::ptrdiff_t>(chunk.at),
                             png.begin() + static_cast<std::ptrdiff_t>(chunk.at + chunk.size));
            } else if (!placed) {
                const auto& own = chunks[static_cast<std::size_t>(p - 1)];
                bytes.insert(bytes.end(), own.begin(), own.end());
                placed = true;
            }
        }
        ObjectArray::set(m_sourceImages, p, layout.empty() ? nullptr : imageOf(bytes));
    }
}

} // namespace game
