// The blink: a repeating blink loops, a single one ends once.

#include "game/race/state/Blink.h"
#include "tests/game/race/RaceDataFixture.h"

namespace {

using race_testing::RaceDataTest;

TEST_F(RaceDataTest, BlinkingLoopsOrEndsOnce) {
    game::BlinkStatics& u = game::blinkStatics();
    u.s_blinkPeriod = 100;
    u.s_blinkLoop = 1;
    u.s_blinkTimer = 150;
    EXPECT_TRUE(game::isBlinkOn());
    EXPECT_FALSE(game::advanceBlinkTimer(100));
    EXPECT_FALSE(game::isBlinkOn());
    EXPECT_FALSE(game::advanceBlinkTimer(60)); // below 0: back by two halves
    EXPECT_EQ(u.s_blinkTimer, 190);

    u.s_blinkLoop = 0;
    u.s_blinkTimer = 250; // 250 / 100 = 2, even
    EXPECT_TRUE(game::isBlinkOn());
    u.s_blinkTimer = 150;
    EXPECT_FALSE(game::isBlinkOn());
    EXPECT_TRUE(game::advanceBlinkTimer(200));
    EXPECT_EQ(u.s_blinkTimer, 0);
    EXPECT_FALSE(game::isBlinkOn());
    u.s_blinkPeriod = 0; // no period: no division by zero
    u.s_blinkTimer = 10;
    EXPECT_TRUE(game::isBlinkOn());
}

} // namespace
