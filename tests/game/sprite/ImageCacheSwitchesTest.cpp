// The module pixels' and image cache's paths behind configuration switches
// this game leaves off: the switched palette formats, kept ARGB copies, 16-bit module data
// offsets and a module data array a module, images scaled to the screen,
// and the frame cache following mappings, frame-module palettes and hyper
// frame-modules. The fixture's set-up puts every switch back.

#include "game/framework/GameGraphics.h"
#include "game/sprite/ImageCaches.h"
#include "game/sprite/Paint.h"
#include "tests/game/sprite/PaintFixture.h"

#include <functional>

namespace {

using namespace sprite_testing;
using datakit::SpriteModel;
using game::ASprite;
using game::config;

struct ImageCacheSwitchesTest : PaintTest {};

// Two palettes; module 0 (3 x 2) opaque but for nothing, module 1 (2 x 2)
// with a transparent pixel; frame 0 holds both.
SpriteModel twoModuleModel() {
    SpriteModel model = paletteModel({0, 0xFFFF0000u, 0xFF0000FFu});
    model.pixels->palettes.push_back({0, 0xFF00FF00u, 0xFFFFFF00u});
    model.modules.push_back({.type = 0, .width = 3, .height = 2, .params = {}});
    model.pixels->indexes.push_back({1, 2, 2, 2, 2, 2});
    model.modules.push_back({.type = 0, .width = 2, .height = 2, .params = {}});
    model.pixels->indexes.push_back({0, 2, 1, 1});
    addFrame(model, {{.module = 0}, {.module = 1, .x = 4}});
    return model;
}

void addPatternModuleOf(SpriteModel& model, std::uint16_t w, std::uint16_t h,
                        std::vector<std::uint8_t> indexes) {
    model.modules.push_back({.type = 0, .width = w, .height = h, .params = {}});
    model.pixels->indexes.push_back(std::move(indexes));
}

std::vector<std::int32_t> argbOf(rt::IntArray* pixels) {
    if (!pixels)
        return {};
    auto span = rt::IntArray::span(pixels);
    return {span.begin(), span.end()};
}

// Kept ARGB copies: the cache builder files the decoded pixels in place of
// images, the painters draw them, a rebuild writes over them, and they
// outlive the pixel data until the image caches go.
TEST_F(ImageCacheSwitchesTest, KeptArgbCopiesStandInForModuleImages) {
    ASprite* plain = loadSprite(datakit::writeSprite(twoModuleModel()));
    std::vector<std::vector<std::uint16_t>> expected;
    std::vector<std::vector<std::int32_t>> decoded;
    for (std::int32_t p = 0; p < 2; ++p) {
        plain->setCurrentPalette(p);
        Canvas canvas(16, 8);
        game::paintFrame(plain, canvas.graphics, 0, 8, 3, 1 + p, 0, 0);
        expected.push_back(canvas.pixels());
        const std::vector<std::int32_t> buffer = argbOf(plain->decodeModule(0));
        decoded.emplace_back(buffer.begin(), buffer.begin() + 6);
    }
    struct Case {
        const char* name;
        bool keep, flagged;
        std::int32_t spriteFlags;
        bool kept;
    };
    for (const Case& c : {Case{"off", false, false, 1, false}, Case{"every sprite", true, false, 0, true},
                          Case{"flagged, a flagged sprite", false, true, 1, true},
                          Case{"flagged, another sprite", false, true, 0, false}}) {
        SCOPED_TRACE(c.name);
        config().KEEP_MODULE_ARGB = c.keep ? 1 : 0;
        config().KEEP_MODULE_ARGB_FLAGGED = c.flagged ? 1 : 0;
        ASprite* sprite = loadSprite(datakit::writeSprite(twoModuleModel()));
        sprite->m_flags = c.spriteFlags; // nothing in this game sets a sprite's flags
        EXPECT_EQ(sprite->keepsModuleARGB(), c.kept);
        for (std::int32_t p = 0; p < 2; ++p)
            game::buildCacheImages(sprite, p, 0, -1, -1);
        EXPECT_EQ(sprite->getModuleImage(0, 1) != nullptr, !c.kept);
        EXPECT_EQ(argbOf(sprite->trueColourPixels(0, 1)), c.kept ? decoded[1] : std::vector<std::int32_t>{});
        rt::IntArray* first = sprite->trueColourPixels(0, 0);
        game::buildCacheImages(sprite, 0, 0, -1, -1);
        EXPECT_EQ(sprite->trueColourPixels(0, 0), first) << "written over in place";
        sprite->freePixelData();
        for (std::int32_t p = 0; p < 2; ++p) {
            sprite->setCurrentPalette(p);
            Canvas canvas(16, 8);
            game::paintFrame(sprite, canvas.graphics, 0, 8, 3, 1 + p, 0, 0);
            EXPECT_EQ(canvas.pixels(), expected[static_cast<std::size_t>(p)]) << "palette " << p;
        }
        sprite->freeImageCaches();
        EXPECT_EQ(sprite->trueColourPixels(0, 0), nullptr);
        EXPECT_EQ(sprite->getModuleImage(0, 0), nullptr);
    }
    EXPECT_FALSE(log.contains("Exception"));
}

// Scaled to the screen, module images take the scaled size, by the x shift
// or the x ratio, each side at least 1; without the scaling flag, or with
// the wrappers' switch off, they keep the data's size.
TEST_F(ImageCacheSwitchesTest, ScreenScaledModuleImagesTakeTheScaledSize) {
    const game::GraphicsStatics kept = game::graphicsStatics();
    struct Case {
        const char* name;
        bool on, scaled, byShift;
        std::int32_t shift, numerator, denominator;
        std::int32_t width0, height0, width1, height1;
    };
    for (const Case& c : {Case{"off", false, true, true, 1, 1, 1, 3, 2, 2, 2},
                          Case{"no flag", true, false, true, 1, 1, 1, 3, 2, 2, 2},
                          Case{"shift 1", true, true, true, 1, 1, 1, 6, 4, 4, 4},
                          Case{"ratio 3 / 2", true, true, false, 0, 3, 2, 4, 3, 3, 3},
                          Case{"ratio 1 / 4", true, true, false, 0, 1, 4, 1, 1, 1, 1}}) {
        SCOPED_TRACE(c.name);
        config().USE_SCREEN_SCALE = c.on ? 1 : 0;
        game::GraphicsStatics& g = game::graphicsStatics();
        g.s_screenScaled = c.scaled ? 1 : 0;
        g.s_scaleByShift = c.byShift ? 1 : 0;
        g.s_scaleShiftX = c.shift;
        g.s_scaleNumeratorX = c.numerator;
        g.s_scaleDenominatorX = c.denominator;
        ASprite* sprite = loadSprite(datakit::writeSprite(twoModuleModel()));
        game::buildCacheImages(sprite, 0, 0, -1, -1);
        auto* image0 = sprite->getModuleImage(0, 0);
        auto* image1 = sprite->getModuleImage(1, 0);
        ASSERT_NE(image0, nullptr);
        ASSERT_NE(image1, nullptr);
        EXPECT_EQ((std::vector<std::int32_t>{image0->getWidth(), image0->getHeight(), image1->getWidth(),
                                             image1->getHeight()}),
                  (std::vector<std::int32_t>{c.width0, c.height0, c.width1, c.height1}));
        // The scaled image holds the module's pixels by nearest pixel: its
        // top-left is the module's red corner.
        Canvas canvas(8, 8);
        canvas.graphics->drawImage(image0, 0, 0, 0);
        EXPECT_EQ(canvas.at(0, 0), on565(0xFFFF0000u));
    }
    game::GraphicsStatics& g = game::graphicsStatics();
    g.s_screenScaled = kept.s_screenScaled;
    g.s_scaleByShift = kept.s_scaleByShift;
    g.s_scaleShiftX = kept.s_scaleShiftX;
    g.s_scaleNumeratorX = kept.s_scaleNumeratorX;
    g.s_scaleDenominatorX = kept.s_scaleDenominatorX;
}

// The frame cache builds the images of the modules a frame paints: through
// the current mapping, in each frame-module's palette, and into the frames
// of hyper frame-modules.
TEST_F(ImageCacheSwitchesTest, FrameCacheFollowsWhatTheFramePaints) {
    SpriteModel model = paletteModel({0, 0xFFFF0000u});
    model.pixels->palettes.push_back({0, 0xFF00FF00u});
    for (int m = 0; m < 4; ++m)
        addFlatModule(model, 2, 2, 1);
    addFrame(model, {{.module = 3}});                             // 0
    addFrame(model, {{.module = 1}, {.module = 0, .flags = 16}}); // 1: frame 0 nested
    addFrame(model, {{.module = 2, .flags = 16}});                // 2: holds itself
    // Which of modules 0 to 3 have an image in palettes 0 and 1 after the
    // frame cache of `frame` in palette 0.
    const auto cachedAfter = [&](std::int32_t frame, const std::function<void(ASprite*)>& prepare) {
        ASprite* sprite = loadSprite(datakit::writeSprite(model));
        prepare(sprite);
        game::buildFrameCacheImages(sprite, 0, frame, -1);
        std::vector<std::int32_t> out;
        for (std::int32_t p = 0; p < 2; ++p)
            for (std::int32_t m = 0; m < 4; ++m)
                if (sprite->getModuleImage(m, p))
                    out.push_back(p * 10 + m);
        return out;
    };
    const auto nothing = [](ASprite*) {};
    EXPECT_EQ(cachedAfter(1, nothing), (std::vector<std::int32_t>{0, 1})) << "off: the record's module 0";
    config().USE_HYPER_FRAMES = 1;
    EXPECT_EQ(cachedAfter(1, nothing), (std::vector<std::int32_t>{1, 3}))
        << "module 1 and frame 0's module 3";
    EXPECT_EQ(cachedAfter(2, nothing), (std::vector<std::int32_t>{})) << "a frame holding itself ends";
    config().USE_HYPER_FRAMES = 0;
    config().USE_MODULE_MAPPINGS = 1;
    EXPECT_EQ(cachedAfter(0,
                          [](ASprite* sprite) {
                              rt::ShortArray* table = rt::newShortArray(4);
                              rt::ShortArray::set(table, 3, 2);
                              rt::ObjectArray::set(sprite->m_moduleMappings, 2, table);
                              sprite->setModuleMapping(2);
                          }),
              (std::vector<std::int32_t>{2}))
        << "module 3 mapped to 2";
    EXPECT_FALSE(log.contains("Exception"));
}

// The palette formats only their switches read: each colour as the format
// keeps it, its transparent value as alpha 0, and the module data after the
// palettes read from the right place; off, the palettes stay all 0.
TEST_F(ImageCacheSwitchesTest, SwitchedPaletteFormatsReadTheirColours) {
    struct Case {
        std::uint16_t format;
        std::int8_t game::OrvelLibConfig::*on;
        std::vector<std::uint32_t> written, read;
    };
    const Case cases[] = {
        {0x8808,
         &game::OrvelLibConfig::USE_PIXEL_FORMAT_8808,
         {0, 0xFF123456u, 0xFFFF00FEu},
         {0x00FF00FFu, 0xFF123456u, 0xFFFF00FEu}},
        {0x4444,
         &game::OrvelLibConfig::USE_PIXEL_FORMAT_4444,
         {0, 0x80FF8811u, 0xFF0000FFu},
         {0, 0x88FF8811u, 0xFF0000FFu}},
        {0x6505,
         &game::OrvelLibConfig::USE_PIXEL_FORMAT_6505,
         {0, 0xFFFF0000u, 0xFF00FF00u},
         {0x00FF00FFu, 0xFFF80000u, 0xFF00FC00u}},
        {0x3203,
         &game::OrvelLibConfig::USE_PIXEL_FORMAT_3203,
         {0, 0xFFFF0000u, 0xFF0000FFu},
         {0x00C00000u, 0xFFE00000u, 0xFF0000C0u}},
        // This game's two formats, whose switches are on: off, they read
        // as nothing just as the others do.
        {0x8888,
         &game::OrvelLibConfig::USE_PIXEL_FORMAT_8888,
         {0, 0x80FF8811u, 0xFF0000FFu},
         {0, 0x80FF8811u, 0xFF0000FFu}},
        {0x5515,
         &game::OrvelLibConfig::USE_PIXEL_FORMAT_5515,
         {0, 0xFFFF0000u, 0xFF00FF00u},
         {0, 0xFFF80000u, 0xFF00F800u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.format);
        SpriteModel model = paletteModel(c.written);
        model.pixels->paletteFormat = c.format;
        addPatternModuleOf(model, 3, 1, {0, 1, 2});
        const std::vector<std::uint8_t> bytes = datakit::writeSprite(model);
        for (bool on : {false, true}) {
            config().*c.on = on ? 1 : 0;
            ASprite* sprite = loadSprite(bytes);
            const std::vector<std::int32_t> palette = argbOf(sprite->getPalette(0));
            std::vector<std::int32_t> expected(3, 0);
            if (on)
                std::ranges::transform(c.read, expected.begin(),
                                       [](std::uint32_t v) { return static_cast<std::int32_t>(v); });
            EXPECT_EQ(palette, expected) << "on " << on;
            EXPECT_EQ(sprite->m_hasTransparency != 0, on) << "on " << on;
            if (on) {
                const std::vector<std::int32_t> decoded = argbOf(sprite->decodeModule(0));
                ASSERT_GE(decoded.size(), 3u);
                EXPECT_EQ(std::vector<std::int32_t>(decoded.begin(), decoded.begin() + 3), expected);
            }
            config().*c.on = 0;
        }
    }
}

// The encodings only their switches decode: each module's pixels as its
// palette colours with the alpha the encoding keeps (the top three or five
// bits of it for the one-byte forms); off, the module does not decode.
TEST_F(ImageCacheSwitchesTest, SwitchedEncodingsDecodeTheirPixels) {
    const std::vector<std::uint32_t> colours = {0xFF102030u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    const std::vector<std::uint8_t> indexes = {0, 1, 2, 3, 3, 3, 1};
    const std::vector<std::uint8_t> alphas = {0xFF, 0x80, 0x00, 0x47, 0x47, 0x47, 0xFE};
    struct Case {
        std::uint16_t encoding;
        std::int8_t game::OrvelLibConfig::*on;
        std::uint8_t alphaMask; // the alpha bits kept; 0: the colours' own alpha
    };
    const Case cases[] = {
        {0x5602, &game::OrvelLibConfig::USE_ENCODE_5602, 0},
        {0xA562, &game::OrvelLibConfig::USE_ENCODE_A562, 0xFF},
        {0x03A5, &game::OrvelLibConfig::USE_ENCODE_03A5, 0xE0},
        {0x05A3, &game::OrvelLibConfig::USE_ENCODE_05A3, 0xF8},
        {0xA640, &game::OrvelLibConfig::USE_ENCODE_A640, 0xFF},
        {0xA127, &game::OrvelLibConfig::USE_ENCODE_A127, 0xFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.encoding);
        SpriteModel model = paletteModel(colours);
        model.pixels->encoding = c.encoding;
        addPatternModuleOf(model, 7, 1, indexes);
        model.pixels->alphas = {alphas};
        const std::vector<std::uint8_t> bytes = datakit::writeSprite(model);
        std::vector<std::int32_t> expected;
        for (std::size_t i = 0; i < indexes.size(); ++i) {
            std::uint32_t colour = colours[indexes[i]];
            if (c.alphaMask != 0)
                colour = (colour & 0xFFFFFFu) | (static_cast<std::uint32_t>(alphas[i] & c.alphaMask) << 24);
            expected.push_back(static_cast<std::int32_t>(colour));
        }
        for (bool on : {false, true}) {
            config().*c.on = on ? 1 : 0;
            ASprite* sprite = loadSprite(bytes);
            rt::IntArray* pixels = sprite->decodeModule(0);
            EXPECT_EQ(pixels != nullptr, on) << "on " << on;
            if (pixels) {
                const std::vector<std::int32_t> decoded = argbOf(pixels);
                EXPECT_EQ(std::vector<std::int32_t>(decoded.begin(), decoded.begin() + 7), expected);
                EXPECT_EQ(sprite->m_hasTranslucency != 0, c.alphaMask != 0);
            }
            config().*c.on = 0;
        }
    }
}

// This game's encodings decode only while their switches are on; off, a
// module in one is refused as an encoding the game does not decode, and so
// is every module while modules do not decode to ARGB pixels.
TEST_F(ImageCacheSwitchesTest, TheGamesEncodingsDecodeOnlyWithTheirSwitches) {
    const std::vector<std::uint32_t> colours = {0xFF102030u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    const std::vector<std::uint8_t> twoColours = {0, 1, 1, 0, 1, 0, 0};
    const std::vector<std::uint8_t> fourColours = {0, 1, 2, 3, 3, 3, 1};
    struct Case {
        std::uint16_t encoding;
        std::int8_t game::OrvelLibConfig::*on;
        const std::vector<std::uint8_t>& indexes;
        std::uint32_t alpha; // the alpha pass's, all pixels; 0: the colours' own
    };
    const Case cases[] = {
        {0x0200, &game::OrvelLibConfig::USE_ENCODE_0200, twoColours, 0},
        {0x0400, &game::OrvelLibConfig::USE_ENCODE_0400, fourColours, 0},
        {0x1600, &game::OrvelLibConfig::USE_ENCODE_1600, fourColours, 0},
        {0x64F0, &game::OrvelLibConfig::USE_ENCODE_64F0, fourColours, 0},
        {0x27F1, &game::OrvelLibConfig::USE_ENCODE_27F1, fourColours, 0},
        {0x56F2, &game::OrvelLibConfig::USE_ENCODE_56F2, fourColours, 0},
        {0xA256, &game::OrvelLibConfig::USE_ENCODE_A256, fourColours, 0x80},
        {0x56F2, &game::OrvelLibConfig::USE_ARGB_PIXELS, fourColours, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << c.encoding
                     << (c.on == &game::OrvelLibConfig::USE_ARGB_PIXELS ? ", ARGB pixels" : ""));
        SpriteModel model = paletteModel(colours);
        model.pixels->encoding = c.encoding;
        addPatternModuleOf(model, 7, 1, c.indexes);
        if (c.alpha != 0)
            model.pixels->alphas = {std::vector<std::uint8_t>(7, static_cast<std::uint8_t>(c.alpha))};
        const std::vector<std::uint8_t> bytes = datakit::writeSprite(model);
        std::vector<std::int32_t> expected;
        for (std::uint8_t index : c.indexes) {
            std::uint32_t colour = colours[index];
            if (c.alpha != 0)
                colour = (colour & 0xFFFFFFu) | (c.alpha << 24);
            expected.push_back(static_cast<std::int32_t>(colour));
        }
        for (bool on : {true, false}) {
            config().*c.on = on ? 1 : 0;
            ASprite* sprite = loadSprite(bytes);
            const std::vector<std::int32_t> decoded = argbOf(sprite->decodeModule(0));
            if (on) {
                ASSERT_GE(decoded.size(), 7u);
                EXPECT_EQ(std::vector<std::int32_t>(decoded.begin(), decoded.begin() + 7), expected);
            } else {
                EXPECT_TRUE(decoded.empty());
            }
            config().*c.on = 1;
        }
    }
    EXPECT_TRUE(log.contains("is not decoded"));
}

// 16-bit module data offsets: read back unsigned, so a module starting past
// 0x7FFF decodes as with the int table; data whose last module starts past
// 0xFFFF, which they cannot reach, is not taken and the load is noted as cut.
TEST_F(ImageCacheSwitchesTest, ShortDataOffsetsReachModulesUpTo0xFFFF) {
    const std::vector<std::uint32_t> colours = {0xFF102030u, 0xFFFF0000u, 0xFF00FF00u};
    config().USE_ENCODE_5602 = 1; // one index byte a pixel: 200 x 200 modules of 40000 bytes
    struct Case {
        const char* name;
        std::int32_t bigModules; // before the small one
        bool kept;               // with the short offsets
    };
    for (const Case& c : {Case{"the last module starts at 40000", 1, true},
                          Case{"the last module starts at 80000", 2, false}}) {
        SCOPED_TRACE(c.name);
        SpriteModel model = paletteModel(colours);
        model.pixels->encoding = 0x5602;
        for (std::int32_t m = 0; m < c.bigModules; ++m)
            addPatternModuleOf(model, 200, 200,
                               std::vector<std::uint8_t>(40000, static_cast<std::uint8_t>(m)));
        addPatternModuleOf(model, 3, 1, {2, 1, 0});
        const std::vector<std::uint8_t> bytes = datakit::writeSprite(model);
        const std::int32_t last = c.bigModules;

        config().USE_SHORT_DATA_OFFSETS = 0;
        ASprite* ints = loadSprite(bytes);
        ASSERT_EQ(ints->structureProblem(), "");
        const std::vector<std::int32_t> expected = {static_cast<std::int32_t>(colours[2]),
                                                    static_cast<std::int32_t>(colours[1]),
                                                    static_cast<std::int32_t>(colours[0])};
        const std::vector<std::int32_t> fromInts = argbOf(ints->decodeModule(last));
        ASSERT_GE(fromInts.size(), 3u);
        EXPECT_EQ(std::vector<std::int32_t>(fromInts.begin(), fromInts.begin() + 3), expected);

        config().USE_SHORT_DATA_OFFSETS = 1;
        ASprite* shorts = loadSprite(bytes);
        EXPECT_EQ(shorts->m_moduleDataOffsets, nullptr);
        EXPECT_EQ(shorts->m_moduleDataOffsetsShort != nullptr, c.kept);
        EXPECT_EQ(shorts->m_moduleDataCut != 0, !c.kept);
        // A cut load is refused by the sprite loader on the mark above;
        // the structure itself stays sound either way.
        EXPECT_EQ(shorts->structureProblem(), "");
        const std::vector<std::int32_t> fromShorts = argbOf(shorts->decodeModule(last));
        if (c.kept) {
            EXPECT_EQ(shorts->getModuleDataOffset(last), 40000);
            ASSERT_GE(fromShorts.size(), 3u);
            EXPECT_EQ(std::vector<std::int32_t>(fromShorts.begin(), fromShorts.begin() + 3), expected);
        } else {
            EXPECT_TRUE(fromShorts.empty());
        }
        config().USE_SHORT_DATA_OFFSETS = 0;
    }
    config().USE_ENCODE_5602 = 0;
}

// One array of pixel data a module: each module's bytes are its own array
// (none for a module without bytes), decode and paint as from the one array,
// and go slot by slot with the pixel data.
TEST_F(ImageCacheSwitchesTest, ModuleDataArraysHoldEachModulesBytesAndPaintTheSame) {
    SpriteModel model = twoModuleModel();
    model.modules.push_back({.type = 0, .width = 2, .height = 1, .params = {}});
    model.pixels->indexes.push_back({});
    const std::vector<std::uint8_t> bytes = datakit::writeSprite(model);
    std::vector<std::int32_t> decoded[2];
    std::vector<std::uint16_t> painted[2];
    for (const bool arrays : {false, true}) {
        SCOPED_TRACE(arrays ? "arrays" : "one array");
        config().USE_MODULE_DATA_ARRAYS = arrays ? 1 : 0;
        ASprite* sprite = loadSprite(bytes);
        ASSERT_EQ(sprite->structureProblem(), "");
        EXPECT_EQ(sprite->m_moduleData == nullptr, arrays);
        EXPECT_EQ(sprite->m_moduleDataArrays != nullptr, arrays);
        if (arrays) {
            ASSERT_EQ(sprite->m_moduleDataArrays->length(), 3);
            EXPECT_NE(sprite->getModuleData(1), sprite->getModuleData(0));
            EXPECT_FALSE(sprite->hasModuleData(2)) << "a module without bytes has no array";
            EXPECT_EQ(sprite->getModuleDataOffset(1), 0);
            EXPECT_EQ(sprite->getModuleDataEnd(1), rt::lengthOf(sprite->getModuleData(1)));
        }
        rt::IntArray* pixels = sprite->decodeModule(1);
        ASSERT_NE(pixels, nullptr);
        decoded[arrays] = argbOf(pixels);
        decoded[arrays].resize(4);
        rt::ObjectArray* table = sprite->m_moduleDataArrays;
        painted[arrays] = paintCachedFrame(sprite, 1, 6, 2, 0x000080);
        EXPECT_EQ(sprite->m_moduleDataArrays, nullptr) << "released with the pixel data";
        if (table) {
            EXPECT_EQ(rt::ObjectArray::get(table, 0), nullptr) << "slot by slot";
        }
    }
    config().USE_MODULE_DATA_ARRAYS = 0;
    EXPECT_EQ(decoded[1], decoded[0]);
    EXPECT_EQ(painted[1], painted[0]);
}

} // namespace
