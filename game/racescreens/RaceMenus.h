#pragma once
// The states that stand over a running or finished race: the pause menu
// (`State::PauseMenu`) with its options (`State::RaceOptions`) and help
// (`State::RaceHelp`), the three yes/no questions (`State::ExitQuestion` leaves
// the game, `State::QuitRaceQuestion` quits the race, `State::RestartQuestion`
// restarts it) and the menu after a race (`State::RaceEndMenu`). Each paints
// the race below it first (`paintRaceState`, RaceStates.h), whose picture shows
// the state `pictureState` names (game/race/view/RaceView.h); the menus' values
// live with the race (`RaceMenuStatics`, game/race/state/RaceState.h).
//
// Game thread only.
#include "game/framework/States.h"

#include <cstdint>

namespace game {

// The pause menu's items: the full menu, or the short one (no restart) in
// a championship or the guided race.
bool isShortPauseMenu();
// Whether the current event is the last of its list.
bool isLastEvent();
// Whether the after-race menu offers the next race: the lap race
// (`GameMode::LapRace`), the next track is loaded and unlocked.
bool isNextRaceOffered();
// Where the after-race menu's leave loads the menus into: the last sliding
// menu the player left on the way to the race (the main menu, the mode menu
// or the race menu), the main menu when none was.
State menuToReturnTo();

// The help over the race (`State::RaceHelp`) draws its page in the question
// box's frame for three answers, its lines broken to that frame's width less a
// margin on each side, centred under the title. The box is drawn from its
// centre and its frame n is made for n answers: the frame of one answer is too
// low for a page of help, and a page set at a fixed point near the screen's
// left edge would lie outside a box centred on the screen.
//
// The options over the race (`State::RaceOptions`) save the progress on the
// sound switch as on the vibration switch, as the pause menu's sound item does
// (and the front end's options as they are left): a player who turns the sound
// off and then leaves the game from the race finds it off at the next start.
inline constexpr std::int32_t kRaceHelpBoxFrame = 3;
inline constexpr std::int32_t kRaceHelpMargin = 28;
// The width the help page's lines are broken to (0 while the question box
// is not loaded).
std::int32_t raceHelpLineWidth();

// The handlers of the pause menu, its options and help, the three
// questions (exit, quit the race, restart) and the after-race menu, and
// their registration.
void statePauseMenu(std::int32_t message);
void stateRaceOptions(std::int32_t message);
void stateRaceHelp(std::int32_t message);
void stateExitConfirm(std::int32_t message);
void stateQuitRaceConfirm(std::int32_t message);
void stateRestartConfirm(std::int32_t message);
void stateRaceEndMenu(std::int32_t message);
void registerRaceMenus();

} // namespace game
