// The render effects a painted module's pixels pass through while the
// effects switch is on: each effect on a small block, the blends with the
// screen, the edge-covered lines and outlines, and a frame painted through
// them; the animation player painting under its alpha or scale, and the
// module painter scaling offsets and sizes and giving primitives the alpha
// level. Every case sets the switches it needs and puts them back.

#include "game/framework/GameGraphics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/sprite/Gradient.h"
#include "game/sprite/OrvelLibPlayer.h"
#include "game/sprite/TargetBuffer.h"
#include "tests/game/sprite/PaintFixture.h"

#include <utility>

namespace {

using namespace sprite_testing;
using Switch = std::int8_t game::OrvelLibConfig::*;

constexpr std::uint32_t kKey = 0x00FF00FFu; // the colour key, transparent
constexpr std::uint32_t kBlack = 0xFF000000u;

std::int32_t s32(std::uint32_t value) {
    return static_cast<std::int32_t>(value);
}

rt::IntArray* pixelArray(const std::vector<std::uint32_t>& values) {
    rt::IntArray* array = rt::newIntArray(static_cast<std::int32_t>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        rt::IntArray::set(array, static_cast<std::int32_t>(i), s32(values[i]));
    return array;
}

std::vector<std::uint32_t> pixelsOf(rt::IntArray* array, std::int32_t count) {
    std::vector<std::uint32_t> out;
    for (std::int32_t value : rt::IntArray::span(array, 0, count))
        out.push_back(static_cast<std::uint32_t>(value));
    return out;
}

struct Param {
    std::int32_t index, value;
};

struct EffectSet {
    std::int32_t flag;
    Switch onOff;
    std::vector<Param> params; // over the effect's defaults
};

struct RenderEffectsTest : PaintTest {
    // The effects' parameter arrays, as the game's static set-up makes them.
    RenderEffectsTest() { game::initGameGraphics(); }

    // Turns the effects switch and each effect's own switch on, sets each
    // flag with its defaults and then the case's parameters.
    void enable(const std::vector<EffectSet>& effects) {
        game::config().s_renderEffects = 1;
        for (const EffectSet& effect : effects) {
            if (effect.onOff)
                game::config().*effect.onOff = 1;
            game::setRenderFlag(effect.flag, true);
            for (const Param& p : effect.params)
                rt::IntArray::set(game::renderParams(effect.flag), p.index, p.value);
        }
    }
    // Back to the game as it ships: every effect switch off, no module
    // effect flag set.
    void restore() {
        for (Switch onOff : {&game::OrvelLibConfig::s_renderEffects, &game::OrvelLibConfig::USE_TEXT_SCALE,
                             &game::OrvelLibConfig::USE_RENDER_ALPHA, &game::OrvelLibConfig::USE_RENDER_GREY,
                             &game::OrvelLibConfig::USE_RENDER_SHINE, &game::OrvelLibConfig::USE_RENDER_ADD,
                             &game::OrvelLibConfig::USE_RENDER_MODULATE})
            game::config().*onOff = 0;
        game::graphicsStatics().s_renderFlags &= ~game::kModuleEffectBits;
    }
    // A 640 x 480 target of `background` that the engine draws into.
    rt::IntArray* useTarget(std::uint32_t background) {
        rt::IntArray* target = rt::newIntArray(640 * 480);
        std::ranges::fill(rt::IntArray::span(target), s32(background));
        game::setTargetBuffer(target, 0, 0, 640, 480);
        game::config().USE_TARGET_BUFFER = 1;
        return target;
    }
    void dropTarget() {
        game::config().USE_TARGET_BUFFER = 0;
        game::setTargetBuffer(nullptr, 0, 0, 0, 0);
    }
    static std::uint32_t at(rt::IntArray* target, std::int32_t x, std::int32_t y) {
        return static_cast<std::uint32_t>(rt::IntArray::get(target, y * 640 + x));
    }
};

TEST_F(RenderEffectsTest, EachEffectChangesTheBlockByItsParameters) {
    using game::OrvelLibConfig;
    // An opaque pixel, a half-transparent one, the key, a faint one.
    const std::vector<std::uint32_t> four = {0xFF804020u, 0x80FF8000u, kKey, 0x40102030u};
    constexpr std::uint32_t kRed = 0xFFFF0000u;
    struct Case {
        const char* name;
        std::vector<EffectSet> effects;
        std::vector<std::uint32_t> block;
        std::int32_t w, h, transform;
        bool alpha, keyed;
        std::vector<std::uint32_t> expected;
        std::int32_t width, height; // of the result
        bool drawnWithAlpha;
    };
    const EffectSet alphaLevel{game::kAlphaEffect, &OrvelLibConfig::USE_RENDER_ALPHA, {}};
    const EffectSet grey{game::kGreyEffect, &OrvelLibConfig::USE_RENDER_GREY, {}};
    const Case cases[] = {
        // Alpha level: by default every pixel opaque, the key kept out.
        {"alpha set to the level",
         {alphaLevel},
         four,
         2,
         2,
         0,
         true,
         true,
         {0xFF804020u, 0xFFFF8000u, kKey, 0xFF102030u},
         2,
         2,
         true},
        {"alpha level held to 255",
         {{10, &OrvelLibConfig::USE_RENDER_ALPHA, {{1, 300}}}},
         {0x12804020u},
         1,
         1,
         0,
         false,
         false,
         {0xFF804020u},
         1,
         1,
         true},
        {"alpha level held to 0",
         {{10, &OrvelLibConfig::USE_RENDER_ALPHA, {{1, -7}}}},
         {0xFF804020u},
         1,
         1,
         0,
         true,
         false,
         {0x00804020u},
         1,
         1,
         true},
        // 255 x 128 / 256 = 127, 128 x 128 / 256 = 64, 64 x 128 / 256 = 32.
        {"alpha multiplied by level / 256",
         {{10, &OrvelLibConfig::USE_RENDER_ALPHA, {{0, 0}, {1, 128}}}},
         four,
         2,
         2,
         0,
         true,
         true,
         {0x7F804020u, 0x40FF8000u, kKey, 0x20102030u},
         2,
         2,
         true},
        // Where alpha does not count the pixel is opaque: 255 x 64 / 256 = 63.
        {"alpha multiplied where alpha does not count",
         {{10, &OrvelLibConfig::USE_RENDER_ALPHA, {{0, 0}, {1, 64}}}},
         {0x00804020u},
         1,
         1,
         0,
         false,
         false,
         {0x3F804020u},
         1,
         1,
         true},
        // Grey by default: green and blue become red, alpha stays.
        {"grey from red",
         {grey},
         four,
         2,
         2,
         0,
         true,
         true,
         {0xFF808080u, 0x80FFFFFFu, kKey, 0x40101010u},
         2,
         2,
         true},
        // Level 128: 0x80 + (0x40 - 0x80) x 128 / 256 = 0x60, 0x80 - 96 x 128 / 256 = 0x50;
        // 255 - 127 x 128 / 256 = 255 - 63 = 0xC0 (toward zero), 255 - 127 = 0x80.
        {"grey halfway toward red",
         {{7, &OrvelLibConfig::USE_RENDER_GREY, {{2, 128}}}},
         four,
         2,
         2,
         0,
         true,
         true,
         {0xFF806050u, 0x80FFC080u, kKey, 0x40101820u},
         2,
         2,
         true},
        {"grey at level 255 leaves the pixels",
         {{7, &OrvelLibConfig::USE_RENDER_GREY, {{2, 255}}}},
         four,
         2,
         2,
         0,
         true,
         true,
         four,
         2,
         2,
         true},
        // An alpha of 0 or more: red in all three channels, alpha set; keyed
        // pixels with red and blue at 255 become 0.
        {"grey with alpha set",
         {{7, &OrvelLibConfig::USE_RENDER_GREY, {{1, 200}}}},
         {0xFF804020u, 0x80FF8000u, kKey, 0xFFFF10FFu},
         2,
         2,
         0,
         true,
         true,
         {0xC8808080u, 0xC8FFFFFFu, 0, 0},
         2,
         2,
         true},
        {"grey with alpha multiplied",
         {{7, &OrvelLibConfig::USE_RENDER_GREY, {{0, 0}, {1, 128}}}},
         four,
         2,
         2,
         0,
         true,
         true,
         {0x7F808080u, 0x40FFFFFFu, 0, 0x20101010u},
         2,
         2,
         true},
        // The band covers columns 1 to 5: alpha 16 at its edges, 200 more per
        // column inward (416 held to 255); the key and columns outside get 0.
        {"shine band over the opaque pixels",
         {{8, &OrvelLibConfig::USE_RENDER_SHINE, {{1, 1}, {2, 5}, {3, s32(0xAB123456u)}, {4, 16}, {5, 200}}}},
         {kRed, kRed, kRed, kRed, kKey, kRed},
         6,
         1,
         0,
         true,
         true,
         {0, 0x10123456u, 0xD8123456u, 0xFF123456u, 0, 0x10123456u},
         6,
         1,
         true},
        // The transform comes first: a quarter turn mirrored (5) puts B over A.
        {"turned before the effect",
         {alphaLevel},
         {0x10000001u, 0x20000002u},
         2,
         1,
         5,
         false,
         false,
         {0xFF000002u, 0xFF000001u},
         1,
         2,
         true},
        {"alpha before grey",
         {grey, alphaLevel},
         {0x80804020u},
         1,
         1,
         0,
         true,
         false,
         {0xFF804020u},
         1,
         1,
         true},
        // An effect whose switch is off hands the block back, transformed.
        {"switched off",
         {{7, nullptr, {}}},
         {0xFF000001u, 0xFF000002u},
         2,
         1,
         1,
         false,
         false,
         {0xFF000002u, 0xFF000001u},
         2,
         1,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        enable(c.effects);
        rt::IntArray* block = pixelArray(c.block);
        rt::IntArray* result =
            game::applyRenderEffect(screen.graphics, block, 5, 5, c.w, c.h, c.transform, c.alpha, c.keyed);
        const game::GraphicsStatics& statics = game::graphicsStatics();
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(pixelsOf(result, c.width * c.height), c.expected);
        EXPECT_EQ(std::make_pair(statics.s_effectWidth, statics.s_effectHeight),
                  std::make_pair(c.width, c.height));
        EXPECT_EQ(statics.s_effectAlpha != 0, c.drawnWithAlpha);
        EXPECT_EQ(pixelsOf(block, c.w * c.h), c.block) << "the caller's pixels are not changed";
        restore();
    }
    // The shine drew the block itself before answering the overlay.
    EXPECT_EQ(screen.at(5, 5), on565(kRed));
}

TEST_F(RenderEffectsTest, ScaledBlocksAreDrawnOnePixelLargerThanTheirPercentage) {
    constexpr std::uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;
    struct Case {
        std::int32_t percent, alphaLevel;
        std::vector<std::uint32_t> row; // the first row drawn, then black
        std::int32_t rows;
    };
    const Case cases[] = {
        {100, -1, {kRed, kBlue, kBlue}, 2}, // 2 x 100 / 100 + 1: the last column again
        {200, -1, {kRed, kRed, kBlue, kBlue, kBlue}, 3},
        {50, -1, {kRed, kBlue}, 1},
        {0, -1, {kRed}, 1},
        {-50, -1, {}, 0},
        {100000000, -1, {}, 0},                                 // far larger than any module: nothing
        {100, 128, {0xFF7F0000u, 0xFF00007Fu, 0xFF00007Fu}, 2}, // alpha 255 x 128 / 256 = 127 over black
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.percent << "%");
        rt::IntArray* target = useTarget(kBlack);
        enable({{game::kScaleEffect,
                 &game::OrvelLibConfig::USE_TEXT_SCALE,
                 {{1, c.percent}, {2, c.alphaLevel}}}});
        EXPECT_EQ(
            game::applyRenderEffect(screen.graphics, pixelArray({kRed, kBlue}), 3, 4, 2, 1, 0, true, true),
            nullptr);
        for (std::int32_t y = 3; y < 9; ++y) {
            for (std::int32_t x = 2; x < 10; ++x) {
                const bool inside = y >= 4 && y < 4 + c.rows && x >= 3 && x - 3 < std::ssize(c.row);
                const std::uint32_t expected = inside ? c.row[static_cast<std::size_t>(x - 3)] : kBlack;
                ASSERT_EQ(at(target, x, y), expected) << x << ", " << y;
            }
        }
        restore();
        dropTarget();
    }
}

TEST_F(RenderEffectsTest, BlendsAddToOrModulateTheScreenBehindTheBlock) {
    using game::OrvelLibConfig;
    const std::vector<std::uint32_t> block = {0xFF90F010u, 0xFF402080u};
    struct Case {
        const char* name;
        std::int32_t flag;
        Switch onOff;
        std::vector<std::uint32_t> block;
        std::int32_t transform;
        std::vector<std::uint32_t> expected;
    };
    // The screen holds 0xFF804020 and 0xFF102040 under the block.
    const Case cases[] = {
        {"added, saturating", 5, &OrvelLibConfig::USE_RENDER_ADD, block, 0, {0xFFFFFF30u, 0xFF5040C0u}},
        // 0x80 + 0x90 x 0x80 >> 6 and 0x40 + 0xF0 x 0x40 >> 6 pass 255; 0x20 + 0x10 x 0x20 >> 6 = 0x28;
        // 0x10 + 0x40 x 0x10 >> 6 = 0x20, 0x20 + 0x20 x 0x20 >> 6 = 0x30, 0x40 + 0x80 x 0x40 >> 6 = 0xC0.
        {"modulated", 6, &OrvelLibConfig::USE_RENDER_MODULATE, block, 0, {0xFFFFFF28u, 0xFF2030C0u}},
        {"walked in mirrored order",
         5,
         &OrvelLibConfig::USE_RENDER_ADD,
         block,
         1,
         {0xFFC060A0u, 0xFFA0FF50u}},
        {"the key leaves the screen",
         5,
         &OrvelLibConfig::USE_RENDER_ADD,
         {kKey, 0xFF402080u},
         0,
         {0xFF804020u, 0xFF5040C0u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::IntArray* target = useTarget(kBlack);
        rt::IntArray::set(target, 641, s32(0xFF804020u));
        rt::IntArray::set(target, 642, s32(0xFF102040u));
        enable({{c.flag, c.onOff, {}}});
        rt::IntArray* result =
            game::applyRenderEffect(nullptr, pixelArray(c.block), 1, 1, 2, 1, c.transform, true, true);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(pixelsOf(result, 2), c.expected);
        EXPECT_EQ(game::graphicsStatics().s_effectAlpha, 0) << "drawn opaque";
        restore();
        dropTarget();
    }
    // Without a target the screen is read from the image the Graphics draws
    // on: blue under red added gives magenta.
    Canvas canvas(4, 4, 0xFF0000FFu);
    enable({{game::kAddEffect, &OrvelLibConfig::USE_RENDER_ADD, {}}});
    rt::IntArray* result =
        game::applyRenderEffect(canvas.graphics, pixelArray({0xFFFF0000u}), 2, 2, 1, 1, 0, false, false);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(static_cast<std::uint32_t>(rt::IntArray::get(result, 0)), 0xFFFF00FFu);
    restore();
}

TEST_F(RenderEffectsTest, EdgeCoveredLinesShareTheirAlphaAcrossPixelPairs) {
    constexpr std::int32_t kOne = 4096, kWhite = 0xFFFFFF;
    rt::IntArray* target = useTarget(kBlack);
    // Halfway between rows 1 and 2: 255 x 2048 >> 12 = 127 on each.
    game::drawLineAA(screen.graphics, 0, kOne * 3 / 2, 3 * kOne, kOne * 3 / 2, kWhite, 255, 255);
    for (std::int32_t x = 0; x < 5; ++x) {
        const std::uint32_t expected = x < 4 ? 0xFF7F7F7Fu : kBlack;
        EXPECT_EQ(at(target, x, 1), expected) << x;
        EXPECT_EQ(at(target, x, 2), expected) << x;
        EXPECT_EQ(at(target, x, 0), kBlack) << x;
        EXPECT_EQ(at(target, x, 3), kBlack) << x;
    }
    // The alpha runs from one end's value to the other's.
    game::drawLineAA(screen.graphics, 0, 10 * kOne, 2 * kOne, 10 * kOne, kWhite, 0, 200);
    EXPECT_EQ(at(target, 0, 10), kBlack);
    EXPECT_EQ(at(target, 1, 10), 0xFF646464u);
    EXPECT_EQ(at(target, 2, 10), 0xFFC8C8C8u);
    EXPECT_EQ(at(target, 1, 11), kBlack);
    // Steep: x moves 1/8 and 1/4 of a pixel on rows 21 and 22, so the pairs
    // split 255 as 223 / 31 and 191 / 63.
    game::drawLineAA(screen.graphics, 20 * kOne, 20 * kOne, 20 * kOne + kOne / 4, 22 * kOne, kWhite, 255,
                     255);
    EXPECT_EQ(at(target, 20, 20), 0xFFFFFFFFu);
    EXPECT_EQ(at(target, 21, 20), kBlack);
    EXPECT_EQ(at(target, 20, 21), 0xFFDFDFDFu);
    EXPECT_EQ(at(target, 21, 21), 0xFF1F1F1Fu);
    EXPECT_EQ(at(target, 20, 22), 0xFFBFBFBFu);
    EXPECT_EQ(at(target, 21, 22), 0xFF3F3F3Fu);
    // An outline at alpha 128 lays each of its pixels once, corners too.
    game::drawRectAA(screen.graphics, 31, 31, 2, 2, kWhite, 128);
    for (std::int32_t y = 30; y < 35; ++y) {
        for (std::int32_t x = 30; x < 35; ++x) {
            const bool edge = x >= 31 && x <= 33 && y >= 31 && y <= 33 && !(x == 32 && y == 32);
            EXPECT_EQ(at(target, x, y), edge ? 0xFF808080u : kBlack) << x << ", " << y;
        }
    }
    // A line over the whole range of int walks only the clip.
    game::setTargetBuffer(target, 0, 0, 8, 8);
    game::drawLineAA(screen.graphics, INT32_MIN, 0, INT32_MAX, 0, kWhite, 255, 255);
    EXPECT_EQ(at(target, 7, 0), 0xFFFFFFFFu);
    EXPECT_EQ(at(target, 8, 0), kBlack);
    dropTarget();
}

TEST_F(RenderEffectsTest, AFramePaintedWithEffectsOnPassesThroughThem) {
    constexpr std::uint32_t kRed = 0xFFFF0000u;
    // A red 2 x 2 module at (0, 0) and a green 4 x 3 outline at (4, 0), its
    // colour of alpha 0 opaque as primitives' colours are.
    datakit::SpriteModel model = paletteModel({0, kRed});
    addFlatModule(model, 2, 2, 1);
    addPrimitive(model, {.type = 1, .colour = 0x0000FF00u, .width = 4, .height = 3, .params = {}});
    addFrame(model, {{.module = 0, .x = 0, .y = 0}, {.module = 1, .x = 4, .y = 0}});
    game::ASprite* sprite = loadSprite(datakit::writeSprite(model));
    struct Case {
        const char* name;
        std::vector<EffectSet> effects;
        bool effectsSwitch;
        std::uint32_t module;
        std::uint32_t outline; // 0: drawn on the Graphics, not into the target
    };
    const Case cases[] = {
        {"as the game ships",
         {{game::kGreyEffect, &game::OrvelLibConfig::USE_RENDER_GREY, {}}},
         false,
         kRed,
         0},
        {"greyed", {{game::kGreyEffect, &game::OrvelLibConfig::USE_RENDER_GREY, {}}}, true, 0xFFFFFFFFu, 0},
        // 255 x 128 / 255 = 128 over black, the outline as the module.
        {"at alpha 128",
         {{game::kAlphaEffect, &game::OrvelLibConfig::USE_RENDER_ALPHA, {{1, 128}}}},
         true,
         0xFF800000u,
         0xFF008000u},
        // 255 x 128 / 256 = 127, and 127 over black.
        {"alpha multiplied",
         {{game::kAlphaEffect, &game::OrvelLibConfig::USE_RENDER_ALPHA, {{0, 0}, {1, 128}}}},
         true,
         0xFF7F0000u,
         0xFF007F00u},
    };
    for (bool cached : {false, true}) {
        if (cached)
            game::buildCacheImages(sprite, 0, 0, -1, -1);
        for (const Case& c : cases) {
            if (cached && !c.effectsSwitch)
                continue; // a cached image is drawn on the Graphics, not into the target
            SCOPED_TRACE(testing::Message() << c.name << (cached ? ", cached" : ", decoded"));
            rt::IntArray* target = useTarget(kBlack);
            enable(c.effects);
            game::config().s_renderEffects = c.effectsSwitch;
            game::paintFrame(sprite, screen.graphics, 0, 10, 10, 0, 0, 0);
            EXPECT_EQ(at(target, 10, 10), c.module);
            EXPECT_EQ(at(target, 11, 11), c.module);
            EXPECT_EQ(at(target, 12, 10), kBlack);
            if (c.outline != 0) {
                // The outline's pixels come through the target: its corner and
                // far side, not its inside.
                EXPECT_EQ(at(target, 14, 10), c.outline);
                EXPECT_EQ(at(target, 17, 12), c.outline);
                EXPECT_EQ(at(target, 15, 11), kBlack);
            }
            restore();
            dropTarget();
        }
    }
}

TEST_F(RenderEffectsTest, PlayerPaintsItsFrameAtItsAlphaOrScaleAndClearsTheFlags) {
    using game::OrvelLibConfig;
    constexpr std::uint32_t kRed = 0xFFFF0000u;
    // Animation 0: one frame of a red 2 x 2 module.
    datakit::SpriteModel model = paletteModel({0, kRed});
    addFlatModule(model, 2, 2, 1);
    addAnim(model, {{.frame = addFrame(model, {{.module = 0}}), .time = 2}});
    game::ASprite* sprite = loadSprite(datakit::writeSprite(model));
    struct Case {
        const char* name;
        std::vector<Switch> switches;
        std::int32_t alpha, scale; // written over what the set-up left; -2 keeps it
        std::int32_t initialAlpha; // what the set-up left
        std::uint32_t colour;      // at the frame's corner
        std::int32_t side;         // of the square drawn
    };
    const std::vector<Switch> alphaOn = {&OrvelLibConfig::s_renderEffects, &OrvelLibConfig::USE_RENDER_ALPHA};
    const std::vector<Switch> scaleOn = {&OrvelLibConfig::s_renderEffects, &OrvelLibConfig::USE_TEXT_SCALE};
    const Case cases[] = {
        {"as the game ships", {}, 128, 200, 0, kRed, 2},
        {"no alpha of its own", alphaOn, -2, -2, -1, kRed, 2},
        {"at alpha 128", alphaOn, 128, -2, -1, 0xFF800000u, 2},
        {"at alpha 0", alphaOn, 0, -2, -1, kBlack, 0},
        // 2 x 200 / 100 + 1 each way.
        {"at 200 %", scaleOn, -2, 200, 0, kRed, 5},
        // The flag is set, but without the effects switch the pixels pass plain.
        {"alpha without the effects switch", {&OrvelLibConfig::USE_RENDER_ALPHA}, 128, -2, -1, kRed, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt::IntArray* target = useTarget(kBlack);
        for (Switch onOff : c.switches)
            game::config().*onOff = 1;
        auto* player = rt::make<game::OrvelLibPlayer>();
        player->initWithSprite(sprite, 10, 10);
        EXPECT_EQ(player->m_alpha, c.initialAlpha);
        if (c.alpha != -2)
            player->m_alpha = c.alpha;
        if (c.scale != -2)
            player->m_scale = c.scale;
        player->m_anim = 0; // started as the race code starts it
        player->render();
        for (std::int32_t d = 0; d < 7; ++d) {
            const std::uint32_t inside = d < c.side ? c.colour : kBlack;
            EXPECT_EQ(at(target, 10 + d, 10 + d), inside) << d;
        }
        EXPECT_EQ(game::graphicsStatics().s_renderFlags & game::kModuleEffectBits, 0) << "flags cleared";
        restore();
        dropTarget();
    }
}

TEST_F(RenderEffectsTest, ModulesAreScaledAndPrimitivesTakeTheAlphaLevel) {
    using game::OrvelLibConfig;
    constexpr std::uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;
    // Frame 0: red 2 x 2 modules at (0, 0) and (4, 0). Frame 1: a green 4 x 4
    // filled rectangle. Frame 2: a blue filled triangle (0, 0), (4, 0), (0, 4).
    datakit::SpriteModel model = paletteModel({0, kRed});
    addFlatModule(model, 2, 2, 1);
    addPrimitive(model, {.type = 2, .colour = kGreen, .width = 4, .height = 4, .params = {}});
    addPrimitive(model, {.type = 7, .colour = kBlue, .width = 4, .height = 4, .params = {4, 0, 0, 4}});
    addFrame(model, {{.module = 0, .x = 0, .y = 0}, {.module = 0, .x = 4, .y = 0}});
    addFrame(model, {{.module = 1}});
    addFrame(model, {{.module = 2}});
    game::ASprite* sprite = loadSprite(datakit::writeSprite(model));

    // Scaled to 200 %: the second module lands at 8, the frame measures 12 x 4,
    // and with the effects switch each module's pixels are 5 x 5.
    rt::IntArray* target = useTarget(kBlack);
    enable({{game::kScaleEffect, &OrvelLibConfig::USE_TEXT_SCALE, {{1, 200}}}});
    rt::IntArray* rect = rt::newIntArray(4);
    game::getFrameRect(sprite, rect, 0, 0, 0, 0);
    EXPECT_EQ(pixelsOf(rect, 4), (std::vector<std::uint32_t>{0, 0, 12, 4}));
    game::getFrameRect(sprite, rect, 0, 0, 0, 1);
    EXPECT_EQ(pixelsOf(rect, 4), (std::vector<std::uint32_t>{static_cast<std::uint32_t>(-12), 0, 0, 4}))
        << "mirrored";
    game::paintFrame(sprite, screen.graphics, 0, 10, 10, 0, 0, 0);
    for (std::int32_t x = 10; x < 24; ++x) {
        const bool red = x < 15 || (x >= 18 && x < 23);
        EXPECT_EQ(at(target, x, 14), red ? kRed : kBlack) << x;
    }
    EXPECT_EQ(at(target, 10, 15), kBlack);
    restore();
    dropTarget();

    // Primitives on the canvas, over black.
    struct Case {
        const char* name;
        std::vector<EffectSet> effects;
        bool alphaSwitch;
        std::int32_t frame;
        std::uint32_t colour; // inside the shape; an alpha below 255 filled as the translucent fill fills
    };
    const Switch alpha = &OrvelLibConfig::USE_RENDER_ALPHA;
    const Switch grey = &OrvelLibConfig::USE_RENDER_GREY;
    const EffectSet level128{game::kAlphaEffect, alpha, {{1, 128}}};
    const Case cases[] = {
        {"without the alpha switch", {level128}, false, 1, kGreen},
        {"filled at the level", {level128}, true, 1, 0x8000FF00u},
        {"filled at the level multiplied",
         {{game::kAlphaEffect, alpha, {{0, 0}, {1, 64}}}},
         true,
         1,
         0x3F00FF00u}, // 255 x 64 / 256,
        {"level 0 fills nothing", {{game::kAlphaEffect, alpha, {{1, 0}}}}, true, 1, kBlack},
        {"grey keeps the colour's alpha by default", {{game::kGreyEffect, grey, {}}}, true, 1, kGreen},
        {"grey's alpha", {{game::kGreyEffect, grey, {{1, 128}}}}, true, 1, 0x8000FF00u},
        {"the level before grey's alpha",
         {{game::kGreyEffect, grey, {{1, 0}}}, level128},
         true,
         1,
         0x8000FF00u},
        {"a triangle at level 0 draws nothing", {{game::kAlphaEffect, alpha, {{1, 0}}}}, true, 2, kBlack},
        {"a triangle at another level is opaque", {level128}, true, 2, kBlue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(16, 16, kBlack);
        enable(c.effects);
        game::config().USE_RENDER_ALPHA = c.alphaSwitch;
        game::paintFrame(sprite, canvas.graphics, c.frame, 2, 2, 0, 0, 0);
        Canvas expected(16, 16, kBlack);
        if (c.colour >> 24 != 255) {
            game::setFillColor(s32(c.colour));
            game::fillRectAlpha(expected.graphics, 0, 0, 16, 16);
        } else {
            expected.graphics->setColor(s32(c.colour));
            expected.graphics->fillRect(0, 0, 16, 16);
        }
        EXPECT_EQ(canvas.at(3, 3), expected.at(3, 3));
        EXPECT_EQ(canvas.at(8, 8), on565(kBlack));
        restore();
    }
}

TEST_F(RenderEffectsTest, BlocksThatCannotBeReadAreRefused) {
    enable({{game::kGreyEffect, &game::OrvelLibConfig::USE_RENDER_GREY, {}}});
    rt::IntArray* small = pixelArray({kBlack, kBlack});
    EXPECT_EQ(game::applyRenderEffect(screen.graphics, small, 0, 0, 2, 2, 0, false, false), nullptr);
    EXPECT_TRUE(log.contains("ArrayIndexOutOfBounds"));
    EXPECT_EQ(game::applyRenderEffect(screen.graphics, small, 0, 0, 0, 2, 0, false, false), nullptr);
    EXPECT_EQ(game::applyRenderEffect(screen.graphics, small, 0, 0, 100000, 100000, 0, false, false),
              nullptr);
    EXPECT_TRUE(log.contains("too large"));
    restore();
}

} // namespace
