#pragma once

// The pre-race selection (`State::PreRaceSelect`): the player browses the
// events of the game mode (item 0) and, in the lap race (`GameMode::LapRace`),
// the laps (item 1: value v is v + 1 laps, 3 on every entry). Every update
// writes the event shown into the current event slot, so the screen always
// shows the race that would start; a locked event (its bit clear in the second
// progress mask) can be browsed but not chosen. A choice hands over to the
// loader: a lap race starts with the flyover (`State::TrackFlyover`), any other
// with the countdown (`State::RaceCountdown`).
//
// Events whose data does not lead anywhere (a mode without events, a race
// row outside the race table, a track without its event row, a name index
// outside the track's name table) write nothing into the slot and cannot
// be chosen; going back still works.
//
// The screen's paint, our design: the track's wire model, its name, the
// goal with its target and what the event asks on translucent bands, a lock
// mark on a locked event, the laps in the lap race (labelled, a numbered
// square a lap), the option arrows where the stylus finds them and, on an
// event that can be chosen, the choose key.
//
// Game thread only.

#include "game/framework/States.h"
#include "game/framework/TextIds.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"

#include <array>
#include <cstdint>

namespace game {

// The remembered selection that carries the lap option (laps - 1).
// The event screen's layout: its texts stand centred on bands this wide
// (the goal's label and value at either end, this far in), and the
// "Locked" note is centred under the wire model, which reaches this far
// from its centre.
inline constexpr std::int32_t kEventBandWidth = 290;
inline constexpr std::int32_t kEventBandInset = 12;
inline constexpr std::int32_t kWireReach = 100;
inline constexpr std::int32_t kLapOptionSlot = 13;
inline constexpr std::int32_t kLapOptions = 5;
inline constexpr std::int32_t kDefaultLapOption = 2;
// The laps' band: its label (`kLapsLabelText`) at the left, one square a
// lap at the right, each this wide and high and this far from the next (the
// last `kEventBandInset` from the band's end), with its lap's number in it.
inline constexpr std::int32_t kLapMarkWidth = 20;
inline constexpr std::int32_t kLapMarkHeight = 22;
inline constexpr std::int32_t kLapMarkStep = 26;
// The fill of a lap chosen, and the outline of a lap not chosen.
inline constexpr std::int32_t kLapMarkChosenColour = 0xC07818;
inline constexpr std::int32_t kLapMarkOpenColour = 0x8090A8;

struct PreRaceStatics {
    // Whether the event shown could be written into the slot.
    std::int8_t s_eventUsable = 0;
    // The two race-goal texts (String[2]): the goal's label and its value.
    rt::ObjectArray* s_goalTexts = nullptr;

    RT_REFERENCE_FIELDS(PreRaceStatics, rt::NoReferenceBase, s_goalTexts)
};

inline PreRaceStatics& preRaceStatics() {
    return rt::statics<PreRaceStatics>();
}

// Fills the two goal texts of the current event slot by game mode (the
// array made once, refilled every call): the time trial and the stop-and-go
// the target time (the first of the event row's three target values, in ms)
// after text 174; the points mode the target number with text 176's first
// character as thousands separator, after text 175; other modes the event
// type's name (text 151 + type) and the default message.
void buildRaceGoalTexts();

// The number of events of game mode `mode` (0 for a mode without a list).
std::int32_t modeEventCount(GameMode mode);
// Writes event `index` of game mode `mode` into the current event slot:
// its race row, track, variant, type (field 0 of its event row), icons,
// title and name. Answers false, writing nothing, when the data does not
// lead to a race (see above).
bool writeModeEvent(GameMode mode, std::int32_t index);

// The top view of track `track` (its wire model) in the screen's left
// half: its points joined in their order and the last back to the first,
// the farthest `kWireReach` pixels from the centre. Nothing for a track
// without one.
void paintWireModel(std::int32_t track);

// The choose key of the selection screens (`State::PreRaceSelect`,
// `State::CupSelect`), drawn with the current left soft key's label at the
// bottom, just right of the left arrow's zone: inside the band between the
// arrows, where a tap chooses.
void paintChooseKey();
// Where the choose key is drawn, {x, y, w, h}; all 0 without arrows. A
// press there chooses, as the band around it does.
std::array<std::int32_t, 4> chooseKeyRect();
bool isChooseKeyPressed();

void statePreRaceSelect(std::int32_t message);
// Registers the pre-race selection's handler.
void registerPreRaceSelection();

} // namespace game
