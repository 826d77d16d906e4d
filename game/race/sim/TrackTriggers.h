#pragma once
// Track triggers: what is fixed to a segment and acts on a car or race
// object passing over it. Each step a racer and each active race object
// is first held between the road's edges, then the trigger codes of its
// segment run in slot order: boost pads, hazard strips, bumps, ramps,
// obstacle boxes and gates, and the dynamic codes of the current event
// (item boxes, coins and the same actions, each from its lap); last, the
// race effects lying on the track (`s_trackEffects`) strike it.
//
// The codes' and entries' layout is in TriggerCodeLayout.h.
//
// The obstacle box of number b is object b of the track's object table:
// its first point pair is the box's lateral extent (mirrored to the other
// side of the centre line under bit 0x800), and it stands on the segment
// that carries the code.
//
// `s_trackEffects` is the effect pool's record list (ZoomPlayers.h): four
// ints per record ([0] segment | pool slot << 16 | kind << 24, lateral,
// position, extra). A record of kinds 2 to 5 holds a pool player and goes
// when that player ends; kinds 0 and 1 hold none and stay until struck.
// While every pool player is busy a record of kinds 2 to 5 takes over the
// player of slot 0 (`findFreeZoomAnim`), and the record that player carried
// leaves the list, so the list stays within the pool's 40 records with a
// player. The pool's players and their paint requests (screen x, y, scale
// and the request flag of each slot) are the race's effect players and
// effect paint requests; they keep the names the sprite engine, which makes
// and paints them, gives them: `s_zoomAnimPool` and `s_effectPaintRequests`.
//
// A record's player plays the first animation (`kRaceEffectAnim`) of its
// kind's sprite (`kRaceEffectSprites`): the race effect sprites 34 (kind
// 2, a struck track effect) and 35 (kind 3, a thrown object's burst), the
// held items' sprite 31 with the sprite flags 8 (kind 4, an aimed object's
// trail) and sprite 28 (kind 5, a thrown object's trail). The race load
// caches those animations in the zoomed cache.
//
// Game thread only.
#include "game/framework/SpriteSlots.h"
#include "game/race/data/TriggerCodeLayout.h"
#include "game/sprite/ZoomPlayers.h"
#include "runtime/Array.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"

#include <array>
#include <cstdint>

namespace game {

class cEntity;

// The race effects' players: the animation they play, and the sprite of
// each kind from 2 to 5.
inline constexpr std::int32_t kRaceEffectAnim = 0;
inline constexpr std::array<std::int32_t, 4> kRaceEffectSprites = {kRaceEffectSpriteC, kRaceEffectSpriteD,
                                                                   kHeldItemSprite, kRaceEffectSpriteA};

// The item draw an item box starts: 2 s.
inline constexpr std::int32_t kItemDrawTime = 8192;
// A jump started by a struck effect or race object.
inline constexpr std::int32_t kJumpStruck = 6;
// A lane without a lane mark, and a lane mark already taken.
inline constexpr std::int32_t kLaneNone = -9999;
inline constexpr std::int32_t kLaneTaken = -99999;
inline constexpr std::int32_t kLanes = 16;

struct TriggerStatics {
    // The moving gate of the event: its number, its lateral positions for
    // codes without and with the far-side bit (the one position the gate
    // rule reads and the view pass moves across the road and draws the
    // gate at, see `stepMovingObjects`), its kind (3 or 13), the
    // segments whose gate is done, and the progress value that a gate of
    // kind 13 compares with 2599: the time of its player, which plays the
    // gate's animation over and over and paints the gate (null: no gate).
    std::int32_t s_movingObjectId = -1;
    std::int32_t s_movingObjectX = 0;
    std::int32_t s_movingObjectX2 = 0;
    std::int32_t s_gateKind = 3;
    rt::ByteArray* s_gateDone = nullptr;
    std::int32_t s_movingObjectProgress = 0;
    ZoomedAnimPlayer* s_movingObjectPlayer = nullptr;
    // Five ZoomedAnimPlayer drawn under the player's car, restarted when the
    // player passes a gate of kind 3; null on tracks without them.
    rt::ObjectArray* s_underCarPlayers = nullptr;
    // The last obstacle box found: its two lateral edges.
    std::int32_t s_boxEdgeA = 0;
    std::int32_t s_boxEdgeB = 0;
    // Per lane: the lateral position the view pass marked for an item box
    // still standing, kLaneNone for a lane whose box a car reached,
    // kLaneTaken once a computer car took the mark; and whether any mark
    // was left.
    rt::IntArray* s_laneTargets = nullptr;
    std::int8_t s_laneTargetsOn = 0;
    // Tuning: a player below 100 km/h on a ramp is raised to twice that; a
    // dropped object turns back from a box at most 30 degrees off the road;
    // a boost pad shakes the screen 0.3 s.
    std::int32_t s_rampSpeed = 113777;
    std::int32_t s_bounceAngleLimit = 171;
    std::int32_t s_boostShakeKind = 1229;

    RT_REFERENCE_FIELDS(TriggerStatics, rt::NoReferenceBase, s_gateDone, s_movingObjectPlayer,
                        s_underCarPlayers, s_laneTargets)
};

inline TriggerStatics& triggerStatics() {
    return rt::statics<TriggerStatics>();
}
// The gate rule's reach either side of the gate's lateral position.
inline constexpr std::int32_t kGateHalfWidth = 128;
// The moving gate's kind of a gate code: 1 for codes with the far-side bit,
// else 0; and the gate's lateral position of that kind
// (`s_movingObjectX2` or `s_movingObjectX`).
inline std::int32_t movingGateKind(std::int32_t code) {
    return (code & kTriggerFarSide) != 0 ? 1 : 0;
}
std::int32_t& movingObjectX(std::int32_t kind);

// Per-segment marks cleared for a new run, the track effects dropped.
void resetTrackTriggers();
// Every gate stands again: the player's car starting a lap clears the
// segments' gate marks with their pickups, so a gate that a car ran into
// (or the player passed) on an earlier lap acts again.
void reopenGates();
// What the released race leaves nothing of: the per-segment marks, sized by
// its track, the gate track's under-car animations and the track effects.
void releaseTrackTriggers();
void processTrackTriggers(cEntity* e);
// The gate's player advances `ms`, and the gate's progress is its time.
void advanceMovingObject(std::int32_t ms);
// Appends a track effect; kinds 2 to 5 take and start a free pool player,
// or slot 0's in place of the effect it carried while none is free.
void startRaceEffect(std::int32_t kind, std::int32_t segment, std::int32_t lateral, std::int32_t position,
                     std::int32_t extra);
// The number of track effect records.
std::int32_t trackEffectCount();

// The actions, on e covering xl..xr, for lane p.
void triggerBoost(cEntity* e, std::int32_t xl, std::int32_t xr, std::int32_t p);
void triggerHazard(cEntity* e, std::int32_t xl, std::int32_t xr, std::int32_t p);
void triggerBump(cEntity* e, std::int32_t xl, std::int32_t xr, std::int32_t p);
void triggerRamp(cEntity* e, std::int32_t xl, std::int32_t xr, std::int32_t p);
void triggerItemBox(cEntity* e, std::int32_t xl, std::int32_t xr, std::int32_t p, std::int32_t q);
void triggerCoin(cEntity* e, std::int32_t xl, std::int32_t xr, std::int32_t p, bool ten);

// Of two spans, the longer (a when both are as long) holds an end of the
// other strictly inside, or the whole other strictly inside.
bool rangesOverlap(std::int32_t a0, std::int32_t a1, std::int32_t b0, std::int32_t b1);
// Whether `code` names an obstacle box standing on `segment`; its edges go
// to s_boxEdgeA and s_boxEdgeB.
bool findObstacleBox(std::int32_t code, std::int32_t segment);
// The car's left and right reach by the steering frame.
std::int32_t leftExtent(const cEntity* e);
std::int32_t rightExtent(const cEntity* e);

} // namespace game
