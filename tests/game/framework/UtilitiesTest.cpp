// The game's one-line helpers: the menu selection that a touch or an index
// sets, the state questions, the bank-byte halves, the flag picker, the
// loading bar's value and the alpha-path test.

#include "game/framework/FixedPoint.h"
#include "game/framework/GameGraphics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/SlotTables.h"
#include "game/framework/States.h"
#include "game/framework/Touch.h"
#include "game/frontend/Loading.h"
#include "tests/game/framework/FrameworkFixture.h"

#include <climits>
#include <functional>

namespace {

// Makes `state` current as the frame step's end does.
void enterState(game::State state) {
    // The request alone does not change the current state; applying it at once lets the case ask
    // its state question straight away.
    game::requestState(state);
    game::applyStateChange();
}

// Each test starts from freshly initialised config statics and a freshly initialised state
// machine, so the state cases begin from the same point.
struct UtilitiesTest : framework_testing::FrameworkTest {
    UtilitiesTest() {
        game::OrvelLibConfig::staticInit();
        game::initStateMachine();
    }
};

TEST_F(UtilitiesTest, EachHelperAnswersByItsRule) {
    struct Case {
        const char* name;
        // Each case's calls run inside this function; its result is compared with `answer` and the
        // case's name is printed if they differ.
        std::function<std::int32_t()> run;
        std::int32_t answer;
    };
    // The touch statics are read after each lambda's calls, so the fields show the state those
    // calls left.
    const game::TouchStatics& touch = game::touchStatics();
    const Case cases[] = {
        {"a menu value sets the selection to 0",
         [&] {
             // The menu is reset first so the selection and value left by an earlier case cannot
             // leak into this one.
             game::resetMenu(4);
             game::selectByTouch(3);
             game::setMenuSelection(17);
             // Packs both fields into one number: selection 0 and value 17 give 0 * 100 + 17 = 17.
             return touch.s_menuSelection * 100 + touch.s_menuValue;
         },
         17},
        {"a touch choice marks the touch used",
         [&] {
             game::resetMenu(4);
             game::selectByTouch(2);
             // Packs both fields into one number: touch used 1 and selection 2 give 1 * 10 + 2 =
             // 12.
             return touch.s_touchUsed * 10 + touch.s_menuSelection;
         },
         12},
        {"the pre-race selection is a main-or-select menu",
         [] {
             enterState(game::State::PreRaceSelect);
             return std::int32_t{game::isMainOrSelectMenu()};
         },
         1},
        {"so is the cup selection",
         [] {
             enterState(game::State::CupSelect);
             return std::int32_t{game::isMainOrSelectMenu()};
         },
         1},
        {"the main menu itself is not",
         [] {
             enterState(game::State::MainMenu);
             return std::int32_t{game::isMainOrSelectMenu()};
         },
         0},
        {"doubleLow7 of 0xFF", [] { return game::doubleLow7(0xFF); }, 254},
        {"doubleLow7 of a negative byte", [] { return game::doubleLow7(-126); }, 4},
        {"bit 7 of 128", [] { return std::int32_t{game::isBit7Set(128)}; }, 1},
        {"bit 7 of 127", [] { return std::int32_t{game::isBit7Set(127)}; }, 0},
        {"bit 7 of -1", [] { return std::int32_t{game::isBit7Set(-1)}; }, 1},
        {"no byte table doubles to 0", [] { return game::getByteTableDouble(3); }, 0},
        {"pickFlag mode 1 is false", [] { return std::int32_t{game::pickFlag(5, 1)}; }, 0},
        {"pickFlag mode 2 is true", [] { return std::int32_t{game::pickFlag(0, 2)}; }, 1},
        {"pickFlag mode 0 tests the value", [] { return std::int32_t{game::pickFlag(INT_MIN, 0)}; }, 1},
        {"pickFlag mode 3 tests the value", [] { return std::int32_t{game::pickFlag(0, 3)}; }, 0},
        {"the loading bar starts at 0",
         [] {
             // Six is passed as the bar's size, and no progress has been made yet.
             game::initLoadingBar(6);
             return game::getLoadingProgress();
         },
         0},
        {"the alpha path follows its flag", [] { return std::int32_t{game::needsAlphaPath(true)}; }, 1},
        {"without the virtual screen nothing forces it",
         [] { return std::int32_t{game::needsAlphaPath(false)}; }, 0},
        {"red copied into green and blue",
         [] { return game::greyFromRed(static_cast<std::int32_t>(0xFF123456)); },
         static_cast<std::int32_t>(0xFF121212)},
    };
    // The cases run in array order on shared statics within a single test, which is why each menu
    // and state case sets up its own start first.
    for (const Case& c : cases)
        EXPECT_EQ(c.run(), c.answer) << c.name;
}

} // namespace
