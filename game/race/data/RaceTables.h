#pragma once
// The game's tables that belong to no single track: the 10-short records
// (racers among them) and the race table from entry 0 of the game tables
// pack (constant string 157); the event tables from the event pack (159),
// one entry per race row; and the current track's zones from the zone pack
// (161).
//
// Game tables entry 0 (little-endian): P chunks (u8) and their values
// (P x u16); per chunk k records (u8) of 9 x u8 and a u16; per record a
// byte string (u8 length); R race rows of 8 x s8 (field 0 the track, field
// 1 the event entry or -1); then lists, blocks and extras that the game
// keeps and nothing reads. A block item count of 128 or more stops the read
// of that rest, logged, and the tables before it stay.
//
// Event entry e (EventEntryLayout.h): path points, variants, per variant
// the event row, its list, objects, skipped items, dynamic triggers and
// short table. Tables are indexed by the entry (the short tables by the
// track). Rows may share an entry, which is then read once for each, the
// later replacing the earlier, or a track. A row is raced with the events
// at its own number and chosen in the menus with those at its track, so
// every row that names an entry must find events there with as many
// variants as its entry lists (another row named them), or the events are
// refused. A row whose entry or track lies outside 0..5 refuses the game
// tables (the event load skips it, logged).
//
// Zone entry (big-endian, through a data input stream): s16 n (a negative
// count is 0), then n zones of u16, s8, s8. An entry shorter than its count
// keeps the zones read and the rest of its table zero, unsaid, as a stream
// that ends ends the reading.
//
// The event entries' counts are checked against the entry's bytes as for
// tracks (TrackData.h); a zone entry's count is not (see above).
// Game thread only.
#include "runtime/Array.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"

#include <cstdint>
#include <string>

namespace game {

inline constexpr std::int32_t kRecordShorts = 10;
inline constexpr std::int32_t kRaceRowValues = 8;
inline constexpr std::int32_t kPathFields = 10;

struct RaceTableStatics {
    // Per chunk: short[10k] of records, its value, and per record a byte[].
    rt::ObjectArray* s_recordChunks = nullptr;
    rt::ShortArray* s_recordChunkValues = nullptr; // Kept as the game keeps it; nothing reads it.
    // short[P + 1]: each chunk's record count, then their total (up to
    // 255 x 255, so read it through `recordCount`).
    rt::ShortArray* s_recordChunkSizes = nullptr;
    rt::ObjectArray* s_recordBytes = nullptr;
    // The race table, 8 values per row: [0] track, [1] event entry, [2] icon,
    // [3] second display value, [7] opponent filter.
    rt::ShortArray* s_raceTable = nullptr;
    // Lists, blocks and extras: kept, read by nobody.
    rt::ShortArray* s_listValues = nullptr;        // Kept as the game keeps it; nothing reads it.
    rt::ObjectArray* s_listItems = nullptr;        // Kept as the game keeps it; nothing reads it.
    rt::ObjectArray* s_blockFlags = nullptr;       // Kept as the game keeps it; nothing reads it.
    rt::ByteArray* s_blockCounts = nullptr;        // Kept as the game keeps it; nothing reads it.
    rt::ByteArray* s_blockTriples = nullptr;       // Kept as the game keeps it; nothing reads it.
    rt::ObjectArray* s_blockBytes = nullptr;       // Kept as the game keeps it; nothing reads it.
    rt::ObjectArray* s_blockItemTriples = nullptr; // Kept as the game keeps it; nothing reads it.
    rt::ObjectArray* s_blockItemBytesA = nullptr;  // Kept as the game keeps it; nothing reads it.
    rt::ObjectArray* s_blockItemBytesB = nullptr;  // Kept as the game keeps it; nothing reads it.
    rt::ObjectArray* s_blockItemRows = nullptr;    // Kept as the game keeps it; nothing reads it.
    rt::ShortArray* s_blockValues = nullptr;       // Kept as the game keeps it; nothing reads it.
    rt::ObjectArray* s_blockItemValues = nullptr;  // Kept as the game keeps it; nothing reads it.
    rt::ObjectArray* s_extraItems = nullptr;       // Kept as the game keeps it; nothing reads it.
    rt::ShortArray* s_extraValues = nullptr;       // Kept as the game keeps it; nothing reads it.

    RT_REFERENCE_FIELDS(RaceTableStatics, rt::NoReferenceBase, s_recordChunks, s_recordChunkValues,
                        s_recordChunkSizes, s_recordBytes, s_raceTable, s_listValues, s_listItems,
                        s_blockFlags, s_blockCounts, s_blockTriples, s_blockBytes, s_blockItemTriples,
                        s_blockItemBytesA, s_blockItemBytesB, s_blockItemRows, s_blockValues,
                        s_blockItemValues, s_extraItems, s_extraValues)
};

struct EventStatics {
    // The ten fields of the path points: Object[6] by entry, each int[n] by
    // path point (`kPathFieldTables` reaches them by number).
    rt::ObjectArray* s_pathField0 = nullptr;
    rt::ObjectArray* s_pathField1 = nullptr;
    rt::ObjectArray* s_pathField2 = nullptr;
    rt::ObjectArray* s_pathField3 = nullptr;
    rt::ObjectArray* s_pathField4 = nullptr;
    rt::ObjectArray* s_pathField5 = nullptr;
    rt::ObjectArray* s_pathField6 = nullptr;
    rt::ObjectArray* s_pathField7 = nullptr;
    rt::ObjectArray* s_pathField8 = nullptr;
    rt::ObjectArray* s_pathField9 = nullptr;
    // Object[6] by entry, each Object[v] by variant of int[17].
    rt::ObjectArray* s_eventRows = nullptr;
    // Object[6] by entry of Object[v] (int[3c], int[6d], int[h]) and of
    // int[v] counts.
    rt::ObjectArray* s_eventLists = nullptr;
    rt::ObjectArray* s_eventObjects = nullptr;
    rt::ObjectArray* s_dynamicTriggers = nullptr;
    rt::ObjectArray* s_eventListCounts = nullptr;
    rt::ObjectArray* s_eventObjectCounts = nullptr;
    rt::ObjectArray* s_dynamicTriggerCounts = nullptr;
    // Object[6] by track of Object[v] of short[q].
    rt::ObjectArray* s_variantShorts = nullptr;
    // Object[7] by event type of byte[n][2] pairs (race row, variant).
    rt::ObjectArray* s_eventsByType = nullptr;
    // The current track's zones: three shorts each.
    std::int32_t s_trackZoneCount = 0;      // Kept as the game keeps it; nothing reads it.
    rt::ShortArray* s_trackZones = nullptr; // Kept as the game keeps it; nothing reads it.

    RT_REFERENCE_FIELDS(EventStatics, rt::NoReferenceBase, s_pathField0, s_pathField1, s_pathField2,
                        s_pathField3, s_pathField4, s_pathField5, s_pathField6, s_pathField7, s_pathField8,
                        s_pathField9, s_eventRows, s_eventLists, s_eventObjects, s_dynamicTriggers,
                        s_eventListCounts, s_eventObjectCounts, s_dynamicTriggerCounts, s_variantShorts,
                        s_eventsByType, s_trackZones)
};

// The path point fields by number, 0 to 9.
inline constexpr rt::ObjectArray* EventStatics::*kPathFieldTables[kPathFields] = {
    &EventStatics::s_pathField0, &EventStatics::s_pathField1, &EventStatics::s_pathField2,
    &EventStatics::s_pathField3, &EventStatics::s_pathField4, &EventStatics::s_pathField5,
    &EventStatics::s_pathField6, &EventStatics::s_pathField7, &EventStatics::s_pathField8,
    &EventStatics::s_pathField9};

inline RaceTableStatics& raceTableStatics() {
    return rt::statics<RaceTableStatics>();
}
inline EventStatics& eventStatics() {
    return rt::statics<EventStatics>();
}

// Each is named by the constant string that names its pack (157 the game
// tables, 159 the events, 161 the track zones). Entry 0 of the game tables
// pack; answers what is broken in it (a cut or lying count, no race rows),
// empty when it is sound.
std::string loadTablesFromPack157();
// The event entry of every race row, then the by-type lists, the progress
// tables and the two event records; answers the first entry's fault (cut,
// a lying count, not readable), empty when every entry read whole.
std::string loadTablesFromPack159();
// The zones of the current event's track; answers why the entry cannot be
// read, empty when it can.
std::string loadTablesFromPack161();

class EntryReader;
// The readers of one entry, for the loaders above and for tests: the game
// tables, event entry `entry` (0..5) of `track` (0..5), and zones.
void readGameTables(EntryReader& reader);
void readEventEntry(EntryReader& reader, std::int32_t entry, std::int32_t track);
// A zone entry: the zones its data holds, up to its count.
void readZones(EntryReader& reader);

// Field `column` of record `id` of the 10-short records; -1 for a negative
// id or one past the last record.
std::int32_t getRecordShort(std::int32_t id, std::int32_t column);
// The number of records of every chunk: the last element of
// `s_recordChunkSizes`, read unsigned, as 255 chunks of 255 records pass a
// short's range; 0 without the table.
std::int32_t recordCount();
// The number of race rows.
std::int32_t raceRowCount();
// Field `field` of race row `row`.
std::int32_t raceRowValue(std::int32_t row, std::int32_t field);
// The fields of a race row that give the event slot its two icons
// (`s_eventIcon`, `s_eventIcon2`).
inline constexpr std::int32_t kRaceRowIconField = 2;
inline constexpr std::int32_t kRaceRowIcon2Field = 3;
// The event row of `entry` and `variant`, null when there is none.
rt::IntArray* eventRow(std::int32_t entry, std::int32_t variant);
// The race row and the variant of a by-type pair (`s_eventsByType`): its two
// bytes, unsigned, as the event pack counts rows and variants up to 255.
std::int32_t eventPairRow(const rt::ByteArray* pair);
std::int32_t eventPairVariant(const rt::ByteArray* pair);

// The saved event tables from the by-type lists: the three best times of
// each type-1 event (fields 1 to 3 of its row) in `s_eventBestTimes`, and
// the references of the type-4 and type-5 events (field 1) in
// `s_eventRefs4` and `s_eventRefs5` (SaveRecords.h).
void buildProgressTables();

// The race data that start-up loads, in order: the game tables, the racer
// definitions, the event tables (which read the saved event records), and
// the wire model of every race row's track. A broken event entry ends the
// run as broken data, naming the event pack.
void loadStartupRaceData();
// A broken file of the race data: the file (its pack's name, "/racers.pak")
// and what is wrong ("racer 3 has a cut entry"); `what` is empty when the data
// are sound.
struct RaceDataProblem {
    std::string file;
    std::string what;
};
// Loads the game tables and the racer definitions and answers the first
// file broken among them. Start-up runs it before the game so that broken
// tables or racers end the program with the broken-data status.
RaceDataProblem checkRaceData();

} // namespace game
