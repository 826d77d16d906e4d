#pragma once

// Two screens reached from the menus: the options (`State::Options`), whose
// first item switches the sound and whose second, offered once the third
// progress mask's bit 3 is set, asks whether to reset the saved progress
// (`State::ResetQuestion`); and the text screen (`State::TextScreen`), a
// page of texts 216 to 259 scrolling up 2 pixels a frame, 4 while game key 2
// or 14 is held, and starting again.
//
// The options are drawn where their taps land, the sound item naming the
// switch's state. They save the progress when they are left, and with it
// the player's sound choice (SoundRequests.h), which the next start offers
// first in the sound question, or keeps when the question is skipped.
//
// Game thread only.

#include "game/framework/States.h"
#include "game/framework/TextIds.h"

#include <cstdint>

namespace game {

// The text screen's lines (`kTextPageStartText` to `kTextPageEndText`): its
// rows and their pitch.
inline constexpr std::int32_t kPageTop = 80;
inline constexpr std::int32_t kPageLinePitch = 28;
inline constexpr std::int32_t kPageScroll = 2;
inline constexpr std::int32_t kPageFastScroll = 4;

// The handlers of the options (state 30) and the scrolling text screen (32).
void stateMenu30(std::int32_t message);
void stateMenu32(std::int32_t message);
// The text screen's first line shown now (an index from 215); the tests
// read it, as the screen's statics are this file's own.
std::int32_t textPageLine();
// Registers the handlers of the options and the text screen.
void registerOptionScreens();

} // namespace game
