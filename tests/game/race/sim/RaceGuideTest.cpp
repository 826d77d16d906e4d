// The guided race's steps as a table of inputs, the collecting step's gauge
// and key 17 leaving the guide for the menus.

#include "game/race/sim/RaceGuide.h"
#include "game/framework/HudFrames.h"
#include "game/framework/Keys.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/Touch.h"
#include "game/race/sim/EntityEffects.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/HudState.h"
#include "game/race/sim/RaceTouch.h"
#include "game/racepaint/RaceOverlays.h"
#include "game/racescreens/RaceStates.h"
#include "tests/game/race/RacePaintMessage.h"
#include "tests/game/racepaint/HudFixture.h"
#include "tests/support/DrawingLog.h"

#include <functional>

namespace {

using hud_testing::HudTest;

struct GuideTest : HudTest {
    GuideTest() {
        game::OrvelLibConfig::staticInit();
        game::initKeyTables();
        game::makeKeyStateArrays();
        // The guided race as the race menu sets it up: its first lesson.
        game::setupMode6Event();
        player->m_speed = 1000;
        player->m_itemTimer = 0;
        // Step 0 also takes a press on the pause button.
        game::buildPauseButtonZone();
    }

    // The keys with key codes `codes` go down, latched for the frame.
    static void press(std::initializer_list<std::int32_t> codes) {
        for (std::int32_t code : codes)
            game::keyPressed(code);
        game::updateKeys();
    }
    // They go up, and the frame after that has no key.
    static void release(std::initializer_list<std::int32_t> codes) {
        for (std::int32_t code : codes)
            game::keyReleased(code);
        game::updateKeys();
        game::updateKeys();
    }
    // The lessons done up to `step`, each as its control or trigger marks it
    // and its second waited out.
    static void lessonsDoneUpTo(std::int32_t step) {
        while (game::eventGoalStatics().s_guideStep < step) {
            game::completeGuideStep();
            game::updateGuideSteps(4097);
        }
    }
};

TEST_F(GuideTest, EachStepWaitsForItsInputThenForTheStepTime) {
    struct Step {
        std::int32_t step;
        std::function<void(game::cEntity*)> input;
        std::int32_t keyCode; // 0: none
    };
    auto key = [](std::int32_t code) { return [code](game::cEntity*) { press({code}); }; };
    const Step steps[] = {
        {0, key(-3), -3}, // left
        {1, key(-4), -4}, // right
        {2, [](game::cEntity* p) { p->m_speed = 0; }, 0},
        {3, key('0'), '0'},
        {4, [](game::cEntity* p) { p->m_itemTimer = 1; }, 0},
    };
    const std::int32_t dt = 409;
    const std::int32_t waitFrames = game::raceGuideStatics().s_guideStepTime / (dt * 256) + 1;
    game::EventGoalStatics& g = game::eventGoalStatics();
    for (const Step& s : steps) {
        ASSERT_EQ(g.s_guideStep, s.step);
        for (std::int32_t i = 0; i < 3; ++i)
            game::updateGuideSteps(dt);
        EXPECT_EQ(g.s_guideTimer, 0) << "step " << s.step << " waits for its input";
        s.input(player);
        game::updateGuideSteps(dt);
        if (s.keyCode != 0)
            release({s.keyCode});
        EXPECT_EQ(g.s_guideTimer, game::raceGuideStatics().s_guideStepTime) << "step " << s.step;
        for (std::int32_t i = 1; i < waitFrames; ++i)
            game::updateGuideSteps(dt);
        EXPECT_EQ(g.s_guideStep, s.step) << "still explaining step " << s.step;
        game::updateGuideSteps(dt);
        EXPECT_EQ(g.s_guideStep, s.step + 1);
    }
    // Steps 5 and 6 hand over one charge of item 4 and wait for the track.
    // Once the item box's draw has ended, the slot shows the item held: the
    // slot whose use gives that item, never its kind's number (slot 4 is
    // the shield).
    player->m_itemTimer = 0;
    game::updateGuideSteps(dt);
    EXPECT_EQ(player->m_heldItem, 4);
    EXPECT_EQ(player->m_itemCharges, 1);
    EXPECT_EQ(g.s_guideTimer, 0);
    const auto itemOfSlotShown = [] {
        game::cEntity* car = game::cEntity::cEntityWithType(0);
        game::giveItem(car, game::hudItemSlot());
        return car->m_heldItem;
    };
    EXPECT_EQ(itemOfSlotShown(), 4) << "step 5";
    lessonsDoneUpTo(game::kGuideAimStep);
    game::updateGuideSteps(dt);
    EXPECT_EQ(itemOfSlotShown(), 4) << "step 6";
    // Step 7 counts ten objects from the step's start: three were
    // collected when it began.
    player->m_collected = 3;
    lessonsDoneUpTo(7);
    ASSERT_EQ(game::raceGuideStatics().s_guideCollectedBase, 3);
    player->m_collected = 12;
    game::updateGuideSteps(dt);
    EXPECT_EQ(g.s_guideTimer, 0);
    player->m_collected = 13;
    game::updateGuideSteps(dt);
    EXPECT_GT(g.s_guideTimer, 0);
}

// In the collecting step the guide's overlay draws the collected gauge,
// which the display itself leaves out in the guided race: its count steps
// towards the objects collected, one a frame, and the bar grows with it.
TEST_F(GuideTest, TheCollectingStepsGaugeFillsAsObjectsAreCollected) {
    game::hudStatics().s_hudFlags = 0x19002F;
    lessonsDoneUpTo(game::kGuideCollectStep);
    ASSERT_EQ(game::hudStateStatics().s_collectedShown, 0);
    player->m_collected = 4;
    std::vector<std::int32_t> bars;
    for (std::int32_t frame = 0; frame < 6; ++frame) {
        testing_support::DrawingLog log;
        race_testing::paintRaceStateWith(game::paintRacePicture);
        for (const game::DrawRecord& r : log.outer(game::DrawCall::PaintFrame))
            if (spriteNumbers[r.subject] == game::kCoinSprite && r.args[0] == game::kCollectedFillFrame)
                bars.push_back(r.clip[2]);
    }
    EXPECT_EQ(bars, (std::vector<std::int32_t>{9, 19, 29, 39, 39, 39}));
    // Another step's overlay draws no gauge, and its count stays.
    lessonsDoneUpTo(game::kGuideCollectStep + 1);
    player->m_collected = 9;
    race_testing::paintRaceStateWith(game::paintRacePicture);
    EXPECT_EQ(game::hudStateStatics().s_collectedShown, 4);
}

TEST_F(GuideTest, Key17LeavesTheGuideForTheMenusAtAnyWaitingStep) {
    for (std::int32_t step : {0, 3, 7}) {
        // A guided race started anew, waiting at `step`.
        game::initStateMachine();
        game::setupMode6Event();
        lessonsDoneUpTo(step);
        ASSERT_EQ(game::eventGoalStatics().s_guideTimer, 0);
        press({'#'});
        game::updateGuideSteps(409);
        release({'#'});
        EXPECT_EQ(game::stateStatics().s_nextState, game::State::Loading) << step;
        EXPECT_EQ(game::stateStatics().s_loadKind, game::kLoadMenus);
        EXPECT_EQ(game::stateStatics().s_loadNextState, game::State::RaceMenu);
    }
    // The frame's pressed key is the highest that went down: key 17 together
    // with the right soft key (19) is no request to leave.
    game::initStateMachine();
    ASSERT_TRUE(game::applyStateChange());
    game::setupMode6Event();
    press({'#', -7});
    game::updateGuideSteps(409);
    release({'#', -7});
    EXPECT_EQ(game::stateStatics().s_stateChangePending, 0);
    EXPECT_EQ(game::eventGoalStatics().s_guideStep, 0);
}

} // namespace
