#include "game/data/RecordStorage.h"
#include "game/data/SoundRequests.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/Overlay.h"
#include "game/race/data/RaceTables.h"
#include "runtime/OutOfStore.h"
#include "tests/game/data/PackFolder.h"
#include "tests/game/data/SavedProgressFixture.h"
#include "tools/datakit/EventPackWriter.h"
#include "tools/datakit/GameTablesWriter.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace progress_testing;
using datakit::SaveRecordC;
using datakit::UnlockLayout;
using datakit::writeSaveRecordC;

// The defaults a reset sets, with `kept` giving the fields a reset keeps.
SaveRecordC defaultsKeeping(const SaveRecordC& kept) {
    SaveRecordC r;
    r.triplets.assign(game::kTripletItems, 0);
    r.savedByteA = kept.savedByteA;
    r.savedByteB = kept.savedByteB;
    r.savedByteC = kept.savedByteC;
    r.promotionPending = kept.promotionPending;
    r.vibrationOn = kept.vibrationOn;
    return r;
}

using SaveRecords = SavedProgressTest;

// Starts again with `bytes` as the stored unlock record and every field set
// in memory: the record must count as missing, the defaults (with the fields
// a reset keeps) take its place in memory and in the store. The log holds
// only what the load wrote.
void expectDefaultsInPlaceOf(SavedProgressTest& test, const Bytes& bytes) {
    test.restart();
    test.putRecord("Unlocks", bytes);
    SaveRecordC kept = everyFieldSet();
    setUnlocks(kept);
    test.log.clear();
    EXPECT_EQ(game::loadRecordC(), 0);
    EXPECT_TRUE(unlocksInMemory() == defaultsKeeping(kept));
    EXPECT_EQ(test.record("Unlocks"), writeSaveRecordC(defaultsKeeping(kept)));
}

TEST_F(SaveRecords, AFirstStartWritesTheDefaultsWhichTheNextStartReads) {
    setUnlocks(everyFieldSet());
    EXPECT_EQ(game::loadRecordC(), 0);
    SaveRecordC expected = defaultsKeeping(everyFieldSet());
    EXPECT_TRUE(unlocksInMemory() == expected);
    EXPECT_EQ(record("Unlocks"), writeSaveRecordC(expected));
    EXPECT_EQ(record("Unlocks").size(), 4u * game::kTripletItems + 54)
        << "the length the layout is pinned to";
    EXPECT_EQ(index("Unlocks"), datakit::writeRecordStoreIndex(1, {1}));

    restart();
    EXPECT_EQ(game::loadRecordC(), 1);
    EXPECT_TRUE(unlocksInMemory() == expected);
    EXPECT_FALSE(rt::exceptionPending());
}

TEST_F(SaveRecords, EveryUnlockFieldSurvivesARestartTheRewardGridWholeBesideThePromotionAndGridA) {
    setUnlocks(everyFieldSet());
    ASSERT_TRUE(game::saveProgress());
    EXPECT_EQ(record("Unlocks"), writeSaveRecordC(everyFieldSet()));

    restart();
    EXPECT_EQ(game::loadRecordC(), 1);
    EXPECT_TRUE(unlocksInMemory() == everyFieldSet());
    const game::ProgressStatics& progress = game::progressStatics();
    EXPECT_EQ(progress.s_rewardGrid, 0xFFF);
    EXPECT_EQ(progress.s_promotionPending, 1);
    EXPECT_EQ(progress.s_gridFlagsA, 0xE31);
}

TEST_F(SaveRecords, TheSavedSoundOptionSurvivesARestartAndARecordWithoutOneLeavesTheOption) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "saved on" : "saved off");
        restart();
        setUnlocks(everyFieldSet());
        game::setSoundOption(on);
        ASSERT_TRUE(game::saveProgress());
        restart();
        EXPECT_EQ(game::loadRecordC(), 1);
        EXPECT_EQ(game::progressStatics().s_savedByteA,
                  static_cast<std::int32_t>(on ? game::SoundChoice::On : game::SoundChoice::Off));
    }
    // A record from before any choice (saved byte A 0) reads as no choice.
    restart();
    SaveRecordC unchosen = everyFieldSet();
    unchosen.savedByteA = 0;
    putRecord("Unlocks", writeSaveRecordC(unchosen));
    EXPECT_EQ(game::loadRecordC(), 1);
    EXPECT_EQ(game::progressStatics().s_savedByteA, static_cast<std::int32_t>(game::SoundChoice::None));
}

TEST_F(SaveRecords, AnOlderUnlockRecordIsReadAsFarAsItSurvivedAndRewrittenInTheCurrentLayout) {
    putRecord("Unlocks", writeSaveRecordC(everyFieldSet(), UnlockLayout::Older));
    EXPECT_EQ(game::loadRecordC(), 1);
    SaveRecordC expected = everyFieldSet();
    expected.rewardGrid &= 0x00FF00FF; // bits 8 to 15 and 24 to 31 were written over
    EXPECT_TRUE(unlocksInMemory() == expected);
    EXPECT_EQ(record("Unlocks"), writeSaveRecordC(expected));
    EXPECT_EQ(index("Unlocks"), datakit::writeRecordStoreIndex(1, {1})) << "rewritten in place";
}

// Records that are not exactly an unlock record: each counts as missing, is
// read no further than its end, and gives way to the defaults.
TEST_F(SaveRecords, AnUnlockRecordOfAnotherLengthOrCheckByteGivesWayToTheDefaults) {
    Bytes current = writeSaveRecordC(everyFieldSet());
    Bytes older = writeSaveRecordC(everyFieldSet(), UnlockLayout::Older);
    auto cut = [](Bytes bytes, std::size_t size) {
        bytes.resize(size);
        return bytes;
    };
    auto withCheck = [](Bytes bytes, std::uint8_t check) {
        bytes[0] = check;
        return bytes;
    };
    Bytes longer = current;
    longer.push_back(0);
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"the check byte alone", cut(current, 1)},
        {"cut short, check byte right", cut(current, 40)},
        {"one byte too many", withCheck(longer, static_cast<std::uint8_t>(longer.size()))},
        {"check byte one off", withCheck(current, static_cast<std::uint8_t>(current.size() - 1))},
        {"older length, current check byte", withCheck(older, static_cast<std::uint8_t>(current.size()))},
        {"current length, older check byte", withCheck(current, static_cast<std::uint8_t>(older.size()))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectDefaultsInPlaceOf(*this, c.bytes);
    }
}

// A record of the right length and check byte holding values the game never
// writes (random contents, a flipped bit) is read field by field as the
// game can use it: the bits it never sets are dropped, a sound choice it
// does not know counts as none made, the promotion byte counts from 1 and
// the vibration byte only as 1, and every other field keeps its value. One
// line names the fields; the record is not written over.
TEST_F(SaveRecords, AnUnlockRecordHoldingValuesTheGameNeverWritesKeepsItsSoundFields) {
    auto with = [](auto change) {
        SaveRecordC r = everyFieldSet();
        change(r);
        return r;
    };
    Bytes promotion = writeSaveRecordC(everyFieldSet());
    promotion[game::unlock_record::positions(0).promotion] = 2;
    Bytes vibration = writeSaveRecordC(everyFieldSet());
    vibration.back() = 0xFF;
    Bytes older = writeSaveRecordC(everyFieldSet(), UnlockLayout::Older);
    older[18] = 0x10; // the reward grid's third byte: bit 20
    struct Case {
        const char* what;
        Bytes bytes;
        SaveRecordC read; // as the game takes it
        const char* fields;
    } cases[] = {
        {"a sound choice past On", writeSaveRecordC(with([](SaveRecordC& r) { r.savedByteA = 3; })),
         with([](SaveRecordC& r) { r.savedByteA = 0; }), "the sound choice"},
        {"a negative sound choice", writeSaveRecordC(with([](SaveRecordC& r) { r.savedByteA = -1; })),
         with([](SaveRecordC& r) { r.savedByteA = 0; }), "the sound choice"},
        {"mask A with bit 6", writeSaveRecordC(with([](SaveRecordC& r) { r.maskA = 0x47; })),
         with([](SaveRecordC& r) { r.maskA = 0x07; }), "mask A"},
        {"mask B with its sign bit", writeSaveRecordC(with([](SaveRecordC& r) { r.maskB = INT32_MIN | 7; })),
         with([](SaveRecordC& r) { r.maskB = 7; }), "mask B"},
        {"mask C with bit 4", writeSaveRecordC(with([](SaveRecordC& r) { r.maskC = 0x13; })),
         with([](SaveRecordC& r) { r.maskC = 0x03; }), "mask C"},
        {"a reward past the grid", writeSaveRecordC(with([](SaveRecordC& r) { r.rewardGrid = 1 << 12 | 5; })),
         with([](SaveRecordC& r) { r.rewardGrid = 5; }), "the reward grid"},
        {"grid A past the grid", writeSaveRecordC(with([](SaveRecordC& r) { r.gridA = 0x1011; })),
         with([](SaveRecordC& r) { r.gridA = 0x11; }), "grid A"},
        {"grid B past the grid", writeSaveRecordC(with([](SaveRecordC& r) { r.gridB = -1; })),
         with([](SaveRecordC& r) { r.gridB = static_cast<std::int32_t>(game::kGridBits); }), "grid B"},
        {"a negative triplet item", writeSaveRecordC(with([](SaveRecordC& r) { r.triplets[5] = -7; })),
         with([](SaveRecordC& r) { r.triplets[5] = -7 & static_cast<std::int32_t>(game::kTripletBits); }),
         "a triplet item"},
        {"a triplet past tier 9", writeSaveRecordC(with([](SaveRecordC& r) { r.triplets[0] = 1 << 30 | 1; })),
         with([](SaveRecordC& r) { r.triplets[0] = 1; }), "a triplet item"},
        {"a promotion byte of 2", promotion, with([](SaveRecordC& r) { r.promotionPending = true; }),
         "the promotion byte"},
        {"a vibration byte of -1", vibration, with([](SaveRecordC& r) { r.vibrationOn = false; }),
         "the vibration byte"},
        {"mask A, grid A and a triplet at once", writeSaveRecordC(with([](SaveRecordC& r) {
             r.maskA = 0x47;
             r.gridA = 0x1011;
             r.triplets[2] = 1 << 31;
         })),
         with([](SaveRecordC& r) {
             r.maskA = 0x07;
             r.gridA = 0x11;
             r.triplets[2] = 0;
         }),
         "mask A, grid A, a triplet item"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        putRecord("Unlocks", c.bytes);
        log.clear();
        EXPECT_EQ(game::loadRecordC(), 1);
        EXPECT_TRUE(unlocksInMemory() == c.read);
        EXPECT_EQ(record("Unlocks"), c.bytes) << "not written over";
        EXPECT_TRUE(log.contains("the saved progress Unlocks holds values this game never writes (" +
                                 std::string(c.fields) + "); they are read as the game can use them"))
            << testing::PrintToString(log.lines());
    }

    // An older record is rewritten in the current layout, as read.
    restart();
    putRecord("Unlocks", older);
    EXPECT_EQ(game::loadRecordC(), 1);
    SaveRecordC expected = everyFieldSet();
    expected.rewardGrid &= 0x00FF00FF; // what the older layout kept of it: bit 20 is past the grid
    EXPECT_TRUE(unlocksInMemory() == expected);
    EXPECT_EQ(record("Unlocks"), writeSaveRecordC(expected));

    // Random contents: every field read is one the game can use.
    Bytes random(4 * game::kTripletItems + 54);
    std::mt19937 generator(20260101);
    for (std::uint8_t& byte : random)
        byte = static_cast<std::uint8_t>(generator());
    random[0] = static_cast<std::uint8_t>(random.size());
    restart();
    putRecord("Unlocks", random);
    EXPECT_EQ(game::loadRecordC(), 1);
    SaveRecordC taken = unlocksInMemory();
    EXPECT_EQ(taken.maskA & ~0x3F, 0);
    EXPECT_EQ(taken.rewardGrid & ~static_cast<std::int32_t>(game::kGridBits), 0);
    EXPECT_EQ(taken.gridB & ~static_cast<std::int32_t>(game::kGridBits), 0);
    for (std::int32_t item : taken.triplets)
        EXPECT_EQ(item & ~static_cast<std::int32_t>(game::kTripletBits), 0);
    EXPECT_GE(taken.savedByteA, 0);
    EXPECT_LE(taken.savedByteA, 2);
}

TEST_F(SaveRecords, AFailedWriteIsLoggedAndReportedAndThePreviousRecordStaysReadable) {
    setUnlocks(everyFieldSet());
    ASSERT_TRUE(game::saveProgress());
    // The record's file moved away and a folder holding a file in its place:
    // no new file can be renamed over it. It comes back before the restart.
    const fs::path file(inProgramFolder(datakit::recordFileName("Unlocks", 1, kNames)));
    fs::rename(file, file.string() + ".away");
    fs::create_directories(file / "in the way");

    game::progressStatics().s_progressMaskA = 99;
    log.clear();
    EXPECT_FALSE(game::saveProgress());
    EXPECT_FALSE(rt::exceptionPending());
    EXPECT_TRUE(log.contains("record store Unlocks: the record of 78 bytes was not written (not written)"))
        << testing::PrintToString(log.lines());
    EXPECT_EQ(game::progressStatics().s_progressMaskA, 99) << "the values in memory stay";
    EXPECT_TRUE(log.contains("vorlax: the progress cannot be saved: ")) << "said once on standard error";
    EXPECT_EQ(game::overlayStatics().s_noticeFrames, game::kNoticeFrames) << "and on the screen";
    log.clear();
    EXPECT_FALSE(game::saveProgress());
    EXPECT_FALSE(log.contains("vorlax: the progress cannot be saved: ")) << "once";

    fs::remove_all(file);
    fs::rename(file.string() + ".away", file);
    restart();
    EXPECT_EQ(game::loadRecordC(), 1);
    EXPECT_TRUE(unlocksInMemory() == everyFieldSet());
}

// A store whose index lists more ids than the object heap takes runs out of
// store as it opens: the load goes no further, so nothing half read is taken
// into memory or written over the store, which is left as it was.
TEST_F(SaveRecords, AStoreTooBigForTheHeapRunsOutOfStoreAndIsLeftAsItWas) {
    std::vector<std::int32_t> ids(1000000);
    std::iota(ids.begin(), ids.end(), 1);
    const datakit::Bytes huge = datakit::writeRecordStoreIndex(1000000, ids);
    put(datakit::recordStoreIndexName("Unlocks", kNames), huge);
    setUnlocks(everyFieldSet());
    log.clear();
    EXPECT_THROW((void)game::loadRecordC(), rt::OutOfStore);
    EXPECT_TRUE(unlocksInMemory() == everyFieldSet());
    EXPECT_FALSE(log.contains("was not written")) << testing::PrintToString(log.lines());
    EXPECT_EQ(index("Unlocks"), huge) << "left as it was";
}

std::vector<std::int32_t> valuesOf(rt::IntArray* array) {
    std::span<std::int32_t> values = rt::IntArray::span(array);
    return {values.begin(), values.end()};
}

rt::IntArray* counting(std::int32_t length, std::int32_t first) {
    rt::IntArray* array = rt::newIntArray(length);
    std::span<std::int32_t> values = rt::IntArray::span(array);
    std::iota(values.begin(), values.end(), first);
    return array;
}

// Game tables whose race rows name three event entries, each row at its
// entry's own track, among rows of no entry: 30 rows entry 0 (a stop-and-go, a points and a
// distance event), 13 rows entry 1 (a stop-and-go and a distance event) and
// 57 rows entry 2 (a stop-and-go event), so the data lists 100 stop-and-go
// events, 30 points events and 43 distance events of three best times each;
// and the event pack "events.pak" of the entries, whose first fields start
// at `first`, and "update.pak" of the same entries from 1000 on.
void putManyEvents(const SavedProgressTest& test, std::int32_t first) {
    datakit::GameTables tables;
    tables.chunks.push_back({});
    auto row = [](std::int8_t entry) { return datakit::RaceRow{{entry, entry, 0, 0, 0, 0, 0, 0}}; };
    // Rows 0 to 5 are raced with the events at their own number: the first
    // three name their entries there, the next three no entry.
    tables.races = {row(0), row(1), row(2)};
    tables.races.insert(tables.races.end(), 3, {{0, -1, 0, 0, 0, 0, 0, 0}});
    for (const auto& [entry, rows] : {std::pair{0, 29}, std::pair{1, 12}, std::pair{2, 56}})
        tables.races.insert(tables.races.end(), static_cast<std::size_t>(rows),
                            row(static_cast<std::int8_t>(entry)));
    auto eventPack = [](std::int32_t base) {
        auto variant = [](game::EventType type, std::int32_t field1) {
            datakit::EventVariant v;
            v.row = {game::eventTypeNumber(type),
                     field1,
                     field1 + 1,
                     field1 + 2,
                     4,
                     3,
                     -1,
                     -1,
                     0,
                     0,
                     0,
                     0,
                     0,
                     0,
                     0,
                     0,
                     6};
            return v;
        };
        std::vector<Bytes> entries;
        const std::vector<std::vector<game::EventType>> types = {
            {game::EventType::StopAndGo, game::EventType::Points, game::EventType::Distance},
            {game::EventType::StopAndGo, game::EventType::Distance},
            {game::EventType::StopAndGo}};
        for (std::size_t e = 0; e < types.size(); ++e) {
            datakit::EventEntry entry;
            entry.path = {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}};
            for (std::size_t v = 0; v < types[e].size(); ++v)
                entry.variants.push_back(
                    variant(types[e][v], base + static_cast<std::int32_t>(100 * e + 10 * v)));
            entries.push_back(datakit::writeEventEntry(entry));
        }
        return entries;
    };
    test.put("data.bar", datakit::writeArchive(
                             data_testing::packFiles({{"tables.pak", {datakit::writeGameTables(tables)}},
                                                      {"events.pak", eventPack(first)},
                                                      {"update.pak", eventPack(1000)}})));
}

// The data's 130 stop-and-go and points values: a first byte of 130 read as
// a signed byte is -126. The first start's load of the event data writes
// its records; after a data update that keeps the events but changes their
// values, the next start reads the saved values back over the update's.
TEST_F(SaveRecords, ACountRecordOfMoreThan127ValuesSurvivesARestart) {
    putManyEvents(*this, 7);
    game::OrvelLibConfig::staticInit();
    ASSERT_EQ(game::loadTablesFromPack157(), "");
    ASSERT_EQ(game::loadTablesFromPack159(), "");
    game::SaveRecordStatics& records = game::saveRecordStatics();
    const std::vector<std::int32_t> results = valuesOf(records.s_eventRefs4);
    const std::vector<std::int32_t> progress = valuesOf(records.s_eventRefs5);
    const std::vector<std::int32_t> bestTimes = valuesOf(records.s_eventBestTimes);
    ASSERT_EQ(results.size(), 100u);
    ASSERT_EQ(progress.size(), 30u);
    ASSERT_EQ(bestTimes.size(), 129u);
    EXPECT_EQ(results.front(), 7) << "the stop-and-go event's first field";
    EXPECT_EQ(bestTimes.back(), 7 + 100 + 10 + 2) << "entry 1's distance event's third field";
    EXPECT_EQ(record("Results"), datakit::writeSaveRecordA({results, progress}));
    EXPECT_EQ(record("Results")[0], 0x82);
    EXPECT_EQ(record("Records"), datakit::writeSaveRecordB({bestTimes}));

    eventPack = "/update.pak";
    restart();
    game::OrvelLibConfig::staticInit();
    ASSERT_EQ(game::loadTablesFromPack157(), "");
    ASSERT_EQ(game::loadTablesFromPack159(), "");
    game::SaveRecordStatics& again = game::saveRecordStatics();
    EXPECT_EQ(valuesOf(again.s_eventRefs4), results);
    EXPECT_EQ(valuesOf(again.s_eventRefs5), progress);
    EXPECT_EQ(valuesOf(again.s_eventBestTimes), bestTimes);
}

// A data update that changes the number of events, a cut record and a wrong
// count byte: the arrays keep their values and replace the record.
TEST_F(SaveRecords, ACountRecordThatDoesNotFitTheArraysIsReplacedByThem) {
    Bytes four = datakit::writeCountRecord({1, 2, 3, 4});
    Bytes cut(four.begin(), four.end() - 2);
    Bytes wrongCount = four;
    wrongCount[0] = 3;
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {{"three values stored", datakit::writeCountRecord({9, 9, 9})},
                 {"five values stored", datakit::writeCountRecord({9, 9, 9, 9, 9})},
                 {"cut inside its last value", cut},
                 {"count byte off", wrongCount}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        putRecord("Results", c.bytes);
        putRecord("Records", c.bytes);
        game::SaveRecordStatics& records = game::saveRecordStatics();
        records.s_eventRefs4 = counting(3, 40);
        records.s_eventRefs5 = counting(1, 50);
        records.s_eventBestTimes = counting(4, 60);
        game::loadRecordA();
        game::loadRecordB();
        EXPECT_EQ(valuesOf(records.s_eventRefs4), (std::vector<std::int32_t>{40, 41, 42}));
        EXPECT_EQ(record("Results"), datakit::writeSaveRecordA({{40, 41, 42}, {50}}));
        EXPECT_EQ(record("Records"), datakit::writeSaveRecordB({{60, 61, 62, 63}}));
    }
}

TEST_F(SaveRecords, ArraysThatDoNotExistAreNeitherReadNorWritten) {
    game::loadRecordA();
    game::loadRecordB();
    EXPECT_TRUE(game::saveRecordA());
    EXPECT_FALSE(fs::exists(inProgramFolder(datakit::recordStoreIndexName("Results", kNames))));
    EXPECT_FALSE(fs::exists(inProgramFolder(datakit::recordStoreIndexName("Records", kNames))));
}

// Each store in turn holds a record that does not fit and cannot be moved
// aside (every name the move could take beside its file is taken): the loads
// leave it, with one line however often the event data is loaded, no save
// of the run writes it, and the other two stores take their records.
TEST_F(SaveRecords, AStoreWhoseRecordCannotBeMovedAsideIsLeftForTheRunAndTheOthersAreSaved) {
    const Bytes player = datakit::writeCountRecord({9, 9, 9});
    putManyEvents(*this, 7);
    for (const std::string store : {"Results", "Records", "Unlocks"}) {
        SCOPED_TRACE(store);
        for (const fs::directory_entry& entry : fs::directory_iterator(programFolder())) {
            if (entry.path().filename().string().starts_with(kNames.storePrefix))
                fs::remove(entry.path());
        }
        restart();
        putRecord(store, player);
        const std::string file = inProgramFolder(datakit::recordFileName(store, 1, kNames));
        for (int number = 1; number <= 999; ++number)
            put(datakit::recordFileName(store, 1, kNames) + ".kept-" + std::to_string(number), {});
        log.clear();
        game::OrvelLibConfig::staticInit();
        (void)game::loadRecordC();
        for (int load = 0; load < 2; ++load) {
            ASSERT_EQ(game::loadTablesFromPack157(), "");
            ASSERT_EQ(game::loadTablesFromPack159(), "");
        }
        const std::vector<std::string> lines = log.lines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) {
                                    return line.find("and its file " + file + " cannot be moved aside") !=
                                           std::string::npos;
                                }),
                  1)
            << testing::PrintToString(lines);
        EXPECT_EQ(game::overlayStatics().s_noticeFrames, game::kNoticeFrames);

        // The loads wrote the other stores; only the saves can bring back their files.
        for (const std::string other : {"Results", "Records", "Unlocks"}) {
            if (other != store)
                fs::remove(inProgramFolder(datakit::recordFileName(other, 1, kNames)));
        }
        EXPECT_EQ(game::saveRecordA(), store != "Results");
        EXPECT_EQ(game::saveRecordB(), store != "Records");
        EXPECT_EQ(game::saveProgress(), store != "Unlocks");
        const game::SaveRecordStatics& records = game::saveRecordStatics();
        const std::map<std::string, Bytes> saved = {
            {"Results",
             datakit::writeSaveRecordA({valuesOf(records.s_eventRefs4), valuesOf(records.s_eventRefs5)})},
            {"Records", datakit::writeSaveRecordB({valuesOf(records.s_eventBestTimes)})},
            {"Unlocks", writeSaveRecordC(unlocksInMemory())}};
        for (const auto& [name, bytes] : saved)
            EXPECT_EQ(record(name), name == store ? player : bytes) << name;
    }
}

using RecordStorage = SavedProgressTest;

rt::String* name(const char* text) {
    return rt::String::newFromCString(text);
}

// Stores the game did not write may hold their record under another id.
TEST_F(RecordStorage, AStoreKeepsOneRecordUnderTheFirstIdItLists) {
    for (const auto& [file, bytes] : datakit::writeRecordStore(
             {"Other", 9, {{5, io_testing::asBytes("five")}, {9, io_testing::asBytes("nine")}}}, kNames))
        put(file, bytes);
    EXPECT_EQ(testing_support::bytesOf(game::rmsRead(name("Other"))), io_testing::asBytes("five"));
    EXPECT_TRUE(game::rmsWriteSplit(name("Other"), testing_support::byteArray(io_testing::asBytes("V"))));
    EXPECT_EQ(record("Other", 5), io_testing::asBytes("V"));
    EXPECT_EQ(index("Other"), datakit::writeRecordStoreIndex(9, {5, 9}));

    // A new store gets record 1, and a second write replaces it.
    EXPECT_EQ(game::rmsRead(name("New")), nullptr) << "made empty";
    EXPECT_TRUE(game::rmsWriteSplit(name("New"), testing_support::byteArray(io_testing::asBytes("one"))));
    EXPECT_TRUE(game::rmsWriteSplit(name("New"), testing_support::byteArray(io_testing::asBytes("two"))));
    EXPECT_EQ(index("New"), datakit::writeRecordStoreIndex(1, {1}));
    EXPECT_EQ(record("New"), io_testing::asBytes("two"));
    EXPECT_EQ(game::recordStorageStatics().s_recordStore, nullptr) << "every operation closes its store";

    auto* stream = game::rmsOpenInputStream(name("New"));
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->read(), 't');
    EXPECT_EQ(stream->read(), 'w');
    EXPECT_EQ(stream->read(), 'o');
    EXPECT_EQ(stream->read(), -1);
    EXPECT_EQ(testing_support::bytesOf(game::recordStorageStatics().s_recordStreamData),
              io_testing::asBytes("two"))
        << "the bytes behind the stream";
    EXPECT_EQ(game::rmsOpenInputStream(name("None")), nullptr);
    EXPECT_EQ(game::recordStorageStatics().s_recordStreamData, nullptr) << "cleared by the next stream";
}

// With a part size, a record spreads over stores named by its name and the
// part's number and reads back whole; a shorter record written after a
// longer one empties the parts the longer left, and reads back as itself.
TEST_F(RecordStorage, ASplitRecordSpreadsOverNumberedStoresAndReadsBackWhole) {
    const Bytes ten = io_testing::asBytes("0123456789");
    const Bytes three = io_testing::asBytes("abc");
    struct Case {
        std::int32_t partSize;
        std::vector<std::string> parts; // the stores' records after the ten bytes
    } cases[] = {
        {-1, {}},
        {0, {}},
        {4, {"0123", "4567", "89"}},
        {5, {"01234", "56789"}},
        {10, {"0123456789"}},
        {100, {"0123456789"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.partSize);
        const std::string store = "Split" + std::to_string(c.partSize);
        game::config().RMS_PART_SIZE = c.partSize;
        EXPECT_TRUE(game::rmsWriteSplit(name(store.c_str()), testing_support::byteArray(ten)));
        for (std::size_t i = 0; i < c.parts.size(); ++i)
            EXPECT_EQ(record(store + std::to_string(i)), io_testing::asBytes(c.parts[i])) << i;
        if (c.parts.empty()) {
            EXPECT_EQ(record(store), ten) << "one store of the record's own name";
        }
        EXPECT_EQ(testing_support::bytesOf(game::rmsRead(name(store.c_str()))), ten);

        EXPECT_TRUE(game::rmsWriteSplit(name(store.c_str()), testing_support::byteArray(three)));
        EXPECT_EQ(testing_support::bytesOf(game::rmsRead(name(store.c_str()))), three);
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
    game::config().RMS_PART_SIZE = -1;
    EXPECT_EQ(game::rmsRead(name("NoParts")), nullptr);
}

// A socket in the place of `file`: a file that is there and that no one can
// open for reading, root included.
bool putSocket(const fs::path& file) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = file.string();
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::copy(path.begin(), path.end(), address.sun_path);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound =
        socket >= 0 && ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (socket >= 0)
        ::close(socket);
    return bound;
}

// A split record with a part that is there but cannot be read (a socket in
// its record file's place) cannot be read as a whole: it reads as none with the
// failure kept, not as the parts before it, and the unlocks' load writes
// nothing over any part.
TEST_F(RecordStorage, ASplitRecordWithAnUnreadablePartCannotBeReadAndIsNotWrittenOver) {
    setUnlocks(everyFieldSet());
    game::config().RMS_PART_SIZE = 32;
    ASSERT_TRUE(game::saveProgress());
    const std::vector<Bytes> parts = {record("Unlocks0"), record("Unlocks1"), record("Unlocks2")};
    ASSERT_EQ(parts[2].size(), 4u * game::kTripletItems + 54 - 64);
    for (std::int32_t broken = 0; broken < 3; ++broken) {
        SCOPED_TRACE(broken);
        const fs::path file(
            inProgramFolder(datakit::recordFileName("Unlocks" + std::to_string(broken), 1, kNames)));
        fs::rename(file, file.string() + ".away");
        ASSERT_TRUE(putSocket(file));

        EXPECT_EQ(game::rmsRead(name("Unlocks")), nullptr);
        EXPECT_NE(game::recordStorageStatics().s_readFailure, nullptr) << "the part's failure is kept";
        restart();
        game::config().RMS_PART_SIZE = 32;
        EXPECT_EQ(game::loadRecordC(), 0);
        for (std::int32_t i = 0; i < 3; ++i) {
            if (i != broken) {
                EXPECT_EQ(record("Unlocks" + std::to_string(i)), parts[static_cast<std::size_t>(i)]) << i;
            }
        }

        fs::remove(file);
        fs::rename(file.string() + ".away", file);
        restart();
        game::config().RMS_PART_SIZE = 32;
        EXPECT_EQ(game::loadRecordC(), 1) << "whole again";
        EXPECT_TRUE(unlocksInMemory() == everyFieldSet());
    }
    game::config().RMS_PART_SIZE = -1;
}

// Deleting a store removes every record it lists, from the last id down,
// and empties its index; a store that is not there is not made.
TEST_F(RecordStorage, DeletingAStoreEmptiesItAndLeavesAMissingOneMissing) {
    struct Case {
        const char* store;
        std::vector<std::int32_t> ids; // the records it holds; none: no store at all
        bool exists;
    } cases[] = {
        {"Two", {5, 9}, true},
        {"One", {1}, true},
        {"Empty", {}, true},
        {"Missing", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store);
        if (c.exists) {
            std::vector<datakit::StoredRecord> records;
            for (std::int32_t id : c.ids)
                records.push_back({id, io_testing::asBytes("record " + std::to_string(id))});
            for (const auto& [file, bytes] : datakit::writeRecordStore({c.store, 9, records}, kNames))
                put(file, bytes);
            ASSERT_EQ(game::rmsRead(name(c.store)) != nullptr, !c.ids.empty());
        }
        game::rmsDeleteStore(name(c.store));
        EXPECT_FALSE(rt::exceptionPending());
        EXPECT_EQ(fs::exists(inProgramFolder(datakit::recordStoreIndexName(c.store, kNames))), c.exists);
        if (!c.exists)
            continue;
        EXPECT_TRUE(index(c.store).empty());
        for (std::int32_t id : c.ids)
            EXPECT_TRUE(record(c.store, id).empty()) << id;
        EXPECT_EQ(game::rmsRead(name(c.store)), nullptr);
        EXPECT_EQ(game::rmsOpenInputStream(name(c.store)), nullptr);
    }
}

// With the suite setting, stores are opened through the vendor and suite
// names, and only a store that is there opens: the progress is read from and
// written to the suite's store, the program folder's store of the same name
// is left alone, and a suite without the store reads defaults, writes nothing
// and makes no store.
TEST_F(RecordStorage, TheSuiteSettingReadsAndWritesOnlyTheSuitesExistingStores) {
    // The device's file names are lower case.
    const fs::path suite = root.path() / "pf" / "vendor" / "suite";
    const SaveRecordC saved = everyFieldSet();
    for (const auto& [file, bytes] :
         datakit::writeRecordStore({"Unlocks", 1, {{1, writeSaveRecordC(saved)}}}, kNames))
        ASSERT_TRUE(datakit::writeFile((suite / file).string(), bytes).ok()) << file;
    putRecord("Unlocks", io_testing::asBytes("the program folder's"));
    game::RecordStorageStatics& storage = game::recordStorageStatics();
    game::config().USE_RECORD_STORE_SUITE = 1;
    storage.s_recordStoreVendor = name("Vendor");
    storage.s_recordStoreSuite = name("Suite");

    EXPECT_EQ(game::loadRecordC(), 1);
    EXPECT_TRUE(unlocksInMemory() == saved);
    EXPECT_TRUE(game::rmsWriteSplit(name("Unlocks"), testing_support::byteArray(io_testing::asBytes("new"))));
    EXPECT_EQ(contentOf(suite / datakit::recordFileName("Unlocks", 1, kNames)), io_testing::asBytes("new"));
    EXPECT_EQ(record("Unlocks"), io_testing::asBytes("the program folder's"));

    log.clear();
    const auto bytes = testing_support::byteArray(io_testing::asBytes("lost"));
    EXPECT_FALSE(game::rmsWriteSplit(name("Results"), bytes)) << "the suite has no results store";
    EXPECT_EQ(game::rmsRead(name("Results")), nullptr);
    EXPECT_FALSE(rt::exceptionPending());
    EXPECT_FALSE(fs::exists(suite / datakit::recordStoreIndexName("Results", kNames)));
    EXPECT_FALSE(fs::exists(inProgramFolder(datakit::recordStoreIndexName("Results", kNames))));
    EXPECT_FALSE(log.lines().empty()) << "the failed write is logged";

    // Without the names the stores are the program folder's, still only
    // those that exist.
    storage.s_recordStoreVendor = nullptr;
    EXPECT_EQ(testing_support::bytesOf(game::rmsRead(name("Unlocks"))),
              io_testing::asBytes("the program folder's"));
    EXPECT_FALSE(game::rmsWriteSplit(name("Results"), bytes));
    EXPECT_FALSE(fs::exists(inProgramFolder(datakit::recordStoreIndexName("Results", kNames))));

    game::config().USE_RECORD_STORE_SUITE = 0;
    storage.s_recordStoreSuite = nullptr;
    EXPECT_TRUE(game::rmsWriteSplit(name("Results"), bytes));
    EXPECT_TRUE(fs::exists(inProgramFolder(datakit::recordStoreIndexName("Results", kNames))));
}

} // namespace
