/*
 * Carries a race from its opening camera shots to the moment it is left. The flyover and the racer
 * intro share `preRaceState`, and each pushes its next state when its camera ends or the player
 * skips. The countdown then steps the start sequence, and the race state steps the race until it
 * finishes. Both turn the race touch's controls on at entry, and `pauseOnRequest` turns them off
 * before it pushes the pause menu. After the finish the race state asks `updateFinishOutro` each
 * frame whether to leave, then calls `leaveRace`, which chooses by the event's type where to go.
 */
#include "game/racescreens/RaceStates.h"

#include "game/data/SoundRequests.h"
#include "game/framework/Keys.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/Overlay.h"
#include "game/framework/Seams.h"
#include "game/framework/SoundIds.h"
#include "game/framework/States.h"
#include "game/framework/Touch.h"
#include "game/race/assembly/RaceSetup.h"
#include "game/race/data/RaceKernel.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/HudState.h"
#include "game/race/sim/RaceCamera.h"
#include "game/race/sim/RaceEntity.h"
#include "game/race/sim/RaceFrame.h"
#include "game/race/sim/RaceGuide.h"
#include "game/race/sim/RaceTouch.h"
#include "game/race/sim/StartSequence.h"
#include "game/race/state/Blink.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "game/race/view/RaceView.h"
#include "game/race/view/ViewPass.h"
#include "game/racepaint/RaceOverlays.h"
#include "game/racescreens/RaceMenus.h"
#include "game/sprite/TextLayout.h"
#include "game/ui/MenuStatics.h"
#include "runtime/Exceptions.h"
#include "runtime/StaticClass.h"

namespace game {

namespace {

// Soft-key label ids for `setSoftKeys`. The pre-race states show the skip label on the left key,
// the countdown and the running race show the pause label, and `kNoLabel` leaves a key blank.
constexpr std::int32_t kPauseLabel = 4;
constexpr std::int32_t kSkipLabel = 3;
constexpr std::int32_t kNoLabel = -1;
// `playRaceMusic` treats a remembered paused music id in [0, kMusicCount) as music that was
// playing.
constexpr std::int32_t kMusicCount = kLastMusic + 1;

// The loop's frame length in milliseconds, turned into the time units that the blink and the
// camera steps take.
std::int32_t frameTime() {
    return frameMsToTime(loopStatics().s_frameMs);
}

// The key is read even when the camera has ended, so its release is consumed either way. Here the
// pause key skips just as fire or select do, because `preRaceState` never calls `pauseOnRequest`.
bool leavesPreRace(bool ended) {
    const std::int32_t key = getReleasedKey();
    return ended || key == kPauseKey || key == kFireKey || key == kSelectKey || isPressOnScreen() ||
           touchSoftKeys();
}

// The flyover and the racer intro differ only in how the camera starts,
// how it steps (answering whether it has ended) and where they lead.
void preRaceState(std::int32_t message, void (*placeCamera)(), bool (*stepCamera)(std::int32_t), State next) {
    // On entry the race is set up if no earlier state did it, the camera is placed, the race
    // controls are switched off and the blink starts. On update the camera step runs before the
    // keys are looked at, because its result is the argument to `leavesPreRace`, so the camera
    // also moves on the frame that is skipped. `kExit` falls to the default and does nothing here.
    switch (message) {
    case kEnter:
        ensureRaceSetUp();
        placeCamera();
        setSoftKeys(kSkipLabel, kNoLabel);
        raceTouchStatics().s_raceControlsOff = 1;
        startBlink(cameraStatics().s_blinkStartPeriod);
        break;
    case kUpdate: {
        const std::int32_t dt = frameTime();
        (void)advanceBlinkTimer(dt);
        if (leavesPreRace(stepCamera(dt)))
            pushState(next);
        break;
    }
    case kPaint:
        paintRaceState();
        break;
    default:
        break;
    }
}

// The pause menu over the race: on key 18, or once when the canvas came
// back from hiding while the controls are on.
void pauseOnRequest(std::int32_t releasedKey) {
    // The pause key opens the menu whether or not the controls are on. Setting `s_raceControlsOff`
    // before the push limits the resume case to a single push, because that case needs the
    // controls on. The menu always opens on its first item.
    RaceTouchStatics& touch = raceTouchStatics();
    if (releasedKey == kPauseKey || (loopStatics().s_resumedFromHide && !touch.s_raceControlsOff)) {
        touch.s_raceControlsOff = 1;
        raceMenuStatics().s_pauseMenuItem = 0;
        pushState(State::PauseMenu);
    }
}

// Music is wanted when the race comes straight from the countdown, when the menus asked for it to
// resume, or when a valid paused id is remembered. Nothing is requested once the race is finished.
// A player car in the ghost state gets the strike music instead of the race's own; a missing
// player car gets the race's music.
void playRaceMusic(bool fromCountdown) {
    const RaceStateStatics& s = raceStateStatics();
    const std::int32_t remembered = loopStatics().s_pausedMusic;
    const bool wanted =
        fromCountdown || menuStatics().s_resumeMusic || (remembered >= 0 && remembered < kMusicCount);
    const cEntity* player = playerCar();
    if (!wanted || raceFinished())
        return;
    requestSound(player && player->m_state == CarState::Ghost ? kStrikeMusic : s.s_raceMusic);
}

} // namespace

// The view pass must run before the picture and be closed after it. The results state calls this
// too, so its frames show the race beneath them.
void paintRaceState() {
    runRaceViewPass();
    paintRacePicture();
    finishRaceViewPass();
}

// The press counts as absent only when both latched coordinates are `kNoPoint`. On a 240 by 320
// screen the play area is every y from 0 to 299 (320 - 21) whatever the x. For y from 300 to 319
// it is only the x between the latched left margin and 240 minus the right margin. A negative y
// fails both tests.
bool isPressInPlayArea() {
    const TouchStatics& touch = touchStatics();
    const std::int32_t x = touch.s_latchedPressX;
    const std::int32_t y = touch.s_latchedPressY;
    if (x == kNoPoint && y == kNoPoint)
        return false;
    const std::int32_t width = screenWidth();
    const std::int32_t height = screenHeight();
    if (y >= 0 && y <= height - kSoftKeyStrip)
        return true;
    return x >= touch.s_latchedLeftSoftKeyMargin && x <= width - touch.s_latchedRightSoftKeyMargin &&
           y > height - kSoftKeyStrip && y < height;
}

// The results are pushed over the race, and `stateRaceResults` keeps stepping the race under them;
// every other outcome uses `backToState`.
void leaveRace() {
    hudStatics().s_hudFlags = 0;
    switch (currentEventType()) {
    case EventType::Laps:
    case EventType::Distance:
    case EventType::StopAndGo:
    case EventType::Points:
        pushState(State::RaceResults);
        break;
    case EventType::Collection:
    case EventType::Score:
        backToState(State::RaceEndMenu);
        break;
    case EventType::Guided:
        setLoadingTarget(kLoadMenus, State::MainMenu);
        backToState(State::Loading);
        break;
    default:
        setLoadingTarget(kLoadMenus, State::RewardScreen);
        backToState(State::Loading);
        break;
    }
}

// Both overlay flags are cleared at the start of every call, so they hold only this frame's
// answer. For an event type in neither group the flags stay 0 and the call returns false.
// Otherwise fire or select leaves as soon as the finish is shown. Without those keys, a lap-race
// game past its outro time leaves the same way, and so does a press in the play area; anything
// else returns false.
bool updateFinishOutro() {
    RaceStateStatics& s = raceStateStatics();
    HudStateStatics& overlay = hudStateStatics();
    const RaceStatics& race = raceStatics();
    overlay.s_finishAnimShown = 0;
    overlay.s_finishShown = 0;
    const EventType type = currentEventType();
    // The second group is a range test over `EventType` from `Guided` to `OpenDistance`, so it
    // depends on the order of the enum's declaration.
    if (type == EventType::Laps || type == EventType::Distance || type == EventType::StopAndGo ||
        type == EventType::Points || type == EventType::Collection || type == EventType::Score) {
        if (type != EventType::Collection && type != EventType::Score)
            s.s_outroTime += race.s_raceFrameTime;
        overlay.s_finishAnimShown = 1;
        if (advanceFinishAnimation())
            overlay.s_finishShown = 1;
    } else if (type >= EventType::Guided && type <= EventType::OpenDistance) {
        // The guided race's car drives on after its last lesson, so its
        // finish shows at once; the others show it once the car stands.
        const cEntity* player = playerCar();
        // The car counts as standing only when its speed is 0 and the camera's extra distance is
        // back to 0. A missing player car never stands.
        const bool standing = player && player->m_speed == 0 && cameraStatics().s_cameraExtraDistance == 0;
        if (type == EventType::Guided || standing) {
            overlay.s_finishAnimShown = 1;
            // Without a race result the finish is marked shown at once. With a result it is marked
            // only on a frame where `advanceFinishAnimation` returns true.
            if (!race.s_raceResult || advanceFinishAnimation())
                overlay.s_finishShown = 1;
        }
    }
    (void)advanceBlinkTimer(race.s_raceFrameTime);
    // The key is read once per call. Fire and select bypass both the auto-leave timer and the
    // play-area test.
    const std::int32_t key = getReleasedKey();
    if (key != kFireKey && key != kSelectKey) {
        if (stateStatics().s_gameMode == GameMode::LapRace && s.s_outroTime > s.s_outroAutoLeave)
            return overlay.s_finishShown;
        if (!isPressInPlayArea())
            return false;
    }
    return overlay.s_finishShown;
}

// The flyover handles `kExit` itself by clearing the request to resume music, and never passes it
// to `preRaceState`. Its camera starts at path point 0. A lap event goes on to the racer intro;
// any other goes straight to the countdown.
void stateTrackFlyover(std::int32_t message) {
    if (message == kExit)
        menuStatics().s_resumeMusic = 0;
    else
        preRaceState(
            message,
            [] {
                cameraStatics().s_cameraPathPoint = 0;
                startCameraPath(0);
            },
            stepCameraPath, currentEventType() == EventType::Laps ? State::RacerIntro : State::RaceCountdown);
}

// Resets the camera, sweeps it over the racers, and always leads to the countdown.
void stateRacerIntro(std::int32_t message) {
    preRaceState(message, resetCamera, stepCameraOverRacers, State::RaceCountdown);
}

// The key is read before the start sequence steps, and the pause check comes after the step. A
// frame on which `stepState41` leaves an exception pending therefore returns before it opens a
// pause menu.
void stateRaceCountdown(std::int32_t message) {
    switch (message) {
    case kEnter:
        ensureRaceSetUp();
        placeCameraBehindPlayer();
        // The guide's explanation shows until a key or a press.
        eventGoalStatics().s_guideTimer = -1;
        setSoftKeys(kPauseLabel, kNoLabel);
        resetFpsCounter();
        hudStatics().s_raceStartEntered = 1;
        raceTouchStatics().s_raceControlsOff = 0;
        clearStartLaunch();
        break;
    case kUpdate: {
        (void)touchRaceStartButtons();
        const std::int32_t key = getReleasedKey();
        // The guide's explanation over the start can leave the guide; the
        // overlay only draws it.
        if (guidedMode() && eventGoalStatics().s_guideTimer < 0 &&
            eventGoalStatics().s_guideStep < kGuideSteps && isGuideExitAsked()) {
            leaveGuide();
            return;
        }
        // The guide's explanation holds the count before its first number,
        // and the count starts once the player has read it and tapped: a
        // count that ran under it started the race, the car driving off by
        // itself, while a dark text still covered the top of the screen and
        // the player had not yet read what the first lesson asks.
        const bool explaining = guidedMode() && eventGoalStatics().s_guideTimer < 0 &&
                                eventGoalStatics().s_guideStep < kGuideSteps;
        // While the guide explains, the sequence still steps until its phase reaches 1, then
        // holds: at phase 0 it steps, at phase 1 with the explanation showing it does not. Outside
        // the guided race it steps every frame.
        if (!explaining || raceStatics().s_startPhase < 1)
            stepState41();
        if (rt::exceptionPending())
            return;
        // Fire, select or a press on the screen sets the guide's timer to 0, which ends the
        // explanation. The same write happens in any race.
        if (key == kFireKey || key == kSelectKey || isPressOnScreen())
            eventGoalStatics().s_guideTimer = 0;
        pauseOnRequest(key);
        break;
    }
    case kPaint:
        paintRaceState();
        break;
    case kExit: {
        // On leaving, the engine sound is requested unless the player's car exists and is in gear
        // 1.
        const cEntity* player = playerCar();
        if (!player || player->m_gear != 1)
            requestSound(kEngineSound);
        break;
    }
    default:
        break;
    }
}

void stateRace(std::int32_t message) {
    switch (message) {
    case kEnter:
        ensureRaceSetUp();
        // After the finish the left soft key is blank, so re-entering a finished race offers no
        // pause label.
        setSoftKeys(raceFinished() ? kNoLabel : kPauseLabel, kNoLabel);
        raceTouchStatics().s_raceControlsOff = 0;
        // `fromCountdown` is true only when the previous state was the countdown. A return from
        // the pause menu relies on the remembered music or the menus' resume request instead.
        playRaceMusic(stateStatics().s_prevState == State::RaceCountdown);
        break;
    case kUpdate: {
        (void)touchRaceStartButtons();
        const std::int32_t key = getReleasedKey();
        // Once the race is finished the soft keys are blanked every frame, before the race step.
        if (raceFinished())
            setSoftKeys(kNoLabel, kNoLabel);
        updateRace();
        if (rt::exceptionPending())
            return;
        // Read after the race frame: the frame that finishes the race opens
        // no pause menu.
        if (!raceFinished())
            pauseOnRequest(key);
        else if (updateFinishOutro())
            leaveRace();
        break;
    }
    case kPaint:
        paintRaceState();
        break;
    default:
        break;
    }
}

// Maps each of the four states to its handler. Each handler switches on the framework's enter,
// update, paint and exit messages.
void registerRaceStates() {
    setStateHandler(State::TrackFlyover, stateTrackFlyover);
    setStateHandler(State::RacerIntro, stateRacerIntro);
    setStateHandler(State::RaceCountdown, stateRaceCountdown);
    setStateHandler(State::Race, stateRace);
}

} // namespace game
