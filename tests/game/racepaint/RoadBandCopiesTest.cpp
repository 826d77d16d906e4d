// The road bands copied straight onto the screen on the real program: every
// demo race, driven by itself for a stretch, gives the same screen frame by
// frame whether its bands are copied straight or drawn through setClip,
// drawImage and drawRegion (bands cut by the view's edges, mirrored right
// halves, crests, the clip left on the whole screen for the layers after
// them, the shaken screen's translation after the first knocks).

#include "game/Game.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/Seams.h"
#include "game/framework/States.h"
#include "game/race/state/ScreenShake.h"
#include "game/racepaint/RoadBands.h"
#include "tests/game/framework/GameFixture.h"
#include "tests/support/ScreenHash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// Its own namespace: this file compiles in one batch with its neighbours.
namespace road_band_copies_test {

namespace {

// Long enough for cars of rows 0, 2 and 5 to knock the screen into a shake.
constexpr std::int32_t kFrames = 170;
constexpr std::uint32_t kFrameMs = 40;

using testing_support::screenHash;

// The screens of the first frames of quick race `row`'s race state;
// `shaken` counts those after which the screen still shakes.
std::vector<std::uint64_t> raceFrames(std::int32_t row, bool copies, std::int32_t& shaken) {
    static std::int32_t s_row = 0;
    s_row = row;
    framework_testing::s_register = [] { game::startWithQuickRace(s_row); };
    framework_testing::StartedGame game;
    std::vector<std::uint64_t> hashes;
    if (!game.started || !framework_testing::runRaceLoad(game))
        return hashes;
    game::useBandCopies(copies);
    game::requestState(game::State::Race);
    for (std::int32_t f = 0; f < kFrames; ++f) {
        game.host->clock().sleep(kFrameMs);
        if (!game.frame())
            break;
        if (game::stateStatics().s_state == game::State::Race) {
            hashes.push_back(screenHash());
            shaken += game::shakeStatics().s_shakeLeft > 0 ? 1 : 0;
        }
    }
    return hashes;
}

TEST(RoadBandCopies, EveryDemoRaceLooksTheSameCopiedOrDrawn) {
    std::int32_t shaken = 0, unused = 0;
    for (std::int32_t row = 0; row < 6; ++row) {
        const std::vector<std::uint64_t> drawn = raceFrames(row, false, unused);
        const std::vector<std::uint64_t> copied = raceFrames(row, true, shaken);
        ASSERT_GE(drawn.size(), 60u) << "row " << row;
        ASSERT_EQ(copied.size(), drawn.size()) << "row " << row;
        for (std::size_t f = 0; f < drawn.size(); ++f)
            ASSERT_EQ(copied[f], drawn[f]) << "row " << row << ", race frame " << f;
    }
    EXPECT_GT(shaken, 0) << "the screen never shook";
}

} // namespace

} // namespace road_band_copies_test
