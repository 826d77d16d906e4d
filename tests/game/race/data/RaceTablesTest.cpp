// The game tables, the event tables and the zones load from datakit's
// entries; records are found across chunks; broken counts stop inside the
// entry.

#include "game/race/data/RaceTables.h"
#include "game/data/EventSlots.h"
#include "game/data/SaveRecords.h"
#include "game/frontend/PreRaceSelection.h"
#include "game/race/data/EntryReader.h"
#include "game/race/data/EventRowLayout.h"
#include "game/race/data/EventType.h"
#include "runtime/checks.h"
#include "tests/game/data/SavedProgressFixture.h"
#include "tests/game/race/RaceDataFixture.h"
#include "tools/datakit/EventPackWriter.h"
#include "tools/datakit/GameTablesWriter.h"
#include "tools/datakit/SaveRecords.h"
#include "tools/datakit/ZoneWriter.h"

#include <array>
#include <string>

namespace {

using datakit::Bytes;
using race_testing::RaceDataTest;

// Copies an int array's elements into a vector, so EXPECT_EQ can compare and print them. The cast
// is unchecked, so only int arrays may be passed.
std::vector<std::int32_t> ints(rt::Object* array) {
    auto span = rt::IntArray::span(static_cast<rt::IntArray*>(array));
    return {span.begin(), span.end()};
}
// Copies a short array's elements into an int32 vector, so short and int tables are checked
// against the same kind of expected list.
std::vector<std::int32_t> shorts(rt::Object* array) {
    auto span = rt::ShortArray::span(static_cast<rt::ShortArray*>(array));
    return {span.begin(), span.end()};
}
// Short forms for walking nested object arrays. For example, at(objects(at(s.s_recordBytes, 1)),
// 2) takes chunk 1 and then the array at position 2 inside it.
rt::Object* at(rt::ObjectArray* array, std::int32_t i) {
    return rt::ObjectArray::get(array, i);
}
rt::ObjectArray* objects(rt::Object* array) {
    return static_cast<rt::ObjectArray*>(array);
}

// Builds a record whose nine fields count up from first, plus field9 and one byte equal to first.
// So record(20, 1002) has 28 in field 8 and 1002 in field 9, which the lookup test reads back as
// record 2, columns 8 and 9.
datakit::TableRecord record(std::uint8_t first, std::uint16_t field9) {
    datakit::TableRecord r;
    for (std::uint8_t i = 0; i < 9; ++i)
        r.fields[i] = static_cast<std::uint8_t>(first + i);
    r.field9 = field9;
    r.bytes = {first};
    return r;
}

// Two chunks of 3 and 4 records; race rows 0..2 (row 1 has no event, row 2
// names entry 9); one list, one block of two items, one extra.
datakit::GameTables tables() {
    // The source tables that the pack tests write out with datakit and then load back.
    datakit::GameTables t;
    // The record ids run across the chunks: ids 0..2 are in chunk 100 and ids 3..6 in chunk 200,
    // so id 3 is the first record of the second chunk. The 65535 in the last record reads back as
    // -1.
    t.chunks = {{100, {record(0, 1000), record(10, 1001), record(20, 1002)}},
                {200, {record(30, 2000), record(40, 2001), record(50, 2002), record(60, 65535)}}};
    // The first two values of a race row are its track and its entry. Row 1's entry -1 means no
    // events. Row 2's entry 9 lies outside 0..5, so the event load skips it, and its last value -1
    // is read back through raceRowValue(2, 7).
    t.races = {{{0, 0, 1, 2, 3, 4, 5, 6}},
               {{1, -1, 0, 0, 0, 0, 0, 0}},
               {{2, 9, 0, 0, 0, 0, 0, -1}},
               {{3, 3, 0, 0, 0, 0, 0, 0}}};
    t.listValues = {7};
    t.listItems = {{1, 2, 3}};
    datakit::TableBlock block;
    block.value = 77;
    block.flags = {1, 0};
    block.triple = {4, 5, 6};
    block.bytes = {7, 8, 9};
    // The first item's 13 values include 65000, -100000 and 100000, and all of them must come back
    // unchanged. The second item has an empty value list.
    block.items = {{300, {1, 2, 3}, 4, 5, {-1, 2, -3, 4, -5, 6, -7, 8, -9, 65000, 11, -100000, 100000}},
                   {301, {6, 7, 8}, 9, 10, {}}};
    t.blocks = {block};
    t.extraValues = {12};
    t.extraItems = {{1, 2, 3, 4, 5}};
    return t;
}

// Builds an event row with the type number in field 0 and field1, field1 + 1, field1 + 2 in fields
// 1..3. These three are the values that later show up as best times or refs. The 65535 stays 65535
// because event rows are kept as ints.
datakit::EventVariant variant(game::EventType eventType, std::int32_t field1) {
    const std::int32_t type = game::eventTypeNumber(eventType);
    datakit::EventVariant v;
    v.row = {type, field1, field1 + 1, field1 + 2, 4, 3, -6, -7, -8, 9, 10, 11, 65535, 13, 14, 15, 6};
    return v;
}

// Two path points and six variants, of which only the first (Laps) carries lists, objects, skipped
// rows, triggers and shorts. The other five therefore exercise the empty tables. Variants 1 and 2
// are both Distance, so the later one wins in the by-type index.
datakit::EventEntry eventEntry() {
    datakit::EventEntry e;
    e.path = {{1, 2, 3, 4, -5, -6, 7, 8, 9, 10}, {65535, 0, 0, 255, 1 << 30, 127, -128, 0, 0, 255}};
    datakit::EventVariant race = variant(game::EventType::Laps, 90000);
    race.list = {{500, 6, 65535}};
    race.objects = {{1, -2, 3, -4, 5}};
    // These rows are read past and not kept: the object table read just before them must still
    // come out right.
    race.skipped = {{9, 9, 9, 9, 9, 9, 9}};
    // 0x12345678 checks that a trigger keeps all 32 bits.
    race.triggers = {-1, 0x12345678};
    race.shorts = {-3, 4};
    e.variants = {race,
                  variant(game::EventType::Distance, 61000),
                  variant(game::EventType::Distance, 62000),
                  variant(game::EventType::StopAndGo, 7000),
                  variant(game::EventType::Points, 300),
                  variant(game::EventType::SecondSection, 1)};
    return e;
}

TEST_F(RaceDataTest, RecordsAreFoundAcrossTheirChunks) {
    putPacks({{"tables.pak", {datakit::writeGameTables(tables())}}});
    game::loadTablesFromPack157();
    const game::RaceTableStatics& s = game::raceTableStatics();
    // The two chunk sizes are followed by their total, 3 + 4 = 7.
    EXPECT_EQ(shorts(s.s_recordChunkSizes), (std::vector<std::int32_t>{3, 4, 7}));
    EXPECT_EQ(shorts(s.s_recordChunkValues), (std::vector<std::int32_t>{100, 200}));
    // Id 6, column 9 holds 65535, which reads as -1. Id 7 is past the seven records, and negative
    // ids are out of range, so both also answer -1.
    const struct {
        std::int32_t id, column, value;
    } cases[] = {{0, 0, 0},  {0, 9, 1000}, {2, 8, 28},
                 {3, 0, 30}, {3, 9, 2000}, {6, 9, -1} /* 65535 */,
                 {7, 0, -1}, {-1, 0, -1},  {INT32_MIN, 0, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(game::getRecordShort(c.id, c.column), c.value)
            << "record " << c.id << " column " << c.column;
    // Record bytes are indexed by chunk and then by position: chunk 1, position 2 is record(50,
    // 2002), whose byte is 50.
    EXPECT_EQ(rt::ByteArray::get(static_cast<rt::ByteArray*>(at(objects(at(s.s_recordBytes, 1)), 2)), 0), 50);
    EXPECT_EQ(game::raceRowCount(), 4);
    EXPECT_EQ(game::raceRowValue(2, 7), -1);
    // The rest of the entry, down to the 20 bytes of 13 item values.
    EXPECT_EQ(ints(at(objects(at(s.s_blockItemRows, 0)), 0)),
              (std::vector<std::int32_t>{-1, 2, -3, 4, -5, 6, -7, 8, -9, 65000, 11, -100000, 100000}));
    EXPECT_EQ(shorts(at(s.s_blockItemValues, 0)), (std::vector<std::int32_t>{300, 301}));
    EXPECT_EQ(shorts(at(s.s_extraItems, 0)), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    // gtest streams the message only when the check fails, so front() is called only when the log
    // holds at least one line.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// A row names a track and an entry (or none, -1) among the six slots; rows
// may share either. Anything outside the slots refuses the tables, naming
// the row.
TEST_F(RaceDataTest, RaceRowsMayShareAnEntryOrATrackButNotLeaveTheSixSlots) {
    const struct {
        std::array<std::int8_t, 2> row1; // track, entry
        std::string problem;
    } cases[] = {
        {{1, 1}, ""},
        {{1, -1}, ""},
        {{5, 1}, ""},
        {{1, 5}, ""},
        {{0, 1}, ""}, // row 0's track
        {{1, 0}, ""}, // row 0's entry
        {{-1, -1}, "entry 0: race row 1 names entry -1 and track -1, outside 0..5"},
        {{9, -1}, "entry 0: race row 1 names entry -1 and track 9, outside 0..5"},
        {{1, 6}, "entry 0: race row 1 names entry 6 and track 1, outside 0..5"},
        {{1, -2}, "entry 0: race row 1 names entry -2 and track 1, outside 0..5"},
    };
    for (const auto& c : cases) {
        datakit::GameTables t = tables();
        // Only row 1 varies between cases; row 0 always names track 0 and entry 0. An empty string
        // returned by the load means success.
        t.races = {{{0, 0, 0, 0, 0, 0, 0, 0}}, {{c.row1[0], c.row1[1], 0, 0, 0, 0, 0, 0}}};
        putPacks({{"tables.pak", {datakit::writeGameTables(t)}}});
        EXPECT_EQ(game::loadTablesFromPack157(), c.problem) << int{c.row1[0]} << " " << int{c.row1[1]};
    }
}

// Two rows naming one entry read it twice. A row is raced with the events
// at its own number and chosen with those at its track: those must be there
// (another row named them) with as many variants as its entry lists.
struct SharedEntryCase {
    // Text that tells the cases apart.
    const char* what;
    // The race rows to write, each as track and entry.
    std::vector<std::array<std::int8_t, 2>> rows; // track, entry
    // Index of the event entry that is cut down to its first variant.
    std::int32_t shortEntry;                      // an entry of one variant; -1 none
    // The problem loadTablesFromPack159 is expected to return; an empty string means the load
    // succeeds.
    std::string problem;
};

// Each case runs with a fresh fixture, so no pack or log carries over from one case to the next.
struct SharedEntries : RaceDataTest, testing::WithParamInterface<SharedEntryCase> {};

TEST_P(SharedEntries, LoadWhenEveryRowFindsItsEvents) {
    const SharedEntryCase& c = GetParam();
    datakit::GameTables t = tables();
    t.races.clear();
    for (const auto& row : c.rows)
        t.races.push_back({{row[0], row[1], 0, 0, 0, 0, 0, 0}});
    std::vector<Bytes> events;
    for (std::int32_t e = 0; e < 6; ++e) {
        datakit::EventEntry entry = eventEntry();
        // This entry keeps only its first variant, so any row that needs the events at this number
        // finds 1 variant where 6 were expected.
        if (e == c.shortEntry)
            entry.variants.resize(1);
        events.push_back(datakit::writeEventEntry(entry));
    }
    putPacks({{"tables.pak", {datakit::writeGameTables(t)}}, {"events.pak", events}});
    // The tables must load before the events, because the event load walks the race rows. ASSERT
    // stops the case if the tables fail.
    ASSERT_EQ(game::loadTablesFromPack157(), "");
    EXPECT_EQ(game::loadTablesFromPack159(), c.problem);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    // Each row that names an entry is listed by type, a seventh row too.
    auto* laps =
        objects(at(game::eventStatics().s_eventsByType, game::eventTypeNumber(game::EventType::Laps)));
    ASSERT_NE(laps, nullptr);
    // Each row that names an entry adds its Laps variant 0 to the list, even when the load then
    // reports a problem. That gives 7 pairs for the seven-row case.
    EXPECT_EQ(laps->length(), static_cast<std::int32_t>(c.rows.size()));
}

// Events are stored at the number of the entry a row names. For {{0, 0}, {1, 0}}, entry 0 is read
// into place 0 twice and place 1 stays empty, so row 1, which is raced with the events at 1,
// fails. For {{0, 0}, {3, 1}}, row 1's track 3 has no events.
INSTANTIATE_TEST_SUITE_P(
    RaceRows, SharedEntries,
    testing::Values(
        SharedEntryCase{"six rows and a seventh sharing row 0's entry and track",
                        {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {0, 0}},
                        -1,
                        ""},
        SharedEntryCase{"rows that exchange their entries", {{0, 1}, {1, 0}}, -1, ""},
        SharedEntryCase{"a row sharing a track", {{0, 0}, {1, 1}, {1, 2}}, -1, ""},
        SharedEntryCase{"a row whose own events no row names",
                        {{0, 0}, {1, 0}},
                        -1,
                        "race row 1 names entry 0 with 6 variants, and the events at 1 hold 0; no row names "
                        "an entry for them"},
        SharedEntryCase{"a row whose own events hold fewer variants",
                        {{0, 1}, {1, 0}},
                        1,
                        "race row 1 names entry 0 with 6 variants, and the events at 1 hold 1; no row names "
                        "an entry for them"},
        SharedEntryCase{"a row whose track's events no row names",
                        {{0, 0}, {3, 1}},
                        -1,
                        "race row 1 names entry 1 with 6 variants, and the events at 3 hold 0; no row names "
                        "an entry for them"}));

// The event pack counts race rows and variants in unsigned bytes: row 129's
// variant 129 is listed under its type, its best times are saved, and
// choosing it fills the event slot with that row and variant, as row 0's
// variants are.
TEST_F(RaceDataTest, ARowAndAVariantPast127AreListedSavedAndChosen) {
    datakit::GameTables t = tables();
    // Rows 1..128 name no entry. Only rows 0 and 129 read events, so row 129 is the second event
    // row.
    t.races.assign(130, {{0, -1, 0, 0, 0, 0, 0, 0}});
    t.races[0] = {{0, 0, 0, 0, 0, 0, 0, 0}};
    t.races[129] = {{1, 1, 0, 0, 0, 0, 0, 0}};
    datakit::EventEntry wide = eventEntry();
    // The wide entry's six variants are padded with Laps variants up to 129. The Distance variant
    // appended below then sits at index 129.
    while (wide.variants.size() < 129)
        wide.variants.push_back(variant(game::EventType::Laps, 1));
    datakit::EventVariant last = variant(game::EventType::Distance, 63000);
    // Points this variant's name at the second path point.
    last.row[game::kEventNameField] = 1; // the second path point's name
    wide.variants.push_back(last);
    putPacks({{"tables.pak", {datakit::writeGameTables(t)}},
              {"events.pak", {datakit::writeEventEntry(eventEntry()), datakit::writeEventEntry(wide)}}});
    ASSERT_EQ(game::loadTablesFromPack157(), "");
    EXPECT_EQ(game::loadTablesFromPack159(), "");

    auto* timed =
        objects(at(game::eventStatics().s_eventsByType, game::eventTypeNumber(game::EventType::Distance)));
    // Distance lists row 0's variant 2 and row 129's variant 129; the second byte pair only reads
    // 129 if it is taken unsigned.
    ASSERT_EQ(rt::lengthOf(timed), 2);
    auto* pair = static_cast<rt::ByteArray*>(at(timed, 1));
    EXPECT_EQ(game::eventPairRow(pair), 129);
    EXPECT_EQ(game::eventPairVariant(pair), 129);
    // Row 0 contributes 62000..62002 from its variant 2, and row 129 contributes 63000..63002 from
    // its last variant.
    EXPECT_EQ(ints(game::saveRecordStatics().s_eventBestTimes),
              (std::vector<std::int32_t>{62000, 62001, 62002, 63000, 63001, 63002}));

    game::initEventSlots();
    ASSERT_TRUE(game::writeModeEvent(game::GameMode::TimeTrial, 1));
    const std::int32_t slot = game::eventSlotStatics().s_currentEvent;
    EXPECT_EQ(game::getEventTrack(slot), 1);
    EXPECT_EQ(game::getEventVariant(slot), 129);
    // No runtime report may be raised by choosing a row and variant past 127.
    EXPECT_EQ(rt::runtimeReports().count, 0u) << rt::runtimeReports().first;
}

TEST_F(RaceDataTest, ABlockOf128ItemsEndsTheTablesAfterTheRaceTable) {
    datakit::GameTables t = tables();
    // A block that claims 128 items logs a fault, and the load stops there. The records and race
    // rows read before it are kept, and the extra items stay null.
    t.blocks[0].countOverride = 128;
    putPacks({{"tables.pak", {datakit::writeGameTables(t)}}});
    game::loadTablesFromPack157();
    EXPECT_TRUE(log.contains("block 0 counts 128 items"));
    EXPECT_EQ(game::raceRowCount(), 4);
    EXPECT_EQ(game::getRecordShort(6, 0), 60);
    EXPECT_EQ(game::raceTableStatics().s_extraItems, nullptr);
}

TEST_F(RaceDataTest, EventTablesFollowTheRaceRows) {
    datakit::EventEntry entry = eventEntry();
    // Four event entries cover row 3's entry 3. Row 2's entry 9 has no entry in the pack.
    std::vector<Bytes> events(4, datakit::writeEventEntry(entry));
    putPacks({{"tables.pak", {datakit::writeGameTables(tables())}}, {"events.pak", events}});
    game::loadTablesFromPack157();
    game::loadTablesFromPack159();
    const game::EventStatics& s = game::eventStatics();
    // Row 1 (entry -1) reads nothing; row 2 (entry 9) is skipped and logged.
    EXPECT_EQ(at(s.s_eventRows, 1), nullptr);
    EXPECT_TRUE(log.contains("race row 2 names entry 9 and track 2, outside 0..5; skipped"));
    ASSERT_NE(at(s.s_eventRows, 3), nullptr);
    EXPECT_EQ(ints(game::eventRow(0, 0)), (std::vector<std::int32_t>{0, 90000, 90001, 90002, 4, 3, -6, -7, -8,
                                                                     9, 10, 11, 65535, 13, 14, 15, 6}));
    // Path fields 4 and 6 are gathered across both path points, so each list has one value per
    // point; 1 << 30 and -128 check width and sign.
    EXPECT_EQ(ints(at(s.s_pathField4, 0)), (std::vector<std::int32_t>{-5, 1 << 30}));
    EXPECT_EQ(ints(at(s.s_pathField6, 0)), (std::vector<std::int32_t>{7, -128}));
    EXPECT_EQ(ints(at(objects(at(s.s_eventLists, 0)), 0)), (std::vector<std::int32_t>{500, 6, 65535}));
    // The five object values come back with a 0 appended, so the kept row is one wider than what
    // the entry stores.
    EXPECT_EQ(ints(at(objects(at(s.s_eventObjects, 0)), 0)), (std::vector<std::int32_t>{1, -2, 3, -4, 5, 0}));
    EXPECT_EQ(ints(at(objects(at(s.s_dynamicTriggers, 0)), 0)), (std::vector<std::int32_t>{-1, 0x12345678}));
    // A variant without dynamic triggers keeps a null slot and a count of 0.
    EXPECT_EQ(at(objects(at(s.s_dynamicTriggers, 0)), 1), nullptr);
    // Only variant 0 has triggers, giving counts of 2, 0, 0, 0, 0, 0.
    EXPECT_EQ(ints(at(s.s_dynamicTriggerCounts, 0)), (std::vector<std::int32_t>{2, 0, 0, 0, 0, 0}));
    // Row 3 read the same entry, so its variant 0 carries the same shorts as row 0's.
    EXPECT_EQ(shorts(at(objects(at(s.s_variantShorts, 3)), 0)), (std::vector<std::int32_t>{-3, 4}));
    // By type: rows 0 and 3, the later variant of a type replacing the
    // earlier; type 9 is not indexed.
    auto pairs = [&](game::EventType type) {
        std::vector<std::pair<int, int>> out;
        auto* list = objects(at(s.s_eventsByType, game::eventTypeNumber(type)));
        for (std::int32_t k = 0; k < list->length(); ++k) {
            auto* pair = static_cast<rt::ByteArray*>(at(list, k));
            out.emplace_back(rt::ByteArray::get(pair, 0), rt::ByteArray::get(pair, 1));
        }
        return out;
    };
    using Pairs = std::vector<std::pair<int, int>>;
    EXPECT_EQ(pairs(game::EventType::Laps), (Pairs{{0, 0}, {3, 0}}));
    // Distance variant 2 replaced variant 1 for both rows.
    EXPECT_EQ(pairs(game::EventType::Distance), (Pairs{{0, 2}, {3, 2}}));
    EXPECT_EQ(pairs(game::EventType::Guided), Pairs{});
    // The by-type table is exactly long enough to hold the Guided type's index.
    EXPECT_EQ(s.s_eventsByType->length(), game::eventTypeNumber(game::EventType::Guided) + 1);
    // Rows and entries that disagree are named.
    EXPECT_FALSE(log.contains("race row 0 names"));
    // The progress tables, and records A and B written from them.
    const game::SaveRecordStatics& records = game::saveRecordStatics();
    // Each event row adds the three values of its kept Distance variant, so rows 0 and 3 give
    // 62000..62002 twice.
    EXPECT_EQ(ints(records.s_eventBestTimes),
              (std::vector<std::int32_t>{62000, 62001, 62002, 62000, 62001, 62002}));
    // The StopAndGo field1 becomes refs4 and the Points field1 becomes refs5, once per event row.
    EXPECT_EQ(ints(records.s_eventRefs4), (std::vector<std::int32_t>{7000, 7000}));
    EXPECT_EQ(ints(records.s_eventRefs5), (std::vector<std::int32_t>{300, 300}));
    // The loaded progress must also be written to the record files, in the byte form datakit
    // builds for B and A.
    EXPECT_EQ(fileContent(datakit::recordFileName("Records", 1, progress_testing::kNames)),
              datakit::writeSaveRecordB({{62000, 62001, 62002, 62000, 62001, 62002}}));
    EXPECT_EQ(fileContent(datakit::recordFileName("Results", 1, progress_testing::kNames)),
              datakit::writeSaveRecordA({{7000, 7000}, {300, 300}}));
}

TEST_F(RaceDataTest, ZonesOfTheCurrentTrack) {
    // Track 0 has no zones. Track 1 has two zones, and its 65535 reads as -1. Track 2's two bytes
    // leave no zone. Track 3 is cut short below. Track 4 has a single byte.
    std::vector<Bytes> zones = {datakit::writeZones({}),
                                datakit::writeZones({{65535, -1, 2}, {10, 3, -4}}),
                                {0xFF, 0xFE},
                                datakit::writeZones({{1, 2, 3}, {4, 5, 6}}),
                                {0x00}};
    // Dropping the last two bytes cuts track 3's entry inside its second zone.
    zones[3].resize(zones[3].size() - 2);
    putPacks({{"zones.pak", zones}});
    game::initEventSlots();
    game::EventSlotStatics& slots = game::eventSlotStatics();
    const game::EventStatics& s = game::eventStatics();
    const struct {
        std::int32_t track, count;
        std::vector<std::int32_t> zones;
    } cases[] = {{0, 0, {}},
                 {1, 2, {-1, -1, 2, 10, 3, -4}},
                 {2, 0, {}},
                 // Cut inside its second zone: the first stays, the rest is zero.
                 {3, 2, {1, 2, 3, 0, 0, 0}},
                 // Too short for a count.
                 {4, 0, {}}};
    for (const auto& c : cases) {
        // The zones load follows the track stored in the current event slot, so each case writes
        // that byte before loading.
        rt::ByteArray::set(slots.s_eventTrack, slots.s_currentEvent, static_cast<std::int8_t>(c.track));
        EXPECT_EQ(game::loadTablesFromPack161(), "") << "track " << c.track;
        EXPECT_EQ(s.s_trackZoneCount, c.count) << "track " << c.track;
        EXPECT_EQ(shorts(s.s_trackZones), c.zones) << "track " << c.track;
    }
    // None of these short entries may add a log line.
    EXPECT_TRUE(log.lines().empty()) << "a cut entry ends the zones unsaid";
}

TEST_F(RaceDataTest, EveryPrefixOfATableOrEventEntryStopsInsideIt) {
    const Bytes entries[] = {datakit::writeGameTables(tables()), datakit::writeEventEntry(eventEntry())};
    for (int kind = 0; kind < 2; ++kind) {
        const Bytes& whole = entries[kind];
        // Every length from 0 up to the whole entry is tried. Only the full length may leave the
        // reader ok, and a full read must consume every byte.
        for (std::size_t n = 0; n <= whole.size(); ++n) {
            game::EntryReader reader(
                std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<long>(n)), "pack");
            if (kind == 0)
                game::readGameTables(reader);
            else
                game::readEventEntry(reader, 2, 2);
            ASSERT_EQ(reader.ok(), n == whole.size()) << (kind ? "event" : "tables") << " prefix of " << n;
            if (n == whole.size()) {
                ASSERT_EQ(reader.remaining(), 0) << "the whole entry is read";
            }
        }
    }
}

} // namespace
