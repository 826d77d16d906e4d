/*
 * Items and race objects: drawing a car's item from weight tables, the draw's countdown, firing a
 * held item as a track object, and using a slot item, which sets the car's state, timers, speed
 * and effect layers. Track objects come from a fixed pool in `raceStatics().s_raceObjects`; when
 * every object is active, the one at index 0 is retired and reused. The timed event, the objects'
 * movement and the player's markers share `raceObjectStatics()`. `updateTimedEvent` flips
 * `s_trailStep` once per step, and `moveRaceObject` lays trails only when it is set.
 * `resetOpponents` must run before a race so the marker records and the event clock start fresh.
 */
#include "game/race/sim/RaceObjects.h"

#include "game/data/SoundRequests.h"
#include "game/framework/CarFrames.h"
#include "game/framework/GameRandom.h"
#include "game/framework/SoundIds.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/States.h"
#include "game/race/data/RaceKernel.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/sim/CarPhysics.h"
#include "game/race/sim/ComputerDriver.h"
#include "game/race/sim/EntityEffects.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/Impacts.h"
#include "game/race/sim/RaceEntity.h"
#include "game/race/sim/RaceGuide.h"
#include "game/race/sim/RacePhase.h"
#include "game/race/sim/RacePlacement.h"
#include "game/race/sim/RaceRelease.h"
#include "game/race/sim/TrackTriggers.h"
#include "game/race/state/DrivingTuning.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "game/sprite/ZoomPlayers.h"
#include "host/Log.h"
#include "runtime/StaticClass.h"

namespace game {

namespace {

// A marker record: [0] is 1 while the record is in use, [1] its kind, [2] the scaled lateral
// offset from the player, and [3] the line value that `updatePlayerMarkers` alternates.
constexpr std::int32_t kMarkerInts = 4;
// Copied into each spawned object's `m_widthProfile`; `overlapsSideways` reads entry 5 (120) as
// the object's width.
constexpr std::int32_t kObjectWidths[12] = {100, 97, 93, 87, 82, 120, 82, 87, 93, 97, 100, 240};
// Segments an object aimed at the player is moved back from its owner's position.
constexpr std::int32_t kAimedBack = 10;
// A dropped object gets a marker only while it is less than 15 segments behind the player.
constexpr std::int32_t kMarkerReach = 15;
// The cap on an object's sideways move per step, either way.
constexpr std::int32_t kMaxLateralMove = 200;
// The effect layers' passes, in milliseconds.
constexpr std::int32_t kStrikeLayerMs = 3000;
constexpr std::int32_t kSwappedLayerMs = 1536;
constexpr std::int32_t kShieldLayerMs = 3000;
constexpr std::int32_t kCastLayerMs = 3000;
constexpr std::int32_t kSpeedGlowLayerMs = 6000;
constexpr std::int32_t kTargetLayerMs = 1000;

// Widened to 64 bits so that v * p cannot overflow before the division; the result truncates
// toward zero, e.g. percent(1000, 115) = 1150.
std::int32_t percent(std::int32_t v, std::int32_t p) {
    return static_cast<std::int32_t>(std::int64_t{v} * p / 100);
}

// A car leaving the ghost state gets its top speed back.
void leaveGhost(cEntity* car) {
    // Speed and maximum both fall back to the top speed, so a boost applied right after this takes
    // its percentage of the top speed and not of the ghost's 130%.
    if (car->m_state == CarState::Ghost)
        car->m_speed = car->m_maxSpeed = getTopSpeed(car);
}

// Made on first use, so the marker functions work even before `resetOpponents` has made the array.
rt::IntArray* markers() {
    RaceObjectStatics& s = raceObjectStatics();
    if (!s.s_playerMarkers)
        s.s_playerMarkers = rt::newIntArray(kPlayerMarkers * kMarkerInts);
    return s.s_playerMarkers;
}

// A -1 from a full `allocPlayerMarker` fails this test, which turns set, move and free into
// no-ops.
bool validMarker(std::int32_t index) {
    return index >= 0 && index < kPlayerMarkers;
}

// The object is behind the player's car.
bool behindPlayer(const cEntity* object) {
    const cEntity* p = playerCar();
    return p && distanceBetween(object, p) < 0;
}

// The cast of item 5 reaching the others: each racer but the caster and
// those of driver kind 2 gets the strike on its struck layer, the player's
// car only when a draw of 1 to 9 (`getRandom`(1, 10)) is 9: one time in
// nine. The strike lands when that layer ends.
void strikeOthers(const cEntity* user) {
    for (std::int32_t i = 0; i < racerCount(); ++i) {
        cEntity* other = racerAt(i);
        if (!other || other == user || other->m_driverKind == 2)
            continue;
        if (isPlayer(other) && getRandom(1, 10) < 9)
            continue;
        startEffectLayer(other, kStruckLayer, kStarRingAnim, kStrikeLayerMs, 0, kStruckLayerMode);
    }
}

// The strike of item 5 landing on `car` as its struck layer ends.
void landStrike(cEntity* car) {
    // The player hears the impact even when the car's state then blocks the strike.
    if (isPlayer(car))
        requestSound(kImpactSound);
    if (car->m_state == CarState::Strike || car->m_state == CarState::Ghost ||
        car->m_state == CarState::NoContact || car->m_state == CarState::Shield)
        return;
    // The swapped state's timer is item 5's value at index 1, the same index `useItem` scales into
    // each state's timer.
    setState(car, CarState::Swapped, mulWrap(itemValue(car->m_driverKind, 5, 1), 6144));
    startEffectLayer(car, kStateLayer, kStarRingAnim, kSwappedLayerMs, -1, kPlainLayerMode);
}

// What the end of the item layer's animation does: the shield falls, the
// untouchable glow leaves the car untouchable for a while, a cast strikes
// the others.
void endItemLayer(cEntity* car) {
    // The item layer carries one animation at a time, so the animation it plays tells which item's
    // layer has just ended.
    if (effectLayerPlays(car, kItemLayer, kShieldAnim, kPlainLayerMode)) {
        setState(car, CarState::Normal, 0);
    } else if (effectLayerPlays(car, kItemLayer, kSpeedGlowAnim, kCastLayerMode)) {
        setState(car, CarState::NoContact, mulWrap(itemValue(car->m_driverKind, 7, 1), 18432));
    } else if (effectLayerPlays(car, kItemLayer, kStarRingAnim, kCastLayerMode)) {
        strikeOthers(car);
    }
}

// The effect layers advance by the race frame's time; the ends of the
// struck and item layers act.
void advanceCarEffectLayers(cEntity* car) {
    // The returned mask holds one bit per layer whose animation ended during this frame's
    // milliseconds.
    const std::uint32_t ended = advanceEffectLayers(car, timeToMs(raceStatics().s_raceFrameTime));
    const bool struckEnded = (ended >> kStruckLayer) & 1;
    const bool itemEnded = (ended >> kItemLayer) & 1;
    if (struckEnded && effectLayerPlays(car, kStruckLayer, kStarRingAnim, kStruckLayerMode))
        landStrike(car);
    if (itemEnded)
        endItemLayer(car);
}

// Item 13: every other racer not in the strike, shield or ghost state is slowed, with the state
// and timer set directly rather than through `setState`.
void slowOthers(cEntity* user) {
    for (std::int32_t i = 0; i < racerCount(); ++i) {
        cEntity* other = racerAt(i);
        if (!other || other == user || other->m_state == CarState::Strike ||
            other->m_state == CarState::Shield || other->m_state == CarState::Ghost)
            continue;
        other->m_state = isPlayer(other) ? CarState::SlowedPlayer : CarState::Slowed;
        // The player's slowed state lasts four times as long as a computer car's (78640 against
        // 19660).
        other->m_stateTimer = isPlayer(other) ? 78640 : 19660;
    }
}

// The shield of `CarState::Shield`: a counter steps through the shield's eight
// phases, and every car that touches the shielded one is pushed away
// sideways, 5 units a step for eight steps.
void shieldStep(cEntity* car) {
    // The counter wraps, running 0..7 and then back to 0.
    car->m_stateCounter = (car->m_stateCounter + 1) & 7;
    for (std::int32_t i = 0; i < racerCount(); ++i) {
        cEntity* other = racerAt(i);
        // Cars already being pushed (`m_pushTimer` not 0) are skipped, so a touch made on every
        // step does not restart a push that is under way.
        if (!other || other == car || other->m_knocked || other->m_state == CarState::NoContact ||
            other->m_pushTimer != 0 || !checkEntityContact(car, other, false))
            continue;
        // The push points away from the shield's side; a car at exactly the same lateral goes the
        // positive way.
        other->m_pushTimer = other->m_lateral >= car->m_lateral ? 8 : -8;
    }
}

// The object starts at its owner's lap, segment, position, lateral and step distance; a
// `m_targetIndex` of -1 marks it as not yet locked on.
void placeObject(cEntity* object, const cEntity* owner) {
    object->m_type = kRaceObjectEntity;
    resetOnTrack(object, owner->m_lap, owner->m_segment, owner->m_segmentPos, owner->m_lateral,
                 owner->m_stepDistance, 0);
    object->m_knocked = object->m_spinning = 0;
    object->m_jumpKind = 0;
    object->m_airborne = 0;
    object->m_onPath = 0;
    object->m_targetIndex = -1;
    object->m_lateralRate = 0;
}

void clampObjectHeading(cEntity* object, std::int32_t heading) {
    clampHeading(object, heading, drivingStatics().s_maxHeading);
}

// The lateral move that closes on the target over the gap left: the lateral
// difference scaled by this step's distance over the gap, all of the
// difference once the object is level with it, never more than 200. The
// share is this step's move as it stands; it is not multiplied by the step
// time again (docs/driving.md, "Triggers, objects and items").
std::int32_t closingMove(cEntity* object, const cEntity* target) {
    // Example: a lateral difference of 300, a gap of 1000 and a step of 250 give 300 * 250 / 1000
    // = 75. Once the gap is no more than a step (or not positive), the whole difference is taken,
    // clamped to ±200. The result is also kept in `m_lateralRate`.
    const std::int64_t dLateral = std::int64_t{target->m_lateral} - object->m_lateral;
    const std::int64_t gap = distanceBetween(target, object);
    std::int64_t move = dLateral;
    if (gap > object->m_stepDistance && gap > 0)
        move = dLateral * object->m_stepDistance / gap;
    move = move > kMaxLateralMove ? kMaxLateralMove : (move < -kMaxLateralMove ? -kMaxLateralMove : move);
    object->m_lateralRate = static_cast<std::int32_t>(move);
    return object->m_lateralRate;
}

} // namespace

// --- Items -----------------------------------------------------------------

std::int32_t drawItem(const cEntity* car, std::int32_t table, std::int32_t row) {
    (void)car;
    // Table 0 is the player's and table 1 the computer cars' (see `drawItemForCar`); the row is
    // the race position. Both are clamped into range, so places beyond the last row use the last
    // row.
    const rt::ObjectArray* tables = drivingStatics().s_itemWeights;
    if (!tables || tables->length() == 0)
        return -1;
    table = table < 0 ? 0 : (table >= tables->length() ? tables->length() - 1 : table);
    auto* rows = static_cast<rt::ObjectArray*>(rt::ObjectArray::get(tables, table));
    if (!rows || rows->length() == 0)
        return -1;
    row = row < 0 ? 0 : (row >= rows->length() ? rows->length() - 1 : row);
    auto* weights = static_cast<rt::ByteArray*>(rt::ObjectArray::get(rows, row));
    // Negative weights count as 0. A missing row leaves the total at 0, so the draw below never
    // reads it.
    std::int32_t total = 0;
    for (std::int32_t i = 0; weights && i < weights->length() && i < kItemSlots; ++i)
        total += rt::ByteArray::get(weights, i) > 0 ? rt::ByteArray::get(weights, i) : 0;
    if (total < 1) {
        host::logf(host::LogCategory::Game, "race: item weights %d row %d are all 0: no item", table, row);
        return -1;
    }
    // The draw r is 1..99. Slots are walked with their weights summed, wrapping to slot 0, until
    // the sum reaches r. Example: weights {30, 0, 70} with r = 50 give 30, 30, 100, so slot 2.
    // Weights {10, 20} with r = 45 give 10, 30, then after the wrap 40, 60, so slot 1. A positive
    // total guarantees that the loop ends.
    const std::int32_t r = raceRandom(99) + 1;
    std::int32_t slot = -1;
    for (std::int32_t sum = 0; sum < r;) {
        slot = slot + 1 >= kItemSlots ? 0 : slot + 1;
        const std::int32_t w = slot < weights->length() ? rt::ByteArray::get(weights, slot) : 0;
        sum += w > 0 ? w : 0;
    }
    return slot;
}

std::int32_t drawItemForCar(cEntity* car) {
    return drawItem(car, isPlayer(car) ? 0 : 1, car->m_racePosition);
}

// While no draw runs (`m_itemTimer` < 1), only the cooldown runs down, to no less than 0.
void updateItem(cEntity* car, std::int32_t dt) {
    if (car->m_itemTimer < 1) {
        if (car->m_itemCooldown > 0) {
            car->m_itemCooldown -= dt;
            if (car->m_itemCooldown < 1)
                car->m_itemCooldown = 0;
        }
        car->m_itemTimer = 0;
        return;
    }
    // The draw sound is requested only on the step where the timer still holds the full draw time.
    if (car->m_itemTimer == kItemDrawTime && isPlayer(car))
        requestSound(kItemDrawSound);
    car->m_itemTimer -= dt;
    if (car->m_itemTimer > 0) {
        // While the draw runs, the shown slot steps by one on each step, wrapping at `kItemSlots`.
        car->m_itemSlot = car->m_itemSlot + 1 >= kItemSlots ? 0 : car->m_itemSlot + 1;
        return;
    }
    if (isPlayer(car))
        requestSound(kItemGotSound);
    // An item already set in `m_nextItem` wins over the random draw and is used up by it.
    std::int32_t item = car->m_nextItem;
    car->m_nextItem = -1;
    if (item == -1)
        item = drawItemForCar(car);
    car->m_itemSlot = item;
    if (item < 0)
        return;
    // Index 0 of the item's values is its number of uses and index 2 the cooldown between them; a
    // single-use item gets no cooldown.
    car->m_itemUses = itemValue(car->m_driverKind, item, 0);
    if (car->m_itemUses > 1)
        car->m_itemCooldown = itemValue(car->m_driverKind, item, 2);
    // Items 0, 3 and 6 go straight into the held item unless the car is a ghost, leaving the slot
    // free and starting the offer timer.
    if (car->m_state != CarState::Ghost && (item == 0 || item == 3 || item == 6)) {
        // The item becomes the held one: the slot is free for the next box.
        giveItem(car, item);
        car->m_itemSlot = -1;
        car->m_offeredItem = item;
        car->m_offerTimer = raceObjectStatics().s_offerTime;
    }
}

std::int32_t fireItem(cEntity* car) {
    std::int32_t kind;
    // Held items 3, 4 and 5 leave the car as dropped, aimed and thrown track objects; any other
    // held item answers 0.
    switch (car->m_heldItem) {
    case 3:
        kind = kObjectDropped;
        break;
    case 4:
        // In guide steps 4 and 6 the held item 4 does not fire, and the 0 answer lets `useItem` go
        // on to the slot item.
        if (guidedMode() && (eventGoalStatics().s_guideStep == 4 || eventGoalStatics().s_guideStep == 6))
            return 0;
        kind = kObjectAimed;
        break;
    case 5:
        kind = kObjectThrown;
        break;
    default:
        return 0;
    }
    spawnEntity(kind, car, 0, false);
    useItemCharge(car, true);
    if (isPlayer(car))
        requestSound(kItemUsedSound);
    return 1;
}

std::int32_t useItem(cEntity* car) {
    if (fireItem(car))
        return 1;
    // Using the slot while its draw still runs only cuts the draw's timer to 50, so that the draw
    // ends sooner.
    if (car->m_itemTimer > 0) {
        car->m_itemTimer = 50;
        return 0;
    }
    const std::int32_t item = car->m_itemSlot;
    if (car->m_itemUses <= 0 || item < 0)
        return 0;
    const bool player = isPlayer(car);
    // Items 1, 2, 4 and 8 request their own sounds below instead of the general one.
    if (player && item != 1 && item != 2 && item != 4 && item != 8)
        requestSound(kItemUsedSound);
    // The item's value at index 1, scaled into the timer of each state below.
    const std::int32_t d = itemValue(car->m_driverKind, item, 1);
    switch (item) {
    case 0:
    case 3:
    case 6:
        giveItem(car, item);
        break;
    case 1:
        if (player && !raceFinished())
            requestSound(kSpringSound);
        // Out of the ghost, the effect ended and the state's body
        // animation from its first frame.
        setState(car, CarState::Strike, mulWrap(d, 18432));
        break;
    case 2:
        leaveGhost(car);
        car->m_state = CarState::Nitro;
        car->m_stateTimer = car->m_boostTimer = mulWrap(d, 9830);
        // `leaveGhost` runs first, so these 115% apply to the top speed when the car was a ghost.
        car->m_maxSpeed = percent(car->m_maxSpeed, 115);
        car->m_speed = percent(car->m_speed, 115);
        car->m_nitroFlags[0] = car->m_nitroFlags[1] = 1;
        if (player) {
            if (ZoomedAnimPlayer* burst = raceResourceStatics().s_raceFxPlayerA)
                burst->restart();
            requestSound(kBoostSound);
            startHudFlash(kBoostFlashAnim, impactStatics().s_impactTime / 2, false, 999);
        }
        break;
    case 4:
        // Shield: when this layer ends, `endItemLayer` sets the car back to the normal state.
        startEffectLayer(car, kItemLayer, kShieldAnim, kShieldLayerMs, 2, kPlainLayerMode);
        if (player && !raceFinished())
            requestSound(kHazardSound);
        leaveGhost(car);
        car->m_state = CarState::Shield;
        car->m_stateTimer = mulWrap(d, 18432);
        break;
    case 5:
        // Item 5 only starts the cast layer. Its end calls `strikeOthers`, and each struck layer's
        // end in turn calls `landStrike`.
        startEffectLayer(car, kItemLayer, kStarRingAnim, kCastLayerMs, 0, kCastLayerMode);
        break;
    case 7:
        // Item 7: when this glow layer ends, `endItemLayer` makes the car untouchable.
        startEffectLayer(car, kItemLayer, kSpeedGlowAnim, kSpeedGlowLayerMs, 0, kCastLayerMode);
        car->m_maxSpeed = percent(car->m_maxSpeed, 105);
        car->m_speed = percent(car->m_speed, 105);
        break;
    case 8:
        // The car is put on the middle of the road before becoming a ghost at 130% of its top
        // speed.
        car->m_lateral = 0;
        if (player && !raceFinished())
            requestSound(kStrikeMusic);
        leaveGhost(car);
        setState(car, CarState::Ghost, mulWrap(d, 19660));
        car->m_speed = car->m_maxSpeed = percent(getTopSpeed(car), 130);
        car->m_boostTimer = mulWrap(d, 9830);
        car->m_nitroFlags[0] = car->m_nitroFlags[1] = 1;
        break;
    case 13:
        slowOthers(car);
        break;
    default:
        break;
    }
    car->m_itemUses -= 1;
    // The last use frees the slot and offers the item; otherwise the next use waits out the item's
    // cooldown.
    if (car->m_itemUses < 1) {
        car->m_offeredItem = item;
        car->m_itemSlot = -1;
        car->m_offerTimer = raceObjectStatics().s_offerTime;
    } else {
        car->m_itemCooldown = itemValue(car->m_driverKind, item, 2);
    }
    return 1;
}

// --- The pool --------------------------------------------------------------

cEntity* getFreeRaceObject() {
    // Hands out the first inactive object. With all of them active, the object at index 0 is
    // retired, which frees its marker and its target's mark, and reused; an empty pool gives null.
    rt::ObjectArray* pool = raceStatics().s_raceObjects;
    if (!pool || pool->length() == 0)
        return nullptr;
    for (std::int32_t i = 0; i < pool->length(); ++i)
        if (auto* object = static_cast<cEntity*>(rt::ObjectArray::get(pool, i)); object && !object->m_active)
            return object;
    auto* first = static_cast<cEntity*>(rt::ObjectArray::get(pool, 0));
    if (first)
        retire(first, false);
    return first;
}

void retire(cEntity* e, bool burst) {
    if (!e)
        return;
    // Entities that are not race objects are only deactivated.
    if (e->m_type != kRaceObjectEntity) {
        e->m_active = 0;
        return;
    }
    // In race objects `m_offeredItem` holds a marker index, not an item.
    if (e->m_offeredItem != -1) {
        freePlayerMarker(e->m_offeredItem);
        e->m_offeredItem = -1;
    }
    if (e->m_itemSlot == kObjectAimed)
        if (cEntity* target = findRacerByIndex(e->m_targetIndex))
            target->m_targeted = 0;
    // Only a thrown object bursts, and only while the game is in the race state.
    if (burst && e->m_itemSlot == kObjectThrown && stateStatics().s_state == State::Race)
        startRaceEffect(3, e->m_segment, e->m_lateral, e->m_segmentPos, 0);
    e->m_active = 0;
}

void retireAllObjects() {
    rt::ObjectArray* pool = raceStatics().s_raceObjects;
    for (std::int32_t i = 0; pool && i < pool->length(); ++i)
        if (auto* object = static_cast<cEntity*>(rt::ObjectArray::get(pool, i)); object && object->m_active)
            retire(object);
}

cEntity* findTargetAhead(const cEntity* object) {
    const cEntity* owner = findRacerByIndex(object->m_owner);
    if (!owner)
        return nullptr;
    // Walks from the place ahead of the owner toward place 0 and takes the first car whose segment
    // is not behind the object's segment.
    for (std::int32_t place = placeAhead(owner); place >= 0; --place)
        if (cEntity* car = carAtPlace(place); car && car->m_segment >= object->m_segment)
            return car;
    return nullptr;
}

void lockOnTarget(cEntity* object, cEntity* target) {
    if (!target)
        return;
    // The target layer shows the lock, and `m_targeted` stays set until `retire` clears it.
    startEffectLayer(target, kTargetLayer, kStarRingAnim, kTargetLayerMs, -1, kTargetLayerMode);
    target->m_targeted = 1;
    object->m_targetIndex = target->m_racerIndex;
}

void aimAt(cEntity* object, cEntity* target) {
    if (!target)
        return;
    if (isPlayer(target)) {
        // Segment and previous segment move together, so the move back is not taken for a segment
        // crossing; the result is clamped at segment 0.
        const std::int32_t back = object->m_segment - kAimedBack;
        object->m_segment = object->m_prevSegment = back < 0 ? 0 : back;
    }
    lockOnTarget(object, target);
}

cEntity* spawnEntity(std::int32_t kind, cEntity* owner, std::int32_t targetMode, bool homing) {
    cEntity* object = getFreeRaceObject();
    if (!object || !owner)
        return nullptr;
    placeObject(object, owner);
    object->m_widthProfile = rt::newIntArray(12);
    for (std::int32_t i = 0; i < 12; ++i)
        rt::IntArray::set(object->m_widthProfile, i, kObjectWidths[i]);
    object->m_homing = homing ? 1 : 0;
    // A fixed object does not age in `updateRaceObject`, and when aimed it stands still in
    // `moveRaceObject`.
    object->m_fixed = targetMode != 0 ? 1 : 0;
    object->m_active = 1;
    object->m_itemSlot = kind;
    object->m_offeredItem = -1;
    // The lifetime that `updateRaceObject` counts down; a dropped object gets half of it.
    object->m_itemTimer = 40960;
    object->m_owner = owner->m_racerIndex;
    object->m_height = 0;
    // A computer car's object takes the curve of its segment, while the player's takes the car's
    // heading.
    const std::int32_t ownHeading =
        owner->m_type == kComputerEntity ? segmentCurveAt(object->m_segment) : owner->m_heading;
    switch (kind) {
    case kObjectThrown:
        object->m_spriteSet = kThrownObjectSprite;
        object->m_heading = ownHeading;
        break;
    case kObjectDropped: {
        object->m_spriteSet = kDroppedObjectSprite;
        object->m_itemTimer = 20480;
        object->m_heading = ownHeading;
        const cEntity* p = playerCar();
        if (p && distanceBetween(object, p) < 0 &&
            distanceBetween(object, p) > -kMarkerReach * kSegmentLength) {
            object->m_offeredItem = allocPlayerMarker();
            setPlayerMarker(object->m_offeredItem, object->m_lateral - p->m_lateral, 0);
        }
        break;
    }
    case kObjectAimed: {
        cEntity* target = nullptr;
        // In the guided race the target is whichever of the first two racers is not the player.
        // Without `kTargetBehindOwner` no target is set here, and the object locks on in flight
        // instead.
        if (guidedMode())
            target = racerAt(racerAt(0) == playerCar() ? 1 : 0);
        else if (targetMode == kTargetBehindOwner)
            target = carAtPlace(placeBehind(owner));
        aimAt(object, target);
        object->m_spriteSet = kAimedObjectSprite;
        object->m_height = 150;
        break;
    }
    default:
        break;
    }
    if (kind == kObjectDropped || kind == kObjectThrown) {
        clampObjectHeading(object, object->m_heading);
        object->m_speed = kObjectSpeed;
    }
    return object;
}

// --- The timed event -------------------------------------------------------

void updateTimedEvent() {
    // Called once per race step, so trails are laid on every other step and the markers' line
    // values alternate on each step.
    raceObjectStatics().s_trailStep ^= 1;
    updatePlayerMarkers();
    if (guidedMode())
        return;
    RaceObjectStatics& s = raceObjectStatics();
    cEntity* p = playerCar();
    const std::int64_t now = raceNowMs();
    // Armed only while the player is in the front half (with 6 racers, places 0..2), the race runs
    // in the race state, and the player is not on the last lap. While disarmed the clock follows
    // the current time, so the interval counts from the moment the event is armed again.
    const bool armed = p && 2 * p->m_racePosition < racerCount() && !raceFinished() &&
                       p->m_lap != raceStatics().s_laps && stateStatics().s_state == State::Race;
    if (!armed) {
        s.s_timedEventTick = now;
        return;
    }
    if (now - s.s_timedEventTick <= kTimedEventMs)
        return;
    // Three draws in ten (7, 8 and 9) make an aimed object.
    const bool aimed = raceRandom(10) > 6;
    const std::int32_t first = p->m_racePosition + 1;
    // A place from the one behind the player to the last: with 6 racers and the player at place 1,
    // the place is 2..5. With nobody behind, the place is `racerCount()`.
    const std::int32_t place = first < racerCount() ? first + raceRandom(racerCount() - first) : racerCount();
    if (!aimed) {
        if (cEntity* car = carAtPlace(place); car && car->m_active) {
            spawnEntity(kObjectDropped, car, 0, false);
            // The clock restarts only when a car dropped an object; otherwise the event tries
            // again on the next step.
            s.s_timedEventTick = now;
        }
        return;
    }
    // The aimed object comes from the car directly behind the player, is aimed at the player and
    // shows a kind-1 marker.
    if (cEntity* car = carAtPlace(placeBehind(p))) {
        cEntity* object = spawnEntity(kObjectAimed, car, 0, false);
        if (object) {
            aimAt(object, p);
            object->m_offeredItem = allocPlayerMarker();
            setPlayerMarker(object->m_offeredItem, object->m_lateral - p->m_lateral, 1);
        }
        s.s_timedEventTick = now;
    }
}

// --- Objects on the track --------------------------------------------------

void updateRaceObject(cEntity* object, std::int32_t dt) {
    // Only moving objects age; a timer reaching 0 retires the object.
    if (!object->m_fixed)
        object->m_itemTimer = object->m_itemTimer - dt > 0 ? object->m_itemTimer - dt : 0;
    if (object->m_itemTimer == 0) {
        retire(object);
        return;
    }
    const cEntity* p = playerCar();
    if (object->m_itemSlot == kObjectAimed && object->m_targetIndex == -1) {
        const cEntity* owner = findRacerByIndex(object->m_owner);
        // An aimed object with no target locks on only once it is at least one segment ahead of
        // its owner.
        if (owner && distanceBetween(object, owner) >= kSegmentLength) {
            // Found in flight: the object locks on where it is; only a
            // release aimed at the player starts it further back.
            if (cEntity* target = findTargetAhead(object)) {
                lockOnTarget(object, target);
                if (target == p && behindPlayer(object) && object->m_offeredItem == -1) {
                    object->m_offeredItem = allocPlayerMarker();
                    setPlayerMarker(object->m_offeredItem, object->m_lateral - p->m_lateral, 1);
                }
            }
        }
    }
    const std::int32_t kind = object->m_itemSlot;
    // Objects of any other kind neither move nor keep a marker.
    if (kind != kObjectDropped && kind != kObjectAimed && kind != kObjectThrown && kind != kObjectFollower)
        return;
    moveRaceObject(object, dt);
    if (!object->m_active || (kind != kObjectDropped && kind != kObjectAimed) ||
        object->m_offeredItem == -1 || !p)
        return;
    // The marker follows the object's lateral offset while the object stays behind the player and
    // is freed once it passes.
    if (behindPlayer(object)) {
        movePlayerMarker(object->m_offeredItem, object->m_lateral - p->m_lateral);
    } else {
        freePlayerMarker(object->m_offeredItem);
        object->m_offeredItem = -1;
    }
}

void moveRaceObject(cEntity* object, std::int32_t dt) {
    // An object with any effect on it is retired instead of moved.
    if (object->m_effect != CarEffect::None) {
        retire(object);
        return;
    }
    const std::int32_t kind = object->m_itemSlot;
    cEntity* target = object->m_targetIndex != -1 ? findRacerByIndex(object->m_targetIndex) : nullptr;
    std::int32_t sideways = 0;
    auto stepDistance = [&] {
        object->m_stepDistance =
            fixMul32(scaleProduct(object->m_speed, dt), drivingStatics().s_distanceFactor);
    };
    if (kind == kObjectDropped || kind == kObjectThrown) {
        stepDistance();
        // Dropped and thrown objects travel along their own heading, sideways by the step times
        // the sine of that heading.
        sideways = fixMul32(object->m_stepDistance, sinFx(object->m_heading));
    } else if (target && (kind == kObjectAimed || kind == kObjectFollower)) {
        if (kind == kObjectAimed) {
            // The aimed object gives up on a target that is in the no-contact state; a fixed one
            // also sets the player's `m_targetTime`.
            if (target->m_state == CarState::NoContact) {
                retire(object);
                if (object->m_fixed)
                    if (cEntity* p = playerCar())
                        p->m_targetTime = 100 << 12;
                return;
            }
            object->m_speed = object->m_fixed ? 0 : kObjectSpeed;
        } else {
            // A follower runs 20 km/h faster than its target, so it closes the gap.
            object->m_speed = target->m_speed + kmhToSpeed(20);
        }
        stepDistance();
        sideways = closingMove(object, target);
    } else {
        // Aimed objects and followers without a target run straight ahead at the object speed.
        object->m_speed = kObjectSpeed;
        stepDistance();
    }
    const std::int32_t segmentBefore = object->m_segment;
    savePrevious(object);
    object->m_lateral += sideways;
    if (kind == kObjectDropped || kind == kObjectThrown) {
        const TrackStatics& t = trackStatics();
        const std::int32_t flags =
            t.s_segmentEdgeFlags && t.s_segmentCount > 0
                ? rt::ByteArray::get(t.s_segmentEdgeFlags, wrapSegment(object->m_segment))
                : 0;
        // The road's half-width plus margin, narrowed by a lane on each side whose edge flag is
        // set (bit 0 the low side, bit 1 the high). Example: half-width 1000, margin 100, lane 300
        // and flags 1 give low -800 and high 1100.
        const std::int32_t low = t.s_laneWidth * (flags & 1) - t.s_roadHalfWidth - t.s_roadMargin;
        const std::int32_t high = t.s_roadHalfWidth - t.s_laneWidth * (flags >> 1 & 1) + t.s_roadMargin;
        if (object->m_lateral < low || object->m_lateral > high) {
            // A thrown object that leaves the road is retired; a dropped one turns back.
            if (kind == kObjectThrown) {
                retire(object);
                return;
            }
            // Turned back on the edge itself: beyond it, a heading whose
            // sideways move does not bring it back within the step would
            // turn outwards again at the next step.
            object->m_lateral = object->m_lateral < low ? low : high;
            clampObjectHeading(object, -object->m_heading);
        }
    }
    moveOnTrack(object, object->m_stepDistance);
    // An aimed object that has got ahead of its target is put back on the target's position, so it
    // never passes it.
    if (kind == kObjectAimed && target && distanceBetween(object, target) > 0) {
        object->m_lap = target->m_lap;
        object->m_segment = target->m_segment;
        object->m_segmentPos = target->m_segmentPos;
    }
    if ((kind == kObjectDropped || kind == kObjectThrown) && object->m_segment != segmentBefore) {
        // The object's heading follows the track: the curves of the segments crossed are summed,
        // and subtracted when it moved back. Example: going from segment 10 to segment 12 adds the
        // curves of 11 and 12.
        const std::int32_t d =
            ringDistance(object->m_segment, 0, segmentBefore, 0, trackStatics().s_segmentCount) >>
            kSegmentShift;
        std::int32_t sum = 0;
        for (std::int32_t i = 1; i <= (d < 0 ? -d : d); ++i)
            sum += d > 0 ? segmentCurveAt(segmentBefore + i) : -segmentCurveAt(segmentBefore - i + 1);
        clampObjectHeading(object, object->m_heading + sum);
    }
    // Trails every other step of the run: every object moving in that step
    // lays one.
    if (!raceObjectStatics().s_trailStep)
        return;
    if (kind == kObjectAimed && !object->m_fixed)
        startRaceEffect(4, object->m_segment, object->m_lateral, object->m_segmentPos, object->m_height);
    else if (kind == kObjectThrown)
        startRaceEffect(5, object->m_segment, object->m_lateral, object->m_segmentPos, object->m_height);
}

// --- State factors ---------------------------------------------------------

std::int32_t applyStateFactors(cEntity* car, std::int32_t rate) {
    const cEntity* p = playerCar();
    // While the player is a ghost or on nitro, every other car's rate is 0.
    if (p && car != p && (p->m_state == CarState::Ghost || p->m_state == CarState::Nitro))
        rate = 0;
    // Ghost and nitro speeds are set again on each step, at 130% and 115% of the top speed.
    if (car->m_state == CarState::Ghost)
        car->m_speed = car->m_maxSpeed = percent(getTopSpeed(car), 130);
    else if (car->m_state == CarState::Nitro)
        car->m_speed = car->m_maxSpeed = percent(getTopSpeed(car), 115);
    if (car->m_state == CarState::Slowed || car->m_state == CarState::Swapped)
        rate /= 2;
    // The strike's counter cycles through 0, 1 and 2.
    if (car->m_state == CarState::Strike)
        car->m_stateCounter = car->m_stateCounter >= 2 ? 0 : car->m_stateCounter + 1;
    else if (car->m_state == CarState::Shield)
        shieldStep(car);
    // Each car's effect layers advance once per call, by the race frame's time.
    advanceCarEffectLayers(car);
    return rate;
}

// --- Markers ---------------------------------------------------------------

std::int32_t allocPlayerMarker() {
    // Gives the first record not in use but does not mark it; `setPlayerMarker` does that. Two
    // allocations with no set between them therefore answer the same index.
    rt::IntArray* m = markers();
    for (std::int32_t i = 0; i < kPlayerMarkers; ++i)
        if (rt::IntArray::get(m, i * kMarkerInts) != 1)
            return i;
    return -1;
}

void setPlayerMarker(std::int32_t index, std::int32_t dx, std::int32_t kind) {
    if (!validMarker(index))
        return;
    rt::IntArray* m = markers();
    rt::IntArray::set(m, index * kMarkerInts, 1);
    rt::IntArray::set(m, index * kMarkerInts + 1, kind);
    rt::IntArray::set(m, index * kMarkerInts + 2, fixMul32(dx, raceObjectStatics().s_markerScale));
    // The line starts at A; `updatePlayerMarkers` then switches between A and B on each step.
    rt::IntArray::set(m, index * kMarkerInts + 3, raceObjectStatics().s_markerLineA);
}

void movePlayerMarker(std::int32_t index, std::int32_t dx) {
    if (validMarker(index))
        rt::IntArray::set(markers(), index * kMarkerInts + 2,
                          fixMul32(dx, raceObjectStatics().s_markerScale));
}

void freePlayerMarker(std::int32_t index) {
    if (validMarker(index))
        rt::IntArray::set(markers(), index * kMarkerInts, 0);
}

void updatePlayerMarkers() {
    const RaceObjectStatics& s = raceObjectStatics();
    rt::IntArray* m = markers();
    for (std::int32_t i = 0; i < kPlayerMarkers; ++i) {
        if (rt::IntArray::get(m, i * kMarkerInts) != 1)
            continue;
        const std::int32_t line = rt::IntArray::get(m, i * kMarkerInts + 3);
        rt::IntArray::set(m, i * kMarkerInts + 3,
                          line == s.s_markerLineA ? s.s_markerLineB : s.s_markerLineA);
    }
}

bool overlapsSideways(const cEntity* car, const cEntity* other, std::int32_t reachRight,
                      std::int32_t reachLeft, bool doubled) {
    // An object moving on a path never overlaps. When the two cars are side by side the test
    // passes if they crossed each other since the last step (their previous laterals lie the other
    // way round) or if the car's side reaches past the other's reach. Example: car at 500 with
    // width 120 and the other at 400 with reach 0: 380 < 400, so they overlap.
    const std::int32_t w = intAt(car->m_widthProfile, 5) * (doubled ? 2 : 1);
    if (other->m_onPath)
        return false;
    if (car->m_lateral == other->m_lateral)
        return true;
    if (other->m_lateral < car->m_lateral)
        return car->m_prevLateral < other->m_prevLateral || car->m_lateral - w < other->m_lateral + reachLeft;
    return car->m_prevLateral > other->m_prevLateral || car->m_lateral + w > other->m_lateral - reachRight;
}

// --- Set-up ----------------------------------------------------------------

void resetOpponents() {
    // Objects are retired before the marker array is replaced, so their markers are freed in the
    // old array and the new one starts empty.
    retireAllObjects();
    RaceObjectStatics& s = raceObjectStatics();
    s.s_playerMarkers = rt::newIntArray(kPlayerMarkers * kMarkerInts);
    s.s_timedEventTick = raceNowMs();
    s.s_trailStep = 0;
    resetRacePhase();
    resetTrackTriggers();
}

} // namespace game
