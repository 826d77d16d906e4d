/*
 * Advances each car by one frame: updatePhysics picks braking and acceleration rates from the
 * car's surface, gear and slope, adjusts them for a computer or the player's car, then changes
 * speed, runs the boost and state timers, moves the car, handles jumps, falls and landings, and
 * finally classifies how far it is off the road. The player's car moves freely in the track plane,
 * held by the barriers and turned by each segment's curve it crosses; other cars move along the
 * segment line with a correction for curves. Passing the end of the track raises the lap count,
 * and the player's car doing so puts back the track's taken pickups and gates. Tuning and
 * transient state are shared through drivingStatics and trackStatics. A fixed-point sin/cos table
 * built on first use serves every heading lookup.
 */
#include "game/race/sim/CarPhysics.h"

#include "game/data/SoundRequests.h"
#include "game/framework/Keys.h"
#include "game/framework/SoundIds.h"
#include "game/framework/States.h"
#include "game/framework/Touch.h"
#include "game/race/data/RaceKernel.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/sim/EntityEffects.h"
#include "game/race/sim/Impacts.h"
#include "game/race/sim/PlayerControl.h"
#include "game/race/sim/RaceEntity.h"
#include "game/race/sim/RaceObjects.h"
#include "game/race/sim/RaceTouch.h"
#include "game/race/sim/TrackTriggers.h"
#include "game/race/state/DrivingTuning.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/ScreenShake.h"
#include "game/race/state/TrackGeometry.h"
#include "game/race/state/TrackQueries.h"
#include "game/race/state/cEntity.h"

#include <array>
#include <cstddef>

namespace game {

namespace {

// A jump kind whose landing plays no sound in jumpAndLand.
constexpr std::int32_t kJumpTriggerLow = 6;

bool inRaceState() {
    return stateStatics().s_state == State::Race;
}
bool shakeRunning() {
    return shakeStatics().s_shakeLeft > 0;
}
// Off-road value 3 is the shoulder beside an edge whose flag bit is set (see updateRoadside); it
// counts as road for grip, drag and braking.
bool onRoad(const cEntity* car) {
    return car->m_offRoad == 0 || car->m_offRoad == 3;
}
bool slipstream(const cEntity* car) {
    // Read only to give the player's car a sixteenth more acceleration in getAcceleration.
    return car->m_carFlags[3] != 0;
}
// ((s * 360 >> 11) + 25) * 4 / 100 applied to `rate`: the slope in degrees
// shifts the rate by 4 % a degree.
std::int32_t slopeScaled(std::int32_t rate, std::int32_t segment) {
    // Example: rate 1000 at 5 degrees gives 1000 * 30 * 4 / 100 = 1200; at 0 degrees the rate is
    // unchanged, and at -25 degrees it drops to zero.
    std::int32_t degrees = mulWrap(segmentHeightValue(segment), 360) >> 11;
    return mulWrap(mulWrap(rate, degrees + 25), 4) / 100;
}

// The race has two rules for the track's per-segment marks: the player's
// car starting a lap clears them, and item boxes, coins and gates stay
// taken for the whole run. The first is kept, so every lap offers the
// boxes, coins and gates again; under the second the track would be bare
// of boxes and coins after the first lap, and a gate once met would not
// act on a later lap.
void lapUp(cEntity* car) {
    car->m_lap += 1;
    if (isPlayer(car)) {
        clearTakenPickups();
        reopenGates();
    }
}

// The nitro of the player's keys: every collected object at once.
void fireNitro(cEntity* car) {
    // Example: 2 collected objects and n = 1 give 2 * 9830 / 10 = 1966 for both the nitro state
    // and the boost timer.
    std::int32_t n = itemValue(car->m_driverKind, 2, 1);
    std::int32_t time = mulWrap(mulWrap(car->m_collected, n), 9830) / 10;
    car->m_state = CarState::Nitro;
    car->m_stateTimer = time;
    car->m_nitroFlags[0] = 1;
    car->m_nitroFlags[1] = 1;
    // Both speed and its cap rise by 15 %, e.g. 200 becomes 230, so changeSpeed does not pull the
    // car back down.
    car->m_speed = mulWrap(car->m_speed, 115) / 100;
    car->m_maxSpeed = mulWrap(car->m_maxSpeed, 115) / 100;
    car->m_boostTimer = time;
    if (isPlayer(car)) {
        requestShake(drivingStatics().s_shakeTime, 6, 6, 2);
        requestSound(kBoostSound);
        startHudFlash(kBoostFlashAnim, impactStatics().s_impactTime / 2, false, 999);
    }
    // Emptying the stock means the nitro fires once per stock, as playerRates requires at least
    // one collected object.
    car->m_collected = 0;
}

void advanceItemBar(cEntity* car) {
    // Cycles 0..8 and wraps from 8 back to 0; a slot of -1 also moves to 0.
    car->m_itemSlot = car->m_itemSlot + 1 > 8 ? 0 : car->m_itemSlot + 1;
    car->m_itemUses = itemValue(car->m_driverKind, car->m_itemSlot, 0);
    // The cooldown is reloaded only for an item with more than one use.
    if (car->m_itemUses > 1)
        car->m_itemCooldown = itemValue(car->m_driverKind, car->m_itemSlot, 2);
}

// Step 5: a computer car's rates.
void computerRates(cEntity* car, std::int32_t& acc, std::int32_t& gain) {
    // With a zero cap, changeSpeed takes its braking branch, so a knocked car slows to a stop.
    if (car->m_knocked) {
        car->m_speed = 0;
        car->m_maxSpeed = 0;
    }
    acc = mulWrap(car->m_aiTuning[1], acc) / 100;
    const std::int32_t count = trackStatics().s_segmentCount;
    // Early in the race (lap 0, or the first eighth of lap 1) the gain is 1.5 times, less a share
    // by race position: gain 100 at position 0 gives 150, at position 4 of 8 racers 150 - 4 * 50 /
    // 8 = 125.
    if ((car->m_lap == 1 && car->m_segment < (count >> 3)) || car->m_lap == 0) {
        std::int32_t racers = racerCount();
        gain = gain + gain / 2 - divOrZero(mulWrap(car->m_racePosition, gain / 2), racers);
    }
    gain = applyStateFactors(car, mulWrap(car->m_aiTuning[2], gain) / 100);
    // The same tests as canUseItem, plus an item to use and a spent cooldown.
    if (car->m_jumpKind == 0 && car->m_state != CarState::Ghost && !car->m_fallen && !raceFinished() &&
        (car->m_itemSlot != -1 || car->m_heldItem != -1) && car->m_itemCooldown == 0)
        (void)useItem(car);
}

// Step 6: the player's keys and rates.
void playerRates(cEntity* car, std::int32_t dt, std::int32_t& gain) {
    DrivingStatics& d = drivingStatics();
    // Downhill with no boost sets the timer to 1: for this step it spares the right key's gain cut
    // and the steering slowdown, and runTimers takes it back to zero since dt is at least 1.
    if (car->m_boostTimer < 1 && segmentHeightValue(car->m_segment) < 0)
        car->m_boostTimer = 1;
    // Uphill, or a steering key held (the right one only without a boost):
    // the keys, not the steering bands of the screen.
    const bool leftKey = isKeyHeld(kLeftKey) || isKeyHeld(kSecondLeftKey);
    const bool rightKey = isKeyHeld(kRightKey) || isKeyHeld(kSecondRightKey);
    if (segmentHeightValue(car->m_segment) > 0 || leftKey || (rightKey && car->m_boostTimer < 1)) {
        // Gain 100 becomes 80, and 40 when s_gainHalved is set.
        gain = mulWrap(gain, 8) / 10;
        if (d.s_gainHalved)
            gain /= 2;
    }
    gain = applyStateFactors(car, gain);
    // The nitro needs at least one collected object, so it cannot fire on an empty stock; it is
    // barred in the Collection mode and for a ghost.
    if ((isKeyHeld(kSecondUpKey) || isKeyPressed(kUpKey) || isPointerOnHudPanel()) && inRaceState() &&
        car->m_state != CarState::Ghost && car->m_collected >= 1 &&
        stateStatics().s_gameMode != GameMode::Collection)
        fireNitro(car);
    if (d.s_itemBarEnabled && isKeyPressed(kDigit9Key))
        advanceItemBar(car);
    // The item button is read on every step, so that its held flag follows
    // the stylus; its press uses the item only in the race with its
    // controls on, not over the start's count.
    const bool itemTouched = touchHudButtons() && inRaceState() && raceTouchStatics().s_raceControlsOff == 0;
    if ((isKeyPressed(kSelectKey) || isKeyPressed(kFireKey) || itemTouched) && canUseItem(car))
        (void)useItem(car);
    gain = fixMul32(d.s_playerGainFactor, gain);
    const std::int32_t top = lastGear(car);
    // Steering in top gear without a boost, above halfway between the two top gears' speeds,
    // lowers the cap: with tops 200 and 300 the threshold is 250, and the new cap is never below
    // 201.
    if (car->m_maxSpeed != 0 && car->m_steerDir != 0 && car->m_boostTimer <= 0 && car->m_gear == top) {
        std::int32_t low = gearTopSpeed(car, top - 1);
        if (car->m_speed >= low + (gearTopSpeed(car, top) - low) / 2) {
            std::int32_t slowed = fixMul32(car->m_speed, d.s_steerSlowdown);
            car->m_maxSpeed = slowed < low + 1 ? low + 1 : slowed;
        }
    }
    // The engine revs as the brake lets a stopped car go: the brake key
    // released, or a touch of the brake button on the screen.
    if (car->m_speed == 0 && (isKeyReleased(kStarKey) || isPressOnBottomButtonInRace()) && !raceFinished())
        requestSound(kEngineSound);
    // A timer of -1 is idle; once started it runs until the car reaches its cap or the limit
    // passes.
    if (d.s_shiftTimer >= 0) {
        d.s_shiftTimer += dt;
        if (car->m_maxSpeed <= car->m_speed || d.s_shiftTimer > d.s_shiftTimerLimit)
            d.s_shiftTimer = -1;
    }
}

// Step 7.
void changeSpeed(cEntity* car, std::int32_t dt, std::int32_t acc, std::int32_t gain) {
    DrivingStatics& d = drivingStatics();
    // A zero cap means the car brakes: the step is negative, and for the player a held brake adds
    // a further share that grows with the hold time up to s_brakeHoldMax.
    if (car->m_maxSpeed == 0) {
        car->m_speedStep = -fixMul32(acc, dt);
        if (isPlayer(car) && d.s_brakeHoldTime != 0) {
            if (d.s_brakeHoldTime > d.s_brakeHoldMax)
                d.s_brakeHoldTime = d.s_brakeHoldMax;
            std::int32_t ramp = divOrZero(mulWrap(d.s_brakeHoldGain, car->m_speedStep), d.s_brakeHoldMax);
            car->m_speedStep += fixMul32(ramp, d.s_brakeHoldTime);
        }
        std::int32_t speed = car->m_speed + car->m_speedStep;
        std::int32_t top = getTopSpeed(car);
        // Speed stays within 0 and the top speed.
        car->m_speed = speed > top ? top : (speed < 0 ? 0 : speed);
    } else if (car->m_maxSpeed < car->m_speed) {
        // Above the cap the car sheds a quarter of acc * dt: step 40 removes 40 on a straight or
        // in side contact not wholly off road, 70 for the player steering in a curve, 50
        // otherwise, never below the cap.
        std::int32_t step = fixMul32(acc, dt) >> 2;
        car->m_speedStep = step;
        if (segmentCurveAt(car->m_segment) == 0 || (car->m_sideContact != 0 && car->m_offRoad != 2))
            car->m_speed -= step;
        else if (isPlayer(car) && car->m_steerDir != 0)
            car->m_speed -= step + (step >> 1) + (step >> 2);
        else
            car->m_speed -= step + (step >> 2);
        if (car->m_speed < car->m_maxSpeed)
            car->m_speed = car->m_maxSpeed;
    } else {
        // Example: gain 32 and dt 50 add 1600 >> 4 = 100, capped at the car's maximum.
        std::int32_t speed = car->m_speed + (mulWrap(gain, dt) >> 4);
        car->m_speed = speed > car->m_maxSpeed ? car->m_maxSpeed : speed;
    }
}

// Step 8.
void runTimers(cEntity* car, std::int32_t dt) {
    if (car->m_boostTimer > 0) {
        car->m_boostTimer -= dt;
        if (car->m_boostTimer < 0)
            car->m_boostTimer = 0;
    }
    if (car->m_stateTimer > 0) {
        car->m_stateTimer -= dt;
        if (car->m_stateTimer < 1) {
            car->m_stateTimer = 0;
            // A ghost or nitro car leaves its state at full top speed, with its cap matched so it
            // does not slow at once.
            if (car->m_state == CarState::Ghost || car->m_state == CarState::Nitro) {
                car->m_speed = getTopSpeed(car);
                car->m_maxSpeed = car->m_speed;
            }
            car->m_state = CarState::Normal;
            car->m_stateAnim = 0;
        }
    }
}

// Steps 9 and 10; answers the height value before the move.
std::int32_t move(cEntity* car, std::int32_t dt) {
    DrivingStatics& d = drivingStatics();
    std::int32_t before;
    if (isPlayer(car)) {
        // The screen shakes while the player runs at the last gear's top speed.
        if (car->m_speed >= gearTopSpeed(car, lastGear(car)))
            requestShake(d.s_shakeTime, 1, 1, 1);
        if (car->m_effect == CarEffect::Weave && car->m_spinning)
            car->m_speed = 0;
        car->m_prevStepDistance = car->m_stepDistance;
        car->m_stepDistance = fixMul32(scaleProduct(car->m_speed, dt), d.s_distanceFactor);
        before = segmentHeightValue(car->m_segment);
        // For the player this goes through advanceOnTrack to applyPlaneMove, which uses the
        // heading itself.
        moveOnTrack(car, car->m_stepDistance);
        car->m_groundHeight = segmentHeightValue(car->m_segment);
        // The counter only rises while in SlowedPlayer; after more than 30 steps the car turns
        // Slowed with timer 19660 and the counter restarts.
        if (car->m_state == CarState::SlowedPlayer && ++d.s_state128Steps > 30) {
            car->m_state = CarState::Slowed;
            car->m_stateTimer = 19660;
            d.s_state128Steps = 0;
        }
        return before;
    }
    // A Slowed computer car covers half its distance.
    std::int32_t speed = car->m_state == CarState::Slowed ? car->m_speed >> 1 : car->m_speed;
    car->m_prevStepDistance = car->m_stepDistance;
    car->m_stepDistance = scaleProduct(speed, dt);
    const SinCosFx heading = sinCosFx(car->m_heading);
    // The heading splits the step: sine goes sideways, cosine along the track.
    std::int32_t drift = fixMul32(car->m_stepDistance, heading.sine);
    std::int32_t forward = fixMul32(car->m_stepDistance, heading.cosine);
    if ((car->m_effect == CarEffect::Weave || car->m_effect == CarEffect::LongSpin ||
         car->m_effect == CarEffect::FlaggedSpin) &&
        car->m_spinning) {
        // A spinning car stands still; in a weave its sideways push follows tent over the effect
        // timer, peaking at 300.
        if (car->m_effect == CarEffect::Weave)
            drift += tent(car->m_effectTimer, 300, 36864);
        forward = 0;
        car->m_speed = 0;
    }
    car->m_lateral += drift;
    // The height before the move is returned so jumpAndLand can spot a crest.
    before = segmentHeightValue(car->m_segment);
    moveOnTrack(car, forward);
    car->m_groundHeight = segmentHeightValue(car->m_segment);
    return before;
}

// Steps 11 to 13.
void jumpAndLand(cEntity* car, std::int32_t dt, std::int32_t before) {
    // On the ground, a gap or a ramp on the next segment chooses the jump; a height drop above
    // s_crestDrop while moving forward then overrides it as a crest.
    if (car->m_jumpKind != kJumpTrigger && car->m_height == 0) {
        std::int32_t next = segmentSurface(car->m_segment + 1);
        if (next == kSurfaceGap)
            car->m_jumpKind = kJumpEdge;
        else if (next == kSurfaceRamp)
            car->m_jumpKind = kJumpRamp;
        if (before - car->m_groundHeight > drivingStatics().s_crestDrop && car->m_stepDistance > 0 &&
            car->m_state != CarState::Ghost)
            car->m_jumpKind = kJumpCrest;
    }
    // Once set, the airborne flag stays until a landing clears it.
    if (!car->m_airborne)
        car->m_airborne = car->m_jumpKind != 0 ? 1 : 0;
    if (isPlayer(car) && car->m_speed > 0 && segmentSurface(car->m_segment) == kSurfaceRough &&
        !shakeRunning() && car->m_spriteSet != kLagSpriteSet)
        requestShake(1000, 2, 2, 1);

    // m_landed is true only on the step a landing happens.
    car->m_landed = 0;
    const bool gapHere = segmentSurface(car->m_segment) == kSurfaceGap;
    if (car->m_height == 0) {
        // A fall starts on a forced fall or on the first gap segment, where the one before is not
        // a gap.
        if (!car->m_fallen &&
            (car->m_forceFall || (gapHere && segmentSurface(car->m_segment - 1) != kSurfaceGap)))
            startFall(car);
        if (car->m_airborne) {
            if (isPlayer(car) && car->m_jumpKind != kJumpTriggerLow && inRaceState())
                requestSound(kLandingSound);
            // The launch speed depends on the jump kind: 1024 for a high jump, 768 for a crest or
            // ramp, 512 otherwise, shifted by 12.
            std::int32_t up = car->m_jumpKind == kJumpHigh                                      ? 1024
                              : (car->m_jumpKind == kJumpCrest || car->m_jumpKind == kJumpRamp) ? 768
                                                                                                : 512;
            car->m_vSpeed = up << 12;
            car->m_height = fixMul32(car->m_vSpeed >> 12, dt);
            car->m_peakHeight = car->m_height;
        }
        return;
    }
    car->m_height += fixMul32(car->m_vSpeed >> 12, dt);
    if (car->m_height > car->m_peakHeight)
        car->m_peakHeight = car->m_height;
    // A trigger jump falls slower; the player's car of driver kind 2 halves that again to 900.
    std::int32_t gravity = car->m_jumpKind == kJumpTrigger ? 1800 : 2200;
    if (isPlayer(car) && car->m_driverKind == 2 && car->m_jumpKind == kJumpTrigger)
        gravity /= 2;
    car->m_vSpeed -= mulWrap(gravity, dt);
    if (car->m_height >= 1)
        return;
    if (car->m_forceFall || gapHere)
        startFall(car);
    car->m_landed = 1;
    car->m_airborne = 0;
    car->m_jumpKind = 0;
    // A landing faster than 1200 << 12 on level ground bounces back at a third: -(1500 << 12)
    // becomes 500 << 12, with height 1 so the next step flies again.
    if (car->m_vSpeed < -(1200 << 12) && car->m_groundHeight == 0) {
        car->m_height = 1;
        car->m_vSpeed = -car->m_vSpeed / 3;
    } else {
        car->m_vSpeed = 0;
        car->m_height = 0;
    }
}

} // namespace

namespace {

// A whole turn in angle units.
constexpr std::int32_t kTurnUnits = 2048;

// sin and cos in fixed point of every whole angle from -2047 to 2047 units,
// made once by the rotation itself; the cars ask for them dozens of times a
// frame. An angle's radians are cut toward zero before whole turns are taken
// off them, so every angle gives exactly what its remainder of a turn, with
// the angle's own sign, gives: the table answers every angle with the bits
// the rotation gives, and depends on nothing that changes.
class FxCircle {
public:
    // Fills 4095 entries: angle a is kept at index a + 2047.
    FxCircle() {
        for (std::int32_t angle = 1 - kTurnUnits; angle < kTurnUnits; ++angle) {
            std::int64_t s, c;
            sinCosUnits(angle, s, c);
            m_values[static_cast<std::size_t>(angle + kTurnUnits - 1)] = {toFx(s), toFx(c)};
        }
    }
    // {sin, cos} of `angle`.
    const std::array<std::int16_t, 2>& at(std::int32_t angle) const {
        // Widening to 64 bits makes negating the most negative int well defined. The magnitude is
        // taken modulo 2048 and keeps its sign: -2048 maps to 0, 2049 to 1, -2050 to -2.
        const std::int64_t wide = angle;
        const std::int64_t rest = wide < 0 ? -(-wide & (kTurnUnits - 1)) : wide & (kTurnUnits - 1);
        return m_values[static_cast<std::size_t>(rest + kTurnUnits - 1)];
    }

private:
    // A Q30 value rounded to 4096 = 1.0 (at most 4097 in size).
    static std::int16_t toFx(std::int64_t q30) { return static_cast<std::int16_t>((q30 + (1 << 17)) >> 18); }

    std::array<std::array<std::int16_t, 2>, 2 * kTurnUnits - 1> m_values{};
};

const FxCircle& fxCircle() {
    // A function-local static, built on first use; C++ makes that initialisation run once even
    // across threads.
    static const FxCircle s_circle;
    return s_circle;
}

} // namespace

std::int32_t sinFx(std::int32_t angle) {
    return fxCircle().at(angle)[0];
}

std::int32_t cosFx(std::int32_t angle) {
    return fxCircle().at(angle)[1];
}

SinCosFx sinCosFx(std::int32_t angle) {
    const std::array<std::int16_t, 2>& pair = fxCircle().at(angle);
    return {pair[0], pair[1]};
}

std::int32_t lastGear(const cEntity* car) {
    // A car without stats has gear 0 as its last.
    return car->m_stats ? car->m_stats->length() - 1 : 0;
}

std::int32_t gearTopSpeed(const cEntity* car, std::int32_t gear) {
    return clampedAt(car->m_stats, gear);
}

std::int32_t getTopSpeed(const cEntity* car) {
    // Example: last-gear top 300 at s_speedPercent 90 gives 270.
    return mulWrap(gearTopSpeed(car, lastGear(car)), racerStatics().s_speedPercent) / 100;
}

std::int32_t segmentHeightValue(std::int32_t segment) {
    // The segment's raw height, shifted up 12 bits and divided by s_heightScale.
    std::int32_t slope = intAt(trackStatics().s_segmentHeight, wrapSegment(segment));
    return divOrZero(slope << 12, drivingStatics().s_heightScale);
}

std::int32_t segmentSurface(std::int32_t segment) {
    // Each segment has two attribute bytes; the surface is the second.
    return rt::ByteArray::get(trackStatics().s_segmentAttributes, 2 * wrapSegment(segment) + 1) & 0xFF;
}

std::int32_t getAcceleration(const cEntity* car) {
    // Grip comes from the surface table on road and from lane-profile column 9 off it.
    std::int32_t g = onRoad(car) ? surfaceValue(segmentSurface(car->m_segment), kSurfaceGripColumn)
                                 : getLaneProfileValue(car->m_offRoadSide, car->m_segment, 9);
    std::int32_t t = clampedAt(car->m_gearTable, car->m_gear);
    // The first two gears count from zero speed.
    std::int32_t low = car->m_gear < 2 ? 0 : gearTopSpeed(car, car->m_gear - 1);
    std::int32_t high = gearTopSpeed(car, car->m_gear);
    std::int32_t span = mulWrap(t, g);
    // With no gear time or no grip the rate is 1, and the result is never 0, so speed can always
    // grow.
    if (span == 0)
        return 1;
    // The gear's speed span over time times grip: tops 300 and 200 with span 800 give 100 * 1600 /
    // 800 = 200, and 212 with the player's slipstream.
    std::int32_t a = divOrZero(mulWrap(high - low, 1600), span);
    a = slopeScaled(a, car->m_segment);
    if (onRoad(car))
        a = fixMul32(drivingStatics().s_accelFactor, a);
    if (isPlayer(car) && slipstream(car))
        a = a + (a >> 4);
    return a == 0 ? 1 : a;
}

std::int32_t getDrag(const cEntity* car) {
    // Off road the drag is lane-profile column 10.
    return onRoad(car) ? surfaceValue(segmentSurface(car->m_segment), kSurfaceDragColumn)
                       : getLaneProfileValue(car->m_offRoadSide, car->m_segment, 10);
}

std::int32_t getBraking(const cEntity* car) {
    std::int32_t drag = getDrag(car);
    // Example: drag 20 and b 1000 give 800 before slope and the road's brake factor.
    std::int32_t b = car->m_driveMode == kHeldButtonDriveMode ? 32000 : car->m_defValues[1];
    std::int32_t r = slopeScaled(mulWrap(100 - drag, b) / 100, car->m_segment);
    return onRoad(car) ? fixMul32(drivingStatics().s_brakeFactor, r) : r;
}

bool steerLeftHeld() {
    // Unlike playerRates' own key test, this also counts a pointer on the race screen's left half.
    return isKeyHeld(kLeftKey) || isKeyHeld(kSecondLeftKey) || isPointerOnRaceLeftHalf();
}

bool steerRightHeld() {
    return isKeyHeld(kRightKey) || isKeyHeld(kSecondRightKey) || isPointerOnRaceRightHalf();
}

bool canUseItem(const cEntity* car) {
    return car->m_jumpKind == 0 && car->m_state != CarState::Ghost && !car->m_fallen && !raceFinished();
}

std::int32_t tent(std::int32_t t, std::int32_t amplitude, std::int32_t period) {
    // Rises linearly from 0 to amplitude at half the period and back to 0 at the period: amplitude
    // 300, period 36864, t 9216 gives 150.
    std::int32_t half = period >> 1;
    return t <= half ? divOrZero(mulWrap(amplitude, t), half)
                     : divOrZero(mulWrap(amplitude, period - t), half);
}

std::int32_t scaleProduct(std::int32_t a, std::int32_t b) {
    // The product over 40, rounded: a product of 1000 gives ((100 << 10) + 2048) >> 12 = 25.
    return (((fixMul32(a, b) / 10) << 10) + 2048) >> 12;
}

void startHudFlash(std::int32_t kind, std::int32_t duration, bool loop, std::int32_t priority) {
    DrivingStatics& d = drivingStatics();
    // A running flash blocks any request whose priority number is not below its own, so the
    // nitro's 999 blocks another 999.
    if (d.s_hudFlashAnim != -1 && d.s_hudFlashPriority <= priority)
        return;
    d.s_hudFlashAnim = kind;
    d.s_hudFlashDuration = duration;
    d.s_hudFlashLoop = loop ? 1 : 0;
    d.s_hudFlashPriority = priority;
    d.s_hudFlashTime = 0;
}

void startFall(cEntity* car) {
    car->m_fallen = 1;
    dropCollected(car);
    // The car drops to 1.2 road half-widths on its own side: half-width 500 gives 600, and a
    // lateral of 0 goes to the left.
    std::int32_t side = trackStatics().s_roadHalfWidth * 6 / 5;
    car->m_fallLateral = car->m_lateral < 1 ? -side : side;
    car->m_fallStep = 0;
    car->m_forceFall = 0;
}

void updatePhysics(cEntity* car, std::int32_t dt, std::int32_t flag) {
    (void)flag;
    // dt is at least 1 so timers always move.
    if (dt < 1)
        dt = 1;
    if (car->m_fallen) {
        // A fallen car only plays out the drop of what it collected.
        advanceEffectLayer(car, kCollectLayer, timeToMs(raceStatics().s_raceFrameTime));
        return;
    }
    if (car->m_onPath) {
        followPath(car);
        return;
    }
    // The previous values are saved before anything moves so later code can compare this step with
    // the last.
    car->m_prevLateral = car->m_lateral;
    car->m_prevSegmentPos = car->m_segmentPos;
    car->m_prevSegment = car->m_segment;
    car->m_prevLap = car->m_lap;
    car->m_prevSpeed = car->m_speed;
    updateItem(car, dt);

    std::int32_t acc = getBraking(car);
    std::int32_t gain = getAcceleration(car);
    // A boost quadruples braking and multiplies gain by 16 before the per-kind adjustments, which
    // may scale them further.
    if (car->m_boostTimer > 0 || drivingStatics().s_raceBoostTimer > 0) {
        acc = mulWrap(acc, 4);
        gain = mulWrap(gain, 16);
    }
    if (car->m_type == kComputerEntity)
        computerRates(car, acc, gain);
    else if (isPlayer(car))
        playerRates(car, dt, gain);

    // Speed changes before the timers run, so a boost ending this step still counts; roadside is
    // classified after the move, so the next step's rates use the new position.
    changeSpeed(car, dt, acc, gain);
    runTimers(car, dt);
    std::int32_t before = move(car, dt);
    jumpAndLand(car, dt, before);
    updateRoadside(car);
    // The gate's animations under the player's car play once from each
    // gate passed; each stops itself at its end.
    if (isPlayer(car))
        advanceAnimPlayers(triggerStatics().s_underCarPlayers, timeToMs(dt));
}

void moveOnTrack(cEntity* car, std::int32_t distance) {
    advanceOnTrack(car, car->m_segment, distance, false, car->m_state == CarState::Ghost);
}

std::int32_t advanceOnTrack(cEntity* car, std::int32_t segment, std::int32_t distance, bool simple,
                            bool flag) {
    (void)flag;
    // The player's car moves in the plane and takes the full distance.
    if (isPlayer(car) && !simple) {
        const SinCosFx heading = sinCosFx(car->m_heading);
        applyPlaneMove(car, car->m_segment, car->m_lateral, car->m_segmentPos,
                       fixMul32(distance, heading.sine), fixMul32(distance, heading.cosine));
        return distance;
    }
    std::int32_t d = distance;
    if (d != 0) {
        std::int32_t curve = segmentCurveAt(segment);
        std::int32_t c = curve < 0 ? -curve : curve;
        // swept is c * d / 1024 without the multiply overflowing first.
        std::int32_t swept = c - mulWrap(1024 - d, c) / 1024;
        if (swept != 0) {
            // 64 bits: the radius of a gentle bend is far beyond 2^31 / 4096.
            std::int64_t r =
                ((((std::int64_t{drivingStatics().s_curveRadiusScale} * d) << 12) / swept) + 2048) >> 12;
            // Lateral is taken toward the curve's sign: d scales by r / (r + s), e.g. r 10000, s
            // 1000, d 100 give 90, so one side covers less segment distance.
            std::int64_t s = curve > 0 ? car->m_lateral : -car->m_lateral;
            if (r + s != 0)
                d = static_cast<std::int32_t>(r * d / (r + s));
        }
    }
    const std::int32_t count = trackStatics().s_segmentCount;
    car->m_segmentPos += d;
    // Passing segment count - 1 wraps to segment 0 and raises the lap; going back below 0 lowers
    // it without restoring anything.
    while (car->m_segmentPos >= kSegmentLength) {
        car->m_segmentPos -= kSegmentLength;
        car->m_segment += 1;
        if (car->m_segment >= count) {
            car->m_segment = 0;
            lapUp(car);
        }
    }
    while (car->m_segmentPos < 0) {
        car->m_segmentPos += kSegmentLength;
        car->m_segment -= 1;
        if (car->m_segment < 0) {
            car->m_segment = count > 0 ? count - 1 : 0;
            car->m_lap -= 1;
        }
    }
    return d;
}

void updateRoadside(cEntity* car) {
    // 0 on road, 1 partly past an edge, 2 wholly past it, 3 within the shoulder where the edge's
    // flag (8 left, 4 right) is set; the left edge is tested first.
    car->m_offRoad = 0;
    // The steering frame of the player's car sets every entity's extents,
    // as it does at the triggers.
    std::int32_t left = car->m_lateral - leftExtent(car);
    std::int32_t right = car->m_lateral + rightExtent(car);
    std::int32_t leftEdge = leftRoadLimit(car->m_segment);
    std::int32_t rightEdge = rightRoadLimit(car->m_segment);
    std::int32_t flags = rt::ByteArray::get(trackStatics().s_segmentEdgeFlags, wrapSegment(car->m_segment));
    std::int32_t shoulder = trackStatics().s_roadMargin;
    if (left < leftEdge) {
        car->m_offRoadSide = 1;
        car->m_offRoad = right < leftEdge ? 2 : 1;
        if ((flags & 8) && left >= leftEdge - shoulder)
            car->m_offRoad = 3;
    } else if (right > rightEdge) {
        car->m_offRoadSide = 2;
        car->m_offRoad = left > rightEdge ? 2 : 1;
        if ((flags & 4) && right <= rightEdge + shoulder)
            car->m_offRoad = 3;
    }
}

void applyPlaneMove(cEntity* car, std::int32_t fromSegment, std::int32_t fromLateral, std::int32_t fromPos,
                    std::int32_t dLateral, std::int32_t dDistance) {
    TrackPoint to = moveInPlane(fromSegment, fromLateral, fromPos, dLateral, dDistance);
    // The car's sides meet the barriers: where the triggers' edge rule would
    // hold it, the move holds it first, and that is a wall met.
    const LateralRange range = barrierRange(to.segment, leftExtent(car), rightExtent(car));
    // The barrier holds the car only when it moves toward it, so a car already past can move back.
    if (to.lateral < range.low && dLateral < 0) {
        to.lateral = range.low;
        to.wall = true;
    } else if (to.lateral > range.high && dLateral > 0) {
        to.lateral = range.high;
        to.wall = true;
    }
    car->m_segment = to.segment;
    car->m_lateral = to.lateral;
    car->m_segmentPos = to.position;
    const std::int32_t count = trackStatics().s_segmentCount;
    std::int32_t sum = 0;
    if (to.segment != fromSegment && count > 0) {
        // The ring distance in segments; each segment entered forward adds its curve to the
        // heading.
        std::int32_t d = ringDistance(to.segment, 0, fromSegment, 0, count) >> kSegmentShift;
        std::int32_t k = fromSegment;
        for (; d > 0; --d) {
            if (++k >= count) {
                k = 0;
                lapUp(car);
            }
            sum += segmentCurveAt(k);
        }
        // Backwards the heading leaves the line of each segment it goes back
        // out of.
        for (; d < 0; ++d) {
            sum -= segmentCurveAt(k);
            if (--k < 0) {
                k = count - 1;
                car->m_lap -= 1;
            }
        }
    }
    const std::int32_t limit = drivingStatics().s_maxHeading;
    // In side contact the heading turns unclamped; otherwise both headings are held to
    // s_maxHeading.
    if (car->m_sideContact != 0) {
        car->m_heading += sum;
        car->m_smoothHeading += sum;
    } else {
        clampHeading(car, car->m_heading + sum, limit);
        clampSmoothHeading(car, car->m_heading + sum, limit);
    }
    if (to.wall) {
        const std::int32_t met = car->m_heading;
        std::int32_t h = getWallAngle(car);
        // The wall angle points back toward the middle: negated on the right side.
        if (car->m_lateral > 0)
            h = -h;
        car->m_heading = h;
        car->m_smoothHeading = h >> 1;
        // meetWall gets the heading before the wall turned it.
        meetWall(car, met);
    }
}

std::int32_t getWallAngle(const cEntity* car) {
    const DrivingStatics& d = drivingStatics();
    // A degenerate speed range gives the slow angle. Between the limits the angle is interpolated:
    // slow 100, fast 300, limits 1000 and 2000, speed 1500 give 200.
    if (car->m_speed < d.s_wallSpeedLow || d.s_wallSpeedHigh <= d.s_wallSpeedLow)
        return d.s_wallAngleSlow;
    if (car->m_speed > d.s_wallSpeedHigh)
        return d.s_wallAngleFast;
    return d.s_wallAngleSlow +
           divOrZero(mulWrap(d.s_wallAngleFast - d.s_wallAngleSlow, car->m_speed - d.s_wallSpeedLow),
                     d.s_wallSpeedHigh - d.s_wallSpeedLow);
}

void followPath(cEntity* car) {
    // The car climbs 64 a call to kPathHeight, then eases toward 400 by 2 and slides 48 toward the
    // centre; once centred it leaves the path.
    if (car->m_height < kPathHeight) {
        car->m_height += 64;
        return;
    }
    car->m_height += car->m_height < 400 ? 2 : -2;
    if (car->m_lateral < 0)
        car->m_lateral = car->m_lateral + 48 > 0 ? 0 : car->m_lateral + 48;
    else if (car->m_lateral > 0)
        car->m_lateral = car->m_lateral - 48 < 0 ? 0 : car->m_lateral - 48;
    if (car->m_lateral == 0) {
        car->m_fallLateral = car->m_screenY;
        car->m_onPath = 0;
    }
}

std::int32_t getCellSurface(const cEntity* car, std::int32_t segment, bool roadside) {
    const std::int32_t count = trackStatics().s_segmentCount;
    // Only one wrap is applied, for a segment just past the end.
    if (segment >= count)
        segment -= count;
    // Only off-road values 1 and 2 read lane-profile column 12; the shoulder (3) uses the
    // segment's surface.
    if (roadside && (car->m_offRoad == 1 || car->m_offRoad == 2))
        return getLaneProfileValue(car->m_offRoadSide, segment, 12);
    return segmentSurface(segment);
}

std::int32_t easeInRange(std::int32_t x, std::int32_t lo, std::int32_t hi, std::int32_t depth) {
    // An empty range gives kRaceOne.
    if (hi <= lo)
        return kRaceOne;
    x = x < lo ? lo : (x > hi ? hi : x);
    // The angle runs from 0 at lo to 1024, half a turn, at hi, so (kRaceOne - c) / 2 rises across
    // the range; the result is held between kRaceOne - depth and kRaceOne.
    std::int32_t c = cosFx(static_cast<std::int32_t>(std::int64_t{x - lo} * 1024 / (std::int64_t{hi} - lo)));
    std::int32_t v = (mulWrap((kRaceOne - c) / 2, depth) + mulWrap(kRaceOne - depth, kRaceOne)) / kRaceOne;
    return v < kRaceOne - depth ? kRaceOne - depth : (v > kRaceOne ? kRaceOne : v);
}

std::int32_t scaleSteerLow(std::int32_t v, std::int32_t speed) {
    (void)speed;
    // The speed argument is ignored; only the fixed factor scales.
    return fixMul32(v, drivingStatics().s_steerLowFactor);
}

std::int32_t scaleSteerHigh(std::int32_t v, std::int32_t speed) {
    (void)speed;
    return fixMul32(v, drivingStatics().s_steerHighFactor);
}

} // namespace game
