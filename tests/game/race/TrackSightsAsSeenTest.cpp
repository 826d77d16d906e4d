// What the demo tracks show beside, across and under their roads, as a
// player meets it in their quick races (WatchedRace.h), driven by the
// tour's test driver; nothing here is set by hand.
//   - the first track's mountain bend turns left under a rock face: the
//     left wall's side shows in the rock's colour, left of the road only;
// A frame of each (the one that shows most of it) is written to the
// build's tests folder as PNG for a person to look at.

#include "game/framework/DrawingTap.h"
#include "game/race/data/TrackData.h"
#include "game/race/view/RoadProjection.h"
#include "game/racepaint/RoadsideTrack.h"
#include "game/racepaint/RoadsideView.h"
#include "tests/game/race/WatchedRace.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/DemoSet.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/mkdata/DemoSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

// Its own namespace: this file compiles in one batch with its neighbours.
namespace track_sights_as_seen_test {

namespace {

// The verges, walls and road bands are painted on these slices.
constexpr std::int32_t kRoadSlices = game::kMainRoadSlices - 1;

std::int32_t rgb(std::int32_t colour) {
    return colour & 0xFFFFFF;
}

// A fill's left and right x as the caller asked for it.
std::pair<std::int32_t, std::int32_t> fillSpan(const game::DrawRecord& r) {
    if (r.call == game::DrawCall::FillRect)
        return {r.args[0], r.args[0] + r.args[2]};
    return {std::min({r.args[0], r.args[2], r.args[4]}), std::max({r.args[0], r.args[2], r.args[4]})};
}

bool isFill(const game::DrawRecord& r) {
    return r.depth == 0 && (r.call == game::DrawCall::FillRect || r.call == game::DrawCall::FillTriangle);
}

// The colour a wall's `colour` is drawn in at depth `z`, faded toward the
// walls' fog as the painters fade it.
std::int32_t fogged(std::int32_t colour, std::int32_t z,
                    std::int32_t fog = game::roadsideView().s_wallFogColour) {
    const std::int32_t w = game::fogWeight(z);
    return w == 0 ? colour : rgb(game::blendColor(fog, colour, w));
}

// Whether slice k is on the screen and faces the camera.
bool sliceShown(std::int32_t k) {
    const game::RoadsideViewStatics& v = game::roadsideView();
    return v.s_sliceScreenWidth[k] != 0 && v.s_sliceScreenWidth[k + 1] != 0 &&
           std::abs(v.s_sliceAngle[k]) < v.s_sliceAngleLimit;
}

// The frame that shows the most of a sight, kept to be looked at.
struct Keepsake {
    tour::Picture picture;
    int shown = 0;

    void offer(const tour::Frame& frame, int amount) {
        if (amount <= shown)
            return;
        shown = amount;
        picture.pixels = frame.landscape();
    }
    void write() const {
        std::string problem;
        if (!picture.pixels.empty()) {
            EXPECT_TRUE(tour::writePicture(
                picture, std::filesystem::path(VORLAX_TEST_OUTPUT_DIR) / (picture.name + ".png"), problem))
                << problem;
        }
    }
};

tour::TourResult race(std::int32_t row, std::int32_t raceMs, std::function<void(const tour::Frame&)> watch) {
    testing_support::TemporaryFolder root{"vorlax-track-sights"};
    EXPECT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), root.path()).ok());
    return race_testing::runWatchedRace(root.path(), row, raceMs, std::move(watch));
}

// The first track's mountain bend over most of a lap.
struct MountainSeen {
    tour::TourResult result;
    // Fills in the rock's colour, and those of them wholly left of the
    // road's middle, and the frames with the rock face in view.
    int rockFills = 0, rockFillsOnLeft = 0, rockFrames = 0;
    Keepsake rockFace{{"track-sights-rock-face", {}, {}, {}}};
};

void watchMountain(const tour::Frame& frame, MountainSeen& seen) {
    const game::RoadsideViewStatics& v = game::roadsideView();
    std::set<std::int32_t> rock;
    // The road's middle on the screen, the farthest right of the rock's
    // slices.
    std::int32_t roadMiddle = INT32_MIN;
    for (std::int32_t k = 0; k < kRoadSlices; ++k) {
        const std::int32_t segment = v.s_sliceSegment[k];
        const std::int32_t wall = game::segmentWall(segment);
        if (!sliceShown(k) || (wall & 0xC0) != 0x40 || (wall & 15) != mkdata::kMountainWallKind)
            continue;
        rock.insert(
            fogged(rgb(game::wallKind(mkdata::kMountainWallKind).colours[segment & 1]), v.s_sliceDepth[k]));
        roadMiddle = std::max(roadMiddle, v.s_sliceScreenX[k] + v.s_sliceScreenWidth[k] / 2);
    }
    if (rock.empty())
        return;
    ++seen.rockFrames;
    int fills = 0;
    for (const game::DrawRecord& r : frame.frameDraws)
        if (isFill(r) && rock.count(rgb(r.colour))) {
            fills += (fillSpan(r).second - fillSpan(r).first) *
                     (r.call == game::DrawCall::FillRect ? r.args[3]
                                                         : std::max({r.args[1], r.args[3], r.args[5]}) -
                                                               std::min({r.args[1], r.args[3], r.args[5]}));
            ++seen.rockFills;
            seen.rockFillsOnLeft += fillSpan(r).second <= roadMiddle ? 1 : 0;
        }
    seen.rockFace.offer(frame, fills);
}

const MountainSeen& mountain() {
    static const MountainSeen s_seen = [] {
        MountainSeen seen;
        seen.result = race(0, 120000, [&seen](const tour::Frame& frame) { watchMountain(frame, seen); });
        seen.rockFace.write();
        return seen;
    }();
    return s_seen;
}

TEST(TrackSightsAsSeen, TheMountainBendsRockFaceShowsItsSideOnTheLeft) {
    const MountainSeen& seen = mountain();
    ASSERT_TRUE(seen.result.finished) << seen.result.problem;
    EXPECT_GT(seen.rockFrames, 100) << "the mountain bend is driven through";
    EXPECT_GT(seen.rockFills, 100) << "the rock face's side is seen";
    EXPECT_EQ(seen.rockFillsOnLeft, seen.rockFills) << "the face stands on the bend's inside, the left";
}

} // namespace

} // namespace track_sights_as_seen_test
