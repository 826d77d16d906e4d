// The bonus menu's pictures, locked and unlocked, and the notice before the
// promotion screen.

#include "game/frontend/MenuScreens.h"
#include "game/data/Progress.h"
#include "game/framework/StaticInit.h"
#include "game/frontend/SlidingMenus.h"
#include "game/ui/MenuStatics.h"
#include "tests/game/frontend/FrontEndFixture.h"
#include "tests/support/ConstantStrings.h"

#include <string>
#include <vector>

namespace {

using framework_testing::recordMessage;

struct MenuScreensTest : frontend_testing::FrontEndTest {
    MenuScreensTest() {
        testing_support::installConstantStrings({{rt::constants::kDefaultMessage, ""}});
        // The game's own menu tables; the screen stays unturned.
        game::initializeGameStatics();
        game::loopStatics().s_rotated = 0;
        game::initProgressStatics();
        game::registerMenuScreens();
        for (game::State next : {game::State::RacerList, game::State::RaceMenu, game::State::Promotion})
            game::setStateHandler(next, recordMessage<game::State{}>);
    }

    // Inside picture `i` (stand-in frame i of sprite 11: 11 + i wide).
    static std::int32_t pictureX(std::int32_t i) { return 47 + 204 * i + 5; }
    static std::int32_t pictureY(std::int32_t) { return 110 + 2; }
};

// The three pictures stand in a level row, painted from the right: frames
// 2, 1 and 0 of sprite 11 at x 455, 251 and 47, all at y 110.
TEST_F(MenuScreensTest, PaintsThePicturesInALevelRowFromTheRight) {
    open(game::State::BonusMenu);
    std::vector<std::string> pictures;
    for (const std::string& made : framework_testing::s_paints)
        if (made.starts_with("frame 11:"))
            pictures.push_back(made);
    EXPECT_EQ(pictures,
              (std::vector<std::string>{"frame 11:2 @455,110", "frame 11:1 @251,110", "frame 11:0 @47,110"}));
}

TEST_F(MenuScreensTest, ALockedPictureIsHighlightedButNotChosen) {
    // A picture is open while its progress bit is set and its cup is: the
    // default progress sets the bits of pictures 0 and 1 and opens cup 0.
    struct Case {
        const char* what;
        std::int32_t openCup; // opened besides the default's, -1 none
        std::int32_t picture;
        std::int32_t key; // released with the stylus resting on the picture; -1: a tap
        std::int32_t leftSoftKey;
        game::State after;
    };
    const Case cases[] = {
        {"a tap on the open picture chooses it", -1, 0, -1, 1, game::State::RacerList},
        {"a tap on the second picture, its cup locked", -1, 1, -1, -1, game::State::BonusMenu},
        {"select on the second picture, its cup locked", -1, 1, 5, -1, game::State::BonusMenu},
        {"select on the second picture once its cup is open", 1, 1, 5, 1, game::State::RacerList},
        {"a tap on the third picture", -1, 2, -1, -1, game::State::BonusMenu},
        {"select on the third picture, its cup open but not its bit", 2, 2, 5, -1, game::State::BonusMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::resetUnlocks();
        if (c.openCup >= 0)
            game::setGridFlagA(c.openCup, 0);
        game::initStateMachine();
        open(game::State::BonusMenu);
        EXPECT_EQ(game::touchStatics().s_menuSelection, -1) << "nothing highlighted at first";
        if (c.key < 0) {
            tap(pictureX(c.picture), pictureY(c.picture));
        } else {
            game::pointerDragged(pictureX(c.picture), pictureY(c.picture));
            frame();
            EXPECT_EQ(state(), game::State::BonusMenu) << "the stylus resting on it only highlights";
            game::pointerDragged(pictureX(c.picture), pictureY(c.picture));
        }
        frame(c.key);
        EXPECT_EQ(game::touchStatics().s_menuSelection, c.picture);
        EXPECT_EQ(game::touchStatics().s_leftSoftKey, c.leftSoftKey);
        EXPECT_EQ(state(), c.after);
    }
}

TEST_F(MenuScreensTest, TheBackKeyReturnsToTheRaceMenu) {
    game::pushState(game::State::RaceMenu);
    game::applyStateChange();
    open(game::State::BonusMenu);
    // The right soft key goes down, latched for the update.
    game::keyPressed(keyCodeOf(game::kRightSoftKey));
    game::updateKeys();
    game::sendStateMessage(game::kUpdate);
    game::applyStateChange();
    EXPECT_EQ(state(), game::State::RaceMenu);
    EXPECT_EQ(stacked(game::State::RaceMenu), 1) << "the menu below is replaced, not stacked twice";
}

TEST_F(MenuScreensTest, TheNoticeLeadsToThePromotionByTheLeftSoftKeyOrATap) {
    for (std::int32_t key : {18, -1}) {
        SCOPED_TRACE(key);
        game::initStateMachine();
        open(game::State::PromotionNotice);
        frame(5);
        EXPECT_EQ(state(), game::State::PromotionNotice);
        if (key < 0)
            tap(600, 400);
        frame(key);
        EXPECT_EQ(state(), game::State::Promotion);
    }
}

} // namespace
