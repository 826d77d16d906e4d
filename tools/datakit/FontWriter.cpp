/*
 * Builds bitmap fonts as sprite models from a GlyphTable of 1-bit rows or grey shades. Each glyph
 * is rendered into a paletted module image, optionally scaled and given a one-pixel drop shadow,
 * and becomes a frame. buildFont gives a metrics frame 0, the missing glyph at frame 1 and table
 * glyphs from frame 2, plus a hashed code-to-frame map from charMapData. buildModuleFont keeps
 * that frame numbering but lists all glyphs in frame 0 and maps codes through a flat byte table.
 * Both start from fontModel's palettes and push module 0 as a blank before any glyph, so
 * kBlankModule always refers to it.
 */
#include "tools/datakit/FontWriter.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string_view>

namespace datakit {

namespace {

// Both builders push module 0 first as a blank of type kBlankType, so any fmodule that only
// carries an offset or an advance points at it.
constexpr std::uint8_t kBlankModule = 0;
constexpr std::uint8_t kBlankType = 5;
// Frame 0 is the font's header frame, frame 1 the missing glyph, and table glyph k is frame
// kFirstGlyphFrame + k; codes absent from the table map to kMissingFrame.
constexpr std::int16_t kMissingFrame = 1;
constexpr std::int16_t kFirstGlyphFrame = 2;

// Rows of the 5 x 7 font, eight per character from 33 ('!') to 126 ('~'):
// bit 4 is the left column; rows 0 to 6 stand on the baseline, row 7 is
// below it.
constexpr std::uint8_t kAsciiRows[][8] = {
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x00, 0x04, 0x00}, // !
    {0x0A, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, // "
    {0x0A, 0x0A, 0x1F, 0x0A, 0x1F, 0x0A, 0x0A, 0x00}, // #
    {0x04, 0x0F, 0x14, 0x0E, 0x05, 0x1E, 0x04, 0x00}, // $
    {0x18, 0x19, 0x02, 0x04, 0x08, 0x13, 0x03, 0x00}, // %
    {0x0C, 0x12, 0x14, 0x08, 0x15, 0x12, 0x0D, 0x00}, // &
    {0x04, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, // '
    {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02, 0x00}, // (
    {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08, 0x00}, // )
    {0x00, 0x04, 0x15, 0x0E, 0x15, 0x04, 0x00, 0x00}, // *
    {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00, 0x00}, // +
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x04, 0x08}, // ,
    {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00, 0x00}, // -
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00}, // .
    {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00, 0x00}, // /
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E, 0x00}, // 0
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E, 0x00}, // 1
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F, 0x00}, // 2
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E, 0x00}, // 3
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02, 0x00}, // 4
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E, 0x00}, // 5
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E, 0x00}, // 6
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08, 0x00}, // 7
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E, 0x00}, // 8
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C, 0x00}, // 9
    {0x00, 0x00, 0x04, 0x00, 0x00, 0x04, 0x00, 0x00}, // :
    {0x00, 0x00, 0x04, 0x00, 0x00, 0x04, 0x04, 0x08}, // ;
    {0x02, 0x04, 0x08, 0x10, 0x08, 0x04, 0x02, 0x00}, // <
    {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00, 0x00}, // =
    {0x08, 0x04, 0x02, 0x01, 0x02, 0x04, 0x08, 0x00}, // >
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x00, 0x04, 0x00}, // ?
    {0x0E, 0x11, 0x01, 0x0D, 0x15, 0x15, 0x0E, 0x00}, // @
    {0x0E, 0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x00}, // A
    {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E, 0x00}, // B
    {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E, 0x00}, // C
    {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C, 0x00}, // D
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F, 0x00}, // E
    {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10, 0x00}, // F
    {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F, 0x00}, // G
    {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11, 0x00}, // H
    {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E, 0x00}, // I
    {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C, 0x00}, // J
    {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11, 0x00}, // K
    {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F, 0x00}, // L
    {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11, 0x00}, // M
    {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x00}, // N
    {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E, 0x00}, // O
    {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10, 0x00}, // P
    {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D, 0x00}, // Q
    {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11, 0x00}, // R
    {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E, 0x00}, // S
    {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x00}, // T
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E, 0x00}, // U
    {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04, 0x00}, // V
    {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A, 0x00}, // W
    {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11, 0x00}, // X
    {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x00}, // Y
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F, 0x00}, // Z
    {0x0E, 0x08, 0x08, 0x08, 0x08, 0x08, 0x0E, 0x00}, // [
    {0x00, 0x10, 0x08, 0x04, 0x02, 0x01, 0x00, 0x00}, // backslash
    {0x0E, 0x02, 0x02, 0x02, 0x02, 0x02, 0x0E, 0x00}, // ]
    {0x04, 0x0A, 0x11, 0x00, 0x00, 0x00, 0x00, 0x00}, // ^
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F}, // _
    {0x08, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, // `
    {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F, 0x00}, // a
    {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x1E, 0x00}, // b
    {0x00, 0x00, 0x0E, 0x10, 0x10, 0x11, 0x0E, 0x00}, // c
    {0x01, 0x01, 0x0D, 0x13, 0x11, 0x11, 0x0F, 0x00}, // d
    {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E, 0x00}, // e
    {0x06, 0x09, 0x08, 0x1C, 0x08, 0x08, 0x08, 0x00}, // f
    {0x00, 0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x0E}, // g
    {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11, 0x00}, // h
    {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E, 0x00}, // i
    {0x02, 0x00, 0x06, 0x02, 0x02, 0x02, 0x12, 0x0C}, // j
    {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12, 0x00}, // k
    {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E, 0x00}, // l
    {0x00, 0x00, 0x1A, 0x15, 0x15, 0x11, 0x11, 0x00}, // m
    {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11, 0x00}, // n
    {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E, 0x00}, // o
    {0x00, 0x00, 0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10}, // p
    {0x00, 0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x01}, // q
    {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10, 0x00}, // r
    {0x00, 0x00, 0x0F, 0x10, 0x0E, 0x01, 0x1E, 0x00}, // s
    {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06, 0x00}, // t
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D, 0x00}, // u
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04, 0x00}, // v
    {0x00, 0x00, 0x11, 0x11, 0x15, 0x15, 0x0A, 0x00}, // w
    {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x00}, // x
    {0x00, 0x00, 0x11, 0x11, 0x11, 0x0F, 0x01, 0x0E}, // y
    {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F, 0x00}, // z
    {0x02, 0x04, 0x04, 0x08, 0x04, 0x04, 0x02, 0x00}, // {
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x00}, // |
    {0x08, 0x04, 0x04, 0x02, 0x04, 0x04, 0x08, 0x00}, // }
    {0x00, 0x00, 0x08, 0x15, 0x02, 0x00, 0x00, 0x00}, // ~
};
// A hollow 5 x 7 box drawn for codes the font lacks; proportional trims it like any other glyph.
constexpr std::uint8_t kMissingRows[8] = {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F, 0x00};

// The 5-column rows cut to their inked columns (a glyph starts at its first
// inked column).
GlyphBitmap proportional(char16_t code, const std::uint8_t (&rows)[8]) {
    // ORing every row marks each column inked in any row. The lowest set bit is the rightmost
    // inked column and the highest is the leftmost, since bit 4 is the left column. For 'I' (rows
    // 0x0E, 0x04) used is 0x0E, so right = 1, left = 3, width = 3, and row 0x0E becomes 0x07.
    std::uint32_t used = 0;
    for (std::uint8_t row : rows)
        used |= row;
    GlyphBitmap glyph{.code = code, .width = 0, .rows = {}, .shades = {}, .left = 0, .advance = 0};
    // A glyph with no ink comes back with width 0 and no rows, which the builders emit as a blank
    // advance.
    if (used == 0)
        return glyph;
    const int right = std::countr_zero(used);
    const int left = 31 - std::countl_zero(used);
    glyph.width = static_cast<std::uint8_t>(left - right + 1);
    for (std::uint8_t row : rows)
        glyph.rows.push_back(static_cast<std::uint32_t>(row) >> right);
    return glyph;
}

// One rendered glyph as width x height row-major palette indexes: 0 is clear, 1 to L are the ink
// levels and L + 1 is the shadow, matching fontModel's palettes.
struct GlyphImage {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::vector<std::uint8_t> indexes;
};

GlyphImage render(const GlyphBitmap& glyph, const GlyphTable& table, const FontStyle& style) {
    const int scale = std::max<int>(style.scale, 1);
    const int shadow = style.shadow ? 1 : 0;
    const int levels = std::max<int>(table.levels, 1);
    // Faint edge pixels cast no shadow, so a grey glyph's shadow keeps the
    // shape of its stems.
    const int shadowFrom = (levels + 1) / 2;
    // The shadow takes the palette entry just after the highest ink level.
    const auto shadowIndex = static_cast<std::uint8_t>(levels + 1);
    GlyphImage image;
    // The shadow adds one column and one row so it can fall below and to the right of the ink. For
    // example, width 3 at scale 2 with shadow gives 7 columns.
    image.width = static_cast<std::uint16_t>(glyph.width * scale + shadow);
    image.height = static_cast<std::uint16_t>(table.height * scale + shadow);
    image.indexes.assign(static_cast<std::size_t>(image.width) * image.height, 0);
    auto at = [&](int x, int y) -> std::uint8_t& {
        return image.indexes[static_cast<std::size_t>(y) * image.width + static_cast<std::size_t>(x)];
    };
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            // Pixels past the scaled glyph (the shadow margin) pass -1, which glyphLevel reads as
            // no ink; inside it, each glyph pixel covers a scale x scale block.
            const std::uint8_t level = glyphLevel(glyph, x < glyph.width * scale ? x / scale : -1,
                                                  y < table.height * scale ? y / scale : -1);
            // Ink wins over shadow. A clear pixel becomes shadow when the glyph pixel one up and
            // one to the left has at least shadowFrom: with 1 level every inked pixel casts a
            // shadow, and with 4 levels only levels 2 to 4 do.
            if (level > 0)
                at(x, y) = level;
            else if (shadow && x > 0 && y > 0 &&
                     glyphLevel(glyph, (x - 1) / scale, (y - 1) / scale) >= shadowFrom)
                at(x, y) = shadowIndex;
        }
    return image;
}

// A font sprite without modules or frames yet: the format, and the
// palettes of the style's inks (index 0 clear, 1 to L the ink levels, L + 1
// the shadow) in the style's encoding.
SpriteModel fontModel(const GlyphTable& table, const FontStyle& style) {
    SpriteModel model;
    model.format = game::sprite_format::kPixelSection | game::sprite_format::kModuleSizeShorts |
                   game::sprite_format::kOffsetShorts | game::sprite_format::kAFrameOffsetShorts;
    SpritePixels pixels;
    const int levels = std::max<int>(table.levels, 1);
    // The packed encodings hold 2, 4 or 16 colours; a wider index would be
    // cut to its low bits and draw another level.
    const int colourLimit = style.encoding == 0x0200   ? 2
                            : style.encoding == 0x0400 ? 4
                            : style.encoding == 0x1600 ? 16
                                                       : 256;
    // The encoding needs one index for clear, L for the ink levels and one for the shadow. With 1
    // ink level that is 3 colours, so encoding 0x0200 throws while 0x0400 fits.
    if (levels + 2 > colourLimit)
        throw std::invalid_argument("the font's ink levels and shadow do not fit its pixel encoding");
    pixels.colourCount = levels + 2;
    // Builds one palette per (ink, shade) pair of the style. Each has levels + 2 entries, so every
    // palette draws the same indexes.
    for (const auto& [ink, shade] : style.palettes) {
        std::vector<std::uint32_t> palette = {0x00FF00FFu};
        for (int level = 1; level <= levels; ++level)
            palette.push_back(inkShade(ink, shade, level, levels));
        // The shade itself is the shadow colour at index L + 1. inkShade blends the ink levels
        // starting from it, so with several levels, level 1 lies nearest the shade.
        palette.push_back(shade);
        pixels.palettes.push_back(std::move(palette));
    }
    pixels.encoding = style.encoding;
    model.pixels = std::move(pixels);
    return model;
}

// A frame names a run of fmodules by start and count, so each frame's fmodules are appended as one
// contiguous block after all earlier frames'; the start is read before the insert.
void addFontFrame(SpriteModel& model, std::vector<SpriteFModule> fmodules) {
    model.frames.push_back({.fmoduleCount = static_cast<std::uint8_t>(fmodules.size()),
                            .firstFModule = static_cast<std::int16_t>(model.fmodules.size())});
    model.fmodules.insert(model.fmodules.end(), fmodules.begin(), fmodules.end());
}

} // namespace

FontData buildFont(const GlyphTable& table, const FontStyle& style) {
    const int scale = std::max<int>(style.scale, 1);
    const int shadow = style.shadow ? 1 : 0;
    // Metrics are in output pixels: ascent above the baseline, and descent below it plus the
    // shadow row. For asciiFont5x7 at scale 1 with shadow, ascent is 7 and descent is 1 + 1 = 2.
    const auto ascent = static_cast<std::int16_t>(table.ascent * scale);
    const auto descent = static_cast<std::int16_t>((table.height - table.ascent) * scale + shadow);

    FontData font;
    SpriteModel& model = font.sprite;
    model = fontModel(table, style);
    // Module 0 is an empty blank, pushed with an empty index list so that pixels->indexes keeps
    // one entry per module.
    model.modules.push_back({.type = kBlankType, .width = 0, .height = 0, .params = {}});
    model.pixels->indexes.emplace_back();

    auto addFrame = [&model](std::vector<SpriteFModule> fmodules) {
        addFontFrame(model, std::move(fmodules));
    };
    auto addGlyph = [&](const GlyphBitmap& glyph) {
        // A space, found by its code rather than its width, advances by the scaled spaceAdvance,
        // with no shadow or letter gap added.
        if (glyph.code == u' ') {
            addFrame({{.module = kBlankModule, .x = static_cast<std::int16_t>(table.spaceAdvance * scale)}});
            return;
        }
        // A glyph's own advance, when set, replaces its inked width. For 'I' in the 5 x 7 font
        // (width 3, no advance) at scale 1, with shadow and letterGap 1, the advance is 3 + 1 + 1
        // = 5.
        const int pen = glyph.advance != 0 ? glyph.advance : glyph.width;
        const auto advance = static_cast<std::int16_t>(pen * scale + shadow + style.letterGap);
        // An inkless non-space glyph still gets a frame, so frame numbers keep following table
        // order.
        if (glyph.width == 0) {
            addFrame({{.module = kBlankModule, .x = advance}});
            return;
        }
        GlyphImage image = render(glyph, table, style);
        // The new module's index is the module count taken before the push.
        const auto module = static_cast<std::uint8_t>(model.modules.size());
        model.modules.push_back({.type = 0, .width = image.width, .height = image.height, .params = {}});
        model.pixels->indexes.push_back(std::move(image.indexes));
        // Each glyph frame pairs a blank fmodule whose x is the advance with the image module. The
        // image sits at its left offset, with y = -ascent so its top row is ascent pixels above
        // the baseline.
        addFrame({{.module = kBlankModule, .x = advance},
                  {.module = module,
                   .x = static_cast<std::int16_t>(glyph.left * scale),
                   .y = static_cast<std::int16_t>(-ascent)}});
    };

    // Frame 0 holds no image, only three blank fmodules whose y values carry the negated ascent,
    // the descent, and the descent plus line gap.
    addFrame({{.module = kBlankModule, .y = static_cast<std::int16_t>(-ascent)},
              {.module = kBlankModule, .y = descent},
              {.module = kBlankModule, .y = static_cast<std::int16_t>(descent + style.lineGap)}});
    // Adding the missing glyph right after frame 0 makes it frame 1 (kMissingFrame). Table glyph k
    // then lands on frame 2 + k, the number paired with its code below.
    addGlyph(table.missing);
    std::vector<std::pair<std::int16_t, std::int16_t>> pairs;
    for (std::size_t k = 0; k < table.glyphs.size(); ++k) {
        addGlyph(table.glyphs[k]);
        pairs.emplace_back(static_cast<std::int16_t>(table.glyphs[k].code),
                           static_cast<std::int16_t>(kFirstGlyphFrame + k));
    }
    font.charMap = charMapData(pairs, style.buckets);
    return font;
}

ModuleFontData buildModuleFont(const GlyphTable& table, const FontStyle& style) {
    const int scale = std::max<int>(style.scale, 1);
    const int shadow = style.shadow ? 1 : 0;
    // Frame 0 holds the leading gap entry, the missing glyph and one fmodule per glyph. Its
    // fmodule count and the char table's frame numbers are single bytes, so glyphs + 2 must stay
    // within 255.
    if (table.glyphs.size() + 2 > 255)
        throw std::invalid_argument("a module font holds at most 253 glyphs");
    ModuleFontData font;
    SpriteModel& model = font.sprite;
    model = fontModel(table, style);
    // Here module 0 is a blank sized as a space, spaceAdvance wide and the full scaled line tall.
    // Space glyphs are placed as this module, with no separate advance entry.
    model.modules.push_back({.type = kBlankType,
                             .width = static_cast<std::uint16_t>(table.spaceAdvance * scale),
                             .height = static_cast<std::uint16_t>(table.height * scale + shadow),
                             .params = {}});
    model.pixels->indexes.emplace_back();

    // Frame-module k of frame 0 and frame k are glyph k, from k = 1.
    std::vector<SpriteFModule> glyphs = {
        {.module = kBlankModule, .x = static_cast<std::int16_t>(style.letterGap)}};
    auto addGlyph = [&](const GlyphBitmap& glyph) {
        SpriteFModule placed{.module = kBlankModule};
        // Inkless glyphs and the space keep the blank module at x 0; every other glyph gets a new
        // image module placed at its left offset.
        if (glyph.width != 0 && glyph.code != u' ') {
            GlyphImage image = render(glyph, table, style);
            placed.module = static_cast<std::uint8_t>(model.modules.size());
            placed.x = static_cast<std::int16_t>(glyph.left * scale);
            model.modules.push_back({.type = 0, .width = image.width, .height = image.height, .params = {}});
            model.pixels->indexes.push_back(std::move(image.indexes));
        }
        glyphs.push_back(placed);
    };
    addGlyph(table.missing);
    char16_t lastCode = 0;
    for (const GlyphBitmap& glyph : table.glyphs) {
        addGlyph(glyph);
        lastCode = std::max(lastCode, glyph.code);
    }
    // Frame 0 lists every entry. Then each entry from k = 1 becomes its own one-fmodule frame, so
    // frame k matches entry k: the missing glyph is frame 1 and table glyph k is frame 2 + k.
    addFontFrame(model, glyphs);
    for (std::size_t k = 1; k < glyphs.size(); ++k)
        addFontFrame(model, {glyphs[k]});
    // The table has one slot per code from 0 to the highest code, each starting at the missing
    // frame; a table with no glyphs yields a single slot. For duplicate codes, the later glyph's
    // frame wins.
    font.charTable.assign(static_cast<std::size_t>(lastCode) + 1, static_cast<std::uint8_t>(kMissingFrame));
    for (std::size_t k = 0; k < table.glyphs.size(); ++k)
        font.charTable[table.glyphs[k].code] = static_cast<std::uint8_t>(kFirstGlyphFrame + k);
    return font;
}

std::vector<std::int16_t> charMapData(std::span<const std::pair<std::int16_t, std::int16_t>> pairs,
                                      std::int16_t buckets) {
    // Codes are bucketed by code mod bucket count, with at least one bucket. The code is read as
    // unsigned, so codes above 0x7FFF, stored negative in the int16 pair, still pick a valid
    // bucket.
    std::vector<std::vector<std::pair<std::int16_t, std::int16_t>>> byBucket(
        static_cast<std::size_t>(std::max<std::int16_t>(buckets, 1)));
    for (const auto& pair : pairs) {
        const auto code = static_cast<std::uint16_t>(pair.first);
        byBucket[code % byBucket.size()].push_back(pair);
    }
    // The output is the bucket count, then one (code, frame) per bucket: its first entry, or (-1,
    // kMissingFrame) when empty. After that, each bucket with several entries adds its index, its
    // extra count and the extra pairs. With 4 buckets, 'A' (65) at frame 2 and 'E' (69) at frame 3
    // both hash to 1, giving 4, -1, 1, 65, 2, -1, 1, -1, 1, 1, 1, 69, 3.
    std::vector<std::int16_t> data = {buckets};
    for (const auto& bucket : byBucket) {
        const auto first =
            bucket.empty() ? std::pair<std::int16_t, std::int16_t>{-1, kMissingFrame} : bucket[0];
        data.push_back(first.first);
        data.push_back(first.second);
    }
    for (std::size_t b = 0; b < byBucket.size(); ++b) {
        if (byBucket[b].size() < 2)
            continue;
        data.push_back(static_cast<std::int16_t>(b));
        data.push_back(static_cast<std::int16_t>(byBucket[b].size() - 1));
        for (std::size_t k = 1; k < byBucket[b].size(); ++k) {
            data.push_back(byBucket[b][k].first);
            data.push_back(byBucket[b][k].second);
        }
    }
    return data;
}

std::uint8_t glyphLevel(const GlyphBitmap& glyph, int x, int y) {
    // A negative coordinate or an x past the width reads as no ink, which is how render's -1 and
    // its shadow look-back stay in range.
    if (x < 0 || y < 0 || x >= glyph.width)
        return 0;
    // A glyph with shades reads its row-major level bytes, and an index past the end reads as 0.
    if (!glyph.shades.empty()) {
        const std::size_t at = static_cast<std::size_t>(y) * glyph.width + static_cast<std::size_t>(x);
        return at < glyph.shades.size() ? glyph.shades[at] : 0;
    }
    if (y >= static_cast<int>(glyph.rows.size()))
        return 0;
    // Without shades, each row gives one bit per pixel with x = 0 the highest of the width bits:
    // for width 3, row 0x07 and x = 0 test bit 2.
    return static_cast<std::uint8_t>((glyph.rows[static_cast<std::size_t>(y)] >> (glyph.width - 1 - x)) & 1);
}

// Blends each of the three low bytes from the shadow colour toward the ink as level goes from 0 to
// levels, rounding to nearest, and sets the top byte to 0xFF. With 4 levels, a shadow channel of 0
// and an ink channel of 255, level 1 gives (0 * 3 + 255 + 2) / 4 = 64, and level 4 returns the ink
// exactly.
std::uint32_t inkShade(std::uint32_t ink, std::uint32_t shadow, int level, int levels) {
    std::uint32_t colour = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int a = static_cast<int>((shadow >> shift) & 0xFF);
        const int b = static_cast<int>((ink >> shift) & 0xFF);
        colour |= static_cast<std::uint32_t>((a * (levels - level) + b * level + levels / 2) / levels)
                  << shift;
    }
    return colour;
}

GlyphTable asciiFont5x7() {
    // The table is eight rows tall with seven above the baseline, one ink level and a 3-pixel
    // space. The inkless space comes first, then '!' to '~' in code order, so glyph k has code 32
    // + k.
    GlyphTable table{.height = 8, .ascent = 7, .levels = 1, .spaceAdvance = 3, .missing = {}, .glyphs = {}};
    table.missing = proportional(0, kMissingRows);
    table.glyphs.push_back({.code = u' ', .width = 0, .rows = {}, .shades = {}, .left = 0, .advance = 0});
    for (std::size_t i = 0; i < std::size(kAsciiRows); ++i)
        table.glyphs.push_back(proportional(static_cast<char16_t>(u'!' + i), kAsciiRows[i]));
    return table;
}

} // namespace datakit
