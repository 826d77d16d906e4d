/*
 * Runs the per-step trigger pass for one racer or race object. processTrackTriggers first clamps
 * the entity to the road with keepOnRoad. It then reads the trigger codes of the entity's wrapped
 * segment in slot order and sends each one to the boost, hazard, bump, ramp, box-push or gate
 * rule, or to runDynamic for the event's entries. A segment or code whose summary bits hold no
 * acting kind is skipped. Last, strikeByEffects checks the effect record list, which
 * startRaceEffect appends to and removeEffect cuts, with the pool players' record offsets shifted
 * so they keep pointing into it. Gate marks, box edges and lane targets live in TriggerStatics,
 * which resetTrackTriggers sets up and releaseTrackTriggers drops.
 */
#include "game/race/sim/TrackTriggers.h"

#include "game/data/EventSlots.h"
#include "game/data/SoundRequests.h"
#include "game/framework/SoundIds.h"
#include "game/framework/States.h"
#include "game/race/data/RaceKernel.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/sim/CarPhysics.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/Impacts.h"
#include "game/race/sim/RaceEntity.h"
#include "game/race/sim/RaceGuide.h"
#include "game/race/state/DrivingTuning.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/ScreenShake.h"
#include "game/race/state/TrackGeometry.h"
#include "game/race/state/TrackQueries.h"
#include "game/race/state/cEntity.h"
#include "game/sprite/ZoomPlayers.h"
#include "runtime/StaticClass.h"

#include <span>

namespace game {

// Returns a reference so callers can also write the position. Any nonzero kind selects
// s_movingObjectX2.
std::int32_t& movingObjectX(std::int32_t kind) {
    TriggerStatics& s = triggerStatics();
    return kind != 0 ? s.s_movingObjectX2 : s.s_movingObjectX;
}

namespace {

// Record i starts at int offset i * 4, so record 3 occupies offsets 12 to 15.
constexpr std::int32_t kRecordInts = 4;
// With this spacing, laneCentre puts lane 3 at 0, lane 5 at 1024 and lane 0 at -1536.
constexpr std::int32_t kLaneSpacing = 512;
constexpr std::int32_t kStrikeKind = 1;
// A kind-1 record that reaches a car of this driver kind ends the pass without removing the record
// or hitting the car.
constexpr std::int32_t kNoStrikeDriver = 5;
constexpr std::int32_t kGuidedOpponentAhead = 5;

bool jumpPending(const cEntity* e) {
    return e->m_jumpKind != 0;
}
std::int32_t laneCentre(std::int32_t p) {
    return (p - 3) * kLaneSpacing;
}
// An index outside the profile uses the last entry, whether it is too high or negative; with 11
// entries, index 12 reads entry 10. A missing or empty profile gives a reach of 0.
std::int32_t widthAt(const cEntity* e, std::int32_t i) {
    const rt::IntArray* w = e->m_widthProfile;
    if (!w || w->length() == 0)
        return 0;
    const std::int32_t n = w->length();
    return rt::IntArray::get(w, i < 0 || i >= n ? n - 1 : i);
}

// Lane p covers one lane width starting at laneWidth * p - roadHalfWidth; with a width of 512 and
// a half width of 1536, lane 2 covers -512..0.
bool laneOverlap(std::int32_t xl, std::int32_t xr, std::int32_t p) {
    const TrackStatics& t = trackStatics();
    const std::int32_t from = t.s_laneWidth * p - t.s_roadHalfWidth;
    return rangesOverlap(xl, xr, from, from + t.s_laneWidth);
}
bool centredOverlap(std::int32_t xl, std::int32_t xr, std::int32_t centre, std::int32_t half) {
    return rangesOverlap(xl, xr, centre - half, centre + half);
}

// A knock-out through the impacts (`applyImpact`) at `speed`.
void impactKnockOut(cEntity* e, std::int32_t speed) {
    applyImpact(e, ImpactFlag::KnockOut, speed, nullptr);
}

// A take-off, unless one is pending or the car is in the air already.
void takeOff(cEntity* e) {
    // Only m_airborne is checked, so a car on the ground has any jump kind it already held
    // replaced by kJumpStruck.
    if (e->m_airborne)
        return;
    e->m_jumpKind = kJumpStruck;
    e->m_airborne = 1;
    e->m_height = 0;
}

// Holds the entity inside the road's edges less its reach.
void keepOnRoad(cEntity* e, std::int32_t left, std::int32_t right) {
    // barrierRange gives the allowed lateral interval for this segment and these reaches, and the
    // lateral position is clamped into it.
    const LateralRange range = barrierRange(e->m_segment, left, right);
    std::int32_t lateral = e->m_lateral;
    if (lateral < range.low)
        lateral = range.low;
    else if (lateral > range.high)
        lateral = range.high;
    // When the clamp did not move the car, no contact end is signalled.
    if (lateral == e->m_lateral)
        return;
    e->m_lateral = lateral;
    // Only the player's car, and only while it has side contact, gets m_contactEnd when the road
    // edge moves it.
    if (isPlayer(e) && e->m_sideContact != 0)
        e->m_contactEnd = 1;
}

// The box found last pushes the entity out to its side.
void boxPush(cEntity* e, std::int32_t left, std::int32_t right, bool bounce) {
    const TriggerStatics& s = triggerStatics();
    // The edges are ordered here because findObstacleBox may swap and mirror them.
    const std::int32_t bl = s.s_boxEdgeA < s.s_boxEdgeB ? s.s_boxEdgeA : s.s_boxEdgeB;
    const std::int32_t br = s.s_boxEdgeA < s.s_boxEdgeB ? s.s_boxEdgeB : s.s_boxEdgeA;
    const std::int32_t xl = e->m_lateral - left;
    const std::int32_t xr = e->m_lateral + right;
    ImpactFlag side;
    // Only boxes lying wholly on one side of the centre line push. Example: a box at -800..-300
    // with left reach 200 and lateral -400 gives xl = -600, which lies inside the box, so lateral
    // becomes -300 + 200 = -100. A box that spans 0 pushes nothing.
    if (br < 0 && br - xl > 0) {
        // The previous lateral position is set to the same value as the current one.
        e->m_lateral = e->m_prevLateral = br + left;
        side = ImpactFlag::BoxLeft;
    } else if (bl > 0 && xr - bl > 0) {
        e->m_lateral = e->m_prevLateral = bl - right;
        side = ImpactFlag::BoxRight;
    } else {
        return;
    }
    const ImpactStatics& is = impactStatics();
    const std::int32_t heading = e->m_heading < 0 ? -e->m_heading : e->m_heading;
    // The player's car takes the blow; other cars are only pushed aside.
    if (isPlayer(e)) {
        // The car crashes only when both its speed and its absolute heading are above the impact
        // limits; otherwise it takes the side-specific box flag.
        const bool crash = e->m_speed > is.s_impactSpeedLimit && heading > is.s_impactAngleLimit;
        applyImpact(e, crash ? ImpactFlag::Crash : side, e->m_speed, nullptr);
    }
    // Only box codes from the main dispatch pass bounce = true. The heading is then reflected and
    // clamped to plus or minus s_bounceAngleLimit, so a heading of 300 becomes -171.
    if (bounce && e->m_type == kRaceObjectEntity && e->m_itemSlot == 0) {
        const std::int32_t limit = s.s_bounceAngleLimit;
        const std::int32_t h = -e->m_heading;
        e->m_heading = h > limit ? limit : (h < -limit ? -limit : h);
    }
}

// Runs only in lap races. Each wrapped segment has a byte in s_gateDone that stops the gate from
// acting again until reopenGates clears it. The gate's reach is the moving X of the code's side,
// plus or minus kGateHalfWidth.
void gateRule(cEntity* e, std::int32_t code, std::int32_t xl, std::int32_t xr) {
    TriggerStatics& s = triggerStatics();
    const std::int32_t segment = wrapSegment(e->m_segment);
    const bool done =
        s.s_gateDone && segment < s.s_gateDone->length() && rt::ByteArray::get(s.s_gateDone, segment) == 1;
    if (done || stateStatics().s_gameMode != GameMode::LapRace)
        return;
    // A car with a jump pending gets past any gate except one of kind 3.
    if (jumpPending(e) && s.s_gateKind != 3)
        return;
    const std::int32_t from = movingObjectX(movingGateKind(code)) - kGateHalfWidth;
    if (!rangesOverlap(xl, xr, from, from + 2 * kGateHalfWidth))
        return;
    auto markDone = [&] {
        if (s.s_gateDone && segment < s.s_gateDone->length())
            rt::ByteArray::set(s.s_gateDone, segment, 1);
    };
    const bool passes = isPlayer(e) && s.s_gateKind == 3;
    auto pass = [&] {
        requestSound(kImpactSound);
        restartAnimPlayers(s.s_underCarPlayers);
    };
    // A car in any of these three states takes no hit. Only the player passing a kind-3 gate still
    // triggers the pass effects and marks the gate done.
    if (e->m_state == CarState::Strike || e->m_state == CarState::NoContact ||
        e->m_state == CarState::Ghost) {
        if (passes) {
            pass();
            markDone();
        }
        return;
    }
    if (passes) {
        pass();
        // Above kmhToSpeed(80) the speed and max speed are halved, but never below kmhToSpeed(40).
        if (e->m_speed > kmhToSpeed(80)) {
            const std::int32_t half = e->m_speed >> 1;
            e->m_speed = e->m_maxSpeed = half > kmhToSpeed(40) ? half : kmhToSpeed(40);
        }
    } else if (s.s_gateKind != 13 || s.s_movingObjectProgress > 2599) {
        impactKnockOut(e, e->m_speed);
    }
    // A kind-13 gate is never marked done, so it can strike again on the same lap.
    if (s.s_gateKind != 13)
        markDone();
}

// The code must belong to the current event's variant and to the player's current lap, even when e
// is another car. findDynamicTrigger then resolves the code into an entry.
void runDynamic(cEntity* e, std::int32_t code, std::int32_t left, std::int32_t right) {
    const cEntity* player = playerCar();
    std::int32_t entry = 0;
    if (!player || !isCodeForVariant(code) || getCodeLap(code) != player->m_lap ||
        !findDynamicTrigger(code, entry))
        return;
    // A non-action entry is an obstacle box; it pushes without the bounce that the main dispatch's
    // boxes apply.
    if (!isActionEntry(entry)) {
        if (findObstacleBox(triggerNumber(entry), e->m_segment))
            boxPush(e, left, right, false);
        return;
    }
    const std::int32_t xl = e->m_lateral - left;
    const std::int32_t xr = e->m_lateral + right;
    const std::int32_t p = entryLane(entry);
    // In guided mode, coins run only after guide step 6, and ten-coins and bumps only after step
    // 7. The other actions always run here, and the boost and hazard actions refuse guided mode
    // themselves.
    const std::int32_t guide = eventGoalStatics().s_guideStep;
    switch (entryType(entry)) {
    case kActionItemBox:
        triggerItemBox(e, xl, xr, p, entryItem(entry));
        break;
    case kActionCoin:
        if (!guidedMode() || guide > 6)
            triggerCoin(e, xl, xr, p, false);
        break;
    case kActionTenCoins:
        if (!guidedMode() || guide > 7)
            triggerCoin(e, xl, xr, p, true);
        break;
    case kActionBoost:
        triggerBoost(e, xl, xr, p);
        break;
    case kActionBump:
        if (!guidedMode() || guide > 7)
            triggerBump(e, xl, xr, p);
        break;
    case kActionRamp:
        triggerRamp(e, xl, xr, p);
        break;
    case kActionHazard:
        triggerHazard(e, xl, xr, p);
        break;
    default:
        break;
    }
}

// Returns a reference because growing or cutting the list creates a new array that has to be
// stored back.
rt::IntArray*& effects() {
    return zoomPoolStatics().s_poolRecordList;
}

// Returns null when the pool is missing or the slot is outside it.
ZoomedAnimPlayer* poolPlayer(std::int32_t slot) {
    rt::ObjectArray* pool = zoomPoolStatics().s_zoomAnimPool;
    if (!pool || slot < 0 || slot >= pool->length())
        return nullptr;
    return static_cast<ZoomedAnimPlayer*>(rt::ObjectArray::get(pool, slot));
}

// Cuts record `index` out of the list; the players' offsets behind it move
// down.
void removeEffect(std::int32_t index) {
    // Example: removing index 2 (offset 8) from five records moves the players at offsets 12 and
    // 16 to 8 and 12. A player whose offset equals the cut offset is left unchanged.
    const std::int32_t offset = index * kRecordInts;
    effects() = removeIntRange(effects(), offset, kRecordInts);
    for (std::int32_t i = 0; i < kZoomAnimPoolSize; ++i)
        if (ZoomedAnimPlayer* player = poolPlayer(i); player && player->m_recordOffset > offset)
            player->m_recordOffset -= kRecordInts;
}

// The trigger summary's bits of the codes that may act on a car: the kinds
// the dispatch runs, and the dynamic codes of the current event's variant
// (the only ones `runDynamic` runs). A segment holding none of them is
// passed without reading its codes, and a code without them is passed.
std::int32_t actingTriggerBits() {
    // A kind's summary bit is its value shifted right by 12. kTriggerDynamic is not in this list,
    // so dynamic codes pass the filter only through the variant bit.
    std::uint32_t bits = 0;
    for (const std::int32_t kind : {kTriggerBoost, kTriggerHazard, kTriggerBump, kTriggerRamp, kTriggerBox})
        bits |= 1u << (kind >> 12);
    const std::int32_t variant = getEventVariant(eventSlotStatics().s_currentEvent);
    // A variant outside 0..kTriggerVariantMask adds no bit, which leaves every dynamic code
    // filtered out.
    if (variant >= 0 && variant <= kTriggerVariantMask)
        bits |= 1u << (kSummaryVariantBit + variant);
    return static_cast<std::int32_t>(bits);
}

// A car still within the first 400 of its segment position is never struck.
void strikeByEffects(cEntity* e) {
    if (e->m_segmentPos <= 400)
        return;
    // The list is read once, through one span: only a strike below changes
    // it, and the pass ends there.
    if (!effects())
        return;
    const std::span<const std::int32_t> records = rt::IntArray::span(effects());
    const std::int32_t count = static_cast<std::int32_t>(records.size()) / kRecordInts;
    // This matches the low 16 bits of a record's head, where startRaceEffect stores the segment.
    const std::int32_t segment = e->m_segment & 0xFFFF;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::span<const std::int32_t> record =
            records.subspan(static_cast<std::size_t>(i * kRecordInts));
        const std::int32_t head = record[0];
        if ((head & 0xFFFF) != segment)
            continue;
        // The top byte of the head holds the kind. Kinds 4 and 5 are trails and never strike.
        const std::int32_t kind = head >> 24 & 0xFF;
        if (kind == 4 || kind == 5)
            continue;
        const std::int32_t lateral = record[1];
        // The strike reach is 128 either side of the record's lateral position for kinds 0 and 1,
        // and 1024 for kinds 2 and 3.
        const std::int32_t half = kind <= 1 ? 128 : 1024;
        if (!centredOverlap(e->m_lateral - leftExtent(e), e->m_lateral + rightExtent(e), lateral, half))
            continue;
        // A struck kind-1 record is replaced by a kind-2 effect at the same segment, lateral
        // position and position.
        if (kind == kStrikeKind) {
            if (e->m_driverKind == kNoStrikeDriver)
                return;
            const std::int32_t position = record[2];
            removeEffect(i);
            startRaceEffect(2, e->m_segment, lateral, position, 0);
        }
        // Only the first overlapping record acts, whether or not the car was untouchable; kinds 2
        // and 3 also throw the car into the air.
        if (!untouchable(e)) {
            impactKnockOut(e, 0);
            if (kind == 2 || kind == 3)
                takeOff(e);
        }
        return;
    }
}

} // namespace

bool rangesOverlap(std::int32_t a0, std::int32_t a1, std::int32_t b0, std::int32_t b1) {
    // The lengths are compared in 64 bits so that spans near the int limits cannot overflow.
    const bool aLonger = std::int64_t{a1} - a0 >= std::int64_t{b1} - b0;
    const std::int32_t l0 = aLonger ? a0 : b0, l1 = aLonger ? a1 : b1;
    const std::int32_t s0 = aLonger ? b0 : a0, s1 = aLonger ? b1 : a1;
    // All tests are strict. Spans that only touch, such as 0..100 and 100..200, do not overlap,
    // and neither do two identical spans such as 0..100 and 0..100.
    return (l0 < s1 && s1 < l1) || (l0 < s0 && s0 < l1) || (l0 < s0 && s1 < l1);
}

// The steering input is one shared value, so with steer 2 the left reach reads entry 7 and the
// right reach reads entry 3, for every entity.
std::int32_t leftExtent(const cEntity* e) {
    return widthAt(e, 5 + drivingStatics().s_steerInput);
}
std::int32_t rightExtent(const cEntity* e) {
    return widthAt(e, 5 - drivingStatics().s_steerInput);
}

bool findObstacleBox(std::int32_t code, std::int32_t segment) {
    (void)segment; // a box stands on the segment whose code names it
    const TrackStatics& t = trackStatics();
    // The low byte of the code is the box number. It must be below the object count and within the
    // table, and the box's point array must hold at least two values.
    const std::int32_t box = code & 0xFF;
    if (box >= t.s_objectCount || !t.s_objectPoints || box >= t.s_objectPoints->length())
        return false;
    auto* points = static_cast<rt::ShortArray*>(rt::ObjectArray::get(t.s_objectPoints, box));
    if (!points || points->length() < 2)
        return false;
    std::int32_t a = rt::ShortArray::get(points, 0);
    std::int32_t b = rt::ShortArray::get(points, 1);
    // The far-side bit mirrors and swaps the edges, so 300, 800 becomes -800, -300.
    if (code & kTriggerFarSide) {
        const std::int32_t mirrored = -a;
        a = -b;
        b = mirrored;
    }
    triggerStatics().s_boxEdgeA = a;
    triggerStatics().s_boxEdgeB = b;
    return true;
}

void resetTrackTriggers() {
    TriggerStatics& s = triggerStatics();
    // A negative segment count gives empty gate marks.
    const std::int32_t segments = trackStatics().s_segmentCount > 0 ? trackStatics().s_segmentCount : 0;
    clearTakenPickups();
    s.s_gateDone = rt::newByteArray(segments);
    s.s_laneTargets = rt::newIntArray(kLanes);
    // Every lane starts out as kLaneTaken, and s_laneTargetsOn is cleared to match.
    for (std::int32_t p = 0; p < kLanes; ++p)
        rt::IntArray::set(s.s_laneTargets, p, kLaneTaken);
    s.s_laneTargetsOn = 0;
    s.s_boxEdgeA = s.s_boxEdgeB = 0;
    effects() = nullptr;
    // Only pool players that hold a record (offset of 0 or more) are stopped and released, since
    // their records have just been dropped.
    for (std::int32_t i = 0; i < kZoomAnimPoolSize; ++i)
        if (ZoomedAnimPlayer* player = poolPlayer(i); player && player->m_recordOffset >= 0) {
            player->stop();
            player->release();
        }
}

void reopenGates() {
    for (std::int8_t& done : rt::ByteArray::span(triggerStatics().s_gateDone))
        done = 0;
}

// The pool players and lane targets are left untouched here; only these references and the gate
// progress are cleared.
void releaseTrackTriggers() {
    TriggerStatics& s = triggerStatics();
    s.s_gateDone = nullptr;
    s.s_underCarPlayers = nullptr;
    s.s_movingObjectPlayer = nullptr;
    s.s_movingObjectProgress = 0;
    effects() = nullptr;
}

void advanceMovingObject(std::int32_t ms) {
    TriggerStatics& s = triggerStatics();
    if (!s.s_movingObjectPlayer)
        return;
    s.s_movingObjectPlayer->update(ms);
    // The gate's progress is the player's time after the update; the kind-13 gate rule compares it
    // with 2599.
    s.s_movingObjectProgress = s.s_movingObjectPlayer->m_time;
}

std::int32_t trackEffectCount() {
    return effects() ? effects()->length() / kRecordInts : 0;
}

void startRaceEffect(std::int32_t kind, std::int32_t segment, std::int32_t lateral, std::int32_t position,
                     std::int32_t extra) {
    // Each kind's effect: its sprite's flags and length.
    struct Animation {
        std::int32_t flags, duration;
    };
    // Indexed by kind - 2; only kind 4 uses the sprite flag 8 and the 5000 length, while the other
    // kinds use 4200.
    static constexpr Animation kAnimations[] = {{0, 4200}, {0, 4200}, {8, 5000}, {0, 4200}};
    std::int32_t slot = 0;
    ZoomedAnimPlayer* player = nullptr;
    // Kinds outside 2..5 get a record with slot 0 and no player.
    if (kind >= 2 && kind <= 5) {
        slot = findFreeZoomAnim();
        player = poolPlayer(slot);
        if (!player)
            return;
        // With every player running, slot 0 is taken over: the effect it
        // carried leaves the track with it, so that no record stays behind
        // without the player whose end would cut it out.
        if (player->m_inUse && player->m_recordOffset >= 0 &&
            player->m_recordOffset / kRecordInts < trackEffectCount())
            removeEffect(player->m_recordOffset / kRecordInts);
        const Animation& a = kAnimations[kind - 2];
        player->start(kRaceEffectSprites[static_cast<std::size_t>(kind - 2)], kRaceEffectAnim, a.flags,
                      a.duration, 0);
    }
    // The index is taken before the list grows, so the new record goes at the end and its player's
    // offset is index * 4.
    const std::int32_t index = trackEffectCount();
    effects() = growIntArray(effects(), kRecordInts);
    // Example: segment 37, slot 5 and kind 3 pack into 0x03050025.
    const std::int32_t values[kRecordInts] = {(segment & 0xFFFF) | (slot & 0xFF) << 16 | (kind & 0xFF) << 24,
                                              lateral, position, extra};
    for (std::int32_t i = 0; i < kRecordInts; ++i)
        rt::IntArray::set(effects(), index * kRecordInts + i, values[i]);
    if (player)
        player->m_recordOffset = index * kRecordInts;
}

void triggerBoost(cEntity* e, std::int32_t xl, std::int32_t xr, std::int32_t p) {
    // Refused for ghosts, in guided mode, with a jump pending, or when the car does not overlap
    // the lane.
    if (e->m_state == CarState::Ghost || guidedMode() || jumpPending(e) || !laneOverlap(xl, xr, p))
        return;
    // Every car that qualifies gets the boost timer and nitro flags. Only the player also gets the
    // speed floor of kmhToSpeed(135), the screen shake, the sound and a flash lasting half the
    // impact time.
    e->m_boostTimer = kRaceOne;
    e->m_nitroFlags[0] = 1;
    e->m_nitroFlags[1] = 0;
    if (!isPlayer(e))
        return;
    if (e->m_speed < kmhToSpeed(135))
        e->m_speed = kmhToSpeed(135);
    requestShake(triggerStatics().s_boostShakeKind, 0, 2, 1);
    requestSound(kBoostSound);
    startHudFlash(kBoostFlashAnim, impactStatics().s_impactTime / 2, false, 999);
}

void triggerHazard(cEntity* e, std::int32_t xl, std::int32_t xr, std::int32_t p) {
    // Refused as well for a car already under the knock-out effect, so a hazard cannot knock it
    // out twice.
    if (e->m_state == CarState::Strike || e->m_state == CarState::Ghost || guidedMode() || jumpPending(e) ||
        e->m_effect == CarEffect::KnockOut || !laneOverlap(xl, xr, p))
        return;
    impactKnockOut(e, e->m_speed);
}

void triggerBump(cEntity* e, std::int32_t xl, std::int32_t xr, std::int32_t p) {
    if (e->m_state == CarState::Ghost || jumpPending(e) ||
        !centredOverlap(xl, xr, laneCentre(p), kBumpHalfWidth))
        return;
    // A bump only sets the jump kind; the speed is not touched.
    e->m_jumpKind = kJumpHigh;
}

void triggerRamp(cEntity* e, std::int32_t xl, std::int32_t xr, std::int32_t p) {
    if (!centredOverlap(xl, xr, laneCentre(p), kRampHalfWidth))
        return;
    const bool player = isPlayer(e);
    if (player) {
        // A player below s_rampSpeed is raised to twice it, in both speed and max speed. A player
        // higher than 512 gets that speed change but no launch.
        const std::int32_t rampSpeed = triggerStatics().s_rampSpeed;
        if (e->m_speed < rampSpeed)
            e->m_speed = e->m_maxSpeed = 2 * rampSpeed;
        if (e->m_height > 512)
            return;
    }
    e->m_jumpKind = kJumpTrigger;
    // The launch threshold is 80% of the top speed, computed in 64 bits; a top speed of 1000 gives
    // 800.
    const std::int32_t launch = static_cast<std::int32_t>(std::int64_t{getTopSpeed(e)} * 8 / 10);
    const bool boosted = e->m_boostTimer >= 1;
    // Only the player can be slow, meaning not boosted and below the threshold. A slow player gets
    // the smaller vertical speed, or speed / 16 while on the ground, and any other player is
    // capped at kmhToSpeed(150).
    const bool slow = player && !boosted && e->m_speed < launch;
    e->m_vSpeed = slow ? 512 << 12 : 1024 << 12;
    if (slow && e->m_height < 1)
        e->m_vSpeed = e->m_speed / 16;
    else if (player && (boosted || !slow) && e->m_speed > kmhToSpeed(150))
        e->m_speed = kmhToSpeed(150);
    e->m_driveMode = kDriveModeDriving;
    e->m_knocked = 0;
}

// The guided race's second car, still off the track, comes on 5 segments
// ahead of the player; the two become racers 0 and 1. A car already on
// the track, or a racer list without a second car, is left as it is.
void bringGuidedOpponent(cEntity* player) {
    rt::ObjectArray* racers = raceStatics().s_racers;
    if (!racers || racers->length() < 2)
        return;
    cEntity* other = nullptr;
    // The first cEntity in the racer list that is not the player is taken as the opponent.
    for (rt::Object* o : rt::Array::objectElementsAt(racers))
        if (o && o != player && o->classId() == cEntity::kClassId) {
            other = static_cast<cEntity*>(o);
            break;
        }
    if (!other || other->m_active)
        return;
    const std::int32_t count = trackStatics().s_segmentCount;
    const std::int32_t ahead = player->m_segment + kGuidedOpponentAhead;
    // The lap follows across the start line so that the car really is
    // ahead of the player in the ranking.
    const bool wraps = count > 0 && ahead >= count;
    // Example: with 100 segments and the player on segment 97, the opponent goes to segment 2 on
    // the player's lap + 1.
    other->m_segment = other->m_prevSegment = count > 0 ? ahead % count : ahead;
    other->m_lap = other->m_prevLap = player->m_lap + (wraps ? 1 : 0);
    other->m_active = 1;
    rt::ObjectArray::set(racers, 0, other);
    rt::ObjectArray::set(racers, 1, player);
    other->m_racePosition = 0;
    player->m_racePosition = 1;
}

void triggerItemBox(cEntity* e, std::int32_t xl, std::int32_t xr, std::int32_t p, std::int32_t q) {
    TriggerStatics& s = triggerStatics();
    // Race objects never take boxes. In guided mode boxes act only on guide step 4.
    if (e->m_type == kRaceObjectEntity || (guidedMode() && eventGoalStatics().s_guideStep != 4))
        return;
    // The lane mark is cleared to kLaneNone before the overlap test, so any car running this code
    // clears it, whether or not it touches the box.
    e->m_laneTarget = -1;
    setIntAt(s.s_laneTargets, p, kLaneNone);
    if (isLaneTaken(trackStatics().s_segmentFlagsA, e->m_segment, p) ||
        !centredOverlap(xl, xr, laneCentre(p), 128))
        return;
    if (isPlayer(e))
        requestSound(kItemBoxSound);
    // An item draw starts only for a car that holds no item and has none in its slot. A box item
    // outside 0..8 gives -1, and guided mode always gives item 3.
    if (e->m_itemSlot == -1 && e->m_heldItem == -1) {
        e->m_itemTimer = kItemDrawTime;
        e->m_nextItem = q >= 0 && q <= 8 ? q : -1;
        if (guidedMode())
            e->m_nextItem = 3;
    }
    if (guidedMode() && isPlayer(e))
        bringGuidedOpponent(e);
    // The lane is marked in s_segmentFlagsA, so no later car takes this box on this segment until
    // the marks are cleared.
    markLaneTaken(trackStatics().s_segmentFlagsA, e->m_segment, p);
}

void triggerCoin(cEntity* e, std::int32_t xl, std::int32_t xr, std::int32_t p, bool ten) {
    if (e->m_type == kRaceObjectEntity)
        return;
    // A ten-coin can be collected only during a high, trigger or edge jump.
    if (ten && e->m_jumpKind != kJumpHigh && e->m_jumpKind != kJumpTrigger && e->m_jumpKind != kJumpEdge)
        return;
    if (isLaneTaken(trackStatics().s_segmentFlagsB, e->m_segment, p) ||
        !centredOverlap(xl, xr, laneCentre(p), ten ? 250 : 128))
        return;
    if (isPlayer(e))
        requestSound(kChooseSound);
    e->m_collected += ten ? 10 : 1;
    // A ten-coin caught in the air is what the guide's jumping step teaches.
    if (ten && guidedMode() && eventGoalStatics().s_guideStep == kGuideJumpStep)
        completeGuideStep();
    // The total is capped at 10, or in collection mode at event field 1 with 10 as the default
    // argument.
    const std::int32_t cap =
        stateStatics().s_gameMode == GameMode::Collection ? currentEventField(1, 10) : 10;
    if (e->m_collected > cap)
        e->m_collected = cap;
    // The lane is marked in s_segmentFlagsB, so each coin is collected once.
    markLaneTaken(trackStatics().s_segmentFlagsB, e->m_segment, p);
}

void processTrackTriggers(cEntity* e) {
    // Skipped for a null entity, a finished race, an entity on a path, and any car other than the
    // player in guided mode.
    if (!e || raceFinished() || e->m_onPath || (guidedMode() && !isPlayer(e)))
        return;
    const std::int32_t left = leftExtent(e);
    const std::int32_t right = rightExtent(e);
    // The road clamp runs first, so every overlap test below uses the clamped lateral position.
    keepOnRoad(e, left, right);
    const TrackStatics& t = trackStatics();
    const std::int32_t k = t.s_triggersPerSegment;
    const std::int32_t segment = wrapSegment(e->m_segment);
    const std::uint32_t acting = static_cast<std::uint32_t>(actingTriggerBits());
    const bool anyToRun = t.s_triggerCodes && (triggerSummaryOf(segment) & acting) != 0;
    for (std::int32_t slot = 0; anyToRun && slot < k; ++slot) {
        const std::int32_t index = segment * k + slot;
        // The loop stops at the end of the code array even when the segment claims more slots.
        if (index >= t.s_triggerCodes->length())
            break;
        // The code is read as an unsigned 16-bit value.
        const std::int32_t code = rt::ShortArray::get(t.s_triggerCodes, index) & 0xFFFF;
        if ((triggerCodeBits(code) & acting) == 0)
            continue;
        const std::int32_t p = triggerLane(code);
        const std::int32_t xl = e->m_lateral - left;
        const std::int32_t xr = e->m_lateral + right;
        switch (triggerKind(code)) {
        case kTriggerBoost:
            triggerBoost(e, xl, xr, p);
            break;
        case kTriggerHazard:
            triggerHazard(e, xl, xr, p);
            break;
        case kTriggerBump:
            triggerBump(e, xl, xr, p);
            break;
        case kTriggerRamp:
            triggerRamp(e, xl, xr, p);
            break;
        case kTriggerBox:
            // Box numbers 3 and up push with a bounce. A code whose number is the moving object's
            // id runs the gate rule instead. Any found box still leaves its edges in s_boxEdgeA
            // and s_boxEdgeB.
            if (findObstacleBox(code, segment) && triggerNumber(code) >= 3)
                boxPush(e, left, right, true);
            else if (triggerNumber(code) == triggerStatics().s_movingObjectId)
                gateRule(e, code, xl, xr);
            break;
        case kTriggerDynamic:
            runDynamic(e, code, left, right);
            break;
        default:
            break;
        }
    }
    // Effects strike even on segments with no acting codes.
    strikeByEffects(e);
}

} // namespace game
