#pragma once

// One polygon primitive of a section model, given in camera space: culled
// when wholly too far or behind the camera, faded toward the fog by the
// depth of its first corner, clipped against the near plane at depth 10,
// projected and filled as one or two triangles on the frame's Graphics.
// With `kTexturedQuad` it is instead a sprite frame stretched over a quad:
// frame 0 of the zoomed cache's entry for the track object sprite (second
// sprite table) that the colour's low byte names, in the palette its bits
// 8..15 name.
//
// The near clip keeps twelve fraction bits of a corner moved onto the
// plane and projects from them, so the filled area follows the exact
// clipped polygon to within the screen's integer rounding. Every product
// is taken in 64 bits and held at the ends of the range: the 32-bit slope
// form ((x2 - x) << 12) / (z2 - z) wraps for corners some 2^19 units apart
// and would throw a clipped corner across the screen.
//
// The zoomed cache's parameters the textured quad sets and clears are its
// palette (`s_zoomPalette`, back to 0 after the quad); the cache keeps no
// frame key or key beside it to clear.
//
// Game thread only.
#include "game/racepaint/SectionModelLayout.h"

#include <array>
#include <cstdint>

namespace game {

inline constexpr std::int32_t kNearPlane = 10;
// The zoom caches' table of the track objects' sprites (the sprites of the
// section models and their textured quads): the second sprite table, where
// the race load caches the slots the track's objects mark.
inline constexpr bool kTrackObjectTable = true;

// A corner in camera space: lateral x, depth z, height y.
struct CameraCorner {
    std::int32_t x;
    std::int32_t z;
    std::int32_t y;
};

// The screen triangles (x1, y1, x2, y2, x3, y3) of the part of a triangle at
// depth 10 or more: none, one, or two sharing a diagonal.
struct ScreenTriangles {
    std::int32_t count = 0;
    std::array<std::array<std::int32_t, 6>, 2> corners = {};
};

ScreenTriangles clipToNearPlane(const std::array<CameraCorner, 3>& corners);

// Whether the polygon is culled before anything else: all corners beyond
// 15360 (11520 with `kNearDetail`) or all behind the near plane. A polygon
// at depth 10 stands on the near plane, in front of it, and is drawn;
// culling corners all below 11 would drop it, so the near plane decides
// here as for every other primitive.
bool isPolygonCulled(const std::array<CameraCorner, 3>& corners, std::int32_t polygonFlags);

// The filled polygon's colour after the fog: `colour` faded by the weight of
// depth `zA` into the walls' fog colour (the ground's with `kGroundFog`), or
// into white in the strip weather (`kStripWeather`) when `s_weatherSpread` -
// `meanX` < 11. Only in that weather, as for the models' rectangles and
// lines: the spread keeps its value (24) in every weather, so whitening in
// any weather would fade every polygon right of the road's centre into
// white under a clear sky while those on the left fade into the fog.
std::int32_t fogPolygonColour(std::int32_t colour, std::int32_t zA, std::int32_t meanX,
                              std::int32_t polygonFlags);

// The screen quad of a textured primitive: x of A and B with their rows, the
// rows of the third corner and of D; `drawn` false when it is not drawn. The
// frame's left edge runs from D down to A, its right edge from the third
// corner down to B. A quad whose A lies right of B shows its back: a
// mirrored model turns it round, A and B changing places with their tops
// (D with the third corner), so that each top stays over its own bottom.
struct TexturedQuad {
    bool drawn = false;
    std::int32_t xA = 0, yA = 0, xB = 0, yB = 0, yC = 0, yD = 0;
};
TexturedQuad placeTexturedQuad(const std::array<CameraCorner, 3>& corners, std::int32_t yD,
                               std::int32_t drawFlags);

// Draws the primitive (corners A, B, C in camera space; `yD` the height of
// a fourth corner above A, read by textured quads). `layer` is not read.
void clipAndFillPolygon(std::int32_t xA, std::int32_t zA, std::int32_t yA, std::int32_t xB, std::int32_t zB,
                        std::int32_t yB, std::int32_t xC, std::int32_t zC, std::int32_t yC, std::int32_t yD,
                        std::int32_t colour, std::int32_t polygonFlags, std::int32_t layer,
                        std::int32_t drawFlags, std::int32_t spriteDepth, std::int32_t spriteWidth);

} // namespace game
