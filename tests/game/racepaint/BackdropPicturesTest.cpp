// The backdrop's pictures on the real program: every demo race, driven by
// itself for a stretch, gives the same screen frame by frame whether the
// rows the sky fills are copied from the backdrop's pictures, with the haze
// laid in bands, or painted layer by layer with the haze as its image (the panorama's overlays cycling, the
// haze over the ridges, a weather that scrolls the panorama, a horizon pushed up by the road, the screen
// shaken as by a hard landing); and the pictures were used, not skipped, their plain sky rows filled among
// them, copied lower and higher where only the horizon moved, and copied moved with the shaken screen.

#include "game/Game.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/Seams.h"
#include "game/framework/States.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/ScreenShake.h"
#include "game/race/view/RoadProjection.h"
#include "game/racepaint/RaceScene.h"
#include "platform/lcdui/Graphics.h"
#include "platform/lcdui/Image.h"
#include "tests/game/framework/GameFixture.h"
#include "tests/support/ScreenHash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

// Its own namespace: this file compiles in one batch with its neighbours.
namespace backdrop_pictures_test {

namespace {

constexpr std::int32_t kFrames = 90;
constexpr std::uint32_t kFrameMs = 40;
// The race frame at which the screen is shaken, as a hard landing shakes
// it: moved up to 12 pixels each way, left and right, up and down, in turn.
constexpr std::int32_t kShakeFrame = 20;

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
    // Frames painted on the shaken screen (the shake still runs after the
    // frame's step) whose backdrop had a picture.
    std::int32_t shaken = 0;
    // Whether the race's haze has its bands.
    bool banded = false;
};

// The race frames of the loaded `game` into `frames`.
void raceFramesOf(framework_testing::StartedGame& game, bool pictures, RaceFrames& frames) {
    game::useBackdropPicture(pictures);
    game::requestState(game::State::Race);
    std::int32_t previousHorizon = -1;
    for (std::int32_t f = 0; f < kFrames; ++f) {
        if (f == kShakeFrame)
            game::requestShake(1500, 6, 6, 2);
        game.host->clock().sleep(kFrameMs);
        if (!game.frame())
            break;
        if (game::stateStatics().s_state != game::State::Race)
            continue;
        frames.hashes.push_back(screenHash());
        const game::RaceSceneStatics& scene = game::raceSceneStatics();
        frames.pictured += scene.s_backdropKey[0] != 0 ? 1 : 0;
        frames.plain += scene.s_backdropKey[0] != 0 && scene.s_backdropPlainRows > 0 ? 1 : 0;
        const game::ShakeStatics& shake = game::shakeStatics();
        frames.shaken += scene.s_backdropKey[0] != 0 && shake.s_shakeLeft > 0 ? 1 : 0;
        const std::int32_t horizon = std::max(scene.s_horizonY, game::roadSliceStatics().s_sliceScreenY[15]);
        const bool stoodStill = horizon == previousHorizon;
        previousHorizon = horizon;
        if (stoodStill && scene.s_backdropKey[0] != 0) {
            frames.movedDown += scene.s_backdropKey[3] < horizon ? 1 : 0;
            frames.movedUp += scene.s_backdropKey[3] > horizon ? 1 : 0;
        }
        frames.banded = scene.s_hazeBandsOf != nullptr;
    }
}

// Runs `inRace` on the real program with quick race `row` loaded; nothing
// when it could not be.
template <class InRace>
void inQuickRace(std::int32_t row, InRace inRace) {
    static std::int32_t s_row = 0;
    s_row = row;
    framework_testing::s_register = [] { game::startWithQuickRace(s_row); };
    framework_testing::StartedGame game;
    if (game.started && framework_testing::runRaceLoad(game))
        inRace(game);
}

// The screens of the first frames of quick race `row`'s race state.
RaceFrames raceFrames(std::int32_t row, bool pictures) {
    RaceFrames frames;
    inQuickRace(row, [&](framework_testing::StartedGame& game) { raceFramesOf(game, pictures, frames); });
    return frames;
}

TEST(BackdropPictures, EveryDemoRaceLooksTheSameWithAndWithoutThem) {
    std::int32_t pictured = 0;
    std::int32_t plain = 0;
    std::int32_t movedDown = 0;
    std::int32_t movedUp = 0;
    std::int32_t shaken = 0;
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
        shaken += copied.shaken;
        EXPECT_TRUE(copied.banded) << "row " << row;
    }
    EXPECT_GT(pictured, 0);
    EXPECT_GT(plain, 0);
    EXPECT_GT(movedDown, 0);
    EXPECT_GT(movedUp, 0);
    EXPECT_GT(shaken, 0);
}

// The screen after the backdrop of quick race `row` was painted three times
// on the screen shaken by (x, y), each time over the screen filled with one
// colour and through the whole screen as the clip, which reaches past the
// picture's edges where the shake moves the layers: the third paint takes
// the picture where pictures are on (the first two paint it).
struct ShakenBackdrop {
    std::uint64_t hash = 0;
    bool pictured = false;
};

// The backdrop painted three times on the loaded `game`, into `shaken`.
void shakenBackdropOf(framework_testing::StartedGame& game, bool pictures, std::int32_t x, std::int32_t y,
                      ShakenBackdrop& shaken) {
    game::requestState(game::State::Race);
    for (std::int32_t f = 0; f < 30; ++f) {
        game.host->clock().sleep(kFrameMs);
        if (!game.frame())
            return;
    }
    game::useBackdropPicture(pictures);
    game::setShakeOffset(x, y);
    platform::javax_microedition_lcdui_Graphics* g = game::loopStatics().s_graphics;
    platform::javax_microedition_lcdui_Image* screen = g->target();
    for (std::int32_t paint = 0; paint < 3; ++paint) {
        g->setClip(-x, -y, screen->getWidth(), screen->getHeight());
        g->setColor(0x123456);
        g->fillRect(-x, -y, screen->getWidth(), screen->getHeight());
        game::paintBackdrop(0, 0, 0);
    }
    shaken.hash = screenHash();
    shaken.pictured = game::raceSceneStatics().s_backdropKey[0] != 0;
    game::setShakeOffset(0, 0);
}

ShakenBackdrop shakenBackdrop(std::int32_t row, bool pictures, std::int32_t x, std::int32_t y) {
    ShakenBackdrop shaken;
    inQuickRace(
        row, [&](framework_testing::StartedGame& game) { shakenBackdropOf(game, pictures, x, y, shaken); });
    return shaken;
}

// Every way the shake moves the screen, on a race whose panorama scrolls
// (row 0) and on one whose panorama stands (row 1).
TEST(BackdropPictures, AShakenScreenGetsTheLayersEvenPastThePicturesEdges) {
    for (const std::int32_t row : {0, 1}) {
        for (const auto& [x, y] : {std::pair{9, 7}, {-9, -7}, {9, -7}, {-9, 7}}) {
            const ShakenBackdrop painted = shakenBackdrop(row, false, x, y);
            const ShakenBackdrop copied = shakenBackdrop(row, true, x, y);
            EXPECT_TRUE(copied.pictured) << "row " << row << ", shake " << x << " " << y;
            EXPECT_EQ(copied.hash, painted.hash) << "row " << row << ", shake " << x << " " << y;
        }
    }
}

} // namespace

} // namespace backdrop_pictures_test
