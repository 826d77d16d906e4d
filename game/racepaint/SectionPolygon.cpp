/*
 * Projects one section polygon, three camera-space corners with lateral x, height y and depth z,
 * onto the screen and fills it. clipAndFillPolygon is the entry point: it first culls the polygon
 * against the fog end, the near plane and its detail limit. A textured quad then goes to
 * placeTexturedQuad and a zoomed sprite painter. Any other polygon gets a fogged colour on the
 * frame's Graphics, is cut at the near plane into at most two triangles, and each triangle is
 * filled. The arithmetic uses 64 bits with 12 fraction bits, saturates on overflow, and clamps
 * screen coordinates to ±2^28.
 */
#include "game/racepaint/SectionPolygon.h"

#include "game/framework/LoopStatics.h"
#include "game/race/data/TrackData.h"
#include "game/racepaint/RaceOverlays.h"
#include "game/racepaint/RoadsideView.h"
#include "game/sprite/Gradient.h"
#include "game/sprite/Scaler.h"
#include "game/sprite/ZoomCache.h"
#include "platform/lcdui/Graphics.h"
#include "runtime/checks.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace game {

namespace {

// Fine corners carry x and y times 4096, so one unit is 4096 fine units.
constexpr std::int32_t kFraction = 12;
// A polygon flagged near-detail is dropped when every corner lies deeper than this.
constexpr std::int32_t kNearDetailLimit = 11520;
// Saturation goes to ±kInt64Max rather than the type's minimum, so a saturated value can still be
// negated.
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

// On overflow, returns ±kInt64Max with the product's sign; for example, 2^40 × 2^30 gives
// kInt64Max.
std::int64_t saturatingMul(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_mul_overflow(a, b, &out))
        return ((a < 0) != (b < 0)) ? -kInt64Max : kInt64Max;
    return out;
}

// A sum can only overflow when both operands share a sign, so the sign of a decides the saturated
// result.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_add_overflow(a, b, &out))
        return a < 0 ? -kInt64Max : kInt64Max;
    return out;
}

// Screen coordinates beyond this are off any screen; holding them here keeps
// the triangle clipper's own 64-bit products in range.
std::int32_t toScreen(std::int64_t v) {
    constexpr std::int64_t kLimit = std::int64_t{1} << 28;
    return static_cast<std::int32_t>(std::clamp(v, -kLimit, kLimit));
}

// A corner with its lateral and height in 12 fraction bits.
struct FineCorner {
    std::int64_t x;
    std::int64_t y;
    std::int32_t z;
};

// Shifts x and y left by 12 and leaves z whole; for example, x 3 becomes 12288.
FineCorner fine(const CameraCorner& c) {
    return {std::int64_t{c.x} << kFraction, std::int64_t{c.y} << kFraction, c.z};
}

// `from` moved along its edge toward `to` (at depth 10 or more) onto the near
// plane. The product comes before the division, so the point is exact to
// its twelve fraction bits however far the corner lies behind.
FineCorner ontoNearPlane(const CameraCorner& from, const CameraCorner& to) {
    // Callers pass one corner in front of the near plane and one behind it, so dz is never 0. For
    // example, with from.z = N−10 and to.z = N+10, go is 10 and dz is 20; from.x 0 and to.x 100
    // then give 100·10·4096/20 = 50<<12.
    const std::int64_t dz = std::int64_t{to.z} - from.z;
    const std::int64_t go = std::int64_t{kNearPlane} - from.z;
    auto along = [&](std::int32_t a, std::int32_t b) {
        const std::int64_t moved =
            saturatingMul(saturatingMul(std::int64_t{b} - a, go), std::int64_t{1} << kFraction);
        return saturatingAdd(std::int64_t{a} << kFraction, moved / dz);
    };
    return {along(from.x, to.x), along(from.y, to.y), kNearPlane};
}

// x and depth both carry 12 fraction bits, so the quotient is in whole pixels. Every corner
// reaching here has z of at least kNearPlane, so depth is never 0.
void project(const FineCorner& c, std::int32_t* out) {
    const RoadsideViewStatics& v = roadsideView();
    const std::int64_t depth = std::int64_t{c.z} << kFraction;
    out[0] = toScreen(v.s_screenCenterX + saturatingMul(v.s_cameraFocal, c.x) / depth);
    out[1] = toScreen(v.s_viewHorizonY - saturatingMul(v.s_cameraFocal, c.y) / depth);
}

// Packs the three points as x, y pairs in corner order, keeping the triangle's winding.
std::array<std::int32_t, 6> screenTriangle(const FineCorner& a, const FineCorner& b, const FineCorner& c) {
    std::array<std::int32_t, 6> out{};
    project(a, &out[0]);
    project(b, &out[2]);
    project(c, &out[4]);
    return out;
}

// Takes whole units rather than fine units; placeTexturedQuad only calls it with z of at least
// kNearPlane.
std::int32_t projectX(std::int32_t x, std::int32_t z) {
    const RoadsideViewStatics& v = roadsideView();
    return toScreen(v.s_screenCenterX + std::int64_t{v.s_cameraFocal} * x / z);
}

std::int32_t projectY(std::int32_t y, std::int32_t z) {
    const RoadsideViewStatics& v = roadsideView();
    return toScreen(v.s_viewHorizonY - std::int64_t{v.s_cameraFocal} * y / z);
}

// The colour's low byte selects the sprite and its second byte the palette. Differing corner
// depths paint a perspective strip. If all corners share A's depth, the sprite is painted at one
// scale, focal<<12 / spriteDepth, sized to |spriteWidth| over the frame's width.
void drawTexturedQuad(const std::array<CameraCorner, 3>& corners, std::int32_t yD, std::int32_t colour,
                      std::int32_t drawFlags, std::int32_t spriteDepth, std::int32_t spriteWidth) {
    const TexturedQuad quad = placeTexturedQuad(corners, yD, drawFlags);
    if (!quad.drawn)
        return;
    const std::int32_t sprite = colour & 255;
    constexpr std::int32_t frame = 0;
    const bool flipped = (drawFlags & section_model_flags::kFlipped) != 0;
    const bool mirrored = (drawFlags & section_model_flags::kMirrored) != 0;
    ZoomStatics& zoom = zoomStatics();
    zoom.s_zoomPalette = (colour >> 8) & 255;
    // Compares against the unclipped depths of B and C, not the ones placeTexturedQuad moved.
    const std::int32_t zA = std::max(corners[0].z, kNearPlane);
    if (zA != corners[1].z || zA != corners[2].z) {
        paintZoomedStrip(sprite, frame, quad.xA, quad.xB, quad.yD, quad.yC, quad.yB, quad.yA, flipped ? 1 : 0,
                         kTrackObjectTable);
    } else if (spriteDepth > 0) {
        const std::int32_t scale = static_cast<std::int32_t>(
            (std::int64_t{roadsideView().s_cameraFocal} << kFraction) / spriteDepth);
        const std::int32_t frameWidth =
            getZoomedFrameRect(sprite, frame, 0, zoom_fp::kOne, kTrackObjectTable);
        // An uncached frame answers width 0: nothing to scale.
        if (frameWidth > 0) {
            const auto size =
                static_cast<std::int32_t>(std::llabs(std::int64_t{spriteWidth}) * scale / frameWidth);
            const std::int32_t x =
                flipped && mirrored ? std::max(quad.xA, quad.xB) : std::min(quad.xA, quad.xB);
            paintZoomedCached(sprite, frame, size, x, quad.yA, flipped ? 1 : 0, kTrackObjectTable, 0, false);
        }
    }
    // Restores palette 0 so later zoomed draws are unaffected; a quad that is not drawn returns
    // before the palette is set.
    zoom.s_zoomPalette = 0;
}

} // namespace

// Depending on how many corners are behind the near plane: 3 gives no triangles, 0 gives the whole
// triangle, 1 gives a quadrilateral split in two, and 2 gives one smaller triangle.
ScreenTriangles clipToNearPlane(const std::array<CameraCorner, 3>& corners) {
    ScreenTriangles out;
    std::int32_t behindCount = 0;
    for (const CameraCorner& c : corners)
        behindCount += c.z < kNearPlane ? 1 : 0;
    if (behindCount == 3)
        return out;
    if (behindCount == 0) {
        out.count = 1;
        out.corners[0] = screenTriangle(fine(corners[0]), fine(corners[1]), fine(corners[2]));
        return out;
    }
    // Rotate so that the odd one out (the one corner behind, or the one in
    // front) comes first; the winding stays.
    std::size_t first = 0;
    // Keeps the last matching index. For example, behind flags {false, true, false} with one
    // corner behind give first = 1.
    for (std::size_t i = 0; i < 3; ++i)
        if ((corners[i].z < kNearPlane) == (behindCount == 1))
            first = i;
    const CameraCorner& p = corners[first];
    const CameraCorner& q = corners[(first + 1) % 3];
    const CameraCorner& r = corners[(first + 2) % 3];
    if (behindCount == 1) {
        // pq and pr lie on the near plane. The triangles (pq, q, r) and (pq, r, pr) together cover
        // the quadrilateral pq-q-r-pr with the original winding.
        const FineCorner pq = ontoNearPlane(p, q);
        const FineCorner pr = ontoNearPlane(p, r);
        out.count = 2;
        out.corners[0] = screenTriangle(pq, fine(q), fine(r));
        out.corners[1] = screenTriangle(pq, fine(r), pr);
    } else {
        out.count = 1;
        // Both corners behind slide toward p, the only corner in front.
        out.corners[0] = screenTriangle(fine(p), ontoNearPlane(q, p), ontoNearPlane(r, p));
    }
    return out;
}

// A polygon straddling the fog end or the near plane is kept; only one lying wholly beyond either
// is culled.
bool isPolygonCulled(const std::array<CameraCorner, 3>& corners, std::int32_t polygonFlags) {
    auto all = [&](auto test) {
        return std::ranges::all_of(corners, [&](const CameraCorner& c) { return test(c.z); });
    };
    if (all([](std::int32_t z) { return z > kFogEnd; }) || all([](std::int32_t z) { return z < kNearPlane; }))
        return true;
    return (polygonFlags & section_polygon_flags::kNearDetail) != 0 &&
           all([](std::int32_t z) { return z > kNearDetailLimit; });
}

// The fog weight comes from the first corner's depth alone, not from the mean depth. The
// ground-fog flag picks the ground fog colour over the wall fog colour.
std::int32_t fogPolygonColour(std::int32_t colour, std::int32_t zA, std::int32_t meanX,
                              std::int32_t polygonFlags) {
    const std::int32_t weight = fogWeight(zA);
    if (weight == 0)
        return colour;
    const RoadsideViewStatics& v = roadsideView();
    std::int32_t fog =
        (polygonFlags & section_polygon_flags::kGroundFog) != 0 ? v.s_fogColour : v.s_wallFogColour;
    // The subtraction is done in 64 bits so that a large meanX cannot overflow.
    if (v.s_weatherMode == kStripWeather && std::int64_t{weatherStatics().s_weatherSpread} - meanX < 11)
        fog = static_cast<std::int32_t>(0xFFFFFFFFu);
    return blendColor(fog, colour, weight);
}

// A is held at no nearer than the near plane. When C is behind, B slides along edge A–B onto the
// near plane and C's depth is raised to it. When B alone is behind, nothing is drawn. D is
// projected at A's depth.
TexturedQuad placeTexturedQuad(const std::array<CameraCorner, 3>& corners, std::int32_t yD,
                               std::int32_t drawFlags) {
    TexturedQuad quad;
    const CameraCorner& a = corners[0];
    CameraCorner b = corners[1];
    CameraCorner c = corners[2];
    const std::int32_t zA = std::max(a.z, kNearPlane);
    if (c.z < kNearPlane) {
        // B at the depth of A leaves no edge to slide along (0 / 0): B keeps
        // its x.
        if (b.z != zA) {
            // Slope is the change in x per unit depth, with 12 fraction bits. For example, a at
            // depth N+20 with x 0 and b at depth N−20 with x 400 give a slope of −40960.
            // Multiplied by −20 and shifted right by 12, this gives b.x = 200.
            const std::int64_t slope = ((std::int64_t{b.x} - a.x) << kFraction) / (std::int64_t{b.z} - zA);
            b.x = static_cast<std::int32_t>(std::clamp<std::int64_t>(
                a.x + (saturatingMul(slope, kNearPlane - zA) >> kFraction),
                std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
        }
        b.z = kNearPlane;
        c.z = kNearPlane;
    } else if (b.z < kNearPlane) {
        return quad;
    }
    quad.xA = projectX(a.x, zA);
    quad.yA = projectY(a.y, zA);
    quad.xB = projectX(b.x, b.z);
    quad.yB = projectY(b.y, b.z);
    quad.yC = projectY(c.y, c.z);
    quad.yD = projectY(yD, zA);
    if (quad.xA > quad.xB) {
        // Its back faces the camera: shown only by a mirrored model. A and
        // B change places with their rows, each taking its top along (D
        // stands above A, the third corner above B), so that the quad's
        // edges stay the quad's.
        if ((drawFlags & section_model_flags::kMirrored) == 0)
            return quad;
        std::swap(quad.xA, quad.xB);
        std::swap(quad.yA, quad.yB);
        std::swap(quad.yC, quad.yD);
    }
    quad.drawn = true;
    return quad;
}

void clipAndFillPolygon(std::int32_t xA, std::int32_t zA, std::int32_t yA, std::int32_t xB, std::int32_t zB,
                        std::int32_t yB, std::int32_t xC, std::int32_t zC, std::int32_t yC, std::int32_t yD,
                        std::int32_t colour, std::int32_t polygonFlags, std::int32_t /*layer*/,
                        std::int32_t drawFlags, std::int32_t spriteDepth, std::int32_t spriteWidth) {
    const std::array<CameraCorner, 3> corners{CameraCorner{xA, zA, yA}, CameraCorner{xB, zB, yB},
                                              CameraCorner{xC, zC, yC}};
    if (isPolygonCulled(corners, polygonFlags))
        return;
    // Textured quads use the zoom painters, so they skip both the Graphics check and the fogged
    // colour.
    if ((polygonFlags & section_polygon_flags::kTexturedQuad) != 0) {
        drawTexturedQuad(corners, yD, colour, drawFlags, spriteDepth, spriteWidth);
        return;
    }
    platform::javax_microedition_lcdui_Graphics* g = loopStatics().s_graphics;
    if (!g) {
        rt::reportNullPointer();
        return;
    }
    // Summing in 64 bits keeps three int32 values from overflowing; the mean feeds only the
    // strip-weather fog test.
    const auto meanX = static_cast<std::int32_t>((std::int64_t{xA} + xB + xC) / 3);
    g->setColor(fogPolygonColour(colour, zA, meanX, polygonFlags));
    const ScreenTriangles triangles = clipToNearPlane(corners);
    for (std::int32_t i = 0; i < triangles.count; ++i) {
        const auto& t = triangles.corners[static_cast<std::size_t>(i)];
        fillClippedPolygon(t[0], t[1], t[2], t[3], t[4], t[5]);
    }
}

} // namespace game
