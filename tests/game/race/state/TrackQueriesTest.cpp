// The track queries: the bend ahead, the lap from which a dynamic trigger
// applies, and the side profiles read safely.

#include "game/race/state/TrackQueries.h"
#include "game/data/EventSlots.h"
#include "game/race/data/RaceTables.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "tests/game/race/RaceDataFixture.h"

#include <climits>
#include <vector>

namespace {

using race_testing::ints;
using race_testing::RaceDataTest;

// The walk runs forward while the curvature keeps its sign and wraps at the ring's end. A ring of
// 37 fives sums to 185 from any start.
TEST_F(RaceDataTest, CurveSumsFollowOneBendAroundTheRing) {
    game::TrackStatics& t = game::trackStatics();
    t.s_segmentCount = 37;
    t.s_segmentCurve = rt::newIntArray(37);
    for (std::int32_t i = 0; i < 37; ++i)
        rt::IntArray::set(t.s_segmentCurve, i, 5);
    EXPECT_EQ(game::getCurveSum(0), 185); // every segment once
    EXPECT_EQ(game::getCurveSum(20), 185);

    const std::int32_t curves[] = {2, 3, 4, -2, 0};
    for (std::int32_t i = 0; i < 37; ++i)
        rt::IntArray::set(t.s_segmentCurve, i, i < 5 ? curves[i] : 0);
    rt::IntArray::set(t.s_segmentCurve, 36, 6);
    // From 1, 3 + 4 = 7, cut by the -2 at segment 3. From 36, and from -1 which maps to 36, 6 + 2
    // + 3 + 4 = 15 across the start.
    for (auto [segment, sum] : {std::pair{1, 7}, {4, 0}, {3, -2}, {36, 15}, {-1, 15}, {10, 0}})
        EXPECT_EQ(game::getCurveSum(segment), sum) << segment;

    // A ring bending one way but at segment 30: the walk stops there, and
    // numbers near the int range's end walk on as Java's wrapping sum does
    // (past 2^31 - 1 they go on from segment 15 of the ring).
    for (std::int32_t i = 0; i < 37; ++i)
        rt::IntArray::set(t.s_segmentCurve, i, i == 30 ? -1 : i + 1);
    // Curve i + 1 ends every run at segment 30. From 5, 6 + ... + 30 = 450. -1 and -75 both map to
    // 36: 37, then 1 + ... + 30, gives 502. INT_MAX mod 37 is 21, so from INT_MAX - 2, segments 19
    // to 21 give 63. The index then wraps to INT_MIN, which is segment 15, adding 16 + ... + 30 =
    // 345 for 408. INT_MAX - 37 is also segment 21, but its nine steps never wrap: 22 + ... + 30 =
    // 234.
    for (auto [segment, sum] : {std::pair{5, 450},
                                {-1, 502},
                                {-75, 502},
                                {30, -1},
                                {INT_MAX - 2, 408},
                                {INT_MAX, 367},
                                {INT_MAX - 36, 212},
                                {INT_MAX - 37, 234}})
        EXPECT_EQ(game::getCurveSum(segment), sum) << segment;
    // Without a curve table the result is 0.
    t.s_segmentCurve = nullptr;
    EXPECT_EQ(game::getCurveSum(1), 0);
}

// The lookup reads s_dynamicTriggers[2][3][index]. 0x2000 stores lap 2, while the 0x8000 bit on
// entries 0 and 2 makes getCodeLap return the player's lap, whatever lap bits sit beside it.
TEST_F(RaceDataTest, DynamicTriggersApplyFromTheirLap) {
    game::initEventSlots();
    game::EventSlotStatics& slots = game::eventSlotStatics();
    rt::ByteArray::set(slots.s_eventTrack, 0, 2);
    rt::ByteArray::set(slots.s_eventVariant, 0, 3);
    rt::IntArray* entries = rt::newIntArray(3);
    rt::IntArray::set(entries, 0, 0x8000);
    rt::IntArray::set(entries, 1, 2 << 12);
    rt::IntArray::set(entries, 2, 0x8000 | (5 << 12));
    rt::ObjectArray* variants = rt::newObjectArray(4);
    rt::ObjectArray::set(variants, 3, entries);
    game::eventStatics().s_dynamicTriggers = rt::newObjectArray(6);
    rt::ObjectArray::set(game::eventStatics().s_dynamicTriggers, 2, variants);

    EXPECT_EQ(game::getCodeLap(0x0300), -1); // every lap, but no player yet
    game::cEntity* player = game::cEntity::cEntityWithType(0);
    player->m_lap = 4;
    game::racerStatics().s_playerCar = player;
    // 0x0303 and 0x03FF index past the three entries and give -1.
    for (auto [code, lap] : {std::pair{0x0300, 4}, {0x0301, 2}, {0x0302, 4}, {0x0303, -1}, {0x03FF, -1}})
        EXPECT_EQ(game::getCodeLap(code), lap) << std::hex << code;
    for (auto [code, mine] : {std::pair{0x0301, true}, {0x0201, false}, {0xF3FF, true}, {0x1001, false}})
        EXPECT_EQ(game::isCodeForVariant(code), mine) << std::hex << code;
    rt::ByteArray::set(slots.s_eventVariant, 0, 1); // a variant without triggers
    EXPECT_EQ(game::getCodeLap(0x0101), -1);
}

// Rows hold 13 fields, and the segment's profile value picks the row: value = s_sideProfiles[row *
// 13 + field]. The 26 values hold rows 0 and 1, so 113 is row 1, field 0.
TEST_F(RaceDataTest, SideProfilesAreReadSafely) {
    game::TrackStatics& t = game::trackStatics();
    t.s_segmentCount = 3;
    t.s_leftProfile = ints({1, 0, 5}); // left: row 5 does not exist
    t.s_rightProfile = ints({0, 1, 1});
    std::vector<std::int32_t> profiles(26);
    for (std::size_t i = 0; i < profiles.size(); ++i)
        profiles[i] = 100 + static_cast<std::int32_t>(i);
    t.s_sideProfiles = ints(profiles);
    struct Row {
        std::int32_t side, seg, field, value;
    };
    // Side 2 reads s_leftProfile and side 1 reads s_rightProfile: (2,0,0) is row 1 and gives 113,
    // while (1,0,12) is row 0 and gives 112. Segments wrap modulo 3, so 4 is 1 and -3 is 0. Row 5,
    // field 13 and field -1 fall outside and give 0.
    const Row rows[] = {
        {2, 0, 0, 113},  {2, 0, 12, 125}, {1, 0, 12, 112}, {1, 4, 0, 113}, // segment 4 is segment 1
        {2, -3, 1, 114}, {2, 2, 0, 0},    {2, 0, 13, 0},   {2, 0, -1, 0},
    };
    for (const Row& r : rows)
        EXPECT_EQ(game::getLaneProfileValue(r.side, r.seg, r.field), r.value)
            << r.side << " " << r.seg << " " << r.field;
}

} // namespace
