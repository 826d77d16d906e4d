// The drawing wrappers, the transformed pixel blit with its buffers, the
// gradient fill and the triangle clipper.

#include "game/sprite/Drawing.h"
#include "game/framework/GameGraphics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/sprite/Gradient.h"
#include "game/sprite/TargetBuffer.h"
#include "game/sprite/TransformBlit.h"
#include "tests/game/sprite/PaintFixture.h"
#include "tools/datakit/PngWriter.h"

#include <functional>
#include <string>

namespace {

using namespace sprite_testing;

using Drawing = PaintTest;

// Allocates a runtime int array exactly as long as the vector and copies the values in order, so
// small hand-made blocks can be written as literals.
rt::IntArray* intArray(const std::vector<std::int32_t>& values) {
    rt::IntArray* array = rt::newIntArray(static_cast<std::int32_t>(values.size()));
    std::ranges::copy(values, rt::IntArray::span(array).begin());
    return array;
}

// Reads the first count entries through ints and turns each into one char, so a block of letter
// codes can be compared as a string such as "CBAFED".
std::string letters(rt::IntArray* array, std::int32_t count) {
    std::string out;
    for (std::int32_t value : ints(array, count))
        out += static_cast<char>(value);
    return out;
}

TEST_F(Drawing, TransformRearrangesTheBlockForEveryTransform) {
    // Letter codes read row by row, so a transform's output can be read off as a six-letter
    // string.
    rt::IntArray* source = intArray({'A', 'B', 'C', 'D', 'E', 'F'}); // ABC / DEF
    struct Case {
        std::int32_t transform;
        std::int32_t w, h; // of the result
        const char* rows;
    };
    // Each expected string follows from the 3 x 2 source: transform 1 mirrors each row (ABC
    // becomes CBA), 2 swaps the rows, 3 does both, and 4 to 7 turn the block so the result is 2
    // wide and 3 high. Transform 9 has low bits 1 and so matches transform 1.
    const Case cases[] = {
        {1, 3, 2, "CBAFED"}, {2, 3, 2, "DEFABC"}, {3, 3, 2, "FEDCBA"}, {4, 2, 3, "DAEBFC"},
        {5, 2, 3, "FCEBDA"}, {6, 2, 3, "ADBECF"}, {7, 2, 3, "CFBEAD"}, {9, 3, 2, "CBAFED"},
    };
    for (const Case& c : cases) {
        rt::IntArray* result = game::transformRGB(source, c.w, c.h, c.transform);
        // Every transform here writes into another array, never back into the source.
        ASSERT_NE(result, source);
        EXPECT_EQ(letters(result, 6), c.rows) << "transform " << c.transform;
    }
    // Transform 8 has 0 in its low three bits, so the source array itself comes back with nothing
    // rearranged.
    EXPECT_EQ(game::transformRGB(source, 3, 2, 8), source) << "only the low three bits count";
}

TEST_F(Drawing, TransformTargetsAreTheSharedBuffersGrownToTheBlock) {
    game::SpriteStatics& s = game::spriteStatics();
    // Fetches the shared pixel buffer without asking for any extra room. The spare buffer must not
    // exist yet, because the next call is expected to create it.
    rt::IntArray* pixels = game::ensurePixelBuffer(0);
    ASSERT_EQ(s.s_spareBuffer, nullptr);
    // Transforming the pixel buffer cannot write into itself, so the result goes to the spare
    // buffer. That buffer is created on demand with 15000 entries.
    EXPECT_EQ(game::transformRGB(pixels, 10, 10, 1), s.s_spareBuffer);
    EXPECT_EQ(s.s_spareBuffer->length(), 15000);
    rt::IntArray* other = rt::newIntArray(100);
    // A source that is not the pixel buffer has its result written into the pixel buffer.
    EXPECT_EQ(game::transformRGB(other, 10, 10, 1), pixels);

    // Blocks beyond the configured sizes grow their target and arrive whole.
    struct Case {
        bool fromPixelBuffer;
        std::int32_t w, h;
    };
    // 200 x 100 is 20000 entries, more than the 15000-entry spare buffer holds. 300 x 300 is
    // 90000, more than the 80100 entries the pixel buffer is given elsewhere in this file. So both
    // targets must grow.
    for (const Case& c : {Case{true, 200, 100}, Case{false, 300, 300}}) {
        const std::int32_t count = c.w * c.h;
        rt::IntArray* source = c.fromPixelBuffer ? game::ensurePixelBuffer(count) : rt::newIntArray(count);
        auto in = rt::IntArray::span(source, 0, count);
        // Each entry holds its own index, so a reversal can be seen at the two ends.
        for (std::int32_t i = 0; i < count; ++i)
            in[static_cast<std::size_t>(i)] = i;
        // Transform 3 mirrors both axes, which reverses the whole block. Entry 0 then holds count
        // - 1 and the last entry holds 0.
        rt::IntArray* result = game::transformRGB(source, c.w, c.h, 3);
        ASSERT_NE(result, nullptr);
        ASSERT_NE(result, source);
        // A grown target may be longer than the block, so only its lower bound is checked.
        EXPECT_GE(result->length(), count);
        EXPECT_EQ(rt::IntArray::get(result, 0), count - 1);
        EXPECT_EQ(rt::IntArray::get(result, count - 1), 0);
    }
    // A block no buffer may grow to is refused.
    EXPECT_EQ(game::transformRGB(other, 2000, 1000, 1), nullptr);
    EXPECT_TRUE(log.contains("too large"));
}

TEST_F(Drawing, DrawRgbTurnsTheBlockAndPassesUntransformedPixelsAsTheyAre) {
    // A 10 x 20 block whose every pixel tells its row and column apart in 565.
    auto colour = [](std::int32_t row, std::int32_t column) {
        // Red carries row * 12 and green column * 24. At most these are 228 and 216, so each fits
        // in a byte. The steps of 12 and 24 are wider than what 565 drops from red (3 bits) and
        // green (2 bits), so every pixel stays distinct on screen.
        return static_cast<std::int32_t>(0xFF000000u | static_cast<std::uint32_t>(row * 12) << 16 |
                                         static_cast<std::uint32_t>(column * 24) << 8);
    };
    rt::IntArray* block = rt::newIntArray(200);
    for (std::int32_t row = 0; row < 20; ++row)
        for (std::int32_t column = 0; column < 10; ++column)
            rt::IntArray::set(block, row * 10 + column, colour(row, column));
    // The same through images made from the pixels, with the switch for it.
    for (std::int8_t viaImage : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "via image " << int(viaImage));
        // The NO_DRAW_RGB switch sends the same call through an image made from the pixels. Both
        // runs must give an identical picture.
        game::config().NO_DRAW_RGB = viaImage;
        Canvas canvas(40, 40);
        // Scan length 10, width 10 and height 20, turned by transform 4, give a result 20 wide and
        // 10 high at (5, 5). Hence the bounds {5, 5, 25, 15}. Screen pixel (x, y) of the result
        // shows source row 19 - x, column y.
        game::drawRGB(canvas.graphics, block, 0, 10, 5, 5, 10, 20, false, false, 4);
        EXPECT_EQ(canvas.bounds(), (std::vector<std::int32_t>{5, 5, 25, 15}));
        for (std::int32_t y = 0; y < 10; ++y)
            for (std::int32_t x = 0; x < 20; ++x)
                ASSERT_EQ(canvas.at(5 + x, 5 + y), on565(static_cast<std::uint32_t>(colour(19 - x, y))))
                    << x << ", " << y;

        Canvas plain(8, 8);
        // Offset 13 with scan length 10 starts at row 1, column 3. Untransformed, pixel (1, 1) is
        // therefore row 2, column 4.
        game::drawRGB(plain.graphics, block, 13, 10, 0, 0, 2, 2, false, false, 0);
        EXPECT_EQ(plain.bounds(), (std::vector<std::int32_t>{0, 0, 2, 2}));
        EXPECT_EQ(plain.at(0, 0), on565(static_cast<std::uint32_t>(colour(1, 3))));
        EXPECT_EQ(plain.at(1, 1), on565(static_cast<std::uint32_t>(colour(2, 4))));
    }
    // The switch lives in shared config, so it is put back for later tests.
    game::config().NO_DRAW_RGB = 0;
}

// Through an image, a block drawn without alpha processing still keeps its
// clear pixels clear when the configuration forces alpha on such images.
TEST_F(Drawing, ForcedImageAlphaKeepsTheClearPixelsOfABlockDrawnThroughAnImage) {
    // A fully clear black pixel next to an opaque green one.
    rt::IntArray* block = intArray({0x00000000, static_cast<std::int32_t>(0xFF00FF00u)});
    game::config().NO_DRAW_RGB = 1;
    for (const std::int8_t forced : {0, 1}) {
        game::config().FORCE_IMAGE_ALPHA = forced;
        Canvas canvas(2, 1, 0x000080);
        // The draw uses no alpha processing. Without the forcing switch, the clear pixel reaches
        // the screen as black (0).
        game::drawRGB(canvas.graphics, block, 0, 2, 0, 0, 2, 1, false);
        // Cleared right after the draw, so only that one call sees the forcing switch.
        game::config().FORCE_IMAGE_ALPHA = 0;
        EXPECT_EQ(canvas.at(0, 0), forced ? on565(0x000080) : 0) << "forced " << int{forced};
        EXPECT_EQ(canvas.at(1, 0), on565(0x00FF00));
    }
    game::config().NO_DRAW_RGB = 0;
}

TEST_F(Drawing, WithTheFreshBufferSwitchATransformOfTheDecodeBufferGetsAnArrayOfItsOwn) {
    game::SpriteStatics& s = game::spriteStatics();
    rt::IntArray* pixels = game::ensurePixelBuffer(0);
    // Everything down to the spare buffer lookup runs with the switch on. It is then cleared
    // before any expectation is checked.
    game::config().TRANSFORM_FRESH_BUFFER = 1;
    rt::IntArray* first = game::transformRGB(pixels, 10, 3, 1);
    rt::IntArray* second = game::transformRGB(pixels, 10, 3, 1);
    rt::IntArray* other = game::transformRGB(rt::newIntArray(30), 10, 3, 1);
    rt::IntArray* spare = game::getSpareBuffer(pixels);
    game::config().TRANSFORM_FRESH_BUFFER = 0;
    ASSERT_NE(first, nullptr);
    // The fresh array is exactly 10 x 3 long, not a shared buffer's size.
    EXPECT_EQ(first->length(), 30);
    // Two transforms of the same source give two different arrays, so the first result survives
    // the second call.
    EXPECT_NE(first, second);
    EXPECT_NE(first, pixels);
    EXPECT_EQ(other, pixels) << "any other source still goes into the decode buffer";
    EXPECT_EQ(spare, s.s_spareBuffer) << "the spare buffer's choice is not the switch's";
    EXPECT_EQ(spare->length(), 15000);
}

TEST_F(Drawing, TheClippedAndUntranslatedPathsDrawTheBlockWhereTheGraphicsPutsIt) {
    // A 2 x 2 block: red and green on top, blue and white below.
    rt::IntArray* block =
        intArray({static_cast<std::int32_t>(0xFFFF0000u), static_cast<std::int32_t>(0xFF00FF00u),
                  static_cast<std::int32_t>(0xFF0000FFu), static_cast<std::int32_t>(0xFFFFFFFFu)});
    struct Row {
        const char* name;
        std::int8_t* setting;
        // The clipped path cuts the block at x 0 before the translation.
        bool cutAtZero;
    };
    std::vector<std::uint16_t> expected;
    // Each row turns on one switch for its draws. The plain row runs first and records the picture
    // that every other path must match.
    for (const Row& row : {Row{"plain", nullptr, false}, Row{"clipped", &game::config().CLIP_DRAW_RGB, true},
                           Row{"clipped by the sprite switch", &game::config().SPRITE_CLIP_DRAW_RGB, true},
                           Row{"untranslated", &game::config().DRAW_RGB_UNTRANSLATED, false}}) {
        SCOPED_TRACE(row.name);
        if (row.setting)
            *row.setting = 1;
        Canvas canvas(8, 8);
        // Every path must honour this translation and leave it as it found it.
        canvas.graphics->translate(3, 2);
        // Turned a quarter, then a column of the block from entry 1.
        game::drawRGB(canvas.graphics, block, 0, 2, 0, 0, 2, 2, false, false, 4);
        // Offset 1 with scan length 2 takes entries 1 and 3, green and white. Drawn at (1, 4),
        // they land at canvas (4, 6) and (4, 7).
        game::drawRGB(canvas.graphics, block, 1, 2, 1, 4, 1, 2, false, false, 0);
        Canvas edge(8, 8);
        edge.graphics->translate(3, 2);
        // Drawn at x -1, the block's left column lands at canvas x 2 after the translation. The
        // clipped paths drop that red column, because in untranslated terms it lies left of 0.
        game::drawRGB(edge.graphics, block, 0, 2, -1, 0, 2, 2, false, false, 0);
        if (row.setting)
            *row.setting = 0;
        EXPECT_EQ(canvas.graphics->getTranslateX(), 3);
        EXPECT_EQ(canvas.graphics->getTranslateY(), 2);
        if (expected.empty())
            expected = canvas.pixels();
        EXPECT_EQ(canvas.pixels(), expected);
        EXPECT_EQ(canvas.at(3, 2), on565(0x0000FF));
        EXPECT_EQ(canvas.at(4, 6), on565(0x00FF00));
        EXPECT_EQ(canvas.at(4, 7), on565(0xFFFFFF));
        EXPECT_EQ(edge.at(2, 2), row.cutAtZero ? 0 : on565(0xFF0000));
        // Source pixel (1, 1), white, lands at canvas (3, 3) on every path.
        EXPECT_EQ(edge.at(3, 3), on565(0xFFFFFF));
    }
}

TEST_F(Drawing, WithTheTargetBufferSwitchABlockIsWrittenIntoTheTargetCutToItsClip) {
    const auto u = [](std::uint32_t v) { return static_cast<std::int32_t>(v); };
    // A B / C D: clear, half red, green, blue.
    rt::IntArray* block = intArray({u(0x00112233u), u(0x80FF0000u), u(0xFF00FF00u), u(0xFF0000FFu)});
    const std::int32_t back = u(0xFF000080u);
    struct Row {
        const char* name;
        std::int32_t x, y;
        bool processAlpha, blend;
        std::int32_t transform;
        // The target at (0, 0), (1, 1), (2, 1), (1, 2), (2, 2); the clip is
        // x 1 to 3, y 1 to 2.
        std::vector<std::int32_t> expected;
    };
    // Red at alpha 0x80 over the navy background gives red 0x80. The background's blue 0x80,
    // weighted by the remaining 0x7F/0xFF, gives 0x3F. The stored alpha stays 0xFF.
    const std::int32_t halfRedOnBack = u(0xFF80003Fu);
    for (const Row& row : {
             Row{"copied whole",
                 1,
                 1,
                 false,
                 false,
                 0,
                 {back, u(0x00112233u), u(0x80FF0000u), u(0xFF00FF00u), u(0xFF0000FFu)}},
             Row{"clear pixels kept out",
                 1,
                 1,
                 true,
                 false,
                 0,
                 {back, back, u(0x80FF0000u), u(0xFF00FF00u), u(0xFF0000FFu)}},
             Row{"blended", 1, 1, true, true, 0, {back, back, halfRedOnBack, u(0xFF00FF00u), u(0xFF0000FFu)}},
             Row{"turned and cut", 0, 0, false, false, 4, {back, u(0x80FF0000u), back, back, back}},
         }) {
        SCOPED_TRACE(row.name);
        // Rows are 640 entries wide, so index 641 is (1, 1) and index 1282 is (2, 2).
        rt::IntArray* target = rt::newIntArray(640 * 480);
        std::ranges::fill(rt::IntArray::span(target), back);
        // The arguments give the clip as x, y, width and height, so 1, 1, 3, 2 spans x 1 to 3 and
        // y 1 to 2.
        game::setTargetBuffer(target, 1, 1, 3, 2);
        game::config().USE_TARGET_BUFFER = 1;
        // A null Graphics is passed. The target path must not touch it, which the NullPointer
        // check below confirms.
        game::drawRGB(nullptr, block, 7, 9, row.x, row.y, 2, 2, row.processAlpha, row.blend, row.transform);
        game::config().USE_TARGET_BUFFER = 0;
        // The target is detached so that later drawing goes back to the screen.
        game::setTargetBuffer(nullptr, 0, 0, 0, 0);
        const std::vector<std::int32_t> seen = {
            rt::IntArray::get(target, 0), rt::IntArray::get(target, 641), rt::IntArray::get(target, 642),
            rt::IntArray::get(target, 1281), rt::IntArray::get(target, 1282)};
        EXPECT_EQ(seen, row.expected);
    }
    EXPECT_FALSE(log.contains("NullPointer"));
}

TEST_F(Drawing, DrawRegionCutsTheRegionToTheImageWithoutMovingIt) {
    // A 50 x 4 image whose columns have distinct greens.
    rt::IntArray* columns = rt::newIntArray(200);
    for (std::int32_t i = 0; i < 200; ++i)
        rt::IntArray::set(
            columns, i,
            static_cast<std::int32_t>(0xFF000000u | static_cast<std::uint32_t>(i % 50 * 5) << 8 | 0xFF));
    // Each of the 200 entries takes a green from its column, i % 50 * 5. The four rows therefore
    // repeat the same 50 colours.
    Image* image = Image::createRGBImage(columns, 50, 4, false);
    struct Case {
        std::int32_t sx, sy, w, h;
        std::int32_t firstColumn, columnCount, rowCount;
    };
    // A region starting left of or above the image loses the part outside it, and what is left
    // still draws at the same destination. Starting at -10 with width 30 leaves columns 0 to 19,
    // drawn from x 10. Starting at column 50 leaves nothing. Starting at row 3 with height 9
    // leaves one row.
    const Case cases[] = {
        {-10, 0, 30, 4, 0, 20, 4}, {40, 0, 30, 4, 40, 10, 4}, {50, 0, 30, 4, 0, 0, 0},
        {0, -2, 5, 4, 0, 5, 2},    {10, 3, 5, 9, 10, 5, 1},
    };
    for (const Case& c : cases) {
        Canvas canvas(80, 10);
        // drawRegion draws on the loop's shared Graphics, so that Graphics is pointed at this
        // case's canvas.
        game::loopStatics().s_graphics = canvas.graphics;
        // Anchor 20 is top-left in the lcdui constants, so (10, 2) is the region's top-left
        // corner.
        game::drawRegion(image, c.sx, c.sy, c.w, c.h, 0, 10, 2, 20);
        SCOPED_TRACE(testing::Message() << "sx " << c.sx << " sy " << c.sy);
        if (c.columnCount == 0) {
            EXPECT_EQ(canvas.bounds(), (std::vector<std::int32_t>{0, 0, 0, 0}));
            continue;
        }
        EXPECT_EQ(canvas.bounds(), (std::vector<std::int32_t>{10, 2, 10 + c.columnCount, 2 + c.rowCount}));
        for (std::int32_t i = 0; i < c.columnCount; ++i)
            EXPECT_EQ(canvas.at(10 + i, 2),
                      on565(static_cast<std::uint32_t>(rt::IntArray::get(columns, c.firstColumn + i))));
    }
}

TEST_F(Drawing, GradientsRunBetweenTheirColoursAlongTheirDirection) {
    using namespace game::gradient_direction;
    // kMid is the middle of three steps from 0 to 0xFF. That is 255 / 2 = 127 in integer division,
    // which is 0x7F.
    constexpr std::uint32_t kBlack = 0xFF000000u, kBlue = 0xFF0000FFu, kMid = 0xFF00007Fu;
    struct Case {
        std::int32_t w, h, direction;
        std::uint32_t colour1, colour2;
        std::vector<std::uint32_t> row0;    // the first row, left to right
        std::vector<std::uint32_t> column0; // the first column, top to bottom
    };
    const Case cases[] = {
        {3, 2, kToRight, kBlack, kBlue, {kBlack, kMid, kBlue}, {kBlack, kBlack}},
        {3, 2, kToLeft, kBlack, kBlue, {kBlue, kMid, kBlack}, {kBlue, kBlue}},
        {2, 3, kToBottom, kBlack, kBlue, {kBlack, kBlack}, {kBlack, kMid, kBlue}},
        {2, 3, kToTop, kBlack, kBlue, {kBlue, kBlue}, {kBlue, kMid, kBlack}},
        // One pixel along the gradient takes the start colour.
        {1, 2, kToRight, kBlack, kBlue, {kBlack}, {kBlack, kBlack}},
        {1, 2, kToLeft, kBlack, kBlue, {kBlue}, {kBlue, kBlue}},
        {2, 1, kToTop, kBlack, kBlue, {kBlue, kBlue}, {kBlue}},
        // Alpha runs like the other channels: the transparent end leaves the grey.
        {3, 1, kToRight, 0x00FF0000u, 0xFFFF0000u, {0xFF808080u, 0, 0xFFFF0000u}, {0xFF808080u}},
    };
    // The canvas is grey, so pixels that are not drawn, or are drawn fully clear, show as
    // 0x808080.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " direction " << c.direction);
        Canvas canvas(8, 8, 0xFF808080u);
        // fillGradient draws through the loop's shared Graphics.
        game::loopStatics().s_graphics = canvas.graphics;
        game::fillGradient(1, 1, c.w, c.h, static_cast<std::int32_t>(c.colour1),
                           static_cast<std::int32_t>(c.colour2), c.direction);
        for (std::size_t x = 0; x < c.row0.size(); ++x) {
            // With a transparent start colour, the middle pixel is a blend of grey and half-alpha
            // red. The blend's rounding is not pinned here.
            if (c.colour1 >> 24 == 0 && x == 1)
                continue; // the half-blended middle is the blender's business
            EXPECT_EQ(canvas.at(1 + static_cast<std::int32_t>(x), 1), on565(c.row0[x])) << "column " << x;
        }
        for (std::size_t y = 0; y < c.column0.size(); ++y)
            EXPECT_EQ(canvas.at(1, 1 + static_cast<std::int32_t>(y)), on565(c.column0[y])) << "row " << y;
    }
}

TEST_F(Drawing, GradientsWithoutPixelsOrTallerThanOneStripStillEnd) {
    // A 200 x 1000 canvas takes the three-strip fill further down.
    Canvas canvas(200, 1000, 0xFF808080u);
    game::loopStatics().s_graphics = canvas.graphics;
    // Nothing along the gradient, or nothing across it: nothing drawn.
    game::fillGradient(0, 0, 0, 5, -1, -1, game::gradient_direction::kToRight);
    game::fillGradient(0, 0, 5, 0, -1, -1, game::gradient_direction::kToRight);
    // A single row 100000 wide is more than the 80100-entry buffer holds, and it too leaves the
    // canvas untouched.
    game::fillGradient(0, 0, 100000, 1, -1, -1, game::gradient_direction::kToRight);
    // Bounds are measured against the grey background, so any drawn pixel would show up here.
    EXPECT_EQ(canvas.bounds(on565(0xFF808080u)), (std::vector<std::int32_t>{0, 0, 0, 0}));
    // A code that names no edge fills the shared buffer as a vertical
    // gradient (rows of `width` entries) and draws nothing.
    game::fillGradient(0, 0, 2, 3, static_cast<std::int32_t>(0xFF000000u),
                       static_cast<std::int32_t>(0xFF0000FFu), 1);
    EXPECT_EQ(canvas.bounds(on565(0xFF808080u)), (std::vector<std::int32_t>{0, 0, 0, 0}));
    // Two columns by three rows gives six entries: two black, two at the 0x7F middle, two blue.
    auto buffer = rt::IntArray::span(game::spriteStatics().s_pixelBuffer, 0, 6);
    EXPECT_EQ(std::vector<std::uint32_t>(buffer.begin(), buffer.end()),
              (std::vector<std::uint32_t>{0xFF000000u, 0xFF000000u, 0xFF00007Fu, 0xFF00007Fu, 0xFF0000FFu,
                                          0xFF0000FFu}));
    // 1000 rows of 200 pixels take three strips of the 80100-entry buffer.
    game::fillGradient(0, 0, 200, 1000, static_cast<std::int32_t>(0xFF0000FFu),
                       static_cast<std::int32_t>(0xFFFF0000u), game::gradient_direction::kToRight);
    // 80100 / 200 is 400 rows per strip, so strips break at rows 400 and 800. Each break is
    // checked on both sides, and so is the last row, 999.
    for (std::int32_t y : {0, 399, 400, 799, 800, 999}) {
        EXPECT_EQ(canvas.at(0, y), on565(0xFF0000FFu)) << y;
        EXPECT_EQ(canvas.at(199, y), on565(0xFFFF0000u)) << y;
    }
}

TEST_F(Drawing, TriangleCornersBeyondOneEdgeArePulledOntoIt) {
    struct Case {
        std::array<std::int32_t, 6> corners;
        bool drawn;
        std::array<std::int32_t, 6> after;
    };
    // With two corners left of x 0, each slides along its edge to the third corner. (-10, 10)
    // towards (100, 30) crosses x 0 at y 10 + 20 * 10 / 110 = 11 in integer division. (-20, 50)
    // gives 50 - 400 / 120 = 47. A triangle wholly outside, or with collinear corners, reports
    // nothing to draw.
    const Case cases[] = {
        {{-10, 10, -20, 50, 100, 30}, true, {0, 11, 0, 47, 100, 30}},
        {{700, 10, 650, 50, 100, 30}, true, {639, 12, 639, 50, 100, 30}},
        {{10, -10, 50, -20, 30, 100}, true, {11, 0, 47, 0, 30, 100}},
        {{10, 500, 50, 520, 30, 100}, true, {11, 479, 49, 479, 30, 100}},
        {{-10, 10, 100, 30, 50, 400}, true, {-10, 10, 100, 30, 50, 400}}, // one corner: the clip's job
        {{640, 0, 700, 10, 650, 400}, false, {}},
        {{0, -1, 100, -5, 50, -100}, false, {}},
        {{0, 0, 10, 10, 20, 20}, false, {}}, // on one line
        {{-30000, 0, 100, 100, -30000, 479}, true, {0, 99, 100, 100, 0, 102}},
        // Products beyond 32 bits: the corners still slide along their edges.
        {{-100000, 0, -100000, 100000, 100, 200}, true, {0, 199, 0, 300, 100, 200}},
    };
    for (const Case& c : cases) {
        std::array<std::int32_t, 6> corners = c.corners;
        // The corners are edited in place, so each case works on a copy.
        ASSERT_EQ(game::clipTriangle(corners, 640, 480), c.drawn) << testing::PrintToString(c.corners);
        if (c.drawn) {
            EXPECT_EQ(corners, c.after) << testing::PrintToString(c.corners);
        }
    }
    // The fill itself, on the frame's Graphics in its colour.
    screen.graphics->setColor(0xFF0000FF);
    game::fillClippedPolygon(-10, 10, -20, 50, 40, 30);
    EXPECT_EQ(screen.at(5, 30), on565(0xFF0000FFu));
    // (50, 30) lies right of the corner at x 40, so it stays unfilled.
    EXPECT_EQ(screen.at(50, 30), 0);
}

} // namespace

namespace {

// The target's top-left 8 x 5 pixels as rows of letters: '.' the
// background, '#' the drawn colour, '+' anything else.
std::vector<std::string> targetPicture(rt::IntArray* target, std::int32_t back, std::int32_t ink) {
    std::vector<std::string> rows;
    for (std::int32_t y = 0; y < 5; ++y) {
        std::string row;
        for (std::int32_t x = 0; x < 8; ++x) {
            // The target is 640 entries per row, so (x, y) sits at y * 640 + x.
            const std::int32_t v = rt::IntArray::get(target, y * 640 + x);
            row += v == back ? '.' : v == ink ? '#' : '+';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST_F(Drawing, WithTheTargetBufferSwitchLinesRectanglesAndFillsGoIntoTheTargetCutToItsClip) {
    const auto u = [](std::uint32_t v) { return static_cast<std::int32_t>(v); };
    const std::int32_t back = u(0xFF000080u);
    const std::int32_t ink = u(0xFF00FF00u);
    using Picture = std::vector<std::string>;
    struct Row {
        const char* name;
        void (*draw)(rt::IntArray* target);
        Picture expected;
    };
    // Each row draws through the target and is matched against an 8 x 5 picture of it. '#' is the
    // ink colour, '.' the background.
    const Row rows[] = {
        {"a line along x, both ends",
         [](rt::IntArray*) { game::drawLine(1, 1, 5, 1); },
         {"........", ".#####..", "........", "........", "........"}},
        {"a steep line walks y, its error starting at half; y 4 is cut",
         [](rt::IntArray*) { game::drawLine(6, 4, 5, 0); },
         {".....#..", ".....#..", "......#.", "......#.", "........"}},
        {"the outline is four lines of w + 1 and h + 1 pixels",
         [](rt::IntArray*) { game::drawRect(1, 1, 3, 2); },
         {"........", ".####...", ".#..#...", ".####...", "........"}},
        {"cut to the clip (x 0 to 6, y 0 to 3)",
         [](rt::IntArray*) { game::drawLine(-3, 2, 20, 2); },
         {"........", "........", "#######.", "........", "........"}},
        {"a fill",
         [](rt::IntArray* target) {
             // Asked for nine rows from y 1, the fill stops at the clip's last row, 3. It spans
             // three columns from x 2.
             game::fillTargetRect(target, 640, 480, 640, 2, 1, 3, 9, static_cast<std::int32_t>(0xFF00FF00u));
         },
         {"........", "..###...", "..###...", "..###...", "........"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        rt::IntArray* target = rt::newIntArray(640 * 480);
        std::ranges::fill(rt::IntArray::span(target), back);
        // Clip x 0 to 6 and y 0 to 3, given as x, y, width and height. Row 4 and columns 7 onward
        // stay background.
        game::setTargetBuffer(target, 0, 0, 7, 4);
        game::config().USE_TARGET_BUFFER = 1;
        screen.graphics->setColor(0x0000FF00); // drawn opaque whatever its alpha
        row.draw(target);
        // What the screen read-back finds there is the target's.
        rt::IntArray* read = rt::newIntArray(4);
        // With the switch on, a 2 x 2 read at (1, 1) with scan length 2 answers from the target at
        // indices 641, 642, 1281 and 1282, not from the screen.
        game::getScreenRGB(screen.graphics, read, 0, 2, 1, 1, 2, 2);
        EXPECT_EQ(ints(read, 4), (std::vector<std::int32_t>{
                                     rt::IntArray::get(target, 641), rt::IntArray::get(target, 642),
                                     rt::IntArray::get(target, 1281), rt::IntArray::get(target, 1282)}));
        // The switch and the target are both reset before the picture is checked, so a failed
        // check cannot leave them set.
        game::config().USE_TARGET_BUFFER = 0;
        game::setTargetBuffer(nullptr, 0, 0, 0, 0);
        EXPECT_EQ(targetPicture(target, back, ink), row.expected);
    }

    // A translucent colour over an opaque pixel blends; over a clear one it
    // is stored as it is; two translucent ones combine their alphas.
    struct Blend {
        std::uint32_t stored, colour, expected;
    };
    // For two translucent colours, alpha 0x80 over 0x80 gives 128 + 128 * 127 / 255, which is
    // 0xBF. Red then comes to 255 * 128 / 191, which is 170 (0xAA). An opaque colour simply
    // replaces what was stored.
    for (const Blend& b :
         {Blend{0xFF000080u, 0x80FF0000u, 0xFF80003Fu}, Blend{0x00123456u, 0x80FF0000u, 0x80FF0000u},
          Blend{0x80000000u, 0x80FF0000u, 0xBFAA0000u}, Blend{0x80000000u, 0xFF0000FFu, 0xFF0000FFu}}) {
        rt::IntArray* target = intArray({u(b.stored)});
        game::setTargetBuffer(target, 0, 0, 1, 1);
        // The target has a single entry, so the line can only touch entry 0.
        game::drawTargetLine(target, 1, 1, 1, 0, 0, 0, 0, u(b.colour));
        EXPECT_EQ(static_cast<std::uint32_t>(rt::IntArray::get(target, 0)), b.expected)
            << std::hex << b.stored;
    }
    game::setTargetBuffer(nullptr, 0, 0, 0, 0);
    // None of the drawing here may raise a null or out-of-range error into the log.
    EXPECT_FALSE(log.contains("NullPointer"));
    EXPECT_FALSE(log.contains("ArrayIndexOutOfBounds"));
}

} // namespace

namespace {

TEST_F(Drawing, AKeyedImageMakesItsMagentaAndWhatWasClearTransparent) {
    const auto u = [](std::uint32_t v) { return static_cast<std::int32_t>(v); };
    // Magenta, red, clear, blue: what a device without alpha decodes.
    rt::IntArray* argb = intArray({u(0xFFFF00FFu), u(0xFFFF0000u), u(0x00000000u), u(0xFF0000FFu)});
    // The last argument asks for alpha processing, so the clear pixel keeps its zero alpha.
    auto* image = platform::javax_microedition_lcdui_Image::createRGBImage(argb, 2, 2, true);
    // Magenta is turned transparent, alongside the pixel that was already clear.
    auto* keyed = game::makeKeyedImage(image);
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(std::make_pair(keyed->getWidth(), keyed->getHeight()), std::make_pair(2, 2));
    rt::IntArray* read = rt::newIntArray(4);
    keyed->getRGB(read, 0, 2, 0, 0, 2, 2);
    // The platform reads a transparent pixel back as 0.
    EXPECT_EQ(ints(read, 4), (std::vector<std::int32_t>{0, u(0xFFFF0000u), 0, u(0xFF0000FFu)}));
    // Drawn, only the red and the blue show.
    Canvas canvas(2, 2, 0x000080);
    // Anchor 20 (top-left) puts the image's corner at (0, 0).
    canvas.graphics->drawImage(keyed, 0, 0, 20);
    EXPECT_EQ(canvas.pixels(), (std::vector<std::uint16_t>{on565(0x000080), on565(0xFF0000), on565(0x000080),
                                                           on565(0x0000FF)}));
    // A null image gives back null and leaves a NullPointer line in the log.
    EXPECT_EQ(game::makeKeyedImage(nullptr), nullptr);
    EXPECT_TRUE(log.contains("NullPointer"));
}

// The wrappers' switches this game leaves at their defaults, each set for
// one call and restored: what the screen shows (or what a read answers)
// against the platform's own call, and what the platform was asked.
TEST_F(Drawing, TheWrappersSwitchesDrawAsTheirPlatformCallsWould) {
    using Setting = std::int8_t game::OrvelLibConfig::*;
    // Each case names its switch as a pointer to an int8 member of the config, so one loop can set
    // and restore any of them.
    const auto u = [](std::uint32_t v) { return static_cast<std::int32_t>(v); };
    // Four columns: red, green, magenta, blue.
    rt::IntArray* columns = intArray({u(0xFFFF0000u), u(0xFF00FF00u), u(0xFFFF00FFu), u(0xFF0000FFu)});
    Image* image = Image::createRGBImage(columns, 4, 1, false);
    struct Case {
        const char* what;
        Setting setting;
        std::int8_t value;
        // Draws through the wrapper, and the same with the platform's call.
        std::function<void(Graphics*)> wrapped, plain;
        // A log line the wrapper's call leaves, or none.
        const char* logged;
    };
    // A case with a plain call compares pictures. A case without one checks only the log.
    const Case cases[] = {
        {"region cut", &game::OrvelLibConfig::CLIP_DRAW_REGION, 1,
         [&](Graphics*) { game::drawRegion(image, -2, 0, 4, 1, 0, 3, 2, 20); },
         [&](Graphics* g) { g->drawRegion(image, 0, 0, 2, 1, 0, 3, 2, 20); }, nullptr},
        // Uncut, the platform is asked for the region as it is and says so.
        {"region uncut", &game::OrvelLibConfig::CLIP_DRAW_REGION, 0,
         [&](Graphics*) { game::drawRegion(image, -2, 0, 4, 1, 0, 3, 2, 20); }, nullptr, "drawRegion x_src"},
        {"transform by copy", &game::OrvelLibConfig::TRANSFORM_BY_COPY, 1,
         [&](Graphics*) { game::drawRegion(image, 1, 0, 3, 1, 5, 3, 2, 20); },
         [&](Graphics* g) { g->drawRegion(image, 1, 0, 3, 1, 5, 3, 2, 20); }, nullptr},
        {"line from the top", &game::OrvelLibConfig::DRAW_LINE_TOP_DOWN, 1,
         [&](Graphics* g) {
             g->setColor(0xFFFFFF);
             game::drawLine(6, 7, 1, 1);
         },
         [&](Graphics* g) {
             g->setColor(0xFFFFFF);
             g->drawLine(1, 1, 6, 7);
         },
         nullptr},
        {"fill through an image", &game::OrvelLibConfig::FILL_RECT_AS_IMAGE, 1,
         [&](Graphics* g) {
             g->setColor(0x20A040);
             game::fillRect(g, 2, 3, 4, 2);
             game::fillRect(g, 2, 3, 0, 2);
         },
         [&](Graphics* g) {
             g->setColor(0x20A040);
             g->fillRect(2, 3, 4, 2);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A reference into the live config, so both the set and the restore act on the switch the
        // wrappers read.
        std::int8_t& setting = game::config().*c.setting;
        const std::int8_t shipped = setting;
        setting = c.value;
        Canvas wrapped(8, 8);
        game::loopStatics().s_graphics = wrapped.graphics;
        // Cleared so that only lines left by the wrapped call are checked.
        log.clear();
        c.wrapped(wrapped.graphics);
        // Restored before the reference draw, which runs under the shipped values.
        setting = shipped;
        // Either the named line was logged, or nothing was logged at all.
        EXPECT_EQ(c.logged ? log.contains(c.logged) : log.lines().empty(), true);
        if (!c.plain)
            continue;
        Canvas plain(8, 8);
        c.plain(plain.graphics);
        EXPECT_EQ(wrapped.pixels(), plain.pixels());
        // Equal pictures count only if something was drawn, so a blank reference fails here.
        EXPECT_NE(plain.bounds(), (std::vector<std::int32_t>{0, 0, 0, 0}));
    }

    // Reads and makes: magenta keyed out of what getRGB reads and of the
    // images createImage decodes.
    rt::IntArray* read = intArray({7, 7, 7, 7, 7});
    game::config().KEY_MAGENTA_ON_READ = 1;
    // With the switch on, magenta reads back as 0x00FF00FF. Its colour bits are kept and its alpha
    // cleared, while other pixels pass unchanged.
    game::getRGB(image, read, 1, 4, 0, 0, 4, 1);
    game::config().KEY_MAGENTA_ON_READ = 0;
    EXPECT_EQ(ints(read, 5),
              (std::vector<std::int32_t>{7, u(0xFFFF0000u), u(0xFF00FF00u), 0x00FF00FF, u(0xFF0000FFu)}));
    // An opaque image of magenta and blue. This platform keys the magenta of
    // a decoded image itself, so keying it again (the device switch) must
    // give the same picture and the same pixels read back.
    const datakit::Bytes png = datakit::writePalettePng(2, 1, {0xFFFF00FFu, 0xFF0000FFu}, {0, 1});
    rt::ByteArray* bytes = byteArray(png);
    for (const std::int8_t keyed : {0, 1}) {
        game::config().KEY_MAGENTA_IMAGES = keyed;
        // The whole byte array is decoded, from offset 0 to its length.
        Image* made = game::createImage(bytes, 0, bytes->length());
        game::config().KEY_MAGENTA_IMAGES = 0;
        ASSERT_NE(made, nullptr);
        Canvas canvas(2, 1, 0x000080);
        canvas.graphics->drawImage(made, 0, 0, 20);
        // Keyed once or twice, the magenta pixel lets the navy background through.
        EXPECT_EQ(canvas.at(0, 0), on565(0x000080)) << "keyed " << int{keyed};
        EXPECT_EQ(canvas.at(1, 0), on565(0x0000FF)) << "keyed " << int{keyed};
        rt::IntArray* back = rt::newIntArray(2);
        made->getRGB(back, 0, 2, 0, 0, 2, 1);
        // The transparent pixel reads back as 0 in both runs, and the blue keeps its full alpha.
        EXPECT_EQ(ints(back, 2), (std::vector<std::int32_t>{0, u(0xFF0000FFu)})) << "keyed " << int{keyed};
    }
}

} // namespace
