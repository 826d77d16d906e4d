/*
 * Shows a finished race's result while the race keeps stepping under it, driven by a phase counter
 * in `raceResultsStatics`. Phase 0 reveals the rows, and in a championship phases 1 and 2 slide
 * the panel out and back in. Phase 3 counts each racer's shown cup points up to the awarded ones,
 * and phase 4 shows the standings. `s_resultsReady` gates the keys in each phase. `enterResults`
 * resets the counters, so every visit starts at phase 0.
 */
#include "game/racescreens/ResultsScreen.h"

#include "game/framework/Keys.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/States.h"
#include "game/framework/Touch.h"
#include "game/race/data/RacerData.h"
#include "game/race/sim/RaceCamera.h"
#include "game/race/sim/RaceFrame.h"
#include "game/race/sim/RaceResults.h"
#include "game/race/state/Blink.h"
#include "game/race/state/DrivingTuning.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "game/racescreens/RaceMenus.h"
#include "game/racescreens/RaceStates.h"

namespace game {

namespace {

bool keyToGoOn(std::int32_t key) {
    return key == kSelectKey || key == kFireKey || isPressOnScreen();
}

// A championship's points are awarded once, on entry, and phase 3 later counts the display up to
// them. The row count is capped: a race with kResultsRowsShown racers or fewer shows all of them,
// and a larger race shows kResultsRowsShown.
void enterResults() {
    RaceResultsStatics& s = raceResultsStatics();
    if (isChampionship())
        awardCupPoints();
    setSoftKeys(-1, -1);
    // The start-up blink of the race's texts, in the race's seconds.
    startBlink(cameraStatics().s_blinkStartPeriod);
    s.s_resultsRows = racerCount() < kResultsRowsShown + 1 ? racerCount() : kResultsRowsShown;
    s.s_resultsRow = 0;
    s.s_resultsSlide = 0;
    s.s_resultsPhase = 0;
    s.s_resultsReady = 0;
}

// In a championship the panel starts full and phase 1 slides it out. Outside one, the last event
// goes back to the after-race menu and any other event loads the next race into its flyover.
void leaveRows() {
    RaceResultsStatics& s = raceResultsStatics();
    if (isChampionship()) {
        s.s_resultsSlide = kResultsSlideFull;
        s.s_resultsPhase = 1;
        s.s_resultsReady = 0;
    } else if (isLastEvent()) {
        backToState(State::RaceEndMenu);
    } else {
        setLoadingTarget(kLoadNextRace, State::TrackFlyover);
        backToState(State::Loading);
    }
}

void updateResults() {
    RaceResultsStatics& s = raceResultsStatics();
    RaceStatics& race = raceStatics();
    const std::int32_t ms = loopStatics().s_frameMs;
    // The frame's milliseconds as 1/4096ths of a second: 50 ms gives (50 << 12) / 1000 = 204800 /
    // 1000 = 204.
    race.s_raceFrameTime = (ms << 12) / 1000;
    raceStep(race.s_raceFrameTime);
    // The player car's heading is reset to 0 after every step, while the results show.
    if (cEntity* player = playerCar())
        player->m_heading = 0;
    const std::int32_t key = getReleasedKey();
    (void)advanceBlinkTimer(race.s_raceFrameTime);
    switch (s.s_resultsPhase) {
    case 0:
        if (stateStatics().s_gameMode == GameMode::LapRace) {
            // The lap race slides each row in by kResultsSlideStep until it is full, then resets
            // the slide for the next row. The row counter runs up to `s_resultsRows` itself before
            // the ready flag is set.
            if (s.s_resultsSlide < kResultsSlideFull) {
                s.s_resultsSlide += kResultsSlideStep;
            } else if (s.s_resultsRow < s.s_resultsRows) {
                s.s_resultsSlide = 0;
                ++s.s_resultsRow;
            } else {
                s.s_resultsReady = 1;
            }
        } else {
            // The time trial, stop-and-go and points show their rows at once; a mode
            // without rows has nothing to wait for.
            s.s_resultsReady = 1;
        }
        if (s.s_resultsReady && keyToGoOn(key))
            leaveRows();
        break;
    case 1:
        // Phase 1 slides the panel out to 0 and phase 2 slides it back in. Phase 2 clamps only
        // once the slide has passed kResultsSlideFull.
        s.s_resultsSlide -= kResultsSlideStep;
        if (s.s_resultsSlide <= 0) {
            s.s_resultsSlide = 0;
            s.s_resultsPhase = 2;
        }
        break;
    case 2:
        s.s_resultsSlide += kResultsSlideStep;
        if (s.s_resultsSlide > kResultsSlideFull) {
            s.s_resultsSlide = kResultsSlideFull;
            s.s_resultsPhase = 3;
        }
        break;
    case 3: {
        s.s_resultsReady = 1;
        // Each frame, every racer's shown points rise by one toward the awarded points. The count
        // therefore takes as many frames as the largest gap, and the phase is ready only on a
        // frame where nothing rose.
        for (std::int32_t i = 0; i < racerCount(); ++i) {
            const std::int32_t seat = cupSeat(racerAt(i));
            if (intAt(s.s_cupShownPoints, seat) < intAt(s.s_cupPoints, seat)) {
                addIntAt(s.s_cupShownPoints, seat, 1);
                s.s_resultsReady = 0;
            }
        }
        if (s.s_resultsReady && keyToGoOn(key)) {
            s.s_resultsReady = 0;
            s.s_resultsPhase = 4;
            // On going on, every seat's shown points are set to the awarded ones, including seats
            // that no racer holds, before the standings are updated. Without a points table the
            // copy does nothing.
            for (std::int32_t seat = 0; s.s_cupPoints && seat < s.s_cupPoints->length(); ++seat)
                setIntAt(s.s_cupShownPoints, seat, intAt(s.s_cupPoints, seat));
            updateCupStandings();
        }
        break;
    }
    case 4:
        // The standings have no animation: ready at once.
        s.s_resultsReady = 1;
        if (keyToGoOn(key)) {
            ++s.s_cupRace;
            if (s.s_cupRace >= kCupRaces) {
                // Over: the end screen reads the points, and the next
                // championship begins at its first race.
                s.s_cupRace = 0;
                setLoadingTarget(kLoadMenus, State::RewardScreen);
            } else {
                setLoadingTarget(kLoadNextRace, State::TrackFlyover);
            }
            backToState(State::Loading);
        }
        break;
    default:
        break;
    }
}

} // namespace

// `kExit` and any other message are ignored.
void stateRaceResults(std::int32_t message) {
    switch (message) {
    case kEnter:
        enterResults();
        break;
    case kUpdate:
        updateResults();
        break;
    case kPaint:
        paintRaceState();
        break;
    default:
        break;
    }
}

} // namespace game
