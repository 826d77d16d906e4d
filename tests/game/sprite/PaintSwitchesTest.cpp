// The painters' paths behind configuration switches this game leaves off:
// each case sets its switch, paints through the painters and compares with
// what the switch promises; the fixture's set-up puts every switch back.

#include "game/sprite/ImageCaches.h"
#include "game/sprite/Paint.h"
#include "tests/game/sprite/PaintFixture.h"
#include "tests/support/DrawingLog.h"

#include <functional>

namespace {

using namespace sprite_testing;
using datakit::SpriteModel;
using game::ASprite;
using game::config;

struct PaintSwitchesTest : PaintTest {};

constexpr std::uint32_t kSwitchRed = 0xFFFF0000u;
constexpr std::uint32_t kSwitchBlue = 0xFF0000FFu;
constexpr std::uint32_t kSwitchGreen = 0xFF00FF00u;

// An image module of w x h palette indexes, row by row.
void addPatternModule(SpriteModel& model, std::uint16_t w, std::uint16_t h,
                      std::vector<std::uint8_t> indexes) {
    model.modules.push_back({.type = 0, .width = w, .height = h, .params = {}});
    model.pixels->indexes.push_back(std::move(indexes));
}

// Frame 0 of three modules, each with a corner of another colour so that a
// wrong mirror or turn shows: A (3 x 2) at (1, 0); B (2 x 3) at (-4, -2)
// with its own flags `bFlags`; C (2 x 2) at (0, -3) mirrored in x.
ASprite* patternSprite(std::uint8_t bFlags) {
    SpriteModel model = paletteModel({0, kSwitchRed, kSwitchBlue, kSwitchGreen});
    addPatternModule(model, 3, 2, {1, 2, 2, 2, 2, 2});
    addPatternModule(model, 2, 3, {3, 1, 1, 1, 1, 1});
    addPatternModule(model, 2, 2, {2, 3, 3, 3});
    addFrame(model, {{.module = 0, .x = 1, .y = 0},
                     {.module = 1, .x = -4, .y = -2, .flags = bFlags},
                     {.module = 2, .x = 0, .y = -3, .flags = 1}});
    return loadSprite(datakit::writeSprite(model));
}

constexpr std::int32_t kPictureSide = 32;
constexpr std::int32_t kPictureOrigin = 16;

// `picture` (drawn with its origin at the canvas's centre) as the whole
// frame transformed by `flags` shows it: mirrors, then the quarter turn
// clockwise about the origin.
std::vector<std::uint16_t> wholeTransformed(const std::vector<std::uint16_t>& picture, std::int32_t flags) {
    std::vector<std::uint16_t> out(picture.size(), 0);
    for (std::int32_t y = 0; y < kPictureSide; ++y)
        for (std::int32_t x = 0; x < kPictureSide; ++x) {
            std::int32_t px = x - kPictureOrigin, py = y - kPictureOrigin;
            if (flags & 1)
                px = -px - 1;
            if (flags & 2)
                py = -py - 1;
            if (flags & 4) {
                const std::int32_t turned = -py - 1;
                py = px;
                px = turned;
            }
            out[static_cast<std::size_t>((py + kPictureOrigin) * kPictureSide + px + kPictureOrigin)] =
                picture[static_cast<std::size_t>(y * kPictureSide + x)];
        }
    return out;
}

std::vector<std::uint16_t> paintedPicture(ASprite* sprite, std::int32_t flags) {
    Canvas canvas(kPictureSide, kPictureSide);
    game::paintFrame(sprite, canvas.graphics, 0, kPictureOrigin, kPictureOrigin, flags, 0, 0);
    return canvas.pixels();
}

// How a frame's flags place its frame-modules under the switches of offset
// mirroring, offset turning and flag composition: the flags that paint the
// frame as the whole picture of flags 0 transformed, and those that do not.
TEST_F(PaintSwitchesTest, FrameTransformSwitchesDecideWhetherAFrameTurnsAsOnePicture) {
    struct Case {
        const char* name;
        std::function<void()> set;
        std::uint8_t bFlags; // B's own flags: a quarter turn tells the compositions apart
        std::vector<std::int32_t> whole, notWhole;
    };
    const Case cases[] = {
        {"exclusive or, as this game", [] {}, 0, {0, 1, 2, 3}, {4, 5, 6, 7}},
        {"rotation offsets", [] { config().USE_ROTATION_OFFSETS = 1; }, 0, {0, 1, 2, 3, 4, 5, 6, 7}, {}},
        // By exclusive or, a turned module in a frame mirrored once is
        // mirrored before its turn instead of after it, and in a turned
        // frame not turned at all.
        {"rotation offsets, a turned module",
         [] { config().USE_ROTATION_OFFSETS = 1; },
         4,
         {0, 3},
         {1, 2, 4}},
        {"composition tables, a turned module",
         [] { config().COMPOSE_FLAGS_BY_TABLE = 1; },
         4,
         {0, 1, 2, 3, 4, 5, 6, 7},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::OrvelLibConfig::staticInit();
        c.set();
        ASprite* sprite = patternSprite(c.bFlags);
        const std::vector<std::uint16_t> upright = paintedPicture(sprite, 0);
        for (std::int32_t flags : c.whole)
            EXPECT_EQ(paintedPicture(sprite, flags), wholeTransformed(upright, flags)) << "flags " << flags;
        for (std::int32_t flags : c.notWhole)
            EXPECT_NE(paintedPicture(sprite, flags), wholeTransformed(upright, flags)) << "flags " << flags;
        // The measure follows the drawing: the frame's rectangle turned.
        if (c.notWhole.empty()) {
            rt::IntArray* rect = rt::newIntArray(4);
            game::getFrameRect(sprite, rect, 0, 0, 0, 0);
            const std::vector<std::int32_t> r = ints(rect, 4);
            game::getFrameRect(sprite, rect, 0, 0, 0, 4);
            EXPECT_EQ(ints(rect, 4), (std::vector<std::int32_t>{-r[3], r[0], -r[1], r[2]}));
        }
    }
    game::OrvelLibConfig::staticInit();
    EXPECT_FALSE(log.contains("Exception"));
}

// With the no-flips switch, or the mirror-offsets switch off, mirror flags
// mirror each module in place and leave every offset, of frame-modules and
// of animation frames, as it is.
TEST_F(PaintSwitchesTest, WithoutFlipsMirrorsLeaveOffsetsInPlace) {
    SpriteModel model = paletteModel({0, kSwitchRed, kSwitchBlue});
    addPatternModule(model, 3, 2, {1, 2, 2, 2, 2, 2});
    addFrame(model, {{.module = 0, .x = 4, .y = 3}});
    addAnim(model, {{.frame = 0, .time = 1, .x = 5, .y = 2}});
    ASprite* sprite = loadSprite(datakit::writeSprite(model));
    const std::uint16_t r = on565(kSwitchRed), b = on565(kSwitchBlue);
    struct Case {
        bool noFlips, mirrorOffsets;
        std::int32_t flags;
        std::vector<std::int32_t> bounds;
        std::uint16_t topLeft; // the drawn rectangle's top-left pixel
    };
    // Painted at (30, 30) with hotspot (10, 10): the frame's origin at
    // (25, 22), or mirrored in x at (15, 22) with the module left of it.
    for (const Case& c :
         {Case{false, true, 0, {29, 25, 32, 27}, r}, Case{false, true, 1, {8, 25, 11, 27}, b},
          Case{true, true, 1, {29, 25, 32, 27}, b}, Case{true, true, 3, {29, 25, 32, 27}, b},
          Case{false, false, 1, {29, 25, 32, 27}, b}, Case{false, false, 3, {29, 25, 32, 27}, b}}) {
        SCOPED_TRACE(testing::Message() << "no flips " << c.noFlips << ", mirror offsets " << c.mirrorOffsets
                                        << ", flags " << c.flags);
        config().NO_FLIPS = c.noFlips ? 1 : 0;
        config().USE_MIRROR_OFFSETS = c.mirrorOffsets ? 1 : 0;
        Canvas canvas(48, 48);
        game::paintAFrame(sprite, canvas.graphics, 0, 0, 30, 30, c.flags, 10, 10);
        EXPECT_EQ(canvas.bounds(), c.bounds);
        EXPECT_EQ(canvas.at(c.bounds[0], c.bounds[1]), c.topLeft);
    }
}

// The module-level switches, each against the same paint with it off.
TEST_F(PaintSwitchesTest, ModuleSwitchesChangeOnlyWhatTheyName) {
    SpriteModel model = paletteModel({0, kSwitchRed, kSwitchBlue});
    addPatternModule(model, 3, 2, {1, 2, 2, 2, 2, 2});                                               // 0
    addPrimitive(model, {.type = 1, .colour = kSwitchGreen, .width = 5, .height = 4, .params = {}}); // 1
    addFrame(model, {{.module = 0}});
    addFrame(model, {{.module = 1}});
    rt::IntArray* buffer = game::ensurePixelBuffer(16);

    {
        SCOPED_TRACE("rectangle outline at full size");
        ASprite* sprite = loadSprite(datakit::writeSprite(model));
        for (bool full : {false, true}) {
            config().RECT_OUTLINE_FULL_SIZE = full ? 1 : 0;
            Canvas canvas(16, 16);
            game::paintFrame(sprite, canvas.graphics, 1, 2, 2, 0, 0, 0);
            EXPECT_EQ(canvas.bounds(), full ? (std::vector<std::int32_t>{2, 2, 8, 7})
                                            : (std::vector<std::int32_t>{2, 2, 7, 6}));
        }
        config().RECT_OUTLINE_FULL_SIZE = 0;
    }
    {
        SCOPED_TRACE("no clip test");
        screen.graphics->setClip(10, 10, 10, 10);
        for (bool noClipTest : {false, true}) {
            config().NO_CLIP_TEST = noClipTest ? 1 : 0;
            ASprite* sprite = loadSprite(datakit::writeSprite(model));
            rt::IntArray::set(buffer, 0, 0x1234);
            game::paintFrame(sprite, screen.graphics, 0, 30, 30, 0, 0, 0);
            EXPECT_EQ(rt::IntArray::get(buffer, 0) != 0x1234, noClipTest) << "decoded";
        }
        config().NO_CLIP_TEST = 0;
        EXPECT_EQ(screen.bounds(), (std::vector<std::int32_t>{0, 0, 0, 0})) << "the clip still holds";
        screen.graphics->setClip(0, 0, 64, 64);
    }
    {
        SCOPED_TRACE("paint suspend");
        ASprite* sprite = loadSprite(datakit::writeSprite(model));
        game::spriteStatics().s_paintSuspended = 1;
        for (bool suspend : {false, true}) {
            config().USE_PAINT_SUSPEND = suspend ? 1 : 0;
            Canvas canvas(16, 16);
            game::paintFrame(sprite, canvas.graphics, 0, 1, 1, 0, 0, 0);
            game::paintFrame(sprite, canvas.graphics, 1, 8, 8, 0, 0, 0);
            EXPECT_EQ(canvas.bounds(), suspend ? (std::vector<std::int32_t>{0, 0, 0, 0})
                                               : (std::vector<std::int32_t>{1, 1, 13, 12}));
            EXPECT_EQ(game::getFrameWidth(sprite, 0), 3) << "still measured";
        }
        game::spriteStatics().s_paintSuspended = 0;
        config().USE_PAINT_SUSPEND = 0;
    }
    {
        SCOPED_TRACE("transform by copy");
        ASprite* sprite = loadSprite(datakit::writeSprite(model));
        game::buildCacheImages(sprite, 0, 0, -1, -1);
        ASSERT_NE(sprite->getModuleImage(0, 0), nullptr);
        for (std::int32_t flags = 0; flags < 8; ++flags) {
            Canvas byRegion(12, 12), byCopy(12, 12);
            game::paintFrame(sprite, byRegion.graphics, 0, 5, 5, flags, 0, 0);
            config().TRANSFORM_BY_COPY = 1;
            game::paintFrame(sprite, byCopy.graphics, 0, 5, 5, flags, 0, 0);
            config().TRANSFORM_BY_COPY = 0;
            EXPECT_EQ(byCopy.pixels(), byRegion.pixels()) << "flags " << flags;
            EXPECT_NE(byCopy.bounds(), (std::vector<std::int32_t>{0, 0, 0, 0}));
        }
    }
    EXPECT_FALSE(log.contains("Exception"));
}

// The painters' switches this game has on, each turned off: without the
// measure mode a frame measures as nothing; without modules decoded to ARGB
// pixels, or without decoded pixels drawn with drawRGB, an image module
// with no image draws nothing, while a module image and a primitive module
// still draw.
TEST_F(PaintSwitchesTest, TheGamesPaintSwitchesOffTakeTheirPathAway) {
    SpriteModel model = paletteModel({0, kSwitchRed, kSwitchBlue});
    addPatternModule(model, 3, 2, {1, 2, 2, 2, 2, 2});                                               // 0
    addPrimitive(model, {.type = 2, .colour = kSwitchGreen, .width = 2, .height = 2, .params = {}}); // 1
    addFrame(model, {{.module = 0}, {.module = 1, .x = 4}});
    using game::OrvelLibConfig;
    struct Case {
        const char* name;
        std::int8_t OrvelLibConfig::*off; // null: this game's switches
        bool cached;                      // module images built before the switch goes off
        std::vector<std::int32_t> bounds; // painted at (2, 2)
        std::vector<std::int32_t> rect;   // measured at (0, 0)
    };
    const std::vector<std::int32_t> measured = {0, 0, 6, 2};
    const std::vector<std::int32_t> nothingMeasured = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    const Case cases[] = {
        {"as this game", nullptr, false, {2, 2, 8, 4}, measured},
        {"no measure mode", &OrvelLibConfig::USE_MEASURE_MODE, false, {2, 2, 8, 4}, nothingMeasured},
        {"no ARGB pixels", &OrvelLibConfig::USE_ARGB_PIXELS, false, {6, 2, 8, 4}, measured},
        {"no ARGB pixels, images cached", &OrvelLibConfig::USE_ARGB_PIXELS, true, {2, 2, 8, 4}, measured},
        {"no pixel blocks", &OrvelLibConfig::DRAW_MODULES_AS_RGB, false, {6, 2, 8, 4}, measured},
        {"no pixel blocks, images cached",
         &OrvelLibConfig::DRAW_MODULES_AS_RGB,
         true,
         {2, 2, 8, 4},
         measured},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::OrvelLibConfig::staticInit();
        ASprite* sprite = loadSprite(datakit::writeSprite(model));
        if (c.cached)
            game::buildCacheImages(sprite, 0, 0, -1, -1);
        if (c.off)
            config().*c.off = 0;
        Canvas canvas(12, 8);
        game::paintFrame(sprite, canvas.graphics, 0, 2, 2, 0, 0, 0);
        EXPECT_EQ(canvas.bounds(), c.bounds);
        EXPECT_EQ(canvas.at(7, 3), on565(kSwitchGreen));
        rt::IntArray* rect = rt::newIntArray(4);
        game::getFrameRect(sprite, rect, 0, 0, 0, 0);
        EXPECT_EQ(ints(rect, 4), c.rect);
    }
    game::OrvelLibConfig::staticInit();
    EXPECT_FALSE(log.contains("Exception"));
}

// A frame's plain modules are what its paint draws with drawRGB as this
// game paints it: drawn so they give the frame's pixels. Any switch, flag,
// primitive or tap that takes the paint another way, or too little room,
// answers -1.
TEST_F(PaintSwitchesTest, PlainFrameModulesGiveTheFramesPixelsOrStandDown) {
    SpriteModel model = paletteModel({0x80FFFFFFu, kSwitchRed, 0x40000000u | (kSwitchBlue & 0xFFFFFF)});
    addPatternModule(model, 3, 2, {1, 2, 0, 2, 2, 1});                                               // 0
    addPatternModule(model, 2, 3, {2, 1, 1, 0, 1, 2});                                               // 1
    addPrimitive(model, {.type = 2, .colour = kSwitchGreen, .width = 2, .height = 2, .params = {}}); // 2
    addFrame(model, {{.module = 0, .x = 1, .y = 0}, {.module = 1, .x = -4, .y = -2}});
    addFrame(model, {{.module = 0}, {.module = 1, .flags = 1}});
    addFrame(model, {{.module = 0}, {.module = 2}});
    using game::OrvelLibConfig;
    struct Case {
        const char* name;
        std::int8_t OrvelLibConfig::*flip; // null: this game's switches
        std::int32_t frame;
        std::int32_t capacity;
        std::int32_t answer;
    };
    const Case cases[] = {
        {"as this game", nullptr, 0, 4, 2},
        {"no room", nullptr, 0, 1, -1},
        {"a frame-module's flags", nullptr, 1, 4, -1},
        {"a primitive", nullptr, 2, 4, -1},
        {"no such frame", nullptr, 3, 4, -1},
        {"no pixel blocks", &OrvelLibConfig::DRAW_MODULES_AS_RGB, 0, 4, -1},
        {"the image budget", &OrvelLibConfig::USE_IMAGE_BUDGET, 0, 4, -1},
        {"reused pixels", &OrvelLibConfig::REUSE_LAST_MODULE, 0, 4, -1},
        {"kept ARGB", &OrvelLibConfig::KEEP_MODULE_ARGB, 0, 4, -1},
        {"frame images", &OrvelLibConfig::USE_FRAME_IMAGES, 0, 4, -1},
        {"no drawRGB", &OrvelLibConfig::NO_DRAW_RGB, 0, 4, -1},
        {"drawRGB untranslated", &OrvelLibConfig::DRAW_RGB_UNTRANSLATED, 0, 4, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::OrvelLibConfig::staticInit();
        if (c.flip)
            config().*c.flip = static_cast<std::int8_t>(!(config().*c.flip));
        ASprite* sprite = loadSprite(datakit::writeSprite(model));
        Canvas painted(12, 8, 0x336699);
        Canvas drawn(12, 8, 0x336699);
        game::PlainModule modules[4];
        EXPECT_EQ(game::plainFrameModules(sprite, drawn.graphics, c.frame, modules, c.capacity), c.answer);
        if (c.answer < 0)
            continue;
        game::paintFrame(sprite, painted.graphics, c.frame, 6, 4, 0, 0, 0);
        for (std::int32_t k = 0; k < c.answer; ++k) {
            const game::PlainModule& m = modules[k];
            drawn.graphics->drawRGB(m.pixels, 0, m.width, 6 + m.x, 4 + m.y, m.width, m.height, m.alpha);
        }
        EXPECT_EQ(drawn.pixels(), painted.pixels());
    }
    game::OrvelLibConfig::staticInit();
    {
        testing_support::DrawingLog tap;
        Canvas canvas(12, 8);
        game::PlainModule modules[4];
        EXPECT_EQ(
            game::plainFrameModules(loadSprite(datakit::writeSprite(model)), canvas.graphics, 0, modules, 4),
            -1)
            << "the drawing tap hears every paint";
    }
    EXPECT_FALSE(log.contains("Exception"));
}

// The image budget turns an uncached module into its image on the first
// paint; reuse keeps the last painted module's pixels for the next paint of
// the same sprite, module and palette, until the sprite's pixels go.
TEST_F(PaintSwitchesTest, BudgetImagesAndReusedPixelsPaintAsTheDecodedModule) {
    SpriteModel model = paletteModel({0, kSwitchRed, kSwitchBlue});
    addPatternModule(model, 3, 2, {1, 2, 2, 2, 2, 2});
    addPatternModule(model, 2, 2, {2, 2, 1, 1});
    addFrame(model, {{.module = 0}, {.module = 1, .x = 4}});
    ASprite* plain = loadSprite(datakit::writeSprite(model));
    Canvas expected(16, 16);
    game::paintFrame(plain, expected.graphics, 0, 10, 3, 1, 0, 0);

    config().USE_IMAGE_BUDGET = 1;
    ASprite* budgeted = loadSprite(datakit::writeSprite(model));
    EXPECT_EQ(budgeted->getModuleImage(0, 0), nullptr);
    for (int pass = 0; pass < 2; ++pass) {
        Canvas canvas(16, 16);
        game::paintFrame(budgeted, canvas.graphics, 0, 10, 3, 1, 0, 0);
        EXPECT_EQ(canvas.pixels(), expected.pixels()) << "pass " << pass;
        EXPECT_NE(budgeted->getModuleImage(0, 0), nullptr);
        EXPECT_NE(budgeted->getModuleImage(1, 0), nullptr);
    }
    config().USE_IMAGE_BUDGET = 0;

    config().REUSE_LAST_MODULE = 1;
    ASprite* reusing = loadSprite(datakit::writeSprite(model));
    EXPECT_FALSE(ASprite::canReuseLastModule());
    for (int pass = 0; pass < 2; ++pass) {
        Canvas canvas(16, 16);
        game::paintFrame(reusing, canvas.graphics, 0, 10, 3, 1, 0, 0);
        EXPECT_EQ(canvas.pixels(), expected.pixels()) << "pass " << pass;
    }
    EXPECT_TRUE(ASprite::canReuseLastModule());
    EXPECT_EQ(game::spriteStatics().s_lastModuleKey, 1) << "module 1 in palette 0 was the last";
    game::paintModule(reusing, screen.graphics, 1, 0, 0, 0);
    EXPECT_EQ(screen.at(0, 0), on565(kSwitchBlue));
    // A sprite whose pixels go takes what was kept from them along.
    reusing->freePixelData();
    EXPECT_FALSE(ASprite::canReuseLastModule());
    EXPECT_EQ(game::spriteStatics().s_lastModulePixels, nullptr);
    config().REUSE_LAST_MODULE = 0;
    EXPECT_FALSE(log.contains("Exception"));
}

// A masked sprite shows a frame's frame-modules by the bits of the module
// mask that the blank modules before them select.
TEST_F(PaintSwitchesTest, ModuleMaskShowsTheFrameModulesOfItsSetBits) {
    SpriteModel model = paletteModel({0, kSwitchRed, kSwitchBlue});
    addPrimitive(model, {.type = 5, .width = 9, .height = 9, .params = {}}); // 0: selects bit 0
    addPrimitive(model, {.type = 5, .width = 9, .height = 9, .params = {}}); // 1: selects bit 1
    addFlatModule(model, 2, 2, 1);                                           // 2: red
    addFlatModule(model, 2, 2, 2);                                           // 3: blue
    addFrame(model, {{.module = 2, .x = 0},
                     {.module = 0},
                     {.module = 3, .x = 3},
                     {.module = 1},
                     {.module = 2, .x = 6},
                     {.module = 3, .x = 9}});
    ASprite* sprite = loadSprite(datakit::writeSprite(model));
    sprite->m_flags = 2; // the sprite's flag of masking; nothing in this game sets it
    struct Case {
        bool on;
        std::int32_t mask;
        std::vector<std::int32_t> bounds;
        std::int32_t width; // measured
    };
    for (const Case& c :
         {Case{false, 0, {0, 0, 11, 2}, 11}, Case{true, 0, {0, 0, 0, 0}, INT32_MIN},
          Case{true, 1, {3, 0, 5, 2}, 2}, Case{true, 2, {6, 0, 11, 2}, 5}, Case{true, 3, {3, 0, 11, 2}, 8}}) {
        SCOPED_TRACE(testing::Message() << "on " << c.on << ", mask " << c.mask);
        config().USE_MODULE_MASKS = c.on ? 1 : 0;
        game::spriteStatics().s_moduleMask = c.mask;
        Canvas canvas(16, 4);
        game::paintFrame(sprite, canvas.graphics, 0, 0, 0, 0, 0, 0);
        EXPECT_EQ(canvas.bounds(), c.bounds);
        if (c.mask != 0 || !c.on) {
            rt::IntArray* rect = rt::newIntArray(4);
            game::getFrameRect(sprite, rect, 0, 0, 0, 0);
            // Switched off, the blank modules count in the measure.
            EXPECT_EQ(rt::IntArray::get(rect, 2) - rt::IntArray::get(rect, 0), c.on ? c.width : 11);
        }
    }
    // A sprite without the flag is not masked.
    sprite->m_flags = 0;
    config().USE_MODULE_MASKS = 1;
    game::spriteStatics().s_moduleMask = 0;
    Canvas canvas(16, 4);
    game::paintFrame(sprite, canvas.graphics, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(canvas.bounds(), (std::vector<std::int32_t>{0, 0, 11, 2}));
}

// A hyper frame-module paints the frame its record names at its offset,
// mirrored with the holding frame; frames that hold each other stop.
TEST_F(PaintSwitchesTest, HyperFrameModulesPaintTheFrameTheyName) {
    SpriteModel model = paletteModel({0, kSwitchRed, kSwitchBlue});
    addFlatModule(model, 2, 1, 1); // 0: red
    addFlatModule(model, 1, 2, 2); // 1: blue
    addFrame(model, {{.module = 1, .x = 1, .y = 1}});
    addFrame(model, {{.module = 0, .x = 3, .y = 1, .flags = 16}});
    addFrame(model, {{.module = 2, .flags = 16}, {.module = 1}}); // holds itself
    ASprite* sprite = loadSprite(datakit::writeSprite(model));
    const std::uint16_t r = on565(kSwitchRed), b = on565(kSwitchBlue);
    struct Case {
        bool on;
        std::int32_t frame, flags;
        std::vector<std::int32_t> bounds;
        std::uint16_t colour;
    };
    // Frame 1 at (10, 10): off, red module 0 at (13, 11); on, frame 0 at
    // (13, 11), its blue module at (14, 12); mirrored in x, frame 0 at
    // (7, 11) mirrored, its module at (5, 12).
    for (const Case& c : {Case{false, 1, 0, {13, 11, 15, 12}, r}, Case{true, 1, 0, {14, 12, 15, 14}, b},
                          Case{true, 1, 1, {5, 12, 6, 14}, b}, Case{true, 2, 0, {10, 10, 11, 12}, b}}) {
        SCOPED_TRACE(testing::Message() << "on " << c.on << ", frame " << c.frame << ", flags " << c.flags);
        config().USE_HYPER_FRAMES = c.on ? 1 : 0;
        Canvas canvas(24, 24);
        game::paintFrame(sprite, canvas.graphics, c.frame, 10, 10, c.flags, 0, 0);
        EXPECT_EQ(canvas.bounds(), c.bounds);
        EXPECT_EQ(canvas.at(c.bounds[0], c.bounds[1]), c.colour);
    }
    EXPECT_EQ(game::paintStatics().s_hyperFrameDepth, 0);
    EXPECT_FALSE(log.contains("Exception"));
}

} // namespace
