#pragma once
// What the race frame's tests and the display state's share: the race state
// of a lap race over a straight ring of `kSegments` segments and `kLaps`
// laps, with the driver tables and one event slot, cars of given top speeds
// put on the grid by the run's own reset, and frames of the race of a given
// length on the device clock.

#include "game/data/EventSlots.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/States.h"
#include "game/race/sim/ComputerDriver.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/RaceCamera.h"
#include "game/race/sim/RaceFrame.h"
#include "game/race/state/cEntity.h"
#include "runtime/Array.h"
#include "tests/game/race/OpponentsFixture.h"
#include "tools/datakit/TrackRing.h"

#include <cstdint>
#include <vector>

namespace race_frame_testing {

inline constexpr std::int32_t kSegments = 37;
inline constexpr std::int32_t kLaps = 3;

struct RaceFrameTest : race_testing::OpponentsTest {
    RaceFrameTest() {
        game::initDriverTables();
        loadRing(datakit::TrackRing().straight(kSegments));
        ring(kSegments, kLaps);
        game::initEventSlots();
        game::setSlotEventType(0, game::EventType::Laps);
        // The race state entered, as the countdown leaves for it.
        game::requestState(game::State::Race);
        EXPECT_TRUE(game::applyStateChange());
        EXPECT_EQ(game::stateStatics().s_gameMode, game::GameMode::LapRace) << "a new run's";
    }
    ~RaceFrameTest() override { game::stateStatics().s_state = game::State{}; }

    // Cars in list order with these top speeds in km/h, placed on the grid
    // by the run's reset; the last is the player's.
    static std::vector<game::cEntity*> racers(const std::vector<std::int32_t>& kmh) {
        std::vector<game::cEntity*> cars = fieldOf(kmh);
        game::resetRaceRun();
        game::placeCameraBehindPlayer();
        return cars;
    }
    static void frame(std::int32_t ms) {
        race_testing::deviceClock().advance(static_cast<std::uint32_t>(ms));
        game::loopStatics().s_frameMs = ms;
        game::updateRace();
    }
    static std::int32_t racerTime(std::int32_t index) {
        return rt::IntArray::get(game::raceFrameStatics().s_racerTimes, index);
    }
};

} // namespace race_frame_testing
