#include "game/sprite/Glyphs.h"

#include "game/framework/OrvelLibConfig.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/Font.h"
#include "game/sprite/TextLayout.h"
#include "tests/game/sprite/PaintFixture.h"

#include <limits>
#include <vector>

namespace {

using namespace sprite_testing;

constexpr std::int32_t kInk = static_cast<std::int32_t>(0xFFFF0000u);
constexpr std::int32_t kShade = static_cast<std::int32_t>(0xFF0000FFu);
constexpr std::int32_t kDrawn = 0x0F000000;

// Two glyphs of 2 bits a pixel, four pixels a byte: "x" (3 x 2, values
// 1 2 3 / 0 1 0) and "y" (2 x 2, values 0 1 / 1 0), 2 rows tall.
struct GlyphsTest : PaintTest {
    game::BitmapFont* font = newFont();

    GlyphsTest() {
        // Sprites delegate their text only where the configuration allows.
        game::config().USE_SYSTEM_FONT = 1;
    }

    static game::BitmapFont* newFont() {
        game::BitmapFont* font = rt::make<game::BitmapFont>();
        font->m_glyphHeight = 2;
        font->m_inkColour = kInk;
        font->m_shadeColour = kShade;
        font->m_twoColour = 1;
        font->m_chars = rt::make<rt::String>(u"xy");
        font->m_glyphWidths = rt::newIntArray(2);
        rt::Array::fill32(font->m_glyphWidths, {3, 2});
        font->m_bits = rt::newByteArray(3);
        rt::Array::fill8(font->m_bits, {1 | 2 << 2 | 3 << 4, 1, 1 << 2 | 1 << 4});
        font->m_glyphOffsets = rt::newIntArray(2);
        rt::Array::fill32(font->m_glyphOffsets, {0, 2});
        font->m_byteShift = 2;
        font->m_pixelInByteMask = 3;
        font->m_bitShift = 1;
        font->m_valueMask = 3;
        font->m_spaceWidth = 4;
        font->m_loaded = 1;
        return font;
    }

    // A sprite delegating to `to` (the fixture's font by default), with the
    // metrics delegation gives: a space of 6 and a gap of 1 after each
    // character.
    game::ASprite* delegating(game::BitmapFont* to = nullptr) {
        game::ASprite* sprite = game::ASprite::initDefaults();
        game::useSystemFont(sprite, to ? to : font);
        return sprite;
    }
};

TEST_F(GlyphsTest, UnpacksValuesIntoInkShadeOrNothing) {
    rt::IntArray* pixels = game::unpackGlyphPixels(font, 0, nullptr);
    EXPECT_EQ(ints(pixels, 6), (std::vector<std::int32_t>{kInk | kDrawn, kShade | kDrawn, kShade | kDrawn, 0,
                                                          kInk | kDrawn, 0}));
    font->m_twoColour = 0;
    game::unpackGlyphPixels(font, 0, pixels);
    EXPECT_EQ(ints(pixels, 6), (std::vector<std::int32_t>{kInk | kDrawn, 0, 0, 0, kInk | kDrawn, 0}));
    EXPECT_EQ(ints(game::unpackGlyphPixels(font, 1, nullptr), 4),
              (std::vector<std::int32_t>{0, kInk | kDrawn, kInk | kDrawn, 0}));
}

TEST_F(GlyphsTest, NeverWritesPastTheBufferNorReadsPastTheBits) {
    // A buffer shorter than the glyph is left alone; the glyph gets a new one.
    rt::IntArray* small = rt::newIntArray(4);
    rt::Array::fill32(small, {7, 7, 7, 7});
    rt::IntArray* filled = game::unpackGlyphPixels(font, 0, small);
    EXPECT_NE(filled, small);
    EXPECT_EQ(ints(small, 4), (std::vector<std::int32_t>{7, 7, 7, 7}));
    EXPECT_EQ(filled->length(), 6);

    // Bits that end inside the glyph read as 0 there.
    rt::Array::fill32(font->m_glyphOffsets, {2, 2});
    EXPECT_EQ(ints(game::unpackGlyphPixels(font, 0, nullptr), 6),
              (std::vector<std::int32_t>{0, kInk | kDrawn, kInk | kDrawn, 0, 0, 0}));

    // A glyph of width 0 leaves the buffer untouched.
    rt::Array::fill32(font->m_glyphWidths, {0, 2});
    EXPECT_EQ(game::unpackGlyphPixels(font, 0, small), small);
    EXPECT_EQ(ints(small, 4), (std::vector<std::int32_t>{7, 7, 7, 7}));

    // A glyph larger than any buffer is refused, and its painters draw
    // nothing from the small buffer the font holds.
    rt::Array::fill32(font->m_glyphWidths, {1 << 20, 2});
    EXPECT_EQ(game::unpackGlyphPixels(font, 0, small), small);
    font->m_pixelBuffer = small;
    game::ASprite* sprite = delegating();
    Canvas canvas{16, 16};
    for (std::int8_t lines : {0, 1}) {
        game::glyphStatics().s_drawGlyphLines = lines;
        EXPECT_EQ(game::paintChar(sprite, canvas.graphics, 'x', 0, 0), 1 << 20);
    }
    game::glyphStatics().s_drawGlyphLines = 0;
    EXPECT_EQ(canvas.bounds(), (std::vector<std::int32_t>{0, 0, 0, 0}));
}

TEST_F(GlyphsTest, PaintCharDispatchesAndAnswersTheAdvance) {
    game::ASprite* sprite = delegating();
    for (std::int8_t lines : {0, 1}) {
        game::glyphStatics().s_drawGlyphLines = lines;
        Canvas canvas{16, 16};
        EXPECT_EQ(game::paintChar(sprite, canvas.graphics, ' ', 0, 0), 6);
        EXPECT_EQ(game::paintChar(sprite, canvas.graphics, '|', 0, 0), 0);
        EXPECT_EQ(game::paintChar(sprite, canvas.graphics, 'z', 0, 0), 0);
        EXPECT_EQ(canvas.bounds(), (std::vector<std::int32_t>{0, 0, 0, 0})) << "nothing drawn so far";
        EXPECT_EQ(game::paintChar(sprite, canvas.graphics, 'x' | 0x10000, 4, 6), 3) << "a 16-bit unit";
        EXPECT_EQ(canvas.at(4, 6), on565(kInk));
        EXPECT_EQ(canvas.at(5, 6), on565(kShade));
        EXPECT_EQ(canvas.at(6, 6), on565(kShade));
        EXPECT_EQ(canvas.at(4, 7), 0);
        EXPECT_EQ(canvas.at(5, 7), on565(kInk));
        EXPECT_EQ(canvas.bounds(), (std::vector<std::int32_t>{4, 6, 7, 8}));
    }
    game::glyphStatics().s_drawGlyphLines = 0;
    font->m_loaded = 0;
    Canvas canvas{16, 16};
    EXPECT_EQ(game::paintChar(sprite, canvas.graphics, 'x', 0, 0), 0);
    EXPECT_EQ(canvas.bounds(), (std::vector<std::int32_t>{0, 0, 0, 0}));
}

TEST_F(GlyphsTest, DrawStringPaintsADelegatingSpritesCharactersThroughTheFontObject) {
    game::ASprite* sprite = delegating();
    rt::String* text = rt::make<rt::String>(u"x y|x");
    // x at 4 (3 wide and the gap of 1), the space (6), y at 14 (2 wide and
    // the gap), the separator (no width, the gap), x at 18.
    for (std::int8_t lines : {0, 1}) {
        game::glyphStatics().s_drawGlyphLines = lines;
        Canvas canvas{24, 12};
        game::drawText(sprite, canvas.graphics, text, 4, 6, 0, false);
        // The measure takes one gap off the end and none between glyphs.
        EXPECT_EQ(game::fontStatics().s_textWidth, 3 + 6 + 2 + 3 - 1) << "measured through the font object";
        EXPECT_EQ(canvas.at(4, 6), on565(kInk));
        EXPECT_EQ(canvas.at(5, 6), on565(kShade));
        EXPECT_EQ(canvas.at(15, 6), on565(kInk));
        EXPECT_EQ(canvas.at(14, 7), on565(kInk));
        EXPECT_EQ(canvas.at(18, 6), on565(kInk));
        EXPECT_EQ(canvas.bounds(), (std::vector<std::int32_t>{4, 6, 21, 8})) << "lines " << int{lines};
    }
    game::glyphStatics().s_drawGlyphLines = 0;
    EXPECT_TRUE(log.lines().empty());
}

// A sprite made to delegate through the font engine draws a line's
// characters only while the line's top lies within its vertical bounds,
// both included; by default every line.
TEST_F(GlyphsTest, ADelegatingSpriteDrawsOnlyTheLinesWithinItsVerticalBounds) {
    game::ASprite* sprite = game::ASprite::initDefaults();
    game::useSystemFont(sprite, font);
    ASSERT_TRUE(game::delegatesText(sprite));
    EXPECT_EQ(sprite->m_lineHeight, 2) << "the font object's glyph height";
    rt::String* text = rt::make<rt::String>(u"x\nx\nx");
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        std::int32_t minY, maxY;
        std::vector<bool> drawn; // the lines, their tops at 6, 8 and 10
    };
    const Case cases[] = {
        {kMin, kMax, {true, true, true}}, {8, 8, {false, true, false}},      {7, 10, {false, true, true}},
        {6, 7, {true, false, false}},     {11, kMax, {false, false, false}}, {10, 6, {false, false, false}},
        {kMin, 5, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bounds " << c.minY << " to " << c.maxY);
        if (c.minY != kMin || c.maxY != kMax)
            game::setSystemFontBounds(sprite, c.minY, c.maxY);
        Canvas canvas{16, 16};
        game::drawText(sprite, canvas.graphics, text, 4, 6, 0, false);
        EXPECT_EQ(game::fontStatics().s_textHeight, 6) << "measured whole, whatever is drawn";
        for (std::size_t line = 0; line < c.drawn.size(); ++line) {
            const std::int32_t top = 6 + 2 * static_cast<std::int32_t>(line);
            EXPECT_EQ(canvas.at(4, top), c.drawn[line] ? on565(kInk) : 0) << "line " << line;
            EXPECT_EQ(canvas.at(5, top + 1), c.drawn[line] ? on565(kInk) : 0) << "line " << line;
        }
        const bool any = c.drawn[0] || c.drawn[1] || c.drawn[2];
        if (!any) {
            EXPECT_EQ(canvas.bounds(), (std::vector<std::int32_t>{0, 0, 0, 0}));
        }
    }
}

// A delegating sprite's lines are measured through its font object; with
// the configuration's switch they break before any character that does not
// fit, a line taking at least one.
TEST_F(GlyphsTest, DelegatingSpritesBreakLinesByCharacterWithTheSwitchOn) {
    game::ASprite* sprite = delegating();
    using Lines = std::vector<std::pair<std::int32_t, std::int32_t>>;
    const auto linesOf = [](rt::ShortArray* breaks) {
        Lines lines;
        for (std::int32_t k = 0; k < rt::ShortArray::get(breaks, 0); ++k)
            lines.emplace_back(rt::ShortArray::get(breaks, 2 * k + 1),
                               rt::ShortArray::get(breaks, 2 * k + 2));
        return lines;
    };
    struct Case {
        const char16_t* text;
        std::int32_t maxWidth;
        std::int8_t byChar;
        Lines lines;
    };
    const Case cases[] = {
        // Each character takes its width and the gap of 1.
        {u"xyxy", 7, 0, {{4, 14}}},
        {u"xyxy", 7, 1, {{2, 7}, {4, 7}}},
        {u"xy", 2, 1, {{1, 4}, {2, 3}}},
        {u"xy x", 100, 1, {{4, 4 + 3 + 6 + 4}}},
    };
    for (const Case& c : cases) {
        game::config().WRAP_BITMAP_FONTS_BY_CHAR = c.byChar;
        EXPECT_EQ(linesOf(game::computeLineBreaks(sprite, rt::make<rt::String>(std::u16string_view(c.text)),
                                                  c.maxWidth, 0)),
                  c.lines)
            << "max " << c.maxWidth << " by char " << int{c.byChar};
    }
    game::config().WRAP_BITMAP_FONTS_BY_CHAR = 0;
}

// Step 3 of the dispatch: the image cache takes a glyph only when the
// configuration's character painter switch is on, the cache holds slots and
// the font has a cache index, which a font takes as a sprite takes it while
// the switch is on; the picture is the one drawRGB gives either way.
TEST_F(GlyphsTest, TheImageCacheTakesAGlyphOnlyWhenSwitchedOnFilledAndIndexed) {
    struct Case {
        std::int8_t onAtSetUp, onAtPaint;
        std::int32_t slots;
        bool cached;
    };
    const Case cases[] = {
        {1, 1, 2, true},
        {1, 0, 2, false},
        {1, 1, 0, false},
        {0, 1, 2, false},
    };
    game::OrvelLibConfig& cfg = game::config();
    const std::int8_t shipped = cfg.USE_CHAR_IMAGE_CACHE;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "on at set-up " << int{c.onAtSetUp} << ", at paint "
                                        << int{c.onAtPaint} << ", slots " << c.slots);
        cfg.USE_CHAR_IMAGE_CACHE = c.onAtSetUp;
        game::BitmapFont* own = newFont();
        game::ASprite* sprite = delegating(own);
        EXPECT_EQ(own->m_cacheIndex >= 0, c.onAtSetUp != 0) << "the font's index";
        cfg.USE_CHAR_IMAGE_CACHE = c.onAtPaint;
        game::makeGlyphImageCache(c.slots);
        Canvas canvas{16, 16};
        EXPECT_EQ(game::paintChar(sprite, canvas.graphics, 'x', 4, 6), 3);
        EXPECT_EQ(canvas.at(4, 6), on565(kInk));
        EXPECT_EQ(canvas.at(5, 6), on565(kShade));
        EXPECT_EQ(canvas.at(4, 7), 0);
        EXPECT_EQ(canvas.at(5, 7), on565(kInk));
        EXPECT_EQ(canvas.bounds(), (std::vector<std::int32_t>{4, 6, 7, 8}));
        const rt::ObjectArray* images = game::glyphStatics().s_glyphImages;
        EXPECT_EQ(images && rt::ObjectArray::get(images, 0) != nullptr, c.cached);
    }
    cfg.USE_CHAR_IMAGE_CACHE = shipped;
    game::makeGlyphImageCache(0);
}

// With the switch set, the sprite engine's start-up makes the cache, and a
// text drawn with a delegating font goes through it character by
// character: each character once, the separator and the space taking no
// image. The game's start-up with the switch as shipped makes none.
TEST_F(GlyphsTest, TheCharacterPainterSwitchMakesTheCacheThatDrawnTextsFill) {
    game::OrvelLibConfig& cfg = game::config();
    const std::int8_t shipped = cfg.USE_CHAR_IMAGE_CACHE;
    game::spriteStaticInit();
    EXPECT_EQ(game::glyphStatics().s_glyphImages, nullptr);
    cfg.USE_CHAR_IMAGE_CACHE = 1;
    game::spriteStaticInit();
    const rt::ObjectArray* images = game::glyphStatics().s_glyphImages;
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(images->length(), game::kGlyphImageSlots);
    game::ASprite* sprite = delegating();
    Canvas canvas{24, 12};
    game::drawText(sprite, canvas.graphics, rt::make<rt::String>(u"x y|xy"), 4, 6, 0, false);
    // x at 4, the space (6), y at 14, x at 18, y at 22, each with its gap.
    EXPECT_EQ(canvas.at(4, 6), on565(kInk));
    EXPECT_EQ(canvas.at(5, 6), on565(kShade));
    EXPECT_EQ(canvas.at(15, 6), on565(kInk));
    EXPECT_EQ(canvas.at(18, 6), on565(kInk));
    EXPECT_EQ(canvas.at(23, 6), on565(kInk));
    EXPECT_EQ(canvas.bounds(), (std::vector<std::int32_t>{4, 6, 24, 8}));
    const game::GlyphStatics& s = game::glyphStatics();
    EXPECT_EQ(s.s_nextGlyphImage, 2) << "one image for each of x and y";
    EXPECT_EQ(rt::IntArray::get(s.s_glyphImageChars, 0), 'x');
    EXPECT_EQ(rt::IntArray::get(s.s_glyphImageChars, 1), 'y');
    EXPECT_EQ(rt::ObjectArray::get(images, 2), nullptr);
    cfg.USE_CHAR_IMAGE_CACHE = shipped;
    game::spriteStaticInit();
    EXPECT_EQ(game::glyphStatics().s_glyphImages, nullptr);
}

// An image is kept per character, font and colour; a miss takes the slots
// in turn, the oldest giving way. Each font a sprite takes gets its own
// cache index.
TEST_F(GlyphsTest, TheImageCacheKeysByCharacterFontAndColourAndReusesItsSlotsInTurn) {
    game::GlyphStatics& s = game::glyphStatics();
    game::OrvelLibConfig& cfg = game::config();
    const std::int8_t shipped = cfg.USE_CHAR_IMAGE_CACHE;
    cfg.USE_CHAR_IMAGE_CACHE = 1;
    game::ASprite* sprite = delegating();
    game::makeGlyphImageCache(2);
    Canvas canvas{16, 16};
    auto slot = [&s](std::int32_t k) { return rt::ObjectArray::get(s.s_glyphImages, k); };
    game::paintChar(sprite, canvas.graphics, 'x', 0, 0);
    rt::Object* x = slot(0);
    game::paintChar(sprite, canvas.graphics, 'x', 0, 4);
    EXPECT_EQ(slot(0), x) << "a hit keeps the image";
    EXPECT_EQ(slot(1), nullptr);
    game::paintChar(sprite, canvas.graphics, 'y', 0, 8);
    rt::Object* y = slot(1);
    EXPECT_NE(y, nullptr);
    // The same character in another colour is another image; it takes the
    // oldest slot and draws in its own colour.
    constexpr std::int32_t kGreen = static_cast<std::int32_t>(0xFF00FF00u);
    font->m_inkColour = kGreen;
    game::paintChar(sprite, canvas.graphics, 'x', 8, 0);
    EXPECT_NE(slot(0), x);
    EXPECT_EQ(slot(1), y);
    EXPECT_EQ(canvas.at(8, 0), on565(kGreen));
    EXPECT_EQ(canvas.at(0, 4), on565(kInk)) << "the first colour as drawn";
    // Another font of the same glyphs, in the colours 'y' was drawn in,
    // draws its 'y' from an image of its own; a second sprite taking the
    // first font leaves the font its index.
    game::BitmapFont* other = newFont();
    game::ASprite* otherSprite = delegating(other);
    EXPECT_NE(other->m_cacheIndex, font->m_cacheIndex);
    const std::int32_t index = font->m_cacheIndex;
    (void)delegating();
    EXPECT_EQ(font->m_cacheIndex, index);
    game::paintChar(otherSprite, canvas.graphics, 'y', 8, 8);
    EXPECT_NE(slot(1), y);
    cfg.USE_CHAR_IMAGE_CACHE = shipped;
    game::makeGlyphImageCache(0);
}

} // namespace
