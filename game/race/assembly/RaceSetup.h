#pragma once
// Setting a race up: the computer cars made for the event, their opponents
// drawn from the player's racer block, and the set-up that runs when the
// first race state is entered (laps, clocks, grid, head-up display kind,
// camera tour, total segments).
//
// Data guards: the racer count of an event row is held to 1..10 (the
// opponent list has ten places, and a count of 0 would put the player in
// slot -1); an event of 0 laps runs one; an opponent draw takes one of
// the block's records that the event's race row lets in (short 8 of the
// record equal to field 7 of the row, or every record when the field is
// 65535), among the first six of them and never an unfilled entry; a
// block with
// fewer distinct racers than cars stops redrawing after `kOpponentDraws`
// draws and takes the first id not yet in the race (or, with none left,
// the block's first and a log line). A championship's races field the
// cup's field (`s_cupField`) instead of drawing: the same rivals in the
// same places in each of its races.
//
// Game thread only.
#include "game/race/data/EventType.h"
#include "runtime/Array.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"

#include <cstdint>

namespace game {

class cEntity;

inline constexpr std::int32_t kOpponentSlots = 10;
inline constexpr std::int32_t kMaxRacers = kOpponentSlots;
// An opponent draw takes one of the first this many entries of the list.
inline constexpr std::int32_t kOpponentDrawSpan = 6;
inline constexpr std::int32_t kOpponentDraws = 32;
// The two racers of the guided race.
inline constexpr std::int32_t kGuidedRacers = 2;
// Ints of the projection's spare work array.
inline constexpr std::int32_t kSliceExtraInts = 4;

struct RaceSetupStatics {
    // The racer ids in the race, slot 0 the player's; -1 free.
    rt::IntArray* s_opponentIds = nullptr;
    std::int32_t s_opponentCount = 0;
    // The road projection's spare per-race work array, int[4], made anew
    // with the slice buffers.
    rt::IntArray* s_sliceExtra = nullptr; // Kept as the game keeps it; nothing reads it.
    // Cleared as the racers' sprite sets are freed before a race load.
    std::int32_t s_hudImageIndex = 0; // Kept as the game keeps it; nothing reads it.
    std::int8_t s_menuAnimFlag = 0;   // Kept as the game keeps it; nothing reads it.

    RT_REFERENCE_FIELDS(RaceSetupStatics, rt::NoReferenceBase, s_opponentIds, s_sliceExtra)
};

inline RaceSetupStatics& raceSetupStatics() {
    return rt::statics<RaceSetupStatics>();
}

// The block of the 10-short records that holds racer `id`; -1 beyond them.
std::int32_t getRacerBlock(std::int32_t id);
// One opponent draw from `block` (see above); the racer id appended to the
// opponent list, or -1 when it is already in it or the block has no record
// the race row lets in (no draw then).
std::int32_t pickOpponent(std::int32_t block);
// An opponent for the next computer car: draws until one is new, at most
// `kOpponentDraws` times, then takes the first free id of the block.
std::int32_t drawOpponent(std::int32_t block);
// A championship's field for the player's racer: the racers of the
// computer cars of race row `raceRow`'s lap race, drawn as that race would
// draw them, by car. The cup's screen shows it before the cup is chosen,
// and the cup's races keep it (`s_cupField`).
rt::IntArray* drawField(std::int32_t raceRow);

// The event's racer count (2 in the guided race), held to 1..10.
std::int32_t eventRacerCount();
// `s_racers` for the event: the computer cars, reset, in every slot but the
// last, which the player's car takes.
void createRacers();
// Gives each computer car its racer index, a drawn opponent (in a
// championship its racer of the cup's field, which the race then holds),
// that racer's sprite set, value, name and driver kind, and its driver.
void setupRacers();
// Every segment's trigger state cleared (the taken item boxes and coins,
// the per-segment state) and every race object put out of play.
void resetSegmentState();
// The road projection's per-slice work arrays and the slices' draw buckets
// made empty for the race being loaded; the arrays themselves are made once,
// with the statics. The spare work array is made anew.
void allocRaceBuffers();
// The same emptied by the race release, the spare work array dropped: the
// buckets let go of the last race's cars.
void releaseRaceBuffers();
// The set-up of the first race state entered (sets `s_raceSetUp`).
void setupRace();
// `setupRace` unless the race is set up.
void ensureRaceSetUp();

// The head-up display's kind and bits of event type `eventType`.
void hudLayoutOf(EventType eventType, std::int32_t& kind, std::int32_t& flags);

} // namespace game
