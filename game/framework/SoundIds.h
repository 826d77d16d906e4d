#pragma once

// The game's sounds by id: every sound the game asks for, named once by
// what the sound pack holds at that id. Entry n of the sound pack is sound
// n, so tools/mkdata, which writes the pack, keys its sounds by these names
// too. A sound the game plays for more than one thing has one name; what
// else it serves is said beside it.
//
// A plain enum with a fixed type, as the sprite slots are: the sound layers
// take an id as an `int32_t`, keep it in int fields (the music playing, the
// music to resume) and compare it with ranges.

#include <cstdint>

namespace game {

enum SoundId : std::int32_t {
    // The race music, one song per track theme.
    kRaceMusic0 = 0,
    kRaceMusic1 = 1,
    kRaceMusic2 = 2,
    kRaceMusic3 = 3,
    // The music under a car that is struck (a ghost) in the race.
    kStrikeMusic = 4,
    // The menus' music.
    kMenuMusic = 5,
    // The jingles of a race won and a race lost; ids up to the second are
    // music, which the pause menu stops and resumes.
    kWonSound = 6,
    kLostSound = 7,
    kLastMusic = kLostSound,
    // The start's beeps: the go and each count before it.
    kGoSound = 8,
    kCountSound = 9,
    // The finish line, when the last lap is done.
    kFinishSound = 10,
    // An impact: a crash into a car or an obstacle, a gate passed, an item
    // that hits.
    kImpactSound = 11,
    // The engine: revving when the car sets off, at the start and from a
    // standstill.
    kEngineSound = 12,
    // Landing after a jump.
    kLandingSound = 13,
    // A boost: a pad, a hop at speed, a nitro.
    kBoostSound = 14,
    // An item box taken.
    kItemBoxSound = 15,
    // The item draw's tick, the item got and an item used.
    kItemDrawSound = 16,
    kItemGotSound = 17,
    kItemUsedSound = 18,
    // A skid, when the brake is touched.
    kSkidSound = 19,
    // A horn.
    kHornSound = 20,
    // The click of a menu choice, also a coin collected; in channel mode
    // `stopMusic` leaves it playing.
    kChooseSound = 21,
    // A hazard dropped on the road.
    kHazardSound = 22,
    // A spring.
    kSpringSound = 23,
};

// The sound pack's length: the sounds the layers are made for.
inline constexpr std::int32_t kSoundCount = 24;

} // namespace game
