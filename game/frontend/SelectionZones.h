#pragma once

// The touch zones of the selection screens and the stylus on the racer list
// (`State::RacerList`): a three-column grid of pictures, one per entry of the
// game's record count table, and the arrow zones that the option arrows test
// (`touchOptionArrows`, which reads them from `s_arrowZones`).
//
// Game thread only.

#include "game/framework/States.h"
#include "runtime/Array.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"

#include <array>
#include <cstdint>

namespace game {

// The list's selection waits this long (ms) after a change before a tap may
// confirm it, so that the tap that picks an entry does not also confirm it.
inline constexpr std::int32_t kListSelectionWait = 300;

struct SelectionZoneStatics {
    // The racer list's grid (int[n][4]), made once.
    rt::ObjectArray* s_gridZones = nullptr;
    // The arrow zones by kind (int[n][4] each): the reference list, the cup
    // selection and the bonus menu, every other selection screen; each made
    // once.
    rt::ObjectArray* s_arrowZoneKinds = nullptr;
    // The list's confirm rectangle (int[4]) as the last update tested it.
    rt::IntArray* s_confirmZone = nullptr;
    // The list's stylus: ms until a confirmation is taken.
    std::int32_t s_selectionTimer = 0;

    RT_REFERENCE_FIELDS(SelectionZoneStatics, rt::NoReferenceBase, s_gridZones, s_arrowZoneKinds,
                        s_confirmZone)
};

inline SelectionZoneStatics& selectionZoneStatics() {
    return rt::statics<SelectionZoneStatics>();
}

// The grid's zones, made on first use: entry i at (45 + 106 (i mod 3),
// 88 + 88 (i / 3)), 85 by 85, one per entry of the racer list
// (`racerListCount`), which draws its cells there.
rt::ObjectArray* buildGridZones();

// The list's choose key, {x, y, w, h}: the soft-key frame standing on the
// screen's bottom edge under the grid's first column, where the list draws
// it (with the left soft key's label) while the highlighted racer can be
// chosen.
std::array<std::int32_t, 4> listChooseKeyRect();

// The list's stylus, once per update of the racer list. The selection timer
// runs down by the frame's time. The latched point on an entry selects it (a
// change remembers the previous selection and value and restarts the timer); a
// latched press on any entry, or on the confirm rectangle (400, 300 - h) sized
// by frame 0 of sprite `itemSprite` (the selected entry's car, drawn there; no
// rectangle while it is missing) or on the choose key (`listChooseKeyRect`),
// confirms the selection once the timer has run out and the entry is unlocked
// (first progress mask): the chosen racer and its value are stored and the
// confirmed flag set. Answers whether it confirmed.
bool touchListScreen(std::int32_t itemSprite);

// The current selection screen's arrow zones, each kind made once and installed
// as `s_arrowZones`, sized by the width w of the left arrow: the reference list
// a left and a right zone (2w by w) at mid-height; the cup selection and the
// bonus menu a zone of 2w by 4w beside each arrow anchor; any other screen four
// zones of 4w by 4w around the anchors, the lower two 245 pixels further down,
// or only the upper two outside the lap race (`GameMode::LapRace`), whose event
// screen alone has a second item (the laps), so that no arrow is drawn that
// steps nothing.
rt::ObjectArray* buildScreenZones();

} // namespace game
