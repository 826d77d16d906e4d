#pragma once

// The race load: the forty steps that the loading state (Loading.h) runs,
// one a frame, for the race kinds (a race from the menus, the next race
// over a finished one), and the hand-over to the race's first state, which
// it runs too.
//
// The steps are the rows of one table (`kRaceLoadTable`, RaceLoader.cpp) in
// the order they run, one row per step number, each with a name and the
// function doing its work; a step that does nothing (1 to 4, 21, 26, 36 and
// 37) keeps its row, so that every later step keeps its number. The bar
// counts one per step, and one per slot that step 32 passes.
//
// A step that cannot go on without a resource (the event's track, a sprite
// a step names, a marked track object) reports it through `failLoadStep`
// (Loading.h) and the load is abandoned there: one log line naming the
// kind, the step and the resource, and the menus are loaded instead.
//
// Threads: the game thread only.

#include "game/framework/States.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"

#include <cstdint>
#include <span>

namespace game {

// Slots of the second sprite table (and records of the object flag table).
inline constexpr std::int32_t kObjectSpriteSlots = 92;
// The second table's walking step, and the step that caches what it loaded.
inline constexpr std::int32_t kObjectSpriteStep = 32;

struct RaceLoaderStatics {
    // The size the race's backdrop is painted at: frame 0 of its sprite,
    // else half the screen wide and twice the screen high.
    std::int32_t s_backdropWidth = 0;

    RT_NO_REFERENCE_FIELDS(RaceLoaderStatics, rt::NoReferenceBase)
};

inline RaceLoaderStatics& raceLoaderStatics() {
    return rt::statics<RaceLoaderStatics>();
}

// One row of the race load's table: the step's number (its row, and what
// the bar counts), a few words naming it, and its work; null for a step
// that does nothing. `next` as for `loadStep`.
struct RaceLoadStep {
    std::int32_t step;
    const char* name;
    void (*run)(std::int32_t next);
};

// The race load's table, every step from 0 to the last in order.
std::span<const RaceLoadStep> raceLoadSteps();

// Step `step` of a race load (its row of the table; a step past the last
// does nothing); `next` 0 for a race from the menus, 1 for the next race
// over a finished one.
void loadStep(std::int32_t step, std::int32_t next);

// The track's moving road object and gate: the object's steps and places,
// the gate kind by track (2, 5, 4, 3, 6, 13 for tracks 0 to 5, else -1),
// the players under the car on track 3 and the gate's player.
void setupTrackObjects(std::int32_t track);

// Flags the sprite slots a race loads (the player's set, the race's fixed
// sprites, every racer's set, and the weather's).
void selectRaceSpriteSets();
// The race's music by the theme of the current event.
void selectRaceMusic();
// Frees the menus' sprites and the racers' sets before a race from the menus,
// and lets go of the column image and the badge of the image table.
void freeRacerSpriteSets();

// The hand-over to the flyover (`State::TrackFlyover`) or the countdown
// (`State::RaceCountdown`): the menus'
// background, button and item sprites go with their palettes, the track's
// backdrop keeps only its images and its size, and its second sprite its
// images. It asks for no collection of its own: the loading state's exit
// that follows does.
void startRace(State nextState);

} // namespace game
