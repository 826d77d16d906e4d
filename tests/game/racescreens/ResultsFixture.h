#pragma once
// What the results state's tests and the championship's share: eight racers
// (racer id i, driver kind i % 6, the player last) on the display's painting
// fixture, two events with the first one current, and the state machine in
// the results state over the race, with no state asked for yet; a frame of
// the state, a key released in it if one is given.

#include "game/framework/Keys.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/States.h"
#include "game/race/data/RacerData.h"
#include "game/race/sim/RaceFrame.h"
#include "game/race/sim/RacePlacement.h"
#include "game/race/sim/RaceResults.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "game/racescreens/ResultsScreen.h"
#include "runtime/Array.h"
#include "tests/game/racepaint/HudFixture.h"
#include "tests/game/ui/KeyPresses.h"

#include <cstdint>

namespace results_testing {

struct ResultsTest : hud_testing::HudTest {
    ResultsTest() {
        key_presses::installMenuKeyMaps();
        game::raceResultsStaticInit();
        game::loopStatics().s_frameMs = 40;
        setRacers(8);
        game::eventSlotStatics().s_eventSlotCount = 2;
        game::eventSlotStatics().s_currentEvent = 0;
        game::initStateMachine();
        for (game::State state : {game::State::Race, game::State::RaceResults}) {
            game::pushState(state);
            (void)game::applyStateChange();
        }
    }

    // `n` racers on the lap race's grid, the player last, racer id i and
    // driver kind i % 6 for racer i: kinds repeat, as the cars of a block
    // repeat them.
    void setRacers(std::int32_t n) {
        rt::ObjectArray* racers = rt::newObjectArray(n);
        for (std::int32_t i = 0; i < n; ++i) {
            game::cEntity* car = game::cEntity::cEntityWithType(i == n - 1 ? 0 : 1);
            car->m_racerIndex = i;
            car->m_driverKind = i % 6;
            car->m_carType = i;
            rt::Array::setRef(racers, i, car);
            player = car;
        }
        game::racerStatics().s_playerRacerId = n - 1;
        game::raceStatics().s_racers = racers;
        game::racerStatics().s_playerCar = player;
        game::raceFrameStatics().s_racerTimes = rt::newIntArray(n);
        // The places are the grid's.
        game::placeRacersOnGrid();
    }
    // A frame of the results, game key `releasedKey` let go in it through
    // the key handlers (none for -1).
    static void frame(std::int32_t releasedKey = -1) {
        key_presses::keyFrame(releasedKey);
        game::stateRaceResults(game::kUpdate);
        key_presses::keyFrame(-1);
    }
};

} // namespace results_testing
