// The race states' own rules: when the outro lets the race be left (the
// finish animation played out), where a press counts as one in the play
// area, the pause that the finishing frame and a second hide do not open,
// the race music again after the pause, the countdown that steps the start
// sequence and the guide's explanation over it, and where the race is left
// to. (The view pass around the race state's painter: RaceViewTest.)

#include "game/racescreens/RaceStates.h"
#include "game/Game.h"
#include "game/data/EventSlots.h"
#include "game/data/SoundRequests.h"
#include "game/framework/Keys.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/Seams.h"
#include "game/framework/States.h"
#include "game/framework/Touch.h"
#include "game/race/data/RaceSeams.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/sim/CarPhysics.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/HudState.h"
#include "game/race/sim/PlayerControl.h"
#include "game/race/sim/RaceCamera.h"
#include "game/race/sim/RaceFrame.h"
#include "game/race/sim/RaceGuide.h"
#include "game/race/sim/RaceTouch.h"
#include "game/race/sim/StartSequence.h"
#include "game/race/state/DrivingTuning.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "game/race/view/RaceView.h"
#include "game/race/view/RoadProjection.h"
#include "game/race/view/ViewPass.h"
#include "game/racepaint/RaceOverlays.h"
#include "game/racescreens/RaceMenus.h"
#include "game/racescreens/ResultsScreen.h"
#include "game/sprite/OrvelLibPlayer.h"
#include "game/sprite/Paint.h"
#include "game/sprite/SpriteLoading.h"
#include "game/sprite/TextLayout.h"
#include "game/ui/MenuStatics.h"
#include "tests/game/framework/TouchFixture.h"
#include "tests/game/frontend/ModeChoice.h"
#include "tests/game/race/DrivingFixture.h"
#include "tests/game/race/HeardSounds.h"
#include "tests/game/race/RacePaintMessage.h"
#include "tests/game/racescreens/RaceStatesFixture.h"
#include "tests/game/sprite/PaintFixture.h"
#include "tests/support/CosTable.h"
#include "tools/datakit/TrackRing.h"

#include <optional>
#include <vector>

namespace {

using race_states_testing::RaceStates;
using race_states_testing::showHudOf;

// A sprite table whose menu sprite, the one the soft keys' zones are sized
// by, is the stand-in: its soft-key frame is 69 wide.
void standInSoftKeys() {
    game::spriteStaticInit();
    game::spriteStatics().s_gcOnLoad = 0;
    game::startupStatics().s_sprites = rt::newObjectArray(game::kSpriteCount);
    rt::ObjectArray::set(game::startupStatics().s_sprites, game::kMenuItemSprite,
                         framework_testing::standInSprite(game::kMenuItemSprite));
}

TEST_F(RaceStates, PressesCountInThePlayAreaUpToTheStripAndBetweenTheSoftKeys) {
    // 640 x 480, the strip's 21 rows. The soft-key frame of the stand-in
    // menu sprite is 69 wide: the left key's zone (0..69) covers the
    // columns 0 to 69, the right key's (571..640) those from 571; without
    // the frame there are no keys and the whole strip is play area.
    struct Row {
        std::int32_t x, y;
        bool want;
    };
    struct Case {
        const char* what;
        bool keys;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {"soft keys",
         true,
         {{-1, -1, false},
          {5, 0, true},
          {0, 459, true},
          {0, 470, false},
          {69, 460, false},
          {70, 460, true},
          {570, 479, true},
          {571, 479, false},
          {639, 470, false},
          {300, 480, false},
          {300, -1, false}}},
        {"no soft-key frame", false, {{0, 470, true}, {639, 479, true}, {300, 480, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standInSoftKeys();
        if (!c.keys)
            game::unloadSprite(game::kMenuItemSprite);
        for (Row r : c.rows) {
            press(r.x, r.y);
            EXPECT_EQ(game::isPressInPlayArea(), r.want) << r.x << ", " << r.y;
        }
    }
    // The margins are those latched with the press: keys loaded after it
    // do not move them.
    press(0, 470);
    standInSoftKeys();
    EXPECT_TRUE(game::isPressInPlayArea());
}

// A sprite of one animation of four frames, 2500 ms each at 10 ms a time
// unit.
game::ASprite* tenSecondAnimation() {
    game::spriteStaticInit();
    game::spriteStatics().s_gcOnLoad = 0;
    game::paintStatics().s_aframeTimeUnit = 10;
    datakit::SpriteModel model = sprite_testing::paletteModel({0, 0xFFFF0000u});
    sprite_testing::addFlatModule(model, 1, 1, 1);
    const std::uint8_t frame = sprite_testing::addFrame(model, {{.module = 0}});
    sprite_testing::addAnim(model, std::vector<datakit::SpriteAFrame>(4, {.frame = frame, .time = 250}));
    return sprite_testing::loadSprite(datakit::writeSprite(model));
}

TEST_F(RaceStates, GameModeZeroLeavesEightSecondsAfterTheFinishOnceTheAnimationEnded) {
    struct Row {
        const char* what;
        bool playing;
        std::int32_t wantFrame;
    };
    // 100 ms frames: 409 a frame passes 8 s (32768) in frame 81. Without a
    // sprite the finish animation is idle and has played out at once; sprite
    // 15's animation of 10 s, stepped 50 ms a frame, has run out in frame
    // 201 (its last 2500 ms reached there), and the race goes then.
    for (const Row r : {Row{"no sprite", false, 81}, Row{"a sprite of ten seconds", true, 201}}) {
        SCOPED_TRACE(r.what);
        if (r.playing) {
            rt::ObjectArray* sprites = rt::newObjectArray(game::kSpriteCount);
            rt::ObjectArray::set(sprites, game::kPlaceSprite, tenSecondAnimation());
            game::startupStatics().s_sprites = sprites;
        }
        game::finishRace();
        auto* animation = static_cast<game::OrvelLibPlayer*>(game::hudStateStatics().s_finishPlayer);
        ASSERT_NE(animation, nullptr);
        EXPECT_EQ(animation->m_sprite != nullptr, r.playing);
        frame(100);
        released(-1);
        std::int32_t left = 0;
        for (std::int32_t f = 1; f <= 400 && !left; ++f)
            if (game::updateFinishOutro())
                left = f;
        EXPECT_EQ(left, r.wantFrame);
    }
}

// Where a finished race goes by its event type; the head-up display's
// elements are cleared on the way.
TEST_F(RaceStates, AFinishedRaceIsLeftByItsEventType) {
    struct Row {
        game::EventType type;
        game::State state;
        std::optional<game::State> loadingNext; // none: no load
    };
    using game::EventType;
    using game::State;
    const Row rows[] = {
        {EventType::Laps, State::RaceResults, std::nullopt},
        {EventType::Distance, State::RaceResults, std::nullopt},
        {EventType::StopAndGo, State::RaceResults, std::nullopt},
        {EventType::Points, State::RaceResults, std::nullopt},
        {EventType::Collection, State::RaceEndMenu, std::nullopt},
        {EventType::Score, State::RaceEndMenu, std::nullopt},
        {EventType::Guided, State::Loading, State::MainMenu},
        {EventType::Section, State::Loading, State::RewardScreen},
        {EventType::OpenDistance, State::Loading, State::RewardScreen},
    };
    // What the loading target holds when the race is left without a load.
    constexpr std::int32_t kNoKind = -1;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.type);
        game::initStateMachine();
        enter(State::Race);
        game::StateStatics& s = game::stateStatics();
        game::setLoadingTarget(kNoKind, State::Quit);
        game::setSlotEventType(0, r.type);
        showHudOf(r.type);
        game::leaveRace();
        EXPECT_EQ(requested(), r.state);
        EXPECT_EQ(s.s_loadKind, r.loadingNext ? game::kLoadMenus : kNoKind);
        EXPECT_EQ(s.s_loadNextState, r.loadingNext.value_or(State::Quit));
        EXPECT_EQ(game::hudStatics().s_hudFlags, 0);
    }
}

// The player's car driven by the race's own step for a few frames of
// `kDrivingFrame` race time, from wherever it stands: it moves.
constexpr std::int32_t kDrivingFrame = 205;
void driveOff() {
    race_testing::DrivingTest::keys({}, {});
    for (int f = 0; f < 10; ++f)
        game::updatePlayerCar(game::playerCar(), kDrivingFrame);
    ASSERT_GT(game::playerCar()->m_speed, 0);
}

TEST_F(RaceStates, OtherModesWaitForAKeyOrAPressAndStillCarsForTheChallenges) {
    // The time trial chosen on the race menu, over the game's statics
    // (the menu tables among them) with the screen not turned: presses are
    // game-space points.
    mode_choice::makeGameStatics();
    game::loopStatics().s_rotated = 0;
    mode_choice::chooseGameMode(game::GameMode::TimeTrial);
    standInSoftKeys();
    frame(100);
    released(-1);
    for (int f = 0; f < 300; ++f)
        ASSERT_FALSE(game::updateFinishOutro());
    for (std::int32_t key : {game::kFireKey, game::kSelectKey}) {
        released(key);
        EXPECT_TRUE(game::updateFinishOutro()) << key;
    }
    released(game::kPauseKey);
    EXPECT_FALSE(game::updateFinishOutro());
    press(300, 200);
    EXPECT_TRUE(game::updateFinishOutro());
    press(10, 475);
    EXPECT_FALSE(game::updateFinishOutro());

    // A challenge type waits until the player's car stands: not while it
    // drives off, but once its brake has stopped it.
    game::setSlotEventType(0, game::EventType::SecondSection);
    released(game::kFireKey);
    driveOff();
    EXPECT_FALSE(game::updateFinishOutro());
    EXPECT_EQ(game::hudStateStatics().s_finishAnimShown, 0);
    for (int f = 0; f < 200 && player()->m_speed > 0; ++f) {
        keys({game::kStarKey}, {});
        game::updatePlayerCar(player(), kDrivingFrame);
    }
    ASSERT_EQ(player()->m_speed, 0);
    released(game::kFireKey);
    EXPECT_TRUE(game::updateFinishOutro());

    // The guided race's car drives on past its last lesson: the finish
    // shows, and a press leaves, while it still moves.
    game::setSlotEventType(0, game::EventType::Guided);
    driveOff();
    released(game::kFireKey);
    EXPECT_TRUE(game::updateFinishOutro());
    EXPECT_EQ(game::hudStateStatics().s_finishShown, 1);
}

TEST_F(RaceStates, TheFinishingFrameOpensNoPauseAndAHideOpensItOnce) {
    enter(game::State::Race);
    frame(40);
    // Key 18 in an ordinary race frame opens the pause menu.
    released(game::kPauseKey);
    game::stateRace(game::kUpdate);
    EXPECT_EQ(requested(), game::State::PauseMenu);
    // The pause menu opens and resumes the race, whose controls come back.
    resumeFromPause();
    ASSERT_EQ(game::raceTouchStatics().s_raceControlsOff, 0);

    // Key 18 in the frame that finishes the race does not: the player has
    // driven past the line of the race's one lap.
    while (player()->m_lap <= game::raceStatics().s_laps)
        game::moveOnTrack(player(), game::kSegmentLength);
    game::stateRace(game::kUpdate);
    ASSERT_EQ(game::raceStatics().s_raceFinished, 1);
    EXPECT_NE(requested(), game::State::PauseMenu);
    clearRequest();

    // Back from a hide in the countdown and in the race: once each, while
    // the controls are on.
    for (auto handler : {game::stateRaceCountdown, game::stateRace}) {
        // The race run again, its countdown or race entered.
        game::resetRaceRun();
        ASSERT_FALSE(game::raceFinished());
        ASSERT_LE(player()->m_lap, game::raceStatics().s_laps);
        handler(game::kEnter);
        ASSERT_EQ(game::raceTouchStatics().s_raceControlsOff, 0);
        released(-1);
        game::loopStatics().s_resumedFromHide = 1;
        handler(game::kUpdate);
        EXPECT_EQ(requested(), game::State::PauseMenu);
        clearRequest();
        handler(game::kUpdate);
        EXPECT_EQ(requested(), std::nullopt) << "opened a second time";
        game::loopStatics().s_resumedFromHide = 0;
    }
}

// The state machine with the pause menu over the race, the current state.
game::StateStatics& pauseOverRace() {
    game::initStateMachine();
    RaceStates::enter(game::State::Race);
    RaceStates::enter(game::State::PauseMenu);
    return game::stateStatics();
}

TEST_F(RaceStates, ResumingFromThePauseRestartsTheRaceMusicOnlyIfMusicPlayedWhenItOpened) {
    race_testing::HeardSounds sounds;
    game::raceStateStatics().s_raceMusic = 2;
    game::loopStatics().s_pausedMusic = -1;
    struct Row {
        std::int32_t playing, played;
    };
    // Music 3, no sound, and sound effect 9 (no music) when the menu opened.
    for (const Row& row : {Row{3, 2}, Row{-1, -1}, Row{9, -1}}) {
        sounds.play(row.playing);
        (void)pauseOverRace();
        game::statePauseMenu(game::kEnter);
        sounds.play(-1); // the menu stopped it
        game::popState();
        (void)game::applyStateChange();
        ASSERT_EQ(game::stateStatics().s_prevState, game::State::PauseMenu);
        game::stateRace(game::kEnter);
        EXPECT_EQ(sounds.last(), row.played) << "playing " << row.playing;
    }
}

// The pause menu stops the music under it and notes whether to resume it;
// with the library's resume switch off, a pause that the canvas's return
// opened leaves both as the hide left them.
TEST_F(RaceStates, ThePauseStopsTheMusicUnlessTheResumeSwitchIsOffAfterAShow) {
    race_testing::HeardSounds sounds;
    struct Row {
        std::int8_t resumeSwitch, shown, resumeMusic;
        std::int32_t playing;
    };
    for (const Row& row : {Row{1, 0, 1, -1}, Row{1, 1, 1, -1}, Row{0, 0, 1, -1}, Row{0, 1, 0, 3}}) {
        game::config().s_soundSwitchE = row.resumeSwitch;
        sounds.play(3);
        game::menuStatics().s_resumeMusic = 0;
        (void)pauseOverRace();
        game::loopStatics().s_resumedFromHide = row.shown;
        game::statePauseMenu(game::kEnter);
        EXPECT_EQ(game::menuStatics().s_resumeMusic, row.resumeMusic)
            << int{row.resumeSwitch} << int{row.shown};
        EXPECT_EQ(sounds.last(), row.playing) << int{row.resumeSwitch} << int{row.shown};
    }
    game::loopStatics().s_resumedFromHide = 0;
    game::config().s_soundSwitchE = 1;
}

// A question over the race shows its answer 0 again when the canvas comes
// back from hiding; an ordinary frame keeps the answer highlighted.
TEST_F(RaceStates, AQuestionOverTheRaceShowsNoAgainWhenTheCanvasIsShownAgain) {
    game::StateStatics& s = pauseOverRace();
    enter(game::State::QuitRaceQuestion);
    game::stateQuitRaceConfirm(game::kEnter);
    released(game::kDownKey);
    game::stateQuitRaceConfirm(game::kUpdate);
    ASSERT_EQ(game::menuStatics().s_questionAnswer, 1);
    released(-1);
    game::stateQuitRaceConfirm(game::kUpdate);
    EXPECT_EQ(game::menuStatics().s_questionAnswer, 1);
    game::menuStatics().s_redraw = 0;
    game::loopStatics().s_resumedFromHide = 1;
    game::stateQuitRaceConfirm(game::kUpdate);
    game::loopStatics().s_resumedFromHide = 0;
    EXPECT_EQ(game::menuStatics().s_questionAnswer, 0);
    EXPECT_EQ(game::menuStatics().s_redraw, 1);
    EXPECT_EQ(s.s_stateStackDepth, 4) << "nothing chosen: the question over the pause over the race";
}

// Each entry into the countdown (also the way back from its pause) starts
// the frame-rate counter over, marks the race start for the display and
// clears the player's launch; a launch started in the go phase before a
// pause can be started again after it. The counter counts the countdown's
// frames while the display shows.
TEST_F(RaceStates, EnteringTheCountdownClearsTheLaunchAndStartsTheFrameCounter) {
    game::FpsCounterStatics& fps = game::fpsCounterStatics();
    fps.s_fpsFrames = 7;
    showHudOf(game::EventType::Laps);
    ASSERT_EQ(game::hudStatics().s_raceStartEntered, 0);
    game::stateRaceCountdown(game::kEnter);
    EXPECT_EQ(fps.s_fpsFrames, 0);
    EXPECT_EQ(game::hudStatics().s_raceStartEntered, 1);

    game::setStartPhase(game::kGoPhase);
    frame(40);
    keys({}, {game::kFireKey});
    game::stateRaceCountdown(game::kUpdate);
    ASSERT_EQ(game::startSequenceStatics().s_startBoostActive, 1);
    frame(40);
    keys({}, {});
    game::stateRaceCountdown(game::kUpdate);
    ASSERT_GT(game::drivingStatics().s_raceBoostTimer, 0);
    game::stateRaceCountdown(game::kEnter);
    EXPECT_EQ(game::startSequenceStatics().s_startBoostActive, 0);
    EXPECT_EQ(game::drivingStatics().s_raceBoostTimer, 0);
    EXPECT_EQ(game::raceStatics().s_startPhase, game::kGoPhase) << "the count stays where it was";

    // The counter counts the countdown's painted frames.
    enter(game::State::RaceCountdown);
    fps.s_fpsShown = 1;
    released(-1);
    game::stateRaceCountdown(game::kUpdate);
    game::stateRaceCountdown(game::kPaint);
    game::stateRaceCountdown(game::kUpdate);
    game::stateRaceCountdown(game::kPaint);
    fps.s_fpsShown = 0;
    EXPECT_EQ(fps.s_fpsFrames, 2);
}

TEST_F(RaceStates, TheCountdownStepsTheStartSequenceAndItsPauseKeepsThePhase) {
    game::raceStatics().s_startPhase = 0;
    showHudOf(game::EventType::Laps);
    ASSERT_EQ(game::hudStatics().s_hudPhase, 0);
    game::stateRaceCountdown(game::kEnter);
    frame(250);
    released(-1);
    game::stateRaceCountdown(game::kUpdate);
    // The sequence's first step starts the display's intro and waits for it.
    EXPECT_EQ(game::raceStatics().s_startPhase, 1);
    EXPECT_EQ(game::hudStatics().s_hudPhase, 1);
    // The pause over the count and the way back (a pop enters 41 again)
    // leave the count where it was.
    game::setStartPhase(4);
    released(game::kPauseKey);
    game::stateRaceCountdown(game::kUpdate);
    EXPECT_EQ(requested(), game::State::PauseMenu);
    EXPECT_EQ(game::raceMenuStatics().s_pauseMenuItem, 0);
    EXPECT_EQ(game::raceTouchStatics().s_raceControlsOff, 1);
    clearRequest();
    game::stateRaceCountdown(game::kEnter);
    EXPECT_EQ(game::raceStatics().s_startPhase, 4);
    EXPECT_EQ(game::raceTouchStatics().s_raceControlsOff, 0);
}

// The guided event as the race menu sets it up, each time.
TEST_F(RaceStates, TheGuidesExplanationOverTheCountEndsOnAKeyOrLeavesOnKey17) {
    frame(40);
    struct Row {
        std::int32_t released, pressed, wantTimer;
        std::optional<game::State> wantState;
    };
    for (Row r : {Row{-1, -1, -1, std::nullopt}, Row{game::kFireKey, -1, 0, std::nullopt},
                  Row{game::kSelectKey, -1, 0, std::nullopt},
                  Row{-1, game::kGuideExitKey, -1, game::State::Loading}}) {
        clearRequest();
        game::setupMode6Event();
        game::stateRaceCountdown(game::kEnter);
        released(r.released);
        if (r.pressed >= 0)
            pressed(r.pressed);
        game::stateRaceCountdown(game::kUpdate);
        EXPECT_EQ(game::eventGoalStatics().s_guideTimer, r.wantTimer) << r.released << " " << r.pressed;
        EXPECT_EQ(requested(), r.wantState) << r.released << " " << r.pressed;
        if (r.wantState == game::State::Loading) {
            EXPECT_EQ(game::stateStatics().s_loadNextState, game::State::RaceMenu);
        }
    }
}

using LeaveRaceTest = framework_testing::TouchTest;

// The way out of a race follows the current event's type; the HUD's
// element bits are cleared on every way.
TEST_F(LeaveRaceTest, LeavingARaceGoesWhereItsTypeLeads) {
    struct Case {
        game::EventType raceType;
        game::State requested, afterLoading;
        std::int32_t loadKind;
    };
    // Back to the menus through the loading state means the menus' load
    // (kind 4): a kind left at 0 would end the load at once.
    using game::EventType;
    using game::State;
    const Case cases[] = {
        {EventType::Laps, State::RaceResults, State{}, 0},
        {EventType::Distance, State::RaceResults, State{}, 0},
        {EventType::StopAndGo, State::RaceResults, State{}, 0},
        {EventType::Points, State::RaceResults, State{}, 0},
        {EventType::Collection, State::RaceEndMenu, State{}, 0},
        {EventType::Score, State::RaceEndMenu, State{}, 0},
        {EventType::Guided, State::Loading, State::MainMenu, 4},
        {EventType::Section, State::Loading, State::RewardScreen, 4},
        {EventType::None, State::Loading, State::RewardScreen, 4},
    };
    game::initEventSlots();
    game::EventSlotStatics& slots = game::eventSlotStatics();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raceType);
        game::initStateMachine();
        for (State state : {State::Loading, State::RaceEndMenu, State::TrackFlyover, State::Race})
            game::pushState(state);
        game::stateStatics().s_loadNextState = State{};
        game::stateStatics().s_loadKind = 0;
        // No type: no event in the current slot.
        slots.s_currentEvent = c.raceType == EventType::None ? game::kEventSlots : 0;
        game::setSlotEventType(0, c.raceType);
        showHudOf(c.raceType);
        game::leaveRace();
        EXPECT_EQ(game::hudStatics().s_hudFlags, 0);
        EXPECT_EQ(game::stateStatics().s_nextState, c.requested);
        EXPECT_EQ(game::stateStatics().s_loadNextState, c.afterLoading);
        EXPECT_EQ(game::stateStatics().s_loadKind, c.loadKind);
    }
}

} // namespace
