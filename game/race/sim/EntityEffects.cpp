/*
 * Runs the per-step effects of a car: the effect and knock timers, the sideways push, and the
 * knock recovery that zeroes the car's motion and stops the head-up flash. It also covers the
 * state changes with their guards, held items and their charges, and the car's layered animation
 * players, which are addressed by layer numbers from 1 and stored at layer - 1. The skid trail is
 * a ring of (segment, position, lateral) triples in `drivingStatics`: `checkSurface` decides each
 * step whether the trail is on, and `emitTrail` writes or fades it on its own interval.
 */
#include "game/race/sim/EntityEffects.h"

#include "game/framework/CarFrames.h"
#include "game/framework/Keys.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/States.h"
#include "game/race/data/EventType.h"
#include "game/race/data/RaceKernel.h"
#include "game/race/sim/CarPhysics.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/Impacts.h"
#include "game/race/sim/RaceRelease.h"
#include "game/race/sim/RaceTouch.h"
#include "game/race/state/DrivingTuning.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/TrackQueries.h"
#include "game/race/state/cEntity.h"
#include "game/sprite/ZoomPlayers.h"

namespace game {

namespace {

// Answers null both for null and for an object of any other class, so a layer slot holding
// something else counts as empty.
ZoomedAnimPlayer* asPlayer(rt::Object* object) {
    if (!object || (object->classId() != rt::ClassId::ZoomedAnimPlayer &&
                    object->classId() != rt::ClassId::PreZoomedAnimPlayer))
        return nullptr;
    return static_cast<ZoomedAnimPlayer*>(object);
}

// The player's race effect players, which stop themselves at their end,
// and the race's extra effect player, held still on eight frames of ten in
// a race for points.
void advancePlayerEffects(std::int32_t dt) {
    const std::int32_t ms = timeToMs(dt);
    RaceResourceStatics& r = raceResourceStatics();
    for (ZoomedAnimPlayer* player : {r.s_raceFxPlayerA, r.s_raceFxPlayerB})
        if (player)
            player->update(ms);
    ZoomedAnimPlayer* extra = asPlayer(r.s_carAnimPlayer);
    if (!extra || stateStatics().s_state != State::Race)
        return;
    // With `s_paintCount` 18 the remainder is 8 and the player advances; with 23 it is 3 and it
    // stays still.
    if (currentEventType() == EventType::Points && loopStatics().s_paintCount % 10 <= 7)
        return;
    extra->update(ms);
}

} // namespace

void recoverFromKnock(cEntity* car) {
    car->m_speed = 0;
    car->m_maxSpeed = 0;
    car->m_heading = 0;
    car->m_spinning = 0;
    car->m_knocked = 0;
    car->m_effectTimer = 0;
    car->m_effect = CarEffect::None;
    stopHudFlash();
}

// Without a knock, a running effect ends once its timer falls below 1: timer 10 with dt 4 goes to
// 6, then 2, then -2, and ends on the third step.
void updateEffects(cEntity* car, std::int32_t dt) {
    DrivingStatics& d = drivingStatics();
    if (!car->m_knocked) {
        if (car->m_effectTimer > 0) {
            car->m_effectTimer -= dt;
            if (car->m_effectTimer < 1) {
                car->m_effect = CarEffect::None;
                car->m_spinning = 0;
            }
        }
    } else {
        // Clamped at 0 so that the check below can see exactly 0 and recover the player's car.
        car->m_effectTimer = car->m_effectTimer - dt < 0 ? 0 : car->m_effectTimer - dt;
        if (car->m_type == kPlayerEntity) {
            std::int32_t t = 2 * dt < 0 ? 0 : (2 * dt > kRaceOne ? kRaceOne : 2 * dt);
            // The loss is a tenth of the speed scaled by t / 4096: speed 1000 with t 2048 loses
            // 100 * 2048 >> 12 = 50. Integer division leaves speeds from -9 to 9 unchanged.
            car->m_speed += mulWrap(t, -car->m_speed / 10) >> 12;
            // Halves the heading each step: 7 becomes 4, and -7 becomes -3.
            car->m_heading -= car->m_heading >> 1;
            if (car->m_effectTimer == 0)
                recoverFromKnock(car);
            advanceAnimPlayers(impactStatics().s_crashAnims, timeToMs(dt));
            d.s_raceBoostTimer = 0;
        }
    }
    // The sign of `m_pushTimer` sets the side, and the timer moves one towards 0 per call whatever
    // dt is: a timer of 3 moves the car 15 to the right over three calls.
    if (car->m_pushTimer != 0) {
        car->m_lateral += car->m_pushTimer > 0 ? 5 : -5;
        car->m_pushTimer += car->m_pushTimer > 0 ? -1 : 1;
    }
    if (car->m_type == kPlayerEntity)
        advancePlayerEffects(dt);
}

void setState(cEntity* car, CarState state, std::int32_t time) {
    const CarState now = car->m_state;
    // A swap or hindrance is ignored while the car is in any of these four protective states.
    if ((state == CarState::Swapped || state == CarState::Hindered) &&
        (now == CarState::Strike || now == CarState::NoContact || now == CarState::Shield ||
         now == CarState::Ghost))
        return;
    // Leaving Ghost puts the car straight back at its top speed.
    if (now == CarState::Ghost && state != CarState::Ghost) {
        car->m_speed = getTopSpeed(car);
        car->m_maxSpeed = car->m_speed;
    }
    if (state == CarState::Strike || state == CarState::NoContact || state == CarState::Ghost) {
        car->m_effectTimer = 10;
        // The state's body animation starts from its first frame.
        drivingStatics().s_steerInput2 = 0;
    }
    // A computer car swapped while above the 100 km/h value drops to a quarter of its speed,
    // capped at the 60 km/h value.
    if (state == CarState::Swapped && car->m_type == kComputerEntity && car->m_speed > kmhToSpeed(100)) {
        std::int32_t cut = car->m_speed >> 2;
        car->m_speed = kmhToSpeed(60) < cut ? kmhToSpeed(60) : cut;
    }
    car->m_state = state;
    car->m_stateTimer = time;
}

void giveItem(cEntity* car, std::int32_t kind) {
    // Only kinds 0, 3 and 6 give an item (3, 4 and 5); any other kind leaves the car as it is.
    std::int32_t item = kind == 0 ? 3 : (kind == 3 ? 4 : (kind == 6 ? 5 : -1));
    if (item < 0)
        return;
    car->m_heldItem = item;
    // Pending uses become the charges and are reset, so a second grant without new uses gives 0
    // charges.
    car->m_itemCharges = car->m_itemUses;
    car->m_itemUses = 0;
    car->m_itemCooldown = 16384;
}

namespace {

ZoomedAnimPlayer* layerPlayer(const cEntity* car, std::int32_t layer) {
    // Layers run from 1 to `kLayerPlayers`; anything outside, or a slot without a player, gives
    // null and every caller does nothing.
    if (layer < 1 || layer > cEntity::kLayerPlayers)
        return nullptr;
    return asPlayer(car->m_layerPlayers[layer - 1]);
}

// A spent charge's stars and the dropped objects' scatter, each one pass.
constexpr std::int32_t kLayerPassMs = 3000;

} // namespace

void makeEffectLayers(cEntity* car) {
    for (std::int32_t i = 0; i < cEntity::kLayerPlayers; ++i) {
        // Each player is kept in the car before the next is made.
        auto* player = rt::make<ZoomedAnimPlayer>(rt::ClassId::ZoomedAnimPlayer);
        player->reset(false);
        player->m_sprite = car->m_spriteSet;
        car->m_layerPlayers[i] = player;
        car->m_layerModes[i] = kPlainLayerMode;
    }
}

void dropEffectLayers(cEntity* car) {
    for (std::int32_t i = 0; i < cEntity::kLayerPlayers; ++i) {
        car->m_layerPlayers[i] = nullptr;
        car->m_layerModes[i] = kPlainLayerMode;
    }
}

void startEffectLayer(cEntity* car, std::int32_t layer, std::int32_t animation, std::int32_t duration,
                      std::int32_t loops, std::int32_t mode) {
    ZoomedAnimPlayer* player = layerPlayer(car, layer);
    if (!player)
        return;
    // Restarts on the player's own sprite, the car's sprite set from `makeEffectLayers`.
    player->start(player->m_sprite, animation, duration, loops);
    car->m_layerModes[layer - 1] = mode;
}

bool advanceEffectLayer(cEntity* car, std::int32_t layer, std::int32_t ms) {
    ZoomedAnimPlayer* player = layerPlayer(car, layer);
    if (!player || player->m_stopped)
        return false;
    // Answers true only on the call in which the player stops; an already stopped player answers
    // false and is not advanced.
    player->update(ms);
    return player->m_stopped != 0;
}

// Bit `layer` of the answer is set for each layer that stopped during this call; the layers
// advance in the fixed order of `kOrder`.
std::uint32_t advanceEffectLayers(cEntity* car, std::int32_t ms) {
    static constexpr std::int32_t kOrder[] = {kStateLayer, kCollectLayer, kKnockOutLayer, kStruckLayer,
                                              kItemLayer,  kTargetLayer,  kHeldItemLayer};
    std::uint32_t ended = 0;
    for (const std::int32_t layer : kOrder) {
        ZoomedAnimPlayer* player = asPlayer(car->m_layerPlayers[layer - 1]);
        if (!player || player->m_stopped)
            continue;
        player->update(ms);
        if (player->m_stopped)
            ended |= 1u << layer;
    }
    return ended;
}

bool effectLayerPlays(const cEntity* car, std::int32_t layer, std::int32_t animation, std::int32_t mode) {
    const ZoomedAnimPlayer* player = layerPlayer(car, layer);
    return player && player->m_animation == animation && car->m_layerModes[layer - 1] == mode;
}

bool effectLayerRunning(const cEntity* car, std::int32_t layer) {
    const ZoomedAnimPlayer* player = layerPlayer(car, layer);
    return player && !player->m_stopped;
}

void useItemCharge(cEntity* car, bool withEffect) {
    // The stars show only while a charge is left before the decrement.
    if (withEffect && car->m_itemCharges > 0)
        startEffectLayer(car, kHeldItemLayer, kStarRingAnim, kLayerPassMs, 0, kChargeLayerMode);
    car->m_itemCharges -= 1;
    // Charges 2 go to 1 with cooldown 65536; the next use goes to 0, drops the item and clears the
    // cooldown.
    if (car->m_itemCharges < 1) {
        car->m_heldItem = -1;
        car->m_itemCooldown = 0;
    } else {
        car->m_itemCooldown = 65536;
    }
}

namespace {

// The collect layer is shown while the race draws the cars' layers: not
// while the race controls are off (the racer introduction, the flyover, the
// pause menu).
bool collectLayerShown() {
    return raceTouchStatics().s_raceControlsOff == 0;
}

} // namespace

void clearCollected(cEntity* car) {
    // The guided race keeps its collected objects.
    if (guidedMode())
        return;
    if (collectLayerShown() && car->m_collected > 0)
        startEffectLayer(car, kCollectLayer, kCollectDropAnim, kLayerPassMs, 0, kDropLayerMode);
    car->m_collected = 0;
}

void dropCollected(cEntity* car) {
    clearCollected(car);
    // Sets the state directly, so the guards of `setState` do not apply here.
    car->m_state = CarState::Normal;
    useItemCharge(car, false);
}

void startBoost(cEntity* car, std::int32_t time, std::int32_t flag) {
    car->m_boostTimer = time;
    car->m_nitroFlags[0] = 1;
    car->m_nitroFlags[1] = static_cast<std::int8_t>(flag);
}

std::int32_t frameOffset(const cEntity* car, std::int32_t frame) {
    switch (car->m_spriteSet) {
    case kCarSprite0:
        return frame + 2;
    case kCarSprite4:
        return frame + 1;
    case kCarSprite8:
        return frame + 3;
    default:
        return frame;
    }
}

void savePrevious(cEntity* car) {
    car->m_prevSegment = car->m_segment;
    car->m_prevLateral = car->m_lateral;
    car->m_prevSegmentPos = car->m_segmentPos;
    car->m_prevLap = car->m_lap;
    car->m_prevSpeed = car->m_speed;
}

std::int32_t countDown(std::int32_t value, std::int32_t dt) {
    // Values of 0 or below come back unchanged; 5 with dt 8 gives 0, never a negative value.
    if (value < 1)
        return value;
    return value - dt < 0 ? 0 : value - dt;
}

std::int32_t placeAhead(const cEntity* car) {
    return car->m_racePosition - 1;
}

std::int32_t placeBehind(const cEntity* car) {
    // -1 when no racer can be behind, that is once the place reaches `racerCount()`.
    const std::int32_t behind = car->m_racePosition + 1;
    return behind >= racerCount() ? -1 : behind;
}

namespace {

std::int32_t clampedTo(std::int32_t value, std::int32_t limit) {
    // Clamps to the range -limit to limit.
    return value > limit ? limit : (value < -limit ? -limit : value);
}

} // namespace

bool clampHeading(cEntity* car, std::int32_t value, std::int32_t limit) {
    car->m_heading = clampedTo(value, limit);
    // Answers whether the value fitted without clamping.
    return car->m_heading == value;
}

bool clampSmoothHeading(cEntity* car, std::int32_t value, std::int32_t limit) {
    car->m_smoothHeading = clampedTo(value, limit);
    return car->m_smoothHeading == value;
}

void stopHudFlash() {
    DrivingStatics& d = drivingStatics();
    d.s_hudFlashAnim = -1;
    d.s_hudFlashTime = 0;
    // Priority 100 is the level a new flash is compared against in `startHudFlash`.
    d.s_hudFlashPriority = 100;
}

void clearTrail() {
    DrivingStatics& d = drivingStatics();
    for (std::int32_t& v : rt::IntArray::span(d.s_trail))
        v = 0;
    d.s_trailHead = 0;
    d.s_trailCount = 0;
    d.s_trailTimer = 0;
}

void emitTrail(const cEntity* car, std::int32_t dt, bool on) {
    DrivingStatics& d = drivingStatics();
    // The time adds up across calls; a point is written or dropped only once per
    // `s_trailInterval`.
    d.s_trailTimer += dt;
    if (d.s_trailTimer < d.s_trailInterval)
        return;
    d.s_trailTimer = 0;
    if (!on) {
        // While the trail is off, its visible length shrinks by one entry per interval, so it
        // fades out from its oldest end.
        if (d.s_trailCount > 0)
            d.s_trailCount -= 1;
        return;
    }
    const std::int32_t slot = 3 * d.s_trailHead;
    rt::IntArray::set(d.s_trail, slot, car->m_segment);
    rt::IntArray::set(d.s_trail, slot + 1, car->m_segmentPos);
    rt::IntArray::set(d.s_trail, slot + 2, car->m_lateral);
    // The head wraps around the `kTrailEntries` slots, and the count stops at that size, so the
    // newest entry overwrites the oldest.
    d.s_trailHead = (d.s_trailHead + 1) % kTrailEntries;
    if (d.s_trailCount < kTrailEntries)
        d.s_trailCount += 1;
}

void checkSurface(cEntity* car, std::int32_t dt) {
    // An airborne or knocked car leaves no trail, and the trail is cleared at once, not faded.
    if (car->m_height != 0 || car->m_knocked) {
        clearTrail();
        return;
    }
    const DrivingStatics& d = drivingStatics();
    std::int32_t surface = getCellSurface(car, car->m_segment, true);
    bool on;
    if (surface == 2) {
        // With `s_brakeSoundTime` 10 and `s_trailBrakeTime` 3, only brake timer values above 7
        // count as braking.
        bool braking = d.s_brakeTimer > d.s_brakeSoundTime - d.s_trailBrakeTime;
        // A slide needs no steering and a target speed under half the current speed.
        bool sliding = car->m_steerDir == 0 && car->m_maxSpeed < car->m_speed / 2;
        on = car->m_speed > 0 && (braking || sliding);
    } else {
        on = car->m_speed >= 1;
    }
    // A race boost or a side contact draws the trail on any surface, even when the car is standing
    // still.
    if (d.s_raceBoostTimer > 0 || car->m_sideContact != 0)
        on = true;
    emitTrail(car, dt, on);
}

} // namespace game
