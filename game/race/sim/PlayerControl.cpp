/*
 * Runs the player's car each race step. `updatePlayerCar` counts down its timers, hands a finished
 * race to `driveAfterFinish`, runs the gearbox, reads keys and touch into steering, brake, shift
 * and the target, picks the speed the physics step aims for, then steers, moves the car, ends a
 * wall contact and settles it, and shakes the car on a rough roadside. State kept across steps
 * lives in `DrivingStatics` (steer hold, brake timers, settle count, the steering frames) and on
 * the car (`m_sideContact`, `m_contactActive`, `m_contactEnd`, `m_contactSettle`). A contact that
 * `meetWall` starts is pushed by `updateSteering`, flagged to end through `m_contactEnd`, and
 * eased back over later steps by `settleAfterContact`, while `updateSteerFrame` leans the shown
 * frame.
 */
#include "game/race/sim/PlayerControl.h"

#include "game/data/EventSlots.h"
#include "game/data/SoundRequests.h"
#include "game/framework/Keys.h"
#include "game/framework/SoundIds.h"
#include "game/framework/States.h"
#include "game/framework/Touch.h"
#include "game/race/data/EventType.h"
#include "game/race/data/RaceKernel.h"
#include "game/race/data/TrackData.h"
#include "game/race/sim/CarPhysics.h"
#include "game/race/sim/EntityEffects.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/Impacts.h"
#include "game/race/sim/RaceCamera.h"
#include "game/race/sim/RaceEntity.h"
#include "game/race/sim/RaceFrame.h"
#include "game/race/sim/RaceGuide.h"
#include "game/race/sim/RaceTouch.h"
#include "game/race/sim/StartSequence.h"
#include "game/race/state/DrivingTuning.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/ScreenShake.h"
#include "game/race/state/TrackGeometry.h"
#include "game/race/state/TrackQueries.h"
#include "game/race/state/cEntity.h"

namespace game {

namespace {

// Only a car whose `m_heldItem` is this value can take aim in `takeTarget`.
constexpr std::int32_t kTargetItem = 4;
// The column of the lane profile that `isRoughSide` reads.
constexpr std::int32_t kRoughSideColumn = 11;
// 8 degrees.
constexpr std::int32_t kFinishHeading = 45;

// Holds `v` within -limit..limit. For example, clampTo(500, 300) is 300 and clampTo(-500, 300) is
// -300.
std::int32_t clampTo(std::int32_t v, std::int32_t limit) {
    return v > limit ? limit : (v < -limit ? -limit : v);
}

// The racer the player's aim takes: the one a place behind. The guide's
// aiming step aims at the guide car wherever it runs: it leads the player
// until the aim takes it, and only then drops behind (`placeGuidedCar`).
cEntity* aimedRacer(const cEntity* car) {
    // `racerAt` takes a race position here, as the branch below shows. A player in the lead aims
    // at position 1, and a player in any other place aims at position 0.
    if (guidedMode() && eventGoalStatics().s_guideStep == kGuideAimStep)
        return racerAt(car->m_racePosition == 0 ? 1 : 0);
    // A car in last place has nobody behind it to aim at.
    if (car->m_racePosition + 1 >= racerCount())
        return nullptr;
    return racerAt(car->m_racePosition + 1);
}

// Only records the aim. The aimed object is fired later by the camera's pull-back
// (`updatePullBack`), once the pull-back reaches its target limit.
void takeTarget(cEntity* car) {
    // Not in the guided race unless the guide's step is the aiming one.
    if (guidedMode() && eventGoalStatics().s_guideStep != kGuideAimStep)
        return;
    cEntity* behind = aimedRacer(car);
    // The aimed racer must exist, must be another car and must be active. A second aim is refused
    // while one is held, and the car must hold the target item.
    if (!behind || behind == car || !behind->m_active || car->m_hasTarget || car->m_heldItem != kTargetItem)
        return;
    // Clearing the fired flag and the timer lets the pull-back fire once for this aim.
    car->m_hasTarget = 1;
    car->m_targetFired = 0;
    car->m_targetTime = 0;
    car->m_targetRacer = behind->m_racerIndex;
}

// `s_steerHoldTime` is signed: it grows negative while left is held and positive while right is
// held, and a change of direction first resets it to 0. With dt 50, holding right gives 50, then
// 100; pressing left then gives 0, then -50.
void steerTowards(cEntity* car, std::int32_t dir, std::int32_t dt) {
    DrivingStatics& d = drivingStatics();
    car->m_steerDir = dir;
    if (dir < 0)
        d.s_steerHoldTime = d.s_steerHoldTime < 1 ? d.s_steerHoldTime - dt : 0;
    else
        d.s_steerHoldTime = d.s_steerHoldTime < 0 ? 0 : d.s_steerHoldTime + dt;
    // Eases the steer amount towards ±`s_steerRate`, weighted by 8 * dt.
    car->m_steerAmount = lerpClamped(car->m_steerAmount, dir * d.s_steerRate, mulWrap(8, dt));
}

void playBrakeSound() {
    requestSound(kSkidSound);
}

// Braking needs the car on the ground and no target held. When the car isn't braking, the shift
// key or race button asks for a hop whenever no jump runs (ghost cars excepted). It shifts up one
// gear only once speed reaches the current gear's up shift point.
void brakeOrShift(cEntity* car, bool brake, bool brakeTouched, std::int32_t dt) {
    DrivingStatics& d = drivingStatics();
    // A stop-and-go penalty brakes the car as the key does.
    bool braking = (brake || eventGoalStatics().s_stopGoPenalised) && !car->m_hasTarget && isOnGround(car);
    if (!braking) {
        d.s_brakeHoldTime = 0;
        if (isKeyPressed(kDigit0Key) || isPointerOnRaceButton()) {
            std::int32_t up = getShiftPoint(car, car->m_gear, true);
            if (car->m_jumpKind == 0 && car->m_state != CarState::Ghost)
                car->m_jumpKind = kJumpHop;
            // The last gear is never passed.
            if (car->m_speed >= up && car->m_gear < lastGear(car))
                car->m_gear += 1;
        }
        return;
    }
    // The race clock stands for the system clock: the same input gives the
    // same race.
    d.s_brakeStartTime = raceEntityStatics().s_raceTime;
    d.s_brakeHoldTime += dt;
    // Runs on the first braking step only: it restarts the brake timer and switches the drive
    // mode. `updatePlayerCar` turns that mode into a target speed of 0.
    if (car->m_driveMode != kDriveModeBraking) {
        d.s_brakeTimer = d.s_brakeSoundTime;
        car->m_driveMode = kDriveModeBraking;
        // The skid sound plays only when the brake came from the touch button and the car is
        // moving.
        if (car->m_speed != 0 && brakeTouched)
            playBrakeSound();
    }
    // A car braked to the stop speed ends a running wall contact in `updatePlayerCar`. With no
    // contact running the flag just waits; `meetWall` clears it when a contact starts.
    if (car->m_speed <= d.s_brakeStopSpeed)
        car->m_contactEnd = 1;
}

void driveAfterFinish(cEntity* car, std::int32_t dt) {
    // The smoothed heading closes half its gap to the heading each step.
    car->m_smoothHeading += (car->m_heading - car->m_smoothHeading) >> 1;
    // In lap events the car coasts at gear 3's top speed. Events from Distance to OpenDistance,
    // except Points and Guided, stop it. Any other event keeps its current target.
    const EventType type = currentEventType();
    if (type == EventType::Laps)
        car->m_maxSpeed = gearTopSpeed(car, 3);
    else if (type != EventType::Points && type != EventType::Guided && type >= EventType::Distance &&
             type <= EventType::OpenDistance)
        car->m_maxSpeed = 0;
    car->m_heading = kFinishHeading;
    // Scales the finish heading by how far the car is from the edge offset, in road half-widths.
    // Example: 500 short of the edge with a half-width of 1000 gives 45 * 500 / 1000 = 22. A
    // half-width of 0 gives 0.
    car->m_heading = divOrZero(mulWrap(getRoadEdgeOffset(car) - car->m_lateral, car->m_heading),
                               trackStatics().s_roadHalfWidth);
    updatePhysics(car, dt, 0);
    // Events of type StateJudged leave the camera and the steering frame alone.
    if (type != EventType::StateJudged) {
        updateCamera(dt);
        updateSteerFrame(car);
    }
    clearTrail();
    updateGear(car, true);
}

// An animation of -1 means no flash is running. A looping flash restarts its time at 0, and any
// other flash stops once its duration has passed.
void advanceHudFlash(std::int32_t dt) {
    DrivingStatics& d = drivingStatics();
    if (d.s_hudFlashAnim == -1)
        return;
    d.s_hudFlashTime += dt;
    if (d.s_hudFlashTime <= d.s_hudFlashDuration)
        return;
    if (d.s_hudFlashLoop)
        d.s_hudFlashTime = 0;
    else
        stopHudFlash();
}

// Called every step while `m_contactSettle` is set. Each call closes a quarter of the gap between
// both headings and the segment's curve. With curve 40 and heading 0, the heading goes 10, then
// 17.
void settleAfterContact(cEntity* car) {
    DrivingStatics& d = drivingStatics();
    d.s_settleSteps += 1;
    std::int32_t curve = segmentCurveAt(car->m_segment);
    car->m_smoothHeading += (curve - car->m_smoothHeading) / 4;
    car->m_heading += (curve - car->m_heading) / 4;
    // The car holds its speed, a little more each step. (The target the
    // gearbox gave this step is the top of the car's gear: taking it would
    // throw the car up a gear a step until the top one.)
    car->m_maxSpeed = car->m_speed + 10;
    car->m_speed = car->m_maxSpeed;
    // `s_settleSteps` is raised before this test, so the snap to the curve first happens on the
    // 17th call. The settle ends only once the player lets go of the steering; until then the snap
    // repeats each step.
    if (d.s_settleSteps > 16) {
        car->m_heading = curve;
        car->m_smoothHeading = curve;
        if (car->m_steerDir == 0)
            car->m_contactSettle = 0;
    }
}

} // namespace

bool isOnGround(const cEntity* car) {
    // Only an exact height of 0 counts as on the ground.
    return car->m_height == 0;
}

bool isRoughSide(const cEntity* car) {
    return getLaneProfileValue(car->m_offRoadSide, car->m_segment, kRoughSideColumn) != 0;
}

bool straightAhead(const cEntity* car) {
    // Only the three segments ahead are checked, never the car's own. A curvature between -10 and
    // 10 counts as straight.
    for (std::int32_t k = 1; k <= 3; ++k) {
        std::int32_t c = segmentCurveAt(car->m_segment + k);
        if (c >= 11 || c <= -11)
            return false;
    }
    return true;
}

void meetWall(cEntity* car, std::int32_t heading) {
    // The side the wall sends the car to.
    const std::int32_t away = car->m_lateral > 0 ? -1 : 1;
    // While a contact runs, meeting the same wall again changes nothing.
    if (car->m_sideContact != 0) {
        // Pushed across into the other barrier: the contact ends there.
        if (car->m_sideContact != away)
            car->m_contactEnd = 1;
        return;
    }
    // `straightAhead` is tested last. On a straight no contact starts, so the wall only turns the
    // car back.
    if (car->m_contactActive || !isOnGround(car) || car->m_speed < drivingStatics().s_wallSpeedLow ||
        straightAhead(car))
        return;
    car->m_sideContact = away;
    car->m_contactActive = 1;
    car->m_contactEnd = 0;
    car->m_contactSettle = 0;
    // The barrier strikes the car from that side as a car alongside would,
    // with nothing to give way: the flash, the shake, the lean and the shove
    // off it, the crash's sound and the phone's vibration. Met fast and
    // turned hard towards it, as an obstacle box is, it crashes the car
    // instead: the crash's shake and animations, without the shove, the
    // sound or the vibration.
    const ImpactStatics& limits = impactStatics();
    // Example: speed 200000 is above 170666, and a heading of -120 has a size of 120, above 114,
    // so the car crashes.
    const bool crash = car->m_speed > limits.s_impactSpeedLimit &&
                       (heading < 0 ? -heading : heading) > limits.s_impactAngleLimit;
    // A car pushed right (+1) was struck from the left, as the flag values define.
    const ImpactFlag side = away > 0 ? ImpactFlag::FromLeft : ImpactFlag::FromRight;
    applyImpact(car, crash ? side | ImpactFlag::Crash : side, car->m_speed, nullptr);
    // The scrape costs an eighth of the car's speed.
    car->m_speed -= car->m_speed / 8;
}

void updateGear(cEntity* car, bool withShiftTimer) {
    DrivingStatics& d = drivingStatics();
    std::int32_t before = car->m_gear;
    // The third flag is cleared on every call. A stopped car, or a car below gear 1, also has the
    // first two flags cleared and is put in gear 1.
    car->m_carFlags[2] = 0;
    if (car->m_speed == 0) {
        car->m_gear = 1;
        car->m_carFlags[0] = car->m_carFlags[1] = 0;
    } else {
        if (car->m_gear < 1) {
            car->m_gear = 1;
            car->m_carFlags[0] = car->m_carFlags[1] = 0;
        }
        const std::int32_t last = lastGear(car);
        // Climbs while the speed reaches the current gear's top, then drops while it is below the
        // top of the gear beneath. Example: gear tops 100, 200 and 300, with gear 3 the last: a
        // car in gear 1 at 250 ends in gear 3.
        while (car->m_gear < last && car->m_speed >= gearTopSpeed(car, car->m_gear))
            car->m_gear += 1;
        while (car->m_gear > 1 && gearTopSpeed(car, car->m_gear - 1) > car->m_speed)
            car->m_gear -= 1;
    }
    // The noted gear feeds the camera's pull-back. The shift timer is -1 after a downshift and 0
    // after an upshift.
    if (withShiftTimer) {
        d.s_playerGear = car->m_gear;
        if (car->m_gear != before)
            d.s_shiftTimer = car->m_gear < before ? -1 : 0;
    }
}

std::int32_t getShiftPoint(const cEntity* car, std::int32_t gear, bool up) {
    // The shift point lies the table's percentage of the way from the gear below's top to this
    // gear's top. Entries sit in pairs per gear, with the up entry second. Example: tops 100 and
    // 200 with 80 percent give 100 + 100 * 80 / 100 = 180.
    std::int32_t low = gear < 1 ? 0 : gearTopSpeed(car, gear - 1);
    std::int32_t percent = clampedAt(drivingStatics().s_shiftTable, 2 * gear + (up ? 1 : 0));
    return low + mulWrap(gearTopSpeed(car, gear) - low, percent) / 100;
}

std::int32_t getGearTargetSpeed(const cEntity* car) {
    // Off the road, column 8 of the roadside profile is a percentage taken off: with a gear top of
    // 200 and a value of 25, the target is 150. The top-gear factor applies on the road only.
    bool off = car->m_offRoad == 1 || car->m_offRoad == 2;
    std::int32_t p = off ? getLaneProfileValue(car->m_offRoadSide, car->m_segment, 8) : 0;
    std::int32_t v = mulWrap(gearTopSpeed(car, car->m_gear), 100 - p) / 100;
    if (!off && car->m_gear >= lastGear(car))
        v = fixMul32(v, drivingStatics().s_topGearFactor);
    // The surface caps the target at a percentage of the car's top speed. The fourth flag adds a
    // sixteenth after the cap, so 160 becomes 170 and may pass it.
    std::int32_t cap =
        mulWrap(getTopSpeed(car), surfaceValue(segmentSurface(car->m_segment), kSurfaceTopColumn)) / 100;
    if (v > cap)
        v = cap;
    if (car->m_carFlags[3])
        v += v >> 4;
    return v;
}

void readPlayerInput(cEntity* car, std::int32_t dt) {
    DrivingStatics& d = drivingStatics();
    // The bottom button brakes once the start's count has run out.
    const bool brakeTouched = isPointerOnBottomButtonInRace() && startSequenceStatics().s_startPhaseTimer < 1;
    bool brake = isKeyHeld(kStarKey) || brakeTouched;
    bool left = steerLeftHeld();
    bool right = steerRightHeld();
    // While the landing lock runs, or after the finish, every input is ignored, so the car coasts
    // straight.
    if (car->m_landLock >= 1 || raceFinished())
        brake = left = right = false;
    if (car->m_state == CarState::Swapped) {
        bool swap = left;
        left = right;
        right = swap;
    }
    // With no steering held, the steer amount eases back towards straight, faster for longer
    // steps; the weight 4 * dt is kept within 0..kRaceOne.
    if (!left && !right) {
        std::int32_t t = 4 * dt < 0 ? 0 : (4 * dt > kRaceOne ? kRaceOne : 4 * dt);
        car->m_steerAmount -= fixMul32(car->m_steerAmount, t);
        car->m_steerHold = 0;
        car->m_steerDir = 0;
    }
    // A fallen car takes no steering, target, brake or shift, and its steer hold is reset.
    if (!car->m_fallen) {
        // Below `s_steerMinSpeed` the keys don't steer. `applySideMotion` then weakens a wall's
        // push when the player steers back towards that wall.
        if ((left || right) && car->m_speed > d.s_steerMinSpeed) {
            steerTowards(car, left ? -1 : 1, dt);
            applySideMotion(car, dt);
            car->m_side = car->m_steerDir;
        } else {
            d.s_steerHoldTime = 0;
        }
        if (isKeyHeld(kDownKey) || isKeyHeld(kSecondDownKey) || isHudButtonHeld())
            takeTarget(car);
        brakeOrShift(car, brake, brakeTouched, dt);
    } else {
        d.s_steerHoldTime = 0;
    }
    // The race boost timer counts down to 0 and never below.
    if (d.s_raceBoostTimer > 0)
        d.s_raceBoostTimer = d.s_raceBoostTimer - dt < 0 ? 0 : d.s_raceBoostTimer - dt;
}

// The order matters. The drive mode is set to driving before the input is read, so `brakeOrShift`
// can switch it to braking; the target speed is chosen afterwards, and it is 0 for a braking or
// knocked car. An airborne car keeps its speed.
void updatePlayerCar(cEntity* car, std::int32_t dt) {
    DrivingStatics& d = drivingStatics();
    advanceHudFlash(dt);
    // Input stays ignored while `m_landLock` is at least 1; a landing refills it below.
    car->m_landLock = countDown(car->m_landLock, dt);
    d.s_playerAuxTimer = countDown(d.s_playerAuxTimer, dt);
    if (raceFinished()) {
        driveAfterFinish(car, dt);
        return;
    }
    updateGear(car, true);
    if (!car->m_knocked) {
        car->m_driveMode = kDriveModeDriving;
        readPlayerInput(car, dt);
        if (!isOnGround(car))
            car->m_maxSpeed = car->m_speed;
        else if (car->m_driveMode == kDriveModeDriving || car->m_driveMode == kDriveModeSecondDriving)
            car->m_maxSpeed = getGearTargetSpeed(car);
        else
            car->m_maxSpeed = 0;
        // During a wall contact the target never drops below the current speed, so only the scrape
        // in `meetWall` slows the car.
        if (car->m_contactActive && car->m_maxSpeed < car->m_speed)
            car->m_maxSpeed = car->m_speed;
    } else {
        car->m_maxSpeed = 0;
    }
    updateSteering(car, dt);
    updatePhysics(car, dt, 0);
    if (car->m_landed) {
        car->m_landLock = d.s_landLockTime;
        requestShake(d.s_shakeTime, 3, 3, 1);
    }
    d.s_brakeTimer = countDown(d.s_brakeTimer, dt);
    // A contact ends when something sets `m_contactEnd` or when the car is knocked. The push side
    // is kept for the settle frames' lean, and the settle count restarts from 0.
    if (car->m_contactActive && (car->m_contactEnd || car->m_knocked)) {
        // The race keeps the contact's side: the settle frames lean that way.
        if (car->m_sideContact != 0)
            d.s_settleSide = car->m_sideContact < 0 ? -1 : 1;
        car->m_sideContact = 0;
        car->m_contactActive = 0;
        car->m_contactEnd = 0;
        car->m_contactSettle = 1;
        d.s_settleSteps = 0;
    }
    if (car->m_contactSettle)
        settleAfterContact(car);
    checkSurface(car, dt);
    bool off = car->m_offRoad == 1 || car->m_offRoad == 2;
    // The roadside shake starts only when no shake is already running and the car is moving.
    if (off && shakeStatics().s_shakeLeft <= 0 && car->m_speed > 0 && isRoughSide(car))
        requestShake(d.s_shakeTime, 2, 2, 1);
}

void updateSteering(cEntity* car, std::int32_t dt) {
    const DrivingStatics& d = drivingStatics();
    const std::int32_t top = getTopSpeed(car);
    if (car->m_speed > d.s_steerMinSpeed) {
        // During a wall contact steering turns twice as fast.
        std::int32_t rate = car->m_sideContact != 0 ? 2 * d.s_turnRate : d.s_turnRate;
        std::int32_t turn = fixMul32(fixMul32(car->m_steerAmount, rate), dt);
        // At half the top speed the car switches from the low-speed scaling to the high-speed
        // scaling.
        turn =
            car->m_speed < top / 2 ? scaleSteerLow(turn, car->m_speed) : scaleSteerHigh(turn, car->m_speed);
        car->m_heading += turn;
        std::int32_t curve = segmentCurveAt(car->m_segment);
        if (curve != 0 && top > 0) {
            // The speed as a 12-bit fraction of top speed, in 64 bits so the shift cannot
            // overflow. At half top speed the fraction is 2048, so a bend pulls the heading half
            // as hard as at top speed.
            std::int32_t ratio = static_cast<std::int32_t>((std::int64_t{car->m_speed} << 12) / top);
            car->m_heading += fixMul32(fixMul32(curve, ratio), fixMul32(d.s_driftFactor, dt));
        }
    }
    // The contact eases the heading a quarter of the way towards the contact heading on the push
    // side, and shoves the car sideways each step. The contact ends with a boost once the road
    // ahead runs straight.
    if (car->m_sideContact != 0) {
        std::int32_t target = car->m_sideContact * d.s_contactHeading;
        car->m_heading += (target - car->m_heading) >> 2;
        applyPlaneMove(car, car->m_segment, car->m_lateral, car->m_segmentPos,
                       car->m_sideContact * fixMul32(d.s_sidePushSpeed, dt), 0);
        if (straightAhead(car)) {
            car->m_contactEnd = 1;
            startBoost(car, kRaceOne, 0);
        } else if (car->m_offRoad == 0) {
            // Pushed off the wall and back on the road: the car settles.
            car->m_contactEnd = 1;
        }
    }
    // Both headings stay within ±`s_maxHeading`. The smoothed heading closes half its gap to the
    // heading each step.
    car->m_heading = clampTo(car->m_heading, d.s_maxHeading);
    car->m_smoothHeading =
        clampTo(car->m_smoothHeading + ((car->m_heading - car->m_smoothHeading) >> 1), d.s_maxHeading);
    car->m_heading = clampTo(car->m_heading, d.s_maxHeading);
    applySteerSlowdown(car, car->m_heading);
}

void applySideMotion(cEntity* car, std::int32_t dt) {
    // Acts only when the player steers towards the wall the contact pushes away from. It then
    // moves the car back by half of `updateSteering`'s shove, halving the net push.
    if (car->m_sideContact == 0 || car->m_steerDir != -car->m_sideContact)
        return;
    std::int32_t back = fixMul32(drivingStatics().s_sidePushSpeed, dt) / 2;
    applyPlaneMove(car, car->m_segment, car->m_lateral, car->m_segmentPos, -car->m_sideContact * back, 0);
}

void applySteerSlowdown(cEntity* car, std::int32_t angle) {
    // All three factors reset to kRaceOne on every call, so a car pointing straight (angle 0)
    // keeps them at that value.
    DrivingStatics& d = drivingStatics();
    d.s_steerSpeedFactor = kRaceOne;
    d.s_playerGainFactor = kRaceOne;
    d.s_distanceFactor = kRaceOne;
    std::int32_t a = angle < 0 ? -angle : angle;
    if (a == 0)
        return;
    // Between 114 and 454 the factor falls along a line: 114 gives 4096 - 410 / 342 = 4095, and
    // 454 gives 4096 - 139810 / 342 = 3688. The flat 3686 beyond that joins on without a jump.
    if (a >= 455)
        d.s_steerSpeedFactor = 3686;
    else if (a > 113)
        // From 1.0 at 20 degrees down to 0.9 at 80: the more the car is
        // turned from the road, the more speed it loses. (Rising from 0.9,
        // the factor would jump down to it at both ends, and a car turned
        // just past 20 degrees would lose more than one at 79.)
        d.s_steerSpeedFactor = 4096 - mulWrap(a - 113, 410) / 342;
    std::int32_t v = fixMul32(d.s_steerSpeedFactor, car->m_speed);
    std::int32_t most = kmhToSpeed(2);
    // The loss per call is capped at 2 km/h. At factor 3686 a speed of 100000 would fall to about
    // 90000; since that loss is larger than the cap, only the cap is taken.
    car->m_speed = car->m_speed - v > most ? car->m_speed - most : v;
    // Larger angles cut the gain and distance factors harder; angles of 28 or less leave both at
    // kRaceOne.
    if (a >= 170) {
        d.s_playerGainFactor = 1228;
        d.s_distanceFactor = 2867;
    } else if (a > 28) {
        d.s_playerGainFactor = 3686;
    }
}

void clearPlayerSteering() {
    DrivingStatics& d = drivingStatics();
    d.s_steerInput = d.s_prevSteerInput = d.s_steerInput2 = 0;
    d.s_steerHoldTime = 0;
    d.s_settleSteps = 0;
    d.s_settleSide = 1;
    d.s_playerGear = 0;
    d.s_shiftTimer = -1;
}

void updateSteerFrame(cEntity* car) {
    DrivingStatics& d = drivingStatics();
    const rt::IntArray* angles = d.s_steerFrameAngles;
    auto angle = [angles](std::int32_t i) { return clampedAt(angles, i); };
    std::int32_t cameraHeading = cameraHeadingAtCar(car);
    // The angle is taken from the camera's heading at the car, and counts only while the player
    // steers.
    std::int32_t a = car->m_steerDir == 0 ? 0 : car->m_smoothHeading - cameraHeading;
    d.s_prevSteerInput = d.s_steerInput;
    d.s_steerInput = 0;
    // Turns the segment's curvature into degrees, at 2048 units per turn: a curvature of 57 is 57
    // * 360 >> 11 = 10 degrees.
    std::int32_t degrees = mulWrap(segmentCurveAt(car->m_segment), 360) >> 11;
    // On a straight segment any steering shows the smallest lean band.
    if (degrees == 0 && a != 0)
        a = a > 0 ? angle(4) : -angle(4);
    // On bends gentler than the sharp-curve limit, the shown angle is capped by speed band: band 1
    // up to 100 km/h, band 2 up to 200 km/h, band 3 above.
    if ((degrees < 0 ? -degrees : degrees) < raceFrameStatics().s_sharpCurveLimit) {
        std::int32_t band = car->m_speed > kmhToSpeed(200) ? 3 : (car->m_speed > kmhToSpeed(100) ? 2 : 1);
        a = clampTo(a, angle(band));
    }
    // The body animations' frame counter.
    if (car->m_state == CarState::Ghost) {
        d.s_steerInput2 += 1;
    } else if (car->m_effect == CarEffect::Shake) {
        d.s_steerInput2 = d.s_steerInput2 + 1 > d.s_spinFrameLimit ? 0 : d.s_steerInput2 + 1;
    } else if (car->m_effect == CarEffect::KnockOut || car->m_effect == CarEffect::Spin ||
               car->m_effect == CarEffect::LongSpin || car->m_effect == CarEffect::FlaggedSpin ||
               car->m_state == CarState::Strike) {
        d.s_steerInput2 += 1;
        const rt::IntArray* spin = car->m_type == kPlayerEntity ? d.s_spinFramesPlayer : d.s_spinFramesOther;
        if (d.s_steerInput2 >= rt::lengthOf(spin)) {
            car->m_effectTimer = 10;
            d.s_steerInput2 = 0;
        }
    } else {
        d.s_steerInput2 = 0;
    }
    std::int32_t frame = 0;
    // The thresholds are read from the steering-angle table: entry 0 marks frame ±4, entries 2, 3
    // and 4 mark ±3, ±2 and ±1.
    if (a <= -angle(0))
        frame = -4;
    else if (a <= -angle(2))
        frame = -3;
    else if (a <= -angle(3))
        frame = -2;
    else if (a <= -angle(4))
        frame = -1;
    else if (a >= angle(0))
        frame = 4;
    else if (a >= angle(2))
        frame = 3;
    else if (a >= angle(3))
        frame = 2;
    else if (a >= angle(4))
        frame = 1;
    // A wall contact shows full lean towards the push side. Otherwise a lean of -1..1 becomes the
    // steering direction itself.
    if (car->m_sideContact == -1)
        frame = -4;
    else if (car->m_sideContact == 1)
        frame = 4;
    else if (frame > -2 && frame < 2)
        frame = car->m_steerDir;
    // The frame moves at most one step per call. A contact starting from frame 0 shows 1, 2, 3 and
    // then 4 over four calls.
    if (frame > d.s_prevSteerInput + 1)
        frame = d.s_prevSteerInput + 1;
    else if (frame < d.s_prevSteerInput - 1)
        frame = d.s_prevSteerInput - 1;
    // Only a contact may show the full lean of ±4.
    const std::int32_t limit = car->m_sideContact != 0 ? 4 : 3;
    if (frame > limit) {
        frame = limit;
        if (car->m_sideContact == 1)
            car->m_contactAngle = a;
    } else if (frame < -limit) {
        frame = -limit;
        if (car->m_sideContact == -1)
            car->m_contactAngle = a;
    }
    // While settling, the lean steps down by settle count: 3 for counts 0-3, 2 for 4-7, 1 for
    // 8-11, all on the side the contact pushed. It is straight after 16, and counts 12-16 keep the
    // frame worked out above.
    if (car->m_contactSettle) {
        if (d.s_settleSteps < 4)
            frame = 3 * d.s_settleSide;
        else if (d.s_settleSteps < 8)
            frame = 2 * d.s_settleSide;
        else if (d.s_settleSteps < 12)
            frame = d.s_settleSide;
        else if (d.s_settleSteps > 16)
            frame = 0;
    }
    d.s_steerInput = frame;
}

} // namespace game
