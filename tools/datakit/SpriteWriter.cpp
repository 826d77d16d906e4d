/*
 * Turns a SpriteModel into the game's sprite bytes. The output is a header word and a format word,
 * then the module, frame-module, box, frame, animation-frame and animation tables, then the
 * optional pixel, palette-image and true-colour sections. SectionForms works out each table
 * field's width from the model's reader switches and the format word. writeSprite then lays the
 * tables out record by record, or hands them to writeColumns, which writes each field of all
 * records together. encodeSpritePixels turns each module's palette indexes and alphas into the
 * encoding the pixel section names. randomSprite builds seeded models that cover the module types,
 * widths and encodings.
 */
#include "tools/datakit/SpriteWriter.h"

#include "tools/datakit/PngWriter.h"

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string_view>

namespace datakit {

namespace {

constexpr ByteOrder LE = ByteOrder::Little;

// Types 0 and 5 carry no colour; every other type has a colour field.
bool hasColour(std::uint8_t type) {
    return type != 0 && type != 5;
}
// Types 0 to 5 carry a width and height; types 6 and 7 do not.
bool hasSize(std::uint8_t type) {
    return type <= 5;
}
// Types 3 and 4 take two 16-bit parameters, types 6 and up take four, and the rest take none.
std::size_t paramCount(std::uint8_t type) {
    return type == 3 || type == 4 ? 2 : type >= 6 ? 4 : 0;
}

// Index bits per pixel of the packed encodings; 0 for the others.
int packedBits(std::uint16_t encoding) {
    switch (encoding) {
    case game::pixel_encoding::kBits1:
        return 1;
    case game::pixel_encoding::kBits2:
        return 2;
    case game::pixel_encoding::kBits4:
        return 4;
    default:
        return 0;
    }
}

// Runs of equal values: (value, length) pairs.
std::vector<std::pair<std::uint8_t, std::size_t>> runsOf(std::span<const std::uint8_t> values) {
    // {3,3,5} gives (3,2),(5,1); empty input gives no runs.
    std::vector<std::pair<std::uint8_t, std::size_t>> runs;
    for (std::uint8_t v : values) {
        if (!runs.empty() && runs.back().first == v)
            ++runs.back().second;
        else
            runs.emplace_back(v, 1);
    }
    return runs;
}

// Packs indexes most significant bits first, masked to `bits` bits each, and pads the last byte
// with zeros. With 2 bits, indexes 1,2,3 give 01 10 11 00, which is 0x6C.
void encodePacked(ByteWriter& out, int bits, std::span<const std::uint8_t> indexes) {
    int perByte = 8 / bits;
    for (std::size_t i = 0; i < indexes.size(); i += static_cast<std::size_t>(perByte)) {
        std::uint8_t byte = 0;
        for (int k = 0; k < perByte; ++k) {
            std::size_t at = i + static_cast<std::size_t>(k);
            std::uint8_t v = at < indexes.size() ? indexes[at] : 0;
            byte = static_cast<std::uint8_t>(byte | ((v & ((1 << bits) - 1)) << (8 - bits * (k + 1))));
        }
        out.u8(byte);
    }
}

// Each byte holds a run length minus one above an index field just wide enough for colourCount -
// 1. With 16 colours that field is 4 bits and runs hold up to 16. A run of 20 of index 3 becomes
// 0xF3 then 0x33. One colour leaves no index bits, so a byte covers up to 256 pixels.
void encodeRuns(ByteWriter& out, std::int32_t colourCount, std::span<const std::uint8_t> indexes) {
    int bits = 0;
    if (colourCount != 1)
        for (std::uint32_t v = static_cast<std::uint32_t>(colourCount - 1); v != 0; v >>= 1)
            ++bits;
    std::size_t longest = (255u >> bits) + 1;
    for (auto [index, length] : runsOf(indexes)) {
        while (length > 0) {
            std::size_t chunk = std::min(length, longest);
            out.u8(static_cast<std::uint8_t>(((chunk - 1) << bits) | index));
            length -= chunk;
        }
    }
}

// A lone pixel whose index is below 128 is written as that byte. Anything else becomes 128 + count
// followed by the index, with runs cut at 127. Five pixels of index 9 give 0x85 0x09, and a lone
// index 200 gives 0x81 0xC8.
void encodePixelsOrRuns(ByteWriter& out, std::span<const std::uint8_t> indexes) {
    for (auto [index, length] : runsOf(indexes)) {
        while (length > 0) {
            std::size_t chunk = std::min<std::size_t>(length, 127);
            if (chunk == 1 && index < 128) {
                out.u8(index);
            } else {
                out.u8(static_cast<std::uint8_t>(128 + chunk));
                out.u8(index);
            }
            length -= chunk;
        }
    }
}

// Runs shorter than 3 go into a literal buffer, written as 128 + n followed by n bytes, with n at
// most 127. Longer runs are written as count then index. The buffer is flushed before each long
// run and at the end, so pixel order holds. For 1,2,2,2,2,5 the output is 0x81 0x01, 0x04 0x02,
// 0x81 0x05.
void encodeRunsOrLiterals(ByteWriter& out, std::span<const std::uint8_t> indexes) {
    std::vector<std::uint8_t> literals;
    auto flush = [&] {
        for (std::size_t i = 0; i < literals.size(); i += 127) {
            std::size_t chunk = std::min<std::size_t>(literals.size() - i, 127);
            out.u8(static_cast<std::uint8_t>(128 + chunk));
            out.bytes(std::span(literals).subspan(i, chunk));
        }
        literals.clear();
    };
    for (auto [index, length] : runsOf(indexes)) {
        if (length < 3) {
            literals.insert(literals.end(), length, index);
            continue;
        }
        flush();
        while (length > 0) {
            std::size_t chunk = std::min<std::size_t>(length, 127);
            out.u8(static_cast<std::uint8_t>(chunk));
            out.u8(index);
            length -= chunk;
        }
    }
    flush();
}

// An alpha of 254 starts a run packet: 254, count up to 255, then the alpha. Any other lone alpha
// is written as itself, so a lone 254 takes the packet form 254 1 254. A run of 256 of alpha 7
// gives 254 255 7, and its last pixel is written raw as 7.
void encodeAlpha(ByteWriter& out, std::span<const std::uint8_t> alphas) {
    for (auto [alpha, length] : runsOf(alphas)) {
        while (length > 0) {
            if (length == 1 && alpha != 254) {
                out.u8(alpha);
                break;
            }
            std::size_t chunk = std::min<std::size_t>(length, 255);
            out.u8(254);
            out.u8(static_cast<std::uint8_t>(chunk));
            out.u8(alpha);
            length -= chunk;
        }
    }
}

// One palette colour in `format`: the formats the game reads, and those
// only its switches read (each channel's top bits; a colour of alpha 0 as
// the format's transparent value).
void writePaletteColour(ByteWriter& out, std::uint16_t format, std::uint32_t colour) {
    // Colours are read as 0xAARRGGBB.
    const std::uint32_t red = (colour >> 16) & 0xFF, green = (colour >> 8) & 0xFF, blue = colour & 0xFF;
    const bool transparent = (colour >> 24) == 0;
    switch (format) {
    case game::pixel_format::kArgb1555:
        out.u16(LE, spriteColour1555(colour));
        return;
    case game::pixel_format::kRgb888:
        // Written blue, green, red.
        out.u8(static_cast<std::uint8_t>(transparent ? 0xFF : blue));
        out.u8(static_cast<std::uint8_t>(transparent ? 0x00 : green));
        out.u8(static_cast<std::uint8_t>(transparent ? 0xFF : red));
        return;
    case game::pixel_format::kArgb4444:
        // Keeps the top 4 bits of each of A, R, G and B, so 0x80FF4020 becomes 0x8F42.
        out.u16(LE, static_cast<std::uint16_t>(((colour >> 16) & 0xF000) | ((colour >> 12) & 0x0F00) |
                                               ((colour >> 8) & 0x00F0) | ((colour >> 4) & 0x000F)));
        return;
    case game::pixel_format::kRgb565:
        out.u16(LE, static_cast<std::uint16_t>(
                        transparent ? 0xF81F : ((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3)));
        return;
    case game::pixel_format::kRgb332:
        out.u8(static_cast<std::uint8_t>(
            transparent ? 0xC0 : ((red >> 5) << 5) | ((green >> 5) << 2) | (blue >> 6)));
        return;
    default:
        out.u32(LE, colour);
    }
}

// Writes the palette header and every colour of every palette in paletteFormat. It then writes the
// encoding and one size-prefixed data block per module, in module order. A module with no index
// list, or an empty one, still gets an entry, of size 0.
void writePixelSection(ByteWriter& out, const SpriteModel& model, const SpritePixels& pixels) {
    out.u16(LE, pixels.paletteFormat);
    // The palette count and colour count are each written as a single byte, so only the low 8 bits
    // survive.
    out.u8(static_cast<std::uint8_t>(pixels.palettes.size()));
    out.u8(static_cast<std::uint8_t>(pixels.colourCount & 0xFF));
    for (const auto& palette : pixels.palettes) {
        for (std::uint32_t colour : palette) {
            writePaletteColour(out, pixels.paletteFormat, colour);
        }
    }
    out.u16(LE, pixels.encoding);
    // The format bit picks 32-bit or 16-bit block sizes.
    bool sizes32 = (model.format & game::sprite_format::kModuleDataSizes32) != 0;
    for (std::size_t m = 0; m < model.modules.size(); ++m) {
        Bytes data;
        if (m < pixels.indexes.size() && !pixels.indexes[m].empty()) {
            std::span<const std::uint8_t> alphas;
            if (m < pixels.alphas.size())
                alphas = pixels.alphas[m];
            data = encodeSpritePixels(pixels.encoding, pixels.colourCount, pixels.indexes[m], alphas);
        }
        if (sizes32)
            out.u32(LE, static_cast<std::uint32_t>(data.size()));
        else
            out.u16(LE, static_cast<std::uint16_t>(data.size()));
        out.bytes(data);
    }
}

} // namespace

// Types 0 to 7 map through the table; any other type gets 0x00, the same byte as type 0.
std::uint8_t spriteModuleTypeByte(std::uint8_t type) {
    static constexpr std::uint8_t kModuleTypeBytes[8] = {0x00, 0xFF, 0xFE, 0xFC, 0xFB, 0xFD, 0xFA, 0xF9};
    return type < 8 ? kModuleTypeBytes[type] : 0x00;
}

// Keeps the top 5 bits of each colour channel. Bit 15 is set only when alpha is exactly 0xFF, so
// any partial alpha reads as transparent. 0xFFFF8000 gives red 0x1F, green 0x10 and blue 0, which
// is 0xFE00.
std::uint16_t spriteColour1555(std::uint32_t argb) {
    std::uint32_t red = (argb >> 19) & 0x1F;
    std::uint32_t green = (argb >> 11) & 0x1F;
    std::uint32_t blue = (argb >> 3) & 0x1F;
    std::uint32_t opaque = (argb >> 24) == 0xFF ? 0x8000 : 0;
    return static_cast<std::uint16_t>(opaque | (red << 10) | (green << 5) | blue);
}

// Works in two steps. The first chain writes the index stream of the packed and run encodings;
// each alpha encoding shares its index writer with its plain form. The switch below then appends
// the alpha runs, or writes the byte-per-pixel forms, which the first chain skips. An encoding
// neither step knows yields empty data.
Bytes encodeSpritePixels(std::uint16_t encoding, std::int32_t colourCount,
                         std::span<const std::uint8_t> indexes, std::span<const std::uint8_t> alphas) {
    ByteWriter out;
    if (int bits = packedBits(encoding)) {
        encodePacked(out, bits, indexes);
    } else if (encoding == game::pixel_encoding::kRuns) {
        encodeRuns(out, colourCount, indexes);
    } else if (encoding == game::pixel_encoding::kPixelsOrRuns) {
        encodePixelsOrRuns(out, indexes);
    } else if (encoding == game::pixel_encoding::kRunsOrLiterals ||
               encoding == game::pixel_encoding::kRunsOrLiteralsAlpha) {
        encodeRunsOrLiterals(out, indexes);
    } else if (encoding == game::pixel_encoding::kRunsAlpha) {
        encodeRuns(out, colourCount, indexes);
    } else if (encoding == game::pixel_encoding::kPixelsOrRunsAlpha) {
        encodePixelsOrRuns(out, indexes);
    }
    // Alphas: 0xFF where the model gives none.
    std::vector<std::uint8_t> full(indexes.size(), 0xFF);
    std::copy_n(alphas.begin(), std::min(alphas.size(), full.size()), full.begin());
    switch (encoding) {
    case game::pixel_encoding::kRunsOrLiteralsAlpha:
    case game::pixel_encoding::kRunsAlpha:
    case game::pixel_encoding::kPixelsOrRunsAlpha:
        encodeAlpha(out, full);
        break;
    case game::pixel_encoding::kIndexBytes:
        out.bytes(indexes);
        break;
    case game::pixel_encoding::kAlphaIndexBytes:
        for (std::size_t i = 0; i < indexes.size(); ++i) {
            out.u8(full[i]);
            out.u8(indexes[i]);
        }
        break;
    // The top 3 alpha bits sit over the low 5 index bits: alpha 0xFF with index 9 gives 0xE9.
    case game::pixel_encoding::kIndex5Alpha3:
        for (std::size_t i = 0; i < indexes.size(); ++i)
            out.u8(static_cast<std::uint8_t>((full[i] & 0xE0) | (indexes[i] & 0x1F)));
        break;
    // The top 5 alpha bits sit over the low 3 index bits: alpha 0x80 with index 5 gives 0x85.
    case game::pixel_encoding::kIndex3Alpha5:
        for (std::size_t i = 0; i < indexes.size(); ++i)
            out.u8(static_cast<std::uint8_t>((full[i] & 0xF8) | (indexes[i] & 0x07)));
        break;
    default:
        break;
    }
    return std::move(out).take();
}

namespace {

// Writes the pixel format and a zero word, then a palette count only when the format word has
// kTrueColourPalettes. Each pixel list of each palette follows, prefixed by its byte length.
void writeTrueColour(ByteWriter& out, std::uint32_t format, const SpriteTrueColour& section) {
    out.u16(LE, section.pixelFormat);
    out.u16(LE, 0);
    if ((format & game::sprite_format::kTrueColourPalettes) != 0)
        out.u8(static_cast<std::uint8_t>(section.palettes.size()));
    // Bytes per pixel: ARGB8888 takes 4, RGB888 takes 3, and every other format is written as
    // 16-bit 4444.
    const std::uint32_t size = section.pixelFormat == game::pixel_format::kArgb8888 ? 4
                               : section.pixelFormat == game::pixel_format::kRgb888 ? 3
                                                                                    : 2;
    for (const auto& palette : section.palettes) {
        for (const std::vector<std::uint32_t>& pixels : palette) {
            out.u32(LE, static_cast<std::uint32_t>(pixels.size()) * size);
            for (std::uint32_t c : pixels) {
                if (size == 2) {
                    out.u16(LE, static_cast<std::uint16_t>(((c >> 16) & 0xF000) | ((c >> 12) & 0x0F00) |
                                                           ((c >> 8) & 0x00F0) | ((c >> 4) & 0x000F)));
                    continue;
                }
                // Low byte first, so RGB888 stores 0xAARRGGBB as BB GG RR.
                for (std::uint32_t k = 0; k < size; ++k)
                    out.u8(static_cast<std::uint8_t>(c >> (8 * k)));
            }
        }
    }
}

// The sections after the five: pixels, the palette-image blob, true colour.
void writeSections(ByteWriter& out, const SpriteModel& model, std::uint32_t format) {
    const bool pixelSection =
        (format & game::sprite_format::kPixelSection) != 0 || model.switches.noSectionFlags;
    if (pixelSection && model.pixels && !model.modules.empty())
        writePixelSection(out, model, *model.pixels);
    if ((format & game::sprite_format::kPaletteImageBlob) != 0 && model.blob && !model.modules.empty()) {
        // The blob is the PNG's length and bytes, then a one-byte count of palette chunk sets,
        // each with its own 32-bit length.
        out.u32(LE, static_cast<std::uint32_t>(model.blob->png.size()));
        out.bytes(model.blob->png);
        out.u8(static_cast<std::uint8_t>(model.blob->paletteChunks.size()));
        for (const Bytes& chunks : model.blob->paletteChunks) {
            out.u32(LE, static_cast<std::uint32_t>(chunks.size()));
            out.bytes(chunks);
        }
    }
    if ((format & game::sprite_format::kTrueColour) != 0 && model.trueColour && !model.modules.empty())
        writeTrueColour(out, format, *model.trueColour);
}

// The widths and parts that the reader's switches and the format word give
// the sections after the modules.
struct SectionForms {
    bool fmoduleIndexShorts = false;
    bool fmoduleIndex10Bit = false;
    bool aframeIndexShorts = false;
    bool aframeIndex10Bit = false;
    bool frameCountShorts = false;
    bool animCountShorts = false;
    bool fmoduleFirsts = true;
    bool aframeFirsts = true;
    bool palettes = false;
    bool collisions = false;
    bool frameSizes = false;
    bool sizeShorts = false;
    bool offsetShorts = false;
    bool collisionShorts = false;
    bool aframeOffsetShorts = false;
    bool recordOffsetShorts = false;
    bool extraBytes = false;

    // The packedRecords switch forces byte-wide frame-module and animation-frame indexes,
    // byte-wide record offsets, and no palette column. collisionShorts follows the format bit
    // alone, even when fmoduleOffsetBytes makes fmodule offsets bytes. Frame sizes are written
    // only when the format does not have kFrameSizesMeasured.
    SectionForms(const SpriteSwitches& on, std::uint32_t format)
        : fmoduleIndexShorts(!on.packedRecords && on.fmoduleIndexShortsByFlag &&
                             (format & game::sprite_format::kFModuleIndexShorts) != 0)
        , fmoduleIndex10Bit(on.fmoduleIndex10Bit)
        , aframeIndexShorts(!on.packedRecords && on.aframeIndexShortsByFlag &&
                            (format & game::sprite_format::kAFrameIndexShorts) != 0)
        , aframeIndex10Bit(on.aframeIndex10Bit)
        , frameCountShorts(on.frameCountShorts || (on.frameCountShortsByFlag &&
                                                   (format & game::sprite_format::kFrameCountShorts) != 0))
        , animCountShorts(on.animCountShorts ||
                          (on.animCountShortsByFlag && (format & game::sprite_format::kAnimCountShorts) != 0))
        , fmoduleFirsts(!on.countFirstFModule)
        , aframeFirsts(!on.countFirstAFrame)
        , palettes(!on.packedRecords && on.fmodulePalettes &&
                   (format & game::sprite_format::kFModulePalettes) != 0)
        , collisions(on.collisionRects && (format & game::sprite_format::kCollisionRects) != 0)
        , frameSizes(on.frameSizeTable && (format & game::sprite_format::kFrameSizesMeasured) == 0)
        , sizeShorts(!on.moduleSizeBytes && (format & game::sprite_format::kModuleSizeShorts) != 0)
        , offsetShorts(!on.fmoduleOffsetBytes && (format & game::sprite_format::kOffsetShorts) != 0)
        , collisionShorts((format & game::sprite_format::kOffsetShorts) != 0)
        , aframeOffsetShorts(!on.packedRecords && !on.aframeOffsetBytes &&
                             (format & game::sprite_format::kAFrameOffsetShorts) != 0)
        , recordOffsetShorts(!on.packedRecords && offsetShorts)
        , extraBytes(on.moduleExtraBytes && (format & game::sprite_format::kModuleExtraByte) != 0) {}

    // A module or frame index as the data holds it (16-bit, or its low
    // byte), and the flags byte that carries bits 8 and 9 with the 10-bit
    // switch.
    static std::int32_t index(std::uint16_t value, bool shorts) { return shorts ? value : value & 0xFF; }
    // With tenBit, the flags keep their low 6 bits and take index bits 8 and 9 as bits 6 and 7.
    // Flags 0x05 with index 0x2A7 give 0x85, while index() keeps 0xA7 when not in shorts.
    static std::int32_t flags(std::uint8_t flags, std::uint16_t index, bool tenBit) {
        return tenBit ? (flags & 0x3F) | ((index >> 8) & 3) << 6 : flags;
    }
    std::int32_t fmoduleModule(const SpriteFModule& r) const { return index(r.module, fmoduleIndexShorts); }
    std::int32_t fmoduleFlags(const SpriteFModule& r) const {
        return flags(r.flags, r.module, fmoduleIndex10Bit);
    }
    std::int32_t aframeFrame(const SpriteAFrame& r) const { return index(r.frame, aframeIndexShorts); }
    std::int32_t aframeFlags(const SpriteAFrame& r) const {
        return flags(r.flags, r.frame, aframeIndex10Bit);
    }
};

// One byte per module, 0 where moduleExtraBytes runs short.
void writeExtraBytes(ByteWriter& out, const SpriteModel& model, const SectionForms& forms) {
    if (!forms.extraBytes)
        return;
    for (std::size_t m = 0; m < model.modules.size(); ++m)
        out.u8(m < model.moduleExtraBytes.size() ? model.moduleExtraBytes[m] : 0);
}

void writeColumns(ByteWriter& out, const SpriteModel& model, std::uint32_t format) {
    // Writes one field of every record back to back, as a signed 16-bit value or as its low byte.
    auto column = [&](auto&& records, auto field, bool shorts) {
        for (const auto& record : records) {
            const std::int32_t value = field(record);
            if (shorts)
                out.i16(LE, static_cast<std::int16_t>(value));
            else
                out.u8(static_cast<std::uint8_t>(value));
        }
    };
    const SectionForms forms(model.switches, format);
    const bool sizeShorts = forms.sizeShorts;
    const bool offsetShorts = forms.offsetShorts;
    const bool aframeShorts = forms.aframeOffsetShorts;
    out.i16(LE, static_cast<std::int16_t>(model.modules.size()));
    // The column form has no colour or parameter fields, unlike the record form.
    if ((format & game::sprite_format::kTypeColumn) != 0 && !model.switches.noModuleTypes)
        column(
            model.modules, [](const SpriteModule& m) { return spriteModuleTypeByte(m.type); }, false);
    // Positions are written for every module, with short width when that bit is set.
    if ((format & (game::sprite_format::kModulePositionBytes | game::sprite_format::kModulePositionShorts)) !=
        0) {
        const bool shorts = (format & game::sprite_format::kModulePositionShorts) != 0;
        column(
            model.modules, [](const SpriteModule& m) { return m.x; }, shorts);
        column(
            model.modules, [](const SpriteModule& m) { return m.y; }, shorts);
    }
    column(
        model.modules, [](const SpriteModule& m) { return m.width; }, sizeShorts);
    column(
        model.modules, [](const SpriteModule& m) { return m.height; }, sizeShorts);
    writeExtraBytes(out, model, forms);

    out.i16(LE, static_cast<std::int16_t>(model.fmodules.size()));
    column(
        model.fmodules, [&](const SpriteFModule& r) { return forms.fmoduleModule(r); },
        forms.fmoduleIndexShorts);
    column(
        model.fmodules, [](const SpriteFModule& r) { return r.x; }, forms.recordOffsetShorts);
    column(
        model.fmodules, [](const SpriteFModule& r) { return r.y; }, forms.recordOffsetShorts);
    column(
        model.fmodules, [&](const SpriteFModule& r) { return forms.fmoduleFlags(r); }, false);
    if (forms.palettes)
        column(
            model.fmodules, [](const SpriteFModule& r) { return r.palette; }, false);

    const bool boxes = (format & game::sprite_format::kFrameBoxes) != 0;
    // Each box goes out as its own four-value run x, y, width, height, not as four columns.
    auto fourValues = [&](const std::vector<SpriteBox>& table, bool shorts) {
        for (const SpriteBox& box : table)
            column(
                std::initializer_list<std::int32_t>{box.x, box.y, box.width, box.height},
                [](std::int32_t v) { return v; }, shorts);
    };
    if (boxes) {
        out.i16(LE, static_cast<std::int16_t>(model.boxes.size()));
        fourValues(model.boxes, offsetShorts);
    }
    out.i16(LE, static_cast<std::int16_t>(model.frames.size()));
    column(
        model.frames, [](const SpriteFrame& f) { return f.fmoduleCount; }, forms.frameCountShorts);
    // First-index fields are always 16-bit.
    if (forms.fmoduleFirsts)
        column(
            model.frames, [](const SpriteFrame& f) { return f.firstFModule; }, true);
    if (boxes)
        column(
            model.frames, [](const SpriteFrame& f) { return f.boxCount; }, false);
    // The frame size and collision tables are written only when there is at least one frame, and
    // they use collisionShorts.
    if (forms.frameSizes && !model.frames.empty())
        fourValues(model.frameSizes, forms.collisionShorts);
    if (forms.collisions && !model.frames.empty())
        fourValues(model.collisions, forms.collisionShorts);

    out.i16(LE, static_cast<std::int16_t>(model.aframes.size()));
    column(
        model.aframes, [&](const SpriteAFrame& r) { return forms.aframeFrame(r); }, forms.aframeIndexShorts);
    column(
        model.aframes, [](const SpriteAFrame& r) { return r.time; }, false);
    column(
        model.aframes, [](const SpriteAFrame& r) { return r.x; }, aframeShorts);
    column(
        model.aframes, [](const SpriteAFrame& r) { return r.y; }, aframeShorts);
    column(
        model.aframes, [&](const SpriteAFrame& r) { return forms.aframeFlags(r); }, false);

    out.i16(LE, static_cast<std::int16_t>(model.anims.size()));
    column(
        model.anims, [](const SpriteAnim& a) { return a.aframeCount; }, forms.animCountShorts);
    if (forms.aframeFirsts)
        column(
            model.anims, [](const SpriteAnim& a) { return a.firstAFrame; }, true);
}

} // namespace

// Writes a 1x1 palette PNG and walks its chunks from byte 8, past the signature. Each chunk is a
// 4-byte big-endian length, a 4-byte type, its data and a 4-byte CRC, so it spans length + 12
// bytes. PLTE and tRNS chunks are copied whole, CRC included, in file order. The loop stops when
// fewer than 12 bytes remain.
Bytes spritePaletteChunks(const std::vector<std::uint32_t>& palette) {
    const Bytes png = writePalettePng(1, 1, palette, {0});
    Bytes chunks;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t length = (static_cast<std::size_t>(png[at]) << 24) | (png[at + 1] << 16) |
                                   (png[at + 2] << 8) | png[at + 3];
        const std::string_view type(reinterpret_cast<const char*>(png.data() + at + 4), 4);
        if (type == "PLTE" || type == "tRNS")
            chunks.insert(chunks.end(), png.begin() + static_cast<std::ptrdiff_t>(at),
                          png.begin() + static_cast<std::ptrdiff_t>(at + length + 12));
        at += length + 12;
    }
    return chunks;
}

Bytes writeSprite(const SpriteModel& model) {
    // Without type bytes, nothing in the data marks which modules carry colour, size or parameter
    // fields, so only type 0 is accepted.
    if (model.switches.noModuleTypes &&
        std::ranges::any_of(model.modules, [](const SpriteModule& m) { return m.type != 0; }))
        throw std::invalid_argument("a sprite without module types holds image modules only");
    ByteWriter out;
    // Both the written format word and every width choice below use the word without
    // kPaletteTables.
    std::uint32_t format = model.format & ~game::sprite_format::kPaletteTables;
    out.u16(LE, model.header);
    out.u32(LE, format);
    // The column form ends here; the record form below writes the same tables one record at a
    // time.
    if (model.columns) {
        writeColumns(out, model, format);
        writeSections(out, model, format);
        return std::move(out).take();
    }

    const SectionForms forms(model.switches, format);
    const bool sizeShorts = forms.sizeShorts;
    out.i16(LE, static_cast<std::int16_t>(model.modules.size()));
    for (const SpriteModule& module : model.modules) {
        if (!model.switches.noModuleTypes)
            out.u8(spriteModuleTypeByte(module.type));
        // The colour is one byte with moduleColourBytes, and 32-bit otherwise.
        if (hasColour(module.type) && model.switches.moduleColourBytes)
            out.u8(static_cast<std::uint8_t>(module.colour));
        else if (hasColour(module.type))
            out.u32(LE, module.colour);
        // Only image modules carry a position. Short positions win when both position bits are
        // set.
        if (module.type == 0 && (format & game::sprite_format::kModulePositionShorts) != 0) {
            out.u16(LE, module.x);
            out.u16(LE, module.y);
        } else if (module.type == 0 && (format & game::sprite_format::kModulePositionBytes) != 0) {
            out.u8(static_cast<std::uint8_t>(module.x));
            out.u8(static_cast<std::uint8_t>(module.y));
        }
        if (hasSize(module.type)) {
            for (std::uint16_t side : {module.width, module.height}) {
                if (sizeShorts)
                    out.u16(LE, side);
                else
                    out.u8(static_cast<std::uint8_t>(side));
            }
        }
        // Missing parameters are written as 0, and extra ones are ignored.
        for (std::size_t k = 0; k < paramCount(module.type); ++k)
            out.i16(LE, k < module.params.size() ? module.params[k] : 0);
    }
    writeExtraBytes(out, model, forms);

    const bool offsetShorts = forms.offsetShorts;
    // Offsets are signed, one byte or two; `value` below writes the unsigned low byte or a 16-bit
    // value.
    auto offset = [&](std::int16_t value, bool shorts) {
        if (shorts)
            out.i16(LE, value);
        else
            out.i8(static_cast<std::int8_t>(value));
    };
    auto value = [&](std::int32_t v, bool shorts) {
        if (shorts)
            out.i16(LE, static_cast<std::int16_t>(v));
        else
            out.u8(static_cast<std::uint8_t>(v));
    };
    out.i16(LE, static_cast<std::int16_t>(model.fmodules.size()));
    for (const SpriteFModule& record : model.fmodules) {
        value(forms.fmoduleModule(record), forms.fmoduleIndexShorts);
        offset(record.x, forms.recordOffsetShorts);
        offset(record.y, forms.recordOffsetShorts);
        out.u8(static_cast<std::uint8_t>(forms.fmoduleFlags(record)));
        if (forms.palettes)
            out.u8(record.palette);
    }

    bool boxes = (format & game::sprite_format::kFrameBoxes) != 0;
    auto fourValues = [&](const std::vector<SpriteBox>& table, bool shorts) {
        for (const SpriteBox& box : table)
            for (std::int16_t v :
                 {box.x, box.y, static_cast<std::int16_t>(box.width), static_cast<std::int16_t>(box.height)})
                offset(v, shorts);
    };
    if (boxes) {
        out.i16(LE, static_cast<std::int16_t>(model.boxes.size()));
        fourValues(model.boxes, offsetShorts);
    }
    out.i16(LE, static_cast<std::int16_t>(model.frames.size()));
    for (const SpriteFrame& frame : model.frames) {
        value(frame.fmoduleCount, forms.frameCountShorts);
        if (forms.fmoduleFirsts)
            out.i16(LE, frame.firstFModule);
        if (boxes)
            out.i8(frame.boxCount);
    }
    if (forms.frameSizes && !model.frames.empty())
        fourValues(model.frameSizes, forms.collisionShorts);
    if (forms.collisions && !model.frames.empty())
        fourValues(model.collisions, forms.collisionShorts);

    const bool aframeShorts = forms.aframeOffsetShorts;
    out.i16(LE, static_cast<std::int16_t>(model.aframes.size()));
    for (const SpriteAFrame& record : model.aframes) {
        value(forms.aframeFrame(record), forms.aframeIndexShorts);
        // The frame time is always one byte.
        out.u8(record.time);
        offset(record.x, aframeShorts);
        offset(record.y, aframeShorts);
        out.u8(static_cast<std::uint8_t>(forms.aframeFlags(record)));
    }

    out.i16(LE, static_cast<std::int16_t>(model.anims.size()));
    for (const SpriteAnim& anim : model.anims) {
        value(anim.aframeCount, forms.animCountShorts);
        if (forms.aframeFirsts)
            out.i16(LE, anim.firstAFrame);
    }

    writeSections(out, model, format);
    return std::move(out).take();
}

// Draws everything from one mt19937 seeded with `seed`, so one seed and options give one model
// within a build. Frame modules and animation frames are appended in order, so each first index
// plus its count stays inside its table.
SpriteModel randomSprite(std::uint32_t seed, const RandomSpriteOptions& options) {
    std::mt19937 random(seed);
    auto pick = [&](std::int32_t low, std::int32_t high) {
        return std::uniform_int_distribution<std::int32_t>(low, high)(random);
    };
    SpriteModel model;
    model.header = static_cast<std::uint16_t>(pick(0, 0xFFFF));
    model.format = options.format & ~game::sprite_format::kPaletteTables;
    bool sizeShorts = (model.format & game::sprite_format::kModuleSizeShorts) != 0;
    bool offsetShorts = (model.format & game::sprite_format::kOffsetShorts) != 0;
    bool aframeShorts = (model.format & game::sprite_format::kAFrameOffsetShorts) != 0;
    // Offsets range over -2000 to 2000 when short, and over the signed byte range otherwise.
    auto offsetValue = [&](bool shorts) {
        return static_cast<std::int16_t>(shorts ? pick(-2000, 2000) : pick(-128, 127));
    };

    // The first eight modules take types 0 to 7, so every type appears. Later ones are type 0 two
    // times in three.
    std::int32_t moduleCount = pick(8, 20);
    for (std::int32_t m = 0; m < moduleCount; ++m) {
        SpriteModule module;
        // Every type appears; image modules are the most common.
        module.type = static_cast<std::uint8_t>(m < 8 ? m : (pick(0, 2) == 0 ? pick(1, 7) : 0));
        // A 31-bit draw doubled plus a random low bit reaches the whole 32-bit range, which an
        // int32 distribution alone cannot.
        module.colour =
            static_cast<std::uint32_t>(pick(0, 0x7FFFFFFF)) * 2u + static_cast<std::uint32_t>(pick(0, 1));
        if (hasSize(module.type)) {
            // Byte-wide sizes cap sides at 255. With short sizes, one module in five gets a width
            // of 256 to 300, above a byte.
            std::int32_t side = sizeShorts ? options.maxModuleSide : std::min(options.maxModuleSide, 255);
            module.width = static_cast<std::uint16_t>(pick(0, side));
            module.height = static_cast<std::uint16_t>(pick(0, side));
            if (sizeShorts && pick(0, 4) == 0)
                module.width = static_cast<std::uint16_t>(pick(256, 300));
        }
        for (std::size_t k = 0; k < paramCount(module.type); ++k)
            module.params.push_back(static_cast<std::int16_t>(pick(-32768, 32767)));
        model.modules.push_back(module);
    }

    std::int32_t frameCount = pick(1, 12);
    for (std::int32_t f = 0; f < frameCount; ++f) {
        SpriteFrame frame;
        // Module indexes stay below moduleCount, at most 20, so they fit the byte-sized field.
        frame.fmoduleCount = static_cast<std::uint8_t>(pick(0, 5));
        frame.firstFModule = static_cast<std::int16_t>(model.fmodules.size());
        for (std::int32_t b = 0; b < frame.fmoduleCount; ++b)
            model.fmodules.push_back({static_cast<std::uint8_t>(pick(0, moduleCount - 1)),
                                      offsetValue(offsetShorts), offsetValue(offsetShorts),
                                      static_cast<std::uint8_t>(pick(0, 255))});
        if (model.format & game::sprite_format::kFrameBoxes) {
            frame.boxCount = static_cast<std::int8_t>(pick(0, 3));
            for (std::int32_t b = 0; b < frame.boxCount; ++b)
                model.boxes.push_back({offsetValue(offsetShorts), offsetValue(offsetShorts),
                                       static_cast<std::uint16_t>(pick(0, offsetShorts ? 5000 : 255)),
                                       static_cast<std::uint16_t>(pick(0, offsetShorts ? 5000 : 255))});
        }
        model.frames.push_back(frame);
    }

    // Up to 6 animations, each with 1 to 6 frames that point at existing frames.
    std::int32_t animCount = pick(0, 6);
    for (std::int32_t a = 0; a < animCount; ++a) {
        SpriteAnim anim;
        anim.aframeCount = static_cast<std::uint8_t>(pick(1, 6));
        anim.firstAFrame = static_cast<std::int16_t>(model.aframes.size());
        for (std::int32_t b = 0; b < anim.aframeCount; ++b)
            model.aframes.push_back({static_cast<std::uint8_t>(pick(0, frameCount - 1)),
                                     static_cast<std::uint8_t>(pick(0, 255)), offsetValue(aframeShorts),
                                     offsetValue(aframeShorts), static_cast<std::uint8_t>(pick(0, 255))});
        model.anims.push_back(anim);
    }

    if (model.format & game::sprite_format::kPixelSection) {
        SpritePixels pixels;
        pixels.paletteFormat = options.paletteFormat;
        pixels.colourCount = options.colourCount;
        pixels.encoding = options.encoding;
        for (std::int32_t p = 0; p < options.paletteCount; ++p) {
            std::vector<std::uint32_t> palette;
            for (std::int32_t k = 0; k < options.colourCount; ++k) {
                auto colour = static_cast<std::uint32_t>(pick(0, 0x7FFFFFFF)) * 2u +
                              static_cast<std::uint32_t>(pick(0, 1));
                if (options.paletteFormat == game::pixel_format::kArgb1555) {
                    // 5-bit channels, opaque or fully transparent; the
                    // transparent magenta reads back as the colour key.
                    colour &= 0x00F8F8F8u;
                    if (pick(0, 3) != 0)
                        colour |= 0xFF000000u;
                    else if (colour == 0x00F800F8u)
                        colour = 0x00FF00FFu;
                }
                palette.push_back(colour);
            }
            pixels.palettes.push_back(std::move(palette));
        }
        // Packed encodings hold only 2^bits index values, so indexes are drawn below the smaller
        // of that and colourCount. Ten colours with 2-bit packing allow indexes 0 to 3.
        std::int32_t reach = options.colourCount;
        if (int bits = packedBits(options.encoding))
            reach = std::min(reach, 1 << bits);
        for (const SpriteModule& module : model.modules) {
            std::vector<std::uint8_t> indexes;
            std::vector<std::uint8_t> alphas;
            if (module.type == 0) {
                std::size_t count = static_cast<std::size_t>(module.width) * module.height;
                // Runs of random length, so the run encodings see both kinds.
                while (indexes.size() < count) {
                    auto index = static_cast<std::uint8_t>(pick(0, reach - 1));
                    std::size_t run = std::min<std::size_t>(
                        static_cast<std::size_t>(pick(1, pick(0, 1) ? 3 : 300)), count - indexes.size());
                    indexes.insert(indexes.end(), run, index);
                    // One run in four gets alpha 254, the value encodeAlpha escapes.
                    auto alpha = static_cast<std::uint8_t>(pick(0, 3) == 0 ? 254 : pick(0, 255));
                    alphas.insert(alphas.end(), run, alpha);
                }
            }
            pixels.indexes.push_back(std::move(indexes));
            // Alphas are kept only for kRunsOrLiteralsAlpha. Other encodings get empty lists, so
            // encodeSpritePixels fills 0xFF. Non-image modules get empty index lists, which become
            // 0-size blocks.
            pixels.alphas.push_back(options.encoding == game::pixel_encoding::kRunsOrLiteralsAlpha
                                        ? std::move(alphas)
                                        : std::vector<std::uint8_t>{});
        }
        model.pixels = std::move(pixels);
    }
    return model;
}

} // namespace datakit
