#pragma once
// The race's view pass: what a painted race frame computes without pixels,
// before any painter runs. It projects the road from the camera, sorts every
// car and active race object into the road slice that holds it (with its
// screen position and drawing scale), and keeps the view's running values:
// the screen flash's timer, the lane-target switch, the road's bend, and the
// moving gate, which it moves across the road (the gate rule reads the same
// position). The race painter reads all of it and writes none of it, so a
// frame leaves the same race state with or without a painter.
//
// The camera's values are inputs here (`ViewPassStatics`); the camera work
// writes them. Entities are carried into the camera's segment by the track
// geometry (TrackGeometry.h).
//
// The fork's second road (slices 16..31) is never filled: `s_hasSecondRoad`
// stays false and nothing is sorted into it.
//
// Game thread only.
#include "game/race/data/TrackData.h"
#include "game/race/view/RoadProjection.h"
#include "runtime/Array.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"
#include "runtime/javamath.h"

#include <cstdint>

namespace game {

class cEntity;

// At most this many entities are drawn in one slice.
inline constexpr std::int32_t kSliceEntityLimit = 10;

struct ViewPassStatics {
    // The camera, written by the camera work. Angles are 2048 to the circle.
    std::int32_t s_cameraSegment = 0;
    std::int32_t s_cameraSegmentPos = 0;
    std::int32_t s_cameraLateral = 0;
    std::int32_t s_cameraHeading = 0;
    std::int32_t s_cameraYaw = 0;
    std::int32_t s_cameraHeight = 329;
    std::int32_t s_cameraFocal = 200;
    std::int32_t s_cameraPitch = 0;
    std::int32_t s_cameraPitchOffset = 0;
    std::int32_t s_cameraLift = 0;
    std::int32_t s_cameraDistance = 450;
    std::int32_t s_cameraExtraDistance = 0;
    // The screen row of eye level now, and the default one the lane objects
    // are drawn with; the screen's centre column.
    std::int32_t s_viewHorizonY = 240;
    std::int32_t s_defaultHorizonY = 240;
    std::int32_t s_screenCenterX = 320;
    // A slice turned this far from the camera (either way) is not drawn.
    std::int32_t s_sliceAngleLimit = 512;
    std::int8_t s_hasSecondRoad = 0;

    // The slices' entities, farthest first: entity n of slice k at
    // k * `kSliceEntityLimit` + n of `s_sliceEntities` (cEntity[320]).
    std::int16_t s_sliceEntityCount[kSliceCount] = {};
    rt::ObjectArray* s_sliceEntities = nullptr;

    // Time left of the screen flash (seconds, 4096 = 1.0), lowered by the
    // race frame time each painted frame and never below 0.
    std::int32_t s_flashTimer = 0;
    // (`s_sliceX`[3] - `s_sliceX`[0]) / 10: the road's bend in pixels.
    std::int32_t s_roadBend = 0;

    // The moving gate's step per painted race frame, per kind (plain, and
    // codes with bit 0x800), and where it is drawn this frame
    // (`s_movingObjectShown` 0 when no slice shows it). Its number and its
    // lateral positions are the gate rule's (`TriggerStatics`): the view
    // pass moves the one gate that the rule stops or lets cars through.
    std::int32_t s_movingObjectDX = 0;
    std::int32_t s_movingObjectDX2 = 0;
    std::int32_t s_movingObjectDrawX[2] = {};
    std::int8_t s_movingObjectShown[2] = {};

    RT_REFERENCE_FIELDS(ViewPassStatics, rt::NoReferenceBase, s_sliceEntities)
};

inline ViewPassStatics& viewPassStatics() {
    return rt::statics<ViewPassStatics>();
}
// The moving gate's step of kind `kind`: 0 the plain codes'
// (`s_movingObjectDX`), 1 those of codes with bit 0x800
// (`s_movingObjectDX2`). Its position is `movingObjectX` (TrackTriggers.h).
std::int32_t& movingObjectDX(std::int32_t kind);

// A point of the track carried back into another segment's frame.
struct TrackOffset {
    std::int32_t x = 0;
    std::int32_t z = 0;
};

// The slice bins (made once; the view pass makes no object per frame) and
// the camera's defaults for the game's screen.
void viewPassStaticInit();

// The projection's view of the camera statics.
RoadCamera roadCamera();

// Takes the race camera's place, heading, height, projection and horizon
// (RaceCamera.h) into the view pass, which reads them when it projects the
// road.
void publishCameraToView();
// One painted frame's view pass: `projectFromCamera`, `sortEntitiesIntoSlices`,
// `updateViewTimers`, `stepMovingObjects`, `markRoadsideLanes`
// (DynamicTriggerView.h) and `prepareSliceEntities` (CarViewPass.h).
// `inRace` says whether the race state itself (not a state over it) is
// painting: only then do the moving road objects move.
void runViewPass(bool inRace);
// `runViewPass` with `inRace` taken from the current state.
void runViewPass();
// The view pass's closing step after the painter (or in its place):
// `finishSliceEntities` (CarViewPass.h).
void finishViewPass();

// The road slices from the camera's place, heading and height.
void projectFromCamera();
// Every car in list order into the main road, then every active race
// object.
void sortEntitiesIntoSlices();
// The flash timer, the lane-target switch (TrackTriggers.h) and the road
// bend.
void updateViewTimers();
// The moving road objects: each kind shown in a visible slice bounces off
// the road's outer lanes, is placed for the painter, and moves one step
// when `inRace`. Once a frame per kind, not once per slice that shows its
// code: it is one object, whose pace must not grow with the number of its
// segments in view; every slice showing the code draws it at the same x.
void stepMovingObjects(bool inRace);

// Sorts `e` into the slice of its segment on the main road (`mainRoad`) or
// the second road: `m_roadSlice` is that slice or -1, and an entity that
// projects is inserted behind those farther ahead in its segment (at most
// `kSliceEntityLimit` a slice). Nothing beyond 14 segment lengths ahead of
// the camera is sorted in.
void addEntityToSlice(cEntity* e, bool mainRoad);
// Gives `e` its screen x, ground y, top y and drawing scale in slice k;
// false when it lies at depth 0 or behind. The player's car is drawn at the
// camera's follow distance (sideways by the angle the camera sees it
// under), except in the racer intro, the flyover, and after the finish of
// a lap or collection event (`EventType::Laps`, `Collection`).
bool projectEntity(cEntity* e, std::int32_t k);
// Entity n of slice k, or null.
cEntity* sliceEntity(std::int32_t k, std::int32_t n);

// The race scene walks the main road's slices `kPaintedSliceCount` - 1 down
// to 0, far to near, and leaves out a slice turned away from the camera:
// one whose heading reaches `s_sliceAngleLimit` either way.
inline constexpr std::int32_t kPaintedSliceCount = 13;
bool isSliceTurnedAway(std::int32_t k);

// The trigger codes of one segment: code j of it is `at(j)` for j from 0
// to `count` - 1, 0 where the track's codes end (and for every j of a
// segment below 0). A loop over every code of a slice takes the track's
// statics once, here, rather than once a code.
// The track's codes are read in place (`length` of them at `codes`): keep
// the value on the stack, for the loop that reads it, as any span of an
// array's elements.
struct SegmentTriggerCodes {
    const std::int16_t* codes = nullptr;
    std::int32_t length = 0;
    std::int32_t first = 0;
    std::int32_t count = 0;

    std::int32_t at(std::int32_t j) const {
        const std::int32_t index = rt::iadd(first, j);
        return index >= 0 && index < length ? codes[index] : 0;
    }
};

inline SegmentTriggerCodes segmentTriggerCodes(std::int32_t segment) {
    const TrackStatics& t = trackStatics();
    const std::int32_t perSegment = t.s_triggersPerSegment;
    const rt::ShortArray* codes = segment < 0 ? nullptr : t.s_triggerCodes;
    const std::int32_t length = codes && codes->length() > 0 ? codes->length() : 0;
    return {length > 0 ? codes->elements() : nullptr, length, rt::imul(segment, perSegment), perSegment};
}

// Trigger code j of `segment` (0 outside the track's codes). Inline: the
// painters ask for every code of every slice they paint.
inline std::int32_t triggerCodeAt(std::int32_t segment, std::int32_t j) {
    const SegmentTriggerCodes codes = segmentTriggerCodes(segment);
    return j < 0 || j >= codes.count ? 0 : codes.at(j);
}

} // namespace game
