// The tuning tables' readers: an index from the data outside a table reads
// its nearest end, and a missing or empty table reads 0.

#include "game/race/state/DrivingTuning.h"
#include "tests/game/race/RaceDataFixture.h"

#include <limits>

namespace {

struct DrivingTuningTest : race_testing::RaceDataTest {
    DrivingTuningTest() { game::initDrivingTables(); }
};

TEST_F(DrivingTuningTest, IndicesOutsideATableReadItsNearestEnd) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const rt::IntArray* angles = game::drivingStatics().s_steerFrameAngles;
    const std::int32_t last = angles->length() - 1;
    struct Case {
        std::int32_t index;
        std::int32_t readsAt;
    };
    for (const Case& c : {Case{-1, 0}, Case{kMin, 0}, Case{0, 0}, Case{2, 2}, Case{last, last},
                          Case{last + 1, last}, Case{kMax, last}})
        EXPECT_EQ(game::clampedAt(angles, c.index), rt::IntArray::get(angles, c.readsAt)) << c.index;
    EXPECT_EQ(game::clampedAt(nullptr, 0), 0);
    EXPECT_EQ(game::clampedAt(rt::newIntArray(0), 0), 0);

    // A surface or driver kind below the table reads its first row.
    const rt::IntArray* surfaces = game::drivingStatics().s_surfaceTable;
    EXPECT_EQ(game::surfaceValue(2, game::kSurfaceDragColumn),
              rt::IntArray::get(surfaces, 2 * game::kSurfaceColumns + game::kSurfaceDragColumn));
    EXPECT_EQ(game::surfaceValue(-5, game::kSurfaceTopColumn),
              game::surfaceValue(0, game::kSurfaceTopColumn));
    EXPECT_EQ(game::itemValue(kMin, -1, -1), game::itemValue(0, 0, 0));
}

} // namespace
