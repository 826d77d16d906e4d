/*
 * Runs the chase camera over the track ring. Each race step, `updateCamera` eases the heading
 * towards the player's car, picks a follow distance that grows or shrinks with acceleration and a
 * held target, places the camera that far behind along the road, keeps it on the road's side of an
 * off-road car, and eases the pitch towards the segment's slope. A position is a segment plus a
 * place within it (0..1023) plus a lateral offset. `walkToSegment` keeps `s_cameraTrackAngle`, and
 * optionally the heading, in step with the curvature of each segment crossed; `beginStep` resets
 * that angle to the heading before each move. The same moves also play the track's scripted camera
 * paths and the pre-race tour backwards past the racers. All state lives in `CameraStatics`.
 */
#include "game/race/sim/RaceCamera.h"

#include "game/framework/FixedPoint.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/race/data/RaceKernel.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/sim/CarPhysics.h"
#include "game/race/sim/EntityEffects.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/RaceEntity.h"
#include "game/race/sim/RaceFrame.h"
#include "game/race/sim/RaceObjects.h"
#include "game/race/state/DrivingTuning.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/TrackGeometry.h"
#include "game/race/state/cEntity.h"
#include "runtime/StaticClass.h"

namespace game {

namespace {

// 1.0 for the 12-bit weights that `clampUnit` holds.
constexpr std::int32_t kOne = 4096;
constexpr std::int32_t kQuarterTurn = 1024;
// 8 degrees: the turn towards the edge offset of the drive after the finish.
constexpr std::int32_t kFinishSteer = 45;
// Extra follow distance while a target is held, in ordinary driving, and during a wall contact.
constexpr std::int32_t kTargetPullBack = 3200;
constexpr std::int32_t kPullBack = 300;
constexpr std::int32_t kContactPullBack = 100;
// The acceleration forced while a target's timer runs or a pull-back coasts without a boost. It
// sends `updatePullBack` down its slowing branch, which draws the camera in.
constexpr std::int32_t kTargetSlowing = -720;
// 30 degrees: the opening turn of an event of `EventType::StateJudged`.
constexpr std::int32_t kStateJudgedTurn = 2048 * 30 / 360;

std::int32_t clampUnit(std::int32_t v) {
    return v < 0 ? 0 : (v > kOne ? kOne : v);
}

std::int32_t segmentSlope(std::int32_t segment) {
    const rt::IntArray* heights = trackStatics().s_segmentHeight;
    std::int32_t s = wrapSegment(segment);
    // Returns 0 with no height table or an index past its end.
    return heights && s < heights->length() ? rt::IntArray::get(heights, s) : 0;
}

std::int32_t pathLength() {
    const rt::ObjectArray* paths = trackStatics().s_cameraPathTable;
    std::int32_t path = cameraStatics().s_cameraPath;
    if (!paths || path < 0 || path >= paths->length())
        return 0;
    const auto* points = static_cast<const rt::ShortArray*>(rt::ObjectArray::get(paths, path));
    // Each path point is four shorts, so this is the point count; it is 0 without a table or a
    // valid path.
    return points ? points->length() / 4 : 0;
}

// The sum of the curvatures from `from` down to, but not including, `to`,
// walking back round the ring.
std::int32_t curvesBack(std::int32_t from, std::int32_t to) {
    const std::int32_t count = trackStatics().s_segmentCount;
    std::int32_t sum = 0;
    std::int32_t s = wrapSegment(from);
    to = wrapSegment(to);
    // Because both ends are wrapped, the walk ends within one lap; equal ends give 0. Example:
    // from 5 to 3, it sums the curves of 5 and 4.
    for (std::int32_t n = 0; n < count && s != to; ++n) {
        sum += segmentCurveAt(s);
        s = wrapSegment(s - 1);
    }
    return sum;
}

// Walks the camera from its segment to `target` one segment at a time:
// forward when `target` lies ahead (greater, or the camera is more than half
// the ring ahead of it), else back. Entering a segment forward adds its
// curvature to the angles; going back out of one takes it off, so a walk
// and its reverse leave the angles as they were.
void walkToSegment(std::int32_t target, bool turnHeading) {
    CameraStatics& c = cameraStatics();
    const std::int32_t count = trackStatics().s_segmentCount;
    std::int32_t from = c.s_cameraSegment;
    // An empty ring, or a target equal to the start, just stores the target.
    if (target == from || count <= 0) {
        c.s_cameraSegment = target;
        return;
    }
    // Example: on 100 segments, from 98 to 2 gives 96, more than 50, so the walk goes forward
    // through 99, 0, 1 and 2.
    const bool forward = target > from || from - target > count / 2;
    std::int32_t s = wrapSegment(from);
    const std::int32_t to = wrapSegment(target);
    for (std::int32_t n = 0; n < count && s != to; ++n) {
        std::int32_t turn = 0;
        if (forward) {
            s = wrapSegment(s + 1);
            turn = segmentCurveAt(s);
        } else {
            turn = -segmentCurveAt(s);
            s = wrapSegment(s - 1);
        }
        c.s_cameraTrackAngle += turn;
        if (turnHeading)
            c.s_cameraHeading += turn;
    }
    c.s_cameraSegment = target;
}

void stepPitch(std::int32_t elapsed) {
    CameraStatics& c = cameraStatics();
    // The weight is elapsed * 6 held within 0..4096, with rounding. Example: elapsed 100 and a gap
    // of 1000 raise the pitch by (600000 + 2048) >> 12 = 146. From elapsed 683 on, the pitch snaps
    // to the slope.
    std::int64_t w = clampUnit(elapsed * 6);
    std::int64_t d = std::int64_t{segmentSlope(c.s_cameraSegment)} - c.s_cameraPitch;
    c.s_cameraPitch += static_cast<std::int32_t>((d * w + 2048) >> 12);
}

// Must run before any move in a step, so the turns that `walkToSegment` adds start from the
// current heading.
void beginStep() {
    CameraStatics& c = cameraStatics();
    c.s_viewHorizonY = c.s_viewHorizonBaseY;
    c.s_cameraPrevSegment = c.s_cameraSegment;
    c.s_cameraTrackAngle = c.s_cameraHeading;
}

// The pull-back: answers the follow distance of this step.
std::int32_t updatePullBack(cEntity* p, std::int32_t elapsed) {
    CameraStatics& c = cameraStatics();
    // A coasting pull-back that has reached 0 restarts its timer.
    if (c.s_cameraExtraDistance == 0)
        c.s_pullBackTime = 0;
    // With the player's car hidden, the base distance is used and neither the pull-back nor the
    // target's timer advances.
    if (c.s_hidePlayerCar)
        return c.s_cameraDistance;
    c.s_pullBackTime += elapsed;
    // A held target makes the pull-back time grow three times as fast.
    if (p->m_hasTarget)
        c.s_pullBackTime += 2 * elapsed;
    std::int32_t acc = p->m_speed - p->m_prevSpeed;
    if (p->m_targetTime > 0 || (c.s_cameraExtraDistance > 0 && p->m_boostTimer <= 0))
        acc = kTargetSlowing;
    // The target's timer runs down at 8 per millisecond. Once it passes 0, the aim is dropped and
    // the camera returns to normal.
    if (p->m_targetTime > 0) {
        p->m_targetTime -= 8 * elapsed;
        if (p->m_targetTime < 0) {
            p->m_targetTime = 0;
            p->m_hasTarget = 0;
            p->m_targetRacer = -1;
            c.s_cameraExtraDistance = 0;
            c.s_pullBackTime = 0;
        }
    }
    const std::int32_t gear = drivingStatics().s_playerGear;
    const std::int32_t topGear = p->m_stats ? p->m_stats->length() - 1 : 0;
    // Slowing, or a running target timer, draws the camera in towards `s_cameraPullMin`. The
    // weight grows with the slowing; past four times the brake scale it is set to twice the scale.
    if ((acc < 0 && !p->m_hasTarget) || p->m_targetTime > 0) {
        c.s_pullBackTime = 0;
        std::int32_t t = divOrZero(-(c.s_cameraBrakeScale * acc), c.s_cameraBrakeDivisor);
        if (t > 4 * c.s_cameraBrakeScale)
            t = 2 * c.s_cameraBrakeScale;
        c.s_cameraExtraDistance = lerpClamped(c.s_cameraExtraDistance, c.s_cameraPullMin, t);
    } else if (gear < topGear && p->m_boostTimer <= 0 && !p->m_hasTarget) {
        c.s_pullBackTime = 0;
        if (c.s_cameraExtraDistance != 0) {
            std::int32_t back = lerpClamped(0, -c.s_cameraExtraDistance, c.s_cameraReturnRate);
            if (back == 0) {
                c.s_cameraExtraDistance = 0;
                c.s_pullBackGear = gear;
            } else {
                c.s_cameraExtraDistance += back;
            }
        } else {
            c.s_pullBackGear = gear;
        }
    } else {
        // In the top gear, in a boost or with a target, the camera pulls out towards a limit. A
        // wall contact uses the smallest limit, even with a target.
        std::int32_t limit = p->m_hasTarget ? kTargetPullBack : kPullBack;
        if (p->m_sideContact != 0)
            limit = kContactPullBack;
        bool reached = false;
        if (c.s_cameraExtraDistance < limit) {
            // A gear time of 0 from data pulls nothing rather than dividing
            // by it.
            std::int32_t pull = divOrZero(c.s_pullBackTime * limit, clampedAt(p->m_gearTable, gear));
            // After that, the remaining gap closes at the pull rate. The limit counts as reached
            // once both agree above the low 10 bits: with limit 3200, any value from 3072 to 4095.
            if (pull >= limit) {
                std::int32_t out = lerpClamped(0, limit - c.s_cameraExtraDistance, c.s_cameraPullRate);
                c.s_cameraExtraDistance = out == 0 ? limit : c.s_cameraExtraDistance + out;
                reached = (c.s_cameraExtraDistance >> 10) == (limit >> 10);
            } else if (pull > c.s_cameraExtraDistance) {
                c.s_cameraExtraDistance = pull;
            }
        }
        // Fires once per aim, since `m_targetFired` stays set until `takeTarget` clears it.
        if (p->m_hasTarget && reached && !p->m_targetFired) {
            // The aimed object waits at the player's car for the racer one
            // place behind, which the player took aim at. It homes: its hit
            // is sure and hands the player's lock back (`m_targetTime`).
            (void)spawnEntity(kObjectAimed, p, kTargetBehindOwner, true);
            p->m_targetFired = 1;
            useItemCharge(p, false);
        }
    }
    return c.s_cameraDistance + c.s_cameraExtraDistance;
}

// The camera `distance` behind the car, along the camera's heading turned
// back by the road between them.
void follow(const cEntity* p, std::int32_t distance) {
    CameraStatics& c = cameraStatics();
    // The curves between the car's segment and the camera's turn the heading back into the car's
    // frame before the projection.
    std::int32_t angle = c.s_cameraHeading + kQuarterTurn + curvesBack(p->m_segment, c.s_cameraSegment);
    TrackPoint point = projectAndTestSegment(p->m_segment, p->m_lateral, p->m_segmentPos, distance, angle);
    c.s_cameraLateral = point.lateral;
    c.s_cameraSegmentPos = point.position;
    // The walk also turns the heading by the segments crossed.
    if (point.segment != c.s_cameraSegment)
        walkToSegment(point.segment, true);
}

// Off the road the camera stays on the road's side of the car.
void holdOnRoadSide(const cEntity* p, std::int32_t distance) {
    CameraStatics& c = cameraStatics();
    // Only an `m_offRoad` of 2 applies. For side 2, a camera lateral above the car's is past the
    // car; on the other side, one below it is.
    if (p->m_offRoad != 2)
        return;
    auto past = [p](std::int32_t x) {
        return p->m_offRoadSide == 2 ? cameraStatics().s_cameraLateral > x
                                     : cameraStatics().s_cameraLateral < x;
    };
    // On the car's own segment the camera takes the car's lateral, sits `distance` behind it
    // (never before the segment's start) and looks straight.
    if (p->m_segment == c.s_cameraSegment) {
        if (past(p->m_lateral)) {
            c.s_cameraLateral = p->m_lateral;
            c.s_cameraSegmentPos = p->m_segmentPos - distance > 0 ? p->m_segmentPos - distance : 0;
            c.s_cameraHeading = 0;
        }
        return;
    }
    const TrackGeometryStatics& g = trackGeometryStatics();
    // Otherwise the car's place is traced into the camera segment's coordinates. The camera is
    // kept short of the car's segment start, traced the same way.
    traceTrackOffset(p->m_lateral, p->m_segmentPos, p->m_segment, c.s_cameraSegment);
    const std::int32_t x = g.s_traceX;
    const std::int32_t z = g.s_traceZ;
    if (!past(x))
        return;
    c.s_cameraLateral = x;
    c.s_cameraSegmentPos = z - distance;
    traceTrackOffset(p->m_lateral, 0, p->m_segment, c.s_cameraSegment);
    if (c.s_cameraSegmentPos > g.s_traceZ)
        c.s_cameraSegmentPos = g.s_traceZ - 1;
    c.s_cameraHeading = 0;
}

// (sin << 12) / cos, 0x7FFFFFFF where the cosine is 0.
std::int32_t tangent(std::int32_t angle) {
    return tan(angle);
}

// (a * b + 2048) >> 12 with the product in 64 bits, as every product of a
// tangent here is taken: a turn of 90 degrees has the tangent 0x7FFFFFFF,
// which no 32-bit product of a distance holds.
std::int64_t fxRound(std::int32_t a, std::int32_t b) {
    return (std::int64_t{a} * b + 2048) >> 12;
}

} // namespace

// Screen-dependent defaults must be set before `applyCameraDefaults` copies the horizon from them.
void cameraStaticInit() {
    CameraStatics& c = cameraStatics();
    c.s_defaultHorizonY = screenHeight() - kHorizonAboveBottom;
    c.s_screenCenterX = screenWidth() / 2;
    applyCameraDefaults();
}

void applyCameraDefaults() {
    CameraStatics& c = cameraStatics();
    // Also zeroes the pull-back's extra distance, so the next step starts from the base distance.
    c.s_viewHorizonBaseY = c.s_viewHorizonY = c.s_defaultHorizonY;
    c.s_cameraHeightBase = c.s_cameraHeight = kCameraHeight;
    c.s_hidePlayerCar = 0;
    c.s_cameraFocal = kCameraFocal;
    c.s_cameraDistance = kCameraDistance;
    c.s_cameraPitchOffset = 0;
    c.s_cameraLift = 0;
    c.s_cameraExtraDistance = 0;
}

void updateCamera(std::int32_t elapsed) {
    CameraStatics& c = cameraStatics();
    cEntity* p = playerCar();
    if (!p)
        return;
    const bool finished = raceFinished();
    // After the finish, the defaults are reapplied on every step.
    if (finished)
        applyCameraDefaults();
    beginStep();
    std::int32_t w = clampUnit(elapsed * 5);
    // The lift moves towards the car's height with weight elapsed * 5, and the sum is then halved.
    // At full weight the lift therefore settles at half the car's height.
    c.s_cameraLift = (c.s_cameraLift + ((w * (p->m_height - c.s_cameraLift)) >> 12)) >> 1;
    const EventType type = currentEventType();
    // At the end of a lap or collection event the camera drives itself towards the edge offset, as
    // `driveAfterFinish` steers the car. It moves about a fortieth of 7/8 of speed times elapsed;
    // s = 8000 moves it (8000 / 10 << 10 + 2048) >> 12 = 200.
    if (finished && (type == EventType::Laps || type == EventType::Collection)) {
        std::int32_t a = divOrZero((getRoadEdgeOffset(p) - c.s_cameraLateral) * kFinishSteer,
                                   trackStatics().s_roadHalfWidth);
        std::int64_t s = (std::int64_t{elapsed} * ((p->m_speed * 7) >> 3) + 2048) >> 12;
        std::int32_t d = static_cast<std::int32_t>(((static_cast<std::int32_t>(s) / 10 << 10) + 2048) >> 12);
        moveCamera(d, a, true);
    } else if (p->m_speed > 0 || p->m_fallen || p->m_onPath) {
        updateCameraHeading(elapsed);
        std::int32_t distance = updatePullBack(p, elapsed);
        follow(p, distance);
        holdOnRoadSide(p, distance);
    }
    stepPitch(elapsed);
}

void moveCamera(std::int32_t distance, std::int32_t angle, bool takeLateral) {
    CameraStatics& c = cameraStatics();
    TrackPoint point =
        projectAndTestSegment(c.s_cameraSegment, c.s_cameraLateral, c.s_cameraSegmentPos, distance, angle);
    if (takeLateral)
        c.s_cameraLateral = point.lateral;
    c.s_cameraSegmentPos = point.position;
    if (point.segment != c.s_cameraSegment)
        walkToSegment(point.segment, false);
    const std::int32_t halfWidth = trackStatics().s_roadHalfWidth;
    const std::int32_t curve = segmentCurveAt(c.s_cameraSegment + 1);
    std::int32_t t = c.s_cameraSegmentPos;
    // Across a segment the heading eases from the segment's curve at its start to 0 at its end.
    // Before a bend the place within the segment is stretched by the lateral distance times the
    // bend's tangent. Before a straight, position 256 with curve 40 gives 40 * 768 / 1024 = 30.
    if (curve != 0) {
        std::int32_t k = tangent(curve < 0 ? -curve : curve);
        std::int32_t e = curve < 0 ? halfWidth - c.s_cameraLateral : halfWidth + c.s_cameraLateral;
        // A scale of 0 (a bend folded over its centre) puts the camera at
        // the start of the turn instead of dividing by it.
        const std::int64_t scale = fxRound(e, k) + 1024;
        t = scale == 0 ? 0 : static_cast<std::int32_t>((std::int64_t{c.s_cameraSegmentPos} << 10) / scale);
    }
    c.s_cameraHeading = segmentCurveAt(c.s_cameraSegment) * (1024 - t) / 1024;
}

void updateCameraHeading(std::int32_t elapsed) {
    CameraStatics& c = cameraStatics();
    const cEntity* p = playerCar();
    if (!p)
        return;
    std::int32_t target = p->m_smoothHeading;
    std::int32_t limit = drivingStatics().s_maxHeading;
    // During a wall contact the camera swings to the push side, by the contact offset plus the
    // car's heading size, and the sharp-curve limit replaces the steering limit.
    if (p->m_sideContact != 0) {
        std::int32_t heading = p->m_heading < 0 ? -p->m_heading : p->m_heading;
        target = (c.s_contactHeadingOffset + heading) * p->m_sideContact;
        limit = raceFrameStatics().s_sharpCurveLimit;
    }
    // Curves are only subtracted when the car and camera are on different segments or the car has
    // just started a new lap.
    if (p->m_segment != c.s_cameraSegment || p->m_lap != p->m_prevLap)
        target -= curvesBack(p->m_segment, c.s_cameraSegment);
    c.s_cameraTargetHeading = target;
    const std::int32_t delta = target - c.s_cameraHeading;
    if (delta != 0) {
        const std::int32_t hidden = c.s_hidePlayerCar ? 1 : 0;
        // The divisor and step cap depend on whether the player's car is hidden. Example: gap 100,
        // elapsed 50, divisor 200 give a step of 25, then capped.
        const std::int32_t divisor = c.s_headingDivisors[hidden];
        const std::int32_t stepLimit = c.s_headingStepLimits[hidden];
        std::int32_t step = divisor > 0 ? delta * elapsed / divisor : delta;
        // A step that rounds to 0 jumps straight to the target, so the heading never stalls just
        // short of it.
        if (step == 0) {
            c.s_cameraHeading = target;
        } else {
            if (elapsed >= divisor)
                step = delta;
            if (step > stepLimit)
                step = stepLimit;
            else if (step < -stepLimit)
                step = -stepLimit;
            c.s_cameraHeading += step;
        }
    }
    if (c.s_cameraHeading > limit)
        c.s_cameraHeading = limit;
    else if (c.s_cameraHeading < -limit)
        c.s_cameraHeading = -limit;
}

void startCameraPath(std::int32_t path) {
    // Does nothing without a path table. Otherwise it resets the camera and places it at the
    // path's first point: X as the segment, the first angle as the heading, and Y as the height.
    if (!trackStatics().s_cameraPathTable)
        return;
    resetCamera();
    CameraStatics& c = cameraStatics();
    CameraStatics& u = cameraStatics();
    u.s_cameraPath = path;
    u.s_cameraPathPoint = 0;
    c.s_cameraSegment = getCamPathNodeX(0);
    c.s_cameraHeading = c.s_cameraTrackAngle = getCamPathNodeAngle(0);
    c.s_cameraLateral = 0;
    c.s_cameraHeight = c.s_cameraHeightBase = getCamPathNodeY(0);
}

bool stepCameraPath(std::int32_t elapsed) {
    const rt::ObjectArray* paths = trackStatics().s_cameraPathTable;
    // Returns true when no table exists or the last path has ended, and false while a path plays.
    if (!paths)
        return true;
    CameraStatics& c = cameraStatics();
    CameraStatics& u = cameraStatics();
    const std::int32_t p = u.s_cameraPathPoint;
    if (p < pathLength() - 1) {
        beginStep();
        const std::int32_t first = getCamPathNodeX(p);
        const std::int32_t last = getCamPathNodeX(p + 1);
        // Two points on one segment span nothing: the camera stays, and the
        // values of the first point hold until the path moves on.
        const std::int32_t span = (last - first) << 10;
        // Progress counts 1024 per segment from the first point's segment, so `along` gives linear
        // interpolation between the two points.
        auto progress = [&] { return c.s_cameraSegmentPos + ((c.s_cameraSegment - first) << 10); };
        auto along = [&](std::int32_t a, std::int32_t b) {
            return span != 0 ? a + progress() * (b - a) / span : a;
        };
        if (span != 0) {
            // The fourth point value, interpolated, sets the forward speed, scaled by << 12 * 10 /
            // 36 as the tour's km/h speed is.
            std::int32_t speed =
                (along(getCamPathNodeAngle2(p), getCamPathNodeAngle2(p + 1)) << 12) * 10 / 36;
            moveCamera(scaleProduct(speed, elapsed), 0, false);
        }
        stepPitch(elapsed);
        c.s_cameraHeading = along(getCamPathNodeAngle(p), getCamPathNodeAngle(p + 1));
        c.s_cameraHeight = c.s_cameraHeightBase = along(getCamPathNodeY(p), getCamPathNodeY(p + 1));
        // The next point begins once the camera reaches the next point's segment.
        if (c.s_cameraSegment >= last)
            u.s_cameraPathPoint = p + 1;
        return false;
    }
    if (u.s_cameraPath + 1 >= paths->length())
        return true;
    // A finished path starts the next one in the table.
    startCameraPath(u.s_cameraPath + 1);
    return false;
}

// The tour starts at racer 1, where the camera reset and the race set-up
// put it, and stops at every second racer (1, 3, 5, ...), not at 0, 2,
// 4: each stop names the racer and the one before it (RaceOverlays'
// `paintRacerIntroLabels`), so the stops name the racers in pairs from
// the first; a stop at 0 would have no racer before it to name.
bool stepCameraOverRacers(std::int32_t elapsed) {
    CameraStatics& c = cameraStatics();
    // While dwelling, the stop lasts `s_tourDwell`, then the tour moves two racers on. It ends
    // once the index passes the racer count.
    if (c.s_tourState == kTourDwelling) {
        c.s_tourTimer += elapsed;
        if (c.s_tourTimer >= c.s_tourDwell) {
            c.s_tourRacer += 2;
            c.s_tourState = 0;
        }
        return c.s_tourRacer >= racerCount();
    }
    const cEntity* racer = racerAt(c.s_tourRacer);
    // A missing racer also ends the tour.
    if (!racer)
        return true;
    std::int32_t segment = racer->m_segment;
    std::int32_t position = racer->m_segmentPos - c.s_cameraDistance;
    // A negative place borrows from the previous segment: place 100 minus distance 300 gives 824
    // on the segment before.
    if (position < 0) {
        position += 1024;
        segment = wrapSegment(segment - 1);
    }
    beginStep();
    // The camera moves backwards at the tour speed until it is at or behind the spot
    // `s_cameraDistance` behind the racer. It then parks there exactly and starts dwelling.
    moveCamera(-scaleProduct(((kTourSpeedKmh << 12) * 10) / 36, elapsed), 0, false);
    stepPitch(elapsed);
    if (c.s_cameraSegment < segment || (c.s_cameraSegment == segment && c.s_cameraSegmentPos <= position)) {
        c.s_cameraSegment = segment;
        c.s_cameraSegmentPos = position;
        c.s_tourTimer = 0;
        c.s_tourState = kTourDwelling;
    }
    return false;
}

void resetCamera() {
    CameraStatics& c = cameraStatics();
    const cEntity* p = playerCar();
    c.s_cameraSegmentPos = 0;
    // Starts at place 0 of the last segment, with the tour reset to racer 1 and the pitch already
    // matching that segment's slope.
    c.s_cameraSegment = trackStatics().s_segmentCount - 1;
    c.s_cameraHeading = c.s_cameraTrackAngle = c.s_viewTurn = c.s_cameraYaw = 0;
    std::int32_t lateral = p ? p->m_lateral : 0;
    c.s_cameraLateral = lateral < 0 ? lateral : -lateral;
    drivingStatics().s_steerInput = 0;
    drivingStatics().s_steerInput2 = 0;
    c.s_tourState = 0;
    c.s_tourTimer = 0;
    c.s_tourRacer = 1;
    c.s_cameraPitch = segmentSlope(c.s_cameraSegment);
    applyCameraDefaults();
}

void placeCameraBehindPlayer() {
    CameraStatics& c = cameraStatics();
    const cEntity* p = playerCar();
    if (!p)
        return;
    c.s_cameraSegment = p->m_segment;
    // The same borrow as in the tour: a negative place moves back one segment and adds 1024.
    c.s_cameraSegmentPos = p->m_segmentPos - c.s_cameraDistance;
    if (c.s_cameraSegmentPos < 0) {
        c.s_cameraSegmentPos += 1024;
        c.s_cameraSegment = wrapSegment(c.s_cameraSegment - 1);
    }
    c.s_cameraHeading = c.s_cameraTrackAngle = c.s_viewTurn = c.s_cameraYaw = 0;
    c.s_cameraLateral = p->m_lateral;
    DrivingStatics& d = drivingStatics();
    d.s_steerInput = 0;
    d.s_steerInput2 = 0;
    c.s_cameraPitch = segmentSlope(c.s_cameraSegment);
    // A StateJudged event opens with the camera turned: the opening turn plus the curve left in
    // the car's segment. The camera is shifted sideways by the distance times that angle's
    // tangent, and the steering frame is set to -4.
    if (currentEventType() == EventType::StateJudged) {
        std::int32_t heading =
            kStateJudgedTurn + ((segmentCurveAt(p->m_segment) * (1024 - p->m_segmentPos)) >> 10);
        c.s_cameraLateral =
            p->m_lateral - static_cast<std::int32_t>(fxRound(c.s_cameraDistance, tangent(heading)));
        d.s_steerInput = -4;
        // The turn is the camera's angle to the track; its heading stays 0.
        c.s_cameraTrackAngle = heading;
    }
    applyCameraDefaults();
}

std::int32_t cameraHeadingAtCar(const cEntity* car) {
    const CameraStatics& c = cameraStatics();
    std::int32_t heading = c.s_cameraYaw + c.s_cameraHeading;
    // Adds the curves between the car and the camera to the camera's yaw and heading; a null car
    // gets neither.
    return car ? heading + curvesBack(car->m_segment, c.s_cameraSegment) : heading;
}

namespace {

std::int32_t camPathValue(std::int32_t i, std::int32_t k) {
    const rt::ObjectArray* paths = trackStatics().s_cameraPathTable;
    std::int32_t path = cameraStatics().s_cameraPath;
    if (!paths || path < 0 || path >= paths->length())
        return 0;
    auto* points = static_cast<rt::ShortArray*>(rt::ObjectArray::get(paths, path));
    // The index is taken in 64 bits so that 4 * i cannot overflow. A missing path, point or value
    // gives 0.
    std::int64_t at = 4 * std::int64_t{i} + k;
    if (!points || at < 0 || at >= points->length())
        return 0;
    return rt::ShortArray::get(points, static_cast<std::int32_t>(at));
}

} // namespace

// X is read as a segment and Y as the camera height, as `startCameraPath` uses them; the two angle
// values are converted from degrees.
std::int32_t getCamPathNodeX(std::int32_t i) {
    return camPathValue(i, 0);
}

std::int32_t getCamPathNodeY(std::int32_t i) {
    return camPathValue(i, 1);
}

std::int32_t getCamPathNodeAngle(std::int32_t i) {
    return degreesToAngle(camPathValue(i, 2));
}

std::int32_t getCamPathNodeAngle2(std::int32_t i) {
    return degreesToAngle(camPathValue(i, 3));
}

void releaseCamPath() {
    TrackStatics& t = trackStatics();
    // After the table is dropped, `startCameraPath` does nothing and `stepCameraPath` reports the
    // paths finished.
    for (std::int32_t i = 0; t.s_cameraPathTable && i < t.s_cameraPathTable->length(); ++i)
        rt::ObjectArray::set(t.s_cameraPathTable, i, nullptr);
    t.s_cameraPathTable = nullptr;
}

} // namespace game
