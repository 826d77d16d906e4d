// What the demo tracks show beside, across and under their roads, as a
// player meets it in their quick races (WatchedRace.h), driven by the
// tour's test driver; nothing here is set by hand.
//   - the first track's mountain bend turns left under a rock face: the
//     left wall's side shows in the rock's colour, left of the road only;
//   - its creek runs under a bridge: the water is drawn lowered under the
//     road, its ripples only while the creek is near and its deep pools'
//     darker water only while it is far off;
//   - the mesa's dry wash covers the road: the ground runs across the
//     view where the road was, and no road is drawn over it;
//   - the mesa's ravine opens past the ramp's lip: its depth is drawn
//     across the whole view, and every car leaps it.
// A frame of each (the one that shows most of it) is written to the
// build's tests folder as PNG for a person to look at.

#include "game/framework/DrawingTap.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/data/TriggerCodeLayout.h"
#include "game/race/sim/RaceEntity.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "game/race/view/RoadProjection.h"
#include "game/race/view/ViewPass.h"
#include "game/racepaint/RoadsideTrack.h"
#include "game/racepaint/RoadsideView.h"
#include "game/racepaint/SectionModelLayout.h"
#include "tests/game/race/WatchedRace.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/DemoSet.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/datakit/TrackRing.h"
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
    Keepsake keepsake{{"track-sights-rock-face", {}, {}, {}}};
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
    seen.keepsake.offer(frame, fills);
}

// Most of a lap of the first track's race, watched once for `Seen`, its
// keepsake written.
template <typename Seen>
const Seen& firstTrackRace(void (*watch)(const tour::Frame&, Seen&)) {
    static const Seen s_seen = [watch] {
        Seen seen;
        seen.result = race(0, 120000, [&seen, watch](const tour::Frame& frame) { watch(frame, seen); });
        seen.keepsake.write();
        return seen;
    }();
    return s_seen;
}

TEST(TrackSightsAsSeen, TheMountainBendsRockFaceShowsItsSideOnTheLeft) {
    const MountainSeen& seen = firstTrackRace(watchMountain);
    ASSERT_TRUE(seen.result.finished) << seen.result.problem;
    EXPECT_GT(seen.rockFrames, 100) << "the mountain bend is driven through";
    EXPECT_GT(seen.rockFills, 100) << "the rock face's side is seen";
    EXPECT_EQ(seen.rockFillsOnLeft, seen.rockFills) << "the face stands on the bend's inside, the left";
}

// The creek's colours (tools/mkdata/DemoRace.cpp): its water, the ripples
// drawn near and the deep pools' darker water drawn far off.
constexpr std::int32_t kWater = 0x2E6E9E;
constexpr std::int32_t kRipples = 0xA8D4F0;
constexpr std::int32_t kPools = 0x1C3E5A;
// Where along its slice each is drawn from (0..1024).
constexpr std::int32_t kRipplesAt = 300;
constexpr std::int32_t kPoolsAt = 400;
// The world paint walks the slices from this one to the nearest; section
// models of detail class 4 show from the eleventh on, those of class 3 up
// to the seventh.
constexpr std::int32_t kLastPaintedSlice = 12;
constexpr std::int32_t kDrawnSlices = kLastPaintedSlice + 1;
constexpr std::int32_t kFirstFarSlice = 11;
constexpr std::int32_t kNearestSlices = 7;
// The section models' nearest depth.
constexpr std::int32_t kNearPlane = 10;

// The colours a section model's `colour` may be drawn in at depth `z`: a
// model under the weather strip's edge fades toward white instead.
void addFogged(std::set<std::int32_t>& colours, std::int32_t colour, std::int32_t z) {
    colours.insert(fogged(colour, z));
    colours.insert(fogged(colour, z, static_cast<std::int32_t>(0xFFFFFFFFu)));
}

// The depth `t` (0..1024) of the way from slice k's near edge to its far one.
std::int32_t depthAlong(std::int32_t k, std::int32_t t) {
    const game::RoadsideViewStatics& v = game::roadsideView();
    return (((1024 - t) * v.s_sliceDepth[k]) >> 10) + ((t * v.s_sliceDepth[k + 1]) >> 10);
}

// The first track's creek over most of a lap.
struct CreekSeen {
    tour::TourResult result;
    // Frames with the creek in a drawn slice; of them, those whose water
    // was drawn, and those with water drawn below the road's near edge.
    int creekFrames = 0, waterFrames = 0, waterBelowRoad = 0;
    // Frames with the creek among the seven nearest slices, and those of
    // them with its ripples; ripples drawn while the creek lay farther.
    int nearFrames = 0, ripplesNear = 0, ripplesFar = 0;
    // The same for the deep pools' darker water, drawn from the eleventh
    // slice on.
    int farFrames = 0, poolsFar = 0, poolsNear = 0;
    Keepsake keepsake{{"track-sights-creek", {}, {}, {}}};
};

bool isCreek(std::int32_t segment) {
    for (std::int32_t j = 0; j < game::trackStatics().s_triggersPerSegment; ++j) {
        const std::int32_t c = game::triggerCodeAt(segment, j);
        if (game::triggerKind(c) == game::kTriggerBox && game::triggerNumber(c) == mkdata::kCreekModel &&
            (c & game::section_model_flags::kLowered) != 0)
            return true;
    }
    return false;
}

void watchCreek(const tour::Frame& frame, CreekSeen& seen) {
    const game::RoadsideViewStatics& v = game::roadsideView();
    std::set<std::int32_t> water, ripples, pools;
    std::int32_t roadEdge = -1;
    bool nearest = false, far = false;
    for (std::int32_t k = 0; k < kDrawnSlices; ++k) {
        // A slice whose near edge is behind the eye draws no water.
        if (!sliceShown(k) || v.s_sliceDepth[k] < kNearPlane || !isCreek(v.s_sliceSegment[k]))
            continue;
        addFogged(water, kWater, v.s_sliceDepth[k]);
        addFogged(ripples, kRipples, depthAlong(k, kRipplesAt));
        addFogged(pools, kPools, depthAlong(k, kPoolsAt));
        roadEdge = std::max(roadEdge, v.s_sliceScreenY[k]);
        nearest = nearest || k < kNearestSlices;
        far = far || k >= kFirstFarSlice;
    }
    if (water.empty())
        return;
    ++seen.creekFrames;
    seen.nearFrames += nearest ? 1 : 0;
    seen.farFrames += far ? 1 : 0;
    bool waterDrawn = false, below = false, ripplesDrawn = false, poolsDrawn = false;
    int waterWidth = 0;
    for (const game::DrawRecord& r : frame.frameDraws) {
        if (r.depth != 0)
            continue;
        const std::int32_t c = rgb(r.colour);
        if (r.call == game::DrawCall::FillRect && water.count(c)) {
            waterDrawn = true;
            waterWidth += r.args[2];
            below = below || r.args[1] + r.args[3] > roadEdge;
        }
        ripplesDrawn = ripplesDrawn || (r.call == game::DrawCall::DrawLine && ripples.count(c));
        poolsDrawn = poolsDrawn || (r.call == game::DrawCall::FillRect && pools.count(c));
    }
    seen.waterFrames += waterDrawn ? 1 : 0;
    seen.keepsake.offer(frame, waterWidth);
    seen.waterBelowRoad += below ? 1 : 0;
    seen.ripplesNear += nearest && ripplesDrawn ? 1 : 0;
    seen.ripplesFar += !nearest && ripplesDrawn ? 1 : 0;
    seen.poolsFar += far && poolsDrawn ? 1 : 0;
    seen.poolsNear += !far && poolsDrawn ? 1 : 0;
}

TEST(TrackSightsAsSeen, TheCreekIsDrawnUnderTheRoadWithItsNearAndFarDetail) {
    const CreekSeen& seen = firstTrackRace(watchCreek);
    ASSERT_TRUE(seen.result.finished) << seen.result.problem;
    EXPECT_GT(seen.creekFrames, 50) << "the bridge over the creek is passed";
    // Near by, the water beside the road can be wholly off the screen.
    EXPECT_GT(seen.waterFrames, seen.creekFrames * 9 / 10) << "its water is drawn while it is in view";
    EXPECT_GT(seen.waterBelowRoad, seen.waterFrames / 2) << "the water lies below the road's edge";
    EXPECT_GT(seen.nearFrames, 10);
    EXPECT_GT(seen.ripplesNear, seen.nearFrames / 2) << "ripples show while the creek is near";
    EXPECT_EQ(seen.ripplesFar, 0) << "and never farther off";
    EXPECT_GT(seen.farFrames, 10);
    EXPECT_GT(seen.poolsFar, seen.farFrames / 2) << "the deep pools show while the creek is far off";
    EXPECT_EQ(seen.poolsNear, 0) << "and never nearer";
}

// The wash's segment, from the track as the demo set writes it.
std::int32_t washSegment() {
    const datakit::TrackEntry track = mkdata::demoTrack(mkdata::kWashTrack);
    for (std::size_t s = 0; s < track.segments.size(); ++s)
        if ((track.segments[s].edgeFlags & 3) == 3)
            return static_cast<std::int32_t>(s);
    return -1;
}

TEST(TrackSightsAsSeen, TheWashsGroundRunsAcrossWhereTheRoadWas) {
    const std::int32_t wash = washSegment();
    ASSERT_GE(wash, 0) << "the mesa has a segment without lanes";
    int frames = 0, groundAcross = 0, groundShown = 0;
    Keepsake keep{{"track-sights-wash", {}, {}, {}}};
    const tour::TourResult result = race(mkdata::kWashTrack, 120000, [&](const tour::Frame& frame) {
        const game::RoadsideViewStatics& v = game::roadsideView();
        for (std::int32_t k = 0; k < kRoadSlices; ++k) {
            const std::int32_t nearY = v.s_sliceScreenY[k], farY = v.s_sliceScreenY[k + 1];
            if (!sliceShown(k) || v.s_sliceSegment[k] != wash || nearY - farY < 4 || farY < 0 ||
                nearY > tour::kGameHeight)
                continue;
            ++frames;
            // Where the road's middle was at the slice's middle row.
            const std::int32_t x = v.s_sliceScreenX[k] + v.s_sliceScreenWidth[k] / 2;
            const std::int32_t y = (nearY + farY) / 2;
            const game::DrawRecord* across = nullptr;
            for (const game::DrawRecord& r : frame.frameDraws)
                if (isFill(r) && r.call == game::DrawCall::FillRect && r.args[0] <= x &&
                    r.args[0] + r.args[2] > x && r.args[1] <= y && r.args[1] + r.args[3] > y)
                    across = &r;
            if (!across)
                continue;
            ++groundAcross;
            const std::uint32_t c = static_cast<std::uint32_t>(across->colour);
            const auto on565 = static_cast<std::uint16_t>(((c >> 19) & 0x1F) << 11 | ((c >> 10) & 0x3F) << 5 |
                                                          ((c >> 3) & 0x1F));
            if (x >= 0 && x < tour::kGameWidth)
                groundShown += frame.pixel(x, y) == on565;
            keep.offer(frame, nearY - farY);
        }
    });
    keep.write();
    ASSERT_TRUE(result.finished) << result.problem;
    EXPECT_GT(frames, 20) << "the wash is passed";
    EXPECT_EQ(groundAcross, frames) << "the ground is filled across the road's middle";
    // Cars pass over it now and then; the rest is the ground, no road.
    EXPECT_GT(groundShown, frames * 8 / 10) << groundShown << " of " << frames;
}

// The ravine's depth as the race paints a gap.
constexpr std::int32_t kRavineColour = 0x3D2D47;

TEST(TrackSightsAsSeen, TheRavinesDepthCrossesTheViewAndEveryCarLeapsIt) {
    const datakit::TrackEntry track = mkdata::demoTrack(mkdata::kRavineTrack);
    std::set<std::int32_t> gaps;
    for (std::size_t s = 0; s < track.segments.size(); ++s)
        if (track.segments[s].surface == datakit::kSurfaceGap)
            gaps.insert(static_cast<std::int32_t>(s));
    ASSERT_FALSE(gaps.empty()) << "the mesa has a gap";
    int frames = 0, drawn = 0, fallen = 0, passed = 0;
    Keepsake keep{{"track-sights-ravine", {}, {}, {}}};
    std::int32_t width = 0;
    const tour::TourResult result = race(mkdata::kRavineTrack, 150000, [&](const tour::Frame& frame) {
        const game::RoadsideViewStatics& v = game::roadsideView();
        width = v.s_viewWidth;
        for (std::int32_t i = 0; i < game::racerCount(); ++i)
            if (const game::cEntity* car = game::racerAt(i); car && car->m_fallen)
                ++fallen;
        passed = std::max(passed, game::playerCar() ? game::playerCar()->m_lap : 0);
        for (std::int32_t k = 0; k < kRoadSlices; ++k) {
            const std::int32_t nearY = v.s_sliceScreenY[k], farY = v.s_sliceScreenY[k + 1];
            if (!sliceShown(k) || !gaps.count(v.s_sliceSegment[k]) || nearY - farY < 4 || farY < 0 ||
                nearY > tour::kGameHeight)
                continue;
            ++frames;
            for (const game::DrawRecord& r : frame.frameDraws)
                if (isFill(r) && r.call == game::DrawCall::FillRect && rgb(r.colour) == kRavineColour &&
                    r.args[0] == -10 && r.args[2] == width + 20 && r.args[1] == farY &&
                    r.args[3] == nearY - farY) {
                    ++drawn;
                    break;
                }
            keep.offer(frame, nearY - farY);
        }
    });
    keep.write();
    ASSERT_TRUE(result.finished) << result.problem;
    EXPECT_GT(passed, 1) << "the player passed the ravine";
    EXPECT_GT(frames, 20) << "the ravine is seen";
    EXPECT_EQ(drawn, frames) << "across the whole view, from its far edge to its near one";
    EXPECT_EQ(fallen, 0) << "no car falls into it";
}

} // namespace

} // namespace track_sights_as_seen_test
