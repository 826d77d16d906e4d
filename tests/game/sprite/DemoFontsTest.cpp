// The demo set's fonts, read from its font pack as the start-up reads them:
// every printable character finds its own glyph, a drawn glyph shows the
// glyph table's ink levels in the palette's shades with its shadow, and a
// text scale, with its switch on, scales what measuring, drawing and
// breaking text read.

#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/StartupLoad.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/Font.h"
#include "game/sprite/SpriteStatics.h"
#include "game/sprite/TextLayout.h"
#include "platform/lcdui/Graphics.h"
#include "platform/lcdui/Image.h"
#include "platform/lcdui/pixels.h"
#include "tests/game/data/DataFixture.h"
#include "tests/support/ConstantStrings.h"
#include "tests/support/DemoSet.h"
#include "tests/support/DrawingLog.h"
#include "tools/mkdata/DemoSet.h"

#include <array>
#include <vector>

namespace {

struct DemoFontsTest : data_testing::DataTest {
    DemoFontsTest() {
        testing_support::installConstantStrings({{rt::constants::kDefaultMessage, ""},
                                                 {rt::constants::kPackPartSeparator, "."},
                                                 {rt::constants::kFontPack, "/fonts.pak"}});
        game::spriteStaticInit();
        game::spriteStatics().s_gcOnLoad = 0;
        putArchive(testing_support::demoSet().archive);
        game::startupStatics().s_fonts = rt::newObjectArray(6);
        game::packOpen(rt::getStaticClass().getConstantString(rt::constants::kFontPack));
        for (std::int32_t f = 0; f < 3; ++f) {
            game::ASprite* font = game::ASprite::initDefaults();
            font->loadDefault(game::packReadEntry(f), 0);
            rt::ObjectArray::set(game::startupStatics().s_fonts, f, font);
            game::loadCharMap(f, 3 + f);
        }
        game::closeStream();
    }
    static game::ASprite* font(std::int32_t f) {
        return static_cast<game::ASprite*>(rt::ObjectArray::get(game::startupStatics().s_fonts, f));
    }
};

TEST_F(DemoFontsTest, EveryPrintableCharacterHasItsGlyph) {
    for (std::int32_t f = 0; f < 3; ++f) {
        ASSERT_GT(font(f)->getFrameCount(), 2) << f;
        for (std::int32_t c = 32; c < 127; ++c)
            EXPECT_EQ(game::getCharIndex(font(f), c), 2 + c - 32) << "font " << f << " character " << c;
        EXPECT_EQ(game::getCharIndex(font(f), 0xE9), 1) << "no glyph for e-acute";
        EXPECT_EQ(font(f)->m_paletteCount, 4);
    }
}

// Grey ink levels come out as the palette's blends and the shadow follows
// the darker half of the levels; 'j' starts left of its pen on some faces.
TEST_F(DemoFontsTest, GlyphsShowTheTablesLevelsPlacedAndShaded) {
    const std::vector<mkdata::DemoFont> fonts = mkdata::demoFonts();
    constexpr int kSide = 40, kPen = 3;
    for (std::int32_t f = 0; f < 3; ++f) {
        const datakit::GlyphTable& table = fonts[static_cast<std::size_t>(f)].glyphs;
        const datakit::FontStyle& style = fonts[static_cast<std::size_t>(f)].style;
        ASSERT_GT(table.levels, 1) << f;
        for (char16_t c : {u'A', u'g', u'%', u'j'}) {
            const datakit::GlyphBitmap& glyph = table.glyphs[static_cast<std::size_t>(c - 32)];
            auto* image = platform::javax_microedition_lcdui_Image::createImage(kSide, kSide);
            auto* g = image->getGraphics();
            g->setColor(0);
            g->fillRect(0, 0, kSide, kSide);
            font(f)->setCurrentPalette(1);
            game::drawString(font(f), g, rt::make<rt::String>(std::u16string(1, c)), nullptr, kPen, kPen, 0,
                             false);
            const auto [ink, shade] = style.palettes[1];
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x) {
                    const int gx = x - kPen - glyph.left, gy = y - kPen;
                    std::uint16_t want = 0;
                    if (const int level = datakit::glyphLevel(glyph, gx, gy); level > 0)
                        want =
                            platform::pixels::rgb888To565(datakit::inkShade(ink, shade, level, table.levels));
                    else if (style.shadow &&
                             datakit::glyphLevel(glyph, gx - 1, gy - 1) >= (table.levels + 1) / 2)
                        want = platform::pixels::rgb888To565(shade);
                    ASSERT_EQ(image->surface().row(y)[x], want)
                        << "font " << f << " '" << char(c) << "' at " << x << "," << y;
                }
            game::measureString(font(f), rt::make<rt::String>(std::u16string(1, c)), nullptr);
            EXPECT_EQ(game::fontStatics().s_textWidth,
                      glyph.advance + (style.shadow ? 1 : 0) + style.letterGap);
            EXPECT_EQ(game::fontStatics().s_textHeight, table.height + (style.shadow ? 1 : 0));
        }
    }
}

// A font's text scale (1/256 units) under the text-scale switch: the line
// height and spacing, the space, the character gap and every glyph's
// advance read scaled, rounded down, so the measured text, the pens of a
// drawn text and of a box's lines, and where a text wraps all follow it.
// The switch off, or a negative scale, leaves everything as the font gives
// it. The top offset is not scaled: it places the glyph pictures, which
// the scale leaves as they are.
TEST_F(DemoFontsTest, TheTextScaleScalesEveryMetricUnderItsSwitch) {
    game::ASprite* f = font(0);
    struct Restore {
        game::ASprite* font;
        ~Restore() {
            game::config().USE_TEXT_SCALE = 0;
            font->m_textScale = -1;
        }
    } restore{f};
    ASSERT_EQ(f->m_textScale, -1) << "a new sprite has no text scale";
    ASSERT_EQ(game::config().USE_TEXT_SCALE, 0) << "the game ships with the switch off";

    // The font as it is, and the texts the cases read.
    const std::int32_t a = game::getCharWidth(f, game::getCharIndex(f, 'W'));
    const std::int32_t b = game::getCharWidth(f, game::getCharIndex(f, 'i'));
    const std::int32_t space = game::getSpaceWidth(f);
    const std::int32_t lineHeight = f->getLineHeight();
    const std::int32_t lineSpacing = f->getLineSpacing();
    const std::int32_t top = f->m_textTopOffset;
    ASSERT_GT(a, 0);
    ASSERT_NE(a, b);
    ASSERT_GT(space, 0);
    ASSERT_GT(lineHeight, 0);
    rt::String* twoLines = rt::make<rt::String>(std::u16string_view(u"Wi W\nW"));
    rt::String* words = rt::make<rt::String>(std::u16string_view(u"Wi Wi Wi"));
    // Two words fit a line of the unscaled font.
    const std::int32_t wrapWidth = 2 * (a + b) + space;

    struct Case {
        const char* what;
        std::int8_t onOff;
        std::int32_t scale;
        std::int32_t wrappedLines;
    };
    const Case cases[] = {
        {"switch off", 0, 512, 2},
        {"no scale", 1, -1, 2},
        {"1.0", 1, 256, 2},
        {"twice", 1, 512, 3},
        {"one and a half", 1, 384, 3},
        {"half", 1, 128, 1},
        {"zero: no width at all", 1, 0, 1},
    };
    for (const Case& c : cases) {
        game::config().USE_TEXT_SCALE = c.onOff;
        f->m_textScale = c.scale;
        const bool scaled = c.onOff != 0 && c.scale >= 0;
        auto sc = [&](std::int32_t v) { return scaled ? (v * c.scale) >> 8 : v; };
        const std::int32_t step = sc(lineHeight) + sc(lineSpacing);

        EXPECT_EQ(f->getLineHeight(), sc(lineHeight)) << c.what;
        EXPECT_EQ(f->getFontHeight(), sc(lineHeight)) << c.what;
        EXPECT_EQ(f->getLineSpacing(), sc(lineSpacing)) << c.what;
        EXPECT_EQ(game::getSpaceWidth(f), sc(space)) << c.what;
        EXPECT_EQ(game::getCharSpacing(f), 0) << c.what;
        EXPECT_EQ(game::getCharWidth(f, game::getCharIndex(f, 'i')), sc(b)) << c.what;

        game::measureString(f, twoLines, nullptr);
        EXPECT_EQ(game::fontStatics().s_textWidth, 2 * sc(a) + sc(b) + sc(space)) << c.what;
        EXPECT_EQ(game::fontStatics().s_textHeight, sc(lineHeight) + step) << c.what;

        // Each glyph's pen: the next glyph starts a scaled advance on, the
        // second line a scaled step down at the line's start.
        auto* image = platform::javax_microedition_lcdui_Image::createImage(64, 64);
        {
            testing_support::DrawingLog log;
            game::drawString(f, image->getGraphics(), twoLines, nullptr, 10, 20, 0, false);
            std::vector<std::array<std::int32_t, 2>> pens;
            for (const game::DrawRecord& r : log.records())
                if (r.call == game::DrawCall::PaintFrame && r.depth == 1)
                    pens.push_back({r.args[1], r.args[2]});
            const std::vector<std::array<std::int32_t, 2>> want = {{10, 20 + top},
                                                                   {10 + sc(a), 20 + top},
                                                                   {10 + sc(a) + sc(b) + sc(space), 20 + top},
                                                                   {10, 20 + top + step}};
            EXPECT_EQ(pens, want) << c.what;
        }

        // Where the words wrap, each line's width, and a box's line steps.
        rt::ShortArray* breaks = game::computeLineBreaks(f, words, wrapWidth, 0);
        const std::int32_t lines = rt::ShortArray::get(breaks, 0);
        EXPECT_EQ(lines, c.wrappedLines) << c.what;
        const std::int32_t wordsOnFirst = 4 - lines;
        EXPECT_EQ(rt::ShortArray::get(breaks, 2),
                  wordsOnFirst * (sc(a) + sc(b)) + (wordsOnFirst - 1) * sc(space))
            << c.what << ": the spaces at the wrap take no room";
        testing_support::DrawingLog log;
        game::drawTextBox(f, image->getGraphics(), words, breaks, 0, 0, 0, -1, 0, -1);
        const std::vector<game::DrawRecord> drawn = log.outer(game::DrawCall::DrawText);
        ASSERT_EQ(static_cast<std::int32_t>(drawn.size()), lines) << c.what;
        for (std::int32_t k = 0; k < lines; ++k)
            EXPECT_EQ(drawn[static_cast<std::size_t>(k)].args[1], k * step) << c.what << " line " << k;
    }
}

} // namespace
