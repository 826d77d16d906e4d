/*
 * Runs the race's view steps around the painter. Before it, the camera is published, the general
 * view pass runs, then the HUD's steps; after it come the matching closing steps. `pictureState`
 * maps each menu shown over a paused race back to the paused state, so the HUD follows the race
 * underneath the menu.
 */
#include "game/race/view/RaceView.h"

#include "game/framework/LoopStatics.h"
#include "game/race/sim/HudState.h"
#include "game/race/sim/RaceCamera.h"
#include "game/race/state/RaceState.h"
#include "game/race/view/ViewPass.h"

namespace game {

State pictureState() {
    const State state = stateStatics().s_state;
    switch (state) {
    case State::PauseMenu:
    case State::RaceOptions:
    case State::RaceHelp:
    case State::ExitQuestion:
    case State::QuitRaceQuestion:
    case State::RestartQuestion:
        return raceMenuStatics().s_pausedState;
    default:
        return state;
    }
}

bool isHudPictured() {
    const State state = pictureState();
    return state == State::RaceCountdown || (state == State::Race && !raceFinished());
}

// The intro advances only on the countdown's picture, and before `hudViewPass` runs.
void raceHudViewPass() {
    if (pictureState() == State::RaceCountdown)
        updateHudIntro(loopStatics().s_frameMs);
    if (isHudPictured())
        hudViewPass();
}

void raceHudClosingPass() {
    if (isHudPictured())
        hudClosingPass();
}

void runRaceViewPass() {
    publishCameraToView();
    runViewPass();
    raceHudViewPass();
}

void finishRaceViewPass() {
    finishViewPass();
    raceHudClosingPass();
}

} // namespace game
