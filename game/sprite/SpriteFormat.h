#pragma once

// The sprite data's format, which the sprite reader (ASprite.h) and the
// sprite writer of tools/datakit both follow: the bits of the format word,
// the palette formats and the pixel encodings of the pixel section.

#include <cstdint>

namespace game {

// Format word bits this game reads.
namespace sprite_format {
inline constexpr std::int32_t kModuleSizeShorts = 0x10;      // module width, height 16-bit
inline constexpr std::int32_t kModuleDataSizes32 = 0x80;     // pixel data sizes 32-bit
inline constexpr std::int32_t kOffsetShorts = 0x400;         // frame-module offsets and boxes 16-bit
inline constexpr std::int32_t kFrameBoxes = 0x8000;          // frames carry boxes
inline constexpr std::int32_t kAFrameOffsetShorts = 0x40000; // animation-frame offsets 16-bit
inline constexpr std::int32_t kPixelSection = 0x1000000;     // a pixel section follows
// Named for per-palette tables in the pixel section that no writer makes:
// the reader ignores it (one log line) and reads the section without them.
inline constexpr std::int32_t kPaletteTables = 0x2000000;
// With the module-positions switch, image modules carry their x, y in the
// source images: one unsigned byte each with bit 0x2, 16-bit with bit 0x20.
inline constexpr std::int32_t kModulePositionBytes = 0x2;
inline constexpr std::int32_t kModulePositionShorts = 0x20;
// With the palette-image blob switch, the blob section follows the pixel
// section.
inline constexpr std::int32_t kPaletteImageBlob = 0x20000000;
// In the column layout, the modules section has a type column.
inline constexpr std::int32_t kTypeColumn = 0x4;
// With the true-colour switch: a section of kept ARGB module pixels
// follows the pixel section, with its palette count when kTrueColourPalettes
// is set (else one palette).
inline constexpr std::int32_t kTrueColour = 0x8;
inline constexpr std::int32_t kTrueColourPalettes = 0x40000000;
// Gated by switches this game leaves off: one extra byte per module after
// the modules section; a palette byte per frame-module; four collision
// values per frame after the frames; 16-bit frame-module counts, module
// indexes of frame-modules, animation frame counts and frame indexes of
// animation frames.
inline constexpr std::int32_t kModuleExtraByte = 0x40;
inline constexpr std::int32_t kFModulePalettes = 0x4000;
inline constexpr std::int32_t kCollisionRects = 0x2000;
// The frame-size table is measured at load even where the configuration
// has the data hold it (`COMPUTE_FRAME_SIZES` off).
inline constexpr std::int32_t kFrameSizesMeasured = 0x1000;
inline constexpr std::int32_t kFrameCountShorts = 0x800;
inline constexpr std::int32_t kFModuleIndexShorts = 0x100000;
inline constexpr std::int32_t kAnimCountShorts = 0x80000;
inline constexpr std::int32_t kAFrameIndexShorts = 0x200000;
// Format bits that say a sprite has module pixels to draw.
inline constexpr std::int32_t kHasModulePixels = kPixelSection | kTrueColour;
} // namespace sprite_format

// Palette formats and data encodings of the pixel section; the true-colour
// section's pixels come in the first, 0x8808 (RGB, opaque) or 0x4444.
namespace pixel_format {
inline constexpr std::int32_t kArgb8888 = 0x8888;
inline constexpr std::int32_t kArgb1555 = 0x5515;
inline constexpr std::int32_t kRgb888 = 0x8808;
inline constexpr std::int32_t kArgb4444 = 0x4444;
// Palette formats only the configuration's switches read (off in this game).
inline constexpr std::int32_t kRgb565 = 0x6505;
inline constexpr std::int32_t kRgb332 = 0x3203;
} // namespace pixel_format
namespace pixel_encoding {
inline constexpr std::int32_t kBits1 = 0x0200;
inline constexpr std::int32_t kBits2 = 0x0400;
inline constexpr std::int32_t kBits4 = 0x1600;
inline constexpr std::int32_t kRuns = 0x64F0;
inline constexpr std::int32_t kPixelsOrRuns = 0x27F1;
inline constexpr std::int32_t kRunsOrLiterals = 0x56F2;
inline constexpr std::int32_t kRunsOrLiteralsAlpha = 0xA256;
// Encodings only the configuration's switches decode (off in this game).
inline constexpr std::int32_t kIndexBytes = 0x5602;
inline constexpr std::int32_t kAlphaIndexBytes = 0xA562;
inline constexpr std::int32_t kIndex5Alpha3 = 0x03A5;
inline constexpr std::int32_t kIndex3Alpha5 = 0x05A3;
inline constexpr std::int32_t kRunsAlpha = 0xA640;
inline constexpr std::int32_t kPixelsOrRunsAlpha = 0xA127;
} // namespace pixel_encoding

// Every encoding the decoder takes.
inline constexpr std::int32_t kPixelEncodings[] = {
    pixel_encoding::kBits1,
    pixel_encoding::kBits2,
    pixel_encoding::kBits4,
    pixel_encoding::kRuns,
    pixel_encoding::kPixelsOrRuns,
    pixel_encoding::kRunsOrLiterals,
    pixel_encoding::kRunsOrLiteralsAlpha,
};

} // namespace game
