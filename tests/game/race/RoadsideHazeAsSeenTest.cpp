// The ground beside the road as a player sees it on the canyon track, whose
// bends run between walls: the real program on the demo set, its quick race
// of that track watched while the tour's test driver drives (WatchedRace.h).
// Far off, the ground fades into the track's own haze. Where the fog stood
// unset (black), the ground beyond a wall's end, faded whole, showed as a
// dark wedge reaching down the screen's left edge beside the road.

#include "game/race/data/TrackData.h"
#include "game/racepaint/RoadsideView.h"
#include "tests/game/race/WatchedRace.h"
#include "tests/support/DemoSet.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/mkdata/DemoSet.h"

#include <gtest/gtest.h>

// Its own namespace: this file compiles in one batch with its neighbours.
namespace roadside_haze_as_seen_test {

namespace {

// The canyon track's quick race.
constexpr std::int32_t kCanyonRow = 1;
// The screen's left edge below the horizon, clear of the controls drawn
// there (the steering arrow and the star button start further in).
constexpr std::int32_t kEdgeX = 4;
constexpr std::int32_t kGroundTop = 300;
constexpr std::int32_t kGroundBottom = 470;

bool nearBlack(std::uint16_t rgb565) {
    const int r = (rgb565 >> 11) << 3;
    const int g = ((rgb565 >> 5) & 63) << 2;
    const int b = (rgb565 & 31) << 3;
    return r < 56 && g < 48 && b < 40;
}

TEST(RoadsideHazeAsSeen, TheGroundFadesIntoTheTracksHazeAndNoDarkWedgeShowsBesideTheRoad) {
    testing_support::TemporaryFolder folder("vorlax-haze");
    ASSERT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), folder).ok());
    std::int32_t frames = 0;
    std::int32_t darkFrames = 0;
    std::int32_t wrongFog = 0;
    const tour::TourResult run =
        race_testing::runWatchedRace(folder, kCanyonRow, 40000, [&](const tour::Frame& frame) {
            ++frames;
            const game::RoadsideViewStatics& view = game::roadsideView();
            if ((view.s_fogColour & 0xFFFFFF) !=
                    (game::trackStyle(game::TrackStyleSlot::GroundFogColour) & 0xFFFFFF) ||
                (view.s_wallFogColour & 0xFFFFFF) !=
                    (game::trackStyle(game::TrackStyleSlot::WallFogColour) & 0xFFFFFF))
                ++wrongFog;
            std::int32_t dark = 0;
            for (std::int32_t y = kGroundTop; y < kGroundBottom; ++y)
                dark += nearBlack(frame.pixel(kEdgeX, y)) ? 1 : 0;
            if (dark > (kGroundBottom - kGroundTop) / 2)
                ++darkFrames;
        });
    ASSERT_TRUE(run.finished) << run.problem;
    ASSERT_GT(frames, 0);
    EXPECT_EQ(wrongFog, 0) << "the fog is not the track's";
    EXPECT_EQ(darkFrames, 0) << "of " << frames << " frames, " << darkFrames
                             << " show a dark wedge at the screen's left edge";
}

} // namespace

} // namespace roadside_haze_as_seen_test
