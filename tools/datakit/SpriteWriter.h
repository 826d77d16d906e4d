#pragma once

// `SpriteWriter`: sprite data from a model of a sprite. The model holds the
// five sections (modules of every type, frame-modules, frames with their
// boxes, animation frames, animations) and the pixel section (palettes in
// either palette format and every module's palette indexes, with alphas for
// the alpha encoding); the writer lays them out little-endian as the format
// word says, encoding the pixels in the model's encoding.
//
// What the model holds must fit the format it names: 8-bit widths without
// format bit 0x10, indexes below the encoding's reach (2, 4 or 16 colours
// for the packed encodings), palette colours that the palette format can
// hold (16-bit: 5-bit channels, alpha 0 or 0xFF). The format word's bits,
// the palette formats and the encodings are the reader's
// (game/sprite/SpriteFormat.h); `sprite_format::kPaletteTables` is never
// written.

#include "game/sprite/SpriteFormat.h"
#include "tools/datakit/ByteWriter.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace datakit {

struct SpriteModule {
    // 0 image, 1 rectangle, 2 filled rectangle, 3 arc, 4 filled arc, 5 blank,
    // 6 triangle, 7 filled triangle.
    std::uint8_t type = 0;
    std::uint32_t colour = 0;         // types 1-4, 6, 7
    std::uint16_t width = 0;          // types 0-5
    std::uint16_t height = 0;         // types 0-5
    std::vector<std::int16_t> params; // 2 for types 3, 4; 4 for types 6, 7
    // Where an image module lies in the sprite's source images; written with
    // format bit 0x2 (bytes) or 0x20 (16-bit).
    std::uint16_t x = 0;
    std::uint16_t y = 0;
};

struct SpriteFModule {
    // Below 256, unless the switches give module indexes more bits.
    std::uint16_t module = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    // Bits 6 and 7 are the module's bits 8 and 9 with the 10-bit switch,
    // which writes them.
    std::uint8_t flags = 0;
    // Written with the frame-module palettes switch and format bit 0x4000.
    std::uint8_t palette = 0;
};

struct SpriteBox {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    bool operator==(const SpriteBox&) const = default;
};

struct SpriteFrame {
    // Below 256, unless the switches make counts 16-bit.
    std::uint16_t fmoduleCount = 0;
    std::int16_t firstFModule = 0;
    std::int8_t boxCount = 0; // with format bit 0x8000
};

struct SpriteAFrame {
    // Below 256, unless the switches give frame indexes more bits.
    std::uint16_t frame = 0;
    std::uint8_t time = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint8_t flags = 0;
};

struct SpriteAnim {
    // Below 256, unless the switches make counts 16-bit.
    std::uint16_t aframeCount = 0;
    std::int16_t firstAFrame = 0;
};

struct SpritePixels {
    std::uint16_t paletteFormat = 0x8888; // or 0x5515; 0x8808, 0x4444, 0x6505, 0x3203 for their switches
    std::int32_t colourCount = 1;         // 1..256
    // Each palette holds `colourCount` colours 0xAARRGGBB.
    std::vector<std::vector<std::uint32_t>> palettes;
    std::uint16_t encoding = 0x56F2; // also 0x5602, 0xA562, 0x03A5, 0x05A3, 0xA640, 0xA127 for their switches
    // Per module, width x height palette indexes, row by row (empty for a
    // module without pixels).
    std::vector<std::vector<std::uint8_t>> indexes;
    // Per module, the alpha of each pixel for encoding 0xA256.
    std::vector<std::vector<std::uint8_t>> alphas;
};

// The true-colour section (format bit 0x8): per palette, per module its
// pixels 0xAARRGGBB in `pixelFormat` (0x8888; 0x8808 keeps RGB only; 0x4444
// keeps the top nibble of each channel). More than one palette needs format
// bit 0x40000000, which writes the palette count.
struct SpriteTrueColour {
    std::uint16_t pixelFormat = 0x8888;
    std::vector<std::vector<std::vector<std::uint32_t>>> palettes;
};

// The palette-image blob section (format bit 0x20000000): a PNG of palette
// indexes, the image of palette 0, and for each further palette its PLTE
// chunk with its tRNS chunk when it has one (`spritePaletteChunks`).
struct SpritePaletteBlob {
    Bytes png;
    std::vector<Bytes> paletteChunks;
};

// The PLTE chunk of `palette` (0xAARRGGBB), with a tRNS chunk when a colour
// is not opaque, as a palette PNG holds them.
Bytes spritePaletteChunks(const std::vector<std::uint32_t>& palette);

// The reader's layout switches the data is written for (each off in this
// game, as the model's defaults): a switch that a format bit gates writes
// its form only with that bit set, as the reader reads it.
struct SpriteSwitches {
    // Frame-module module indexes and animation-frame frame indexes: 16-bit
    // with the by-flag switches and format bits 0x100000 and 0x200000 (else
    // one byte); or one byte whose bits 8 and 9 go to bits 6 and 7 of the
    // record's flags.
    bool fmoduleIndexShortsByFlag = false;
    bool fmoduleIndex10Bit = false;
    bool aframeIndexShortsByFlag = false;
    bool aframeIndex10Bit = false;
    // Frame-module counts 16-bit with format bit 0x800, or always;
    // animation frame counts 16-bit with format bit 0x80000, or always.
    bool frameCountShortsByFlag = false;
    bool frameCountShorts = false;
    bool animCountShortsByFlag = false;
    bool animCountShorts = false;
    // First records left out: the reader counts them from the counts, so
    // the records must lie in frame and animation order.
    bool countFirstFModule = false;
    bool countFirstAFrame = false;
    // A palette byte per frame-module (format bit 0x4000) and four collision
    // values per frame after the frames (format bit 0x2000; 16-bit with
    // bit 0x400, else signed bytes).
    bool fmodulePalettes = false;
    bool collisionRects = false;
    // The frame-size table in the data (the reader's frame-size measure
    // switched off): four values a frame after the frames, before any
    // collision values, unless format bit 0x1000 asks for a measure; 16-bit
    // with bit 0x400, else signed bytes.
    bool frameSizeTable = false;
    // The reader's 16-bit forms switched off: module sizes, frame-module
    // offsets with the box values, and animation-frame offsets one byte each
    // even with format bit 0x10, 0x400 or 0x40000 set (the collision values
    // keep bit 0x400's form).
    bool moduleSizeBytes = false;
    bool fmoduleOffsetBytes = false;
    bool aframeOffsetBytes = false;
    // The reader's section flags switched off: the pixel section follows the
    // sections whatever format bit 0x1000000 says.
    bool noSectionFlags = false;
    // The reader's module types switched off: no type byte or type column
    // (whatever format bit 0x4 says), every module an image module with its
    // size; a module of another type is refused.
    bool noModuleTypes = false;
    // Shape colours one byte each, the low byte of `SpriteModule::colour`
    // (rows only: the column layout has no colours).
    bool moduleColourBytes = false;
    // A byte per module after the modules section, in either layout, with
    // format bit 0x40 (`SpriteModel::moduleExtraBytes`).
    bool moduleExtraBytes = false;
    // Frame-module and animation-frame records of a fixed size, as the
    // packed reader copies them whole (rows) or gathers them from one-byte
    // columns: 4 bytes (module, x, y, flags) and 5 (frame, time, x, y,
    // flags), whatever the format bits and the other switches say of the
    // fields' widths; no palette byte. The box table keeps its form.
    bool packedRecords = false;
};

struct SpriteModel {
    std::uint16_t header = 0;
    std::uint32_t format = 0;
    std::vector<SpriteModule> modules;
    std::vector<SpriteFModule> fmodules;
    std::vector<SpriteBox> boxes; // with format bit 0x8000
    std::vector<SpriteFrame> frames;
    std::vector<SpriteAFrame> aframes;
    std::vector<SpriteAnim> anims;
    // One per frame (x, y, width, height), with the collision switch.
    std::vector<SpriteBox> collisions;
    // One per frame (x, y, width, height), with the frame-size table switch.
    std::vector<SpriteBox> frameSizes;
    // One per module (0 past the end), with the extra-byte switch and format
    // bit 0x40.
    std::vector<std::uint8_t> moduleExtraBytes;
    // Written when format bit 0x1000000 is set.
    std::optional<SpritePixels> pixels;
    // Written after the pixel section when format bit 0x20000000 is set.
    std::optional<SpritePaletteBlob> blob;
    // Written after the pixel section (and the blob) when format bit 0x8 is set.
    std::optional<SpriteTrueColour> trueColour;
    // The five sections in the column layout (the reader's column switch):
    // each its count, then each field of every record as one column; the
    // modules' type column only with format bit 0x4, and no colours or
    // parameters. The frame-modules' palettes are their last column; the
    // box table and the collision table keep four values a record.
    bool columns = false;
    SpriteSwitches switches;
};

// The type byte that stands for a module type in the data.
std::uint8_t spriteModuleTypeByte(std::uint8_t type);

// The colour as the 16-bit palette format holds it (bit 15 opaque).
std::uint16_t spriteColour1555(std::uint32_t argb);

// One module's pixels in `encoding` for `colourCount` colours.
Bytes encodeSpritePixels(std::uint16_t encoding, std::int32_t colourCount,
                         std::span<const std::uint8_t> indexes, std::span<const std::uint8_t> alphas = {});

Bytes writeSprite(const SpriteModel& model);

// A sprite of every module type with consistent frames and animations,
// drawn from `seed`; with `format` bit 0x1000000 it carries pixels of
// `colourCount` colours in `paletteCount` palettes (colours the palette
// format can hold) in `encoding`, indexes within the encoding's reach.
struct RandomSpriteOptions {
    std::uint32_t format = 0;
    std::uint16_t paletteFormat = 0x8888;
    std::int32_t colourCount = 16;
    std::int32_t paletteCount = 2;
    std::uint16_t encoding = 0x56F2;
    std::int32_t maxModuleSide = 24;
};
SpriteModel randomSprite(std::uint32_t seed, const RandomSpriteOptions& options);

} // namespace datakit
