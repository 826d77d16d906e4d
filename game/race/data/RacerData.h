#pragma once
// Racer definitions: one entry of the racer pack (constant string 153) per
// record of the 10-short record table (RaceTables.h), read once into
// `s_racerDefinitions` (24 ints per racer) and `s_racerLists` (speed steps
// and times, each with a leading 0), which `applyRacerDefinition`
// (RacePlacement.h) copies into a car.
//
// Entry (little-endian): sprite set, three values (u8), name text id, a
// value, speed (u16), n speed steps (u8, n x u16), m times in ms (u8,
// m x u16), then the handling values and twelve width profile bytes.
// Speeds become ((v x 4096) x 10) / 36, computed in 64 bits so that every
// u16 fits (a speed of 52429 or more, which 32 bits would overflow, is
// logged); times become (t x 4096) / 1000.
//
// A racer may have no speed steps or no times: the list is then its
// leading 0 alone. A car without steps has a top speed of 0; one without
// times has the time table {5000}, which every gear reads.
//
// Broken data: an entry that is cut or lies about a count, a sprite set
// outside the sprite table, or fewer entries than records. The first such
// fault is kept (`racerDataProblem`) so that start-up can name it and end
// with the broken-data status.
//
// Game thread only.
#include "runtime/Array.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <cstdint>
#include <string>

namespace game {

class cEntity;
class EntryReader;

// The racer pack's name in the log.
inline constexpr const char* kRacerPackName = "racer pack";
inline constexpr std::int32_t kRacerDefinitionInts = 24;
// A speed from this value up overflows 32 bits when turned into 4096 units.
inline constexpr std::int32_t kFirstOverflowingSpeed = 52429;

struct RacerStatics {
    // Object[count] of int[24].
    rt::ObjectArray* s_racerDefinitions = nullptr;
    // Object[count] of Object[2]: speed steps, times.
    rt::ObjectArray* s_racerLists = nullptr;
    // Handling values every car shares: a car's `m_defValues` [4] and [5].
    std::int32_t s_carConstA = 0;
    std::int32_t s_carConstB = 0;
    // The event's speed percentage: the racer loader's speed factor, kept
    // under the name the car physics reads it by.
    std::int32_t s_speedPercent = 100;
    cEntity* s_playerCar = nullptr;
    // The player's racer: its id among the records, and its entry of the
    // racer list (the same number here: the list shows the first block);
    // the release of the menus' sprites keeps the second sprite set of the
    // entry.
    std::int32_t s_playerRacerId = 0;
    std::int32_t s_playerRacerIndex = 0;
    // The car chosen for the player.
    std::int32_t s_playerCarChoice = 0; // Kept as the game keeps it; nothing reads it.
    std::int32_t s_playerSpriteSet = 0;
    std::int32_t s_playerRacerValue = 0; // Kept as the game keeps it; nothing reads it.
    // The first broken racer (-1 none) and what is wrong with it
    // (a `RacerFault`).
    std::int32_t s_brokenRacer = -1;
    std::int32_t s_racerFault = 0;

    RT_REFERENCE_FIELDS(RacerStatics, rt::NoReferenceBase, s_racerDefinitions, s_racerLists, s_playerCar)
};

enum class RacerFault : std::int32_t {
    None,
    NoEntry,
    Cut,
    // A sprite set (field 1 or 3) outside the sprite table.
    NotACar,
};

inline RacerStatics& racerStatics() {
    return rt::statics<RacerStatics>();
}

// The player's car (`s_playerCar`); null before the race is set up and
// after its release.
inline cEntity* playerCar() {
    return racerStatics().s_playerCar;
}

// Reads every racer once; nothing when the definitions exist.
void loadRacerDefinitions();
// Reads racer `row` from `reader` into the tables (which must exist);
// answers the fault found, `None` when the entry is whole.
RacerFault readRacerDefinition(EntryReader& reader, std::int32_t row);
// The definition of definition row `row`, and list `list` (0 the speed
// steps, 1 the gear times) of a row that has one; null for a row without
// a definition.
rt::IntArray* racerDefinitionAt(std::int32_t row);
rt::IntArray* racerListAt(std::int32_t row, std::int32_t list);
// The definition of racer `id` (its definition row is short 0 of its
// record); null for a racer without one.
const rt::IntArray* racerDefinitionOf(std::int32_t id);
// Fields of the definition of racer `id`: its sprite set, its second sprite
// set and its name's text id; -1 for a racer without a definition.
std::int32_t getRacerSpriteSet(std::int32_t id);
std::int32_t getRacerSpriteSet2(std::int32_t id);
std::int32_t getRacerNameText(std::int32_t id);
// The driver kind of sprite set `spriteSet`: 0 for a set outside the
// cars' slots.
std::int32_t driverKindOf(std::int32_t spriteSet);
// Whether `slot` of the sprite table holds a car: one of the cars' slots,
// or a sprite set (field 1 or 3) of a racer's definition. Its sprite must
// then have a car's frames.
bool isRacerSpriteSet(std::int32_t slot);
// "racer N: what is wrong", empty when the racers are sound.
std::string racerDataProblem();

} // namespace game
