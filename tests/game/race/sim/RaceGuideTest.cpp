// The guided race's steps as a table of inputs, the collecting step's gauge
// and key 17 leaving the guide for the menus.

#include "game/race/sim/RaceGuide.h"
#include "game/framework/HudFrames.h"
#include "game/framework/Keys.h"
#include "game/framework/Touch.h"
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
        game::makeKeyStateArrays();
        game::stateStatics().s_gameMode = game::GameMode::Guided;
        game::eventGoalStatics().s_guideStep = 0;
        game::eventGoalStatics().s_guideTimer = 0;
        player->m_speed = 1000;
        player->m_itemTimer = 0;
        // Step 0 also takes a press on the pause button.
        game::buildPauseButtonZone();
    }
};

TEST_F(GuideTest, EachStepWaitsForItsInputThenForTheStepTime) {
    struct Step {
        std::int32_t step;
        std::function<void(game::cEntity*)> input;
    };
    auto key = [](std::int32_t k) {
        return [k](game::cEntity*) { rt::ByteArray::set(game::keyStatics().s_keyState, k, 1); };
    };
    const Step steps[] = {
        {0, key(10)},
        {1, key(4)},
        {2, [](game::cEntity* p) { p->m_speed = 0; }},
        {3, key(6)},
        {4, [](game::cEntity* p) { p->m_itemTimer = 1; }},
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
        for (std::int32_t k = 0; k < game::kGameKeyCount; ++k)
            rt::ByteArray::set(game::keyStatics().s_keyState, k, 0);
        EXPECT_EQ(g.s_guideTimer, game::raceGuideStatics().s_guideStepTime) << "step " << s.step;
        for (std::int32_t i = 1; i < waitFrames; ++i)
            game::updateGuideSteps(dt);
        EXPECT_EQ(g.s_guideStep, s.step) << "still explaining step " << s.step;
        game::updateGuideSteps(dt);
        EXPECT_EQ(g.s_guideStep, s.step + 1);
    }
    // Steps 5 and 6 hand over one charge of item 4 and wait for the track.
    game::updateGuideSteps(dt);
    EXPECT_EQ(player->m_heldItem, 4);
    EXPECT_EQ(player->m_itemCharges, 1);
    EXPECT_EQ(g.s_guideTimer, 0);
    // Step 7 counts ten objects from the step's start.
    g.s_guideStep = 7;
    player->m_collected = 12;
    game::raceGuideStatics().s_guideCollectedBase = 3;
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
    game::hudStatics().s_hudElements = 0x19002F;
    game::eventGoalStatics().s_guideStep = game::kGuideCollectStep;
    game::hudStateStatics().s_collectedShown = 0;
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
    game::eventGoalStatics().s_guideStep = game::kGuideCollectStep + 1;
    player->m_collected = 9;
    race_testing::paintRaceStateWith(game::paintRacePicture);
    EXPECT_EQ(game::hudStateStatics().s_collectedShown, 4);
}

TEST_F(GuideTest, Key17LeavesTheGuideForTheMenusAtAnyWaitingStep) {
    game::initStateMachine();
    for (std::int32_t step : {0, 3, 7}) {
        game::eventGoalStatics().s_guideStep = step;
        game::eventGoalStatics().s_guideTimer = 0;
        game::stateStatics().s_nextState = game::State::Quit;
        rt::ByteArray::set(game::keyStatics().s_keyState, game::kGuideExitKey, 1);
        game::updateGuideSteps(409);
        rt::ByteArray::set(game::keyStatics().s_keyState, game::kGuideExitKey, 0);
        EXPECT_EQ(game::stateStatics().s_nextState, game::State::Loading) << step;
        EXPECT_EQ(game::stateStatics().s_loadKind, game::kLoadMenus);
        EXPECT_EQ(game::stateStatics().s_loadNextState, game::State::RaceMenu);
    }
    // The frame's pressed key is the highest that went down: key 17 together
    // with the right soft key (19) is no request to leave.
    game::eventGoalStatics().s_guideStep = 0;
    game::stateStatics().s_nextState = game::State::Quit;
    game::stateStatics().s_stateChangePending = 0;
    rt::ByteArray::set(game::keyStatics().s_keyState, game::kGuideExitKey, 1);
    rt::ByteArray::set(game::keyStatics().s_keyState, 19, 1);
    game::updateGuideSteps(409);
    rt::ByteArray::set(game::keyStatics().s_keyState, game::kGuideExitKey, 0);
    rt::ByteArray::set(game::keyStatics().s_keyState, 19, 0);
    EXPECT_EQ(game::stateStatics().s_nextState, game::State::Quit);
    EXPECT_EQ(game::eventGoalStatics().s_guideStep, 0);
}

} // namespace
