// The start sequence on the frame milliseconds (phases, sounds, the race
// pushed, the boost's one window) with and without a painter.

#include "classlib/util/Random.h"
#include "game/data/SoundRequests.h"
#include "game/framework/HudFrames.h"
#include "game/framework/Keys.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/Touch.h"
#include "game/race/data/RaceKernel.h"
#include "game/race/data/RaceSeams.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/HudState.h"
#include "game/race/sim/RaceFrame.h"
#include "game/race/sim/RaceTouch.h"
#include "game/race/sim/StartSequence.h"
#include "game/race/state/DrivingTuning.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/ScreenShake.h"
#include "game/race/view/RaceView.h"
#include "game/racepaint/Hud.h"
#include "game/racepaint/RaceOverlays.h"
#include "game/racescreens/RaceMenus.h"
#include "game/racescreens/RaceStates.h"
#include "game/racescreens/ResultsScreen.h"
#include "tests/game/race/RacePaintMessage.h"
#include "tests/game/racepaint/HudFixture.h"
#include "tests/game/ui/KeyPresses.h"
#include "tests/support/DrawingLog.h"

namespace {

using hud_testing::HudTest;

struct StartTest : HudTest {
    StartTest() {
        key_presses::installMenuKeyMaps();
        startCount(game::EventType::Laps);
        // The boost's surface check keeps the brake trail.
        game::initDrivingTables();
    }

    // The count entered over the states below it, the display of event
    // type `type` as the race's set-up makes it, before its intro, and the
    // start at its first phase.
    static void startCount(game::EventType type) {
        game::pushState(game::State::RaceCountdown);
        (void)game::applyStateChange();
        std::int32_t kind = 0;
        std::int32_t elements = 0;
        game::hudLayoutOf(type, kind, elements);
        game::initHud(kind, elements);
        game::raceStatics().s_startPhase = 0;
    }

    // Game key `key` goes down this frame, through the key handlers.
    static inline std::int32_t s_pressed = -1;
    static void press(std::int32_t key) {
        key_presses::pressFrame(key);
        s_pressed = key;
    }
    // The key pressed is let go: the next frame sees it released.
    static void releaseKeys() {
        if (s_pressed >= 0)
            game::keyReleased(key_presses::keyCodeOf(s_pressed));
        game::updateKeys();
        s_pressed = -1;
    }

    // Frames of `ms` until the race is asked for: the frame of each phase
    // change (phase -> frame), and the frame that pushed the race.
    struct Run {
        std::map<std::int32_t, std::int32_t> phaseFrames;
        std::int32_t raceFrame = -1;
        // The sounds the start asked for.
        std::vector<std::int32_t> sounds;
    };
    static Run run(std::int32_t ms, void (*picture)()) {
        Run out;
        hud_testing::listenToSounds();
        game::loopStatics().s_frameMs = ms;
        game::raceStatics().s_raceFrameTime = game::frameMsToTime(ms);
        for (std::int32_t frame = 1; frame < 200 && out.raceFrame < 0; ++frame) {
            const std::int32_t before = game::raceStatics().s_startPhase;
            game::stepState41();
            if (game::raceStatics().s_startPhase != before)
                out.phaseFrames[game::raceStatics().s_startPhase] = frame;
            if (game::stateStatics().s_nextState == game::State::Race)
                out.raceFrame = frame;
            race_testing::paintRaceStateWith(picture);
        }
        out.sounds = hud_testing::requestedSounds();
        return out;
    }
};

TEST_F(StartTest, PhasesComeASecondApartWithThreeBeepsAndTheGoThenTheRace) {
    const Run withoutPainter = run(100, race_testing::paintNothing);
    // The intro runs 800 ms in the paints of frames 1 to 8; then each
    // count takes a second.
    EXPECT_EQ(withoutPainter.phaseFrames.at(1), 1);
    EXPECT_EQ(withoutPainter.phaseFrames.at(3), 9);
    EXPECT_EQ(withoutPainter.phaseFrames.at(4), 19);
    EXPECT_EQ(withoutPainter.phaseFrames.at(5), 29);
    EXPECT_EQ(withoutPainter.phaseFrames.at(6), 39);
    EXPECT_EQ(withoutPainter.phaseFrames.at(7), 49);
    EXPECT_EQ(withoutPainter.raceFrame, 50);
    EXPECT_FALSE(withoutPainter.phaseFrames.contains(2));
    EXPECT_EQ(withoutPainter.sounds, (std::vector<std::int32_t>{9, 9, 9, 8}));

    // The same frames with a painter, and in an event of type 11 one count
    // more: the race is entered, and a new count starts.
    (void)game::applyStateChange();
    startCount(game::EventType::Laps);
    EXPECT_EQ(run(100, game::paintHud).raceFrame, withoutPainter.raceFrame);

    (void)game::applyStateChange();
    HudTest::event(game::EventType::Sprint);
    startCount(game::EventType::Sprint);
    const Run longCount = run(100, race_testing::paintNothing);
    EXPECT_EQ(longCount.phaseFrames.at(2), 9);
    EXPECT_EQ(longCount.raceFrame, 60);
    EXPECT_EQ(longCount.sounds, (std::vector<std::int32_t>{9, 9, 9, 9, 8}));
}

// The start draws the streak lines a boosted go shows from the shared
// Random, once, where the first race's countdown showed them all 0.
TEST_F(StartTest, TheStartDrawsTheStreakLinesFromTheSharedRandom) {
    lib::java_util_Random::seedSharedRandom(31);
    rt::Handle<lib::java_util_Random> twin(runtime.getObjectManager(), rt::make<lib::java_util_Random>(31));
    game::loopStatics().s_frameMs = 100;
    game::stepState41();
    for (const auto& line : game::raceFrameStatics().s_speedLines) {
        EXPECT_EQ(line[0], game::magnitudeMod(twin->next(32), 2048));
        EXPECT_EQ(line[1], game::magnitudeMod(twin->next(32), 50));
    }
    game::stepState41();
    EXPECT_EQ(lib::java_util_Random::shared()->state(), twin->state()) << "once, at the start";
}

TEST_F(StartTest, TheBoostStartsOnlyInTheGosSecondAndOnlyOnce) {
    game::loopStatics().s_frameMs = 100;
    game::raceStatics().s_raceFrameTime = game::frameMsToTime(100);
    auto stepTo = [&](std::int32_t phase) {
        while (game::raceStatics().s_startPhase < phase) {
            game::stepState41();
            game::paintRaceState();
        }
    };
    stepTo(5);
    press(5);
    game::stepState41();
    releaseKeys();
    EXPECT_EQ(player->m_boostTimer, 0) << "no boost before the go";
    stepTo(6);
    game::stepState41();
    press(11);
    game::stepState41();
    releaseKeys();
    EXPECT_EQ(player->m_boostTimer, 4096);
    EXPECT_EQ(game::shakeStatics().s_shakeLeft > 0, true);
    // Then twice the boost's running time (409 a frame), held to the cap.
    game::StartSequenceStatics& s = game::startSequenceStatics();
    s.s_startBoostMax = 1000;
    for (std::int32_t expected : {818, 1636, 2000}) {
        game::stepState41();
        EXPECT_EQ(player->m_boostTimer, expected);
    }
    EXPECT_EQ(game::drivingStatics().s_raceBoostTimer, 1000);
    EXPECT_EQ(s.s_startBoostActive, 0);
    EXPECT_EQ(game::raceStatics().s_startPhase, 6);
    press(5);
    game::stepState41();
    releaseKeys();
    EXPECT_EQ(s.s_startBoostActive, 0) << "a second press starts nothing";
}

} // namespace
