/*
 * Exercises the sprite's palette handling: colour transforms and the configuration mask that
 * enables them, alpha rules, copying alpha between palettes, variant slots past the data's
 * palettes, and what survives releasing pixel data and then module data. The helpers build and
 * read back the integer arrays that palettes use. The fixture supplies `loadSprite` and `log`.
 */
#include "platform/lcdui/Image.h"
#include "tests/game/sprite/SpriteFixture.h"

namespace {

using namespace sprite_testing;
using game::ASprite;

using Palettes = SpriteTest;

// Each colour is cast to signed so that ARGB values above 0x7FFFFFFF keep their bit pattern in the
// integer array.
rt::IntArray* colours(std::initializer_list<std::uint32_t> values) {
    rt::IntArray* array = rt::newIntArray(static_cast<std::int32_t>(values.size()));
    std::int32_t i = 0;
    for (std::uint32_t v : values)
        rt::IntArray::set(array, i++, static_cast<std::int32_t>(v));
    return array;
}

// Reads the array back as unsigned so the expectations can be written as hex literals.
std::vector<std::uint32_t> values(rt::IntArray* array) {
    std::vector<std::uint32_t> out;
    for (std::int32_t v : rt::IntArray::span(array))
        out.push_back(static_cast<std::uint32_t>(v));
    return out;
}

// A sprite with two palettes of `count` colours in a table of 16 slots.
ASprite* withPalettes(rt::IntArray* first, rt::IntArray* second) {
    ASprite* sprite = ASprite::initDefaults();
    // The table has 16 slots but only 2 palettes count, so slots 2 to 15 exist yet lie past the
    // data's palettes.
    sprite->m_palettes = rt::newObjectArray(16);
    sprite->m_paletteCount = 2;
    // The colour count comes from the first palette, so the second should be just as long.
    sprite->m_colourCount = first->length();
    sprite->setPalette(0, first);
    sprite->setPalette(1, second);
    return sprite;
}

// The default mask enables only grey, so mode 1 leaves the target untouched, -1 hands back the
// source and 0 gives null.
TEST_F(Palettes, GreyIsTheOnlyTransformAndOthersLeaveTheTarget) {
    rt::IntArray* source = colours({0xFF102030, 0x80FFFFFF, 0xFF00FF01});
    rt::IntArray* target = colours({1, 2, 3});
    EXPECT_EQ(ASprite::transformPalette(1, source, target), target);
    EXPECT_EQ(values(target), (std::vector<std::uint32_t>{1, 2, 3}));
    EXPECT_EQ(ASprite::transformPalette(-1, source, target), source);
    EXPECT_EQ(ASprite::transformPalette(0, source, target), nullptr);
    EXPECT_EQ(ASprite::transformPalette(4, source, target), target);
    // Grey averages the channels and keeps alpha: (0x10 + 0x20 + 0x30) / 3 = 0x20 and (0 + 0xFF +
    // 1) / 3 = 0x55.
    EXPECT_EQ(values(target), (std::vector<std::uint32_t>{0xFF202020, 0x80FFFFFF, 0xFF555555}));
    EXPECT_EQ(values(ASprite::transformPaletteCopy(4, source)), values(target));
    // A target shorter than the source is refused, not overrun.
    rt::IntArray* shortTarget = colours({9});
    EXPECT_EQ(ASprite::transformPalette(4, source, shortTarget), shortTarget);
    EXPECT_EQ(values(shortTarget), (std::vector<std::uint32_t>{9}));
}

// The configuration's mask makes the transform modes available: each mode
// recolours only with its bit set, and grey's alone in this game.
TEST_F(Palettes, TheTransformMaskMakesEachModeAvailable) {
    rt::IntArray* source = colours({0xFF102030, 0x80FFFFFF});
    struct Case {
        std::int32_t mode;
        std::vector<std::uint32_t> recoloured;
    };
    const Case cases[] = {
        {1, {0xFFFF3300, 0x80FFFF00}}, // red tint: green at least 0x33
        {2, {0xFF0033FF, 0x8000FFFF}}, // blue tint
        {3, {0xFF002000, 0x8000FF00}}, // red and blue removed
        {4, {0xFF202020, 0x80FFFFFF}}, // grey
        {5, {0xFF04080C, 0x803F3F3F}}, // a quarter of the brightness
    };
    for (const Case& c : cases) {
        // The masks are 16 (grey only), just this mode's bit, 0x3E (modes 1 to 5) and none.
        for (std::int32_t mask : {16, 1 << c.mode, 0x3E, 0}) {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", mask " << mask);
            // The configuration is global, so the mask is put back to 16 after the loop for later
            // tests.
            game::config().PALETTE_TRANSFORMS = mask;
            rt::IntArray* target = colours({1, 2});
            EXPECT_EQ(ASprite::transformPalette(c.mode, source, target), target);
            const bool available = (mask & (1 << c.mode)) != 0;
            EXPECT_EQ(values(target), available ? c.recoloured : (std::vector<std::uint32_t>{1, 2}));
        }
    }
    game::config().PALETTE_TRANSFORMS = 16;
}

// When translucency is on the alpha is multiplied by level / 256: 0xFF × 0x80 / 256 = 0x7F and
// 0x80 × 0x80 / 256 = 0x40. When it is off the alpha is replaced by 0x80. With transparency on,
// the magenta key and alpha-0 entries keep their values.
TEST_F(Palettes, AlphaLevelFollowsTheTransparencyRule) {
    struct Case {
        bool transparency, translucency;
        std::uint32_t before, after;
    } cases[] = {
        {true, false, 0xFF123456, 0x80123456}, {true, false, 0xFFFF00FF, 0xFFFF00FF},
        {true, false, 0x00000000, 0x00000000}, {false, false, 0xFFFF00FF, 0x80FF00FF},
        {false, true, 0x80123456, 0x40123456}, {true, true, 0xFF123456, 0x7F123456},
    };
    for (const Case& c : cases) {
        ASprite* sprite = withPalettes(colours({c.before}), colours({0}));
        sprite->setPaletteAlpha(0, 0x80, c.transparency, c.translucency);
        EXPECT_EQ(values(sprite->getPalette(0))[0], c.after) << std::hex << c.before;
    }
}

TEST_F(Palettes, AlphaFromAnotherPaletteAndCopiesWithAlpha) {
    ASprite* sprite = withPalettes(colours({0xFF112233, 0x00112233, 0xFFFF00FF}),
                                   colours({0xFF804020, 0xFF804020, 0xFF804020}));
    // Palette 0's opaque entry ends at alpha 0x80, while its alpha-0 entry and the magenta key are
    // kept; both flags are set afterwards.
    sprite->restorePaletteAlpha(0, 1);
    EXPECT_EQ(values(sprite->getPalette(0)),
              (std::vector<std::uint32_t>{0x80112233, 0x00112233, 0xFFFF00FF}));
    EXPECT_TRUE(sprite->m_hasTransparency && sprite->m_hasTranslucency);

    ASprite* copy = withPalettes(colours({0xFF112233, 0xFFFF00FF, 0x40000000}), colours({0, 0, 0}));
    // With both flags, 0xFF × 127 / 256 = 0x7E, 0x40 × 127 / 256 = 0x1F and the key gets alpha 0.
    // With neither flag, every entry gets 127.
    copy->setPaletteAlphaARGB(0, 1, 127, true, true);
    EXPECT_EQ(values(copy->getPalette(1)), (std::vector<std::uint32_t>{0x7E112233, 0x00FF00FF, 0x1F000000}));
    copy->setPaletteAlphaARGB(0, 1, 127, false, false);
    EXPECT_EQ(values(copy->getPalette(1)), (std::vector<std::uint32_t>{0x7F112233, 0x7FFF00FF, 0x7F000000}));
}

TEST_F(Palettes, VariantsGoToSlotsPastTheDataAndMissingOnesChangeNothing) {
    ASprite* sprite = withPalettes(colours({0xFF102030}), colours({0}));
    rt::IntArray* variant = rt::newIntArray(1);
    sprite->setPalette(5, variant);
    // The variant is written into slot 5's own array and that array is returned, greyed from
    // palette 0.
    EXPECT_EQ(sprite->setPaletteVariant(4, sprite->getPalette(0), 5), variant);
    EXPECT_EQ(values(variant)[0], 0xFF202020u);
    // Slot 5 is not one of the data's palettes: not current, not answered.
    EXPECT_EQ(sprite->getPalette(5), nullptr);
    // -1 is negative and 2 and 5 are past the palette count, so each call is ignored and palette 0
    // stays current.
    for (std::int32_t bad : {-1, 2, 5})
        sprite->setCurrentPalette(bad);
    EXPECT_EQ(sprite->getCurrentPalette(), 0);
    sprite->setCurrentPalette(1);
    EXPECT_EQ(sprite->getCurrentPalette(), 1);
    // A palette that does not exist: a report, nothing else.
    sprite->setPaletteAlpha(9, 0x80, false, false);
    sprite->setPaletteAlphaARGB(0, 40, 0x80, false, false);
    sprite->setPalette(40, variant);
    // None of the three out-of-range calls touched palette 0.
    EXPECT_EQ(values(sprite->getPalette(0))[0], 0xFF102030u);
}

using SpriteRelease = SpriteTest;

TEST_F(SpriteRelease, PixelDataGoesAndBuiltImagesStay) {
    datakit::SpriteModel model = datakit::randomSprite(5, {.format = game::sprite_format::kPixelSection,
                                                           .colourCount = 4,
                                                           .paletteCount = 2,
                                                           .encoding = 0x56F2});
    ASprite* sprite = loadSprite(datakit::writeSprite(model));
    std::int32_t module = 0; // module 0 is an image module
    ASSERT_EQ(sprite->getModuleType(module), 0);
    // The image tables must exist before an image can be stored for palette 1.
    sprite->ensureImageTables(1);
    sprite->setCurrentPalette(1);
    std::int32_t width = std::max(sprite->getModuleWidth(module), 1);
    std::int32_t height = std::max(sprite->getModuleHeight(module), 1);
    sprite->storeModuleImage(game::ensurePixelBuffer(width * height), width, height, 1, module);
    platform::javax_microedition_lcdui_Image* image = sprite->getModuleImage(module, 1);
    ASSERT_NE(image, nullptr);

    // Releasing pixel data drops the palettes and module pixels, so decoding gives null. The image
    // already built for palette 1 stays, and setting the current palette still works.
    sprite->freePixelData();
    EXPECT_EQ(sprite->getPalette(0), nullptr);
    EXPECT_FALSE(sprite->hasModuleData(module));
    EXPECT_EQ(sprite->decodeModule(module), nullptr);
    EXPECT_EQ(sprite->getModuleImage(module, 1), image);
    EXPECT_EQ(sprite->getModuleImage(module, 0), nullptr);
    sprite->setCurrentPalette(0);
    EXPECT_EQ(sprite->getCurrentPalette(), 0);

    // Releasing module data also drops the built images and frames. The second call shows that
    // repeating the release on freed data logs no NullPointer.
    sprite->freeModuleData();
    EXPECT_EQ(sprite->getModuleImage(module, 1), nullptr);
    EXPECT_EQ(sprite->getFrameCount(), 0);
    sprite->freeModuleData();
    EXPECT_FALSE(log.contains("NullPointer"));
}

} // namespace
