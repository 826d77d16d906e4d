#pragma once

// Two screens reached from the menus: the bonus menu (`State::BonusMenu`), a
// row of three pictures, each named below it, of which the unlocked ones can be
// chosen, and the notice (`State::PromotionNotice`) shown before the promotion
// screen opens. The notice's look serves every message the game gives the
// player on a screen of its own (a race that could not be loaded, Loading.h).
// The demo's bonus menu is the career: its pictures are the first three cups,
// and choosing one opens the cup selection (through the racer list) on that
// cup.
//
// Game thread only.

#include "game/framework/States.h"
#include "game/framework/TextIds.h"
#include <cstdint>

namespace game {

// A notice: text `text` of the loaded table broken into lines of at most
// `kNoticeWidth` pixels in the middle of a black screen, and near the
// bottom, while `promptShown`, the menus' prompt to tap the screen. A
// notice's text fits `kNoticeLines` lines (datacheck holds the data to it).
inline constexpr std::int32_t kNoticeWidth = 440;
inline constexpr std::int32_t kNoticeLines = 4;
void paintNotice(std::int32_t text, bool promptShown);

// The handlers of the bonus menu (state 18) and the notice before the
// promotion screen (37).
void stateMenu18(std::int32_t message);
void stateMenu37(std::int32_t message);

// Registers the handlers of the bonus menu and the notice.
void registerMenuScreens();

} // namespace game
