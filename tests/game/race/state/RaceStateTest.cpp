// The race's state queries: the ring's segment wrap, the gap between cars
// across the start line, the racers in race order and by index or kind, and
// the racers' incremental sort (level cars, a car passing several at once,
// a finished car, the start line).

#include "game/race/state/RaceState.h"
#include "game/race/data/TrackData.h"
#include "game/race/state/cEntity.h"
#include "tests/game/race/RaceDataFixture.h"

#include <climits>
#include <vector>

namespace {

using race_testing::RaceDataTest;

// Checks the race-state helpers on a 37-segment ring. wrapSegment must fold any int, down to
// INT_MIN and up to INT_MAX, into 0..36, and curve reads wrap the same way. Distances and order
// checks must work across the start line, and racers must be found by slot, racer index and kind.
// The RankingTest fixture builds racer lists from lap, segment and position triples; rankRacers
// reorders them, and the fixture reads the result back as racer indices. Each test sets its own
// segment count, lap count and racer list.
TEST_F(RaceDataTest, SegmentsWrapAndCarsRankAcrossTheStartLine) {
    game::TrackStatics& t = game::trackStatics();
    t.s_segmentCount = 37;
    t.s_segmentCurve = rt::newIntArray(37);
    // Only segment 36's curve is set, so segmentCurveAt(-1) reading -728 shows the index wrapping.
    rt::IntArray::set(t.s_segmentCurve, 36, -728);
    // 80 = 2 * 37 + 6 gives 6. INT_MIN, -2147483648, gives 15 and INT_MAX, 2147483647, gives 21,
    // so negative inputs fold upward like a true modulo.
    for (auto [in, out] : {std::pair{0, 0},
                           {36, 36},
                           {37, 0},
                           {-1, 36},
                           {-37, 0},
                           {-38, 36},
                           {73, 36},
                           {-74, 0},
                           {80, 6},
                           {INT_MIN, 15},
                           {INT_MAX, 21}})
        EXPECT_EQ(game::wrapSegment(in), out) << in;
    EXPECT_EQ(game::segmentCurveAt(-1), -728);

    game::RaceStatics& race = game::raceStatics();
    race.s_laps = 3;
    race.s_racers = rt::newObjectArray(3);
    // Car 0 on lap 2 in segment 0 is just past the start line, and car 1 on lap 1 in segment 36 is
    // just before it. Car 2 on lap 4 of 3 has finished.
    std::int32_t lap[] = {2, 1, 4}, seg[] = {0, 36, 0};
    for (std::int32_t i = 0; i < 3; ++i) {
        game::cEntity* car = game::cEntity::cEntityWithType(i == 2 ? 0 : 1);
        car->m_racerIndex = 10 + i;
        car->m_driverKind = i % 2;
        car->m_racePosition = i;
        car->m_lap = lap[i];
        car->m_segment = seg[i];
        rt::ObjectArray::set(race.s_racers, i, car);
    }
    game::cEntity* a = game::racerAt(0);
    game::cEntity* b = game::racerAt(1);
    a->m_segmentPos = 100;
    b->m_segmentPos = 900;
    // b at segment 36, position 900, is 124 short of the line; a at segment 0, position 100, is
    // 100 past it on the next lap. The gap is 124 + 100 = 224 = 1024 - 800.
    EXPECT_EQ(game::distanceBetween(a, b), 1024 - 800);
    EXPECT_EQ(game::distanceBetween(b, a), -(1024 - 800));
    EXPECT_FALSE(game::hasFinished(a));
    EXPECT_TRUE(game::hasFinished(game::racerAt(2)));

    EXPECT_TRUE(game::racersInRaceOrder());
    // Giving b place 2 while it sits in slot 1 breaks the order.
    b->m_racePosition = 2;
    EXPECT_FALSE(game::racersInRaceOrder());
    EXPECT_EQ(game::findRacerByIndex(12), game::racerAt(2));
    EXPECT_EQ(game::findRacerByIndex(9), nullptr);
    // Driver kind i % 2 gives kind 1 only to car 1, which is b.
    EXPECT_EQ(game::findRacerByKind(1), b);
    game::setRacersAiMode(4);
    EXPECT_EQ(game::racerAt(2)->m_aiMode, 4);
    // Slot 3 is past the three-slot list and reads null.
    EXPECT_EQ(game::racerAt(3), nullptr);
    // An empty slot also makes the list fail the order check.
    rt::ObjectArray::set(race.s_racers, 1, nullptr);
    EXPECT_FALSE(game::racersInRaceOrder());
}

// Racer index and race position both start at the list index, so reading the racer indices back
// shows where each car moved.
struct RankingTest : race_testing::RaceDataTest {
    struct Place {
        std::int32_t lap, segment, pos;
    };
    // Cars in list order, racer index = first index, places = indexes.
    static void racers(const std::vector<Place>& places) {
        game::trackStatics().s_segmentCount = 37;
        game::raceStatics().s_laps = 3;
        rt::ObjectArray* list = rt::newObjectArray(static_cast<std::int32_t>(places.size()));
        game::raceStatics().s_racers = list;
        for (std::int32_t i = 0; i < list->length(); ++i) {
            game::cEntity* car = game::cEntity::cEntityWithType(1);
            car->m_racerIndex = i;
            car->m_racePosition = i;
            car->m_lap = places[static_cast<std::size_t>(i)].lap;
            car->m_segment = places[static_cast<std::size_t>(i)].segment;
            car->m_segmentPos = places[static_cast<std::size_t>(i)].pos;
            rt::ObjectArray::set(list, i, car);
        }
    }
    static std::vector<std::int32_t> order() {
        std::vector<std::int32_t> out;
        for (std::int32_t i = 0; i < game::racerCount(); ++i)
            out.push_back(game::racerAt(i)->m_racerIndex);
        // Each readback also checks that the race positions agree with the list order after
        // ranking.
        EXPECT_TRUE(game::racersInRaceOrder());
        return out;
    }
};

TEST_F(RankingTest, OnePassPutsEveryCarInPlace) {
    struct Case {
        const char* what;
        std::vector<Place> places;
        std::vector<std::int32_t> after;
    };
    // A car passing several moves all the way up in one pass, while a car falling back moves down
    // one place only. Finished car 1 (lap 4 of 3) keeps car 0 ahead of it, and only cars 2 and 3
    // behind it swap.
    const Case cases[] = {
        {"level cars keep their order", {{1, 5, 10}, {1, 5, 10}, {1, 5, 10}}, {0, 1, 2}},
        {"a car passing three", {{1, 9, 0}, {1, 8, 0}, {1, 7, 0}, {1, 9, 1}}, {3, 0, 1, 2}},
        {"a car falling back moves one place", {{1, 1, 0}, {1, 8, 0}, {1, 7, 0}}, {1, 0, 2}},
        {"across the start line", {{1, 36, 900}, {2, 0, 100}}, {1, 0}},
        {"a finished car freezes the places before it",
         {{3, 2, 0}, {4, 0, 0}, {3, 9, 0}, {3, 20, 0}},
         {0, 1, 3, 2}},
        {"one car", {{1, 0, 0}}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        racers(c.places);
        game::rankRacers();
        EXPECT_EQ(order(), c.after);
    }
}

TEST_F(RankingTest, AnEmptySlotIsPassedOver) {
    racers({{1, 1, 0}, {1, 2, 0}, {1, 3, 0}});
    rt::ObjectArray::set(game::raceStatics().s_racers, 0, nullptr);
    // With slot 0 empty, the two remaining cars still swap: car 2 in segment 3 leads car 1 in
    // segment 2.
    game::rankRacers();
    EXPECT_EQ(game::racerAt(1)->m_racerIndex, 2);
    EXPECT_EQ(game::racerAt(2)->m_racerIndex, 1);
}

} // namespace
