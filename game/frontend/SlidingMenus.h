#pragma once

// The sliding menus: the main menu (`State::MainMenu`) and the two mode menus
// (`State::ModeMenu`, `State::RaceMenu`).
// A choice blinks its item for 8 frames, then the items slide out to the
// left one after another, and only then is the choice carried out (a state
// pushed). Entering the menu, also when a pushed state pops back to it,
// brings every item back; so does a choice without a target.

#include "game/data/Progress.h"
#include "game/framework/States.h"
#include "game/ui/MenuStatics.h"

#include <cstdint>

namespace game {

// Bit of the third progress mask: the first-time question was answered.
inline constexpr std::int32_t kStartQuestionAnsweredBit = 3;
static_assert((kMaskCBits >> kStartQuestionAnsweredBit & 1) != 0, "a saved mask C holding it must be taken");

// The remembered selections and the last menu left are the menus'
// (`rememberSelection`, `s_lastMenuState`, game/ui/MenuStatics.h): the race
// reads them too.

// The handlers of the main menu, the mode menu (state 15) and the race menu
// (17).
void stateMainMenu(std::int32_t message);
void stateMenu15(std::int32_t message);
void stateMenu17(std::int32_t message);

// Key map 0 for the menus: the digits 2, 4, 6 and 8 walk (game keys 8, 10,
// 12, 14) and 5 chooses (game key 11).
void mapMenuDigits();

// Registers the menu states' handlers.
void registerMenuStates();

} // namespace game
