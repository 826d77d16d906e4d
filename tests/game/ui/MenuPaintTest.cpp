// The shared menu painters on stand-in sprites whose frames measure
// (sprite + frame) x (sprite + frame) / 2, with every sprite frame and text
// painted recorded.

#include "game/ui/MenuPaint.h"
#include "game/data/SoundRequests.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/StartupLoad.h"
#include "game/framework/StaticInit.h"
#include "game/framework/Texts.h"
#include "game/frontend/SlidingMenus.h"
#include "game/sprite/TextLayout.h"
#include "game/ui/MenuInput.h"
#include "game/ui/MenuStatics.h"
#include "platform/lcdui/Graphics.h"
#include "platform/lcdui/Image.h"
#include "tests/game/framework/TouchFixture.h"
#include "tests/game/sprite/FontFixture.h"
#include "tests/game/ui/KeyPresses.h"
#include "tests/support/DrawingLog.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using framework_testing::s_paints;

struct MenuPaintTest : framework_testing::TouchTest {
    MenuPaintTest() {
        for (std::int32_t number : {1, 2, 4, 5, 7, 8})
            standIn(number);
        // Texts "T0" .. "T69".
        rt::ObjectArray* texts = rt::newObjectArray(70);
        for (std::int32_t i = 0; i < 70; ++i)
            rt::Array::setRef(texts, i, rt::String::newFromCString(("T" + std::to_string(i)).c_str()));
        game::textStatics().s_textCache = texts;
        game::textStatics().s_textCount = 70;
        game::seams().promotion.available = [] { return true; };
        key_presses::installMenuKeyMaps();
    }

    // Makes `state` current as the frame step's end does.
    static void enter(game::State state) {
        game::requestState(state);
        (void)game::applyStateChange();
    }

    // A menu of `count` items whose item `selection` the down key walked to
    // from the first.
    static void highlight(std::int32_t count, std::int32_t selection) {
        game::resetMenu(count);
        for (std::int32_t item = 0; item < selection; ++item) {
            key_presses::keyFrame(game::kDownKey);
            (void)game::handleMenuInput(1, -1, game::kMenuMove, 0, false);
        }
        key_presses::keyFrame(-1);
        ASSERT_EQ(game::touchStatics().s_menuSelection, selection);
    }

    static rt::IntArray* ids(std::initializer_list<std::int32_t> values) {
        rt::IntArray* array = rt::newIntArray(static_cast<std::int32_t>(values.size()));
        rt::Array::fill32(array, values);
        return array;
    }

    // A menu of `count` items labelled T10, T11, ... in `state`.
    static void paint(game::State state, std::int32_t count, std::int32_t selection) {
        enter(state);
        highlight(count, selection);
        game::menuStatics().s_redraw = 1;
        s_paints.clear();
        game::paintMenu(count, ids({10, 11, 12, 13, 14, 15}));
    }

    // The paints that draw items (sprite 65) and labels (a 'T1x' text), in order.
    static std::vector<std::string> items() {
        std::vector<std::string> out;
        for (const std::string& call : s_paints)
            if (call.starts_with("frame 65:") || call.starts_with("text 'T1"))
                out.push_back(call);
        return out;
    }
    // The palette selected just before the label `text`.
    static std::string paletteOf(const std::string& text) {
        auto at = std::find_if(s_paints.begin(), s_paints.end(), [&](const std::string& call) {
            return call.starts_with("text '" + text + "'");
        });
        return at == s_paints.begin() || at == s_paints.end() ? "" : *(at - 1);
    }
};

TEST_F(MenuPaintTest, AMenuPaintsOnlyWhenAskedAndDropsTheTitlePictures) {
    enter(game::State::ModeMenu);
    game::resetMenu(2);
    game::menuStatics().s_redraw = 0;
    game::menuStatics().s_fullRepaint = 0;
    game::paintMenu(2, ids({10, 11}));
    EXPECT_TRUE(s_paints.empty());
    auto* title = static_cast<game::ASprite*>(game::spriteAt(1));
    auto* logo = static_cast<game::ASprite*>(game::spriteAt(2));
    EXPECT_EQ(title->getFrameCount(), framework_testing::kStandInFrames);

    game::menuStatics().s_fullRepaint = 1;
    game::paintMenu(2, ids({10, 11}));
    EXPECT_FALSE(s_paints.empty());
    EXPECT_EQ(game::spriteAt(1), nullptr);
    EXPECT_EQ(game::spriteAt(2), nullptr);
    EXPECT_EQ(title->getFrameCount(), 0) << "their images and frames are freed";
    EXPECT_EQ(logo->getFrameCount(), 0);
}

TEST_F(MenuPaintTest, TheMainMenuLaysOutItsItemsAndHidesThePromotionItem) {
    // Sprite 65 frame 0 is 65 x 32: the first row's frame at y 64 with six
    // items shown, at 90 with five.
    paint(game::State::MainMenu, 6, 2);
    std::vector<std::string> firstRows = items();
    firstRows.resize(6);
    EXPECT_EQ(firstRows, (std::vector<std::string>{"frame 65:1 @10,64", "text 'T10' @42,80 a3",
                                                   "frame 65:1 @10,96", "text 'T11' @42,112 a3",
                                                   "frame 65:0 @10,128", "text 'T12' @42,144 a3"}));
    EXPECT_EQ(paletteOf("T10"), "palette 1:1");
    EXPECT_EQ(paletteOf("T11"), "palette 1:2") << "the promotion item, in the menu font's third ink";
    EXPECT_EQ(paletteOf("T12"), "palette 1:3") << "the highlighted item";

    game::seams().promotion.available = [] { return false; };
    paint(game::State::MainMenu, 6, 0);
    std::vector<std::string> drawn = items();
    ASSERT_EQ(drawn.size(), 10U);
    EXPECT_EQ(drawn[0], "frame 65:0 @10,90");
    EXPECT_EQ(drawn[2], "frame 65:1 @10,122");
    EXPECT_EQ(drawn[3], "text 'T12' @42,138 a3") << "item 1 is left out";
}

// The race menu as the player meets it, its five items T10 to T14: entered,
// item 1 walked to with the down key and chosen with key 5, each a frame of
// the menu's update and paint. The choice blinks for eight frames while
// nothing moves; then the items leave one after another, 128 px a frame
// down to -330, and once the last has gone the choice is carried out.
TEST_F(MenuPaintTest, TheChosenItemBlinksThenTheItemsLeaveOneByOne) {
    game::MenuStatics& menu = game::menuStatics();
    game::setMenuRow(game::kRaceMenu, game::kMenuTexts, ids({10, 11, 12, 13, 14}));
    game::setMenuRow(game::kRaceMenu, game::kMenuTargets,
                     game::menuTargetRow({game::State::PreRaceSelect, game::State::PreRaceSelect,
                                          game::State::PreRaceSelect, game::State::PreRaceSelect,
                                          game::State::PreRaceSelect}));
    enter(game::State::RaceMenu);
    game::stateMenu17(game::kEnter);
    auto frame = [](std::int32_t key) {
        key_presses::keyFrame(key);
        game::stateMenu17(game::kUpdate);
        s_paints.clear();
        game::stateMenu17(game::kPaint);
    };
    frame(game::kDownKey);
    ASSERT_EQ(game::touchStatics().s_menuSelection, 1);
    frame(game::kFireKey);
    ASSERT_EQ(menu.s_menuLeaving, 1);
    const std::string first = items()[0];
    std::vector<std::string> palettes;
    while (menu.s_menuChoiceBlink > 0 && palettes.size() < 20) {
        palettes.push_back(paletteOf("T11"));
        EXPECT_EQ(items()[0], first) << "nothing moves during the blink";
        frame(-1);
    }
    EXPECT_EQ(palettes,
              (std::vector<std::string>{"palette 1:3", "palette 1:2", "palette 1:3", "palette 1:2",
                                        "palette 1:3", "palette 1:2", "palette 1:3", "palette 1:2"}));

    // The frame the blink ended in moved the first item; every item starts
    // from the rest position.
    std::vector<std::vector<std::int32_t>> xs;
    for (std::int32_t f = 0; f < 20 && !game::stateStatics().s_stateChangePending; ++f) {
        if (f > 0)
            frame(-1);
        std::vector<std::int32_t> row;
        for (const std::string& call : items())
            if (call.starts_with("frame"))
                row.push_back(std::stoi(call.substr(call.find('@') + 1)));
        xs.push_back(row);
    }
    const std::vector<std::vector<std::int32_t>> expected = {
        {-118, 10, 10, 10, 10},         {-246, 10, 10, 10, 10},         {-330, 10, 10, 10, 10},
        {-330, -118, 10, 10, 10},       {-330, -246, 10, 10, 10},       {-330, -330, 10, 10, 10},
        {-330, -330, -118, 10, 10},     {-330, -330, -246, 10, 10},     {-330, -330, -330, 10, 10},
        {-330, -330, -330, -118, 10},   {-330, -330, -330, -246, 10},   {-330, -330, -330, -330, 10},
        {-330, -330, -330, -330, -118}, {-330, -330, -330, -330, -246}, {-330, -330, -330, -330, -330},
    };
    EXPECT_EQ(xs, expected);
    EXPECT_EQ(menu.s_menuSlideCount, 1);
    EXPECT_EQ(menu.s_menuSlideOut, -330);
    EXPECT_EQ(game::stateStatics().s_nextState, game::State::PreRaceSelect) << "the choice carried out";
}

TEST_F(MenuPaintTest, TheHelpLineShowsTheHighlightedItemsTextAndRestartsAtTheRightEdge) {
    highlight(3, 2);
    rt::IntArray* help = ids({20, 21, 22});
    game::setHelpTexts(help);
    EXPECT_EQ(game::menuStatics().s_helpLineX, 640);
    EXPECT_EQ(game::textListStatics().s_textLineIds, help) << "the help lines are the text lines";
    ASSERT_EQ(game::textListStatics().s_textLineWidths->length(), 3);
    // The line scrolls in from the right edge, 4 pixels a frame, to x 8.
    while (game::menuStatics().s_helpLineX > 8)
        game::scrollMenuText();
    ASSERT_EQ(game::menuStatics().s_helpLineX, 8);
    std::vector<std::int32_t> xs;
    for (int frame = 0; frame < 4; ++frame) {
        game::scrollMenuText();
        xs.push_back(game::menuStatics().s_helpLineX);
    }
    // The stand-in font's texts are 0 wide: it has left once x < 0.
    EXPECT_EQ(xs, (std::vector<std::int32_t>{4, 0, 640, 636}));
    game::paintHelpLine();
    // The bar along the bottom, 48 pixels high, painted anew (the
    // background, then sprite 8's bar) under the text.
    EXPECT_EQ(s_paints, (std::vector<std::string>{"frame 5:0 @0,0", "frame 5:1 @0,0", "frame 8:0 @320,432",
                                                  "palette 2:1", "text 'T22' @636,452 a20"}));

    s_paints.clear();
    game::touchStatics().s_menuSelection = -1;
    game::paintHelpLine();
    EXPECT_TRUE(s_paints.empty()) << "nothing highlighted, no help";
}

// The item lists' texts measured in the tiny font: "AB" is 7 wide, "BAB"
// 11. A list or an entry that is not there counts as 0 wide.
TEST_F(MenuPaintTest, AnItemsTextScrollsByItsMeasuredWidthAndRestartsAtTheRightEdge) {
    rt::ObjectArray* fonts = rt::newObjectArray(3);
    rt::ObjectArray::set(fonts, 2, sprite_testing::loadTinyFont());
    game::startupStatics().s_fonts = fonts;
    rt::Array::setRef(game::textStatics().s_textCache, 60, rt::String::newFromCString("AB"));
    rt::Array::setRef(game::textStatics().s_textCache, 61, rt::String::newFromCString("BAB"));
    rt::ObjectArray* lists = rt::newObjectArray(2);
    rt::ObjectArray::set(lists, 0, ids({60}));
    rt::ObjectArray::set(lists, 1, ids({-1, 61}));
    game::setTextItems(lists);
    struct Row {
        std::int32_t list, item, x, want;
    };
    for (Row r :
         {Row{0, 0, -3, -7}, Row{0, 0, -4, 640}, Row{1, 1, -7, -11}, Row{1, 1, -8, 640}, Row{1, 0, 4, 0},
          Row{1, 0, 3, 640}, Row{2, 0, 3, 640}, Row{1, 7, 3, 640}, Row{-1, 0, 4, 0}}) {
        game::menuStatics().s_helpLineX = r.x;
        game::scrollItemText(r.list, r.item);
        EXPECT_EQ(game::menuStatics().s_helpLineX, r.want) << r.list << ", " << r.item << " from " << r.x;
    }
}

// The help line shows whole words at its right end, where it meets the
// Back key (or the screen's edge): the clip it is drawn in ends after the
// last word that ends before the key, so that no word shows cut there.
// "AB BAB AB" in the tiny font: its words end 7, 20 and 29 pixels from its
// start.
TEST_F(MenuPaintTest, TheHelpLineShowsWholeWordsUpToTheBackKey) {
    rt::ObjectArray* fonts = rt::newObjectArray(3);
    rt::ObjectArray::set(fonts, 2, sprite_testing::loadTinyFont());
    game::startupStatics().s_fonts = fonts;
    rt::Array::setRef(game::textStatics().s_textCache, 62, rt::String::newFromCString("AB BAB AB"));
    setLabels();
    struct Row {
        game::State state;  // with or without the Back key
        std::int32_t x;     // where the line starts
        std::int32_t right; // where the clip it is drawn in ends
    };
    // The stand-in soft key is 69 wide: the Back key starts at 571.
    const Row rows[] = {
        {game::State::RaceMenu, 542, 571}, {game::State::RaceMenu, 543, 563},
        {game::State::RaceMenu, 551, 571}, {game::State::RaceMenu, 552, 559},
        {game::State::RaceMenu, 565, 565}, {game::State::RaceMenu, 600, 571},
        {game::State::RaceMenu, -10, 19},  {game::State::MainMenu, 611, 640},
        {game::State::MainMenu, 612, 632},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.x) +
                     (r.state == game::State::MainMenu ? " without Back" : " with Back"));
        enter(r.state);
        game::setSoftKeys(-1, 1);
        game::resetMenu(1);
        game::setHelpTexts(ids({62}));
        game::menuStatics().s_helpLineX = r.x;
        {
            testing_support::DrawingLog log;
            game::paintHelpLine();
            const auto texts = log.outer(game::DrawCall::DrawText);
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0].args[0], r.x);
            EXPECT_EQ(texts[0].clip[0], 0);
            EXPECT_EQ(texts[0].clip[0] + texts[0].clip[2], r.right);
        }
        game::setDrawingTap(&recorder);
    }
}

// An item line: a black band 3 pixels high across the screen just above
// the help line, then the entry's text where the help line draws its own;
// an entry or list that is not there draws the band alone.
TEST_F(MenuPaintTest, AnItemLineDrawsItsBandAndTheEntrysTextAtTheHelpLine) {
    rt::ObjectArray* lists = rt::newObjectArray(2);
    rt::ObjectArray::set(lists, 0, ids({60}));
    rt::ObjectArray::set(lists, 1, ids({-1, 61}));
    game::setTextItems(lists);
    // The help line's place as the menus lay it out (y 452), the text
    // scrolled in from the right edge to x 100.
    game::setHelpTexts(ids({60}));
    game::MenuStatics& menu = game::menuStatics();
    while (menu.s_helpLineX > 100)
        game::scrollItemText(0, 0);
    ASSERT_EQ(menu.s_helpLineX, 100);
    ASSERT_EQ(menu.s_helpLineY, 452);
    struct Row {
        std::int32_t list, index;
        const char* text; // null: none drawn
    };
    for (Row r : {Row{0, 0, "T60"}, Row{1, 1, "T61"}, Row{1, 0, nullptr}, Row{1, 2, nullptr},
                  Row{2, 0, nullptr}, Row{-1, 0, nullptr}}) {
        SCOPED_TRACE(std::to_string(r.list) + "/" + std::to_string(r.index));
        auto* image = platform::javax_microedition_lcdui_Image::createImage(640, 480);
        platform::javax_microedition_lcdui_Graphics* g = image->getGraphics();
        g->setColor(0xFFFFFF);
        g->fillRect(0, 0, 640, 480);
        game::loopStatics().s_graphics = g;
        s_paints.clear();
        game::paintItemLine(r.list, r.index);
        const bool drawn =
            std::ranges::any_of(s_paints, [](const std::string& c) { return c.starts_with("text "); });
        if (r.text) {
            EXPECT_TRUE(std::ranges::find(s_paints, "text '" + std::string(r.text) + "' @100,452 a20") !=
                        s_paints.end());
        } else {
            EXPECT_FALSE(drawn);
        }
        rt::IntArray* column = rt::newIntArray(6);
        image->getRGB(column, 0, 1, 630, 448, 1, 6);
        for (std::int32_t y = 0; y < 6; ++y)
            EXPECT_EQ(rt::IntArray::get(column, y) & 0xFFFFFF, y >= 1 && y <= 3 ? 0 : 0xFFFFFF) << 448 + y;
        game::loopStatics().s_graphics = nullptr;
    }
}

TEST_F(MenuPaintTest, TheQuestionBoxDrawsItsFrameTitleAndAnswers) {
    game::MenuStatics& menu = game::menuStatics();
    menu.s_questionPaintCount = 2;
    menu.s_questionTitleText = 9;
    menu.s_questionAnswerTexts = ids({3, 4});
    for (bool touchUsed : {false, true}) {
        SCOPED_TRACE(int(touchUsed));
        // The stylus chooses the second answer.
        if (touchUsed)
            game::selectByTouch(1);
        s_paints.clear();
        game::paintQuestionBox(1, 320, 240);
        // Sprite 65 frame 3 is 68 x 34; the stand-in box has no box points.
        // The box and a slot per answer, the title, then the answers, the
        // highlighted one lit when the stylus chose it.
        std::vector<std::string> want = {
            "frame 4:2 @320,240",     "frame 65:3 @286,240", "frame 65:3 @286,274",  "palette 2:1",
            "text 'T9' @320,240 a17", "palette 2:1",         "text 'T3' @320,257 a3"};
        if (touchUsed)
            want.push_back("frame 65:2 @286,274");
        want.insert(want.end(), {"palette 2:0", "text 'T4' @320,291 a3"});
        EXPECT_EQ(s_paints, want);
    }
    menu.s_questionTitleText = -1;
    s_paints.clear();
    game::paintBoxTitle(0, 0);
    EXPECT_TRUE(s_paints.empty());
}

// The pause list's sound item (item 1 of five, 2 of six) reads its label
// followed by the word for the sound option (text 63 on, 64 off), as one
// line from the item's centre; the stand-in font measures nothing.
TEST_F(MenuPaintTest, ThePauseListsSoundItemSaysWhetherSoundIsOn) {
    game::MenuStatics& menu = game::menuStatics();
    menu.s_questionTitleText = -1;
    enter(game::State::PauseMenu);
    struct Case {
        std::initializer_list<std::int32_t> items;
        bool soundOn;
        const char* label;
        const char* suffix;
        std::int32_t y;
    };
    for (const Case& c : {Case{{1, 59, 3, 6, 8}, true, "T59", "T63", 291},
                          Case{{1, 5, 59, 3, 6, 8}, false, "T59", "T64", 325}}) {
        SCOPED_TRACE(c.suffix);
        menu.s_questionAnswerTexts = ids(c.items);
        menu.s_questionPaintCount = static_cast<std::int32_t>(c.items.size());
        game::setSoundOption(c.soundOn);
        s_paints.clear();
        game::paintQuestionBox(0, 320, 240);
        const std::string at = " @320," + std::to_string(c.y) + " a6";
        EXPECT_NE(std::find(s_paints.begin(), s_paints.end(), std::string("text '") + c.label + "'" + at),
                  s_paints.end());
        EXPECT_NE(std::find(s_paints.begin(), s_paints.end(), std::string("text '") + c.suffix + "'" + at),
                  s_paints.end());
    }
    enter(game::State::MainMenu);
    s_paints.clear();
    game::paintQuestionBox(0, 320, 240);
    EXPECT_EQ(std::count_if(s_paints.begin(), s_paints.end(),
                            [](const std::string& p) { return p.find("'T63'") != std::string::npos; }),
              0)
        << "outside the pause no item is the sound switch";
}

// Sprite 8 frame 2, the empty gauge, is 10 wide: the end piece sits at the
// filled width, a value outside 0..100 is held to it, and a row without a
// label draws its gauge alone.
TEST_F(MenuPaintTest, TheGaugePanelFillsEachGaugeToItsValue) {
    s_paints.clear();
    game::paintGaugePanel(300, 100, ids({20, 21, -1}), ids({50, 150, -5}));
    EXPECT_EQ(s_paints,
              (std::vector<std::string>{"palette 2:1", "text 'T20' @300,100 a24", "frame 8:2 @308,100",
                                        "frame 8:3 @308,100", "frame 8:5 @313,100", "palette 2:1",
                                        "text 'T21' @300,120 a24", "frame 8:2 @308,120", "frame 8:3 @308,120",
                                        "frame 8:5 @318,120", "frame 8:2 @308,140", "frame 8:3 @308,140",
                                        "frame 8:5 @308,140"}));
}

// Sprite 7's arrows measure 7 x 3 (left) and 8 x 4 (right). Each is centred
// in its zone, so the left one shows whole although its zone begins 8 px
// past the screen's left edge.
TEST_F(MenuPaintTest, EachOptionArrowIsCentredInItsZone) {
    rt::ObjectArray* zones = rt::newObjectArray(2);
    rt::Array::setRef(zones, 0, ids({-8, 192, 48, 96}));
    rt::Array::setRef(zones, 1, ids({600, 192, 48, 96}));
    s_paints.clear();
    game::paintOptionArrows(zones);
    EXPECT_EQ(s_paints, (std::vector<std::string>{"frame 7:0 @12,238", "frame 7:1 @620,238"}));
}

// The box darkens the screen under it in the states whose box does: the
// exit question and the boxes over a running race; the after-race menu
// and the start-up and progress questions keep their picture.
TEST_F(MenuPaintTest, TheQuestionBoxDarkensTheScreenOnlyInTheStatesThatAskIt) {
    game::MenuStatics& menu = game::menuStatics();
    menu.s_questionPaintCount = 2;
    menu.s_questionTitleText = -1;
    menu.s_questionAnswerTexts = ids({3, 4});
    const std::pair<game::State, bool> cases[] = {
        {game::State::ExitQuestion, true},   {game::State::PauseMenu, true},
        {game::State::RaceEndMenu, false},   {game::State::SoundQuestion, false},
        {game::State::ResetQuestion, false}, {game::State::StartQuestion, false}};
    for (const auto& [state, darkened] : cases) {
        SCOPED_TRACE(game::stateNumber(state));
        enter(state);
        auto* image = platform::javax_microedition_lcdui_Image::createImage(640, 480);
        platform::javax_microedition_lcdui_Graphics* g = image->getGraphics();
        g->setColor(0xFFFFFF);
        g->fillRect(0, 0, 640, 480);
        game::loopStatics().s_graphics = g;
        game::paintQuestionBox(0, 320, 240);
        rt::IntArray* corner = rt::newIntArray(1);
        image->getRGB(corner, 0, 1, 5, 5, 1, 1);
        const std::int32_t rgb = rt::IntArray::get(corner, 0) & 0xFFFFFF;
        if (darkened) {
            EXPECT_LT(rgb & 0xFF, 0x80) << std::hex << rgb;
        } else {
            EXPECT_EQ(rgb, 0xFFFFFF) << std::hex << rgb;
        }
        game::loopStatics().s_graphics = nullptr;
    }
}

} // namespace
