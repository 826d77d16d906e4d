// The blink: started, it loops; before any start it is off, and a step
// past its end leaves it at 0. (Every blink the game starts loops: the
// single blink that would end by itself is never started.)

#include "game/race/state/Blink.h"
#include "tests/game/race/RaceDataFixture.h"

namespace {

using race_testing::RaceDataTest;

TEST_F(RaceDataTest, BlinkingLoopsOrEndsOnce) {
    const game::BlinkStatics& u = game::blinkStatics();
    // Before any start: off, and a step ends it at 0.
    EXPECT_FALSE(game::isBlinkOn());
    EXPECT_TRUE(game::advanceBlinkTimer(100));
    EXPECT_EQ(u.s_blinkTimer, 0);
    EXPECT_FALSE(game::isBlinkOn());

    // Started with a period of 100: on for the first half, off for the
    // second, and below 0 back by two halves.
    game::startBlink(100);
    EXPECT_EQ(u.s_blinkTimer, 200);
    EXPECT_TRUE(game::isBlinkOn());
    EXPECT_FALSE(game::advanceBlinkTimer(50));
    EXPECT_TRUE(game::isBlinkOn());
    EXPECT_FALSE(game::advanceBlinkTimer(100));
    EXPECT_FALSE(game::isBlinkOn());
    EXPECT_FALSE(game::advanceBlinkTimer(60)); // below 0: back by two halves
    EXPECT_EQ(u.s_blinkTimer, 190);
    EXPECT_TRUE(game::isBlinkOn());

    // A period of 0 (no value from the data) keeps the blink off and
    // divides by nothing.
    game::startBlink(0);
    EXPECT_FALSE(game::isBlinkOn());
    EXPECT_FALSE(game::advanceBlinkTimer(10));
    EXPECT_FALSE(game::isBlinkOn());
}

} // namespace
