// The championship around the races, through the results state of each
// race: places give their points (a place past the points table scores 0),
// each to its own racer whatever driver kind racers share, the standings
// and the player's place in them follow, the shown points count up to the
// totals; and the first race of the next championship counts from nothing
// while the one that ended keeps its points for its end screen.

#include "game/race/sim/RaceResults.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/States.h"
#include "game/racescreens/ResultsScreen.h"
#include "tests/game/frontend/ModeChoice.h"
#include "tests/game/racescreens/ResultsFixture.h"
#include "tests/game/sprite/SpriteFixture.h"

#include <cstdint>
#include <vector>

namespace {

using results_testing::ResultsTest;

// The career begun on the race menu, over the game's statics, the screen
// not turned.
void beginCareer() {
    mode_choice::makeGameStatics();
    game::loopStatics().s_rotated = 0;
    mode_choice::chooseCareer();
}

TEST_F(ResultsTest, AChampionshipWalksItsSubPhasesAndCountsThePointsUp) {
    setRacers(9);
    beginCareer();
    game::RaceResultsStatics& s = game::raceResultsStatics();
    game::stateRaceResults(game::kEnter);
    // Places 0..8 give 10, 8, 6, 5, 4, 3, 2, 1, 0, each to its own racer,
    // though kinds 0..2 come twice.
    EXPECT_EQ(sprite_testing::ints(s.s_cupPoints, 9),
              (std::vector<std::int32_t>{10, 8, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(sprite_testing::ints(s.s_cupStandings, 9),
              (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(s.s_cupPlayerStanding, 8) << "the player came last";
    while (!s.s_resultsReady)
        frame();
    frame(5);
    EXPECT_EQ(s.s_resultsPhase, 1);
    std::vector<std::int32_t> phases;
    for (std::int32_t f = 0; f < 12; ++f) {
        frame();
        phases.push_back(s.s_resultsPhase);
    }
    EXPECT_EQ(phases, (std::vector<std::int32_t>{1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3}));
    // Shown points start from the totals before the race and grow one a
    // frame per racer, each racer's own (racers 0 and 6 share a kind).
    game::stateRaceResults(game::kEnter);
    s.s_resultsPhase = 3;
    const std::vector<std::int32_t> before = sprite_testing::ints(s.s_cupShownPoints, 9);
    frame();
    const std::vector<std::int32_t> after = sprite_testing::ints(s.s_cupShownPoints, 9);
    EXPECT_EQ(after[0], before[0] + 1);
    EXPECT_EQ(after[6], before[6] + 1);
    EXPECT_EQ(after[8], before[8]) << "last place scores nothing";
    frame(5);
    EXPECT_EQ(s.s_resultsPhase, 3) << "not ready while counting";
    while (!s.s_resultsReady)
        frame();
    frame(5);
    EXPECT_EQ(s.s_resultsPhase, 4);
    frame(5);
    EXPECT_EQ(game::stateStatics().s_loadKind, game::kLoadNextRace);
    EXPECT_EQ(game::stateStatics().s_loadNextState, game::State::TrackFlyover);
    // The championship's last race leads to its end screen.
    s.s_cupRace = 2;
    frame(5);
    EXPECT_EQ(game::stateStatics().s_loadKind, game::kLoadMenus);
    EXPECT_EQ(game::stateStatics().s_loadNextState, game::State::RewardScreen);
    EXPECT_EQ(game::stateStatics().s_nextState, game::State::Loading);
}

TEST_F(ResultsTest, TheNextChampionshipCountsFromNothingAfterOneEnded) {
    beginCareer();
    game::RaceResultsStatics& s = game::raceResultsStatics();
    // Eight racers: places 0..7 give 10, 8, 6, 5, 4, 3, 2, 1.
    const std::vector<std::int32_t> onceRaced{10, 8, 6, 5, 4, 3, 2, 1};
    game::stateRaceResults(game::kEnter);
    ASSERT_EQ(sprite_testing::ints(s.s_cupPoints, 8), onceRaced);
    // Its last race over, the end screen loads with the points kept.
    s.s_cupRace = 2;
    s.s_resultsPhase = 4;
    frame(5);
    EXPECT_EQ(game::stateStatics().s_loadNextState, game::State::RewardScreen);
    EXPECT_EQ(sprite_testing::ints(s.s_cupPoints, 8), onceRaced) << "the end screen reads them";
    // The first race of the next championship.
    game::stateRaceResults(game::kEnter);
    EXPECT_EQ(sprite_testing::ints(s.s_cupPoints, 8), onceRaced);
    EXPECT_EQ(s.s_cupRace, 0);
}

} // namespace
