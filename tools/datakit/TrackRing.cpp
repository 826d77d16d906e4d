/*
 * Builds a track ring by appending segments through calls that each return the ring, so they
 * chain. `straight`, `bend`, `slope` and `surface` each push copies of a plain segment with one
 * field set, and `ramp` combines them. `edgeFlags` rewrites segments already pushed, so it must
 * follow the pieces it marks. `model` copies the segments into a track entry, together with fixed
 * style colours, one section, one grass side profile, two trigger slots per segment and three
 * target times.
 */
#include "tools/datakit/TrackRing.h"

namespace datakit {

namespace {
// Every builder starts from this segment, so both trigger slots stay zero, matching
// `triggersPerSegment = 2` in `model`.
TrackSegment plainSegment() {
    TrackSegment s;
    s.triggers = {0, 0};
    return s;
}
} // namespace

TrackRing& TrackRing::straight(int segments) {
    for (int i = 0; i < segments; ++i)
        m_segments.push_back(plainSegment());
    return *this;
}

TrackRing& TrackRing::bend(int degrees, int segments) {
    // Fewer than one segment adds nothing and also keeps the division below from dividing by zero.
    if (segments < 1)
        return *this;
    int each = degrees / segments;
    int rest = degrees - each * segments;
    for (int i = 0; i < segments; ++i) {
        TrackSegment s = plainSegment();
        // Division truncates toward zero, so `rest` takes the sign of `degrees`. For 10 over 4:
        // each 2, rest 2, giving 3,3,2,2. For -10 over 4: each -2, rest -2, giving -3,-3,-2,-2.
        int extra = rest > 0 ? (i < rest ? 1 : 0) : (i < -rest ? -1 : 0);
        s.curve = static_cast<std::int8_t>(each + extra);
        m_segments.push_back(s);
    }
    return *this;
}

TrackRing& TrackRing::left(int degrees, int segments) {
    return bend(degrees, segments);
}

TrackRing& TrackRing::right(int degrees, int segments) {
    // Positive curvature turns left, so a right bend is a left bend with the degrees negated.
    return bend(-degrees, segments);
}

TrackRing& TrackRing::slope(int degrees, int segments) {
    for (int i = 0; i < segments; ++i) {
        TrackSegment s = plainSegment();
        s.slope = static_cast<std::int8_t>(degrees);
        m_segments.push_back(s);
    }
    return *this;
}

TrackRing& TrackRing::surface(std::uint8_t surface, int segments) {
    for (int i = 0; i < segments; ++i) {
        TrackSegment s = plainSegment();
        s.surface = surface;
        m_segments.push_back(s);
    }
    return *this;
}

TrackRing& TrackRing::ramp() {
    // Six segments in all: two climbing 6 degrees, one of ramp surface, then three level ones.
    slope(6, 2);
    surface(kSurfaceRamp, 1);
    return straight(3);
}

TrackRing& TrackRing::edgeFlags(std::uint8_t flags, int segments) {
    // Counts back from the last segment and stops at the ring's size, so asking for more segments
    // than exist marks all of them.
    for (int i = 0; i < segments && i < segmentCount(); ++i)
        m_segments[m_segments.size() - 1 - static_cast<std::size_t>(i)].edgeFlags = flags;
    return *this;
}

TrackEntry TrackRing::model(std::uint16_t halfWidth, std::uint16_t margin, std::uint8_t lanes) const {
    TrackEntry t;
    t.segments = m_segments;
    t.styleColours = {0x6090D0, 0x3A7A2A, 0x505050, 0x8A7A50, 0xFFFFFF, 0xCC2222, 0x505050, 0x8A7A50};
    t.roadHalfWidth = halfWidth;
    t.roadMargin = margin;
    // The lane count goes in the high nibble, e.g. 2 lanes gives 0x20.
    t.laneByte = static_cast<std::uint8_t>(lanes << 4);
    t.sections = {{0, 0, 0x505050, 0x8A7A50}};
    // Side profile 0: grass, slowing a car off the road to 70 %.
    SideProfile grass;
    grass.colours = {0x3A7A2A, 0x2A5A1A, 0xFFFFFF};
    grass.width = margin;
    grass.bytes = {30, 60, 60, 0, 4};
    t.sideProfiles = {grass};
    t.triggersPerSegment = 2;
    t.targetSeconds = {60, 75, 90};
    return t;
}

} // namespace datakit
