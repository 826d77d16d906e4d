#pragma once

// The ground and the walls beside the road, painted slice by slice from the
// far end of the road to the camera before the road bands cover the road
// itself. Each slice gets its verges left and right of the road, flat or
// sloped by the segment's bank, or a wall on a side whose segment carries
// one: a band from the road edge out to the wall's outer edge, whose side
// face shows in the wall's colour where the outer edge leans toward the
// camera. Nothing is drawn beyond a wall's outer edge; the backdrop stays.
// Colours fade toward the fog colours with the slice's depth; a wall colour
// 0xFF00FF is never faded and a wall colour 0x123456 paints nothing on its
// side, not even the verge.
//
// On the way the pass writes, per slice, the clip (RoadBands.h: opened to
// the drawing area's bottom, for the sections drawn under the road and for
// the road bands, which lower it behind a crest) and the lateral edges of
// the drawn road for the section models, and the verge colours of the
// slice that reaches the bottom of the drawing area (0xFF00FF without
// banks); see RoadsideView.h.
//
// Reads the view (RoadsideView.h) and the roadside track data
// (RoadsideTrack.h). Game thread only.
#include <cstdint>

namespace game {

// The main road's slices 0..14, or with `mainRoad` false the second road's
// slices 16..30, where the road forks: a slice showing the main road's
// segment there is left to the main road, and the second road's left wall
// never reaches left of the main road's right edge. The race scene paints
// the main road only; nothing fills a second road yet.
void paintVergesAndWalls(bool mainRoad);

// The ground beside one slice (screen pixels; banks as track bank bytes).
void paintVerges(bool leftWall, bool rightWall, std::int32_t nearX, std::int32_t farX, std::int32_t nearWidth,
                 std::int32_t farWidth, std::int32_t nearY, std::int32_t farY, std::int32_t clipLeft,
                 std::int32_t clipRight, std::int32_t leftColour, std::int32_t rightColour,
                 std::int32_t nearBank, std::int32_t farBank);

// The walls of one slice: outer edges from (far outer, farY) to (near
// outer, nearY), inner edges 8 px inside the road.
//
// The right wall is the left wall mirrored about the view: each of its
// rectangles is filled between the mirrored bounds, whichever of the two
// x values is the smaller. Taken in the left wall's order, the side face
// (xS to xE, down to the drawing area's bottom) and the verge strip below
// the wall's slope run from the larger x to the smaller on the right, a
// negative width; drawing nothing there would leave what lies behind
// (farther slices, the backdrop) showing through under every right-hand
// wall in a bend, where the left-hand walls are closed.
void paintLeftWall(std::int32_t nearOuterX, std::int32_t farOuterX, std::int32_t nearInnerX,
                   std::int32_t farInnerX, std::int32_t nearY, std::int32_t farY, std::int32_t clipLeft,
                   std::int32_t clipRight, std::int32_t vergeColour, std::int32_t wallColour, bool cap,
                   std::int32_t capColour);
void paintRightWall(std::int32_t nearOuterX, std::int32_t farOuterX, std::int32_t nearInnerX,
                    std::int32_t farInnerX, std::int32_t nearY, std::int32_t farY, std::int32_t leftLimit,
                    std::int32_t clipLeft, std::int32_t clipRight, std::int32_t vergeColour,
                    std::int32_t wallColour, bool cap, std::int32_t capColour);

} // namespace game
