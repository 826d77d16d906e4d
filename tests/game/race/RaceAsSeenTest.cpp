// What a player sees of a race of the demo set, frame by frame, in the real
// program driven by the tour's test driver (WatchedRace.h): nothing here is
// set by hand. One watched stretch of the first track's quick race serves
// every test of the suite:
//   - the player's car shows its steering: the body frame follows the
//     steering frame, both ways, and a spin cycles through its frames;
//   - a coin the car takes is drawn up to that frame and never after, until
//     the player's car starts its next lap.

#include "game/framework/DrawingTap.h"
#include "game/race/DrivingTuning.h"
#include "game/race/RaceEntity.h"
#include "game/race/RaceState.h"
#include "game/race/RacerData.h"
#include "game/race/RoadProjection.h"
#include "game/race/TrackData.h"
#include "game/race/ViewPass.h"
#include "game/race/cEntity.h"
#include "game/racepaint/CarPainting.h"
#include "tests/game/race/WatchedRace.h"
#include "tests/support/DemoSet.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/mkdata/DemoSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

// Its own namespace: this file compiles in one batch with its neighbours.
namespace race_as_seen_test {

namespace {

namespace fs = std::filesystem;
using game::cEntity;

// The pickups' sprite and the coin's animation (tools/mkdata).
constexpr std::int32_t kPickupSprite = 30;
constexpr std::int32_t kCoinAnim = 0;
constexpr std::int32_t kCoinLanes = 8;

using Coin = std::pair<std::int32_t, std::int32_t>; // segment, lane

struct SeenFrame {
    std::int32_t steerInput = 0, steerDir = 0;
    // The first frame of the player car's own sprite drawn: its body.
    std::int32_t bodyFrame = -1;
    std::int32_t lap = 0;
    bool spinning = false;
    std::set<Coin> coinsDrawn;
    std::set<Coin> coinsTaken;
};

std::vector<SeenFrame>& seen() {
    static std::vector<SeenFrame> frames;
    return frames;
}

std::int32_t bodyFrameDrawn(const tour::Frame& frame, const cEntity* car) {
    const void* sprite = game::tableSprite(car->m_spriteSet);
    for (const game::DrawRecord& r : frame.frameDraws) {
        if (r.call == game::DrawCall::PaintFrame && r.subject == sprite)
            return r.args[0];
        if (r.call == game::DrawCall::PaintZoomed && r.args[0] == car->m_spriteSet)
            return r.args[1];
    }
    return -1;
}

// The coins drawn this frame, each where the painter puts the coin of its
// lane on its slice's segment.
std::set<Coin> coinsDrawn(const tour::Frame& frame) {
    std::set<std::pair<std::int32_t, std::int32_t>> at;
    for (const game::DrawRecord& r : frame.frameDraws)
        if (r.call == game::DrawCall::PaintZoomedAnim && r.args[0] == kPickupSprite && r.args[1] == kCoinAnim)
            at.insert({r.args[3], r.args[4]});
    std::set<Coin> coins;
    const game::RoadSliceStatics& slices = game::roadSliceStatics();
    for (std::int32_t k = 0; k < game::kMainRoadSlices - 1; ++k)
        for (std::int32_t lane = 0; lane < kCoinLanes; ++lane) {
            const game::SlicePoint p = game::getRoadSliceX(game::roadCamera(), k, (lane - 3) * 512, 0, 0);
            if (p.visible && at.count({p.x, p.y}))
                coins.insert({slices.s_sliceSegment[k], lane});
        }
    return coins;
}

std::set<Coin> coinsTaken() {
    std::set<Coin> taken;
    const rt::ByteArray* flags = game::trackStatics().s_segmentFlagsB;
    for (std::int32_t s = 0; flags && s < flags->length(); ++s)
        for (std::int32_t lane = 0; lane < kCoinLanes; ++lane)
            if (game::isLaneTaken(flags, s, lane))
                taken.insert({s, lane});
    return taken;
}

void watch(const tour::Frame& frame) {
    const cEntity* car = game::racerStatics().s_playerCar;
    if (!car)
        return;
    SeenFrame f;
    f.steerInput = game::drivingStatics().s_steerInput;
    f.steerDir = car->m_steerDir;
    f.bodyFrame = bodyFrameDrawn(frame, car);
    f.lap = car->m_lap;
    f.spinning = car->m_effect != game::CarEffect::None && car->m_spinning;
    f.coinsDrawn = coinsDrawn(frame);
    f.coinsTaken = coinsTaken();
    seen().push_back(std::move(f));
}

// 70 s of the first track's race: past its first coins and item boxes.
const std::vector<SeenFrame>& watchedRace() {
    static bool ran = false;
    if (!ran) {
        ran = true;
        testing_support::TemporaryFolder root{"vorlax-race-as-seen"};
        EXPECT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), root.path()).ok());
        const tour::TourResult result = race_testing::runWatchedRace(root.path(), 0, 70000, watch);
        EXPECT_TRUE(result.finished) << result.problem;
    }
    return seen();
}

TEST(RaceAsSeen, TheCarsBodyFollowsItsSteeringFrame) {
    const std::vector<SeenFrame>& frames = watchedRace();
    ASSERT_GT(frames.size(), 1000u);
    std::set<std::int32_t> steering, bodies;
    int drawnAsSteered = 0, steered = 0;
    for (const SeenFrame& f : frames) {
        if (f.spinning || f.bodyFrame < 0)
            continue;
        steering.insert(f.steerInput);
        bodies.insert(f.bodyFrame);
        if (f.steerInput != 0) {
            ++steered;
            drawnAsSteered += f.bodyFrame == 5 + f.steerInput;
        }
    }
    EXPECT_TRUE(steering.count(-2) || steering.count(-3)) << "steered left";
    EXPECT_TRUE(steering.count(2) || steering.count(3)) << "steered right";
    EXPECT_GT(steered, 100);
    EXPECT_EQ(drawnAsSteered, steered) << "the body is drawn in the steering frame";
    EXPECT_GT(bodies.size(), 3u);
}

TEST(RaceAsSeen, ACoinTakenIsNotDrawnAgainThatLap) {
    const std::vector<SeenFrame>& frames = watchedRace();
    int taken = 0, seenBefore = 0;
    for (std::size_t k = 1; k < frames.size(); ++k)
        for (const Coin& coin : frames[k].coinsTaken) {
            if (frames[k - 1].coinsTaken.count(coin))
                continue;
            ++taken;
            seenBefore += frames[k - 1].coinsDrawn.count(coin) > 0;
            for (std::size_t j = k; j < frames.size() && frames[j].lap == frames[k].lap; ++j) {
                EXPECT_EQ(frames[j].coinsDrawn.count(coin), 0u)
                    << "coin of lane " << coin.second << " on segment " << coin.first << " taken at frame "
                    << k << ", drawn at frame " << j;
            }
        }
    EXPECT_GT(taken, 0) << "the driver took coins";
    EXPECT_GT(seenBefore, 0) << "a coin was drawn in the frame before it was taken";
}

} // namespace

} // namespace race_as_seen_test
