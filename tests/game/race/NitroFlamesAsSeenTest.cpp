// The nitro's flames as a player meets them in the first track's quick race:
// the real program on the demo set, driven by the tour's test driver (as in
// WatchedRace.h). Once the car has taken a coin, a tap on the coin plate
// fires the nitro, as the demo's player does; while it burns, the flames are
// drawn at the car's two exhausts, twice each a frame, and never once it is
// spent. The demo set needs nothing more for them than its coins and the
// flames' sprite.

#include "game/framework/DrawingTap.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/States.h"
#include "game/race/data/RacerData.h"
#include "game/race/sim/RaceEntity.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "tests/support/DemoSet.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/mkdata/DemoSet.h"
#include "tools/tour/TestDriver.h"
#include "tools/tour/Tour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Its own namespace: this file compiles in one batch with its neighbours.
namespace nitro_flames_as_seen_test {

namespace {

// A point of the coin plate in the race's top left corner, where the race
// takes a press as the nitro's.
constexpr std::int32_t kPlateX = 20;
constexpr std::int32_t kPlateY = 100;
// The frames the driver leaves the stylus alone for the tap to land.
constexpr int kTapFrames = 4;
// The race's clock, 4096 a second: the watch ends after two minutes.
constexpr std::int64_t kLongest = std::int64_t{120} * 4096;

struct Seen {
    bool tapped = false;
    int nitroFrames = 0, framesWithFlames = 0, flamesWithoutNitro = 0;
    bool spent = false;
};

int flamesDrawn(const tour::Frame& frame) {
    int flames = 0;
    for (const game::DrawRecord& r : frame.frameDraws)
        flames += r.call == game::DrawCall::PaintZoomedAnim && r.args[0] == game::kNitroFlameSprite ? 1 : 0;
    return flames;
}

TEST(NitroFlamesAsSeen, ATapOnTheCoinPlateFiresTheNitroAndItsFlamesBurnAtTheExhausts) {
    testing_support::TemporaryFolder root{"vorlax-nitro-flames"};
    ASSERT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), root.path()).ok());
    std::string outcome;
    std::vector<tour::Step> steps = tour::quickRaceSteps(nullptr, outcome);
    tour::Step& race = steps.back();
    race.what = "the race until the nitro is spent";
    Seen seen;
    race.ready = [&seen](const tour::Frame& frame) {
        return frame.state == game::State::Race &&
               (seen.spent || game::raceFinished() || game::raceEntityStatics().s_raceTime >= kLongest);
    };
    race.timeoutMs = 240000;
    const std::function<void(const tour::Frame&, tour::Player&)> driver = tour::driveToCentre();
    int quiet = 0;
    race.during = [&](const tour::Frame& frame, tour::Player& player) {
        const game::cEntity* car = game::playerCar();
        if (frame.state == game::State::Race && car) {
            const int flames = flamesDrawn(frame);
            if (car->m_state == game::CarState::Nitro) {
                ++seen.nitroFrames;
                seen.framesWithFlames += flames == 4 ? 1 : 0;
            } else {
                seen.flamesWithoutNitro += flames;
                seen.spent = seen.spent || seen.nitroFrames > 0;
            }
            if (!seen.tapped && car->m_collected >= 1) {
                player.letGo();
                player.tap(kPlateX, kPlateY);
                seen.tapped = true;
                quiet = kTapFrames;
            }
        }
        if (quiet > 0) {
            --quiet;
            return;
        }
        driver(frame, player);
    };
    race.act = [](const tour::Frame&, tour::Player& player, std::string&) {
        player.letGo();
        return true;
    };
    const tour::TourResult result = tour::runTour(root.path(), steps, 1, tour::TourPlayer::FirstTime, 0);
    ASSERT_TRUE(result.finished) << result.problem;
    ASSERT_TRUE(seen.tapped) << "the car took a coin";
    EXPECT_GT(seen.nitroFrames, 10) << "the tap fired the nitro";
    EXPECT_EQ(seen.framesWithFlames, seen.nitroFrames) << "two flames at each exhaust while it burns";
    EXPECT_TRUE(seen.spent) << "the nitro burns out";
    EXPECT_EQ(seen.flamesWithoutNitro, 0);
}

} // namespace

} // namespace nitro_flames_as_seen_test
