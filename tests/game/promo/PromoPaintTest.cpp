// The promotion pages painted on a 640 x 480 image and probed by pixel: the
// property page's bars, a regular page's gaps when its text is tall, the
// glyphs drawn each through a clip of its own box, and the arrows and the
// colour ramp in each of their forms.

#include "game/promo/PromoPaint.h"
#include "game/promo/PromoLoading.h"
#include "game/promo/PromoScreen.h"
#include "platform/lcdui/Graphics.h"
#include "platform/lcdui/Image.h"
#include "tests/game/promo/PromoFixture.h"

#include <algorithm>
#include <string>

// Its own namespace: this file compiles in one batch with its neighbours.
namespace promo_paint_test {

namespace {

using datakit::Bytes;
using promo_testing::dot;
using promo_testing::PromoTest;
namespace promo = game::promo;
using Graphics = platform::javax_microedition_lcdui_Graphics;
using Image = platform::javax_microedition_lcdui_Image;

constexpr std::int32_t kWidth = 640;
constexpr std::int32_t kHeight = 480;
// Colours as the screen keeps them (RGB565).
constexpr std::uint32_t kMask = 0xF8FCF8u;

Bytes block(std::uint32_t width, std::uint32_t height, std::uint32_t argb) {
    return datakit::writePng(width, height, std::vector<std::uint32_t>(width * height, argb));
}

struct PromoPaintTest : PromoTest {
    PromoPaintTest() {
        datakit::PromoModel model;
        // Three lines of text on the regular page.
        model.languages.push_back({"EN", {"DUNE\nRALLY\nRUN"}, dot(0xFF0000AA)});
        model.pageNames = {"DUNE"};
        model.font = promo_testing::upperCaseFont();
        // The soft-key frames 30 x 16, its icon 10 x 24, the other screen images 10 x 20.
        for (int i = 0; i < 14; ++i)
            model.screenImages.push_back(i >= 12  ? block(30, 16, 0xFF00FF00)
                                         : i == 9 ? block(10, 24, 0xFF00FF00)
                                                  : block(10, 20, 0xFF00FF00));
        model.pagePictures = {dot(0xFF111111)};
        model.propertyPicture = dot(0xFF222222);
        model.portalPicture = dot(0xFF555555);
        setUp(datakit::writePromo(model), {{"Vorlax-Promo-Base", "https://o.example/%s"},
                                           {"Vorlax-Promo-Pages", "DUNE=dune"},
                                           {"Vorlax-Promo-Featured", "https://featured.example/"}});
        loadAndBrowse();
    }

    // `page` painted with its picture replaced by a `width` x `height` block.
    void show(std::int32_t page, std::int32_t width, std::int32_t height) {
        game::PromoScreenStatics& screen = game::promoScreenStatics();
        Image* picture = Image::createImage(width, height);
        Graphics* g = picture->getGraphics();
        g->setColor(kPicture);
        g->fillRect(0, 0, width, height);
        rt::ObjectArray::set(screen.s_pageImages, page, picture);
        screen.s_page = page;
        promo::selectPage();
        screen.s_hasLinkButton = 0;
        // A fresh canvas: a guest object held only by the fixture would not
        // be seen by the collector.
        Image* canvas = Image::createImage(kWidth, kHeight);
        promo::paint(canvas->getGraphics());
        rt::IntArray* out = rt::newIntArray(kWidth * kHeight);
        canvas->getRGB(out, 0, kWidth, 0, 0, kWidth, kHeight);
        pixels.assign(out->elements(), out->elements() + kWidth * kHeight);
    }
    std::uint32_t at(std::int32_t x, std::int32_t y) const {
        return static_cast<std::uint32_t>(pixels[static_cast<std::size_t>(y * kWidth + x)]) & kMask;
    }
    // The rows of column `x` in `colour`.
    std::vector<std::int32_t> rowsOf(std::int32_t x, std::uint32_t colour) const {
        std::vector<std::int32_t> rows;
        for (std::int32_t y = 0; y < kHeight; ++y)
            if (at(x, y) == (colour & kMask))
                rows.push_back(y);
        return rows;
    }
    // The first row holding `colour` anywhere, or -1.
    std::int32_t firstRowOf(std::uint32_t colour) const {
        for (std::int32_t y = 0; y < kHeight; ++y)
            for (std::int32_t x = 0; x < kWidth; ++x)
                if (at(x, y) == (colour & kMask))
                    return y;
        return -1;
    }

    static constexpr std::uint32_t kPicture = 0x202020;
    std::vector<std::int32_t> pixels;
};

// Three bars over the property page's picture, stacked downward inside the
// picture's right half, each drawn only after the one above it.
TEST_F(PromoPaintTest, ThePropertyPageDrawsItsBarsByThePicturesWidth) {
    const std::int32_t centre = kWidth / 2;
    struct Bar {
        std::uint32_t colour;
        std::int32_t x, width, height;
    };
    const Bar bars[] = {{0xCCCCCC, 20, 54, 3}, {0xD7D7D7, 14, 37, 2}, {0xDCB9B8, 11, 26, 1}};
    // All three bars, or none: the first needs a picture wider than 220.
    for (auto [pictureWidth, drawn] :
         {std::pair{240, 3}, std::pair{221, 3}, std::pair{220, 0}, std::pair{150, 0}}) {
        SCOPED_TRACE(pictureWidth);
        show(game::promoStatics().s_propertyPage, pictureWidth, 60);
        std::vector<std::int32_t> pictureRows = rowsOf(centre, kPicture);
        ASSERT_FALSE(pictureRows.empty());
        std::int32_t previousTop = -1;
        for (int i = 0; i < 3; ++i) {
            const Bar& bar = bars[i];
            // A column that only this bar and the longer ones above it cross.
            std::vector<std::int32_t> rows = rowsOf(centre + bar.x + bar.width - 1, bar.colour);
            if (i >= drawn) {
                EXPECT_TRUE(rows.empty()) << "bar " << i;
                continue;
            }
            ASSERT_EQ(rows.size(), static_cast<std::size_t>(bar.height)) << "bar " << i;
            EXPECT_TRUE(rowsOf(centre + bar.x - 1, bar.colour).empty()) << "bar " << i << " starts at its x";
            EXPECT_TRUE(rowsOf(centre + bar.x + bar.width, bar.colour).empty()) << "bar " << i;
            EXPECT_GT(rows.front(), previousTop) << "bar " << i << " lies below the one before";
            EXPECT_LT(rows.back(), pictureRows.back()) << "bar " << i << " lies above the bottom line";
            previousTop = rows.back();
        }
    }
}

// A regular page spreads its room in three gaps; a text too tall for the room
// left above the soft keys takes its gaps from the room without them and is
// raised by half a line.
TEST_F(PromoPaintTest, ATallTextOnARegularPageTakesItsGapsFromTheWholeHeight) {
    game::PromoScreenStatics& screen = game::promoScreenStatics();
    screen.s_page = 0;
    promo::selectPage();
    const std::int32_t textHeight = 3 * screen.s_fontHeight;
    struct Case {
        std::int32_t spare; // the height left besides picture and text
        bool wide;          // the text is wider than the screen less two soft-key icons
        std::int32_t gap;
        bool raised;
    };
    const Case cases[] = {
        {30, false, 10, false}, // room 30, in three gaps
        {30, true, 2, false},   // room 30 less the icon's 24-pixel band
        {27, true, 1, false},   // three pixels of room: enough
        {26, true, 8, true},    // two: too tall; gaps from the 26 pixels, the text raised
        {9, true, 3, true},     // none above the band
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spare);
        SCOPED_TRACE(c.wide);
        rt::String* text = c.wide ? rt::String::newFromCString(
                                        "DUNE DUNE DUNE DUNE DUNE DUNE DUNE DUNE DUNE DUNE DUNE DUNE DUNE "
                                        "DUNE DUNE DUNE DUNE DUNE DUNE DUNE\nRALLY\nRUN")
                                  : rt::String::newFromCString("DUNE\nRALLY\nRUN");
        rt::ObjectArray::set(screen.s_texts, screen.s_pageTextIndex, text);
        promo::measureText(text);
        ASSERT_EQ(screen.s_textHeight, textHeight);
        ASSERT_EQ(screen.s_textWidth > kWidth - 20, c.wide);
        const std::int32_t pictureHeight = kHeight - textHeight - c.spare;
        show(0, 100, pictureHeight);
        std::vector<std::int32_t> pictureRows = rowsOf(kWidth / 2, kPicture);
        ASSERT_FALSE(pictureRows.empty());
        EXPECT_EQ(pictureRows.front(), c.gap);
        // The ink starts within the top half of the text's first line.
        const std::int32_t top = pictureHeight + 2 * c.gap - (c.raised ? screen.s_fontHeight / 2 : 0);
        std::int32_t ink = -1;
        for (std::int32_t y = top; y < kHeight && ink < 0; ++y)
            for (std::int32_t x = 0; x < kWidth && ink < 0; ++x)
                if (at(x, y) == (0x00B4EFu & kMask))
                    ink = y;
        EXPECT_GE(ink, top);
        EXPECT_LT(ink, top + screen.s_fontHeight / 2);
        EXPECT_EQ(firstRowOf(0x00B4EF), ink) << "no ink above the text's top";
    }
}

// Each glyph is drawn through a clip of its own box: a box running past the
// sheet's edge draws the part of the glyph the sheet holds rather than
// nothing, and the text leaves the clip on the whole screen.
TEST_F(PromoPaintTest, GlyphsAreDrawnThroughTheirOwnClip) {
    game::PromoStatics& statics = game::promoStatics();
    game::PromoScreenStatics& screen = game::promoScreenStatics();
    Image* sheet = static_cast<Image*>(rt::ObjectArray::get(screen.s_fontImages, 1));
    ASSERT_NE(sheet, nullptr);
    // The box of 'Z', the sheet's last glyph, is widened 6 pixels past the sheet's edge.
    const std::int32_t rowBytes = statics.s_glyphRowWide + 4;
    const std::int32_t x = promo::getTableByte('Z', statics.s_glyphColX);
    ASSERT_GT(sheet->getWidth() - x, 0);
    rt::ByteArray::set(statics.s_glyphTable, 'Z' * rowBytes + statics.s_glyphColW,
                       static_cast<std::int8_t>(sheet->getWidth() - x + 6));

    auto inkCount = [&](const char* text, std::int32_t clipWidth) {
        Image* target = Image::createImage(kWidth, kHeight);
        Graphics* g = target->getGraphics();
        g->setColor(0);
        g->fillRect(0, 0, kWidth, kHeight);
        g->setClip(0, 0, clipWidth, kHeight);
        promo::drawText(rt::String::newFromCString(text), g, 100, 100, 16 | 4);
        EXPECT_EQ(g->getClipWidth(), kWidth) << text;
        EXPECT_EQ(g->getClipHeight(), kHeight) << text;
        rt::IntArray* out = rt::newIntArray(kWidth * kHeight);
        target->getRGB(out, 0, kWidth, 0, 0, kWidth, kHeight);
        int count = 0;
        for (std::int32_t i = 0; i < kWidth * kHeight; ++i)
            count += (static_cast<std::uint32_t>(rt::IntArray::get(out, i)) & kMask) == (0x00B4EFu & kMask);
        return count;
    };
    EXPECT_GT(inkCount("Z", kWidth), 10);
    // The clip a caller set does not cut the text: the screen's clip is set first.
    EXPECT_EQ(inkCount("Z", 50), inkCount("Z", kWidth));
}

// The portal page's title image (screen image 10, a 10 x 20 green block
// here) sits at the top of a screen at least 128 pixels high only, as on
// the property page.
TEST_F(PromoPaintTest, ThePortalPageShowsItsTitleImageOnlyOnAScreenAtLeast128High) {
    for (auto [height, shown] : {std::pair{480, true}, std::pair{128, true}, std::pair{127, false}}) {
        SCOPED_TRACE(height);
        game::promo::setup(midlet, midlet, kWidth, height);
        const std::int32_t top = height * 5 / 100;
        show(game::promoStatics().s_portalPage, 4, 4);
        // Against the ground 20 pixels to the left of the image.
        EXPECT_EQ(at(kWidth / 2, top + 10) != at(kWidth / 2 - 20, top + 10), shown)
            << std::hex << at(kWidth / 2, top + 10) << " " << at(kWidth / 2 - 20, top + 10);
    }
    game::promo::setup(midlet, midlet, kWidth, kHeight);
}

// The page's ground: the plain white fill, or, once a background picture is
// set (nothing of the game sets one), that picture in its place.
TEST_F(PromoPaintTest, ABackgroundPictureTakesThePlaceOfTheFill) {
    game::PromoScreenStatics& screen = game::promoScreenStatics();
    for (auto [picture, ground] : {std::pair{false, 0xFFFFFFu}, std::pair{true, 0x3366CCu}}) {
        SCOPED_TRACE(picture);
        screen.s_backgroundImage = nullptr;
        if (picture) {
            Image* background = Image::createImage(kWidth, kHeight);
            Graphics* g = background->getGraphics();
            g->setColor(static_cast<std::int32_t>(ground));
            g->fillRect(0, 0, kWidth, kHeight);
            screen.s_backgroundImage = background;
        }
        show(0, 4, 4);
        EXPECT_EQ(at(0, 0), ground & kMask);
        EXPECT_EQ(at(kWidth - 1, 0), ground & kMask);
    }
    screen.s_backgroundImage = nullptr;
}

// The list's scroll arrows are vertical; the same arrow turned a quarter
// points right or left. Each is the ink triangle with the inside colour in
// it, lying wholly on its base's side of the apex: some 2h + 1 pixels
// across its base and h deep (h = 5 for a size of 11; the fill leaves out
// the apex and the far edges).
TEST_F(PromoPaintTest, AnArrowPointsAwayFromItsBaseUpDownRightOrLeft) {
    constexpr std::int32_t kX = 50;
    constexpr std::int32_t kY = 60;
    constexpr std::int32_t kSize = 11;
    constexpr std::int32_t kH = 5;
    constexpr std::uint32_t kInside = 0xF8F8F8;
    struct Case {
        bool vertical;
        std::int32_t direction;
        std::int32_t baseX, baseY; // the step from the apex toward the base
    };
    const Case cases[] = {
        {true, 0, 0, 1},   // up: the base below
        {true, 1, 0, -1},  // down: the base above
        {false, 0, -1, 0}, // right: the base at the left
        {false, 1, 1, 0},  // left: the base at the right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.vertical) + " " + std::to_string(c.direction));
        Image* canvas = Image::createImage(kWidth, kHeight);
        Graphics* g = canvas->getGraphics();
        g->setColor(0);
        g->fillRect(0, 0, kWidth, kHeight);
        promo::drawArrow(g, kX, kY, kSize, static_cast<std::int32_t>(kInside), c.vertical, c.direction);
        rt::IntArray* out = rt::newIntArray(kWidth * kHeight);
        canvas->getRGB(out, 0, kWidth, 0, 0, kWidth, kHeight);
        auto at = [&](std::int32_t x, std::int32_t y) {
            return static_cast<std::uint32_t>(rt::IntArray::get(out, y * kWidth + x)) & kMask;
        };
        // Depth toward the base and spread across it, over the lit pixels.
        std::int32_t lit = 0, ink = 0, behind = 0, deepest = 0, low = kWidth, high = -kWidth;
        for (std::int32_t y = 0; y < kHeight; ++y)
            for (std::int32_t x = 0; x < kWidth; ++x) {
                if (at(x, y) == 0)
                    continue;
                ++lit;
                ink += at(x, y) == (0x00B4EFu & kMask) ? 1 : 0;
                const std::int32_t depth = (x - kX) * c.baseX + (y - kY) * c.baseY;
                const std::int32_t across = c.vertical ? x : y;
                behind += depth < 0 ? 1 : 0;
                deepest = std::max(deepest, depth);
                low = std::min(low, across);
                high = std::max(high, across);
            }
        EXPECT_GT(lit, 0);
        EXPECT_EQ(behind, 0) << "pixels beyond the apex";
        EXPECT_GE(deepest, kH - 1);
        EXPECT_LE(deepest, kH);
        EXPECT_GE(high - low + 1, 2 * kH - 2);
        EXPECT_LE(high - low + 1, 2 * kH + 1);
        // The inside colour three pixels from the apex toward the base,
        // within an edge of ink.
        EXPECT_EQ(at(kX + 3 * c.baseX, kY + 3 * c.baseY), kInside & kMask);
        EXPECT_GT(ink, 2 * kH) << "the ink edge";
    }
}

// The ramp runs from the top colour to the bottom colour down its rows;
// mirrored, it reaches the bottom colour at the middle row and comes back,
// each row below the middle the colour of the row as far above it.
TEST_F(PromoPaintTest, AMirroredGradientTurnsBackAtItsMiddleRow) {
    constexpr std::int32_t kTop = 0xF80000;
    constexpr std::int32_t kBottom = 0x0000F8;
    constexpr std::int32_t kX = 20;
    constexpr std::int32_t kY = 30;
    constexpr std::int32_t kRows = 10;
    for (bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        Image* canvas = Image::createImage(kWidth, kHeight);
        Graphics* g = canvas->getGraphics();
        promo::fillGradient(g, kX, kY, 40, kRows, kTop, kBottom, mirrored);
        rt::IntArray* out = rt::newIntArray(kWidth * kHeight);
        canvas->getRGB(out, 0, kWidth, 0, 0, kWidth, kHeight);
        auto row = [&](std::int32_t r) {
            return static_cast<std::uint32_t>(rt::IntArray::get(out, (kY + r) * kWidth + kX + 5)) & kMask;
        };
        EXPECT_EQ(row(0), kTop & kMask);
        EXPECT_EQ(row(kRows), (mirrored ? kTop : kBottom) & kMask);
        EXPECT_EQ(row(kRows / 2) == (kBottom & kMask), mirrored);
        for (std::int32_t r = 1; r < kRows / 2; ++r)
            EXPECT_EQ(row(r) == row(kRows - r), mirrored) << r;
    }
}

} // namespace

} // namespace promo_paint_test
