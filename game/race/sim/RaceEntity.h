#pragma once
// What a race entity does in one step: its effects, the player's control or
// the computer driver, the contacts between cars with their impacts and item
// charges, the track triggers and the timing points.
//
// Timing points lie at segment 0 and at the first segment of each track
// section. Passing one records, per racer (the player's car and, outside
// the guided race, every computer car), the section of the point and the
// race time; the player's pass also fills `s_splitTimes` (see there) and
// shows the split for the head-up display, which shows no other racer's.
//
// Game thread only.
#include "game/framework/SpriteSlots.h"
#include "runtime/Array.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"

#include <cstdint>

namespace game {

class cEntity;

inline constexpr std::int32_t kTopSpeedLagMax = 75;
// The ints of one section's record in `s_splitTimes`.
inline constexpr std::int32_t kSplitRecordInts = 3;

struct RaceEntityStatics {
    // 0..75: rises while the lag car is below its top speed.
    std::int32_t s_topSpeedLag = 0;
    std::int32_t s_playerSpeedDelta = 0;
    std::int32_t s_prevPlayerSpeedDelta = 0; // Kept as the game keeps it; nothing reads it.
    std::int32_t s_playerSegment = 0;
    std::int32_t s_playerLateral = 0;
    std::int32_t s_playerSegmentPos = 0;
    // The race clock in seconds (fx), kept by the race frame.
    std::int32_t s_raceTime = 0;
    // By racer index: the section of the last timing point the racer
    // passed (-1 none yet) and the race time then. Only the tests read the
    // computer racers' entries.
    rt::IntArray* s_timingSection = nullptr;
    rt::IntArray* s_timingTime = nullptr;
    // The player's splits, a record of three ints per track section k at
    // 3k: [3k] the time into the lap at which the player passed section k's
    // timing point on the current lap, [3k + 1] the same on the lap before
    // (0 none yet), [3k + 2] the time lost on the lap before, [3k] - [3k +
    // 1], once both are known (0 before). Section 0's point is the start
    // line: its record holds the whole time of the last lap and of the lap
    // before it.
    rt::IntArray* s_splitTimes = nullptr;
    // The race time at which the player's current lap began.
    std::int32_t s_playerLapStart = 0;
    // The split on show: the index of its time in `s_splitTimes`, and the
    // index of the record whose difference shows; -1 none.
    std::int32_t s_splitShown = -1;
    std::int32_t s_splitDeltaShown = -1;
    // The head-up display's paints of the split and of its difference so
    // far. A pass shows the split and, when there is a lap before, the
    // difference, each from 0; the display takes each away after its 51st
    // paint (shown -1, counter 0).
    std::int32_t s_splitShownTimer = 0;
    std::int32_t s_splitDeltaTimer = 0;

    RT_REFERENCE_FIELDS(RaceEntityStatics, rt::NoReferenceBase, s_timingSection, s_timingTime, s_splitTimes)
};

inline RaceEntityStatics& raceEntityStatics() {
    return rt::statics<RaceEntityStatics>();
}

// Makes the timing records of `racers` racer indexes, none with a point
// passed, and the player's split record for the current track's sections.
void resetTimingPoints(std::int32_t racers);
// The section whose timing point lies at `segment` (any lap), -1 when none
// does. Segment 0 is the point of section 0.
std::int32_t timingPointAt(std::int32_t segment);
// The section holding segment `pos`, searched forward from `hint`. The
// sections' start positions are the track loader's `s_sectionValues`, one
// int a section beside its byte and two colours, which the track query
// reads as its rows of sections.
std::int32_t getTrackSection(std::int32_t pos, std::int32_t hint);

// `car`'s step of `dt` seconds: effects, the lag value, the player's step
// or the computer driver's with its contacts, the timing point, then the
// triggers and the track section. In the guided race a computer car's step
// ends after its driver's: no contacts, timing point, triggers or section.
void updateRaceEntity(cEntity* car, std::int32_t dt);
// The contacts of computer car `car` with the player's car and with the
// car one place ahead.
void applyContacts(cEntity* car);

} // namespace game
