/*
 * Loads the race's tables from three packs into the race and event statics. Entry 0 of the tables
 * pack gives the record chunks, the race rows, and then lists, blocks and extras. Each race row
 * names a track and an event entry, and the event pack is read one entry per row into per-entry
 * path, row, list, object and trigger tables and per-track short tables; the by-type pairs and the
 * save records' progress tables are built from these. The zone pack's entry for the current
 * event's track gives the zones. Each entry is fetched whole into an EntryReader before it is
 * parsed, and the tables load must run before the events load, which reads the race rows.
 */
#include "game/race/data/RaceTables.h"

#include "game/data/EventSlots.h"
#include "game/data/PackReader.h"
#include "game/data/SaveRecords.h"
#include "game/framework/MissingData.h"
#include "game/framework/Streams.h"
#include "game/race/data/EntryReader.h"
#include "game/race/data/EventEntryLayout.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "host/Log.h"
#include "runtime/StaticClass.h"
#include "runtime/Verify.h"
#include "runtime/constantStrings.h"

#include <vector>

namespace game {

namespace {

// These names appear in log lines and in fault texts.
constexpr const char* kTablesPackName = "game tables pack";
constexpr const char* kEventPackName = "event pack";
constexpr const char* kZonePackName = "zone pack";
// Block item counts are used as signed bytes.
constexpr std::int32_t kMaxBlockItems = 127;
// Bytes of one block item row value set (13 values), of one zone.
constexpr std::int32_t kItemRowBytes = 20;
// One zone: a u16be and two s8 values, kept as three shorts.
constexpr std::int32_t kZoneBytes = 4;

rt::String* constantString(std::int32_t number) {
    return rt::getStaticClass().getConstantString(number);
}

// The caller checks the count with fits first. A wide value above 32767 is stored as a negative
// short.
rt::ShortArray* readShorts(EntryReader& reader, std::int32_t count, bool wide) {
    rt::ShortArray* array = rt::newShortArray(count);
    for (std::int32_t i = 0; i < count; ++i)
        rt::ShortArray::set(array, i, static_cast<std::int16_t>(wide ? reader.u16() : reader.u8()));
    return array;
}

rt::Object* element(rt::ObjectArray* array, std::int32_t index) {
    return rt::ObjectArray::get(array, index);
}

// The lists, blocks and extras after the race table. Nothing reads them, so
// a fault here leaves the tables before them as they are.
void readListsAndBlocks(EntryReader& reader) {
    // The lists come first: a u8 count, a u16 value per list, and then, per list, a u8 item count
    // and three u8 per item. That gives 3 bytes per list in the fits check.
    RaceTableStatics& s = raceTableStatics();
    std::int32_t lists = reader.u8();
    if (!reader.fits(lists, 3, "lists"))
        return;
    s.s_listValues = readShorts(reader, lists, true);
    s.s_listItems = rt::newObjectArray(lists);
    for (std::int32_t i = 0; i < lists; ++i) {
        std::int32_t items = reader.u8();
        if (!reader.fits(items, 3, "list items"))
            return;
        rt::ObjectArray::set(s.s_listItems, i, readShorts(reader, 3 * items, false));
    }
    std::int32_t blocks = reader.u8();
    // Each block takes a u16 value, lists + 1 flag bytes, a u8 count, a triple and 3 * lists
    // bytes, that is 7 + 4 * lists. With two lists that is 15 bytes per block.
    if (!reader.fits(blocks, 7 + 4 * static_cast<std::int64_t>(lists), "blocks"))
        return;
    s.s_blockFlags = rt::newObjectArray(blocks);
    s.s_blockCounts = rt::newByteArray(blocks);
    s.s_blockTriples = rt::newByteArray(3 * blocks);
    s.s_blockBytes = rt::newObjectArray(blocks);
    s.s_blockItemTriples = rt::newObjectArray(blocks);
    s.s_blockItemBytesA = rt::newObjectArray(blocks);
    s.s_blockItemBytesB = rt::newObjectArray(blocks);
    s.s_blockItemRows = rt::newObjectArray(blocks);
    s.s_blockItemValues = rt::newObjectArray(blocks);
    s.s_blockValues = readShorts(reader, blocks, true);
    for (std::int32_t i = 0; i < blocks; ++i)
        rt::ObjectArray::set(s.s_blockFlags, i, reader.byteArray(lists + 1));
    // The counts are kept because each later section is sized by them.
    std::vector<std::int32_t> counts(static_cast<std::size_t>(blocks));
    for (std::int32_t i = 0; i < blocks; ++i) {
        counts[static_cast<std::size_t>(i)] = reader.u8();
        rt::ByteArray::set(s.s_blockCounts, i, static_cast<std::int8_t>(counts[static_cast<std::size_t>(i)]));
        // A count above 127 would read back negative from the signed byte array. Reading stops
        // with only a log line, without marking the reader, so arrays made so far stay with null
        // elements.
        if (counts[static_cast<std::size_t>(i)] > kMaxBlockItems) {
            host::logf(host::LogCategory::Game,
                       "%s: block %d counts %d items, more than %d; the rest of the entry "
                       "is not read",
                       kTablesPackName, i, counts[static_cast<std::size_t>(i)], kMaxBlockItems);
            return;
        }
    }
    // The sum is taken in 64 bits. An item takes a u16 value, 3 triple bytes, two single bytes and
    // a u8 row count, which is 8 bytes.
    std::int64_t items = 0;
    for (std::int32_t count : counts)
        items += count;
    // Each item takes its value, triple, two bytes and its row count.
    if (!reader.fits(items, 8, "block items"))
        return;
    for (std::int32_t i = 0; i < blocks; ++i)
        rt::ObjectArray::set(s.s_blockItemValues, i,
                             readShorts(reader, counts[static_cast<std::size_t>(i)], true));
    for (std::int32_t i = 0; i < 3 * blocks; ++i)
        rt::ByteArray::set(s.s_blockTriples, i, static_cast<std::int8_t>(reader.u8()));
    for (std::int32_t i = 0; i < blocks; ++i)
        rt::ObjectArray::set(s.s_blockBytes, i, reader.byteArray(3 * lists));
    for (std::int32_t i = 0; i < blocks; ++i)
        rt::ObjectArray::set(s.s_blockItemTriples, i,
                             reader.byteArray(3 * counts[static_cast<std::size_t>(i)]));
    for (std::int32_t i = 0; i < blocks; ++i)
        rt::ObjectArray::set(s.s_blockItemBytesA, i, reader.byteArray(counts[static_cast<std::size_t>(i)]));
    for (std::int32_t i = 0; i < blocks; ++i)
        rt::ObjectArray::set(s.s_blockItemBytesB, i, reader.byteArray(counts[static_cast<std::size_t>(i)]));
    // This stops at the first block after the reader is cut. A row set's count is checked against
    // its 20 bytes before its ints are made.
    for (std::int32_t i = 0; i < blocks && reader.ok(); ++i) {
        std::int32_t count = counts[static_cast<std::size_t>(i)];
        rt::ObjectArray* rows = rt::newObjectArray(count);
        rt::ObjectArray::set(s.s_blockItemRows, i, rows);
        for (std::int32_t j = 0; j < count; ++j) {
            std::int32_t sets = reader.u8();
            if (!reader.fits(sets, kItemRowBytes, "block item rows"))
                return;
            // Slots 0 to 8 and 10 are s8, slot 9 is u16, and slots 11 and 12 are s32: 9 + 2 + 1 +
            // 8 = 20 bytes. Two sets make 26 ints from 40 bytes.
            rt::IntArray* row = rt::newIntArray(13 * sets);
            for (std::int32_t x = 0; x < 13 * sets; ++x) {
                std::int32_t slot = x % 13;
                std::int32_t value = slot >= 11 ? reader.s32() : slot == 9 ? reader.u16() : reader.s8();
                rt::IntArray::set(row, x, value);
            }
            rt::ObjectArray::set(rows, j, row);
        }
    }
    // The extras follow the same layout as the lists, with five u8 per item: a u8 count, a u16
    // value each, then per extra a u8 count and its items.
    std::int32_t extras = reader.u8();
    if (!reader.fits(extras, 3, "extras"))
        return;
    s.s_extraItems = rt::newObjectArray(extras);
    s.s_extraValues = readShorts(reader, extras, true);
    for (std::int32_t i = 0; i < extras; ++i) {
        std::int32_t count = reader.u8();
        if (!reader.fits(count, 5, "extra items"))
            return;
        rt::ObjectArray::set(s.s_extraItems, i, readShorts(reader, 5 * count, false));
    }
}

} // namespace

void readGameTables(EntryReader& reader) {
    RaceTableStatics& s = raceTableStatics();
    // Per chunk the entry holds a u16 value and a u8 record count, hence 3 bytes in the check. The
    // values of all chunks come first, then each chunk's records.
    std::int32_t chunks = reader.u8();
    if (!reader.fits(chunks, 3, "record chunks"))
        return;
    s.s_recordChunks = rt::newObjectArray(chunks);
    s.s_recordChunkValues = readShorts(reader, chunks, true);
    // There is one size per chunk, plus the total at index chunks, which recordCount reads.
    s.s_recordChunkSizes = rt::newShortArray(chunks + 1);
    s.s_recordBytes = rt::newObjectArray(chunks);
    std::int32_t total = 0;
    for (std::int32_t i = 0; i < chunks; ++i) {
        std::int32_t records = reader.u8();
        // A record is nine u8 fields and a u16, 11 bytes, stored in kRecordShorts shorts from
        // index kRecordShorts * j.
        if (!reader.fits(records, 11, "records"))
            return;
        rt::ShortArray* chunk = rt::newShortArray(kRecordShorts * records);
        for (std::int32_t j = 0; j < records; ++j) {
            for (std::int32_t f = 0; f < 9; ++f)
                rt::ShortArray::set(chunk, kRecordShorts * j + f, static_cast<std::int16_t>(reader.u8()));
            rt::ShortArray::set(chunk, kRecordShorts * j + 9, static_cast<std::int16_t>(reader.u16()));
        }
        rt::ObjectArray::set(s.s_recordChunks, i, chunk);
        rt::ShortArray::set(s.s_recordChunkSizes, i, static_cast<std::int16_t>(records));
        rt::ObjectArray::set(s.s_recordBytes, i, rt::newObjectArray(records));
        total += records;
    }
    rt::ShortArray::set(s.s_recordChunkSizes, chunks, static_cast<std::int16_t>(total));
    // The byte strings follow all chunks, in chunk and record order. Each is a u8 length and then
    // that many bytes, checked one at a time.
    for (std::int32_t i = 0; i < chunks; ++i) {
        auto* strings = static_cast<rt::ObjectArray*>(element(s.s_recordBytes, i));
        for (std::int32_t j = 0; j < rt::ShortArray::get(s.s_recordChunkSizes, i); ++j) {
            std::int32_t length = reader.u8();
            if (!reader.fits(length, 1, "record bytes"))
                return;
            rt::ObjectArray::set(strings, j, reader.byteArray(length));
        }
    }
    // A race row is kRaceRowValues s8 values; value 0 is the row's track and value 1 its event
    // entry.
    std::int32_t rows = reader.u8();
    if (!reader.fits(rows, kRaceRowValues, "race rows"))
        return;
    s.s_raceTable = rt::newShortArray(kRaceRowValues * rows);
    for (std::int32_t i = 0; i < kRaceRowValues * rows; ++i)
        rt::ShortArray::set(s.s_raceTable, i, static_cast<std::int16_t>(reader.s8()));
    // Faults in the lists and blocks mark this same reader, so the caller still sees them through
    // reader.ok().
    readListsAndBlocks(reader);
}

namespace {

// U31 clears the top bit, so 0xFFFFFFFF reads as 0x7FFFFFFF.
std::int32_t readEventField(EntryReader& reader, EventFieldEncoding encoding) {
    switch (encoding) {
    case EventFieldEncoding::U8:
        return reader.u8();
    case EventFieldEncoding::S8:
        return reader.s8();
    case EventFieldEncoding::U16:
        return reader.u16();
    case EventFieldEncoding::S16:
        return reader.s16();
    case EventFieldEncoding::U31:
        return reader.s32() & 0x7FFFFFFF;
    case EventFieldEncoding::S32:
        return reader.s32();
    }
    return 0;
}

// `count` records of `fields` into `into`, record k from int `stride` x k on.
void readFieldRecords(EntryReader& reader, std::span<const EventFieldEncoding> fields, std::int32_t count,
                      std::int32_t stride, rt::IntArray* into) {
    // A stride longer than the field count leaves the extra ints untouched. For objects (5 fields,
    // stride 6), record 2 fills ints 12 to 16 and int 17 stays 0.
    for (std::int32_t k = 0; k < count; ++k)
        for (std::size_t f = 0; f < fields.size(); ++f)
            rt::IntArray::set(into, stride * k + static_cast<std::int32_t>(f),
                              readEventField(reader, fields[f]));
}

// An existing slot is reused when it has at least `length` elements; otherwise a new one replaces
// it, and the old slot's elements are not carried over.
rt::ObjectArray* ensureSlot(rt::ObjectArray* table, std::int32_t index, std::int32_t length) {
    auto* slot = static_cast<rt::ObjectArray*>(element(table, index));
    if (!slot || slot->length() < length) {
        slot = rt::newObjectArray(length);
        rt::ObjectArray::set(table, index, slot);
    }
    return slot;
}

// The readers of an event entry's parts. Each answers whether the entry's
// read goes on; what a part read before a fault stays.

bool readPathPoints(EntryReader& reader, std::int32_t entry) {
    // Each point takes 16 bytes. Points are read one after another, but stored by field: table f
    // of the entry holds field f of every point.
    static_assert(kPathPointFields.size() == kPathFields);
    EventStatics& s = eventStatics();
    const std::int32_t points = reader.u8();
    if (!reader.fits(points, eventFieldsBytes(kPathPointFields), "path points"))
        return false;
    rt::IntArray* fields[kPathFields];
    for (std::int32_t f = 0; f < kPathFields; ++f) {
        fields[f] = rt::newIntArray(points);
        rt::ObjectArray::set(s.*kPathFieldTables[f], entry, fields[f]);
    }
    for (std::int32_t p = 0; p < points; ++p)
        for (std::int32_t f = 0; f < kPathFields; ++f)
            rt::IntArray::set(fields[f], p,
                              readEventField(reader, kPathPointFields[static_cast<std::size_t>(f)]));
    return true;
}

// The per-variant tables of `entry`, for `variants` variants.
void makeVariantTables(std::int32_t entry, std::int32_t variants) {
    // These arrays replace the entry's previous ones. The count arrays start at 0, so a section
    // that sets nothing reads as empty.
    EventStatics& s = eventStatics();
    auto* rows = rt::newObjectArray(variants);
    auto* lists = rt::newObjectArray(variants);
    auto* objects = rt::newObjectArray(variants);
    auto* triggers = rt::newObjectArray(variants);
    rt::IntArray* listCounts = rt::newIntArray(variants);
    rt::IntArray* objectCounts = rt::newIntArray(variants);
    rt::IntArray* triggerCounts = rt::newIntArray(variants);
    rt::ObjectArray::set(s.s_eventRows, entry, rows);
    rt::ObjectArray::set(s.s_eventLists, entry, lists);
    rt::ObjectArray::set(s.s_eventObjects, entry, objects);
    rt::ObjectArray::set(s.s_dynamicTriggers, entry, triggers);
    rt::ObjectArray::set(s.s_eventListCounts, entry, listCounts);
    rt::ObjectArray::set(s.s_eventObjectCounts, entry, objectCounts);
    rt::ObjectArray::set(s.s_dynamicTriggerCounts, entry, triggerCounts);
}

// The variant being read: its entry, which indexes the per-variant tables,
// its track, which indexes the short tables, its number and their count.
struct Variant {
    std::int32_t entry;
    std::int32_t track;
    std::int32_t index;
    std::int32_t count;
};

// Sets element `variant.index` of the per-variant table `table` of the entry.
void setVariant(rt::ObjectArray* table, const Variant& variant, rt::Object* value) {
    // element(table, entry) is the array that makeVariantTables made for this entry.
    rt::ObjectArray::set(static_cast<rt::ObjectArray*>(element(table, variant.entry)), variant.index, value);
}
void setVariantCount(rt::ObjectArray* counts, const Variant& variant, std::int32_t value) {
    rt::IntArray::set(static_cast<rt::IntArray*>(element(counts, variant.entry)), variant.index, value);
}

bool readEventRow(EntryReader& reader, const Variant& variant) {
    // No fits check is done here: a row cut short reads zeros and marks the reader, which
    // readEventEntry tests after the variant.
    rt::IntArray* values = rt::newIntArray(static_cast<std::int32_t>(kEventRowFields.size()));
    readFieldRecords(reader, kEventRowFields, 1, values->length(), values);
    setVariant(eventStatics().s_eventRows, variant, values);
    return true;
}

// A u8 count of records of `fields`, `stride` ints each, into the variant's
// element of the per-variant table `records`, and the count into `counts`.
bool readVariantRecords(EntryReader& reader, const Variant& variant,
                        std::span<const EventFieldEncoding> fields, std::int32_t stride,
                        rt::ObjectArray* counts, rt::ObjectArray* records, const char* field) {
    // The check covers the stored bytes only, since the stride can exceed the field count.
    const std::int32_t items = reader.u8();
    if (!reader.fits(items, eventFieldsBytes(fields), field))
        return false;
    setVariantCount(counts, variant, items);
    rt::IntArray* values = rt::newIntArray(stride * items);
    readFieldRecords(reader, fields, items, stride, values);
    setVariant(records, variant, values);
    return true;
}

bool readEventList(EntryReader& reader, const Variant& variant) {
    const EventStatics& s = eventStatics();
    return readVariantRecords(reader, variant, kEventListItemFields,
                              static_cast<std::int32_t>(kEventListItemFields.size()), s.s_eventListCounts,
                              s.s_eventLists, "event list");
}

bool readEventObjects(EntryReader& reader, const Variant& variant) {
    const EventStatics& s = eventStatics();
    return readVariantRecords(reader, variant, kEventObjectFields, kEventObjectInts, s.s_eventObjectCounts,
                              s.s_eventObjects, "event objects");
}

bool skipEventItems(EntryReader& reader) {
    const std::int32_t items = reader.u8();
    if (!reader.fits(items, kSkippedEventItemBytes, "skipped event items"))
        return false;
    reader.skip(kSkippedEventItemBytes * items);
    return true;
}

// A variant without dynamic triggers keeps a count of 0 and a null table.
bool readDynamicTriggers(EntryReader& reader, const Variant& variant) {
    EventStatics& s = eventStatics();
    // A count of 0 returns before the check, leaving the count 0 and the table null.
    const std::int32_t items = reader.u8();
    if (items == 0)
        return true;
    if (!reader.fits(items, kDynamicTriggerBytes, "dynamic triggers"))
        return false;
    setVariantCount(s.s_dynamicTriggerCounts, variant, items);
    rt::IntArray* entries = rt::newIntArray(items);
    for (std::int32_t k = 0; k < items; ++k)
        rt::IntArray::set(entries, k, reader.s32());
    setVariant(s.s_dynamicTriggers, variant, entries);
    return true;
}

// The short table goes by track, not by entry; a count below 1 reads nothing.
bool readShortTable(EntryReader& reader, const Variant& variant) {
    // The count is signed, so 0 or a negative count reads nothing and sets nothing.
    const std::int32_t shorts = reader.s16();
    if (shorts < 1)
        return true;
    if (!reader.fits(shorts, kVariantShortBytes, "variant shorts"))
        return false;
    rt::ShortArray* table = rt::newShortArray(shorts);
    for (std::int32_t k = 0; k < shorts; ++k)
        rt::ShortArray::set(table, k, static_cast<std::int16_t>(reader.s16()));
    // The track's slot is sized by the variant count, so this variant's table lands at its own
    // index.
    rt::ObjectArray::set(ensureSlot(eventStatics().s_variantShorts, variant.track, variant.count),
                         variant.index, table);
    return true;
}

// Each section reads from where the previous one stopped, so the order of kEventVariantSections is
// the entry's byte order.
bool readVariantSection(EventVariantSection section, EntryReader& reader, const Variant& variant) {
    switch (section) {
    case EventVariantSection::Row:
        return readEventRow(reader, variant);
    case EventVariantSection::List:
        return readEventList(reader, variant);
    case EventVariantSection::Objects:
        return readEventObjects(reader, variant);
    case EventVariantSection::SkippedItems:
        return skipEventItems(reader);
    case EventVariantSection::DynamicTriggers:
        return readDynamicTriggers(reader, variant);
    case EventVariantSection::Shorts:
        return readShortTable(reader, variant);
    }
    return false;
}

// One event entry; `typeFlags` and `typeVariants` note, by (row, type), the
// last variant of each indexed type that was read whole.
void readEventEntry(EntryReader& reader, std::int32_t entry, std::int32_t track, std::int32_t row,
                    std::vector<std::int8_t>& typeFlags, std::vector<std::int8_t>& typeVariants) {
    // The entry and track index the six-slot tables, so they must be 0..kTrackCount-1.
    RT_VERIFY(entry >= 0 && entry < kTrackCount && track >= 0 && track < kTrackCount);
    if (!readPathPoints(reader, entry))
        return;
    const std::int32_t variants = reader.u8();
    // A variant takes at least 29 + 4 + 2 = 35 bytes, so three variants need at least 105 bytes
    // left. Longer sections are checked one by one.
    if (!reader.fits(variants, kLeastVariantBytes, "variants"))
        return;
    makeVariantTables(entry, variants);
    for (std::int32_t j = 0; j < variants; ++j) {
        const Variant variant{entry, track, j, variants};
        for (EventVariantSection section : kEventVariantSections)
            if (!readVariantSection(section, reader, variant))
                return;
        // The type is noted only for a variant read in full.
        if (!reader.ok())
            return;
        // Field 0 is a U8, so the type is 0..255, and only types below kIndexedEventTypes are
        // indexed. A later variant of the same type on this row replaces the earlier one's index.
        const std::int32_t type = rt::IntArray::get(eventRow(entry, j), kEventTypeField);
        if (type < kIndexedEventTypes) {
            auto at = static_cast<std::size_t>(kIndexedEventTypes * row + type);
            typeFlags[at] = 1;
            typeVariants[at] = static_cast<std::int8_t>(j);
        }
    }
}

void buildEventsByType(const std::vector<std::int8_t>& typeFlags,
                       const std::vector<std::int8_t>& typeVariants, std::int32_t rows) {
    EventStatics& s = eventStatics();
    // For each type, every row that flagged it gives one (row, variant) byte pair, in row order.
    // If rows 0 and 3 flagged Laps, Laps gets two pairs: (0, v0) and (3, v3).
    for (std::int32_t type = 0; type < kIndexedEventTypes; ++type) {
        std::int32_t count = 0;
        for (std::int32_t r = 0; r < rows; ++r)
            count += typeFlags[static_cast<std::size_t>(kIndexedEventTypes * r + type)];
        rt::ObjectArray* pairs = rt::newObjectArray(count);
        std::int32_t next = 0;
        for (std::int32_t r = 0; r < rows; ++r) {
            auto at = static_cast<std::size_t>(kIndexedEventTypes * r + type);
            if (!typeFlags[at])
                continue;
            rt::ByteArray* pair = rt::newByteArray(2);
            rt::ByteArray::set(pair, 0, static_cast<std::int8_t>(r));
            rt::ByteArray::set(pair, 1, typeVariants[at]);
            rt::ObjectArray::set(pairs, next++, pair);
        }
        rt::ObjectArray::set(s.s_eventsByType, type, pairs);
    }
}

void createEventTables() {
    EventStatics& s = eventStatics();
    // All per-entry tables are replaced on each call; the per-track short table is made only once
    // and kept across loads.
    for (rt::ObjectArray* EventStatics::*table : kPathFieldTables)
        s.*table = rt::newObjectArray(kTrackCount);
    for (rt::ObjectArray** table : {&s.s_eventRows, &s.s_eventLists, &s.s_eventObjects, &s.s_dynamicTriggers,
                                    &s.s_eventListCounts, &s.s_eventObjectCounts, &s.s_dynamicTriggerCounts})
        *table = rt::newObjectArray(kTrackCount);
    if (!s.s_variantShorts)
        s.s_variantShorts = rt::newObjectArray(kTrackCount);
}

// The event row of a by-type pair (race row, variant).
rt::IntArray* pairRow(rt::ObjectArray* pairs, std::int32_t k) {
    // The pair's row leads through race value 1 to its event entry, and the variant picks the row
    // within that entry.
    auto* pair = static_cast<rt::ByteArray*>(element(pairs, k));
    return eventRow(raceRowValue(eventPairRow(pair), 1), eventPairVariant(pair));
}

// This answers 0 for an index out of range or an entry never read.
std::int32_t variantCount(std::int32_t index) {
    const rt::ObjectArray* rows = eventStatics().s_eventRows;
    const auto* variants = static_cast<const rt::ObjectArray*>(
        rows && index >= 0 && index < rows->length() ? rt::ObjectArray::get(rows, index) : nullptr);
    return rt::lengthOf(variants);
}

// A row that names an entry is raced with the events at its own number
// (the event slots take the row as the race's track) and chosen in the
// menus with those at its track: where two rows share an entry, another row
// must have named these. A row whose events are not there, or hold fewer
// variants than its entry lists, could only be raced on nothing.
std::string unracedEventsProblem() {
    // Example: row 2 names entry 4 with 3 variants and track 1. If the events at track 1 hold
    // none, this reports row 2.
    for (std::int32_t r = 0; r < raceRowCount(); ++r) {
        const std::int32_t entry = raceRowValue(r, 1);
        if (entry < 0 || entry >= kTrackCount)
            continue;
        const std::int32_t variants = variantCount(entry);
        // Rows past the sixth are only chosen in the menus.
        for (std::int32_t index : {r < kTrackCount ? r : entry, raceRowValue(r, 0)}) {
            if (variantCount(index) >= variants)
                continue;
            return "race row " + std::to_string(r) + " names entry " + std::to_string(entry) + " with " +
                   std::to_string(variants) + " variants, and the events at " + std::to_string(index) +
                   " hold " + std::to_string(variantCount(index)) + "; no row names an entry for them";
        }
    }
    return {};
}

} // namespace

// This reads one entry on its own: the by-type flags are sized for row = entry and dropped
// afterwards, so the by-type and progress tables stay as they were.
void readEventEntry(EntryReader& reader, std::int32_t entry, std::int32_t track) {
    EventStatics& s = eventStatics();
    if (!s.s_eventRows)
        createEventTables();
    std::vector<std::int8_t> typeFlags(static_cast<std::size_t>(kIndexedEventTypes * (entry + 1)));
    std::vector<std::int8_t> typeVariants(typeFlags.size());
    readEventEntry(reader, entry, track, entry, typeFlags, typeVariants);
}

std::string loadTablesFromPack157() {
    packOpen(constantString(rt::constants::kGameTablesPack));
    // The reader holds the entry's bytes, so the stream can be closed before parsing.
    EntryReader reader = EntryReader::ofEntry(0, kTablesPackName);
    closeStream();
    readGameTables(reader);
    if (!reader.ok())
        return "entry 0: " + reader.fault();
    if (raceRowCount() == 0)
        return "entry 0 holds no race rows";
    // The tracks' wire models and the event tables have six slots, which a
    // row's track and entry index. Rows may share an entry or a track; the
    // events' load checks that each row finds the events it races.
    for (std::int32_t r = 0; r < raceRowCount(); ++r) {
        const std::int32_t track = raceRowValue(r, 0);
        const std::int32_t entry = raceRowValue(r, 1);
        // An entry of -1 is allowed: such a row has no events, and the events load skips it.
        if (track >= 0 && track < kTrackCount && entry >= -1 && entry < kTrackCount)
            continue;
        return "entry 0: race row " + std::to_string(r) + " names entry " + std::to_string(entry) +
               " and track " + std::to_string(track) + ", outside 0.." + std::to_string(kTrackCount - 1);
    }
    return {};
}

std::string loadTablesFromPack159() {
    EventStatics& s = eventStatics();
    createEventTables();
    s.s_eventsByType = rt::newObjectArray(kIndexedEventTypes);
    const std::int32_t rows = raceRowCount();
    std::vector<std::int8_t> typeFlags(static_cast<std::size_t>(kIndexedEventTypes * rows));
    std::vector<std::int8_t> typeVariants(typeFlags.size());
    std::string problem;
    packOpen(constantString(rt::constants::kEventPack));
    // Rows that share an entry read it again, and the later read replaces the earlier tables.
    for (std::int32_t r = 0; r < rows; ++r) {
        std::int32_t track = raceRowValue(r, 0);
        std::int32_t entry = raceRowValue(r, 1);
        if (entry == -1)
            continue;
        if (entry < 0 || entry >= kTrackCount || track < 0 || track >= kTrackCount) {
            host::logf(host::LogCategory::Game,
                       "%s: race row %d names entry %d and track %d, outside 0..%d; skipped", kEventPackName,
                       r, entry, track, kTrackCount - 1);
            continue;
        }
        EntryReader reader = EntryReader::ofEntry(entry, kEventPackName);
        readEventEntry(reader, entry, track, r, typeFlags, typeVariants);
        // Only the first fault is kept, and the other rows are still read.
        if (!reader.ok() && problem.empty())
            problem = "entry " + std::to_string(entry) + ": " + reader.fault();
    }
    closeStream();
    // The raced-events check runs only when no entry faulted.
    if (problem.empty())
        problem = unracedEventsProblem();
    // The by-type pairs, progress tables and records are built even when a problem is returned,
    // from the variants read in full.
    buildEventsByType(typeFlags, typeVariants, rows);
    buildProgressTables();
    loadRecordB();
    loadRecordA();
    return problem;
}

std::string loadTablesFromPack161() {
    // The zone entry is picked by the current event's track.
    std::int32_t track = getEventTrack(eventSlotStatics().s_currentEvent);
    packOpen(constantString(rt::constants::kZonePack));
    EntryReader reader = EntryReader::ofEntry(track, kZonePackName);
    closeStream();
    if (!reader.ok())
        return "entry " + std::to_string(track) + ": " + reader.fault();
    readZones(reader);
    return {};
}

void readZones(EntryReader& reader) {
    EventStatics& s = eventStatics();
    // An entry too short for its count is an empty table.
    std::int32_t count = reader.remaining() >= 2 ? reader.s16be() : 0;
    if (count < 0)
        count = 0;
    // An entry shorter than its count ends the zones where its data ends:
    // those read stay and the rest are zero, as the table is made whole
    // first.
    s.s_trackZoneCount = count;
    s.s_trackZones = rt::newShortArray(3 * count);
    for (std::int32_t zone = 0; zone < count && reader.remaining() >= kZoneBytes; ++zone) {
        rt::ShortArray::set(s.s_trackZones, 3 * zone, static_cast<std::int16_t>(reader.u16be()));
        rt::ShortArray::set(s.s_trackZones, 3 * zone + 1, static_cast<std::int16_t>(reader.s8()));
        rt::ShortArray::set(s.s_trackZones, 3 * zone + 2, static_cast<std::int16_t>(reader.s8()));
    }
}

// The id is walked through the chunk sizes. With sizes 5 and 10, id 12 passes chunk 0 (12 - 5 = 7)
// and answers record 7 of chunk 1. Past the last chunk, the answer is -1.
std::int32_t getRecordShort(std::int32_t id, std::int32_t column) {
    const RaceTableStatics& s = raceTableStatics();
    if (id < 0 || !s.s_recordChunks || !s.s_recordChunkSizes)
        return -1;
    for (std::int32_t block = 0; block < s.s_recordChunks->length(); ++block) {
        std::int32_t size = rt::ShortArray::get(s.s_recordChunkSizes, block);
        if (id < size)
            return rt::ShortArray::get(static_cast<rt::ShortArray*>(element(s.s_recordChunks, block)),
                                       column + id * kRecordShorts);
        id -= size;
    }
    return -1;
}

std::int32_t recordCount() {
    const rt::ShortArray* sizes = raceTableStatics().s_recordChunkSizes;
    // The total is stored as a short; the mask reads it back as 0..65535.
    return sizes && sizes->length() > 0 ? rt::ShortArray::get(sizes, sizes->length() - 1) & 0xFFFF : 0;
}

std::int32_t raceRowCount() {
    const rt::ShortArray* table = raceTableStatics().s_raceTable;
    return table ? table->length() / kRaceRowValues : 0;
}

std::int32_t raceRowValue(std::int32_t row, std::int32_t field) {
    return rt::ShortArray::get(raceTableStatics().s_raceTable, kRaceRowValues * row + field);
}

std::int32_t eventPairRow(const rt::ByteArray* pair) {
    // The byte is stored signed, so row 200 is kept as -56 and the mask gives 200 again.
    return rt::ByteArray::get(pair, 0) & 0xFF;
}

std::int32_t eventPairVariant(const rt::ByteArray* pair) {
    return rt::ByteArray::get(pair, 1) & 0xFF;
}

// This answers null before the events are loaded, for an entry or variant out of range, or for an
// entry that was never read.
rt::IntArray* eventRow(std::int32_t entry, std::int32_t variant) {
    const EventStatics& s = eventStatics();
    if (!s.s_eventRows || entry < 0 || entry >= s.s_eventRows->length())
        return nullptr;
    auto* rows = static_cast<rt::ObjectArray*>(element(s.s_eventRows, entry));
    if (!rows || variant < 0 || variant >= rows->length())
        return nullptr;
    return static_cast<rt::IntArray*>(element(rows, variant));
}

void buildProgressTables() {
    const EventStatics& s = eventStatics();
    if (!s.s_eventsByType)
        return;
    SaveRecordStatics& records = saveRecordStatics();
    auto eventsOf = [&](EventType type) {
        return static_cast<rt::ObjectArray*>(element(s.s_eventsByType, eventTypeNumber(type)));
    };
    // Fields 1 to 3 of each Distance row go three per event, in by-type order: event k fills ints
    // 3k to 3k + 2.
    auto* bestTimes = eventsOf(EventType::Distance);
    std::int32_t timed = rt::lengthOf(bestTimes);
    records.s_eventBestTimes = rt::newIntArray(3 * timed);
    for (std::int32_t k = 0; k < timed; ++k) {
        rt::IntArray* row = pairRow(bestTimes, k);
        for (std::int32_t i = 0; i < 3; ++i)
            rt::IntArray::set(records.s_eventBestTimes, 3 * k + i, rt::IntArray::get(row, 1 + i));
    }
    // These keep field 1 of each event row of the given type, one int per by-type pair.
    auto references = [&](EventType type) {
        auto* pairs = eventsOf(type);
        std::int32_t count = rt::lengthOf(pairs);
        rt::IntArray* values = rt::newIntArray(count);
        for (std::int32_t k = 0; k < count; ++k)
            rt::IntArray::set(values, k, rt::IntArray::get(pairRow(pairs, k), 1));
        return values;
    };
    records.s_eventRefs4 = references(EventType::StopAndGo);
    records.s_eventRefs5 = references(EventType::Points);
}

void loadStartupRaceData() {
    (void)loadTablesFromPack157();
    loadRacerDefinitions();
    // A problem in the events ends the run and returns before any track arrays are loaded.
    if (std::string problem = loadTablesFromPack159(); !problem.empty()) {
        rt::String* events = constantString(rt::constants::kEventPack);
        endRunWithBrokenData(events ? events->toUtf8() : std::string("(no pack)"), problem);
        return;
    }
    for (std::int32_t row = 0; row < raceRowCount(); ++row)
        loadTrackArrays(raceRowValue(row, 0));
}

RaceDataProblem checkRaceData() {
    auto fileOf = [](std::int32_t pack) {
        rt::String* name = constantString(pack);
        return name ? name->toUtf8() : std::string("(no pack)");
    };
    // The racer data is checked only when the tables load cleanly; an empty problem string means
    // the racer data is sound.
    if (std::string problem = loadTablesFromPack157(); !problem.empty())
        return {fileOf(rt::constants::kGameTablesPack), problem};
    loadRacerDefinitions();
    return {fileOf(rt::constants::kRacerPack), racerDataProblem()};
}

} // namespace game
