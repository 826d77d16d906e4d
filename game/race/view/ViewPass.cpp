/*
 * Runs a painted race frame's view work without drawing anything. It projects the road slices from
 * the camera's copied values. It then bins every car and active race object into the slice of its
 * segment, with a screen position and a drawing scale. Last it updates the flash timer, the lane
 * switch, the road bend and the moving gate. The order in `runViewPass` matters: binning reads
 * each slice's depth, lateral and height steps, and the bend reads slices 0 and 3, so the road
 * must be projected first. The bins are made once by `viewPassStaticInit` and emptied at the start
 * of every `sortEntitiesIntoSlices`.
 */
#include "game/race/view/ViewPass.h"

#include "game/race/data/TriggerCodeLayout.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/state/TrackGeometry.h"

#include "game/data/EventSlots.h"
#include "game/framework/FixedPoint.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/States.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/RaceCamera.h"
#include "game/race/sim/RaceEntity.h"
#include "game/race/sim/TrackTriggers.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "game/race/view/CarViewPass.h"
#include "game/race/view/DynamicTriggerView.h"
#include "runtime/StaticClass.h"
#include "runtime/javamath.h"

#include <algorithm>

namespace game {

namespace {

using rt::iadd;
using rt::imul;
using rt::isub;

// The states in which the player's car stands on its slice like any other.
template <class A>
std::int32_t valueAt(const A* array, std::int32_t index) {
    // Element `index` of `array`, or 0 when the array is null or the index lies outside
    // 0..length-1, so a track without a curve table reads every segment as straight.
    return array && index >= 0 && index < array->length() ? A::get(array, index) : 0;
}

std::int32_t curveScaleAt(std::int32_t segment, std::int32_t lateral) {
    return getCurveScale(segment, lateral);
}

// The track trace leaves its result in the geometry statics; this answers that pair at once,
// before any other trace can overwrite it.
TrackOffset traceBack(std::int32_t x, std::int32_t z, std::int32_t fromSeg, std::int32_t toSeg) {
    traceTrackOffset(x, z, fromSeg, toSeg);
    const TrackGeometryStatics& g = trackGeometryStatics();
    return {g.s_traceX, g.s_traceZ};
}

// True only for the player's entity, and not after the finish of a lap or collection event nor in
// the racer intro or flyover states; `projectEntity` places a chased entity at the camera's follow
// distance instead of on its slice.
bool isChased(const cEntity* e) {
    if (e->m_type != kPlayerEntity)
        return false;
    const EventType type = currentEventType();
    if (raceFinished() && (type == EventType::Laps || type == EventType::Collection))
        return false;
    const State top = topOfStateStack();
    return top != State::RacerIntro && top != State::TrackFlyover;
}

// A code that shows the moving object `id` (on a segment whose gate is
// not done, in a lap race: the caller asks those once a segment and once a
// frame).
bool showsMovingObject(std::int32_t c, std::int32_t id) {
    // Code 0, which `SegmentTriggerCodes::at` answers past the track's codes, never matches;
    // otherwise it must be a box trigger whose low byte equals `id`.
    return c != 0 && triggerKind(c) == kTriggerBox && (c & 255) == id;
}

} // namespace

// Kind 0 answers the plain step and any other kind the step of codes with bit 0x800. It is a
// reference, so `stepMovingObjects` can flip the step in place.
std::int32_t& movingObjectDX(std::int32_t kind) {
    ViewPassStatics& v = viewPassStatics();
    return kind != 0 ? v.s_movingObjectDX2 : v.s_movingObjectDX;
}

// Projection and sorting read only this copy, so the camera's values reach a frame only if this
// runs before that frame's `runViewPass`.
void publishCameraToView() {
    const CameraStatics& c = cameraStatics();
    ViewPassStatics& v = viewPassStatics();
    v.s_cameraSegment = c.s_cameraSegment;
    v.s_cameraSegmentPos = c.s_cameraSegmentPos;
    v.s_cameraLateral = c.s_cameraLateral;
    v.s_cameraHeading = c.s_cameraHeading;
    v.s_cameraYaw = c.s_cameraYaw;
    v.s_cameraHeight = c.s_cameraHeight;
    v.s_cameraFocal = c.s_cameraFocal;
    v.s_cameraPitch = c.s_cameraPitch;
    v.s_cameraPitchOffset = c.s_cameraPitchOffset;
    v.s_cameraLift = c.s_cameraLift;
    v.s_cameraDistance = c.s_cameraDistance;
    v.s_cameraExtraDistance = c.s_cameraExtraDistance;
    v.s_viewHorizonY = c.s_viewHorizonY;
    v.s_defaultHorizonY = c.s_defaultHorizonY;
    v.s_screenCenterX = c.s_screenCenterX;
    v.s_sliceAngleLimit = c.s_sliceAngleLimit;
}

// The bins are made only when absent, so a second call keeps them. The centre and both horizons
// are reset from the screen size on every call; for example, 640 by 480 gives centre 320 and
// horizon 240.
void viewPassStaticInit() {
    ViewPassStatics& v = viewPassStatics();
    if (!v.s_sliceEntities)
        v.s_sliceEntities = rt::newObjectArray(kSliceCount * kSliceEntityLimit);
    v.s_screenCenterX = screenWidth() / 2;
    v.s_viewHorizonY = screenHeight() / 2;
    v.s_defaultHorizonY = v.s_viewHorizonY;
}

RoadCamera roadCamera() {
    const ViewPassStatics& v = viewPassStatics();
    RoadCamera camera{.segment = v.s_cameraSegment,
                      .lateral = v.s_cameraLateral,
                      .focal = v.s_cameraFocal,
                      .pitch = v.s_cameraPitch,
                      .pitchOffset = v.s_cameraPitchOffset,
                      .lift = v.s_cameraLift,
                      .distance = v.s_cameraDistance,
                      .horizonY = v.s_viewHorizonY,
                      .centerX = v.s_screenCenterX,
                      .playerSegment = v.s_cameraSegment,
                      .playerSegmentPos = 0};
    // Without a player car, `playerSegment` stays the camera's own segment and `playerSegmentPos`
    // stays 0.
    if (const cEntity* player = playerCar()) {
        camera.playerSegment = player->m_segment;
        camera.playerSegmentPos = player->m_segmentPos;
    }
    return camera;
}

void projectFromCamera() {
    const ViewPassStatics& v = viewPassStatics();
    const TrackStatics& t = trackStatics();
    std::int32_t next = iadd(v.s_cameraSegment, 1);
    if (next >= t.s_segmentCount)
        next = 0;
    // The road starts `s_cameraSegmentPos` behind the eye. When the next segment curves, that
    // depth is stretched by 1024 over its curve scale; for example, position 300 with scale 512
    // gives 600.
    std::int32_t depth = v.s_cameraSegmentPos;
    if (valueAt(t.s_segmentCurve, next) != 0) {
        // A scale below 1 would divide by zero or turn the camera round.
        depth = rt::ishl(depth, 10) / std::max(curveScaleAt(next, v.s_cameraLateral), 1);
    }
    // A turned camera shrinks the depth by cos(heading) and moves the start sideways by
    // tan(heading) times that depth. With heading 0 the start is offset only by the camera's
    // negated lateral.
    const std::int32_t heading = iadd(v.s_cameraHeading, v.s_cameraYaw);
    std::int32_t lateral = rt::ineg(v.s_cameraLateral);
    if (heading != 0) {
        depth = sliceFx(cos(heading), depth);
        const std::int32_t slope = tan(heading);
        lateral = isub(sliceFx(slope, depth), v.s_cameraLateral);
    }
    // z and y are negated because the segment start lies behind the eye and the road lies below it
    // by the camera's height.
    projectRoad(roadCamera(), v.s_cameraSegment, heading, lateral, rt::ineg(depth),
                rt::ineg(v.s_cameraHeight));
}

cEntity* sliceEntity(std::int32_t k, std::int32_t n) {
    const ViewPassStatics& v = viewPassStatics();
    // A slice outside 0..31, or an index at or past that slice's count, gives null.
    if (k < 0 || k >= kSliceCount || n < 0 || n >= v.s_sliceEntityCount[k])
        return nullptr;
    return static_cast<cEntity*>(rt::ObjectArray::get(v.s_sliceEntities, k * kSliceEntityLimit + n));
}

bool projectEntity(cEntity* e, std::int32_t k) {
    const ViewPassStatics& v = viewPassStatics();
    const RoadSliceStatics& s = roadSliceStatics();
    if (k < 0 || k >= kSliceCount)
        return false;
    std::int32_t x = 0;
    std::int32_t z = 0;
    if (isChased(e)) {
        // The chased car's point is carried back into the camera's segment so its bearing from the
        // camera can be taken. The car is then drawn at the follow distance plus the extra
        // distance, sideways by the sine of that bearing less the yaw and heading.
        const TrackOffset p = traceBack(e->m_lateral, e->m_segmentPos, e->m_segment, v.s_cameraSegment);
        const std::int32_t angle = atan2(isub(p.x, v.s_cameraLateral), isub(p.z, v.s_cameraSegmentPos));
        z = iadd(v.s_cameraDistance, v.s_cameraExtraDistance);
        if (z <= 0)
            return false;
        x = sliceFx(sliceSine(isub(isub(angle, v.s_cameraYaw), v.s_cameraHeading)), z);
    } else {
        // The depth is the slice's near depth plus its depth step times the position in the
        // segment. It is then rounded up to even: 301 becomes 302, and 300 stays.
        z = iadd(s.s_sliceDepth[k], sliceFx(s.s_sliceStepDepth[k], e->m_segmentPos));
        z = iadd(z, 1) & ~1;
        if (z <= 0)
            return false;
        x = iadd(iadd(s.s_sliceX[k], sliceFx(s.s_sliceStepX[k], e->m_segmentPos)), e->m_lateral);
    }
    const std::int32_t y = iadd(s.s_sliceHeight[k], sliceFx(s.s_sliceStepHeight[k], e->m_segmentPos));
    const std::int32_t focal = v.s_cameraFocal;
    const std::int32_t horizon = v.s_viewHorizonY;
    // These are the header's pinhole formulas. For the top y, the entity's own height is added to
    // the road height, or the top-speed lag for the lag sprite set; otherwise the top y is the
    // ground y.
    e->m_screenX = iadd(v.s_screenCenterX, imul(focal, x) / z);
    e->m_screenGroundY = isub(horizon, imul(focal, y) / z);
    if (e->m_height != 0)
        e->m_screenY = isub(horizon, imul(iadd(e->m_height, y), focal) / z);
    else if (e->m_spriteSet == kLagSpriteSet)
        e->m_screenY = isub(horizon, imul(iadd(raceEntityStatics().s_topSpeedLag, y), focal) / z);
    else
        e->m_screenY = e->m_screenGroundY;
    // `roadCamera()` is rebuilt for each entity, and its distance sets where `drawingScale` holds
    // 1.0.
    e->m_screenScale = drawingScale(roadCamera(), z);
    return true;
}

void addEntityToSlice(cEntity* e, bool mainRoad) {
    if (!e)
        return;
    ViewPassStatics& v = viewPassStatics();
    const RoadSliceStatics& s = roadSliceStatics();
    // The slice is cleared first, so an inactive or unmatched entity reports -1 rather than last
    // frame's slice.
    e->m_roadSlice = -1;
    if (!e->m_active)
        return;
    // Only slices first..first+14 are searched, 0..14 on the main road; slice 15 only closes slice
    // 14.
    const std::int32_t first = mainRoad ? 0 : kMainRoadSlices;
    const std::int32_t farthest = first + kMainRoadSlices - 2;
    std::int32_t k = first;
    while (k <= farthest && s.s_sliceSegment[k] != e->m_segment)
        ++k;
    if (k > farthest)
        return;
    e->m_roadSlice = k;
    // Nothing is drawn farther than 14 segment lengths ahead of the camera.
    if (k == farthest && e->m_segmentPos >= v.s_cameraSegmentPos)
        return;
    if (!projectEntity(e, k))
        return;
    // A full bin, or bins that were never made, drop the entity, although `m_roadSlice` stays set.
    const std::int32_t n = v.s_sliceEntityCount[k];
    if (n >= kSliceEntityLimit || !v.s_sliceEntities)
        return;
    // The insertion keeps the bin farthest first. j passes every entry at or beyond e's position,
    // so e goes after equals already present, and the entries from j up shift one place.
    std::int32_t j = 0;
    while (j < n && sliceEntity(k, j)->m_segmentPos >= e->m_segmentPos)
        ++j;
    rt::ObjectArray* bins = v.s_sliceEntities;
    for (std::int32_t m = n; m > j; --m)
        rt::ObjectArray::set(bins, k * kSliceEntityLimit + m,
                             rt::ObjectArray::get(bins, k * kSliceEntityLimit + m - 1));
    rt::ObjectArray::set(bins, k * kSliceEntityLimit + j, e);
    v.s_sliceEntityCount[k] = static_cast<std::int16_t>(n + 1);
}

void sortEntitiesIntoSlices() {
    ViewPassStatics& v = viewPassStatics();
    if (!v.s_sliceEntities)
        viewPassStaticInit();
    // Last frame's entities are let go, so that a released car is not kept.
    // A bin holds entities only below its count (an entity goes in at most
    // one place past the last, and the counts go to 0 only here and where
    // the race is set up, which empties the bins too), so those places are
    // all there is to clear.
    rt::ObjectArray* bins = v.s_sliceEntities;
    for (std::int32_t k = 0; k < kSliceCount; ++k) {
        for (std::int32_t n = 0; n < v.s_sliceEntityCount[k]; ++n)
            rt::ObjectArray::set(bins, k * kSliceEntityLimit + n, nullptr);
        v.s_sliceEntityCount[k] = 0;
    }
    // Cars are added in racer order, each also to the second road when there is one; then come
    // race objects, skipping null and inactive ones.
    const std::int32_t cars = racerCount();
    for (std::int32_t i = 0; i < cars; ++i) {
        cEntity* car = racerAt(i);
        addEntityToSlice(car, true);
        if (v.s_hasSecondRoad)
            addEntityToSlice(car, false);
    }
    rt::ObjectArray* objects = raceStatics().s_raceObjects;
    const std::int32_t count = rt::lengthOf(objects);
    for (std::int32_t i = 0; i < count; ++i) {
        auto* object = static_cast<cEntity*>(rt::ObjectArray::get(objects, i));
        if (object && object->m_active)
            addEntityToSlice(object, true);
    }
}

void updateViewTimers() {
    ViewPassStatics& v = viewPassStatics();
    // The timer falls by the frame time and stops at 0; for example, 1000 less 1365 gives 0.
    if (v.s_flashTimer > 0)
        v.s_flashTimer = std::max(isub(v.s_flashTimer, raceStatics().s_raceFrameTime), 0);
    // The lane-target switch is turned off every frame, so it is on only where something later in
    // the frame turns it on again.
    triggerStatics().s_laneTargetsOn = 0;
    const RoadSliceStatics& s = roadSliceStatics();
    // For example, slice 3 at lateral 400 and slice 0 at 100 give a bend of 30.
    v.s_roadBend = isub(s.s_sliceX[3], s.s_sliceX[0]) / 10;
}

bool isSliceTurnedAway(std::int32_t k) {
    if (k < 0 || k >= kSliceCount)
        return true;
    // A slice outside 0..31 counts as turned away. Otherwise |angle| is compared with the limit:
    // limit 512, a quarter circle, hides -512 and 600 but not 511.
    const std::int32_t angle = roadSliceStatics().s_sliceAngle[k];
    return std::max(angle, rt::ineg(angle)) >= viewPassStatics().s_sliceAngleLimit;
}

void stepMovingObjects(bool inRace) {
    ViewPassStatics& v = viewPassStatics();
    const RoadSliceStatics& s = roadSliceStatics();
    const TrackStatics& t = trackStatics();
    const TriggerStatics& gate = triggerStatics();
    // Both shown flags reset every frame, so a kind no slice shows this frame is neither drawn nor
    // moved.
    v.s_movingObjectShown[0] = v.s_movingObjectShown[1] = 0;
    if (gate.s_movingObjectId < 0 || !t.s_triggerCodes)
        return;
    // Only a lap race shows the moving object: in any other nothing is
    // shown, and nothing moves.
    if (stateStatics().s_gameMode != GameMode::LapRace)
        return;
    // The gate turns at the road's half-width less one lane.
    const std::int32_t limit = isub(t.s_roadHalfWidth, t.s_laneWidth);
    const rt::ByteArray* gateDone = gate.s_gateDone;
    // Slices are walked far to near, skipping turned-away slices and segments whose gate-done
    // value is 1.
    for (std::int32_t i = kPaintedSliceCount - 1; i >= 0; --i) {
        if (isSliceTurnedAway(i))
            continue;
        const std::int32_t segment = s.s_sliceSegment[i];
        if (valueAt(gateDone, segment) == 1)
            continue;
        const SegmentTriggerCodes codes = segmentTriggerCodes(segment);
        for (std::int32_t j = 0; j < codes.count; ++j) {
            const std::int32_t c = codes.at(j);
            if (!showsMovingObject(c, gate.s_movingObjectId))
                continue;
            const std::int32_t kind = movingGateKind(c);
            // Each kind is placed once a frame, at the farthest slice that shows it.
            if (v.s_movingObjectShown[kind])
                continue;
            std::int32_t& x = movingObjectX(kind);
            std::int32_t& dx = movingObjectDX(kind);
            // Past either limit the step flips and the position snaps to the limit it now leaves.
            // For example, limit 300, x 310 and dx 5 give dx -5 and x 300.
            if (x > limit || x < rt::ineg(limit)) {
                dx = rt::ineg(dx);
                x = dx > 0 ? rt::ineg(limit) : limit;
            }
            v.s_movingObjectDrawX[kind] = x;
            v.s_movingObjectShown[kind] = 1;
        }
    }
    // The object moves once per painted frame of the race itself and
    // stands still under the pause and question states.
    for (std::int32_t kind = 0; kind < 2 && inRace; ++kind)
        if (v.s_movingObjectShown[kind])
            movingObjectX(kind) = iadd(movingObjectX(kind), movingObjectDX(kind));
}

// The slices must exist before binning reads their steps; the roadside lanes and the entity
// preparation follow once the bins and the gate are set.
void runViewPass(bool inRace) {
    projectFromCamera();
    sortEntitiesIntoSlices();
    updateViewTimers();
    stepMovingObjects(inRace);
    markRoadsideLanes();
    prepareSliceEntities();
}

void finishViewPass() {
    finishSliceEntities();
}

void runViewPass() {
    runViewPass(stateStatics().s_state == State::Race);
}

} // namespace game
