#pragma once

// The bits of a track's section models that the painter reads
// (SectionModels.h, SectionPolygon.h) and the track writer of tools/datakit
// writes (tools/datakit/TrackRoadside.h): the flags of a polygon primitive,
// the code bits that place a model, and the modes of a sprite primitive.

#include <cstdint>

namespace game {

// A polygon primitive's flags (its field 1).
namespace section_polygon_flags {
// Culled beyond depth 11520 instead of 15360.
inline constexpr std::int32_t kNearDetail = 0x100;
// Fades into the ground's fog colour instead of the walls'.
inline constexpr std::int32_t kGroundFog = 0x200;
// A sprite frame stretched over a quad instead of a filled polygon.
inline constexpr std::int32_t kTexturedQuad = 0x1000;
// Anchored on a road edge like the other types.
inline constexpr std::int32_t kAnchoredOnEdge = 0x4000;
} // namespace section_polygon_flags

// A model's code bits: lowered under the road, its sprites flipped, the
// model mirrored.
namespace section_model_flags {
inline constexpr std::int32_t kLowered = 0x300;
inline constexpr std::int32_t kFlipped = 0x400;
inline constexpr std::int32_t kMirrored = 0x800;
} // namespace section_model_flags

// A sprite primitive's mode: the low nibble chooses the kind; a time digit
// keeps the racer's place and digit above it.
namespace section_sprite_mode {
inline constexpr std::int32_t kKindMask = 15;
inline constexpr std::int32_t kStartCountAnimation = 1;
inline constexpr std::int32_t kTimeDigit = 2;
} // namespace section_sprite_mode

} // namespace game
