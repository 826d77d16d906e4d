#pragma once

// What the roadside painters read of the frame's view: the camera's
// projection, the road slices, the fog and the view rectangle. The view pass
// fills these before the painters run; until it exists, tests set them.
//
// Projection: a point (x lateral, y height, z depth) relative to the eye
// lands at (`s_screenCenterX` + focal * x / z, `s_viewHorizonY` - focal * y
// / z), divisions truncating toward zero.
//
// Game thread only.
#include "game/race/view/RoadProjection.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"

#include <cstdint>

namespace game {

// The slice arrays hold both roads (RoadProjection.h): 0..15 the main road,
// 16..31 the second road where the road forks.
// The depth where fog is full and beyond which nothing is drawn.
inline constexpr std::int32_t kFogEnd = 15360;

struct RoadsideViewStatics {
    std::int32_t s_cameraFocal = 200;
    std::int32_t s_screenCenterX = 320;
    std::int32_t s_viewHorizonY = 240;
    std::int32_t s_cameraSegment = 0;
    // Per road slice (0 nearest, 15 the far end of the road): the road
    // centre's lateral offset, depth and height relative to the eye, and the
    // screen row.
    std::int32_t s_sliceX[kSliceCount] = {};
    std::int32_t s_sliceDepth[kSliceCount] = {};
    std::int32_t s_sliceHeight[kSliceCount] = {};
    std::int32_t s_sliceScreenY[kSliceCount] = {};
    // Fog: the depth where it starts (at `kFogEnd` or beyond: none), the
    // ground's and the walls' fog colours, and the weather.
    std::int32_t s_fogStart = kFogEnd;
    std::int32_t s_fogColour = 0;
    std::int32_t s_wallFogColour = 0;
    // The race's weather, one of the k...Weather values (TrackData.h).
    std::int32_t s_weatherMode = 0;
    // The bend of the road ahead in pixels: (`s_sliceX`[3] - `s_sliceX`[0])
    // / 10.
    std::int32_t s_roadBend = 0;
    // The speed lines' centre on the screen, placed with the view each
    // frame (the view's centre and eye level), and the race view's top left
    // corner; the view is the screen's size.
    std::int32_t s_speedLinesX = 320;
    std::int32_t s_speedLinesY = 240;
    std::int32_t s_viewLeft = 0;
    std::int32_t s_viewTop = 0;

    // Fed by the view pass for the verges, walls and section models: per
    // slice the segment, the road's heading relative to the camera (angle
    // units), the screen x of the road's left edge, its width on the screen
    // (0: the slice is not visible) and the projection scale (focal << 12)
    // / depth; the heading beyond which a slice is not painted; the drawing
    // area, the view's width and the shake's x offset.
    std::int32_t s_sliceSegment[kSliceCount] = {};
    std::int32_t s_sliceAngle[kSliceCount] = {};
    std::int32_t s_sliceScreenX[kSliceCount] = {};
    std::int32_t s_sliceScreenWidth[kSliceCount] = {};
    std::int32_t s_sliceScale[kSliceCount] = {};
    std::int32_t s_sliceAngleLimit = 512;
    std::int32_t s_clipLeft = 0;
    std::int32_t s_clipTop = 0;
    std::int32_t s_clipRight = 640; // Kept as the game keeps it; nothing reads it.
    std::int32_t s_clipBottom = 480;
    std::int32_t s_viewWidth = 640;
    std::int32_t s_shakeX = 0;
    // The eye level the lane objects are drawn at, whatever the camera's
    // horizon does.
    std::int32_t s_defaultHorizonY = 240;
    // Written by the verges pass for the section models: per slice the
    // lateral positions of the drawn road's edges; the verge colours of the
    // slice that reaches the bottom of the drawing area (0xFF00FF: none).
    // The slices' clips the verges pass writes are the road bands' own
    // (RoadBands.h).
    std::int32_t s_sliceRoadLeft[kSliceCount] = {};
    std::int32_t s_sliceRoadRight[kSliceCount] = {};
    std::int32_t s_bottomLeftColour = 0xFF00FF;
    std::int32_t s_bottomRightColour = 0xFF00FF;

    RT_NO_REFERENCE_FIELDS(RoadsideViewStatics, rt::NoReferenceBase)
};

inline RoadsideViewStatics& roadsideView() {
    return rt::statics<RoadsideViewStatics>();
}

// The fog weight 0..256 at depth z: 0 up to the fog start, and 0 everywhere
// when the fog starts at `kFogEnd` or beyond (no fog rather than a division
// by zero).
std::int32_t fogWeight(std::int32_t z);

// c1 when a < 1, c0 when a >= 256, else the channels mixed a / 256 of c0,
// opaque: the fog's blend of a colour towards the fog colour.
std::int32_t blendColor(std::int32_t c0, std::int32_t c1, std::int32_t a);

} // namespace game
