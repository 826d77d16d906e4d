#pragma once
// The race's side of the head-up display: the values the display shows
// that move from one painted frame to the next (its intro and the lap
// display's blink, which the race frame and the countdown run, the
// collected count the gauge shows, the item slot that empties, the offer's
// time, the split's time on show and the screen shake, which the display
// takes back). They change here, in the race frame or in the view pass
// around the painter, never inside a paint: a frame leaves the same race
// state with or without a painter. The race reset and the grid placement
// start them for each run.
//
// The display's layout kind, element bits and intro values live with the
// sprite engine's HUD statics (TextLayout.h), where the race set-up starts
// them (`initHud`).
//
// Game thread only.
#include "runtime/Object.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"

#include <cstdint>

namespace game {

// Element bits of the display, in the order they are drawn.
namespace hud_bits {
inline constexpr std::int32_t kRacerStrip = 0x1;
// The lap display's blink after a completed lap: the lap counter's number
// blinks while the lap's time shows. The bit of value 4, like every bit of
// this table named by its value: every event type with laps sets it, and
// none sets the bit of value 16 (bit number 4), which would leave the
// blink to no race at all.
inline constexpr std::int32_t kLapDisplay = 0x4;
inline constexpr std::int32_t kCollectedBox = 0x200;
inline constexpr std::int32_t kLapCounter = 0x8;
inline constexpr std::int32_t kCollectedGauge = 0x80000;
inline constexpr std::int32_t kTargetTimes = 0x40;
inline constexpr std::int32_t kTargetNumbers = 0x80;
inline constexpr std::int32_t kStopZoneTime = 0x100;
inline constexpr std::int32_t kSectionTime = 0x400;
inline constexpr std::int32_t kEventTimes = 0x800;
inline constexpr std::int32_t kScore = 0x1000;
inline constexpr std::int32_t kStopGo = 0x20000;
inline constexpr std::int32_t kPoints = 0x40000;
inline constexpr std::int32_t kSecondSectionTime = 0x2000;
inline constexpr std::int32_t kSplitTimes = 0x10000;
inline constexpr std::int32_t kItemPanel = 0x100000;
} // namespace hud_bits

// A split stays on show for this many paints.
inline constexpr std::int32_t kSplitShownPaints = 51;
// The guided race's step whose overlay draws the collected gauge.
inline constexpr std::int32_t kGuideCollectStep = 7;
// The lap display's blink: the lap number shows for this long, then hides
// as long, while the lap's time shows (a quarter of a second, fixed point).
inline constexpr std::int32_t kLapBlinkInterval = 1024;

struct HudStateStatics {
    // The collected count the gauge shows: one step per painted frame
    // towards the player's `m_collected`.
    std::int32_t s_collectedShown = 0;
    // The player's segment as the display last saw it.
    std::int32_t s_hudSegment = 0; // Kept as the game keeps it; nothing reads it.
    // The lap display's blink while the race frame's `s_lapShowTimer` runs:
    // its sub-timer (fixed-point seconds), whether the lap number shows, and
    // the interval the sub-timer is reloaded with.
    std::int32_t s_lapBlinkTimer = 0;
    std::int8_t s_lapBlinkOn = 1;
    std::int32_t s_lapBlinkInterval = kLapBlinkInterval;
    // The finish overlay: its animation player (an `OrvelLibPlayer`, null
    // none), whether the overlay and its place number show, and where.
    rt::Object* s_finishPlayer = nullptr;
    std::int8_t s_finishShown = 0;
    std::int8_t s_finishAnimShown = 0;
    std::int32_t s_finishX = 320;
    std::int32_t s_finishY = 200;

    RT_REFERENCE_FIELDS(HudStateStatics, rt::NoReferenceBase, s_finishPlayer)
};

inline HudStateStatics& hudStateStatics() {
    return rt::statics<HudStateStatics>();
}

// Sets the display's phase (0 hidden, 1 intro, 2 shown); the start sequence
// starts the intro with it.
void isHudPhase(std::int32_t phase);
// Takes the player's segment and runs the intro by `dt`: its time and the
// two slide offsets fall together, and once the time is below 1 all three
// are 0 and the phase is 2. In phase 2 with the lap display on, while the
// lap's show time runs it runs down by `dt` and so does the blink's
// sub-timer (`updateLapDisplay`).
void updateHudIntro(std::int32_t dt);
// The lap display after a completed lap: while the lap's show time runs it
// runs down by `dt` (not below 0) and so does the blink's sub-timer; each
// time that falls below 1 the lap number shows or hides in turn and the
// sub-timer takes the interval again. Nothing once the show time is over.
void updateLapDisplay(std::int32_t dt);
// Whether the lap counter draws the lap number now: always, but while a
// completed lap's time shows only in the blink's on half.
bool isLapNumberShown();

// The display's values for a new run of the race (the race reset calls
// it): hidden until the start runs its intro, the gauge showing no object,
// the lap display's blink at rest and showing.
void resetRaceHud();
// The display's values for the racers placed on the grid (the grid
// placement calls it): the gauge shows the player's count as it stands,
// the display takes the player's segment, and no split or difference
// shows.
void resetGridHud();

// Whether the display shows element `bit` now: its bit is set, the phase is
// not 0, and it is not one of the race-only elements outside the race
// state, nor a racer-strip, lap or gauge element in the guided race.
bool isHudElementShown(std::int32_t bit);
// Whether the guided race's overlay draws the collected gauge now: its
// collecting step, in the race state of an unfinished race.
bool isGuideGaugeShown();
// The slot the item panel shows: 3 while the guided race's step 6 runs, else
// the player's `m_itemSlot`. Only the guided race reads the guide's step: a
// guide left at that step keeps it until the next guided race sets it up,
// and a race after it would show the guide's slot for its own.
std::int32_t hudItemSlot();

// Before the painter, where a paint shows the display: the item slot that
// holds nothing in use empties, and the gauge's count takes its step
// wherever the gauge is drawn (by the display, or by the guided race's
// overlay in its collecting step).
void hudViewPass();
// After the painter: the shake is taken back (also while the display is
// hidden), the split paints are counted (after its 51st paint a split and
// its difference leave: shown -1, counter 0), and an offered item's time
// runs down by the frame's race time.
void hudClosingPass();

// The finish animation, made when the race ends: a player on the finish
// overlay's sprite at the overlay's place holding `kFinishAnim`, started at
// its first frame for one pass when the sprite has it (else idle).
void startFinishAnimation();
// Advances the finish animation by one outro step (50 ms); answers whether
// it has played out (at once when it holds no animation).
bool advanceFinishAnimation();

} // namespace game
