// The backdrop's pictures on the real program: every demo race, driven by
// itself for a stretch, gives the same screen frame by frame whether the
// rows the sky fills are copied from the backdrop's pictures, with the haze
// laid in bands, or painted layer by layer with the haze as its image (the panorama's overlays cycling, the
// haze over the ridges, a weather that scrolls the panorama, a horizon pushed up by the road); and the
// pictures were used, not skipped, their plain sky rows filled among them,
// and copied lower and higher where only the horizon moved.

#include "game/Game.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/Seams.h"
#include "game/framework/States.h"
#include "game/race/state/RaceState.h"
#include "game/race/view/RoadProjection.h"
#include "game/racepaint/RaceScene.h"
#include "tests/game/framework/GameFixture.h"
#include "tests/support/ScreenHash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

// Its own namespace: this file compiles in one batch with its neighbours.
namespace backdrop_pictures_test {

namespace {

constexpr std::int32_t kFrames = 90;
constexpr std::uint32_t kFrameMs = 40;

using testing_support::screenHash;

struct RaceFrames {
    std::vector<std::uint64_t> hashes;
    // Frames whose backdrop had a picture to copy.
    std::int32_t pictured = 0;
    // Frames whose picture's top rows were filled as one plain sky.
    std::int32_t plain = 0;
    // Frames after one with the same horizon whose picture was painted with
    // the horizon higher, and lower, than theirs: painted again it would
    // stand at theirs.
    std::int32_t movedDown = 0;
    std::int32_t movedUp = 0;
    // Whether the race's haze has its bands.
    bool banded = false;
};

// The screens of the first frames of quick race `row`'s race state.
RaceFrames raceFrames(std::int32_t row, bool pictures) {
    static std::int32_t s_row = 0;
    s_row = row;
    framework_testing::s_register = [] { game::startWithQuickRace(s_row); };
    framework_testing::StartedGame game;
    RaceFrames frames;
    if (!game.started || !framework_testing::runRaceLoad(game))
        return frames;
    game::useBackdropPicture(pictures);
    game::requestState(game::State::Race);
    std::int32_t previousHorizon = -1;
    for (std::int32_t f = 0; f < kFrames; ++f) {
        game.host->clock().sleep(kFrameMs);
        if (!game.frame())
            break;
        if (game::stateStatics().s_state != game::State::Race)
            continue;
        frames.hashes.push_back(screenHash());
        const game::RaceSceneStatics& scene = game::raceSceneStatics();
        frames.pictured += scene.s_backdropKey[0] != 0 ? 1 : 0;
        frames.plain += scene.s_backdropKey[0] != 0 && scene.s_backdropPlainRows > 0 ? 1 : 0;
        const std::int32_t horizon = std::max(scene.s_horizonY, game::roadSliceStatics().s_sliceScreenY[15]);
        const bool stoodStill = horizon == previousHorizon;
        previousHorizon = horizon;
        if (stoodStill && scene.s_backdropKey[0] != 0) {
            frames.movedDown += scene.s_backdropKey[3] < horizon ? 1 : 0;
            frames.movedUp += scene.s_backdropKey[3] > horizon ? 1 : 0;
        }
        frames.banded = scene.s_hazeBandsOf != nullptr;
    }
    return frames;
}

TEST(BackdropPictures, EveryDemoRaceLooksTheSameWithAndWithoutThem) {
    std::int32_t pictured = 0;
    std::int32_t plain = 0;
    std::int32_t movedDown = 0;
    std::int32_t movedUp = 0;
    for (std::int32_t row = 0; row < 6; ++row) {
        const RaceFrames painted = raceFrames(row, false);
        const RaceFrames copied = raceFrames(row, true);
        ASSERT_GE(painted.hashes.size(), 60u) << "row " << row;
        EXPECT_EQ(painted.pictured, 0) << "row " << row;
        ASSERT_EQ(copied.hashes.size(), painted.hashes.size()) << "row " << row;
        for (std::size_t f = 0; f < painted.hashes.size(); ++f)
            ASSERT_EQ(copied.hashes[f], painted.hashes[f]) << "row " << row << ", race frame " << f;
        pictured += copied.pictured;
        plain += copied.plain;
        movedDown += copied.movedDown;
        movedUp += copied.movedUp;
        EXPECT_TRUE(copied.banded) << "row " << row;
    }
    EXPECT_GT(pictured, 0);
    EXPECT_GT(plain, 0);
    EXPECT_GT(movedDown, 0);
    EXPECT_GT(movedUp, 0);
}

} // namespace

} // namespace backdrop_pictures_test
