// Menu and question-box input: the key-driven walks, value steps, choices
// and the way back, the choose sound and the pause list's sound switch, the
// stylus zones of the menus and the option arrows.

#include "game/ui/MenuInput.h"
#include "game/data/SoundRequests.h"
#include "game/framework/Keys.h"
#include "game/ui/MenuStatics.h"
#include "tests/game/data/SoundRequestLog.h"
#include "tests/game/framework/TouchFixture.h"
#include "tests/game/ui/KeyPresses.h"

#include <vector>

namespace {

// A number without a state: no rule of the menus' own.
const game::State kPlainState = game::stateFromNumber(20);

// The fixture loads the menus' key maps, installs a silent sound engine, switches sound on and
// sets an unrotated 640-wide touch area. The width of 640 is the help line's restart position
// checked in the scrolling test.
struct MenuInputTest : framework_testing::TouchTest {
    MenuInputTest() {
        key_presses::installMenuKeyMaps();
        data_testing::installSilentSoundEngine();
        game::setSoundOption(true);
        game::loopStatics().s_rotated = 0;
        game::loopStatics().s_touchWidth = 640;
    }

    // This frame's keys, pressed through the key handlers: `released` went
    // up (-1 none), `held` is down.
    static void keys(std::int32_t released, std::int32_t held = -1) { key_presses::keyFrame(released, held); }

    // Makes `state` current as the frame step's end does.
    static void enter(game::State state) {
        // requestState only queues the change, so applyStateChange must follow before
        // handleMenuInput sees the new state.
        game::requestState(state);
        (void)game::applyStateChange();
    }

    // A menu of `count` items in `state`, item `selection` highlighted: the
    // menu starts on item 0 and the down key walks to it. The screen is
    // painted after the walk.
    static void menu(game::State state, std::int32_t count, std::int32_t selection) {
        enter(state);
        game::resetMenu(count);
        noTouch();
        for (std::int32_t item = 0; item < selection; ++item) {
            // One value per item, every item enabled (mask -1) and only the move flag, so each
            // released down key moves the highlight exactly one item.
            keys(game::kDownKey);
            (void)game::handleMenuInput(1, -1, game::kMenuMove, 0, false);
        }
        // A frame with no key down, so the walk's last release is not still latched when the
        // case's own keys are set.
        keys(-1);
        ASSERT_EQ(game::touchStatics().s_menuSelection, count > 0 ? selection : 0);
        // redraw is cleared after the walk, so each case's redraw check sees only its own input.
        game::menuStatics().s_redraw = 0;
    }

    static std::int32_t value(std::int32_t item) {
        return rt::ShortArray::get(game::touchStatics().s_menuValues, item);
    }
    static std::int32_t selection() { return game::touchStatics().s_menuSelection; }
    static std::int32_t depth() { return game::stateStatics().s_stateStackDepth; }
    // No stylus point this frame.
    static void noTouch() {
        // -1 in both coordinates means no stylus point, and latchPointer makes that this frame's
        // pointer state.
        game::touchStatics().s_pointX = game::touchStatics().s_pointY = -1;
        game::latchPointer();
    }
};

TEST_F(MenuInputTest, KeysWalkTheMaskedMenuStepValuesAndChooseOnRelease) {
    struct Case {
        const char* what;
        std::int32_t count, mask, start, valueCount, flags, released, held;
        bool rotate;
        std::int32_t selection, value0;
        bool redraw, chosen;
    };
    // Mask bits enable items: -3 clears bit 1, so down from item 0 skips to 2; -9 clears bit 3, so
    // up from 0 wraps past 3 to 2; mask 0 enables nothing, yet the walk still ends. Flags bit 1
    // allows moves, bit 2 allows choosing (flags 2 ignores down, flags 1 ignores 5). With three
    // values, left steps value 0 round to 2 and right steps it to 1. A held 5 or 11 blocks any
    // move. A choice needs a release of 5, 11 or 18, not a press.
    const Case cases[] = {
        {"up wraps to the last item", 4, -1, 0, 1, 3, 1, -1, false, 3, 0, true, false},
        {"key 8 is up too", 4, -1, 0, 1, 3, 8, -1, false, 3, 0, true, false},
        {"down skips the hidden item", 4, -3, 0, 1, 3, 2, -1, false, 2, 0, true, false},
        {"key 14 is down too", 4, -3, 0, 1, 3, 14, -1, false, 2, 0, true, false},
        {"up skips the hidden item", 4, -9, 0, 1, 3, 1, -1, false, 2, 0, true, false},
        {"only the highlighted item enabled", 4, 1, 0, 1, 3, 1, -1, false, 0, 0, false, false},
        {"one item: down stays", 1, -1, 0, 1, 3, 2, -1, false, 0, 0, false, false},
        {"one item: up stays", 1, -1, 0, 1, 3, 1, -1, false, 0, 0, false, false},
        {"no items: up neither moves nor divides by 0", 0, -1, 0, 1, 3, 1, -1, false, 0, 0, false, false},
        {"no items: select chooses nothing", 0, -1, 0, 1, 3, 5, -1, false, 0, 0, false, false},
        {"nothing enabled: the walk ends", 3, 0, 0, 1, 3, 1, -1, false, 0, 0, false, false},
        {"one value: left is no move", 4, -1, 0, 1, 3, 3, -1, false, 0, 0, false, false},
        {"left steps the value down round", 4, -1, 0, 3, 3, 3, -1, false, 0, 2, true, false},
        {"right steps the value up", 4, -1, 0, 3, 3, 12, -1, false, 0, 1, true, false},
        {"fire held while releasing down", 4, -1, 0, 1, 3, 2, 5, false, 0, 0, false, false},
        {"fire held while releasing right", 4, -1, 0, 3, 3, 4, 11, false, 0, 0, false, false},
        {"without the move flag down is ignored", 4, -1, 0, 1, 2, 2, -1, false, 0, 0, false, false},
        {"release of 5 chooses", 4, -1, 1, 1, 3, 5, -1, false, 1, 0, false, true},
        {"release of 11 chooses", 4, -1, 1, 1, 3, 11, -1, false, 1, 0, false, true},
        {"release of the left soft key chooses", 4, -1, 1, 1, 3, 18, -1, false, 1, 0, false, true},
        {"a press of 5 alone does not", 4, -1, 1, 1, 3, -1, 5, false, 1, 0, false, false},
        {"without the choose flag 5 is ignored", 4, -1, 1, 1, 1, 5, -1, false, 1, 0, false, false},
        {"turned: left is up", 4, -1, 0, 1, 3, 3, -1, true, 3, 0, true, false},
        {"turned: up is a value step", 4, -1, 0, 3, 3, 1, -1, true, 0, 2, true, false},
        {"turned: select stays select", 4, -1, 2, 1, 3, 5, -1, true, 2, 0, false, true},
    };
    noTouch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        menu(kPlainState, c.count, c.start);
        keys(c.released, c.held);
        // The sound flags are 0, so no choose sound plays. The rotate argument swaps the
        // directions as turnedKey shows.
        bool chosen = game::handleMenuInput(c.valueCount, c.mask, c.flags, 0, c.rotate);
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(selection(), c.selection);
        if (c.count > 0) {
            EXPECT_EQ(value(0), c.value0);
        }
        EXPECT_EQ(game::menuStatics().s_redraw != 0, c.redraw);
    }
}

TEST_F(MenuInputTest, TheQuarterTurnSwapsTheDirectionsOnly) {
    // Up keys (1, 8) become left (3), down keys (2, 14) become right (4), left keys (3, 10) become
    // up (1) and right keys (4, 12) become down (2). Choose, soft and back keys, and -1 and 0,
    // pass through unchanged.
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {1, 3},  {8, 3}, {2, 4},   {14, 4},  {3, 1},   {10, 1},  {4, 2},
        {12, 2}, {5, 5}, {11, 11}, {18, 18}, {19, 19}, {-1, -1}, {0, 0},
    };
    for (auto [key, turned] : cases)
        EXPECT_EQ(game::turnedKey(key), turned) << "key " << key;
}

TEST_F(MenuInputTest, TheShortFormsLetEveryItemThroughAndTurnOnlyWhenAsked) {
    // The three-argument form and the four-argument form with its rotate
    // flag as a number: no item masked, the keys turned only for a flag
    // that is not 0.
    enum class Form { Plain, Flagged };
    struct Case {
        const char* what;
        Form form;
        std::int32_t rotateFlag, released;
        std::int32_t selection, value0;
        bool chosen;
    };
    const Case cases[] = {
        {"plain: up wraps through every item", Form::Plain, 0, 1, 2, 0, false},
        {"plain: left steps the value, never turned", Form::Plain, 0, 3, 0, 2, false},
        {"plain: select chooses", Form::Plain, 0, 5, 0, 0, true},
        {"flag 0: left steps the value", Form::Flagged, 0, 3, 0, 2, false},
        {"flag 1: left is up", Form::Flagged, 1, 3, 2, 0, false},
        {"any flag but 0 turns: up is a value step", Form::Flagged, -7, 1, 0, 2, false},
        {"flag 1: down is a value step up", Form::Flagged, 1, 2, 0, 1, false},
    };
    noTouch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        menu(kPlainState, 3, 0);
        keys(c.released);
        // Three values, flags 3 (move and choose) and no sound in both forms. The four-argument
        // form turns the keys for any non-zero flag, as the -7 case shows.
        bool chosen = c.form == Form::Plain ? game::handleMenuInput(3, 3, 0)
                                            : game::handleMenuInput(3, 3, 0, c.rotateFlag);
        EXPECT_EQ(chosen, c.chosen);
        EXPECT_EQ(selection(), c.selection);
        EXPECT_EQ(value(0), c.value0);
    }
}

TEST_F(MenuInputTest, AMoveRestartsTheScrollingTextsOutsideTheSlidingMenus) {
    noTouch();
    for (game::State state : {game::State::MainMenu, game::State::ModeMenu, game::State::RaceMenu,
                              game::State::PauseMenu, game::State::PreRaceSelect, game::State::Options}) {
        SCOPED_TRACE(state);
        menu(state, 3, 0);
        game::MenuStatics& statics = game::menuStatics();
        statics.s_helpLineX = 77;
        statics.s_labelScroll = 5;
        statics.s_scrollTextY = 0;
        keys(2);
        // Flags 1 allow only the move. In the four sliding menus a move leaves the help line and
        // label scroll where they were. Elsewhere it restarts the help line at the touch width of
        // 640 and the label scroll at 0. The scroll text restarts in every state.
        game::handleMenuInput(1, -1, 1, 0, false);
        bool sliding = state == game::State::MainMenu || state == game::State::ModeMenu ||
                       state == game::State::RaceMenu || state == game::State::PauseMenu;
        EXPECT_EQ(statics.s_helpLineX, sliding ? 77 : 640);
        EXPECT_EQ(statics.s_labelScroll, sliding ? 5 : 0);
        EXPECT_EQ(statics.s_scrollTextY, game::kScrollTextStart);
    }
}

TEST_F(MenuInputTest, ChoosingClicksExceptInTheOptionsAndWhenThePauseResumesMusic) {
    struct Case {
        const char* what;
        game::State state;
        std::int32_t soundFlags, selection, pauseItems;
        std::int8_t resumeMusic;
        bool chosen;
        std::vector<std::int32_t> sounds;
    };
    // Sound 21 is the choose sound, played only when the sound flags have bit 2 set (3 clicks, 1
    // does not). The options screens never click. In the pause list, choosing item 0 while music
    // waits to resume is silent.
    const Case cases[] = {
        {"a menu clicks", game::State::MainMenu, 3, 0, 0, 0, true, {21}},
        {"without the sound flag", game::State::MainMenu, 1, 0, 0, 0, true, {}},
        {"the options screen", game::State::Options, 7, 0, 0, 0, true, {}},
        {"the race's options", game::State::RaceOptions, 7, 0, 0, 0, true, {}},
        {"continue while music waits", game::State::PauseMenu, 7, 0, 6, 1, true, {}},
        {"continue without music", game::State::PauseMenu, 7, 0, 6, 0, true, {21}},
        {"another pause item", game::State::PauseMenu, 7, 1, 6, 1, true, {21}},
    };
    noTouch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        menu(c.state, 6, c.selection);
        log.clear();
        // The answer texts' length stands for the pause list's item count. A null value leaves the
        // menu as no pause list.
        game::menuStatics().s_questionAnswerTexts = c.pauseItems ? rt::newIntArray(c.pauseItems) : nullptr;
        game::menuStatics().s_resumeMusic = c.resumeMusic;
        keys(5);
        EXPECT_EQ(game::handleMenuInput(1, -1, 7, c.soundFlags, false), c.chosen);
        EXPECT_EQ(data_testing::requestedSounds(log), c.sounds);
    }
}

TEST_F(MenuInputTest, ThePauseListsSoundItemSwitchesSoundAndIsNeverChosen) {
    struct Case {
        std::int32_t items, selection;
        std::int8_t soundBefore;
        bool switches;
    };
    // The sound item sits four items from the end: item 2 of 6, item 1 of 5. Choosing it toggles
    // sound and is not reported as a choice. Any other item is chosen normally.
    const Case cases[] = {
        {6, 2, 0, true}, {6, 2, 1, true}, {5, 1, 1, true}, {5, 2, 0, false}, {6, 1, 0, false}};
    noTouch();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.items << " items, item " << c.selection);
        menu(game::State::PauseMenu, c.items, c.selection);
        log.clear();
        game::menuStatics().s_questionAnswerTexts = rt::newIntArray(c.items);
        game::menuStatics().s_resumeMusic = 0;
        game::setSoundOption(c.soundBefore != 0);
        keys(5);
        bool chosen = game::handleMenuInput(1, -1, 7, 7, false);
        EXPECT_EQ(chosen, !c.switches);
        if (!c.switches)
            continue;
        EXPECT_EQ(game::startupStatics().s_soundOn, c.soundBefore ? 0 : 1);
        // Off: every sound stops; on: the choose sound.
        EXPECT_EQ(data_testing::requestedSounds(log), std::vector<std::int32_t>{c.soundBefore ? -1 : 21});
        EXPECT_EQ(game::menuStatics().s_redraw, 1);
    }
}

TEST_F(MenuInputTest, TheBackKeyAndTheRightSoftKeyPopTheState) {
    setLabels();
    // With soft key labels set, a tap at (620, 470) lands in the right soft key's zone.
    game::setSoftKeys(1, 2);
    struct Case {
        const char* what;
        game::State state;
        std::int32_t flags, released;
        bool tapRightSoftKey, pops;
    };
    // Key 19 pops only with the back flag, bit 4 (flags 7, not 3). The right soft key pops without
    // it, except in the race menu. A pop is never reported as a choice.
    const Case cases[] = {
        {"key 19 with the back flag", game::State::ModeMenu, 7, 19, false, true},
        {"key 19 without it", game::State::ModeMenu, 3, 19, false, false},
        {"the right soft key's zone", game::State::ModeMenu, 3, -1, true, true},
        {"the race menu leaves by its own rule", game::State::RaceMenu, 3, -1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts a new state machine and pushes its state, so there is a level to pop
        // and depth can be compared before and after.
        game::initStateMachine();
        game::pushState(c.state);
        menu(c.state, 4, 0);
        if (c.tapRightSoftKey)
            pressAt(620, 470);
        else
            noTouch();
        keys(c.released);
        std::int32_t before = depth();
        EXPECT_FALSE(game::handleMenuInput(1, -1, c.flags, 3, false));
        EXPECT_EQ(depth(), c.pops ? before - 1 : before);
    }
}

TEST_F(MenuInputTest, MenuZonesFollowTheLayoutAndTheLastOverlappingItemWins) {
    game::seams().promotion.available = [] { return true; };
    // Sprite 65 frame 1 of the stand-ins is 66 x 33.
    struct Case {
        const char* what;
        bool promotion;
        game::State state;
        std::int32_t count, x, y;
        std::int32_t selection;
        bool tapped;
    };
    // With the promotion item shown, item 0's top is y 64; hidden, it is y 90. Rows are 33 high,
    // so y 97 lies on the edge shared by items 0 and 1 and goes to 1. With the promotion hidden,
    // item 2 begins at 124. The mode menu's item 0 top is (345 - 208) / 2 + 70 - 22 = 68 + 48 =
    // 116.
    const Case cases[] = {
        {"main menu item 0's top", true, game::State::MainMenu, 6, 10, 64, 0, true},
        {"just above it", true, game::State::MainMenu, 6, 10, 63, 3, false},
        {"item 0's top with the promotion hidden", false, game::State::MainMenu, 6, 10, 90, 0, true},
        {"the shared edge of items 0 and 1 goes to 1", true, game::State::MainMenu, 6, 40, 64 + 33, 1, true},
        {"hidden item 1 leaves 2 below item 0", false, game::State::MainMenu, 6, 40, 90 + 34, 2, true},
        {"the hidden item's empty zone catches nothing", false, game::State::MainMenu, 6, 0, 0, 3, false},
        {"mode menus lay out their own count", true, game::State::ModeMenu, 4, 76,
         (345 - 52 * 4) / 2 + 70 - 22, 0, true},
        {"other menus take six rows", true, kPlainState, 2, 10, 64, 0, true},
        {"the pre-race screen tests its own zones", true, game::State::PreRaceSelect, 3, 10, 64, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.promotion)
            game::seams().promotion.available = [] { return true; };
        else
            game::seams().promotion.available = [] { return false; };
        // Starting on item 3 (or 3 % count in shorter menus) means a tap that lands changes the
        // selection visibly. A miss leaves the start and sets no tapped or pressed flag.
        menu(c.state, c.count, 3 % c.count);
        pressAt(c.x, c.y);
        game::touchMenu();
        EXPECT_EQ(selection(), c.selection);
        EXPECT_EQ(game::menuStatics().s_menuTouchTapped != 0, c.tapped);
        EXPECT_EQ(game::menuStatics().s_menuTouchPressed != 0, c.tapped);
    }
}

TEST_F(MenuInputTest, ATapChoosesItsItemAndStepsItsValue) {
    menu(game::State::ModeMenu, 4, 0);
    // y 116 + 40 = 156 falls in the mode menu's item 1. The tap selects it, chooses it and steps
    // its value down from 0 round to 2 of three.
    pressAt(20, (345 - 52 * 4) / 2 + 70 - 22 + 40);
    keys(-1);
    EXPECT_TRUE(game::handleMenuInput(3, -1, 3, 3, false));
    EXPECT_EQ(selection(), 1);
    EXPECT_EQ(value(1), 2) << "a tap steps the value down";
    EXPECT_EQ(game::touchStatics().s_touchUsed, 1);
    noTouch();
    // The tap was used in the frame before, so this frame, with no point, chooses nothing.
    EXPECT_FALSE(game::handleMenuInput(3, -1, 3, 3, false)) << "the next frame has no tap";
}

TEST_F(MenuInputTest, QuestionAnswersWrapAndAChoiceTakesOneTapOrRelease) {
    struct Case {
        const char* what;
        std::int32_t count, start, released, held;
        std::int32_t answer;
        bool chosen;
    };
    // Answers wrap both ways (up from 0 of 3 gives 2). A held 5 blocks moves. Only a release
    // chooses, and the choose sound 21 plays exactly when a choice is made.
    const Case cases[] = {
        {"up wraps", 2, 0, 1, -1, 1, false},
        {"down wraps", 2, 1, 14, -1, 0, false},
        {"three answers up from 0", 3, 0, 8, -1, 2, false},
        {"one answer: up stays", 1, 0, 1, -1, 0, false},
        {"fire held: no move", 2, 0, 2, 5, 0, false},
        {"release of 5 chooses", 2, 1, 5, -1, 1, true},
        {"a press of 5 does not", 2, 1, -1, 5, 1, false},
    };
    noTouch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enter(game::State::ResetQuestion);
        game::MenuStatics& statics = game::menuStatics();
        statics.s_questionAnswerCount = c.count;
        statics.s_questionAnswer = c.start;
        keys(c.released, c.held);
        log.clear();
        EXPECT_EQ(game::handleQuestionInput(7, 7), c.chosen);
        EXPECT_EQ(statics.s_questionAnswer, c.answer);
        EXPECT_EQ(data_testing::requestedSounds(log),
                  c.chosen ? std::vector<std::int32_t>{21} : std::vector<std::int32_t>{});
    }

    // A tap on an answer's zone chooses it once; the frame after it does not.
    enter(game::State::ResetQuestion);
    // Two answer zones starting at x 10, y 100. The tap at y 118 falls in answer 1's zone.
    game::setList(2, game::buildMenuZones(2, 10, 100));
    game::menuStatics().s_questionAnswer = 0;
    keys(-1);
    pressAt(20, 100 - 22 + 40);
    EXPECT_TRUE(game::handleQuestionInput(7, 7));
    EXPECT_EQ(game::menuStatics().s_questionAnswer, 1);
    noTouch();
    EXPECT_FALSE(game::handleQuestionInput(7, 7));
}

TEST_F(MenuInputTest, OptionArrowsStepTheSelectionOrTheValueAndTheFieldConfirms) {
    struct Case {
        const char* what;
        game::State state;
        std::int32_t zones, tapX;
        std::int32_t selection, value1;
        bool confirmed;
    };
    // Zones of 20 x 20 at x 0, 100, 200, 300, 400, 500, y 0; item 1 highlighted.
    const Case cases[] = {
        {"list screens: the left arrow walks up", game::State::BonusMenu, 2, 5, 0, 0, false},
        {"list screens: the right arrow walks down", game::State::BonusMenu, 2, 105, 2, 0, false},
        {"selection screens: the left arrow steps the value", game::State::PreRaceSelect, 2, 5, 1, 2, false},
        {"selection screens: the right arrow steps it up", game::State::PreRaceSelect, 2, 105, 1, 1, false},
        {"four arrows: the stylus picks the row", game::State::RacerList, 4, 305, 1, 1, false},
        {"the field between the arrows confirms", game::State::PreRaceSelect, 2, 60, 1, 0, true},
        {"the field confirms only on the selection screens", game::State::RacerList, 2, 60, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        menu(c.state, 3, 1);
        rt::ObjectArray* zones = rt::newObjectArray(c.zones);
        for (std::int32_t i = 0; i < c.zones; ++i) {
            rt::IntArray* zone = rt::newIntArray(4);
            rt::Array::fill32(zone, {100 * i, 0, 20, 20});
            rt::Array::setRef(zones, i, zone);
        }
        game::menuStatics().s_arrowZones = zones;
        pressAt(c.tapX, 10);
        EXPECT_EQ(game::touchOptionArrows(3), c.confirmed);
        EXPECT_EQ(selection(), c.selection);
        EXPECT_EQ(value(1), c.value1);
    }
}

} // namespace
