#pragma once
// What the player must do in each event type, and how the race is judged: the
// per-type statics, their set-up at each race start, the finish rules of every
// type but the guided race (`EventType::Guided`), the three best times of a
// distance event and the set-up of the guided race.
//
// Progress along the race is counted in segments: the player's m_lap *
// s_segmentCount + m_segment (wrapping in 32 bits). Times are seconds in
// fixed point; event-row times in milliseconds are turned into seconds
// with the 64-bit conversion `msToTime`, so rows above 524287 ms keep their
// value.
//
// The reference tables the set-ups read (SaveRecords.h) are indexed by the
// chosen event's place k in its mode's list (`chosenEvent`): the item the
// pre-race selection remembers as the player leaves it for the race
// (`rememberedSelection`, game/ui/MenuStatics.h). Every read and write of
// them is index-checked: an event outside its table reads 0 (a first run)
// and writes nothing. They keep the names the saved progress stores them
// by: the three best times of each distance event `s_eventBestTimes`, the
// stop-and-go references `s_eventRefs4` and the points references
// `s_eventRefs5`.
//
// A finish rule either fails the race (s_raceFinished 1, s_raceResult 0,
// the player's m_racePosition 3) or wins it with a place (result 1, the
// position the first index i whose target the clock or score meets, left
// as it was when none is met).
//
// Game thread only.
#include "game/framework/TextIds.h"
#include "game/race/data/EventType.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"

#include <cstdint>

namespace game {

class cEntity;

// The positions that `s_pointsPerPosition` pays for; a place past the last
// is paid as the last.
inline constexpr std::int32_t kPointsPlaces = 8;

// A stretch of the track against the clock (`EventType::Section`, `StopZone`
// and `SecondSection`): its four statics, so that one rule runs on each set
// (`sectionStretch`, `stopZoneStretch`, `section2Stretch`).
struct TimedStretch {
    std::int32_t& start;
    std::int32_t& end;
    // Ascending: the times of places 0, 1 and 2.
    std::int32_t (&times)[3];
    std::int32_t& clock;
};

struct EventGoalStatics {
    // `EventType::Laps` and `Collection`: field 1 of the event row (in a
    // collection, the items to collect).
    std::int32_t s_eventTarget = 0; // Kept as the game keeps it; nothing reads it.

    // `EventType::Distance` (and `OpenDistance`, set up alike): distance
    // against the clock, from s_targetStart to s_targetDistance (exclusive).
    std::int32_t s_targetStart = 0;
    std::int32_t s_targetDistance = 0;
    std::int32_t s_medalTimes[3] = {};
    std::int32_t s_eventClock = 0;
    // `EventType::Distance`, `StopAndGo` and `Points`: the event has no stored
    // reference yet.
    std::int8_t s_firstRun = 0;
    // `EventType::Distance` and `StopAndGo`: the stored reference (on a first run, the running
    // clock), for the head-up display.
    std::int32_t s_eventBestTime = 0;

    // `EventType::Score`: score while the car touches the verge, judged at the end of
    // the stretch.
    std::int32_t s_scoreStart = 0;
    std::int32_t s_scoreEnd = 0;
    std::int32_t s_scoreTargets[3] = {};
    std::int32_t s_score = 0;

    // `EventType::StopAndGo`. Stage 0 waits, stage 1 warns, stage 2 asks the
    // car to stand still; moving in stage 2 costs s_stopGoPenalty.
    std::int32_t s_stopGoStage = 0;
    std::int8_t s_stopGoPenalised = 0;
    std::int32_t s_stopGoPenalties = 0; // Kept as the game keeps it; nothing reads it.
    std::int32_t s_stopGoClock = 0;
    std::int32_t s_stopGoTimer = 0;
    std::int32_t s_stopGoLimit = 0;
    // The warning, the stop window (also the wait after the first), and the
    // wait after a penalty: 3 s, 5 s and 5 s. A car at full speed braked as
    // the warning shows stops in about two seconds (the brake's pull grows
    // while it is held, docs/driving.md); a warning of one second could not
    // be obeyed, and every light cost a penalty. A car that runs the stop is
    // braked (`s_stopGoPenalised`) under the red light for as long as a stop
    // lasts: held for 2 s, it was off again before a car that stopped, and
    // the red light it ran was hardly seen.
    std::int32_t s_stopGoStageTimes[3] = {12288, 20480, 20480};
    // 30 s. A car that runs every light drives through each warning and into
    // each stop, and so meets fewer lights over its lap: on the demo's tracks
    // that gains it 10 to 15 s a light over a car that stops at each. At 2 s
    // a penalty, running every light finished a lap in half the time of
    // stopping at each, penalties and all.
    std::int32_t s_stopGoPenalty = 122880;

    // `EventType::Points`: points for the place held, once a second of device time.
    std::int32_t s_points = 0;
    std::int64_t s_pointsTick = 0;
    std::int32_t s_pointsReference = 0;
    std::int32_t s_pointsPerPosition[kPointsPlaces] = {10, 8, 6, 5, 4, 3, 2, 1};

    // `EventType::Section`, `StopZone` (stop in the two segments after the
    // end) and `SecondSection`. Neither
    // start nor end replaces a -1 of the row.
    std::int32_t s_sectionStart = 0; // Kept as the game keeps it; nothing reads it.
    std::int32_t s_sectionEnd = 0;
    std::int32_t s_sectionTimes[3] = {};
    std::int32_t s_sectionClock = 0;
    std::int32_t s_stopZoneStart = 0; // Kept as the game keeps it; nothing reads it.
    std::int32_t s_stopZoneEnd = 0;
    std::int32_t s_stopZoneTimes[3] = {};
    std::int32_t s_stopZoneClock = 0;
    std::int32_t s_section2Start = 0; // Kept as the game keeps it; nothing reads it.
    std::int32_t s_section2End = 0;
    std::int32_t s_section2Times[3] = {};
    std::int32_t s_section2Clock = 0;

    // `EventType::StateJudged`: judged by s_type10State (2 failed, 3 succeeded); nothing in
    // the race writes that state yet, so only the time-out ends it.
    std::int32_t s_type10Clock = 0;
    std::int32_t s_type10ShowTimer = 0; // Kept as the game keeps it; nothing reads it.
    std::int32_t s_type10Times[3] = {};
    std::int32_t s_type10State = 0;
    // 8 s.
    std::int32_t s_type10ShowTime = 32768;

    // `EventType::Sprint`: won only in first place.
    std::int32_t s_sprintStart = 0;
    std::int32_t s_sprintEnd = 0;

    // The guided race (`GameMode::Guided`): its step counter and its timer.
    std::int32_t s_guideStep = 0;
    std::int32_t s_guideTimer = 0;

    RT_NO_REFERENCE_FIELDS(EventGoalStatics, rt::NoReferenceBase)
};

inline EventGoalStatics& eventGoalStatics() {
    return rt::statics<EventGoalStatics>();
}
TimedStretch sectionStretch();
TimedStretch stopZoneStretch();
TimedStretch section2Stretch();

// The event type of the current slot; `EventType::None` without one.
EventType currentEventType();
// The chosen event's place in its mode's list (the reference tables' k).
std::int32_t chosenEvent();
// Stores `type` as the event type of slot `slot`.
void setSlotEventType(std::int32_t slot, EventType type);
// The player's progress in whole segments.
std::int32_t playerProgress(const cEntity* player);

// At each race start: clears the stop-and-go penalty, then sets up the
// statics of the current event's type (nothing for `EventType::Guided`
// and any type past `EventType::OpenDistance`).
void setupEntryByType();
void setupEventType1();
void setupEventType3();
void setupEventType4();
void setupEventType5(std::int64_t nowMs);
void setupEventType7();
void setupEventType8();
void setupEventType9();
void setupEventType10();
void setupEventType11();

// The finish rule of the current event type for a frame of `dt` seconds at
// device time `nowMs`; true when it finished the race. `EventType::Guided` runs
// the guide's steps instead (RaceGuide.h); types from `EventType::OpenDistance`
// up have none.
bool applyFinishRule(cEntity* player, std::int32_t dt, std::int64_t nowMs);
bool checkFinishDistance(cEntity* player, std::int32_t dt);
bool checkFinishScore(cEntity* player, std::int32_t dt);
bool checkFinishStopGo(cEntity* player, std::int32_t dt);
bool checkFinishPoints(cEntity* player, std::int64_t nowMs);
bool checkFinishSection(cEntity* player, const TimedStretch& stretch, std::int32_t dt);
bool checkFinishStopZone(cEntity* player, std::int32_t dt);
bool checkFinishType10(cEntity* player, std::int32_t dt);
bool checkFinishSprint(cEntity* player);

// Enters `time` as the chosen event's best time of `place` (0..2): with no
// record yet all three become `time`; else the entries from `place` on move
// one down and `place` takes `time`. A place outside 0..2 changes nothing.
void recordBestTime(std::int32_t place, std::int32_t time);

// 8, 9, 10 or 11 seconds in fixed point, from one draw of the shared
// random generator.
std::int32_t nextRandomDelay();

// Prepares the one event slot of the guided race (`GameMode::Guided`): track 0,
// variant 6, its type from that row, the theme table's icon values, the slot
// chosen (`s_eventSelected`), the player as racer 0 with the first racer
// definition's name, the race's subtitle and a random tip. The type text is
// made after the type is stored, so that it names the guided race's type: made
// before, it would name the type of whatever event the slot held last (a
// leftover of an earlier race, or 0 on a fresh start).
void setupMode6Event();

} // namespace game
