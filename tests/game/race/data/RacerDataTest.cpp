// Racer definitions load from datakit's entries in the game's units, the
// racer getters read them, and broken racers are named.

#include "game/race/data/RacerData.h"
#include "game/framework/SpriteSlots.h"
#include "game/race/data/EntryReader.h"
#include "game/race/data/RaceTables.h"
#include "game/race/sim/RacePlacement.h"
#include "game/race/state/cEntity.h"
#include "host/stressSwitches.h"
#include "tests/game/race/RaceDataFixture.h"

namespace {

using datakit::Bytes;
using race_testing::RaceDataTest;
using race_testing::racerDefinition;
using race_testing::recordTables;

TEST_F(RaceDataTest, BrokenRacersAreNamed) {
    datakit::RacerDefinition noSteps = racerDefinition();
    noSteps.speedSteps.clear();
    datakit::RacerDefinition noTimes = racerDefinition();
    noTimes.timesMs.clear();
    // Either set outside the sprite table: the race and the menus draw both
    // as cars from it. A set in another slot of the table is no fault here
    // (its sprite's frames are checked when it loads).
    datakit::RacerDefinition firstNoCar = racerDefinition();
    firstNoCar.spriteSet = game::kSpriteCount;
    datakit::RacerDefinition secondNoCar = racerDefinition();
    secondNoCar.values[1] = 255;
    datakit::RacerDefinition firstElsewhere = racerDefinition();
    firstElsewhere.spriteSet = game::kCarSprite0 - 1;
    datakit::RacerDefinition secondElsewhere = racerDefinition();
    secondElsewhere.values[1] = game::kCarSprite9 + 1;
    const struct {
        std::vector<Bytes> entries;
        std::string problem;
    } cases[] = {// A racer without speed steps or times is one the format allows.
                 {{datakit::writeRacer(noTimes), datakit::writeRacer(noSteps)}, ""},
                 {{datakit::writeRacer(racerDefinition())}, "racer 1 has no entry in the racer pack"},
                 {{datakit::writeRacer(firstNoCar), datakit::writeRacer(racerDefinition())},
                  "racer 0 names a sprite set outside the sprite table"},
                 {{datakit::writeRacer(racerDefinition()), datakit::writeRacer(secondNoCar)},
                  "racer 1 names a sprite set outside the sprite table"},
                 {{datakit::writeRacer(firstElsewhere), datakit::writeRacer(secondElsewhere)}, ""}};
    std::vector<std::pair<std::string, std::vector<Bytes>>> packs = {{"tables.pak", {recordTables(2)}}};
    // One archive: each case its own racer pack, named by the constant string in turn.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        packs.push_back({"racers" + std::to_string(i) + ".pak", cases[i].entries});
    putPacks(packs);
    game::loadTablesFromPack157();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string name = "/racers" + std::to_string(i) + ".pak";
        testing_support::installConstantStrings({{rt::constants::kDefaultMessage, ""},
                                                 {rt::constants::kPackPartSeparator, "."},
                                                 {rt::constants::kRacerPack, name.c_str()}});
        game::RacerStatics& s = game::racerStatics();
        s.s_racerDefinitions = nullptr;
        s.s_brokenRacer = -1;
        game::loadRacerDefinitions();
        EXPECT_EQ(game::racerDataProblem(), cases[i].problem);
        if (i == 0) {
            // The missing list is its leading 0 alone; a car of it pulls
            // each gear for 5000 and has a top speed of 0.
            EXPECT_EQ(game::racerListAt(0, 1)->length(), 1);
            EXPECT_EQ(game::racerListAt(1, 0)->length(), 1);
            game::cEntity* car = game::cEntity::cEntityWithType(1);
            (void)game::applyRacerDefinition(0, car);
            EXPECT_EQ(rt::IntArray::get(car->m_gearTable, 0), 5000);
            EXPECT_EQ(car->m_gearTable->length(), 1);
            (void)game::applyRacerDefinition(1, car);
            EXPECT_EQ(car->m_stats->length(), 1);
            EXPECT_EQ(car->m_topSpeedHigh, 0);
            EXPECT_EQ(car->m_maxSpeed, 0);
        }
    }
}

// The game tables' format holds up to 255 chunks of 255 records: a table of
// more than 32,767 has a racer definition for every record, on heaps that
// hold them.
struct LargeRecordTable : RaceDataTest {
    LargeRecordTable()
        : RaceDataTest(32 << 20, 32 << 20) {}
};

TEST_F(LargeRecordTable, EveryRecordPastAShortsRangeIsCountedAndHasARacer) {
    // Some 33,000 records and their racers, one object at a time: a collection
    // before each would take many minutes (the game's stress copies collect
    // on each path's first rounds, a few times here).
    if (host::collectionStress() == host::CollectionStress::EveryAllocation)
        GTEST_SKIP() << "fills the heap object by object";
    constexpr int kChunks = 129;
    constexpr int kCount = kChunks * 255; // 32,895
    datakit::GameTables tables;
    tables.chunks.resize(kChunks);
    for (datakit::RecordChunk& chunk : tables.chunks)
        chunk.records.resize(255);
    tables.chunks.back().records.back().field9 = 4321;
    putPacks({{"tables.pak", {datakit::writeGameTables(tables)}},
              {"racers.pak", {datakit::writeRacer(racerDefinition())}}});
    game::loadTablesFromPack157();
    EXPECT_EQ(game::recordCount(), kCount);
    EXPECT_EQ(game::getRecordShort(kCount - 1, 9), 4321);
    EXPECT_EQ(game::getRecordShort(kCount, 9), -1);
    game::loadRacerDefinitions();
    ASSERT_NE(game::racerStatics().s_racerDefinitions, nullptr);
    EXPECT_EQ(game::racerStatics().s_racerDefinitions->length(), kCount);
    EXPECT_EQ(game::racerStatics().s_racerLists->length(), kCount);
    EXPECT_EQ(game::racerDataProblem(), "racer 1 has no entry in the racer pack")
        << "every racer past the pack's one entry is looked for";
}

TEST_F(RaceDataTest, RacerSpeedsFitIn64Bits) {
    datakit::RacerDefinition fast = racerDefinition();
    fast.speed = 52429;
    EXPECT_TRUE(datakit::writeRacer(fast).empty()) << "datakit refuses it";
    fast.speed = 52428;
    Bytes entry = datakit::writeRacer(fast);
    entry[8] = 0xFF; // speed 65535
    entry[9] = 0xFF;
    game::RacerStatics& s = game::racerStatics();
    s.s_racerDefinitions = rt::newObjectArray(1);
    s.s_racerLists = rt::newObjectArray(1);
    rt::ObjectArray::set(s.s_racerDefinitions, 0, rt::newIntArray(game::kRacerDefinitionInts));
    rt::ObjectArray::set(s.s_racerLists, 0, rt::newObjectArray(2));
    game::EntryReader reader(std::vector<std::uint8_t>(entry.begin(), entry.end()), "racer pack");
    EXPECT_EQ(game::readRacerDefinition(reader, 0), game::RacerFault::None);
    auto* definition = static_cast<rt::IntArray*>(rt::ObjectArray::get(s.s_racerDefinitions, 0));
    EXPECT_EQ(rt::IntArray::get(definition, 0), 74564266) << "65535 x 40960 / 36";
    EXPECT_TRUE(log.contains("racer 0 has a speed of 65535"));

    // Every prefix of the entry is cut, and read no further than its end.
    for (std::size_t n = 0; n < entry.size(); ++n) {
        game::EntryReader prefix(
            std::vector<std::uint8_t>(entry.begin(), entry.begin() + static_cast<long>(n)), "racer pack");
        EXPECT_EQ(game::readRacerDefinition(prefix, 0), game::RacerFault::Cut) << "prefix of " << n;
    }
}

// The three fields read by racer id go through the racer's record to its
// definition row (record id names row 2 - id here); an id at the total of
// the block sizes, or below 0, has no record and reads -1.
TEST_F(RaceDataTest, TheRacerGettersReadTheDefinitionThatTheRecordNames) {
    std::vector<Bytes> racers;
    for (std::uint8_t row = 0; row < 3; ++row) {
        datakit::RacerDefinition r = racerDefinition();
        r.spriteSet = static_cast<std::uint8_t>(43 + 2 * row);
        r.values = {7, static_cast<std::uint8_t>(44 + 2 * row), 9};
        r.nameText = static_cast<std::uint16_t>(300 + row);
        racers.push_back(datakit::writeRacer(r));
    }
    putPacks({{"tables.pak", {recordTables(3)}}, {"racers.pak", racers}});
    game::loadTablesFromPack157();
    game::loadRacerDefinitions();
    struct Row {
        std::int32_t id, spriteSet, spriteSet2, nameText;
    };
    for (const Row& row : {Row{0, 47, 48, 302}, Row{1, 45, 46, 301}, Row{2, 43, 44, 300}, Row{3, -1, -1, -1},
                           Row{-1, -1, -1, -1}}) {
        EXPECT_EQ(game::getRacerSpriteSet(row.id), row.spriteSet) << row.id;
        EXPECT_EQ(game::getRacerSpriteSet2(row.id), row.spriteSet2) << row.id;
        EXPECT_EQ(game::getRacerNameText(row.id), row.nameText) << row.id;
    }
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

} // namespace
