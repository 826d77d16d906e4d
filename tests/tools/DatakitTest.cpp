/*
 * Checks datakit's writers byte for byte against layouts worked out by hand. These cover the byte
 * writer's orders and in-place patches, the archive index, packs and their parts, painted sprites
 * turned into modules, font glyphs and their palette, typed arrays, constant and text tables,
 * record stores and saved records. bytesOf, concat and text build the expected byte vectors, and
 * most tests compare a writer's whole output with them, so a byte moved, added or dropped fails. A
 * few tests also check that input a format cannot hold is refused with an exception.
 */
#include "runtime/constantStrings.h"
#include "tools/datakit/AppJad.h"
#include "tools/datakit/Archive.h"
#include "tools/datakit/ByteWriter.h"
#include "tools/datakit/Constants.h"
#include "tools/datakit/FontWriter.h"
#include "tools/datakit/PackWriter.h"
#include "tools/datakit/PaintedSprite.h"
#include "tools/datakit/RecordStore.h"
#include "tools/datakit/SaveRecords.h"
#include "tools/datakit/TextTable.h"
#include "tools/datakit/TypedArrayWriter.h"
#include "tools/mkdata/DemoSet.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <algorithm>

namespace {

using datakit::Bytes;

// Keeps each value's low byte, so 0xFF and -1 both give 255, and a character literal such as 'R'
// gives its code.
Bytes bytesOf(std::initializer_list<int> values) {
    Bytes bytes;
    for (int v : values)
        bytes.push_back(static_cast<std::uint8_t>(v));
    return bytes;
}

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The characters of `s`, without a terminating zero.
Bytes text(std::string_view s) {
    return Bytes(s.begin(), s.end());
}

// Each width in both byte orders, with values whose bytes all differ and
// whose sign bit is set, so a swapped, dropped or sign-extended byte shows.
TEST(Datakit, WriterPutsEachValueInTheByteOrderItIsGiven) {
    using enum datakit::ByteOrder;
    struct Case {
        const char* what;
        void (*write)(datakit::ByteWriter&);
        Bytes expected;
    };
    // In 32-bit two's complement, -0x7EFDFCFC is 0x81020304, since the two add to 0x100000000.
    // Both i32 cases therefore expect the bytes 81 02 03 04 in their own order. The i16 value -2
    // is 0xFFFE, so little-endian it is FE FF.
    const Case cases[] = {
        {"u16 big", [](auto& w) { w.u16(Big, 0x8102); }, bytesOf({0x81, 0x02})},
        {"u16 little", [](auto& w) { w.u16(Little, 0x8102); }, bytesOf({0x02, 0x81})},
        {"i16 little", [](auto& w) { w.i16(Little, -2); }, bytesOf({0xFE, 0xFF})},
        {"u32 little", [](auto& w) { w.u32(Little, 0x81020304); }, bytesOf({0x04, 0x03, 0x02, 0x81})},
        {"i32 big", [](auto& w) { w.i32(Big, -0x7EFDFCFC); }, bytesOf({0x81, 0x02, 0x03, 0x04})},
        {"i32 little", [](auto& w) { w.i32(Little, -0x7EFDFCFC); }, bytesOf({0x04, 0x03, 0x02, 0x81})},
        {"i64 big", [](auto& w) { w.i64(Big, static_cast<std::int64_t>(0x8102030405060708)); },
         bytesOf({0x81, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08})},
        {"i64 little", [](auto& w) { w.i64(Little, static_cast<std::int64_t>(0x8102030405060708)); },
         bytesOf({0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x81})},
        {"i8 and a tag", [](auto& w) { w.i8(-1), w.tag("RIFF"); }, bytesOf({0xFF, 'R', 'I', 'F', 'F'})},
        {"patch little in place",
         [](auto& w) {
             // Patching at byte offset 1 overwrites the four zeros after the first 9 with 84 03 02
             // 01. Both 9s and the total of six bytes stay as they were.
             w.u8(9);
             w.i32(Big, 0);
             w.u8(9);
             w.patchI32(Little, 1, 0x01020384);
         },
         bytesOf({9, 0x84, 0x03, 0x02, 0x01, 9})},
        {"patch big in place",
         [](auto& w) {
             // A value written little-endian and then patched big-endian: only the patch's order
             // decides the result, -2 as FF FF FF FE.
             w.i32(Little, 0);
             w.patchI32(Big, 0, -2);
         },
         bytesOf({0xFF, 0xFF, 0xFF, 0xFE})},
    };
    for (const Case& c : cases) {
        // A fresh writer for each case, so no case sees another case's bytes.
        datakit::ByteWriter writer;
        c.write(writer);
        EXPECT_EQ(writer.bytes(), c.expected) << c.what;
    }
}

// The exact bytes of each format, worked out by hand from the format.
TEST(Datakit, ArchiveIndexIsBigEndianWithOffsetsFromTheFileStart) {
    Bytes archive = datakit::writeArchive(
        {datakit::archiveEntry("constants.bin", "AB"), datakit::archiveEntry("Img.png", "")});
    // A two-byte count, then for each entry a two-byte name length, the name, a four-byte offset
    // and a four-byte size. The index takes 2 + (2 + 13 + 4 + 4) + (2 + 7 + 4 + 4) = 42 bytes, so
    // "AB" starts at 42 and the empty entry at 44, with size 0.
    Bytes expected = concat({
        bytesOf({0x00, 0x02}),
        bytesOf({0x00, 0x0D}),
        text("constants.bin"),
        bytesOf({0, 0, 0, 42}),
        bytesOf({0, 0, 0, 2}),
        bytesOf({0x00, 0x07}),
        text("Img.png"),
        bytesOf({0, 0, 0, 44}),
        bytesOf({0, 0, 0, 0}),
        text("AB"),
    });
    EXPECT_EQ(archive, expected);
}

TEST(Datakit, PacksLayTheirHeaderAndTablesBeforeTheEntries) {
    std::vector<Bytes> parts =
        datakit::writePack({datakit::packEntry(7, bytesOf({1, 2})), Bytes{}, datakit::packEntry(9, {}),
                            datakit::packEntry(0xFF, bytesOf({3}))},
                           {0, 2});
    // The parts are cut at entries 0 and 2. Part 0 opens with E and P (4 and 2), then the parts'
    // first entries (0 and 2), each two bytes little-endian. Its table at byte 8 holds 20, 23 and
    // 23: 8 header bytes and 12 table bytes put entry 0 at 20, its bytes 7, 1, 2 end at 23, and
    // entry 1, Bytes{}, is empty. Part 1's offsets 12, 13 and 15 count from its own start.
    // packEntry(9, {}) still takes its one lead byte.
    ASSERT_EQ(parts.size(), 2u);
    // Part 0: E, P, the first entries, a table of 3 offsets from the file start.
    EXPECT_EQ(parts[0], bytesOf({4, 0, 2, 0, 0, 0, 2, 0, 20, 0, 0, 0, 23, 0, 0, 0, 23, 0, 0, 0, 7, 1, 2}));
    // Part 1: its table alone, then its entries.
    EXPECT_EQ(parts[1], bytesOf({12, 0, 0, 0, 13, 0, 0, 0, 15, 0, 0, 0, 9, 0xFF, 3}));
    // The first part keeps the pack's name. Each later part adds the separator and its number in
    // decimal without padding, so part 12 of "x" is x_12.
    std::vector<datakit::ArchiveEntry> files = datakit::packArchiveEntries(u"x.pak", u"_", parts);
    EXPECT_EQ(files[0].name, u"x.pak");
    EXPECT_EQ(files[1].name, u"x.pak_1");
    EXPECT_EQ(datakit::packArchiveEntries(u"x", u"_", std::vector<Bytes>(13))[12].name, u"x_12");

    // Parts cut by size: a part ends before an entry that would take it past
    // the limit; an entry larger than the limit stands alone.
    std::vector<Bytes> sized;
    // With a limit of 128: 60 + 68 = 128 fits exactly, but adding 1 would make 129, so a part
    // starts at entry 2. Then 1 + 200 passes the limit, so entry 3 starts a part and its 200 bytes
    // stand alone. Then 200 + 5 passes it again, so entry 4 starts a part that it shares with the
    // last 5 bytes.
    for (std::size_t size : {60, 68, 1, 200, 5, 5})
        sized.push_back(Bytes(size));
    EXPECT_EQ(datakit::partsOfAtMost(sized, 128), (std::vector<std::uint16_t>{0, 2, 3, 4}));
    // No entries still give one part, starting at entry 0.
    EXPECT_EQ(datakit::partsOfAtMost({}, 128), std::vector<std::uint16_t>{0});
}

TEST(Datakit, APaintedImageRepeatedAcrossFramesIsStoredOnceAndPlacedByEachFrame) {
    // The wheel's pixels are px + py over 3 × 2, the same wherever it is placed, so the three
    // wheels share module 0. The fourth image, all index 4, differs and becomes module 1. Each
    // frame-module keeps its own place, listed as {module, x, y} in `places`.
    auto wheel = [](std::int16_t x, std::int16_t y) {
        return datakit::paintImage(x, y, 3, 2, [](int px, int py) { return px + py; });
    };
    datakit::PaintedSprite sprite;
    sprite.palettes = {{0u, 0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u}};
    sprite.frames = {{.fills = {}, .images = {wheel(0, 0), wheel(5, -1)}, .boxes = {}},
                     {.fills = {},
                      .images = {wheel(-2, 4), datakit::paintImage(0, 0, 3, 2, [](int, int) { return 4; })},
                      .boxes = {}}};
    const datakit::SpriteModel model = datakit::paintedSpriteModel(sprite);
    ASSERT_EQ(model.modules.size(), 2u);
    ASSERT_EQ(model.pixels->indexes.size(), 2u);
    ASSERT_EQ(model.fmodules.size(), 4u);
    const std::int16_t places[4][3] = {{0, 0, 0}, {0, 5, -1}, {0, -2, 4}, {1, 0, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(model.fmodules[i].module, places[i][0]) << i;
        EXPECT_EQ(model.fmodules[i].x, places[i][1]) << i;
        EXPECT_EQ(model.fmodules[i].y, places[i][2]) << i;
    }
}

TEST(Datakit, APaintedImageLargerThanTheDecodersBufferIsStoredAsBandsOfRows) {
    datakit::PaintedSprite sprite;
    sprite.palettes = {{0u, 0xFF000001u, 0xFF000002u}};
    sprite.frames = {
        {.fills = {},
         .images = {datakit::paintImage(-3, 5, 400, 450, [](int x, int y) { return (x + y) % 3; })},
         .boxes = {}}};
    // 201 rows of 400 pixels would make 80400, past 80100. The 450 rows are therefore placed as
    // bands at y 5, 205 and 405, each at the picture's x of -3.
    const datakit::SpriteModel model = datakit::paintedSpriteModel(sprite);
    // 200 rows of 400 pixels fit 80100: bands of 200, 200 and 50 rows.
    ASSERT_EQ(model.frames.at(0).fmoduleCount, 3);
    const int tops[] = {5, 205, 405};
    const int heights[] = {200, 200, 50};
    // The expected first pixel of each band is (x + y) % 3 at x 0 and the band's row in the
    // picture: 0, then 200 % 3 = 2, then 400 % 3 = 1.
    for (std::size_t band = 0; band < 3; ++band) {
        const datakit::SpriteFModule& placed = model.fmodules[band];
        const datakit::SpriteModule& module = model.modules[placed.module];
        EXPECT_EQ(placed.x, -3) << band;
        EXPECT_EQ(placed.y, tops[band]) << band;
        EXPECT_EQ(module.width, 400) << band;
        EXPECT_EQ(module.height, heights[band]) << band;
        // Its first pixel is the picture's pixel at the band's top row.
        EXPECT_EQ(model.pixels->indexes[placed.module][0], (tops[band] - 5) % 3) << band;
    }
}

// Module numbers and a frame's module count are bytes: a sprite past them
// is refused rather than written with its modules' numbers wrapped.
TEST(Datakit, APaintedSpritePastTheFormatsModuleLimitsIsRefused) {
    // Each fill has its own colour, so no two fills are alike.
    auto fills = [](int count) {
        std::vector<datakit::PaintedRect> rects;
        for (int i = 0; i < count; ++i)
            rects.push_back(
                {.colour = static_cast<std::uint32_t>(i), .x = 0, .y = 0, .width = 1, .height = 1});
        return rects;
    };
    datakit::PaintedSprite sprite;
    sprite.frames = {{.fills = fills(255), .images = {}, .boxes = {}}};
    // 255 modules is the most accepted here. 256 throws length_error, and so do 200 and 56 spread
    // over two frames, so the limit counts the whole sprite's modules, not one frame's.
    EXPECT_EQ(datakit::paintedSpriteModel(sprite).modules.size(), 255u);
    sprite.frames = {{.fills = fills(256), .images = {}, .boxes = {}}};
    EXPECT_THROW(datakit::paintedSpriteModel(sprite), std::length_error);
    sprite.frames = {{.fills = fills(200), .images = {}, .boxes = {}},
                     {.fills = fills(56), .images = {}, .boxes = {}}};
    EXPECT_THROW(datakit::paintedSpriteModel(sprite), std::length_error) << "256 modules over two frames";
}

// Glyphs from a face: the same levels on every run, anti-aliased (levels
// between blank and full ink), each glyph inside the table's rows, and the
// table no taller than its glyphs need.
TEST(Datakit, FaceGlyphsAreRepeatableGreyLevelsInsideTheirTable) {
    const std::string path = mkdata::demoSansFace();
    const std::u16string codes = u" Agj|";
    const datakit::GlyphTable table = datakit::renderFaceGlyphs(path, 12, codes, 3);
    const datakit::GlyphTable again = datakit::renderFaceGlyphs(path, 12, codes, 3);
    ASSERT_EQ(table.glyphs.size(), codes.size());
    EXPECT_EQ(table.levels, 3);
    EXPECT_EQ(table.glyphs[0].width, 0) << "the space draws nothing";
    EXPECT_EQ(table.spaceAdvance, table.glyphs[0].advance);
    // One count per level from 0 to 3. Each level is asserted before its count is raised, because
    // a level above 3 would index past the array.
    std::array<int, 4> levelCounts{};
    bool topRowInked = false, bottomRowInked = false;
    for (std::size_t k = 0; k < codes.size(); ++k) {
        const datakit::GlyphBitmap& glyph = table.glyphs[k];
        EXPECT_EQ(glyph.shades, again.glyphs[k].shades) << k;
        // Shades hold one value per pixel: the glyph's width times the table's height.
        EXPECT_EQ(glyph.shades.size(), static_cast<std::size_t>(glyph.width) * table.height) << k;
        EXPECT_GT(glyph.advance, 0) << k;
        for (int y = 0; y < table.height; ++y)
            for (int x = 0; x < glyph.width; ++x) {
                const std::uint8_t level = datakit::glyphLevel(glyph, x, y);
                ASSERT_LE(level, 3);
                ++levelCounts[level];
                topRowInked |= y == 0 && level > 0;
                bottomRowInked |= y == table.height - 1 && level > 0;
            }
    }
    EXPECT_GT(levelCounts[1] + levelCounts[2], 0) << "no grey edge pixels";
    EXPECT_GT(levelCounts[3], 0) << "no full ink";
    EXPECT_TRUE(topRowInked && bottomRowInked) << "the table has rows no glyph reaches";
    // A face file that cannot be read throws runtime_error.
    EXPECT_THROW(datakit::renderFaceGlyphs("/nonexistent/face.ttf", 12, codes, 3), std::runtime_error);
}

// The palette's levels blend the ink over the shadow colour, and a font
// whose levels and shadow need more colours than its encoding packs is
// refused rather than drawn with cut indexes.
TEST(Datakit, FontLevelsAreInkBlendsThatMustFitTheEncoding) {
    struct Case {
        int level, levels;
        std::uint32_t want;
    };
    // Each channel blends from the shadow colour at level 0 to the ink at level = levels, rounded
    // to the nearest value. Red at 1 of 3 is 0x10 + (0xF0 - 0x10) / 3 = 90.67, so 0x5B (91); green
    // is 0x20 + 0xC0 / 3 = 0x60 exactly. One level of one gives the full ink.
    for (const Case& c : std::initializer_list<Case>{{0, 3, 0xFF102030u},
                                                     {3, 3, 0xFFF0E0D0u},
                                                     {1, 3, 0xFF5B6065u},
                                                     {2, 3, 0xFFA5A09Bu},
                                                     {1, 1, 0xFFF0E0D0u}})
        EXPECT_EQ(datakit::inkShade(0xFFF0E0D0u, 0xFF102030u, c.level, c.levels), c.want)
            << c.level << "/" << c.levels;

    // One glyph, 2 × 1 pixels, of levels 1 and 3.
    datakit::GlyphTable table{
        .height = 1, .ascent = 1, .levels = 3, .spaceAdvance = 1, .missing = {}, .glyphs = {}};
    table.glyphs.push_back({.code = u'x', .width = 2, .rows = {}, .shades = {1, 3}, .left = 0, .advance = 0});
    datakit::FontStyle style;
    style.shadow = true;
    // Index 0, the 3 levels and the shadow make 5 colours, which the message says is too many for
    // the default encoding. With encoding 0x1600 the same table builds.
    EXPECT_THROW(datakit::buildFont(table, style), std::invalid_argument) << "5 colours in a 2-bit encoding";
    style.encoding = 0x1600;
    const datakit::FontData font = datakit::buildFont(table, style);
    ASSERT_TRUE(font.sprite.pixels.has_value());
    EXPECT_EQ(font.sprite.pixels->colourCount, 5);
    EXPECT_EQ(font.sprite.pixels->palettes[0][4], 0xFF000000u) << "the shadow follows the levels";
    // The module is one pixel wider and taller than the glyph: its first row is 1, 3, 0 and its
    // second 0, 0, 4. The shadow (index 4) sits one pixel down and right of the level-3 pixel,
    // while the level-1 pixel casts none.
    EXPECT_EQ(font.sprite.pixels->indexes.back(), (std::vector<std::uint8_t>{1, 3, 0, 0, 0, 4}))
        << "levels as indexes, the shadow under full ink only";
}

TEST(Datakit, TypedArraysTakeTheSmallestWidthThatHoldsEveryElement) {
    struct Case {
        datakit::TypedArray array;
        Bytes bytes;
    };
    // A short array of -128 and 127 keeps one byte per element. 128 and -129 need two bytes,
    // written little-endian: 128 as 80 00 and -129 (0xFF7F) as 7F FF. Int arrays go up to four
    // bytes, 32768 as 00 80 00 00.
    const Case cases[] = {
        {datakit::byteArray({-1, 127}), bytesOf({0x00, 2, 0xFF, 0x7F})},
        {datakit::shortArray({-128, 127}), bytesOf({0x01, 2, 0x80, 0x7F})},
        {datakit::shortArray({128}), bytesOf({0x11, 1, 0x80, 0x00})},
        {datakit::shortArray({-129}), bytesOf({0x11, 1, 0x7F, 0xFF})},
        {datakit::intArray({-128, 127}), bytesOf({0x02, 2, 0x80, 0x7F})},
        {datakit::intArray({-32768, 32767}), bytesOf({0x12, 2, 0x00, 0x80, 0xFF, 0x7F})},
        {datakit::intArray({32768}), bytesOf({0x22, 1, 0x00, 0x80, 0x00, 0x00})},
        {datakit::intArray({}), bytesOf({0x02, 0})},
        {datakit::nestedArray({datakit::byteArray({5}), datakit::nestedArray({})}),
         bytesOf({0x03, 2, 0x00, 1, 5, 0x03, 0})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(datakit::writeTypedArray(c.array), c.bytes);
    // 256 elements take a 2-byte count.
    Bytes wide = datakit::writeTypedArray(datakit::byteArray(std::vector<std::int8_t>(256)));
    // The count 256 follows the lead byte as 00 01, two bytes little-endian.
    EXPECT_EQ(Bytes(wide.begin(), wide.begin() + 3), bytesOf({0x08, 0x00, 0x01}));
    EXPECT_EQ(wide.size(), 3u + 256u);
}

TEST(Datakit, BrokenArchivesSayWhatIsWrong) {
    // The index does not match the data: the count is written as -1 (FF FF) and the entry's size
    // as 1000 while its data is "xyz", and the archive is cut to 17 bytes.
    datakit::ArchiveEntry beyond = datakit::archiveEntry("late", "xyz");
    beyond.indexedSize = 1000;
    Bytes archive = datakit::writeArchive({beyond}, {.indexedCount = -1, .truncateTo = 17});
    ASSERT_EQ(archive.size(), 17u);
    EXPECT_EQ(archive[0], 0xFF);
    EXPECT_EQ(archive[1], 0xFF);
    // The one entry's index is 2 + 2 + 4 + 4 + 4 = 16 bytes, with the name "late" included, so the
    // data's true offset is 16 and the cut at 17 leaves only its first byte.
    EXPECT_EQ(Bytes(archive.begin() + 8, archive.begin() + 12), bytesOf({0, 0, 0, 16})) << "the true offset";
    EXPECT_EQ(Bytes(archive.begin() + 12, archive.begin() + 16), bytesOf({0, 0, 0x03, 0xE8}))
        << "the indexed size";
    EXPECT_EQ(archive[16], 'x') << "only the first byte of the data is left";
}

TEST(Datakit, ConstantsAreACountAndModifiedUtf8Strings) {
    // A four-byte big-endian count, then for each string a two-byte big-endian length followed by
    // its bytes.
    EXPECT_EQ(datakit::writeConstants({}), bytesOf({0, 0, 0, 0}));
    EXPECT_EQ(datakit::writeConstants({u"ab", u""}), bytesOf({0, 0, 0, 2, 0, 2, 'a', 'b', 0, 0}));
    // U+0000 is written as C0 80, two bytes, so a string of it has length 2. é and € take 2 and 3
    // bytes, for a length of 5.
    EXPECT_EQ(datakit::writeConstants({std::u16string(1, u'\0'), u"\u00e9\u20ac"}),
              bytesOf({0, 0, 0, 2, 0, 2, 0xC0, 0x80, 0, 5, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}));
}

// Here U+0000 is the single byte 0, where writeConstants writes C0 80. The explicit length of 6
// keeps the embedded zero in the string.
TEST(Datakit, TextTablesAreLittleEndianEndOffsetsAndTheGameUtf8Forms) {
    // Every width of form, the unit 0 as one byte and a lone surrogate as three.
    EXPECT_EQ(
        datakit::encodeGameText(std::u16string(u"A\0\u00e9\u07ff\u0800\u20ac", 6) + u'\xd800'),
        bytesOf({'A', 0, 0xC3, 0xA9, 0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xE2, 0x82, 0xAC, 0xED, 0xA0, 0x80}));

    // A four-byte little-endian count, then each text's end offset, then the text bytes: "ab" ends
    // at 2, the empty text also at 2, and é, two bytes, at 4.
    const std::u16string texts[] = {u"ab", u"", u"\u00e9"};
    EXPECT_EQ(datakit::writeTextTable(texts),
              bytesOf({3, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 'a', 'b', 0xC3, 0xA9}));
    // The pack number is one byte ahead of the count, and `count` overrides the real number of
    // texts: 7 comes first, then 0x01020304 little-endian.
    EXPECT_EQ(datakit::writeTextTable({}, {.packNumber = 7, .count = 0x01020304}), bytesOf({7, 4, 3, 2, 1}));
}

TEST(Datakit, ConstantTablesPutEachTextAtItsCatalogueNumber) {
    using namespace rt::constants;
    const datakit::ConstantText texts[] = {
        {kFalse, u"no"}, {kDefaultMessage, u"oops"}, {kMonthNames + 11, u"Dec"}};
    // One string per catalogue number, tableLength() in all. The indexes checked below are where
    // kDefaultMessage, kMonthNames + 11 and kFalse land.
    std::vector<std::u16string> strings = datakit::layOutConstants(texts);
    ASSERT_EQ(strings.size(), static_cast<std::size_t>(tableLength()));
    EXPECT_EQ(strings[14], u"oops");
    EXPECT_EQ(strings[220], u"Dec");
    EXPECT_EQ(strings[242], u"no");
    EXPECT_EQ(strings[15], u"") << "a number without a text holds the empty string";
    // writeConstantTable gives the same bytes as laying the table out and writing it with
    // writeConstants.
    EXPECT_EQ(datakit::writeConstantTable(texts), datakit::writeConstants(strings));

    // Only catalogued numbers without a text count as missing. 219, one below the December text at
    // 220, falls in the month range and has no text, while 15 belongs to no range.
    std::vector<std::int32_t> missing = datakit::missingConstants(texts);
    EXPECT_EQ(std::count(missing.begin(), missing.end(), 14), 0);
    EXPECT_EQ(std::count(missing.begin(), missing.end(), 219), 1);
    EXPECT_EQ(std::count(missing.begin(), missing.end(), 220), 0);
    EXPECT_EQ(std::count(missing.begin(), missing.end(), 15), 0) << "not catalogued, so not missing";
}

TEST(Datakit, CatalogueFindsEveryNumberOfARange) {
    using namespace rt::constants;
    // find returns the range that holds a number, so both the first and the last month give
    // kMonthNames, and the number just past the months lands in kDayNames' range.
    EXPECT_EQ(find(kMonthNames)->first, kMonthNames);
    EXPECT_EQ(find(kMonthNames + kMonthNameCount - 1)->first, kMonthNames);
    EXPECT_EQ(find(kEndRuleMessages + 4)->first, kEndRuleMessages);
    EXPECT_EQ(find(kMonthNames + kMonthNameCount)->first, kDayNames);
    // Numbers outside every range (15, -1 and tableLength() itself) give nullptr.
    EXPECT_EQ(find(15), nullptr);
    EXPECT_EQ(find(-1), nullptr);
    EXPECT_EQ(find(tableLength()), nullptr);
}

TEST(Datakit, AppJadIsOneKeyValueLinePerProperty) {
    // Each property becomes "key: value" followed by CRLF by default, or LF when asked; the byte
    // E9 passes through unchanged.
    EXPECT_EQ(datakit::writeAppJad({{"MIDlet-Name", "Vorlax Rally"}, {"Orientation", "0"}}),
              text("MIDlet-Name: Vorlax Rally\r\nOrientation: 0\r\n"));
    EXPECT_EQ(datakit::writeAppJad({{"A", "\xE9"}}, datakit::LineEnding::Lf), text("A: \xE9\n"));
}

TEST(Datakit, RecordStoresAreABigEndianIndexAndOneFilePerRecord) {
    // The first argument, then the record count, then each record id, each as four bytes
    // big-endian.
    EXPECT_EQ(datakit::writeRecordStoreIndex(3, {1, 3}),
              bytesOf({0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 3}));
    // -1 gives FF FF FF FF, and a count forced to 5 is cut by truncateTo after its first two
    // bytes.
    EXPECT_EQ(datakit::writeRecordStoreIndex(-1, {}, {.indexedCount = 5, .truncateTo = 6}),
              bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 0, 0}));

    datakit::RecordStoreNames names{"Rms_", ".DAT", "#"};
    // The name is lower-cased together with the prefix and suffix, and '?' becomes '_', so
    // "Save?1" gives rms_save_1.dat. Each record goes to a file named with the index name, "#",
    // its id and ".dat"; a negative id keeps its sign, as -2.
    auto files = datakit::writeRecordStore({"Save?1", 7, {{7, text("xy")}, {-2, {}}}}, names);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].first, "rms_save_1.dat");
    EXPECT_EQ(files[0].second, datakit::writeRecordStoreIndex(7, {7, -2}));
    EXPECT_EQ(files[1], std::make_pair(std::string("rms_save_1.dat#7.dat"), text("xy")));
    EXPECT_EQ(files[2].first, "rms_save_1.dat#-2.dat");
    // Each of / : * ? < > | becomes '_'.
    EXPECT_EQ(datakit::recordStoreIndexName("a/b:c*d?e<f>g|h", names), "rms_a_b_c_d_e_f_g_h.dat");
}

// Every field holds bytes of its own, so a field written at the wrong place,
// in the wrong order or over another shows.
TEST(Datakit, SavedRecordsAreLittleEndianBehindTheirCountOrLength) {
    // A one-byte count, then each value as four bytes little-endian. With 300 values only the
    // count's low byte is kept: 44.
    EXPECT_EQ(datakit::writeCountRecord({0x04030201, -2}), bytesOf({2, 1, 2, 3, 4, 0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(datakit::writeCountRecord(std::vector<std::int32_t>(300, 0)).front(), 300 & 0xFF);
    // Record A counts the type-4 references and the type-5 ones after them as one.
    EXPECT_EQ(datakit::writeSaveRecordA({{0x04030201}, {-2}}),
              bytesOf({2, 1, 2, 3, 4, 0xFE, 0xFF, 0xFF, 0xFF}));
    // Record B is written exactly as the count record of its values.
    EXPECT_EQ(datakit::writeSaveRecordB({{7, 8, 9}}), datakit::writeCountRecord({7, 8, 9}));

    datakit::SaveRecordC unlocks;
    unlocks.savedByteA = -3;
    unlocks.maskA = 0x13121110;
    unlocks.maskB = 0x17161514;
    unlocks.maskC = 0x1B1A1918;
    unlocks.savedByteB = 0x1C;
    unlocks.savedByteC = 0x1D;
    unlocks.rewardGrid = 0x23222120;
    unlocks.promotionPending = true;
    unlocks.gridA = 0x27262524;
    unlocks.progressValues = {0x30, 0x31, 0x32, 0x33, 0x34, 0x35};
    unlocks.triplets = {0x40};
    unlocks.gridB = 0x53525150;
    unlocks.vibrationOn = true;
    // savedByteA -3 as FD, then the three masks little-endian, then the two saved bytes.
    Bytes head =
        bytesOf({0xFD, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D});
    Bytes values =
        bytesOf({0x30, 0, 0, 0, 0x31, 0, 0, 0, 0x32, 0, 0, 0, 0x33, 0, 0, 0, 0x34, 0, 0, 0, 0x35, 0, 0, 0});
    Bytes tail = bytesOf({0x40, 0, 0, 0, 0x50, 0x51, 0x52, 0x53, 1});
    // The newer layout writes rewardGrid as four bytes before the promotion flag. The older one
    // writes 0x20, the flag, then 0x22, and is two bytes shorter. In both, the lead byte is one
    // above the number of bytes after it: 57 follow 58, and 55 follow 56.
    EXPECT_EQ(datakit::writeSaveRecordC(unlocks),
              concat({bytesOf({58}), head, bytesOf({0x20, 0x21, 0x22, 0x23, 1, 0x24, 0x25, 0x26, 0x27}),
                      values, tail}));
    EXPECT_EQ(datakit::writeSaveRecordC(unlocks, datakit::UnlockLayout::Older),
              concat({bytesOf({56}), head, bytesOf({0x20, 1, 0x22, 0x24, 0x25, 0x26, 0x27}), values, tail}));
}

} // namespace
