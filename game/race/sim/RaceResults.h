#pragma once
// A finished race's results and the championship around it: the values the
// results state (game/racescreens/ResultsScreen.h) moves and the result
// screens paint, the championship's points by racer, its standings and the
// race of the cup being run.
//
// The points are kept per racer (`cupSeat`: the racer's id), not per driver
// kind: several of the player's block of cars share a driver kind (every
// car whose sprite set gives no kind of its own is kind 0), and the
// computer cars of a race are drawn from that block, so two racers of one
// race, the player among them, added their places' points into one total
// and showed it on both rows.
//
// Championship sub-phases of `s_resultsPhase`: 0 the rows, 1 the panel
// slides out, 2 it slides back in, 3 the points count up, 4 the standings.
//
// Game thread only.
#include "runtime/Array.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"

#include <cstdint>

namespace game {

class cEntity;

inline constexpr std::int32_t kResultsRowsShown = 6;
inline constexpr std::int32_t kResultsSlideFull = 140;
inline constexpr std::int32_t kResultsSlideStep = 30;

// The races of a championship.
inline constexpr std::int32_t kCupRaces = 3;

struct RaceResultsStatics {
    // A championship runs (item 0 of the race menu was chosen); the race
    // menus end it when the player quits.
    std::int8_t s_championship = 0;
    std::int32_t s_resultsPhase = 0;
    std::int32_t s_resultsSlide = 0;
    std::int32_t s_resultsRow = 0;
    std::int32_t s_resultsRows = 0;
    std::int8_t s_resultsReady = 0;
    // The race's place in its championship; 0 again once the championship
    // is over or quit, so that the next one counts its points afresh.
    std::int32_t s_cupRace = 0;
    // By racer (`cupSeat`; at least int[6], grown to the racers' ids): the
    // points shown and the points held.
    rt::IntArray* s_cupShownPoints = nullptr;
    rt::IntArray* s_cupPoints = nullptr;
    // By finishing place: the points it gives; a place past the table gives 0.
    rt::IntArray* s_cupPlacePoints = nullptr;
    // The standings after the race: the racers by points, most first
    // (ties by id), the player's place in them and whether it leads. The championship's end screen reads
    // these and `s_cupPoints`.
    rt::IntArray* s_cupStandings = nullptr;
    std::int32_t s_cupPlayerStanding = 0;
    // The championship's field: the racer of each computer car, by car,
    // raced in every race of the cup; null until the cup has one (its
    // screen draws it, or its first race keeps the one it draws).
    rt::IntArray* s_cupField = nullptr;

    RT_REFERENCE_FIELDS(RaceResultsStatics, rt::NoReferenceBase, s_cupShownPoints, s_cupPoints,
                        s_cupPlacePoints, s_cupStandings, s_cupField)
};

inline RaceResultsStatics& raceResultsStatics() {
    return rt::statics<RaceResultsStatics>();
}

// Makes the championship tables (start-up; a championship's first race
// clears them through `resetChampionship`).
void raceResultsStaticInit();
bool isChampionship();
// A new championship: no race run, no points, no field.
void resetChampionship();
// The index of `car`'s points in the championship's tables: the player's
// racer id for the player's car, the racer id drawn for a computer car; -1
// without a car.
std::int32_t cupSeat(const cEntity* car);
// Ranks the racers by their points into the standings.
void updateCupStandings();
// The points of this race's places added to each racer's (from nothing at
// the cup's first race), the points shown held at the old values, and the
// standings made again.
void awardCupPoints();
// Whether the race is judged by the player's clock (the time trial and
// stop-and-go), not by the places of the racers.
bool isClockRace();
// The player's time as the results and the race's log line give it: in the
// time trial its clock, in stop-and-go its clock with the penalties in it
// (the clocks the head-up display showed), else the player's race time.
std::int32_t resultsTime();
// The time the stop-and-go penalties of the race added to its clock.
std::int32_t penaltyTime();

} // namespace game
