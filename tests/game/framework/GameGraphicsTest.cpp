// The drawing wrappers with and without screen scaling and the virtual
// screen, the clipped pixel-array draw, the fill tile, the blends, and the
// screen effects' flags and default parameters.

#include "game/framework/GameGraphics.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "platform/lcdui/Graphics.h"
#include "platform/lcdui/Image.h"
#include "tests/game/framework/FrameworkFixture.h"

#include <string>
#include <vector>

namespace {

using Graphics = platform::javax_microedition_lcdui_Graphics;
using Image = platform::javax_microedition_lcdui_Image;

// Each test draws on a fresh 8 x 8 image whose Graphics becomes the loop's s_graphics, the
// Graphics that wrappers taking none, such as setColorRGB, draw on; the configuration's static
// init and initGameGraphics run before the image is made.
struct GameGraphicsTest : framework_testing::FrameworkTest {
    GameGraphicsTest() {
        game::OrvelLibConfig::staticInit();
        game::initGameGraphics();
        image = Image::createImage(8, 8);
        graphics = image->getGraphics();
        game::loopStatics().s_graphics = graphics;
    }
    // Clears the pointer so that nothing after the test reaches this test's Graphics through the
    // loop statics.
    ~GameGraphicsTest() override { game::loopStatics().s_graphics = nullptr; }

    // Copies the values, in order, into a new runtime int array of the same length; values() reads
    // one back the same way.
    static rt::IntArray* ints(const std::vector<std::int32_t>& values) {
        rt::IntArray* array = rt::newIntArray(static_cast<std::int32_t>(values.size()));
        for (std::size_t i = 0; i < values.size(); ++i)
            rt::IntArray::set(array, static_cast<std::int32_t>(i), values[i]);
        return array;
    }
    static std::vector<std::int32_t> values(rt::IntArray* array) {
        std::vector<std::int32_t> out;
        for (std::int32_t i = 0; i < array->length(); ++i)
            out.push_back(rt::IntArray::get(array, i));
        return out;
    }
    // Reads the clip through the game's getters rather than the Graphics, so with the virtual
    // screen active it shows the wrapper's own clip, which can differ from the Graphics' clip, as
    // the end of the first test shows.
    std::vector<std::int32_t> clip() const {
        return {game::getClipX(graphics), game::getClipY(graphics), game::getClipWidth(graphics),
                game::getClipHeight(graphics)};
    }
    // The red channel of each pixel of the image, row by row, cut to the
    // five bits a 565 pixel keeps.
    std::vector<std::int32_t> reds() const {
        rt::IntArray* argb = rt::newIntArray(64);
        // Offset 0 and scan length 8 put pixel (x, y) at index y * 8 + x, the indexing every test
        // here uses.
        image->getRGB(argb, 0, 8, 0, 0, 8, 8);
        std::vector<std::int32_t> out;
        for (std::int32_t pixel : values(argb))
            out.push_back((pixel >> 16) & 0xF8);
        return out;
    }

    Image* image = nullptr;
    Graphics* graphics = nullptr;
};

TEST_F(GameGraphicsTest, ClipGoesToTheGraphicsOrToTheVirtualScreenScaled) {
    game::setClip(graphics, 1, 2, 3, 4);
    EXPECT_EQ(clip(), (std::vector<std::int32_t>{1, 2, 3, 4}));
    // Intersection: x runs from max(1, 2) = 2 to min(1 + 3, 2 + 8) = 4, width 2; y from max(2, 0)
    // = 2 to min(6, 8) = 6, height 4.
    game::clipRect(graphics, 2, 0, 8, 8);
    EXPECT_EQ(clip(), (std::vector<std::int32_t>{2, 2, 2, 4}));
    // With neither the virtual screen nor scaling set, no alpha path is needed; the same call
    // returns true once the virtual screen is active further down.
    EXPECT_FALSE(game::needsAlphaPath(false));

    // Scaling by the ratio 3 / 2, then on the virtual screen by a shift of 1.
    game::config().USE_SCREEN_SCALE = 1;
    game::GraphicsStatics& statics = game::graphicsStatics();
    statics.s_screenScaled = 1;
    statics.s_scaleNumeratorX = statics.s_scaleNumeratorY = 3;
    statics.s_scaleDenominatorX = statics.s_scaleDenominatorY = 2;
    // Each value is multiplied by 3 and divided by 2: y 2 becomes 3, width 4 becomes 6, height 2
    // becomes 3, and x 0 stays 0.
    game::setClip(graphics, 0, 2, 4, 2);
    EXPECT_EQ(clip(), (std::vector<std::int32_t>{0, 3, 6, 3}));

    game::config().USE_VIRTUAL_SCREEN = 1;
    statics.s_virtualScreenActive = 1;
    statics.s_scaleByShift = 1;
    statics.s_scaleShiftX = statics.s_scaleShiftY = 1;
    // Each value is shifted left by 1, giving 10, 12, 20 and 40, which the getters report while
    // the Graphics keeps its clip.
    game::setClip(graphics, 5, 6, 10, 20);
    EXPECT_EQ(clip(), (std::vector<std::int32_t>{10, 12, 20, 40}));
    // The expected width 5 is the rectangle's end 15, taken as given, less the clip's left edge
    // 10; the height stays 40, since 100 lies past the clip's bottom at 52.
    game::clipRect(graphics, 0, 0, 15, 100);
    EXPECT_EQ(clip(), (std::vector<std::int32_t>{10, 12, 5, 40}));
    // A rectangle wholly to the right of the clip leaves a width of 0, not a negative one.
    game::clipRect(graphics, 100, 0, 5, 5);
    EXPECT_EQ(game::getClipWidth(graphics), 0);
    EXPECT_TRUE(game::needsAlphaPath(false));
    // The Graphics kept the clip it had.
    EXPECT_EQ((std::vector<std::int32_t>{graphics->getClipX(), graphics->getClipY(), graphics->getClipWidth(),
                                         graphics->getClipHeight()}),
              (std::vector<std::int32_t>{0, 3, 6, 3}));
}

TEST_F(GameGraphicsTest, WrappersDrawOnTheGamesGraphicsAndFixTheTextAnchor) {
    struct Anchor {
        std::int32_t given, fixed;
    };
    // Each case replaces anchor bit 2 by 64 and keeps the other bits: 3 becomes 65, 10 becomes 72,
    // and 66, which already has 64, drops to 64; anchors without bit 2, such as 20 and 0, pass
    // unchanged.
    for (const Anchor& a : {Anchor{2, 64}, {2 | 1, 64 | 1}, {2 | 8, 64 | 8}, {20, 20}, {64 | 2, 64}, {0, 0}})
        EXPECT_EQ(game::fixTextAnchor(a.given), a.fixed) << a.given;

    // Takes no Graphics: the three components are packed as 0x123456 into the colour of the loop's
    // s_graphics.
    game::setColorRGB(0x12, 0x34, 0x56);
    EXPECT_EQ(graphics->getColor() & 0xFFFFFF, 0x123456);
    // Keeps the top byte and the red byte and copies red into green and blue: red 0x34 of
    // 0x12345678 gives 0x12343434, and red 0xAB gives 0xFFABABAB.
    EXPECT_EQ(game::greyFromRed(0x12345678), 0x12343434);
    EXPECT_EQ(game::greyFromRed(static_cast<std::int32_t>(0xFFAB0001)),
              static_cast<std::int32_t>(0xFFABABAB));

    // With no Graphics installed and a null string, the calls must end as a NullPointer report in
    // the log while the test goes on.
    game::loopStatics().s_graphics = nullptr;
    game::setColorRGB(1, 2, 3);
    game::drawString(nullptr, 0, 0, 20);
    EXPECT_TRUE(log.contains("NullPointer"));
}

TEST_F(GameGraphicsTest, ClippedPixelArrayMovesItsSourceWithTheCut) {
    // A 4 x 4 block whose red channel counts its pixels, 8 apart.
    std::vector<std::int32_t> block;
    // Entry i gets an opaque pixel with red (i + 1) * 8, so the reds run from 8 to 128 and tell
    // the block position, index = row * 4 + column.
    for (std::int32_t i = 0; i < 16; ++i)
        block.push_back(
            static_cast<std::int32_t>(0xFF000000u | static_cast<std::uint32_t>((i + 1) * 8) << 16));
    rt::IntArray* rgb = ints(block);

    // With the translate switch the screen's edge cuts at the translated
    // position: the block at (-4, -3) + (3, 2) loses a column and a row.
    graphics->translate(3, 2);
    game::config().s_rgbClipSwitch = 1;
    // Offset 0, scan length 4, position (-4, -3), size 4 x 4. Translated, the block covers -1 to 2
    // both ways, so screen (0, 0) shows block (1, 1), index 5, red 6 * 8, and screen (2, 2) shows
    // block (3, 3), index 15, red 16 * 8.
    game::drawRGBClipped(graphics, rgb, 0, 4, -4, -3, 4, 4, false);
    EXPECT_EQ(reds()[0], 6 * 8);
    EXPECT_EQ(reds()[2 * 8 + 2], 16 * 8);
    // The draw leaves the translation as it found it.
    EXPECT_EQ(graphics->getTranslateX(), 3);
    EXPECT_EQ(graphics->getTranslateY(), 2);
    // Undoes the translation and blackens the image so that the second half starts from zero reds.
    graphics->translate(-3, -2);
    graphics->setColor(0);
    graphics->fillRect(0, 0, 8, 8);

    // On the virtual screen its clip (2, 2, 2, 2) cuts a block drawn at (0, 0).
    game::config().USE_VIRTUAL_SCREEN = 1;
    game::graphicsStatics().s_virtualScreenActive = 1;
    game::setClip(graphics, 2, 2, 2, 2);
    // Only block pixels (2, 2), (3, 2), (2, 3) and (3, 3), indices 10, 11, 14 and 15, fall inside
    // the clip, so the reds there are 11, 12, 15 and 16 times 8, at the same positions as in the
    // block.
    game::drawRGBClipped(graphics, rgb, 0, 4, 0, 0, 4, 4, false);
    const std::vector<std::int32_t> red = reds();
    EXPECT_EQ(red[2 * 8 + 2], 11 * 8);
    EXPECT_EQ(red[2 * 8 + 3], 12 * 8);
    EXPECT_EQ(red[3 * 8 + 2], 15 * 8);
    EXPECT_EQ(red[3 * 8 + 3], 16 * 8);
    // Points just above and just left of the clip keep the black of the earlier fill.
    EXPECT_EQ(red[0], 0);
    EXPECT_EQ(red[1 * 8 + 2], 0);
    EXPECT_EQ(red[2 * 8 + 1], 0);
}

TEST_F(GameGraphicsTest, FillTileIsRemadeOnlyForANewColour) {
    game::GraphicsStatics& statics = game::graphicsStatics();
    // The first colour makes both a tile array and its image; the tile is 16 x 16 under this
    // configuration, so the array holds 256 copies of the colour.
    game::setFillColor(static_cast<std::int32_t>(0x80FF0000));
    ASSERT_NE(statics.s_fillTile, nullptr);
    ASSERT_NE(statics.s_fillTileImage, nullptr);
    EXPECT_EQ(statics.s_fillTileImage->getWidth(), 16);
    EXPECT_EQ(values(statics.s_fillTile),
              std::vector<std::int32_t>(256, static_cast<std::int32_t>(0x80FF0000)));

    Image* made = statics.s_fillTileImage;
    // Asking again for the same colour keeps the same image object.
    game::setFillColor(static_cast<std::int32_t>(0x80FF0000));
    EXPECT_EQ(statics.s_fillTileImage, made);
    // A new colour gets a new image, and the shared tile array is refilled, down to its last
    // entry, 255.
    game::setFillColor(0x40000000);
    EXPECT_NE(statics.s_fillTileImage, made);
    EXPECT_EQ(rt::IntArray::get(statics.s_fillTile, 255), 0x40000000);

    // A paint alternating between two colours makes no further image, and
    // the tile's pixels follow the colour.
    Image* second = statics.s_fillTileImage;
    // Both images stay kept across three rounds, while each switch rewrites the shared tile array,
    // checked here at entry 0.
    for (int frame = 0; frame < 3; ++frame) {
        game::setFillColor(static_cast<std::int32_t>(0x80FF0000));
        EXPECT_EQ(statics.s_fillTileImage, made);
        EXPECT_EQ(rt::IntArray::get(statics.s_fillTile, 0), static_cast<std::int32_t>(0x80FF0000));
        game::setFillColor(0x40000000);
        EXPECT_EQ(statics.s_fillTileImage, second);
    }
    // Four other colours push the first one out; a new side drops every
    // kept image, since they are of the old size.
    for (std::int32_t colour : {0x10000001, 0x10000002, 0x10000003, 0x10000004})
        game::setFillColor(colour);
    game::setFillColor(static_cast<std::int32_t>(0x80FF0000));
    // The first colour's image is made again, so the earlier one was no longer kept.
    EXPECT_NE(statics.s_fillTileImage, made);
    game::config().FILL_TILE_SIZE = 8;
    // 0x10000004 was just made at side 16; a width of 8 shows that its kept image was not reused
    // after the side changed.
    game::setFillColor(0x10000004);
    ASSERT_NE(statics.s_fillTileImage, nullptr);
    EXPECT_EQ(statics.s_fillTileImage->getWidth(), 8);
}

TEST_F(GameGraphicsTest, TranslucentFillTilesTheRectangleCutToTheClipAndRestoresTheClip) {
    // Tiles of 3 make the last column and row overhang the cut.
    game::config().FILL_TILE_SIZE = 3;
    const std::vector<std::int32_t> clipBefore = {2, 1, 5, 5};
    // Runs once drawing the tile as an image and once as a pixel array; both must give the same
    // pixels and clip.
    for (std::int8_t imageMode : {1, 0}) {
        SCOPED_TRACE(imageMode ? "tiled image" : "tiled pixels");
        game::config().FILL_TILE_AS_IMAGE = imageMode;
        // The blackening needs the whole image as clip; only then is the test's clip (2, 1, 5, 5)
        // set, which spans x 2 to 6 and y 1 to 5.
        graphics->setClip(0, 0, 8, 8);
        graphics->setColor(0);
        graphics->fillRect(0, 0, 8, 8);
        graphics->setClip(2, 1, 5, 5);
        // An opaque red, so every filled pixel reads 0xF8 through reds().
        game::setFillColor(static_cast<std::int32_t>(0xFFFF0000));

        // Outside the clip: nothing drawn, the clip as it was.
        game::fillRectAlpha(graphics, 7, 0, 5, 5);
        EXPECT_EQ(reds(), std::vector<std::int32_t>(64, 0));
        EXPECT_EQ(clip(), clipBefore);

        // (1, 2, 5, 8) under the clip is (2, 2, 4, 4).
        game::fillRectAlpha(graphics, 1, 2, 5, 8);
        // Reds only at x and y 2 to 5: x 6 lies inside the clip but past the cut rectangle, so the
        // second tile column, spanning 5 to 7, is cut at the rectangle as well as at the clip.
        std::vector<std::int32_t> expected(64, 0);
        for (std::int32_t y = 2; y < 6; ++y) {
            for (std::int32_t x = 2; x < 6; ++x)
                expected[static_cast<std::size_t>(y * 8 + x)] = 0xF8;
        }
        EXPECT_EQ(reds(), expected);
        EXPECT_EQ(clip(), clipBefore);
    }
}

TEST_F(GameGraphicsTest, BlendsSaturateEachChannelInsideTheRectangle) {
    // 2 x 2 rectangles: the source at offset 1 of rows 3 apart, the
    // destination at offset 0 of rows 2 apart.
    const std::int32_t s = static_cast<std::int32_t>(0x8010F001);
    const std::int32_t d = static_cast<std::int32_t>(0x902020FF);
    // Source rows start at 1 and 4, taking s, 0x40404040, 0 and 0x01010101; the -1 entries lie
    // just outside them, so reading one would show as saturated channels.
    rt::IntArray* src = ints({-1, s, 0x40404040, -1, 0, 0x01010101, -1});
    // Destination rows start at 0 and 2 and cover the first four entries; 0x55 lies past the
    // rectangle and must stay.
    rt::IntArray* dst = ints({d, 0x10101010, 0x00FF0080, 0x7F7F7F7F, 0x55});
    // Per channel, capped at 0xFF: alpha 0x90 + 0x80 and green 0x20 + 0xF0 overflow to 0xFF, red
    // 0x20 + 0x10 is 0x30, blue 0xFF + 0x01 stays 0xFF; adding 0x01 to each 0x7F channel gives
    // 0x80808080.
    game::blendAdd(src, 1, 3, dst, 0, 2, 2, 2);
    EXPECT_EQ(values(dst),
              (std::vector<std::int32_t>{static_cast<std::int32_t>(0xFF30FFFF), 0x50505050, 0x00FF0080,
                                         static_cast<std::int32_t>(0x80808080), 0x55}));

    // dst + src * dst >> 6: 64 doubles a channel, 0 leaves it, 255 fills it.
    rt::IntArray* modSrc = ints({0x40400000, static_cast<std::int32_t>(0xFF000010)});
    rt::IntArray* modDst = ints({0x10201234, static_cast<std::int32_t>(0x80802020)});
    // One row of two pixels. Pixel 0: alpha 0x10 + (0x40 * 0x10 >> 6) = 0x20, red 0x20 + 0x20 =
    // 0x40, green and blue kept by source 0. Pixel 1: alpha 0x80 + (0xFF * 0x80 >> 6) caps at
    // 0xFF, and blue 0x20 + (0x10 * 0x20 >> 6) = 0x28.
    game::blendModulate(modSrc, 0, 2, modDst, 0, 2, 2, 1);
    EXPECT_EQ(values(modDst), (std::vector<std::int32_t>{0x20401234, static_cast<std::int32_t>(0xFF802028)}));

    // A rectangle that leaves the array is reported and stops there.
    game::blendAdd(src, 5, 3, dst, 0, 2, 2, 2);
    EXPECT_TRUE(log.contains("ArrayIndexOutOfBounds"));
    // Entry 2, the first pixel of the second destination row, still holds its value from the first
    // blend.
    EXPECT_EQ(rt::IntArray::get(dst, 2), 0x00FF0080);
}

TEST_F(GameGraphicsTest, EffectFlagsAndTheirDefaults) {
    // Without effects, bits 0..6 and 9 do not stay; bits 0..4 still pend.
    EXPECT_FALSE(game::hasPendingEffects());
    game::setRenderFlag(3, false);
    game::setRenderFlag(9, false);
    game::setRenderFlag(7, false);
    EXPECT_FALSE(game::hasRenderFlag(3));
    EXPECT_FALSE(game::hasRenderFlag(9));
    // Bit 7 stays even without effects.
    EXPECT_TRUE(game::hasRenderFlag(7));
    EXPECT_TRUE(game::hasPendingEffects());
    // Clearing the pending word directly shows that bit 5, outside 0 to 4, makes nothing pending.
    game::graphicsStatics().s_pendingFlags = 0;
    game::setRenderFlag(5, false);
    EXPECT_FALSE(game::hasPendingEffects());
    // setPendingFlag marks a pending effect on its own, here with 20, without any render flag.
    game::setPendingFlag(20);
    EXPECT_TRUE(game::hasPendingEffects());
    // Once the effects switch is on, bit 9 stays.
    game::config().s_renderEffects = 1;
    game::setRenderFlag(9, false);
    EXPECT_TRUE(game::hasRenderFlag(9));

    // A switched-off effect keeps its parameters.
    for (std::int32_t n = 0; n < game::kRenderEffectCount; ++n)
        game::setRenderFlag(n, true);
    // With each effect's own configuration switch still off, setting its flag with true leaves all
    // its parameters at 0.
    for (std::int32_t n = 0; n < game::kRenderEffectCount; ++n)
        EXPECT_EQ(values(game::renderParams(n)), std::vector<std::int32_t>(game::kRenderParamCount, 0)) << n;

    struct Effect {
        std::int32_t n;
        // Points at the effect's byte switch in the configuration, which the loop below turns on.
        std::int8_t game::OrvelLibConfig::*onOff;
        std::vector<std::int32_t> defaults; // from index 0
    };
    const std::vector<Effect> effects = {
        {0, &game::OrvelLibConfig::s_renderEffect0, {0, 0, 0, 0, 250}},
        {1, &game::OrvelLibConfig::s_renderEffect1, {0, 0, 0, 250}},
        {7, &game::OrvelLibConfig::USE_RENDER_GREY, {-1, -1, 0}},
        {8, &game::OrvelLibConfig::USE_RENDER_SHINE, {-1, 0, 40, 0xFFFFFF, 0, 8}},
        {9,
         &game::OrvelLibConfig::s_renderEffect9,
         {172, 104, 2, 0, 0, 0, 4096, 8192, 4, 4, 16, 112, 64, 72, 3}},
        {10, &game::OrvelLibConfig::USE_RENDER_ALPHA, {-1, 255}},
        {11, &game::OrvelLibConfig::USE_TEXT_SCALE, {-1, 100, -1}},
    };
    for (const Effect& effect : effects) {
        // Turns the effect's switch on, then sets its flag with true, which must load the listed
        // defaults followed by zeros up to kRenderParamCount.
        game::config().*effect.onOff = 1;
        game::setRenderFlag(effect.n, true);
        std::vector<std::int32_t> expected = effect.defaults;
        expected.resize(game::kRenderParamCount, 0);
        EXPECT_EQ(values(game::renderParams(effect.n)), expected) << effect.n;
    }
    // Effects 2 to 6 are not in the table, and loading the others must leave their parameters at
    // 0.
    for (std::int32_t n : {2, 3, 4, 5, 6})
        EXPECT_EQ(values(game::renderParams(n)), std::vector<std::int32_t>(game::kRenderParamCount, 0)) << n;
}

TEST_F(GameGraphicsTest, TheVirtualScreenIsEnlargedInSoftwareByItsShiftsOrItsRatios) {
    // A 3 x 2 picture whose pixels a to f have the reds 8 to 48 (drawn
    // opaque, as the picture is made).
    Image* picture = Image::createRGBImage(ints({0x080000, 0x100000, 0x180000, 0x200000, 0x280000, 0x300000}),
                                           3, 2, false);
    // The 8 x 8 screen's reds expected from rows of picture letters ('.' is
    // left as it was).
    auto screen = [](std::vector<std::string> rows) {
        // Each letter becomes its picture red, 'a' 8 up to 'f' 48; positions not named stay 0, the
        // black the screen is filled with before each case.
        std::vector<std::int32_t> out(64, 0);
        for (std::size_t y = 0; y < rows.size(); ++y)
            for (std::size_t x = 0; x < rows[y].size(); ++x)
                if (rows[y][x] != '.')
                    out[y * 8 + x] = (rows[y][x] - 'a' + 1) * 8;
        return out;
    };
    struct Case {
        const char* name;
        std::int8_t virtualScreen, softwareScale, scaled, byShift;
        std::int32_t shiftX, shiftY, numeratorX, denominatorX, numeratorY, denominatorY;
        std::vector<std::int32_t> clip;
        std::vector<std::int32_t> expected;
    };
    const std::vector<std::int32_t> whole = {0, 0, 8, 8};
    // Case one makes each pixel a 2 x 2 block; two makes columns 4 wide, of which 8 pixels fit;
    // three turns width 3 into 4, a taking two columns, while 2 / 1 doubles the height; four's
    // zero denominator leaves x unscaled; five draws only x 1 to 3, y 1 to 2 of case one's blocks;
    // the last three switch one condition off and expect nothing drawn.
    const Case cases[] = {
        {"a shift of 1 both ways: 2 x 2 blocks", 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, whole,
         screen({"aabbcc", "aabbcc", "ddeeff", "ddeeff"})},
        {"shifts of 2 and 0, cut to the screen", 1, 1, 1, 1, 2, 0, 1, 1, 1, 1, whole,
         screen({"aaaabbbb", "ddddeeee"})},
        {"ratios 3 / 2 and 2 / 1", 1, 1, 1, 0, 0, 0, 3, 2, 2, 1, whole,
         screen({"aabc", "aabc", "ddef", "ddef"})},
        {"a ratio of 0 leaves its direction", 1, 1, 1, 0, 0, 0, 5, 0, 2, 1, whole,
         screen({"abc", "abc", "def", "def"})},
        {"only the clip is drawn", 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, {1, 1, 3, 2}, screen({"", ".abb", ".dee"})},
        {"the virtual screen off", 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, whole, screen({})},
        {"the software scale off", 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, whole, screen({})},
        {"no scaling set", 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, whole, screen({})},
    };
    game::GraphicsStatics& statics = game::graphicsStatics();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clip is widened before blackening, so the fill reaches the whole image whatever clip
        // the previous case left.
        graphics->setClip(0, 0, 8, 8);
        graphics->setColor(0);
        graphics->fillRect(0, 0, 8, 8);
        graphics->setClip(c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
        game::config().USE_VIRTUAL_SCREEN = c.virtualScreen;
        game::config().SOFTWARE_SCREEN_SCALE = c.softwareScale;
        statics.s_screenScaled = c.scaled;
        statics.s_scaleByShift = c.byShift;
        statics.s_scaleShiftX = c.shiftX;
        statics.s_scaleShiftY = c.shiftY;
        statics.s_scaleNumeratorX = c.numeratorX;
        statics.s_scaleDenominatorX = c.denominatorX;
        statics.s_scaleNumeratorY = c.numeratorY;
        statics.s_scaleDenominatorY = c.denominatorY;
        game::paintVirtualScreen(graphics, picture);
        // The switches are turned off again before the check, so none of them stays on past its
        // case.
        game::config().USE_VIRTUAL_SCREEN = game::config().SOFTWARE_SCREEN_SCALE = 0;
        statics.s_screenScaled = statics.s_scaleByShift = 0;
        EXPECT_EQ(reds(), c.expected);
    }
    // Everything switched on, so neither null-argument call can pass through the early-outs the
    // last three cases show.
    game::config().USE_VIRTUAL_SCREEN = game::config().SOFTWARE_SCREEN_SCALE = 1;
    statics.s_screenScaled = 1;
    game::paintVirtualScreen(graphics, nullptr);
    game::paintVirtualScreen(nullptr, picture);
    game::config().USE_VIRTUAL_SCREEN = game::config().SOFTWARE_SCREEN_SCALE = 0;
    statics.s_screenScaled = 0;
    EXPECT_TRUE(log.contains("NullPointer")) << "a missing Graphics is reported";
}

} // namespace
