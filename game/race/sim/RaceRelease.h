#pragma once

// The release of a race: before the next race loads, the previous race's
// sprites, zoom-cache entries, track tables, racers, images and work arrays
// go, so that what a race load makes is all collectable again; and the
// event slot filled for the race the player chose, the last race's sprites
// freed first.
//
// What stays across `prepareRace`: the racer definitions, the game and event
// tables, the event slots and the wire models of every track.
//
// Game thread only.

#include "game/framework/EffectCaches.h"
#include "game/framework/TextIds.h"
#include "runtime/Array.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <cstdint>

namespace game {

class ASprite;
class ZoomedAnimPlayer;

// The race's references that no loader of its own holds yet: the shared car
// player, the race sprite ids and holders, the race effect players, the pool
// of other entities, the image lists, and the texts of the chosen race.
struct RaceResourceStatics {
    // The race's extra effect player (made free with the race's players,
    // advanced in the race state).
    rt::Object* s_carAnimPlayer = nullptr;
    // int[]: the race's own sprites, loaded, zoomed frame by frame and freed
    // with the race (the sets of the objects that items release); -1 unused.
    // Made by the first race load.
    rt::IntArray* s_raceSpriteIds = nullptr;
    ASprite* s_raceSpriteHolder = nullptr;
    // Object[] of ASprite: element 6 is the race's.
    rt::ObjectArray* s_extraSprites = nullptr;
    // The player's race effect players, each played once from its start
    // and drawn at the player's car: A, pre-zoomed, the nitro's burst
    // (`s_raceFxAnim`); B, zoomed, a knock-out's sparks. Released with the
    // race's sprites.
    ZoomedAnimPlayer* s_raceFxPlayerA = nullptr;
    ZoomedAnimPlayer* s_raceFxPlayerB = nullptr;
    // The animation of `kTrackEffectSprite` that the first race effect
    // plays; -1 none.
    std::int32_t s_raceFxAnim = -1;
    // Object[] of cEntity: the entities that are neither racers nor race objects.
    rt::ObjectArray* s_entityPool = nullptr;
    // Image[][]: the track's image lists.
    rt::ObjectArray* s_trackImageLists = nullptr;

    // The race's subtitle (`kTargetTimeText`) and its tip.
    rt::String* s_raceLabel = nullptr; // Kept as the game keeps it; nothing reads it.
    rt::String* s_raceTip = nullptr;   // Kept as the game keeps it; nothing reads it.
    std::int32_t s_eventCounter = 0;   // Kept as the game keeps it; nothing reads it.

    RT_REFERENCE_FIELDS(RaceResourceStatics, rt::NoReferenceBase, s_carAnimPlayer, s_raceSpriteIds,
                        s_raceSpriteHolder, s_extraSprites, s_raceFxPlayerA, s_raceFxPlayerB, s_entityPool,
                        s_trackImageLists, s_raceLabel, s_raceTip)
};

inline RaceResourceStatics& raceResourceStatics() {
    return rt::statics<RaceResourceStatics>();
}

// Releases the previous race: its sprites and cache entries, the track's
// tables, the scenery and roadside images, the road's background pictures
// with their pixel array and road images (`RaceSeams::releaseViews`), the
// zones, the pool of other entities and the camera path. `full` (the menus'
// load) also empties the road projection's slice arrays and the slices'
// draw buckets, drops its spare work array and the span rectangle, and
// drops the racer list with the player's car; without it the racers stay
// for the next race. Ends with a collection when the configuration collects
// after unloading.
void prepareRace(bool full);

// The race's sprites, in the order the release frees them.
void unloadRaceSprites();
// The race's zoomed and pre-zoomed cache entries.
void uncacheRaceZooms();
// The effect sprites' cache entries, the effect pool and the five effect players.
void freeRaceSprites();

// The racer list and the player's car with the grid order (`full`), or only
// what a next race makes again: then the grid order takes the racers'
// order as the race ended, and the next race lines its racers up in it.
void releaseRacers(bool full);
// The track's tables of the race; the wire models stay.
void releaseTrackData();

inline constexpr std::int32_t kRaceRows = 6;
// Fills the current event slot from race row `raceRow`, whose index is also
// its track: the title and type texts of the row's event type (the title
// text 199 when `customTitle`), the icons, the event's name, the race label
// and one of the seven race tips. A row outside 0..5 is refused with a log
// line and changes nothing.
void setupEventSlots(std::int32_t raceRow, bool customTitle);

} // namespace game
