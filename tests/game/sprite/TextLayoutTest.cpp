/*
 * Checks the text layout services against a tiny font whose 'A', 'B' and space advance 3, 4 and 2
 * pixels. computeLineBreaks returns a short array: entry 0 counts the lines, then each line has a
 * record of its end index and width, and a third style value when LINE_BREAK_STYLES is on.
 * wrapText and drawTextBox both read those records. drawTextBox draws them at anchored places,
 * checked against drawString output line by line. The list, ticker, HUD and question-frame
 * services read and write shared statics, so each test sets up what it needs and puts back what
 * later tests rely on. wrapText needs the constant-string table, with its line separator,
 * installed first.
 */
#include "game/sprite/TextLayout.h"

#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/StartupLoad.h"
#include "game/framework/States.h"
#include "game/framework/Texts.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/Font.h"
#include "host/headless/HeadlessHost.h"
#include "platform/Platform.h"
#include "runtime/Runtime.h"
#include "runtime/StaticClass.h"
#include "runtime/constantStrings.h"
#include "tests/game/sprite/FontFixture.h"

// Its own namespace: this file compiles in one batch with its neighbours.
namespace text_layout_test {

namespace {

using namespace sprite_testing;

// Advances of the tiny font: 'A' 3, 'B' 4, the space 2.
constexpr std::int32_t kA = 3;
constexpr std::int32_t kB = 4;

using Lines = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Reads records two entries apart: the line count at 0, then (end index, width) at 2k+1 and 2k+2.
// For "AB AB" at width 7 the array {2, 3, 7, 5, 7} gives {(3, 7), (5, 7)}. With style records
// three apart this would misread, so the style test reads raw entries.
Lines linesOf(rt::ShortArray* breaks) {
    Lines lines;
    for (std::int32_t k = 0; k < rt::ShortArray::get(breaks, 0); ++k)
        lines.emplace_back(rt::ShortArray::get(breaks, 2 * k + 1), rt::ShortArray::get(breaks, 2 * k + 2));
    return lines;
}

// One breaking case: a label for the failure message, the text, the width limit and the expected
// (end index, width) of each line.
struct BreakCase {
    const char* what;
    const char16_t* text;
    std::int32_t maxWidth;
    Lines lines;
};

TEST_F(FontTest, LinesBreakAtSpacesAndNewlines) {
    // 7 pixels, the width of each "AB" in the cases below.
    const std::int32_t word = kA + kB; // "AB"
    // Widths in the cases are traced against the tiny font's advances. At limit 11, "AB" plus the
    // space is 9 and fits, but the next 'A' makes 12, so the break falls after the space. A line
    // broken at spaces ends past them (index 3 in "AB AB"), but its width leaves them out. A line
    // broken at a newline ends at the newline's index.
    const BreakCase cases[] = {
        {"empty", u"", 10, {{0, 0}}},
        {"fits", u"AB AB", 100, {{5, word + kSpace + word}}},
        {"the next letter overflows", u"AB AB", word, {{3, word}, {5, word}}},
        {"just below the next letter", u"AB AB", word + kSpace + kA - 1, {{3, word}, {5, word}}},
        {"the space overflows", u"AB AB", word + 1, {{3, word}, {5, word}}},
        {"a newline", u"AB\nAB", 100, {{2, word}, {5, word}}},
        {"no break candidate survives a newline",
         u"A A\nABABAB",
         kA + kSpace + kA,
         {{3, kA + kSpace + kA}, {10, 3 * word}}},
        {"spaces at a break count in no width", u"AB   AB", word + 3 * kSpace + 1, {{5, word}, {7, word}}},
        {"spaces overflowing", u"AB   AB", word + 1, {{5, word}, {7, word}}},
        {"a word wider than the box stays whole", u"ABABAB AB", 5, {{7, 3 * word}, {9, word}}},
        {"bold glyphs are one wider", u"\\^AB AB", word + 2, {{5, word + 2}, {7, word + 2}}},
        {"bold is taken back with the word", u"AB \\^A\\^B", word + kSpace + kA, {{3, word}, {9, word + 1}}},
        {"codes take no room", u"A\x01\x02\\3B", 100, {{6, word}}},
        {"a trailing escape ends the text", u"AB\\", 100, {{3, word}}},
        {"a trailing glyph code ends the text", u"AB\x02", 100, {{3, word}}},
    };
    for (const BreakCase& c : cases) {
        // Starts each case with bold off, so a \^ in an earlier case cannot widen the next case's
        // glyphs.
        font->m_bold = 0;
        EXPECT_EQ(linesOf(game::computeLineBreaks(font, str(c.text), c.maxWidth, 0)), c.lines) << c.what;
    }
}

TEST_F(FontTest, TheBreakBufferGrowsWithTheText) {
    // 120 lines: more than the first buffer holds.
    std::u16string text;
    for (int i = 0; i < 120; ++i)
        text += u"A\n";
    // "A\n" 120 times: line k ends at its newline, index 2k+1. The text ends with a newline, so a
    // 121st empty line follows, ending at 240 with width 0.
    rt::ShortArray* breaks = game::computeLineBreaks(font, str(text), 100, 0);
    const Lines lines = linesOf(breaks);
    ASSERT_EQ(lines.size(), 121u);
    for (std::int32_t k = 0; k < 120; ++k)
        ASSERT_EQ(lines[k], std::make_pair(2 * k + 1, k == 0 ? kA : kA)) << k;
    EXPECT_EQ(lines.back(), std::make_pair(240, 0));
    // The call returns the very array it returned before. A caller's earlier result is therefore
    // overwritten by the next call, and breaks must be computed again before use if another call
    // came between.
    EXPECT_EQ(game::computeLineBreaks(font, str(u"AB"), 100, 0), breaks) << "the grown buffer is kept";
}

TEST_F(FontTest, WrapTextJoinsTheLinesWithTheSeparator) {
    // wrapText reads the line separator from this table, so the table must be installed before the
    // wrap runs.
    rt::ObjectArray* constants = rt::newObjectArray(rt::constants::tableLength());
    rt::ObjectArray::set(constants, rt::constants::kDefaultMessage, str(u""));
    rt::ObjectArray::set(constants, rt::constants::kLineSeparator, str(u"\n"));
    rt::getStaticClass().setConstantStrings(constants);
    const std::int32_t word = kA + kB;
    struct Case {
        const char16_t* text;
        std::int32_t maxWidth;
        const char16_t* wrapped;
    } const cases[] = {
        {u"AB AB", word, u"AB \nAB"},
        {u"AB\nAB", 100, u"AB\nAB"},
        {u"AB AB\nAB", word, u"AB \nAB\nAB"},
        {u"", 10, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::u16string(game::wrapText(font, str(c.text), c.maxWidth)->view()), c.wrapped);
}

// A box draws what drawString draws of each line at the line's own place.
struct BoxTest : FontTest {
    // box receives drawTextBox's output and expected receives one drawString call per line; both
    // are 64 x 64 so their pictures compare whole.
    Canvas box{64, 64};
    Canvas expected{64, 64};
    // The pitch from one line's top to the next.
    const std::int32_t step = kGlyphRows + kLineGap;

    void line(const char16_t* text, std::int32_t x, std::int32_t y) {
        game::drawString(font, expected.graphics, str(text), nullptr, x, y, 0, false);
    }
    void expectSame() { EXPECT_EQ(picture(box.pixels(), 64), picture(expected.pixels(), 64)); }
};

TEST_F(BoxTest, CentredBoxesCentreEveryLineByItsOwnWidth) {
    rt::String* text = str(u"AB\nA\nBAB");
    rt::ShortArray* breaks = game::computeLineBreaks(font, text, 100, 0);
    game::drawTextBox(font, box.graphics, text, breaks, 32, 32, 0, -1, 3, -1);
    // The block is 2*step + kGlyphRows tall and both parts are halved apart, so each shift rounds
    // down on its own. Every line's x is centred by its own width: "AB" (7) starts at 32 - 3 = 29.
    const std::int32_t top = 32 - (2 * step >> 1) - (kGlyphRows >> 1);
    line(u"AB", 32 - ((kA + kB) >> 1), top);
    line(u"A", 32 - (kA >> 1), top + step);
    line(u"BAB", 32 - ((kB + kA + kB) >> 1), top + 2 * step);
    expectSame();
    const game::SpriteStatics& s = game::spriteStatics();
    EXPECT_EQ(std::make_tuple(s.s_textStart, s.s_textEnd, s.s_textLimit), std::make_tuple(-1, -1, -1));
}

TEST_F(BoxTest, RightAndBottomAnchorsAndALineRange) {
    rt::String* text = str(u"A\nAB\nB\nBB");
    rt::ShortArray* breaks = game::computeLineBreaks(font, text, 100, 0);
    game::drawTextBox(font, box.graphics, text, breaks, 60, 60, 1, 2, 8 | 32, -1);
    line(u"AB", 60 - (kA + kB), 60 - step - kGlyphRows);
    line(u"B", 60 - kB, 60 - kGlyphRows);
    expectSame();
}

TEST_F(BoxTest, TheCharacterLimitCountsFromTheFirstLinesStart) {
    rt::String* text = str(u"AB\nAB\nABABAB\nA");
    rt::ShortArray* breaks = game::computeLineBreaks(font, text, 100, 0);
    game::drawTextBox(font, box.graphics, text, breaks, 2, 2, 2, -1, 0, 5);
    // Line 2 starts at its newline, the first of the five.
    line(u"ABAB", 2, 2);
    expectSame();

    Canvas none{64, 64};
    // A limit of 0 draws nothing at all, so the canvas bounds stay empty.
    game::drawTextBox(font, none.graphics, text, breaks, 2, 2, 0, -1, 0, 0);
    EXPECT_EQ(none.bounds(), (std::vector<std::int32_t>{0, 0, 0, 0}));
}

TEST_F(BoxTest, LinesOutsideTheBreaksDrawNothingAndThePaletteComesBack) {
    rt::String* text = str(u"A\\2\nB");
    rt::ShortArray* breaks = game::computeLineBreaks(font, text, 100, 0);
    font->m_currentPalette = 1;
    for (std::int32_t first : {2, 9, -1})
        game::drawTextBox(font, box.graphics, text, breaks, 2, 2, first, -1, 0, -1);
    EXPECT_EQ(box.bounds(), (std::vector<std::int32_t>{0, 0, 0, 0}));
    // The palette the first line selects carries to the second, and the
    // box's own palette comes back at the end.
    game::drawTextBox(font, box.graphics, text, breaks, 0, 0, 0, -1, 0, -1);
    EXPECT_EQ(box.at(0, 0), on565(kInks[1]));
    EXPECT_EQ(box.at(0, step), on565(kInks[2]));
    EXPECT_EQ(font->m_currentPalette, 1);

    // Entry 0 may claim more lines than the array holds.
    rt::ShortArray* lying = shortArray({40, 1, kA});
    Canvas clipped{64, 64};
    // The lying array holds just one (end, width) pair, and that first line still draws in palette
    // 1.
    game::drawTextBox(font, clipped.graphics, text, lying, 0, 0, 0, -1, 0, -1);
    EXPECT_EQ(clipped.at(0, 0), on565(kInks[1]));
}

// With the style switch every line's record keeps the style it starts
// with, and a box drawn from any line draws it in that style.
TEST_F(BoxTest, StyleRecordsKeepEachLinesStartingStyleForTheBox) {
    // Turns on records of three: end index, width and the style the line starts with.
    game::config().LINE_BREAK_STYLES = 1;
    rt::String* text = str(u"A\\^B\nA\\_\\2B\nA");
    rt::ShortArray* breaks = game::computeLineBreaks(font, text, 100, 0);
    std::vector<std::int32_t> records;
    for (std::int32_t k = 0; k < 1 + 3 * 3; ++k)
        records.push_back(rt::ShortArray::get(breaks, k));
    EXPECT_EQ(records, (std::vector<std::int32_t>{3, 4, kA + kB + 1, 0, 11, kA + 1 + kB + 1, 4096, 13, kA + 1,
                                                  2 | 4096 | 8192}));
    EXPECT_EQ(rt::ShortArray::get(game::computeLineBreaks(font, str(u"AB AB"), kA + kB, 0), 0), 2)
        << "entry 0 counts the lines";
    // The call just above reused the buffer, so the style records are computed again before the
    // box reads them.
    breaks = game::computeLineBreaks(font, text, 100, 0);
    font->m_currentPalette = 1;
    game::drawTextBox(font, box.graphics, text, breaks, 0, 0, 2, 1, 0, -1);
    EXPECT_EQ(std::make_tuple(font->m_currentPalette, font->m_bold, font->m_underline),
              std::make_tuple(1, 0, 0));
    rt::ObjectArray* constants = rt::newObjectArray(rt::constants::tableLength());
    rt::ObjectArray::set(constants, rt::constants::kDefaultMessage, str(u""));
    rt::ObjectArray::set(constants, rt::constants::kLineSeparator, str(u"\n"));
    rt::getStaticClass().setConstantStrings(constants);
    EXPECT_EQ(game::wrapText(font, text, 100)->length(), 13) << "records of three read by the wrap too";
    // Switched off again before the reference line is drawn, leaving later tests with records of
    // two.
    game::config().LINE_BREAK_STYLES = 0;
    font->setCurrentPalette(2);
    font->m_bold = font->m_underline = 1;
    line(u"A", 0, 0);
    expectSame();
}

// With the configuration's pause switch a text box holds the game thread
// for the pause it sets once it is drawn: on a runtime with threads and the
// virtual clock, as the game runs.
TEST(TextBoxPause, ThePauseSwitchSleepsAfterTheBox) {
    auto host = host::makeHeadlessHost({});
    rt::Runtime runtime{rt::RuntimeOptions{1 << 22, 1 << 24, &host->threads(), &host->clock()}};
    platform::installPlatform(runtime);
    game::OrvelLibConfig::staticInit();
    game::spriteStaticInit();
    game::spriteStatics().s_gcOnLoad = 0;
    game::ASprite* font = loadTinyFont();
    rt::String* text = str(u"AB");
    for (const std::int8_t pause : {0, 1}) {
        game::config().TEXT_BOX_PAUSE = pause;
        game::config().TEXT_BOX_PAUSE_MS = 30;
        Canvas box{16, 16};
        // A 30 ms pause shows as a tick-count difference of exactly 30 on the host's clock, and no
        // pause as 0.
        const std::uint32_t before = host->clock().tickCount();
        game::drawTextBox(font, box.graphics, text, game::computeLineBreaks(font, text, 100, 0), 0, 0, 0, -1,
                          0, -1);
        EXPECT_EQ(host->clock().tickCount() - before, pause ? 30u : 0u);
        // The box is drawn whether or not it pauses.
        EXPECT_EQ(box.at(0, 0), on565(kInks[0]));
    }
    game::OrvelLibConfig::staticInit();
}

// The screens' text services, with the tiny font in every font slot and a
// few texts by id.
struct TextServicesTest : FontTest {
    // Font slots 0 to 2 all hold the tiny font. Texts are looked up by id straight in the 31-entry
    // cache, where only ids 1, 2 and 30 hold a string.
    TextServicesTest() {
        game::StartupStatics& startup = game::startupStatics();
        startup.s_fonts = rt::newObjectArray(6);
        startup.s_sprites = rt::newObjectArray(game::kSpriteCount);
        for (std::int32_t f = 0; f < 3; ++f)
            rt::ObjectArray::set(startup.s_fonts, f, font);
        rt::ObjectArray* texts = rt::newObjectArray(31);
        rt::ObjectArray::set(texts, 1, str(u"AB"));
        rt::ObjectArray::set(texts, 2, str(u"BAB\nA"));
        rt::ObjectArray::set(texts, 30, str(u"ABA"));
        game::textStatics().s_textCache = texts;
        game::textStatics().s_textCount = 31;
    }
    // Copies the listed ids into a new int array of the same length.
    static rt::IntArray* ids(std::initializer_list<std::int32_t> values) {
        rt::IntArray* array = rt::newIntArray(static_cast<std::int32_t>(values.size()));
        rt::Array::fill32(array, values);
        return array;
    }
};

TEST_F(TextServicesTest, ListsKeepEachTextsWidthAndRestartTheScroll) {
    game::TextListStatics& s = game::textListStatics();
    s.s_textScroll = 5;
    // Each text's width is its widest line: "BAB\nA" is 4 + 3 + 4 = 11.
    game::setTextLines(ids({1, 2}));
    EXPECT_EQ(ints(s.s_textLineWidths, 2), (std::vector<std::int32_t>{kA + kB, kB + kA + kB}));
    // Setting a list restarts the scroll at 640 even when it is empty.
    EXPECT_EQ(s.s_textScroll, 640);

    s.s_textScroll = 5;
    game::setTextLines(ids({}));
    EXPECT_EQ(s.s_textLineWidths->length(), 0);
    EXPECT_EQ(s.s_textScroll, 640);

    // A negative id names no text; without font 2 nothing is measured.
    game::setTextLines(ids({-1, 1}));
    EXPECT_EQ(ints(s.s_textLineWidths, 2), (std::vector<std::int32_t>{0, kA + kB}));
    rt::ObjectArray::set(game::startupStatics().s_fonts, 2, nullptr);
    // With font slot 2 emptied, every width reads 0 and nothing is logged.
    game::setTextLines(ids({1}));
    EXPECT_EQ(ints(s.s_textLineWidths, 1), (std::vector<std::int32_t>{0}));
    rt::ObjectArray::set(game::startupStatics().s_fonts, 2, font);
    EXPECT_TRUE(log.lines().empty());

    rt::ObjectArray* rows = rt::newObjectArray(2);
    rt::ObjectArray::set(rows, 0, ids({2}));
    rt::ObjectArray::set(rows, 1, ids({30, 1}));
    game::setTextItems(rows);
    auto row = [&](std::int32_t r, std::int32_t n) {
        return ints(static_cast<rt::IntArray*>(rt::ObjectArray::get(s.s_textItemWidths, r)), n);
    };
    EXPECT_EQ(row(0, 1), (std::vector<std::int32_t>{kB + kA + kB}));
    EXPECT_EQ(row(1, 2), (std::vector<std::int32_t>{kA + kB + kA, kA + kB}));

    // Page 2 ("BAB\nA") sets the text size to its widest line and two lines' height.
    game::setTextPage(2);
    EXPECT_EQ(game::fontStatics().s_textWidth, kB + kA + kB);
    EXPECT_EQ(game::fontStatics().s_textHeight, 2 * kGlyphRows + kLineGap);
    // USE_TEXT_TICKER is not switched on here, so even a text 56 wide in 4 pixels gets offset 0.
    EXPECT_EQ(game::getTickerOffset(str(u"ABABABABABABABAB"), 4), 0);
}

// Declared ahead because the ticker test uses the item sprite before its definition below.
game::ASprite* answerSprite();

TEST_F(TextServicesTest, TheTickerCentresAWideTextAndScrollsTheSelectedItem) {
    game::TextListStatics& s = game::textListStatics();
    rt::String* wide = str(u"ABABABABABABABAB");
    const std::int32_t w = 8 * (kA + kB);
    // A text wider than its room is offset by half the overflow plus 10. For 56 in 4 that is 26 +
    // 10 = 36; for "AB" (7) in 6 it is 0 + 10 = 10.
    const std::int32_t centred = ((w - 4) >> 1) + 10;
    s.USE_TEXT_TICKER = 1;
    struct Case {
        const char* name;
        rt::String* text;
        std::int32_t maxWidth;
        std::int32_t expected;
    } const cases[] = {
        {"fits", str(u"AB"), kA + kB, 0},
        {"wider, not selected", wide, 4, centred},
        {"wider by one", str(u"AB"), kA + kB - 1, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::getTickerOffset(c.text, c.maxWidth), c.expected) << c.name;

    // The selected item scrolls one pixel a call from its start, and past
    // the start of its width it starts again at the item frame's width
    // (8, not above 20, so taken whole) past its end.
    rt::ObjectArray::set(game::startupStatics().s_sprites, game::kMenuItemSprite, answerSprite());
    // With the ticker active, each call moves the selected text one pixel left, from 36 down to 36
    // - 56. The next call jumps to 36 + 8, the item frame's width.
    s.s_tickerActive = 1;
    for (std::int32_t k = 0; k <= w; ++k)
        ASSERT_EQ(game::getTickerOffset(wide, 4), centred - k) << k;
    EXPECT_EQ(game::getTickerOffset(wide, 4), centred + 8);
    // Another text, or a restart, begins at its start again.
    EXPECT_EQ(game::getTickerOffset(str(u"BABABABABABABABA"), 4), centred);
    EXPECT_EQ(game::getTickerOffset(str(u"BABABABABABABABA"), 4), centred - 1);
    // A restart request puts the same text back at its start offset.
    s.s_tickerRestart = 1;
    EXPECT_EQ(game::getTickerOffset(str(u"BABABABABABABABA"), 4), centred);
    s.USE_TEXT_TICKER = 0;
    s.s_tickerActive = 0;
    EXPECT_EQ(game::getTickerOffset(wide, 4), 0) << "off, as this game runs";
}

TEST_F(TextServicesTest, TheHudStartsItsIntroAndMeasuresItsLabel) {
    struct Case {
        std::int32_t kind;
        std::int32_t flagOn;
    } const cases[] = {{0, 1}, {6, 1}, {8, 1}, {11, 1}, {7, 9}, {9, 9}, {10, 9}};
    game::HudStatics& s = game::hudStatics();
    for (const Case& c : cases) {
        // Filled with 9 beforehand, so a field that initHud leaves alone still reads 9.
        s.s_hudFlagOn = 9;
        s.s_hudFlagValue = 9;
        s.s_raceStartEntered = 1;
        s.s_hudPhase = 2;
        game::initHud(c.kind, 0x19002F);
        EXPECT_EQ(std::make_tuple(s.s_hudKind, s.s_hudFlags, s.s_hudPhase, s.s_raceStartEntered),
                  std::make_tuple(c.kind, 0x19002F, 0, 0));
        EXPECT_EQ(std::make_tuple(s.s_hudIntroTime, s.s_hudIntroA, s.s_hudIntroB),
                  std::make_tuple(800, 100, 160));
        // Equals the width of "ABA", text 30 here: 3 + 4 + 3 = 10.
        EXPECT_EQ(s.s_hudLabelWidth, kA + kB + kA);
        EXPECT_EQ(s.s_hudFlagOn, c.flagOn) << c.kind;
        // Kinds 0, 6, 8 and 11 set the flag on and its value to 0; kinds 7, 9 and 10 leave both at
        // 9.
        EXPECT_EQ(s.s_hudFlagValue, c.flagOn == 1 ? 0 : 9) << c.kind;
    }
}

// Sprite 4: frame 2 (two answers) a 20 x 12 box whose box 0 starts 4 below
// its origin; sprite 65: frame 3 an 8 x 3 answer slot.
game::ASprite* questionSprite() {
    datakit::SpriteModel model = paletteModel({0x00FF00FFu, 0xFF00FF00u, 0xFF0000FFu});
    // Makes the loader read each frame's box. Box 0 of every frame lies 4 below the origin, where
    // the answer slots begin.
    model.format |= game::sprite_format::kFrameBoxes;
    addFlatModule(model, 20, 12, 1);
    for (int f = 0; f < 3; ++f) {
        addFrame(model, {{.module = 0}});
        model.frames.back().boxCount = 1;
        model.boxes.push_back({.x = 0, .y = 4, .width = 20, .height = 6});
    }
    return loadSprite(datakit::writeSprite(model));
}

game::ASprite* answerSprite() {
    datakit::SpriteModel model = paletteModel({0x00FF00FFu, 0xFF0000FFu});
    addFlatModule(model, 8, 3, 1);
    // Four frames, so frame 3 exists for the answer slot.
    for (int f = 0; f < 4; ++f)
        addFrame(model, {{.module = 0}});
    return loadSprite(datakit::writeSprite(model));
}

TEST_F(TextServicesTest, TheQuestionFrameDimsTheScreenOnlyInRaceAndPauseStates) {
    rt::ObjectArray::set(game::startupStatics().s_sprites, 4, questionSprite());
    rt::ObjectArray::set(game::startupStatics().s_sprites, 65, answerSprite());
    game::TextListStatics& s = game::textListStatics();
    s.s_boxAnswerCount = 2;
    s.s_boxAnswerIds = ids({1, 2});
    for (game::State state : {game::State::MainMenu, game::State::PauseMenu}) {
        Canvas screen{64, 64, 0xFFFFFF};
        // paintQuestionFrame draws into the loop's graphics, not a passed one, so the local screen
        // is installed here.
        game::loopStatics().s_graphics = screen.graphics;
        game::stateStatics().s_state = state;
        game::paintQuestionFrame(30, 20);
        EXPECT_EQ(screen.at(0, 0) != on565(0xFFFFFF), state == game::State::PauseMenu) << state;
        EXPECT_EQ(screen.at(30, 20), on565(0xFF00FF00u)) << "the box frame at (x, y)";
        // Answer slots from y + 4, 3 apart, centred on x.
        EXPECT_EQ(screen.at(26, 24), on565(0xFF0000FFu));
        EXPECT_EQ(screen.at(33, 29), on565(0xFF0000FFu));
        EXPECT_EQ(screen.at(34, 24), on565(0xFF00FF00u)) << "right of the slot";
        EXPECT_EQ(screen.at(30, 30), on565(0xFF00FF00u)) << "below the second slot";
    }
    // The local canvas dies at the end of each pass, so the loop's graphics go back to the
    // fixture's screen.
    game::loopStatics().s_graphics = this->screen.graphics;
}

} // namespace

} // namespace text_layout_test
