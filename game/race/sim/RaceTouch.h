#pragma once
// The race's touch controls: the zones of the race button, the screen's
// halves, the HUD panel and button, the bottom button and the pause button,
// tested against the stylus as the framework latches it (Touch.h).
//
// Game thread only.
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"

#include <cstdint>

namespace game {

// Frames the pointer stays on the HUD button before it counts.
inline constexpr std::int32_t kHudButtonHoldFrames = 21;

struct RaceTouchStatics {
    // The in-race touch controls and the automatic pause are off: set in
    // the flyover, the racer intro and when the pause menu opens.
    std::int8_t s_raceControlsOff = 0;
    // Frames the pointer has stayed on the HUD button.
    std::int32_t s_hudButtonFrames = 0;
    // The item button is held: the latched point lies on it. Kept by
    // `touchHudButtons` on each step of the player's car, cleared by the
    // press that uses the item; the head-up display lights the button by it.
    std::int8_t s_hudButtonHeld = 0;

    RT_NO_REFERENCE_FIELDS(RaceTouchStatics, rt::NoReferenceBase)
};

inline RaceTouchStatics& raceTouchStatics() {
    return rt::statics<RaceTouchStatics>();
}

// In the race state only: the latched pointer lies in the band across the
// left half of the screen as high as the action button (of
// `kRaceTouchSprite`), centred on the screen's middle row, edges included, and neither on
// the action button nor on the HUD panel.
bool isPointerOnRaceLeftHalf();
// False while the controls are off, or unless the player's car listens to the
// button (`kHeldButtonDriveMode`) or the race is the guided one. Counts the
// frames the pointer stays on the HUD button (zones built on first use); on the
// 21st the count restarts, the car's drive mode becomes -1 and the answer is
// true. A frame off the button answers false and keeps the count.
bool isHudButtonHeld();

// The fixed zones of the race's controls, tested against the held stylus
// (the latched point for the bottom button outside the race).
bool isPointerOnRaceButton();
bool isPointerOnRaceRightHalf();
// The coin counter (the panel that burns the coins as nitro): false after
// the pause button was used, and in the guided race's own race unless its
// event is a section; else the latched point lies on the counter where the
// display draws it, the coin plate and the gauge under it (y 67 in the
// guided race, 90 otherwise). The zone is measured by the counter's own
// frames, not by the display's numbers: those are the lap counter's big
// digits, and a zone twice their size reached down over the left steering
// arrow, which then answered only beside the counter.
bool isPointerOnHudPanel();
bool isPointerOnBottomButton();
bool isPointerOnBottomButtonInRace();
// In the race: a press went down this frame on the bottom button.
bool isPressOnBottomButtonInRace();
void buildPauseButtonZone();
// In the countdown and the race: the pause button's frame; a press on it
// marks the button used and pushes the pause menu. Answers whether it did.
bool touchRaceStartButtons();
// The HUD button's zone: the item slot's frame at the slot's place, made once.
void buildHudButtonZones();
// The item button, the HUD button over the item slot, read where the
// player's car uses its item: builds the zone on first use, keeps the held
// flag (the latched point on the button), and answers true for a latched
// press on it, which clears the flag: the touch that uses the item, as the
// fire key does.
bool touchHudButtons();

} // namespace game
