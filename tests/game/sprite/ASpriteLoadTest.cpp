/*
 * Loads sprites from byte data, written either by datakit::writeSprite from a SpriteModel or by
 * hand, and checks that ASprite's queries, decoded modules and painted frames agree with what was
 * written. expectAnswersLikeModel is the shared check: it walks the model's modules,
 * frame-modules, boxes and animation frames in order and compares each with the loaded sprite.
 * Many tests turn one of game::config()'s global switches on for a scope through SwitchOn or
 * OneByteForms, then load the same bytes with and without it and compare. Because those switches
 * are global, each is put back when its scope ends so that later loads see the earlier setting.
 * Several tests end by checking that the fixture's log recorded no NullPointer or OutOfBounds
 * report across all their loads and queries.
 */
#include "game/sprite/ImageCaches.h"
#include "game/sprite/Paint.h"
#include "tests/game/sprite/PaintFixture.h"
#include "tools/datakit/PngWriter.h"

#include <optional>
#include <utility>

namespace {

using namespace sprite_testing;
using datakit::SpriteModel;
using game::ASprite;

using SpriteLoad = SpriteTest;

// The null animation-frame, pixel-data and palette tables show that sections absent from the data
// allocate nothing. getAnimCount then answers 0 without touching a table.
TEST_F(SpriteLoad, SmallestSpriteLoadsWithEveryValue) {
    // One filled rectangle, one frame-module, one frame, nothing else.
    std::vector<std::uint8_t> bytes = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0xFE, 0xFF,
                                       0x00, 0x00, 0xFF, 0x10, 0x08, 0x01, 0x00, 0x00, 0xFE, 0x03,
                                       0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    // The size check pins the literal, so that a slip in the list fails here rather than as a
    // confusing misread further down.
    ASSERT_EQ(bytes.size(), 30u);
    ASprite* sprite = loadSprite(bytes);
    EXPECT_EQ(sprite->m_format, 0);
    EXPECT_EQ(sprite->getModuleCount(), 1);
    EXPECT_EQ(sprite->getModuleType(0), 2);
    // The colour comes back as a signed 32-bit int. The cast to unsigned lets it compare with the
    // full ARGB word of the literal.
    EXPECT_EQ(static_cast<std::uint32_t>(sprite->getModuleColour(0)), 0xFF0000FFu);
    EXPECT_EQ(sprite->getModuleWidth(0), 16);
    EXPECT_EQ(sprite->getModuleHeight(0), 8);
    EXPECT_EQ(sprite->getFrameCount(), 1);
    EXPECT_EQ(sprite->getFModuleCount(0), 1);
    EXPECT_EQ(sprite->getFModuleModule(0, 0), 0);
    // A negative x shows that frame-module positions are read as signed values.
    EXPECT_EQ(sprite->getFModuleX(0, 0), -2);
    EXPECT_EQ(sprite->getFModuleY(0, 0), 3);
    EXPECT_EQ(sprite->getFModuleFlags(0, 0), 0);
    EXPECT_EQ(sprite->m_aframeFrames, nullptr);
    EXPECT_EQ(sprite->getAnimCount(), 0);
    EXPECT_EQ(sprite->m_moduleData, nullptr);
    EXPECT_EQ(sprite->m_palettes, nullptr);
}

// Every query against the model it was written from.
void expectAnswersLikeModel(const ASprite& sprite, const SpriteModel& model) {
    // The counts use ASSERT rather than EXPECT because the loops below index the model's vectors
    // by the sprite's counts. A mismatch would read past those vectors.
    ASSERT_EQ(sprite.getModuleCount(), static_cast<std::int32_t>(model.modules.size()));
    for (std::int32_t m = 0; m < sprite.getModuleCount(); ++m) {
        const datakit::SpriteModule& module = model.modules[static_cast<std::size_t>(m)];
        SCOPED_TRACE(testing::Message() << "module " << m << " type " << int(module.type));
        EXPECT_EQ(sprite.getModuleType(m), module.type);
        // Only types 0 to 5 report a width and height, and every other type must answer 0 for
        // both. Types 0 and 5 must likewise answer 0 for the colour below.
        bool sized = module.type <= 5;
        EXPECT_EQ(sprite.getModuleWidth(m), sized ? module.width : 0);
        EXPECT_EQ(sprite.getModuleHeight(m), sized ? module.height : 0);
        bool coloured = module.type != 0 && module.type != 5;
        EXPECT_EQ(static_cast<std::uint32_t>(sprite.getModuleColour(m)), coloured ? module.colour : 0u);
        std::int32_t first = sprite.getModuleParamIndex(m);
        // getModuleParamIndex is negative exactly when the module has no parameters. Otherwise it
        // is where the module's parameters start in the shared m_moduleParams table, which holds
        // them one after another.
        ASSERT_EQ(first >= 0, !module.params.empty());
        for (std::size_t k = 0; k < module.params.size(); ++k)
            EXPECT_EQ(rt::ShortArray::get(sprite.m_moduleParams, first + static_cast<std::int32_t>(k)),
                      module.params[k]);
    }
    ASSERT_EQ(sprite.getFrameCount(), static_cast<std::int32_t>(model.frames.size()));
    // One 4-int buffer is reused for every getFrameBox call. boxIndex walks the model's single
    // flat box list, because each frame's boxes follow those of the frame before it.
    rt::IntArray* box = rt::newIntArray(4);
    std::int32_t boxIndex = 0;
    for (std::int32_t f = 0; f < sprite.getFrameCount(); ++f) {
        const datakit::SpriteFrame& frame = model.frames[static_cast<std::size_t>(f)];
        ASSERT_EQ(sprite.getFModuleCount(f), frame.fmoduleCount);
        for (std::int32_t b = 0; b < frame.fmoduleCount; ++b) {
            // model.fmodules is flat as well: the frame's firstFModule plus b selects the record,
            // while the sprite is asked by frame and by position within the frame.
            const datakit::SpriteFModule& record =
                model.fmodules[static_cast<std::size_t>(frame.firstFModule + b)];
            EXPECT_EQ(sprite.getFModuleModule(f, b), record.module);
            EXPECT_EQ(sprite.getFModuleX(f, b), record.x);
            EXPECT_EQ(sprite.getFModuleY(f, b), record.y);
            EXPECT_EQ(sprite.getFModuleFlags(f, b), record.flags);
        }
        // Boxes exist only under the kFrameBoxes bit. Without it, the box checks are skipped for
        // every frame, though boxIndex is then never needed.
        if (!(model.format & game::sprite_format::kFrameBoxes))
            continue;
        // The loop runs one index past the frame's last box. That query must leave all four values
        // 0, as the expected list is initialised.
        for (std::int32_t i = 0; i <= frame.boxCount; ++i) {
            for (std::int32_t flags = 0; flags < 4; ++flags) {
                sprite.getFrameBox(f, i, box, flags);
                std::vector<std::int32_t> expected = {0, 0, 0, 0};
                if (i < frame.boxCount) {
                    const datakit::SpriteBox& b = model.boxes[static_cast<std::size_t>(boxIndex + i)];
                    expected = {b.x, b.y, b.width, b.height};
                    // Bit 1 mirrors horizontally and bit 2 vertically: a box spanning x to x +
                    // width becomes one spanning -(x + width) to -x. For example, x -2 with width
                    // 5 gives a mirrored left of -3.
                    if (flags & 1)
                        expected[0] = -(b.x + b.width);
                    if (flags & 2)
                        expected[1] = -(b.y + b.height);
                }
                EXPECT_EQ(ints(box, 4), expected) << "frame " << f << " box " << i << " flags " << flags;
            }
        }
        // boxIndex advances only after all flag cases of the frame, so that the next frame's first
        // box is found.
        boxIndex += frame.boxCount;
    }
    ASSERT_EQ(sprite.getAnimCount(), static_cast<std::int32_t>(model.anims.size()));
    for (std::int32_t a = 0; a < sprite.getAnimCount(); ++a) {
        const datakit::SpriteAnim& anim = model.anims[static_cast<std::size_t>(a)];
        ASSERT_EQ(sprite.getAFrameCount(a), anim.aframeCount);
        for (std::int32_t b = 0; b < anim.aframeCount; ++b) {
            // Animation-frame records are flat too. getAFrameOffsetX/Y take this global record
            // index, while the other aframe queries take the animation and the position within it.
            std::int32_t record = anim.firstAFrame + b;
            const datakit::SpriteAFrame& aframe = model.aframes[static_cast<std::size_t>(record)];
            EXPECT_EQ(sprite.getAFrameFrame(a, b), aframe.frame);
            EXPECT_EQ(sprite.getAFrameTime(a, b), aframe.time);
            EXPECT_EQ(sprite.getAFrameOffsetX(record), aframe.x);
            EXPECT_EQ(sprite.getAFrameOffsetY(record), aframe.y);
            EXPECT_EQ(sprite.getAFrameFlags(a, b), aframe.flags);
        }
    }
}

TEST_F(SpriteLoad, RandomModelAnswersEveryQueryLikeTheModel) {
    using namespace game::sprite_format;
    // Five format words, from no optional bit up to most of them, each run with six seeds: thirty
    // random sprites are written and read back.
    const std::uint32_t formats[] = {
        0,
        kModuleSizeShorts | kOffsetShorts | kFrameBoxes | kAFrameOffsetShorts | kModuleDataSizes32 |
            kPixelSection,
        kFrameBoxes | kPixelSection,
        kFrameBoxes | kOffsetShorts,
        kModuleSizeShorts | kAFrameOffsetShorts,
    };
    for (std::uint32_t format : formats) {
        for (std::uint32_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(testing::Message()
                         << "format 0x" << std::hex << format << std::dec << " seed " << seed);
            SpriteModel model = datakit::randomSprite(seed, {.format = format});
            ASprite* sprite = loadSprite(datakit::writeSprite(model));
            expectAnswersLikeModel(*sprite, model);
            // hasModuleData(0) follows the kPixelSection bit of the format word.
            EXPECT_EQ(sprite->hasModuleData(0), (format & kPixelSection) != 0);
        }
    }
    // Even where a check above failed without stopping the test, no query or load may have logged
    // a null or out-of-range access.
    EXPECT_FALSE(log.contains("NullPointer"));
    EXPECT_FALSE(log.contains("OutOfBounds"));
}

TEST_F(SpriteLoad, CountsBelowOneEndTheirSectionAndTheRestIsStillRead) {
    // No modules (and so no pixel section despite its bit), then one frame-module.
    SpriteModel model;
    // The pixel-section bit is set, but with no modules there is nothing for it to read, so no
    // palette table is made either.
    model.format = game::sprite_format::kPixelSection;
    // In declaration order the record holds module 7, x -1, y 2 and flags 5. There are no modules
    // at all, so the loaded index 7 shows that the load keeps frame-module indexes as written.
    model.fmodules = {{7, -1, 2, 5}};
    // One frame: one frame-module from record 0, and no boxes.
    model.frames = {{1, 0, 0}};
    ASprite* sprite = loadSprite(datakit::writeSprite(model));
    EXPECT_EQ(sprite->getModuleCount(), 0);
    EXPECT_EQ(sprite->m_moduleTypes, nullptr);
    EXPECT_EQ(sprite->m_palettes, nullptr);
    EXPECT_EQ(sprite->getFrameCount(), 1);
    EXPECT_EQ(sprite->getFModuleModule(0, 0), 7);
    EXPECT_EQ(sprite->getFModuleX(0, 0), -1);
    EXPECT_EQ(sprite->getFModuleFlags(0, 0), 5);
}

TEST_F(SpriteLoad, UnknownTypeByteIsNotConsumedAndTakesTheLayoutBefore) {
    // A filled rectangle (colour, width, height), then 0x42: read as type 0
    // with the rectangle's layout, starting at the 0x42 itself.
    std::vector<std::uint8_t> bytes = {0,    0,    0,    0,    0, 0, 2, 0, 0xFE, 1, 2, 3, 4, 5, 6,
                                       0x42, 0x11, 0x22, 0x33, 7, 8, 0, 0, 0,    0, 0, 0, 0, 0};
    // The second module is counted even though its type byte is unknown. Its colour, width and
    // height still come out as asserted, read with the layout of the type before it.
    ASprite* sprite = loadSprite(bytes);
    ASSERT_EQ(sprite->getModuleCount(), 2);
    EXPECT_EQ(sprite->getModuleType(1), 0);
    EXPECT_EQ(static_cast<std::uint32_t>(sprite->getModuleColour(1)), 0x33221142u);
    EXPECT_EQ(sprite->getModuleWidth(1), 7);
    EXPECT_EQ(sprite->getModuleHeight(1), 8);
}

// Bad indexes pass the load unchanged. The queries check each index, log an OutOfBounds report and
// answer 0 instead of reading outside the tables.
TEST_F(SpriteLoad, BadIndexesInTheDataAreReportedAndAnswerZero) {
    // A frame whose first frame-module lies past the table, an animation
    // whose frame count reaches past its records.
    SpriteModel model;
    model.modules = {{0, 0, 2, 2, {}}};
    model.fmodules = {{0, 4, 4, 0}};
    // Three frame-modules from record 100 while only one record exists, so position 2 of frame 0
    // reaches record 102.
    model.frames = {{3, 100, 0}};
    model.aframes = {{0, 1, 0, 0, 0}};
    // Five animation frames from record 0 while only one is written, so animation frame 4 lies
    // past the table.
    model.anims = {{5, 0}};
    ASprite* sprite = loadSprite(datakit::writeSprite(model));
    EXPECT_EQ(sprite->getFModuleModule(0, 2), 0);
    EXPECT_EQ(sprite->getFModuleX(0, 2), 0);
    EXPECT_EQ(sprite->getAFrameTime(0, 4), 0);
    EXPECT_TRUE(log.contains("OutOfBounds"));
}

TEST_F(SpriteLoad, EveryPrefixLeavesAUsableSprite) {
    using namespace game::sprite_format;
    SpriteModel model = datakit::randomSprite(
        11,
        {.format = kModuleSizeShorts | kFrameBoxes | kModuleDataSizes32 | kPixelSection, .encoding = 0xA256});
    std::vector<std::uint8_t> whole = datakit::writeSprite(model);
    // The length runs from 0 up to the whole size inclusive, so the empty input, every cut point
    // and the uncut data are each loaded.
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        std::vector<std::uint8_t> prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
        ASprite* sprite = loadSprite(prefix);
        // Either empty, or whole sections with pixel data cut to what is there.
        if (sprite->getModuleCount() == 0) {
            EXPECT_EQ(sprite->getFrameCount(), 0) << length;
            EXPECT_EQ(sprite->getAnimCount(), 0) << length;
        }
        // Decoding every module in every palette exercises pixel data cut short. Only the absence
        // of a crash or a bad access is checked here.
        for (std::int32_t p = 0; p < sprite->m_paletteCount; ++p) {
            sprite->setCurrentPalette(p);
            for (std::int32_t m = 0; m < sprite->getModuleCount(); ++m)
                sprite->decodeModule(m);
        }
    }
    // The uncut data still loads all modules, so the empty results above come from the cuts and
    // not from the model.
    EXPECT_EQ(loadSprite(whole)->getModuleCount(), static_cast<std::int32_t>(model.modules.size()));
}

TEST_F(SpriteLoad, NullDataAndOffsetsOutsideTheDataLeaveTheSpriteEmpty) {
    ASprite* sprite = ASprite::initDefaults();
    // The same sprite then takes each offset below. Each of them lies before the data, just past
    // its end, or at the largest int, and every one must leave zero modules and frames.
    sprite->loadDefault(nullptr, 0);
    EXPECT_EQ(sprite->getModuleCount(), 0);
    std::vector<std::uint8_t> bytes = datakit::writeSprite(datakit::randomSprite(3, {}));
    for (std::int32_t offset : {-1, static_cast<std::int32_t>(bytes.size()) + 1, 0x7FFFFFFF}) {
        sprite->loadDefault(byteArray(bytes), offset);
        EXPECT_EQ(sprite->getModuleCount(), 0);
        EXPECT_EQ(sprite->getFrameCount(), 0);
    }
}

} // namespace

namespace {

using sprite_testing::Canvas;

// Sets a configuration switch for one test and puts it back however the
// test ends.
struct SwitchOn {
    // The switch is held by reference so that the destructor reaches the global itself. The
    // destructor writes 0, not the value found at construction, so this helper suits switches that
    // are 0 outside the test.
    std::int8_t& setting;
    explicit SwitchOn(std::int8_t& s)
        : setting(s) {
        setting = 1;
    }
    ~SwitchOn() { setting = 0; }
};

// Two image modules with kept true-colour pixels in two palettes (the
// second module holds a magenta pixel) and one frame of both, side by side;
// no pixel section.
SpriteModel trueColourModel(std::uint16_t pixelFormat) {
    SpriteModel model;
    // Both true-colour bits are set, so the true-colour section holds per-palette colours for
    // every module.
    model.format = game::sprite_format::kTrueColour | game::sprite_format::kTrueColourPalettes;
    // Type-0 modules of 2 x 2 and 3 x 1 hold 4 and 3 pixels, matching the lengths of each
    // palette's two colour lists below.
    model.modules = {{.type = 0, .width = 2, .height = 2, .params = {}},
                     {.type = 0, .width = 3, .height = 1, .params = {}}};
    datakit::SpriteTrueColour colours{.pixelFormat = pixelFormat, .palettes = {}};
    // Each palette holds one colour list per module. Entry 1 of module 1 is the magenta value
    // 0xFFFF00FF in both palettes.
    colours.palettes.push_back(
        {{0xFF112233u, 0xFF445566u, 0xFF778899u, 0xFFAABBCCu}, {0xFFDDEEFFu, 0xFFFF00FFu, 0xFF001122u}});
    colours.palettes.push_back(
        {{0xFF332211u, 0xFF665544u, 0xFF998877u, 0xFFCCBBAAu}, {0xFFFFEEDDu, 0xFFFF00FFu, 0xFF221100u}});
    model.trueColour = std::move(colours);
    // Module 0 is placed at (1, 1) and module 1 at (4, 1), which leaves a background column at x 3
    // between them on the 8 x 4 canvas.
    sprite_testing::addFrame(model, {{.module = 0, .x = 1, .y = 1}, {.module = 1, .x = 4, .y = 1}});
    return model;
}

// The frame painted in `palette` on a 8 x 4 canvas of background 0x000080,
// row by row.
std::vector<std::uint16_t> paintTrueColour(ASprite* sprite, std::int32_t palette) {
    return sprite_testing::paintCachedFrame(sprite, palette, 8, 4, 0x000080);
}

TEST_F(SpriteLoad, TheTrueColourSwitchKeepsEachPalettesModulePixelsAndPaintsThem) {
    // bg is the background in 565 form, which is the form in which the canvas returns painted
    // pixels.
    const std::uint16_t bg = sprite_testing::on565(0x000080);
    // The expected pixels below are built the same way for all three pixel-format words.
    for (std::uint16_t pixelFormat : {0x8888, 0x8808, 0x4444}) {
        SCOPED_TRACE(testing::Message() << std::hex << pixelFormat);
        const datakit::Bytes bytes = datakit::writeSprite(trueColourModel(pixelFormat));
        // Loaded before the switch goes on, the same bytes show the switch-off behaviour: no ARGB
        // table and nothing to decode.
        ASprite* off = loadSprite(bytes);
        EXPECT_EQ(off->m_moduleARGB, nullptr) << "off, the section is not read";
        EXPECT_EQ(off->decodeModule(0), nullptr);

        // The switch lasts for the rest of this format's iteration and drops back to 0 before the
        // next format's off-load.
        SwitchOn on(game::config().USE_TRUE_COLOUR_MODULES);
        for (std::int32_t palette = 0; palette < 2; ++palette) {
            const SpriteModel model = trueColourModel(pixelFormat);
            const auto& kept = model.trueColour->palettes[static_cast<std::size_t>(palette)];
            // Each palette gets a fresh load, because painting releases m_moduleARGB, as the end
            // of this loop checks.
            ASprite* sprite = loadSprite(bytes);
            ASSERT_NE(sprite->m_moduleARGB, nullptr);
            EXPECT_TRUE(sprite->m_hasTransparency) << "the magenta pixel is transparent";
            sprite->setCurrentPalette(palette);
            rt::IntArray* pixels = sprite->decodeModule(1);
            ASSERT_NE(pixels, nullptr);
            // Pixel 1 of module 1 is the magenta entry. It decodes with alpha 0, which is the
            // transparent pixel that m_hasTransparency reports.
            EXPECT_EQ(static_cast<std::uint32_t>(rt::IntArray::get(pixels, 1)), 0x00FF00FFu);
            auto c = [&](std::size_t m, std::size_t i) { return sprite_testing::on565(kept[m][i]); };
            // Row 1 holds module 0's top row at x 1 and 2 and module 1 at x 4 to 6, where its
            // transparent middle pixel lets the background show at x 5. Row 2 holds only module
            // 0's bottom row.
            const std::vector<std::uint16_t> expected = {
                bg, bg,      bg,      bg, bg,      bg, bg,      bg, //
                bg, c(0, 0), c(0, 1), bg, c(1, 0), bg, c(1, 2), bg, //
                bg, c(0, 2), c(0, 3), bg, bg,      bg, bg,      bg, //
                bg, bg,      bg,      bg, bg,      bg, bg,      bg};
            EXPECT_EQ(paintTrueColour(sprite, palette), expected) << "palette " << palette;
            EXPECT_EQ(sprite->m_moduleARGB, nullptr) << "released with the pixel data";
        }
    }
}

TEST_F(SpriteLoad, TheSourceImagesSwitchKeepsTheGivenImageAsPaletteZerosSource) {
    const datakit::Bytes bytes = datakit::writeSprite(trueColourModel(0x8888));
    platform::javax_microedition_lcdui_Image* image =
        platform::javax_microedition_lcdui_Image::createImage(4, 4);
    ASprite* off = ASprite::initDefaults();
    // With the switch off, the same load call must not keep the image at all.
    off->load(sprite_testing::byteArray(bytes), 0, 0xFFFFFF, 1, image);
    EXPECT_EQ(off->m_sourceImages, nullptr);

    SwitchOn on(game::config().USE_SOURCE_IMAGES);
    ASprite* sprite = ASprite::initDefaults();
    sprite->load(sprite_testing::byteArray(bytes), 0, 0xFFFFFF, 1, image);
    ASSERT_NE(sprite->m_sourceImages, nullptr);
    // The table has 16 slots, with the given image in slot 0 (palette zero's) and the next slot
    // empty.
    EXPECT_EQ(sprite->m_sourceImages->length(), 16);
    EXPECT_EQ(rt::ObjectArray::get(sprite->m_sourceImages, 0), image);
    EXPECT_EQ(rt::ObjectArray::get(sprite->m_sourceImages, 1), nullptr);
    // freeModuleData releases the source-image table as well.
    sprite->freeModuleData();
    EXPECT_EQ(sprite->m_sourceImages, nullptr);
}

} // namespace

namespace {

// A random model whose modules the column layout can hold: image modules,
// and blank ones where the type column is written.
SpriteModel columnModel(std::uint32_t seed, std::uint32_t format) {
    SpriteModel model = datakit::randomSprite(seed, {.format = format});
    const bool types = (format & game::sprite_format::kTypeColumn) != 0;
    for (datakit::SpriteModule& module : model.modules) {
        // Type 5 survives only when the type column is written. Every other module becomes an
        // image module, and its parameters are cleared.
        module.type = types && module.type == 5 ? 5 : 0;
        module.params.clear();
        // A zero width becomes 130 + seed, so every side is at least 130. The one-byte tests rely
        // on such sides reading back unsigned.
        if (module.width == 0)
            module.width = static_cast<std::uint16_t>(130 + seed);
    }
    model.columns = true;
    return model;
}

TEST_F(SpriteLoad, TheColumnSwitchReadsEverySectionColumnByColumnIntoTheTablesOfTheRows) {
    using namespace game::sprite_format;
    const std::uint32_t formats[] = {
        0,
        kTypeColumn | kFrameBoxes,
        kTypeColumn | kModuleSizeShorts | kOffsetShorts | kFrameBoxes | kAFrameOffsetShorts | kPixelSection,
        kFrameBoxes | kOffsetShorts | kPixelSection | kModuleDataSizes32,
    };
    for (std::uint32_t format : formats) {
        for (std::uint32_t seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(testing::Message()
                         << "format 0x" << std::hex << format << std::dec << " seed " << seed);
            SpriteModel model = columnModel(seed, format);
            const datakit::Bytes columns = datakit::writeSprite(model);
            // The same model is written a second time in rows. That copy is loaded with the switch
            // off and serves as the reference.
            model.columns = false;
            const datakit::Bytes rows = datakit::writeSprite(model);
            // The two writings must differ, or the column load could not be told apart from a row
            // load.
            ASSERT_NE(columns, rows);
            ASprite* fromRows = loadSprite(rows);
            expectAnswersLikeModel(*fromRows, model);
            // The switch is on only for the column load. The SwitchOn ends with the iteration, so
            // the next seed's row load runs with it off again.
            SwitchOn on(game::config().USE_MODULE_COLUMNS);
            ASprite* fromColumns = loadSprite(columns);
            expectAnswersLikeModel(*fromColumns, model);
            // structureProblem must come back empty for the column load.
            EXPECT_EQ(fromColumns->structureProblem(), "");
            if ((format & kPixelSection) == 0)
                continue;
            // With a pixel section, each module's decoded pixels must match between the two loads.
            // A null result compares as an empty list, so both sides must be null together.
            for (std::int32_t m = 0; m < fromRows->getModuleCount(); ++m) {
                const std::int32_t n = fromRows->getModuleWidth(m) * fromRows->getModuleHeight(m);
                rt::IntArray* a = fromRows->decodeModule(m);
                const std::vector<std::int32_t> expected = a ? ints(a, n) : std::vector<std::int32_t>{};
                rt::IntArray* b = fromColumns->decodeModule(m);
                EXPECT_EQ(b ? ints(b, n) : std::vector<std::int32_t>{}, expected) << "module " << m;
            }
        }
    }
    // Cut anywhere, the columns leave the sprite empty rather than reading on.
    SwitchOn on(game::config().USE_MODULE_COLUMNS);
    const datakit::Bytes whole = datakit::writeSprite(columnModel(2, kTypeColumn | kFrameBoxes));
    // Cuts run from 7 bytes up to one short of the whole. Each cut must make loadDefault return
    // false and leave zero modules, rather than fill tables from part of a column.
    for (std::size_t cut = 7; cut + 1 < whole.size(); ++cut) {
        ASprite* sprite = ASprite::initDefaults();
        EXPECT_FALSE(sprite->loadDefault(
            sprite_testing::byteArray(datakit::Bytes(whole.begin(), whole.begin() + static_cast<long>(cut))),
            0))
            << cut;
        EXPECT_EQ(sprite->getModuleCount(), 0);
    }
    EXPECT_FALSE(log.contains("NullPointer"));
    EXPECT_FALSE(log.contains("OutOfBounds"));
}

TEST_F(SpriteLoad, ShortsAndScatteredBytesAreReadAsTheColumnsLayThemOut) {
    rt::ByteArray* data = sprite_testing::byteArray({0x01, 0x00, 0xFF, 0xFF, 0x34, 0x82, 0xC8, 0x05});
    struct Row {
        const char* name;
        std::int32_t position, first, count;
        bool oneByte;
        std::int32_t after;
        std::vector<std::int32_t> target; // of 5
    };
    // Each row gives the read position, the first target index, the count and whether each value
    // is one byte. `after` is what readShorts returns, the position just past the last byte read:
    // three two-byte values from 0 end at 6, four one-byte values from 4 end at 8, and a count of
    // 0 leaves position 3 unchanged.
    for (const Row& row : {
             Row{"shorts", 0, 0, 3, false, 6, {1, -1, -32204, 0, 0}},
             Row{"bytes are sign-extended", 4, 1, 4, true, 8, {0, 0x34, -126, -56, 5}},
             Row{"none", 3, 0, 0, false, 3, {0, 0, 0, 0, 0}},
         }) {
        // Each row gets a fresh zeroed target, so entries the read does not reach stay 0. The
        // bytes row starts at index 1, which leaves index 0 at 0.
        rt::ShortArray* target = rt::newShortArray(5);
        EXPECT_EQ(ASprite::readShorts(data, row.position, target, row.first, row.count, row.oneByte),
                  row.after)
            << row.name;
        auto values = rt::ShortArray::span(target);
        EXPECT_EQ(std::vector<std::int32_t>(values.begin(), values.end()), row.target) << row.name;
    }
    // Two columns into 4-byte records: bytes 0 and 2 of each.
    rt::ByteArray* records = rt::newByteArray(12);
    // readScattered writes one byte into each record. Here that is three data bytes from position
    // 0 into byte 0 of three 4-byte records, and it returns 3, the position after them.
    EXPECT_EQ(ASprite::readScattered(data, 0, records, 3, 0, 4), 3);
    // The second column comes from position 5, lands in byte 2 of each record and ends at 8. Bytes
    // 1 and 3 of every record stay 0.
    EXPECT_EQ(ASprite::readScattered(data, 5, records, 3, 2, 4), 8);
    auto bytes = rt::ByteArray::span(records);
    EXPECT_EQ(std::vector<std::int32_t>(bytes.begin(), bytes.end()),
              (std::vector<std::int32_t>{1, 0, -126, 0, 0, 0, -56, 0, -1, 0, 5, 0}));
}

} // namespace

namespace {

// Two image modules cut from one 5 x 2 picture of palette indexes, in two
// palettes with a transparent index 0, and a frame of both (the second
// mirrored). The blob carries the picture as a palette PNG and palette 1's
// chunks; the pixel section the same modules' indexes.
SpriteModel blobModel(std::uint32_t positionBits, bool columns) {
    // Entry 0 of each palette has alpha 0, so it is transparent. Entries 1 and 2 are opaque and
    // differ between the two palettes.
    const std::vector<std::uint32_t> first = {0x00000000u, 0xFFFF0000u, 0xFF00FF00u};
    const std::vector<std::uint32_t> second = {0x00000000u, 0xFF0000FFu, 0xFFFFFF00u};
    SpriteModel model = sprite_testing::paletteModel(first);
    model.pixels->palettes.push_back(second);
    // positionBits chooses the width of the module positions, or none. The blob bit is added every
    // time.
    model.format |= positionBits | game::sprite_format::kPaletteImageBlob;
    model.columns = columns;
    // Module 0 is the 2 x 2 block at (0, 0) of the 5 x 2 picture and module 1 is its 3 x 1 strip
    // at (2, 1). Each module's index list equals that region of the picture's ten indexes.
    model.modules.push_back({.type = 0, .width = 2, .height = 2, .params = {}, .x = 0, .y = 0});
    model.pixels->indexes.push_back({1, 2, 2, 1});
    model.modules.push_back({.type = 0, .width = 3, .height = 1, .params = {}, .x = 2, .y = 1});
    model.pixels->indexes.push_back({0, 1, 2});
    // The PNG carries the picture in the first palette, and the second palette travels as separate
    // chunks.
    model.blob = datakit::SpritePaletteBlob{
        .png = datakit::writePalettePng(5, 2, first, {1, 2, 0, 0, 0, 2, 1, 0, 1, 2}),
        .paletteChunks = {datakit::spritePaletteChunks(second)}};
    // The second frame-module carries flag 1, which mirrors it.
    sprite_testing::addFrame(model,
                             {{.module = 0, .x = 1, .y = 1}, {.module = 1, .x = 4, .y = 2, .flags = 1}});
    return model;
}

// Selects the palette, then paints frame 0 at the origin on an 8 x 4 canvas with background
// 0x000080. The canvas returns its pixels row by row.
std::vector<std::uint16_t> paintedFrame(ASprite* sprite, std::int32_t palette) {
    sprite->setCurrentPalette(palette);
    Canvas canvas(8, 4, 0x000080);
    game::paintFrame(sprite, canvas.graphics, 0, 0, 0, 0, 0, 0);
    return canvas.pixels();
}

TEST_F(SpriteLoad, TheBlobSwitchMakesEachPalettesPictureAndModulesPaintAsTheirRegionOfIt) {
    using namespace game::sprite_format;
    // What the decoded modules paint, in each palette.
    std::vector<std::uint16_t> decoded[2];
    for (std::int32_t palette = 0; palette < 2; ++palette) {
        // Each palette gets a fresh sprite. Cache images are built for both palettes before
        // painting in the one under test.
        ASprite* sprite = loadSprite(datakit::writeSprite(blobModel(0, false)));
        for (std::int32_t p = 0; p < 2; ++p)
            game::buildCacheImages(sprite, p, 0, -1, -1);
        decoded[palette] = paintedFrame(sprite, palette);
    }
    // The two palettes must paint differently, or the per-palette comparisons at the end would not
    // tell them apart.
    ASSERT_NE(decoded[0], decoded[1]);
    struct Row {
        const char* name;
        std::uint32_t positionBits;
        bool columns;
    };
    for (const Row& row : {Row{"byte positions", kModulePositionBytes, false},
                           Row{"16-bit positions", kModulePositionShorts, false},
                           Row{"columns", kModulePositionShorts | kTypeColumn, true}}) {
        SCOPED_TRACE(row.name);
        const datakit::Bytes bytes = datakit::writeSprite(blobModel(row.positionBits, row.columns));
        // This SwitchOn guarantees the column switch ends at 0. The next line then sets the row's
        // own value for the loads below.
        SwitchOn columns(game::config().USE_MODULE_COLUMNS);
        game::config().USE_MODULE_COLUMNS = row.columns ? 1 : 0;
        {
            // With only the column setting in force, the blob is skipped and no source pictures
            // are kept.
            ASprite* off = loadSprite(bytes);
            EXPECT_EQ(off->m_sourceImages, nullptr) << "off, the blob is not read";
        }
        SwitchOn blob(game::config().USE_PALETTE_IMAGE_BLOB);
        // Each width of position has its own switch: the other one reads
        // no positions.
        const bool bytePositions = row.positionBits == kModulePositionBytes;
        // Byte positions and 16-bit positions each have their own switch. The "columns" row uses
        // 16-bit positions.
        std::int8_t& ownSwitch =
            bytePositions ? game::config().USE_MODULE_XY_BYTES : game::config().USE_MODULE_XY_SHORTS;
        std::int8_t& otherSwitch =
            bytePositions ? game::config().USE_MODULE_XY_SHORTS : game::config().USE_MODULE_XY_BYTES;
        {
            // With only the switch of the other width on, neither position table is made.
            SwitchOn other(otherSwitch);
            ASprite* without = loadSprite(bytes);
            EXPECT_EQ(without->m_moduleX, nullptr);
            EXPECT_EQ(without->m_moduleXBytes, nullptr);
        }
        SwitchOn positions(ownSwitch);
        ASprite* sprite = loadSprite(bytes);
        ASSERT_EQ(sprite->structureProblem(), "");
        // Module 1's position in the picture, (2, 1), as the model gives it.
        EXPECT_EQ(sprite->getModuleX(1), 2);
        EXPECT_EQ(sprite->getModuleY(1), 1);
        // One-byte positions have tables of bytes, 16-bit ones of shorts.
        EXPECT_EQ(sprite->m_moduleXBytes != nullptr, bytePositions);
        EXPECT_EQ(sprite->m_moduleYBytes != nullptr, bytePositions);
        EXPECT_EQ(sprite->m_moduleX != nullptr, !bytePositions);
        // Pictures exist for palettes 0 and 1 only, and slot 2 is empty.
        ASSERT_NE(sprite->getSourceImage(0), nullptr);
        ASSERT_NE(sprite->getSourceImage(1), nullptr);
        EXPECT_EQ(sprite->getSourceImage(2), nullptr);
        // No module image and no pixel data: only the pictures can paint.
        sprite->freePixelData();
        for (std::int32_t palette = 0; palette < 2; ++palette)
            EXPECT_EQ(paintedFrame(sprite, palette), decoded[palette]) << "palette " << palette;
    }
    EXPECT_FALSE(log.contains("NullPointer"));
}

TEST_F(SpriteLoad, FreePalettesDropsPalettesPixelDataAndModuleTypesOnlyUnderItsSwitch) {
    const datakit::Bytes bytes = datakit::writeSprite(blobModel(0, false));
    for (const bool dropping : {false, true}) {
        SCOPED_TRACE(dropping ? "switched on" : "switched off");
        ASprite* sprite = loadSprite(bytes);
        std::vector<std::uint16_t> cached[2];
        for (std::int32_t palette = 0; palette < 2; ++palette) {
            // Cache images built for each palette before anything is freed give the reference
            // paintings.
            game::buildCacheImages(sprite, palette, 0, -1, -1);
            cached[palette] = paintedFrame(sprite, palette);
        }
        ASSERT_NE(sprite->m_palettes, nullptr);
        ASSERT_NE(sprite->m_moduleData, nullptr);
        ASSERT_NE(sprite->m_moduleTypes, nullptr);
        // The array pointer is kept so that its slots can be inspected after the sprite lets go of
        // it.
        rt::ObjectArray* palettes = sprite->m_palettes;
        // The switch is turned on only in the dropping pass and set back to 0 when that pass ends.
        std::optional<SwitchOn> on;
        if (dropping)
            on.emplace(game::config().KEEP_PALETTES);
        // With KEEP_PALETTES at 1, freePalettes drops the palettes, pixel data, offsets and module
        // types. Without that switch set, it leaves all of them in place.
        sprite->freePalettes();
        EXPECT_EQ(sprite->m_palettes == nullptr, dropping);
        EXPECT_EQ(rt::ObjectArray::get(palettes, 0) == nullptr, dropping) << "the slots are cleared first";
        EXPECT_EQ(sprite->m_moduleData == nullptr, dropping);
        EXPECT_EQ(sprite->m_moduleDataOffsets == nullptr, dropping);
        EXPECT_EQ(sprite->m_moduleTypes == nullptr, dropping);
        // The images built before stay and paint the same.
        for (std::int32_t palette = 0; palette < 2; ++palette)
            EXPECT_EQ(paintedFrame(sprite, palette), cached[palette]) << "palette " << palette;
    }
    EXPECT_FALSE(log.contains("NullPointer"));
}

} // namespace

namespace {

TEST_F(SpriteLoad, TheFrameSizeSwitchMeasuresEveryFrameAtTheLoad) {
    using namespace game::sprite_format;
    for (std::int32_t shorts : {0, kOffsetShorts}) {
        SpriteModel model = blobModel(0, false);
        // The offset-shorts bit is cleared and then set according to the case, so frame 1's
        // offsets are stored in the width being tested.
        model.format = (model.format & ~kOffsetShorts) | shorts;
        // Frame 1 reaches left and up past the origin; with 16-bit values it is
        // wider than a byte holds.
        sprite_testing::addFrame(model,
                                 {{.module = 0, .x = -3, .y = -2},
                                  {.module = 1, .x = static_cast<std::int16_t>(shorts ? 300 : 100), .y = 5}});
        const datakit::Bytes bytes = datakit::writeSprite(model);
        // Without the switch, no size table is built even though the sizes could be measured.
        EXPECT_EQ(loadSprite(bytes)->m_frameSizes, nullptr);
        SwitchOn on(game::config().USE_FRAME_SIZE_TABLE);
        ASprite* sprite = loadSprite(bytes);
        // The table holds left, top, width and height for each frame. Frame 0 covers x 1 to 7 and
        // y 1 to 3, giving 1, 1, 6, 2. Frame 1 runs from x -3 to 303 (module 1 at 300 and 3 wide)
        // and from y -2 to 6, giving 306 and 8, or 106 with module 1 at 100.
        const std::vector<std::int32_t> expected = {1, 1, 6, 2, -3, -2, shorts ? 306 : 106, 8};
        std::vector<std::int32_t> table;
        // 16-bit offsets get a table of shorts and one-byte offsets a table of bytes. A width of
        // 306 would not fit in a byte.
        if (shorts) {
            ASSERT_NE(sprite->m_frameSizesShort, nullptr);
            for (std::int16_t v : rt::ShortArray::span(sprite->m_frameSizesShort))
                table.push_back(v);
        } else {
            ASSERT_NE(sprite->m_frameSizes, nullptr);
            for (std::int8_t v : rt::ByteArray::span(sprite->m_frameSizes))
                table.push_back(v);
        }
        EXPECT_EQ(table, expected) << shorts;
        // freeModuleData releases whichever size table was built.
        sprite->freeModuleData();
        EXPECT_EQ(sprite->m_frameSizes, nullptr);
        EXPECT_EQ(sprite->m_frameSizesShort, nullptr);
    }
}

// Without the measure at load, the data holds the frame-size table after
// the frames, unless format bit 0x1000 asks for the measure: the table is
// taken with the frame-size switch and skipped without it, and the sections
// after it read the same either way.
TEST_F(SpriteLoad, WithoutTheMeasureTheFrameSizesComeFromTheData) {
    using namespace game::sprite_format;
    struct Case {
        bool columns, shorts, measuredBit, tableOn;
    };
    // The sizes written into the data for the two frames. The 200 does not fit in a signed byte.
    const std::vector<std::int32_t> inData = {7, -8, 9, 10, -11, 12, 200, 14};
    // What measuring gives for the same frames. Frame 1's module 1 sits at x 6 and is 3 wide, so
    // its right edge at 9 minus the left edge at -3 gives a width of 12.
    const std::vector<std::int32_t> measured = {1, 1, 6, 2, -3, -2, 12, 8};
    for (const Case& c :
         {Case{false, false, false, true}, Case{false, true, false, true}, Case{true, false, false, true},
          Case{true, true, false, true}, Case{false, true, false, false}, Case{true, false, false, false},
          Case{false, false, true, true}, Case{true, true, true, false}}) {
        SCOPED_TRACE(testing::Message() << "columns " << c.columns << ", shorts " << c.shorts
                                        << ", bit 0x1000 " << c.measuredBit << ", table " << c.tableOn);
        SpriteModel model = blobModel(0, c.columns);
        // The blob and short offsets are dropped first, so each case sets only its own format
        // bits.
        model.format &= ~static_cast<std::uint32_t>(kPaletteImageBlob | kOffsetShorts);
        model.blob.reset();
        model.format |= (c.shorts ? kOffsetShorts : 0) | (c.measuredBit ? kFrameSizesMeasured : 0);
        sprite_testing::addFrame(model, {{.module = 0, .x = -3, .y = -2}, {.module = 1, .x = 6, .y = 5}});
        sprite_testing::addAnim(model, {{.frame = 1, .time = 2, .x = -4, .y = 3}});
        // Tells the writer to put the size table after the frames, which it does in every case.
        model.switches.frameSizeTable = true;
        for (std::size_t f = 0; f < 2; ++f)
            model.frameSizes.push_back({.x = static_cast<std::int16_t>(inData[f * 4]),
                                        .y = static_cast<std::int16_t>(inData[f * 4 + 1]),
                                        .width = static_cast<std::uint16_t>(inData[f * 4 + 2]),
                                        .height = static_cast<std::uint16_t>(inData[f * 4 + 3])});
        // Measuring at load is off while the case's table and column switches are set. Right after
        // the load they become 1, 0 and 0, so the reference load at the end runs with measuring
        // on.
        game::config().COMPUTE_FRAME_SIZES = 0;
        game::config().USE_FRAME_SIZE_TABLE = c.tableOn ? 1 : 0;
        game::config().USE_MODULE_COLUMNS = c.columns ? 1 : 0;
        ASprite* sprite = loadSprite(datakit::writeSprite(model));
        game::config().COMPUTE_FRAME_SIZES = 1;
        game::config().USE_FRAME_SIZE_TABLE = 0;
        game::config().USE_MODULE_COLUMNS = 0;
        const std::vector<std::int32_t> table =
            sprite_testing::tableValues(sprite->m_frameSizesShort, sprite->m_frameSizes);
        std::vector<std::int32_t> expected;
        if (c.tableOn)
            expected = c.measuredBit ? measured : inData;
        if (!c.shorts && !c.measuredBit && c.tableOn)
            expected[6] = static_cast<std::int8_t>(200); // one signed byte in the data
        EXPECT_EQ(table, expected);
        EXPECT_EQ(sprite->m_frameSizesShort != nullptr, c.tableOn && c.shorts);
        // What follows the table reads as written.
        ASSERT_EQ(sprite->getAnimCount(), 1);
        EXPECT_EQ(sprite->getAFrameFrame(0, 0), 1);
        EXPECT_EQ(sprite->getAFrameOffsetX(0), -4);
        EXPECT_EQ(sprite->getAFrameOffsetY(0), 3);
        // Frame 0 in palette 1 must paint like a plain load of the unmodified model.
        EXPECT_EQ(paintedFrame(sprite, 1),
                  paintedFrame(loadSprite(datakit::writeSprite(blobModel(0, false))), 1));
    }
    EXPECT_FALSE(log.contains("Exception"));
}

// A sprite's boxes are given only with the frame-box switch on; off, the
// query writes nothing.
TEST_F(SpriteLoad, FrameBoxesAreGivenOnlyWithTheirSwitch) {
    SpriteModel model = sprite_testing::paletteModel({0, 0xFFFF0000u});
    sprite_testing::addFlatModule(model, 2, 2, 1);
    model.format |= game::sprite_format::kFrameBoxes;
    model.boxes = {{.x = -2, .y = 3, .width = 5, .height = 6}};
    model.frames = {{.fmoduleCount = 1, .firstFModule = 0, .boxCount = 1}};
    model.fmodules = {{.module = 0}};
    // The box switch is changed on an already-loaded sprite, so it is read when the query runs.
    ASprite* sprite = loadSprite(datakit::writeSprite(model));
    rt::IntArray* box = rt::newIntArray(4);
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        game::config().USE_FRAME_BOXES = on ? 1 : 0;
        // The buffer is prefilled with 9s to show whether a query writes anything at all.
        rt::Array::fill32(box, {9, 9, 9, 9});
        // Flag 1 mirrors the box horizontally: x -2 with width 5 gives -(-2 + 5) = -3, while y,
        // width and height stay.
        sprite->getFrameBox(0, 0, box, 1);
        EXPECT_EQ(ints(box, 4),
                  on ? (std::vector<std::int32_t>{-3, 3, 5, 6}) : (std::vector<std::int32_t>{9, 9, 9, 9}));
        // Index 1 lies past the frame's only box. With the switch on, the query writes four zeros.
        sprite->getFrameBox(0, 1, box, 0);
        EXPECT_EQ(ints(box, 4),
                  on ? (std::vector<std::int32_t>{0, 0, 0, 0}) : (std::vector<std::int32_t>{9, 9, 9, 9}));
    }
    // Sets the switch back to 1 once both passes are done.
    game::config().USE_FRAME_BOXES = 1;
}

TEST_F(SpriteLoad, AModulePaintsAsItsRegionOfTheSourceImageTheLoadWasGiven) {
    const SpriteModel model = blobModel(game::sprite_format::kModulePositionBytes, false);
    // The reference painting comes from decoded pixel data in palette 0, through cache images.
    ASprite* decoded = loadSprite(datakit::writeSprite(blobModel(0, false)));
    game::buildCacheImages(decoded, 0, 0, -1, -1);
    const std::vector<std::uint16_t> expected = paintedFrame(decoded, 0);

    SwitchOn source(game::config().USE_SOURCE_IMAGES);
    SwitchOn positions(game::config().USE_MODULE_XY_BYTES);
    rt::ByteArray* png = sprite_testing::byteArray(model.blob->png);
    // The image is made from the blob's own PNG bytes, the same picture the modules were cut from.
    auto* image = platform::javax_microedition_lcdui_Image::createImage(png, 0, png->length());
    ASSERT_NE(image, nullptr);
    ASprite* sprite = ASprite::initDefaults();
    sprite->load(sprite_testing::byteArray(datakit::writeSprite(model)), 0, 0xFFFFFF, 1, image);
    // After freePixelData only the given image is left to paint from, placed by the byte
    // positions.
    sprite->freePixelData();
    EXPECT_EQ(sprite->getSourceImage(0), image);
    EXPECT_EQ(paintedFrame(sprite, 0), expected);

    // A sprite whose only pictures are the given image, with no pixel
    // section at all, paints the same.
    SpriteModel imageOnly = model;
    // Removing the pixel section and the blob leaves the given image and the module positions as
    // the only source of pixels.
    imageOnly.pixels.reset();
    imageOnly.blob.reset();
    imageOnly.format &= ~(game::sprite_format::kPixelSection | game::sprite_format::kPaletteImageBlob);
    ASprite* bare = ASprite::initDefaults();
    bare->load(sprite_testing::byteArray(datakit::writeSprite(imageOnly)), 0, 0xFFFFFF, 1, image);
    EXPECT_EQ(paintedFrame(bare, 0), expected);
}

} // namespace

namespace {

TEST_F(SpriteLoad, UnderTheMappingsSwitchAFramePaintsTheModulesItsCurrentMappingGives) {
    SpriteModel model = blobModel(0, false);
    // Frame 1: frame 0 with its two modules swapped.
    sprite_testing::addFrame(model,
                             {{.module = 1, .x = 1, .y = 1}, {.module = 0, .x = 4, .y = 2, .flags = 1}});
    const datakit::Bytes bytes = datakit::writeSprite(model);
    // Paints the given frame at the origin on a fresh 8 x 4 background canvas.
    auto painted = [](ASprite* sprite, std::int32_t frame) {
        Canvas canvas(8, 4, 0x000080);
        game::paintFrame(sprite, canvas.graphics, frame, 0, 0, 0, 0, 0);
        return canvas.pixels();
    };
    ASprite* off = loadSprite(bytes);
    // With the switch off, frame 1 (the swapped one) gives the painting that a swapping mapping
    // must reproduce.
    game::buildCacheImages(off, 0, 0, -1, -1);
    const std::vector<std::uint16_t> swapped = painted(off, 1);
    // With the switch off, setModuleMapping has no effect and no mapping table exists.
    off->setModuleMapping(3);
    EXPECT_EQ(off->getModuleMapping(), -1);
    EXPECT_EQ(off->m_moduleMappings, nullptr);

    SwitchOn on(game::config().USE_MODULE_MAPPINGS);
    ASprite* sprite = loadSprite(bytes);
    game::buildCacheImages(sprite, 0, 0, -1, -1);
    ASSERT_NE(sprite->m_moduleMappings, nullptr);
    // The mapping table has 16 slots, all empty, and there is no current mapping (-1).
    EXPECT_EQ(sprite->m_moduleMappings->length(), 16);
    EXPECT_EQ(sprite->getModuleMapping(), -1);
    const std::vector<std::uint16_t> plain = painted(sprite, 0);
    ASSERT_NE(plain, swapped);
    // A table that maps module 0 to 1 and module 1 to 0, so that frame 0 under it paints like
    // frame 1.
    rt::ShortArray* table = rt::newShortArray(2);
    rt::ShortArray::set(table, 0, 1);
    rt::ShortArray::set(table, 1, 0);
    rt::ObjectArray::set(sprite->m_moduleMappings, 3, table);
    struct Row {
        std::int32_t mapping;
        bool mapped;
    };
    // Only slot 3 holds a table. Slot 2 is empty, -1 means no mapping and 16 lies past the table,
    // so those three paint plain, though getModuleMapping still reports the value that was set.
    for (Row row : {Row{3, true}, Row{2, false}, Row{-1, false}, Row{16, false}}) {
        sprite->setModuleMapping(row.mapping);
        EXPECT_EQ(sprite->getModuleMapping(), row.mapping);
        EXPECT_EQ(painted(sprite, 0), row.mapped ? swapped : plain) << "mapping " << row.mapping;
    }
    // freeModuleData releases the mapping table.
    sprite->freeModuleData();
    EXPECT_EQ(sprite->m_moduleMappings, nullptr);
}

} // namespace

namespace {

// The three 16-bit forms of a sprite's sizes and offsets, switched off (one
// byte a value) or left on for one test, put back however it ends.
struct OneByteForms {
    std::int8_t sizes, fmoduleOffsets, aframeOffsets;
    OneByteForms(bool sizeBytes, bool fmoduleBytes, bool aframeBytes) {
        game::OrvelLibConfig& settings = game::config();
        // std::exchange keeps each switch's earlier value, and the destructor puts that value
        // back, whatever it was. A switch set to 0 selects one-byte values.
        sizes = std::exchange(settings.USE_MODULE_WH_SHORTS, sizeBytes ? 0 : 1);
        fmoduleOffsets = std::exchange(settings.USE_FMODULE_XY_SHORTS, fmoduleBytes ? 0 : 1);
        aframeOffsets = std::exchange(settings.USE_AFRAME_XY_SHORTS, aframeBytes ? 0 : 1);
    }
    ~OneByteForms() {
        game::OrvelLibConfig& settings = game::config();
        settings.USE_MODULE_WH_SHORTS = sizes;
        settings.USE_FMODULE_XY_SHORTS = fmoduleOffsets;
        settings.USE_AFRAME_XY_SHORTS = aframeOffsets;
    }
};

TEST_F(SpriteLoad, WithASixteenBitFormSwitchedOffItsValuesAreOneByteInTheDataAndInTablesOfBytes) {
    using namespace game::sprite_format;
    struct Case {
        const char* name;
        bool sizeBytes, fmoduleBytes, aframeBytes;
        std::uint32_t format;
        bool columns;
    };
    // Each form is tried both with and without its own format bit, so a switched-off form reads
    // one byte per value whatever the format word asks for.
    const Case cases[] = {
        {"sizes, bit 0x10 clear", true, false, false, kFrameBoxes, false},
        {"sizes, bit 0x10 set", true, false, false, kModuleSizeShorts | kFrameBoxes, false},
        {"frame-module offsets and boxes, bit 0x400 set", false, true, false,
         kModuleSizeShorts | kOffsetShorts | kFrameBoxes, false},
        {"animation-frame offsets, bit 0x40000 set", false, false, true, kAFrameOffsetShorts | kFrameBoxes,
         false},
        {"all three in columns, every bit set", true, true, true,
         kModuleSizeShorts | kOffsetShorts | kAFrameOffsetShorts | kFrameBoxes, true},
        {"all three in columns, no bit set", true, true, true, kFrameBoxes, true},
    };
    for (const Case& c : cases) {
        for (std::uint32_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed);
            // Values a byte holds (module sides of 130 and more among them),
            // laid out under the format as the switches say.
            SpriteModel model = c.columns ? columnModel(seed, kFrameBoxes)
                                          : datakit::randomSprite(seed, {.format = kFrameBoxes});
            model.format = c.format;
            // These model switches tell the writer to store each matching value in a single byte.
            model.switches.moduleSizeBytes = c.sizeBytes;
            model.switches.fmoduleOffsetBytes = c.fmoduleBytes;
            model.switches.aframeOffsetBytes = c.aframeBytes;
            const datakit::Bytes bytes = datakit::writeSprite(model);
            // The switches are set before the load and held until the iteration ends.
            const OneByteForms forms(c.sizeBytes, c.fmoduleBytes, c.aframeBytes);
            // The column switch is set just for the load and put back right after it.
            const std::int8_t columns = std::exchange(game::config().USE_MODULE_COLUMNS, c.columns ? 1 : 0);
            ASprite* sprite = loadSprite(bytes);
            game::config().USE_MODULE_COLUMNS = columns;
            expectAnswersLikeModel(*sprite, model);
            EXPECT_EQ(sprite->structureProblem(), "");
            // m_loadEnd must equal the data size: every byte is consumed, no more and no fewer, so
            // the one-byte widths matched the writer's.
            EXPECT_EQ(sprite->m_loadEnd, static_cast<std::int32_t>(bytes.size())) << "every byte read";
            EXPECT_EQ(sprite->m_moduleWidthBytes != nullptr, c.sizeBytes);
            EXPECT_EQ(sprite->m_moduleWidths == nullptr, c.sizeBytes);
            EXPECT_EQ(sprite->m_fmoduleXBytes != nullptr, c.fmoduleBytes);
            EXPECT_EQ(sprite->m_fmoduleX == nullptr, c.fmoduleBytes);
            // A sprite without animation frames gets neither table.
            EXPECT_EQ(sprite->m_aframeXBytes != nullptr, c.aframeBytes && !model.aframes.empty());
            EXPECT_EQ(sprite->m_aframeX == nullptr, c.aframeBytes || model.aframes.empty());
            // When frame-module offsets are one byte, the boxes are held in byte form too, so no
            // short box table exists.
            if (c.fmoduleBytes && !model.boxes.empty()) {
                EXPECT_EQ(sprite->m_boxesShort, nullptr) << "boxes are one byte a value too";
            }
            sprite->freeModuleData();
            EXPECT_EQ(sprite->m_moduleWidthBytes, nullptr);
            EXPECT_EQ(sprite->m_moduleHeightBytes, nullptr);
        }
    }
    EXPECT_FALSE(log.contains("NullPointer"));
    EXPECT_FALSE(log.contains("OutOfBounds"));
}

TEST_F(SpriteLoad, TheQueriesReadTheByteTablesSizesUnsignedAndOffsetsSigned) {
    using namespace game::sprite_format;
    SpriteModel model;
    // Every 16-bit format bit is set, yet all three one-byte forms are switched on.
    model.format = kModuleSizeShorts | kOffsetShorts | kAFrameOffsetShorts | kFrameBoxes;
    model.switches = {.moduleSizeBytes = true, .fmoduleOffsetBytes = true, .aframeOffsetBytes = true};
    // The values sit at the byte limits: 200 and 255 fit only an unsigned byte, and -128 and 127
    // only a signed one.
    model.modules = {{.type = 2, .colour = 0xFF00FF00u, .width = 200, .height = 255, .params = {}},
                     {.type = 0, .width = 3, .height = 1, .params = {}}};
    model.fmodules = {{.module = 0, .x = -1, .y = -128}, {.module = 1, .x = 127, .y = 0}};
    model.boxes = {{.x = -1, .y = -128, .width = 200, .height = 255}};
    model.frames = {{.fmoduleCount = 2, .firstFModule = 0, .boxCount = 1}};
    model.aframes = {{.frame = 0, .time = 3, .x = 127, .y = -2}};
    model.anims = {{.aframeCount = 1, .firstAFrame = 0}};
    const OneByteForms forms(true, true, true);
    ASprite* sprite = loadSprite(datakit::writeSprite(model));
    rt::IntArray* box = rt::newIntArray(4);
    // The box is queried plain and then mirrored. Mirroring gives a left of -(-1 + 200) = -199.
    sprite->getFrameBox(0, 0, box, 0);
    const std::vector<std::int32_t> plainBox = ints(box, 4);
    sprite->getFrameBox(0, 0, box, 1);
    const std::vector<std::int32_t> mirroredBox = ints(box, 4);
    // The smallest sprite of the load's own cases reads the same with every
    // 16-bit form off: its format word sets none of their bits.
    ASprite* smallest = loadSprite({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0xFE, 0xFF,
                                    0x00, 0x00, 0xFF, 0x10, 0x08, 0x01, 0x00, 0x00, 0xFE, 0x03,
                                    0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    struct Row {
        const char* query;
        std::int32_t got, expected;
    };
    // Sizes read unsigned, so 200 and 255 survive, while offsets read signed, so -1 and -128
    // survive. The frame measures combine both kinds of value.
    const Row rows[] = {
        {"getModuleWidth of byte 0xC8", sprite->getModuleWidth(0), 200},
        {"getModuleHeight of byte 0xFF", sprite->getModuleHeight(0), 255},
        {"getFModuleX of byte 0xFF", sprite->getFModuleX(0, 0), -1},
        {"getFModuleY of byte 0x80", sprite->getFModuleY(0, 0), -128},
        {"getFModuleOffsetX of byte 0x7F", sprite->getFModuleOffsetX(1), 127},
        {"getAFrameOffsetX of byte 0x7F", sprite->getAFrameOffsetX(0), 127},
        {"getAFrameOffsetY of byte 0xFE", sprite->getAFrameOffsetY(0), -2},
        {"getFrameLeft, measured from the byte tables", game::getFrameLeft(sprite, 0), -1},
        {"getFrameWidth: -1 to 199, the 3-wide module inside", game::getFrameWidth(sprite, 0), 200},
        {"getFrameHeight: -128 to 127", game::getFrameHeight(sprite, 0), 255},
        {"smallest: getModuleWidth", smallest->getModuleWidth(0), 16},
        {"smallest: getModuleHeight", smallest->getModuleHeight(0), 8},
        {"smallest: getFModuleX", smallest->getFModuleX(0, 0), -2},
        {"smallest: getFModuleY", smallest->getFModuleY(0, 0), 3},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.got, row.expected) << row.query;
    EXPECT_EQ(plainBox, (std::vector<std::int32_t>{-1, -128, 200, 255}));
    EXPECT_EQ(mirroredBox, (std::vector<std::int32_t>{-199, -128, 200, 255}));
    // None of the three short tables is made under the one-byte forms.
    EXPECT_EQ(sprite->m_moduleWidths, nullptr);
    EXPECT_EQ(sprite->m_fmoduleX, nullptr);
    EXPECT_EQ(sprite->m_aframeX, nullptr);
    // The smallest sprite also gets byte tables, and its values read the same as they do with the
    // 16-bit forms.
    EXPECT_NE(smallest->m_moduleWidthBytes, nullptr);
    EXPECT_FALSE(log.contains("NullPointer"));
}

} // namespace
