/*
 * Serializes a TrackEntry into the track pack's little-endian entry payload. writeTrack first
 * emits the wire model with no count (a u16 angle, then signed radius and height bytes per point).
 * It then walks game::kTrackSections in order and hands each one to section(), which dispatches to
 * a small writer per section. Every writer appends to the one ByteWriter and nothing is patched
 * afterwards, so the byte order is exactly the order of kTrackSections and of the statements
 * inside each case. Several sections loop over the same segment list without a count of their own,
 * so their lengths follow the segment count that ringHeader writes.
 */
#include "tools/datakit/TrackWriter.h"

namespace datakit {

namespace {

using Section = game::TrackSection;
using game::TrackStyleSlot;

// Writes the low 24 bits as R, G, B, high byte first, regardless of kLE; bits above 23 are
// dropped, so 0x12345678 gives 0x34, 0x56, 0x78.
void colour(ByteWriter& out, std::uint32_t rgb) {
    out.u8(static_cast<std::uint8_t>(rgb >> 16));
    out.u8(static_cast<std::uint8_t>(rgb >> 8));
    out.u8(static_cast<std::uint8_t>(rgb));
}

// Values in whole sets of `setSize`, zeros after the last value.
void shortSets(ByteWriter& out, const std::vector<std::int16_t>& values, std::int32_t setSize) {
    const auto set = static_cast<std::size_t>(setSize);
    // The count names only the real values, not the padded length.
    out.i16(kLE, static_cast<std::int16_t>(values.size()));
    // Rounds up to whole sets: with setSize 6 and 7 values, padded = (7 + 5) / 6 * 6 = 12, so 7
    // values are followed by 5 zeros. An empty list writes count 0 and nothing more.
    std::size_t padded = (values.size() + set - 1) / set * set;
    for (std::size_t i = 0; i < padded; ++i)
        out.i16(kLE, i < values.size() ? values[i] : 0);
}

// Writes one RGB triple per palette-table entry, taking the colour from the source that the entry
// names; an entry matching no case writes nothing.
void palette(ByteWriter& out, const TrackEntry& t, std::span<const game::PaletteColour> colours) {
    for (const game::PaletteColour& entry : colours) {
        switch (entry.colour) {
        case game::TrackColour::Style:
            // Style slots index styleColours by their offset from SkyColour, so SkyColour itself
            // reads element 0 and the next slot reads element 1.
            colour(out, t.styleColours[static_cast<std::size_t>(
                            game::styleIndex(entry.slot) - game::styleIndex(TrackStyleSlot::SkyColour))]);
            break;
        case game::TrackColour::A:
            colour(out, t.colourA);
            break;
        case game::TrackColour::B:
            colour(out, t.colourB);
            break;
        case game::TrackColour::C:
            colour(out, t.colourC);
            break;
        }
    }
}

// Per object, writes a pair-count byte, the pairs' u16 values, a shape-count byte, then each
// shape. An odd trailing point value is neither counted nor written: 5 values give count 2 and
// four u16s.
void objects(ByteWriter& out, const std::vector<TrackObjectRecord>& objects) {
    out.u16(kLE, static_cast<std::uint16_t>(objects.size()));
    for (const TrackObjectRecord& object : objects) {
        out.u8(static_cast<std::uint8_t>(object.points.size() / 2));
        for (std::size_t i = 0; i < object.points.size() / 2 * 2; ++i)
            out.u16(kLE, object.points[i]);
        out.u8(static_cast<std::uint8_t>(object.shapes.size()));
        for (const TrackShape& shape : object.shapes) {
            out.i8(shape.type);
            const game::ShapeLayout* layout = game::shapeLayout(shape.type);
            for (std::uint16_t value : shape.values) {
                // A value is one byte only for a type whose layout has valueBytes 1; types without
                // a layout, or with any other width, get little-endian u16s. The vector's length
                // alone decides how many values are written.
                if (layout && layout->valueBytes == 1)
                    out.u8(static_cast<std::uint8_t>(value));
                else
                    out.u16(kLE, value);
            }
        }
    }
}

// triggersPerSegment written here is also the number of codes attributesAndTriggerCodes writes for
// each segment.
void ringHeader(ByteWriter& out, const TrackEntry& t) {
    out.u16(kLE, static_cast<std::uint16_t>(t.segments.size()));
    out.u8(t.triggersPerSegment);
    out.i8(t.style0);
    out.i16(kLE, t.backdropOffset);
    out.bytes(t.targetSeconds);
}

void segments(ByteWriter& out, const TrackEntry& t) {
    for (const TrackSegment& s : t.segments) {
        out.i8(s.curve);
        // Packs bits 0..6 edgeFlags, bits 7..11 the low five bits of slope (two's complement, so
        // -1 is 31) and bits 12..15 spareBits. Example: edgeFlags 3, slope -2, spare 0 gives 3 |
        // (30 << 7) = 0x0F03.
        out.u16(kLE, static_cast<std::uint16_t>((s.edgeFlags & 0x7F) | ((s.slope & 31) << 7) |
                                                ((s.spareBits & 15) << 12)));
    }
}

void decor(ByteWriter& out, const TrackEntry& t) {
    const std::size_t n = t.segments.size();
    // The count is decorCount when set, else the segment count when hasDecor is true, else 0.
    std::uint16_t count = t.decorCount.value_or(t.hasDecor ? static_cast<std::uint16_t>(n) : 0);
    out.u16(kLE, count);
    // Decor bytes follow only when the count equals a non-zero segment count. With 40 segments and
    // decorCount 12, only the count 12 is written; with no segments, nothing follows even when
    // hasDecor is set.
    if (count == n && n > 0)
        for (const TrackSegment& s : t.segments)
            out.i8(s.decor);
}

// Writes all attribute/surface pairs first, then a second pass of exactly triggersPerSegment codes
// per segment. Surplus triggers are dropped and missing ones become 0: with 3 slots and triggers
// {5}, the segment writes 5, 0, 0.
void attributesAndTriggerCodes(ByteWriter& out, const TrackEntry& t) {
    for (const TrackSegment& s : t.segments) {
        out.u8(s.attribute);
        out.u8(s.surface);
    }
    for (const TrackSegment& s : t.segments)
        for (std::size_t k = 0; k < t.triggersPerSegment; ++k)
            out.i16(kLE, k < s.triggers.size() ? s.triggers[k] : 0);
}

// Per path, writes a point-count byte and then whole points only; values past the last whole point
// are skipped. With four values per point, 10 values give count 2 and 8 values written.
void cameraPaths(ByteWriter& out, const TrackEntry& t) {
    const auto values = static_cast<std::size_t>(game::kCameraPointValues);
    out.u8(static_cast<std::uint8_t>(t.cameraPaths.size()));
    for (const auto& path : t.cameraPaths) {
        out.u8(static_cast<std::uint8_t>(path.size() / values));
        for (std::size_t i = 0; i < path.size() / values * values; ++i)
            out.i16(kLE, path[i]);
    }
}

// The order of the cases has no effect; only game::kTrackSections sets the order. Every case
// returns, so no section runs into the next.
void section(ByteWriter& out, const TrackEntry& t, Section section) {
    switch (section) {
    case Section::FirstPalette:
        return palette(out, t, game::kFirstPalette);
    case Section::FogStart:
        return out.u16(kLE, t.headerValue);
    case Section::ImageIds:
        out.u8(static_cast<std::uint8_t>(t.imageIds.size()));
        return out.bytes(t.imageIds);
    case Section::Shading:
        // No count is written here; the length is fixed by kShadingSlots.
        for (std::uint16_t value : t.styleValues)
            out.u16(kLE, value);
        return;
    case Section::Road:
        out.u16(kLE, t.roadHalfWidth);
        out.u16(kLE, t.roadMargin);
        return out.u8(t.laneByte);
    case Section::SecondPalette:
        return palette(out, t, game::kSecondPalette);
    case Section::ExtraItems:
        out.u8(static_cast<std::uint8_t>(t.extraItems.size()));
        for (const auto& item : t.extraItems)
            out.bytes(item);
        return;
    case Section::Ambience:
        return out.bytes(t.ambience);
    case Section::SceneryImage:
        return out.u8(t.sceneryImage);
    case Section::Objects:
        return objects(out, t.objects);
    case Section::Sections:
        // Each record is 9 bytes: u16 start, a signed value byte, then two RGB triples.
        out.u16(kLE, static_cast<std::uint16_t>(t.sections.size()));
        for (const TrackSection& s : t.sections) {
            out.u16(kLE, s.start);
            out.i8(s.value);
            colour(out, s.colourA);
            colour(out, s.colourB);
        }
        return;
    case Section::SideProfiles:
        out.u8(static_cast<std::uint8_t>(t.sideProfiles.size()));
        // Only the profile count is written; each profile's colours and tail bytes are fixed-size
        // arrays.
        for (const SideProfile& profile : t.sideProfiles) {
            for (std::uint32_t c : profile.colours)
                colour(out, c);
            out.u8(profile.valueA);
            out.u8(profile.valueB);
            out.u16(kLE, profile.width);
            out.bytes(profile.bytes);
        }
        return;
    case Section::Spots:
        out.u16(kLE, static_cast<std::uint16_t>(t.spots.size()));
        for (const TrackSpot& spot : t.spots) {
            out.i8(spot.value);
            out.i16(kLE, spot.position);
        }
        return;
    case Section::RingHeader:
        return ringHeader(out, t);
    case Section::Segments:
        return segments(out, t);
    case Section::RingSpare:
        return out.bytes(t.spare);
    case Section::Option:
        return out.u8(t.option);
    case Section::TrackShorts:
        return shortSets(out, t.trackShorts, game::kTrackShortSet);
    case Section::TrackInts:
        out.u16(kLE, static_cast<std::uint16_t>(t.trackInts.size()));
        for (std::int32_t value : t.trackInts)
            out.i32(kLE, value);
        return;
    case Section::TrackIntPairs:
        // The count is in pairs, so an odd last int is neither counted nor written.
        out.u16(kLE, static_cast<std::uint16_t>(t.trackIntPairs.size() / 2));
        for (std::size_t i = 0; i < t.trackIntPairs.size() / 2 * 2; ++i)
            out.i32(kLE, t.trackIntPairs[i]);
        return;
    case Section::LaneProfiles:
        // Has no count of its own; its length is the segment count written in the ring header.
        for (const TrackSegment& s : t.segments) {
            out.u8(s.laneProfileA);
            out.u8(s.laneProfileB);
        }
        return;
    case Section::Shades:
        out.u16(kLE, t.shadeValue);
        for (const TrackSegment& s : t.segments)
            out.i8(s.shade);
        return;
    case Section::Decor:
        return decor(out, t);
    case Section::SkippedBytes:
        out.u16(kLE, static_cast<std::uint16_t>(t.skipped.size()));
        return out.bytes(t.skipped);
    case Section::AttributesAndTriggerCodes:
        return attributesAndTriggerCodes(out, t);
    case Section::SegmentBytes:
        // All byteA values come first, then all byteB values; the two are not interleaved.
        for (const TrackSegment& s : t.segments)
            out.i8(s.byteA);
        for (const TrackSegment& s : t.segments)
            out.i8(s.byteB);
        return;
    case Section::CameraPaths:
        return cameraPaths(out, t);
    case Section::OptionTriples:
        out.u16(kLE, static_cast<std::uint16_t>(t.optionTriples.size()));
        for (const OptionTriple& triple : t.optionTriples) {
            out.u16(kLE, triple.value);
            out.u8(triple.a);
            out.u8(triple.b);
        }
        return;
    case Section::Backdrop:
        out.i8(t.backdropSprite);
        out.u8(t.backdropMode);
        return out.i16(kLE, t.backdropBase);
    case Section::StartRanges:
        // Start and end ranges share the same set size, kRangeSet.
        return shortSets(out, t.startRanges, game::kRangeSet);
    case Section::EndRanges:
        return shortSets(out, t.endRanges, game::kRangeSet);
    }
}

} // namespace

Bytes writeTrack(const TrackEntry& t) {
    ByteWriter out;
    for (const WirePoint& point : t.wireModel) {
        out.u16(kLE, point.angle);
        out.i8(point.radius);
        out.i8(point.height);
    }
    // The wire model takes exactly kWireModelPoints points of 4 bytes each, ahead of the first
    // section.
    for (Section s : game::kTrackSections)
        section(out, t, s);
    return std::move(out).take();
}

} // namespace datakit
