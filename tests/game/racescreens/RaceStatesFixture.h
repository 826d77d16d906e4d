#pragma once
// What the race states' tests and the race view's share: a race of two cars
// (the player second) set up and reset on a straight ring of 12 segments,
// one lap, the state machine and the event slots at their start, the cosine
// table the projection reads, and no press; keys and presses made through
// the key and stylus handlers and latched as a frame's start latches them,
// frames of a given length as the race states read them, states entered as
// the frame step's end enters them, and the state asked for, if any. A test may replace a registry's member:
// the game's own registry is filled again after it.

#include "game/Game.h"
#include "game/data/EventSlots.h"
#include "game/framework/Keys.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/States.h"
#include "game/framework/Touch.h"
#include "game/race/assembly/RaceSetup.h"
#include "game/race/data/RaceKernel.h"
#include "game/race/data/RacerData.h"
#include "game/race/sim/RaceFrame.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "game/racescreens/RaceStates.h"
#include "game/sprite/TextLayout.h"
#include "runtime/Array.h"
#include "tests/game/race/DrivingFixture.h"
#include "tests/game/ui/KeyPresses.h"
#include "tests/support/CosTable.h"
#include "tools/datakit/TrackRing.h"

#include <cstdint>
#include <optional>

namespace race_states_testing {

// The display of event type `type` as the race's set-up makes it,
// before its intro.
inline void showHudOf(game::EventType type) {
    std::int32_t kind = 0;
    std::int32_t elements = 0;
    game::hudLayoutOf(type, kind, elements);
    game::initHud(kind, elements);
}

struct RaceStates : race_testing::DrivingTest {
    RaceStates() {
        testing_support::installCosTable();
        game::initEventSlots();
        game::initStateMachine();
        key_presses::installMenuKeyMaps();
        loadRing(datakit::TrackRing().straight(12));
        game::raceStatics().s_racers = rt::newObjectArray(2);
        rt::ObjectArray::set(game::raceStatics().s_racers, 0, makeCar(1, {0, 100}, 4096));
        game::cEntity* player = makeCar(0, {0, 100}, 4096);
        player->m_racerIndex = 1;
        rt::ObjectArray::set(game::raceStatics().s_racers, 1, player);
        game::racerStatics().s_playerCar = player;
        game::raceStatics().s_laps = 1;
        game::raceStatics().s_raceSetUp = 1;
        game::resetRaceRun();
        noPress();
    }
    // A test may replace a registry's member.
    ~RaceStates() override { game::registerGame(); }

    static game::cEntity* player() { return game::playerCar(); }
    // A frame in which game key `key` was let go (none for -1).
    static void released(std::int32_t key) { key_presses::keyFrame(key); }
    // A frame in which game key `key` went down.
    static void pressed(std::int32_t key) { key_presses::pressFrame(key); }
    // A frame in which the stylus went down at (x, y) and was lifted.
    static void press(std::int32_t x, std::int32_t y) {
        game::pointerPressed(x, y);
        game::pointerReleased(x, y);
        game::latchPointer();
    }
    // A frame with no press.
    static void noPress() { game::latchPointer(); }
    static void frame(std::int32_t ms) {
        game::loopStatics().s_frameMs = ms;
        game::raceStatics().s_raceFrameTime = game::frameMsToTime(ms);
    }
    // Makes `state` current as the frame step's end does, on top of the
    // states below it.
    static void enter(game::State state) {
        game::pushState(state);
        (void)game::applyStateChange();
    }
    // The pause menu asked for over the race opens, and the way back pops
    // it: the race is entered again.
    static void resumeFromPause() {
        (void)game::applyStateChange();
        game::popState();
        (void)game::applyStateChange();
        game::stateRace(game::kEnter);
    }
    static std::optional<game::State> requested() {
        if (!game::stateStatics().s_stateChangePending)
            return std::nullopt;
        return game::stateStatics().s_nextState;
    }
    static void clearRequest() {
        game::stateStatics().s_stateChangePending = 0;
        game::stateStatics().s_nextState = game::State::Quit;
    }
};

} // namespace race_states_testing
