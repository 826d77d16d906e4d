// The menus over a race in the started game read the front end's choices:
// leaving after a race loads back into the last menu the player left on the
// way to it (the main menu before any); and a championship's results load
// its next race until every race of its cup has run, then its end.

#include "game/framework/Keys.h"
#include "game/framework/Seams.h"
#include "game/framework/States.h"
#include "game/frontend/Championship.h"
#include "game/frontend/SlidingMenus.h"
#include "game/race/data/RaceTables.h"
#include "game/race/sim/RaceResults.h"
#include "game/race/state/RaceState.h"
#include "game/race/view/RaceView.h"
#include "game/racescreens/RaceMenus.h"
#include "game/racescreens/RaceStates.h"
#include "game/racescreens/ResultsScreen.h"
#include "game/ui/MenuStatics.h"
#include "tests/game/framework/GameFixture.h"

namespace {

TEST(RaceFrontEnd, LeavingAfterARaceLoadsTheMenuLeftLastAndAChampionshipRunsEveryCupRace) {
    framework_testing::StartedGame game;
    ASSERT_TRUE(game.started);
    ASSERT_TRUE(game.frame()); // state 1 loads the race data

    struct Row {
        game::State lastMenu, loadsInto;
    };
    // In order: before any menu was left, then each sliding menu left by
    // its own exit.
    for (const Row& row :
         {Row{game::State{}, game::State::MainMenu}, Row{game::State::MainMenu, game::State::MainMenu},
          Row{game::State::ModeMenu, game::State::ModeMenu},
          Row{game::State::RaceMenu, game::State::RaceMenu}}) {
        if (row.lastMenu != game::State{})
            game::stateHandler(row.lastMenu)(game::kExit);
        // Game mode 1 offers no next race: the answers are retry and leave.
        game::stateStatics().s_gameMode = game::GameMode::TimeTrial;
        game::StateStatics& s = game::stateStatics();
        s.s_stateStackDepth = 0;
        for (game::State state : {game::State::StartupLoad, game::State::Loading, game::State::Race,
                                  game::State::RaceResults, game::State::RaceEndMenu})
            rt::IntArray::set(s.s_stateStack, s.s_stateStackDepth++, game::stateNumber(state));
        s.s_state = game::State::RaceEndMenu;
        game::stateRaceEndMenu(game::kEnter);
        // Down to the second answer, leave, and the fire key: each pressed
        // and let go before the frame's latch.
        for (std::int32_t code : {'8', '5'}) {
            game::keyPressed(code);
            game::keyReleased(code);
            game::updateKeys();
            game::stateRaceEndMenu(game::kUpdate);
        }
        game::updateKeys();
        EXPECT_EQ(s.s_loadKind, game::kLoadMenus) << row.lastMenu;
        EXPECT_EQ(s.s_loadNextState, row.loadsInto) << row.lastMenu;
        EXPECT_EQ(s.s_nextState, game::State::Loading) << row.lastMenu;
    }

    // The standings after each race of a championship, left with key 5.
    game::raceResultsStatics().s_championship = 1;
    for (std::int32_t race = 0; race < game::kCupRaces; ++race) {
        SCOPED_TRACE(race);
        game::raceResultsStatics().s_cupRace = race;
        game::raceResultsStatics().s_resultsPhase = 4;
        game::StateStatics& s = game::stateStatics();
        s.s_stateStackDepth = 0;
        for (game::State state :
             {game::State::StartupLoad, game::State::Loading, game::State::Race, game::State::RaceResults})
            rt::IntArray::set(s.s_stateStack, s.s_stateStackDepth++, game::stateNumber(state));
        s.s_state = game::State::RaceResults;
        game::keyPressed('5');
        game::keyReleased('5');
        game::updateKeys();
        game::stateRaceResults(game::kUpdate);
        game::updateKeys();
        const bool last = race + 1 == game::kCupRaces;
        EXPECT_EQ(s.s_nextState, game::State::Loading);
        EXPECT_EQ(s.s_loadKind, last ? game::kLoadMenus : game::kLoadNextRace);
        EXPECT_EQ(s.s_loadNextState, last ? game::State::RewardScreen : game::State::TrackFlyover);
        EXPECT_EQ(game::raceResultsStatics().s_cupRace, last ? 0 : race + 1);
    }
}

} // namespace
