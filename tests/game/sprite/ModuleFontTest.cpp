// Fonts of modules, the font form of the configuration's
// `USE_LINE_HEIGHT_FIELD` off: the tiny glyph table written as datakit's
// module font, its glyphs found through the shared code table.

#include "game/data/PackReader.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/StartupLoad.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/Font.h"
#include "game/sprite/SpriteStatics.h"
#include "game/sprite/TextLayout.h"
#include "tests/game/data/DataFixture.h"
#include "tests/game/sprite/FontFixture.h"
#include "tools/datakit/PackWriter.h"
#include "tools/datakit/TypedArrayWriter.h"

namespace {

using namespace sprite_testing;
using game::config;
using game::fontStatics;

// Module 0 of the tiny module font: as wide as the space, as tall as a line.
constexpr std::int32_t kModuleLineSpacing = kGlyphRows / 2;
constexpr std::int32_t kLetterGap = 1;

struct ModuleFontTest : PaintTest {
    datakit::ModuleFontData data = datakit::buildModuleFont(tinyGlyphs(), tinyFontStyle());

    ModuleFontTest() { config().USE_LINE_HEIGHT_FIELD = 0; }

    // A font made after the code table is shared, its metrics taken as the
    // font loader takes them.
    game::ASprite* makeFont(bool withTable = true) {
        game::setSharedCharTable(withTable ? byteArray(data.charTable) : nullptr);
        game::ASprite* font = loadSprite(datakit::writeSprite(data.sprite));
        game::updateFontMetrics(font);
        return font;
    }
};

TEST_F(ModuleFontTest, MetricsComeFromModuleZeroAndGlyphsFromTheSharedTable) {
    game::ASprite* font = makeFont();
    EXPECT_EQ(font->m_lineHeight, kGlyphRows);
    EXPECT_EQ(font->getLineHeight(), kGlyphRows);
    EXPECT_EQ(font->m_lineSpacing, kModuleLineSpacing);
    EXPECT_EQ(font->m_spaceWidth, kSpace);
    EXPECT_EQ(font->m_charSpacing, kLetterGap);
    EXPECT_EQ(font->m_textTopOffset, 0);
    // A font of modules keeps no map of its own.
    game::buildCharMap(font, shortArray(tinyFontData().charMap));
    EXPECT_EQ(font->m_charMap, nullptr);

    struct Case {
        const char* what;
        std::int32_t code;
        std::int32_t glyph;
        std::int32_t advance;      // the module's width less its offset
        std::int32_t frameAdvance; // the measured frame's width
    };
    const Case cases[] = {
        {"a glyph", 'A', 3, 2, 2},
        {"a wider glyph", 'B', 4, 3, 3},
        {"the underscore", '_', 5, 3, 3},
        {"a code the table lacks", 'C', 1, 1, 1},
        // Glyph 0 is the blank, or as a frame the whole of frame 0.
        {"a code past the table", '~', 0, kSpace - kLetterGap, 3},
    };
    for (bool measureFrames : {false, true}) {
        config().MEASURE_CHAR_FRAMES = measureFrames ? 1 : 0;
        for (const Case& c : cases) {
            const std::int32_t glyph = game::getCharIndex(font, c.code);
            EXPECT_EQ(glyph, c.glyph) << c.what;
            const std::int32_t expected = measureFrames ? c.frameAdvance : c.advance;
            EXPECT_EQ(game::getCharWidth(font, glyph), expected) << c.what << " " << measureFrames;
        }
        EXPECT_EQ(game::getCharWidth(font, 99), 0) << "a glyph past the font's";
    }
    config().MEASURE_CHAR_FRAMES = 0;
    EXPECT_EQ(game::getCharIndex(makeFont(false), 'A'), 0) << "no shared table";

    // Lines break by the same advances: "AB" is 3 + 4 wide, the space
    // overflows 7.
    rt::ShortArray* breaks = game::computeLineBreaks(font, str(u"AB BA"), 7, 0);
    const std::vector<std::int32_t> expected = {2, 3, 7, 5, 7};
    const auto entries = rt::ShortArray::span(breaks, 0, 5);
    EXPECT_EQ(std::vector<std::int32_t>(entries.begin(), entries.end()), expected);
    // A font of modules needs no frame per glyph: its glyphs are frame 0's
    // frame-modules, which line breaking measures too.
    data.sprite.frames.resize(1);
    breaks = game::computeLineBreaks(makeFont(), str(u"AB BA"), 7, 0);
    const auto framesZeroOnly = rt::ShortArray::span(breaks, 0, 5);
    EXPECT_EQ(std::vector<std::int32_t>(framesZeroOnly.begin(), framesZeroOnly.end()), expected);
}

TEST_F(ModuleFontTest, TextDrawsEachGlyphModuleAtThePenAsFramesWouldDraw) {
    game::ASprite* font = makeFont();
    const std::u16string text = u"A\\^B\\^ |\n\\_B A\\_\\2_";
    for (bool measureFrames : {false, true}) {
        config().MEASURE_CHAR_FRAMES = measureFrames ? 1 : 0;
        Canvas canvas(64, 64);
        game::drawString(font, canvas.graphics, str(text), nullptr, 4, 5, 0, true);
        TextModel model(64, 64, kModuleLineSpacing);
        model.draw(text, 4, 5, 0);
        EXPECT_EQ(picture(canvas.pixels(), 64), picture(model.pixels(), 64)) << measureFrames;
        EXPECT_EQ(font->m_underline, 0);
    }
    // The widest line's advances, less one gap (as a delegating sprite's
    // measure takes it), and two lines.
    game::measureString(font, str(u"AB|\nB"), nullptr);
    EXPECT_EQ(fontStatics().s_textWidth, 2 + 3 + 1 - kLetterGap);
    EXPECT_EQ(fontStatics().s_textHeight, 2 * kGlyphRows + kModuleLineSpacing);
}

// The font loader of the start-up, on a font pack holding a module font
// and a character map: the font takes its metrics from its modules and
// keeps no map, its glyphs coming from the shared table.
struct ModuleFontLoadTest : data_testing::DataTest {};

TEST_F(ModuleFontLoadTest, TheFontLoaderTakesAModuleFontsMetricsAndLeavesItsMapUnread) {
    game::spriteStaticInit();
    game::spriteStatics().s_gcOnLoad = 0;
    game::config().USE_LINE_HEIGHT_FIELD = 0;
    const datakit::ModuleFontData data = datakit::buildModuleFont(tinyGlyphs(), tinyFontStyle());
    putPack("fonts.pak",
            datakit::writePack({datakit::packEntry(0, datakit::writeSprite(data.sprite)),
                                datakit::packEntry(0, datakit::writeTypedArray(
                                                          datakit::shortArray(tinyFontData().charMap)))}));
    game::setSharedCharTable(byteArray(data.charTable));
    open("/fonts.pak");
    game::ASprite* font = game::ASprite::initDefaults();
    font->loadDefault(game::packReadEntry(0), 0);
    game::startupStatics().s_fonts = rt::newObjectArray(1);
    rt::ObjectArray::set(game::startupStatics().s_fonts, 0, font);
    game::loadCharMap(0, 1);
    game::closeStream();
    EXPECT_EQ(font->m_charMap, nullptr);
    EXPECT_EQ(font->m_lineHeight, kGlyphRows);
    EXPECT_EQ(font->m_lineSpacing, kModuleLineSpacing);
    EXPECT_EQ(font->m_spaceWidth, kSpace);
    EXPECT_EQ(font->m_charSpacing, kLetterGap);
    EXPECT_EQ(game::getCharIndex(font, 'B'), 4);
}

} // namespace
