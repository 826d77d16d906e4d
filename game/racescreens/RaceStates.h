#pragma once
// The game states through which a race is shown, started and driven: the track
// flyover (`State::TrackFlyover`), the racer intro (`State::RacerIntro`), the
// countdown (`State::RaceCountdown`) and the race (`State::Race`). The first of
// the four to be entered sets the race up. Each paints with `paintRaceState`:
// the race's view pass (game/race/view/RaceView.h), the race presentation's
// picture of the state (game/racepaint), then the view pass's closing step. The
// pause menu (`State::PauseMenu`) and the results (`State::RaceResults`) are
// the in-race menus' (RaceMenus.h, ResultsScreen.h); the countdown steps the
// start sequence (game/race/sim/StartSequence.h).
//
// Each entry into the countdown (also the way back from its pause) starts
// the frame-rate counter over, marks the race start for the display
// (`s_raceStartEntered`) and clears the player's launch, so that a start
// boost begun before a pause in the go is not carried through it.
//
// The countdown of the guided race waits for its explanation: while the
// explanation shows (the guide's timer at -1, before the first lesson) the
// start sequence stops before its first count, and the guide's leave (key
// 17 or a soft key), which the explanation offers, leaves from here. The
// explanation ends by asking for a tap; with the count running under it
// the race would start, and the car drive off, while the player still
// reads how to steer.
//
// The switches these states share with the menus and the display have one
// owner each: the controls' switch is the race touch's
// (`s_raceControlsOff`), the pause menu's selection and the music to resume
// are the menus', the finish overlay's two flags and its animation are the
// display's (HudState.h).
//
// Game thread only.
#include "game/framework/Keys.h"
#include "game/framework/States.h"

#include <cstdint>

namespace game {

// The game key that opens the pause menu: the left soft key.
inline constexpr std::int32_t kPauseKey = kLeftSoftKey;
// The height of the bottom strip a press in the outro must stay out of,
// except between the soft keys.
inline constexpr std::int32_t kSoftKeyStrip = 21;

// The picture of a race state, for the states over a race too: the view
// pass, the presentation's painting of `pictureState`, the closing step.
void paintRaceState();

void stateTrackFlyover(std::int32_t message);
void stateRacerIntro(std::int32_t message);
void stateRaceCountdown(std::int32_t message);
void stateRace(std::int32_t message);
// Registers the handlers above for their four states.
void registerRaceStates();

// After the finish, once per frame: whether the race may be left now. Sets
// the finish overlay's flags (`hudStateStatics`).
bool updateFinishOutro();
// Whether this frame's press lies in the play area: above the bottom strip,
// or inside it between the soft keys' margins latched with the press
// (`latchPointer`). False without a press.
bool isPressInPlayArea();
// After the finish: the head-up display's element bits cleared, then on by
// the current event's type: the results after laps, a distance, a
// stop-and-go or points, back to the after-race menu after a collection or
// a score, and through the menus' load to the main menu after the guided
// race or to the championship's reward screen after any other.
void leaveRace();

} // namespace game
