/*
 * Serializes one event entry into little-endian bytes. writeEventEntry writes a one-byte path
 * point count and the points, then a one-byte variant count, and for each variant walks the
 * sections in the order game::kEventVariantSections lists them. writeSection writes each section's
 * count and its elements. writeFields turns each fixed-field record into bytes using the per-field
 * encodings from the same layout header, so that header decides both the field widths and the
 * section order.
 */
#include "tools/datakit/EventPackWriter.h"

#include "game/race/data/EventEntryLayout.h"

namespace datakit {

namespace {

using game::EventFieldEncoding;
using game::EventVariantSection;

// One record: `values[f]` in the encoding of `fields[f]`.
template <std::size_t N>
void writeFields(ByteWriter& out, const std::array<EventFieldEncoding, N>& fields,
                 const std::array<std::int32_t, N>& values) {
    for (std::size_t f = 0; f < N; ++f) {
        switch (fields[f]) {
        // Signed and unsigned fields of one width share a case, since only the low 8 or 16 bits of
        // the int32 value are written: 300 in a U8 field becomes 44, and -1 becomes 0xFF.
        case EventFieldEncoding::U8:
        case EventFieldEncoding::S8:
            out.u8(static_cast<std::uint8_t>(values[f]));
            break;
        case EventFieldEncoding::U16:
        case EventFieldEncoding::S16:
            out.u16(kLE, static_cast<std::uint16_t>(values[f]));
            break;
        // A U31 field keeps only its low 31 bits, so -1 is written as 0x7FFFFFFF; it still takes
        // the same four bytes an S32 field would.
        case EventFieldEncoding::U31:
            out.i32(kLE, values[f] & 0x7FFFFFFF);
            break;
        case EventFieldEncoding::S32:
            out.i32(kLE, values[f]);
            break;
        }
    }
}

void writeSection(ByteWriter& out, const EventVariant& v, EventVariantSection section) {
    switch (section) {
    case EventVariantSection::Row:
        return writeFields(out, game::kEventRowFields, v.row);
    case EventVariantSection::List:
        // The list, object, skipped and trigger sections each lead with a single count byte (the
        // low 8 bits of the size), followed by that many elements.
        out.u8(static_cast<std::uint8_t>(v.list.size()));
        for (const EventListItem& item : v.list)
            writeFields(out, game::kEventListItemFields, {item.a, item.b, item.c});
        return;
    case EventVariantSection::Objects:
        out.u8(static_cast<std::uint8_t>(v.objects.size()));
        for (const EventObject& o : v.objects)
            writeFields(out, game::kEventObjectFields, {o.a, o.b, o.c, o.d, o.e});
        return;
    case EventVariantSection::SkippedItems:
        out.u8(static_cast<std::uint8_t>(v.skipped.size()));
        // Skipped items are copied as raw fixed-size byte blocks, not field by field.
        for (const auto& item : v.skipped)
            out.bytes(item);
        return;
    case EventVariantSection::DynamicTriggers:
        out.u8(static_cast<std::uint8_t>(v.triggers.size()));
        for (std::int32_t trigger : v.triggers)
            out.i32(kLE, trigger);
        return;
    case EventVariantSection::Shorts:
        // Unlike the other sections, the short table's count is a little-endian 16-bit value.
        out.i16(kLE, static_cast<std::int16_t>(v.shorts.size()));
        for (std::int16_t value : v.shorts)
            out.i16(kLE, value);
        return;
    }
}

} // namespace

Bytes writeEventEntry(const EventEntry& entry) {
    ByteWriter out;
    out.u8(static_cast<std::uint8_t>(entry.path.size()));
    for (const PathPoint& p : entry.path)
        writeFields(out, game::kPathPointFields, {p.a, p.b, p.c, p.d, p.e, p.f, p.g, p.h, p.i, p.j});
    out.u8(static_cast<std::uint8_t>(entry.variants.size()));
    // Variants follow one another with no length or offset written for any of them; each one is
    // just its sections back to back.
    for (const EventVariant& v : entry.variants)
        for (EventVariantSection section : game::kEventVariantSections)
            writeSection(out, v, section);
    return std::move(out).take();
}

} // namespace datakit
