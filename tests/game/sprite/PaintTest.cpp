// Painting modules, frames and animation frames: placement under every
// flag combination, primitives, measuring, the animation frame chosen by a
// ratio, and the cached path against the decoded one.

#include "game/sprite/Paint.h"
#include "game/framework/GameGraphics.h"
#include "game/sprite/Font.h"
#include "game/sprite/ImageCaches.h"
#include "tests/game/sprite/PaintFixture.h"

#include <algorithm>
#include <climits>
#include <random>

namespace {

using namespace sprite_testing;
using datakit::SpriteModel;
using game::ASprite;

constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kGreen = 0xFF00FF00u;

struct Rect {
    std::int32_t left, top, right, bottom;
    bool contains(std::int32_t x, std::int32_t y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
};

// Frame 0: image module A (6 x 3, red) at (2, 1), image module B (2 x 4,
// blue) at (-5, 0), and a filled-rectangle module C (4 x 2, green) at (0, -4).
ASprite* threeModuleSprite() {
    SpriteModel model = paletteModel({0, kRed, kBlue});
    addFlatModule(model, 6, 3, 1);
    addFlatModule(model, 2, 4, 2);
    addPrimitive(model, {.type = 2, .colour = kGreen, .width = 4, .height = 2, .params = {}});
    addFrame(model,
             {{.module = 0, .x = 2, .y = 1}, {.module = 1, .x = -5, .y = 0}, {.module = 2, .x = 0, .y = -4}});
    return loadSprite(datakit::writeSprite(model));
}

TEST_F(PaintTest, FrameModulesLandOnTheirMirroredAndTurnedRectangles) {
    ASprite* sprite = threeModuleSprite();
    // The rectangles of A, B and C drawn with the frame's origin at (20, 20),
    // worked out by hand: mirrors reflect each drawn rectangle about the
    // origin, the quarter turn exchanges a module's sides in place.
    struct Case {
        std::int32_t flags;
        Rect a, b, c;
    };
    const Case cases[] = {
        {0, {22, 21, 28, 24}, {15, 20, 17, 24}, {20, 16, 24, 18}},
        {1, {12, 21, 18, 24}, {23, 20, 25, 24}, {16, 16, 20, 18}},
        {2, {22, 16, 28, 19}, {15, 16, 17, 20}, {20, 22, 24, 24}},
        {3, {12, 16, 18, 19}, {23, 16, 25, 20}, {16, 22, 20, 24}},
        {4, {22, 21, 25, 27}, {15, 20, 19, 22}, {20, 16, 22, 20}},
        {5, {15, 21, 18, 27}, {21, 20, 25, 22}, {18, 16, 20, 20}},
        {6, {22, 13, 25, 19}, {15, 18, 19, 20}, {20, 20, 22, 24}},
        {7, {15, 13, 18, 19}, {21, 18, 25, 20}, {18, 20, 20, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags);
        Canvas canvas(40, 40);
        game::paintFrame(sprite, canvas.graphics, 0, 20, 20, c.flags, 0, 0);
        for (std::int32_t y = 0; y < 40; ++y)
            for (std::int32_t x = 0; x < 40; ++x) {
                std::uint16_t expected = c.a.contains(x, y)   ? on565(kRed)
                                         : c.b.contains(x, y) ? on565(kBlue)
                                         : c.c.contains(x, y) ? on565(kGreen)
                                                              : 0;
                ASSERT_EQ(canvas.at(x, y), expected) << "at (" << x << ", " << y << ")";
            }
        // The measure sees the same rectangles, the primitive included.
        rt::IntArray* rect = rt::newIntArray(4);
        game::getFrameRect(sprite, rect, 0, 20, 20, c.flags);
        EXPECT_EQ(ints(rect, 4), (std::vector<std::int32_t>{std::min({c.a.left, c.b.left, c.c.left}),
                                                            std::min({c.a.top, c.b.top, c.c.top}),
                                                            std::max({c.a.right, c.b.right, c.c.right}),
                                                            std::max({c.a.bottom, c.b.bottom, c.c.bottom})}));
    }
}

TEST_F(PaintTest, AnimationFramesPlaceTheirFrameByHotspotAndMirroredOffset) {
    SpriteModel model = paletteModel({0, kRed});
    addFlatModule(model, 4, 2, 1);
    std::uint8_t frame = addFrame(model, {{.module = 0}});
    addAnim(model, {{.frame = frame, .time = 1, .x = 5, .y = 3}});
    ASprite* sprite = loadSprite(datakit::writeSprite(model));
    struct Case {
        std::int32_t flags;
        std::vector<std::int32_t> bounds;
    };
    // The frame's origin lands at (45, 33) unmirrored and at (35, 33)
    // mirrored in x, where the module itself then lies left of the origin.
    for (const Case& c : {Case{0, {45, 33, 49, 35}}, Case{1, {31, 33, 35, 35}}, Case{2, {45, 25, 49, 27}}}) {
        Canvas canvas(64, 64);
        game::paintAFrame(sprite, canvas.graphics, 0, 0, 50, 40, c.flags, 10, 10);
        EXPECT_EQ(canvas.bounds(), c.bounds) << "flags " << c.flags;
    }
}

TEST_F(PaintTest, MeasureCountsEveryModuleAndAnEmptyFrameNothing) {
    SpriteModel model = paletteModel({0, kRed});
    addFlatModule(model, 3, 3, 1);
    addPrimitive(model, {.type = 5, .width = 2, .height = 7, .params = {}}); // blank: measured, never drawn
    addFlatModule(model, 0, 4, 1); // no width: measured at its place
    std::uint8_t full =
        addFrame(model, {{.module = 0}, {.module = 1, .x = -6, .y = 1}, {.module = 2, .x = 9}});
    std::uint8_t empty = addFrame(model, {});
    ASprite* sprite = loadSprite(datakit::writeSprite(model));
    rt::IntArray* rect = rt::newIntArray(4);
    game::getFrameRect(sprite, rect, full, 0, 0, 0);
    EXPECT_EQ(ints(rect, 4), (std::vector<std::int32_t>{-6, 0, 9, 8}));
    EXPECT_EQ(game::getFrameWidth(sprite, full), 15);
    EXPECT_EQ(game::getFrameHeight(sprite, full), 8);
    game::getFrameRect(sprite, rect, empty, 0, 0, 0);
    EXPECT_EQ(ints(rect, 4), (std::vector<std::int32_t>{INT_MAX, INT_MAX, INT_MIN, INT_MIN}));
    EXPECT_EQ(game::spriteStatics().s_paintMode, 0);
    game::paintFrame(sprite, screen.graphics, full, 20, 20, 0, 0, 0);
    EXPECT_EQ(screen.bounds(), (std::vector<std::int32_t>{20, 20, 23, 23}));
}

// The measured frame queries answer the frame's extent from its origin,
// primitives and blank modules included; a font's line height is what its
// metrics frame gives.
TEST_F(PaintTest, MeasuredQueriesAnswerTheFramesExtentFromItsOrigin) {
    SpriteModel model = paletteModel({0, kRed});
    addFlatModule(model, 6, 3, 1);
    addPrimitive(model, {.type = 5, .width = 2, .height = 7, .params = {}});
    addPrimitive(model, {.type = 2, .colour = kGreen, .width = 4, .height = 2, .params = {}});
    struct Case {
        const char* what;
        std::vector<datakit::SpriteFModule> fmodules;
        std::int32_t left, top, width, height;
    };
    const Case cases[] = {
        {"one module at the origin", {{.module = 0}}, 0, 0, 6, 3},
        {"one module above and left of it", {{.module = 0, .x = -4, .y = -9}}, -4, -9, 6, 3},
        {"an image and a rectangle",
         {{.module = 0, .x = 2, .y = 1}, {.module = 2, .x = -5, .y = 4}},
         -5,
         1,
         13,
         5},
        {"a turned module", {{.module = 0, .x = 1, .y = 1, .flags = 4}}, 1, 1, 3, 6},
        {"a blank module", {{.module = 1, .x = -3, .y = -3}}, -3, -3, 2, 7},
    };
    for (const Case& c : cases)
        addFrame(model, c.fmodules);
    // Frame 0 of a font holds its metrics: line top -7, bottom 2.
    addFrame(model, {{.module = 2, .y = -7}, {.module = 2, .y = 2}, {.module = 2, .y = 5}});
    ASprite* sprite = loadSprite(datakit::writeSprite(model));
    for (std::int32_t f = 0; f < static_cast<std::int32_t>(std::size(cases)); ++f) {
        const Case& c = cases[f];
        EXPECT_EQ(game::getFrameLeft(sprite, f), c.left) << c.what;
        EXPECT_EQ(game::getFrameTop(sprite, f), c.top) << c.what;
        EXPECT_EQ(game::getFrameWidth(sprite, f), c.width) << c.what;
        EXPECT_EQ(game::getFrameHeight(sprite, f), c.height) << c.what;
    }
    EXPECT_EQ(game::spriteStatics().s_paintMode, game::kPaintModeDraw);

    ASprite* font = loadSprite(datakit::writeSprite(model));
    EXPECT_EQ(font->getLineHeight(), 0) << "no metrics read yet";
    // The metrics frame is frame 0 of a font: the last frame above comes first.
    std::rotate(model.frames.begin(), model.frames.end() - 1, model.frames.end());
    font = loadSprite(datakit::writeSprite(model));
    game::updateLineHeight(font);
    EXPECT_EQ(font->getLineHeight(), 9);
    EXPECT_EQ(font->getFontHeight(), 9);
}

// The timed animation's two painters, given its sprites and its elapsed
// time: nothing in this game starts a timed animation, gives it a sprite or
// advances its time (the race's release only clears them), so this holds
// the painters alone to their rule. The frame is the one at the elapsed
// share of the duration, below priority 999 from the low sprite (red, then
// blue) and at or above it from the top sprite (green, then blue).
TEST_F(PaintTest, TimedAnimationPaintersDrawTheSpriteOfTheirPriorityAtTheElapsedShare) {
    auto twoFrames = [](std::uint32_t first) {
        SpriteModel model = paletteModel({0, first, kBlue});
        addFlatModule(model, 1, 1, 1);
        addFlatModule(model, 1, 1, 2);
        addAnim(model, {{.frame = addFrame(model, {{.module = 0}}), .time = 1},
                        {.frame = addFrame(model, {{.module = 1}}), .time = 1}});
        return loadSprite(datakit::writeSprite(model));
    };
    game::PaintStatics& s = game::paintStatics();
    EXPECT_EQ(s.s_timedAnim, -1) << "none runs after the start-up";
    s.s_timedAnimSprite = twoFrames(kRed);
    s.s_timedAnimTopSprite = twoFrames(kGreen);
    struct Case {
        std::int32_t anim, priority, elapsed;
        std::uint16_t low, top;
    };
    const Case cases[] = {
        {0, 100, 0, on565(kRed), 0},
        {0, 100, 60, on565(kBlue), 0},
        {0, 998, 99, on565(kBlue), 0},
        {0, 999, 0, 0, on565(kGreen)},
        {0, 1500, 50, 0, on565(kBlue)},
        {-1, 100, 0, 0, 0},
        {-1, 999, 0, 0, 0},
    };
    for (const Case& c : cases) {
        game::stopTimedAnim();
        game::startTimedAnim(c.anim, 100, 0, c.priority);
        s.s_timedAnimElapsed = c.elapsed;
        Canvas low(4, 4), top(4, 4);
        game::loopStatics().s_graphics = low.graphics;
        game::paintTimedAnim(1, 1);
        game::loopStatics().s_graphics = top.graphics;
        game::paintTimedAnimTop(1, 1);
        EXPECT_EQ(low.at(1, 1), c.low) << "priority " << c.priority << ", elapsed " << c.elapsed;
        EXPECT_EQ(top.at(1, 1), c.top) << "priority " << c.priority << ", elapsed " << c.elapsed;
    }
    game::loopStatics().s_graphics = screen.graphics;
    game::stopTimedAnim();
}

// A start replaces a running animation only with a lower priority value;
// the stop leaves none, elapsed 0 and priority 100.
TEST_F(PaintTest, ATimedAnimationGoesOnUnlessTheNewOnesPriorityValueIsLower) {
    game::PaintStatics& s = game::paintStatics();
    struct Case {
        std::int32_t running, runningPriority; // -1: none runs
        std::int32_t priority;
        std::int32_t anim, duration, kept; // what runs after the start
    };
    const Case cases[] = {
        {-1, 100, 500, 7, 300, 500}, {2, 100, 100, 2, 40, 100}, {2, 100, 101, 2, 40, 100},
        {2, 100, 99, 7, 300, 99},    {2, 999, 0, 7, 300, 0},    {2, 999, 1000, 2, 40, 999},
    };
    for (const Case& c : cases) {
        game::stopTimedAnim();
        game::startTimedAnim(c.running, 40, 0, c.runningPriority);
        s.s_timedAnimElapsed = 25;
        game::startTimedAnim(7, 300, 1, c.priority);
        EXPECT_EQ(s.s_timedAnim, c.anim)
            << c.running << " at " << c.runningPriority << ", new at " << c.priority;
        EXPECT_EQ(s.s_timedAnimDuration, c.duration);
        EXPECT_EQ(s.s_timedAnimPriority, c.kept);
        EXPECT_EQ(s.s_timedAnimElapsed, c.anim == 7 ? 0 : 25) << "a start begins at 0; a kept one goes on";
    }
    game::stopTimedAnim();
    EXPECT_EQ(s.s_timedAnim, -1);
    EXPECT_EQ(s.s_timedAnimElapsed, 0);
    EXPECT_EQ(s.s_timedAnimPriority, 100);
}

// The gate every cached image passes and the screen scales: without the
// paint recorder and the screen scaling, a null image is refused, any other
// passes, and coordinates stay as they are.
TEST_F(PaintTest, TheImageGatePassesEveryImageAndTheScalesKeepCoordinates) {
    ASprite* sprite = threeModuleSprite();
    Image* image = Image::createImage(2, 2);
    struct Case {
        Image* image;
        std::int32_t transform;
        bool drawn;
    };
    for (const Case& c : {Case{nullptr, 0, false}, Case{image, 0, true}, Case{image, 5, true}})
        EXPECT_EQ(game::checkDrawImage(sprite, c.image, 3, 4, 2, 2, c.transform, 0, 0), c.drawn)
            << c.transform;
    for (std::int32_t v : {0, -17, 640, INT_MIN, INT_MAX}) {
        EXPECT_EQ(game::scaleX(v), v);
        EXPECT_EQ(game::scaleY(v), v);
    }
}

TEST_F(PaintTest, RectangleOutlineGoesToTheTargetGraphics) {
    SpriteModel model = paletteModel({0});
    addPrimitive(model, {.type = 1, .colour = kRed, .width = 10, .height = 5, .params = {}});
    addFrame(model, {{.module = 0}});
    ASprite* sprite = loadSprite(datakit::writeSprite(model));
    Canvas target(32, 32);
    game::paintFrame(sprite, target.graphics, 0, 4, 6, 0, 0, 0);
    // A 10 x 5 outline: drawRect(x, y, 9, 4) covers 10 x 5 pixels.
    EXPECT_EQ(target.bounds(), (std::vector<std::int32_t>{4, 6, 14, 11}));
    EXPECT_EQ(target.at(5, 8), 0) << "the outline is hollow";
    EXPECT_EQ(screen.bounds(), (std::vector<std::int32_t>{0, 0, 0, 0})) << "nothing on the frame's Graphics";
}

TEST_F(PaintTest, FilledRectangleIsOpaqueUnlessItsAlphaIsPartial) {
    const std::uint16_t grey = on565(0xFF808080u);
    struct Case {
        std::uint32_t colour;
        bool blended;
    };
    for (const Case& c : {Case{0xFF0000FFu, false}, Case{0x000000FFu, false}, Case{0x800000FFu, true}}) {
        SpriteModel model = paletteModel({0});
        addPrimitive(model, {.type = 2, .colour = c.colour, .width = 20, .height = 18, .params = {}});
        addFrame(model, {{.module = 0}});
        ASprite* sprite = loadSprite(datakit::writeSprite(model));
        Canvas canvas(40, 40, 0xFF808080u);
        game::paintFrame(sprite, canvas.graphics, 0, 3, 2, 0, 0, 0);
        SCOPED_TRACE(testing::Message() << std::hex << c.colour);
        EXPECT_EQ(canvas.bounds(grey), (std::vector<std::int32_t>{3, 2, 23, 20}));
        std::uint16_t pixel = canvas.at(22, 19);
        EXPECT_EQ(pixel == on565(0xFF0000FFu), !c.blended);
        EXPECT_EQ(canvas.at(2, 2), grey);
    }
}

TEST_F(PaintTest, RatioChoosesTheAnimationFrame) {
    SpriteModel model = paletteModel({0, kRed});
    addFlatModule(model, 1, 1, 1);
    // Frame i is one pixel at x = i.
    std::vector<datakit::SpriteAFrame> aframes;
    for (std::uint8_t i = 0; i < 4; ++i)
        aframes.push_back({.frame = addFrame(model, {{.module = 0, .x = i}}), .time = 1});
    std::uint8_t anim = addAnim(model, aframes);
    std::uint8_t none = addAnim(model, {});
    ASprite* sprite = loadSprite(datakit::writeSprite(model));
    struct Case {
        std::int32_t anim, num, den;
        std::int32_t painted; // -1 none
        bool past;
    };
    const Case cases[] = {
        {anim, 0, 4, 0, false}, {anim, 1, 4, 1, false}, {anim, 3, 4, 3, false}, {anim, 4, 4, 3, true},
        {anim, 9, 4, 3, true},  {anim, 1, 0, 0, false}, {none, 1, 2, -1, true},
    };
    for (const Case& c : cases) {
        Canvas canvas(8, 8);
        game::loopStatics().s_graphics = canvas.graphics;
        bool past = game::paintAFrameByRatio(sprite, c.anim, 2, 2, 0, c.num, c.den);
        SCOPED_TRACE(testing::Message() << c.num << " / " << c.den);
        EXPECT_EQ(past, c.past);
        std::vector<std::int32_t> expected = {0, 0, 0, 0};
        if (c.painted >= 0)
            expected = {2 + c.painted, 2, 3 + c.painted, 3};
        EXPECT_EQ(canvas.bounds(), expected);
    }
}

// Modules of art-like pixels: runs of opaque colours and of the transparent
// index 0, in a palette without the 565 colour key among its opaque colours.
SpriteModel artSprite() {
    SpriteModel model = paletteModel(
        {0x00FF00FFu, 0xFFE01010u, 0xFF10E010u, 0xFF1010E0u, 0xFFFFFFFFu, 0xFF000000u, 0xFF808000u});
    std::mt19937 random(11);
    const std::pair<std::uint16_t, std::uint16_t> sizes[] = {{7, 5}, {3, 9}, {12, 12}, {1, 6}};
    for (auto [w, h] : sizes) {
        model.modules.push_back({.type = 0, .width = w, .height = h, .params = {}});
        std::vector<std::uint8_t> indexes;
        while (indexes.size() < static_cast<std::size_t>(w) * h)
            indexes.insert(indexes.end(), 1 + random() % 3, static_cast<std::uint8_t>(random() % 7));
        indexes.resize(static_cast<std::size_t>(w) * h);
        model.pixels->indexes.push_back(std::move(indexes));
    }
    addFrame(model, {{.module = 0, .x = -9, .y = -3},
                     {.module = 1, .x = 2, .y = -8, .flags = 1},
                     {.module = 2, .x = -4, .y = 2, .flags = 6},
                     {.module = 3, .x = 10, .y = 0, .flags = 5}});
    return model;
}

TEST_F(PaintTest, CachedAndDecodedModulesPaintTheSameSurfaceUnderEveryFlag) {
    SpriteModel model = artSprite();
    ASprite* decoded = loadSprite(datakit::writeSprite(model));
    ASprite* cached = loadSprite(datakit::writeSprite(model));
    game::buildCacheImages(cached, 0, 0, -1, -1);
    for (std::int32_t m = 0; m < 4; ++m)
        ASSERT_NE(cached->getModuleImage(m, 0), nullptr);
    cached->freePixelData(); // every pixel must now come from the images
    for (std::int32_t flags = 0; flags < 8; ++flags) {
        SCOPED_TRACE(testing::Message() << "flags " << flags);
        Canvas fromPixels(48, 48, 0xFF406080u), fromImages(48, 48, 0xFF406080u);
        game::paintFrame(decoded, fromPixels.graphics, 0, 24, 24, flags, 0, 0);
        game::paintFrame(cached, fromImages.graphics, 0, 24, 24, flags, 0, 0);
        ASSERT_NE(fromPixels.bounds(on565(0xFF406080u)), (std::vector<std::int32_t>{0, 0, 0, 0}));
        ASSERT_EQ(fromPixels.pixels(), fromImages.pixels());
    }
}

// A module painted without an image is decoded once and kept: painted again
// after its palette or its data changed, it shows what a sprite painting it
// for the first time shows.
TEST_F(PaintTest, AKeptDecodedModuleFollowsItsPaletteAndData) {
    SpriteModel model = paletteModel({0, kRed, kBlue});
    addFlatModule(model, 5, 3, 1);
    addFrame(model, {{.module = 0}});
    struct Case {
        const char* change;
        void (*apply)(ASprite*);
        bool drawn;
    };
    const Case cases[] = {
        {"nothing", [](ASprite*) {}, true},
        {"the palette's alpha rewritten in place", [](ASprite* s) { s->setPaletteAlpha(0, 96, true, false); },
         true},
        {"a colour written into the palette",
         [](ASprite* s) { rt::IntArray::set(s->getPalette(0), 1, static_cast<std::int32_t>(kGreen)); }, true},
        {"another palette in its slot",
         [](ASprite* s) {
             rt::IntArray* colours = rt::newIntArray(3);
             rt::IntArray::set(colours, 1, static_cast<std::int32_t>(kBlue));
             s->setPalette(0, colours);
         },
         true},
        {"the pixel data released", [](ASprite* s) { s->freePixelData(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        ASprite* kept = loadSprite(datakit::writeSprite(model));
        ASprite* fresh = loadSprite(datakit::writeSprite(model));
        Canvas first(16, 16, 0xFF406080u);
        game::paintFrame(kept, first.graphics, 0, 4, 4, 0, 0, 0);
        // Painted again unchanged, the kept pixels are not decoded anew.
        rt::IntArray* buffer = game::ensurePixelBuffer(16);
        rt::IntArray::set(buffer, 0, 0x1234);
        Canvas again(16, 16, 0xFF406080u);
        game::paintFrame(kept, again.graphics, 0, 4, 4, 0, 0, 0);
        EXPECT_EQ(rt::IntArray::get(buffer, 0), 0x1234);
        EXPECT_EQ(again.pixels(), first.pixels());

        c.apply(kept);
        c.apply(fresh);
        Canvas fromKept(16, 16, 0xFF406080u), fromFresh(16, 16, 0xFF406080u);
        game::paintFrame(kept, fromKept.graphics, 0, 4, 4, 0, 0, 0);
        game::paintFrame(fresh, fromFresh.graphics, 0, 4, 4, 0, 0, 0);
        EXPECT_EQ(fromKept.pixels(), fromFresh.pixels());
        const std::vector<std::int32_t> drawn =
            c.drawn ? std::vector<std::int32_t>{4, 4, 9, 7} : std::vector<std::int32_t>{0, 0, 0, 0};
        EXPECT_EQ(fromKept.bounds(on565(0xFF406080u)), drawn);
    }
}

TEST_F(PaintTest, ModulesOutsideTheClipAreSkippedBeforeDecoding) {
    SpriteModel model = paletteModel({0, kRed});
    addFlatModule(model, 4, 4, 1);
    addFrame(model, {{.module = 0}});
    screen.graphics->setClip(10, 10, 10, 10);
    rt::IntArray* buffer = game::ensurePixelBuffer(16);
    struct Case {
        std::int32_t x, y;
        bool decoded;
    };
    // Touching the clip's left or top edge from outside still decodes (an
    // invisible draw); starting on its right or bottom edge does not.
    for (const Case& c : {Case{6, 12, true}, Case{12, 6, true}, Case{5, 12, false}, Case{20, 12, false},
                          Case{12, 20, false}, Case{19, 19, true}}) {
        // A sprite of its own for each case: a module once decoded is kept
        // and not decoded again.
        ASprite* sprite = loadSprite(datakit::writeSprite(model));
        rt::IntArray::set(buffer, 0, 0x1234);
        game::paintFrame(sprite, screen.graphics, 0, c.x, c.y, 0, 0, 0);
        EXPECT_EQ(rt::IntArray::get(buffer, 0) != 0x1234, c.decoded) << c.x << ", " << c.y;
    }
}

} // namespace

namespace {

TEST_F(PaintTest, WithTheFrameImagesSwitchAFramesOwnPictureStandsForItsModules) {
    using Image = platform::javax_microedition_lcdui_Image;
    const auto u = [](std::uint32_t v) { return static_cast<std::int32_t>(v); };
    // Frame 0: a red 3 x 2 module at (1, 0); its picture a 3 x 2 block whose
    // left column is blue and the rest green, as an image or as pixels.
    datakit::SpriteModel model = paletteModel({0, 0xFFFF0000u});
    addFlatModule(model, 3, 2, 1);
    addFrame(model, {{.module = 0, .x = 1}});
    const std::vector<std::int32_t> picture = {u(0xFF0000FFu), u(0xFF00FF00u), u(0xFF00FF00u),
                                               u(0xFF0000FFu), u(0xFF00FF00u), u(0xFF00FF00u)};
    auto block = [&] {
        rt::IntArray* argb = rt::newIntArray(6);
        std::ranges::copy(picture, rt::IntArray::span(argb).begin());
        return argb;
    };
    auto table = [](rt::Object* entry) {
        rt::ObjectArray* row = rt::newObjectArray(1);
        rt::ObjectArray::set(row, 0, entry);
        rt::ObjectArray* rows = rt::newObjectArray(1);
        rt::ObjectArray::set(rows, 0, row);
        return rows;
    };
    const std::uint16_t r = on565(0xFF0000), g = on565(0x00FF00), b = on565(0x0000FF), k = on565(0);
    struct Case {
        const char* name;
        bool on;
        int kind; // 0 none, 1 image, 2 pixels
        std::int32_t flags;
        std::vector<std::uint16_t> row; // the canvas's first row
    };
    for (const Case& c :
         {Case{"off", false, 1, 0, {k, r, r, r, k}}, Case{"on, no picture", true, 0, 0, {k, r, r, r, k}},
          Case{"on, an image", true, 1, 0, {k, b, g, g, k}}, Case{"on, pixels", true, 2, 0, {k, b, g, g, k}},
          Case{"on, an image mirrored", true, 1, 1, {k, g, g, b, k}},
          Case{"on, pixels mirrored", true, 2, 1, {k, g, g, b, k}}}) {
        SCOPED_TRACE(c.name);
        game::ASprite* sprite = loadSprite(datakit::writeSprite(model));
        game::buildCacheImages(sprite, 0, 0, -1, -1);
        if (c.kind == 1)
            sprite->m_frameImages = table(Image::createRGBImage(block(), 3, 2, false));
        if (c.kind == 2)
            sprite->m_frameARGB = table(block());
        EXPECT_EQ(game::hasFrameImage(sprite, 0), c.kind != 0);
        EXPECT_EQ(game::getFrameImage(sprite, 0) != nullptr, c.kind == 1);
        EXPECT_EQ(game::getFrameARGB(sprite, 0) != nullptr, c.kind == 2);
        EXPECT_FALSE(game::hasFrameImage(sprite, 1)) << "a frame past the table";
        game::config().USE_FRAME_IMAGES = c.on ? 1 : 0;
        Canvas canvas(5, 2, 0);
        // Mirrored, the frame spans x -4 to -1 of the origin: drawn at x 5.
        game::paintFrame(sprite, canvas.graphics, 0, c.flags ? 5 : 0, 0, c.flags, 0, 0);
        game::config().USE_FRAME_IMAGES = 0;
        const std::vector<std::uint16_t> pixels = canvas.pixels();
        EXPECT_EQ(std::vector<std::uint16_t>(pixels.begin(), pixels.begin() + 5), c.row);
    }
    EXPECT_FALSE(log.contains("NullPointer"));
}

} // namespace
