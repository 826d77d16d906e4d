/*
 * Builds section model primitives as twelve-field arrays, with field 0 as the type, and copies a
 * roadside description into a track entry. The primitive helpers place each value at the field
 * index the game reads it from. `sectionShape` keeps only the fields that the type's shape layout
 * stores. `putRoadside` replaces the fog start, spots, int pairs, each segment's byte A and decor
 * byte, the object shapes and the track shorts, leaving the rest of the entry as it was.
 */
#include "tools/datakit/TrackRoadside.h"

namespace datakit {

namespace {

// Rectangles (type 1) and lines (type 3) share this layout: field 1 zero, corner A at fields 2..4,
// corner B at 5..7, detail at 8.
SectionPrimitive upright(std::int16_t type, std::int16_t xA, std::int16_t tA, std::int16_t yA,
                         std::int16_t xB, std::int16_t tB, std::int16_t yB, std::int16_t detail) {
    return {{type, 0, xA, tA, yA, xB, tB, yB, detail, 0, 0, 0}};
}

} // namespace

SectionPrimitive colourPrimitive(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    // Type 0, with red, green and blue at fields 1..3.
    return {{0, red, green, blue, 0, 0, 0, 0, 0, 0, 0, 0}};
}

SectionPrimitive rectanglePrimitive(std::int16_t xA, std::int16_t tA, std::int16_t yA, std::int16_t xB,
                                    std::int16_t tB, std::int16_t yB, std::int16_t detail) {
    return upright(1, xA, tA, yA, xB, tB, yB, detail);
}

SectionPrimitive linePrimitive(std::int16_t xA, std::int16_t tA, std::int16_t yA, std::int16_t xB,
                               std::int16_t tB, std::int16_t yB, std::int16_t detail) {
    return upright(3, xA, tA, yA, xB, tB, yB, detail);
}

SectionPrimitive polygonPrimitive(std::uint16_t flags, PolygonCorner a, PolygonCorner b, PolygonCorner c,
                                  std::int16_t detail) {
    // Flags go at field 1, the three corners at fields 2..10 (x, t, y each), and detail at 11.
    return {{2, static_cast<std::int16_t>(flags), a.x, a.t, a.y, b.x, b.t, b.y, c.x, c.t, c.y, detail}};
}

std::vector<SectionPrimitive> texturedQuad(std::uint8_t sprite, std::uint8_t palette, std::uint16_t flags,
                                           PolygonCorner a, PolygonCorner b, PolygonCorner c,
                                           std::int16_t detail) {
    // The colour must come first, since the quad reads its palette from the current colour's green
    // and its sprite from its blue; hence `(0, palette, sprite)`.
    return {colourPrimitive(0, palette, sprite),
            polygonPrimitive(static_cast<std::uint16_t>(flags | game::section_polygon_flags::kTexturedQuad),
                             a, b, c, detail)};
}

SectionPrimitive spritePrimitive(const SpritePrimitive& s) {
    return {{6, 0, s.xA, s.depthOffset, s.lift, s.xB, s.t, 0, s.sprite, s.detail, s.animationLength, s.mode}};
}

std::int16_t timeDigitMode(std::int32_t place, std::int32_t digit) {
    // For example, place 1 and digit 3 give (7 + 3 + 1) << 4 = 176, ORed with the time-digit
    // nibble.
    return static_cast<std::int16_t>(((place * 7 + digit + 1) << 4) | game::section_sprite_mode::kTimeDigit);
}

TrackShape sectionShape(const SectionPrimitive& primitive) {
    const std::int16_t type = primitive.fields[0];
    TrackShape shape{static_cast<std::int8_t>(type), {}};
    // A type without a layout yields a shape with its type and no values. Stored values are
    // reinterpreted as unsigned 16-bit, so negative fields keep their bit pattern.
    if (const game::ShapeLayout* layout = game::shapeLayout(type))
        for (std::int8_t field : layout->storedFields())
            shape.values.push_back(
                static_cast<std::uint16_t>(primitive.fields[static_cast<std::size_t>(field)]));
    return shape;
}

void putRoadside(TrackEntry& track, const TrackRoadside& roadside) {
    track.headerValue = roadside.fogStart;
    // Both lists are rebuilt from scratch: kind k becomes spot k and int pairs 2k (even segments)
    // and 2k+1 (odd segments).
    track.spots.clear();
    track.trackIntPairs.clear();
    for (const WallKind& kind : roadside.wallKinds) {
        track.spots.push_back({static_cast<std::int8_t>(kind.sides), kind.height});
        track.trackIntPairs.push_back(static_cast<std::int32_t>(kind.evenColour));
        track.trackIntPairs.push_back(static_cast<std::int32_t>(kind.oddColour));
    }
    // Decor is on whenever banks are given, even as an empty list, in which case every decor byte
    // is 0.
    track.hasDecor = roadside.banks.has_value();
    for (std::size_t i = 0; i < track.segments.size(); ++i) {
        TrackSegment& segment = track.segments[i];
        // Segments past the end of either list get 0; list entries past the last segment are
        // ignored.
        segment.byteA = i < roadside.walls.size() ? roadside.walls[i] : 0;
        segment.decor = roadside.banks && i < roadside.banks->size() ? (*roadside.banks)[i] : 0;
    }
    // Surplus objects are dropped, and the shapes of objects kept are cleared before refilling;
    // their other fields stay as they were.
    track.objects.resize(roadside.sectionModels.size());
    for (std::size_t i = 0; i < roadside.sectionModels.size(); ++i) {
        track.objects[i].shapes.clear();
        for (const SectionPrimitive& primitive : roadside.sectionModels[i])
            track.objects[i].shapes.push_back(sectionShape(primitive));
    }
    // Each strip adds six shorts in field order, so strip i starts at short 6i.
    track.trackShorts.clear();
    for (const SceneryStrip& s : roadside.strips)
        track.trackShorts.insert(track.trackShorts.end(),
                                 {s.segment, s.slot, s.lateral, s.position, s.link, s.spare});
}

} // namespace datakit
