// The screen shake: a new shake gives way only to a running one at least as
// strong, none starts once the race is finished, and a shake swings, fades
// and ends at rest.

#include "game/race/state/ScreenShake.h"
#include "game/race/state/RaceState.h"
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
    for (const Row& r : rows) {
        game::ShakeStatics& u = game::shakeStatics();
        u.s_shakeLeft = r.runningLeft;
        u.s_shakeStrength = r.runningStrength;
        u.s_shakeDuration = 4096;
        game::raceStatics().s_raceFinished = r.finished;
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

    // A shake of no length ends at once instead of dividing by zero.
    game::requestShake(0, 10, 6, 1);
    u.s_shakeLeft = 5;
    u.s_shakeX = 3;
    game::updateShake(40);
    EXPECT_EQ(u.s_shakeLeft, 0);
    EXPECT_EQ(u.s_shakeX, 0);
}

} // namespace
