// Setting a race up: the opponent draw inside short and empty blocks, the
// redraw that stops when a block runs out of racers, the racer count and
// laps held to what the race can run, and what the first race state finds
// set up (best lap, head-up display kind, camera tour, total segments), and
// the resets of the segments' trigger state and the slices.

#include "game/race/assembly/RaceSetup.h"
#include "classlib/util/Random.h"
#include "game/data/EventSlots.h"
#include "game/framework/States.h"
#include "game/race/data/EventRowLayout.h"
#include "game/race/data/RaceTables.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/RaceCamera.h"
#include "game/race/sim/RaceEntity.h"
#include "game/race/sim/RaceFrame.h"
#include "game/race/sim/RaceRelease.h"
#include "game/race/sim/RaceResults.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "game/race/view/RoadProjection.h"
#include "game/race/view/ViewPass.h"
#include "game/sprite/TextLayout.h"
#include "tests/game/race/DrivingFixture.h"
#include "tests/game/race/RaceDataFixture.h"
#include "tests/support/LogCapture.h"

#include <set>
#include <vector>

namespace {

struct RaceSetup : race_testing::RaceDataTest {
    rt::IntArray* row = nullptr;

    RaceSetup() {
        game::initEventSlots();
        game::EventStatics& events = game::eventStatics();
        events.s_eventRows = rt::newObjectArray(6);
        // Track 0's one row, for the lap race's variant and the guided
        // race's.
        constexpr std::int32_t kGuidedVariant = game::gameModeNumber(game::GameMode::Guided);
        rt::ObjectArray* variants = rt::newObjectArray(kGuidedVariant + 1);
        row = rt::newIntArray(17);
        rt::ObjectArray::set(variants, 0, row);
        rt::ObjectArray::set(variants, kGuidedVariant, row);
        rt::ObjectArray::set(events.s_eventRows, 0, variants);
        lib::java_util_Random::seedSharedRandom(7);
        // Blocks of 4, 3 and 0 records; the race table's one row lets every
        // record in.
        blocks({4, 3, 0});
        rt::ShortArray* themes = rt::newShortArray(game::kRaceRowValues);
        rt::ShortArray::set(themes, 7, static_cast<std::int16_t>(0xFFFF));
        game::raceTableStatics().s_raceTable = themes;
    }

    static void blocks(const std::vector<std::int16_t>& sizes) {
        game::RaceTableStatics& t = game::raceTableStatics();
        auto n = static_cast<std::int32_t>(sizes.size());
        t.s_recordChunkSizes = rt::newShortArray(n + 1);
        t.s_recordChunks = rt::newObjectArray(n);
        std::int16_t total = 0;
        for (std::int32_t b = 0; b < n; ++b) {
            rt::ShortArray::set(t.s_recordChunkSizes, b, sizes[static_cast<std::size_t>(b)]);
            rt::ObjectArray::set(t.s_recordChunks, b,
                                 rt::newShortArray(10 * sizes[static_cast<std::size_t>(b)]));
            total = static_cast<std::int16_t>(total + sizes[static_cast<std::size_t>(b)]);
        }
        rt::ShortArray::set(t.s_recordChunkSizes, n, total);
    }
    // The race's opponents before any is drawn, as the set-up of a race of
    // the player's car alone leaves them: the player's racer `player` (the
    // car list's choice) in the first slot.
    void freshOpponents(std::int32_t player) {
        game::racerStatics().s_playerRacerId = player;
        rt::IntArray::set(row, game::kEventRacersField, 1);
        game::createRacers();
        game::setupRacers();
        ASSERT_EQ(game::raceSetupStatics().s_opponentCount, 1);
    }
};

TEST_F(RaceSetup, OpponentDrawsStayInsideAShortBlock) {
    // Block 1 holds racers 4, 5 and 6: the draw must reach both ends and
    // nothing past them, and never index past the block's list.
    testing_support::LogCapture log;
    std::set<std::int32_t> seen;
    for (int i = 0; i < 200; ++i) {
        freshOpponents(0); // a racer of block 0
        std::int32_t id = game::pickOpponent(1);
        ASSERT_GE(id, 4);
        ASSERT_LE(id, 6);
        seen.insert(id);
        EXPECT_EQ(rt::IntArray::get(game::raceSetupStatics().s_opponentIds, 1), id);
    }
    EXPECT_EQ(seen, (std::set<std::int32_t>{4, 5, 6}));
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();

    // An id already in the race answers -1; an empty or missing block
    // answers -1 without a draw.
    freshOpponents(4);
    std::set<std::int32_t> drawn = {game::drawOpponent(1), game::drawOpponent(1)};
    EXPECT_EQ(drawn, (std::set<std::int32_t>{5, 6})) << "the block's other racers";
    EXPECT_EQ(game::pickOpponent(1), -1);
    const std::int64_t state = lib::java_util_Random::shared()->state();
    EXPECT_EQ(game::pickOpponent(2), -1);
    EXPECT_EQ(game::pickOpponent(7), -1);
    EXPECT_EQ(lib::java_util_Random::shared()->state(), state);
}

TEST_F(RaceSetup, FilteredDrawsTakeOnlyTheRecordsTheRaceRowLetsIn) {
    // Records 1 and 3 of block 0 carry the filter value 9: record 0, which
    // does not, never races (the draw's list has unfilled entries after the
    // two matches).
    rt::ShortArray::set(game::raceTableStatics().s_raceTable, 7, 9);
    auto* records =
        static_cast<rt::ShortArray*>(rt::ObjectArray::get(game::raceTableStatics().s_recordChunks, 0));
    rt::ShortArray::set(records, 10 * 1 + 8, 9);
    rt::ShortArray::set(records, 10 * 3 + 8, 9);
    std::set<std::int32_t> seen;
    for (int i = 0; i < 200; ++i) {
        freshOpponents(4); // a racer of block 1
        seen.insert(game::pickOpponent(0));
    }
    EXPECT_EQ(seen, (std::set<std::int32_t>{1, 3}));

    // A block with no record let in answers -1 without a draw; the race's
    // cars then take the block's free racers in order.
    rt::ShortArray::set(game::raceTableStatics().s_raceTable, 7, 5);
    freshOpponents(4);
    const std::int64_t state = lib::java_util_Random::shared()->state();
    EXPECT_EQ(game::pickOpponent(0), -1);
    EXPECT_EQ(lib::java_util_Random::shared()->state(), state);
    EXPECT_EQ(game::drawOpponent(0), 0);
    EXPECT_EQ(game::drawOpponent(0), 1);
}

TEST_F(RaceSetup, RacersFromABlockTooSmallTakeTheFreeIdsThenReuseOne) {
    // The player is racer 5 of block 1 (4, 5, 6); seven computer cars.
    game::racerStatics().s_playerRacerId = 5;
    rt::IntArray::set(row, game::kEventRacersField, 8);
    game::createRacers();
    ASSERT_EQ(game::racerCount(), 8);
    rt::ObjectArray::set(game::raceStatics().s_racers, 7, game::cEntity::cEntityWithType(0));
    testing_support::LogCapture log;
    game::setupRacers();
    EXPECT_TRUE(log.contains("racer 4 drives twice"));
    std::vector<std::int32_t> ids;
    for (std::int32_t i = 0; i < 7; ++i) {
        EXPECT_EQ(game::racerAt(i)->m_racerIndex, i);
        EXPECT_EQ(game::racerAt(i)->m_type, 1);
        ids.push_back(game::racerAt(i)->m_carType);
    }
    EXPECT_EQ(std::set<std::int32_t>(ids.begin(), ids.begin() + 2), (std::set<std::int32_t>{4, 6}));
    for (std::size_t i = 2; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], 4) << i;
    EXPECT_EQ(rt::IntArray::get(game::raceSetupStatics().s_opponentIds, 0), 5);
}

// A championship's races field one set of rivals, in the same cars, though
// a later race row lets other racers in: the field the cup's screen drew,
// or the one its first race drew. A race outside a championship draws from
// its own row.
TEST_F(RaceSetup, AChampionshipRacesOneFieldWhateverItsRaceRowsLetIn) {
    // The player is racer 0 of block 0 (0 to 3); two computer cars.
    game::racerStatics().s_playerRacerId = 0;
    rt::IntArray::set(row, game::kEventRacersField, 3);
    const auto raced = [] {
        game::createRacers();
        game::setupRacers();
        return std::vector<std::int32_t>{game::racerAt(0)->m_carType, game::racerAt(1)->m_carType};
    };
    // The race row lets in racer `id` alone.
    const auto letInOnly = [](std::int32_t id) {
        auto* records =
            static_cast<rt::ShortArray*>(rt::ObjectArray::get(game::raceTableStatics().s_recordChunks, 0));
        for (std::int32_t record = 0; record < 4; ++record)
            rt::ShortArray::set(records, 10 * record + 8, static_cast<std::int16_t>(record == id ? 9 : 0));
        rt::ShortArray::set(game::raceTableStatics().s_raceTable, 7, 9);
    };
    game::raceResultsStatics().s_championship = 1;
    game::resetChampionship();
    const std::vector<std::int32_t> first = raced();
    const std::int32_t left = 1 + 2 + 3 - first[0] - first[1];
    letInOnly(left);
    EXPECT_EQ(raced(), first) << "the cup's next race, whose row lets in racer " << left << " alone";

    // The field the cup's screen drew for the row races from the first race on.
    game::resetChampionship();
    rt::IntArray* shown = game::drawField(0);
    ASSERT_EQ(rt::lengthOf(shown), 2);
    EXPECT_EQ(rt::IntArray::get(shown, 0), left) << "drawn as the race draws";
    const std::vector<std::int32_t> field = {rt::IntArray::get(shown, 0), rt::IntArray::get(shown, 1)};
    game::raceResultsStatics().s_cupField = shown;
    letInOnly(first[0]);
    EXPECT_EQ(raced(), field);

    game::raceResultsStatics().s_championship = 0;
    EXPECT_EQ(raced()[0], first[0]) << "a lone race draws from its row";
}

TEST_F(RaceSetup, RacerCountsAreHeldToWhatTheRaceCanRun) {
    struct Row {
        std::int32_t field;
        game::GameMode mode;
        std::int32_t want;
    };
    // The lap race a new run starts in, then the guided race as the race
    // menu sets it up.
    constexpr game::GameMode kLapRace = game::GameMode::LapRace;
    ASSERT_EQ(game::stateStatics().s_gameMode, kLapRace) << "a new run's";
    for (Row r : {Row{0, kLapRace, 1}, Row{1, kLapRace, 1}, Row{6, kLapRace, 6}, Row{10, kLapRace, 10},
                  Row{12, kLapRace, 10}, Row{-3, kLapRace, 1}, Row{8, game::GameMode::Guided, 2}}) {
        if (r.mode == game::GameMode::Guided)
            game::setupMode6Event();
        rt::IntArray::set(row, game::kEventRacersField, r.field);
        game::createRacers();
        EXPECT_EQ(game::racerCount(), r.want) << r.field << " in mode " << r.mode;
        for (std::int32_t i = 0; i < r.want - 1; ++i) {
            EXPECT_EQ(game::racerAt(i)->m_type, -1);
            EXPECT_EQ(game::racerAt(i)->m_itemSlot, -1);
        }
        EXPECT_EQ(rt::ObjectArray::get(game::raceStatics().s_racers, r.want - 1), nullptr);
    }
}

TEST_F(RaceSetup, TheFirstRaceStateFindsTheRaceSetUp) {
    game::TrackStatics& t = game::trackStatics();
    t.s_segmentCount = 30;
    t.s_targetTimes = race_testing::ints({61 * 4096 + 123, 70 * 4096, 80 * 4096});
    game::setSlotEventType(0, game::EventType::Score);
    struct Row {
        std::int32_t laps, wantLaps;
    };
    for (Row r : {Row{0, 1}, Row{3, 3}}) {
        // The race before is released (the first time there is none).
        game::releaseRacers(false);
        ASSERT_EQ(game::raceStatics().s_raceSetUp, 0);
        rt::IntArray::set(row, game::kEventLapsField, r.laps);
        rt::IntArray::set(row, game::kEventRacersField, 3);
        game::createRacers();
        game::cEntity* player = game::cEntity::cEntityWithType(0);
        rt::ObjectArray::set(game::raceStatics().s_racers, 2, player);
        game::racerStatics().s_playerCar = player;
        // A racer tour run to its end before the set-up.
        game::resetCamera();
        for (int step = 0; step < 2000 && !game::stepCameraOverRacers(409); ++step) {
        }
        ASSERT_EQ(game::cameraStatics().s_tourRacer, 3);
        game::ensureRaceSetUp();
        EXPECT_EQ(game::raceStatics().s_raceSetUp, 1);
        EXPECT_EQ(game::raceStatics().s_laps, r.wantLaps);
        EXPECT_EQ(game::raceStatics().s_totalSegments, 30 * r.wantLaps);
        EXPECT_EQ(game::raceFrameStatics().s_lapTimes->length(), r.wantLaps);
        EXPECT_EQ(game::raceFrameStatics().s_bestLapTime, 61 * 4096 + 123) << "taken as stored";
        EXPECT_EQ(game::hudStatics().s_hudKind, 5);
        EXPECT_EQ(game::hudStatics().s_hudFlags, 0x191086);
        EXPECT_EQ(game::hudStatics().s_hudPhase, 0) << "the display's intro starts afresh";
        EXPECT_EQ(game::cameraStatics().s_tourRacer, 1);
        EXPECT_TRUE(game::racersInRaceOrder());
    }
    // Set up once: a second entry leaves it as it is, and does not read
    // the event's row again.
    rt::IntArray::set(row, game::kEventLapsField, 7);
    game::ensureRaceSetUp();
    EXPECT_EQ(game::raceStatics().s_laps, 3);
}

// The two resets of a race's load and set-up: every segment's trigger state
// (taken boxes and coins, the per-segment int) and the race objects, and the
// projection's slice arrays with their draw buckets.
struct RaceResets : race_testing::DrivingTest {
    RaceResets() {
        datakit::TrackRing ring;
        ring.straight(12);
        loadRing(ring);
    }
};

TEST_F(RaceResets, TheSegmentsAndTheSlicesStartEachRaceEmpty) {
    game::TrackStatics& t = game::trackStatics();
    game::markLaneTaken(t.s_segmentFlagsA, 3, 2);
    game::markLaneTaken(t.s_segmentFlagsB, 7, 5);
    rt::IntArray::set(t.s_segmentState, 11, 5);
    ASSERT_TRUE(game::isLaneTaken(t.s_segmentFlagsA, 3, 2));
    ASSERT_TRUE(game::isLaneTaken(t.s_segmentFlagsB, 7, 5));
    game::cEntity* object = game::cEntity::cEntityWithType(2);
    object->m_active = 1;
    game::raceStatics().s_raceObjects = rt::newObjectArray(1);
    rt::ObjectArray::set(game::raceStatics().s_raceObjects, 0, object);
    game::resetSegmentState();
    EXPECT_FALSE(game::isLaneTaken(t.s_segmentFlagsA, 3, 2));
    EXPECT_FALSE(game::isLaneTaken(t.s_segmentFlagsB, 7, 5));
    EXPECT_EQ(rt::IntArray::get(t.s_segmentState, 11), 0);
    EXPECT_EQ(object->m_active, 0);

    game::viewPassStaticInit();
    game::RoadSliceStatics& slices = game::roadSliceStatics();
    game::ViewPassStatics& v = game::viewPassStatics();
    slices.s_sliceScreenWidth[4] = 90;
    slices.s_sliceSegment[31] = 6;
    v.s_sliceEntityCount[4] = 1;
    rt::ObjectArray::set(v.s_sliceEntities, 4 * game::kSliceEntityLimit, object);
    game::allocRaceBuffers();
    EXPECT_EQ(slices.s_sliceScreenWidth[4], 0);
    EXPECT_EQ(slices.s_sliceSegment[31], 0);
    EXPECT_EQ(v.s_sliceEntityCount[4], 0);
    EXPECT_EQ(rt::ObjectArray::get(v.s_sliceEntities, 4 * game::kSliceEntityLimit), nullptr);
}

} // namespace
