// The start sequence: each start phase sets its timers and count.

#include "game/race/sim/StartSequence.h"
#include "game/race/state/RaceState.h"
#include "tests/game/race/RaceDataFixture.h"

namespace {

using race_testing::RaceDataTest;

// Steps setStartPhase through phases 2 to 6. Each phase must record itself, set the phase timer
// and music wait to 1000, and set the count to (6 - phase) * 1000, so phase 4 gives 2000. Phase 7
// zeroes the count.
TEST_F(RaceDataTest, StartPhasesSetTheirTimes) {
    const game::StartSequenceStatics& u = game::startSequenceStatics();
    for (std::int32_t phase = 2; phase <= 6; ++phase) {
        game::setStartPhase(phase);
        EXPECT_EQ(game::raceStatics().s_startPhase, phase);
        EXPECT_EQ(u.s_startPhaseTimer, 1000);
        EXPECT_EQ(u.s_startCount, (6 - phase) * 1000);
        EXPECT_EQ(u.s_startMusicWait, 1000);
    }
    game::setStartPhase(7);
    EXPECT_EQ(u.s_startCount, 0);
}

} // namespace
