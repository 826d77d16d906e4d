#pragma once

// The game's static initialisation, run once on the first thread after the
// runtime has cleared the statics and loaded the constant strings, before
// the MIDlet exists: the library configuration, the screen buffer, the
// library's own statics, the layout and tuning values and `cGame`'s
// constant tables, then the initialisers that later subsystems register.
//
// Screen positions are written for a 240 x 320 design and scaled once to
// the configured screen; tuning values are written in thousandths and
// angles in degrees, and converted once to fixed point.

#include "game/framework/States.h"
#include "runtime/Array.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"

#include <cstdint>
#include <initializer_list>
#include <optional>

namespace game {

// The menus whose tables `cGame::staticInit` builds, and the three rows of
// each: item text ids, target states, and the help text id per item that
// the scrolling help line shows (the pause menus have none).
enum MenuTable : std::int32_t {
    kMainMenu,
    kModeMenu,
    kRaceMenu,
    kBonusMenu,
    kPauseMenu,
    kPauseMenuShort,
    kMenuTableCount,
};
enum MenuRow : std::int32_t { kMenuTexts, kMenuTargets, kMenuHelp, kMenuRowCount };

// Each menu's rows, one int[] per item: the main menu (state 6), the mode
// menu (15), the race menu (17), the bonus menu's three pictures (18; their
// texts are the names painted above them) and the two pause lists, the
// full one and the one without the restart.
struct GameTables {
    rt::IntArray* s_mainMenuTexts = nullptr;
    rt::IntArray* s_mainMenuTargets = nullptr;
    rt::IntArray* s_mainMenuHelp = nullptr;
    rt::IntArray* s_modeMenuTexts = nullptr;
    rt::IntArray* s_modeMenuTargets = nullptr;
    rt::IntArray* s_modeMenuHelp = nullptr;
    rt::IntArray* s_raceMenuTexts = nullptr;
    rt::IntArray* s_raceMenuTargets = nullptr;
    rt::IntArray* s_raceMenuHelp = nullptr;
    rt::IntArray* s_bonusMenuTexts = nullptr;
    rt::IntArray* s_bonusMenuTargets = nullptr;
    rt::IntArray* s_bonusMenuHelp = nullptr;
    rt::IntArray* s_pauseMenuTexts = nullptr;
    rt::IntArray* s_pauseMenuTargets = nullptr;
    rt::IntArray* s_shortPauseMenuTexts = nullptr;
    rt::IntArray* s_shortPauseMenuTargets = nullptr;
    RT_REFERENCE_FIELDS(GameTables, rt::NoReferenceBase, s_mainMenuTexts, s_mainMenuTargets, s_mainMenuHelp,
                        s_modeMenuTexts, s_modeMenuTargets, s_modeMenuHelp, s_raceMenuTexts,
                        s_raceMenuTargets, s_raceMenuHelp, s_bonusMenuTexts, s_bonusMenuTargets,
                        s_bonusMenuHelp, s_pauseMenuTexts, s_pauseMenuTargets, s_shortPauseMenuTexts,
                        s_shortPauseMenuTargets)
};

inline GameTables& gameTables() {
    return rt::statics<GameTables>();
}
// Row `row` of menu `menu`; null when out of range or when the menu has no
// such row.
rt::IntArray* menuRow(std::int32_t menu, std::int32_t row);
// Makes `values` row `row` of menu `menu` (nothing for a row the menu does
// not have); the static initialisation fills every table this way.
void setMenuRow(std::int32_t menu, std::int32_t row, rt::IntArray* values);
// The state item `item` of `menu` leads to; none when the item has no
// target (in the pause menus: back to the race) or is out of range.
std::optional<State> menuTarget(std::int32_t menu, std::int32_t item);
// A target row as the tables hold it: a state's number per item, -1 for
// an item without a target.
rt::IntArray* menuTargetRow(std::initializer_list<std::optional<State>> targets);

// A height of the 240 x 320 design on the configured screen: height * c /
// 320, truncated towards zero. The menu layout takes its area and item
// pitch from it.
std::int32_t layoutY(std::int32_t design);
// The off-screen redirect's flags from the configuration (enabled by
// `s_offscreenRedirect`, nothing requested) and, when enabled, its table.
// Part of the library's static initialisation.
void initOffscreenRedirect();

// (c << fixed-point shift) / 1000, truncated.
std::int32_t tuning(std::int32_t thousandths);
// c * (1 << angle shift) / 360, truncated.
std::int32_t degrees(std::int32_t degrees);

// Everything after the constant strings, in order.
void initializeGameStatics();

} // namespace game
