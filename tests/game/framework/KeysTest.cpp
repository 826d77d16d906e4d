// Key codes to game keys, and what one latch per frame makes of presses,
// holds and releases in both forms of key state.

#include "game/framework/Keys.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "tests/game/framework/FrameworkFixture.h"

#include <climits>

namespace {

// Each test starts from the library's configuration defaults, because the constructor runs
// staticInit before building the key tables and state arrays.
struct KeysTest : framework_testing::FrameworkTest {
    KeysTest() {
        game::OrvelLibConfig::staticInit();
        setUp();
    }
    // initKeyTables reads the configuration, so the tests that change a key setting call it again
    // before looking keys up.
    static void setUp() {
        game::initKeyTables();
        game::makeKeyStateArrays();
    }
    // Reads the raw per-key count: frames held while positive, the negated count on the frame of a
    // release, 0 once the key is up.
    static std::int32_t counter(std::int32_t gameKey) {
        return rt::ByteArray::get(game::keyStatics().s_keyState, gameKey);
    }
};

TEST_F(KeysTest, KeyCodesReachTheirGameKeys) {
    struct Case {
        std::int32_t keyCode;
        std::int32_t gameKey;
    };
    // Digits, star and hash map to game keys; -1 to -5 reach the same keys as '2', '8', '4', '6'
    // and '5'; -6 and -7 reach 18 and 19; any other code, INT_MIN included, gives 0.
    const Case cases[] = {
        {'2', 1},  {'8', 2},  {'4', 3},  {'6', 4},  {'5', 5}, {'0', 6}, {'1', 7},     {'3', 9},
        {'7', 13}, {'9', 15}, {'*', 16}, {'#', 17}, {-1, 1},  {-2, 2},  {-3, 3},      {-4, 4},
        {-5, 5},   {-6, 18},  {-7, 19},  {-999, 0}, {'A', 0}, {0, 0},   {INT_MIN, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::getGameKey(c.keyCode), c.gameKey) << c.keyCode;

    // A mapping replaces the table entry for '2' and also gives the otherwise unknown -999 a game
    // key.
    game::mapKey(0, '2', 11);
    EXPECT_EQ(game::getGameKey('2'), 11);
    game::mapKey(1, -999, 8);
    EXPECT_EQ(game::getGameKey(-999), 8);

    // With s_softKeysNotSwapped at 0 and the tables rebuilt, -6 and -7 trade game keys.
    game::config().s_softKeysNotSwapped = 0;
    game::initKeyTables();
    EXPECT_EQ(game::getGameKey(-6), 19);
    EXPECT_EQ(game::getGameKey(-7), 18);
}

TEST_F(KeysTest, APressGoesDownInOneFrameCountsUpTo126AndGoesUpOnRelease) {
    const game::KeyStatics& keys = game::keyStatics();
    game::keyPressed(-3);
    game::keyPressed('5');
    // s_lastKeyCode follows each raw event before any latch, so the later press of '5' replaces
    // -3.
    EXPECT_EQ(keys.s_lastKeyCode, '5');
    game::updateKeys();
    EXPECT_TRUE(game::isKeyPressed(5));
    EXPECT_TRUE(game::isKeyHeld(5));
    EXPECT_EQ(game::getPressedKey(), 5);
    EXPECT_EQ(keys.s_lastPressedKey, 5);
    EXPECT_EQ(keys.s_lastHeldKey, 5);
    game::keyReleased(-3);
    game::keyPressed('5'); // a repeat does not restart the count
    game::updateKeys();
    EXPECT_FALSE(game::isKeyPressed(5));
    EXPECT_TRUE(game::isKeyHeld(5));
    // The second latched frame brings the count to 2, and the press reads only as held.
    EXPECT_EQ(counter(5), 2);
    EXPECT_EQ(game::getPressedKey(), -1);
    EXPECT_EQ(keys.s_lastPressedKey, -1);
    EXPECT_EQ(keys.s_lastHeldKey, 5) << "above key 3, which went up";
    // 200 more frames would pass 126, but the count stops there, within a signed byte.
    for (int frame = 0; frame < 200; ++frame)
        game::updateKeys();
    EXPECT_EQ(counter(5), 126);
    game::keyReleased('5');
    game::updateKeys();
    EXPECT_TRUE(game::isKeyReleased(5));
    EXPECT_FALSE(game::isKeyHeld(5));
    // A release negates the count, 126 becoming -126, for one frame.
    EXPECT_EQ(counter(5), -126);
    EXPECT_EQ(game::getReleasedKey(), 5);
    game::updateKeys();
    EXPECT_EQ(counter(5), 0);
    EXPECT_FALSE(game::isKeyReleased(5));
}

TEST_F(KeysTest, APressAndReleaseBetweenFramesReadsAsReleasedOnly) {
    game::keyPressed(-1);
    game::keyReleased(-1);
    game::updateKeys();
    // A press and release between two latches give a count of -1, which reads as released but
    // never as pressed.
    EXPECT_EQ(counter(1), -1);
    EXPECT_TRUE(game::isKeyReleased(1));
    EXPECT_FALSE(game::isKeyPressed(1));

    // With s_keyStateArrays at 0, the same quick tap reads as both pressed and released in one
    // frame, though not as held.
    game::config().s_keyStateArrays = 0; // the mask form sees both
    game::keyPressed(-1);
    game::keyReleased(-1);
    game::updateKeys();
    EXPECT_TRUE(game::isKeyPressed(1));
    EXPECT_TRUE(game::isKeyReleased(1));
    EXPECT_FALSE(game::isKeyHeld(1));
    game::updateKeys();
    EXPECT_FALSE(game::isKeyPressed(1));
}

// The key options this game leaves off: negative codes looked up negated,
// two extra key codes, and one key down at a time.
TEST_F(KeysTest, TheKeyOptionsWorkWhenSet) {
    struct Case {
        const char* option;
        std::int32_t keyCode;
        std::int32_t gameKey;
    };
    game::OrvelLibConfig& settings = game::config();
    settings.s_negateKeyCodes = 1;
    settings.s_extraKeys = 1;
    settings.s_extraKeyCode1 = 100;
    settings.s_extraKeyCode2 = -101;
    game::initKeyTables();
    // With negation on, -'5' and '5' both give 5, while the platform codes -6 and -1 give 0; extra
    // code 100 gives 22 in either sign, and -101 and 101 give 0.
    const Case cases[] = {
        {"negated", -'5', 5}, {"negated", '5', 5},          {"negated", -6, 0}, {"negated", -1, 0},
        {"extra", 100, 22},   {"extra, negated", -100, 22}, {"extra", -101, 0}, {"extra", 101, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::getGameKey(c.keyCode), c.gameKey) << c.option << " " << c.keyCode;

    settings.s_negateKeyCodes = 0;
    // With s_singleKeyDown on, s_downKeyCode holds the one key down, and a new press releases the
    // old one.
    settings.s_singleKeyDown = 1;
    game::keyPressed('2');
    game::updateKeys();
    EXPECT_TRUE(game::isKeyPressed(1));
    game::keyPressed('8'); // lets go of '2' first
    EXPECT_EQ(game::keyStatics().s_downKeyCode, '8');
    game::updateKeys();
    EXPECT_TRUE(game::isKeyReleased(1));
    EXPECT_TRUE(game::isKeyPressed(2));
    game::keyReleased('8');
    EXPECT_EQ(game::keyStatics().s_downKeyCode, game::kNoKeyCode);
    game::updateKeys();
    EXPECT_TRUE(game::isKeyReleased(2));
}

TEST_F(KeysTest, SoftKeysHeldReadPressedThenReleasedThenUp) {
    game::keyPressed(-6); // F1 on the platform
    game::keyPressed(-7); // F2
    game::updateKeys();
    EXPECT_TRUE(game::isKeyPressed(18));
    EXPECT_TRUE(game::isKeyPressed(19));
    // With 18 and 19 pressed in the same frame, getPressedKey gives 19.
    EXPECT_EQ(game::getPressedKey(), 19);
    // A soft key still down reads as released on its second frame and as up on the third.
    game::updateKeys();
    EXPECT_TRUE(game::isKeyReleased(18));
    EXPECT_TRUE(game::isKeyReleased(19));
    game::updateKeys();
    EXPECT_EQ(counter(18), 0);
    EXPECT_EQ(counter(19), 0);
}

TEST_F(KeysTest, AKeyLockClearsEveryFrameAndCountsDownUnlessForever) {
    game::KeyStatics& keys = game::keyStatics();
    // With 40 ms frames, a 60 ms lock swallows the press of the first frame and drops to 20, then
    // to -20, after which presses count again.
    game::loopStatics().s_frameMs = 40;
    keys.s_keyLockMs = 60;
    game::keyPressed('5');
    game::updateKeys();
    EXPECT_FALSE(game::isKeyHeld(5));
    EXPECT_EQ(keys.s_keyLockMs, 20);
    game::updateKeys();
    EXPECT_EQ(keys.s_keyLockMs, -20);
    game::keyPressed('5');
    game::updateKeys();
    EXPECT_TRUE(game::isKeyPressed(5));

    // kKeyLockForever swallows the presses of every frame and is never counted down.
    keys.s_keyLockMs = game::kKeyLockForever;
    for (int frame = 0; frame < 3; ++frame) {
        game::keyPressed('6');
        game::updateKeys();
        EXPECT_FALSE(game::isKeyHeld(4));
    }
    EXPECT_EQ(keys.s_keyLockMs, game::kKeyLockForever);
}

TEST_F(KeysTest, WithoutArraysKeyEventsReportAndChangeNothing) {
    // With the state arrays dropped, a key event writes to the log and leaves the key state
    // unchanged.
    game::dropKeyStateArrays();
    log.clear();
    game::keyPressed('5');
    game::updateKeys();
    EXPECT_FALSE(game::isKeyHeld(5));
    EXPECT_FALSE(log.lines().empty());
}

} // namespace
