// The screen shake: a new shake gives way only to a running one at least as
// strong, none starts once the race is finished, and a shake swings, fades
// and ends at rest.

#include "game/race/state/ScreenShake.h"
#include "game/data/EventSlots.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "tests/game/race/RaceDataFixture.h"

namespace {

using race_testing::RaceDataTest;

TEST_F(RaceDataTest, AShakeGivesWayOnlyToOneAtLeastAsStrong) {
    struct Row {
        std::int32_t runningLeft, runningStrength, newStrength;
        bool finished, replaced;
    };
    const Row rows[] = {
        {4096, 3, 2, false, false},                         // weaker during a stronger one: dropped
        {4096, 3, 3, false, true},                          // equal strength replaces it
        {4096, 3, 5, false, true},  {0, 3, 1, false, true}, // nothing runs
        {0, 0, 5, true, false},                             // a finished race takes none
    };
    game::initEventSlots();
    game::cEntity* player = game::cEntity::cEntityWithType(0);
    for (const Row& r : rows) {
        const game::ShakeStatics& u = game::shakeStatics();
        // The shake before runs out; the one that runs (or ran) is asked for
        // and, when none runs, runs out too.
        game::updateShake(1 << 20);
        game::requestShake(4096, 6, 4, r.runningStrength);
        if (r.runningLeft == 0)
            game::updateShake(1 << 20);
        ASSERT_EQ(u.s_shakeLeft > 0, r.runningLeft > 0);
        // The player past the last lap finishes the lap race.
        if (r.finished) {
            player->m_lap = game::raceStatics().s_laps + 1;
            ASSERT_TRUE(game::applyFinishRule(player, 0, 0));
        }
        game::requestShake(2048, 6, 4, r.newStrength);
        EXPECT_EQ(u.s_shakeDuration == 2048, r.replaced) << r.runningStrength << " then " << r.newStrength;
        if (r.replaced) {
            EXPECT_EQ(u.s_shakeLeft, 2048);
        }
    }
}

TEST_F(RaceDataTest, AShakeSwingsFadesAndEndsAtRest) {
    game::ShakeStatics& u = game::shakeStatics();
    game::requestShake(4096, 10, 6, 1);
    game::updateShake(2048); // full strength: f = 4096
    EXPECT_EQ(u.s_shakeX, 10);
    EXPECT_EQ(u.s_shakeY, 6);
    game::updateShake(2047); // half left, sign flipped
    EXPECT_EQ(u.s_shakeX, -5);
    EXPECT_EQ(u.s_shakeY, -3);
    game::updateShake(1); // a twelfth of a 4096 shake left: then over
    EXPECT_EQ(u.s_shakeLeft, 0);
    EXPECT_EQ(u.s_shakeX, 0);
    EXPECT_EQ(u.s_shakeY, 0);

    // A shake of no length (a request the data could make) never runs and
    // divides by nothing: the screen stays at rest.
    game::requestShake(0, 10, 6, 1);
    game::updateShake(40);
    EXPECT_EQ(u.s_shakeLeft, 0);
    EXPECT_EQ(u.s_shakeX, 0);
    EXPECT_EQ(u.s_shakeY, 0);
}

} // namespace
